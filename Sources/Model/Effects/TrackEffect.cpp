/*
 * Samples a list of parameter tracks and writes them as JSON in one of two shapes. A derived
 * converter hands its tracks to the constructor, each with an initial value; readEffectData
 * replaces these with the host's samples, so it has to run before toJson for the samples to be
 * written. Collecting, writing and counting all switch on a track's kind to pick the one container
 * in use. mAnimated links reading to writing: a single track with more than one sample sets it,
 * and it then decides the shape for all tracks.
 */
#include "Model/Effects/TrackEffect.h"

#include "CommonUtils.h"
#include "Helper/SuiteScoper.h"
#include "Model/Effects/EffectSampling.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The sampling window of the effect's layer, passed to every sampler.
struct Window {
    // All five are filled by one GenerationLayerTime call in readEffectData and do not change
    // between tracks, so the tracks of an effect share one time base.
    A_Time compDuration;
    double start;
    double length;
    double compSeconds;
    double frameSeconds;
};

// Fills the container that belongs to track.kind; the writers below look at no other, so a new
// kind needs its case in each of these switches.
void Collect(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, const Window& w, TrackEffect::Track& track)
{
    switch (track.kind) {
    case TrackEffect::Kind::Number:
        CommonUtils::CollectFloatFunc(
            basic, pluginId, stream, w.compDuration, w.start, w.length, w.compSeconds, w.frameSeconds, track.numbers);
        break;
    case TrackEffect::Kind::Integer:
        CommonUtils::CollectIntFunc(
            basic, pluginId, stream, w.compDuration, w.start, w.length, w.compSeconds, w.frameSeconds, track.integers);
        break;
    case TrackEffect::Kind::Point:
        CommonUtils::CollectVec2Func(
            basic, pluginId, stream, w.compDuration, w.start, w.length, w.compSeconds, w.frameSeconds, track.points);
        break;
    case TrackEffect::Kind::Color:
        CommonUtils::CollectColorFunc(
            basic, pluginId, stream, w.compDuration, w.start, w.length, w.compSeconds, w.frameSeconds, track.colors);
        break;
    case TrackEffect::Kind::Choice:
        CommonUtils::CollectTypeFunc(
            basic, pluginId, stream, w.compDuration, w.start, w.length, w.compSeconds, w.frameSeconds, track.choices);
        break;
    }
}

void WritePoint(JsonWriter& writer, const Vec2T<float>& point)
{
    EffectSampling::WriteNumber(writer, point.x);
    EffectSampling::WriteNumber(writer, point.y);
}

// The value at position i, flat (a point or colour as its numbers in line).
void WriteValue(JsonWriter& writer, const TrackEffect::Track& track, size_t i, bool grouped)
{
    switch (track.kind) {
    case TrackEffect::Kind::Number:
        EffectSampling::WriteNumber(writer, track.numbers.second[i]);
        break;
    case TrackEffect::Kind::Integer:
        writer.Int(track.integers.second[i]);
        break;
    case TrackEffect::Kind::Point:
        // Grouped keeps a point as one element, as in [[10,20],[30,40]], so that element i is
        // sample i; ungrouped, its two numbers stand directly among their neighbours.
        if (grouped) {
            writer.StartArray();
        }
        WritePoint(writer, track.points.second[i]);
        if (grouped) {
            writer.EndArray();
        }
        break;
    case TrackEffect::Kind::Color:
        if (grouped) {
            writer.StartArray();
        }
        EffectSampling::WriteColor(writer, track.colors.second[i]);
        if (grouped) {
            writer.EndArray();
        }
        break;
    // Reached only for the flat form, where the frame of the pair is dropped; WriteTrack writes
    // choice pairs itself.
    case TrackEffect::Kind::Choice:
        writer.Int(track.choices[i].second);
        break;
    }
}

unsigned int StartFrame(const TrackEffect::Track& track)
{
    switch (track.kind) {
    case TrackEffect::Kind::Number:
        return track.numbers.first;
    case TrackEffect::Kind::Integer:
        return track.integers.first;
    case TrackEffect::Kind::Point:
        return track.points.first;
    case TrackEffect::Kind::Color:
        return track.colors.first;
    case TrackEffect::Kind::Choice:
        // Choice samples carry their own frames, so the first pair's frame stands for the start.
        return track.choices.empty() ? 0 : track.choices.front().first;
    }
    return 0;
}

