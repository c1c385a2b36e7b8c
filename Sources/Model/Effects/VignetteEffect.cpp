/*
 * Samples the vignette's four parameters together, one record per sampled time, and writes the
 * records as rows of plain numbers. readEffectData first gets the source size, which turns each
 * centre into a fraction, then lets EffectSampling::Sample call back for each time. toJson hands
 * the finished records to EffectSampling::WriteRecords, so it depends on an earlier read.
 */
#include "Model/Effects/VignetteEffect.h"

#include "Helper/SuiteScoper.h"
#include "Model/Effects/EffectRegistry.h"
#include "Model/Effects/EffectSampling.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The host effects this file converts, by match name.
const bool kRegistered = RegisterEffectConverter<VignetteEffect>("JX_Vignette");

} // namespace

// The row has no keys, so the order of these calls is the format; it differs from the order of the
// members, where centrePercent comes first.
void VignetteEffect::AnimationData::toJson(JsonWriter& writer) const
{
    writer.StartArray();
    EffectSampling::WriteNumber(writer, centre.x);
    EffectSampling::WriteNumber(writer, centre.y);
    EffectSampling::WriteColor(writer, colour);
    EffectSampling::WriteNumber(writer, start);
    EffectSampling::WriteNumber(writer, end);
    EffectSampling::WriteNumber(writer, centrePercent.x);
    EffectSampling::WriteNumber(writer, centrePercent.y);
    writer.EndArray();
}

VignetteEffect::~VignetteEffect() = default;

void VignetteEffect::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    // A second read replaces the records instead of adding to them.
    mRecords.clear();
    A_long width = 0;
    A_long height = 0;
    {
        SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
        SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
        AEGP_ItemH source = nullptr;
        layers->AEGP_GetLayerSourceItem(layer, &source);
        // Without a source item both sizes stay 0.
        if (source) {
            items->AEGP_GetItemDimensions(source, &width, &height);
        }
    }
    const ColorT<float> white(1, 1, 1, 1);
    EffectSampling::Sample(suite, pluginId, layer, mEffectRef, {1, 2, 3, 4}, {1, 2, 3, 4},
        [&](const EffectSampling::Streams& streams, EffectSampling::Time time) {
            const auto centre = EffectSampling::Read<Vec2T<float>>(suite, pluginId, streams[0], time);
            // A centre of (960, 270) in a 1920 by 1080 source gives (0.5, 0.25).
            const Vec2T<float> percent(centre.x / static_cast<float>(width), centre.y / static_cast<float>(height));
            // streams[0] to streams[3] follow parameters 1 to 4.
            mRecords.emplace_back(centre, percent, EffectSampling::Read(suite, pluginId, streams[1], time, white),
                EffectSampling::Read<float>(suite, pluginId, streams[2], time),
                EffectSampling::Read<float>(suite, pluginId, streams[3], time));
        });
}

void VignetteEffect::toJson(JsonWriter& writer, bool dataToCache)
{
    EffectSampling::WriteRecords(writer, EffectSampling::DocumentOf(mLayerModel), dataToCache, mRecords.size(),
        [&](JsonWriter& w, size_t i) { mRecords[i].toJson(w); });
}

} // namespace Fennick
} // namespace NQVideoEngine
