#pragma once

#include "core/Mat4T.h"

namespace NQVideoEngine {
namespace Core {

// One result of the layer-matrix query: the projection-times-world matrix of a layer in its composition.
struct CatchLayerMatrix {
    Mat4T<float> matrix; // column-major
    bool is3D = false;
    float compSize[2] = {0, 0}; // width and height of the composition that holds the layer
};

} // namespace Core
} // namespace NQVideoEngine
