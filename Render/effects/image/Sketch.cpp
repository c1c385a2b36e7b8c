/*
 * Finds edges in the input with one fragment pass and paints each pixel either in the line colour
 * or white. Step and colour go from the stream table to mValues, and from there through
 * uniformsFor and setUniforms to the shader.
 */
#include "effects/image/Sketch.h"

#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const Sketch::kMatchName = "JX_Sketch";

namespace {

const EffectRegistrar<Sketch> registrar{Sketch::kMatchName};

// t(x, y): 0.6 times the luma of the neighbour (x, y) steps away in the upright image.
const char* const kFragment = "varying vec2 textureCoords;\n"
                              "uniform sampler2D _MainTex;\n"
                              "uniform vec2 texelSize;\n"
                              "uniform vec4 color;\n"
                              "uniform float flip;\n"
                              "float t(float x, float y)\n"
                              "{\n"
                              "    vec2 p = textureCoords + texelSize * vec2(x, y);\n"
                              "    p.y = p.y * sign(flip) + step(flip, 0.0);\n"
                              "    return 0.6 * dot(texture2D(_MainTex, p).rgb, vec3(0.299, 0.587, 0.114));\n"
                              "}\n"
                              "void main()\n"
                              "{\n"
                              "    float gx = (t(1.0, -1.0) + 2.0 * t(1.0, 0.0) + t(1.0, 1.0))\n"
                              "        - (t(-1.0, -1.0) + 2.0 * t(-1.0, 0.0) + t(-1.0, 1.0));\n"
                              "    float gy = (t(-1.0, 1.0) + 2.0 * t(0.0, 1.0) + t(1.0, 1.0))\n"
                              "        - (t(-1.0, -1.0) + 2.0 * t(0.0, -1.0) + t(1.0, -1.0));\n"
                              "    float g = clamp(gx * gx + gy * gy, 0.0, 1.0);\n"
                              "    float e = smoothstep(0.01, 0.03, g);\n"
                              "    gl_FragColor = e > 0.1 ? vec4(color.rgb, 1.0) : vec4(1.0);\n"
                              "}\n";

} // namespace

// The shader compares the squared gradient with a fixed limit, which lies near 0.014 once the
// smoothstep is cut at 0.1. A straight vertical edge with a luma step d gives gx = 0.6 * 4 * d, so
// a step of 0.05 yields 0.0144 and is drawn, while 0.04 yields 0.0092 and stays white.
const char* Sketch::fragmentSource()
{
    return kFragment;
}

const StreamTable<Sketch, Sketch::Settings>& Sketch::streamTable()
{
    using E = Sketch;
    using S = Settings;
    using Row = StreamTable<E, S>::Row;
    static const StreamTable<E, S> table(&E::mStreams,
        {
            Row("JX_Sketch-0001", "Step", PropertyValue::kOneD, 1).loads(&S::step),
            Row("JX_Sketch-0002", "Line Color", PropertyValue::kColor, PropertyValue(ColorT<float>(0, 0, 0, 1)))
                .loads(&S::lineColor),
        });
    return table;
}

Sketch::Sketch(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "_MainTex", EffectCoords::InputUv)
{
    // The neighbours are computed per fragment, so the plain quad shader is enough; it has to
    // supply the varying textureCoords that kFragment reads.
    registerShader("", GLPassRunner::kPlainQuadVertex, kFragment);
    streamTable().create(*this);
}

Sketch::Sketch(const Sketch& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

Sketch::~Sketch() = default;

Sketch::Uniforms Sketch::uniformsFor(const Settings& settings, const Vec2i& size)
{
    Uniforms u;
    u.color = settings.lineColor;
    // A larger step spreads the 3 x 3 kernel instead of adding samples: at 2 it spans five pixels
    // each way, which thickens the lines and skips the pixels in between.
    u.texelSize = texelStep(static_cast<float>(settings.step), size);
    return u;
}

// The step is in rendered pixels: only the size is converted.
void Sketch::setUniforms(GLShader& shader, const Vec2i& viewPort) const
{
    // Uses the size passed in for the pass, so that one step matches the pixels of the target in
    // use.
    const Uniforms u = uniformsFor(mValues, viewPort);
    shader.setUniform4f("color", u.color);
    shader.setUniform2f("texelSize", u.texelSize);
}

} // namespace Core
} // namespace NQVideoEngine
