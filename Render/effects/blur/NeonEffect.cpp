/*
 * Draws strokes with a glow at set distances from a layer's edge, working from a distance field
 * instead of geometry. prepareForFrame loads the animated values, clamps them and creates the
 * field renderer, so it has to run before drawSelf. drawSelf then renders the field from the input
 * and runs one pass that loops over the strokes for each pixel, reading both the field and the
 * input. The program and the field renderer are kept between frames until unprepare drops them.
 */
#include "effects/blur/NeonEffect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "effects/blur/DistanceField.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const NeonEffect::kMatchName = "JX_Neon";

namespace {

const EffectRegistrar<NeonEffect> registrar{NeonEffect::kMatchName};

// Distances are fractions of edgeEndDist, the unit of the field. With start 1, end 100 and three
// strokes, the strokes begin at p = 0.01, 0.505 and 1.0, each w wide with a glow of g on both
// sides. The selector picks visible strokes: at V = 0.5, direction 0 shows the first two (0 and
// 0.5), direction 1 the last two. sign(V) hides the first stroke at V = 0, where 0 <= 0 would
// still pass. Dividing by e brightens the middle of a stroke, and its lower clamp prevents a
// division by zero.
const std::string kFragment = R"(
varying vec2 uv;
uniform vec4 strokeColors[8];
uniform int strokeCount;
uniform int colorCount;
uniform int colorType;
uniform int visibleDirection;
uniform float visibleSeed;
uniform float colorSeed;
uniform float glowSeed;
uniform float visibleValue;
uniform float edgeStartDist;
uniform float edgeEndDist;
uniform float edgeSize;
uniform float glowSize;
uniform float glowAlpha;
uniform float glowRandom;
uniform float composite;
uniform vec2 viewSize;
uniform sampler2D t0;
uniform sampler2D t1;
float hash(float x, float y)
{
    return fract(sin(127.1 * x + 311.7 * y) * 43758.5453);
}
vec4 colorAt(int index)
{
    vec4 c = strokeColors[0];
    for (int j = 1; j < 8; ++j) {
        if (j == index) {
            c = strokeColors[j];
        }
    }
    return c;
}
void main()
{
    float E = edgeEndDist;
    float dist = texture2D(t0, gl_FragCoord.xy / viewSize).r;
    float onePix = 2.0 / E;
    float w = edgeSize / E;
    float g = glowSize / E;
    float s0 = edgeStartDist / E;
    float C = float(strokeCount);
    float V = visibleValue;
    float count = float(colorCount);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < )"
    + std::to_string(NeonEffect::kMaxStrokes) + R"(; ++i) {
        if (i >= strokeCount) {
            break;
        }
        float fi = float(i);
        float f = fi / max(1.0, C - 1.0);
        float p = i == 0 ? s0 : s0 + (1.0 - s0) * f;
        float selector = f;
        if (visibleDirection == 1) {
            selector = 1.0 - f;
        } else if (visibleDirection == 2) {
            selector = hash(fi + 2.0, visibleSeed) >= V ? 1.0 : 0.0;
        }
        float a = (selector <= V ? 1.0 : 0.0) * sign(V);
        vec4 colour;
        if (colorType == 1) {
            float v = min(hash(fi / C, colorSeed) * count, count - 0.1);
            colour = colorAt(int(floor(v)));
        } else if (colorType == 2) {
            float pos = C > 1.0 ? fi / (C - 1.0) * (count - 1.0) : 0.0;
            colour = mix(colorAt(int(floor(pos))), colorAt(int(ceil(pos))), fract(pos));
        } else {
            colour = colorAt(int(mod(fi, count)));
        }
        colour *= a;
        float r = hash(fi + 1.0, glowSeed);
        float k = (glowRandom == 0.0 || r >= glowRandom) ? glowAlpha : r / glowRandom * glowAlpha;
        float r0 = smoothstep(p - g, p, dist);
        float r1 = smoothstep(p + w, p + w + g, dist);
        float gv = dist >= p + w / 2.0 ? 1.0 - r1 : r0;
        vec4 glow = colour * pow(gv, 1.0 / 2.2) * k;
        r0 = smoothstep(p, p + onePix, dist);
        r1 = smoothstep(p + w, p + w + onePix, dist);
        float sv = dist >= p + w / 2.0 ? 1.0 - r1 : r0;
        float e = clamp(abs(dist - (p + w / 2.0)) / (w / 2.0), 0.0, 1.0);
        e = mix(1.0, e * e, clamp(k * 10.0, 0.0, 1.0));
        e = clamp(e, 0.001, 1.0);
        vec4 strokeColour = vec4(colour.rgb / e * sv, colour.a * sv);
        sum += glow + strokeColour;
    }
    vec4 L = texture2D(t1, uv);
    vec4 N = sum;
    float A = N.a + L.a * (1.0 - N.a);
    vec3 rgb = A > 0.0
        ? (1.0 - N.a / A) * L.rgb + (N.a / A) * ((1.0 - L.a) * N.rgb + L.a * min(vec3(1.0), L.rgb + N.rgb))
        : vec3(0.0);
    gl_FragColor = mix(N, vec4(rgb, A), composite);
}
)";

