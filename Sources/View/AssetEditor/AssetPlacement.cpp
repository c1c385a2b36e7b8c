#include "View/AssetEditor/AssetPlacement.h"

#include "Model/AssetModel.h"
#include "View/AssetEditor/AssetEditData.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QRect Placed(const QSize& size, const QPointF& anchor, const QPointF& position, const QPointF& scale, double rotation)
{
    return DecorationImageModel::ComposeTransformMatrix(anchor, position, scale, rotation)
        .mapRect(QRect(QPoint(0, 0), size));
}

} // namespace

QRect PlacedAssetRect(const AssetEditValues& data)
{
    const QSize size = data.asset ? QSize(data.asset->width(), data.asset->height()) : QSize(0, 0);
    const AssetEditorTransform& t = data.transform;
    return Placed(size, t.anchor, t.position, t.scale, t.rotation);
}

QRect PlacedDecorationRect(const DecorationImageModel& decoration)
{
    return Placed(
        decoration.size(), decoration.anchor(), decoration.position(), decoration.scale(), decoration.rotation());
}

} // namespace Fennick
} // namespace NQVideoEngine
