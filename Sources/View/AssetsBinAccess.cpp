#include "View/AssetsBinAccess.h"

#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"

namespace NQVideoEngine {
namespace Fennick {

std::vector<AssetModel*> AssetsBinAccess::sortedAssets() const
{
    return mBin ? mBin->assets(true) : std::vector<AssetModel*>();
}

AssetModel* AssetsBinAccess::asset(const QString& key) const
{
    return mBin ? mBin->getAsset(key) : nullptr;
}

std::vector<AssetModel*> AssetsBinAccess::assetsWithUIKey(const QString& key) const
{
    std::vector<AssetModel*> found;
    if (mBin)
        mBin->getAssetWithUIKey(key, found);
    return found;
}

int AssetsBinAccess::groupOf(const AssetModel* asset) const
{
    if (!mBin || !asset || !asset->isAssetEditable())
        return 0;
    const int group = static_cast<int>(asset->getGroup());
    return group <= mBin->getNumOfGroups() ? group : 0;
}

int AssetsBinAccess::numGroups() const
{
    return mBin ? mBin->getNumOfGroups() : 0;
}

std::vector<AssetModel*> AssetsBinAccess::groupAssets(int group) const
{
    const std::vector<AssetModel*>* members = mBin ? mBin->getGroupAssetsForIndex(group) : nullptr;
    return members ? *members : std::vector<AssetModel*>();
}

void AssetsBinAccess::moveAssetsToGroup(const std::vector<AssetModel*>& assets, int group, int index, bool reversed,
    const std::function<void()>& done)
{
    if (mBin)
        mBin->moveAssetsToGroup(assets, group, index, reversed, done);
}

void AssetsBinAccess::moveGroupToIndex(int group, int index)
{
    if (mBin)
        mBin->moveGroupToIndex(group, index);
}

} // namespace Fennick
} // namespace NQVideoEngine
