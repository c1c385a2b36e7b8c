#include "core/GifDecoder.h"
#include "core/GifTestUtil.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace giftest;
using nqtest::captureLog;

namespace {

std::vector<uint32_t> drawAll(GifDecoder& decoder, int stride, const std::vector<std::vector<uint32_t>>& reference)
{
    const int width = decoder.getWidth();
    const int height = decoder.getHeight();
    std::vector<uint32_t> canvas(static_cast<size_t>(stride) * height, 0xDEADBEEF);
    std::vector<uint32_t> picture(static_cast<size_t>(width) * height);
    for (int i = 0; i < decoder.getFrameCount(); ++i) {
        EXPECT_TRUE(decoder.drawFrame(i, canvas.data(), stride, i - 1)) << "frame " << i;
        for (int y = 0; y < height; ++y) {
            std::copy_n(canvas.begin() + y * stride, width, picture.begin() + y * width);
        }
        if (i < static_cast<int>(reference.size())) {
            EXPECT_EQ(firstDifference(picture.data(), reference[i]), -1) << "frame " << i << ", stride " << stride;
        }
    }
    return picture;
}

// Offset of the byte pattern in the file, or -1.
long find(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& pattern)
{
    const auto it = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    return it == bytes.end() ? -1 : static_cast<long>(it - bytes.begin());
}

std::vector<uint8_t> solid(int width, int height, uint8_t index)
{
    return std::vector<uint8_t>(static_cast<size_t>(width) * height, index);
}

// Three frames on an 8 x 8 screen with palette red, green, blue, white; the last image is 3 x 2 at (5, 6),
// which the tests find by its descriptor bytes.
std::string writeThreeFrames(const std::string& name)
{
    const std::string file = path(name);
    std::vector<Frame> frames(3);
    frames[0].width = frames[0].height = 8;
    frames[0].pixels = solid(8, 8, 0);
    frames[1] = {1, 1, 2, 2, 1, 10, -1, true, false, solid(2, 2, 2)};
    frames[2] = {5, 6, 3, 2, 1, 10, -1, true, false, solid(3, 2, 3)};
    EXPECT_TRUE(writeGif(file, 8, 8, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, frames));
    return file;
}

const std::vector<uint8_t> kLastImageDescriptor = {',', 5, 0, 6, 0, 3, 0, 2, 0, 0};

} // namespace

// Each fixture is composited frame after frame and compared with ImageMagick's own coalesced frames, with the
// screen width as stride and with a wider one.
TEST(GifDecoderTest, FramesMatchTheReferenceUnderEveryDisposalRule)
{
    const struct {
        const char* name;
        std::string arguments;
        int width;
        int height;
    } fixtures[] = {
        {"disposal.gif", disposalArguments(), 8, 8},
        {"interlaced.gif",
            "-size 8x16 gradient:red-blue -dispose background -delay 4 \\( -size 4x9 gradient:lime-yellow -repage +2+4 "
            "\\) -dispose none \\( -size 3x3 xc:white -repage +0+0 \\) -interlace GIF",
            8, 16},
        {"long.gif", "", 16, 16},
    };
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        const std::string file = path(fixture.name);
        ASSERT_TRUE(fixture.arguments.empty() ? writeLongGif(file) : convert(fixture.arguments, file));
        const auto reference = coalesce(file, fixture.width, fixture.height);
        for (int extra : {0, 3}) {
            GifDecoder decoder(file.c_str(), true);
            ASSERT_NE(decoder.gifFile(), nullptr);
            ASSERT_EQ(decoder.getWidth(), fixture.width);
            ASSERT_EQ(decoder.getHeight(), fixture.height);
            ASSERT_EQ(decoder.getFrameCount(), static_cast<int>(reference.size()));
            drawAll(decoder, fixture.width + extra, reference);
        }
    }
}

