/*
 * Applies a set of colour adjustments and rounded corners in a single pass, with shader text
 * assembled from just the adjustments that are stored. setValueForSetting keeps the values and
 * flags a rebuild when a key appears or disappears; drawSelf calls buildShader, which regenerates
 * the program if flagged and records its terms in mTerms. The draw callback then uploads the
 * uniforms those terms need, mapped from the stored values. Moving a value of a key already
 * present therefore costs only a uniform update, while adding or removing a key costs a new
 * program.
 */
#include "effects/color/MultiColorAdjustEffect.h"

#include <cmath>

#include "core/TimeUnit.h"
#include "effects/color/StagePassDrawing.h"
#include "gl/GLPassRunner.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const MultiColorAdjustEffect::kMatchName = "JX_Multi_Color_Adjust";

using Key = MultiColorAdjustEffect::Settings;

// Zero lies in each range and is the neutral value, which is why an absent key can be read as 0.
// Keys with a lower bound of 0 can only be pushed one way.
const std::map<Key, Vec2T<float>> MultiColorAdjustEffect::kSettingValueRanges = {
    {MultiColorAdjustEffect::Brightness, {-1, 1}},
    {MultiColorAdjustEffect::Contrast, {-1, 1}},
    {MultiColorAdjustEffect::Saturation, {-1, 1}},
    {MultiColorAdjustEffect::Sharpness, {-1, 1}},
    {MultiColorAdjustEffect::Highlights, {0, 1}},
    {MultiColorAdjustEffect::Shadows, {0, 1}},
    {MultiColorAdjustEffect::Exposure, {-1, 1}},
    {MultiColorAdjustEffect::Hue, {0, 1}},
    {MultiColorAdjustEffect::Temperature, {-1, 1}},
    {MultiColorAdjustEffect::ChannelRed, {-1, 1}},
    {MultiColorAdjustEffect::ChannelGreen, {-1, 1}},
    {MultiColorAdjustEffect::ChannelBlue, {-1, 1}},
    {MultiColorAdjustEffect::TopLeftRadius, {0, 1}},
    {MultiColorAdjustEffect::TopRightRadius, {0, 1}},
    {MultiColorAdjustEffect::BottomRightRadius, {0, 1}},
    {MultiColorAdjustEffect::BottomLeftRadius, {0, 1}},
    {MultiColorAdjustEffect::Tint, {-1, 1}},
};

