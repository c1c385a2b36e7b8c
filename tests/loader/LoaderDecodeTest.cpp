// Frames decoded through the loader centre against the same files decoded directly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "LoaderTestSupport.h"
#include "core/ImageLoader.h"
#include "core/JxSeconds.h"
#include "gl/Driver.h"
#include "gl/GLTestUtil.h"
#include "gl/GLTexture.h"
#include "media/FileResourceManager.h"
#include "media/GIFResource.h"
#include "media/GifSourceProvider.h"
#include "media/ImageResource.h"
#include "media/ImageSequenceResource.h"
#include "media/VideoResource.h"
#include "media/VideoSequenceData.h"
#include "media/VideoSequenceResource.h"
#include "media/VideoSourceProvider.h"
#include "media/async/SourceFrame.h"
#include "support/GLTestFixture.h"

using namespace NQVideoEngine::Core;
using namespace loadertest;

namespace {

// Index i stands for media second i / kFps, so index 15 is 1.5 s. The MP4 clips are made at the
// same rate, which puts one clip frame on each index.
constexpr double kFps = 10.0;

// The loader's frame of a key at a position, after waiting for it.
CPUImageSourceFrame* preloaded(TestCenter& center, long long index, const std::string& key, double position)
{
    // The index must be set before the wait, which is for the current index. A timeout is recorded
    // without ending the test, since ASSERT macros need a void function.
    center.setFrameIndex(index);
    EXPECT_TRUE(center.waitForCurrentFrame(10000)) << index;
    return dynamic_cast<CPUImageSourceFrame*>(center.getDataFromManager(key, position));
}

void expectSamePixels(const CPUImageSourceFrame* frame, const unsigned char* direct, unsigned long lineSize, int width,
    int height, int bytesPerPixel, const std::string& what)
{
    ASSERT_NE(frame, nullptr) << what;
    ASSERT_NE(direct, nullptr) << what;
    ASSERT_EQ(frame->width(), width) << what;
    ASSERT_EQ(frame->height(), height) << what;
    // Compares the picture bytes of a row and leaves out padding in the direct buffer. At width 60
    // and 4 bytes per pixel row is 240, while lineSize may be larger. The frame is stepped by row,
    // so its own rows must be packed without gaps.
    const size_t row = static_cast<size_t>(width) * bytesPerPixel;
    for (int y = 0; y < height; ++y) {
        ASSERT_EQ(memcmp(frame->pixels() + y * row, direct + y * lineSize, row), 0) << what << " row " << y;
    }
}

void drain(TestCenter& center)
{
    // A flush returns true once no task is outstanding. With 500 microseconds between tries the
    // loop gives up after about 5 seconds, without reporting it. Tests call this before releasing
    // their resources, because work may still be pending after the last index is checked.
    for (int i = 0; i < 10000 && !center.pool().flushMessageCallback(); ++i) {
        usleep(500);
    }
}

} // namespace

TEST(LoaderDecodeTest, VideoFramesEqualDirectDecoding)
{
    const std::string path = makeVideo("clip.mp4", 64, 48, 10, 20);
    FileResource* resource = videoResource(path);
    ASSERT_NE(resource, nullptr);
    ASSERT_TRUE(resource->isValid());
    TestCenter center(ByteSize::FromMegaBytes(8), kFps);
    // Both keys need a frame at indices 0 to 19, the 20 frames of the clip. An index past the end
    // asks for nothing, so preloading has no times to request there.
    center.times = everyFrame({"v", "w"}, kFps, 0, 19);
    ASSERT_NE(center.addLoaderFromAVSource("v", AVSourceTypeFile, resource, false, 0), nullptr);
    // A second source of the same file shares its loader.
    ASSERT_EQ(
        center.addLoaderFromAVSource("w", AVSourceTypeFile, resource, false, 0), center.getAVSourceRelatedLoader("v"));

    VideoSourceProvider direct(path, nullptr, 4);
    ASSERT_TRUE(direct.isValid());
    // Forward play, then jumps back and ahead.
    const std::vector<long long> indices
        = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 5, 3, 15, 0};
    // Key frames are at most 5 frames apart in the clip. Frame 3 lies inside a group, so a decoder
    // that has already reached 5 has to restart from an earlier key frame, while the run from 0 to
    // 19 simply goes on.
    for (long long index : indices) {
        const double seconds = static_cast<double>(index) / kFps;
        CPUImageSourceFrame* frame = preloaded(center, index, "v", seconds);
        direct.readFrame(nullptr, TimeUnit(JxSeconds2Micro(seconds), 1000000.0));
        unsigned long lineSize = 0;
        int width = 0;
        int height = 0;
        unsigned char* pixels = direct.getCurrentFrameData(lineSize, width, height);
        expectSamePixels(frame, pixels, lineSize, width, height, 4, "frame " + std::to_string(index));
        EXPECT_EQ(frame->format(), direct.outputColorFormat());
        free(pixels);
    }
    drain(center);
    FileResourceManager::shared()->releaseFileResource(resource);
}

