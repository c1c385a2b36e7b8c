#include "tree/RenderComp.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/Unique.h"
#include "core/corelog.h"
#include "gl/passes/FullScreenRenderPass.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/StreamNames.h"
#include "runtime/RenderSettings.h"
#include "tree/LayerTimeExtendData.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderLightLayer.h"
#include "tree/TransformManager.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Walks from comp outwards through the compositions of collapsing owners; stops where one repeats.
template <class Visit> const RenderComp* walkCollapseChain(const RenderComp* comp, Visit visit)
{
    std::unordered_set<const RenderComp*> seen;
    while (seen.insert(comp).second) {
        if (visit(comp)) {
            return comp;
        }
        const RenderLayer* owner = comp->currentOwner();
        if (owner == nullptr || !owner->isCollapse() || owner->parentComp() == nullptr) {
            return comp;
        }
        comp = owner->parentComp();
    }
    JXLogError("composition %s is drawn inside itself; its collapsed chain is cut", comp->name().c_str());
    return comp;
}

} // namespace

RenderComp::RenderComp(
    RenderComp* parent, const std::string& name, bool flipVertical, unsigned outputTexture, int outputFramebuffer)
    : RenderLayer(parent, kKindComp)
{
    init(name, true, flipVertical, outputTexture, outputFramebuffer);
}

RenderComp::RenderComp(RenderComp* parent, bool flipVertical, int width, int height, unsigned long frames,
    const std::string& name, unsigned outputTexture, int outputFramebuffer)
    : RenderLayer(parent, kKindComp)
{
    init(name, true, flipVertical, outputTexture, outputFramebuffer);
    setCompSize(width, height);
    setCompDuration(TimeUnit(static_cast<long long>(frames), 30.0), false);
}

RenderComp::RenderComp(RenderComp* parent, const std::string& name)
    : RenderLayer(parent, kKindComp)
{
    init(name, false, false, 0, -1);
}

RenderComp::RenderComp(RenderComp* parent, int width, int height, unsigned long frames, const std::string& name)
    : RenderLayer(parent, kKindComp)
{
    init(name, false, false, 0, -1);
    setCompSize(width, height);
    setCompDuration(TimeUnit(static_cast<long long>(frames), 30.0), false);
}

RenderComp::RenderComp(const RenderComp& other)
    : RenderLayer(other)
    , LayerManager()
    , mMainComp(other.mMainComp)
    , mCompFrameRate(other.mCompFrameRate)
    , mName(Unique::GenerateID())
    , mBackgroundColor(other.mBackgroundColor)
    , mCurrentTime(0LL, other.frameRate())
    , mOrthoProjection(other.mOrthoProjection)
    , mOitBlend(other.mOitBlend)
    , mOutputPassEnabled(other.mOutputPassEnabled)
{
    setCompSize(other.compWidth(false), other.compHeight(false));
    setCompDuration(TimeUnit(std::max(0.0, other.duration()), mCompFrameRate), false);
    for (RenderLayer* layer : other.layers()) {
        RenderLayer* copy = copyLayer(*layer);
        if (copy == nullptr) {
            continue;
        }
        copy->setParentComp(this);
        addLayer(copy, false, LayerGroupContent);
    }
    contentLoaded();
}

void RenderComp::init(
    const std::string& name, bool output, bool flipVertical, unsigned outputTexture, int outputFramebuffer)
{
    mName = name;
    mMainComp = output ? 1 : 0;
    mOutputPassEnabled = output;
    mFlipVertical = flipVertical;
    mOutputTexture = outputTexture;
    mOutputFramebuffer = outputFramebuffer;
    if (output) {
        mOutputPass = new FullScreenRenderPass(this, flipVertical, outputTexture, outputFramebuffer);
    }
}

RenderComp::~RenderComp()
{
    // Layers go first, while the composition they ask for their state is still whole.
    mCameraList.clear();
    mActiveCamera = nullptr;
    destroyLayers();
    delete mDefaultCamera;
    mDefaultCamera = nullptr;
    if (mOutputPass != nullptr) {
        mOutputPass->unprepare();
        delete mOutputPass;
        mOutputPass = nullptr;
    }
}

FullScreenRenderPass* RenderComp::outputPass()
{
    if (mOutputPass == nullptr && mOutputPassEnabled) {
        mOutputPass = new FullScreenRenderPass(this, mFlipVertical, mOutputTexture, mOutputFramebuffer);
        mOutputPass->setBackgroundColor(mBackgroundColor);
    }
    return mOutputPass;
}

RenderLayer* RenderComp::copyLayer(const RenderLayer& layer)
{
    switch (layer.kind()) {
    case kKindLight:
        return new RenderLightLayer(static_cast<const RenderLightLayer&>(layer));
    case kKindCamera:
        return new RenderCameraLayer(static_cast<const RenderCameraLayer&>(layer));
    default:
        return nullptr;
    }
}

