/*
 * Filters an image with a 3x3 kernel whose values come from animatable streams. The stream table
 * lists the step first and then the nine weights row by row, and both the loaders and the setters
 * rely on that order. For a frame, prepareForFrame() loads the values and notes whether the kernel
 * differs from the identity, which is what neutral() reports. When the effect draws, setUniforms()
 * turns the values and the viewport size into the kernel matrix and the neighbour spacing that the
 * vertex shader uses to place its nine coordinates.
 */
#include "effects/image/Convolution3x3.h"

#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const Convolution3x3::kMatchName = "JX_Convolution3x3";

namespace {

// Registers the effect under its match name during static initialisation. The name is a
// constant-initialised pointer, so it is ready by then.
const EffectRegistrar<Convolution3x3> registrar{Convolution3x3::kMatchName};

// Row r, column c of the neighbourhood is at (c - 1, 1 - r) steps from the centre in the upright image; every
// coordinate is mirrored by flip afterwards, so the neighbourhood keeps its orientation on flipped inputs.
const char* const kVertex = "attribute vec2 position;\n"
                            "attribute vec2 input_uv;\n"
                            "uniform vec2 texelSize;\n"
                            "uniform float flip;\n"
                            "varying vec2 uv00;\n"
                            "varying vec2 uv01;\n"
                            "varying vec2 uv02;\n"
                            "varying vec2 uv10;\n"
                            "varying vec2 uv11;\n"
                            "varying vec2 uv12;\n"
                            "varying vec2 uv20;\n"
                            "varying vec2 uv21;\n"
                            "varying vec2 uv22;\n"
                            "vec2 flipped(vec2 p)\n"
                            "{\n"
                            "    return vec2(p.x, p.y * sign(flip) + step(flip, 0.0));\n"
                            "}\n"
                            "void main()\n"
                            "{\n"
                            "    gl_Position = vec4(position, 0.0, 1.0);\n"
                            "    vec2 dx = vec2(texelSize.x, 0.0);\n"
                            "    vec2 dy = vec2(0.0, texelSize.y);\n"
                            "    uv00 = flipped(input_uv - dx + dy);\n"
                            "    uv01 = flipped(input_uv + dy);\n"
                            "    uv02 = flipped(input_uv + dx + dy);\n"
                            "    uv10 = flipped(input_uv - dx);\n"
                            "    uv11 = flipped(input_uv);\n"
                            "    uv12 = flipped(input_uv + dx);\n"
                            "    uv20 = flipped(input_uv - dx - dy);\n"
                            "    uv21 = flipped(input_uv - dy);\n"
                            "    uv22 = flipped(input_uv + dx - dy);\n"
                            "}\n";

// The weighted sum is neither divided by the total weight nor offset: nine weights of 1 make a
// flat area nine times brighter, so a box blur needs 1/9 in each. Alpha comes from the centre
// alone, which keeps the layer's outline while the colours are filtered.
const char* const kFragment
    = "uniform sampler2D _MainTex;\n"
      "uniform mat3 convolutionMatrix;\n"
      "varying vec2 uv00;\n"
      "varying vec2 uv01;\n"
      "varying vec2 uv02;\n"
      "varying vec2 uv10;\n"
      "varying vec2 uv11;\n"
      "varying vec2 uv12;\n"
      "varying vec2 uv20;\n"
      "varying vec2 uv21;\n"
      "varying vec2 uv22;\n"
      "void main()\n"
      "{\n"
      "    mat3 m = convolutionMatrix;\n"
      "    vec4 centre = texture2D(_MainTex, uv11);\n"
      "    vec4 sum = m[0][0] * texture2D(_MainTex, uv00) + m[0][1] * texture2D(_MainTex, uv01)\n"
      "        + m[0][2] * texture2D(_MainTex, uv02) + m[1][0] * texture2D(_MainTex, uv10)\n"
      "        + m[1][1] * centre + m[1][2] * texture2D(_MainTex, uv12)\n"
      "        + m[2][0] * texture2D(_MainTex, uv20) + m[2][1] * texture2D(_MainTex, uv21)\n"
      "        + m[2][2] * texture2D(_MainTex, uv22);\n"
      "    gl_FragColor = vec4(sum.rgb, centre.a);\n"
      "}\n";

// The index is row * 3 + column and is not checked, so it must be 0 to 8.
float& weight(Convolution3x3::Settings& settings, int index)
{
    return settings.kernel[static_cast<size_t>(index)];
}

} // namespace

const char* Convolution3x3::vertexSource()
{
    return kVertex;
}

const char* Convolution3x3::fragmentSource()
{
    return kFragment;
}

