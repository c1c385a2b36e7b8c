/*
 * Checks that video providers put the right frame into a GL texture, and that they deliver nothing
 * when they cannot. The ramp fixtures turn a frame's number into a shade of grey, so a test asks
 * for a time, uploads the picture, reads one texel back and works out the frame index from it.
 * Reading and uploading are separate steps: the read picks the current frame, and
 * updateTextureWithCurrentFrameData then moves it into the caller's shared texture, which later
 * uploads reuse. The sequence tests follow the same path over two files joined on one time line.
 */
#include "media/VideoSourceProvider.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "gl/Driver.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "media/VideoSequenceProvider.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

namespace {

// One frame lasts 0.04 s at this rate, and the frame numbers expected below rest on it.
constexpr double kFps = 25.0;
// Luma of frame n: 16 + 2n in ramp.mp4, 17 + 2n in ramp2.mp4 (limited range, no chroma).
constexpr int kRampBase = 16;
constexpr int kRamp2Base = 17;

// The frame index an RGBA grey value shows, for a ramp whose first luma is base.
int rampIndex(int grey, int base)
{
    // Undoes the range expansion that maps luma 16 to 235 onto grey 0 to 255. Frame 50 of ramp.mp4
    // has luma 116, which shows as grey 116; 116 * 219 / 255 + 16 is 115.6, and (115.6 - 16) / 2 =
    // 49.8 rounds to 50. Cutting off instead of rounding would give 49.
    const double luma = grey * 219.0 / 255.0 + 16.0;
    return static_cast<int>(std::lround((luma - base) / 2.0));
}

// Red channel of the centre texel of a texture's mipmap level.
int centreGrey(const GLTexture& texture, int level = 0)
{
    QOpenGLExtraFunctions* gl = nqtest::GLEnvironment::gl();
    // The texel is read through a temporary framebuffer that has the wanted level attached.
    // Framebuffer 0 is bound afterwards, not the one bound before, so a caller that draws into its
    // own framebuffer has to bind it again.
    GLuint fbo = 0;
    gl->glGenFramebuffers(1, &fbo);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.id, level);
    // Each level halves the size: 64 x 48 at level 1 is 32 x 24, read at (16, 12). On high levels
    // the shift alone reaches 0, as 48 >> 6 does, while a level is at least 1 texel wide and high.
    const int w = std::max(1, texture.width >> level);
    const int h = std::max(1, texture.height >> level);
    const std::vector<uint8_t> pixel = nqtest::readPixelsRGBA(w / 2, h / 2, 1, 1);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->glDeleteFramebuffers(1, &fbo);
    return pixel.empty() ? -1 : pixel[0];
}

TimeUnit middleOfFrame(int n)
{
    // Half a frame past the start keeps the time clear of both borders, so a small rounding error
    // cannot pick a neighbour. Frame 3 gives 3.5 / 25 = 0.14 s, between 0.12 and 0.16.
    return TimeUnit((n + 0.5) / kFps, kFps);
}

// A host provider that keeps every default of the base.
class HostProvider : public BaseVideoSourceProvider {
public:
    bool isValid() override { return true; }
    std::string getFilePath() override { return "host"; }
    bool readNextFrame(RenderManager*) override { return true; }
    bool updateTextureWithCurrentFrameData(RenderManager*, std::shared_ptr<GLTexture>&) override { return false; }
    int64_t getCurrentFrameSize() override { return 0; }
    using BaseVideoSourceProvider::getCurrentFrameData;
    // Overriding one overload hides the others of that name, so the using declaration above brings
    // the base's three-argument version back into reach.
    unsigned char* getCurrentFrameData(unsigned long& lineSize) override
    {
        lineSize = 0;
        return nullptr;
    }
    ColorFormat outputColorFormat() override { return ColorFormatRGBA; }
};

VideoSequenceData twoRamps(bool withSize)
{
    // The items last 4 s and 2 s, one after the other. With width, height and rate left out, the
    // provider has to take them from the first file.
    VideoSequenceData data;
    if (withSize) {
        data.width = 64;
        data.height = 48;
        data.fps = kFps;
    }
    data.items.push_back({mediatest::fixture("ramp.mp4"), 0, 4.0});
    data.items.push_back({mediatest::fixture("ramp2.mp4"), 4.0, 2.0});
    return data;
}

} // namespace

