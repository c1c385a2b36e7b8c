#pragma once

#include "core/Vec2T.h"
#include "core/Vec2i.h"

namespace NQVideoEngine {
namespace Core {

// How the effects of a layer enlarge it for one frame. An effect that grows the layer by a margin m on each side
// sets size = originSize + 2m, adds m to offset and sets effectOffset = m.
struct LayerSizeExtendData {
    // The layer size after the effects seen so far.
    Vec2i size;
    // Sum of the shifts by which the effects seen so far moved the content inside the enlarged texture.
    Vec2T<float> offset;
    // The size the current effect receives (the output size of the previous one).
    Vec2i originSize;
    // The layer's own content size.
    Vec2i baseSize;
    // The shift added by the current effect alone.
    Vec2T<float> effectOffset;
};

} // namespace Core
} // namespace NQVideoEngine
