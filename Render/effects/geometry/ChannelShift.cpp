/*
 * Splits an image into its colour channels by drawing it once with a shader that looks up red,
 * green and blue at three places, each scaled about the centre and shifted along one shared angle,
 * wrapping round at the borders. prepareForFrame samples the parameters into mValues; drawSelf
 * turns them into one map per channel through Compose and hands these to the shader. The maps are
 * not cached, so a draw uses whatever values the last prepareForFrame left.
 */
#include "effects/geometry/ChannelShift.h"

#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "gl/GLShader.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const ChannelShift::kMatchName = "JX_Channel_Shift";

namespace {

const EffectRegistrar<ChannelShift> registrar{ChannelShift::kMatchName};

// Each channel reads its own wrapped sample; the colour is taken straight (divided by that sample's alpha), mixed
// toward its level and multiplied by the alpha at the unshifted place, so a premultiplied input keeps its colour.
const char* const kFragment = R"(
varying vec2 uv;
uniform sampler2D texture_j1x;
uniform vec2 viewSize;
uniform vec3 channelOpacity;
uniform float rTransform[6];
uniform float gTransform[6];
uniform float bTransform[6];
vec2 place(float a[6], vec2 p)
{
    return vec2(a[0] * p.x + a[2] * p.y + a[4], a[1] * p.x + a[3] * p.y + a[5]);
}
float straight(vec4 texel, float value)
{
    return texel.a > 0.0 ? value / texel.a : 0.0;
}
float level(float value, float o)
{
    return o >= 0.0 ? mix(value, 1.0, o) : mix(value, 0.0, -o);
}
void main()
{
    vec2 p = uv * viewSize;
    vec4 r = texture2D(texture_j1x, mod(place(rTransform, p) / viewSize, 1.0));
    vec4 g = texture2D(texture_j1x, mod(place(gTransform, p) / viewSize, 1.0));
    vec4 b = texture2D(texture_j1x, mod(place(bTransform, p) / viewSize, 1.0));
    float a = texture2D(texture_j1x, uv).a;
    vec3 c = vec3(level(straight(r, r.r), channelOpacity.r), level(straight(g, g.g), channelOpacity.g),
        level(straight(b, b.b), channelOpacity.b));
    gl_FragColor = vec4(c * a, a);
}
)";

} // namespace

const StreamTable<ChannelShift, ChannelShift::Values>& ChannelShift::streamTable()
{
    using Row = StreamTable<ChannelShift, Values>::Row;
    // Scales and levels are keyed in percent but held as fractions, hence the flag passed to
    // loadsAt: the default of 100 becomes a scale of 1.
    static const StreamTable<ChannelShift, Values> table(&ChannelShift::mStreams,
        {
            Row("JX_Channel_Shift-0001", "Channel Order", PropertyValue::kOneD, 1, true).loads(&Values::order),
            Row("JX_Channel_Shift-0002", "Shift Angle", PropertyValue::kOneD, 0).loads(&Values::angle),
            Row("JX_Channel_Shift-0003", "Shift Distance", PropertyValue::kOneD, 0).loads(&Values::distance),
            Row("JX_Channel_Shift-0005", "R Channel", PropertyValue::kOneD, 100)
                .loadsAt([](Values& v) -> float& { return v.scale[0]; }, true),
            Row("JX_Channel_Shift-0006", "G Channel", PropertyValue::kOneD, 100)
                .loadsAt([](Values& v) -> float& { return v.scale[1]; }, true),
            Row("JX_Channel_Shift-0007", "B Channel", PropertyValue::kOneD, 100)
                .loadsAt([](Values& v) -> float& { return v.scale[2]; }, true),
            Row("JX_Channel_Shift-0010", "R Channel", PropertyValue::kOneD, 0)
                .loadsAt([](Values& v) -> float& { return v.level[0]; }, true),
            Row("JX_Channel_Shift-0011", "B Channel", PropertyValue::kOneD, 0)
                .loadsAt([](Values& v) -> float& { return v.level[1]; }, true),
            Row("JX_Channel_Shift-0012", "B Channel", PropertyValue::kOneD, 0)
                .loadsAt([](Values& v) -> float& { return v.level[2]; }, true),
        });
    return table;
}

ChannelShift::ChannelShift(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
    GLShaderProperty property = GLPassRunner::QuadProgram(kFragment);
    GLPassRunner::RegisterProgram(host, kMatchName, property);
}

