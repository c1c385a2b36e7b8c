#include "gl/OpenGLSuite.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <atomic>

#include "gl/GLWorkCounter.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Qt spells a few GL parameter types differently (const char** for const GLchar* const*, ...); the
// cast converts between the two spellings of the same type.
template <class To, class From> inline To qtArgument(From value)
{
    return (To)(value);
}

// A member function of Qt's GL functions, called on the context current at the time of the call.
template <class R, class C, class... QtArgs> struct Forwarder {
    R (C::*function)(QtArgs...);

    template <class... Args> R operator()(Args... args) const
    {
        QOpenGLContext* context = QOpenGLContext::currentContext();
        if (context == nullptr) {
            return R();
        }
        QOpenGLExtraFunctions* functions = context->extraFunctions();
        return (functions->*function)(qtArgument<QtArgs>(args)...);
    }
};

template <class R, class C, class... QtArgs> inline Forwarder<R, C, QtArgs...> forwarder(R (C::*function)(QtArgs...))
{
    return Forwarder<R, C, QtArgs...>{function};
}

std::atomic<bool> gCounting{false};
std::atomic<long long> gDraws{0};
std::atomic<long long> gClears{0};
std::atomic<long long> gClearedPixels{0};
std::atomic<long long> gShadedFragments{0};
std::atomic<long long> gTargetChanges{0};
std::atomic<long long> gReadBacks{0};

// The render target of the last counted draw or clear: draw framebuffer and the object on its first colour
// attachment; a framebuffer of -1 before the first.
struct Target {
    GLint framebuffer = -1;
    GLint colour = 0;
    bool operator==(const Target& o) const { return framebuffer == o.framebuffer && colour == o.colour; }
};
Target gLastTarget;

#ifndef GL_SAMPLES_PASSED
#define GL_SAMPLES_PASSED 0x8914
#endif
#ifndef GL_TEXTURE_WIDTH
#define GL_TEXTURE_WIDTH 0x1000
#define GL_TEXTURE_HEIGHT 0x1001
#endif

// Pixels a clear of the bound draw framebuffer touches: the scissor box when scissoring, else the size of its
// first colour (or depth) attachment, else the viewport.
long long clearArea(QOpenGLContext* context)
{
    QOpenGLExtraFunctions* f = context->extraFunctions();
    GLint box[4] = {0, 0, 0, 0};
    if (f->glIsEnabled(GL_SCISSOR_TEST)) {
        f->glGetIntegerv(GL_SCISSOR_BOX, box);
        return static_cast<long long>(box[2]) * box[3];
    }
    GLint bound = 0;
    f->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    if (bound != 0 && static_cast<GLuint>(bound) != context->defaultFramebufferObject()) {
        for (GLenum attachment : {GLenum(GL_COLOR_ATTACHMENT0), GLenum(GL_DEPTH_ATTACHMENT)}) {
            GLint type = GL_NONE;
            GLint name = 0;
            f->glGetFramebufferAttachmentParameteriv(
                GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            f->glGetFramebufferAttachmentParameteriv(
                GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
            GLint w = 0;
            GLint h = 0;
            if (type == GL_TEXTURE) {
                using LevelQuery = void (*)(GLenum, GLint, GLenum, GLint*);
                auto query = reinterpret_cast<LevelQuery>(context->getProcAddress("glGetTexLevelParameteriv"));
                if (query != nullptr) {
                    GLint kept = 0;
                    f->glGetIntegerv(GL_TEXTURE_BINDING_2D, &kept);
                    f->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
                    query(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
                    query(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
                    f->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(kept));
                }
            } else if (type == GL_RENDERBUFFER) {
                GLint kept = 0;
                f->glGetIntegerv(GL_RENDERBUFFER_BINDING, &kept);
                f->glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(name));
                f->glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
                f->glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &h);
                f->glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(kept));
            }
            if (w > 0 && h > 0) {
                return static_cast<long long>(w) * h;
            }
        }
    }
    f->glGetIntegerv(GL_VIEWPORT, box);
    return static_cast<long long>(box[2]) * box[3];
}

// Counts a render-target change when the bound draw target differs from that of the last counted draw or clear.
void countTarget(QOpenGLContext* context)
{
    QOpenGLExtraFunctions* f = context->extraFunctions();
    Target now;
    f->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &now.framebuffer);
    if (now.framebuffer != 0) {
        f->glGetFramebufferAttachmentParameteriv(
            GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &now.colour);
    }
    if (!(now == gLastTarget)) {
        gLastTarget = now;
        gTargetChanges.fetch_add(1, std::memory_order_relaxed);
    }
}

// The generic forwarding of a member, with counting added for draws and clears.
template <auto F> struct Counted {
    template <class... Args> static auto call(Args... args) { return forwarder(F)(args...); }
};

