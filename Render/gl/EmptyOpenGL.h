#pragma once

#include "gl/OpenGLSuite.h"

namespace NQVideoEngine {
namespace Core {

// A function table whose members do nothing: one Empty_ member per GL ES 3.0 entry point, each returning a
// fixed value (0, null or false; a complete framebuffer status; GL_WAIT_FAILED for a sync wait).
class EmptyOpenGL : public OpenGLSuite {
public:
    EmptyOpenGL() = default;
    explicit EmptyOpenGL(const char* libraryPath)
        : OpenGLSuite(libraryPath)
    {
    }
    ~EmptyOpenGL() override = default;

#define NQ_GL_DECLARE_EMPTY(kind, ret, name, params, args, empty) ret Empty_##name params;
    NQ_GL_SUITE_FUNCTIONS(NQ_GL_DECLARE_EMPTY)
    NQ_GL_EXTRA_FUNCTIONS(NQ_GL_DECLARE_EMPTY)
#undef NQ_GL_DECLARE_EMPTY
};

} // namespace Core
} // namespace NQVideoEngine
