#pragma once

namespace NQVideoEngine {
namespace Core {

// One result of the layer-matrix query.
struct CatchLayerMatrix {
    float matrix[16] = {};
    bool is3D = false;
    float compSize[2] = {0, 0};
};

} // namespace Core
} // namespace NQVideoEngine
