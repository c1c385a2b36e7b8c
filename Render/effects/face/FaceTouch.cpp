/*
 * Draws a layer through a fragment program generated from five streams and a skin hue. For each
 * frame prepareForFrame loads the streams into mValues and flags the program when its text no
 * longer fits; drawSelf then rebuilds it if needed and passes strengths and kernel weights as
 * uniforms. The stream setters change defaults rather than mValues, so a new value waits for the
 * next prepareForFrame. Since the text depends just on kernel side and operation mask, most
 * strength changes need no compile.
 */
#include "effects/face/FaceTouch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "properties/KeyframeStream.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const FaceTouch::kMatchName = "JX_Face_Touch";

namespace {

const EffectRegistrar<FaceTouch> registrar{FaceTouch::kMatchName};

constexpr float kMaxBlur = 30.0f;

float clamped(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

// colourOut is a global so that bilateralBlur can compare neighbours with the centre pixel; main
// must fill it before the call. This block leads the text because the later functions use its
// names.
const char* const kDeclarations = "varying vec2 textureCoords;\n"
                                  "uniform sampler2D videoTexture;\n"
                                  "uniform float skinColorRange;\n"
                                  "uniform float redden;\n"
                                  "uniform float whitening;\n"
                                  "uniform float pinking;\n"
                                  "uniform float skinHue;\n"
                                  "uniform vec2 viewSize;\n"
                                  "uniform lowp float flip;\n"
                                  "vec4 colourOut;\n"
                                  "const vec3 lumaWeights = vec3(0.299, 0.587, 0.114);\n";

const char* const kHue = R"(
vec3 rgb2hsv(vec3 c)
{
    vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    float e = 1.0e-10;
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

float skinTest(vec3 rgb, float range)
{
    float d = rgb2hsv(rgb).x - skinHue;
    if (abs(d) > 0.5) {
        d = d + sign(d);
    }
    return 1.0 - smoothstep(range - 0.01, range, abs(d) / 0.5);
}

float normpdf3(vec3 v)
{
    return 0.39894 * exp(-0.5 * dot(v, v) / 0.01) / 0.1;
}
)";

std::string literal(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", value);
    std::string s(text);
    if (s.find_first_of(".e") == std::string::npos) {
        s += ".0";
    }
    return s;
}

// Code for a clear bit is left out, and mask 0 returns the colour unchanged. The order matters, as
// each step works on the result of the one before.
std::string colorAdjust(int operations)
{
    std::string s = "vec4 colorAdjust(vec4 c)\n{\n";
    if (operations & FaceTouch::kWhiten) {
        // Screens the colour with itself, weighted by brightness: grey 0.5 at whitening 0.3 is
        // mixed with 0.75 by 0.15 and becomes 0.5375.
        s += "    c.rgb = clamp(mix(c.rgb, 1.0 - (1.0 - c.rgb) * (1.0 - c.rgb), whitening * dot(c.rgb, lumaWeights)), "
             "0.0, 1.0);\n";
    }
    if (operations & FaceTouch::kRedden) {
        s += "    {\n"
             "        vec3 r = mix(c.rgb, 1.0 - (1.0 - c.rgb) * (1.0 - c.rgb), 0.2 * redden);\n"
             "        vec3 s = mix(vec3(dot(r, lumaWeights)), r, 1.0 + redden);\n"
             "        vec3 q = mix(s.xyy, s, 0.5);\n"
             "        float l = dot(q, lumaWeights);\n"
             "        c.rgb = clamp(mix(s, mix(q, sqrt(q), l), redden * l), 0.0, 1.0);\n"
             "    }\n";
    }
    if (operations & FaceTouch::kPinking) {
        // The two weights of each channel add up to 1, so black and white keep their values. Blue
        // rises most: grey 0.25 has the target (0.35, 0.39, 0.44), rounded.
        s += "    {\n"
             "        vec3 p = vec3(0.41 * sqrt(c.r) + 0.59 * c.r, 0.568 * sqrt(c.g) + 0.432 * c.g,\n"
             "            0.7640001 * sqrt(c.b) + 0.2359999 * c.b);\n"
             "        c.rgb = clamp(mix(c.rgb, p, pinking * dot(c.rgb, lumaWeights)), 0.0, 1.0);\n"
             "    }\n";
    }
    return s + "    return c;\n}\n";
}

// The bilateral filter over a side x side window; the kernel weights come in the uniform array "kernel" (see
// FaceTouch::kernelWeights), so only the window size is written into the text.
std::string bilateral(int side)
{
    std::string s = "vec3 bilateralBlur(vec4 src)\n{\n";
    // No kernel array is declared here, which matches the empty result of kernelWeights(0).
    if (side == 0) {
        return s + "    return src.rgb;\n}\n";
    }
    // Side 9 gives 4: both loops run from -4 to 4, and adding 4 maps them to kernel[0..8]. The
    // bounds are written as literals because GLSL ES 1.00 may demand constant loop bounds.
    const std::string h = std::to_string((side - 1) / 2);
    return "uniform float kernel[" + std::to_string(side) + "];\n" + s
        + "    vec2 xy = textureCoords;\n"
          "    vec3 sum = vec3(0.0);\n"
          "    float Z = 0.0;\n"
          "    for (int i = -"
        + h + "; i <= " + h
        + "; ++i) {\n"
          "        for (int j = -"
        + h + "; j <= " + h
        + "; ++j) {\n"
          "            vec3 cc = texture2D(videoTexture, vec2(xy.x + float(i) / viewSize.x, (xy.y + float(j) / "
          "viewSize.y) * sign(flip) + step(flip, 0.0))).rgb;\n"
          "            float factor = normpdf3(cc - colourOut.rgb) * (kernel[j + "
        + h + "] * 0.25066426 * kernel[i + " + h
        + "]);\n"
          "            Z += factor;\n"
          "            sum += factor * cc;\n"
          "        }\n"
          "    }\n"
          "    return sum / Z;\n"
          "}\n";
}

} // namespace

const StreamTable<FaceTouch, FaceTouch::Parameters>& FaceTouch::streamTable()
{
    using Table = StreamTable<FaceTouch, Parameters>;
    using Row = Table::Row;
    // The row order is a contract: the setters and getters address these streams by index, 0 for
    // blur to 4 for pinking. The defaults here equal the initialisers in Parameters, so change
    // both together.
    static const Table table(&FaceTouch::mStreams,
        {
            Row("JX_Face_Touch-0001", "Skin Blur", PropertyValue::kOneD, 9).loads(&Parameters::blurAmount),
            Row("JX_Face_Touch-0002", "Skin Blur Range", PropertyValue::kOneD, 10).loads(&Parameters::skinColorRange),
            Row("JX_Face_Touch-0003", "Skin Whiten", PropertyValue::kOneD, 30).loads(&Parameters::whiten),
            Row("JX_Face_Touch-0004", "Skin Redden", PropertyValue::kOneD, 0).loads(&Parameters::redden),
            Row("JX_Face_Touch-0005", "Skin Pinking", PropertyValue::kOneD, 0).loads(&Parameters::pinking),
        });
    return table;
}

FaceTouch::FaceTouch(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
}

// The rebuild flag and built side keep their initial values, so the copy compiles its own program
// at its first draw.
FaceTouch::FaceTouch(const FaceTouch& other)
    : RenderEffect(other)
    , mValues(other.mValues)
    , mSkinHue(other.mSkinHue)
{
    streamTable().copy(*this, other);
}

FaceTouch::~FaceTouch() = default;

// A row without a stream is ignored silently. The getters read this same default back through
// defaultOf, not the value loaded for a frame.
void FaceTouch::setDefault(size_t row, float value)
{
    if (row < mStreams.size() && mStreams[row]) {
        mStreams[row]->setDefaultValue(PropertyValue(static_cast<double>(value), PropertyValue::kOneD));
    }
}

float FaceTouch::defaultOf(size_t row) const
{
    if (row < mStreams.size() && mStreams[row] && mStreams[row]->defaultValue()) {
        return static_cast<float>(mStreams[row]->defaultValue()->number());
    }
    return 0.0f;
}

void FaceTouch::setBlurAmount(float value)
{
    setDefault(0, clamped(value, 0.0f, kMaxBlur));
}
void FaceTouch::setSkinColorRange(float value)
{
    setDefault(1, clamped(value, 0.0f, 100.0f));
}
void FaceTouch::setWhiten(float value)
{
    setDefault(2, clamped(value, 0.0f, 100.0f));
}
void FaceTouch::setRedden(float value)
{
    setDefault(3, clamped(value, 0.0f, 100.0f));
}
void FaceTouch::setPinking(float value)
{
    setDefault(4, clamped(value, 0.0f, 100.0f));
}
// The hue has no stream: it goes straight into the uniforms of the next draw and needs no rebuild.
void FaceTouch::setSkinHue(float value)
{
    mSkinHue = clamped(value, 0.0f, 1.0f);
}
float FaceTouch::getBlurAmount() const
{
    return defaultOf(0);
}
float FaceTouch::getSkinColorRange() const
{
    return defaultOf(1);
}
float FaceTouch::getWhiten() const
{
    return defaultOf(2);
}
float FaceTouch::getRedden() const
{
    return defaultOf(3);
}
float FaceTouch::getPinking() const
{
    return defaultOf(4);
}

float FaceTouch::normpdf(float x, float sigma)
{
    const double exponent = -0.5 * static_cast<double>(x) * static_cast<double>(x)
        / (static_cast<double>(sigma) * static_cast<double>(sigma));
    return 0.39894f * std::exp(static_cast<float>(exponent)) / sigma;
}

// The side is odd so that the window has a centre pixel: 9 and 10 both give 9, 2 gives 1, and 30
// gives 29.
int FaceTouch::kernelSide(float blurAmount)
{
    // A NaN would pass through clamped and make the conversion to int undefined, so it is caught
    // first. Infinity also ends up as 0, not as the maximum.
    const float amount = std::isfinite(blurAmount) ? clamped(blurAmount, 0.0f, kMaxBlur) : 0.0f;
    const int n = static_cast<int>(amount);
    return n == 0 ? 0 : (n - 1) / 2 * 2 + 1;
}

std::vector<float> FaceTouch::kernelWeights(int side)
{
    std::vector<float> k(static_cast<size_t>(std::max(side, 0)));
    const int h = (side - 1) / 2;
    // The test on side is needed because h is 0 for side 0 as well, and the loop would write into
    // an empty vector. For side 9, i = 4 fills both k[0] and k[8].
    for (int i = 0; side > 0 && i <= h; ++i) {
        k[static_cast<size_t>(h + i)] = k[static_cast<size_t>(h - i)] = normpdf(static_cast<float>(i), 10.0f);
    }
    return k;
}

// Alpha is premultiplied in the texture: main divides it out before the colour work and multiplies
// it back at the end, and the early return at alpha 0 avoids a division by zero. The skin test can
// precede the division because scaling a colour keeps its hue. It acts as a switch: any s above 0
// selects the blur.
std::string FaceTouch::fragmentSource(float blurAmount, int operations)
{
    return std::string(kDeclarations) + colorAdjust(operations) + kHue + bilateral(kernelSide(blurAmount))
        + "void main()\n"
          "{\n"
          "    vec2 uv = vec2(textureCoords.x, textureCoords.y * sign(flip) + step(flip, 0.0));\n"
          "    colourOut = texture2D(videoTexture, uv);\n"
          "    if (colourOut.a <= 0.0) {\n"
          "        gl_FragColor = vec4(0.0);\n"
          "        return;\n"
          "    }\n"
          "    float s = skinTest(colourOut.rgb, skinColorRange);\n"
          "    colourOut.rgb /= colourOut.a;\n"
          "    if (s > 0.0) {\n"
          "        colourOut.rgb = bilateralBlur(colourOut);\n"
          "    }\n"
          "    vec4 final = colorAdjust(colourOut);\n"
          "    gl_FragColor = vec4(final.rgb * final.a, final.a);\n"
          "}\n";
}

FaceTouch::Uniforms FaceTouch::uniforms() const
{
    return {mValues.skinColorRange / 100.0f, mValues.whiten / 100.0f, mValues.redden / 100.0f, mValues.pinking / 100.0f,
        mSkinHue};
}

void FaceTouch::prepareForFrame(const TimeUnit& time)
{
    streamTable().load(*this, JxSeconds2Milli(time.seconds()), mValues);
    // A strength below 1 on the 0..100 scale counts as off, so 0.5 leaves the operation out of the
    // program.
    const int operations = (mValues.whiten >= 1.0f ? kWhiten : 0) | (mValues.redden >= 1.0f ? kRedden : 0)
        | (mValues.pinking >= 1.0f ? kPinking : 0);
    // Comparing sides rather than amounts spares compiles: going from 9 to 10 keeps side 9, while
    // 11 needs a new program.
    if (operations != mOperations || kernelSide(mValues.blurAmount) != mBuiltSide) {
        mOperations = operations;
        mRebuild = true;
    }
    RenderEffect::prepareForFrame(time);
}

void FaceTouch::buildShader()
{
    // The test on mShader makes the next draw try again if the last build left no program.
    if (!mRebuild && mShader) {
        return;
    }
    GLShaderProperty property;
    property.vertex = GLPassRunner::kPlainQuadVertex;
    property.fragment = fragmentSource(mValues.blurAmount, mOperations);
    // The assignment below destroys the old program, which earlier passes gave to the runner as a
    // raw pointer, so the runner lets go first.
    mRunner.release();
    mShader = GLPassRunner::NewProgram(property);
    mBuiltSide = kernelSide(mValues.blurAmount);
    mRebuild = false;
    ++mBuilds;
}

bool FaceTouch::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    RenderLayer* host = parent();
    if (!input || host == nullptr) {
        return false;
    }
    buildShader();
    const Vec2i size = host->convertByResolutionRatio(workingSize());
    const Uniforms u = uniforms();
    GLPass pass;
    pass.shader = mShader.get();
    pass.inputs = {GLPassInput("videoTexture", input)};
    pass.values = {GLPassValue::Float("viewSize", static_cast<float>(size.x), static_cast<float>(size.y)),
        GLPassValue::Float("redden", u.redden), GLPassValue::Float("skinHue", u.skinHue),
        GLPassValue::Float("pinking", u.pinking), GLPassValue::Float("whitening", u.whitening),
        GLPassValue::Float("skinColorRange", u.skinColorRange)};
    // Taken from mBuiltSide, not the current amount, so the number of weights equals the array
    // size compiled into the program.
    const std::vector<float> kernel = kernelWeights(mBuiltSide);
    for (size_t i = 0; i < kernel.size(); ++i) {
        pass.values.push_back(GLPassValue::Float("kernel[" + std::to_string(i) + "]", kernel[i]));
    }
    return mRunner.draw(host, pass);
}

// mBuiltSide may stay as it is, because the rebuild flag alone forces a new build, which sets it
// again.
void FaceTouch::unprepare()
{
    mRunner.release();
    mShader.reset();
    mOperations = 0;
    mRebuild = true;
    RenderEffect::unprepare();
}

bool FaceTouch::hasAnimation()
{
    return streamTable().animated(*this);
}

} // namespace Core
} // namespace NQVideoEngine