// Small files written with giflib's encoder on a 4 x 4 screen (palette red, blue, lime, white; background
// index 3), each showing one way of restoring the canvas. Each is played forward, with every other frame
// skipped, and redrawn from scratch backwards, and every frame is compared with ImageMagick's.
TEST(GifDecoderTest, RestoringFramesMatchTheReferenceWhenPlayedSkippedAndSeekedBack)
{
    const auto square = [](int left, int top, int size, int disposal, uint8_t index, bool control = true) {
        Frame frame{left, top, size, size, disposal, 10, -1, control, false, solid(size, size, index)};
        return frame;
    };
    const struct {
        const char* name;
        std::vector<Frame> frames;
    } fixtures[] = {
        // The restoring frame returns to the canvas with the earlier frame's square cleared, not to the
        // canvas before that square.
        {"restore_after_clear.gif",
            {square(0, 0, 4, 1, 0), square(1, 1, 2, 2, 1), square(3, 3, 1, 3, 2), square(0, 0, 1, 1, 3)}},
        // The same when the restoring frame covers the cleared square opaquely.
        {"restore_after_covered_clear.gif",
            {square(0, 0, 4, 1, 0), square(1, 1, 2, 2, 1), square(1, 1, 3, 3, 2), square(0, 0, 1, 1, 3)}},
        // A first frame that restores returns to the empty canvas, also when a later canvas was preserved.
        {"first_frame_restores.gif",
            {square(0, 0, 4, 3, 0), square(0, 0, 2, 1, 1), square(3, 3, 1, 1, 2), square(3, 0, 1, 3, 0),
                square(0, 3, 1, 1, 2)}},
        // An image without a graphic control block is a frame of its own; the restoring frame after it
        // returns to the canvas that image left.
        {"image_without_control.gif",
            {square(0, 0, 4, 1, 0), square(0, 0, 2, 1, 1, false), square(3, 3, 1, 3, 2), square(0, 3, 1, 1, 3)}},
    };
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        const std::string file = path(fixture.name);
        ASSERT_TRUE(writeGif(file, 4, 4, {0xFF0000, 0x0000FF, 0x00FF00, 0xFFFFFF}, fixture.frames, -1, 3));
        const auto reference = coalesce(file, 4, 4);
        ASSERT_EQ(reference.size(), fixture.frames.size());
        GifDecoder decoder(file.c_str(), true);
        ASSERT_EQ(decoder.getFrameCount(), static_cast<int>(reference.size()));
        drawAll(decoder, 4, reference);

        std::vector<uint32_t> canvas(16, 0xDEADBEEF);
        for (int i = 0, last = -1; i < decoder.getFrameCount(); last = i, i += 2) {
            ASSERT_TRUE(decoder.drawFrame(i, canvas.data(), last));
            EXPECT_EQ(firstDifference(canvas.data(), reference[i]), -1) << "skipping to frame " << i;
        }
        for (int i = decoder.getFrameCount() - 1; i >= 0; --i) {
            ASSERT_TRUE(decoder.drawFrame(i, canvas.data(), -1));
            EXPECT_EQ(firstDifference(canvas.data(), reference[i]), -1) << "back to frame " << i;
        }
    }
}

// Each image has its own timing: one without a graphic control block waits 100 ms and disposes nothing, and
// the frames after it keep theirs.
TEST(GifDecoderTest, ImagesWithoutControlBlocksKeepTheirPlaceInTheTiming)
{
    const std::string file = path("untimed.gif");
    std::vector<Frame> frames(4);
    const int delays[] = {20, 50, 30, 40};
    const int disposals[] = {1, 2, 3, 1};
    for (int i = 0; i < 4; ++i) {
        frames[i] = {0, 0, 1, 1, disposals[i], delays[i], -1, i != 1, false, solid(1, 1, 0)};
    }
    ASSERT_TRUE(writeGif(file, 1, 1, {0xFF0000}, frames));
    GifDecoder decoder(file.c_str(), false);
    ASSERT_EQ(decoder.getFrameCount(), 4);
    const int expected[] = {200, 100, 300, 400};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(decoder.getDelay(i), expected[i]) << i;
    }
    const uint32_t none = GifDecoder::kNoRestore;
    EXPECT_EQ(decoder.restoreIndexes(), (std::vector<uint32_t>{none, none, 1, none}));
}