namespace {

const EffectRegistrar<MultiColorAdjustEffect> registrar{MultiColorAdjustEffect::kMatchName};

// The four corner radius bits ORed together, 0x1000 to 0x8000.
constexpr int kRadii = 0xF000;
// The red, green and blue channel bits ORed together, 0x200 to 0x800.
constexpr int kChannels = 0xE00;

// The value maps to a colour temperature around 6500 K: 1 gives 3000 K, which is warmer, and -1
// gives 10000 K, which is cooler. Dividing by the 6500 K colour makes 0 leave the pixel unchanged.
// The last line scales the result back to the luminance it had before, and the 1e-5 floor avoids
// dividing by zero on black.
const char* const kTemperatureFunctions = "vec3 blackbody(float kelvin)\n"
                                          "{\n"
                                          "    float k = clamp(kelvin, 1000.0, 40000.0) / 100.0;\n"
                                          "    vec3 rgb;\n"
                                          "    if (k <= 66.0) {\n"
                                          "        rgb.r = 1.0;\n"
                                          "        rgb.g = (99.4708025861 * log(k) - 161.1195681661) / 255.0;\n"
                                          "    } else {\n"
                                          "        rgb.r = 329.698727446 * pow(k - 60.0, -0.1332047592) / 255.0;\n"
                                          "        rgb.g = 288.1221695283 * pow(k - 60.0, -0.0255148492) / 255.0;\n"
                                          "    }\n"
                                          "    if (k >= 66.0) {\n"
                                          "        rgb.b = 1.0;\n"
                                          "    } else if (k <= 19.0) {\n"
                                          "        rgb.b = 0.0;\n"
                                          "    } else {\n"
                                          "        rgb.b = (138.5177312231 * log(k - 10.0) - 305.0447927307) / 255.0;\n"
                                          "    }\n"
                                          "    return clamp(rgb, 0.0, 1.0);\n"
                                          "}\n"
                                          "vec3 adjustTemperature(vec3 c, float v)\n"
                                          "{\n"
                                          "    float kelvin = clamp(6500.0 - 3500.0 * v, 1000.0, 40000.0);\n"
                                          "    vec3 result = c * blackbody(kelvin) / blackbody(6500.0);\n"
                                          "    const vec3 weights = vec3(0.2126, 0.7152, 0.0722);\n"
                                          "    return result * dot(c, weights) / max(dot(result, weights), 1e-5);\n"
                                          "}\n";

// Positive k moves x towards 1 and negative k towards 0 by that fraction of the distance: for x =
// 0.4, k = 0.5 gives 0.7 and k = -0.5 gives 0.2. Inputs in 0..1 therefore stay in 0..1.
const char* const kLevelFunctions = "float pushChannel(float x, float k)\n"
                                    "{\n"
                                    "    return k >= 0.0 ? x + (1.0 - x) * k : x * (1.0 - abs(k));\n"
                                    "}\n";

// p is measured from the centre of the view, so the signs of its two parts select the quadrant and
// with it the radius.
const char* const kCornerFunction = "float cornerRadius(vec2 p)\n"
                                    "{\n"
                                    "    if (p.x <= 0.0) {\n"
                                    "        return p.y >= 0.0 ? mTopLeft : mBottomLeft;\n"
                                    "    }\n"
                                    "    return p.y >= 0.0 ? mTopRight : mBottomRight;\n"
                                    "}\n";

// Used by both stages, because varyings have to be declared alike in the two for the program to
// link.
const char* const kSharpenVaryings = "varying vec2 leftTextureCoordinate;\n"
                                     "varying vec2 rightTextureCoordinate;\n"
                                     "varying vec2 topTextureCoordinate;\n"
                                     "varying vec2 bottomTextureCoordinate;\n"
                                     "varying float centerMultiplier;\n"
                                     "varying float edgeMultiplier;\n";

// A step of the fragment stage's main and the keys any of which bring it in, in the order the steps run.
struct Step {
    // One shared bit is enough to include the step, so a step that reads several values lists all
    // their keys.
    int keys;
    // Pasted into main without braces of its own, so local names such as t, i, q, p or r must be
    // unique across all steps.
    const char* text;
};

// Order matters, since each step works on the colour left by the one before. Sharpness follows the
// channel steps, but its four neighbours are read from the input again and do not carry the
// channel changes. Brightness clamps 1 - c before pow, because exposure can lift c above 1 and pow
// is undefined for a negative base. The corner step measures the distance to a rounded rectangle
// and fades alpha over one pixel; it comes last and changes alpha only.
const Step kSteps[] = {
    {Key::ChannelRed, "    c.r = pushChannel(c.r, channel.r);\n"},
    {Key::ChannelGreen, "    c.g = pushChannel(c.g, channel.g);\n"},
    {Key::ChannelBlue, "    c.b = pushChannel(c.b, channel.b);\n"},
    {Key::Sharpness,
        "    vec4 left = JX_DivideAlpha_4(texture2D(texture_j1x, leftTextureCoordinate));\n"
        "    vec4 right = JX_DivideAlpha_4(texture2D(texture_j1x, rightTextureCoordinate));\n"
        "    vec4 top = JX_DivideAlpha_4(texture2D(texture_j1x, topTextureCoordinate));\n"
        "    vec4 bottom = JX_DivideAlpha_4(texture2D(texture_j1x, bottomTextureCoordinate));\n"
        "    c = vec4(c.rgb * centerMultiplier - (left + right + top + bottom).rgb * edgeMultiplier,"
        " bottom.a);\n"},
    {Key::Hue,
        "    float yPrime = dot(c, kRGBToYPrime);\n"
        "    float i = dot(c, kRGBToI);\n"
        "    float q = dot(c, kRGBToQ);\n"
        "    float hueAngle = atan(q, i) - hueAdjust;\n"
        "    float chroma = sqrt(i * i + q * q);\n"
        "    vec4 yiq = vec4(yPrime, chroma * cos(hueAngle), chroma * sin(hueAngle), 0.0);\n"
        "    c.rgb = clamp(vec3(dot(yiq, kYIQToR), dot(yiq, kYIQToG), dot(yiq, kYIQToB)), 0.0, 1.0);\n"},
    {Key::Tint,
        "    float t = tint * 0.33;\n"
        "    if (t > 0.0) {\n"
        "        c.rgb = c.rgb * vec3(1.0 + 0.5 * t, 1.0 - t, 1.0 + 0.5 * t);\n"
        "    } else {\n"
        "        c.rgb = c.rgb * vec3(1.0 + 0.3 * t, 1.0 - 1.2 * t, 1.0 + 0.3 * t);\n"
        "    }\n"
        "    c.rgb = clamp(c.rgb, 0.0, 1.0);\n"},
    {Key::Saturation,
        "    float grey = dot(c.rgb, luminanceWeighting);\n"
        "    c.rgb = clamp(grey + (c.rgb - grey) * saturation, 0.0, 1.0);\n"},
    {Key::Highlights | Key::Shadows, "    c.rgb = min(max(c.rgb + shadows, 0.0) / (highlights + shadows), 1.0);\n"},
    {Key::Exposure, "    c.rgb = c.rgb * pow(2.0, exposure);\n"},
    {Key::Brightness,
        "    float power;\n"
        "    if (brightness > 0.0) {\n"
        "        power = 1.0 + 5.0 * brightness;\n"
        "    } else {\n"
        "        power = 1.0 / (1.0 - 2.5 * brightness);\n"
        "        c.rgb = c.rgb - (-brightness * 0.01);\n"
        "    }\n"
        "    c.rgb = 1.0 - pow(clamp(1.0 - c.rgb, 0.0, 1.0), vec3(power));\n"},
    {Key::Temperature, "    c.rgb = adjustTemperature(c.rgb, cct);\n"},
    {Key::Contrast, "    c.rgb = (c.rgb - 0.5) * contrast + 0.5;\n"},
    {kRadii,
        "    vec2 centre = viewSize / 2.0;\n"
        "    vec2 p = gl_FragCoord.xy - centre;\n"
        "    float r = cornerRadius(p);\n"
        "    c.a = c.a * (1.0 - smoothstep(0.0, 1.0, length(max(abs(p) - centre + r, 0.0)) - r));\n"},
};

// A one-float uniform, the key whose value it carries and how the value is mapped onto it.
struct ScalarUniform {
    Key key;
    const char* name;
    // A plain function pointer, so the lambdas in the table below cannot capture anything.
    float (*map)(float);
};

const ScalarUniform kScalarUniforms[] = {
    {Key::Brightness, "brightness", [](float v) { return v; }},
    {Key::Contrast, "contrast", [](float v) { return v + 1.0f; }},
    {Key::Saturation, "saturation", [](float v) { return v + 1.0f; }},
    {Key::Highlights, "highlights", [](float v) { return 1.0f - v; }},
    {Key::Shadows, "shadows", [](float v) { return v; }},
    {Key::Exposure, "exposure", [](float v) { return v * 2.0f; }},
    {Key::Hue, "hueAdjust", [](float v) { return v * 360.0f * 0.01745329238474369f; }},
    {Key::Temperature, "cct", [](float v) { return v; }},
    {Key::Tint, "tint", [](float v) { return v; }},
};

// True when at least one of the bits is set, not only when all are.
bool has(int keys, int bits)
{
    return (keys & bits) != 0;
}

} // namespace

