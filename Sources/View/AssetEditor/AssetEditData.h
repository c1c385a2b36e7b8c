// The interfaces through which the parameter panels and the undo history reach the edit data of assets, the
// editor groups and the editor page's panels. The edit data's values are the asset's own (AssetEditValues).
#pragma once

#include <functional>
#include <vector>

#include "Model/AssetEditValues.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;
class AssetParamPanel;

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

// The editor page as the undo handlers see it: the panels of its parameter column.
class AssetPanelHost {
public:
    virtual ~AssetPanelHost() = default;
    // The panel of the given type; null while the page shows no canvas or has no such panel.
    virtual AssetParamPanel* paramPanel(int panelType) const = 0;
};

} // namespace Fennick
} // namespace NQVideoEngine
