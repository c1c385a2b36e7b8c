// Converters of colour effects: contrast, gamma, hue and saturation, remove colour matting, tint and tritone.
// Each samples a fixed list of parameters (all per frame when one is animated) and writes one record per sample;
// the two percentages (tint amount, tritone blend) are written as fractions of 1.
#pragma once

#include <string>
#include <vector>

#include "Helper/StreamHelper.h"
#include "Model/Effects/EffectModel.h"

namespace NQVideoEngine {
namespace Fennick {

// Records: [parameter 1, parameter 2].
class ContrastEffect : public EffectModel {
public:
    using EffectModel::EffectModel;
    ~ContrastEffect() override;

    std::string effectMatchName() const override { return "JX_Contrast"; }
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool dataToCache) override;

private:
    std::vector<Vec2T<float>> mRecords;
};

// Records: [hue, saturation].
class HueAndSaturationEffect : public EffectModel {
public:
    using EffectModel::EffectModel;
    ~HueAndSaturationEffect() override;

    std::string effectMatchName() const override { return "JX_Hue_And_Saturation"; }
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool dataToCache) override;

private:
    std::vector<Vec2T<float>> mRecords;
};

// Records: the gamma as a bare number.
class GammaEffect : public EffectModel {
public:
    using EffectModel::EffectModel;
    ~GammaEffect() override;

    std::string effectMatchName() const override { return "JX_Gamma"; }
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool dataToCache) override;

private:
    std::vector<float> mRecords;
};

// Records: the background colour [r, g, b, a]; the effect's other parameters are not exported.
class RemoveColorMatteEffect : public EffectModel {
public:
    using EffectModel::EffectModel;
    ~RemoveColorMatteEffect() override;

    std::string effectMatchName() const override { return "ADBE Remove Color Matting"; }
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool dataToCache) override;

private:
    std::vector<ColorT<float>> mRecords;
};

// Records: map black to, map white to (r, g, b, a each), amount / 100.
class TintEffect : public EffectModel {
public:
    struct DataPack {
        ColorT<float> black;
        ColorT<float> white;
        float amount;
    };

    using EffectModel::EffectModel;
    ~TintEffect() override;

    std::string effectMatchName() const override { return "ADBE Tint"; }
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool dataToCache) override;

private:
    std::vector<DataPack> mRecords;
};

// Records: shadows (parameter 3), midtones (2), highlights (1), blend / 100: shadows first.
class TritoneEffect : public EffectModel {
public:
    struct DataPack {
        ColorT<float> shadows;
        ColorT<float> midtones;
        ColorT<float> highlights;
        float blend;
    };

    using EffectModel::EffectModel;
    ~TritoneEffect() override;

    std::string effectMatchName() const override { return "ADBE Tritone"; }
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool dataToCache) override;

private:
    std::vector<DataPack> mRecords;
};

} // namespace Fennick
} // namespace NQVideoEngine
