/*
 * Draws rays of light spreading from a centre point that may lie outside the layer.
 * prepareForFrame loads the parameters and creates the GodRayJFRender. drawSelf limits the centre,
 * sizes a ray texture that covers both layer and centre at a reduced resolution, has mRays fill
 * it, and runs the program below to turn it into rays. The C++ side and the shader share one
 * coordinate system, layer pixels divided by the step, with offset added only when the ray texture
 * is addressed.
 */
#include "effects/blur/GodRayEffect.h"

#include <algorithm>
#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/corelog.h"
#include "effects/blur/DistanceField.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const GodRayEffect::kMatchName = "JX_God_Ray";

namespace {

const EffectRegistrar<GodRayEffect> registrar{GodRayEffect::kMatchName};

// shine compares the ray texture at a point with the texture l units nearer the centre and divides
// by l; capping l at the distance y keeps the second sample from passing the centre. main averages
// three such values, one step apart along the ray, and takes the plain input within half a unit of
// the centre, where no direction exists. Unless only the rays are wanted, they are screened over
// the input where both have coverage. The output is premultiplied.
const char* const kFragment = R"(
varying vec2 uv;
uniform vec2 viewSize;
uniform sampler2D videoTexture;
uniform float sourceFlip;
uniform sampler2D shadowTexture;
uniform vec2 offset;
uniform vec2 sSize;
uniform vec2 radialCenter;
uniform float shadowLength;
uniform float exposure;
uniform float uStep;
uniform float shadowOnly;
vec4 shine(vec2 p)
{
    vec2 v = p - radialCenter;
    float y = length(v);
    if (y < 0.5) {
        return texture2D(shadowTexture, (p + offset) / sSize) * 1000.0;
    }
    float a = atan(y / (800.0 * uStep));
    float l = min(y, shadowLength * sin(a));
    vec4 c0 = texture2D(shadowTexture, (p + offset) / sSize);
    vec4 c1 = texture2D(shadowTexture, (p + offset - normalize(v) * l) / sSize);
    return abs(c0 - c1) / max(1.0, l) * 1000.0;
}
void main()
{
    vec4 base = sourceFlip > 0.0 ? texture2D(videoTexture, uv) : texture2D(videoTexture, vec2(uv.x, 1.0 - uv.y));
    vec2 f = uv * viewSize * uStep;
    vec2 d = f - radialCenter;
    float len = length(d);
    vec4 k;
    if (len <= 0.5) {
        k = base;
    } else {
        vec2 u = d / len;
        k = (shine(f) + shine(radialCenter + (len + uStep) * u) + shine(radialCenter + (len - uStep) * u)) * 0.33333;
    }
    k = clamp(k * exp2(exposure), 0.0, 1.0);
    if (shadowOnly < 0.5) {
        float a = k.a + base.a * (1.0 - k.a);
        vec3 screen = vec3(1.0) - (vec3(1.0) - base.rgb) * (vec3(1.0) - k.rgb);
        vec3 rgb = a > 0.0
            ? (1.0 - k.a / a) * base.rgb + (k.a / a) * ((1.0 - base.a) * k.rgb + base.a * screen)
            : vec3(0.0);
        gl_FragColor = vec4(rgb * a, a);
    } else {
        gl_FragColor = vec4(k.rgb * k.a, k.a);
    }
}
)";

} // namespace

const StreamTable<GodRayEffect>& GodRayEffect::streamTable()
{
    using Row = StreamTable<GodRayEffect>::Row;
    static const StreamTable<GodRayEffect> table(&GodRayEffect::mStreams,
        {
            Row("JX_God_Ray-0001", "God Ray Threshold", PropertyValue::kOneD, 50)
                .loads(&GodRayEffect::mThreshold, true),
            Row("JX_God_Ray-0002", "God Ray ThresholdSmooth", PropertyValue::kOneD, 0)
                .loads(&GodRayEffect::mSmoothness, true),
            Row("JX_God_Ray-0003", "God Ray Center", PropertyValue::kSpatial2D, PropertyValue(Vec2T<float>(0, 0), true))
                .loads(&GodRayEffect::mCenter),
            Row("JX_God_Ray-0004", "God Ray ShineLength", PropertyValue::kOneD, 2048)
                .loads(&GodRayEffect::mShineLength),
            Row("JX_God_Ray-0005", "God Ray Exposure", PropertyValue::kOneD, 10).loads(&GodRayEffect::mExposure, true),
            Row("JX_God_Ray-0006", "God Ray Quality", PropertyValue::kOneD, 1).loads(&GodRayEffect::mQuality, true),
            Row("JX_God_Ray-0007", "God Ray RayOnly", PropertyValue::kOneD, PropertyValue(false))
                .loads(&GodRayEffect::mRayOnly),
        });
    return table;
}

GodRayEffect::GodRayEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
    // Registered under the match name, which drawSelf uses for its lookup.
    GLPassRunner::RegisterProgram(host, kMatchName, kFragment);
}

GodRayEffect::GodRayEffect(const GodRayEffect& other)
    : RenderEffect(other)
{
    streamTable().copy(*this, other);
}

GodRayEffect::~GodRayEffect()
{
    delete mRays;
}

void GodRayEffect::unprepare()
{
    mShader.reset();
    delete mRays;
    // Null tells prepareForFrame to create a new one and keeps the destructor from deleting it
    // twice.
    mRays = nullptr;
    RenderEffect::unprepare();
}

bool GodRayEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

