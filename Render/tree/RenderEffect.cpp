#include "tree/RenderEffect.h"

#include "core/corelog.h"
#include "gl/GLGlobalSettings.h"
#include "properties/KeyframeStream.h"
#include "tree/LayerSizeExtendData.h"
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
    int version = 0;
    std::shared_ptr<GLGlobalSettings> settings = mParent ? mParent->glGlobalSettings() : nullptr;
    if (settings && settings->glVersion()) {
        version = *settings->glVersion();
    }
    const bool ok = version >= 3 && !(version >= 20 && version <= 30);
    if (!ok) {
        JXLogError("%s effect requires Opengl ES3 or higher.", matchName().c_str());
    }
    mSupportedCache = std::make_unique<bool>(ok);
    return ok;
}

bool RenderEffect::hasAnimation()
{
    for (const std::shared_ptr<BaseStream>& child : rootStream()->streams()) {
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

bool RenderEffect::deviceDetect()
{
    return false;
}

Vec2i RenderEffect::workingSize() const
{
    if (mStandalone || mUseOwnSize || mParent == nullptr) {
        return Vec2i(width(false), height(false));
    }
    const Vec2i& size = mParent->layerSizeExtendData().size;
    if (size.x == 0 && size.y == 0) {
        return Vec2i(mParent->width(false), mParent->height(false));
    }
    return size;
}

} // namespace Core
} // namespace NQVideoEngine
