/*
 * Shifts the hue, saturation and lightness of a picture in one GL pass, either by a master setting
 * plus six hue ranges or, with colorize on, by one fixed hue and saturation. The values live in
 * keyframe streams found by index, so the row order in streamTable() and kRangeStream must change
 * together. prepareForFrame reads the streams into plain members, and setUniforms then converts
 * these to turns and fractions, so it has to run after prepareForFrame to send the current frame's
 * values. The shader text is built from kPrefixes, the same names setUniforms uses.
 */
#include "effects/color/ColorizeEffect.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "effects/color/ColorCorrection.h"
#include "gl/GLPassRunner.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorizeEffect::kMatchName = "JX_Hue_Saturation_New";

namespace {

// Built during static initialisation; it can read kMatchName because a pointer to a string literal
// is set before such objects are constructed.
const EffectRegistrar<ColorizeEffect> registrar{ColorizeEffect::kMatchName};

constexpr int kRangeStream = 21;
// Entry i of the hue, saturation and lightness arrays belongs to kPrefixes[i - 1], because entry 0
// is the master. mRanges.ranges follows the same order as this list.
const char* const kPrefixes[] = {"red", "yellow", "green", "cyan", "blue", "magenta"};

// Declares 6 x 7 = 42 floats, from redHue to magentaEnd. setUniforms joins the same prefixes and
// suffixes, so a suffix renamed here must be renamed there and in rangeCalls.
std::string rangeUniforms()
{
    std::string text;
    for (const char* prefix : kPrefixes) {
        for (const char* suffix : {"Hue", "Saturation", "Lightness", "Start", "In", "Out", "End"}) {
            text += std::string("uniform float ") + prefix + suffix + ";\n";
        }
    }
    return text;
}

// The argument order has to match addRange in fragment(): four range bounds, then hue, saturation
// and lightness. All are floats, so a swap would still compile.
std::string rangeCalls()
{
    std::string text;
    for (const std::string prefix : kPrefixes) {
        text += "    addRange(h, " + prefix + "Start, " + prefix + "In, " + prefix + "Out, " + prefix + "End, " + prefix
            + "Hue, " + prefix + "Saturation, " + prefix + "Lightness, sums);\n";
    }
    return text;
}

// The colour is divided by alpha first and multiplied back last. Without colorize, h is the
// pixel's hue in sixths of a turn within (-3, 3], so blue at 2/3 turn gives 4 and then -2. It is
// taken before the master hue is applied, so the ranges pick pixels by their original hue. Master
// lightness and saturation come next; the ranges then add to sums, which are applied once, so
// overlapping ranges add up.
const std::string& fragment()
{
    // addRange counts a range in full between In and Out and fades it across Start..In and
    // Out..End. A fade that crosses the seam at 3 and -3 gains 6: Start 2.5 and In -2.5 make it 1
    // wide, where h = 2.75 weighs 0.25 and h = -2.75 weighs 0.75. In a fade, hue, lightness and
    // negative saturation are scaled by the weight, while positive saturation is added whole.
    // adjustLightness moves toward white or black: 0.5 takes a channel of 0.2 to 0.6, and -0.5
    // takes it to 0.1.
    static const std::string source = std::string("varying vec2 uv;\n"
                                                  "uniform sampler2D source;\n"
                                                  "uniform float masterHue;\n"
                                                  "uniform float masterSaturation;\n"
                                                  "uniform float masterLightness;\n"
                                                  "uniform float enableColorize;\n"
                                                  "uniform float colorizeHue;\n"
                                                  "uniform float colorizeSaturation;\n"
                                                  "uniform float colorizeLightness;\n")
        + rangeUniforms() + ColorCorrection::kHslFunctions
        + "vec3 RGBToHSV(vec3 c)\n"
          "{\n"
          "    vec4 p = (c.g >= c.b) ? vec4(c.g, c.b, 0.0, -1.0 / 3.0) : vec4(c.b, c.g, -1.0, 2.0 / 3.0);\n"
          "    vec4 q = (c.r >= p.x) ? vec4(c.r, p.y, p.z, p.x) : vec4(p.x, p.y, p.w, c.r);\n"
          "    float d = q.x - min(q.w, q.y);\n"
          "    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + 1e-10)), d / (q.x + 1e-10), q.x);\n"
          "}\n"
          "vec3 HSVToRGB(vec3 c)\n"
          "{\n"
          "    vec3 p = abs(fract(c.x + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);\n"
          "    return c.z * (1.0 + (clamp(p - 1.0, 0.0, 1.0) - 1.0) * c.y);\n"
          "}\n"
          "vec3 adjustLightness(vec3 c, float l)\n"
          "{\n"
          "    return l > 0.0 ? c + (1.0 - c) * l : c + c * l;\n"
          "}\n"
          "vec3 adjustSaturation(vec3 c, float s)\n"
          "{\n"
          "    s = clamp(s, -1.0, 1.0);\n"
          "    float mx = max(max(c.r, c.g), c.b);\n"
          "    float mn = min(min(c.r, c.g), c.b);\n"
          "    float delta = mx - mn;\n"
          "    if (delta == 0.0) {\n"
          "        return c;\n"
          "    }\n"
          "    float v = mx + mn;\n"
          "    float l = v / 2.0;\n"
          "    float sat = l < 0.5 ? delta / v : delta / (2.0 - v);\n"
          "    if (s >= 0.0) {\n"
          "        float a = (s + sat >= 1.0) ? sat : 1.0 - s;\n"
          "        a = 1.0 / a - 1.0;\n"
          "        return c + (c - l) * a;\n"
          "    }\n"
          "    return l + (c - l) * (1.0 + s);\n"
          "}\n"
          "void addRange(float h, float rs, float ri, float ro, float re, float hp, float sp, float lp,\n"
          "    inout vec3 sums)\n"
          "{\n"
          "    if ((ri < ro && h >= ri && h <= ro) || (ri >= ro && (h >= ri || h <= ro))) {\n"
          "        sums += vec3(hp, sp, lp);\n"
          "    }\n"
          "    float w = -1.0;\n"
          "    if (rs < ri) {\n"
          "        if (h > rs && h < ri) {\n"
          "            w = (h - rs) / (ri - rs);\n"
          "        }\n"
          "    } else if (h > rs) {\n"
          "        w = (h - rs) / (ri - rs + 6.0);\n"
          "    } else if (h < ri) {\n"
          "        w = (h - rs + 6.0) / (ri - rs + 6.0);\n"
          "    }\n"
          "    if (w >= 0.0) {\n"
          "        sums += vec3(hp * w, sp >= 0.0 ? sp : sp * w, lp * w);\n"
          "    }\n"
          "    w = -1.0;\n"
          "    if (ro < re) {\n"
          "        if (h > ro && h < re) {\n"
          "            w = (h - ro) / (re - ro);\n"
          "        }\n"
          "    } else if (h > ro) {\n"
          "        w = (h - ro) / (re - ro + 6.0);\n"
          "    } else if (h < re) {\n"
          "        w = (h - ro + 6.0) / (re - ro + 6.0);\n"
          "    }\n"
          "    if (w >= 0.0) {\n"
          "        sums += vec3(hp * (1.0 - w), sp >= 0.0 ? sp : sp * (1.0 - w), lp * (1.0 - w));\n"
          "    }\n"
          "}\n"
          "void main()\n"
          "{\n"
          "    vec4 texel = texture2D(source, uv);\n"
          "    if (texel.a <= 0.0) {\n"
          "        gl_FragColor = vec4(0.0);\n"
          "        return;\n"
          "    }\n"
          "    vec3 c = texel.rgb / texel.a;\n"
          "    if (enableColorize != 0.0) {\n"
          "        c = adjustLightness(c, colorizeLightness);\n"
          "        float l = RGBToHSL(c).z;\n"
          "        c = HSLToRGB(vec3(colorizeHue, colorizeSaturation, l));\n"
          "    } else {\n"
          "        vec3 hsv = RGBToHSV(c);\n"
          "        float h = 6.0 * hsv.x;\n"
          "        if (h > 3.0) {\n"
          "            h -= 6.0;\n"
          "        }\n"
          "        c = HSVToRGB(vec3(mod(hsv.x + masterHue, 1.0), hsv.y, hsv.z));\n"
          "        c = adjustSaturation(adjustLightness(c, masterLightness), masterSaturation);\n"
          "        vec3 sums = vec3(0.0);\n"
        + rangeCalls()
        + "        hsv = RGBToHSV(c);\n"
          "        hsv.x = mod(hsv.x + sums.x, 1.0);\n"
          "        if (sums.z < 0.0) {\n"
          "            hsv.z = hsv.z + sums.z * hsv.y * hsv.z;\n"
          "        }\n"
          "        hsv.y = hsv.y * (1.0 - abs(sums.z));\n"
          "        c = adjustSaturation(HSVToRGB(hsv), sums.y);\n"
          "    }\n"
          "    gl_FragColor = vec4(c * texel.a, texel.a);\n"
          "}\n";
    return source;
}

} // namespace

