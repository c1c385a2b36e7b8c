// The converter of the vignette effect: centre, colour, start and end per sample, and the centre as a fraction
// of the layer's source size.
#pragma once

#include <string>
#include <vector>

#include "Helper/StreamHelper.h"
#include "Model/Effects/EffectModel.h"

namespace NQVideoEngine {
namespace Fennick {

class VignetteEffect : public EffectModel {
public:
    struct AnimationData {
        AnimationData(const Vec2T<float>& centre, const Vec2T<float>& centrePercent, const ColorT<float>& colour,
            float start, float end)
            : centrePercent(centrePercent)
            , centre(centre)
            , colour(colour)
            , start(start)
            , end(end)
        {
        }
        // [centre x, y, r, g, b, a, start, end, centre percent x, y]; a fraction that is not finite (a source
        // without size) is written 0.
        void toJson(JsonWriter& writer) const;

        Vec2T<float> centrePercent;
        Vec2T<float> centre;
        ColorT<float> colour;
        float start;
        float end;
    };

    using EffectModel::EffectModel;
    ~VignetteEffect() override;

    std::string effectMatchName() const override { return "JX_Vignette"; }
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool dataToCache) override;

private:
    std::vector<AnimationData> mRecords;
};

} // namespace Fennick
} // namespace NQVideoEngine
