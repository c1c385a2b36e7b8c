/*
 * Blurs a layer in a single pass by summing samples along a path through each pixel, either a line
 * towards a centre or an arc around it. The constructor registers one program per blur type, with
 * source assembled from a common header, a type-specific loop and a footer. prepareForFrame loads
 * the animated values and drops the cached program when the type changes; drawSelf then fetches
 * the program by name and sets its uniforms. The path formulas exist twice, in the shader text and
 * in drawSelf's estimate of the sample count, and the two have to stay in step.
 */
#include "effects/blur/CCRadialBlur.h"

#include <algorithm>
#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/corelog.h"
#include "gl/GLPassRunner.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const CCRadialBlur::kMatchName = "CC Radial Blur";

namespace {

// Built during static initialisation; kMatchName is a constant-initialised literal, so it is
// already set whatever the order of dynamic initialisers.
const EffectRegistrar<CCRadialBlur> registrar{CCRadialBlur::kMatchName};

// Opens main and leaves it open: the snippet continues the body and kFooter closes it. Reads
// outside the image give transparent black through pixelStrength. For sourceFlip 1 readTexture
// keeps y, for -1 it reads 1 - y. pos counts pixels from the top, hence the 1 - y here and again
// in readAt. With quality 0.1 the step is 1 / 0.1^1.5, about 31.6 pixels. samples starts at 1 for
// the pixel itself.
const char* const kHeader = R"(
varying vec2 textureCoords;
uniform vec2 texSize;
uniform float sampleCap;
uniform sampler2D texture_j1x;
uniform vec2 center;
uniform float blur;
uniform float quality;
uniform float sourceFlip;
const float degreesToRadiansFactor = 0.017453292519943;
float pixelStrength(vec2 pos)
{
    return step(0.0, pos.x) * (1.0 - step(1.0, pos.x)) * step(0.0, pos.y) * (1.0 - step(1.0, pos.y));
}
vec4 readTexture(sampler2D tex, vec2 pos)
{
    return texture2D(tex, vec2(pos.x, pos.y * sign(sourceFlip) + step(sourceFlip, 0.0))) * pixelStrength(pos);
}
mat2 rotate2d(float a)
{
    return mat2(cos(a), -sin(a), sin(a), cos(a));
}
vec4 readAt(vec2 q)
{
    return readTexture(texture_j1x, vec2(q.x / texSize.x, 1.0 - q.y / texSize.y));
}
void main()
{
    vec4 color = readTexture(texture_j1x, textureCoords);
    vec2 pos = vec2(textureCoords.x, 1.0 - textureCoords.y) * texSize;
    float stepSize = 1.0 / pow(quality, 1.5);
    float weight = 1.0;
    float samples = 1.0;
)";

const char* const kFooter = "    gl_FragColor = color;\n}\n";

// A loop over i = 1, 1 + stepSize, ... while i compares with the length as given, body in between.
std::string loop(const char* length, const char* comparison, const char* body)
{
    // GLSL ES 1.00 wants a constant loop bound, so the largest count is written into the source
    // and the sampleCap uniform narrows it by widening the step.
    const std::string cap = std::to_string(CCRadialBlur::kMaxSamples);
    // A length of 5000 with step 1 and cap 2048 gets step 2.44, so the path is still covered to
    // its end. A length below 1 leaves the loop at i = 1, before anything is added; this also
    // covers length 0, where i / length is not reached, and the pixel keeps its own colour because
    // samples is still 1.
    return std::string("    stepSize = max(min(stepSize, ") + length + "), " + length + " / sampleCap);\n"
        + "    for (int n = 0; n <= " + cap + "; ++n) {\n" + "        float i = 1.0 + float(n) * stepSize;\n"
        + "        if (!(i " + comparison + " " + length + ")) {\n" + "            break;\n" + "        }\n"
        + "        float p = i / " + length + ";\n" + body + "    }\n" + "    color = color / samples;\n";
}

// The type-specific part of main: it computes the path length in pixels and then loops along it,
// with p running from near 0 to 1. Types outside the enum, such as 4, give an empty string.
std::string snippet(int type)
{
    const char* zoomOne = "        color += readAt(pos - p * dir * k) * weight;\n"
                          "        samples += weight;\n";
    // The weight falls linearly to 0 at the far end of the path, and samples adds the same weights
    // so that the average stays normalised.
    const char* fadingOne = "        weight = 1.0 - p;\n"
                            "        color += readAt(pos - p * dir * k) * weight;\n"
                            "        samples += weight;\n";
    const char* zoomTwo = "        color += readAt(pos - p * dir * k) * weight;\n"
                          "        color += readAt(pos + p * dir * k) * weight;\n"
                          "        samples += 2.0 * weight;\n";
    const char* turnOne = "        color += readAt((pos - center) * rotate2d(-radial * p) + center) * weight;\n"
                          "        samples += weight;\n";
    const char* fadingTurn = "        weight = 1.0 - p;\n"
                             "        color += readAt((pos - center) * rotate2d(-radial * p) + center) * weight;\n"
                             "        samples += weight;\n";
    const char* turnTwo = "        color += readAt((pos - center) * rotate2d(radial * p) + center) * weight;\n"
                          "        color += readAt((pos - center) * rotate2d(-radial * p) + center) * weight;\n"
                          "        samples += 2.0 * weight;\n";
    // k keeps the sign of the amount, so a negative one samples away from the centre; the length
    // needs the absolute value. Amount 100 gives k = 0.5: a pixel 200 pixels from the centre
    // averages over the 100 pixels towards it.
    const std::string zoom = "    float k = blur / 200.0;\n"
                             "    vec2 dir = pos - center;\n"
                             "    float len = length(dir) * abs(k);\n";
    switch (type) {
    case CCRadialBlur::Zoom:
        return zoom + loop("len", "<=", zoomOne);
    case CCRadialBlur::FadingZoom:
        return zoom + loop("len", "<=", fadingOne);
    case CCRadialBlur::ZoomBothWays:
        // Half the one-way factor, because the same offset is sampled on both sides. The sign of
        // the amount makes no difference here.
        return "    float k = abs(blur) / 400.0;\n"
               "    vec2 dir = pos - center;\n"
               "    float len = length(dir) * k;\n"
            + loop("len", "<=", zoomTwo);
    case CCRadialBlur::Rotation:
    case CCRadialBlur::FadingRotation:
        // The path is an arc: radius times angle gives its length in pixels, so outer pixels take
        // more samples than inner ones. Amount 10 turns through 20 degrees.
        return "    float dist = distance(pos, center);\n"
               "    float radial = blur * 2.0 * degreesToRadiansFactor;\n"
               "    float L = abs(dist * radial);\n"
            + loop("L", "<", type == CCRadialBlur::Rotation ? turnOne : fadingTurn);
    case CCRadialBlur::RotationBothWays:
        // Here amount 10 turns 10 degrees to either side, 20 in total, so the angle has no factor
        // of 2.
        return "    float dist = distance(pos, center);\n"
               "    float radial = blur * degreesToRadiansFactor;\n"
               "    float L = abs(dist * radial);\n"
            + loop("L", "<=", turnTwo);
    default:
        return std::string();
    }
}

} // namespace