// The pointer stays good after the return because fragment() keeps its string in a function-local
// static.
const char* ColorizeEffect::fragmentSource()
{
    return fragment().c_str();
}

float ColorizeEffect::NormalizeHue(float h)
{
    // Subtracting the floor also lifts negative hues: 270 degrees is 0.75 turn and gives -0.25,
    // while -0.25 first becomes 0.75 and gives -0.25 again. Exactly half a turn stays 0.5.
    const float f = h - std::floor(h);
    return f > 0.5f ? f - 1.0f : f;
}

const StreamTable<ColorizeEffect>& ColorizeEffect::streamTable()
{
    using Row = StreamTable<ColorizeEffect>::Row;
    static const StreamTable<ColorizeEffect> table = [] {
        std::vector<Row> rows;
        const char* const names[] = {"Hue", "Saturation", "Lightness"};
        for (int kind = 0; kind < 3; ++kind) {
            // Ids step by 5 within a kind: hue takes 4, 9 and so on to 34, saturation 5 to 35,
            // lightness 6 to 36, seven each. These rows name no loads() target, as prepareForFrame
            // reads them into the arrays itself.
            for (int number = 4 + kind; number < 39 + kind; number += 5) {
                char id[40];
                std::snprintf(id, sizeof id, "JX_Hue_Saturation_New-%04d", number);
                rows.emplace_back(id, names[kind], PropertyValue::kOneD);
            }
        }
        // Has to stay the 22nd row, at index kRangeStream. Its value is an object rather than a
        // number, so prepareForFrame reads it by hand.
        rows.emplace_back(
            "JX_Hue_Saturation_New-0002", "HSL Channels", PropertyValue::kArbitrary, ChannelRangeProperty());
        rows.push_back(
            Row("JX_Hue_Saturation_New-0038", "Colorize", PropertyValue::kOneD).loads(&ColorizeEffect::mColorize));
        rows.push_back(Row("JX_Hue_Saturation_New-0039", "Colorize Hue", PropertyValue::kOneD)
                           .loads(&ColorizeEffect::mColorizeHue));
        rows.push_back(Row("JX_Hue_Saturation_New-0040", "Colorize Saturation", PropertyValue::kOneD, 25)
                           .loads(&ColorizeEffect::mColorizeSaturation));
        rows.push_back(Row("JX_Hue_Saturation_New-0041", "Colorize Lightness", PropertyValue::kOneD)
                           .loads(&ColorizeEffect::mColorizeLightness));
        return StreamTable<ColorizeEffect>(&ColorizeEffect::mStreams, rows);
    }();
    return table;
}