TEST_F(GLTest, VideoProviderUploadsRampFramesIntoOneTexture)
{
    const std::string path = mediatest::fixture("ramp.mp4");
    ASSERT_FALSE(path.empty());
    VideoSourceProvider provider(path, nullptr, 4);
    ASSERT_TRUE(provider.isValid());
    EXPECT_EQ(provider.getFilePath(), path);
    EXPECT_EQ(provider.getMetadata().width, 64);
    EXPECT_EQ(provider.getMetadata().height, 48);
    EXPECT_DOUBLE_EQ(provider.getMetadata().fps, kFps);
    EXPECT_EQ(provider.outputColorFormat(), ColorFormatRGBA);
    EXPECT_FALSE(provider.ownTexture());

    std::shared_ptr<GLTexture> texture;
    // Before the first read the update must also leave the caller's pointer null, not hand out a
    // blank texture.
    EXPECT_FALSE(provider.updateTextureWithCurrentFrameData(nullptr, texture)) << "no frame yet";
    EXPECT_FALSE(texture);

    // Forward inside a GOP, a far seek, then back.
    const int frames[] = {0, 1, 2, 13, 60, 99, 5};
    GLuint id = 0;
    for (int n : frames) {
        provider.readFrame(nullptr, middleOfFrame(n));
        ASSERT_TRUE(provider.updateTextureWithCurrentFrameData(nullptr, texture)) << n;
        ASSERT_TRUE(texture);
        if (id == 0) {
            // The pointer starts out null, so the first upload creates the texture. Its id is kept
            // to show that the six later uploads write into the same one.
            id = texture->id;
            EXPECT_EQ(texture->width, 64);
            EXPECT_EQ(texture->height, 48);
        }
        EXPECT_EQ(texture->id, id) << "the caller's texture is updated in place";
        EXPECT_TRUE(texture->flipped);
        EXPECT_EQ(rampIndex(centreGrey(*texture), kRampBase), n);
        EXPECT_EQ(provider.getCurrentTimeStamp().frame(false), n);
    }

    // A texture with mipmaps gets them rebuilt from every new frame.
    texture->enableMipmap(true, false, true);
    provider.readFrame(nullptr, middleOfFrame(40));
    ASSERT_TRUE(provider.updateTextureWithCurrentFrameData(nullptr, texture));
    EXPECT_EQ(texture->mipmap, 1);
    // Level 1 is read because level 0 would show frame 40 even if the smaller levels had not been
    // rebuilt.
    EXPECT_EQ(rampIndex(centreGrey(*texture, 1), kRampBase), 40);
    DeleteTexture(*texture);
}

