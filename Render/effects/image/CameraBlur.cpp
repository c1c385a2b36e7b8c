/*
 * Blurs the layer with a lens-shaped kernel whose radius varies per pixel according to a blur map
 * and a focal distance. prepareForFrame creates two helpers and derives the map settings from the
 * stream values; drawSelf then has one helper build row-wise prefix sums of the input, obtains the
 * map from another layer, the input, a generated shape or a default texture, and runs the final
 * pass. That pass averages the kernel from the sums and mixes the result with the sharp image. The
 * helpers live until unprepare, so a draw has to come between the two calls.
 */
#include "effects/image/CameraBlur.h"

#include <algorithm>
#include <cmath>

#include "core/corelog.h"
#include "effects/image/CameraBlurPasses.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const CameraBlur::kMatchName = "JX_Camera_Blur";

namespace {

const EffectRegistrar<CameraBlur> registrar{CameraBlur::kMatchName};

// Rows of the kernel are summed from the prefix-sum map t1 (sums of colour - 0.5 along each row).
const char* const kFragment
    = "varying vec2 uv;\n"
      "uniform sampler2D t0;\n"
      "uniform sampler2D t1;\n"
      "uniform sampler2D blurMap;\n"
      "uniform float flip;\n"
      "uniform float blurMapFlip;\n"
      "uniform float enableBlurMap;\n"
      "uniform float invertValue;\n"
      "uniform float showBlurMap;\n"
      "uniform float blurAmount;\n"
      "uniform int shape;\n"
      "uniform float focalDistance;\n"
      "uniform float JDStep;\n"
      "uniform vec2 viewSize;\n"
      "uniform vec2 jfMapSize;\n"
      "const vec3 W = vec3(0.2125, 0.7154, 0.0721);\n"
      "float halfWidth(float i, float r)\n"
      "{\n"
      "    if (shape == 1) return sqrt(abs((1.0 - i * i / (r * r)) * r * r));\n"
      "    if (shape == 2) return 0.866025 * min(1.0, (1.0 - abs(i / r)) / 0.5) * r;\n"
      "    float x = -i / r;\n"
      "    float f1 = 0.8090169943749381 * (1.0 - x) / 0.587785252292486;\n"
      "    float f2 = 0.3090169943749927 * (-2.618 - x) / -0.9510565162951389;\n"
      "    float f3 = step(-0.8090169943749224, x);\n"
      "    return min(f1, f2) * r * f3;\n"
      "}\n"
      "vec4 kernelAverage(vec2 f, float R)\n"
      "{\n"
      "    vec2 pw = 1.0 / jfMapSize;\n"
      "    vec2 uv0 = f * pw;\n"
      "    int n = int(R);\n"
      "    // Rows past the map's top or bottom add nothing, as columns past its sides do not.\n"
      "    int first = max(-n, int(ceil(-f.y)));\n"
      "    int last = min(n, int(floor(jfMapSize.y - f.y)));\n"
      "    vec4 c = vec4(0.0);\n"
      "    float cw = 0.0;\n"
      "    for (int k = 0; k < 2049; ++k) {\n"
      "        int i = first + k;\n"
      "        if (i > last) break;\n"
      "        float w = halfWidth(float(i), R);\n"
      "        float owl = max(0.0, w - f.x);\n"
      "        float owr = max(0.0, f.x - jfMapSize.x + w);\n"
      "        cw += 2.0 * w - owl - owr;\n"
      "        float y = uv0.y + pw.y * float(i);\n"
      "        // A run from the row's start sums to its right end: the edge texel holds its own value already.\n"
      "        vec4 start = f.x - w > 0.0 ? texture2D(t1, vec2(uv0.x - w * pw.x, y)) : vec4(0.0);\n"
      "        c += texture2D(t1, vec2(uv0.x + w * pw.x, y)) - start;\n"
      "    }\n"
      "    return cw > 0.0 ? c / cw : vec4(0.0);\n"
      "}\n"
      "void main()\n"
      "{\n"
      "    vec4 m = texture2D(blurMap, vec2(uv.x, uv.y * sign(blurMapFlip) + step(blurMapFlip, 0.0)));\n"
      "    float mapWeight = dot(m.rgb, W) * m.a;\n"
      "    float blurScale = abs(mix(1.0, mix(mapWeight, 1.0 - mapWeight, invertValue), enableBlurMap) - focalDistance);\n"
      "    float R = min(blurAmount * blurScale / JDStep, 1024.0);\n"
      "    vec2 f = gl_FragCoord.xy / JDStep;\n"
      "    vec4 b = vec4(0.0);\n"
      "    if (shape >= 1 && shape <= 3) b = kernelAverage(f, R);\n"
      "    b += vec4(0.5);\n"
      "    vec4 sharp = texture2D(t0, vec2(uv.x, uv.y * sign(flip) + step(flip, 0.0)));\n"
      "    vec4 c = mix(sharp, clamp(b, 0.0, 1.0), clamp(R / 10.0, 0.0, 1.0));\n"
      "    gl_FragColor = mix(c, vec4(blurScale, blurScale, blurScale, 1.0), showBlurMap);\n"
      "}\n";

} // namespace

