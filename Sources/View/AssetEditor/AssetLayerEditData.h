// The part of an asset's edit data that the asset canvas layers and the clickable-area editor read and write;
// the asset's edit data implements it.
#pragma once

#include "Model/AssetEditValues.h"

#include <functional>

namespace NQVideoEngine {
namespace Fennick {

class AssetModel;

// The edit data of an asset, or null for an asset without any.
using AssetLayerEditDataSource = std::function<AssetLayerEditData*(AssetModel*)>;
// What the source gives, or without a source the asset's own edit data.
AssetLayerEditData* EditDataOf(const AssetLayerEditDataSource& source, AssetModel* asset);

} // namespace Fennick
} // namespace NQVideoEngine
