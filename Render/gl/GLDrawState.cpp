/*
 * Thin wrappers that change or query the state of whichever context is current, through the
 * engine's function table. Nothing is remembered here, so a setting stays in force until another
 * call changes it, and callers restore what they need.
 */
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

bool GLDrainErrors()
{
    bool none = true;
    // GL can hold several error flags and glGetError clears one per call, hence the loop until it
    // reports none.
    while (Driver::GL()->glGetError() != GL_NO_ERROR) {
        none = false;
    }
    return none;
}

void GLSetDepthAlwaysPasses(bool always)
{
    Driver::GL()->glDepthFunc(always ? GL_ALWAYS : GL_LEQUAL);
}

void GLSetDepthTest(bool on)
{
    if (on) {
        Driver::GL()->glEnable(GL_DEPTH_TEST);
    } else {
        Driver::GL()->glDisable(GL_DEPTH_TEST);
    }
}

bool GLDepthWrites()
{
    GLboolean writes = GL_FALSE;
    Driver::GL()->glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    return writes != GL_FALSE;
}

void GLSetDepthWrites(bool on)
{
    Driver::GL()->glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GLSetColorWrites(bool on)
{
    const GLboolean flag = on ? GL_TRUE : GL_FALSE;
    Driver::GL()->glColorMask(flag, flag, flag, flag);
}

void GLSetFillDepthOffset(bool on)
{
    OpenGLSuite* gl = Driver::GL();
    if (on) {
        gl->glEnable(GL_POLYGON_OFFSET_FILL);
        // The factor scales with the polygon's depth slope and the units add the smallest
        // resolvable depth step, so steep and flat faces both move back.
        gl->glPolygonOffset(1, 1);
    } else {
        gl->glDisable(GL_POLYGON_OFFSET_FILL);
    }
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

void GLClearBound(bool clearColor, const ColorT<float>& color, bool clearDepth)
{
    OpenGLSuite* gl = Driver::GL();
    GLbitfield mask = 0;
    // The depth mask applies to clears as well: with GLSetDepthWrites(false) in force the depth
    // stays as it was. GLSetColorWrites limits the colour clear likewise.
    if (clearDepth) {
        gl->glClearDepthf(1.0f);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearColor) {
        gl->glClearColor(color.r, color.g, color.b, color.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (mask != 0) {
        gl->glClear(mask);
    }
}

void GLUnbindTextures(int units)
{
    OpenGLSuite* gl = Driver::GL();
    // Counts down so that unit 0 ends up active: 3 units go 2, 1, 0. With 0 units nothing changes,
    // not even the active unit.
    for (int unit = units - 1; unit >= 0; --unit) {
        gl->glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        gl->glBindTexture(GL_TEXTURE_2D, 0);
    }
}

void GLSetBlendFactors(GLBlendFactors factors)
{
    OpenGLSuite* gl = Driver::GL();
    switch (factors) {
    case GLBlendFactors::Over:
        gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case GLBlendFactors::Replace:
        gl->glBlendFunc(GL_ONE, GL_ZERO);
        break;
    case GLBlendFactors::Toggle:
        // Only this case sets the equation; the others blend with whichever one is in force.
        gl->glBlendEquation(GL_FUNC_ADD);
        // With s = 1, a target of 0 becomes 1 and a target of 1 becomes 0, so drawing the same
        // shape twice restores the target.
        gl->glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR);
        break;
    case GLBlendFactors::MaskedByTarget:
        gl->glBlendFunc(GL_DST_ALPHA, GL_ZERO);
        break;
    }
}

} // namespace Core
} // namespace NQVideoEngine
