#include "Model/Effects/BezierWarpEffects.h"

#include "Model/Effects/EffectRegistry.h"
#include "Model/Effects/EffectSampling.h"
#include "Model/Effects/EffectTracks.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The host effects this file converts, by match name.
const bool kRegistered = RegisterEffectConverter<BezierWarp>("JX_Bezier_Warp")
    && RegisterEffectConverter<NormalBezierWarp>("ADBE BEZMESH");

// The engine draws the system's warp with the host warp's effect, whose twelve points are the host warp's streams,
// in the same order (the extension points have no engine stream).
const bool kStreamsRegistered = RegisterParameterStreams("JX_Bezier_Warp", [] {
    std::map<int, std::string> streams;
    for (int index = 1; index <= 12; ++index) {
        streams[index] = QString("ADBE BEZMESH-%1").arg(index, 4, 10, QChar('0')).toStdString();
    }
    return streams;
}());

std::vector<int> Range(int from, int to)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i) {
        out.push_back(i);
    }
    return out;
}

// Samples the points of parameters from .. to into records of that many points.
template <typename Record>
void SampleGroup(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, AEGP_EffectRefH effect, int from, int to,
    std::vector<Record>& records)
{
    records.clear();
    const std::vector<int> indices = Range(from, to);
    EffectSampling::Sample(suite, pluginId, layer, effect, indices, indices,
        [&](const EffectSampling::Streams& streams, EffectSampling::Time time) {
            Record record = {};
            EffectTracks::ReadPoints(suite, pluginId, streams, 0, indices.size(), time, record.values);
            records.push_back(record);
        });
}

template <typename Record>
void WriteGroup(JsonWriter& writer, const char* key, DOM* dom, bool dataToCache, const std::vector<Record>& records)
{
    writer.Key(key);
    EffectSampling::WriteRecords(writer, dom, dataToCache, records.size(), [&](JsonWriter& w, size_t i) {
        w.StartArray();
        for (float value : records[i].values) {
            EffectSampling::WriteNumber(w, value);
        }
        w.EndArray();
    });
}

} // namespace

void NormalBezierWarp::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    SampleGroup(suite, pluginId, layer, mEffectRef, 1, 12, mCorners);
}

void NormalBezierWarp::toJson(JsonWriter& writer, bool dataToCache)
{
    writer.StartObject();
    WriteGroup(writer, "corner", EffectTracks::OwnerDom(mLayerModel), dataToCache, mCorners);
    writer.EndObject();
}

void BezierWarp::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    SampleGroup(suite, pluginId, layer, mEffectRef, 1, 12, mCorners);
    SampleGroup(suite, pluginId, layer, mEffectRef, 14, 17, mExtends);
}

void BezierWarp::toJson(JsonWriter& writer, bool dataToCache)
{
    DOM* dom = EffectTracks::OwnerDom(mLayerModel);
    writer.StartObject();
    WriteGroup(writer, "corner", dom, dataToCache, mCorners);
    WriteGroup(writer, "extend", dom, dataToCache, mExtends);
    writer.EndObject();
}

} // namespace Fennick
} // namespace NQVideoEngine
