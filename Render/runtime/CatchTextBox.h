#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

// One character box of the final text-box query.
struct CatchTextBox {
    std::vector<Vec2T<float>> vertexes;
    int32_t line = 0;
    int32_t index = 0;
    std::string character;
    float boundingBox[4] = {0, 0, 0, 0};
};

} // namespace Core
} // namespace NQVideoEngine
