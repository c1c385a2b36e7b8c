/*
 * Checks how textures are created, filled from pixel data, image files and encoded images, given
 * mipmaps, and refused when GL cannot hold them. A generated picture with a known value in each
 * pixel is uploaded into a texture record, and the texture is read back and compared with the same
 * formula. GL error flags are cleared before the calls under test, so that an error found
 * afterwards belongs to them. Records made outside a pool do not delete their texture, so the
 * tests call DeleteTexture themselves. Uploads may keep the texture name or replace it, and the
 * tests pin down which.
 */
#include "gl/GLTexture.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "GLTestUtil.h"
#include "core/ImageLoader.h"
#include "core/corelog.h"
#include "gl/Driver.h"
#include "gl/GLBase.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTextureManager.h"
#include "runtime/NQPixelData.h"
#include "support/GLTestFixture.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

namespace {

// A picture of width x height pixels whose pixel i has the bytes (i, 2i, 3i, 255) (or without the last for
// three channels); rows are padded to pitch bytes when pitch is not 0.
std::shared_ptr<NQPixelData> makePicture(int width, int height, ColorFormat format, int pitch = 0)
{
    // Only RGB has three channels here; any other format is laid out with four bytes a pixel.
    const int channels = format == ColorFormatRGB ? 3 : 4;
    const int rowBytes = pitch != 0 ? pitch : width * channels;
    // Room for whole rows even when the declared pitch is shorter than a row.
    const int allocated = rowBytes > width * channels ? rowBytes : width * channels;
    // Zeroed memory gives the padding a known value of 0. For width 3 in RGBA, a pitch of 20
    // allocates 20 bytes a row, while a pitch of 8 still allocates 12, so the loop below stays
    // inside the buffer.
    auto* pixels = static_cast<uint8_t*>(calloc(static_cast<size_t>(allocated) * height, 1));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int i = y * width + x;
            uint8_t* p = pixels + y * allocated + x * channels;
            // The values wrap at 256: pixel 13 gets 130, 4 (260) and 134 (390).
            // expectPictureInTexture repeats the same multiplication and masking, so the two must
            // change together.
            p[0] = static_cast<uint8_t>(i * 10);
            p[1] = static_cast<uint8_t>(i * 20);
            p[2] = static_cast<uint8_t>(i * 30);
            if (channels == 4) {
                p[3] = 255;
            }
        }
    }
    // The declared pitch is passed on as given, even 0 or too short, so that the upload itself has
    // to deal with it.
    return std::make_shared<NQPixelData>(pixels, width, height, format, pitch);
}

// The RGBA a picture pixel reads back as when uploaded with swapped first and third bytes (BGRA) or not.
void expectPictureInTexture(const GLTexture& texture, int width, int height, bool bgra, const char* label)
{
    const std::vector<unsigned char> got = gltest::readTexture(texture.id, width, height);
    for (int i = 0; i < width * height; ++i) {
        // With bgra set, the picture's first byte is blue and so comes back as the third byte of
        // the RGBA read-back. Alpha must be 255 for RGB pictures too, though they carry none.
        const int first = (i * 10) & 255, second = (i * 20) & 255, third = (i * 30) & 255;
        EXPECT_EQ(got[i * 4 + 0], bgra ? third : first) << label << " pixel " << i;
        EXPECT_EQ(got[i * 4 + 1], second) << label << " pixel " << i;
        EXPECT_EQ(got[i * 4 + 2], bgra ? first : third) << label << " pixel " << i;
        EXPECT_EQ(got[i * 4 + 3], 255) << label << " pixel " << i;
    }
}

void clearErrors()
{
    // GL can hold several error flags and glGetError clears one per call, hence the loop until
    // none is left.
    while (Driver::GL()->glGetError() != GL_NO_ERROR) { }
}

} // namespace

TEST(GLBaseTest, VersionStringsMapToCodes)
{
    // ES versions give 1 to 5 and desktop versions start at 20 for 1.0. Versions above the known
    // range take the highest code of their family (ES 4.0 gives 5, 9.9 gives 36), a missing string
    // gives 0, and text after the number is ignored.
    const struct {
        const char* text;
        int code;
    } cases[] = {
        {nullptr, 0},
        {"OpenGL ES 3.2 Mesa 22.3.6", 5},
        {"OpenGL ES 3.1", 4},
        {"OpenGL ES 3.0 Apple A9", 3},
        {"OpenGL ES 2.0 (ANGLE)", 2},
        {"OpenGL ES 1.1", 1},
        {"OpenGL ES 4.0", 5},
        {"1.0", 20},
        {"1.5.0", 25},
        {"2.0 Chromium", 26},
        {"2.1 Metal", 27},
        {"3.0 Mesa", 28},
        {"3.2.0 NVIDIA", 30},
        {"3.3 (Core Profile)", 31},
        {"4.1 ATI", 33},
        {"4.3.0", 35},
        {"4.5 (Core Profile) Mesa 22.3.6", 36},
        {"9.9", 36},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GLBase::ParseOpenGLVersion(c.text), c.code) << (c.text ? c.text : "null");
    }
}