// The last argument is the name of the sampler declared in the fragment, so the two have to agree.
ColorizeEffect::ColorizeEffect(RenderLayer* host)
    : SinglePassEffect(host, kMatchName, GLPassRunner::kQuadVertex, fragment(), "source")
{
    streamTable().create(*this);
}

ColorizeEffect::ColorizeEffect(const ColorizeEffect& other)
    : SinglePassEffect(other)
{
    streamTable().copy(*this, other);
}

ColorizeEffect::~ColorizeEffect() = default;

bool ColorizeEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

void ColorizeEffect::setParam(const Param& p)
{
    for (const std::shared_ptr<KeyframeStream>& stream : mStreams) {
        if (stream) {
            stream->clearKeyframes();
        }
    }
    for (int i = 0; i < kRangeStream && i < static_cast<int>(mStreams.size()); ++i) {
        // The block of seven picks the array and the remainder picks the entry: stream 9 takes
        // saturation[2], the yellows.
        const float* values = i < kEntries ? p.hue : i < 2 * kEntries ? p.saturation : p.lightness;
        if (mStreams[i]) {
            mStreams[i]->setDefaultValue(PropertyValue(double(values[i % kEntries]), PropertyValue::kOneD));
        }
    }
    // The rest needs all 26 streams. With fewer, the hue, saturation and lightness values above
    // are already set and nothing more is changed.
    if (mStreams.size() < kRangeStream + 5) {
        return;
    }
    mStreams[kRangeStream]->setDefaultValue(ChannelRangeProperty(p.ranges));
    mStreams[kRangeStream + 1]->setDefaultValue(PropertyValue(p.colorize));
    mStreams[kRangeStream + 2]->setDefaultValue(PropertyValue(double(p.colorizeHue), PropertyValue::kOneD));
    mStreams[kRangeStream + 3]->setDefaultValue(PropertyValue(double(p.colorizeSaturation), PropertyValue::kOneD));
    mStreams[kRangeStream + 4]->setDefaultValue(PropertyValue(double(p.colorizeLightness), PropertyValue::kOneD));
}

