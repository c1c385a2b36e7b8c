/*
 * Places an asset on its group's canvas and takes its transform over from a host layer. Both
 * directions go through one matrix helper, so the rectangle shown and the transform loaded follow
 * the same rules.
 */
#include "View/AssetEditor/AssetEditGeometry.h"

#include <vector>

#include "Model/AssetModel.h"
#include "Model/BaseModel.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/DecorationImageModel.h"
#include "Model/LayerModel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QMatrix EditMatrix(const AssetEditorTransform& t)
{
    return DecorationImageModel::ComposeTransformMatrix(t.anchor, t.position, t.scale, t.rotation);
}

} // namespace

QRect TransformedAssetRect(const AssetEditValues& data)
{
    if (!data.asset) {
        return QRect();
    }
    return EditMatrix(data.transform).mapRect(QRect(0, 0, data.asset->width(), data.asset->height()));
}

AEGP_LayerH FindAssetHostLayer(SPBasicSuite* suite, int pluginId, AssetModel* asset)
{
    AEGP_CompH comp = nullptr;
    // A selected layer wins even when an asset is given; the asset's own layer is the fallback.
    if (DOM::GetCurrentComp(suite, &comp) && comp) {
        std::vector<AEGP_LayerH> selected;
        DOM::GetSelectedLayers(suite, pluginId, comp, selected);
        if (!selected.empty()) {
            return selected.front();
        }
    }
    if (!asset) {
        return nullptr;
    }
    const std::vector<BaseLayerModel*> layers = asset->getLayerModel();
    if (layers.empty() || !layers.front()) {
        return nullptr;
    }
    CompModel* owner = layers.front()->getComp();
    AEGP_LayerH layer = nullptr;
    if (!owner || !DOM::GetLayerFromID(suite, &layer, layers.front()->aeID(), owner->aeID())) {
        return nullptr;
    }
    return layer;
}

void LoadEditTransformFromLayer(AssetEditValues& data, SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    // Read into a copy: a failing host call leaves the edit transform as it was.
    AssetEditorTransform t = data.transform;
    double opacity = t.alpha;
    LayerModel::ReadLayerWorld2DTransform(suite, pluginId, layer, t.anchor, t.position, t.scale, t.rotation, opacity);
    t.alpha = opacity;
    if (data.asset) {
        const QPointF middle(data.asset->width() / 2.0, data.asset->height() / 2.0);
        // The position must be mapped while the old anchor is still in the matrix. For a 200 x 100
        // asset at full scale, unrotated, with anchor (0, 0) and position (10, 20), the middle
        // (100, 50) maps to (110, 70); with both replaced, the corner still lands at (10, 20).
        t.position = EditMatrix(t).map(middle);
        t.anchor = middle;
    }
    data.transform = t;
}

} // namespace Fennick
} // namespace NQVideoEngine
