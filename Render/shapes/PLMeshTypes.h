#pragma once

#include <cstdint>

namespace NQVideoEngine {
namespace Core {

// Mesh records shared by the mask mesh and the vector shape drawing.

// A filled-triangle vertex in layer pixels.
struct PLVertex {
    float x = 0;
    float y = 0;
};

// An anti-alias fringe vertex: position and the (u, v) that the painter turns into coverage.
struct PLVertexAnti {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
};

// One indexed draw: the first index and the number of indices.
struct PLDrawCommand {
    int32_t first = 0;
    int32_t count = 0;
};

// A point of a flattened contour as the fringe builder sees it.
struct PLPathFlattenPoint {
    static constexpr uint32_t kCorner = 1;
    static constexpr uint32_t kLeft = 2;
    static constexpr uint32_t kBevel = 4;
    static constexpr uint32_t kInnerBevel = 8;

    double x = 0;
    double y = 0;
    // Unit direction to the next point and the length of that segment.
    float dx = 0;
    float dy = 0;
    float length = 0;
    // Averaged normal, scaled for the join.
    float dmx = 0;
    float dmy = 0;
    uint32_t flags = 0;
};

// The brush attributes a shape mesh is built for: kind 1 fill, 0 stroke, -1 unset; fill rule 1 non-zero, any
// other even-odd.
struct PLShapeBrushAttr {
    int brushType = -1;
    int capStyle = -1;
    int joinStyle = -1;
    int fillRule = -1;
    float strokeWidth = -1.0f;
    float miterLimit = -1.0f;
};

} // namespace Core
} // namespace NQVideoEngine
