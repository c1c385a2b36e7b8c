#pragma once

#include <string>

#include "gl/GLLimits.h"

namespace NQVideoEngine {
namespace Core {

class RenderLayer;
struct LayerSizeExtendData;

// Grows a layer's size-extension record to a box while keeping the grown texture within what the layer's
// context can hold (the driver's largest texture side, a quarter of the texture budget): a box beyond that is
// cut to the window around the layer's content, no larger than what the composition shows around a 2-D layer,
// logged once until the layer is no longer cut.
class LayerGrowth {
public:
    // The side used when no context tells its limit.
    static constexpr int kFallbackSide = 16384;

    // Sets data to box (layer units, in the frame of the layer's own content: the content spans
    // [0, baseSize]) and returns true; false, leaving data as it is, for a box that is not finite or Empty (the
    // effect then draws nothing), each logged once until the box changes to another kind.
    bool grow(LayerSizeExtendData& data, RenderLayer& layer, const GrowthBox& box, const std::string& who);
    // Whether box (layer units) has a side of less than one texel of layer's textures: nothing of it can be drawn.
    static bool Empty(const GrowthBox& box, const RenderLayer& layer);
    // The box the last grow kept, and whether it was cut.
    const GrowthBox& kept() const { return mKept; }
    bool cut() const { return mCut; }

private:
    GrowthBox mKept;
    bool mCut = false;
    bool mCutLogged = false;
    bool mRefusedLogged = false;
    bool mEmptyLogged = false;
};

} // namespace Core
} // namespace NQVideoEngine