TEST_F(GLTest, VersionOfTheCurrentContext)
{
    const int code = GLBase::GetOpenGLVersion();
    EXPECT_EQ(code, GLBase::ParseOpenGLVersion(reinterpret_cast<const char*>(Driver::GL()->glGetString(GL_VERSION))));
    // 30 is the code of desktop 3.2 in the table above; ES codes are far below it, so an ES
    // context would fail here too.
    EXPECT_GE(code, 30) << "the test context is desktop 3.2 or later";
}

TEST_F(GLTest, CreationFunctionsMakeClampedTexturesOfTheirFormats)
{
    clearErrors();
    const struct {
        const char* label;
        // A plain function pointer is enough because the lambdas capture nothing. They fix the
        // extra arguments of some creation functions, so that these fit beside the ones that take
        // only a size.
        GLTexture (*create)(int, int);
        ColorFormat format;
        GLint filter;
    } cases[] = {
        {"RGBA", [](int w, int h) { return CreateTexture(w, h, true, nullptr); }, ColorFormatRGBA, GL_LINEAR},
        {"RGB", [](int w, int h) { return CreateTexture(w, h, false, nullptr); }, ColorFormatRGBA, GL_LINEAR},
        {"half float", [](int w, int h) { return CreateTextureFloat(w, h, true, nullptr); }, ColorFormatRGBA,
            GL_LINEAR},
        {"float", [](int w, int h) { return CreateTextureFloat32(w, h, false, nullptr); }, ColorFormatRGBA, GL_LINEAR},
        {"R32F", CreateTextureR32, ColorFormatR32F, GL_NEAREST},
        {"R8", CreateTextureR8, ColorFormatR8, GL_LINEAR},
        {"depth", CreateTextureDepth32, ColorFormatDepth32F, GL_NEAREST},
    };
    for (const auto& c : cases) {
        GLTexture texture = c.create(12, 6);
        ASSERT_NE(texture.id, 0u) << c.label;
        EXPECT_TRUE(Driver::GL()->glIsTexture(texture.id)) << c.label;
        EXPECT_EQ(texture.width, 12);
        EXPECT_EQ(texture.height, 6);
        EXPECT_FALSE(texture.flipped);
        EXPECT_EQ(texture.format, c.format) << c.label;
        EXPECT_EQ(texture.mipmap, 0);
        EXPECT_EQ(texture.pool(), nullptr);
        // The single-channel and depth float formats are expected to sample with nearest
        // filtering, the others with linear.
        EXPECT_EQ(gltest::textureParameter(texture.id, GL_TEXTURE_MIN_FILTER), c.filter) << c.label;
        EXPECT_EQ(gltest::textureParameter(texture.id, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE) << c.label;
        EXPECT_EQ(gltest::textureParameter(texture.id, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE) << c.label;
        EXPECT_EQ(Driver::GL()->glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.label;
        DeleteTexture(texture);
        EXPECT_FALSE(Driver::GL()->glIsTexture(texture.id)) << c.label;
    }

    // All 16 bytes differ, so a swapped channel, pixel or row would show in the comparison.
    unsigned char data[2 * 2 * 4] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
    GLTexture withData = CreateTexture(2, 2, true, data);
    EXPECT_EQ(gltest::readTexture(withData.id, 2, 2), std::vector<unsigned char>(data, data + 16));
    DeleteTexture(withData);
}

TEST_F(GLTest, TextureRecordWithIdZeroLogsAndStillConstructs)
{
    setLoggerLevel(3);
    GLTexture texture;
    // The record is declared outside the capture so its fields can be checked afterwards. An id of
    // 0 is reported but not refused: size, flip flag and format are stored as given.
    const std::string log = nqtest::captureLog([&] { texture = GLTexture(0, 4, 4, true, ColorFormatRGB); });
    EXPECT_NE(log.find("]: texture id = 0 !\n"), std::string::npos) << log;
    EXPECT_EQ(texture.width, 4);
    EXPECT_TRUE(texture.flipped);
    EXPECT_EQ(texture.format, ColorFormatRGB);
}

TEST_F(GLTest, PixelDataUploadsInTheOrderOfItsFileType)
{
    clearErrors();
    // Four-channel pictures of the two image types are read as BGRA even when their format says
    // RGBA, while video and generic ones keep their byte order. A three-channel picture is not
    // swapped, even as an image.
    const struct {
        AVFileType fileType;
        ColorFormat format;
        bool bgra;
    } cases[] = {
        {AVFileTypeImage, ColorFormatRGBA, true},
        {AVFileTypeImageSequence, ColorFormatBGRA, true},
        {AVFileTypeVideo, ColorFormatRGBA, false},
        {AVFileTypeGeneric, ColorFormatRGBA, false},
        {AVFileTypeImage, ColorFormatRGB, false},
    };
    for (const auto& c : cases) {
        auto picture = makePicture(3, 2, c.format);
        // Only the video case is bottom-up, so both values of the flip flag are covered: it is the
        // opposite of bottomUp.
        picture->bottomUp = c.fileType == AVFileTypeVideo;
        GLTexture record;
        ASSERT_TRUE(UpdatePixelDataTexture(record, picture, c.fileType)) << c.fileType;
        ASSERT_NE(record.id, 0u);
        EXPECT_EQ(record.width, 3);
        EXPECT_EQ(record.height, 2);
        EXPECT_EQ(record.format, c.format);
        EXPECT_EQ(record.flipped, !picture->bottomUp);
        expectPictureInTexture(record, 3, 2, c.bgra, "create");

        // Second upload in place, same size.
        ASSERT_TRUE(UpdatePixelDataTexture(record, makePicture(3, 2, c.format), c.fileType));
        expectPictureInTexture(record, 3, 2, c.bgra, "update");
        EXPECT_EQ(Driver::GL()->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        DeleteTexture(record);
    }
}

TEST_F(GLTest, UploadAtANewSizeReallocatesTheTexture)
{
    clearErrors();
    std::shared_ptr<GLTexture> texture;
    // The pointer starts out null, and a successful upload stores a new record in it.
    ASSERT_TRUE(UpdatePixelDataTexture(texture, makePicture(2, 2, ColorFormatRGBA), AVFileTypeVideo));
    ASSERT_TRUE(texture);
    const GLuint id = texture->id;

    struct Case {
        int width, height;
        ColorFormat format;
    };
    // The sizes grow, shrink to one pixel and then change format as well. The texture must be
    // reallocated under its old name each time, or other users of that name would be left with a
    // dead texture.
    for (const Case& c : {Case{5, 3, ColorFormatRGBA}, Case{1, 1, ColorFormatRGBA}, Case{4, 2, ColorFormatRGB}}) {
        ASSERT_TRUE(UpdatePixelDataTexture(texture, makePicture(c.width, c.height, c.format), AVFileTypeVideo));
        EXPECT_EQ(texture->id, id) << "the same texture name is kept";
        EXPECT_EQ(texture->width, c.width);
        EXPECT_EQ(texture->height, c.height);
        EXPECT_EQ(Driver::GL()->glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.width << "x" << c.height;
        expectPictureInTexture(*texture, c.width, c.height, false, "resized");
    }

    // Padded rows upload with their row length; a pitch shorter than a row is refused.
    ASSERT_TRUE(UpdatePixelDataTexture(texture, makePicture(3, 3, ColorFormatRGBA, 3 * 4 + 8), AVFileTypeVideo));
    // The pitch of 20 bytes is 5 pixels for rows of 3. If the row length were ignored, the second
    // row would start with the 8 padding bytes of the first.
    expectPictureInTexture(*texture, 3, 3, false, "padded");
    // A pitch of 8 is shorter than the 12 bytes of a row, and the empty pixel data in the next
    // call has nothing to upload. Both must fail before the record is touched, as the width check
    // shows.
    EXPECT_FALSE(UpdatePixelDataTexture(texture, makePicture(3, 3, ColorFormatRGBA, 8), AVFileTypeVideo));
    EXPECT_FALSE(UpdatePixelDataTexture(texture, std::make_shared<NQPixelData>(), AVFileTypeVideo));
    EXPECT_EQ(texture->width, 3) << "a refused upload leaves the record unchanged";
    DeleteTexture(*texture);
}

TEST_F(GLTest, StillPicturesUploadAsBGRAAndAFreshRecordIsFlipped)
{
    std::shared_ptr<GLTexture> texture;
    ASSERT_TRUE(UpdateImageDataSTexture(texture, makePicture(2, 3, ColorFormatBGRA)));
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->flipped);
    EXPECT_EQ(texture->format, ColorFormatBGRA);
    expectPictureInTexture(*texture, 2, 3, true, "fresh");

    // The second upload goes into an existing record, whose flip flag must follow the new picture
    // rather than keep its first value. A null picture is then refused.
    auto bottomUp = makePicture(2, 3, ColorFormatBGRA);
    bottomUp->bottomUp = true;
    ASSERT_TRUE(UpdateImageDataSTexture(texture, bottomUp));
    EXPECT_FALSE(texture->flipped);
    EXPECT_FALSE(UpdateImageDataSTexture(texture, nullptr));
    DeleteTexture(*texture);
}

TEST_F(GLTest, ImageFilesAndEncodedImagesUploadDecodedPictures)
{
    // 2 x 2, top row red and half-transparent green, bottom row blue and white.
    const unsigned char bgra[16] = {0, 0, 255, 255, 0, 128, 0, 128, 255, 0, 0, 255, 255, 255, 255, 255};
    const std::string path = gltest::workPath("texture_upload.png");
    ASSERT_TRUE(ImageLoader::instance()->saveToImage(const_cast<unsigned char*>(bgra), 2, 2, 8, path, false));
    // Decoded rows are bottom-up and premultiplied: the texture reads back blue, white, red, green / 2.
    const std::vector<unsigned char> expected = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 64, 0, 128};

    GLTexture fromFile;
    ASSERT_TRUE(UpdateImageTexture(path, fromFile, false));
    EXPECT_EQ(fromFile.width, 2);
    EXPECT_EQ(fromFile.format, ColorFormatBGRA);
    EXPECT_FALSE(fromFile.flipped);
    // The green pixel has 128 at alpha 128, and 128 * 128 / 255 is about 64, which is the value
    // expected after premultiplying.
    EXPECT_EQ(gltest::readTexture(fromFile.id, 2, 2), expected);

    // The same file as bytes in memory must give the same pixels, so both ways in are checked
    // against one expected result.
    std::vector<unsigned char> bytes = gltest::readBytes(path);
    std::shared_ptr<GLTexture> fromMemory;
    ASSERT_TRUE(UpdateImageTexture(bytes.data(), bytes.size(), fromMemory));
    ASSERT_TRUE(fromMemory);
    EXPECT_EQ(gltest::readTexture(fromMemory->id, 2, 2), expected);

    // A file into an existing texture of another size reallocates it.
    GLTexture small = CreateTexture(1, 1, true, nullptr);
    // The name is kept to show that loading a file reallocates the texture in place. Encoded bytes
    // from memory behave differently and replace it, as the next test checks.
    const GLuint smallId = small.id;
    clearErrors();
    ASSERT_TRUE(UpdateImageTexture(path, small, false));
    EXPECT_EQ(small.id, smallId);
    EXPECT_EQ(small.width, 2);
    EXPECT_EQ(Driver::GL()->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(gltest::readTexture(small.id, 2, 2), expected);

    // A failed load must leave the null pointer null, so a caller can test the pointer as well as
    // the result.
    std::shared_ptr<GLTexture> missing;
    EXPECT_FALSE(UpdateImageTexture(gltest::workPath("no_such_image.png"), missing, false));
    EXPECT_FALSE(missing);
    DeleteTexture(fromFile);
    DeleteTexture(*fromMemory);
    DeleteTexture(small);
}

TEST_F(GLTest, EncodedImageIntoAHeldRecordReleasesTheTextureItHeld)
{
    const unsigned char bgra[16] = {0, 0, 255, 255, 0, 128, 0, 128, 255, 0, 0, 255, 255, 255, 255, 255};
    const std::string path = gltest::workPath("texture_replace.png");
    ASSERT_TRUE(ImageLoader::instance()->saveToImage(const_cast<unsigned char*>(bgra), 2, 2, 8, path, false));
    std::vector<unsigned char> bytes = gltest::readBytes(path);

    auto texture = std::make_shared<GLTexture>(CreateTexture(8, 8, true, nullptr));
    const GLuint held = texture->id;
    ASSERT_TRUE(Driver::GL()->glIsTexture(held));
    // Decoding from memory makes a new texture and assigns it over the record. The record has no
    // pool here, so the old 8 x 8 texture must be deleted, or its name would be lost with nobody
    // left to free it.
    ASSERT_TRUE(UpdateImageTexture(bytes.data(), bytes.size(), texture));
    EXPECT_NE(texture->id, held);
    EXPECT_EQ(texture->width, 2);
    EXPECT_TRUE(Driver::GL()->glIsTexture(texture->id));
    EXPECT_FALSE(Driver::GL()->glIsTexture(held)) << "the texture the record held is deleted";

    // A failed decode leaves the held texture alone.
    const GLuint current = texture->id;
    // Eight bytes that are no image format make the decode fail. The old texture may only be
    // released once a new one exists.
    unsigned char junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(UpdateImageTexture(junk, sizeof junk, texture));
    EXPECT_EQ(texture->id, current);
    EXPECT_TRUE(Driver::GL()->glIsTexture(current));
    DeleteTexture(*texture);

    // A pooled texture goes back to its pool, alive, and is handed out again.
    GLTextureManager pool;
    std::shared_ptr<GLTexture> pooled = pool.generateTexture(8, 8, ColorFormatRGBA);
    const GLuint pooledId = pooled->id;
    // This time the old texture belongs to the pool, so it must be returned and not deleted. A
    // deleted name left in the free list would be handed out later as if it were alive.
    ASSERT_TRUE(UpdateImageTexture(bytes.data(), bytes.size(), pooled));
    EXPECT_NE(pooled->id, pooledId);
    EXPECT_EQ(pooled->pool(), nullptr);
    EXPECT_EQ(pool.freeCount(), 1u);
    EXPECT_TRUE(Driver::GL()->glIsTexture(pooledId));
    EXPECT_EQ(pool.generateTexture(8, 8, ColorFormatRGBA)->id, pooledId);
    // The record lost its pool link when it took the decoded texture, so the pool will not clean
    // this one up.
    DeleteTexture(*pooled);
}

// Every upload of a picture GL cannot hold fails with an error logged, without a GL error, and leaves the
// record as it was.
TEST_F(GLTest, PictureLargerThanGLAllowsIsRefused)
{
    // The limit depends on the driver, so it is asked for at run time. Going one pixel over on one
    // side, with 1 on the other, keeps the test pictures small.
    GLint limit = 0;
    Driver::GL()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    ASSERT_GT(limit, 0);
    const struct {
        const char* label;
        int width;
        int height;
    } sizes[] = {{"too wide", limit + 1, 1}, {"too high", 1, limit + 1}};
    for (const auto& size : sizes) {
        const struct {
            const char* label;
            // std::function is needed because these lambdas capture the current size, which a
            // plain function pointer cannot do.
            std::function<bool(std::shared_ptr<GLTexture>&)> upload;
        } uploads[] = {
            {"pixel data",
                [&](std::shared_ptr<GLTexture>& t) {
                    return UpdatePixelDataTexture(
                        t, makePicture(size.width, size.height, ColorFormatRGBA), AVFileTypeVideo);
                }},
            {"still picture",
                [&](std::shared_ptr<GLTexture>& t) {
                    return UpdateImageDataSTexture(t, makePicture(size.width, size.height, ColorFormatBGRA));
                }},
        };
        for (const auto& u : uploads) {
            const std::string label = std::string(size.label) + ", " + u.label;
            // Each upload runs once with a null pointer and once with an existing 4 x 4 record,
            // since a refusal must neither create a record nor alter one.
            for (bool held : {false, true}) {
                std::shared_ptr<GLTexture> texture;
                if (held) {
                    texture = std::make_shared<GLTexture>(CreateTexture(4, 4, true, nullptr));
                }
                const GLuint id = held ? texture->id : 0;
                clearErrors();
                // Starts as true so that the check fails unless the upload really reports false.
                bool result = true;
                const std::string log = nqtest::captureLog([&] { result = u.upload(texture); });
                EXPECT_FALSE(result) << label;
                EXPECT_NE(log.find("[ERROR]"), std::string::npos) << label << ": " << log;
                // No GL error means the size was turned down before GL was asked to allocate it.
                EXPECT_EQ(Driver::GL()->glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << label;
                if (held) {
                    EXPECT_EQ(texture->id, id) << label;
                    EXPECT_EQ(texture->width, 4) << label;
                    EXPECT_EQ(texture->height, 4) << label;
                    DeleteTexture(*texture);
                } else {
                    EXPECT_FALSE(texture) << label << ": no record is stored";
                }
            }
        }
    }
}

TEST_F(GLTest, MipmapLevelsFollowTheSmallerSide)
{
    // The expected levels agree with the natural logarithm of the smaller side, rounded down,
    // minus 1. For 148 that is 4.997, so 4 - 1 = 3; for 149 it is 5.004, so 5 - 1 = 4. The pairs
    // 54 and 55, 20 and 21, and 7 and 8 sit on either side of the other steps.
    const struct {
        int width, height;
        int level;
    } cases[] = {
        {100, 100, 3},
        {149, 400, 4},
        {148, 148, 3},
        {55, 60, 3},
        {54, 54, 2},
        {21, 30, 2},
        {20, 20, 1},
        {8, 8, 1},
        {7, 9, 0},
        {3, 3, 0},
        // The smallest sides give -1, which GL rejects; the level stays at 0.
        {2, 2, 0},
        {1, 64, 0},
    };
    for (const auto& c : cases) {
        GLTexture texture = CreateTexture(c.width, c.height, true, nullptr);
        // Errors are cleared for each size, so a rejected level is reported with the size that
        // caused it.
        clearErrors();
        texture.enableMipmap(true, false, false);
        EXPECT_EQ(texture.mipmap, 1);
        EXPECT_EQ(gltest::textureParameter(texture.id, GL_TEXTURE_MAX_LEVEL), c.level) << c.width << "x" << c.height;
        EXPECT_EQ(gltest::textureParameter(texture.id, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(Driver::GL()->glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.width << "x" << c.height;
        DeleteTexture(texture);
    }
}

TEST_F(GLTest, MipmapSwitchActsOnlyOnAChangeUnlessForced)
{
    GLTexture texture = CreateTexture(100, 100, true, nullptr);
    texture.enableMipmap(true, false, false);
    QOpenGLExtraFunctions* f = gl();
    // Changes the level directly in GL without the record knowing. A planted value that survives
    // proves enableMipmap did nothing; one that is overwritten proves it ran.
    auto setMaxLevel = [&](GLint level) {
        f->glBindTexture(GL_TEXTURE_2D, texture.id);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
        f->glBindTexture(GL_TEXTURE_2D, 0);
    };
    setMaxLevel(9);
    texture.enableMipmap(true, false, false);
    EXPECT_EQ(gltest::textureParameter(texture.id, GL_TEXTURE_MAX_LEVEL), 9) << "same state: nothing done";
    // The state is unchanged, so only the third argument makes this call act: the planted 9 goes
    // back to 3, the level for a side of 100.
    texture.enableMipmap(true, false, true);
    EXPECT_EQ(gltest::textureParameter(texture.id, GL_TEXTURE_MAX_LEVEL), 3) << "forced";

    // The second argument selects anisotropic filtering, recorded as mipmap 2 instead of 1;
    // switching off puts back 0 and plain linear filtering.
    texture.enableMipmap(true, true, false);
    EXPECT_EQ(texture.mipmap, 2);
    texture.enableMipmap(false, false, false);
    EXPECT_EQ(texture.mipmap, 0);
    EXPECT_EQ(gltest::textureParameter(texture.id, GL_TEXTURE_MIN_FILTER), GL_LINEAR);

    // An upload into a texture with anisotropic mipmaps rebuilds them the same way.
    texture.enableMipmap(true, true, false);
    // The record is already at mipmap 2 and the picture has the same size, so neither a state
    // change nor a reallocation is there to trigger the rebuild. Only the upload itself can turn
    // this 9 back into 3.
    setMaxLevel(9);
    ASSERT_TRUE(UpdatePixelDataTexture(texture, makePicture(100, 100, ColorFormatRGBA), AVFileTypeVideo));
    EXPECT_EQ(texture.mipmap, 2);
    EXPECT_EQ(gltest::textureParameter(texture.id, GL_TEXTURE_MAX_LEVEL), 3);
    EXPECT_EQ(gltest::textureParameter(texture.id, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    GLfloat anisotropy = 0;
    f->glBindTexture(GL_TEXTURE_2D, texture.id);
    f->glGetTexParameterfv(GL_TEXTURE_2D, 0x84FE, &anisotropy);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    // The upload must restore the anisotropy from the global setting too, not just the levels and
    // the filter.
    EXPECT_FLOAT_EQ(anisotropy, GLGlobalSettings::mMaxAnisotropy);
    DeleteTexture(texture);
}