// Colours count from 1, so 1 to 8 give JX_Neon-0014 to JX_Neon-0021. The fixed 00 prefix holds
// only while 13 + n has two digits.
std::string colorId(int n)
{
    return "JX_Neon-00" + std::to_string(13 + n);
}

} // namespace

const StreamTable<NeonEffect>& NeonEffect::streamTable()
{
    using Row = StreamTable<NeonEffect>::Row;
    static const StreamTable<NeonEffect> table = [] {
        // Rows passing true hold a default on another scale than their field: 2 beside mSide 1,
        // 100 beside mVisibility 1.0, 30 beside mGlowOpacity 0.3.
        std::vector<Row> rows = {
            Row("JX_Neon-0001", "Neon Type", PropertyValue::kOneD, 2).loads(&NeonEffect::mSide, true),
            Row("JX_Neon-0002", "Stroke Count", PropertyValue::kOneD, 3).loads(&NeonEffect::mStrokeCount),
            Row("JX_Neon-0003", "Start Distance", PropertyValue::kOneD, 1).loads(&NeonEffect::mStart),
            Row("JX_Neon-0004", "End Distance", PropertyValue::kOneD, 100).loads(&NeonEffect::mEnd),
            Row("JX_Neon-0005", "Stroke Width", PropertyValue::kOneD, 10).loads(&NeonEffect::mWidth),
            Row("JX_Neon-0006", "Direction", PropertyValue::kOneD, 1).loads(&NeonEffect::mDirection, true),
            Row("JX_Neon-0008", "Visibility", PropertyValue::kOneD, 100).loads(&NeonEffect::mVisibility, true),
            Row("JX_Neon-0009", "Visibility Seed", PropertyValue::kOneD, 0).loads(&NeonEffect::mVisibilitySeed),
            Row("JX_Neon-0012", "Color Type", PropertyValue::kOneD, 1).loads(&NeonEffect::mColorType, true),
            Row("JX_Neon-0013", "Color Count", PropertyValue::kOneD, 3).loads(&NeonEffect::mColorCount),
        };
        // These rows name no field; prepareForFrame reads their streams itself, and only as many
        // as mColorCount asks for.
        for (int n = 1; n <= kMaxColors; ++n) {
            rows.push_back(Row(colorId(n), "Color " + std::to_string(n), PropertyValue::kColor));
        }
        const std::vector<Row> rest = {
            Row("JX_Neon-0022", "Random Seed", PropertyValue::kOneD, 0).loads(&NeonEffect::mColorSeed),
            Row("JX_Neon-0025", "Glow Size", PropertyValue::kOneD, 50).loads(&NeonEffect::mGlowSize),
            Row("JX_Neon-0026", "Glow Opacity", PropertyValue::kOneD, 30).loads(&NeonEffect::mGlowOpacity, true),
            Row("JX_Neon-0027", "Glow Random", PropertyValue::kOneD, 0).loads(&NeonEffect::mGlowRandom, true),
            Row("JX_Neon-0028", "Glow Random Seed", PropertyValue::kOneD, 0).loads(&NeonEffect::mGlowSeed),
            Row("JX_Neon-0030", "Smooth", PropertyValue::kOneD, 2).loads(&NeonEffect::mSmooth),
            Row("JX_Neon-0031", "Composite", PropertyValue::kOneD, 1).loads(&NeonEffect::mComposite, true),
            Row("JX_Neon-0032", "Quality", PropertyValue::kOneD, 4).loads(&NeonEffect::mQuality, true),
        };
        rows.insert(rows.end(), rest.begin(), rest.end());
        return StreamTable<NeonEffect>(&NeonEffect::mStreams, rows);
    }();
    return table;
}

