/*
 * Checks the keys, the cache and the upload of emoji textures in TextSourceRender. The key and
 * cache tests need no GL context, as they compare strings and shared pointers to default-built
 * textures. The upload test runs on the GL fixture and reads pixels back through a framebuffer.
 */
#include "support/GLTestFixture.h"

#include "gl/GLTexture.h"
#include "text/Character.h"
#include "text/TextSourceRender.h"

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

namespace {
// Attaches the texture to a temporary framebuffer and reads that, so a context must be current.
// Afterwards framebuffer 0 is bound and the pack alignment stays at 1.
std::vector<unsigned char> readBack(GLuint texture, int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    QOpenGLExtraFunctions* f = QOpenGLContext::currentContext()->extraFunctions();
    GLuint fbo = 0;
    f->glGenFramebuffers(1, &fbo);
    f->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Rows are read without padding, which matches the buffer of width * height * 4 bytes.
    f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    f->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    f->glDeleteFramebuffers(1, &fbo);
    return pixels;
}
} // namespace

TEST(EmojiTextureKeyTest, FaceGlyphAndPartsTellTexturesApart)
{
    // These addresses are made up and must never be dereferenced. They work because the key needs
    // no more than the pointer value.
    auto faceA = reinterpret_cast<FT_Face>(0x1000);
    auto faceB = reinterpret_cast<FT_Face>(0x2000);
    auto glyph = [](FT_Face face, uint32_t index, std::vector<EmojiPartGlyph> parts) {
        Character c;
        c.face = face;
        c.glyphIndex = index;
        c.emojiParts = std::move(parts);
        return TextSourceRender::EmojiTextureKey(c);
    };
    // A standalone glyph, the same glyph in another face, a composition that starts with it, a composition of
    // the same glyphs at other offsets, and another glyph.
    const std::vector<std::string> keys = {
        glyph(faceA, 7, {}),
        glyph(faceB, 7, {}),
        glyph(faceA, 7, {{7, 0, 0}, {9, 12, 0}}),
        glyph(faceA, 7, {{7, 0, 0}, {9, 14, 0}}),
        glyph(faceA, 8, {}),
    };
    // A set drops duplicates, so equal sizes mean that all the keys differ.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    // Building the same glyph again must give the same key, or a cache lookup would miss.
    EXPECT_EQ(glyph(faceA, 7, {{7, 0, 0}, {9, 12, 0}}), keys[2]);
}

TEST(EmojiTextureKeyTest, CacheStoresReplacesAndClears)
{
    TextSourceRender render(nullptr);
    auto first = std::make_shared<GLTexture>();
    auto second = std::make_shared<GLTexture>();
    EXPECT_EQ(render.getTextureByCodepoint("a"), nullptr);
    render.insertTexture("a", first);
    render.insertTexture("b", first);
    // Inserting under a used key replaces the entry, so three inserts leave two textures, and "b"
    // still holds the first.
    render.insertTexture("a", second);
    EXPECT_EQ(render.getTextureByCodepoint("a"), second);
    EXPECT_EQ(render.emojiTextureCount(), 2u);
    render.clearEmoji();
    EXPECT_EQ(render.emojiTextureCount(), 0u);
    EXPECT_EQ(render.getTextureByCodepoint("b"), nullptr);
}

TEST_F(GLTest, EmojiTextureUploadsBgraAndRgbPixels)
{
    // Zero width and no pixels give null instead of an empty texture.
    EXPECT_EQ(TextSourceRender::CreateEmojiTexture(0, 4, 7, nullptr), nullptr);

    // One BGRA pixel of blue 10, green 20, red 30, alpha 255, and one RGB pixel of the LCD mode.
    const uint8_t bgra[] = {10, 20, 30, 255};
    auto texture = TextSourceRender::CreateEmojiTexture(1, 1, 7, bgra);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 1);
    EXPECT_EQ(texture->height, 1);
    std::vector<unsigned char> p = readBack(texture->id, 1, 1);
    // Red and blue change places against the input, 10, 20, 30 becoming 30, 20, 10, because the
    // source bytes are BGRA and the readback is RGBA.
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);
    EXPECT_EQ(p[3], 255);
    DeleteTexture(*texture);

    // Three bytes per pixel carry no alpha, so the readback must show it filled in as 255, with
    // the channel order unchanged.
    const uint8_t rgb[] = {40, 50, 60};
    auto lcd = TextSourceRender::CreateEmojiTexture(1, 1, 5, rgb);
    ASSERT_NE(lcd, nullptr);
    p = readBack(lcd->id, 1, 1);
    EXPECT_EQ(p[0], 40);
    EXPECT_EQ(p[1], 50);
    EXPECT_EQ(p[2], 60);
    EXPECT_EQ(p[3], 255);
    DeleteTexture(*lcd);
}
