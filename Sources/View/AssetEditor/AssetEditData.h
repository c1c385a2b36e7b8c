// The edit data of an editable asset as the parameter panels and the undo history read and write it, and the
// interfaces through which they reach it, the editor groups and the editor page's panels.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QPointF>
#include <QRect>

#include "Model/DecorationImageModel.h"
#include "Model/TextLayerData.h"
#include "View/AssetEditor/AssetEditorTransform.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;
class AssetParamPanel;

// Editor type 1 edits an image asset, any other a text asset.
constexpr int kAssetEditorTypeImage = 1;
// The image compatibility ("accept") of a new image asset.
constexpr int kAssetImageCompatDefault = 2;

struct AssetEditValues {
    // The asset the values belong to; not owned.
    AssetModel* asset = nullptr;
    int editorType = kAssetEditorTypeImage;
    AssetEditorTransform transform;
    bool link = false;
    QRect editBox;
    DecorationImageModel background;
    DecorationImageModel foreground;
    int imageCompat = kAssetImageCompatDefault;
    // The text style of a text asset; null for image assets.
    std::unique_ptr<TextLayerData> textData;
    // The edit rectangle follows transform edits.
    bool editRectFollowsTransform = true;
    // Locked decorations cannot be changed on the canvas; not recorded in the history.
    bool foregroundLocked = false;
    bool backgroundLocked = false;
};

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