void GodRayEffect::prepareForFrame(const TimeUnit& time)
{
    streamTable().load(*this, JxSeconds2Milli(time.seconds()));
    // Keeps the smoothness above zero even when its stream holds the default 0.
    mSmoothness = std::max(0.01f, mSmoothness);
    // Scaled in place, which relies on the load above having just rewritten the value; otherwise
    // it would grow fourfold with each frame. The shader uses it as a power of two, so a loaded
    // 0.25 doubles the brightness.
    mExposure *= 4.0f;
    RenderEffect::prepareForFrame(time);
    if (mRays == nullptr && mParent != nullptr) {
        mRays = new GodRayJFRender(mParent);
    }
}

bool GodRayEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || !PassDrawing::glSettings(mParent) || mRays == nullptr) {
        return false;
    }
    if (!mShader) {
        mShader = PassDrawing::registeredProgram(mParent, kMatchName);
    }
    if (!mShader) {
        return false;
    }
    const Vec2i size = workingSize();
    if (size.x <= 0 || size.y <= 0) {
        return false;
    }
    // A component that is NaN or infinite becomes 0, since the limits further down could not bring
    // a NaN into range.
    Vec2T<float> centre(std::isfinite(mCenter.x) ? mCenter.x : 0.0f, std::isfinite(mCenter.y) ? mCenter.y : 0.0f);
    // Flips to a bottom-up y while centre and size are still in the same unconverted units: 100 in
    // a height of 1080 becomes 980.
    centre.y = static_cast<float>(size.y) - centre.y;
    const Vec2i s = mParent->convertByResolutionRatio(size);
    centre = mParent->convertByResolutionRatio(centre);
    const Vec2T<float> middle(static_cast<float>(s.x) / 2.0f, static_cast<float>(s.y) / 2.0f);
    const float dx = centre.x - middle.x;
    const float dy = centre.y - middle.y;
    const float reach = kMaxCentreSides * static_cast<float>(std::max(s.x, s.y));
    const float away = std::hypot(dx, dy);
    const bool far = away > reach;
    if (far) {
        // Moves the centre along its line to the middle of the layer, so the direction of the rays
        // is kept. If away is twice reach, both dx and dy are halved.
        centre = Vec2T<float>(middle.x + dx * (reach / away), middle.y + dy * (reach / away));
        if (!mLoggedFarCentre) {
            JXLogWarn("god ray centre %.0f pixels from a %dx%d layer pulled in to %.0f", away, s.x, s.y, reach);
        }
    }
    // Following the current state gives one warning per excursion: it is logged again only after
    // the centre has been back within reach.
    mLoggedFarCentre = far;
    // Far centres are pulled in so that the ray texture stays bounded; their rays are nearly parallel anyway.
    const float limitX = static_cast<float>(std::max(kMaxRayExtent, s.x));
    const float limitY = static_cast<float>(std::max(kMaxRayExtent, s.y));
    // Bounds the extent computed below as well as the centre. With a limit of 4000 and a width of
    // 1000 the centre may lie between -3000 and 4000, and either end makes the extent exactly
    // 4000.
    centre.x = std::min(std::max(centre.x, static_cast<float>(s.x) - limitX), limitX);
    centre.y = std::min(std::max(centre.y, static_cast<float>(s.y) - limitY), limitY);
    // Quality menus left below 1 draw at full resolution.
    const int n = std::max(mQuality + 1, 1);
    const float step = static_cast<float>(n);
    const Vec2T<float> sf(static_cast<float>(s.x), static_cast<float>(s.y));
    // The box around the layer and the centre. For a width of 1000, a centre at -200 and a step of
    // 2, the extent is 1200, the ray texture is 600 wide and offset is 100, so layer pixel 0 is
    // found at 100 / 600.
    const Vec2T<float> extent(
        std::max(sf.x, centre.x) - std::min(centre.x, 0.0f), std::max(sf.y, centre.y) - std::min(centre.y, 0.0f));
    const Vec2T<float> raySize(extent.x / step, extent.y / step);
    const Vec2T<float> offset(std::fabs(std::min(centre.x, 0.0f)) / step, std::fabs(std::min(centre.y, 0.0f)) / step);
    // Snapped to the middle of a texel. In the example above it is -99.5, or 0.5 once offset is
    // added. mRays gets the sum, whereas the shader gets the bare value and adds offset itself
    // when sampling.
    const Vec2T<float> rayCentre(std::floor(centre.x / step) + 0.5f, std::floor(centre.y / step) + 0.5f);
    mRays->draw(input, sf, raySize, offset, Vec2T<float>(rayCentre.x + offset.x, rayCentre.y + offset.y), 2048.0f,
        Vec2T<float>(mThreshold, mSmoothness), n);
    const std::shared_ptr<GLTexture> rays = mRays->readTexture();
    if (!rays) {
        return false;
    }
    GLPass pass;
    pass.shader = mShader.get();
    pass.inputs = {GLPassInput("videoTexture", input, 0), GLPassInput("shadowTexture", rays, 1)};
    // The program flips when it samples the input: the quad stage passes the coordinates through.
    pass.flipFromInput = false;
    // Lengths are divided by the step because the shader works in ray texture units. sourceFlip is
    // negative for a flipped input, which makes the program sample it at 1 - uv.y.
    pass.values = {
        GLPassValue::Float("viewSize", sf.x, sf.y),
        GLPassValue::Float("sourceFlip", input->flipped ? -1.0f : 1.0f),
        GLPassValue::Float("offset", offset.x, offset.y),
        GLPassValue::Float("sSize", raySize.x, raySize.y),
        GLPassValue::Float("radialCenter", rayCentre.x, rayCentre.y),
        GLPassValue::Float("shadowLength", mShineLength / step),
        GLPassValue::Float("exposure", mExposure),
        GLPassValue::Float("uStep", static_cast<float>(1.0 / n)),
        GLPassValue::Float("shadowOnly", mRayOnly ? 1.0f : 0.0f),
    };
    return mRunner.draw(mParent, pass);
}

} // namespace Core
} // namespace NQVideoEngine