template <auto F> struct CountedDraw {
    template <class... Args> static void call(Args... args)
    {
        QOpenGLContext* context
            = gCounting.load(std::memory_order_relaxed) ? QOpenGLContext::currentContext() : nullptr;
        if (context == nullptr) {
            forwarder(F)(args...);
            return;
        }
        countTarget(context);
        QOpenGLExtraFunctions* f = context->extraFunctions();
        GLuint query = 0;
        f->glGenQueries(1, &query);
        f->glBeginQuery(GL_SAMPLES_PASSED, query);
        forwarder(F)(args...);
        f->glEndQuery(GL_SAMPLES_PASSED);
        GLuint samples = 0;
        f->glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
        f->glDeleteQueries(1, &query);
        gDraws.fetch_add(1, std::memory_order_relaxed);
        gShadedFragments.fetch_add(samples, std::memory_order_relaxed);
    }
};

template <> struct Counted<&QOpenGLExtraFunctions::glDrawArrays> : CountedDraw<&QOpenGLExtraFunctions::glDrawArrays> {
};
template <>
struct Counted<&QOpenGLExtraFunctions::glDrawElements> : CountedDraw<&QOpenGLExtraFunctions::glDrawElements> {
};
template <>
struct Counted<&QOpenGLExtraFunctions::glDrawArraysInstanced>
    : CountedDraw<&QOpenGLExtraFunctions::glDrawArraysInstanced> {
};

template <> struct Counted<&QOpenGLExtraFunctions::glClear> {
    static void call(GLbitfield mask)
    {
        QOpenGLContext* context
            = gCounting.load(std::memory_order_relaxed) ? QOpenGLContext::currentContext() : nullptr;
        if (context != nullptr) {
            countTarget(context);
            gClears.fetch_add(1, std::memory_order_relaxed);
            gClearedPixels.fetch_add(clearArea(context), std::memory_order_relaxed);
        }
        forwarder (&QOpenGLExtraFunctions::glClear)(mask);
    }
};

template <auto F> struct CountedReadBack {
    template <class... Args> static void call(Args... args)
    {
        if (gCounting.load(std::memory_order_relaxed) && QOpenGLContext::currentContext() != nullptr) {
            gReadBacks.fetch_add(1, std::memory_order_relaxed);
        }
        forwarder(F)(args...);
    }
};

template <>
struct Counted<&QOpenGLExtraFunctions::glReadPixels> : CountedReadBack<&QOpenGLExtraFunctions::glReadPixels> {
};
template <>
struct Counted<&QOpenGLExtraFunctions::glCopyTexImage2D> : CountedReadBack<&QOpenGLExtraFunctions::glCopyTexImage2D> {
};
template <>
struct Counted<&QOpenGLExtraFunctions::glCopyTexSubImage2D>
    : CountedReadBack<&QOpenGLExtraFunctions::glCopyTexSubImage2D> {
};

} // namespace

void GLWorkCounter::setEnabled(bool on)
{
    gCounting.store(on, std::memory_order_relaxed);
}

bool GLWorkCounter::enabled()
{
    return gCounting.load(std::memory_order_relaxed);
}

GLWorkCounts GLWorkCounter::counts()
{
    GLWorkCounts c;
    c.draws = gDraws.load(std::memory_order_relaxed);
    c.clears = gClears.load(std::memory_order_relaxed);
    c.clearedPixels = gClearedPixels.load(std::memory_order_relaxed);
    c.shadedFragments = gShadedFragments.load(std::memory_order_relaxed);
    c.targetChanges = gTargetChanges.load(std::memory_order_relaxed);
    c.readBacks = gReadBacks.load(std::memory_order_relaxed);
    return c;
}

void GLWorkCounter::reset()
{
    gDraws.store(0, std::memory_order_relaxed);
    gClears.store(0, std::memory_order_relaxed);
    gClearedPixels.store(0, std::memory_order_relaxed);
    gShadedFragments.store(0, std::memory_order_relaxed);
    gTargetChanges.store(0, std::memory_order_relaxed);
    gReadBacks.store(0, std::memory_order_relaxed);
    gLastTarget = Target();
}

OpenGLSuite::OpenGLSuite(const char*) { }

#define NQ_GL_DEFINE_F(ret, name, params, args)                                                                        \
    ret OpenGLSuite::name params                                                                                       \
    {                                                                                                                  \
        return Counted<&QOpenGLExtraFunctions::name>::call args;                                                       \
    }
#define NQ_GL_DEFINE_C(ret, name, params, args)
#define NQ_GL_DEFINE(kind, ret, name, params, args, empty) NQ_GL_DEFINE_##kind(ret, name, params, args)
NQ_GL_SUITE_FUNCTIONS(NQ_GL_DEFINE)
#undef NQ_GL_DEFINE
#undef NQ_GL_DEFINE_C
#undef NQ_GL_DEFINE_F

void OpenGLSuite::glBindFramebuffer(GLenum target, GLuint framebuffer)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context == nullptr) {
        return;
    }
    if (framebuffer == 0) {
        framebuffer = context->defaultFramebufferObject();
    }
    context->extraFunctions()->glBindFramebuffer(target, framebuffer);
}

} // namespace Core
} // namespace NQVideoEngine
