#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

// One layer found by the editable-layer hit test.
struct CatchLayerProperty {
    std::string key; // layer key
    int32_t type = 0; // the layer source's type (7 for shape layers)
    bool enabled = false;
    std::string assetJson; // the source's configuration JSON
    std::string assetPath; // the source's main file
    float size[2] = {0, 0};
    float transform[6] = {0, 0, 0, 0, 0, 0}; // the layer's 2-D affine transform
    std::vector<std::string> layerPath;
    std::vector<std::vector<Vec2T<float>>> vertexQuads; // four corner points each
    std::vector<float> alphas;
    float alpha = 0; // the layer's opacity
};

} // namespace Core
} // namespace NQVideoEngine
