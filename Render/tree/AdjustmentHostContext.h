#pragma once

#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

class RenderLayer;

// Where the layer that an adjustment layer works for lies in its composition.
struct AdjustmentHostContext {
    // Not owned; null while no host is set.
    RenderLayer* host = nullptr;
    Vec2T<float> position;
    float scale = 1.0f;
    int width = 0;
    int height = 0;
    Vec2T<float> center;
    Vec2T<float> scaledSize;
    // The host's rectangle as fractions of the composition size.
    Vec2T<float> rectOrigin;
    Vec2T<float> rectSize;
};

} // namespace Core
} // namespace NQVideoEngine
