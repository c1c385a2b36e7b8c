#include "Model/Effects/SuperFrame.h"

#include "Helper/SuiteScoper.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/Effects/EffectRegistry.h"
#include "Model/Effects/EffectSampling.h"
#include "Model/LayerModel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The host effects this file converts, by match name.
const bool kRegistered = RegisterEffectConverter<SuperFrame>("JX_Super_Frame");

// Parameters in the order of the stream list.
const std::vector<int> kParams = {1, 2, 3, 5, 6, 7, 8, 10, 12, 13, 14, 15, 17};
enum Slot { kFrameType, kFrameLayer, kContentLayer, kMargin, kContentType = 7, kInset, kOrder = 12 };

int FirstOf(const Track<int>& track)
{
    return track.second.empty() ? 0 : track.second.front();
}

// A float component written as an integer, truncated.
void WriteTruncated(JsonWriter& writer, float value)
{
    writer.Int(EffectTracks::ToInt(value));
}

void WriteInts(JsonWriter& writer, const Track<int>& track, int factor)
{
    EffectTracks::WriteTrack(writer, track.first, track.second.size(),
        [&](JsonWriter& w, size_t i) { w.Int(EffectTracks::ToInt(static_cast<double>(track.second[i]) * factor)); });
}

void WriteQuads(JsonWriter& writer, const Track<std::vector<float>>& track)
{
    EffectTracks::WriteTrack(writer, track.first, track.second.size(), [&](JsonWriter& w, size_t i) {
        w.StartArray();
        for (float v : track.second[i]) {
            WriteTruncated(w, v);
        }
        w.EndArray();
    });
}

void WriteText(JsonWriter& writer, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    writer.String(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()));
}

} // namespace

QString SuperFrame::readLayerId(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, AEGP_StreamRefH stream) const
{
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    AEGP_StreamValue2 value = {};
    const A_Time zero = {0, 1};
    AEGP_LayerIDVal id = 0;
    if (streams->AEGP_GetNewStreamValue(pluginId, stream, AEGP_LTimeMode_CompTime, &zero, false, &value) == 0) {
        id = value.val.layer_id;
        streams->AEGP_DisposeStreamValue(&value);
    }
    if (id == 0) {
        return QString();
    }
    AEGP_CompH comp = nullptr;
    layers->AEGP_GetLayerParentComp(layer, &comp);
    AEGP_LayerH referenced = nullptr;
    if (comp) {
        layers->AEGP_GetLayerFromLayerID(comp, id, &referenced);
    }
    if (!referenced) {
        return QString();
    }
    A_long referencedId = 0;
    layers->AEGP_GetLayerID(referenced, &referencedId);
    DOM* dom = EffectTracks::OwnerDom(mLayerModel);
    if (!dom) {
        return QString();
    }
    for (CompModel* model : dom->comps()) {
        if (!model || model->compHandle() != comp) {
            continue;
        }
        for (BaseLayerModel* candidate : model->layers()) {
            if (candidate && candidate->aeID() == referencedId) {
                return QString::number(referencedId);
            }
        }
    }
    return QString();
}

void SuperFrame::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
    SuiteScoper<AEGP_KeyframeSuite3> keys(suite, kAEGPKeyframeSuite, 3);
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    const EffectTracks::Window window = EffectTracks::LayerWindow(suite, pluginId, layer);
    const EffectSampling::Streams streams(suite, pluginId, mEffectRef, kParams);
    if (streams[kFrameLayer]) {
        mFrameLayerId = readLayerId(suite, pluginId, layer, streams[kFrameLayer]);
    }
    if (streams[kContentLayer]) {
        mContentLayerId = readLayerId(suite, pluginId, layer, streams[kContentLayer]);
    }
    const std::pair<Slot, Track<int>*> ints[]
        = {{kFrameType, &mFrameScaleType}, {kContentType, &mContentScaleType}, {kOrder, &mContentOrder}};
    for (const auto& entry : ints) {
        if (EffectTracks::Collect(suite, pluginId, streams[entry.first], window, *entry.second)) {
            mAnimated = mAnimated || entry.second->second.size() > 1;
        }
    }
    const std::pair<Slot, Track<std::vector<float>>*> quads[] = {{kMargin, &mMargin}, {kInset, &mContentInset}};
    for (const auto& entry : quads) {
        if (!streams[entry.first]) {
            continue;
        }
        std::vector<Track<float>> components(4, Track<float>{0, {0.0f}});
        for (size_t c = 0; c < 4; ++c) {
            EffectTracks::Collect(suite, pluginId, streams[entry.first + c], window, components[c]);
        }
        *entry.second = EffectTracks::Merge(components);
        mAnimated = mAnimated || entry.second->second.size() > 1;
    }
}

void SuperFrame::toJson(JsonWriter& writer, bool dataToCache)
{
    if (!mAnimated) {
        const auto quad = [&](const Track<std::vector<float>>& track) {
            for (size_t c = 0; c < 4; ++c) {
                const bool has = !track.second.empty() && track.second.front().size() > c;
                WriteTruncated(writer, has ? track.second.front()[c] : 0.0f);
            }
        };
        writer.StartArray();
        writer.Int(EffectTracks::ToInt(3.0 * FirstOf(mFrameScaleType)));
        WriteText(writer, mFrameLayerId);
        WriteText(writer, mContentLayerId);
        quad(mMargin);
        writer.Int(FirstOf(mContentScaleType));
        quad(mContentInset);
        writer.Int(FirstOf(mContentOrder));
        writer.EndArray();
        return;
    }
    EffectSampling::WriteDataFile(writer, EffectTracks::OwnerDom(mLayerModel), dataToCache, [&](JsonWriter& w) {
        w.StartObject();
        w.Key("f_scale_t");
        WriteInts(w, mFrameScaleType, 3);
        w.Key("frame_id");
        WriteText(w, mFrameLayerId);
        w.Key("content_id");
        WriteText(w, mContentLayerId);
        w.Key("margin");
        WriteQuads(w, mMargin);
        w.Key("c_scale_t");
        WriteInts(w, mContentScaleType, 1);
        w.Key("c_inset");
        WriteQuads(w, mContentInset);
        w.Key("c_order");
        WriteInts(w, mContentOrder, 1);
        w.EndObject();
    });
}

} // namespace Fennick
} // namespace NQVideoEngine