// ---- layer hooks ----

void RenderComp::layerAdded(RenderLayer* layer)
{
    layer->setParentComp(this);
    mContentDirty = true;
    if (layer->kind() == kKindCamera) {
        mCameraList.push_back(static_cast<RenderCameraLayer*>(layer));
    }
}

void RenderComp::layerRemoved(RenderLayer* layer)
{
    mContentDirty = true;
    if (layer->kind() != kKindCamera) {
        return;
    }
    const std::string id = layer->layerID();
    auto it = std::find_if(mCameraList.begin(), mCameraList.end(),
        [&id](const RenderCameraLayer* camera) { return camera->layerID() == id; });
    if (it != mCameraList.end()) {
        if (*it == mActiveCamera) {
            mActiveCamera = nullptr;
        }
        mCameraList.erase(it);
    }
}

// ---- lifecycle ----

void RenderComp::contentLoaded()
{
    if (mOutputPass != nullptr) {
        mOutputPass->buildShader();
    }
    for (RenderLayer* layer : layers()) {
        layer->contentLoaded();
    }
}

void RenderComp::unprepare()
{
    for (RenderLayer* layer : layers()) {
        layer->unprepare();
    }
    delete mDefaultCamera;
    mDefaultCamera = nullptr;
    if (mOutputPass != nullptr) {
        mOutputPass->unprepare();
    }
    mCurrentOwner = nullptr;
    mContentDirty = true;
    RenderLayer::unprepare();
}

bool RenderComp::draw(const std::shared_ptr<GLTexture>& texture, const TimeUnit&)
{
    return RenderLayer::draw(texture, currentLocalTime());
}

bool RenderComp::hasAnimation()
{
    for (RenderLayer* layer : layers()) {
        if (layer->hasAnimation()) {
            return true;
        }
    }
    return false;
}

bool RenderComp::hasContent() const
{
    return true;
}

bool RenderComp::isDynamic() const
{
    return false;
}

// ---- size and projection ----

RenderComp* RenderComp::collapseParent() const
{
    const RenderLayer* owner = mCurrentOwner;
    return owner != nullptr && owner->isCollapse() ? owner->parentComp() : nullptr;
}

RenderComp* RenderComp::realRenderComp() const
{
    return const_cast<RenderComp*>(walkCollapseChain(this, [](const RenderComp*) { return false; }));
}

int RenderComp::compWidth(bool scaled) const
{
    return RenderLayer::width(scaled);
}

int RenderComp::compHeight(bool scaled) const
{
    return RenderLayer::height(scaled);
}

int RenderComp::width(bool scaled) const
{
    if (collapseParent() == nullptr) {
        return compWidth(scaled);
    }
    return realRenderComp()->compWidth(scaled);
}

int RenderComp::height(bool scaled) const
{
    if (collapseParent() == nullptr) {
        return compHeight(scaled);
    }
    return realRenderComp()->compHeight(scaled);
}

void RenderComp::buildOrthoProjection()
{
    const float w = static_cast<float>(compWidth(false));
    const float h = static_cast<float>(compHeight(false));
    mOrthoProjection = w > 0 && h > 0 ? Mat4T<float>::ortho(0, w, 0, h, -1, 100) : Mat4T<float>();
}

void RenderComp::setCompSize(int width, int height)
{
    setSize(width, height);
    // The composition's content is its frame: every frame of the layer starts from that size.
    layerSizeExtendData().baseSize = Vec2i(width, height);
    buildOrthoProjection();
}

Mat4T<float> RenderComp::compOrthoProjectionMatrix() const
{
    const RenderComp* found
        = walkCollapseChain(this, [](const RenderComp* comp) { return comp->mRenderWindowOverride.enabled; });
    return found->mRenderWindowOverride.enabled ? found->mRenderWindowOverride.projection : found->mOrthoProjection;
}

void RenderComp::setRenderWindowOverride(const Vec2T<float>& origin, const Vec2T<float>& size)
{
    const float w = static_cast<float>(compWidth(false));
    const float h = static_cast<float>(compHeight(false));
    if (size.x <= 0 || size.y <= 0 || w < 1 || h < 1) {
        mRenderWindowOverride.enabled = false;
        return;
    }
    mRenderWindowOverride.x = origin.x;
    mRenderWindowOverride.y = origin.y;
    mRenderWindowOverride.width = size.x;
    mRenderWindowOverride.height = size.y;
    mRenderWindowOverride.enabled = true;
    Mat4T<float> p = mOrthoProjection;
    for (int row = 0; row < 4; ++row) {
        p.at(row, 0) *= w / size.x;
        p.at(row, 1) *= h / size.y;
    }
    for (int row = 0; row < 4; ++row) {
        p.at(row, 3) -= origin.x * p.at(row, 0) + origin.y * p.at(row, 1);
    }
    mRenderWindowOverride.projection = p;
}

