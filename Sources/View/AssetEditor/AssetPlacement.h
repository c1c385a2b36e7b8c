// Where an asset and its decorations land on the editor group's canvas.
#pragma once

#include <QRect>

namespace NQVideoEngine {
namespace Fennick {

class AssetEditorDataModel;
class DecorationImageModel;

// The bounding rectangle in whole pixels of the asset's rectangle from (0, 0) through its edit transform;
// empty without an asset.
QRect PlacedAssetRect(const AssetEditorDataModel& data);
// Likewise for a decoration through its own transform.
QRect PlacedDecorationRect(const DecorationImageModel& decoration);

} // namespace Fennick
} // namespace NQVideoEngine
