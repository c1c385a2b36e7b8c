#include "edit/include/NQJXAudioThumb.h"

#include "MediaTrackTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using NQEdit::NQJXAudioThumb;

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 512;

// Silence for a second, a 440 Hz tone at half scale for a second, then half a second of silence.
std::string toneFile(const std::string& name)
{
    return mediatest::makeMedia(name,
        "-f lavfi -i sine=frequency=440:duration=1:sample_rate=44100 -af "
        "volume=4,adelay=1000,apad=pad_dur=0.5 -ac 1 -c:a pcm_s16le");
}

// Waits (without a time assertion) until the thumbnail has read the whole file.
bool waitLoaded(const NQJXAudioThumb& thumb)
{
    for (int i = 0; i < 3000 && !thumb.isFullyLoaded(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return thumb.isFullyLoaded();
}

// The blocks whose samples all lie in [from, to) seconds.
std::pair<size_t, size_t> blocks(double from, double to)
{
    return {static_cast<size_t>(std::ceil(from * kRate / kBlock)), static_cast<size_t>(to * kRate / kBlock) - 1};
}

} // namespace

TEST(AudioThumbnailTest, LevelsPeakWhereTheToneIs)
{
    const std::string path = toneFile("tone.wav");
    ASSERT_FALSE(path.empty());
    NQJXAudioThumb thumb(path);
    ASSERT_TRUE(waitLoaded(thumb));
    EXPECT_NEAR(thumb.getProportionComplete(), 1.0, 0.01);
    const std::vector<signed char> levels = thumb.getThumbData();
    const size_t expectedBlocks = (static_cast<size_t>(2.5 * kRate) + kBlock - 1) / kBlock;
    ASSERT_NEAR(static_cast<double>(levels.size()), 2.0 * expectedBlocks, 4) << "two levels per 512 samples";

    const struct {
        double from;
        double to;
        bool loud;
    } spans[] = {{0.0, 0.98, false}, {1.02, 1.98, true}, {2.02, 2.5, false}};
    for (const auto& span : spans) {
        const auto range = blocks(span.from, span.to);
        for (size_t b = range.first; b <= range.second && 2 * b + 1 < levels.size(); ++b) {
            const int minimum = levels[2 * b];
            const int maximum = levels[2 * b + 1];
            EXPECT_LE(minimum, 0) << b;
            EXPECT_GE(maximum, 0) << b;
            if (span.loud) {
                // Half scale is about 63 on the -128..127 scale; a block spans more than one period.
                EXPECT_NEAR(maximum, 63, 4) << "block " << b;
                EXPECT_NEAR(minimum, -63, 4) << "block " << b;
            } else {
                // Silence: equal levels are kept one step apart by the engine.
                EXPECT_EQ(minimum, 0) << "block " << b;
                EXPECT_LE(maximum, 1) << "block " << b;
            }
        }
    }
    EXPECT_EQ(thumb.getThumbData(), levels) << "a second call without new data gives the same list";
}

TEST(AudioThumbnailTest, FilesWithoutReadableAudioGiveAnEmptyFinishedThumbnail)
{
    const std::string dir = edittest::testDir();
    const std::string text = dir + "/not-media.txt";
    ASSERT_TRUE(edittest::writeText(text, "plain text, no audio"));
    const std::string silentVideo
        = mediatest::makeMedia("video-only.mp4", "-f lavfi -i color=c=red:s=16x16:r=10:d=1 -c:v mpeg4 -an");
    // A readable file behind another protocol than "file" is refused too.
    const std::string behindProtocol = "concat:" + toneFile("behind-protocol.wav");
    for (const std::string& path : {dir + "/missing.wav", text, silentVideo, std::string(), behindProtocol}) {
        NQJXAudioThumb thumb(path);
        EXPECT_TRUE(thumb.getThumbData().empty()) << path;
        EXPECT_EQ(thumb.getProportionComplete(), 0.0) << path;
        EXPECT_TRUE(thumb.isFullyLoaded()) << path;
    }
}

TEST(AudioThumbnailTest, ASecondThumbnailOfAFinishedFileComesFromTheCache)
{
    const std::string path = toneFile("cached.wav");
    std::vector<signed char> first;
    {
        NQJXAudioThumb thumb(path);
        ASSERT_TRUE(waitLoaded(thumb));
        first = thumb.getThumbData();
    }
    NQJXAudioThumb again(path);
    EXPECT_TRUE(again.isFullyLoaded()) << "filled from the cache at construction";
    EXPECT_EQ(again.getThumbData(), first);
}

TEST(AudioThumbnailTest, ListenerStopsWhenClearedAndIsNotCalledFromTheDestructor)
{
    const std::string path = mediatest::makeMedia(
        "long.wav", "-f lavfi -i sine=frequency=300:duration=20:sample_rate=44100 -ac 2 -c:a pcm_s16le");
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto thumb = std::make_unique<NQJXAudioThumb>(path);
    thumb->setListener([calls] { ++*calls; });
    // Polling from this thread while the loading thread fills the thumbnail.
    while (!thumb->isFullyLoaded()) {
        thumb->getThumbData();
        std::this_thread::yield();
    }
    thumb->setListener(nullptr);
    const int afterClear = calls->load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(calls->load(), afterClear) << "no call after an empty listener was set";

    NQJXAudioThumb* raw = thumb.get();
    raw->setListener([calls, raw] {
        ++*calls;
        raw->getThumbData(); // a listener that reads the handle back
    });
    const int beforeDestroy = calls->load();
    thumb.reset();
    EXPECT_EQ(calls->load(), beforeDestroy) << "destroying the handle does not call into it";
}