TEST_F(GLTest, VideoFrameIntoATextureOfAnotherSizeIsRefused)
{
    const std::string path = mediatest::fixture("ramp.mp4");
    ASSERT_FALSE(path.empty());
    VideoSourceProvider provider(path, nullptr, 4);
    ASSERT_TRUE(provider.isValid());
    provider.readFrame(nullptr, middleOfFrame(3));
    // The frame is 64 x 48.
    const struct {
        int width;
        int height;
    } sizes[] = {{32, 24}, {128, 96}, {64, 24}};
    // Smaller, larger, and equal in width alone: the last case shows that the height is compared
    // too.
    for (const auto& size : sizes) {
        auto texture = std::make_shared<GLTexture>(CreateTexture(size.width, size.height, true, nullptr));
        const GLuint id = texture->id;
        // An error left over from earlier calls would be blamed on the update, so the error state
        // is emptied first; one glGetError call may return only one of several pending errors.
        while (Driver::GL()->glGetError() != GL_NO_ERROR) { }
        bool result = true;
        const std::string log
            = nqtest::captureLog([&] { result = provider.updateTextureWithCurrentFrameData(nullptr, texture); });
        EXPECT_FALSE(result) << size.width << "x" << size.height;
        EXPECT_NE(log.find("[ERROR]"), std::string::npos) << log;
        EXPECT_EQ(Driver::GL()->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // A refused texture keeps its id and size; it is not swapped for one that would fit.
        EXPECT_EQ(texture->id, id);
        EXPECT_EQ(texture->width, size.width);
        DeleteTexture(*texture);
    }
}

TEST_F(GLTest, VideoProviderCopiesTheCurrentFrame)
{
    VideoSourceProvider provider(mediatest::fixture("ramp.mp4"), nullptr, 4);
    ASSERT_TRUE(provider.readNextFrame(nullptr));
    ASSERT_TRUE(provider.readNextFrame(nullptr));
    // Four bytes per pixel without row padding: 64 * 4 = 256 bytes a line, and 48 lines make
    // 12,288.
    EXPECT_EQ(provider.getCurrentFrameSize(), 64 * 4 * 48);
    unsigned long lineSize = 0;
    int width = 0;
    int height = 0;
    unsigned char* pixels = provider.getCurrentFrameData(lineSize, width, height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(lineSize, 256u);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    // The centre pixel lies at 256 * 24 + 32 * 4 = 6272. Two frames have been read, so it shows
    // index 1, counting from 0.
    EXPECT_EQ(rampIndex(pixels[lineSize * 24 + 32 * 4], kRampBase), 1);
    EXPECT_EQ(pixels[lineSize * 24 + 32 * 4 + 3], 255);
    // The returned copy belongs to the caller and is released with free, once for every successful
    // call.
    free(pixels);
    unsigned long lineOnly = 0;
    pixels = provider.getCurrentFrameData(lineOnly);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(lineOnly, 256u);
    free(pixels);
}

TEST_F(GLTest, VideoProviderOverBadFilesDeliversNothing)
{
    const struct {
        const char* label;
        std::string path;
    } cases[] = {
        {"missing", mediatest::scratchPath("missing.mp4")},
        {"not media", mediatest::fixture("notmedia.mp4")},
    };
    for (const auto& c : cases) {
        VideoSourceProvider provider(c.path, nullptr, 1);
        EXPECT_FALSE(provider.isValid()) << c.label;
        EXPECT_FALSE(provider.readNextFrame(nullptr)) << c.label;
        EXPECT_FALSE(provider.readFrame(nullptr, middleOfFrame(3))) << c.label;
        std::shared_ptr<GLTexture> texture;
        EXPECT_FALSE(provider.updateTextureWithCurrentFrameData(nullptr, texture)) << c.label;
        EXPECT_FALSE(texture) << c.label;
        // The sevens make sure that the zeros expected below were written by the call and were not
        // there before.
        unsigned long lineSize = 7;
        int width = 7;
        int height = 7;
        EXPECT_EQ(provider.getCurrentFrameData(lineSize, width, height), nullptr) << c.label;
        EXPECT_EQ(lineSize + width + height, 0u) << c.label;
        EXPECT_EQ(provider.getCurrentFrameSize(), 0) << c.label;
        EXPECT_EQ(provider.outputColorFormat(), ColorFormatNative) << c.label;
        EXPECT_EQ(provider.getCurrentTimeStamp().seconds(), 0) << c.label;
    }
}

TEST(VideoProviderBaseTest, HostProviderKeepsTheDefaults)
{
    HostProvider provider;
    // The host's readNextFrame returns true, so the false here shows that the default readFrame
    // does not pass that result on.
    EXPECT_FALSE(provider.readFrame(nullptr, TimeUnit(1.0, 30.0)));
    EXPECT_FALSE(provider.ownTexture());
    unsigned long lineSize = 0;
    int width = 0;
    int height = 0;
    EXPECT_EQ(provider.getCurrentFrameData(lineSize, width, height), nullptr);
    const TimeUnit stamp = provider.getCurrentTimeStamp();
    EXPECT_EQ(stamp.seconds(), 0);
    EXPECT_EQ(stamp.fps(), 30);
    EXPECT_FALSE(provider.getMetadata().hasVideo);
    EXPECT_EQ(provider.getMetadata().pixelRaio, 1.0f);
}

TEST_F(GLTest, SequenceSwitchesFilesAtTheItemBoundary)
{
    const VideoSequenceData data = twoRamps(true);
    ASSERT_FALSE(data.items[0].path.empty());
    ASSERT_FALSE(data.items[1].path.empty());
    VideoSequenceProvider provider(data, nullptr);
    ASSERT_TRUE(provider.isValid());
    EXPECT_TRUE(provider.ownTexture());
    EXPECT_EQ(provider.outputColorFormat(), ColorFormatRGBA);
    EXPECT_DOUBLE_EQ(provider.getMetadata().duration, 6.0);
    EXPECT_EQ(provider.getFilePath(), "") << "nothing open before the first read";

    // Time inside an item is the sequence time minus the item's start: 4.5 s is 0.5 s into the
    // second item, and 0.5 * 25 = 12.5 shows frame 12. At 10.0 s the item time is cut to 2 s,
    // where frame 49 is the last.
    const struct {
        double t;
        size_t item;
        int frame;
    } reads[] = {
        {1.02, 0, 25}, {3.98, 0, 99}, {4.02, 1, 0}, {4.5, 1, 12},
        {10.0, 1, 49}, // past the end: the last item, clamped to its duration
        {-1.0, 0, 0}, // before the start: the first item's first frame
    };
    std::shared_ptr<GLTexture> texture;
    GLuint id = 0;
    for (const auto& r : reads) {
        provider.readFrame(nullptr, TimeUnit(r.t, kFps));
        EXPECT_EQ(provider.getFilePath(), data.items[r.item].path) << r.t;
        // The stamp keeps the requested time even where the picture was clamped, so 10.0 and -1.0
        // come back unchanged.
        EXPECT_DOUBLE_EQ(provider.getCurrentTimeStamp().seconds(), r.t);
        ASSERT_TRUE(provider.updateTextureWithCurrentFrameData(nullptr, texture)) << r.t;
        if (id == 0) {
            id = texture->id;
        }
        EXPECT_EQ(texture->id, id) << "one texture for every item";
        EXPECT_EQ(rampIndex(centreGrey(*texture), r.item == 0 ? kRampBase : kRamp2Base), r.frame) << r.t;
        EXPECT_GT(provider.getCurrentFrameSize(), 0);
    }
}

TEST_F(GLTest, SequenceStepsFrameByFrameFromItsStart)
{
    VideoSequenceProvider provider(twoRamps(true), nullptr);
    std::shared_ptr<GLTexture> texture;
    for (int n = 0; n < 3; ++n) {
        // No readFrame has come before, so the first call must open the first item by itself and
        // begin at its frame 0.
        provider.readNextFrame(nullptr);
        ASSERT_TRUE(provider.updateTextureWithCurrentFrameData(nullptr, texture));
        EXPECT_EQ(rampIndex(centreGrey(*texture), kRampBase), n);
    }
}

TEST_F(GLTest, SequenceSetUpAndMissingItems)
{
    // Without a size the first file's metadata is used.
    VideoSequenceProvider probed(twoRamps(false), nullptr);
    ASSERT_TRUE(probed.isValid());
    EXPECT_EQ(probed.getMetadata().width, 64);
    EXPECT_EQ(probed.getMetadata().height, 48);
    EXPECT_DOUBLE_EQ(probed.getMetadata().fps, kFps);
    // The length is the sum of the items, 4 + 2, not the 4 s of the probed file.
    EXPECT_DOUBLE_EQ(probed.getMetadata().duration, 6.0);

    VideoSequenceData empty = twoRamps(true);
    empty.items.clear();
    // A given size is not enough: a sequence without items stays invalid.
    EXPECT_FALSE(VideoSequenceProvider(empty, nullptr).isValid());
    VideoSequenceData unknown = twoRamps(false);
    unknown.items[0].path = mediatest::scratchPath("missing.mp4");
    EXPECT_FALSE(VideoSequenceProvider(unknown, nullptr).isValid()) << "no size and no first file";

    // Here the size is known, so the first file need not be probed and its absence leaves the
    // provider valid.
    VideoSequenceData gap = twoRamps(true);
    gap.items[0].path = mediatest::scratchPath("missing.mp4");
    gap.items[0].duration = 2.0;
    VideoSequenceProvider provider(gap, nullptr);
    ASSERT_TRUE(provider.isValid());
    std::shared_ptr<GLTexture> texture;
    EXPECT_TRUE(provider.readFrame(nullptr, TimeUnit(1.0, kFps))) << "a missing item reads as done";
    EXPECT_EQ(provider.getFilePath(), "");
    EXPECT_FALSE(provider.updateTextureWithCurrentFrameData(nullptr, texture));
    EXPECT_EQ(provider.getCurrentFrameSize(), 0);
    unsigned long lineSize = 1;
    EXPECT_EQ(provider.getCurrentFrameData(lineSize), nullptr);
    // Places on the time line follow from the durations. The first item now lasts 2 s, so 2.02 s
    // is 0.02 s into the second one and shows its frame 0, although that item was built with 4.0
    // as its second value.
    provider.readFrame(nullptr, TimeUnit(2.02, kFps));
    EXPECT_EQ(provider.getFilePath(), gap.items[1].path);
    ASSERT_TRUE(provider.updateTextureWithCurrentFrameData(nullptr, texture));
    EXPECT_EQ(rampIndex(centreGrey(*texture), kRamp2Base), 0);

    // A zero-length item gets no place on the time line.
    VideoSequenceData zero = twoRamps(true);
    zero.items[0].duration = 0;
    VideoSequenceProvider skipping(zero, nullptr);
    EXPECT_EQ(skipping.itemStarts().size(), 1u);
    // With the first item skipped, the second one starts at 0, so 1.02 s already falls into it.
    skipping.readFrame(nullptr, TimeUnit(1.02, kFps));
    EXPECT_EQ(skipping.getFilePath(), zero.items[1].path);
}
