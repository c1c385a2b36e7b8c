// A sound file (the input) opened by both audio readers as the engine opens music and clip sound: the frame
// reader decodes its first frames and seeks, the sample reader reads from the start, the middle and past the
// end, and an ADTS stream is counted.
#include "support/FuzzSupport.h"

#include <cstdint>
#include <vector>

#include "audio/AudioFFmpegReader.h"
#include "media/FFAudioReader.h"

using namespace NQVideoEngine;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = nqfuzz::freshFolder() + "sound.aac";
    nqfuzz::writeFile(path, data, size);
    {
        Core::FFAudioReader reader(path.c_str());
        if (reader.hasAudio()) {
            for (int i = 0; i < 4 && reader.readNextAudioFrame(); ++i) {
            }
            const double seconds = reader.getDurationSeconds();
            if (seconds > 0 && seconds < 3600) {
                reader.seekToTime(seconds / 2);
                reader.readNextAudioFrame();
            }
            reader.seekAudioFrame(0);
            reader.readNextAudioFrame();
            reader.getAACDurationMs();
        }
    }
    Audio::AudioFFmpegReader::countAdtsFrames(path);
    Audio::AudioFFmpegReader reader(path.c_str());
    if (!reader.valid()) {
        return 0;
    }
    constexpr int kSamples = 2048;
    std::vector<float> left(kSamples);
    std::vector<float> right(kSamples);
    float* channels[] = {left.data(), right.data()};
    const int64_t length = reader.lengthInSamples();
    for (int64_t start : {int64_t(0), length / 2, length - 16, length + kSamples}) {
        reader.read(channels, 2, start, kSamples);
    }
    return 0;
}
