/*
 * Reads effect streams as per-frame tracks or as points and writes tracks as JSON. LayerWindow
 * supplies the window that Collect needs, and the Collect overloads differ only in the sampler
 * they hand to CollectWith. ReadPoints works apart from them, on streams and a sample time from
 * EffectSampling. Nothing is kept between calls.
 */
#include "Model/Effects/EffectTracks.h"

#include "CommonUtils.h"
#include "Helper/StreamHelper.h"
#include "Model/LayerModel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Holds the null check and argument order shared by the overloads; the sampler's type is a
// template parameter because its output type changes with T.
template <typename Sampler, typename T>
bool CollectWith(Sampler sampler, SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream,
    const EffectTracks::Window& w, Track<T>& out)
{
    if (!stream) {
        return false;
    }
    sampler(basic, pluginId, stream, w.compDuration, w.start, w.length, w.compSeconds, w.frameSeconds, out);
    return true;
}

} // namespace

EffectTracks::Window EffectTracks::LayerWindow(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer)
{
    Window w;
    // The call needs these two outputs, but the window drops them because CollectWith passes
    // neither on.
    A_Time inPoint, duration;
    CommonUtils::GenerationLayerTime(
        basic, pluginId, layer, inPoint, duration, w.compDuration, w.start, w.length, w.compSeconds, w.frameSeconds);
    return w;
}

bool EffectTracks::Collect(
    SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, const Window& w, Track<double>& out)
{
    return CollectWith(CommonUtils::CollectDoubleFunc, basic, pluginId, stream, w, out);
}

bool EffectTracks::Collect(
    SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, const Window& w, Track<float>& out)
{
    return CollectWith(CommonUtils::CollectFloatFunc, basic, pluginId, stream, w, out);
}

bool EffectTracks::Collect(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, const Window& w, Track<int>& out)
{
    return CollectWith(CommonUtils::CollectIntFunc, basic, pluginId, stream, w, out);
}

DOM* EffectTracks::OwnerDom(LayerModel* layer)
{
    return layer ? layer->dom() : nullptr;
}

void EffectTracks::ReadPoints(SPBasicSuite* basic, int pluginId, const EffectSampling::Streams& streams, size_t first,
    size_t count, EffectSampling::Time time, float* out)
{
    for (size_t i = 0; i < count; ++i) {
        // Starts at the origin for each point, so a missing stream yields (0, 0) and the later
        // points keep their places.
        Vec2T<float> point(0, 0);
        if (AEGP_StreamRefH stream = streams[first + i]) {
            StreamHelper::ReadStreamValue(basic, pluginId, stream, &time.time, time.timeMode, &point);
        }
        // The caller provides room for 2 * count floats: with count 3, the last point fills out[4]
        // and out[5]. The range first + count must also stay within the opened streams, as their
        // index is not checked.
        out[2 * i] = point.x;
        out[2 * i + 1] = point.y;
    }
}

void EffectTracks::WriteTrack(
    JsonWriter& writer, unsigned int index, size_t count, const std::function<void(JsonWriter&, size_t)>& writeValue)
{
    writer.StartObject();
    writer.Key("index");
    writer.Uint(index);
    writer.Key("value");
    writer.StartArray();
    // Each call has to write exactly one value, since position i stands for frame index + i: index
    // 12 with count 3 covers frames 12, 13 and 14.
    for (size_t i = 0; i < count; ++i) {
        writeValue(writer, i);
    }
    writer.EndArray();
    writer.EndObject();
}

} // namespace Fennick
} // namespace NQVideoEngine
