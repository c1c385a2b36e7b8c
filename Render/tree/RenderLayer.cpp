#include "tree/RenderLayer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "core/EulerT.h"
#include "core/JxSeconds.h"
#include "core/QuaternionT.h"
#include "core/Unique.h"
#include "core/Vec4T.h"
#include "core/corelog.h"
#include "core/geometry/Shape.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTextureManager.h"
#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/StreamNames.h"
#include "runtime/RenderSettings.h"
#include "tree/LayerTimeExtendData.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"
#include "tree/RenderEffectManager.h"
#include "tree/TransformManager.h"

namespace NQVideoEngine {
namespace Core {

namespace {

const char* rootNameOfKind(int kind)
{
    switch (kind) {
    case RenderLayer::kKindLight:
        return "ADBE Light Layer";
    case RenderLayer::kKindCamera:
        return "ADBE Camera Layer";
    case RenderLayer::kKindText:
        return "ADBE Text Layer";
    case RenderLayer::kKindShape:
        return "ADBE Vector Layer";
    case RenderLayer::kKindComp:
        return "None Layer";
    default:
        return "ADBE AV Layer";
    }
}

// Below this a stretch counts as zero: the layer is never visible and its local time stays at 0.
const double kZeroStretch = 1e-12;

double safeDivide(double value, double stretch)
{
    return std::fabs(stretch) < kZeroStretch ? 0.0 : value / stretch;
}

Vec2i scaledSize(const Vec2i& size, float ratio)
{
    return Vec2i(
        static_cast<int>(static_cast<float>(size.x) * ratio), static_cast<int>(static_cast<float>(size.y) * ratio));
}

bool offsetIsSet(const Vec2T<float>& offset)
{
    return std::fabs(offset.x) > 1e-6f || std::fabs(offset.y) > 1e-6f;
}

// m's fourth column += dx * first column + dy * second column.
void translateColumns(Mat4T<float>& m, float dx, float dy)
{
    for (int row = 0; row < 4; ++row) {
        m.at(row, 3) += dx * m.at(row, 0) + dy * m.at(row, 1);
    }
}

Vec3T<float> transformPoint(const Mat4T<float>& m, const Vec3T<float>& p)
{
    const Vec4T<float> r = m.mult(Vec4T<float>(p.x, p.y, p.z, 1));
    return Vec3T<float>(r.x, r.y, r.z);
}

} // namespace

RenderLayer::RenderLayer(RenderComp* comp, int kind)
    : RenderPass(comp, rootNameOfKind(kind), 0, 0)
    , mKind(kind)
{
    init(comp);
}

RenderLayer::RenderLayer(const std::string& matchName, int width, int height, int kind)
    : RenderPass(nullptr, matchName, width, height)
    , mKind(kind)
{
    init(nullptr);
    mSizeExtend.baseSize = Vec2i(width, height);
}

void RenderLayer::init(RenderComp* comp)
{
    mParentComp = comp;
    mLayerID = "jx_" + Unique::getUniqueCounter();
    mTransformManager = std::make_shared<TransformManager>(this);
    mTimeRemap = std::make_shared<KeyframeStream>(LayerStreamNames::TIME_REMAP, "Time Remap", PropertyValue::kOneD);
    mEffectParade = std::make_shared<IndexedGroupStream>(LayerStreamNames::EFFECT_PARADE, "Effects");
    addRootStreams();
    if (comp != nullptr) {
        const double fps = comp->frameRate();
        mStartTime = TimeUnit(0LL, fps);
        mInPoint = TimeUnit(0LL, fps);
        mDuration = TimeUnit(0LL, fps);
    }
}

RenderLayer::RenderLayer(const RenderLayer& other)
    : RenderPass(other)
    , mParentComp(other.mParentComp)
    , mUIKey(other.mUIKey)
    , mNoCollapse(other.mNoCollapse)
    , mLayerID(other.mLayerID)
    , mLinkedLayerID(other.mLinkedLayerID)
    , mKind(other.mKind)
    , mLayerFlags(other.mLayerFlags)
    , mStretch(other.mStretch)
    , mStartTime(other.mStartTime)
    , mInPoint(other.mInPoint)
    , mDuration(other.mDuration)
    , mLocalInPoint(other.mLocalInPoint)
    , mLocalDuration(other.mLocalDuration)
    , mResampleMode(other.mResampleMode)
    , mLocalAETransform(other.mLocalAETransform)
    , mAccumulatedEffectOffset(other.mAccumulatedEffectOffset)
    , mGLGlobalSettings(other.mGLGlobalSettings)
{
    if (other.mTimeMap) {
        mTimeMap = std::make_shared<KeyframeStream>(*other.mTimeMap);
    }
    if (other.mInverseTimeMap) {
        mInverseTimeMap = std::make_shared<KeyframeStream>(*other.mInverseTimeMap);
    }
    if (other.mTimeExtendData) {
        mTimeExtendData = std::make_shared<LayerTimeExtendData>(*other.mTimeExtendData);
    }
    mTimeRemap = rootStream()->addKeyframeStreamByCopy(other.mTimeRemap);
    mTransformManager = std::make_shared<TransformManager>(this, *other.mTransformManager);
    mEffectParade = std::make_shared<IndexedGroupStream>(other.mEffectParade->matchName(), other.mEffectParade->name());
    addRootStreams();
    for (RenderEffect* effect : other.mEffects) {
        if (RenderEffect* copy = RenderEffectManager::cloneEffect(effect, this)) {
            addEffect(copy);
        } else {
            JXLogWarn("effect %s is not copied with its layer: it has no clone function", effect->matchName().c_str());
        }
    }
}

RenderLayer::~RenderLayer()
{
    for (RenderEffect* effect : mEffects) {
        delete effect;
    }
    mEffects.clear();
}

void RenderLayer::addRootStreams()
{
    const std::shared_ptr<NamedGroupStream>& root = rootStream();
    root->addStream(mTransformManager->rootStream());
    root->addStream(mTimeRemap);
    root->addStream(mEffectParade);
}

void RenderLayer::markCompDirty()
{
    if (mParentComp != nullptr) {
        mParentComp->markContentDirty(true);
    }
}

// ---- GL state and sizes ----

std::shared_ptr<GLGlobalSettings> RenderLayer::glGlobalSettings() const
{
    if (mGLGlobalSettings) {
        return mGLGlobalSettings;
    }
    return mParentComp != nullptr ? mParentComp->glGlobalSettings() : nullptr;
}

void RenderLayer::setGLGlobalSettings(const std::shared_ptr<GLGlobalSettings>& settings)
{
    mGLGlobalSettings = settings;
}

RenderManager* RenderLayer::manager() const
{
    return mParentComp != nullptr ? mParentComp->manager() : nullptr;
}

std::shared_ptr<GLFrameBufferManager> RenderLayer::frameBufferManager() const
{
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    return settings ? settings->frameBufferManager() : std::shared_ptr<GLFrameBufferManager>();
}

std::shared_ptr<GLTextureManager> RenderLayer::textureManager() const
{
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    return settings ? settings->textureManager() : std::shared_ptr<GLTextureManager>();
}

std::shared_ptr<GLShaderManager> RenderLayer::shaderManager() const
{
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    return settings ? settings->shaderManager() : std::shared_ptr<GLShaderManager>();
}

std::shared_ptr<RenderSettings> RenderLayer::renderSettings() const
{
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    return settings ? settings->renderSettings() : std::shared_ptr<RenderSettings>();
}

std::shared_ptr<GLTexture> RenderLayer::generateTexture(int width, int height)
{
    std::shared_ptr<GLTextureManager> manager = textureManager();
    return manager ? manager->generateTexture(width, height, ColorFormatRGBA) : std::shared_ptr<GLTexture>();
}

int RenderLayer::width(bool scaled) const
{
    const int w = RenderPass::width(false);
    return scaled ? static_cast<int>(static_cast<float>(w) * resolutionRatio(true)) : w;
}

int RenderLayer::height(bool scaled) const
{
    const int h = RenderPass::height(false);
    return scaled ? static_cast<int>(static_cast<float>(h) * resolutionRatio(true)) : h;
}

float RenderLayer::resolutionRatio(bool scaled) const
{
    if (isCollapse()) {
        return mParentComp != nullptr ? mParentComp->resolutionRatio(scaled) : 1.0f;
    }
    const float compRatio = mParentComp != nullptr ? mParentComp->resolutionRatio(false) : 1.0f;
    std::shared_ptr<RenderSettings> settings = renderSettings();
    return compRatio * (settings ? settings->resolutionRatio() : 1.0f);
}

int RenderLayer::convertByResolutionRatio(int value) const
{
    const float ratio = resolutionRatio(true);
    if (ratio == 1.0f) {
        return value;
    }
    const float f = ratio * static_cast<float>(value);
    const int nearest = static_cast<int>(f + std::copysign(0.49999997f, f));
    if (std::fabs(f - static_cast<float>(nearest)) < 0.001f) {
        return nearest;
    }
    return static_cast<int>(std::floor(f));
}

float RenderLayer::convertByResolutionRatio(float value) const
{
    return value * resolutionRatio(true);
}

Vec2i RenderLayer::convertByResolutionRatio(const Vec2i& value) const
{
    return scaledSize(value, resolutionRatio(true));
}

Vec2T<float> RenderLayer::convertByResolutionRatio(const Vec2T<float>& value) const
{
    const float ratio = resolutionRatio(true);
    return Vec2T<float>(value.x * ratio, value.y * ratio);
}

AffineT<float> RenderLayer::convertByResolutionRatio(const AffineT<float>& value) const
{
    const float ratio = resolutionRatio(true);
    AffineT<float> result = value;
    if (ratio != 1.0f) {
        result.tx *= ratio;
        result.ty *= ratio;
    }
    return result;
}

Mat4T<float> RenderLayer::convertByResolutionRatio(const Mat4T<float>& m, float width, float height, bool flat) const
{
    const float ratio = resolutionRatio(true);
    if (ratio == 1.0f) {
        return m;
    }
    auto scaleTranslation = [ratio](Mat4T<float>& matrix) {
        for (int row = 0; row < 3; ++row) {
            matrix.at(row, 3) *= ratio;
        }
    };
    if (flat) {
        Mat4T<float> result = m;
        scaleTranslation(result);
        return result;
    }
    Mat4T<float> flatM = TransformManager::ConvertCoordinateFrom3DTo2D(m, width, height);
    scaleTranslation(flatM);
    return TransformManager::ConvertCoordinateFrom2DTo3D(flatM, width * ratio, height * ratio);
}

Shape* RenderLayer::convertByResolutionRatio(Shape* shape) const
{
    const float ratio = resolutionRatio(true);
    if (shape != nullptr && ratio != 1.0f) {
        shape->scale(ratio, ratio);
    }
    return shape;
}

// ---- flags, identity, composition ----

void RenderLayer::setEnabled(bool on)
{
    mLayerFlags = on ? (mLayerFlags | kFlagVisible) : (mLayerFlags & ~kFlagVisible);
    markCompDirty();
}

void RenderLayer::setAudioEnabled(bool on)
{
    mLayerFlags = on ? (mLayerFlags | kFlagAudio) : (mLayerFlags & ~kFlagAudio);
}

bool RenderLayer::hasTimeRemapping() const
{
    return (mLayerFlags & kFlagTimeRemap) != 0 && mTimeRemap->enabled();
}

void RenderLayer::setParentComp(RenderComp* comp)
{
    mParentComp = comp;
    setParent(comp);
    markCompDirty();
}

bool RenderLayer::hasContent() const
{
    return false;
}

void RenderLayer::preparePropertyForFrame(const TimeUnit&) { }

RenderComp* RenderLayer::nestedComp() const
{
    return nullptr;
}

bool RenderLayer::hasTimeDependentSource() const
{
    return false;
}

std::shared_ptr<BaseStream> RenderLayer::layerStream(const std::string& matchName)
{
    if (matchName == LayerStreamNames::TRANSFORM) {
        return mTransformManager->rootStream();
    }
    if (matchName == LayerStreamNames::ANCHORPOINT || matchName == LayerStreamNames::POSITION
        || matchName == LayerStreamNames::SCALE || matchName == LayerStreamNames::ROTATE_X
        || matchName == LayerStreamNames::ROTATE_Y || matchName == LayerStreamNames::ROTATE_Z
        || matchName == LayerStreamNames::ORIENTATION || matchName == LayerStreamNames::OPACITY
        || matchName == LayerStreamNames::POSITION_X || matchName == LayerStreamNames::POSITION_Y
        || matchName == LayerStreamNames::POSITION_Z) {
        return mTransformManager->rootStream()->stream(matchName);
    }
    if (matchName == LayerStreamNames::TIME_REMAP) {
        return mTimeRemap;
    }
    if (matchName == LayerStreamNames::EFFECT_PARADE) {
        return mEffectParade;
    }
    return nullptr;
}

// ---- effects ----

void RenderLayer::addEffect(RenderEffect* effect)
{
    if (effect == nullptr) {
        return;
    }
    mEffects.push_back(effect);
    mEffectParade->addStream(effect->rootStream());
    markCompDirty();
}

void RenderLayer::insertEffectAt(RenderEffect* effect, size_t index)
{
    if (effect == nullptr || std::find(mEffects.begin(), mEffects.end(), effect) != mEffects.end()) {
        return;
    }
    mEffects.insert(mEffects.begin() + static_cast<std::ptrdiff_t>(std::min(index, mEffects.size())), effect);
    mEffectParade->addStream(effect->rootStream());
    markCompDirty();
}

void RenderLayer::removeEffect(RenderEffect* effect, bool destroy)
{
    bool removed = false;
    for (auto it = mEffects.begin(); it != mEffects.end();) {
        if (*it != effect) {
            ++it;
            continue;
        }
        it = mEffects.erase(it);
        mEffectParade->removeStream(effect->rootStream());
        markCompDirty();
        removed = true;
    }
    if (removed && destroy) {
        delete effect;
    }
}

void RenderLayer::clearEffects()
{
    for (RenderEffect* effect : mEffects) {
        delete effect;
    }
    mEffects.clear();
    mEffectParade->clear();
    markCompDirty();
}

RenderEffect* RenderLayer::getEffectByIndex(size_t index) const
{
    return index < mEffects.size() ? mEffects[index] : nullptr;
}

RenderEffect* RenderLayer::getEffectByName(const std::string& matchName) const
{
    for (RenderEffect* effect : mEffects) {
        if (effect->matchName() == matchName) {
            return effect;
        }
    }
    return nullptr;
}

unsigned RenderLayer::numValidEffects() const
{
    if ((mLayerFlags & kFlagEffects) == 0) {
        return 0;
    }
    return static_cast<unsigned>(std::count_if(
        mEffects.begin(), mEffects.end(), [](const RenderEffect* effect) { return effect->rootStream()->enabled(); }));
}

RenderEffect* RenderLayer::lastValidEffect() const
{
    if ((mLayerFlags & kFlagEffects) == 0) {
        return nullptr;
    }
    for (auto it = mEffects.rbegin(); it != mEffects.rend(); ++it) {
        if ((*it)->rootStream()->enabled()) {
            return *it;
        }
    }
    return nullptr;
}

bool RenderLayer::hasAnimation()
{
    for (RenderEffect* effect : mEffects) {
        if (effect->hasAnimation()) {
            return true;
        }
    }
    return mTransformManager->hasAnimation(true);
}

void RenderLayer::unprepare()
{
    for (RenderEffect* effect : mEffects) {
        effect->unprepare();
    }
    RenderPass::unprepare();
}

// ---- per-frame size and the effect chain ----

void RenderLayer::resetSizeExtend(const Vec2i& size)
{
    mSizeExtend.baseSize = size;
    mSizeExtend.size = size;
    mSizeExtend.originSize = size;
    mSizeExtend.offset = Vec2T<float>();
    mSizeExtend.effectOffset = Vec2T<float>();
}

void RenderLayer::prepareForFrame(const TimeUnit&)
{
    mAccumulatedEffectOffset = Vec2T<float>();
    resetSizeExtend(mSizeExtend.baseSize);
    setSize(mSizeExtend.baseSize.x, mSizeExtend.baseSize.y);
}

bool RenderLayer::runEffect(RenderEffect* effect, const TimeUnit& local, const std::shared_ptr<GLTexture>&,
    std::shared_ptr<GLTexture>& current, const Vec2i& size)
{
    std::shared_ptr<GLRenderDestination> destination = frameBufferManager()->currentDestination();
    const Vec2i textureSize = scaledSize(size, resolutionRatio(true));
    destination->setTexture(generateTexture(textureSize.x, textureSize.y));
    if (effect->drawSelf(current, local)) {
        current = destination->texture();
        return true;
    }
    destination->setTexture(current);
    return false;
}

bool RenderLayer::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& t)
{
    if (numValidEffects() == 0) {
        return false;
    }
    std::shared_ptr<GLFrameBufferManager> frameBuffers = frameBufferManager();
    if (!frameBuffers || !frameBuffers->currentDestination()) {
        JXLogError("layer %s has no render destination for its effects", mLayerID.c_str());
        return false;
    }
    const TimeUnit local = parentTimeToLocalTime(t);
    std::shared_ptr<GLTexture> current = input;
    bool drew = false;
    auto drawable = [](RenderEffect* effect) { return effect->rootStream()->enabled() && effect->supported(); };

    if (isCollapse() || isAdjustmentLayer()) {
        const Vec2i before(width(false), height(false));
        const Vec2i compSize
            = mParentComp != nullptr ? Vec2i(mParentComp->width(false), mParentComp->height(false)) : before;
        setSize(compSize.x, compSize.y);
        resetSizeExtend(compSize);
        for (RenderEffect* effect : std::vector<RenderEffect*>(mEffects)) {
            if (!drawable(effect)) {
                continue;
            }
            effect->prepareForFrame(local);
            drew = runEffect(effect, local, input, current, mSizeExtend.size) || drew;
        }
        setSize(before.x, before.y);
        resetSizeExtend(before);
        return drew;
    }

    translateColumns(mLocalAETransform, mSizeExtend.offset.x, mSizeExtend.offset.y);
    resetSizeExtend(mSizeExtend.baseSize);
    setSize(mSizeExtend.baseSize.x, mSizeExtend.baseSize.y);
    for (RenderEffect* effect : std::vector<RenderEffect*>(mEffects)) {
        if (!drawable(effect)) {
            continue;
        }
        mSizeExtend.effectOffset = Vec2T<float>();
        effect->prepareForFrame(local);
        drew = runEffect(effect, local, input, current, mSizeExtend.size) || drew;
        if (mSizeExtend.originSize != mSizeExtend.size || offsetIsSet(mSizeExtend.effectOffset)) {
            mAccumulatedEffectOffset.x -= mSizeExtend.effectOffset.x;
            mAccumulatedEffectOffset.y -= mSizeExtend.effectOffset.y;
            mSizeExtend.originSize = mSizeExtend.size;
        }
    }
    setSize(mSizeExtend.size.x, mSizeExtend.size.y);
    return drew;
}

LayerSizeExtendData RenderLayer::calculateFinalSize(const TimeUnit& t, Mat4T<float>& m)
{
    LayerSizeExtendData result = mSizeExtend;
    result.size = result.baseSize;
    result.originSize = result.baseSize;
    result.offset = Vec2T<float>();
    result.effectOffset = Vec2T<float>();
    const TimeUnit local = parentTimeToLocalTime(t);
    for (RenderEffect* effect : mEffects) {
        effect->willExtendLayerSize(result, local);
        if (result.originSize != result.size || offsetIsSet(result.effectOffset)) {
            result.originSize = result.size;
        }
    }
    translateColumns(m, -mSizeExtend.offset.x, -mSizeExtend.offset.y);
    return result;
}

void RenderLayer::setLayerLocalAETransform(const Mat4T<float>& m)
{
    mLocalAETransform = m;
    markCompDirty();
}

// ---- timing ----

TimeUnit RenderLayer::layerStartTime() const
{
    return mStartTime;
}

TimeUnit RenderLayer::layerInPoint() const
{
    return mInPoint;
}

TimeUnit RenderLayer::layerOutPoint() const
{
    return mInPoint + mDuration;
}

TimeUnit RenderLayer::layerDuration() const
{
    return mDuration;
}

void RenderLayer::setLayerStartTime(const TimeUnit& t)
{
    mStartTime.setTime(t.seconds());
}

void RenderLayer::setLayerInPoint(const TimeUnit& t)
{
    mInPoint.setTime(t.seconds());
}

void RenderLayer::setLayerDuration(const TimeUnit& t)
{
    mDuration.setTime(t.seconds());
}

void RenderLayer::offsetLayerTime(const TimeUnit& dt)
{
    setLayerStartTime(layerStartTime() + dt);
    setLayerInPoint(layerInPoint() + dt);
}

double RenderLayer::frameRateForTimes(const TimeUnit& t) const
{
    return mParentComp != nullptr ? mParentComp->frameRate() : t.fps();
}

TimeUnit RenderLayer::parentTimeToLocalTime(const TimeUnit& t) const
{
    const double T = t.seconds();
    const double S = mStartTime.seconds();
    const double I = mInPoint.seconds();
    const double D = mDuration.seconds();
    const double k = mStretch;
    double L = safeDivide(T - S, k);
    if (mTimeMap) {
        if (!(I > T)) {
            L = mTimeMap->progress(JxSeconds2Milli(T - I))->number();
        }
        return TimeUnit(L, frameRateForTimes(t));
    }
    if (mTimeExtendData && mTimeExtendData->type != LayerTimeExtendData::Custom) {
        const double li = mLocalInPoint;
        const double ld = mLocalDuration;
        const double a = mTimeExtendData->inExtent;
        const double b = mTimeExtendData->outExtent;
        const double h = li + a;
        const double e = safeDivide(I - S + D, k) - b;
        if (L > h) {
            if (L >= e) {
                L = L - std::max(e, h) + li + ld - b;
            } else {
                const double m = ld - a - b;
                switch (mTimeExtendData->type) {
                case LayerTimeExtendData::Stretch: {
                    const double middle = safeDivide(D, k) - a - b;
                    if (middle > 0) {
                        L = (L - h) * m / middle + h;
                    }
                    break;
                }
                case LayerTimeExtendData::TimeLoop:
                    // Without a middle to loop the layer plays on as it was laid out.
                    if (m > 0) {
                        L = std::fmod(L - h, m) + h;
                    }
                    break;
                case LayerTimeExtendData::OneShot:
                    if (L - h > m) {
                        L = h + m - 0.001;
                    }
                    break;
                default:
                    break;
                }
            }
        }
    }
    return TimeUnit(L, frameRateForTimes(t));
}

TimeUnit RenderLayer::localTimeToParentTime(const TimeUnit& t) const
{
    double P = t.seconds() * mStretch + mStartTime.seconds();
    const double I = mInPoint.seconds();
    if (mInverseTimeMap && I <= P) {
        P = I + mInverseTimeMap->progress(JxSeconds2Milli(t.seconds()))->number();
    }
    return TimeUnit(P, frameRateForTimes(t));
}

TimeUnit RenderLayer::localTimeToSourceTime(const TimeUnit& local)
{
    if (mTimeExtendData && mTimeExtendData->separation != 0) {
        const double c = mParentComp != nullptr ? mParentComp->currentLocalTime().seconds() : local.seconds();
        const double S = mStartTime.seconds();
        return TimeUnit(mStretch > 0 ? c - S : -(c - S), frameRateForTimes(local));
    }
    if (hasTimeRemapping()) {
        return TimeUnit(mTimeRemap->progress(JxSeconds2Milli(local.seconds()))->number(), frameRateForTimes(local));
    }
    return local;
}

TimeUnit RenderLayer::parentTimeToSourceTime(const TimeUnit& t)
{
    return localTimeToSourceTime(parentTimeToLocalTime(t));
}

TimeUnit RenderLayer::currentLocalTime() const
{
    if (mParentComp == nullptr) {
        return TimeUnit();
    }
    return parentTimeToLocalTime(mParentComp->currentLocalTime());
}

void RenderLayer::setStretchStream(const std::shared_ptr<KeyframeStream>& map)
{
    mTimeMap = map;
    if (!map) {
        mInverseTimeMap.reset();
        return;
    }
    mInverseTimeMap = std::make_shared<KeyframeStream>("nq_time_inverse_map", "inverse_map", PropertyValue::kOneD);
    for (const auto& key : map->keyframes()) {
        mInverseTimeMap->addKeyframe(JxSeconds2Milli(key.second->value()->number()),
            PropertyValue(static_cast<double>(key.first) / 1000.0), kInterpolatorLinear);
    }
}

bool RenderLayer::setTimeExtendData(const std::shared_ptr<LayerTimeExtendData>& data)
{
    if (data) {
        if (std::fabs(mStretch) < kZeroStretch) {
            return false;
        }
        if (JxSecondsGreaterThan(data->inExtent + data->outExtent, mDuration.seconds() / mStretch, true)) {
            return false;
        }
    }
    if (!mTimeExtendData) {
        mLocalInPoint = safeDivide(mInPoint.seconds() - mStartTime.seconds(), mStretch);
        mLocalDuration = safeDivide(mDuration.seconds(), mStretch);
    }
    mTimeExtendData = data ? std::make_shared<LayerTimeExtendData>(*data) : nullptr;
    return true;
}

bool RenderLayer::visibleAt(const TimeUnit& t) const
{
    if (std::fabs(static_cast<float>(mStretch)) <= 1e-6f) {
        return false;
    }
    const double I = mInPoint.seconds();
    const double E = I + mDuration.seconds();
    const double T = t.seconds();
    return JxSecondsGEqualThan(T, std::min(I, E), true) && JxSecondsLessThan(T, std::max(I, E), true);
}

bool RenderLayer::visibleAtCurrentTime() const
{
    return mParentComp != nullptr && visibleAt(mParentComp->currentLocalTime());
}

bool RenderLayer::usableAt(const TimeUnit& t) const
{
    if (hasContent() && hasTimeDependentSource()) {
        return visibleAt(t);
    }
    return true;
}

// ---- parenting ----

RenderLayer* RenderLayer::linkedLayer() const
{
    return mParentComp != nullptr ? mParentComp->layer(mLinkedLayerID) : nullptr;
}

RenderLayer* RenderLayer::collapseCompLayer() const
{
    RenderLayer* owner = mParentComp != nullptr ? mParentComp->currentOwner() : nullptr;
    return owner != nullptr && owner->isCollapse() ? owner : nullptr;
}

namespace {

// Finds the linked layers of one walk up a chain. After a few plain searches each composition's ids are indexed
// once, so that a long chain costs a look-up per step rather than a search of the whole list.
class LinkFinder {
public:
    RenderLayer* linked(const RenderLayer& layer)
    {
        RenderComp* comp = layer.parentComp();
        const std::string id = layer.linkedLayerID();
        if (comp == nullptr || id.empty()) {
            return nullptr;
        }
        if (++mSearches <= kPlainSearches) {
            return comp->layer(id);
        }
        auto index = mIndexes.find(comp);
        if (index == mIndexes.end()) {
            Index ids;
            for (RenderLayer* entry : comp->layers()) {
                // The first layer from the bottom with an id wins, as in the list's own look-up.
                ids.emplace(entry->layerID(), entry);
            }
            index = mIndexes.emplace(comp, std::move(ids)).first;
        }
        auto found = index->second.find(id);
        return found == index->second.end() ? nullptr : found->second;
    }

