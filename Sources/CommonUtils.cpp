/*
 * Samples After Effects streams in composition time and stores the values by frame number.
 * GenerationLayerTime works out the layer's range and the frame length in seconds, the same
 * quantities the collectors take as input. Most collectors are typed wrappers around the Collect
 * template, which asks StreamSampler how the stream varies and then reads either one value or a
 * run of consecutive frames. CollectTypeFunc drives the sampler itself, because it stores frame
 * and value pairs and reads a keyframed stream at its keys only. In all collectors false means a
 * single constant value and true a sampled range.
 */
#include "CommonUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "Helper/StreamHelper.h"
#include "Helper/SuiteScoper.h"
#include "Model/Effects/GeneralEffectParam.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// A zero scale counts as 0 seconds instead of dividing by zero. The cast comes before the
// division, so 1 over 25 gives 0.04 and not 0.
double Seconds(const A_Time& time)
{
    return time.scale ? static_cast<double>(time.value) / time.scale : 0.0;
}

enum class SampleMode { Static, EveryFrame, Keyframed };

// A parameter value with the stream type it is converted by.
struct TypedParameterValue {
    // Has to be set before a read, since the conversion of the record depends on it;
    // CollectParameterValueFunc passes it in through blank.
    int type = AEGP_StreamType_NO_DATA;
    ParameterValue value;
};

template <typename T> void FromRecord(const AEGP_StreamValue2& record, T* value)
{
    StreamHelper::FromStreamValue(record.val, value);
}

// Overload resolution prefers this non-template version for TypedParameterValue, so the generic
// StreamHelper conversion is not used for it.
void FromRecord(const AEGP_StreamValue2& record, TypedParameterValue* value)
{
    GeneralEffectParam1::ValueFromStreamValue(value->value, record, value->type);
}

// Reads values of one stream in composition time, with the suites held for the whole sampling.
class StreamSampler {
public:
    StreamSampler(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_u_long scale)
        : mStreams(basic, kAEGPStreamSuite, 9)
        , mKeys(basic, kAEGPKeyframeSuite, 3)
        , mPluginId(pluginId)
        , mStream(stream)
        , mScale(scale)
    {
    }

    // An enabled expression can change the value between keys, so it forces sampling of every
    // frame whatever the keys are. Otherwise the key count decides: -1, 0 and 1 are static, 2 or
    // more keyframed, and anything below -1 is sampled at every frame.
    SampleMode mode()
    {
        A_Boolean canVary = false;
        mStreams->AEGP_CanVaryOverTime(mStream, &canVary);
        if (canVary) {
            A_Boolean enabled = false;
            mStreams->AEGP_GetExpressionState(mPluginId, mStream, &enabled);
            if (enabled) {
                return SampleMode::EveryFrame;
            }
        }
        mKeyCount = 0;
        mKeys->AEGP_GetStreamNumKFs(mStream, &mKeyCount);
        if (mKeyCount >= -1 && mKeyCount <= 1) {
            return SampleMode::Static;
        }
        return mKeyCount >= 2 ? SampleMode::Keyframed : SampleMode::EveryFrame;
    }

    // Filled by mode(), so call that first; it stays 0 when an expression ended mode() early.
    A_long keyCount() const { return mKeyCount; }

    A_Time keyTime(A_long index)
    {
        // Starts as time 0 with a non-zero scale, so the result is usable if the call leaves it
        // untouched.
        A_Time time = {0, mScale ? mScale : 1};
        mKeys->AEGP_GetKeyframeTime(mStream, index, AEGP_LTimeMode_CompTime, &time);
        return time;
    }

    A_Time frameTime(long long frame, double frameSeconds) const
    {
        const double seconds = static_cast<double>(frame) * frameSeconds;
        // The cast drops the fraction of a time unit: frame 3 at 0.04 s with scale 90 is 10.8
        // units and becomes 10.
        return {static_cast<A_long>(static_cast<double>(mScale) * seconds), mScale};
    }

