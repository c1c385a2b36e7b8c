// Where an editable asset lands on its editor group's canvas, and reading its transform from a host layer.
#pragma once

#include <QRect>

#include "HostAPI.h"
#include "View/AssetEditor/AssetEditData.h"

namespace NQVideoEngine {
namespace Fennick {

// The bounding rectangle of (0, 0, asset width, asset height) through the values' transform; empty without
// an asset.
QRect TransformedAssetRect(const AssetEditValues& data);

// The first selected layer of the active composition, else the host layer of the first layer model that
// shows the asset; null when there is neither.
AEGP_LayerH FindAssetHostLayer(SPBasicSuite* suite, int pluginId, AssetModel* asset);

// The layer's 2-D transform and opacity at its current time become the edit transform; the anchor then
// moves to the middle of the asset and the position with it, so the asset stays where it is.
void LoadEditTransformFromLayer(AssetEditValues& data, SPBasicSuite* suite, int pluginId, AEGP_LayerH layer);

} // namespace Fennick
} // namespace NQVideoEngine
