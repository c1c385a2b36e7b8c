#pragma once

#include <cstddef>
#include <vector>

#include "core/RectT.h"
#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

// How the edges and the centre of a nine-slice frame fill the rectangle between its corners.
enum class NineSliceFill { Stretch, TileHorizontally, TileVertically, TileBoth };

// A frame image cut by four margins (frame-image pixels) into corners, edges and a centre.
struct NineSliceFrame {
    // The frame image's size.
    float width = 0.0f;
    float height = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
};

// The most tiles a tiled mesh may have along one axis, and in all.
constexpr double kNineSliceMaxTilesPerAxis = 4096.0;
constexpr double kNineSliceMaxTiles = 1048576.0;

// Floats per vertex of the mesh: x, y, 1, u, v, 1 (v is 1 at the top of the frame image).
constexpr size_t kNineSliceFloatsPerVertex = 6;

// Writes vertex index of buffer as position.x, position.y, 1, texCoord.x, texCoord.y, 1. The buffer is never
// grown: false, writing nothing, when it does not hold the vertex.
bool DeSet2DBufferVertex(
    std::vector<float>& buffer, int index, const Vec2T<float>& position, const Vec2T<float>& texCoord);

// Builds the nine-slice of frame over rect as one triangle strip whose runs are joined by zero-area triangles:
// 34 vertices when stretched; when tiled, the centre slice repeats at its own size and the last partial tile of a
// row or column shows the top-left part of the slice, cropped. A tiled axis whose centre slice or inner extent is
// not positive is stretched instead. The buffer is sized once to the vertex count and filled in place. False,
// with the buffer empty, for a non-finite input or more tiles than the limits above allow.
bool buildNineSliceMesh(
    const RectT<float>& rect, const NineSliceFrame& frame, NineSliceFill fill, std::vector<float>& buffer);

} // namespace Core
} // namespace NQVideoEngine
