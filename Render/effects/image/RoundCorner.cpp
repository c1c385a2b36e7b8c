/*
 * Masks the input to a rounded rectangle in one pass, choosing a radius by the quadrant in which
 * the fragment lies. The table loads four percentages, uniformsFor turns them into pixel radii,
 * and setUniforms supplies these together with the size they were derived from. The shader
 * measures from gl_FragCoord, so that size has to describe the area drawn to, in rendered pixels.
 */
#include "effects/image/RoundCorner.h"

#include <algorithm>

#include "gl/GLShader.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const RoundCorner::kMatchName = "JX_Round_Corner";

namespace {

const EffectRegistrar<RoundCorner> registrar{RoundCorner::kMatchName};

// The rounded-rectangle distance of the fragment's window position from the centre, fading over one pixel.
const char* const kFragment = "varying vec2 uv;\n"
                              "uniform sampler2D _MainTex;\n"
                              "uniform vec2 viewSize;\n"
                              "uniform float mTopLeft;\n"
                              "uniform float mTopRight;\n"
                              "uniform float mBottomRight;\n"
                              "uniform float mBottomLeft;\n"
                              "float roundCorner(vec2 p, vec2 centre, float r)\n"
                              "{\n"
                              "    return 1.0 - smoothstep(0.0, 1.0, length(max(abs(p) - centre + r, 0.0)) - r);\n"
                              "}\n"
                              "void main()\n"
                              "{\n"
                              "    vec4 colour = texture2D(_MainTex, uv);\n"
                              "    vec2 centre = viewSize / 2.0;\n"
                              "    vec2 p = gl_FragCoord.xy - centre;\n"
                              "    float r;\n"
                              "    if (p.x <= 0.0) {\n"
                              "        r = p.y >= 0.0 ? mTopLeft : mBottomLeft;\n"
                              "    } else {\n"
                              "        r = p.y >= 0.0 ? mTopRight : mBottomRight;\n"
                              "    }\n"
                              "    float mask = roundCorner(p, centre, r);\n"
                              "    gl_FragColor = vec4(colour.rgb * mask, mask);\n"
                              "}\n";

} // namespace

// In this source p.y >= 0 means the top half, because gl_FragCoord counts upward from the bottom
// of the window.
const char* RoundCorner::fragmentSource()
{
    return kFragment;
}

const StreamTable<RoundCorner, RoundCorner::Settings>& RoundCorner::streamTable()
{
    using E = RoundCorner;
    using S = Settings;
    using Row = StreamTable<E, S>::Row;
    static const StreamTable<E, S> table(&E::mStreams,
        {
            Row("JX_Round_Corner-0001", "Top Left", PropertyValue::kOneD, 0).loads(&S::topLeft),
            Row("JX_Round_Corner-0002", "Top Right", PropertyValue::kOneD, 0).loads(&S::topRight),
            Row("JX_Round_Corner-0003", "Bottom Left", PropertyValue::kOneD, 0).loads(&S::bottomLeft),
            Row("JX_Round_Corner-0004", "Bottom Right", PropertyValue::kOneD, 0).loads(&S::bottomRight),
        });
    return table;
}

RoundCorner::RoundCorner(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "_MainTex", EffectCoords::InputUv)
{
    streamTable().create(*this);
    // No vertex source is given here, so the vertex shader used with this fragment shader has to
    // provide the varying uv that it reads.
    registerShader("", kFragment);
}

RoundCorner::RoundCorner(const RoundCorner& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

RoundCorner::~RoundCorner() = default;

RoundCorner::Uniforms RoundCorner::uniformsFor(const Settings& s, const Vec2i& size)
{
    Uniforms u;
    u.viewSize = size.toVec2();
    // Half the shorter side is the largest radius at which two neighbouring corners of that side
    // still meet without overlapping, so 100 percent rounds the side completely.
    const float half = static_cast<float>(std::min(size.x, size.y)) * 0.5f;
    // On a size of 1920 x 1080 half is 540, so 50 percent gives a radius of 270 pixels. A radius
    // of 0 keeps the corner square, as the shader's distance is then 0 everywhere inside the
    // rectangle.
    u.topLeft = s.topLeft * half / 100.0f;
    u.topRight = s.topRight * half / 100.0f;
    u.bottomLeft = s.bottomLeft * half / 100.0f;
    u.bottomRight = s.bottomRight * half / 100.0f;
    return u;
}

void RoundCorner::unprepare()
{
    // Names RenderEffect directly and so passes over the unprepare of the shader classes in
    // between; calling StreamedShaderEffect's version here would run their steps too.
    RenderEffect::unprepare();
}

// The layer's extended size, whatever the effect's own size.
void RoundCorner::setUniforms(GLShader& shader, const Vec2i&) const
{
    // The conversion brings the layer's size to rendered pixels, the unit of gl_FragCoord. Without
    // it the centre and the radii would be off whenever the resolution ratio is not 1.
    const Uniforms u = uniformsFor(mValues, mParent->convertByResolutionRatio(mParent->layerSizeExtendData().size));
    shader.setUniform2f("viewSize", u.viewSize);
    shader.setUniform1f("mTopLeft", u.topLeft);
    shader.setUniform1f("mTopRight", u.topRight);
    shader.setUniform1f("mBottomLeft", u.bottomLeft);
    shader.setUniform1f("mBottomRight", u.bottomRight);
}

} // namespace Core
} // namespace NQVideoEngine
