#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

class RenderAVLayer;

// What an editable-layer query reports about one layer. The lists layerPath, multiVertexes and alphas run in
// parallel: one entry per chain of precomposition layers through which the layer is reached.
struct CatchLayerProperty {
    CatchLayerProperty() = default;
    CatchLayerProperty(
        RenderAVLayer* layer, const std::vector<Vec2T<float>>& corners, float alpha, const std::string& parentPath);

    // Fills the record from the layer. With corners it appends that one quadrilateral; without, one per chain
    // of visible layers that reaches the layer from the main composition.
    void initWithLayer(
        RenderAVLayer* layer, const std::vector<Vec2T<float>>& corners, float alpha, const std::string& parentPath);

    // The layer keys of the chain, outermost first, joined by "||".
    static std::string CatchLayerParentPath(const std::vector<RenderAVLayer*>& chain);
    // The asset JSON with the instance prefix taken off its "key", written compactly; the text unchanged
    // when it is not a JSON object or its key has no single prefix.
    static std::string removeAssetKeyPrefix(const std::string& assetJson);

    std::string key; // layer key
    int32_t type = 0; // the source's AVSourceType, 7 for shape layers
    bool enabled = false;
    std::string assetJson;
    std::string assetPath;
    float color[4] = {1, 1, 1, 1}; // RGBA of a solid's source
    float size[2] = {0, 0};
    float transform[6] = {1, 0, 0, 0, 1, 0}; // rows (a, b, tx), (c, d, ty)
    std::vector<std::string> layerPath;
    std::vector<std::vector<Vec2T<float>>> multiVertexes; // four corner points each
    std::vector<float> alphas;
    float alpha = 0; // the layer's own opacity, 0..1
};

} // namespace Core
} // namespace NQVideoEngine
