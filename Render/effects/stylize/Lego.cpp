/*
 * Draws the layer as a grid of studded bricks with a fragment shader that is driven by one stream
 * value, the brick size. The constructor creates the stream and registers the shader. At draw time
 * setUniforms converts the loaded size to output pixels, gridFor turns it into brick counts, and
 * the shader works out from those counts which brick a pixel lies in and where inside it. The
 * stud, ring and bands are computed as a grey factor and multiplied into the brick's colour, so no
 * brick image is needed.
 */
#include "effects/stylize/Lego.h"

#include <algorithm>

#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const Lego::kMatchName = "JX_Lego";

namespace {

const EffectRegistrar<Lego> registrar{Lego::kMatchName};

} // namespace

// The grid is laid out in output coordinates: uv, which the vertex stage flips with the input, is flipped back,
// and so is the lookup.
const std::string& Lego::fragmentSource()
{
    // brickify works in brick units: q runs from -0.5 to 0.5 about the stud's centre, and ppg, the
    // output pixels per brick taken from the width alone, scales the soft edges. blend doubles the
    // resulting grey, so 0.5 leaves the colour unchanged; a side band mixes 0.3 into 0.5 at weight
    // 0.3, giving 0.44, and scales the colour by 0.88. The test on abs(q.x) before the stud's wall
    // also keeps the argument of acos within -1 to 1.
    static const std::string source
        = "varying vec2 uv;\n"
          "uniform vec2 viewPort;\n"
          "uniform sampler2D videoTexture;\n"
          "uniform vec2 gridRes;\n"
          "uniform float flip;\n"
          "const float studRad = 0.3;\n"
          "const float studHeight = 0.2;\n"
          "const float studBorder = 0.03;\n"
          "const vec2 halfXY = vec2(0.5, 0.5);\n"
          "float flipped(float y)\n"
          "{\n"
          "    return y * sign(flip) + step(flip, 0.0);\n"
          "}\n"
          "vec2 baseXY(out vec4 colour)\n"
          "{\n"
          "    vec2 s = vec2(uv.x, 1.0 - flipped(uv.y)) * gridRes;\n"
          "    vec2 g = floor(s);\n"
          "    colour = texture2D(videoTexture, vec2(g.x / gridRes.x, flipped(1.0 - g.y / gridRes.y)));\n"
          "    return s - g;\n"
          "}\n"
          "vec4 brickify(vec2 local)\n"
          "{\n"
          "    vec2 q = local - halfXY;\n"
          "    float rad = length(q);\n"
          "    float ppg = viewPort.x / gridRes.x;\n"
          "    float light = smoothstep(-0.3, 0.3, q.y);\n"
          "    float dr = abs(rad - (studRad - 0.5 * studBorder));\n"
          "    float outlineAlpha = dr <= 0.5 * studBorder ? 0.5 * clamp(ppg * (0.5 * studBorder - dr), 0.0, 1.0) "
          ": 0.0;\n"
          "    vec4 outline = vec4(light, light, light, outlineAlpha);\n"
          "    vec4 band1 = vec4(0.3, 0.3, 0.3, 0.5 - q.x <= studBorder ? 0.3 : 0.0);\n"
          "    vec4 band2 = vec4(0.3, 0.3, 0.3, 0.5 + q.y <= studBorder ? 0.3 : 0.0);\n"
          "    vec4 f = vec4(0.5, 0.5, 0.5, 1.0);\n"
          "    f = mix(f, outline, outline.a);\n"
          "    if (abs(q.x) <= studRad - 1.0 / ppg && q.y <= 0.0) {\n"
          "        float angle = acos(q.x / studRad);\n"
          "        float yInt = -sin(angle) * studRad;\n"
          "        float v = 0.5 * smoothstep(0.0, studHeight, (yInt - q.y) * 1.5 * exp(-q.x * q.x));\n"
          "        float wallAlpha = q.y <= yInt ? 1.0 : clamp(1.0 - ppg * abs(rad - studRad), 0.0, 1.0);\n"
          "        f = mix(f, vec4(v, v, v, wallAlpha), 0.5 * wallAlpha);\n"
          "    }\n"
          "    f = mix(f, band1, band1.a);\n"
          "    f = mix(f, band2, band2.a);\n"
          "    return f;\n"
          "}\n"
          "vec4 blend(vec4 colour, vec4 f)\n"
          "{\n"
          "    return vec4(colour.rgb * 2.0 * f.rgb, colour.a);\n"
          "}\n"
          "void main()\n"
          "{\n"
          "    vec4 colour;\n"
          "    vec2 local = baseXY(colour);\n"
          "    gl_FragColor = blend(colour, brickify(local));\n"
          "}\n";
    return source;
}

const StreamTable<Lego, LegoValues>& Lego::streamTable()
{
    using E = Lego;
    using V = LegoValues;
    using Row = StreamTable<E, V>::Row;
    // Built once, on the first call, and shared by all objects of the class; the member pointers
    // say which streams and which value field a row works on. The default of 30 repeats the
    // initialiser in LegoValues, so change both together.
    static const StreamTable<E, V> table(&E::mStreams,
        {
            Row("JX_Lego-0001", "Brick Size", PropertyValue::kOneD, 30).loads(&V::brickSize),
        });
    return table;
}

Lego::Lego(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "videoTexture")
{
    streamTable().create(*this);
    registerShader("", fragmentSource());
}

Lego::Lego(const Lego& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

Lego::~Lego() = default;

Vec2i Lego::gridFor(const Vec2i& size, int brickSize)
{
    // A size of 0 would otherwise divide by zero in the next line.
    const int brick = std::max(brickSize, 1);
    // Integer division drops the remainder, and the shader stretches the bricks over the whole
    // output: 100 pixels at brick size 30 give 3 bricks of about 33.3 pixels. An output of 20
    // pixels gives 0, raised to 1 because the shader divides by gridRes.
    return Vec2i(std::max(size.x / brick, 1), std::max(size.y / brick, 1));
}

void Lego::setUniforms(GLShader& shader, const Vec2i& viewPort) const
{
    // viewPort is in output pixels and brickSize in layer pixels, so the size is converted before
    // the two are divided.
    const Vec2i grid = gridFor(viewPort, mParent->convertByResolutionRatio(mValues.brickSize));
    shader.setUniform2f("viewPort", static_cast<float>(viewPort.x), static_cast<float>(viewPort.y));
    shader.setUniform2f("gridRes", static_cast<float>(grid.x), static_cast<float>(grid.y));
}

} // namespace Core
} // namespace NQVideoEngine
