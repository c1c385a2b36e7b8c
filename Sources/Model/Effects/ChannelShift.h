// The channel shift converter: each parameter sampled on its own over the frames where it changes, written as
// index-and-values tracks.
#pragma once

#include <string>
#include <vector>

#include "Model/Effects/EffectModel.h"
#include "Model/Effects/EffectTracks.h"

namespace NQVideoEngine {
namespace Fennick {

class ChannelShift : public EffectModel {
public:
    using EffectModel::EffectModel;
    std::string effectMatchName() const override { return "JX_Channel_Shift"; }
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    // Nine numbers inline when no track holds more than one value, else an object of tracks in a data file.
    void toJson(JsonWriter& writer, bool dataToCache) override;

private:
    bool mAnimated = false;
    int mOrder = 0; // parameter 1, read at composition time 0
    Track<double> mAngle{0, {0.0}}; // 2
    Track<double> mDistance{0, {0.0}}; // 3
    Track<std::vector<float>> mScale{0, {{100, 100, 100}}}; // 5, 6, 7: red, green, blue
    Track<std::vector<float>> mLightness{0, {{0, 0, 0}}}; // 10, 11, 12
};

} // namespace Fennick
} // namespace NQVideoEngine