MultiColorAdjustEffect::MultiColorAdjustEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
}

// Only the values are copied. mShader stays null and mRebuild true, so the copy generates its own
// program; copying the pointer would make both destructors delete the same shader.
MultiColorAdjustEffect::MultiColorAdjustEffect(const MultiColorAdjustEffect& other)
    : RenderEffect(other)
    , mValues(other.mValues)
{
}

MultiColorAdjustEffect::~MultiColorAdjustEffect()
{
    delete mShader;
}

Vec2T<float> MultiColorAdjustEffect::GetValueRangeForSetting(Settings key)
{
    // An unknown key yields the range 0..0, which makes setValueForSetting clamp its value to 0
    // and store nothing.
    auto found = kSettingValueRanges.find(key);
    return found == kSettingValueRanges.end() ? Vec2T<float>(0, 0) : found->second;
}

void MultiColorAdjustEffect::setValueForSetting(Settings key, float v)
{
    const Vec2T<float> range = GetValueRangeForSetting(key);
    // Has to come before the clamp: NaN fails both comparisons there and would end up as the upper
    // bound. Infinities also become 0 rather than the nearest bound.
    if (!std::isfinite(v)) {
        v = 0.0f;
    }
    v = v < range.x ? range.x : std::min(range.y, v);
    auto found = mValues.find(key);
    if (found != mValues.end()) {
        if (std::fabs(v) > 1e-6f) {
            // The key set is unchanged, so the current program still fits and only the uniform
            // will differ.
            found->second = v;
        } else {
            mValues.erase(found);
            // The program still contains the step of the removed key, so it has to be generated
            // again without it.
            mRebuild = true;
        }
        return;
    }
    if (v != 0.0f) {
        mValues.emplace(key, v);
        mRebuild = true;
    }
}

