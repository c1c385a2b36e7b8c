/*
 * Blur effects become JSON in two steps: readEffectData samples the host parameters into mRecords,
 * and toJson later writes what mRecords holds, so the read has to come first. The Gaussian
 * converter stands for several host effects, so its constructor looks up which one was applied,
 * and the factor chosen there scales the samples during the read. Samples stay floats until they
 * are written; the Gaussian and bilateral converters then cut them to integers, while the
 * directional blur writes pairs of numbers.
 */
#include "Model/Effects/BlurEffects.h"

#include <cstring>

#include "Fennick.h"
#include "Helper/StreamHelper.h"
#include "Helper/SuiteScoper.h"
#include "Model/AssetsBin.h"
#include "Model/Effects/EffectRegistry.h"
#include "Model/Effects/EffectSampling.h"
#include "Model/LayerModel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The host effects this file converts, by match name.
const bool kRegistered = RegisterEffectConverter<GaussianBlurEffect>("JX_Gaussian_Blur")
    && RegisterEffectConverter<BilateralBlurEffect>("JX_Bilateral_Blur")
    && RegisterEffectConverter<GaussianBlurEffect>("ADBE Fast Blur")
    && RegisterEffectConverter<GaussianBlurEffect>("ADBE Box Blur2")
    && RegisterEffectConverter<GaussianBlurEffect>("ADBE Gaussian Blur 2")
    && RegisterEffectConverter<GaussianBlurEffect>("ADBE Gaussian Blur")
    && RegisterEffectConverter<DirectionalBlurEffect>("ADBE Motion Blur");

// A blur radius: the sample truncated toward zero.
void WriteRadius(JsonWriter& writer, float sample)
{
    writer.Int(StreamHelper::ToInt(sample));
}

} // namespace

// Keyed by the applied effect's match name, not by effectMatchName(). A sample of 50 becomes 25
// for "ADBE Fast Blur" and stays 50 for "ADBE Box Blur2". A Gaussian name registered above but
// left out here would run with factor 1.
const std::map<std::string, float> GaussianBlurEffect::kBlurPluginConversion = {
    {"JX_Gaussian_Blur", 1.0f},
    {"ADBE Fast Blur", 0.5f},
    {"ADBE Box Blur2", 1.0f},
    {"ADBE Gaussian Blur 2", 0.33f},
    {"ADBE Gaussian Blur", 0.33f},
};

GaussianBlurEffect::GaussianBlurEffect(LayerModel* layerModel, AEGP_EffectRefH effect)
    : EffectModel(layerModel, effect)
{
    SPBasicSuite* basic = Fennick::Pica();
    if (!basic && layerModel && layerModel->assetsBin()) {
        basic = layerModel->assetsBin()->suite();
    }
    // Leaving here keeps mFactor at 1 and mAppliedName empty, which the other methods accept.
    if (!basic) {
        return;
    }
    SuiteScoper<AEGP_EffectSuite4> effects(basic, kAEGPEffectSuite, 4);
    AEGP_InstalledEffectKey key = 0;
    effects->AEGP_GetInstalledKeyFromLayerEffect(effect, &key);
    // The extra byte, the zero fill and the terminator set after the call make this a valid C
    // string for the map lookup, even if the name fills the whole buffer.
    char name[AEGP_MAX_EFFECT_MATCH_NAME_SIZE + 1];
    std::memset(name, 0, sizeof(name));
    effects->AEGP_GetEffectMatchName(key, name);
    name[AEGP_MAX_EFFECT_MATCH_NAME_SIZE] = '\0';
    // The name is kept only when the table has it, so for any other effect coreVersion() falls
    // back to effectMatchName().
    const auto found = kBlurPluginConversion.find(name);
    if (found != kBlurPluginConversion.end()) {
        mFactor = found->second;
        mAppliedName = name;
    }
}

GaussianBlurEffect::~GaussianBlurEffect() = default;

std::string GaussianBlurEffect::coreVersion() const
{
    return EffectVersions::Of(mAppliedName.empty() ? effectMatchName() : mAppliedName);
}

void GaussianBlurEffect::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    mRecords = EffectSampling::SampleNumber(suite, pluginId, layer, mEffectRef, 1);
    // The line above replaces the records, so reading again scales fresh samples and never applies
    // the factor twice.
    for (float& sample : mRecords) {
        sample *= mFactor;
    }
}

void GaussianBlurEffect::toJson(JsonWriter& writer, bool dataToCache)
{
    // Truncation comes after scaling: 10 under "ADBE Gaussian Blur" is stored as about 3.3 and
    // written as 3.
    EffectSampling::WriteRecords(writer, EffectSampling::DocumentOf(mLayerModel), dataToCache, mRecords.size(),
        [&](JsonWriter& w, size_t i) { WriteRadius(w, mRecords[i]); });
}

BilateralBlurEffect::~BilateralBlurEffect() = default;

void BilateralBlurEffect::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    mRecords = EffectSampling::SampleNumber(suite, pluginId, layer, mEffectRef, 1);
}

void BilateralBlurEffect::toJson(JsonWriter& writer, bool dataToCache)
{
    EffectSampling::WriteRecords(writer, EffectSampling::DocumentOf(mLayerModel), dataToCache, mRecords.size(),
        [&](JsonWriter& w, size_t i) { WriteRadius(w, mRecords[i]); });
}

DirectionalBlurEffect::~DirectionalBlurEffect() = default;

void DirectionalBlurEffect::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    // The callback only appends, so records of an earlier read must go first.
    mRecords.clear();
    EffectSampling::Sample(suite, pluginId, layer, mEffectRef, {1, 2}, {1, 2},
        [&](const EffectSampling::Streams& streams, EffectSampling::Time time) {
            mRecords.emplace_back(EffectSampling::Read<float>(suite, pluginId, streams[0], time),
                EffectSampling::Read<float>(suite, pluginId, streams[1], time));
        });
}

void DirectionalBlurEffect::toJson(JsonWriter& writer, bool dataToCache)
{
    EffectSampling::WriteRecords(
        writer, EffectSampling::DocumentOf(mLayerModel), dataToCache, mRecords.size(), [&](JsonWriter& w, size_t i) {
            w.StartArray();
            EffectSampling::WriteNumber(w, mRecords[i].first);
            EffectSampling::WriteNumber(w, mRecords[i].second);
            w.EndArray();
        });
}

} // namespace Fennick
} // namespace NQVideoEngine
