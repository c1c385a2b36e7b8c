#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FuzzInputs.h"
#include "audio/AudioThumbnail.h"
#include "audio/ByteStreams.h"

using namespace NQVideoEngine::Audio;

// A stored thumbnail is refused when it is shorter than its header or its values; once loaded, it answers any
// time range from its own values: over its whole length the extremes of every channel.
TEST(AudioThumbnailReplayTest, StoredThumbnailsLoadCleanlyOrAreRefused)
{
    const auto inputs = fuzzreplay::inputsOf("audio_thumbnail");
    ASSERT_FALSE(inputs.empty());
    AudioThumbnailCache cache(2);
    for (const std::string& path : inputs) {
        const std::string bytes = fuzzreplay::bytesOf(path);
        AudioThumbnail thumb(512, cache);
        MemoryInputStream input(bytes.data(), bytes.size(), false);
        constexpr size_t kHeaderBytes = 52;
        const bool loaded = thumb.loadFrom(input);
        if (bytes.size() < kHeaderBytes) {
            EXPECT_FALSE(loaded) << path;
        }
        if (!loaded) {
            continue;
        }
        for (int channel = 0; channel < thumb.getNumChannels(); ++channel) {
            int low = 127;
            int high = -128;
            for (int i = 0; i < thumb.getNumThumbSamples(channel); ++i) {
                low = std::min<int>(low, thumb.getValue(channel, i).minValue);
                high = std::max<int>(high, thumb.getValue(channel, i).maxValue);
            }
            float minValue = 0;
            float maxValue = 0;
            thumb.getApproximateMinMax(0, thumb.getTotalLength(), channel, minValue, maxValue);
            if (low < high) {
                EXPECT_FLOAT_EQ(minValue, low / 128.0f) << path << " channel " << channel;
                EXPECT_FLOAT_EQ(maxValue, high / 128.0f) << path << " channel " << channel;
            }
        }
    }
}