// {"index": start frame, "value": [...]}; a choice track's values are {"index": frame, "value": integer}.
void WriteTrack(JsonWriter& writer, const TrackEffect::Track& track)
{
    // A number track that starts at frame 12 with 0, 5 and 10 gives {"index":12,"value":[0,5,10]}:
    // the value at position i belongs to frame 12 + i.
    writer.StartObject();
    writer.Key("index");
    writer.Uint(StartFrame(track));
    writer.Key("value");
    writer.StartArray();
    for (size_t i = 0; i < track.size(); ++i) {
        if (track.kind == TrackEffect::Kind::Choice) {
            writer.StartObject();
            writer.Key("index");
            writer.Uint(track.choices[i].first);
            writer.Key("value");
            writer.Int(track.choices[i].second);
            writer.EndObject();
        } else {
            WriteValue(writer, track, i, true);
        }
    }
    writer.EndArray();
    writer.EndObject();
}

} // namespace

// One initial value fills three containers, whichever kind is asked for: 2.7 gives the number 2.7,
// the integer 2 and the pair (0, 2). points and colors stay empty, so Kind::Point and Kind::Color
// need the constructors below.
TrackEffect::Track::Track(int index, const char* key, Kind kind, float initial)
    : index(index)
    , key(key)
    , kind(kind)
    , numbers(0, {initial})
    , integers(0, {static_cast<int>(initial)})
    , choices({{0u, static_cast<int>(initial)}})
{
}

TrackEffect::Track::Track(int index, const char* key, const Vec2T<float>& initial)
    : index(index)
    , key(key)
    , kind(Kind::Point)
    , points(0, {initial})
{
}

TrackEffect::Track::Track(int index, const char* key, const ColorT<float>& initial)
    : index(index)
    , key(key)
    , kind(Kind::Color)
    , colors(0, {initial})
{
}

// Counts samples, not written numbers: one point is 1 here, though it puts two numbers into the
// flat array.
size_t TrackEffect::Track::size() const
{
    switch (kind) {
    case Kind::Number:
        return numbers.second.size();
    case Kind::Integer:
        return integers.second.size();
    case Kind::Point:
        return points.second.size();
    case Kind::Color:
        return colors.second.size();
    case Kind::Choice:
        return choices.size();
    }
    return 0;
}

// The order of tracks is kept and becomes the order of the values in the flat array.
TrackEffect::TrackEffect(LayerModel* layerModel, AEGP_EffectRefH effect, std::vector<Track> tracks)
    : EffectModel(layerModel, effect)
    , mTracks(std::move(tracks))
{
}

TrackEffect::~TrackEffect() = default;

void TrackEffect::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamicStreams(suite, kAEGPDynamicStreamSuite, 5);
    SuiteScoper<AEGP_KeyframeSuite3> keys(suite, kAEGPKeyframeSuite, 3);
    Window window;
    A_Time inPoint, duration;
    CommonUtils::GenerationLayerTime(suite, pluginId, layer, inPoint, duration, window.compDuration, window.start,
        window.length, window.compSeconds, window.frameSeconds);
    std::vector<int> indices;
    for (const Track& track : mTracks) {
        indices.push_back(track.index);
    }
    // The indices were gathered in track order, so streams[n] belongs to mTracks[n].
    const EffectSampling::Streams streams(suite, pluginId, mEffectRef, indices);
    for (size_t n = 0; n < mTracks.size(); ++n) {
        if (!streams[n]) {
            continue;
        }
        // Copied before sampling, because Collect works on the track in place and may leave it
        // empty.
        const Track initial = mTracks[n];
        Collect(suite, pluginId, streams[n], window, mTracks[n]);
        if (mTracks[n].size() == 0) {
            mTracks[n] = initial; // the flat array keeps every position
        }
        // Set by the first track with two samples and not cleared again by a later one.
        if (mTracks[n].size() > 1) {
            mAnimated = true;
        }
    }
}

void TrackEffect::toJson(JsonWriter& writer, bool dataToCache)
{
    // The flat form has no keys, so a value is known by its position alone: a number 50, a point
    // (10, 20) and a choice 2 give [50,10,20,2].
    if (!mAnimated) {
        writer.StartArray();
        for (const Track& track : mTracks) {
            if (track.size() > 0) {
                WriteValue(writer, track, 0, false);
            }
        }
        writer.EndArray();
        return;
    }
    // Tracks with a single sample go into the object too, as arrays of one element.
    EffectSampling::WriteDataFile(writer, EffectSampling::DocumentOf(mLayerModel), dataToCache, [&](JsonWriter& data) {
        data.StartObject();
        for (const Track& track : mTracks) {
            data.Key(track.key);
            WriteTrack(data, track);
        }
        data.EndObject();
    });
}

} // namespace Fennick
} // namespace NQVideoEngine
