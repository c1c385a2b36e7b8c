/*
 * Combines two textures by choosing one of them for each pixel, with no mixing. The constructor
 * registers the program under a fixed name for the layer, and the first draw that finds it there
 * keeps it for later draws. A draw works on whatever destination is current when it is called, so
 * the caller has to set that up first.
 */
#include "gl/passes/CoveragePass.h"

#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

const char* const CoveragePass::kShaderName = "JX_Coverage";

const char* const CoveragePass::kVertexShader = "attribute vec2 position;\n"
                                                "attribute vec2 inCoords;\n"
                                                "varying vec2 uv;\n"
                                                "void main()\n"
                                                "{\n"
                                                "    uv = inCoords;\n"
                                                "    gl_Position = vec4(position, 0.0, 1.0);\n"
                                                "}\n";

// The test is for exactly zero alpha: a source pixel with alpha 0.01 still replaces the previous
// picture entirely. Each texture has its own flip because the two may be stored in different
// vertical directions.
const char* const CoveragePass::kFragmentShader
    = "varying vec2 uv;\n"
      "uniform sampler2D texture_p;\n"
      "uniform sampler2D texture_s;\n"
      "uniform lowp float flip_p;\n"
      "uniform lowp float flip_s;\n"
      "void main()\n"
      "{\n"
      "    vec4 source = texture2D(texture_s, vec2(uv.x, uv.y * sign(flip_s) + step(flip_s, 0.0)));\n"
      "    if (source.a == 0.0) {\n"
      "        gl_FragColor = texture2D(texture_p, vec2(uv.x, uv.y * sign(flip_p) + step(flip_p, 0.0)));\n"
      "    } else {\n"
      "        gl_FragColor = source;\n"
      "    }\n"
      "}\n";

CoveragePass::CoveragePass(RenderLayer* layer)
    : mLayer(layer)
{
    buildShader();
}

// A copy shares the layer but starts without a program and registers none; its first draw looks up
// the one registered under kShaderName.
CoveragePass::CoveragePass(const CoveragePass& other)
    : mLayer(other.mLayer)
{
}

CoveragePass::~CoveragePass() = default;

void CoveragePass::buildShader()
{
    PassDrawing::registerProgram(
        mLayer, kShaderName, kVertexShader, kFragmentShader, GLShaderTypeES2, GLShaderCachePriority2);
}

void CoveragePass::draw(const std::shared_ptr<GLTexture>& previous, const std::shared_ptr<GLTexture>& source)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mLayer);
    if (!settings || !previous || !source) {
        return;
    }
    if (!mShader) {
        mShader = PassDrawing::registeredProgram(mLayer, kShaderName);
    }
    // The clear comes before the program check, so a draw without a program leaves an empty
    // target, while missing settings or textures leave the target as it was.
    settings->frameBufferManager()->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    if (!mShader) {
        return;
    }
    mShader->useProgram();
    mShader->setUniform1f("flip_s", PassDrawing::flipValue(*source));
    mShader->setUniform1f("flip_p", PassDrawing::flipValue(*previous));
    // The textures take units 0 and 1, as both must be bound during the same draw.
    mShader->setUniformTexture("texture_p", GL_TEXTURE_2D, static_cast<int>(previous->id), 0);
    mShader->setUniformTexture("texture_s", GL_TEXTURE_2D, static_cast<int>(source->id), 1);
    PassDrawing::drawQuad(*mShader, settings->quadBuffer(), GL_TRIANGLE_FAN);
    mShader->unuseProgram();
}

} // namespace Core
} // namespace NQVideoEngine
