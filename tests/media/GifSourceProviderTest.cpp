/*
 * Writes small GIF files with known colours and delays, opens them with GifSourceProvider and
 * compares the results with values worked out by hand or with ImageMagick's coalesced frames. A
 * read by index or a seek by time picks the frame on the provider's canvas; canvasOf, lastFrame
 * and getCurrentTimeStamp then report on that frame. The checks inside a test therefore depend on
 * the order of the calls before them. The texture test takes the same canvas one step further,
 * into GL and back.
 */
#include "media/GifSourceProvider.h"

#include "core/GifTestUtil.h"
#include "gl/GLTestUtil.h"
#include "gl/GLTexture.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace NQVideoEngine::Core;
using namespace giftest;

namespace {

// The canvas as the provider hands it out.
std::vector<uint32_t> canvasOf(GifSourceProvider& provider)
{
    unsigned long lineSize = 0;
    unsigned char* data = provider.getCurrentFrameData(lineSize);
    std::vector<uint32_t> pixels;
    // Null means no frame is on the canvas yet. The result is then an empty vector, so a
    // comparison with expected pixels fails cleanly instead of copying from null.
    if (data != nullptr) {
        // Rows are packed without padding at 4 bytes a pixel: a canvas 2 pixels wide has a line
        // size of 8.
        EXPECT_EQ(lineSize, static_cast<unsigned long>(provider.getMetadata().width) * 4);
        pixels.resize(static_cast<size_t>(provider.getCurrentFrameSize()) / 4);
        std::memcpy(pixels.data(), data, static_cast<size_t>(provider.getCurrentFrameSize()));
        // The buffer belongs to the caller, who has to release it with free.
        std::free(data);
    }
    return pixels;
}

// Three frames of delays 0, 5 and 12 hundredths, each a different colour over the whole 2 x 2 screen.
std::string writeTimed(const std::string& name, int loop)
{
    std::vector<Frame> frames(3);
    const int delays[] = {0, 5, 12};
    for (int i = 0; i < 3; ++i) {
        // Image i fills its four pixels with palette index i, so the colour on the canvas tells
        // which frame is shown.
        frames[i] = {0, 0, 2, 2, 1, delays[i], -1, true, false, std::vector<uint8_t>(4, static_cast<uint8_t>(i))};
    }
    const std::string file = path(name);
    // EXPECT and not ASSERT, because a failing ASSERT returns void and this function returns a
    // string.
    EXPECT_TRUE(writeGif(file, 2, 2, {0xFF0000, 0x00FF00, 0x0000FF}, frames, loop));
    return file;
}

// In the order of the palette that writeTimed passes to writeGif, so the frame number is the index
// here.
const uint32_t kColors[] = {rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255)};

} // namespace

// A delay of 0 counts as 100 ms, while 5 and 12 give 50 and 120 ms. The frames therefore start at
// 0, 100 and 150 ms, and the pass ends at 270 ms.
TEST(GifSourceProviderTest, TimelineOfOnePass)
{
    GifSourceProvider provider(writeTimed("timed.gif", -1), true);
    ASSERT_TRUE(provider.isValid());
    const VideoSourceMetadata& metadata = provider.getMetadata();
    EXPECT_EQ(metadata.format, ColorFormatRGBA);
    EXPECT_TRUE(metadata.hasVideo);
    EXPECT_EQ(metadata.width, 2);
    EXPECT_EQ(metadata.height, 2);
    EXPECT_EQ(metadata.frameCount, 3);
    EXPECT_DOUBLE_EQ(metadata.duration, 0.27);
    // The frames last unequally long, so the rate is an average: 3 frames in 0.27 s, about 11.11.
    EXPECT_DOUBLE_EQ(metadata.fps, 3 / 0.27);
    EXPECT_EQ(provider.totalDuration(), 270);
    EXPECT_EQ(provider.getCurrentFrameSize(), 16);
    EXPECT_EQ(provider.outputColorFormat(), ColorFormatRGBA);
    EXPECT_EQ(provider.getTimeMap(), (std::map<uint64_t, int>{{0, 0}, {100, 1}, {150, 2}}));

    // A time exactly at a frame's start shows the frame before it; beyond the end, the last frame.
    const struct {
        long long ms;
        int frame;
        double stamp;
    } seeks[] = {{0, 0, 0.0}, {101, 1, 0.1}, {100, 0, 0.0}, {150, 1, 0.1}, {151, 2, 0.15}, {270, 2, 0.15},
        {100000, 2, 0.15}, {-5, 0, 0.0}};
    for (const auto& seek : seeks) {
        SCOPED_TRACE(seek.ms);
        provider.seekToMicroseconds(seek.ms * 1000);
        EXPECT_EQ(provider.lastFrame(), seek.frame);
        EXPECT_EQ(canvasOf(provider), std::vector<uint32_t>(4, kColors[seek.frame]));
        // The stamp is the start of the frame shown, not the time asked for: a seek to 101 ms
        // gives 0.1 s, and one to 100000 ms gives 0.15 s.
        const TimeUnit stamp = provider.getCurrentTimeStamp();
        EXPECT_DOUBLE_EQ(stamp.seconds(), seek.stamp);
        EXPECT_DOUBLE_EQ(stamp.fps(), metadata.fps);
    }
    // 0.1015 s is 101.5 ms, just past the start of frame 1. The last seek, to -5 ms, left frame 0
    // on the canvas, so this read has to change it.
    EXPECT_TRUE(provider.readFrame(nullptr, TimeUnit(0.1015, 30.0)));
    EXPECT_EQ(provider.lastFrame(), 1);
}

