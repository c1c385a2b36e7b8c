// The converter of the venetian blinds transition: completion, direction, width and feather.
#pragma once

#include <string>

#include "Model/Effects/TrackEffect.h"

namespace NQVideoEngine {
namespace Fennick {

class VenetianBlinds : public TrackEffect {
public:
    VenetianBlinds(LayerModel* layerModel, AEGP_EffectRefH effect);
    ~VenetianBlinds() override;

    std::string effectMatchName() const override { return "ADBE Venetian Blinds"; }
};

} // namespace Fennick
} // namespace NQVideoEngine
