#pragma once

#include <array>
#include <cstdint>

#include "core/Mat4T.h"
#include "core/Vec3T.h"

namespace NQVideoEngine {
namespace Core {

class AVSource;
class RenderComp;
class RenderManager;

// What both replacement managers do alike.
namespace ReplaceShared {

// Largest width or height taken from a replacement document.
constexpr int32_t kMaxReplaceSize = 8192;

// True for a size of 1 to kMaxReplaceSize on both axes.
bool sizeAllowed(int width, int height);

// Position, Euler angles in degrees (the default rotation order) and scale of an affine matrix.
void decomposeToLayer(const Mat4T<float>& m, Vec3T<float>& position, Vec3T<float>& degrees, Vec3T<float>& scale);

// How media is fitted into a fitting composition.
enum class Fit {
    Fill, // uniform scale by the larger ratio, centred
    Fit, // uniform scale by the smaller ratio, centred
    Stretch, // each axis scaled to the target, centred
    Transform, // placed by an affine transform
};

// A composition of width x height lasting frames at fps, showing source in one layer of that length fitted as
// asked (transform: a, b, tx, c, d, ty; used by Fit::Transform only). Null, logged, for a size that
// sizeAllowed refuses; null without a manager or source.
RenderComp* makeFittingComp(RenderManager* manager, int width, int height, AVSource* source, Fit fit,
    const std::array<float, 6>& transform, unsigned long frames, double fps);

} // namespace ReplaceShared
} // namespace Core
} // namespace NQVideoEngine