// The middle image has no graphic control block: it still has its own slot of 100 ms on the timeline, and the
// times after it show their own frames.
TEST(GifSourceProviderTest, ImageWithoutTimingHasItsOwnSlot)
{
    std::vector<Frame> frames(3);
    const int delays[] = {20, 0, 30};
    for (int i = 0; i < 3; ++i) {
        // The condition i != 1 leaves the control block out of the middle image. Image 0 lasts 200
        // ms, image 1 gets 100 ms by default and image 2 lasts 300 ms, which makes 600.
        frames[i] = {0, 0, 2, 2, 1, delays[i], -1, i != 1, false, std::vector<uint8_t>(4, static_cast<uint8_t>(i))};
    }
    const std::string file = path("untimed.gif");
    ASSERT_TRUE(writeGif(file, 2, 2, {0xFF0000, 0x00FF00, 0x0000FF}, frames));
    GifSourceProvider provider(file, true);
    ASSERT_TRUE(provider.isValid());
    EXPECT_EQ(provider.getMetadata().frameCount, 3);
    EXPECT_EQ(provider.totalDuration(), 600);
    EXPECT_EQ(provider.getTimeMap(), (std::map<uint64_t, int>{{0, 0}, {200, 1}, {300, 2}}));
    for (const auto& seek : {std::make_pair(150, 0), std::make_pair(250, 1), std::make_pair(450, 2)}) {
        SCOPED_TRACE(seek.first);
        provider.seekToMicroseconds(seek.first * 1000LL);
        EXPECT_EQ(canvasOf(provider), std::vector<uint32_t>(4, kColors[seek.second]));
    }
}

// A loop count of 2 means two repeats after the first pass, so three passes: 3 x 3 = 9 frames and
// 3 x 270 = 810 ms.
TEST(GifSourceProviderTest, RepetitionsFromTheLoopCount)
{
    GifSourceProvider provider(writeTimed("looped.gif", 2), false);
    ASSERT_TRUE(provider.isValid());
    EXPECT_EQ(provider.repetitions(), 3u);
    EXPECT_EQ(provider.getMetadata().frameCount, 9);
    EXPECT_DOUBLE_EQ(provider.getMetadata().duration, 0.81);
    EXPECT_EQ(provider.totalDuration(), 810);

    // Index 4 lies in the second pass and shows image 4 % 3 = 1.
    EXPECT_TRUE(provider.readNextFrame(4LL));
    EXPECT_EQ(provider.lastFrame(), 1);
    EXPECT_EQ(canvasOf(provider), std::vector<uint32_t>(4, kColors[1]));
    // Seeking wraps by the remainder of one pass, as reading by index does.
    const struct {
        // 371 ms leaves 101 after one pass and shows frame 1; 270 leaves 0 and shows frame 0. The
        // total itself, 810, does not wrap to 0 but stays on the last frame, as 5000 does.
        long long ms;
        int frame;
    } seeks[] = {{270 + 101, 1}, {540 + 200, 2}, {270, 0}, {809, 2}, {810, 2}, {5000, 2}};
    for (const auto& seek : seeks) {
        SCOPED_TRACE(seek.ms);
        provider.seekToMicroseconds(seek.ms * 1000);
        EXPECT_EQ(provider.lastFrame(), seek.frame);
    }
    // Index 6 opens the third pass, and 6 % 3 = 0. Index 100 below is held at 8, the last of nine,
    // which is image 2 again.
    EXPECT_TRUE(provider.readNextFrame(6LL));
    EXPECT_EQ(provider.lastFrame(), 0);
    EXPECT_TRUE(provider.readNextFrame(100LL)); // clamped to the last frame of the last pass
    EXPECT_EQ(provider.lastFrame(), 2);
}

