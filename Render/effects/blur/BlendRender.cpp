/*
 * Composites one texture over another with a selectable blend formula. The constructor registers
 * one program per mode, each made of a fixed shader body plus a generated blendColor function, and
 * draw selects among them by name. Registration and drawing must therefore build the name the same
 * way, from the prefix and the mode number.
 */
#include "effects/blur/BlendRender.h"

#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

const char* const BlendRender::kProgramPrefix = "Glow_BlendRender_";

namespace {

// Modes 0 to 4 have their own formula; 5 falls to the default case and serves as the program for
// out-of-range modes.
constexpr int kProgramModes = 6;

// Works on unpremultiplied colours and multiplies alpha back at the end. The blend formula sees
// base alpha capped to the blend texture's, while o keeps the original for the final composite:
// alphas of 0.5 and 0.5 end as 0.75. The early return for nearly transparent blend texels keeps
// the divisions by fa away from zero. A blendFlip of 1 reads uv.y, and -1 reads 1 - uv.y.
const char* const kFragmentFixed
    = "uniform sampler2D baseTexture;\n"
      "uniform sampler2D blendTexture;\n"
      "uniform float blendFlip;\n"
      "varying vec2 uv;\n"
      "vec3 blendColor(vec3 base, vec3 blend);\n"
      "vec4 unpremultiply(vec4 texel)\n"
      "{\n"
      "    return texel.a > 0.0 ? JX_DivideAlpha_4(texel) : vec4(0.0);\n"
      "}\n"
      "vec4 blend(vec4 p, vec4 s)\n"
      "{\n"
      "    float fa = s.a + p.a * (1.0 - s.a);\n"
      "    vec3 rgb = (1.0 - s.a / fa) * p.rgb + (s.a / fa) * ((1.0 - p.a) * s.rgb + p.a * blendColor(p.rgb, s.rgb));\n"
      "    return vec4(rgb, s.a);\n"
      "}\n"
      "vec4 blendNormal(vec4 o, vec4 c)\n"
      "{\n"
      "    float fa = c.a + o.a * (1.0 - c.a);\n"
      "    vec3 rgb = (1.0 - c.a / fa) * o.rgb + (c.a / fa) * c.rgb;\n"
      "    return vec4(rgb, fa);\n"
      "}\n"
      "void main()\n"
      "{\n"
      "    vec4 p = unpremultiply(texture2D(baseTexture, uv));\n"
      "    vec4 o = p;\n"
      "    vec2 blendUv = vec2(uv.x, uv.y * sign(blendFlip) + step(blendFlip, 0.0));\n"
      "    vec4 s = unpremultiply(texture2D(blendTexture, blendUv));\n"
      "    p.a = min(p.a, s.a);\n"
      "    if (s.a < 0.0001) {\n"
      "        gl_FragColor = vec4(o.rgb * o.a, o.a);\n"
      "        return;\n"
      "    }\n"
      "    vec4 r = blendNormal(o, blend(p, s));\n"
      "    gl_FragColor = vec4(r.rgb * r.a, r.a);\n"
      "}\n";

} // namespace

BlendMode BlendRender::getBlendModeFromGlow(GlowBlendMode mode)
{
    switch (mode) {
    case 0:
        return BlendMultiply;
    case 1:
        return BlendAdd;
    case 2:
        return BlendLighten;
    case 3:
        return BlendScreen;
    case 4:
        return BlendOverlay;
    default:
        return BlendAdd;
    }
}

std::string BlendRender::fragmentSource(GlowBlendMode mode)
{
    const BlendMode blendMode = getBlendModeFromGlow(mode);
    // The fixed part only declares blendColor, so its body can follow main. The mode's definitions
    // go before that body, which calls them by name.
    return std::string(kFragmentFixed) + BlendModes::GetBlendDefineStr(blendMode)
        + "vec3 blendColor(vec3 base, vec3 blend)\n{\n    return " + BlendModes::GetBlendName(blendMode)
        + "(base, blend);\n}\n";
}

BlendRender::BlendRender(RenderLayer* layer)
    : mLayer(layer)
{
    for (GlowBlendMode mode = 0; mode < kProgramModes; ++mode) {
        buildShader(mode);
    }
}

BlendRender::~BlendRender() = default;

void BlendRender::buildShader(GlowBlendMode mode)
{
    GLPassRunner::RegisterProgram(mLayer, kProgramPrefix + std::to_string(mode), fragmentSource(mode));
}

bool BlendRender::draw(
    const std::shared_ptr<GLTexture>& base, const std::shared_ptr<GLTexture>& blend, GlowBlendMode mode)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mLayer);
    // Checked before any state changes, so a refused draw leaves mMode as it was.
    if (!base || !blend || !settings || !settings->frameBufferManager()->currentDestination()) {
        return false;
    }
    mMode = mode;
    // Unknown modes use program 5, which adds, matching the fallback in getBlendModeFromGlow. Mode
    // 9 or -1 thus still finds a registered name, while mMode keeps the value as passed.
    const int program = mode >= 0 && mode < kProgramModes ? mode : kProgramModes - 1;
    GLPass pass;
    pass.program = kProgramPrefix + std::to_string(program);
    pass.inputs = {GLPassInput("baseTexture", base, 0), GLPassInput("blendTexture", blend, 1)};
    // The blend texture is read in its own orientation: flipped against the base when only one of them is.
    pass.values = {GLPassValue::Float("blendFlip", PassDrawing::flipValue(*base) * PassDrawing::flipValue(*blend))};
    pass.blend = true;
    return mRunner.draw(settings.get(), pass);
}

} // namespace Core
} // namespace NQVideoEngine