ChannelShift::ChannelShift(const ChannelShift& other)
    : RenderEffect(other)
    , mValues(other.mValues)
{
    streamTable().copy(*this, other);
}

ChannelShift::~ChannelShift() = default;

void ChannelShift::Coefficients(int order, float k[3])
{
    static const float table[6][3] = {
        {-1, 0, 1},
        {-1, 1, 0},
        {0, -1, 1},
        {1, -1, 0},
        {0, 1, -1},
        {1, 0, -1},
    };
    // Order 1 gives -1, 0, 1: red and blue part in opposite directions while green stays. An order
    // outside the table gives 1, 1, 1, so the channels get the same shift and are not pulled apart
    // by it.
    for (int c = 0; c < 3; ++c) {
        k[c] = order >= 1 && order <= 6 ? table[order - 1][c] : 1.0f;
    }
}

ChannelShift::Uniforms ChannelShift::Compose(const Values& values, const Vec2i& viewSize, float distance)
{
    Uniforms u{};
    u.viewWidth = static_cast<float>(viewSize.x);
    u.viewHeight = static_cast<float>(viewSize.y);
    const float cx = u.viewWidth / 2.0f;
    const float cy = u.viewHeight / 2.0f;
    const float theta = values.angle * 0.017453292f;
    float k[3];
    Coefficients(values.order, k);
    for (int c = 0; c < 3; ++c) {
        const float s = values.scale[c];
        // The map runs from destination to source, so it needs the inverse scale. A scale of 0 has
        // none and takes 0, which makes the whole channel read a single point, the centre plus the
        // shift.
        const float i = s == 0.0f ? 0.0f : 1.0f / s;
        float tx = k[c] * distance;
        float ty = 0.0f;
        if (values.angle != 0.0f) {
            tx = k[c] * distance * std::cos(theta);
            ty = k[c] * distance * std::sin(theta);
        }
        float* m = u.transform[c];
        m[0] = i;
        m[1] = 0.0f;
        // The translation holds the centre still under the scale. On a width of 100 with scale 2,
        // i is 0.5 and m[2] is 50 - 25 = 25, so pixel 50 reads 50 and pixel 100 reads 75. tx moves
        // the place that is read, so a positive one makes the channel appear further left.
        m[2] = cx - cx * i + tx;
        m[3] = 0.0f;
        m[4] = i;
        // The minus fits y running up: at scale 1, angle 90, distance 10 and k = -1 give ty = -10,
        // and the place read moves 10 up.
        m[5] = cy - cy * i - ty;
        // In the shader a positive level pulls toward white and a negative one toward black: a
        // value of 0.4 becomes 0.7 at 0.5 and 0.2 at -0.5.
        u.level[c] = values.level[c];
    }
    return u;
}

void ChannelShift::prepareForFrame(const TimeUnit& time)
{
    streamTable().load(*this, JxSeconds2Milli(time.seconds()), mValues);
    RenderEffect::prepareForFrame(time);
}

bool ChannelShift::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || mParent == nullptr) {
        return false;
    }
    // Compose expects render pixels, so size and distance are both converted; converting only one
    // would make the shift vary with the render resolution.
    const Vec2i view = mParent->convertByResolutionRatio(mParent->layerSizeExtendData().size);
    const Uniforms u = Compose(mValues, view, mParent->convertByResolutionRatio(mValues.distance));
    GLPass pass;
    pass.program = kMatchName;
    pass.inputs = {GLPassInput("texture_j1x", input, 0)};
    pass.values = {
        GLPassValue::Float("viewSize", u.viewWidth, u.viewHeight),
        GLPassValue::Float("channelOpacity", u.level[0], u.level[1], u.level[2]),
    };
    // u is captured by value, so the callback holds its own copy of the maps and does not lean on
    // this local.
    pass.uniforms = [u](GLShader& shader) {
        static const char* const names[3] = {"rTransform", "gTransform", "bTransform"};
        for (int c = 0; c < 3; ++c) {
            const float* m = u.transform[c];
            // Column order, as the shader's place() reads it.
            const float columns[6] = {m[0], m[3], m[1], m[4], m[2], m[5]};
            shader.setUniform1fv(names[c], columns, 6);
        }
    };
    return mRunner.draw(mParent, pass);
}

void ChannelShift::unprepare()
{
    mRunner.release();
    RenderEffect::unprepare();
}

bool ChannelShift::hasAnimation()
{
    return streamTable().animated(*this);
}

} // namespace Core
} // namespace NQVideoEngine