void RenderComp::clearRenderWindowOverride()
{
    mRenderWindowOverride.enabled = false;
}

void RenderComp::setInitialContentTexture(const std::shared_ptr<GLTexture>& texture)
{
    mRenderWindowOverride.initialContentTexture = texture;
}

void RenderComp::rescaleStream(const std::shared_ptr<KeyframeStream>& stream, float sx, float sy)
{
    if (!stream) {
        return;
    }
    auto rescale = [sx, sy](const PropertyValue& value) {
        if (PropertyValue::isNumberType(value.type())) {
            return PropertyValue(value.number() * sx, value.type());
        }
        if (value.type() == PropertyValue::kSpatial2D || value.type() == PropertyValue::k2D) {
            const Vec2T<float> v = value.vec2();
            return PropertyValue(Vec2T<float>(v.x * sx, v.y * sy), value.type() == PropertyValue::kSpatial2D);
        }
        if (value.type() == PropertyValue::kSpatial3D || value.type() == PropertyValue::k3D) {
            const Vec3T<float> v = value.vec3();
            return PropertyValue(Vec3T<float>(v.x * sx, v.y * sy, v.z), value.type() == PropertyValue::kSpatial3D);
        }
        return value;
    };
    if (stream->keyframeSize() > 0) {
        for (const auto& key : stream->keyframes()) {
            stream->setKeyframeValue(key.first, rescale(*key.second->value()));
        }
    } else {
        stream->setDefaultValue(rescale(*stream->defaultValue()));
    }
}

void RenderComp::resetCompSize(int width, int height)
{
    const float oldWidth = static_cast<float>(compWidth(false));
    const float oldHeight = static_cast<float>(compHeight(false));
    unprepare();
    setCompSize(width, height);
    // The composition sources that show this composition are bound again by the render manager.
    if (oldWidth <= 0 || oldHeight <= 0) {
        return;
    }
    const float sx = static_cast<float>(width) / oldWidth;
    const float sy = static_cast<float>(height) / oldHeight;
    for (RenderLayer* layer : layers()) {
        const TransformManager& tm = *layer->transformManager();
        rescaleStream(tm.positionStream(), sx, sy);
        rescaleStream(tm.scaleStream(), sx, sx);
        rescaleStream(tm.positionXStream(), sx, sx);
        rescaleStream(tm.positionYStream(), sy, sy);
    }
}

// ---- time ----

double RenderComp::frameRate() const
{
    std::unordered_set<const RenderComp*> seen;
    for (const RenderComp* comp = this; comp != nullptr && seen.insert(comp).second; comp = comp->parentComp()) {
        if (comp->mCompFrameRate != 0) {
            return comp->mCompFrameRate;
        }
    }
    return 0;
}

long long RenderComp::durationFrame() const
{
    return mCompDuration.frame(true);
}

bool RenderComp::setCurrentCompTime(const TimeUnit& t)
{
    const double fps = frameRate();
    if (t.seconds() < 0) {
        mCurrentTime = TimeUnit(0LL, fps);
        return false;
    }
    if (static_cast<unsigned long long>(t.frame(false)) < static_cast<unsigned long long>(durationFrame())) {
        mCurrentTime = TimeUnit(t.seconds(), fps);
        return true;
    }
    mCurrentTime = TimeUnit(durationFrame() - 1, fps);
    return false;
}

TimeUnit RenderComp::currentLocalTime() const
{
    return mCurrentTime;
}

void RenderComp::setFrameRate(double fps)
{
    mCompFrameRate = fps;
    mCompDuration = TimeUnit(mCompDuration.seconds(), fps);
    mCurrentTime = TimeUnit(mCurrentTime.seconds(), fps);
}

void RenderComp::setCompDuration(unsigned long frames, bool extend)
{
    setCompDuration(TimeUnit(static_cast<long long>(frames), mCompFrameRate), extend);
}

void RenderComp::setCompDuration(const TimeUnit& duration, bool extend)
{
    std::set<const RenderComp*> visiting;
    extendDuration(duration, extend, visiting);
}