const StreamTable<CCRadialBlur>& CCRadialBlur::streamTable()
{
    using Row = StreamTable<CCRadialBlur>::Row;
    // Built once, on first use, and shared by all instances. The type row names a stream but no
    // field to load, since prepareForFrame reads that stream itself in order to notice a change of
    // type.
    static const StreamTable<CCRadialBlur> table(&CCRadialBlur::mStreams,
        {
            Row("CC Radial Blur-0001", "type", PropertyValue::kOneD, 6, true).in(&CCRadialBlur::mTypeStream),
            Row("CC Radial Blur-0002", "amount", PropertyValue::kOneD, 0)
                .in(&CCRadialBlur::mAmountStream)
                .loads(&CCRadialBlur::mAmount),
            Row("CC Radial Blur-0003", "quality", PropertyValue::kOneD, 10)
                .in(&CCRadialBlur::mQualityStream)
                .loads(&CCRadialBlur::mQuality),
            Row("CC Radial Blur-0004", "center", PropertyValue::kSpatial2D)
                .in(&CCRadialBlur::mCenterStream)
                .loads(&CCRadialBlur::mCenter),
        });
    return table;
}

CCRadialBlur::CCRadialBlur(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
    // All types are registered up front because the type can be animated and change from one frame
    // to the next.
    for (BlurType type : {FadingZoom, ZoomBothWays, FadingRotation, Rotation, RotationBothWays, Zoom}) {
        buildShaderString(type);
    }
}

// Takes over the loaded values but not the program or the logging state: the copy registers
// nothing and looks its program up at its first draw.
CCRadialBlur::CCRadialBlur(const CCRadialBlur& other)
    : RenderEffect(other)
    , mBlurType(other.mBlurType)
    , mAmount(other.mAmount)
    , mQuality(other.mQuality)
{
    streamTable().copy(*this, other);
}

CCRadialBlur::~CCRadialBlur() = default;

std::string CCRadialBlur::FragmentSource(int type)
{
    return kHeader + snippet(type) + kFooter;
}

void CCRadialBlur::buildShaderString(BlurType type)
{
    GLShaderProperty property = GLPassRunner::QuadProgram(FragmentSource(type));
    property.priority = GLShaderCachePriority3;
    // drawSelf rebuilds this name, for example the match name followed by _6, to find the program,
    // so both places must change together.
    GLPassRunner::RegisterProgram(mParent, matchName() + "_" + std::to_string(static_cast<int>(type)), property);
}

bool CCRadialBlur::hasAnimation()
{
    return streamTable().animated(*this);
}

void CCRadialBlur::unprepare()
{
    mProgram.reset();
    RenderEffect::unprepare();
}