// An absent key reads as the neutral 0, so the draw callback can ask for a key that was never set,
// such as shadows when only highlights is stored.
float MultiColorAdjustEffect::getValueForSetting(Settings key) const
{
    auto found = mValues.find(key);
    return found == mValues.end() ? 0.0f : found->second;
}

int MultiColorAdjustEffect::validSettings() const
{
    int keys = 0;
    for (const auto& entry : mValues) {
        if (std::fabs(entry.second) > 1e-6f) {
            keys |= entry.first;
        }
    }
    return keys;
}

// Counts each stored key whatever its value. The program is built from this set, while
// validSettings decides whether there is anything to draw.
int MultiColorAdjustEffect::presentKeys() const
{
    int keys = 0;
    for (const auto& entry : mValues) {
        keys |= entry.first;
    }
    return keys;
}

std::string MultiColorAdjustEffect::VertexSource(int keys)
{
    // Without sharpening the stage only passes the quad through.
    if (!has(keys, Sharpness)) {
        return GLPassRunner::kQuadVertex;
    }
    // The flip uniform mirrors the vertical coordinate: at 1, y stays y + 0; at -1 it becomes -y +
    // 1. The neighbour steps carry the same sign. The centre weight 1 + 4s less four edge weights
    // of s leaves 1, so flat areas keep their colour however strong the sharpening is.
    return std::string("attribute vec2 position;\n"
                       "attribute vec2 inCoords;\n"
                       "varying vec2 textureCoords;\n"
                       "uniform float imageWidthFactor;\n"
                       "uniform float imageHeightFactor;\n"
                       "uniform float sharpness;\n"
                       "uniform lowp float flip;\n")
        + kSharpenVaryings
        + "void main()\n"
          "{\n"
          "    gl_Position = vec4(position, 0.0, 1.0);\n"
          "    textureCoords = vec2(inCoords.x, inCoords.y * sign(flip) + step(flip, 0.0));\n"
          "    vec2 widthStep = vec2(imageWidthFactor * sign(flip), 0.0);\n"
          "    vec2 heightStep = vec2(0.0, imageHeightFactor * sign(flip));\n"
          "    leftTextureCoordinate = textureCoords - widthStep;\n"
          "    rightTextureCoordinate = textureCoords + widthStep;\n"
          "    topTextureCoordinate = textureCoords + heightStep;\n"
          "    bottomTextureCoordinate = textureCoords - heightStep;\n"
          "    centerMultiplier = 1.0 + 4.0 * sharpness;\n"
          "    edgeMultiplier = sharpness;\n"
          "}\n";
}

