// The edit data and editor groups of assets as the undo history and the parameter panels reach them: the
// assets' own edit data and the groups of an asset bin.
#pragma once

#include "View/AssetEditor/AssetEditData.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetsBin;

class AssetsBinEditAccess : public AssetEditAccess {
public:
    // Null: the current document's bin, looked up on each call.
    explicit AssetsBinEditAccess(AssetsBin* bin = nullptr);

    AssetEditValues* editData(AssetModel* asset) override;
    int group(AssetModel* asset) const override;
    int innerGroupIndex(AssetModel* asset) const override;
    void setAssetToEditable(AssetModel* asset, bool editable) override;
    // toEditable is handed on as the bin's reverse flag: one asset, or a list processed from its last member.
    void moveAssetsToGroup(const std::vector<AssetModel*>& assets, int group, int index, bool toEditable,
        const std::function<void()>& done) override;

private:
    AssetsBin* bin() const;

    AssetsBin* mBin;
};

} // namespace Fennick
} // namespace NQVideoEngine
