/*
 * Smooths jagged edges by finding the direction of an edge from the brightness around a pixel and
 * averaging along it. The vertex stage prepares the centre and four diagonal sample positions, and
 * the fragment stage does the filtering. The program belongs to the pass itself: it is created at
 * the first draw, kept between frames and dropped by unprepare, after which the next draw creates
 * it anew.
 */
#include "gl/passes/FXAARenderPass.h"

#include "core/TimeUnit.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

// The flip is applied first, so the neighbours are offset in the texture's own direction. At a
// width of 100, an x of 0.5 is pixel 50, and its neighbours sit at 0.49 and 0.51.
const char* const FXAARenderPass::kVertexShader = R"(attribute vec2 position;
attribute vec2 inCoords;
uniform lowp float flip;
uniform vec2 iResolution;
varying vec2 textureCoords;
varying vec2 v_rgbNW;
varying vec2 v_rgbNE;
varying vec2 v_rgbSW;
varying vec2 v_rgbSE;
varying vec2 v_rgbM;
void main()
{
    gl_Position = vec4(position, 0.0, 1.0);
    textureCoords = vec2(inCoords.x, inCoords.y * sign(flip) + step(flip, 0.0));
    vec2 fragCoord = textureCoords * iResolution;
    vec2 inverseVP = 1.0 / iResolution;
    v_rgbNW = (fragCoord + vec2(-1.0, -1.0)) * inverseVP;
    v_rgbNE = (fragCoord + vec2(1.0, -1.0)) * inverseVP;
    v_rgbSW = (fragCoord + vec2(-1.0, 1.0)) * inverseVP;
    v_rgbSE = (fragCoord + vec2(1.0, 1.0)) * inverseVP;
    v_rgbM = fragCoord * inverseVP;
}
)";

// The direction runs along the edge, across the brightness gradient. With both upper samples at
// luma 1 and both lower ones at 0, dir is (-2, 0), dirReduce is 0.0625, and the scaled length of
// 32 is cut to 8 pixels. The narrow average then reads about 1.3 pixels to each side and the wide
// one adds reads at 4. If the wide result leaves the brightness range of the five samples it has
// crossed other detail, and the narrow one is used. FXAA_REDUCE_MIN keeps the divisor above zero
// in flat or black areas. Alpha comes unchanged from the centre sample.
const char* const FXAARenderPass::kFragmentShader = R"(#define FXAA_REDUCE_MIN (1.0 / 128.0)
#define FXAA_REDUCE_MUL (1.0 / 8.0)
#define FXAA_SPAN_MAX 8.0
uniform sampler2D texture_j1x;
uniform vec2 iResolution;
varying vec2 textureCoords;
varying vec2 v_rgbNW;
varying vec2 v_rgbNE;
varying vec2 v_rgbSW;
varying vec2 v_rgbSE;
varying vec2 v_rgbM;
void main()
{
    vec2 inverseVP = 1.0 / iResolution;
    vec2 fragCoord = textureCoords * iResolution;
    vec3 rgbNW = texture2D(texture_j1x, v_rgbNW).rgb;
    vec3 rgbNE = texture2D(texture_j1x, v_rgbNE).rgb;
    vec3 rgbSW = texture2D(texture_j1x, v_rgbSW).rgb;
    vec3 rgbSE = texture2D(texture_j1x, v_rgbSE).rgb;
    vec4 texColor = texture2D(texture_j1x, v_rgbM);
    vec3 rgbM = texColor.rgb;
    vec3 luma = vec3(0.299, 0.587, 0.114);
    float lumaNW = dot(rgbNW, luma);
    float lumaNE = dot(rgbNE, luma);
    float lumaSW = dot(rgbSW, luma);
    float lumaSE = dot(rgbSE, luma);
    float lumaM = dot(rgbM, luma);
    float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));
    vec2 dir;
    dir.x = -((lumaNW + lumaNE) - (lumaSW + lumaSE));
    dir.y = ((lumaNW + lumaSW) - (lumaNE + lumaSE));
    float dirReduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * (0.25 * FXAA_REDUCE_MUL), FXAA_REDUCE_MIN);
    float rcpDirMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + dirReduce);
    dir = clamp(dir * rcpDirMin, vec2(-FXAA_SPAN_MAX), vec2(FXAA_SPAN_MAX)) * inverseVP;
    vec2 centre = fragCoord * inverseVP;
    vec3 rgbA = 0.5 * (texture2D(texture_j1x, centre + dir * (1.0 / 3.0 - 0.5)).rgb
        + texture2D(texture_j1x, centre + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 rgbB = rgbA * 0.5 + 0.25 * (texture2D(texture_j1x, centre - dir * 0.5).rgb
        + texture2D(texture_j1x, centre + dir * 0.5).rgb);
    float lumaB = dot(rgbB, luma);
    if (lumaB < lumaMin || lumaB > lumaMax) {
        gl_FragColor = vec4(rgbA, texColor.a);
    } else {
        gl_FragColor = vec4(rgbB, texColor.a);
    }
}
)";

FXAARenderPass::FXAARenderPass(RenderLayer* layer)
    : RenderPass(layer, "FXAARenderPass", 0, 0)
{
}

// The copy gets the same parent layer but no program, so the two passes never share the uniquely
// owned shader.
FXAARenderPass::FXAARenderPass(const FXAARenderPass& other)
    : RenderPass(other.mParent, "FXAARenderPass", 0, 0)
{
}

FXAARenderPass::~FXAARenderPass() = default;

// Nothing here depends on the frame time, and the base class's preparation is deliberately not
// called.
void FXAARenderPass::prepareForFrame(const TimeUnit&) { }

bool FXAARenderPass::drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit&)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mParent);
    if (!texture || !settings) {
        return false;
    }
    settings->frameBufferManager()->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    if (!mShader) {
        // Attribute slots are given before first use, since GL applies a slot binding when a
        // program is linked.
        mShader.reset(new GLShader(kVertexShader, kFragmentShader, GLShaderTypeES2));
        mShader->addAttributeBinding("position", 0);
        mShader->addAttributeBinding("inCoords", 1);
    }
    mShader->useProgram();
    mShader->setUniformTexture("texture_j1x", GL_TEXTURE_2D, static_cast<int>(texture->id), 0);
    mShader->setUniform1f("flip", PassDrawing::flipValue(*texture));
    // The resolution sets the length of one sampling step, so an offset of 1 in the shader means
    // one pixel of the layer.
    mShader->setUniform2f("iResolution", static_cast<float>(PassDrawing::layerSize(*mParent, false).x),
        static_cast<float>(PassDrawing::layerSize(*mParent, false).y));
    PassDrawing::drawQuad(*mShader, settings->quadBuffer(), GL_TRIANGLE_FAN);
    mShader->unuseProgram();
    return true;
}

void FXAARenderPass::unprepare()
{
    mShader.reset();
}

} // namespace Core
} // namespace NQVideoEngine
