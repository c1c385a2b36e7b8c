/*
 * Sets up one OpenGL context for the whole test process and shares it between the tests. ensure()
 * does the work at most once and keeps the outcome in the shared State; SetUp() and makeCurrent()
 * go through it, while context(), surface() and gl() only read what is there. TestFramebuffer and
 * readPixelsRGBA act on the current context, so it has to be current before they are used.
 */
#include "support/GLTestFixture.h"

#include <QGuiApplication>
#include <QSurfaceFormat>

#include <memory>
#include <string>

#include "support/DisplayHold.h"

namespace nqtest {

namespace {

// The outcome of the single set-up: ok turns true only after the last check has passed, and
// otherwise reason tells which step failed.
struct State {
    bool attempted = false;
    bool ok = false;
    std::string reason;
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
};

// Never destroyed: tearing Qt's platform objects down after main() returns is not safe.
State& state()
{
    static State* s = new State;
    return *s;
}

// QGuiApplication keeps references to argc and argv, so they need static storage to outlive
// ensure().
int gArgc = 1;
char gArgv0[] = "nq-tests";
char* gArgv[] = {gArgv0, nullptr};

} // namespace

bool GLEnvironment::ensure(std::string* reason)
{
    State& s = state();
    if (!s.attempted) {
        // Set before the work, so a failure is final: later calls return the stored reason instead
        // of trying again.
        s.attempted = true;
        // An application the test program has already made is used as it is, without waiting for
        // the display, and app stays null.
        if (QCoreApplication::instance() == nullptr) {
            if (!holdDisplay(&s.reason)) {
                if (reason) {
                    *reason = s.reason;
                }
                return false;
            }
            s.app = std::make_unique<QGuiApplication>(gArgc, gArgv);
        }
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setVersion(3, 2);
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setStencilBufferSize(8);
        format.setDepthBufferSize(24);
        format.setAlphaBufferSize(8);

        s.context = std::make_unique<QOpenGLContext>();
        s.context->setFormat(format);
        if (!s.context->create()) {
            s.reason = "QOpenGLContext::create failed";
        } else {
            s.surface = std::make_unique<QOffscreenSurface>();
            // Takes the format the context really got, which may differ from the one requested, so
            // that the two are compatible in makeCurrent.
            s.surface->setFormat(s.context->format());
            s.surface->create();
            if (!s.surface->isValid()) {
                s.reason = "QOffscreenSurface is not valid";
            } else if (!s.context->makeCurrent(s.surface.get())) {
                s.reason = "makeCurrent failed";
            } else {
                const QSurfaceFormat got = s.context->format();
                // create() can succeed with a lower version than requested: 3.1 gives 31 and is
                // refused, 4.1 gives 41 and passes.
                if (got.majorVersion() * 10 + got.minorVersion() < 32) {
                    s.reason = "context below OpenGL 3.2";
                } else {
                    s.ok = true;
                }
            }
        }
    }
    if (!s.ok && reason) {
        *reason = s.reason;
    }
    return s.ok;
}

QOpenGLContext* GLEnvironment::context()
{
    return state().context.get();
}

QOffscreenSurface* GLEnvironment::surface()
{
    return state().surface.get();
}

bool GLEnvironment::makeCurrent()
{
    if (!ensure()) {
        return false;
    }
    State& s = state();
    // Skips a redundant switch; if other code has made its own context current, the test context
    // replaces it below.
    if (QOpenGLContext::currentContext() == s.context.get()) {
        return true;
    }
    return s.context->makeCurrent(s.surface.get());
}

GLCalls GLEnvironment::gl()
{
    QOpenGLContext* ctx = context();
    return GLCalls(ctx ? ctx->extraFunctions() : nullptr);
}

void GLTest::SetUp()
{
    std::string reason;
    // A fatal failure here makes GoogleTest pass over the test's body, so no test draws without a
    // context.
    ASSERT_TRUE(GLEnvironment::ensure(&reason)) << "no OpenGL context: " << reason;
    ASSERT_TRUE(GLEnvironment::makeCurrent()) << "cannot make the test context current";
}

TestFramebuffer::TestFramebuffer(int width, int height) : mWidth(width), mHeight(height)
{
    // Held in a named variable so that its allocation guard spans the whole constructor.
    const GLCalls f = GLEnvironment::gl();
    if (f == nullptr) {
        return;
    }
    f->glGenTextures(1, &mTexture);
    f->glBindTexture(GL_TEXTURE_2D, mTexture);
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete when sampled.
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    f->glBindTexture(GL_TEXTURE_2D, 0);

    f->glGenRenderbuffers(1, &mDepthStencil);
    f->glBindRenderbuffer(GL_RENDERBUFFER, mDepthStencil);
    f->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    f->glBindRenderbuffer(GL_RENDERBUFFER, 0);

    f->glGenFramebuffers(1, &mFbo);
    f->glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTexture, 0);
    f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepthStencil);
    // The new framebuffer stays bound, with its viewport set, so a test can draw right after
    // construction.
    mComplete = f->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    f->glViewport(0, 0, width, height);
}

TestFramebuffer::~TestFramebuffer()
{
    QOpenGLExtraFunctions* f = GLEnvironment::gl();
    // Deleting GL objects needs a current context, so without one the names are left alone.
    if (f == nullptr || QOpenGLContext::currentContext() == nullptr) {
        return;
    }
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    f->glDeleteFramebuffers(1, &mFbo);
    f->glDeleteRenderbuffers(1, &mDepthStencil);
    f->glDeleteTextures(1, &mTexture);
}

void TestFramebuffer::bind()
{
    QOpenGLExtraFunctions* f = GLEnvironment::gl();
    f->glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    // The viewport belongs to the context, not the framebuffer, so it is set again on each bind.
    f->glViewport(0, 0, mWidth, mHeight);
}

std::vector<uint8_t> TestFramebuffer::readRGBA()
{
    // The framebuffer stays bound after the read.
    bind();
    return readPixelsRGBA(0, 0, mWidth, mHeight);
}

std::vector<uint8_t> readPixelsRGBA(int x, int y, int width, int height)
{
    // Four bytes a pixel, so 2 x 2 gives 16; without GL functions the zeros are returned at full
    // size.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    QOpenGLExtraFunctions* f = GLEnvironment::gl();
    if (f == nullptr) {
        return pixels;
    }
    // The buffer has no room for padding between rows: a row of 3 pixels is 12 bytes, which an
    // alignment of 8 would space 16 apart.
    f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    f->glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

} // namespace nqtest
