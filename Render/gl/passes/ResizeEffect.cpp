/*
 * Resamples a texture over the whole current destination with one shader that eases the sampling
 * position between lattice points. The constructor registers the program with the layer's shader
 * manager, and the first draw() that finds it keeps it for later draws. Each draw clears the
 * destination, draws the layer settings' shared quad and leaves the attributes disabled and the
 * array buffer unbound.
 */
#include "gl/passes/ResizeEffect.h"

#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

const char* const ResizeEffect::kProgramName = "ResizeEffect";

namespace {

// A flip of -1 gives 1 - v, so 0.25 becomes 0.75; a flip of 1 leaves v as it is.
const char* const kVertex = "attribute vec2 position;\n"
                            "attribute vec2 input_uv;\n"
                            "uniform lowp float flip;\n"
                            "varying vec2 uv;\n"
                            "void main()\n"
                            "{\n"
                            "    gl_Position = vec4(position, 0.0, 1.0);\n"
                            "    uv = vec2(input_uv.x, input_uv.y * sign(flip) + step(flip, 0.0));\n"
                            "}\n";

// The easing keeps fractions 0 and 0.5 in place and pulls the others towards the nearer lattice
// point: 0.25 becomes 0.0625 * 2.5 = 0.15625. The 0.5 added before floor() is taken off again
// before the division, so the lattice itself does not shift.
const char* const kFragment = "uniform vec2 viewPort;\n"
                              "uniform sampler2D videoTexture;\n"
                              "varying vec2 uv;\n"
                              "void main()\n"
                              "{\n"
                              "    vec2 lattice = viewPort * 2.0;\n"
                              "    vec2 p = uv * lattice + 0.5;\n"
                              "    vec2 i = floor(p);\n"
                              "    vec2 f = fract(p);\n"
                              "    f = f * f * (3.0 - 2.0 * f);\n"
                              "    gl_FragColor = texture2D(videoTexture, (i + f - 0.5) / lattice);\n"
                              "}\n";

} // namespace

ResizeEffect::ResizeEffect(RenderLayer* layer)
    : mLayer(layer)
{
    std::shared_ptr<GLShaderManager> manager = PassDrawing::shaderManager(layer);
    if (manager) {
        GLShaderProperty property;
        property.type = GLShaderTypeES2;
        property.vertex = kVertex;
        property.fragment = kFragment;
        property.priority = GLShaderCachePriority2;
        // The locations have to match the two setAttribute2fv() calls in draw().
        property.attributes = {{"position", 0}, {"input_uv", 1}};
        manager->addShader(kProgramName, property);
    }
}

ResizeEffect::~ResizeEffect() = default;

bool ResizeEffect::draw(const Vec2i& size, const std::shared_ptr<GLTexture>& texture)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mLayer);
    if (!texture || !settings) {
        // Both early returns come before the clear, so a failed draw leaves the destination as it
        // was.
        return false;
    }
    if (!mShader) {
        mShader = settings->shaderManager()->getShader(kProgramName);
    }
    if (!mShader || !mShader->buildShader()) {
        return false;
    }
    OpenGLSuite* gl = Driver::GL();
    settings->frameBufferManager()->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    gl->glBindBuffer(GL_ARRAY_BUFFER, settings->quadBuffer());
    // Mipmaps are turned on before the texture is sampled, and only when the settings ask for
    // them.
    if (settings->mipmapEnabled()) {
        texture->enableMipmap(true, settings->anisotropicEnabled(), false);
    }
    mShader->useProgram();
    mShader->setAttribute2fv(0, nullptr, 16);
    mShader->setAttribute2fv(1, reinterpret_cast<const float*>(8), 16);
    mShader->setUniform2f("viewPort", static_cast<float>(size.x), static_cast<float>(size.y));
    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, static_cast<int>(texture->id), 0);
    mShader->setUniform1f("flip", texture->flipped ? -1.0f : 1.0f);
    // A fan needs the quad's corners in order around its edge, which is how the shared quad buffer
    // is drawn here.
    gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    mShader->disableVertexAttributeArray(0);
    mShader->disableVertexAttributeArray(1);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
