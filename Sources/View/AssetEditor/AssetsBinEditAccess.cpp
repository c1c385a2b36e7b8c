/*
 * Forwards edit-data and group requests either to the asset itself or to a bin. Queries about a
 * null asset get a neutral answer, and a null asset is not passed to the bin by
 * setAssetToEditable.
 */
#include "View/AssetEditor/AssetsBinEditAccess.h"

#include "Model/AssetEditorDataModel.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/DocumentModel.h"

namespace NQVideoEngine {
namespace Fennick {

AssetsBinEditAccess::AssetsBinEditAccess(AssetsBin* bin)
    : mBin(bin)
{
}

AssetsBin* AssetsBinEditAccess::bin() const
{
    // Nothing is cached here, so without a fixed bin the calls follow a switch of the current
    // document.
    return mBin ? mBin : DocumentModel::AssetsBin();
}

AssetEditValues* AssetsBinEditAccess::editData(AssetModel* asset)
{
    return asset ? asset->getEditorData() : nullptr;
}

int AssetsBinEditAccess::group(AssetModel* asset) const
{
    // A null asset reports group 0.
    return asset ? static_cast<int>(asset->getGroup()) : 0;
}

int AssetsBinEditAccess::innerGroupIndex(AssetModel* asset) const
{
    return asset ? asset->getInnerGroupIndex() : 0;
}

void AssetsBinEditAccess::setAssetToEditable(AssetModel* asset, bool editable)
{
    if (asset) {
        bin()->setAssetToEditable(asset, editable);
    }
}

void AssetsBinEditAccess::moveAssetsToGroup(
    const std::vector<AssetModel*>& assets, int group, int index, bool toEditable, const std::function<void()>& done)
{
    bin()->moveAssetsToGroup(assets, group, index, toEditable, done);
}

} // namespace Fennick
} // namespace NQVideoEngine