NeonEffect::NeonEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
    for (int n = 0; n < kMaxColors; ++n) {
        mColors[n] = ColorT<float>(1, 1, 1, 1);
        // The lookup needs the streams that create has just made, so it has to follow it.
        mColorStreams[n] = rootStream()->getKeyframeStreamByMatchName(colorId(n + 1));
    }
    GLPassRunner::RegisterProgram(host, kMatchName, kFragment);
}

NeonEffect::NeonEffect(const NeonEffect& other)
    : RenderEffect(other)
{
    streamTable().copy(*this, other);
    for (int n = 0; n < kMaxColors; ++n) {
        mColors[n] = ColorT<float>(1, 1, 1, 1);
        // Looked up in this effect's own root stream after the copy, so that the two effects do
        // not read each other's colours. The field renderer is not taken over from other; each
        // effect deletes its own.
        mColorStreams[n] = rootStream()->getKeyframeStreamByMatchName(colorId(n + 1));
    }
}

NeonEffect::~NeonEffect()
{
    delete mField;
}

void NeonEffect::unprepare()
{
    mShader.reset();
    delete mField;
    // Cleared so that the destructor does not delete it again and the next prepareForFrame makes a
    // new one.
    mField = nullptr;
    RenderEffect::unprepare();
}

bool NeonEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

int NeonEffect::calculateJFAIteration(int distance, int step) const
{
    return CalculateJumpFloodIteration(distance, step);
}

void NeonEffect::prepareForFrame(const TimeUnit& time)
{
    const long long at = JxSeconds2Milli(time.seconds());
    streamTable().load(*this, at);
    // Keeps the first stroke from starting beyond the last: start 120 with end 100 becomes 100,
    // and all strokes then fall on the same distance.
    mStart = std::min(mStart, mEnd);
    // Counts beyond the colour array would read and write past it; none at all leaves no colour to pick.
    mColorCount = std::min(std::max(mColorCount, 1), kMaxColors);
    for (int n = 0; n < mColorCount; ++n) {
        if (mColorStreams[n]) {
            KeyframeStream::LoadValueForTime(mColorStreams[n], at, &mColors[n]);
        }
    }
    // Made once and kept over frames. drawSelf does not create it and returns false if it is still
    // null.
    if (mField == nullptr && mParent != nullptr) {
        mField = new DistanceField(mParent);
    }
    RenderEffect::prepareForFrame(time);
}

