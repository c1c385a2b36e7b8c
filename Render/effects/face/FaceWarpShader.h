#pragma once

namespace NQVideoEngine {
namespace Core {

// GLSL helpers of the two reshape warps: curveWarp, rotateRound and the normalised ellipse distance sdEllipse.
extern const char* const kFaceWarpFunctions;

// A vertex stage that passes inCoords unflipped as textureCoords.
extern const char* const kFaceWarpVertex;

// A copy of texture_j1x with the quad stage of the pass runner, registered by RegisterFaceCopy.
extern const char* const kFaceCopyProgram;
class RenderLayer;
void RegisterFaceCopy(RenderLayer* host);

} // namespace Core
} // namespace NQVideoEngine
