// The Bezier warp converters: the host's warp (twelve control points) and the system's warp, which adds four
// extension points sampled on their own.
#pragma once

#include <string>
#include <vector>

#include "Model/Effects/EffectModel.h"

namespace NQVideoEngine {
namespace Fennick {

// Parameters 1 to 12: the twelve control points, x and y of each.
struct BezierCornerData {
    float values[24];
};

class NormalBezierWarp : public EffectModel {
public:
    using CornerData = BezierCornerData;

    using EffectModel::EffectModel;
    std::string effectMatchName() const override { return "ADBE BEZMESH"; }
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    // {"corner": 24 numbers inline, or a data-file name}.
    void toJson(JsonWriter& writer, bool dataToCache) override;

private:
    std::vector<CornerData> mCorners;
};

class BezierWarp : public EffectModel {
public:
    using CornerData = BezierCornerData;
    // Parameters 14 to 17; parameter 13 is not read.
    struct ExtendData {
        float values[8];
    };

    using EffectModel::EffectModel;
    std::string effectMatchName() const override { return "JX_Bezier_Warp"; }
    // The corner and the extension groups are each static or sampled per frame on their own.
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    // {"corner": ..., "extend": ...}, each inline or a data-file name.
    void toJson(JsonWriter& writer, bool dataToCache) override;

private:
    std::vector<CornerData> mCorners;
    std::vector<ExtendData> mExtends;
};

} // namespace Fennick
} // namespace NQVideoEngine
