// The explorer widgets' view of a real assets bin: listing, key lookups and editor groups go straight to it.
#pragma once

#include "View/AssetBinAccess.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetsBin;

class AssetsBinAccess : public AssetBinAccess {
public:
    explicit AssetsBinAccess(AssetsBin* bin) : mBin(bin) {}

    std::vector<AssetModel*> sortedAssets() const override;
    AssetModel* asset(const QString& key) const override;
    std::vector<AssetModel*> assetsWithUIKey(const QString& key) const override;
    int groupOf(const AssetModel* asset) const override;
    int numGroups() const override;
    std::vector<AssetModel*> groupAssets(int group) const override;
    void moveAssetsToGroup(const std::vector<AssetModel*>& assets, int group, int index, bool reversed,
        const std::function<void()>& done) override;
    void moveGroupToIndex(int group, int index) override;

private:
    AssetsBin* mBin;
};

} // namespace Fennick
} // namespace NQVideoEngine
