/*
 * Samples effect parameters over a layer's time window and writes the results as JSON. Sample is
 * the central path: it tests the checked parameters for animation, derives the sample times from
 * the answer, opens the streams once for the whole loop and calls the reader for each time.
 * WriteRecords chooses between inline output and a data file by the record count alone, and
 * WriteDataFile does the storing. The streams are the one resource held, and they live exactly as
 * long as their Streams object.
 */
#include "Model/Effects/EffectSampling.h"

#include <algorithm>
#include <cmath>

#include "CommonUtils.h"
#include "Helper/StreamHelper.h"
#include "Helper/SuiteScoper.h"
#include "Model/DOM.h"
#include "Model/LayerModel.h"

namespace NQVideoEngine {
namespace Fennick {

// The header sees this type only as incomplete, so the constructor and destructor of Streams,
// which create and delete it through the unique_ptr, have to stay where it is defined.
struct EffectSampling::Streams::Suite {
    SuiteScoper<AEGP_StreamSuite9> streams;
};

bool EffectSampling::IsAnimated(
    SPBasicSuite* basic, int pluginId, AEGP_LayerH layer, AEGP_EffectRefH effect, std::vector<int> checkedIndices)
{
    // Sorts the function's own copy, so the caller's order is untouched; an empty list counts as
    // not animated.
    std::sort(checkedIndices.begin(), checkedIndices.end());
    for (int index : checkedIndices) {
        if (StreamHelper::DoesEffectParamHasKey(basic, pluginId, layer, effect, index)) {
            return true;
        }
    }
    return false;
}

EffectSampling::Streams::Streams(
    SPBasicSuite* basic, int pluginId, AEGP_EffectRefH effect, const std::vector<int>& indices)
    : mSuite(new Suite{SuiteScoper<AEGP_StreamSuite9>(basic, kAEGPStreamSuite, 9)})
{
    mStreams.reserve(indices.size());
    for (int index : indices) {
        AEGP_StreamRefH stream = nullptr;
        mSuite->streams->AEGP_GetNewEffectStreamByIndex(pluginId, effect, index, &stream);
        // A null is stored as well, so that entry n keeps matching indices[n]; Read then returns
        // its default for it.
        mStreams.push_back(stream);
    }
}

EffectSampling::Streams::~Streams()
{
    // The destructor body runs before the members are destroyed, so the suite is still held while
    // the streams are given back.
    for (AEGP_StreamRefH stream : mStreams) {
        if (stream) {
            mSuite->streams->AEGP_DisposeStream(stream);
        }
    }
}

std::vector<EffectSampling::Time> EffectSampling::SampleTimes(
    SPBasicSuite* basic, int pluginId, AEGP_LayerH layer, bool animated)
{
    A_Time inPoint, duration, compDuration;
    double start = 0, length = 0, compSeconds = 0, frameSeconds = 0;
    CommonUtils::GenerationLayerTime(
        basic, pluginId, layer, inPoint, duration, compDuration, start, length, compSeconds, frameSeconds);
    const A_u_long scale = compDuration.scale;
    std::vector<Time> times;
    if (!animated) {
        times.push_back({A_Time{0, scale}, AEGP_LTimeMode_LayerTime});
        return times;
    }
    // Guards the division below. With no times Sample never calls its reader, and a count of 0
    // then makes WriteRecords store an empty array.
    if (frameSeconds <= 0) {
        return times;
    }
    // For a window ending at 2 s with frames of 0.04 s the quotient is 50, and ceil(49.999) gives
    // frames 0 to 50, 51 samples. The 0.001 keeps rounding noise such as 50.0000001 from adding a
    // frame.
    const int n = static_cast<int>(std::ceil((start + length) / frameSeconds - 0.001));
    for (int i = 0; i <= n; ++i) {
        const double value = static_cast<double>(scale) * (i * frameSeconds);
        // Time in units of 1/scale second: at scale 600 and 0.25 s per frame, frame 3 becomes 450.
        times.push_back({A_Time{static_cast<A_long>(value), scale}, AEGP_LTimeMode_CompTime});
    }
    return times;
}

void EffectSampling::Sample(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer, AEGP_EffectRefH effect,
    const std::vector<int>& checkedIndices, const std::vector<int>& readIndices,
    const std::function<void(const Streams&, Time)>& read)
{
    const bool animated = IsAnimated(basic, pluginId, layer, effect, checkedIndices);
    const std::vector<Time> times = SampleTimes(basic, pluginId, layer, animated);
    const Streams streams(basic, pluginId, effect, readIndices);
    for (const Time& time : times) {
        read(streams, time);
    }
}

DOM* EffectSampling::DocumentOf(LayerModel* layerModel)
{
    return layerModel ? layerModel->dom() : nullptr;
}

std::vector<float> EffectSampling::SampleNumber(
    SPBasicSuite* basic, int pluginId, AEGP_LayerH layer, AEGP_EffectRefH effect, int index)
{
    std::vector<float> samples;
    Sample(basic, pluginId, layer, effect, {index}, {index},
        [&](const Streams& streams, Time time) { samples.push_back(Read<float>(basic, pluginId, streams[0], time)); });
    return samples;
}

void EffectSampling::WriteRecords(JsonWriter& writer, DOM* dom, bool dataToCache, size_t count,
    const std::function<void(JsonWriter&, size_t)>& writeRecord)
{
    if (count == 1) {
        writeRecord(writer, 0);
        return;
    }
    WriteDataFile(writer, dom, dataToCache, [&](JsonWriter& data) {
        data.StartArray();
        for (size_t i = 0; i < count; ++i) {
            writeRecord(data, i);
        }
        data.EndArray();
    });
}

void EffectSampling::WriteDataFile(
    JsonWriter& writer, DOM* dom, bool dataToCache, const std::function<void(JsonWriter&)>& writeValue)
{
    rapidjson::StringBuffer buffer;
    JsonWriter data(buffer);
    data.SetMaxDecimalPlaces(3);
    writeValue(data);
    // The name is drawn after writeValue has run, so any data file written inside it gets its name
    // first. Without a document nothing is stored and the name stays empty.
    const QString name = dom ? dom->getUniqueDataName() : QString();
    if (dom) {
        dom->writeDataFile(QString::fromUtf8(buffer.GetString()), name, dataToCache);
    }
    const QByteArray utf8 = name.toUtf8();
    writer.String(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()));
}

void EffectSampling::WriteNumber(JsonWriter& writer, double value)
{
    // By default RapidJSON refuses to write NaN or infinity, which would leave an array element
    // without a value.
    writer.Double(std::isfinite(value) ? value : 0.0);
}

void EffectSampling::WriteColor(JsonWriter& writer, const ColorT<float>& color)
{
    WriteNumber(writer, color.r);
    WriteNumber(writer, color.g);
    WriteNumber(writer, color.b);
    WriteNumber(writer, color.a);
}

} // namespace Fennick
} // namespace NQVideoEngine