// Reads the input as straight colour, appends the chosen steps and multiplies by alpha again at
// the end. Uniforms for the plain colour steps are declared whatever the keys; those tied to
// sharpening and corners are added only with their keys.
std::string MultiColorAdjustEffect::FragmentSource(int keys)
{
    std::string text = "varying vec2 textureCoords;\n"
                       "uniform sampler2D texture_j1x;\n"
                       "uniform float brightness;\n"
                       "uniform float contrast;\n"
                       "uniform float saturation;\n"
                       "uniform float sharpness;\n"
                       "uniform float highlights;\n"
                       "uniform float shadows;\n"
                       "uniform float exposure;\n"
                       "uniform float hueAdjust;\n"
                       "uniform float cct;\n"
                       "uniform float tint;\n"
                       "uniform vec3 channel;\n"
                       "const vec3 luminanceWeighting = vec3(0.2125, 0.7154, 0.0721);\n"
                       "const vec4 kRGBToYPrime = vec4(0.299, 0.587, 0.114, 0.0);\n"
                       "const vec4 kRGBToI = vec4(0.595716, -0.274453, -0.321263, 0.0);\n"
                       "const vec4 kRGBToQ = vec4(0.211456, -0.522591, 0.31135, 0.0);\n"
                       "const vec4 kYIQToR = vec4(1.0, 0.9563, 0.6210, 0.0);\n"
                       "const vec4 kYIQToG = vec4(1.0, -0.2721, -0.6474, 0.0);\n"
                       "const vec4 kYIQToB = vec4(1.0, -1.1070, 1.7046, 0.0);\n";
    text += kLevelFunctions;
    text += kTemperatureFunctions;
    if (has(keys, Sharpness)) {
        text += kSharpenVaryings;
    }
    if (has(keys, kRadii)) {
        text += "uniform vec2 viewSize;\n"
                "uniform float mTopLeft;\n"
                "uniform float mTopRight;\n"
                "uniform float mBottomRight;\n"
                "uniform float mBottomLeft;\n";
        text += kCornerFunction;
    }
    text += "void main()\n"
            "{\n"
            "    vec4 c = JX_DivideAlpha_4(texture2D(texture_j1x, textureCoords));\n";
    // The table order, not the numeric order of the key bits, decides the order of the steps in
    // main.
    for (const Step& step : kSteps) {
        if (has(keys, step.keys)) {
            text += step.text;
        }
    }
    // Uses the final alpha, so the corner fade reduces the colour together with the coverage and
    // the output stays premultiplied.
    text += "    gl_FragColor = vec4(c.rgb * c.a, c.a);\n"
            "}\n";
    return text;
}

