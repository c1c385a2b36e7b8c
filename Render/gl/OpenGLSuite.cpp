#include "gl/OpenGLSuite.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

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

} // namespace

OpenGLSuite::OpenGLSuite(const char*) { }

#define NQ_GL_DEFINE_F(ret, name, params, args)                                                                        \
    ret OpenGLSuite::name params                                                                                       \
    {                                                                                                                  \
        return forwarder(&QOpenGLExtraFunctions::name) args;                                                           \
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
