#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "core/Mat4T.h"

namespace NQVideoEngine {
namespace Core {

// One face at one instant, as recorded face data or a live tracker delivers it; a plain value.
struct FaceLandmarkKeyFrame {
    // x, y, z per point, normalised to the analysed picture (1434 values from recorded data).
    std::vector<float> landmarks;
    // Further normalised values; 0 where not supplied.
    std::array<float, 4> faceValues{};
    // Face transform in the order recorded; identity where not supplied.
    Mat4T<float> transform;
    std::map<uint8_t, uint8_t> byteMap;
};

} // namespace Core
} // namespace NQVideoEngine
