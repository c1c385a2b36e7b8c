#include "Model/Effects/CornerPinEffects.h"

#include "Model/Effects/EffectRegistry.h"
#include "Model/Effects/EffectSampling.h"
#include "Model/Effects/EffectTracks.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The host effects this file converts, by match name.
const bool kRegistered = RegisterEffectConverter<NormalCornerPinEffect>("ADBE Corner Pin")
    && RegisterEffectConverter<PowerPinEffect>("CC Power Pin")
    && RegisterEffectConverter<ExtendCornerPin>("JX_Corner_Pin");

// The engine draws the extended pin with its corner pin, whose corners are the streams of the host's own pin: the
// four points, in the same order.
const bool kStreamsRegistered = RegisterParameterStreams("JX_Corner_Pin",
    {{1, "ADBE Corner Pin-0001"}, {2, "ADBE Corner Pin-0002"}, {3, "ADBE Corner Pin-0003"},
        {4, "ADBE Corner Pin-0004"}});

template <typename Record>
void WriteCorners(JsonWriter& writer, DOM* dom, bool dataToCache, const std::vector<Record>& records)
{
    EffectSampling::WriteRecords(writer, dom, dataToCache, records.size(), [&](JsonWriter& w, size_t i) {
        w.StartArray();
        for (auto value : records[i].values) {
            EffectSampling::WriteNumber(w, value);
        }
        w.EndArray();
    });
}

} // namespace

void NormalCornerPinEffect::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    mRecords.clear();
    const int first = firstCorner();
    const std::vector<int> corners = {first, first + 1, first + 2, first + 3};
    EffectSampling::Sample(suite, pluginId, layer, mEffectRef, corners, corners,
        [&](const EffectSampling::Streams& streams, EffectSampling::Time time) {
            float points[8] = {0};
            EffectTracks::ReadPoints(suite, pluginId, streams, 0, 4, time, points);
            CornerPinAnimationData record;
            for (int i = 0; i < 8; ++i) {
                record.values[i] = points[i];
            }
            mRecords.push_back(record);
        });
}

void NormalCornerPinEffect::toJson(JsonWriter& writer, bool dataToCache)
{
    WriteCorners(writer, EffectTracks::OwnerDom(mLayerModel), dataToCache, mRecords);
}

void ExtendCornerPin::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    mRecords.clear();
    // Stream order is the record's order: each corner's point, then its second point.
    const std::vector<int> read = {1, 6, 2, 7, 4, 9, 3, 8};
    EffectSampling::Sample(suite, pluginId, layer, mEffectRef, {1, 2, 3, 4, 6, 7, 8, 9}, read,
        [&](const EffectSampling::Streams& streams, EffectSampling::Time time) {
            CornerPinAnimationData record = {};
            EffectTracks::ReadPoints(suite, pluginId, streams, 0, read.size(), time, record.values);
            mRecords.push_back(record);
        });
}

void ExtendCornerPin::toJson(JsonWriter& writer, bool dataToCache)
{
    WriteCorners(writer, EffectTracks::OwnerDom(mLayerModel), dataToCache, mRecords);
}

} // namespace Fennick
} // namespace NQVideoEngine