void CCRadialBlur::prepareForFrame(const TimeUnit& time)
{
    const long long at = JxSeconds2Milli(time.seconds());
    // Starting from the current type keeps it when there is no stream.
    float type = static_cast<float>(mBlurType);
    if (mTypeStream) {
        KeyframeStream::LoadValueForTime(mTypeStream, at, &type, false);
    }
    // Converting NaN or a float beyond the int range is undefined, so those become 0, a type with
    // no program, and drawSelf then returns false. Fractions are cut off: 6.9 selects type 6.
    const int truncated = std::isfinite(type) && std::fabs(type) < 1.0e6f ? static_cast<int>(type) : 0;
    if (truncated != mBlurType) {
        mBlurType = truncated;
        // The cached program belongs to the old type; drawSelf looks up the new one.
        mProgram.reset();
    }
    streamTable().load(*this, at);
    RenderEffect::prepareForFrame(time);
}

// Shares the frame's budget of 2^27 samples among the pixels. 1920 x 1080 is 2073600 pixels, which
// gives 64 samples a path. Up to 65536 pixels the full 2048 remain, and above 4194304 pixels the
// minimum of 32 holds even though the total then exceeds the budget.
int CCRadialBlur::SampleCap(long long pixels)
{
    if (pixels <= 0) {
        return kMaxSamples;
    }
    const long long cap = kMaxSamplesPerFrame / pixels;
    return static_cast<int>(std::min<long long>(std::max<long long>(cap, kMinSamples), kMaxSamples));
}

bool CCRadialBlur::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || !PassDrawing::glSettings(mParent)) {
        return false;
    }
    if (!mProgram) {
        mProgram = PassDrawing::registeredProgram(mParent, matchName() + "_" + std::to_string(mBlurType));
    }
    if (!mProgram) {
        return false;
    }
    const LayerSizeExtendData& extend = mParent->layerSizeExtendData();
    const Vec2i size = mParent->convertByResolutionRatio(extend.size);
    const Vec2T<float> centre = mParent->convertByResolutionRatio(mCenter);
    const Vec2T<float> shift = mParent->convertByResolutionRatio(extend.offset);
    // The step size divides by a power of the quality, so zero, negative and non-finite values
    // fall back to 10.
    const float quality = std::isfinite(mQuality) && mQuality > 0.0f ? mQuality : 10.0f;
    const int cap = SampleCap(static_cast<long long>(std::max(size.x, 1)) * std::max(size.y, 1));
    // The longest path, from the corner furthest from the centre, as the program measures it.
    const float cx = centre.x + shift.x;
    const float cy = centre.y + shift.y;
    // The furthest corner lies at the larger of the two side distances on either axis, which also
    // holds for a centre outside the layer.
    const float reach
        = std::hypot(std::max(std::fabs(cx), std::fabs(size.x - cx)), std::max(std::fabs(cy), std::fabs(size.y - cy)));
    const float amount = std::isfinite(mAmount) ? std::fabs(mAmount) : 0.0f;
    const bool turning = mBlurType == Rotation || mBlurType == FadingRotation || mBlurType == RotationBothWays;
    // Path length per pixel of distance from the centre, with the same factors as the snippets: 2
    // times the angle in radians for one-way turns, 1 / 200 for one-way zooms, and half of either
    // for both ways.
    const float perPixel = turning ? amount * (mBlurType == RotationBothWays ? 1.0f : 2.0f) * 0.017453292f
                                   : amount / (mBlurType == ZoomBothWays ? 400.0f : 200.0f);
    const double step = 1.0 / std::pow(quality / 100.0, 1.5);
    // Amount 100 as a zoom with reach 1100 makes a path of 550 pixels; at quality 10 the step is
    // about 31.6, so some 17 samples are wanted.
    const double wanted = static_cast<double>(reach) * perPixel / step;
    const bool capped = wanted > cap;
    if (capped && !mLoggedCap) {
        JXLogWarn(
            "radial blur of amount %g limited to %d samples a path on a %dx%d layer", mAmount, cap, size.x, size.y);
    }
    // Remembering the state logs the warning when capping begins rather than on every capped
    // frame; a frame under the cap arms it again.
    mLoggedCap = capped;
    GLPass pass;
    pass.shader = mProgram.get();
    pass.inputs = {GLPassInput("texture_j1x", input, 0)};
    // The program flips when it samples: the quad stage passes the coordinates through.
    pass.flipFromInput = false;
    // A non-finite amount is sent as 0, which makes the path empty and draws the input unblurred.
    // The centre is moved by the layer's growth offset so that it stays on the same image point.
    pass.values = {
        GLPassValue::Float("sourceFlip", input->flipped ? -1.0f : 1.0f),
        GLPassValue::Float("texSize", static_cast<float>(size.x), static_cast<float>(size.y)),
        GLPassValue::Float("center", centre.x + shift.x, centre.y + shift.y),
        GLPassValue::Float("blur", std::isfinite(mAmount) ? mAmount : 0.0f),
        GLPassValue::Float("quality", quality / 100.0f),
        GLPassValue::Float("sampleCap", static_cast<float>(cap)),
    };
    GLPassRunner runner;
    return runner.draw(mParent, pass);
}

} // namespace Core
} // namespace NQVideoEngine