void RenderComp::extendDuration(const TimeUnit& duration, bool extend, std::set<const RenderComp*>& visiting)
{
    visiting.insert(this);
    if (extend) {
        const double delta = duration.seconds() - this->duration();
        for (RenderLayer* layer : layers()) {
            const std::shared_ptr<LayerTimeExtendData>& data = layer->timeExtendData();
            if (!data) {
                continue;
            }
            const double d = layer->layerDuration().seconds();
            double layerDelta = delta;
            if (layer->stretch() > 0) {
                layer->setLayerDuration(TimeUnit(std::max(0.0, d + delta), mCompFrameRate));
            } else {
                // A reversed layer grows towards its start; this layer's change does not reach the others.
                if (d - delta >= 0) {
                    layerDelta = 0;
                }
                layer->offsetLayerTime(TimeUnit(layerDelta, mCompFrameRate));
                layer->setLayerDuration(TimeUnit(std::min(0.0, d - layerDelta), mCompFrameRate));
            }
            RenderComp* nested = layer->nestedComp();
            if (!layer->hasContent() || nested == nullptr
                || !(data->type == LayerTimeExtendData::Custom || data->separation != 0)) {
                continue;
            }
            if (visiting.count(nested) != 0) {
                JXLogError(
                    "composition %s is nested in itself; its duration is not extended again", nested->name().c_str());
                continue;
            }
            nested->extendDuration(TimeUnit(nested->duration() + layerDelta, nested->frameRate()), true, visiting);
        }
    }
    mCompDuration = TimeUnit(std::max(0.0, duration.seconds()), mCompFrameRate);
    visiting.erase(this);
}

// ---- cameras and lights ----

RenderCameraLayer* RenderComp::cameraLayerInternal(const TimeUnit& t) const
{
    for (auto it = mCameraList.rbegin(); it != mCameraList.rend(); ++it) {
        if ((*it)->enabled() && (*it)->visibleAt(t)) {
            return *it;
        }
    }
    return nullptr;
}

RenderCameraLayer* RenderComp::cameraLayer() const
{
    RenderComp* real = realRenderComp();
    return real->mActiveCamera != nullptr ? real->mActiveCamera : real->getDefaultCamera();
}

RenderCameraLayer* RenderComp::getDefaultCamera()
{
    if (mDefaultCamera == nullptr) {
        mDefaultCamera = new RenderCameraLayer(this, 50, 36);
        const float w = static_cast<float>(compWidth(false));
        const float h = static_cast<float>(compHeight(false));
        mDefaultCamera->setTransform(Vec3T<float>(w / 2, h / 2, 0),
            Vec3T<float>(w / 2, h / 2, -mDefaultCamera->getZoomLength()), Vec3T<float>(), Vec3T<float>(1, 1, 1));
    }
    return mDefaultCamera;
}

std::vector<RenderLightLayer*> RenderComp::lightLayers() const
{
    std::vector<RenderLightLayer*> lights;
    for (RenderLayer* layer : layers()) {
        if (layer->kind() == kKindLight) {
            lights.push_back(static_cast<RenderLightLayer*>(layer));
        }
    }
    return lights;
}

// ---- resolution ratio and other settings ----

void RenderComp::setResolutionRation(float ratio)
{
    if (std::fabs(ratio - mResolutionRatio) <= 0.001f) {
        return;
    }
    mResolutionRatio = ratio;
    unprepare();
}

float RenderComp::resolutionRatio(bool scaled) const
{
    if (!scaled) {
        return mResolutionRatio;
    }
    const RenderComp* real = realRenderComp();
    std::shared_ptr<RenderSettings> settings = real->renderSettings();
    return real->mResolutionRatio * (settings ? settings->resolutionRatio() : 1.0f);
}

void RenderComp::setBackgroundColor(const ColorT<float>& color)
{
    mBackgroundColor = color;
    if (mOutputPass != nullptr) {
        mOutputPass->setBackgroundColor(color);
    }
}

// ---- adding layers ----

RenderCameraLayer* RenderComp::addCamera(const Vec2T<float>& point)
{
    auto* camera = new RenderCameraLayer(this, 50, 36);
    camera->setTransform(Vec3T<float>(point.x, point.y, 0), Vec3T<float>(point.x, point.y, -camera->getZoomLength()),
        Vec3T<float>(), Vec3T<float>(1, 1, 1));
    camera->setLayerInPoint(TimeUnit(0LL, mCompFrameRate));
    camera->setLayerDuration(TimeUnit(durationFrame(), frameRate()));
    addLayer(camera, false, LayerGroupContent);
    return camera;
}

RenderLayer* RenderComp::duplicateLayer(RenderLayer* layer)
{
    if (layer == nullptr || LayerManager::layer(layer->layerID()) != layer || layer->kind() == kKindLight) {
        return nullptr;
    }
    RenderLayer* copy = copyLayer(*layer);
    if (copy == nullptr) {
        return nullptr;
    }
    insertLayerBelow(copy, layer);
    return copy;
}

} // namespace Core
} // namespace NQVideoEngine
