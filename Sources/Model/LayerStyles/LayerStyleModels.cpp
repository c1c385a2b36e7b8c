/*
 * Samples the values of three layer styles from the host and writes them as number arrays. Each
 * readData hands SampleStyle the child indices it needs and a callback that turns one sample time
 * into one record. toJson later passes those records through WriteStyle, which needs no style
 * stream, so a converter can be written after forgetStream. Records keep the host's blend value
 * and sizes; conversion to engine values happens on writing, except for opacity, which is scaled
 * when read.
 */
#include "Model/LayerStyles/LayerStyleModels.h"

#include <functional>
#include <memory>

#include "Helper/StreamHelper.h"
#include "Helper/SuiteScoper.h"
#include "Model/Effects/EffectSampling.h"
#include "Model/Effects/EffectTracks.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Engine blend mode by style blend value - 1; -1 where the engine has none.
constexpr int kStyleBlend[32] = {0, -1, -1, 2, 3, 15, 17, -1, -1, 1, 10, 14, 16, -1, -1, 11, 12, 13, 19, 18, 20, 21, -1,
    7, 9, -1, 25, 26, 27, 28, -1, 6};

// The value streams of a style's children by index, with the Dynamic Stream suite held; all disposed of at the
// end.
class ChildStreams {
public:
    // The result is indexed by position in indices, not by child index: with {0, 1, 2, 4, 5, 7},
    // operator[](3) gives child 4. A child that cannot be had is stored as null to keep the later
    // positions right, and a null group gives only nulls.
    ChildStreams(SPBasicSuite* suite, int pluginId, AEGP_StreamRefH group, const std::vector<int>& indices)
        : mSuite(suite, kAEGPDynamicStreamSuite, 5)
        , mStreamSuite(suite, kAEGPStreamSuite, 9)
    {
        for (int index : indices) {
            AEGP_StreamRefH child = nullptr;
            if (group) {
                mSuite->AEGP_GetNewStreamRefByIndex(pluginId, group, index, &child);
            }
            mStreams.push_back(child);
        }
    }
    // The body runs before the members are destroyed, so the Stream suite is still held while the
    // streams are disposed of.
    ~ChildStreams()
    {
        for (AEGP_StreamRefH stream : mStreams) {
            if (stream) {
                mStreamSuite->AEGP_DisposeStream(stream);
            }
        }
    }
    // A copy would dispose of the same streams a second time.
    ChildStreams(const ChildStreams&) = delete;
    ChildStreams& operator=(const ChildStreams&) = delete;
    AEGP_StreamRefH operator[](size_t n) const { return mStreams[n]; }

private:
    SuiteScoper<AEGP_DynamicStreamSuite5> mSuite;
    SuiteScoper<AEGP_StreamSuite9> mStreamSuite;
    std::vector<AEGP_StreamRefH> mStreams;
};

// Animated as soon as one child has two or more keys or an enabled expression.
bool StyleIsAnimated(SPBasicSuite* suite, int pluginId, AEGP_StreamRefH group)
{
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    // Stays 0 for a null group, which therefore counts as not animated.
    A_long count = 0;
    if (group) {
        dynamic->AEGP_GetNumStreamsInGroup(group, &count);
    }
    for (A_long i = 0; i < count; ++i) {
        AEGP_StreamRefH child = nullptr;
        dynamic->AEGP_GetNewStreamRefByIndex(pluginId, group, i, &child);
        if (!child) {
            continue;
        }
        const bool keyed = StreamHelper::DoesStreamHasKey(suite, pluginId, child);
        // Disposed of before the result is looked at, so the early return leaks no stream.
        streams->AEGP_DisposeStream(child);
        if (keyed) {
            return true;
        }
    }
    return false;
}

// A null stream leaves *out untouched, so the record keeps the default from its Data struct.
template <typename T>
void Read(SPBasicSuite* suite, int pluginId, AEGP_StreamRefH stream, EffectSampling::Time time, short mode, T* out)
{
    if (stream) {
        StreamHelper::ReadStreamValue(suite, pluginId, stream, &time.time, mode, out);
    }
}

