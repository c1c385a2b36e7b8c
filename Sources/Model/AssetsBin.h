// The replaceable assets of one export, by key. Registration from layer models, editor groups and
// validation come with the asset bin's own work; this is the lookup the composition set uses.
#pragma once

#include <map>
#include <memory>

#include <QString>

#include "Model/AssetModel.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetsBin {
public:
    AssetsBin() = default;
    AssetsBin(const AssetsBin&) = delete;
    AssetsBin& operator=(const AssetsBin&) = delete;

    // The asset with that key, or nullptr.
    AssetModel* getAsset(const QString& key) const
    {
        auto it = mAssets.find(key);
        return it == mAssets.end() ? nullptr : it->second.get();
    }
    // Takes the asset, replacing one of the same key; numbered in insertion order.
    AssetModel* insertAsset(AssetModel* asset)
    {
        asset->setIndex(mNextIndex++);
        mAssets[asset->getKey()].reset(asset);
        return asset;
    }
    void clear() { mAssets.clear(); }

private:
    std::map<QString, std::unique_ptr<AssetModel>> mAssets;
    unsigned long long mNextIndex = 0;
};

} // namespace Fennick
} // namespace NQVideoEngine
