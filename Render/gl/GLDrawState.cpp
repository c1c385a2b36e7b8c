#include "gl/GLDrawState.h"

#include "gl/Driver.h"

namespace NQVideoEngine {
namespace Core {

void GLDisableFaceCulling()
{
    Driver::GL()->glDisable(GL_CULL_FACE);
}

void GLFinish()
{
    Driver::GL()->glFinish();
}

void GLSetDepthAlwaysPasses(bool always)
{
    Driver::GL()->glDepthFunc(always ? GL_ALWAYS : GL_LEQUAL);
}

void GLEnableScissor(int x, int y, int width, int height)
{
    OpenGLSuite* gl = Driver::GL();
    gl->glEnable(GL_SCISSOR_TEST);
    gl->glScissor(x, y, width, height);
}

void GLDisableScissor()
{
    Driver::GL()->glDisable(GL_SCISSOR_TEST);
}

} // namespace Core
} // namespace NQVideoEngine