TEST(GifDecoderTest, TimingLoopCountAndRestoreTargetsComeFromTheControlBlocks)
{
    const std::string file = path("timing.gif");
    ASSERT_TRUE(convert(disposalArguments() + " -loop 3", file)); // ImageMagick writes one less than it is given
    GifDecoder decoder(file.c_str(), false);
    ASSERT_EQ(decoder.getFrameCount(), 6);
    EXPECT_EQ(decoder.getLoopCount(), 2);
    const int delays[] = {100, 50, 120, 70, 70, 30}; // a delay of 0 becomes 10 hundredths
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(decoder.getDelay(i), delays[i]) << i;
    }
    // The previous-disposed frame 3 returns to the canvas left by frame 2.
    const uint32_t none = GifDecoder::kNoRestore;
    EXPECT_EQ(decoder.restoreIndexes(), (std::vector<uint32_t>{none, none, none, 2, none, none}));

    const std::string extremes = path("extremes.gif");
    std::vector<Frame> frames(2);
    frames[0].delay = 1;
    frames[1].delay = 65535;
    ASSERT_TRUE(writeGif(extremes, 1, 1, {0xFF0000}, frames));
    GifDecoder extreme(extremes.c_str(), false);
    EXPECT_EQ(extreme.getDelay(0), 100);
    EXPECT_EQ(extreme.getDelay(1), 655350);
    EXPECT_EQ(extreme.getLoopCount(), 0);
}

// The first frame starts from the background colour only when it was computed (first image decoded at once,
// a global palette, no transparency in frame 0); a background disposal always clears to transparent black.
TEST(GifDecoderTest, BackgroundFillAndBackgroundDisposal)
{
    const uint32_t green = rgba(0, 255, 0);
    const struct {
        bool decodeFirst;
        int transparent;
        uint32_t fill;
    } cases[] = {{true, -1, green}, {false, -1, 0u}, {true, 2, 0u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "decodeFirst " << c.decodeFirst << ", transparent " << c.transparent);
        const std::string file = path("background.gif");
        std::vector<Frame> frames(2);
        frames[0] = {0, 0, 4, 4, 2, 10, c.transparent, true, false, solid(4, 4, 0)};
        frames[1] = {7, 7, 1, 1, 1, 10, -1, true, false, solid(1, 1, 2)};
        ASSERT_TRUE(writeGif(file, 8, 8, {0xFF0000, 0x00FF00, 0x0000FF}, frames, -1, 1));
        GifDecoder decoder(file.c_str(), c.decodeFirst);
        EXPECT_EQ(decoder.getBackground(), c.fill);
        std::vector<uint32_t> canvas(64, 0xDEADBEEF);
        ASSERT_TRUE(decoder.drawFrame(0, canvas.data(), -1));
        EXPECT_EQ(canvas[0], rgba(255, 0, 0));
        EXPECT_EQ(canvas[5 * 8 + 5], c.fill);
        ASSERT_TRUE(decoder.drawFrame(1, canvas.data(), 0));
        EXPECT_EQ(canvas[0], 0u);
        EXPECT_EQ(canvas[3 * 8 + 3], 0u);
        EXPECT_EQ(canvas[5 * 8 + 5], c.fill);
        EXPECT_EQ(canvas[63], rgba(0, 0, 255));
    }
}

// Files that cannot be played are refused with an error instead of being read past their end, and no
// allocation is sized from an unchecked header.
TEST(GifDecoderTest, UnplayableFilesAreRefused)
{
    const std::string noTiming = path("notiming.gif");
    std::vector<Frame> still(1);
    still[0].control = false;
    ASSERT_TRUE(writeGif(noTiming, 1, 1, {0xFF0000}, still));

    const std::string hugeScreen = path("hugescreen.gif");
    std::vector<uint8_t> bytes = readBytes(writeThreeFrames("screen.gif"));
    std::fill_n(bytes.begin() + 6, 4, 0xFF); // 65535 x 65535
    ASSERT_TRUE(writeBytes(hugeScreen, bytes));

    const struct {
        std::string file;
        const char* message;
    } cases[] = {
        {path("missing.gif"), "Gif load failed"},
        {noTiming, "Gif info read failed"},
        {hugeScreen, "Gif screen 65535 x 65535 refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::unique_ptr<GifDecoder> decoder;
        const std::string log = captureLog([&] { decoder.reset(new GifDecoder(c.file.c_str(), true)); });
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_EQ(decoder->gifFile(), nullptr);
        EXPECT_EQ(decoder->getFrameCount(), 0);
        uint32_t pixel = 7;
        EXPECT_FALSE(decoder->drawFrame(0, &pixel, -1));
        EXPECT_EQ(pixel, 7u);
    }
}

// A file cut anywhere never yields more frames than it holds complete images, and every frame it offers
// composites like the reference of the whole file.
TEST(GifDecoderTest, TruncatedFilesOfferOnlyTheirCompleteImages)
{
    const std::string whole = path("whole.gif");
    ASSERT_TRUE(convert(disposalArguments(), whole));
    const auto reference = coalesce(whole, 8, 8);
    const std::vector<uint8_t> bytes = readBytes(whole);
    for (size_t length : {size_t(12), size_t(40), size_t(70), bytes.size() / 2, bytes.size() - 12, bytes.size() - 2}) {
        SCOPED_TRACE(length);
        const std::string cut = path("cut.gif");
        ASSERT_TRUE(writeBytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + length)));
        std::string log = captureLog([&] {
            GifDecoder decoder(cut.c_str(), true);
            EXPECT_LT(decoder.getFrameCount(), 6);
            if (decoder.gifFile() != nullptr) {
                drawAll(decoder, 8, reference);
            }
        });
        EXPECT_NE(log.find("Gif"), std::string::npos) << log;
    }
}

