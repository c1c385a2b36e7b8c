/*
 * Supplies the behaviour that effects share: defaults for subclasses to override, a GL version
 * test, and lookups that go through the host layer to its composition. The version test runs only
 * when deviceDetect returns true, and its answer is kept in the effect. The lookups report null or
 * false when there is no host or composition, while the working size falls back to the pass's own
 * size.
 */
#include "tree/RenderEffect.h"

#include "core/corelog.h"
#include "gl/GLGlobalSettings.h"
#include "properties/KeyframeStream.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

RenderEffect::RenderEffect(RenderLayer* host, const std::string& matchName)
    : RenderPass(host, matchName, 0, 0)
{
}

RenderEffect::RenderEffect(const RenderEffect& other)
    : RenderPass(other)
    , mStandalone(other.mStandalone)
    , mUseOwnSize(other.mUseOwnSize)
    , mDefineVersion(other.mDefineVersion)
    , mOriginalDataRatio(other.mOriginalDataRatio)
    , mFollowAdjustmentHost(other.mFollowAdjustmentHost)
{
}

RenderEffect::~RenderEffect() = default;

const std::string& RenderEffect::matchName() const
{
    return rootStream()->matchName();
}

bool RenderEffect::supported()
{
    if (!deviceDetect()) {
        return true;
    }
    if (mSupportedCache) {
        return *mSupportedCache;
    }
    // Without a host, settings or a version the code stays 0, which versionSupported refuses.
    int version = 0;
    std::shared_ptr<GLGlobalSettings> settings = mParent ? mParent->glGlobalSettings() : nullptr;
    if (settings && settings->glVersion()) {
        version = *settings->glVersion();
    }
    const bool ok = versionSupported(version);
    if (!ok) {
        JXLogError("%s effect requires Opengl ES3 or higher.", matchName().c_str());
    }
    // Both answers are kept, so a failure is logged once per effect object.
    mSupportedCache = std::make_unique<bool>(ok);
    return ok;
}

bool RenderEffect::versionSupported(int versionCode)
{
    // For example 2 fails, 3 passes, 20 and 30 fail and 31 passes; the middle range is cut out
    // because a plain minimum of 3 would let it through.
    return versionCode >= 3 && !(versionCode >= 20 && versionCode <= 30);
}

bool RenderEffect::hasAnimation()
{
    for (const std::shared_ptr<BaseStream>& child : rootStream()->streams()) {
        // Streams inside nested groups are not looked at.
        if (child->groupingType() != BaseStream::kGroupingLeaf) {
            continue;
        }
        auto stream = std::dynamic_pointer_cast<KeyframeStream>(child);
        if (stream && stream->hasAnimation()) {
            return true;
        }
    }
    return false;
}

bool RenderEffect::willExtendLayerSize(LayerSizeExtendData&, const TimeUnit&)
{
    return false;
}

void RenderEffect::generateSourceTime(
    const TimeUnit&, std::map<std::string, std::vector<double>>&, std::set<std::string>&)
{
}

// With this default, supported() answers true without looking at the GL version.
bool RenderEffect::deviceDetect()
{
    return false;
}

void RenderEffect::setFollowAdjustmentHost(bool follow)
{
    mFollowAdjustmentHost = follow;
}

RenderAVLayer* RenderEffect::getLayerFromParam(const std::string& layerId, const TimeUnit& time) const
{
    RenderComp* comp = mParent ? mParent->parentComp() : nullptr;
    if (comp == nullptr || layerId.empty()) {
        return nullptr;
    }
    // The cast gives null both for an unknown id and for a layer of another kind, so one test
    // covers both.
    auto* layer = dynamic_cast<RenderAVLayer*>(comp->layer(layerId));
    return layer && layer->visibleAt(time) ? layer : nullptr;
}

RenderLayer* RenderEffect::getLayerFromParam(int index, const TimeUnit& time) const
{
    RenderComp* comp = mParent ? mParent->parentComp() : nullptr;
    // Valid indices run from 0 to layerCount() - 1; the subtraction below depends on this, as it
    // would wrap around for a larger index.
    if (comp == nullptr || index < 0 || static_cast<size_t>(index) >= comp->layerCount()) {
        return nullptr;
    }
    const std::vector<RenderLayer*> layers = comp->layers();
    // The list runs from bottom to top: with four layers, index 0 picks layers[3] and index 3
    // picks layers[0].
    RenderLayer* layer = layers[layers.size() - 1 - static_cast<size_t>(index)];
    return layer->visibleAt(time) ? layer : nullptr;
}

bool RenderEffect::adjustmentHostInfo(Vec2T<float>& position, float& scale, Vec2T<float>& center,
    Vec2T<float>& scaledSize, Vec2T<float>& rectOrigin, Vec2T<float>& rectSize) const
{
    RenderComp* comp = mParent ? mParent->parentComp() : nullptr;
    if (!mFollowAdjustmentHost || comp == nullptr) {
        return false;
    }
    const AdjustmentHostContext& context = comp->adjustmentHostContext();
    // Written as negated comparisons so that a NaN scale or size is refused as well.
    if (context.host == nullptr || !(context.scale > 0.0001f) || !(context.scaledSize.x > 0)
        || !(context.scaledSize.y > 0) || !(context.rectSize.x > 0) || !(context.rectSize.y > 0)) {
        return false;
    }
    position = context.position;
    scale = context.scale;
    center = context.center;
    scaledSize = context.scaledSize;
    rectOrigin = context.rectOrigin;
    rectSize = context.rectSize;
    return true;
}

Vec2i RenderEffect::workingSize() const
{
    if (mStandalone || mUseOwnSize || mParent == nullptr) {
        return Vec2i(width(false), height(false));
    }
    const Vec2i& size = mParent->layerSizeExtendData().size;
    // Only a size with both sides zero counts as unset; 0 by 720 would be returned as it is.
    if (size.x == 0 && size.y == 0) {
        return Vec2i(mParent->width(false), mParent->height(false));
    }
    return size;
}

} // namespace Core
} // namespace NQVideoEngine