TEST(LoaderDecodeTest, GifImageAndSequenceFramesEqualDirectDecoding)
{
    const std::string gifPath = workDir() + "/anim.gif";
    const std::string pngPath = workDir() + "/pic.png";
    const std::string secondPng = workDir() + "/pic2.png";
    // Five GIF frames at 5 per second last one second, while the centre steps at 10 per second.
    // Each GIF frame therefore covers two indices: 6 and 7, at 0.6 s and 0.7 s, both show the
    // fourth frame.
    ASSERT_TRUE(run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=32x16:r=5 -frames:v 5 '"
        + gifPath + "'"));
    ASSERT_TRUE(run(
        "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=24x12 -frames:v 1 '" + pngPath + "'"));
    // A plain red picture of the same 24x12 size, so a mix-up of the two sequence members shows in
    // the pixels.
    ASSERT_TRUE(run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=red:s=24x12 -frames:v 1 '"
        + secondPng + "'"));
    FileResource* gif = FileResourceManager::shared()->createGIFResource(gifPath);
    FileResource* image = FileResourceManager::shared()->createImageResource(pngPath);
    FileResource* sequence = FileResourceManager::shared()->createImageSequenceResource({pngPath, secondPng});
    ASSERT_TRUE(gif != nullptr && image != nullptr && sequence != nullptr);

    TestCenter center(ByteSize::FromMegaBytes(8), kFps);
    // everyFrame does not fit here, because the keys count time differently. Index 5 asks for 0.5
    // on the GIF, 0 on the image and 1 on the sequence.
    center.times = [](long long frame, std::map<std::string, std::vector<double>>& out) {
        out["gif"].push_back(static_cast<double>(frame) / kFps);
        out["image"].push_back(0);
        out["sequence"].push_back(static_cast<double>(frame % 2)); // the image index
    };
    ASSERT_NE(center.addLoaderFromAVSource("gif", AVSourceTypeFile, gif, false, 0), nullptr);
    ASSERT_NE(center.addLoaderFromAVSource("image", AVSourceTypeFile, image, false, 0), nullptr);
    ASSERT_NE(center.addLoaderFromAVSource("sequence", AVSourceTypeFile, sequence, false, 0), nullptr);

    GifSourceProvider direct(gifPath, true);
    int width = 0;
    int height = 0;
    ColorFormat format = ColorFormatNative;
    bool flip = false;
    unsigned char* still = ImageLoader::instance()->load(pngPath, width, height, format, flip);
    int width2 = 0;
    int height2 = 0;
    unsigned char* red = ImageLoader::instance()->load(secondPng, width2, height2, format, flip);
    ASSERT_NE(still, nullptr);
    ASSERT_NE(red, nullptr);
    for (long long index = 0; index < 8; ++index) {
        const double seconds = static_cast<double>(index) / kFps;
        CPUImageSourceFrame* frame = preloaded(center, index, "gif", seconds);
        direct.readFrame(nullptr, TimeUnit(JxSeconds2Micro(seconds), 1000000.0));
        unsigned long lineSize = 0;
        unsigned char* pixels = direct.getCurrentFrameData(lineSize);
        expectSamePixels(frame, pixels, lineSize, 32, 16, 4, "gif " + std::to_string(index));
        free(pixels);

        // No further wait is needed: times lists the image and the sequence for the same index
        // that was just waited for.
        auto* picture = dynamic_cast<CPUImageSourceFrame*>(center.getDataFromManager("image", 0));
        expectSamePixels(picture, still, width * 4, width, height, 4, "image");
        EXPECT_TRUE(picture->flip());
        auto* member
            = dynamic_cast<CPUImageSourceFrame*>(center.getDataFromManager("sequence", static_cast<double>(index % 2)));
        expectSamePixels(member, index % 2 == 0 ? still : red, width * 4, width, height, 4, "sequence");
    }
    free(still);
    free(red);
    drain(center);
    for (FileResource* resource : {gif, image, sequence}) {
        FileResourceManager::shared()->releaseFileResource(resource);
    }
}