// More timing blocks than images: the frame count is clamped to the images.
TEST(GifDecoderTest, TimingBlocksWithoutImagesAreNotFrames)
{
    const std::string file = path("trailing.gif");
    std::vector<Frame> frames(2);
    frames[1].disposal = 2;
    ASSERT_TRUE(writeGif(file, 1, 1, {0xFF0000}, frames, -1, 0, 3));
    std::string log = captureLog([&] {
        GifDecoder decoder(file.c_str(), true);
        EXPECT_EQ(decoder.getFrameCount(), 2);
        uint32_t pixel = 0;
        EXPECT_TRUE(decoder.drawFrame(1, &pixel, -1));
        EXPECT_EQ(pixel, rgba(255, 0, 0));
        EXPECT_FALSE(decoder.drawFrame(2, &pixel, 1));
    });
    EXPECT_NE(log.find("Gif has 5 frame timings but 2 complete images"), std::string::npos) << log;
}

// An image whose data is all there but cannot be decoded (a bad code size, or a size no raster is allocated
// for) stops drawing at the last good canvas.
TEST(GifDecoderTest, UndecodableImageLeavesTheLastGoodCanvas)
{
    const struct {
        const char* name;
        int patchOffset; // from the last image descriptor
        std::vector<uint8_t> patch;
        const char* message;
    } cases[] = {
        {"codesize.gif", 10, {0x0F}, "Gif decode failed"},
        {"hugeimage.gif", 5, {0xFF, 0xFF, 0xFF, 0xFF}, "Gif decode failed: image size out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = readBytes(writeThreeFrames(c.name));
        const long at = find(bytes, kLastImageDescriptor);
        ASSERT_GT(at, 0);
        std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + at + c.patchOffset);
        const std::string file = path(std::string("patched_") + c.name);
        ASSERT_TRUE(writeBytes(file, bytes));

        std::string log = captureLog([&] {
            GifDecoder decoder(file.c_str(), true);
            ASSERT_EQ(decoder.getFrameCount(), 3);
            std::vector<uint32_t> canvas(64, 0);
            EXPECT_FALSE(decoder.drawFrame(2, canvas.data(), -1));
            EXPECT_EQ(decoder.decodedImages(), 2);
            EXPECT_EQ(canvas[0], rgba(255, 0, 0));
            EXPECT_EQ(canvas[1 * 8 + 1], rgba(0, 0, 255));
            EXPECT_EQ(canvas[7 * 8 + 6], rgba(255, 0, 0));
            EXPECT_FALSE(decoder.drawFrame(2, canvas.data(), 1));
        });
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_NE(log.find("Gif frame 2 could not be decoded, showing frame 1"), std::string::npos) << log;
    }
}

TEST(GifDecoderTest, MissingCacheEntryLeavesTheCanvasAlone)
{
    const std::string file = writeThreeFrames("cache.gif");
    GifDecoder decoder(file.c_str(), true);
    std::vector<uint32_t> canvas(64, 5u);
    const std::string log = captureLog([&] { decoder.restoreCacheBuffer(canvas.data(), 8, 20); });
    EXPECT_NE(log.find("Cache buffer not allocated!"), std::string::npos);
    EXPECT_EQ(canvas, std::vector<uint32_t>(64, 5u));
    decoder.saveCacheBuffer(canvas.data(), 8, 20);
    std::vector<uint32_t> other(64, 9u);
    decoder.restoreCacheBuffer(other.data(), 8, 20);
    EXPECT_EQ(other, canvas);
}