// Colour without its alpha, and opacity in 0..1; a colour the host does not give is opaque white.
template <typename Record>
void ReadColourAndOpacity(SPBasicSuite* suite, int pluginId, AEGP_StreamRefH colour, AEGP_StreamRefH opacity,
    EffectSampling::Time time, short mode, Record& record)
{
    // The starting white stays when the stream is null or the host returns an error.
    ColorT<float> c(1, 1, 1, 1);
    if (colour) {
        SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
        AEGP_StreamValue2 value = {};
        if (streams->AEGP_GetNewStreamValue(
                pluginId, colour, static_cast<AEGP_LTimeMode>(mode), &time.time, false, &value)
            == A_Err_NONE) {
            StreamHelper::FromStreamValue(value.val, &c);
            // Only a value that was obtained is disposed of, hence inside the success branch.
            streams->AEGP_DisposeStreamValue(&value);
        }
    }
    record.red = c.r;
    record.green = c.g;
    record.blue = c.b;
    Read(suite, pluginId, opacity, time, mode, &record.opacity);
    // A host value of 75 becomes 0.75. With no opacity stream the record's default of 0 stays 0.
    // The division happens in place, so a record may pass through here only once.
    record.opacity /= 100.0f;
}

// Samples the style: read gets the child streams and one sample time at a time.
void SampleStyle(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, AEGP_StreamRefH group,
    const std::vector<int>& children, const std::function<void(const ChildStreams&, EffectSampling::Time, bool)>& read)
{
    // The animated flag decides which times are sampled and is also passed on to read, which may
    // choose its time mode by it. The child streams are opened once and shared by all the samples,
    // then disposed of on return.
    const bool animated = StyleIsAnimated(suite, pluginId, group);
    const std::vector<EffectSampling::Time> times = EffectSampling::SampleTimes(suite, pluginId, layer, animated);
    const ChildStreams streams(suite, pluginId, group, children);
    for (const EffectSampling::Time& time : times) {
        read(streams, time, animated);
    }
}

// Callers have to name Record explicitly, because the compiler cannot deduce it through the
// std::function parameter from a lambda. Each record becomes one array, and writeRecord supplies
// only the numbers inside it.
template <typename Record>
void WriteStyle(JsonWriter& writer, LayerModel* owner, bool dataToCache, const std::vector<Record>& records,
    const std::function<void(JsonWriter&, const Record&)>& writeRecord)
{
    EffectSampling::WriteRecords(
        writer, EffectTracks::OwnerDom(owner), dataToCache, records.size(), [&](JsonWriter& w, size_t i) {
            w.StartArray();
            writeRecord(w, records[i]);
            w.EndArray();
        });
}

// Writes the five numbers the three styles have in common, in the order blend, red, green, blue,
// opacity. Readers find values by position, so a style's own numbers are added after these.
template <typename Record> void WriteBlendAndColour(JsonWriter& w, const Record& r)
{
    // No flag is asked for, so a blend the engine lacks is written as 0 without notice.
    w.Int(LayerStyleModel::switchAEBlendToJX(r.blend, nullptr));
    for (float v : {r.red, r.green, r.blue, r.opacity}) {
        EffectSampling::WriteNumber(w, v);
    }
}

} // namespace

int LayerStyleModel::switchAEBlendToJX(int hostValue, bool* supported)
{
    // The range check comes before the table access, since the value is 1-based: 5 reads entry 4
    // and gives 3, 2 reads entry 1, which is -1, and so returns 0 with supported false. A record's
    // default blend of 0 is out of range and ends the same way.
    const int mode = hostValue >= 1 && hostValue <= 32 ? kStyleBlend[hostValue - 1] : -1;
    if (supported) {
        *supported = mode >= 0;
    }
    return mode >= 0 ? mode : 0;
}

