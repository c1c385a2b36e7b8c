#pragma once

namespace NQVideoEngine {
namespace Core {

// End caps of open strokes. Any other value draws no cap, so the type holds every int.
enum DrawableShapeCapStyle : int {
    DrawableShapeCapRound = 0,
    DrawableShapeCapSquare = 1,
    DrawableShapeCapButt = 2,
};

// Corners of strokes.
enum DrawableShapeJoinStyle {
    DrawableShapeJoinRound = 0,
    DrawableShapeJoinBevel = 1,
    DrawableShapeJoinMiter = 2,
};

} // namespace Core
} // namespace NQVideoEngine
