/*
 * Cuts the output into parallel strips, slides each along its own length by a pseudo-random
 * amount, and lets about half of them show a second layer over the input. The shader does this per
 * pixel: it finds the strip's index from the distance to a start line, then derives the shift and
 * the choice of layer from that index and the seeds. drawSelf resolves the second layer, sets up a
 * single pass with the loaded values and uploads the line's start point and corners when the pass
 * runs. Distances, extent and corners are all based on the same output size, in pixels.
 */
#include "effects/stylize/Slicer.h"

#include "effects/stylize/LineCorners.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const Slicer::kMatchName = "JX_Slicer";

namespace {

const EffectRegistrar<Slicer> registrar{Slicer::kMatchName};

// Both are plain true and serve to name the second argument of loads in the rows below; exchanging
// them would still compile.
constexpr bool kPercent = true;
constexpr bool kOneBased = true;

} // namespace

// Every pixel walks the strips from the start line and recomputes their widths. Neighbouring
// pixels agree on the borders because a width depends on nothing but the index, the seed and
// shared uniforms. With extent 300 and count 30 the mean width is 10; sizeRandom 0.5 varies it
// between 5 and 15, and with 0 a pixel at distance 25 falls in strip 2. A count below 1 acts as 1.
// The constants 2.0 and 4.0 added to the seeds keep shift and layer choice from drawing the same
// numbers when their seeds are equal.
const std::string& Slicer::fragmentSource()
{
    // The slice walk is bounded: a slice is at least one pixel wide, so no extent needs more steps than this.
    static const std::string source
        = "varying vec2 uv;\n"
          "uniform sampler2D t0;\n"
          "uniform sampler2D t1;\n"
          "uniform float t0_flip;\n"
          "uniform float t1_flip;\n"
          "uniform float angle;\n"
          "uniform float count;\n"
          "uniform float offsetRandom;\n"
          "uniform float offsetRandomSeed;\n"
          "uniform float bothDirection;\n"
          "uniform float sizeRandom;\n"
          "uniform float sizeRandomSeed;\n"
          "uniform float layerRandomSeed;\n"
          "uniform float hasCustomLayer;\n"
          "uniform float layerAlpha;\n"
          "uniform int edgeType;\n"
          "uniform vec2 startPoint;\n"
          "uniform vec4 corner;\n"
          "uniform vec4 corner2;\n"
          "uniform vec2 viewSize;\n"
          "float nrand(vec2 n)\n"
          "{\n"
          "    return fract(sin(dot(n, vec2(12.98, 78.233))) * 58.54);\n"
          "}\n"
          "float random(vec2 n, float limit)\n"
          "{\n"
          "    return (2.0 * nrand(n) - 1.0) * limit;\n"
          "}\n"
          "float pointToLineLength(vec2 p, vec2 p0, vec2 direction)\n"
          "{\n"
          "    vec2 v = p - p0;\n"
          "    return length(v - dot(v, direction) * direction);\n"
          "}\n"
          "float computeSegment(float d, float extent)\n"
          "{\n"
          "    float s = extent / max(count, 1.0);\n"
          "    float start = 0.0;\n"
          "    float index = 0.0;\n"
          "    for (int i = 0; i < 16384; ++i) {\n"
          "        float w = max(1.0, s + random(vec2(index, sizeRandomSeed), sizeRandom) * s);\n"
          "        if (d <= start + w) {\n"
          "            break;\n"
          "        }\n"
          "        start += w;\n"
          "        index += 1.0;\n"
          "    }\n"
          "    return index;\n"
          "}\n"
          "vec2 uvMap(vec2 c)\n"
          "{\n"
          "    if (edgeType == 1) {\n"
          "        return abs(fract(c));\n"
          "    }\n"
          "    if (edgeType == 2) {\n"
          "        vec2 f = abs(fract(c));\n"
          "        return mix(f, 1.0 - f, mod(floor(c), 2.0));\n"
          "    }\n"
          "    return c;\n"
          "}\n"
          "float pixelAlpha(vec2 c)\n"
          "{\n"
          "    if (edgeType == 0 && (c.x < 0.0 || c.x >= 1.0 || c.y < 0.0 || c.y >= 1.0)) {\n"
          "        return 0.0;\n"
          "    }\n"
          "    return 1.0;\n"
          "}\n"
          "void main()\n"
          "{\n"
          "    vec2 p = vec2(uv.x, 1.0 - uv.y) * viewSize;\n"
          "    float t = radians(angle);\n"
          "    mat2 r = mat2(cos(t), -sin(t), sin(t), cos(t));\n"
          "    vec2 on = r * vec2(0.0, 1.0);\n"
          "    float extent = pointToLineLength(corner.xy, vec2(0.0), on) + pointToLineLength(corner.zw, vec2(0.0), "
          "on);\n"
          "    float d = pointToLineLength(p, startPoint, on);\n"
          "    float index = computeSegment(d, extent);\n"
          "    vec2 seed = vec2(index, offsetRandomSeed + 2.0);\n"
          "    float o = bothDirection > 0.5 ? random(seed, offsetRandom) : nrand(seed) * offsetRandom;\n"
          "    o *= extent;\n"
          "    vec2 c = (p + r * vec2(0.0, o)) / viewSize;\n"
          "    float mask = pixelAlpha(c);\n"
          "    vec2 m = uvMap(c);\n"
          "    m.y = 1.0 - m.y;\n"
          "    vec4 colour0 = texture2D(t0, vec2(m.x, m.y * sign(t0_flip) + step(t0_flip, 0.0))) * mask;\n"
          "    vec4 colour1 = texture2D(t1, vec2(m.x, m.y * sign(t1_flip) + step(t1_flip, 0.0))) * mask * layerAlpha;\n"
          "    colour1 = hasCustomLayer > 0.5 ? colour1 + (1.0 - colour1.a) * colour0 : colour0;\n"
          "    gl_FragColor = nrand(vec2(index, layerRandomSeed + 4.0)) >= 0.4999 ? colour1 : colour0;\n"
          "}\n";
    // Edge type 0 blanks pixels shifted in from outside, 1 repeats the image and 2 mirrors it:
    // coordinate 1.25 reads 0.25 when repeated and 0.75 when mirrored. This mapping works with y
    // down, so m.y is turned over afterwards for the texture lookup. Without a custom layer both
    // colours are the same and the final choice has no visible effect. The string is static, so
    // the returned reference stays valid.
    return source;
}