// The result of readNextFrame tells whether the canvas changed, so asking for the frame already
// shown gives false. Before the first read lastFrame is -1 and there is no data; a negative index
// counts as 0.
TEST(GifSourceProviderTest, ReadingByIndex)
{
    GifSourceProvider provider(writeTimed("index.gif", -1), true);
    unsigned long lineSize = 0;
    EXPECT_EQ(provider.getCurrentFrameData(lineSize), nullptr);
    EXPECT_EQ(provider.lastFrame(), -1);
    EXPECT_TRUE(provider.readNextFrame(-3LL));
    EXPECT_EQ(provider.lastFrame(), 0);
    EXPECT_EQ(provider.getCurrentTimeStamp().seconds(), 0.0);
    EXPECT_FALSE(provider.readNextFrame(0LL)); // already on the canvas
    // A null argument moves on to the frame after the one shown.
    EXPECT_TRUE(provider.readNextFrame(nullptr));
    EXPECT_EQ(provider.lastFrame(), 1);
    EXPECT_TRUE(provider.readNextFrame(nullptr));
    EXPECT_FALSE(provider.readNextFrame(nullptr)); // past the end stays on the last frame
    EXPECT_EQ(provider.lastFrame(), 2);
    EXPECT_EQ(canvasOf(provider), std::vector<uint32_t>(4, kColors[2]));
}

// A lone frame's own delay is ignored: 250 hundredths would be 2500 ms, yet the total is 100 ms
// and the rate 10.
TEST(GifSourceProviderTest, SingleFrameLastsOneTenthOfASecond)
{
    const std::string file = path("single.gif");
    std::vector<Frame> frames(1);
    frames[0].delay = 250;
    ASSERT_TRUE(writeGif(file, 1, 1, {0x123456}, frames));
    GifSourceProvider provider(file, true);
    EXPECT_EQ(provider.getTimeMap(), (std::map<uint64_t, int>{{0, 0}}));
    EXPECT_EQ(provider.totalDuration(), 100);
    EXPECT_DOUBLE_EQ(provider.getMetadata().fps, 10.0);
    EXPECT_TRUE(provider.seekToMicroseconds(50000));
    EXPECT_EQ(canvasOf(provider), std::vector<uint32_t>{rgba(0x12, 0x34, 0x56)});
}

// Every frame of a 200-frame animation with all disposal rules, reached forward, by jumps and backward, is
// ImageMagick's coalesced frame.
TEST(GifSourceProviderTest, SeekingAnywhereInALongAnimation)
{
    const std::string file = path("long.gif");
    ASSERT_TRUE(writeLongGif(file));
    const auto reference = coalesce(file, 16, 16);
    ASSERT_EQ(reference.size(), 200u);
    GifSourceProvider provider(file, true);
    ASSERT_EQ(provider.getMetadata().frameCount, 200);
    // This pass leaves frame 199 on the canvas, so the first target below, 197, is already a move
    // backward.
    for (int i = 0; i < 200; ++i) {
        provider.readNextFrame(nullptr);
    }
    // Long jumps both ways are mixed with single steps back such as 61, 60, 59. Neighbouring
    // targets must differ, since reading the frame already shown returns false.
    const int targets[] = {197, 0, 150, 149, 61, 60, 59, 198, 3, 2, 1, 120, 40, 41, 199, 100, 21, 20, 19, 0, 181};
    for (int target : targets) {
        SCOPED_TRACE(target);
        EXPECT_TRUE(provider.readNextFrame(static_cast<long long>(target)));
        // -1 means that no pixel differs. The temporary vector lives until the end of the full
        // expression, so its data pointer is valid during the comparison.
        EXPECT_EQ(firstDifference(canvasOf(provider).data(), reference[target]), -1);
    }
    // By time: frame i starts at 40 i ms.
    for (int target : {187, 12, 95}) {
        SCOPED_TRACE(target);
        // The extra 1000 microseconds step past the frame's start, where the frame before it would
        // still show: frame 12 starts at 480 ms and is asked for at 481 ms.
        EXPECT_TRUE(provider.seekToMicroseconds(target * 40000LL + 1000));
        EXPECT_EQ(provider.lastFrame(), target);
        EXPECT_EQ(firstDifference(canvasOf(provider).data(), reference[target]), -1);
    }
}