void ColorizeEffect::prepareForFrame(const TimeUnit& time)
{
    // The streams are read at a time in milliseconds.
    const long long t = JxSeconds2Milli(time.seconds());
    for (int i = 0; i < kRangeStream && i < static_cast<int>(mStreams.size()); ++i) {
        float* values = i < kEntries ? mHue : i < 2 * kEntries ? mSaturation : mLightness;
        KeyframeStream::LoadValueForTime(mStreams[i], t, &values[i % kEntries], false);
    }
    if (static_cast<int>(mStreams.size()) > kRangeStream && mStreams[kRangeStream]) {
        std::shared_ptr<PropertyValue> made;
        const PropertyValue& value = mStreams[kRangeStream]->checkedValueAt(t, made);
        // The value is used only if it really is a range table. Otherwise mRanges and the colorize
        // members, which load() fills, keep what they held.
        if (const auto* ranges = dynamic_cast<const ChannelRangeProperty*>(&value)) {
            // Copied into the member, so that setUniforms does not depend on a value object whose
            // reference ends with this block.
            mRanges = *ranges->value();
            streamTable().load(*this, t);
        }
    }
    RenderEffect::prepareForFrame(time);
}

void ColorizeEffect::setUniforms(GLShader& shader) const
{
    // Degrees become turns and percent becomes fractions: a hue of 90 and a saturation of 50 go
    // out as 0.25 and 0.5.
    shader.setUniform1f("masterHue", NormalizeHue(mHue[0] / 360.0f));
    shader.setUniform1f("masterSaturation", mSaturation[0] / 100.0f);
    shader.setUniform1f("masterLightness", mLightness[0] / 100.0f);
    for (int i = 1; i < kEntries; ++i) {
        const std::string prefix = kPrefixes[i - 1];
        shader.setUniform1f(prefix + "Hue", NormalizeHue(mHue[i] / 360.0f));
        shader.setUniform1f(prefix + "Saturation", mSaturation[i] / 100.0f);
        shader.setUniform1f(prefix + "Lightness", mLightness[i] / 100.0f);
        const ChannelRangeProperty::ChannelRangeData& range = mRanges.ranges[i - 1];
        // The bounds go out unscaled, so they have to be in the shader's unit for h, sixths of a
        // turn from -3 to 3, and not in degrees.
        shader.setUniform1f(prefix + "Start", range.start);
        shader.setUniform1f(prefix + "In", range.in);
        shader.setUniform1f(prefix + "Out", range.out);
        shader.setUniform1f(prefix + "End", range.end);
    }
    shader.setUniform1f("enableColorize", mColorize ? 1.0f : 0.0f);
    const float turns = mColorizeHue / 360.0f;
    // Wrapped into 0..1 instead of around zero: -90 degrees is -0.25 turn and is sent as 0.75.
    shader.setUniform1f("colorizeHue", turns - std::floor(turns));
    shader.setUniform1f("colorizeSaturation", mColorizeSaturation / 100.0f);
    shader.setUniform1f("colorizeLightness", mColorizeLightness / 100.0f);
}

} // namespace Core
} // namespace NQVideoEngine