    template <typename T> void read(const A_Time& time, T* value)
    {
        // Zeroed because the conversion below runs even when the host call fails, and must then
        // see zeros and not stack garbage.
        AEGP_StreamValue2 record;
        std::memset(&record, 0, sizeof(record));
        const A_Err err
            = mStreams->AEGP_GetNewStreamValue(mPluginId, mStream, AEGP_LTimeMode_CompTime, &time, false, &record);
        // Converts before the record is disposed, as the value may refer to memory the host frees
        // there. Only a record that was obtained successfully is disposed.
        FromRecord(record, value);
        if (err == A_Err_NONE) {
            mStreams->AEGP_DisposeStreamValue(&record);
        }
    }

private:
    SuiteScoper<AEGP_StreamSuite9> mStreams;
    SuiteScoper<AEGP_KeyframeSuite3> mKeys;
    int mPluginId;
    AEGP_StreamRefH mStream;
    A_u_long mScale;
    A_long mKeyCount = 0;
};

// Brings each channel into 0..1, so 1.5 becomes 1 and -0.2 becomes 0. The argument order also
// turns NaN into 0, because std::max returns its first argument when the comparison is false.
void Clamp(Core::ColorT<float>* color)
{
    color->r = std::min(1.0f, std::max(0.0f, color->r));
    color->g = std::min(1.0f, std::max(0.0f, color->g));
    color->b = std::min(1.0f, std::max(0.0f, color->b));
    color->a = std::min(1.0f, std::max(0.0f, color->a));
}

// Does nothing by default; the colour specialisation below clamps. It must stay declared ahead of
// the code that instantiates Collect for colours.
template <typename T> void Finish(T*) { }

template <> void Finish(Core::ColorT<float>* value)
{
    Clamp(value);
}

// Every sample starts as a copy of blank.
template <typename T>
bool Collect(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase, double start, double length,
    double compSeconds, double frameSeconds, std::pair<unsigned int, std::vector<T>>& out, const T& blank = T{})
{
    // On return out.first is the frame of element 0, and element i belongs to frame out.first + i.
    StreamSampler sampler(basic, pluginId, stream, timeBase.scale);
    out.second.clear();
    long long first = 0;
    long long last = -1;
    switch (sampler.mode()) {
    case SampleMode::Static: {
        T value = blank;
        // The value does not change over time, so time 0 serves as well as any other; the sample
        // is filed under the layer's start frame.
        sampler.read(A_Time{0, timeBase.scale}, &value);
        Finish(&value);
        out.first = static_cast<unsigned int>(CommonUtils::FrameOf(start, frameSeconds));
        out.second.push_back(value);
        return false;
    }
    case SampleMode::EveryFrame:
        // Takes one extra frame on each side without going below 0. A start of 1 s and a length of
        // 2 s at 0.04 s a frame give frames 24 to 76.
        first = std::max(CommonUtils::FrameOf(start, frameSeconds), 1LL) - 1;
        last = CommonUtils::FrameOf(start + length, frameSeconds) + 1;
        break;
    case SampleMode::Keyframed: {
        const double k0 = Seconds(sampler.keyTime(0));
        const double k1 = Seconds(sampler.keyTime(sampler.keyCount() - 1));
        // Only the overlap of layer and key span needs samples, as the value holds outside the
        // keys. Layer 1 to 3 s with keys at 1.5 and 2 s, at 0.04 s a frame, gives frames 36 to 51.
        double lo = std::max(start, std::min(k0, k1));
        double hi = std::min(start + length, std::max(k0, k1));
        lo = std::min(compSeconds, lo);
        // Keys wholly outside the layer put hi below lo; raising it leaves a short range around
        // lo. With the bounds below, at least one frame is always sampled.
        hi = std::max(lo, hi);
        first = std::max(CommonUtils::FrameOf(lo, frameSeconds), 1LL) - 1;
        last = std::max(CommonUtils::FrameOf(hi, frameSeconds), -1LL) + 1;
        break;
    }
    }
    out.first = static_cast<unsigned int>(first);
    // A negative length can leave last below first. The test keeps that negative count out of the
    // unsigned cast, and the result stays empty.
    if (last >= first) {
        out.second.reserve(static_cast<size_t>(last - first + 1));
    }
    for (long long frame = first; frame <= last; ++frame) {
        T value = blank;
        sampler.read(sampler.frameTime(frame, frameSeconds), &value);
        Finish(&value);
        out.second.push_back(value);
    }
    return true;
}

} // namespace

