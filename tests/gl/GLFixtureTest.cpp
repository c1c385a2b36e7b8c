/*
 * Checks the ground the GL tests stand on: the fixture's current context, and a clear and
 * read-back through TestFramebuffer.
 */
#include "support/GLTestFixture.h"

using nqtest::GLTest;
using nqtest::TestFramebuffer;

TEST_F(GLTest, ContextIsCoreProfileWithStencil)
{
    QOpenGLContext* ctx = QOpenGLContext::currentContext();
    ASSERT_NE(ctx, nullptr);
    const QSurfaceFormat f = ctx->format();
    // Version as one number, so 3.2 becomes 32 and 4.1 becomes 41.
    EXPECT_GE(f.majorVersion() * 10 + f.minorVersion(), 32);
    EXPECT_EQ(f.profile(), QSurfaceFormat::CoreProfile);
    EXPECT_GE(f.stencilBufferSize(), 8);
}

TEST_F(GLTest, ClearsAFramebufferObjectAndReadsItBack)
{
    TestFramebuffer fb(16, 8);
    ASSERT_TRUE(fb.complete());
    fb.bind();
    gl()->glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    gl()->glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<uint8_t> pixels = fb.readRGBA();
    ASSERT_EQ(pixels.size(), 16u * 8u * 4u);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // 0.25, 0.5 and 0.75 times 255 are 63.75, 127.5 and 191.25; the tolerance of 1 covers
        // either rounding.
        ASSERT_NEAR(pixels[i + 0], 64, 1) << i;
        ASSERT_NEAR(pixels[i + 1], 128, 1) << i;
        ASSERT_NEAR(pixels[i + 2], 191, 1) << i;
        ASSERT_EQ(pixels[i + 3], 255) << i;
    }
    EXPECT_EQ(gl()->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
