#pragma once

#include <memory>

#include "gl/GLPassRunner.h"

namespace NQVideoEngine {
namespace Core {

// GLSL helpers of the two reshape warps: curveWarp, rotateRound, foreheadLift and the normalised ellipse distance
// sdEllipse.
extern const char* const kFaceWarpFunctions;

// A copy of texture_j1x with the quad stage of the pass runner, registered by RegisterFaceCopy.
extern const char* const kFaceCopyProgram;
class RenderLayer;
void RegisterFaceCopy(RenderLayer* host);
// The pass that copies input through that program into the current destination.
GLPass FaceCopyPass(const std::shared_ptr<GLTexture>& input);

} // namespace Core
} // namespace NQVideoEngine