void ColorOverlayLayerStyle::readData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    // Reading again replaces the earlier samples instead of adding to them.
    mRecords.clear();
    SampleStyle(
        suite, pluginId, layer, mStyleStream, {0, 1, 2}, [&](const ChildStreams& s, EffectSampling::Time time, bool) {
            const short mode = AEGP_LTimeMode_LayerTime;
            Data record;
            // Children 0, 1 and 2 are blend, colour and opacity.
            Read(suite, pluginId, s[0], time, mode, &record.blend);
            ReadColourAndOpacity(suite, pluginId, s[1], s[2], time, mode, record);
            mRecords.push_back(record);
        });
}

void ColorOverlayLayerStyle::toJson(JsonWriter& writer, bool dataToCache)
{
    WriteStyle<Data>(
        writer, mOwner, dataToCache, mRecords, [](JsonWriter& w, const Data& r) { WriteBlendAndColour(w, r); });
}

void StrokeLayerStyle::readData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    mRecords.clear();
    SampleStyle(suite, pluginId, layer, mStyleStream, {0, 1, 2, 3, 4},
        [&](const ChildStreams& s, EffectSampling::Time time, bool animated) {
            // For an animated stroke the colour, opacity, size and position are read in
            // composition time; the blend below is read in layer time in both cases.
            const short mode = animated ? AEGP_LTimeMode_CompTime : AEGP_LTimeMode_LayerTime;
            Data record;
            Read(suite, pluginId, s[0], time, AEGP_LTimeMode_LayerTime, &record.blend);
            // In this style opacity is child 3, because the size sits between it and the colour as
            // child 2. The indices cannot be copied from the other two styles.
            ReadColourAndOpacity(suite, pluginId, s[1], s[3], time, mode, record);
            Read(suite, pluginId, s[2], time, mode, &record.size);
            Read(suite, pluginId, s[4], time, mode, &record.position);
            mRecords.push_back(record);
        });
}

void StrokeLayerStyle::toJson(JsonWriter& writer, bool dataToCache)
{
    WriteStyle<Data>(writer, mOwner, dataToCache, mRecords, [](JsonWriter& w, const Data& r) {
        // A stroke array holds seven numbers: the five shared ones, then size and position.
        WriteBlendAndColour(w, r);
        EffectSampling::WriteNumber(w, r.size);
        w.Int(r.position);
    });
}

void DropShadowLayerStyle::readData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    mRecords.clear();
    // The list leaves out children 3 and 6, so from s[3] on the position differs from the child
    // index: s[3] is child 4, s[4] is child 5 and s[5] is child 7.
    SampleStyle(suite, pluginId, layer, mStyleStream, {0, 1, 2, 4, 5, 7},
        [&](const ChildStreams& s, EffectSampling::Time time, bool) {
            const short mode = AEGP_LTimeMode_LayerTime;
            Data record;
            Read(suite, pluginId, s[0], time, mode, &record.blend);
            ReadColourAndOpacity(suite, pluginId, s[1], s[2], time, mode, record);
            Read(suite, pluginId, s[3], time, mode, &record.angle);
            Read(suite, pluginId, s[4], time, mode, &record.distance);
            Read(suite, pluginId, s[5], time, mode, &record.size);
            mRecords.push_back(record);
        });
}

void DropShadowLayerStyle::toJson(JsonWriter& writer, bool dataToCache)
{
    WriteStyle<Data>(writer, mOwner, dataToCache, mRecords, [](JsonWriter& w, const Data& r) {
        WriteBlendAndColour(w, r);
        EffectSampling::WriteNumber(w, r.angle);
        EffectSampling::WriteNumber(w, r.distance);
        // The scale is applied only here, and the record keeps the host's size: 30 is written as
        // about 9.999.
        EffectSampling::WriteNumber(w, r.size * 0.3333);
    });
}

} // namespace Fennick
} // namespace NQVideoEngine