// The order of the rows matters, not their numbers: generateSourceTime reads the custom layer at
// index 7, the eighth row here. A row inserted before it would shift that index.
const StreamTable<Slicer, SlicerValues>& Slicer::streamTable()
{
    using E = Slicer;
    using V = SlicerValues;
    using Row = StreamTable<E, V>::Row;
    const int n = PropertyValue::kOneD;
    static const StreamTable<E, V> table(&E::mStreams,
        {
            Row("JX_Slicer-0001", "Slices", n, 30).loads(&V::slices),
            Row("JX_Slicer-0002", "Angle", n, 0).loads(&V::angle),
            Row("JX_Slicer-0003", "Size Random", n, 0).loads(&V::sizeRandom, kPercent),
            Row("JX_Slicer-0004", "Size Random Seed", n, PropertyValue(true)).loads(&V::sizeSeed),
            Row("JX_Slicer-0005", "Offset Random", n, 0).loads(&V::offsetRandom, kPercent),
            Row("JX_Slicer-0006", "Offset Random Seed", n, 0).loads(&V::offsetSeed),
            Row("JX_Slicer-0007", "Offset Both Direction", n, 0).loads(&V::bothDirections),
            Row("JX_Slicer-0008", "Custom Layer", PropertyValue::kText, PropertyValue(std::string()))
                .loads(&V::customLayer),
            Row("JX_Slicer-0011", "LayerOpacity", n, 100).loads(&V::layerOpacity, kPercent),
            Row("JX_Slicer-0009", "Layer Random Seed", n, 0).loads(&V::layerSeed),
            Row("JX_Slicer-0010", "Edge Type", n, 1).loads(&V::edgeType, kOneBased),
        });
    return table;
}

