#pragma once

#include <qopengl.h>

#include "gl/OpenGLFunctionList.h"

namespace NQVideoEngine {
namespace Core {

// The process-wide GL function table. Every member has the name and signature of the GL ES 3.0 entry point
// and forwards to the context current on the calling thread (QOpenGLContext::currentContext()); nothing is
// cached between calls. With no current context a member does nothing and returns 0.
// glBindFramebuffer maps framebuffer 0 to the current context's default framebuffer object. Each call holds the
// calling thread's GLCallGate lock, if it has one (gl/GLCallGate.h).
class OpenGLSuite {
public:
    OpenGLSuite() = default;
    explicit OpenGLSuite(const char* libraryPath);
    virtual ~OpenGLSuite() = default;

#define NQ_GL_DECLARE(kind, ret, name, params, args, empty) ret name params;
    NQ_GL_SUITE_FUNCTIONS(NQ_GL_DECLARE)
#undef NQ_GL_DECLARE
};

} // namespace Core
} // namespace NQVideoEngine
