/*
 * Checks the GL function table that Driver hands out: its members reach the current context, turn
 * framebuffer 0 into the context's default one, and give null or 0 when no context is current.
 * Further tests cover the empty table with its fixed return values and the text logged for GL
 * errors. The table is shared through static calls, so a test that swaps it or releases the
 * context has to restore a working state before it ends.
 */
#include "gl/Driver.h"

#include "GLTestUtil.h"
#include "core/corelog.h"
#include "gl/EmptyOpenGL.h"
#include "support/GLTestFixture.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;
using nqtest::TestFramebuffer;

TEST_F(GLTest, TableForwardsToTheCurrentContext)
{
    OpenGLSuite* gl = Driver::GL();
    ASSERT_NE(gl->glGetString(GL_VERSION), nullptr);
    TestFramebuffer fb(8, 4);
    ASSERT_TRUE(fb.complete());
    fb.bind();
    gl->glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<uint8_t> pixels = fb.readRGBA();
    EXPECT_EQ(pixels[0], 255);
    // 0.5 * 255 = 127.5, which may be stored as 127 or 128.
    EXPECT_NEAR(pixels[1], 128, 1);
    EXPECT_EQ(pixels[2], 0);
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Framebuffer names other than 0 pass through unchanged, also when read back and bound again.
    GLint bound = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), fb.fbo());
    gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    EXPECT_TRUE(gl->glIsFramebuffer(static_cast<GLuint>(bound)));
}

TEST_F(GLTest, FramebufferZeroBindsTheContextsDefaultFramebufferObject)
{
    OpenGLSuite* gl = Driver::GL();
    TestFramebuffer fb(4, 4);
    fb.bind();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint bound = -1;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // In Qt the default framebuffer of a context can be an object with a name of its own, so the
    // binding read back is compared with that name and not with 0.
    EXPECT_EQ(static_cast<GLuint>(bound), QOpenGLContext::currentContext()->defaultFramebufferObject());
    EXPECT_NE(static_cast<GLuint>(bound), fb.fbo());
}

TEST_F(GLTest, WithoutACurrentContextMembersDoNothing)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    context->doneCurrent();
    OpenGLSuite* gl = Driver::GL();
    EXPECT_EQ(gl->glGetString(GL_VERSION), nullptr);
    EXPECT_EQ(gl->glCreateProgram(), 0u);
    // These two calls return nothing to compare; the check is that they come back at all without a
    // current context.
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    // The context is made current again for the last check and for whatever runs on this thread
    // afterwards.
    ASSERT_TRUE(nqtest::GLEnvironment::makeCurrent());
    EXPECT_NE(gl->glGetString(GL_VERSION), nullptr);
}

TEST_F(GLTest, DriverSingletonAndDevices)
{
    EXPECT_EQ(Driver::Device(), GLDeviceDefault);
    EXPECT_TRUE(Driver::IsDeviceSupported(GLDeviceDefault));
    EXPECT_FALSE(Driver::IsDeviceSupported(static_cast<GLDevice>(1)));
    EXPECT_FALSE(Driver::IsDeviceSupported(static_cast<GLDevice>(-1)));
    EXPECT_EQ(Driver::DefaultOpenGLLibraryPath(GLDeviceDefault), "");
    EXPECT_EQ(Driver::DefaultOpenGLLibraryPath(static_cast<GLDevice>(7)), "");
    EXPECT_EQ(Driver::DefaultEGLLibraryPath(static_cast<GLDevice>(7)), "");
    EXPECT_NE(Driver::EGL(), nullptr);
    EXPECT_EQ(Driver::CurrentDriver(), Driver::kJXLocalDriver);

    // From here on Driver::GL() returns the empty table, until SetDriverDevice below installs
    // another one.
    Driver::CurrentDriver()->fallbackToEmptyGL();
    EXPECT_NE(dynamic_cast<EmptyOpenGL*>(Driver::GL()), nullptr);

    // An unsupported device leaves the default device selected but still replaces the table, and
    // that is what gets rid of the empty one.
    Driver::SetDriverDevice(static_cast<GLDevice>(3));
    EXPECT_EQ(Driver::Device(), GLDeviceDefault);
    EXPECT_EQ(dynamic_cast<EmptyOpenGL*>(Driver::GL()), nullptr) << "a fresh forwarding table";
    EXPECT_NE(Driver::GL()->glGetString(GL_VERSION), nullptr);
}

TEST(EmptyOpenGLTest, MembersReturnTheirFixedValues)
{
    // The members are called on a local object, so this test needs neither a context nor the
    // fixture.
    EmptyOpenGL empty;
    EXPECT_EQ(empty.Empty_glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(empty.Empty_glClientWaitSync(nullptr, 0, 0), static_cast<GLenum>(GL_WAIT_FAILED));
    EXPECT_EQ(empty.Empty_glCreateProgram(), 0u);
    EXPECT_EQ(empty.Empty_glCreateShader(GL_VERTEX_SHADER), 0u);
    EXPECT_EQ(empty.Empty_glGetError(), 0u);
    EXPECT_EQ(empty.Empty_glGetUniformLocation(1, "x"), 0);
    EXPECT_EQ(empty.Empty_glGetUniformBlockIndex(1, "x"), 0u);
    EXPECT_EQ(empty.Empty_glGetString(GL_VERSION), nullptr);
    EXPECT_EQ(empty.Empty_glGetStringi(GL_EXTENSIONS, 0), nullptr);
    EXPECT_EQ(empty.Empty_glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), nullptr);
    EXPECT_EQ(empty.Empty_glMapBufferRange(GL_ARRAY_BUFFER, 0, 4, GL_MAP_READ_BIT), nullptr);
    EXPECT_FALSE(empty.Empty_glIsTexture(1));
    EXPECT_FALSE(empty.Empty_glIsVertexArray(1));
    EXPECT_FALSE(empty.Empty_glUnmapBuffer(GL_ARRAY_BUFFER));
    GLuint name = 0;
    empty.Empty_glGenTextures(1, &name);
    EXPECT_EQ(name, 0u);
}

TEST_F(GLTest, GlErrorIsLoggedWithItsText)
{
    setLoggerLevel(3);
    OpenGLSuite* gl = Driver::GL();
    // Errors left from earlier calls are drained first; otherwise the first logged line would name
    // one of them instead of GL_NO_ERROR.
    while (gl->glGetError() != GL_NO_ERROR) { }
    std::string log = nqtest::captureLog([] { NQGetGlError("draw"); });
    EXPECT_NE(log.find("[INFO]"), std::string::npos) << log;
    EXPECT_NE(log.find("]: draw-->GL_NO_ERROR\n"), std::string::npos) << log;

    gl->glEnable(0xFFFF);
    log = nqtest::captureLog([] { NQGetGlError("enable"); });
    EXPECT_NE(log.find("]: enable-->GL_INVALID_ENUM\n"), std::string::npos) << log;

    // The codes from 0x0500 to 0x0507 are listed without a gap, so that those with no text of
    // their own are seen to fall back to the unknown text instead of taking a neighbour's.
    const struct {
        GLenum code;
        const char* text;
    } cases[] = {
        {0, "GL_NO_ERROR"},
        {0x0500, "GL_INVALID_ENUM"},
        {0x0501, "GL_INVALID_VALUE"},
        {0x0502, "GL_INVALID_OPERATION"},
        {0x0503, "Unknown GL Error"},
        {0x0504, "Unknown GL Error"},
        {0x0505, "GL_OUT_OF_MEMORY"},
        {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION"},
        {0x0507, "Unknown GL Error"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(NQGlErrorText(c.code), c.text) << c.code;
    }
}