const char* CameraBlur::fragmentSource()
{
    return kFragment;
}

const StreamTable<CameraBlur, CameraBlur::Settings>& CameraBlur::streamTable()
{
    using E = CameraBlur;
    using S = Settings;
    using Row = StreamTable<E, S>::Row;
    // Built on the first call and shared by all instances; both constructors go through it, so a
    // row added here is created and copied without further code.
    static const StreamTable<E, S> table(&E::mStreams,
        {
            Row("JX_Camera_Blur-0001", "Lens Shape", PropertyValue::kOneD, 2).loads(&S::shape),
            Row("JX_Camera_Blur-0002", "Blur Strength", PropertyValue::kOneD, 20).loads(&S::strength),
            Row("JX_Camera_Blur-0010", "Center", PropertyValue::kSpatial2D, PropertyValue(Vec2T<float>(50, 50), true))
                .loads(&S::center),
            Row("JX_Camera_Blur-0012", "Scale Y", PropertyValue::kOneD, 100).loads(&S::scaleY, true),
            Row("JX_Camera_Blur-0011", "Scale X", PropertyValue::kOneD, 100).loads(&S::scaleX, true),
            Row("JX_Camera_Blur-0013", "Rotation", PropertyValue::kOneD, 0).loads(&S::rotation),
            Row("JX_Camera_Blur-0014", "Blur Focal Distance", PropertyValue::kOneD, 0).loads(&S::focal, true),
            Row("JX_Camera_Blur-0015", "Invert", PropertyValue::kOneD, PropertyValue(false)).loads(&S::invert),
            Row("JX_Camera_Blur-0003", "Quality", PropertyValue::kOneD, 3).loads(&S::quality),
            Row("JX_Camera_Blur-0008", "Custom Layer ", PropertyValue::kText, PropertyValue(std::string()))
                .loads(&S::layerId),
            Row("JX_Camera_Blur-0007", "Type", PropertyValue::kOneD, 1).loads(&S::type),
            Row("JX_Camera_Blur-0006", "Show", PropertyValue::kOneD, PropertyValue(false)).loads(&S::show),
            Row("JX_Camera_Blur-0009", "Feather", PropertyValue::kOneD, 250).loads(&S::feather),
        });
    return table;
}

CameraBlur::CameraBlur(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "t0", EffectCoords::InputUv)
{
    streamTable().create(*this);
    // Registered with an empty suffix, to be found by the shaderKey() call without argument in
    // drawSelf.
    registerShader("", GLPassRunner::kPlainQuadVertex, kFragment);
}