// The 0.001 of a frame absorbs rounding error in the division: 2.9999 counts as frame 3, while
// 2.99 stays in frame 2. Negative times round down, and frameSeconds must not be zero.
long long CommonUtils::FrameOf(double seconds, double frameSeconds)
{
    return static_cast<long long>(std::floor(seconds / frameSeconds + 0.001));
}

// inPoint, duration and compDuration keep the host's values; only the outputs in seconds are
// normalised and clipped. An in point of -1 s with a duration of 5 s in a 3 s composition gives
// start 0 and length 3.
void CommonUtils::GenerationLayerTime(SPBasicSuite* basic, int, AEGP_LayerH layer, A_Time& inPoint, A_Time& duration,
    A_Time& compDuration, double& startSeconds, double& lengthSeconds, double& compSeconds, double& frameSeconds)
{
    SuiteScoper<AEGP_LayerSuite13> layers(basic, kAEGPLayerSuite, 13);
    SuiteScoper<AEGP_CompSuite18> comps(basic, kAEGPCompSuite, 18);
    SuiteScoper<AEGP_ItemSuite13> items(basic, kAEGPItemSuite, 13);

    AEGP_CompH comp = nullptr;
    layers->AEGP_GetLayerParentComp(layer, &comp);
    AEGP_ItemH item = nullptr;
    comps->AEGP_GetItemFromComp(comp, &item);

    A_Time frame = {0, 1};
    comps->AEGP_GetCompFrameDuration(comp, &frame);
    frameSeconds = Seconds(frame);
    compDuration = {0, 1};
    items->AEGP_GetItemDuration(item, &compDuration);
    compSeconds = Seconds(compDuration);

    inPoint = {0, 1};
    duration = {0, 1};
    layers->AEGP_GetLayerInPoint(layer, AEGP_LTimeMode_CompTime, &inPoint);
    layers->AEGP_GetLayerDuration(layer, AEGP_LTimeMode_CompTime, &duration);
    startSeconds = Seconds(inPoint);
    lengthSeconds = Seconds(duration);

    // A negative duration runs back from the in point: start 5 with length -2 becomes start 3 with
    // length 2. This comes before the clipping at 0, since it can move the start below 0.
    if (lengthSeconds < 0) {
        startSeconds += lengthSeconds;
        lengthSeconds = -lengthSeconds;
    }
    if (startSeconds < 0) {
        lengthSeconds -= 0 - startSeconds;
        startSeconds = 0;
    }
    // Trims the end to the composition. A layer that starts after the composition's end gets a
    // negative length here.
    if (compSeconds < startSeconds + lengthSeconds) {
        lengthSeconds = compSeconds - startSeconds;
    }
}

bool CommonUtils::CollectFloatFunc(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase,
    double start, double length, double compSeconds, double frameSeconds,
    std::pair<unsigned int, std::vector<float>>& out)
{
    return Collect(basic, pluginId, stream, timeBase, start, length, compSeconds, frameSeconds, out);
}

bool CommonUtils::CollectDoubleFunc(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase,
    double start, double length, double compSeconds, double frameSeconds,
    std::pair<unsigned int, std::vector<double>>& out)
{
    return Collect(basic, pluginId, stream, timeBase, start, length, compSeconds, frameSeconds, out);
}

bool CommonUtils::CollectIntFunc(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase,
    double start, double length, double compSeconds, double frameSeconds,
    std::pair<unsigned int, std::vector<int>>& out)
{
    return Collect(basic, pluginId, stream, timeBase, start, length, compSeconds, frameSeconds, out);
}

bool CommonUtils::CollectVec2Func(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase,
    double start, double length, double compSeconds, double frameSeconds,
    std::pair<unsigned int, std::vector<Core::Vec2T<float>>>& out)
{
    return Collect(basic, pluginId, stream, timeBase, start, length, compSeconds, frameSeconds, out);
}

