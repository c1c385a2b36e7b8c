/*
 * Checks how a source turns layer time into a place in its media, which is seconds for videos and
 * an image index for sequences and stills. Two helpers build sources from metadata or from a
 * repeated picture, and position asks one of them for a single time. Most cases sit in tables,
 * where each row sets clip, rate, loop or direction before the time is mapped. The attributes and
 * the frame rate have to be set before position is called, since the mapping depends on them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/AVSource.h"
#include "media/FileResourceManager.h"
#include "media/ImageSequenceResource.h"
#include "media/Resource.h"
#include "media/VideoResource.h"
#include "media/VideoSourceMetadata.h"
#include "ResourceFixtures.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;

namespace {

// A video source over metadata alone (no file is read to map times).
std::unique_ptr<AVSource> videoSource(const std::string& name, double seconds, double fps)
{
    VideoSourceMetadata metadata;
    metadata.hasVideo = true;
    metadata.width = 16;
    metadata.height = 16;
    metadata.fps = fps;
    metadata.duration = seconds;
    // The product is cut to a whole number of frames: 10 s at 25 fps gives 250.
    metadata.frameCount = static_cast<int64_t>(seconds * fps);
    Resource* resource = FileResourceManager::shared()->createVideoResource("/nonexistent/" + name, metadata);
    // The name becomes the source's key, under which position looks up the result.
    auto source = std::make_unique<AVSource>(name, nullptr, resource);
    Resource::ReleaseResource(resource);
    return source;
}

// The same picture is repeated because only the number of images matters for an index. The rate is
// set on the source itself, so it need not come from a user's composition, and a null layer will
// do.
std::unique_ptr<AVSource> sequenceSource(const std::string& key, size_t images, double fps)
{
    std::vector<std::string> paths(images, resourcetest::file("pic.png"));
    Resource* resource = FileResourceManager::shared()->createImageSequenceResource(paths);
    auto source = std::make_unique<AVSource>(key, nullptr, resource);
    Resource::ReleaseResource(resource);
    source->setFrameRate(fps);
    return source;
}

// Maps one layer time and returns the first entry stored under the source's key. A missing entry
// gives -1, which no case expects, so it cannot pass for a real result.
double position(AVSource& source, RenderAVLayer* layer, double t)
{
    AVSource::SourceTimes out;
    source.generateSourceTime(layer, TimeUnit(t, 25.0), out);
    const auto it = out.find(source.key());
    return it == out.end() || it->second.empty() ? -1 : it->second.front();
}

} // namespace

// Layer time to media time of video sources: rate ratio, start offset, clip range, loop and reverse.
TEST(AVSourceTime, VideoMediaTimes)
{
    // The times t are layer seconds and expected is media seconds. A rate of 0 keeps the video's
    // own rate, and -1 for both clip ends means the whole video.
    struct Case {
        const char* what;
        double duration, fps, rate, clipStart, clipEnd, offset;
        int loop;
        bool reverse;
        double t, expected;
    };
    // Some rows worked out: with the clip 2-6 s, t = 1 gives 2 + 1 = 3 forwards and 6 - 1 = 5
    // reversed. A rate of 60 over 30 fps doubles the time, so 1 becomes 2. When looping, the end
    // itself still belongs to the pass that reaches it: 4.0 of 4 s stays 4.0, while 4.1 wraps to
    // 0.1. With the 4 s clip, t = 5 wraps to 1 and lands on 2 + 1 = 3.
    const Case cases[] = {
        {"clip 2-6 s, inside", 10, 25, 0, 2, 6, 0, 0, false, 1, 3},
        {"clip 2-6 s, clamped to its end", 10, 25, 0, 2, 6, 0, 0, false, 7, 6},
        {"clip 2-6 s, reversed", 10, 25, 0, 2, 6, 0, 0, true, 1, 5},
        {"own rate", 10, 30, 0, -1, -1, 0, 0, false, 2.5, 2.5},
        {"start offset", 10, 30, 0, -1, -1, 1, 0, false, 3, 2},
        {"60 fps over a 30 fps video", 10, 30, 60, -1, -1, 0, 0, false, 1, 2},
        {"loop, before the end", 4, 25, 0, -1, -1, 0, 1, false, 3.9, 3.9},
        {"loop, at the end", 4, 25, 0, -1, -1, 0, 1, false, 4.0, 4.0},
        {"loop, wrapped", 4, 25, 0, -1, -1, 0, 1, false, 4.1, 0.1},
        {"loop with clip, wrapped", 10, 25, 0, 2, 6, 0, 1, false, 5, 3},
        {"loop with clip, at the clip's end", 10, 25, 0, 2, 6, 0, 1, false, 4, 6},
        {"not looping, negative time", 10, 25, 0, -1, -1, 0, 0, false, -1, 0},
    };
    for (const Case& c : cases) {
        auto source = videoSource(std::string("time-") + c.what, c.duration, c.fps);
        ASSERT_TRUE(source->isValid()) << c.what;
        JxReplaceableAssetInfo info;
        info.clipStart = c.clipStart;
        info.clipEnd = c.clipEnd;
        info.loop = c.loop;
        info.startOffset = c.offset;
        source->setSourceExtraAttribute(info);
        source->setFrameRate(c.rate);
        source->setPlayback(c.reverse);
        EXPECT_NEAR(position(*source, nullptr, c.t), c.expected, 1e-6) << c.what;
    }
}

// A media time within a millionth of a frame under a frame's start is at that frame (the reader would show the
// frame before); one a hundred-thousandth of a frame under is not moved.
TEST(AVSourceTime, ATimeAHairShortOfAFrameLandsOnIt)
{
    auto source = videoSource("time-landing", 10, 25);
    ASSERT_TRUE(source->isValid());
    // Frame 53 starts at 2.12 s and a frame lasts 0.04 s, so a millionth of a frame is 4e-8 s. The
    // offset 1e-9 lies within that and 4e-7 lies outside. The comparisons are exact because a
    // tolerance would hide the very difference under test.
    const double frame53 = 53 / 25.0;
    EXPECT_EQ(position(*source, nullptr, frame53 - 1e-9), frame53);
    EXPECT_EQ(position(*source, nullptr, frame53 + 1e-9), frame53);
    EXPECT_EQ(position(*source, nullptr, frame53 - 4e-7), frame53 - 4e-7);
}

TEST(AVSourceTime, DurationAndRateOfAClippedVideo)
{
    auto source = videoSource("duration-clip", 10, 25);
    JxReplaceableAssetInfo info;
    info.clipStart = 2;
    info.clipEnd = 60; // clamped to the media
    info.startOffset = 0.5;
    source->setSourceExtraAttribute(info);
    EXPECT_DOUBLE_EQ(source->sourceExtraAttribute().clipEnd, 10);
    // The clip end falls back to 10, so the clip lasts 10 - 2 = 8 s, and the start offset adds its
    // 0.5 s.
    EXPECT_NEAR(source->sourceDuration().seconds(), 8.5, 1e-9);
    EXPECT_DOUBLE_EQ(source->sourceDuration().fps(), 25);
    EXPECT_DOUBLE_EQ(source->originalFrameRate(), 25);
}

// Image index of image sequences, forwards, reversed (playback and layer stretch) and looping.
TEST(AVSourceTime, ImageSequenceIndices)
{
    RenderAVLayer reversedLayer("reversed", 8, 8);
    // A negative stretch reverses the sequence through the layer, without setPlayback on the
    // source.
    reversedLayer.setStretch(-1);
    struct Case {
        const char* what;
        size_t images;
        double fps;
        bool reverse, loop, reversedStretch;
        double t, expected;
    };
    // The index is time times rate, cut to a whole number: 0.55 s at 10 gives 5.5 and so image 5.
    // Looping takes 12.5 to 12 and then to 2 of 10 images; without a loop 30 stops at the last
    // index, 9. In the last row 2.0 * 25 = 50 is the boundary between images 49 and 50, and the
    // earlier one is expected.
    const Case cases[] = {
        {"forwards", 10, 10, false, false, false, 0.55, 5},
        {"clamped before the end", 10, 10, false, false, false, 3, 9},
        {"looping", 10, 10, false, true, false, 1.25, 2},
        {"reversed playback starts on the last image", 10, 10, true, false, false, 0, 9},
        {"reversed playback ends on image 0", 10, 10, true, false, false, 3, 0},
        {"one image a second, clamped before the end", 3, 1, false, false, false, 3.5, 2},
        {"negative stretch at a frame boundary", 100, 25, false, false, true, 2.0, 49},
    };
    for (const Case& c : cases) {
        auto source = sequenceSource(std::string("seq-") + c.what, c.images, c.fps);
        ASSERT_TRUE(source->isValid()) << c.what;
        JxReplaceableAssetInfo info;
        info.loop = c.loop ? 1 : 0;
        source->setSourceExtraAttribute(info);
        source->setPlayback(c.reverse);
        EXPECT_DOUBLE_EQ(position(*source, c.reversedStretch ? &reversedLayer : nullptr, c.t), c.expected) << c.what;
    }
}

TEST(AVSourceTime, SingleImageIsOneFrameAtPositionZero)
{
    Resource* resource = FileResourceManager::shared()->createMediaResource(resourcetest::file("pic.png"));
    AVSource source("still", nullptr, resource);
    Resource::ReleaseResource(resource);
    // The rate does not turn the still into a sequence: at 3 s the position is still 0 and the
    // duration is one frame.
    source.setFrameRate(60);
    ASSERT_TRUE(source.isValid());
    EXPECT_DOUBLE_EQ(position(source, nullptr, 3), 0);
    EXPECT_EQ(source.sourceDuration().frame(), 1);
    EXPECT_EQ(source.width(nullptr), 16);
}