// The two helpers are not taken over: the copy makes its own in prepareForFrame, for its own
// parent.
CameraBlur::CameraBlur(const CameraBlur& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

CameraBlur::~CameraBlur() = default;

// Moves a point by the offset of the layer's size extension, so that it stays on the same image
// content. With an offset of (20, 10), the point (50, 50) becomes (70, 60).
Vec2T<float> CameraBlur::transitionPosition(const Vec2T<float>& p) const
{
    if (!mParent)
        return p;
    const Vec2T<float>& offset = mParent->layerSizeExtendData().offset;
    return {p.x + offset.x, p.y + offset.y};
}

// Tells whether the chosen map layer is the effect's own host and of a kind for which drawSelf
// takes the input as the map instead of asking layerImage. The layer is looked up in the parent's
// time, hence the conversion.
bool CameraBlur::ownLayerMap(const TimeUnit& time) const
{
    if (!mParent || standalone()) {
        return false;
    }
    const RenderAVLayer* layer = getLayerFromParam(mValues.layerId, mParent->localTimeToParentTime(time));
    // Light 1, camera 2, text 3 and the composition kind -1 have bit 0 or 1 set.
    return layer && layer->layerID() == mParent->layerID()
        && (layer->isAdjustmentLayer() || (layer->kind() & 0x3) != 0);
}

// The strength in whole pixels at the current resolution. drawSelf uses it for both the uniform
// and the radius estimate, which keeps the two in agreement.
int CameraBlur::blurAmount() const
{
    return mParent ? mParent->convertByResolutionRatio(mValues.strength) : mValues.strength;
}

void CameraBlur::prepareForFrame(const TimeUnit& time)
{
    if (!mJumpFold)
        mJumpFold = std::make_unique<CameraBlurJumpFoldBlur>(mParent);
    if (!mMap)
        mMap = std::make_unique<CameraBlurMapRender>(mParent);
    // The code below reads mValues, so the base has to prepare the frame first.
    StreamedShaderEffect::prepareForFrame(time);
    // From here on a non-empty layerId implies the custom layer type; an identifier left over from
    // an earlier choice is dropped.
    if (mValues.type != CameraBlurMapRender::kCustomLayer)
        mValues.layerId.clear();
    // Centre and feather are lengths in the output and must follow the layer's offset or
    // resolution; scale and rotation do not depend on them.
    CameraBlurMapSettings& map = mMap->settings;
    map.center = transitionPosition(mValues.center);
    map.feather = mParent ? mParent->convertByResolutionRatio(mValues.feather) : mValues.feather;
    map.scale = {mValues.scaleX, mValues.scaleY};
    map.rotation = mValues.rotation;
    map.invert = mValues.invert;
}

void CameraBlur::generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
                                    std::set<std::string>& visitedLayers)
{
    // Evaluates the streams at the requested time, which need not be that of the frame held in
    // mValues. A time is forwarded under the same condition that makes drawSelf use a custom
    // layer.
    const Settings v = valuesAt(time.millSeconds());
    if (v.type == CameraBlurMapRender::kCustomLayer && !v.layerId.empty())
        forwardSourceTime(v.layerId, time, sourceTimes, visitedLayers);
}

