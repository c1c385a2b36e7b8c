// The converter of the floor reflection: floor position, angle, distance, falloff, skew, tint, opacity, blur type,
// amount, offset and falloff, and blend style.
#pragma once

#include <string>

#include "Model/Effects/TrackEffect.h"

namespace NQVideoEngine {
namespace Fennick {

class Reflect : public TrackEffect {
public:
    Reflect(LayerModel* layerModel, AEGP_EffectRefH effect);
    ~Reflect() override;

    std::string effectMatchName() const override { return "VIDEOCOPILOT VCReflect"; }
};

} // namespace Fennick
} // namespace NQVideoEngine
