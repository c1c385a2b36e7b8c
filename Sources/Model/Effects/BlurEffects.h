// Converters of blurs: the Gaussian family (five match names, the amount scaled by a factor of the match name),
// the bilateral blur and the directional blur.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Model/Effects/EffectModel.h"

namespace NQVideoEngine {
namespace Fennick {

// Records: the amount times the factor, written truncated as an integer.
class GaussianBlurEffect : public EffectModel {
public:
    // Reads the applied effect's match name (through the plug-in's basic suite, else the layer model's) to
    // choose the factor; 1 when neither host is there or the name is not in the table.
    GaussianBlurEffect(LayerModel* layerModel, AEGP_EffectRefH effect);
    ~GaussianBlurEffect() override;

    std::string effectMatchName() const override { return "JX_Gaussian_Blur"; }
    // The version kept for the applied effect's match name.
    std::string coreVersion() const override;
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool dataToCache) override;

    float factor() const { return mFactor; }

    static const std::map<std::string, float> kBlurPluginConversion;

private:
    std::string mAppliedName; // empty when no host gave it
    float mFactor = 1.0f;
    std::vector<float> mRecords;
};

// Records: the blur scale, written truncated as an integer.
class BilateralBlurEffect : public EffectModel {
public:
    using EffectModel::EffectModel;
    ~BilateralBlurEffect() override;

    std::string effectMatchName() const override { return "JX_Bilateral_Blur"; }
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool dataToCache) override;

private:
    std::vector<float> mRecords;
};

// Records: [direction, length].
class DirectionalBlurEffect : public EffectModel {
public:
    using EffectModel::EffectModel;
    ~DirectionalBlurEffect() override;

    std::string effectMatchName() const override { return "ADBE Motion Blur"; }
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool dataToCache) override;

private:
    std::vector<std::pair<float, float>> mRecords;
};

} // namespace Fennick
} // namespace NQVideoEngine
