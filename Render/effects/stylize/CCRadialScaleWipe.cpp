/*
 * Draws a radial wipe in one full-quad pass, with the geometry worked out per pixel in the
 * fragment shader. The stream values give a centre, a completion and a direction; before the draw
 * the centre is converted to drawn pixels and the distance to the farthest corner is measured from
 * it. That distance scales completion into a radius, so the circle can cover the whole view
 * wherever the centre lies. Centre, view size and radius must share the same pixel units.
 */
#include "effects/stylize/CCRadialScaleWipe.h"

#include <algorithm>
#include <cmath>

#include "gl/GLShader.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const CCRadialScaleWipe::kMatchName = "CC Radial ScaleWipe";

namespace {

const EffectRegistrar<CCRadialScaleWipe> registrar{CCRadialScaleWipe::kMatchName};

} // namespace

// Works in pixels from the top left, so gl_FragCoord.y is reversed on entry and samplePixel
// reverses it back. The ring reaches from r to 1.25 r. Forward with r = 100, a pixel at 112.5 has
// d = 0.125 and s = 0.5 and samples 62.5 from the centre; at 125 it samples 125, which joins the
// untouched image without a seam. In reverse the ring is mirrored: 112.5 samples 50, the edge at
// 100 samples 100, and the outer rim samples the centre. The zero-distance test avoids dividing by
// zero at the centre.
const std::string& CCRadialScaleWipe::fragmentSource()
{
    // A radius of 0 leaves no hole forward and no circle in reverse (the pixel at the centre included).
    static const std::string source
        = "varying vec2 textureCoords;\n"
          "uniform sampler2D currTexture;\n"
          "uniform vec2 viewSize;\n"
          "uniform float completion;\n"
          "uniform vec2 center;\n"
          "uniform float reverseTransition;\n"
          "uniform float flip;\n"
          "uniform float maxRadius;\n"
          "vec4 sampleAt(vec2 uv)\n"
          "{\n"
          "    return texture2D(currTexture, vec2(uv.x, uv.y * sign(flip) + step(flip, 0.0)));\n"
          "}\n"
          "vec4 samplePixel(vec2 p)\n"
          "{\n"
          "    return sampleAt(vec2(p.x / viewSize.x, 1.0 - p.y / viewSize.y));\n"
          "}\n"
          "void main()\n"
          "{\n"
          "    vec2 p = vec2(gl_FragCoord.x, viewSize.y - gl_FragCoord.y);\n"
          "    vec4 original = sampleAt(textureCoords);\n"
          "    float dist = distance(center, p);\n"
          "    vec2 outward = dist > 0.0 ? (p - center) / dist : vec2(0.0);\n"
          "    if (reverseTransition < 0.5) {\n"
          "        float r = maxRadius * completion;\n"
          "        float d = r > 0.0 ? dist / r - 1.0 : 1.0;\n"
          "        if (d >= 0.25) {\n"
          "            gl_FragColor = original;\n"
          "        } else if (d <= 0.0) {\n"
          "            gl_FragColor = vec4(0.0);\n"
          "        } else {\n"
          "            float s = smoothstep(0.0, 1.0, d / 0.25);\n"
          "            gl_FragColor = samplePixel(center + s * r * 1.25 * outward);\n"
          "        }\n"
          "    } else {\n"
          "        float r = maxRadius * (1.0 - completion);\n"
          "        float d = r > 0.0 ? dist / r - 1.0 : 1.0;\n"
          "        if (d <= 0.0) {\n"
          "            gl_FragColor = original;\n"
          "        } else if (d > 0.25) {\n"
          "            gl_FragColor = vec4(0.0);\n"
          "        } else {\n"
          "            float s = 1.0 - smoothstep(0.0, 1.0, d / 0.25);\n"
          "            gl_FragColor = samplePixel(center + s * r * outward);\n"
          "        }\n"
          "    }\n"
          "}\n";
    return source;
}

const StreamTable<CCRadialScaleWipe, RadialScaleWipeValues>& CCRadialScaleWipe::streamTable()
{
    using E = CCRadialScaleWipe;
    using V = RadialScaleWipeValues;
    using Row = StreamTable<E, V>::Row;
    static const StreamTable<E, V> table(&E::mStreams,
        {
            Row("CC Radial ScaleWipe-0002", "Center", PropertyValue::kSpatial2D,
                PropertyValue(Vec2T<float>(0.5f, 0.5f), true))
                .loads(&V::center),
            Row("CC Radial ScaleWipe-0001", "Completion", PropertyValue::kOneD, 0).loads(&V::completion),
            Row("CC Radial ScaleWipe-0003", "Reverse Transition", PropertyValue::kOneD, PropertyValue(false))
                .loads(&V::reverse),
        });
    return table;
}

CCRadialScaleWipe::CCRadialScaleWipe(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "currTexture", EffectCoords::InputUv)
{
    streamTable().create(*this);
    registerShader("", GLPassRunner::kPlainQuadVertex, fragmentSource());
}

CCRadialScaleWipe::CCRadialScaleWipe(const CCRadialScaleWipe& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

CCRadialScaleWipe::~CCRadialScaleWipe() = default;

// The offset is added before the conversion, as both are in unconverted layer pixels: a centre of
// (100, 50) with an offset of (20, 10) becomes (120, 60) and is then converted. Without a layer
// there is nothing to convert by, and the loaded centre is returned.
Vec2T<float> CCRadialScaleWipe::drawnCenter() const
{
    if (mParent == nullptr) {
        return mValues.center;
    }
    const Vec2T<float>& offset = mParent->layerSizeExtendData().offset;
    return mParent->convertByResolutionRatio(Vec2T<float>(mValues.center.x + offset.x, mValues.center.y + offset.y));
}

// The farthest point of a rectangle is one of its corners, even for a centre outside it, so four
// distances are enough. For a 300 x 400 view, a centre at (0, 0) gives 500 and one in the middle
// gives 250.
float CCRadialScaleWipe::maxRadius(const Vec2T<float>& center, const Vec2i& size)
{
    float radius = 0.0f;
    for (const float x : {0.0f, static_cast<float>(size.x)}) {
        for (const float y : {0.0f, static_cast<float>(size.y)}) {
            radius = std::max(radius, std::hypot(x - center.x, y - center.y));
        }
    }
    return radius;
}

void CCRadialScaleWipe::setUniforms(GLShader& shader, const Vec2i& viewPort) const
{
    const Vec2T<float> center = drawnCenter();
    shader.setUniform2f("viewSize", static_cast<float>(viewPort.x), static_cast<float>(viewPort.y));
    shader.setUniform1f("completion", mValues.completion);
    shader.setUniform1f("reverseTransition", mValues.reverse ? 1.0f : 0.0f);
    shader.setUniform2f("center", center.x, center.y);
    // Uses the same converted centre as the uniform above; with the loaded one, the circle at
    // completion 1 might not reach the last corner.
    shader.setUniform1f("maxRadius", maxRadius(center, viewPort));
}

} // namespace Core
} // namespace NQVideoEngine