    // The linked layer, else (withCollapse) the layer showing the composition collapsed.
    RenderLayer* parentOf(const RenderLayer& layer, bool withCollapse)
    {
        if (RenderLayer* link = linked(layer)) {
            return link;
        }
        return withCollapse ? layer.collapseCompLayer() : nullptr;
    }

private:
    using Index = std::unordered_map<std::string, RenderLayer*>;
    static constexpr int kPlainSearches = 8;
    int mSearches = 0;
    std::unordered_map<const RenderComp*, Index> mIndexes;
};

} // namespace

std::vector<RenderLayer*> RenderLayer::parentChain(bool withCollapse) const
{
    std::vector<RenderLayer*> chain{const_cast<RenderLayer*>(this)};
    LinkFinder finder;
    // Positions in chain, kept once the chain is too long for a plain search.
    std::unordered_map<const RenderLayer*, size_t> positions;
    const size_t kPlainLength = 16;
    for (;;) {
        RenderLayer* parent = finder.parentOf(*chain.back(), withCollapse);
        if (parent == nullptr) {
            return chain;
        }
        size_t seen = chain.size();
        if (chain.size() < kPlainLength) {
            seen = static_cast<size_t>(std::find(chain.begin(), chain.end(), parent) - chain.begin());
        } else {
            if (positions.empty()) {
                for (size_t i = 0; i < chain.size(); ++i) {
                    positions.emplace(chain[i], i);
                }
            }
            auto found = positions.find(parent);
            if (found != positions.end()) {
                seen = found->second;
            } else {
                positions.emplace(parent, chain.size());
            }
        }
        if (seen < chain.size()) {
            // A loop: the first layer on it gives up its parent, so the chain ends there.
            chain.resize(seen + 1);
            RenderLayer* cut = chain.back();
            if (!cut->mCycleReported) {
                JXLogError("layer %s is its own parent through its parent chain; it is drawn without a parent",
                    cut->mLayerID.c_str());
                cut->mCycleReported = true;
            }
            return chain;
        }
        chain.push_back(parent);
    }
}

RenderLayer* RenderLayer::chainParent(bool withCollapse) const
{
    LinkFinder finder;
    if (finder.parentOf(*this, withCollapse) == nullptr) {
        return nullptr;
    }
    const std::vector<RenderLayer*> chain = parentChain(withCollapse);
    return chain.size() > 1 ? chain[1] : nullptr;
}

bool RenderLayer::setLinkedLayerID(const std::string& id, bool keepInPlace)
{
    RenderLayer* parent = mParentComp != nullptr ? mParentComp->layer(id) : nullptr;
    if (parent != nullptr) {
        LinkFinder finder;
        std::unordered_set<const RenderLayer*> seen;
        for (const RenderLayer* up = parent; up != nullptr && seen.insert(up).second; up = finder.linked(*up)) {
            if (up == this) {
                JXLogError("layer %s cannot be linked to %s: the link would make it its own parent", mLayerID.c_str(),
                    id.c_str());
                return false;
            }
        }
        if (keepInPlace) {
            this->keepInPlace(parent);
        }
    }
    mLinkedLayerID = id;
    mCycleReported = false;
    return true;
}

namespace {

template <class Rewrite>
void rewriteVectorStream(const std::shared_ptr<KeyframeStream>& stream, const Vec3T<float>& current, bool spatial,
    Rewrite rewrite, const std::function<void(const Vec3T<float>&)>& setCurrent)
{
    if (stream->hasAnimation()) {
        for (const auto& key : stream->keyframes()) {
            stream->setKeyframeValue(key.first, PropertyValue(rewrite(key.second->value()->vec3()), spatial));
        }
        return;
    }
    setCurrent(rewrite(current));
}

void rewriteAxisStream(const std::shared_ptr<KeyframeStream>& stream, float scale, float offset)
{
    auto rewrite = [scale, offset](double v) { return static_cast<double>(scale * static_cast<float>(v) + offset); };
    // A single keyframe gives the value as well: it is rewritten rather than the default it hides.
    if (stream->keyframeSize() > 0) {
        for (const auto& key : stream->keyframes()) {
            stream->setKeyframeValue(key.first, PropertyValue(rewrite(key.second->value()->number())));
        }
        return;
    }
    stream->setDefaultValue(PropertyValue(rewrite(stream->defaultValue()->number())));
}

} // namespace

void RenderLayer::keepInPlace(RenderLayer* parent)
{
    const Mat4T<float> world = parent->getCurrentWorldAETransform(true);
    const Mat4T<float> inverse = world.inverse();
    TransformManager& tm = *mTransformManager;

    if (mKind == kKindCamera) {
        rewriteVectorStream(
            tm.anchorStream(), tm.anchor(), true, [&](const Vec3T<float>& v) { return transformPoint(inverse, v); },
            [&](const Vec3T<float>& v) { tm.setAnchor(v); });
    } else {
        Vec3T<float> translation;
        QuaternionT<float> rotation;
        Vec3T<float> scale;
        world.decompose(translation, rotation, scale);
        const float length = rotation.length();
        const QuaternionT<float> undo = length == 0
            ? QuaternionT<float>()
            : QuaternionT<float>(-rotation.x / length, -rotation.y / length, -rotation.z / length, rotation.w / length);
        auto reorient = [&](const Vec3T<float>& degrees) {
            QuaternionT<float> q;
            q.setWithEuler(EulerT<float>(
                degrees.x * 0.017453292f, degrees.y * 0.017453292f, degrees.z * 0.017453292f, RotationOrderXYZ));
            Mat4T<float> m;
            m.setWithQuaternion(undo * q);
            EulerT<float> e;
            e.setWithMat4(m, RotationOrderXYZ);
            return Vec3T<float>(e.x * 57.29578f, e.y * 57.29578f, e.z * 57.29578f);
        };
        rewriteVectorStream(tm.orientationStream(), tm.orientation(), true, reorient,
            [&](const Vec3T<float>& v) { tm.setOrientation(v); });
        rewriteVectorStream(
            tm.scaleStream(), tm.scale(), false, [&](const Vec3T<float>& v) { return v / scale; },
            [&](const Vec3T<float>& v) { tm.setScale(v); });
    }

    if (!tm.separateDimensions()) {
        rewriteVectorStream(
            tm.positionStream(), tm.position(), true, [&](const Vec3T<float>& v) { return transformPoint(inverse, v); },
            [&](const Vec3T<float>& v) { tm.setPosition(v); });
    } else {
        rewriteAxisStream(tm.positionXStream(), inverse.at(0, 0), inverse.at(0, 3));
        rewriteAxisStream(tm.positionYStream(), inverse.at(1, 1), inverse.at(1, 3));
        rewriteAxisStream(tm.positionZStream(), inverse.at(2, 2), inverse.at(2, 3));
    }
    tm.prepareForTime(currentLocalTime());
}

// ---- transforms ----

Mat4T<float> RenderLayer::getAETransform(bool withAnchor) const
{
    return withAnchor ? mTransformManager->aeTransformWithAnchorOffset(false) : mTransformManager->aeTransform(false);
}

Mat4T<float> RenderLayer::getAETransform2d(bool withAnchor) const
{
    return withAnchor ? mTransformManager->aeTransformWithAnchorOffset(true) : mTransformManager->aeTransform(true);
}

Mat4T<float> RenderLayer::getAETransform(const TimeUnit& t, bool withAnchor)
{
    const TimeUnit local = parentTimeToLocalTime(t);
    return withAnchor ? mTransformManager->aeTransformWithAnchorOffset(local, false)
                      : mTransformManager->aeTransform(local, false);
}

Mat4T<float> RenderLayer::getAETransform2d(const TimeUnit& t, bool withAnchor)
{
    const TimeUnit local = parentTimeToLocalTime(t);
    return withAnchor ? mTransformManager->aeTransformWithAnchorOffset(local, true)
                      : mTransformManager->aeTransform(local, true);
}

Mat4T<float> RenderLayer::getCurrentWorldAETransform(bool withAnchor)
{
    const std::vector<RenderLayer*> chain = parentChain(true);
    Mat4T<float> world = getAETransform(withAnchor);
    bool flat = false;
    for (size_t i = 1; i < chain.size(); ++i) {
        // Parents without their anchor offset; a 2-D layer under a 3-D parent sees the chain above it flattened.
        flat = flat || (chain[i]->is3D() && !chain[i - 1]->is3D());
        world = (flat ? chain[i]->getAETransform2d(false) : chain[i]->getAETransform(false)) * world;
    }
    return world;
}

Mat4T<float> RenderLayer::getCurrentWorldAETransform2d(bool withAnchor)
{
    const std::vector<RenderLayer*> chain = parentChain(true);
    Mat4T<float> world = getAETransform2d(withAnchor);
    for (size_t i = 1; i < chain.size(); ++i) {
        world = chain[i]->getAETransform2d(false) * world;
    }
    return world;
}

Mat4T<float> RenderLayer::getWorldAETransformNoCollapse(const TimeUnit& t, bool withAnchor)
{
    // At a time no matrix of the chain is flattened, so the 3-D and 2-D chains give the same product.
    const std::vector<RenderLayer*> chain = parentChain(false);
    Mat4T<float> world = getAETransform(t, withAnchor);
    for (size_t i = 1; i < chain.size(); ++i) {
        world = chain[i]->getAETransform(t, false) * world;
    }
    return world;
}

Mat4T<float> RenderLayer::getWorldAETransformNoCollapse2d(const TimeUnit& t, bool withAnchor)
{
    return getWorldAETransformNoCollapse(t, withAnchor);
}

Mat4T<float> RenderLayer::getCurrentWorldAETransformWithLocal()
{
    return getCurrentWorldAETransform(true) * mLocalAETransform
        * Mat4T<float>::translation(mAccumulatedEffectOffset.x, mAccumulatedEffectOffset.y, 0);
}

Mat4T<float> RenderLayer::getWorldTransform3d(const TimeUnit&)
{
    const float w = mParentComp != nullptr ? static_cast<float>(mParentComp->compWidth(false)) : 0.0f;
    const float h = mParentComp != nullptr ? static_cast<float>(mParentComp->compHeight(false)) : 0.0f;
    return TransformManager::CenteredFrame(w, h) * getCurrentWorldAETransform(true) * Mat4T<float>::scaling(1, -1, -1);
}

Mat4T<float> RenderLayer::mvpMatrix()
{
    return Mat4T<float>();
}

// ---- points ----

Vec3T<float> RenderLayer::localPointToCompPoint(const Vec3T<float>& p, CoordinateSystemMode mode, const TimeUnit& t)
{
    if (mode != 0 && mode != 1) {
        return p;
    }
    const Vec3T<float> q = transformPoint(getWorldAETransformNoCollapse(t, true), p);
    if (mode == 0 || mParentComp == nullptr) {
        return q;
    }
    const float w = static_cast<float>(mParentComp->compWidth(false));
    const float h = static_cast<float>(mParentComp->compHeight(false));
    return transformPoint(TransformManager::CenteredFrame(w, h), q);
}

Vec3T<float> RenderLayer::compPointToLocalPoint(const Vec3T<float>& p, CoordinateSystemMode mode, const TimeUnit& t)
{
    if (mode != 0 && mode != 1) {
        return p;
    }
    const Mat4T<float> inverse = getWorldAETransformNoCollapse(t, true).inverse();
    if (mode == 0 || mParentComp == nullptr) {
        return transformPoint(inverse, p);
    }
    const float w = static_cast<float>(mParentComp->compWidth(false));
    const float h = static_cast<float>(mParentComp->compHeight(false));
    const Mat4T<float> centred = TransformManager::CenteredFrame(w, h);
    return transformPoint(centred, transformPoint(inverse, transformPoint(centred.inverse(), p)));
}

Mat4T<float> RenderLayer::projectedMatrix(const TimeUnit& t)
{
    const Mat4T<float> world = getWorldAETransformNoCollapse(t, true);
    if (mParentComp == nullptr) {
        return world;
    }
    if (!is3D()) {
        return mParentComp->compOrthoProjectionMatrix() * world;
    }
    RenderCameraLayer* camera = mParentComp->cameraLayer();
    if (camera == nullptr) {
        return mParentComp->compOrthoProjectionMatrix() * world;
    }
    return camera->getProjectionMatrix() * camera->getWorldAETransformNoCollapse(t, true).inverse() * world;
}

Vec3T<float> RenderLayer::localPointToCompPoint(const Vec3T<float>& p, const TimeUnit& t)
{
    const Vec4T<float> c = projectedMatrix(t).mult(Vec4T<float>(p.x, p.y, p.z, 1));
    const float w = mParentComp != nullptr ? static_cast<float>(mParentComp->compWidth(false)) : 0.0f;
    const float h = mParentComp != nullptr ? static_cast<float>(mParentComp->compHeight(false)) : 0.0f;
    return Vec3T<float>(w * (c.x / c.w + 1) / 2, h * (c.y / c.w + 1) / 2, c.z / c.w);
}

Vec3T<float> RenderLayer::compPointToLocalPoint(const Vec3T<float>& p, const TimeUnit& t)
{
    const float w = mParentComp != nullptr ? static_cast<float>(mParentComp->compWidth(false)) : 0.0f;
    const float h = mParentComp != nullptr ? static_cast<float>(mParentComp->compHeight(false)) : 0.0f;
    const Vec4T<float> q = projectedMatrix(t).inverse().mult(Vec4T<float>(2 * p.x / w - 1, 2 * p.y / h - 1, p.z, 1));
    return Vec3T<float>(q.x / q.w, q.y / q.w, q.z / q.w);
}

// ---- opacity and transform in factor units ----

float RenderLayer::alpha() const
{
    return mTransformManager->opacity() / 100.0f;
}

float RenderLayer::getCurrentAlpha() const
{
    float a = alpha();
    std::unordered_set<const RenderComp*> seen;
    for (const RenderComp* comp = mParentComp; comp != nullptr && seen.insert(comp).second;) {
        const RenderLayer* owner = comp->currentOwner();
        if (owner == nullptr || !owner->isCollapse()) {
            break;
        }
        a *= owner->alpha();
        comp = owner->parentComp();
    }
    return a;
}

void RenderLayer::setAlpha(float alpha)
{
    mTransformManager->setOpacity(alpha * 100.0f);
}

Vec3T<float> RenderLayer::anchor() const
{
    return mTransformManager->anchor();
}

void RenderLayer::setAnchor(const Vec3T<float>& anchor)
{
    mTransformManager->setAnchor(anchor);
}

Vec3T<float> RenderLayer::position() const
{
    return mTransformManager->position();
}

void RenderLayer::setPosition(const Vec3T<float>& position)
{
    mTransformManager->setPosition(position);
}

Vec3T<float> RenderLayer::scale() const
{
    return mTransformManager->scale() / 100.0f;
}

void RenderLayer::setScale(const Vec3T<float>& scale)
{
    mTransformManager->setScale(scale * 100.0f);
}

Vec3T<float> RenderLayer::rotation() const
{
    return mTransformManager->rotation();
}

void RenderLayer::setRotation(const Vec3T<float>& degrees)
{
    mTransformManager->setRotation(degrees);
}

Vec3T<float> RenderLayer::orientation() const
{
    return mTransformManager->orientation();
}

void RenderLayer::setOrientation(const Vec3T<float>& degrees)
{
    mTransformManager->setOrientation(degrees);
}

void RenderLayer::setTransform(
    const Vec3T<float>& anchor, const Vec3T<float>& position, const Vec3T<float>& rotation, const Vec3T<float>& scale)
{
    mTransformManager->setAnchor(anchor);
    mTransformManager->setPosition(position);
    mTransformManager->setRotation(rotation);
    mTransformManager->setOrientation(Vec3T<float>());
    mTransformManager->setScale(scale * 100.0f);
}

} // namespace Core
} // namespace NQVideoEngine
