#include "Model/AssetEvents.h"

#include "Model/AssetModel.h"

namespace NQVideoEngine {
namespace Fennick {

AssetEvents* AssetEvents::Instance()
{
    // Left alive at exit: assets destroyed late still find it.
    static AssetEvents* events = new AssetEvents();
    return events;
}

AssetHandle::AssetHandle(AssetModel* asset)
    : mAsset(asset)
    , mLife(asset ? asset->life() : std::weak_ptr<const void>())
{
}

AssetModel* AssetHandle::get() const
{
    return mLife.expired() ? nullptr : mAsset;
}

} // namespace Fennick
} // namespace NQVideoEngine
