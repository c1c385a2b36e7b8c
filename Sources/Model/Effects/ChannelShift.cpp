/*
 * Samples nine parameters of a channel shift into one order value and four tracks, then writes
 * them in one of two JSON shapes. Angle and distance are collected singly, while scale and
 * lightness are each merged from three component tracks. readEffectData must run before toJson,
 * because it sets the shared mAnimated flag that selects the shape. A single track with more than
 * one value is enough to move the whole effect to the data-file form.
 */
#include "Model/Effects/ChannelShift.h"

#include "Helper/StreamHelper.h"
#include "Helper/SuiteScoper.h"
#include "Model/Effects/EffectRegistry.h"
#include "Model/Effects/EffectSampling.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The host effects this file converts, by match name.
const bool kRegistered = RegisterEffectConverter<ChannelShift>("JX_Channel_Shift");

// Parameter index -> position in the stream list.
const std::vector<int> kParams = {1, 2, 3, 5, 6, 7, 10, 11, 12};

void WriteVectors(JsonWriter& writer, const Track<std::vector<float>>& track)
{
    EffectTracks::WriteTrack(writer, track.first, track.second.size(), [&](JsonWriter& w, size_t i) {
        w.StartArray();
        for (float v : track.second[i]) {
            EffectSampling::WriteNumber(w, v);
        }
        w.EndArray();
    });
}

void WriteNumbers(JsonWriter& writer, const Track<double>& track)
{
    EffectTracks::WriteTrack(writer, track.first, track.second.size(),
        [&](JsonWriter& w, size_t i) { EffectSampling::WriteNumber(w, track.second[i]); });
}

} // namespace

void ChannelShift::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
    SuiteScoper<AEGP_KeyframeSuite3> keys(suite, kAEGPKeyframeSuite, 3);
    // One window serves all the tracks, so they are collected over the same span of the layer.
    const EffectTracks::Window window = EffectTracks::LayerWindow(suite, pluginId, layer);
    const EffectSampling::Streams streams(suite, pluginId, mEffectRef, kParams);
    const auto collect
        = [&](size_t n, Track<double>& out) { return EffectTracks::Collect(suite, pluginId, streams[n], window, out); };
    // Indices into streams are positions in kParams, so 0 is parameter 1. The order is read once
    // and never makes the effect animated; without its stream mOrder keeps its value.
    if (streams[0]) {
        A_Time zero = {0, window.compDuration.scale};
        float order = 0;
        StreamHelper::ReadStreamValue(suite, pluginId, streams[0], &zero, AEGP_LTimeMode_CompTime, &order);
        mOrder = EffectTracks::ToInt(order);
    }
    if (collect(1, mAngle) && mAngle.second.size() > 1) {
        mAnimated = true;
    }
    if (collect(2, mDistance) && mDistance.second.size() > 1) {
        mAnimated = true;
    }
    // A component the host does not give keeps the track's own starting value (scale 100, lightness 0).
    const auto vectors = [&](size_t first, Track<std::vector<float>>& out) {
        // The first component decides for the group: without its stream the whole track stays as
        // it was, even if the other two exist.
        if (!streams[first]) {
            return;
        }
        // Each component starts as a one-value track taken from the current first record, or 0
        // where that record is too short, so the merge has a value for it even when collect adds
        // none.
        std::vector<Track<double>> components;
        for (size_t c = 0; c < 3; ++c) {
            components.push_back(Track<double>{0, {out.second.empty() || out.second.front().size() <= c
                                                          ? 0.0
                                                          : static_cast<double>(out.second.front()[c])}});
        }
        for (size_t c = 0; c < 3; ++c) {
            collect(first + c, components[c]);
        }
        // The components are collected separately and can differ in length; merging gives one
        // track whose entries hold the three values together.
        const Track<std::vector<double>> merged = EffectTracks::Merge(components);
        out.first = merged.first;
        out.second.clear();
        for (const std::vector<double>& v : merged.second) {
            out.second.push_back(std::vector<float>(v.begin(), v.end()));
        }
        if (out.second.size() > 1) {
            mAnimated = true;
        }
    };
    // Positions 3 to 5 in kParams are parameters 5, 6 and 7; positions 6 to 8 are 10, 11 and 12.
    vectors(3, mScale);
    vectors(6, mLightness);
}

void ChannelShift::toJson(JsonWriter& writer, bool dataToCache)
{
    // The inline form is flat and positional: order, angle, distance, three scales, three
    // lightnesses. With the starting values it is 0, 0, 0, 100, 100, 100, 0, 0, 0.
    if (!mAnimated) {
        writer.StartArray();
        writer.Int(mOrder);
        EffectSampling::WriteNumber(writer, mAngle.second.empty() ? 0.0 : mAngle.second.front());
        EffectSampling::WriteNumber(writer, mDistance.second.empty() ? 0.0 : mDistance.second.front());
        for (const auto* track : {&mScale, &mLightness}) {
            for (size_t c = 0; c < 3; ++c) {
                // A missing component is written as 0 so that the array keeps its nine places.
                const bool has = !track->second.empty() && track->second.front().size() > c;
                EffectSampling::WriteNumber(writer, has ? track->second.front()[c] : 0.0);
            }
        }
        writer.EndArray();
        return;
    }
    EffectSampling::WriteDataFile(writer, EffectTracks::OwnerDom(mLayerModel), dataToCache, [&](JsonWriter& w) {
        w.StartObject();
        w.Key("order");
        w.Int(mOrder);
        w.Key("angle");
        WriteNumbers(w, mAngle);
        w.Key("distance");
        WriteNumbers(w, mDistance);
        w.Key("scale");
        WriteVectors(w, mScale);
        w.Key("lightness");
        WriteVectors(w, mLightness);
        w.EndObject();
    });
}

} // namespace Fennick
} // namespace NQVideoEngine