// Does nothing while the key set is unchanged. Otherwise the old program is replaced and the terms
// of the new one are kept for the uniform upload.
void MultiColorAdjustEffect::buildShader()
{
    if (!mRebuild) {
        return;
    }
    const int keys = presentKeys();
    int terms = has(keys, Sharpness) ? Sharpness : 0;
    if (has(keys, kRadii)) {
        // One bit stands for all four corners, because the corner step needs the four radii
        // whichever of them is set; testing against kRadii still finds it.
        terms |= TopLeftRadius;
    }
    const int single[]
        = {ChannelRed, ChannelGreen, ChannelBlue, Hue, Tint, Saturation, Exposure, Brightness, Temperature, Contrast};
    for (int bit : single) {
        if (has(keys, bit)) {
            terms |= bit;
        }
    }
    // The shared step reads both uniforms, so both become terms even if one key is absent. With
    // shadows alone, highlights must still be uploaded as 1 (from the value 0); left at the GL
    // default of 0 it would remove the 1 from the divisor.
    if (has(keys, Highlights | Shadows)) {
        terms |= Highlights | Shadows;
    }
    delete mShader;
    mShader = new GLShader(VertexSource(keys), FragmentSource(keys), GLShaderTypeES2);
    // The names must match the attributes declared in the vertex stage.
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("inCoords", 1);
    // Describes the program just built, so the draw callback uploads uniforms by what the program
    // contains.
    mTerms = terms;
    mRebuild = false;
    ++mGenerations;
}

void MultiColorAdjustEffect::prepareForFrame(const TimeUnit& time)
{
    RenderEffect::prepareForFrame(time);
}

// Values survive; only the program is dropped, and the flag makes the next draw generate it again.
void MultiColorAdjustEffect::unprepare()
{
    delete mShader;
    mShader = nullptr;
    mRebuild = true;
}

bool MultiColorAdjustEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    // With no value that has an effect the draw is skipped before a program is generated, so an
    // effect left at its defaults builds none.
    if (!input || validSettings() == 0 || !mParent) {
        return false;
    }
    const Vec2i size = mParent->convertByResolutionRatio(workingSize());
    // Must precede the next call, which is handed mShader; it is null before the first build and
    // after unprepare.
    buildShader();
    return StagePassDrawing::drawWith(mParent, mShader, input, "texture_j1x", [this, size](GLShader& shader) {
        const auto value = [this](Settings key) { return getValueForSetting(key); };
        // The three channels share one vector, so it is set when any of them is present; the
        // absent ones pass 0, which their steps, if included, would leave without effect.
        if (has(mTerms, kChannels)) {
            shader.setUniform3f("channel", value(ChannelRed), value(ChannelGreen), value(ChannelBlue));
        }
        for (const ScalarUniform& uniform : kScalarUniforms) {
            if (has(mTerms, uniform.key)) {
                shader.setUniform1f(uniform.name, uniform.map(value(uniform.key)));
            }
        }
        if (has(mTerms, Sharpness)) {
            // One texel in texture coordinates: a width of 200 gives 0.005. The lower bound of 1
            // avoids dividing by zero for an empty size.
            shader.setUniform1f("imageWidthFactor", static_cast<float>(1.0 / std::max(size.x, 1)));
            shader.setUniform1f("imageHeightFactor", static_cast<float>(1.0 / std::max(size.y, 1)));
            // A full value of 1 becomes 1.5, which gives a centre weight of 7 and edge weights of
            // 1.5.
            shader.setUniform1f("sharpness", value(Sharpness) * 1.5f);
        }
        if (has(mTerms, kRadii)) {
            // Radii are fractions of half the shorter side, so the largest value gives fully round
            // ends and opposite corners cannot overlap. For 200 x 100, m is 50 and a value of 0.2
            // becomes 10 pixels.
            const float m = std::min(size.x, size.y) * 0.5f;
            shader.setUniform2f("viewSize", static_cast<float>(size.x), static_cast<float>(size.y));
            shader.setUniform1f("mTopLeft", value(TopLeftRadius) * m);
            shader.setUniform1f("mTopRight", value(TopRightRadius) * m);
            shader.setUniform1f("mBottomRight", value(BottomRightRadius) * m);
            shader.setUniform1f("mBottomLeft", value(BottomLeftRadius) * m);
        }
    });
}

} // namespace Core
} // namespace NQVideoEngine