bool CommonUtils::CollectVe3Func(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase,
    double start, double length, double compSeconds, double frameSeconds,
    std::pair<unsigned int, std::vector<Core::Vec3T<float>>>& out)
{
    return Collect(basic, pluginId, stream, timeBase, start, length, compSeconds, frameSeconds, out);
}

// Finish clamps each sample, so channels above 1 are stored as 1.
bool CommonUtils::CollectColorFunc(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase,
    double start, double length, double compSeconds, double frameSeconds,
    std::pair<unsigned int, std::vector<Core::ColorT<float>>>& out)
{
    return Collect(basic, pluginId, stream, timeBase, start, length, compSeconds, frameSeconds, out);
}

bool CommonUtils::CollectParameterValueFunc(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase,
    double start, double length, double compSeconds, double frameSeconds, unsigned int& startFrame,
    std::vector<ParameterValue>& values)
{
    values.clear();
    TypedParameterValue blank;
    {
        SuiteScoper<AEGP_StreamSuite9> streams(basic, kAEGPStreamSuite, 9);
        AEGP_StreamType type = AEGP_StreamType_NO_DATA;
        streams->AEGP_GetStreamType(stream, &type);
        // Asked once and copied into each sample through blank, so all samples are converted by
        // the same stream type.
        blank.type = static_cast<int>(type);
    }
    std::pair<unsigned int, std::vector<TypedParameterValue>> samples;
    const bool ranged
        = Collect(basic, pluginId, stream, timeBase, start, length, compSeconds, frameSeconds, samples, blank);
    startFrame = samples.first;
    values.reserve(samples.second.size());
    for (const TypedParameterValue& sample : samples.second) {
        values.push_back(sample.value);
    }
    return ranged;
}

// Each entry carries its own frame, so entries need not be consecutive. For a keyframed stream the
// layer range is not applied: every key is read, inside the layer or not.
bool CommonUtils::CollectTypeFunc(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase,
    double start, double length, double, double frameSeconds, std::vector<std::pair<unsigned int, int>>& out)
{
    StreamSampler sampler(basic, pluginId, stream, timeBase.scale);
    out.clear();
    switch (sampler.mode()) {
    case SampleMode::Static: {
        int value = 0;
        sampler.read(A_Time{0, timeBase.scale}, &value);
        out.emplace_back(static_cast<unsigned int>(FrameOf(start, frameSeconds)), value);
        return false;
    }
    case SampleMode::EveryFrame: {
        const long long first = std::max(FrameOf(start, frameSeconds), 1LL) - 1;
        const long long last = FrameOf(start + length, frameSeconds) + 1;
        if (last >= first) {
            out.reserve(static_cast<size_t>(last - first + 1));
        }
        for (long long frame = first; frame <= last; ++frame) {
            int value = 0;
            sampler.read(sampler.frameTime(frame, frameSeconds), &value);
            out.emplace_back(static_cast<unsigned int>(frame), value);
        }
        return true;
    }
    case SampleMode::Keyframed:
        break;
    }
    // Keys before time 0 all fall on frame 0, where the last of them (in time order) is the value in force.
    std::map<long long, int> byFrame;
    for (A_long index = 0; index < sampler.keyCount(); ++index) {
        const A_Time time = sampler.keyTime(index);
        int value = 0;
        sampler.read(time, &value);
        // Rounds to the nearest frame, unlike FrameOf: at 0.04 s a frame, a key at 0.07 s lands on
        // frame 2. When two keys share a frame the later one overwrites, and the map keeps the
        // output in rising frame order.
        byFrame[std::max(static_cast<long long>(std::round(Seconds(time) / frameSeconds)), 0LL)] = value;
    }
    out.reserve(byFrame.size());
    for (const auto& entry : byFrame) {
        out.emplace_back(static_cast<unsigned int>(entry.first), entry.second);
    }
    return true;
}

} // namespace Fennick
} // namespace NQVideoEngine
