// The converter of the mosaic effect: shape, size, randomness, dissolve, transition and alpha choices; host indices 13
// and 14 are not exported.
#pragma once

#include <string>

#include "Model/Effects/TrackEffect.h"

namespace NQVideoEngine {
namespace Fennick {

class SuperMosaic : public TrackEffect {
public:
    SuperMosaic(LayerModel* layerModel, AEGP_EffectRefH effect);
    ~SuperMosaic() override;

    std::string effectMatchName() const override { return "JX_Super_Mosaic"; }
};

} // namespace Fennick
} // namespace NQVideoEngine
