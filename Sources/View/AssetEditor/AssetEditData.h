// The interface through which the parameter panels and the undo history reach the edit data of assets and the
// editor groups. The edit data's values are the asset's own (AssetEditValues).
#pragma once

#include <functional>
#include <vector>

#include "Model/AssetEditValues.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;

// Reaches the edit data of assets and the editor groups of the current document.
class AssetEditAccess {
public:
    virtual ~AssetEditAccess() = default;

    // Null for an asset without edit data.
    virtual AssetEditValues* editData(AssetModel* asset) = 0;
    // Editor group (0: not editable) and the position inside it.
    virtual int group(AssetModel* asset) const = 0;
    virtual int innerGroupIndex(AssetModel* asset) const = 0;
    // Done at once.
    virtual void setAssetToEditable(AssetModel* asset, bool editable) = 0;
    // Done later; done runs once the move has been carried out.
    virtual void moveAssetsToGroup(const std::vector<AssetModel*>& assets, int group, int index, bool toEditable,
        const std::function<void()>& done)
        = 0;
};

} // namespace Fennick
} // namespace NQVideoEngine
