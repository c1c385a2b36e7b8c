#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

// The on-screen box of one character of a text layer.
struct CatchTextBox {
    std::vector<Vec2T<float>> vertexes; // 4 corners in main-composition pixels
    int32_t line = 0;
    int32_t index = 0; // within the line
    std::string character; // UTF-8
    float bbox[4] = {0, 0, 0, 0}; // x, y, width, height in the text layer's own coordinates
    int32_t layoutSize = 0;
};

} // namespace Core
} // namespace NQVideoEngine
