/*
 * Colour effects are converted by sampling their parameters into records and writing those records
 * as JSON, so each converter's readEffectData has to run before its toJson. Contrast and
 * hue/saturation share one pair of helpers, and gamma stores bare numbers. The matte, tint and
 * tritone converters gather colours, with the last two adding an amount that is stored as read and
 * turned into a fraction only on writing.
 */
#include "Model/Effects/ColorEffects.h"

#include "Model/Effects/EffectRegistry.h"
#include "Model/Effects/EffectSampling.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The host effects this file converts, by match name.
const bool kRegistered = RegisterEffectConverter<ContrastEffect>("JX_Contrast")
    && RegisterEffectConverter<GammaEffect>("JX_Gamma")
    && RegisterEffectConverter<HueAndSaturationEffect>("JX_Hue_And_Saturation")
    && RegisterEffectConverter<RemoveColorMatteEffect>("ADBE Remove Color Matting")
    && RegisterEffectConverter<TintEffect>("ADBE Tint")
    && RegisterEffectConverter<TritoneEffect>("ADBE Tritone");

using Sampling = EffectSampling;

// Handed to the colour reads below as their extra argument; the number reads take none.
const ColorT<float> kOpaqueWhite(1, 1, 1, 1);

// Two number parameters, 1 and 2, sampled together.
std::vector<Vec2T<float>> SamplePair(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, AEGP_EffectRefH effect)
{
    std::vector<Vec2T<float>> records;
    Sampling::Sample(
        suite, pluginId, layer, effect, {1, 2}, {1, 2}, [&](const Sampling::Streams& streams, Sampling::Time time) {
            // Streams are addressed by their place in the index list, not by parameter number:
            // streams[0] is parameter 1 and becomes x, streams[1] is parameter 2 and becomes y.
            // WritePairs relies on that order.
            records.emplace_back(Sampling::Read<float>(suite, pluginId, streams[0], time),
                Sampling::Read<float>(suite, pluginId, streams[1], time));
        });
    return records;
}

void WritePairs(JsonWriter& writer, DOM* dom, bool dataToCache, const std::vector<Vec2T<float>>& records)
{
    // Each record becomes its own two-element array, x before y, with the values written unscaled.
    Sampling::WriteRecords(writer, dom, dataToCache, records.size(), [&](JsonWriter& w, size_t i) {
        w.StartArray();
        Sampling::WriteNumber(w, records[i].x);
        Sampling::WriteNumber(w, records[i].y);
        w.EndArray();
    });
}

// A percentage as a fraction of 1, in single precision.
float Fraction(float percent)
{
    // 50 gives 0.5. Values outside 0 to 100 are not clamped, so 150 gives 1.5.
    return percent / 100.0f;
}

} // namespace

ContrastEffect::~ContrastEffect() = default;

void ContrastEffect::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    // The same helpers serve hue and saturation, so a change to SamplePair or WritePairs alters
    // the output of both effects.
    mRecords = SamplePair(suite, pluginId, layer, mEffectRef);
}

void ContrastEffect::toJson(JsonWriter& writer, bool dataToCache)
{
    WritePairs(writer, EffectSampling::DocumentOf(mLayerModel), dataToCache, mRecords);
}

HueAndSaturationEffect::~HueAndSaturationEffect() = default;

void HueAndSaturationEffect::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    mRecords = SamplePair(suite, pluginId, layer, mEffectRef);
}

void HueAndSaturationEffect::toJson(JsonWriter& writer, bool dataToCache)
{
    WritePairs(writer, EffectSampling::DocumentOf(mLayerModel), dataToCache, mRecords);
}

GammaEffect::~GammaEffect() = default;

void GammaEffect::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    mRecords = Sampling::SampleNumber(suite, pluginId, layer, mEffectRef, 1);
}

void GammaEffect::toJson(JsonWriter& writer, bool dataToCache)
{
    // A gamma record is a bare number with no array around it, unlike the records of the other
    // converters here.
    Sampling::WriteRecords(writer, EffectSampling::DocumentOf(mLayerModel), dataToCache, mRecords.size(),
        [&](JsonWriter& w, size_t i) { Sampling::WriteNumber(w, mRecords[i]); });
}