const StreamTable<Convolution3x3, Convolution3x3::Settings>& Convolution3x3::streamTable()
{
    using E = Convolution3x3;
    using S = Settings;
    using Row = StreamTable<E, S>::Row;
    // Makes an accessor bound to one weight. It returns a reference, so the table can write the
    // loaded value straight into the kernel; w(4) reaches the centre.
    const auto w = [](int index) { return [index](S& s) -> float& { return weight(s, index); }; };
    // Only "Step" and "M11" have defaults; the other weights keep a new stream's zero.
    static const StreamTable<E, S> table(&E::mStreams,
        {
            Row("JX_Convolution3x3-0001", "Step", PropertyValue::kOneD, 1).loads(&S::step),
            Row("JX_Convolution3x3-0002", "M00", PropertyValue::kOneD).loadsAt(w(0)),
            Row("JX_Convolution3x3-0003", "M01", PropertyValue::kOneD).loadsAt(w(1)),
            Row("JX_Convolution3x3-0004", "M02", PropertyValue::kOneD).loadsAt(w(2)),
            Row("JX_Convolution3x3-0005", "M10", PropertyValue::kOneD).loadsAt(w(3)),
            Row("JX_Convolution3x3-0006", "M11", PropertyValue::kOneD, 1).loadsAt(w(4)),
            Row("JX_Convolution3x3-0007", "M12", PropertyValue::kOneD).loadsAt(w(5)),
            Row("JX_Convolution3x3-0008", "M20", PropertyValue::kOneD).loadsAt(w(6)),
            Row("JX_Convolution3x3-0009", "M21", PropertyValue::kOneD).loadsAt(w(7)),
            Row("JX_Convolution3x3-0010", "M22", PropertyValue::kOneD).loadsAt(w(8)),
        });
    return table;
}

Convolution3x3::Convolution3x3(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "_MainTex", EffectCoords::InputUv)
{
    registerShader("", kVertex, kFragment);
    // The setters index mStreams, so the streams must be created in table order here.
    streamTable().create(*this);
}

Convolution3x3::Convolution3x3(const Convolution3x3& other)
    : StreamedShaderEffect(other)
{
    // mKernelChanged is not copied and starts as false, so a copy reports itself neutral until its
    // own prepareForFrame() has run.
    streamTable().copy(*this, other);
}

Convolution3x3::~Convolution3x3() = default;

void Convolution3x3::setStep(int step)
{
    // Stream 0 is "Step", the first row of the table.
    if (mStreams.empty() || !mStreams[0]) {
        return;
    }
    // The keyframes go first so that the constant holds at every time. A step of 0 or -3 is stored
    // as 1, since a smaller spacing would put the neighbours on the centre or mirror the kernel.
    mStreams[0]->clearKeyframes();
    mStreams[0]->setDefaultValue(PropertyValue(static_cast<double>(step >= 2 ? step : 1), PropertyValue::kOneD));
}

void Convolution3x3::setMatValue(int row, int column, float value)
{
    // The cast turns a negative index into a huge value, so one comparison rejects both ends of
    // the range.
    if (static_cast<unsigned>(row) > 2u || static_cast<unsigned>(column) > 2u) {
        return;
    }
    // The leading 1 skips "Step". Row 2, column 1 gives 1 + 6 + 1 = 8, the stream of "M21".
    const size_t index = 1 + static_cast<size_t>(row) * 3 + static_cast<size_t>(column);
    if (index >= mStreams.size() || !mStreams[index]) {
        return;
    }
    mStreams[index]->clearKeyframes();
    mStreams[index]->setDefaultValue(PropertyValue(static_cast<double>(value), PropertyValue::kOneD));
}

bool Convolution3x3::changesImage(const std::array<float, 9>& kernel)
{
    for (size_t i = 0; i < kernel.size(); ++i) {
        const float identity = i == 4 ? 1.0f : 0.0f;
        // The comparison is exact, so a centre of 0.999 already counts as a change. Writing it as
        // a negated equality makes NaN count too, where a less-than or greater-than test would let
        // it pass as identity.
        if (!(kernel[i] == identity)) {
            return true;
        }
    }
    return false;
}

Convolution3x3::Uniforms Convolution3x3::uniformsFor(const Settings& settings, const Vec2i& size)
{
    Uniforms u;
    // The weights keep their row-by-row order; only the spacing depends on the size.
    u.matrix = settings.kernel;
    u.texelSize = texelStep(static_cast<float>(settings.step), size);
    return u;
}

void Convolution3x3::prepareForFrame(const TimeUnit& time)
{
    // The base call has to come first, because it loads mValues; otherwise the test below would
    // judge the previous frame's kernel.
    StreamedShaderEffect::prepareForFrame(time);
    mKernelChanged = changesImage(mValues.kernel);
}

// The step is in rendered pixels: only the size is converted.
void Convolution3x3::setUniforms(GLShader& shader, const Vec2i& viewPort) const
{
    // Recomputed on each call, so a change of viewport between draws is followed.
    Uniforms u = uniformsFor(mValues, viewPort);
    shader.setUniformMatrix3f("convolutionMatrix", u.matrix.data(), 1);
    shader.setUniform2f("texelSize", u.texelSize);
}

} // namespace Core
} // namespace NQVideoEngine
