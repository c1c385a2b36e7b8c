// The converter of the glitch effect: the glitch type as keyframe pairs and the speed.
#pragma once

#include <string>

#include "Model/Effects/TrackEffect.h"

namespace NQVideoEngine {
namespace Fennick {

class SuperGlitch : public TrackEffect {
public:
    SuperGlitch(LayerModel* layerModel, AEGP_EffectRefH effect);
    ~SuperGlitch() override;

    std::string effectMatchName() const override { return "JX_Super_Glitch"; }
};

} // namespace Fennick
} // namespace NQVideoEngine