// An invalid provider answers every call without faulting.
TEST(GifSourceProviderTest, InvalidFileGivesAnInertProvider)
{
    const std::string noTiming = path("still.gif");
    std::vector<Frame> still(1);
    // A lone image without a control block makes the whole file invalid, unlike the untimed image
    // between timed ones above.
    still[0].control = false;
    ASSERT_TRUE(writeGif(noTiming, 1, 1, {0xFF0000}, still));
    for (const std::string& file : {noTiming, path("absent.gif")}) {
        SCOPED_TRACE(file);
        std::unique_ptr<GifSourceProvider> provider;
        // Construction happens inside the capture to keep its log text out of the test's output;
        // the pointer lets the provider outlive the lambda.
        nqtest::captureLog([&] { provider.reset(new GifSourceProvider(file, true)); });
        EXPECT_FALSE(provider->isValid());
        EXPECT_EQ(provider->getFilePath(), "");
        EXPECT_FALSE(provider->readNextFrame(nullptr));
        EXPECT_FALSE(provider->readNextFrame(5LL));
        EXPECT_FALSE(provider->seekToMicroseconds(1000));
        EXPECT_FALSE(provider->readFrame(nullptr, TimeUnit(1.0, 30.0)));
        unsigned long lineSize = 0;
        EXPECT_EQ(provider->getCurrentFrameData(lineSize), nullptr);
        int width = 0;
        int height = 0;
        EXPECT_EQ(provider->getCurrentFrameData(lineSize, width, height), nullptr);
        EXPECT_EQ(provider->getCurrentTimeStamp().fps(), TimeUnit().fps());
        std::shared_ptr<GLTexture> texture;
        EXPECT_FALSE(provider->updateTextureWithCurrentFrameData(nullptr, texture));
        EXPECT_FALSE(texture);
    }
}

TEST(GifSourceProviderTest, BaseProviderDefaults)
{
    GifSourceProvider provider(writeTimed("base.gif", -1), false);
    BaseVideoSourceProvider& base = provider;
    EXPECT_FALSE(base.ownTexture());
    unsigned long lineSize = 0;
    int width = 0;
    int height = 0;
    EXPECT_EQ(base.getCurrentFrameData(lineSize, width, height), nullptr);
    // Comparing addresses shows that both calls return the same object and not a copy.
    EXPECT_EQ(&base.getMetadata(), &provider.getMetadata());
    EXPECT_EQ(base.getFilePath(), path("base.gif"));
}

class GifSourceTextureTest : public nqtest::GLTest { };

// The canvas goes into a new texture and then into the same texture in place, marked flipped, with its
// mipmaps rebuilt when it has them.
TEST_F(GifSourceTextureTest, CanvasIsUploadedTopRowFirst)
{
    const std::string file = path("texture.gif");
    std::vector<Frame> frames(2);
    // The rows differ, 0 1 2 over 2 1 0, so an upload with its rows swapped would not match. The
    // second frame changes a single pixel.
    frames[0] = {0, 0, 3, 2, 1, 10, -1, true, false, {0, 1, 2, 2, 1, 0}};
    frames[1] = {1, 0, 1, 1, 1, 10, -1, true, false, {0}};
    ASSERT_TRUE(writeGif(file, 3, 2, {0xFF0000, 0x00FF00, 0x0000FF}, frames));
    GifSourceProvider provider(file, true);
    std::shared_ptr<GLTexture> texture;
    // With nothing read yet there is no canvas to upload, so the call fails.
    EXPECT_FALSE(provider.updateTextureWithCurrentFrameData(nullptr, texture));
    ASSERT_TRUE(provider.readNextFrame(0LL));
    ASSERT_TRUE(provider.updateTextureWithCurrentFrameData(nullptr, texture));
    ASSERT_TRUE(texture);
    ASSERT_NE(texture->id, 0u);
    EXPECT_TRUE(texture->flipped);
    EXPECT_EQ(texture->width, 3);
    EXPECT_EQ(texture->height, 2);
    // A failing ASSERT in here leaves only the lambda; the test itself goes on.
    auto expectTexture = [&] {
        const std::vector<uint32_t> canvas = canvasOf(provider);
        const std::vector<unsigned char> pixels = gltest::readTexture(texture->id, 3, 2);
        ASSERT_EQ(pixels.size(), canvas.size() * 4);
        EXPECT_EQ(std::memcmp(pixels.data(), canvas.data(), pixels.size()), 0);
    };
    expectTexture();

    // The id is kept to show that the second upload reuses the texture instead of making a new
    // one.
    const GLuint id = texture->id;
    texture->enableMipmap(true, false, true);
    ASSERT_TRUE(provider.readNextFrame(1LL));
    ASSERT_TRUE(provider.updateTextureWithCurrentFrameData(nullptr, texture));
    EXPECT_EQ(texture->id, id);
    EXPECT_TRUE(texture->flipped);
    EXPECT_EQ(texture->mipmap, 1);
    expectTexture();
    DeleteTexture(*texture);
}
