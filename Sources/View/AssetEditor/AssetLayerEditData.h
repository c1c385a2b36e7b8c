// The part of an asset's edit data that the asset canvas layers and the clickable-area editor read and write.
#pragma once

#include <QPointF>
#include <QRect>

namespace NQVideoEngine {
namespace Fennick {

class DecorationImageModel;
class TextLayerData;

// The asset's transform on the editor group's canvas.
struct AssetEditTransform {
    bool alphaSwitch = false;
    QPointF anchor;
    QPointF position;
    QPointF scale{1.0, 1.0};
    double rotation = 0.0; // degrees
    double alpha = 1.0; // 1 = opaque; used only with the alpha switch on
};

class AssetLayerEditData {
public:
    enum SourceType { kSourceImage = 1, kSourceText = 2, kSourceBoxCapableText = 3 };

    virtual ~AssetLayerEditData() = default;
    virtual int sourceType() const = 0;
    virtual AssetEditTransform& editTransform() = 0;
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
};

} // namespace Fennick
} // namespace NQVideoEngine
