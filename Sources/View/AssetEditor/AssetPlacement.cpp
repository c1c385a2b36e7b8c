/*
 * Maps the pixel rectangle of an asset or a decoration through its transform with mapRect, so a
 * rotated one yields the upright box around its turned corners, not the turned shape itself.
 */
#include "View/AssetEditor/AssetPlacement.h"

#include "Model/AssetEditorDataModel.h"
#include "Model/AssetModel.h"

namespace NQVideoEngine {
namespace Fennick {

QRect PlacedAssetRect(const AssetEditorDataModel& data)
{
    const AssetModel* asset = data.getAssetModel();
    return data.editMatrix().mapRect(asset ? QRect(0, 0, asset->width(), asset->height()) : QRect());
}

QRect PlacedDecorationRect(const DecorationImageModel& decoration)
{
    return AssetEditorDataModel::ComposeTransformMatrix(
        decoration.anchor(), decoration.position(), decoration.scale(), decoration.rotation())
        .mapRect(QRect(QPoint(0, 0), decoration.size()));
}

} // namespace Fennick
} // namespace NQVideoEngine