// Two clips played back to back, at a width that is a multiple of 8 and at one that is not (the decoder's
// frames are then narrower than the sequence).
TEST(LoaderDecodeTest, VideoSequenceFramesEqualDirectDecoding)
{
    for (int sequenceWidth : {64, 60}) {
        SCOPED_TRACE("width " + std::to_string(sequenceWidth));
        // The width is part of the file name because makeVideo returns an existing file of that
        // name as it is. With one shared name the second round would get the 64 pixel clips again.
        const std::string prefix = "seq" + std::to_string(sequenceWidth);
        VideoSequenceData data;
        data.width = sequenceWidth;
        data.height = 48;
        data.fps = kFps;
        // Ten frames at 10 per second last the 1.0 s given here, and the second clip starts at
        // 1.0, where the first ends.
        data.items.push_back({makeVideo(prefix + "_a.mp4", sequenceWidth, 48, 10, 10), 0, 1.0});
        data.items.push_back({makeVideo(prefix + "_b.mp4", sequenceWidth, 48, 10, 10), 1.0, 1.0});
        VideoSequenceResource* sequence
            = FileResourceManager::shared()->createVideoSequenceResource(workDir() + "/" + prefix, data);
        ASSERT_NE(sequence, nullptr);
        ASSERT_TRUE(sequence->isValid());

        TestCenter center(ByteSize::FromMegaBytes(8), kFps);
        center.times = everyFrame({"seq"}, kFps, 0, 19);
        ASSERT_NE(center.addLoaderFromAVSource("seq", AVSourceTypeFile, sequence, false, 0), nullptr);
        VideoSourceProvider first(data.items[0].path, nullptr, 4);
        VideoSourceProvider second(data.items[1].path, nullptr, 4);
        // 9 and 10 are the two sides of the join, 19 is the last frame, and 3 jumps back into the
        // first clip.
        for (long long index : {0LL, 1LL, 9LL, 10LL, 15LL, 19LL, 3LL}) {
            const double seconds = static_cast<double>(index) / kFps;
            CPUImageSourceFrame* frame = preloaded(center, index, "seq", seconds);
            VideoSourceProvider& direct = index < 10 ? first : second;
            // Turns sequence time into clip time: index 15 is 1.5 s in the sequence and 0.5 s in
            // the second clip, and index 10 is that clip's start.
            const double local = index < 10 ? seconds : seconds - 1.0;
            direct.readFrame(nullptr, TimeUnit(JxSeconds2Micro(local), 1000000.0));
            unsigned long lineSize = 0;
            int width = 0;
            int height = 0;
            unsigned char* pixels = direct.getCurrentFrameData(lineSize, width, height);
            expectSamePixels(frame, pixels, lineSize, width, height, 4, "frame " + std::to_string(index));
            free(pixels);
        }
        drain(center);
        FileResourceManager::shared()->releaseFileResource(sequence);
    }
}

TEST(LoaderDecodeTest, BrokenVideoFailsWithoutHanging)
{
    const std::string path = writeFile("broken.mp4", "this is no video at all");
    // The metadata is handed over ready made, so the resource can be created although the file
    // holds plain text. The failure has to come up later, in decoding.
    FileResource* resource = FileResourceManager::shared()->createVideoResource(path, videoMetadata(32, 32, kFps, 2));
    ASSERT_NE(resource, nullptr);
    TestCenter center(ByteSize::FromMegaBytes(8), kFps);
    center.times = everyFrame({"v"}, kFps);
    AsyncPixelSourceLoader* loader = center.addLoaderFromAVSource("v", AVSourceTypeFile, resource, false, 0);
    ASSERT_NE(loader, nullptr);
    for (long long index = 0; index < 3; ++index) {
        center.setFrameIndex(index);
        // A failed decode must settle the index just as a frame does: the wait returns true, no
        // frame is found, and the loader remembers the failure under the timestamp in
        // microseconds, 200000 for index 2.
        EXPECT_TRUE(center.waitForCurrentFrame(5000)) << index;
        EXPECT_EQ(center.getDataFromManager("v", static_cast<double>(index) / kFps), nullptr);
        EXPECT_TRUE(loader->hasFailed(JxSeconds2Micro(static_cast<double>(index) / kFps)));
    }
    drain(center);
    FileResourceManager::shared()->releaseFileResource(resource);
}

class LoaderTextureTest : public nqtest::GLTest { };

