// The values of an editable asset's edit data that the parameter panels, the undo history, the asset canvas
// layers and the clickable-area editor read and write, and the interface through which the canvas reaches them.
#pragma once

#include <memory>

#include <QRect>

#include "Model/AssetEditorTransform.h"
#include "Model/DecorationImageModel.h"
#include "Model/TextLayerData.h"

namespace NQVideoEngine {
namespace Fennick {

// Editor type 1 edits an image asset, any other a text asset.
constexpr int kAssetEditorTypeImage = 1;
// The image compatibility ("accept") of a new image asset.
constexpr int kAssetImageCompatDefault = 2;

struct AssetEditValues {
    int editorType = kAssetEditorTypeImage;
    AssetEditorTransform transform;
    bool link = false;
    QRect editBox;
    DecorationImageModel background;
    DecorationImageModel foreground;
    int imageCompat = kAssetImageCompatDefault;
    // The text style of a text asset; null for image assets.
    std::unique_ptr<TextLayerData> textData;
};

// The part of an asset's edit data that the asset canvas layers and the clickable-area editor read and write.
class AssetLayerEditData {
public:
    enum SourceType { kSourceImage = 1, kSourceText = 2, kSourceBoxCapableText = 3 };

    virtual ~AssetLayerEditData() = default;
    virtual int sourceType() const = 0;
    virtual AssetEditorTransform& editTransform() = 0;
    // Canvas coordinates, inclusive right and bottom.
    virtual QRect clickableArea() const = 0;
    virtual void setClickableArea(const QRect& area) = 0;
    // Text only: the fixed input area (its width, height and validity are used).
    virtual QRect fixedInputArea() const = 0;
    // Never null.
    virtual DecorationImageModel* decoration(bool foreground) = 0;
    virtual bool isDecorationLocked(bool foreground) const = 0;
    // Text only; null for image sources.
    virtual TextLayerData* textData() = 0;
    // Whether the clickable area follows transform edits, and its recomputation from the transform.
    virtual bool followsTransform() const { return false; }
    virtual void setFollowsTransform(bool) { }
    virtual void resetClickableAreaFromTransform() { }
};

} // namespace Fennick
} // namespace NQVideoEngine
