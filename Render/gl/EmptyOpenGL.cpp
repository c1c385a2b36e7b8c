/*
 * Generates the bodies of the do-nothing GL functions by expanding one macro over the two function
 * lists.
 */
#include "gl/EmptyOpenGL.h"

namespace NQVideoEngine {
namespace Core {

// The cast lets one body serve every return type: a function returning void may return an
// expression cast to void.
#define NQ_GL_DEFINE_EMPTY(kind, ret, name, params, args, empty)                                                       \
    ret EmptyOpenGL::Empty_##name params                                                                               \
    {                                                                                                                  \
        return static_cast<ret>(empty);                                                                                \
    }
NQ_GL_SUITE_FUNCTIONS(NQ_GL_DEFINE_EMPTY)
NQ_GL_EXTRA_FUNCTIONS(NQ_GL_DEFINE_EMPTY)
#undef NQ_GL_DEFINE_EMPTY

} // namespace Core
} // namespace NQVideoEngine
