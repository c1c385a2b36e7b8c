// The part of an asset's edit data that the asset canvas layers and the clickable-area editor read and write.
#pragma once

#include <functional>

#include <QPointF>
#include <QRect>

#include "View/AssetEditor/AssetEditorTransform.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;
class DecorationImageModel;
class TextLayerData;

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
    // Whether the clickable area is recomputed from the transform when the transform changes.
    virtual bool followsTransform() const { return false; }
    virtual void setFollowsTransform(bool) { }
};

// The edit data of an asset, or null for an asset without any.
using AssetLayerEditDataSource = std::function<AssetLayerEditData*(AssetModel*)>;

} // namespace Fennick
} // namespace NQVideoEngine
