// An editable asset's transform on its editor group's canvas.
#pragma once

#include <QPointF>

namespace NQVideoEngine {
namespace Fennick {

struct AssetEditorTransform {
    bool alphaEnabled = false; // alpha is written to the template only when set
    QPointF anchor; // in asset pixels
    QPointF position; // where the anchor lands on the canvas
    QPointF scale{1.0, 1.0}; // factors, 1 = 100 percent
    double rotation = 0.0; // degrees, clockwise on screen
    double alpha = 1.0; // opacity 0 to 1

    bool operator==(const AssetEditorTransform& other) const
    {
        return alphaEnabled == other.alphaEnabled && anchor == other.anchor && position == other.position
            && scale == other.scale && rotation == other.rotation && alpha == other.alpha;
    }
    bool operator!=(const AssetEditorTransform& other) const { return !(*this == other); }
};

} // namespace Fennick
} // namespace NQVideoEngine
