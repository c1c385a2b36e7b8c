/*
 * Shrinks a layer's matte by lowering alpha near transparent areas and clears what lies outside a
 * clip rectangle. The settings come from plain setters and not from keyframe streams, so
 * prepareForFrame has nothing of its own to load. drawSelf converts the width to the current
 * resolution and hands it, with the insets, to the program the constructor registered under
 * kMatchName. mShader is passed to each draw and dropped by unprepare.
 */
#include "effects/color/EdgeChokerEffect.h"

#include <algorithm>
#include <cmath>

#include "core/TimeUnit.h"
#include "effects/color/SinglePassDrawing.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const EdgeChokerEffect::kMatchName = "JX_EdgeChokerEffect";

namespace {

const EffectRegistrar<EdgeChokerEffect> registrar{EdgeChokerEffect::kMatchName};

// The ring points lie 5.625 degrees apart, at WIDTH pixels turned into texture coordinates by
// iResolution. m starts as the pixel's own alpha: 0.8 with a ring minimum of 0.5 gives 0.4, and
// inside a fully opaque area 1 stays 1. A width of 0 skips the ring but still multiplies by the
// pixel's own alpha, so 0.5 becomes 0.25.
const char* const kFragment
    = "varying vec2 textureCoords;\n"
      "uniform sampler2D texture_j1x;\n"
      "uniform vec2 iResolution;\n"
      "uniform float WIDTH;\n"
      "uniform vec4 rect;\n"
      "void main()\n"
      "{\n"
      "    vec2 uv = textureCoords;\n"
      "    vec4 c = texture2D(texture_j1x, uv);\n"
      "    float m = c.a;\n"
      "    if (uv.x >= rect.z && uv.x <= 1.0 - rect.w && uv.y >= rect.x && uv.y <= 1.0 - rect.y) {\n"
      "        if (WIDTH > 0.0) {\n"
      "            for (int k = 1; k <= 64; ++k) {\n"
      "                float theta = float(k) * 3.14159265 / 32.0;\n"
      "                vec2 p = clamp(uv + WIDTH * vec2(cos(theta), sin(theta)) / iResolution, 0.0, 1.0);\n"
      "                m = min(m, texture2D(texture_j1x, p).a);\n"
      "            }\n"
      "        }\n"
      "    } else {\n"
      "        m = 0.0;\n"
      "    }\n"
      "    if (c.a <= 0.0) {\n"
      "        gl_FragColor = vec4(0.0);\n"
      "        return;\n"
      "    }\n"
      "    gl_FragColor = vec4(c.rgb / c.a * m, c.a * m);\n"
      "}\n";

// Turns NaN and infinity into 0, which means no ring for the width and no inset for a clip side.
float finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace

const char* EdgeChokerEffect::fragmentSource()
{
    return kFragment;
}

EdgeChokerEffect::EdgeChokerEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    SinglePassDrawing::registerProgram(host, kMatchName, kFragment);
}

// Only the settings are carried over; mShader starts empty in the copy.
EdgeChokerEffect::EdgeChokerEffect(const EdgeChokerEffect& other)
    : RenderEffect(other)
    , mEdgeWidth(other.mEdgeWidth)
{
    std::copy(other.mClip, other.mClip + 4, mClip);
}

EdgeChokerEffect::~EdgeChokerEffect() = default;

void EdgeChokerEffect::setEdgeWidth(float width)
{
    mEdgeWidth = width;
}

void EdgeChokerEffect::setClip(float x, float y, float z, float w)
{
    mClip[0] = x;
    mClip[1] = y;
    mClip[2] = z;
    mClip[3] = w;
}

void EdgeChokerEffect::prepareForFrame(const TimeUnit& time)
{
    RenderEffect::prepareForFrame(time);
}

bool EdgeChokerEffect::hasAnimation()
{
    return true;
}

void EdgeChokerEffect::unprepare()
{
    mShader.reset();
    RenderEffect::unprepare();
}

bool EdgeChokerEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || !mParent) {
        return false;
    }
    // Size and width pass through the same conversion, so the ring covers the same share of the
    // picture at a reduced resolution.
    const Vec2i size = mParent->convertByResolutionRatio(mParent->layerSizeExtendData().size);
    return SinglePassDrawing::draw(mParent, kMatchName, mShader, input, [&](GLShader& shader) {
        // Held to at least 1, since the shader divides by it.
        shader.setUniform2f(
            "iResolution", static_cast<float>(std::max(size.x, 1)), static_cast<float>(std::max(size.y, 1)));
        shader.setUniform1f("WIDTH", finite(mParent->convertByResolutionRatio(mEdgeWidth)));
        shader.setUniform4f("rect", finite(mClip[0]), finite(mClip[1]), finite(mClip[2]), finite(mClip[3]));
    });
}

} // namespace Core
} // namespace NQVideoEngine