// A single program covers all settings, since edge type, direction and custom layer are selected
// by uniforms.
Slicer::Slicer(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "t0", EffectCoords::InputUv)
{
    streamTable().create(*this);
    registerShader("", GLPassRunner::kPlainQuadVertex, fragmentSource());
}

Slicer::Slicer(const Slicer& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

Slicer::~Slicer() = default;

// Uses the same Wipe start points as drawSelf, so equal angle and size give equal corners; here
// the caller chooses the uniform names.
void Slicer::CalculateCorner(std::shared_ptr<GLShader> shader, float angle, const Vec2T<float>& size,
    const std::string& startPointName, const std::string& cornerName, const std::string& corner2Name)
{
    uploadLineCorners(shader.get(), angle, size, LineCornerStarts::Wipe, startPointName, cornerName, corner2Name);
}

void Slicer::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers)
{
    // Index 7 is the Custom Layer row of streamTable. When the list is too short, null is passed
    // on instead of reading past its end.
    forwardSourceTime(mStreams.size() > 7 ? mStreams[7] : nullptr, time, sourceTimes, visitedLayers);
}

bool Slicer::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    if (!input || !mParent) {
        return false;
    }
    const EffectLayerImage second = layerImage(mValues.customLayer, input, time);
    const Vec2i view = outputSize();
    const Vec2T<float> size(static_cast<float>(view.x), static_cast<float>(view.y));
    const SlicerValues& v = mValues;
    GLPass pass = inputPass(shaderKey(), input);
    // The second texture is optional. Without it t1 is not added to the inputs, and hasCustomLayer
    // at 0 makes the shader discard what it samples there.
    const bool custom = second.texture != nullptr;
    if (custom) {
        pass.inputs.push_back(GLPassInput("t1", second.texture, 1));
    }
    // The seeds are divided in double and narrowed afterwards, so 12345 reaches the shader as
    // 1.2345. A flip of -1 makes the shader read 1 - y, while 1 keeps y as it is; each texture has
    // its own, since the two may be stored differently.
    pass.values = {
        GLPassValue::Float("viewSize", size.x, size.y),
        GLPassValue::Float("t0_flip", input->flipped ? -1.0f : 1.0f),
        GLPassValue::Float("t1_flip", custom && second.texture->flipped ? -1.0f : 1.0f),
        GLPassValue::Float("hasCustomLayer", custom ? 1.0f : 0.0f),
        GLPassValue::Float("angle", v.angle),
        GLPassValue::Float("count", static_cast<float>(v.slices)),
        GLPassValue::Float("offsetRandom", v.offsetRandom),
        GLPassValue::Float("offsetRandomSeed", static_cast<float>(v.offsetSeed / 10000.0)),
        GLPassValue::Float("bothDirection", v.bothDirections ? 1.0f : 0.0f),
        GLPassValue::Float("sizeRandom", v.sizeRandom),
        GLPassValue::Float("sizeRandomSeed", static_cast<float>(v.sizeSeed / 10000.0)),
        GLPassValue::Float("layerRandomSeed", static_cast<float>(v.layerSeed / 10000.0)),
        GLPassValue::Float("layerAlpha", v.layerOpacity),
        GLPassValue::Int("edgeType", v.edgeType),
    };
    const float angle = v.angle;
    // The corners are set through a callback because the shader object is at hand only while the
    // pass runs. Angle and size are captured by value, so the callback does not depend on this
    // effect or on the local references.
    pass.uniforms = [angle, size](GLShader& shader) {
        uploadLineCorners(&shader, angle, size, LineCornerStarts::Wipe, "startPoint", "corner", "corner2");
    };
    return drawPass(pass);
}

} // namespace Core
} // namespace NQVideoEngine