bool NeonEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || !PassDrawing::glSettings(mParent) || mField == nullptr) {
        return false;
    }
    if (!mShader) {
        mShader = PassDrawing::registeredProgram(mParent, kMatchName);
    }
    const Vec2i size = workingSize();
    // The shader divides by the end distance, so zero, negative and non-finite values are turned
    // away here.
    if (!mShader || size.x <= 0 || size.y <= 0 || !std::isfinite(mEnd) || !(mEnd > 0.0f)) {
        return false;
    }
    // Quality menus left below 1 compute the field at full resolution.
    const int n = std::max(mQuality + 1, 1);
    // The field has to reach past the last stroke's width and glow: 100 + 10 + 50 gives 160. The
    // sum is limited to a billion either way before the cast, since converting a float outside the
    // range of int is undefined; a non-finite sum counts as 0.
    const double reach = std::ceil(static_cast<double>(mEnd) + mWidth + mGlowSize);
    const int d = std::isfinite(reach) ? static_cast<int>(std::min(std::max(reach, -1.0e9), 1.0e9)) : 0;
    mLevels = CalculateJumpFloodIteration(d, n);
    mField->draw(input, Vec2T<float>(static_cast<float>(size.x), static_cast<float>(size.y)), n, mLevels,
        mSide == 0 ? DistanceField::Inner : DistanceField::Outer, mEnd, mSmooth);
    const std::shared_ptr<GLTexture> field = mField->readTexture();
    if (!field) {
        return false;
    }
    const Vec2i s = mParent->convertByResolutionRatio(size);
    float colors[kMaxColors * 4];
    for (int i = 0; i < kMaxColors; ++i) {
        colors[i * 4] = mColors[i].r;
        colors[i * 4 + 1] = mColors[i].g;
        colors[i * 4 + 2] = mColors[i].b;
        colors[i * 4 + 3] = mColors[i].a;
    }
    GLPass pass;
    pass.shader = mShader.get();
    pass.inputs = {GLPassInput("t0", field, 0), GLPassInput("t1", input, 1)};
    // The flip is taken from the layer input alone, because the shader finds the field through
    // gl_FragCoord and uses uv just for t1.
    pass.flipFromInput = false;
    pass.flip = input->flipped ? -1.0f : 1.0f;
    // The lambda refers to colors and s on this stack frame, so the pass must be drawn before
    // drawSelf returns.
    pass.uniforms = [&](GLShader& shader) {
        shader.setUniform4fv("strokeColors", colors, kMaxColors);
        // A count of 0 leaves the loop without strokes: nothing is shown alone, and the layer
        // passes unchanged when composited.
        shader.setUniform1i("strokeCount", std::min(std::max(mStrokeCount, 0), kMaxStrokes));
        shader.setUniform1i("colorCount", mColorCount);
        // Type 1 picks by hash and type 2 spreads the list over the strokes, so with two colours
        // the second of three strokes is an even mix. Other types cycle: with three colours the
        // fourth stroke takes the first again.
        shader.setUniform1i("colorType", mColorType);
        shader.setUniform1i("visibleDirection", mDirection);
        // Dividing by a double keeps the fraction of an integer seed: 2500 gives 0.25, not 0.
        shader.setUniform1f("visibleSeed", static_cast<float>(mVisibilitySeed / 10000.0));
        shader.setUniform1f("colorSeed", static_cast<float>(mColorSeed / 10000.0));
        shader.setUniform1f("glowSeed", static_cast<float>(mGlowSeed / 10000.0));
        shader.setUniform1f("visibleValue", mVisibility);
        shader.setUniform1f("edgeStartDist", mParent->convertByResolutionRatio(mStart));
        shader.setUniform1f("edgeEndDist", mParent->convertByResolutionRatio(mEnd));
        shader.setUniform1f("edgeSize", mParent->convertByResolutionRatio(mWidth));
        shader.setUniform1f("glowSize", mParent->convertByResolutionRatio(mGlowSize));
        shader.setUniform1f("glowAlpha", mGlowOpacity);
        // The shader divides by this value unless it is exactly 0, so tiny ones are snapped to 0,
        // which gives each stroke the full glow.
        shader.setUniform1f("glowRandom", mGlowRandom < 0.01f ? 0.0f : mGlowRandom);
        shader.setUniform1f("composite", static_cast<float>(mComposite));
        shader.setUniform2f("viewSize", static_cast<float>(s.x), static_cast<float>(s.y));
    };
    return mRunner.draw(mParent, pass);
}

} // namespace Core
} // namespace NQVideoEngine
