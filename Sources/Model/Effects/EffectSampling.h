// The sampling contract of the dedicated effect converters: one record when none of the checked parameters is
// animated, else one per composition frame 0 .. N; one record written inline, any other count into a data file
// whose name takes the value's place.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Helper/StreamHelper.h"
#include "HostAPI.h"
#include "Model/Stream/BaseStream.h"

namespace NQVideoEngine {
namespace Fennick {

class DOM;
class LayerModel;

class EffectSampling {
public:
    // True as soon as one of the parameters, asked in ascending order, has a keyframe or an enabled expression.
    static bool IsAnimated(
        SPBasicSuite* basic, int pluginId, AEGP_LayerH layer, AEGP_EffectRefH effect, std::vector<int> checkedIndices);

    // The streams of an effect's parameters (null where the effect has none), with the Stream suite held; all
    // are disposed of, then the suite released, at the end of the object's life.
    class Streams {
    public:
        Streams(SPBasicSuite* basic, int pluginId, AEGP_EffectRefH effect, const std::vector<int>& indices);
        ~Streams();
        Streams(const Streams&) = delete;
        Streams& operator=(const Streams&) = delete;
        // The stream of the n-th index given to the constructor.
        AEGP_StreamRefH operator[](size_t n) const { return mStreams[n]; }

    private:
        struct Suite;
        std::unique_ptr<Suite> mSuite;
        std::vector<AEGP_StreamRefH> mStreams;
    };

    // One sample time.
    struct Time {
        A_Time time;
        short timeMode;
    };
    // Layer time 0 when not animated; else composition times of frames 0 .. N, N = ceil(window end / frame
    // duration - 0.001) (none when N < 0), every time with the scale of the composition's duration.
    static std::vector<Time> SampleTimes(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer, bool animated);

    // Runs the common steps: animation test, streams, one read per sample time (read gets the streams, in the
    // order of readIndices, and the time).
    static void Sample(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer, AEGP_EffectRefH effect,
        const std::vector<int>& checkedIndices, const std::vector<int>& readIndices,
        const std::function<void(const Streams&, Time)>& read);

    // The document of a converter's layer model; null without one.
    static DOM* DocumentOf(LayerModel* layerModel);

    // The value of a stream at a sample time, after expressions; value unchanged without a stream.
    template <typename T>
    static T Read(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, Time time, T value = T())
    {
        if (stream) {
            StreamHelper::ReadStreamValue(basic, pluginId, stream, &time.time, time.timeMode, &value);
        }
        return value;
    }
    // The samples of one number parameter, animated when it is.
    static std::vector<float> SampleNumber(
        SPBasicSuite* basic, int pluginId, AEGP_LayerH layer, AEGP_EffectRefH effect, int index);

    // Exactly one record inline into writer; else the array of every record, in a compact text with at most 3
    // decimals, into the next data file of dom, and its name into writer.
    static void WriteRecords(JsonWriter& writer, DOM* dom, bool dataToCache, size_t count,
        const std::function<void(JsonWriter&, size_t)>& writeRecord);
    // One JSON value (written by writeValue into a compact writer with at most 3 decimals) into the next data
    // file of dom, and the file's name into writer.
    static void WriteDataFile(
        JsonWriter& writer, DOM* dom, bool dataToCache, const std::function<void(JsonWriter&)>& writeValue);

    // A sample number; a value that is not finite (which JSON cannot hold) is written 0.
    static void WriteNumber(JsonWriter& writer, double value);
    // The channels red, green, blue and alpha as four numbers.
    static void WriteColor(JsonWriter& writer, const ColorT<float>& color);
};

} // namespace Fennick
} // namespace NQVideoEngine