RemoveColorMatteEffect::~RemoveColorMatteEffect() = default;

void RemoveColorMatteEffect::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    // The callback appends to mRecords, so without this a second read would add its samples after
    // the old ones.
    mRecords.clear();
    Sampling::Sample(
        suite, pluginId, layer, mEffectRef, {1}, {1}, [&](const Sampling::Streams& streams, Sampling::Time time) {
            mRecords.push_back(Sampling::Read(suite, pluginId, streams[0], time, kOpaqueWhite));
        });
}

void RemoveColorMatteEffect::toJson(JsonWriter& writer, bool dataToCache)
{
    Sampling::WriteRecords(
        writer, EffectSampling::DocumentOf(mLayerModel), dataToCache, mRecords.size(), [&](JsonWriter& w, size_t i) {
            // The array is opened here even though it holds a single colour, so a matte record is
            // an array like the tint and tritone ones.
            w.StartArray();
            Sampling::WriteColor(w, mRecords[i]);
            w.EndArray();
        });
}

TintEffect::~TintEffect() = default;

void TintEffect::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    mRecords.clear();
    Sampling::Sample(suite, pluginId, layer, mEffectRef, {1, 2, 3}, {1, 2, 3},
        [&](const Sampling::Streams& streams, Sampling::Time time) {
            // The initializer is positional: the three values must stay in the order in which
            // DataPack takes them, which toJson then reads back as black, white and amount.
            mRecords.push_back({Sampling::Read(suite, pluginId, streams[0], time, kOpaqueWhite),
                Sampling::Read(suite, pluginId, streams[1], time, kOpaqueWhite),
                Sampling::Read<float>(suite, pluginId, streams[2], time)});
        });
}

void TintEffect::toJson(JsonWriter& writer, bool dataToCache)
{
    Sampling::WriteRecords(
        writer, EffectSampling::DocumentOf(mLayerModel), dataToCache, mRecords.size(), [&](JsonWriter& w, size_t i) {
            // One array holds both colours and the amount, so a reader depends on this order. An
            // amount of 25 is written as 0.25.
            const DataPack& record = mRecords[i];
            w.StartArray();
            Sampling::WriteColor(w, record.black);
            Sampling::WriteColor(w, record.white);
            Sampling::WriteNumber(w, Fraction(record.amount));
            w.EndArray();
        });
}

TritoneEffect::~TritoneEffect() = default;

void TritoneEffect::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    mRecords.clear();
    Sampling::Sample(suite, pluginId, layer, mEffectRef, {1, 2, 3, 4}, {1, 2, 3, 4},
        [&](const Sampling::Streams& streams, Sampling::Time time) {
            // A fresh record is filled for each sampled time. Parameters 1 to 3 run from
            // highlights to shadows, and the fields are set by name, which keeps that order apart
            // from the written one.
            DataPack record;
            record.highlights = Sampling::Read(suite, pluginId, streams[0], time, kOpaqueWhite);
            record.midtones = Sampling::Read(suite, pluginId, streams[1], time, kOpaqueWhite);
            record.shadows = Sampling::Read(suite, pluginId, streams[2], time, kOpaqueWhite);
            record.blend = Sampling::Read<float>(suite, pluginId, streams[3], time);
            mRecords.push_back(record);
        });
}

void TritoneEffect::toJson(JsonWriter& writer, bool dataToCache)
{
    Sampling::WriteRecords(
        writer, EffectSampling::DocumentOf(mLayerModel), dataToCache, mRecords.size(), [&](JsonWriter& w, size_t i) {
            const DataPack& record = mRecords[i];
            w.StartArray();
            // The colours go out in the reverse of parameter order, shadows first and highlights
            // last. Swapping these calls to match the read would exchange the two ends of the tone
            // range in the output.
            Sampling::WriteColor(w, record.shadows);
            Sampling::WriteColor(w, record.midtones);
            Sampling::WriteColor(w, record.highlights);
            // The blend comes last and is scaled like the tint amount: 40 is written as 0.4, while
            // the record keeps 40.
            Sampling::WriteNumber(w, Fraction(record.blend));
            w.EndArray();
        });
}

} // namespace Fennick
} // namespace NQVideoEngine
