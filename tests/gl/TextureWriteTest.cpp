#include <cstdint>
#include <vector>

#include "GLTestUtil.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureUpload.h"
#include "support/GLTestFixture.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

namespace {

using Bytes = std::vector<unsigned char>;

GLint integer(GLenum name)
{
    GLint value = -1;
    nqtest::GLEnvironment::gl()->glGetIntegerv(name, &value);
    return value;
}

// Little-endian 16-bit channels.
Bytes wide(std::initializer_list<uint16_t> channels)
{
    Bytes bytes;
    for (uint16_t c : channels) {
        bytes.push_back(static_cast<unsigned char>(c & 0xFF));
        bytes.push_back(static_cast<unsigned char>(c >> 8));
    }
    return bytes;
}

} // namespace

// Each layout lands as the RGBA it stands for; rows padded to three pixels are read at their spacing while the
// unpack rows are set, and a tightly packed write after them is read tightly again.
TEST_F(GLTest, WrittenPixelsOfEveryLayoutAndRowSpacingLandAsTheirRGBA)
{
    const struct {
        const char* name;
        ColorFormat layout;
        int pixelBytes;
        Bytes first; // pixel (0, 0) and (1, 0) in the layout
        Bytes second; // pixel (0, 1) and (1, 1)
        Bytes expected; // RGBA of the four pixels, bottom row first
    } cases[] = {
        {"RGBA", ColorFormatRGBA, 4, {10, 20, 30, 255, 40, 50, 60, 255}, {70, 80, 90, 255, 100, 110, 120, 255},
            {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255}},
        {"BGRA", ColorFormatBGRA, 4, {30, 20, 10, 255, 60, 50, 40, 255}, {90, 80, 70, 255, 120, 110, 100, 255},
            {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255}},
        {"RGB", ColorFormatRGB, 3, {10, 20, 30, 40, 50, 60}, {70, 80, 90, 100, 110, 120},
            {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255}},
        {"RGBA of 16 bits", ColorFormatRGBA16LE, 8, wide({0xFFFF, 0, 0, 0xFFFF, 0, 0xFFFF, 0, 0xFFFF}),
            wide({0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}),
            {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GLTexture texture = c.layout == ColorFormatRGBA16LE ? CreateTextureFloat(2, 2, true, nullptr)
                                                            : CreateTexture(2, 2, c.layout != ColorFormatRGB, nullptr);
        // Rows of three pixels, the third a marker that must not be read.
        Bytes padded = c.first;
        padded.insert(padded.end(), static_cast<size_t>(c.pixelBytes), 0xEE);
        padded.insert(padded.end(), c.second.begin(), c.second.end());
        padded.insert(padded.end(), static_cast<size_t>(c.pixelBytes), 0xEE);
        {
            const GLUnpackRows rows(3);
            WriteTexturePixels(texture, 2, 2, c.layout, padded.data());
        }
        EXPECT_EQ(gltest::readTexture(texture.id, 2, 2), c.expected);
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);

        Bytes tight = c.first;
        tight.insert(tight.end(), c.second.begin(), c.second.end());
        WriteTexturePixels(texture, 2, 2, c.layout, tight.data());
        EXPECT_EQ(gltest::readTexture(texture.id, 2, 2), c.expected) << "rows are tightly packed again";
        DeleteTexture(texture);
    }
}

// A frame goes over its texture in place, or into new storage under the record's name (a new one when it has
// none); rows of any byte length are read tightly, and afterwards rows are four-byte aligned and nothing is bound.
TEST_F(GLTest, FrameUploadKeepsOrMakesTheNameAndLeavesFourByteRowsAndNothingBound)
{
    // Rows of six bytes: read four-byte aligned, the second row would start two bytes late.
    const Bytes rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    const Bytes other = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Bytes rgb3 = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    GLTexture texture;
    gl()->glActiveTexture(GL_TEXTURE1);
    UploadFramePixels(texture, false, 2, 2, ColorFormatRGB, rgb.data());
    const GLuint name = texture.id;
    ASSERT_NE(name, 0u) << "a record without a texture gets a new one";
    EXPECT_EQ(gltest::readTexture(name, 2, 2),
        (Bytes{10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255}));
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 4);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(gltest::textureParameter(name, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(gltest::textureParameter(name, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);

    UploadFramePixels(texture, true, 2, 2, ColorFormatRGB, other.data());
    EXPECT_EQ(texture.id, name);
    EXPECT_EQ(gltest::readTexture(name, 2, 2), (Bytes{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}));

    UploadFramePixels(texture, false, 3, 1, ColorFormatRGB, rgb3.data());
    EXPECT_EQ(texture.id, name) << "new storage under the same name";
    EXPECT_EQ(gltest::readTexture(name, 3, 1), (Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}));
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 4);
    DeleteTexture(texture);
}

TEST_F(GLTest, CopyOfTheReadFramebufferFillsTheTexturesCornerOnly)
{
    nqtest::TestFramebuffer source(2, 2);
    ASSERT_TRUE(source.complete());
    auto into = std::make_shared<GLTexture>(CreateTexture(3, 3, true, nullptr));
    GLRenderDestination::Fill(into, ColorT<float>(0, 0, 1, 1));
    source.bind();
    gl()->glClearColor(1, 0, 0, 1);
    gl()->glClear(GL_COLOR_BUFFER_BIT);
    gl()->glActiveTexture(GL_TEXTURE2);
    CopyReadFramebuffer(*into, 2, 2);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    const Bytes pixels = gltest::readTexture(into->id, 3, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            const size_t i = static_cast<size_t>(y * 3 + x) * 4;
            const Bytes expected = x < 2 && y < 2 ? Bytes{255, 0, 0, 255} : Bytes{0, 0, 255, 255};
            EXPECT_EQ(Bytes(pixels.begin() + static_cast<long>(i), pixels.begin() + static_cast<long>(i) + 4), expected)
                << x << ", " << y;
        }
    }
    gl()->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DeleteTexture(*into);
}

