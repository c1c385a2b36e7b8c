/*
 * Draws a texture through a quad that prepare builds from a pixel rectangle divided by the view
 * size. The setters make no GL calls: they store values and mark the quad dirty, and the next draw
 * uploads it through prepare. Position and texture coordinate come from the same vertex, so the
 * copied part lands where it was read. GL objects are created lazily and released by unprepare,
 * after which the pass can be drawn again.
 */
#include "gl/passes/LocalBlendPass.h"

#include <cmath>

#include "gl/Driver.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

const char* const LocalBlendPass::kShaderName = "JX_Local_Blend";

// Positions run from 0 to 1 with y down, so y = 0 maps to clip y = 1, the top. A flip of 1 gives
// uv.y = 1 - y; a flip of -1 gives -(1 - y) + 1 = y.
const char* const LocalBlendPass::kVertexShader
    = "attribute vec2 position;\n"
      "uniform lowp float flip;\n"
      "varying vec2 uv;\n"
      "void main()\n"
      "{\n"
      "    uv = vec2(position.x, (1.0 - position.y) * sign(flip) + step(flip, 0.0));\n"
      "    gl_Position = vec4(position.x * 2.0 - 1.0, 1.0 - position.y * 2.0, 0.0, 1.0);\n"
      "}\n";

const char* const LocalBlendPass::kFragmentShader = "varying vec2 uv;\n"
                                                    "uniform sampler2D texture_j1x;\n"
                                                    "void main()\n"
                                                    "{\n"
                                                    "    gl_FragColor = texture2D(texture_j1x, uv);\n"
                                                    "}\n";

LocalBlendPass::LocalBlendPass(RenderLayer* layer)
    : mLayer(layer)
{
    buildShader();
}

// The program and buffer handle are not copied: the new pass starts with buffer 0 and a dirty
// quad, so two passes never delete the same buffer. It finds the program under the name already
// registered on the shared layer.
LocalBlendPass::LocalBlendPass(const LocalBlendPass& other)
    : mLayer(other.mLayer)
    , mViewSize(other.mViewSize)
    , mRect(other.mRect)
{
}

LocalBlendPass::~LocalBlendPass()
{
    // Deletes a GL buffer if one was made, so the GL context must be current here.
    unprepare();
}

void LocalBlendPass::buildShader()
{
    PassDrawing::registerProgram(
        mLayer, kShaderName, kVertexShader, kFragmentShader, GLShaderTypeES2, GLShaderCachePriority2);
}

void LocalBlendPass::setViewSize(int width, int height)
{
    if (mViewSize != Vec2i(width, height)) {
        mViewSize = Vec2i(width, height);
        mQuadDirty = true;
    }
}

void LocalBlendPass::setRect(const RectT<float>& rect)
{
    // Smaller changes leave the stored rectangle untouched, so slow drift is still measured
    // against the last accepted value.
    auto differs = [](float a, float b) { return std::fabs(a - b) > 1e-6f; };
    if (differs(rect.x, mRect.x) || differs(rect.y, mRect.y) || differs(rect.width, mRect.width)
        || differs(rect.height, mRect.height)) {
        mRect = rect;
        mQuadDirty = true;
    }
}

void LocalBlendPass::prepare()
{
    // A lookup that yields null is repeated on the next call, even when the quad is up to date.
    if (!mShader) {
        mShader = PassDrawing::registeredProgram(mLayer, kShaderName);
    }
    OpenGLSuite* gl = Driver::GL();
    if (mQuadBuffer == 0) {
        gl->glGenBuffers(1, &mQuadBuffer);
    }
    if (!mQuadDirty) {
        return;
    }
    const float width = static_cast<float>(mViewSize.x);
    const float height = static_cast<float>(mViewSize.y);
    const float left = mRect.x / width;
    const float right = (mRect.x + mRect.width) / width;
    const float top = mRect.y / height;
    const float bottom = (mRect.y + mRect.height) / height;
    // A 100x50 rectangle at (50, 25) in a 200x100 view gives left 0.25, right 0.75, top 0.25,
    // bottom 0.75. The corners follow the perimeter, as the triangle fan needs.
    const float quad[8] = {right, top, right, bottom, left, bottom, left, top};
    gl->glBindBuffer(GL_ARRAY_BUFFER, mQuadBuffer);
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_DYNAMIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    mQuadDirty = false;
}

void LocalBlendPass::draw(const std::shared_ptr<GLTexture>& texture)
{
    if (!texture) {
        return;
    }
    prepare();
    if (!mShader) {
        return;
    }
    OpenGLSuite* gl = Driver::GL();
    mShader->useProgram();
    mShader->setUniform1f("flip", PassDrawing::flipValue(*texture));
    mShader->setUniformTexture("texture_j1x", GL_TEXTURE_2D, static_cast<int>(texture->id), 0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, mQuadBuffer);
    // With the quad buffer bound, the null pointer means offset 0 in it; 8 bytes is one vertex of
    // two floats.
    mShader->setAttribute2fv(0, nullptr, 8);
    gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    mShader->disableVertexAttributeArray(0);
    mShader->unuseProgram();
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void LocalBlendPass::unprepare()
{
    mShader.reset();
    if (mQuadBuffer != 0) {
        Driver::GL()->glDeleteBuffers(1, &mQuadBuffer);
        mQuadBuffer = 0;
    }
    // The new buffer made by the next prepare starts empty.
    mQuadDirty = true;
}

} // namespace Core
} // namespace NQVideoEngine
