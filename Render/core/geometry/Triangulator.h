#pragma once

#include <cstdint>
#include <vector>

#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

// Triangulates one polygon given as an outer contour followed by its holes, under the even-odd rule.
class Triangulator {
public:
    struct Result {
        // The input points, contour after contour, then any points made where edges meet.
        std::vector<Vec2T<double>> vertices;
        // Three indices into vertices per triangle.
        std::vector<uint32_t> indices;
    };

    // An empty index list for fewer than three points, or when the tessellator reports an error.
    static Result triangulate(const std::vector<std::vector<Vec2T<double>>>& contours);
};

} // namespace Core
} // namespace NQVideoEngine
