// A stored audio thumbnail (the input, "jatm" form) loaded and queried.
#include "support/FuzzSupport.h"

#include <vector>

#include "audio/AudioThumbnail.h"
#include "audio/ByteStreams.h"

using namespace NQVideoEngine::Audio;

// Loads one thumbnail per input, queries it over whole and partial ranges, then passes it through
// a cache into a second thumbnail. The cache outlives the call, so a run that stores into it also
// clears it.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static AudioThumbnailCache cache(4);
    AudioThumbnail thumb(512, cache);
    MemoryInputStream input(data, size, false);
    if (!thumb.loadFrom(input)) {
        return 0;
    }
    thumb.getApproximatePeak();
    const double length = thumb.getTotalLength();
    // The cap of 8 bounds the work when an input declares many channels.
    for (int channel = 0; channel < thumb.getNumChannels() && channel < 8; ++channel) {
        float low = 0;
        float high = 0;
        thumb.getApproximateMinMax(0, length, channel, low, high);
        // With a length of 12 this range runs from 4 to 6.
        thumb.getApproximateMinMax(length / 3, length / 2, channel, low, high);
        thumb.getValue(channel, thumb.getNumThumbSamples(channel) - 1);
    }
    cache.storeThumb(thumb, 1);
    AudioThumbnail copy(512, cache);
    cache.loadThumb(copy, 1);
    cache.clear();
    return 0;
}
