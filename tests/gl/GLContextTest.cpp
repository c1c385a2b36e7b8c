/*
 * Runs GL work on worker threads that create an offscreen context of their own, and checks the
 * outcome on the main thread. The helper clears a small texture, reads it back into a WorkerResult
 * and gives the context up; the tests join the thread before they look at that result. One test
 * works without sharing and inspects the log, another shares with the main context and looks the
 * texture up from there. The fixture's context has to be current first, as its pointer is taken on
 * the main thread.
 */
#include "gl/GLContext.h"

#include <QOpenGLContext>

#include <thread>

#include "GLTestUtil.h"
#include "core/corelog.h"
#include "gl/Driver.h"
#include "support/GLTestFixture.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

namespace {

// Carries the worker's findings to the main thread, since a gtest ASSERT needs a function
// returning void. After a shared run the texture id still names a live texture.
struct WorkerResult {
    bool current = false;
    bool otherThanMain = false;
    std::string version;
    std::vector<unsigned char> pixels;
    GLuint texture = 0;
};

// On the calling thread: creates a context, makes it current, clears a framebuffer object of its own to a
// colour and reads it back through the function table.
WorkerResult clearOnOwnContext(void* share, bool fourArguments, QOpenGLContext* mainContext)
{
    WorkerResult result;
    void* handle = fourArguments ? GLContextGet(64, 32, share, 7) : GLContextGet(64, 32, share);
    result.current = GLContextMakeCurrent(handle);
    if (result.current) {
        result.otherThanMain = QOpenGLContext::currentContext() != mainContext;
        OpenGLSuite* gl = Driver::GL();
        const GLubyte* version = gl->glGetString(GL_VERSION);
        // std::string can't be built from a null pointer, so a missing version becomes an empty
        // string, which the first test rejects.
        result.version = version ? reinterpret_cast<const char*>(version) : "";

        GLuint fbo = 0;
        gl->glGenTextures(1, &result.texture);
        gl->glBindTexture(GL_TEXTURE_2D, result.texture);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl->glGenFramebuffers(1, &fbo);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, result.texture, 0);
        gl->glViewport(0, 0, 4, 4);
        gl->glClearColor(0.2f, 0.4f, 0.6f, 0.8f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        result.pixels.assign(4 * 4 * 4, 0);
        gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl->glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, result.pixels.data());
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl->glDeleteFramebuffers(1, &fbo);
        // In a shared run the texture stays alive, because the main thread looks it up and deletes
        // it there.
        if (share == nullptr) {
            gl->glDeleteTextures(1, &result.texture);
        }
        // Waits until the GL commands are complete before another context of the share group uses
        // the texture.
        gl->glFinish();
    }
    GLContextDoneUse(handle);
    return result;
}

void expectClearColour(const WorkerResult& result)
{
    ASSERT_EQ(result.pixels.size(), 64u);
    for (size_t i = 0; i < result.pixels.size(); i += 4) {
        // Clear colour times 255: 0.2 gives 51, 0.4 gives 102, 0.6 gives 153 and 0.8 gives 204.
        EXPECT_NEAR(result.pixels[i], 51, 1);
        EXPECT_NEAR(result.pixels[i + 1], 102, 1);
        EXPECT_NEAR(result.pixels[i + 2], 153, 1);
        EXPECT_NEAR(result.pixels[i + 3], 204, 1);
    }
}

} // namespace

TEST_F(GLTest, WorkerThreadDrawsOnItsOwnOffscreenContext)
{
    setLoggerLevel(3);
    QOpenGLContext* mainContext = QOpenGLContext::currentContext();
    for (bool fourArguments : {false, true}) {
        WorkerResult result;
        const std::string log = nqtest::captureLog([&] {
            std::thread worker([&] { result = clearOnOwnContext(nullptr, fourArguments, mainContext); });
            worker.join();
        });
        const size_t at = log.find("]: Create context success\n");
        ASSERT_NE(at, std::string::npos) << log;
        // A normal event, not an error.
        const size_t lineStart = log.rfind('\n', at);
        // Cuts out the line up to the bracket found above. On the first line rfind finds nothing,
        // the start is 0 and at - npos wraps to at + 1, so the length is right there too.
        const std::string line = log.substr(lineStart == std::string::npos ? 0 : lineStart + 1, at - lineStart);
        EXPECT_NE(line.find(" [INFO] "), std::string::npos) << line;
        ASSERT_TRUE(result.current);
        EXPECT_TRUE(result.otherThanMain);
        EXPECT_FALSE(result.version.empty());
        expectClearColour(result);
    }
    EXPECT_EQ(QOpenGLContext::currentContext(), mainContext) << "the main thread keeps its context";
}

TEST_F(GLTest, SharedWorkerContextCreatesTexturesTheShareGroupSees)
{
    QOpenGLContext* mainContext = QOpenGLContext::currentContext();
    WorkerResult result;
    std::thread worker([&] { result = clearOnOwnContext(mainContext, false, mainContext); });
    worker.join();
    ASSERT_TRUE(result.current);
    expectClearColour(result);
    ASSERT_NE(result.texture, 0u);
    OpenGLSuite* gl = Driver::GL();
    EXPECT_TRUE(gl->glIsTexture(result.texture));
    gl->glDeleteTextures(1, &result.texture);
}

TEST(GLContextHandleTest, NullHandlesAreHarmless)
{
    EXPECT_FALSE(GLContextMakeCurrent(nullptr));
    GLContextDoneUse(nullptr);
}
