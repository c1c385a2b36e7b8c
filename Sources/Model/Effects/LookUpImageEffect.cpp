#include "Model/Effects/LookUpImageEffect.h"

#include <cstring>

#include "Helper/StreamHelper.h"
#include "Helper/SuiteScoper.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/Effects/EffectRegistry.h"
#include "Model/Effects/EffectSampling.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The host effects this file converts, by match name.
const bool kRegistered = RegisterEffectConverter<LookUpImageEffect>("JX_Look_Up_Image");

} // namespace

LookUpImageEffect::~LookUpImageEffect() = default;

void LookUpImageEffect::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    mLookUpType = 0;
    mLookUpLayer.clear();
    AEGP_LayerIDVal id = 0;
    {
        const EffectSampling::Streams streams(suite, pluginId, mEffectRef, {1, 2});
        const EffectSampling::Time layerStart = {A_Time{0, 1}, AEGP_LTimeMode_LayerTime};
        mLookUpType = StreamHelper::ToInt(EffectSampling::Read<float>(suite, pluginId, streams[0], layerStart));
        if (streams[1]) {
            SuiteScoper<AEGP_StreamSuite9> streamSuite(suite, kAEGPStreamSuite, 9);
            AEGP_StreamValue2 value;
            std::memset(&value, 0, sizeof(value));
            A_Time time = layerStart.time;
            if (streamSuite->AEGP_GetNewStreamValue(
                    pluginId, streams[1], AEGP_LTimeMode_LayerTime, &time, false, &value)
                == A_Err_NONE) {
                id = value.val.layer_id;
                streamSuite->AEGP_DisposeStreamValue(&value);
            }
        }
    }
    if (id != 0) {
        mLookUpLayer = exportedLayer(suite, layer, id);
    }
    mIntensity = EffectSampling::SampleNumber(suite, pluginId, layer, mEffectRef, 3);
}

QString LookUpImageEffect::exportedLayer(SPBasicSuite* suite, AEGP_LayerH layer, AEGP_LayerIDVal id) const
{
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    AEGP_CompH comp = nullptr;
    layers->AEGP_GetLayerParentComp(layer, &comp);
    if (!comp) {
        return QString();
    }
    AEGP_LayerH found = nullptr;
    layers->AEGP_GetLayerFromLayerID(comp, id, &found);
    if (!found) {
        return QString();
    }
    AEGP_LayerIDVal foundId = 0;
    layers->AEGP_GetLayerID(found, &foundId);
    DOM* dom = EffectSampling::DocumentOf(mLayerModel);
    if (!dom) {
        return QString();
    }
    for (CompModel* model : dom->comps()) {
        if (!model || model->compHandle() != comp) {
            continue;
        }
        const std::vector<BaseLayerModel*> exported = model->layers();
        for (BaseLayerModel* candidate : exported) {
            if (candidate && candidate->aeID() == foundId) {
                return QString("%1").arg(foundId);
            }
        }
    }
    return QString();
}

void LookUpImageEffect::toJson(JsonWriter& writer, bool dataToCache)
{
    writer.StartObject();
    writer.Key("layer");
    const QByteArray layer = mLookUpLayer.toUtf8();
    writer.String(layer.constData(), static_cast<rapidjson::SizeType>(layer.size()));
    writer.Key("type");
    writer.Int(mLookUpType);
    writer.Key("intensity");
    EffectSampling::WriteRecords(writer, EffectSampling::DocumentOf(mLayerModel), dataToCache, mIntensity.size(),
        [&](JsonWriter& w, size_t i) { EffectSampling::WriteNumber(w, mIntensity[i]); });
    writer.EndObject();
}

} // namespace Fennick
} // namespace NQVideoEngine