bool CameraBlur::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    // The helpers exist only after prepareForFrame, so drawing without it, or after unprepare,
    // fails here.
    if (!input || !mParent || !mJumpFold || !mMap)
        return false;
    const Vec2i size = outputSize(true);
    const Vec2T<float> view(static_cast<float>(size.x), static_cast<float>(size.y));
    // Has to run before readTexture(), step() and mapSize() are used below, as they describe the
    // sums of this draw.
    if (!mJumpFold->draw(input, view, std::max(size.x, size.y), mValues.quality))
        return false;

    // The type selects the map's source. A type that matches neither branch, such as the flat
    // colour, leaves map null and gets the default texture further down.
    const int type = mValues.type;
    std::shared_ptr<GLTexture> map;
    if (type == CameraBlurMapRender::kCustomLayer) {
        // An empty identifier binds the transparent default texture (map weight 0), not whatever unit 2 holds.
        map = mValues.layerId.empty() ? defaultTexture()
            : ownLayerMap(time)       ? input
                                      : layerImage(mValues.layerId, input, time).texture;
    } else if (type >= CameraBlurMapRender::kLinear2 && type <= CameraBlurMapRender::kSquare) {
        std::shared_ptr<GLFrameBufferManager> buffers = mParent->frameBufferManager();
        std::shared_ptr<GLRenderDestination> destination = buffers ? buffers->currentDestination() : nullptr;
        map = mParent->generateTexture(size.x, size.y);
        if (destination && map) {
            // The map is drawn by redirecting the current destination to it; restore() puts the
            // earlier target back, without which the final pass would land in the map.
            destination->save();
            destination->setTexture(map);
            mMap->draw(view, type);
            destination->restore();
        }
    }
    // Also covers a layer image or generated texture that could not be had. The sampler needs a
    // texture even for the flat colour, where enableBlurMap cancels its effect.
    if (!map)
        map = defaultTexture();
    if (!map)
        return false;

    const std::shared_ptr<GLTexture> sums = mJumpFold->readTexture();
    const Vec2i& mapSize = mJumpFold->mapSize();
    // Beyond this distance from the map every radius is bounded and the shown map white: a larger (or infinite)
    // focal distance draws the same, and keeps the shader's arithmetic finite.
    const double focalLimit = 1.0 + static_cast<double>(kMaxRadius) * std::max(1, mJumpFold->step());
    // NaN is replaced beforehand because std::clamp would let it through.
    const double focal = std::isnan(mValues.focal) ? 0.0 : std::clamp<double>(mValues.focal, -focalLimit, focalLimit);
    // The largest radius that the map can ask for, in map texels. Map weights run from 0 to 1, so
    // their distance from the focal value peaks at one of the ends: with a blur of 300, focal 0.25
    // and step 2, it is 300 * 0.75 / 2 = 112.5.
    const double reach = blurAmount() * std::max(std::fabs(focal), std::fabs(1.0 - focal))
        / std::max(1, mJumpFold->step());
    const bool bounded = reach > kMaxRadius;
    // Warns when the radius first passes the bound, not on each frame; a frame back within it arms
    // the warning again.
    if (bounded && !mRadiusBounded) {
        JXLogWarn("%s: a blur of %d pixels reaches %g map texels; the kernel is bounded at %d", matchName().c_str(),
            blurAmount(), reach, kMaxRadius);
    }
    mRadiusBounded = bounded;
    GLPass pass = inputPass(shaderKey(), input);
    // The scan passes leave the sums at nearest filtering; the kernel reads them between texels.
    pass.inputs.push_back(GLPassInput("t1", sums, 1, GL_LINEAR));
    pass.inputs.push_back(GLPassInput("blurMap", map, 2));
    // With enableBlurMap at 0 the shader takes a map weight of 1, so a focal distance of 0.25
    // blurs the whole image at 0.75 of the strength. JDStep turns output pixels into map texels: a
    // blur of 40 at scale 0.5 and step 2 has radius 10. A blurMapFlip of -1 reads the map at 1 -
    // y.
    pass.values = {
        GLPassValue::Float("enableBlurMap", type == CameraBlurMapRender::kFlatColor ? 0.0f : 1.0f),
        GLPassValue::Float("invertValue", mMap->settings.invert ? 1.0f : 0.0f),
        GLPassValue::Float("showBlurMap", mValues.show ? 1.0f : 0.0f),
        GLPassValue::Float("blurAmount", static_cast<float>(blurAmount())),
        GLPassValue::Int("shape", mValues.shape),
        GLPassValue::Float("focalDistance", static_cast<float>(focal)),
        GLPassValue::Float("JDStep", static_cast<float>(mJumpFold->step())),
        GLPassValue::Float("viewSize", view.x, view.y),
        GLPassValue::Float("jfMapSize", static_cast<float>(mapSize.x), static_cast<float>(mapSize.y)),
        GLPassValue::Float("blurMapFlip", map->flipped ? -1.0f : 1.0f),
    };
    return drawPass(pass);
}

void CameraBlur::unprepare()
{
    // The next prepareForFrame creates the helpers anew. mRadiusBounded keeps its value, so
    // preparing again does not by itself repeat the warning.
    mJumpFold.reset();
    mMap.reset();
    StreamedShaderEffect::unprepare();
}

} // namespace Core
} // namespace NQVideoEngine