// generateTexture is called first with an empty pointer, which it must fill with a new texture,
// and then with that texture, which it must reuse.
TEST_F(LoaderTextureTest, FramesUploadIntoNewAndExistingTextures)
{
    const int width = 8;
    const int height = 4;
    auto* frame = new CPUVideoSourceFrame(width, height, width * height * 4, false, ColorFormatRGBA, 0);
    auto* pixels = static_cast<unsigned char*>(malloc(width * height * 4));
    // Stepping by 7 modulo 256 gives 128 different values for the 128 bytes, so a shifted row or a
    // swapped channel shows up. Byte 37, for instance, is 259 - 256 = 3.
    for (int i = 0; i < width * height * 4; ++i) {
        pixels[i] = static_cast<unsigned char>(i * 7);
    }
    // The buffer goes over to the frame and is not freed here. It is still read through pixels
    // further down, so the frame has to live until the end.
    ASSERT_TRUE(frame->loadContent(pixels));
    std::shared_ptr<GLTexture> texture;
    ASSERT_TRUE(frame->generateTexture(texture));
    ASSERT_TRUE(texture);
    ASSERT_NE(texture->id, 0u);
    EXPECT_EQ(texture->width, width);
    // flipped is the opposite of the flag given to the frame: false here gives true, and the image
    // frame's true gives false below.
    EXPECT_TRUE(texture->flipped);
    std::vector<unsigned char> read = gltest::readTexture(texture->id, width, height);
    EXPECT_EQ(memcmp(read.data(), pixels, read.size()), 0);

    // An image frame (BGRA) into the same texture: in place, red and blue swapped back by GL.
    auto* image = new CPUImageSourceFrame(width, height, width * height * 4, true, ColorFormatBGRA, 0);
    auto* bgra = static_cast<unsigned char*>(malloc(width * height * 4));
    memcpy(bgra, pixels, width * height * 4);
    image->loadContent(bgra);
    const GLuint id = texture->id;
    ASSERT_TRUE(image->generateTexture(texture));
    EXPECT_EQ(texture->id, id);
    EXPECT_FALSE(texture->flipped);
    EXPECT_EQ(texture->format, ColorFormatBGRA);
    read = gltest::readTexture(texture->id, width, height);
    // The first pixel holds 0, 7, 14, 21 in BGRA order, so the texture must read back red 14 and
    // blue 0. Green and alpha keep their places and are not compared.
    for (int i = 0; i < width * height; ++i) {
        EXPECT_EQ(read[i * 4], bgra[i * 4 + 2]);
        EXPECT_EQ(read[i * 4 + 2], bgra[i * 4]);
    }
    DeleteTexture(*texture);
    delete frame;
    delete image;
}

TEST_F(LoaderTextureTest, FrameThatDoesNotFitATextureIsRefused)
{
    GLint limit = 0;
    Driver::GL()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    ASSERT_GT(limit, 0);
    // Each row breaks one condition and keeps the other. The first states the right number of
    // bytes for a width one past the limit; the second has an ordinary size but states 127 bytes
    // where 8 * 4 * 4 = 128 are needed.
    const struct {
        const char* label;
        int width;
        int height;
        long long bytes; // the frame's stated size
    } frames[] = {
        {"wider than GL allows", limit + 1, 1, (limit + 1) * 4LL},
        {"fewer bytes than pixels", 8, 4, 8 * 4 * 4 - 1},
    };
    for (const auto& f : frames) {
        auto frame = std::make_unique<CPUVideoSourceFrame>(
            f.width, f.height, static_cast<unsigned long>(f.bytes), false, ColorFormatRGBA, 0);
        ASSERT_TRUE(frame->loadContent(calloc(static_cast<size_t>(f.width) * f.height * 4, 1)));
        auto texture = std::make_shared<GLTexture>(CreateTexture(2, 2, true, nullptr));
        const GLuint id = texture->id;
        // Clears errors left by earlier GL calls, so that the check after generateTexture sees
        // what that call caused.
        while (Driver::GL()->glGetError() != GL_NO_ERROR) { }
        bool result = true;
        const std::string log = nqtest::captureLog([&] { result = frame->generateTexture(texture); });
        EXPECT_FALSE(result) << f.label;
        EXPECT_NE(log.find("[ERROR]"), std::string::npos) << f.label << ": " << log;
        EXPECT_EQ(Driver::GL()->glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << f.label;
        EXPECT_EQ(texture->id, id) << f.label;
        EXPECT_EQ(texture->width, 2) << f.label;
        DeleteTexture(*texture);
    }
}