// A fill draws through a framebuffer of its own: the one bound, the viewport and the scissor test stay as the
// caller had them, whole texture filled whatever the scissor box.
TEST_F(GLTest, FillClearsTheWholeTextureAndLeavesTheCallersTargetAsItWas)
{
    nqtest::TestFramebuffer callers(4, 4);
    ASSERT_TRUE(callers.complete());
    for (const bool scissor : {false, true}) {
        SCOPED_TRACE(scissor ? "scissor on" : "scissor off");
        auto texture = std::make_shared<GLTexture>(CreateTexture(3, 2, true, nullptr));
        callers.bind();
        gl()->glViewport(1, 1, 2, 2);
        if (scissor) {
            gl()->glEnable(GL_SCISSOR_TEST);
            gl()->glScissor(0, 0, 1, 1);
        }
        GLRenderDestination::Fill(texture, ColorT<float>(0, 1, 0, 1));
        EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(callers.fbo()));
        GLint viewport[4] = {0, 0, 0, 0};
        gl()->glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{1, 1, 2, 2}));
        EXPECT_EQ(gl()->glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE, scissor);
        GLfloat clear[4] = {-1, -1, -1, -1};
        gl()->glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_EQ(std::vector<GLfloat>(clear, clear + 4), (std::vector<GLfloat>{0, 0, 0, 0}));
        const Bytes pixels = gltest::readTexture(texture->id, 3, 2);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            EXPECT_EQ(Bytes(pixels.begin() + static_cast<long>(i), pixels.begin() + static_cast<long>(i) + 4),
                (Bytes{0, 255, 0, 255}))
                << "pixel " << i / 4;
        }
        gl()->glDisable(GL_SCISSOR_TEST);
        DeleteTexture(*texture);
    }
    gl()->glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(GLTest, RemadeFramebufferIsBoundAndThePreviousOneDeleted)
{
    const unsigned first = GLRemakeBoundFramebuffer(0, false);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(first));
    const unsigned second = GLRemakeBoundFramebuffer(first, true);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(second));
    EXPECT_EQ(gl()->glIsFramebuffer(first), GL_FALSE);
    EXPECT_NE(gl()->glIsFramebuffer(second), GL_FALSE);
    gl()->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl()->glDeleteFramebuffers(1, &second);
}
