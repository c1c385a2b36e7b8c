#include "Model/Effects/GeneralEffectParam.h"

#include <QJsonValue>

#include "CommonUtils.h"
#include "Helper/StreamHelper.h"
#include "Helper/SuiteScoper.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/Effects/EffectSampling.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString JsonString(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

int JsonInt(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble()) {
        return 0;
    }
    const double number = value.toDouble();
    return number == static_cast<double>(static_cast<int>(number)) ? static_cast<int>(number) : 0;
}

void WriteFloats(JsonWriter& writer, const float* values, int count)
{
    writer.StartArray();
    for (int i = 0; i < count; ++i) {
        EffectSampling::WriteNumber(writer, values[i]);
    }
    writer.EndArray();
}

} // namespace

GeneralEffectParam1::GeneralEffectParam1(const QJsonObject& object)
    : name(JsonString(object, "name"))
    , matchName(JsonString(object, "match_name"))
    , paramIndex(JsonInt(object, "param_id"))
    , type(JsonInt(object, "type"))
    , forceInteger(object.value("force_integer").toBool())
    , disableAnimation(object.value("disable_animation").toBool())
    , hasName(object.contains("name"))
{
}

bool GeneralEffectParam1::validate(SPBasicSuite* basic, int, AEGP_LayerH, AEGP_StreamRefH stream) const
{
    if (!hasName) {
        return false;
    }
    SuiteScoper<AEGP_StreamSuite9> streams(basic, kAEGPStreamSuite, 9);
    AEGP_StreamType streamType = AEGP_StreamType_NO_DATA;
    streams->AEGP_GetStreamType(stream, &streamType);
    return static_cast<int>(streamType) == type;
}

void GeneralEffectParam1::readData(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase,
    double inPoint, double duration, double compDuration, double frameDuration)
{
    CommonUtils::CollectParameterValueFunc(
        basic, pluginId, stream, timeBase, inPoint, duration, compDuration, frameDuration, startFrame, samples);
}

void GeneralEffectParam1::toJson(DOM* dom, SPBasicSuite* basic, AEGP_LayerH layer, JsonWriter& writer, bool) const
{
    const QByteArray nameText = name.toUtf8();
    const QByteArray matchText = matchName.toUtf8();
    writer.StartObject();
    writer.Key("name");
    writer.String(nameText.constData(), static_cast<rapidjson::SizeType>(nameText.size()));
    writer.Key("match_name");
    writer.String(matchText.constData(), static_cast<rapidjson::SizeType>(matchText.size()));
    writer.Key("start_frame");
    writer.Uint(startFrame);
    writer.Key("type");
    writer.Int(type);
    writer.Key("param_index");
    writer.Int(paramIndex);
    writer.Key("frames");
    writer.Uint(static_cast<unsigned>(samples.size()));
    writer.Key("value");
    const bool reference = type == AEGP_StreamType_LAYER_ID || type == AEGP_StreamType_MASK_ID;
    const auto writeValue = [&](const ParameterValue& sample) {
        if (reference && layersResolved) {
            const auto found = layerUUIDs.find(sample.id);
            const QByteArray uuid = found == layerUUIDs.end() ? QByteArray() : found->second.toUtf8();
            writer.String(uuid.constData(), static_cast<rapidjson::SizeType>(uuid.size()));
        } else {
            ValueToJson(dom, basic, layer, sample, type, writer);
        }
    };
    if (samples.size() == 1) {
        writeValue(samples[0]);
    } else {
        writer.StartArray();
        for (const ParameterValue& sample : samples) {
            writeValue(sample);
        }
        writer.EndArray();
    }
    writer.EndObject();
}

void GeneralEffectParam1::resolveLayers(DOM* dom, SPBasicSuite* basic, AEGP_LayerH layer)
{
    if (type != AEGP_StreamType_LAYER_ID && type != AEGP_StreamType_MASK_ID) {
        return;
    }
    layerUUIDs.clear();
    for (const ParameterValue& sample : samples) {
        if (!layerUUIDs.count(sample.id)) {
            layerUUIDs[sample.id] = LayerID2LayerUUID(dom, basic, layer, sample.id);
        }
    }
    layersResolved = true;
}

void GeneralEffectParam1::ValueToJson(
    DOM* dom, SPBasicSuite* basic, AEGP_LayerH layer, const ParameterValue& value, int type, JsonWriter& writer)
{
    switch (type) {
    case AEGP_StreamType_ThreeD_SPATIAL:
    case AEGP_StreamType_ThreeD:
        WriteFloats(writer, value.f, 3);
        break;
    case AEGP_StreamType_TwoD_SPATIAL:
    case AEGP_StreamType_TwoD:
        WriteFloats(writer, value.f, 2);
        break;
    case AEGP_StreamType_OneD:
        EffectSampling::WriteNumber(writer, value.f[0]);
        break;
    case AEGP_StreamType_COLOR:
        WriteFloats(writer, value.f, 4);
        break;
    case AEGP_StreamType_LAYER_ID:
    case AEGP_StreamType_MASK_ID: {
        const QByteArray uuid = LayerID2LayerUUID(dom, basic, layer, value.id).toUtf8();
        writer.String(uuid.constData(), static_cast<rapidjson::SizeType>(uuid.size()));
        break;
    }
    default:
        // A value is still needed after the key.
        writer.Null();
        break;
    }
}

QString GeneralEffectParam1::LayerID2LayerUUID(DOM* dom, SPBasicSuite* basic, AEGP_LayerH layer, int layerId)
{
    SuiteScoper<AEGP_LayerSuite13> layers(basic, kAEGPLayerSuite, 13);
    AEGP_CompH comp = nullptr;
    layers->AEGP_GetLayerParentComp(layer, &comp);
    if (!comp || layerId == 0 || !dom) {
        return QString();
    }
    AEGP_LayerH referenced = nullptr;
    layers->AEGP_GetLayerFromLayerID(comp, layerId, &referenced);
    if (!referenced) {
        return QString();
    }
    AEGP_LayerIDVal id = 0;
    layers->AEGP_GetLayerID(referenced, &id);
    for (CompModel* model : dom->comps()) {
        if (!model || model->compHandle() != comp) {
            continue;
        }
        for (BaseLayerModel* candidate : model->layers()) {
            if (candidate && candidate->aeID() == id) {
                return QString::number(id);
            }
        }
    }
    return QString();
}

void GeneralEffectParam1::ValueFromStreamValue(ParameterValue& out, const AEGP_StreamValue2& in, int streamType)
{
    const AEGP_StreamVal2& v = in.val;
    switch (streamType) {
    case AEGP_StreamType_ThreeD_SPATIAL:
    case AEGP_StreamType_ThreeD:
        out.f[0] = StreamHelper::ToFloat(v.three_d.x);
        out.f[1] = StreamHelper::ToFloat(v.three_d.y);
        out.f[2] = StreamHelper::ToFloat(v.three_d.z);
        break;
    case AEGP_StreamType_TwoD_SPATIAL:
    case AEGP_StreamType_TwoD:
        out.f[0] = StreamHelper::ToFloat(v.two_d.x);
        out.f[1] = StreamHelper::ToFloat(v.two_d.y);
        break;
    case AEGP_StreamType_OneD:
        out.f[0] = StreamHelper::ToFloat(v.one_d);
        break;
    case AEGP_StreamType_COLOR:
        out.f[0] = StreamHelper::ToFloat(v.color.redF);
        out.f[1] = StreamHelper::ToFloat(v.color.greenF);
        out.f[2] = StreamHelper::ToFloat(v.color.blueF);
        out.f[3] = StreamHelper::ToFloat(v.color.alphaF);
        break;
    case AEGP_StreamType_LAYER_ID:
        out.id = static_cast<int32_t>(v.layer_id);
        break;
    case AEGP_StreamType_MASK_ID:
        out.id = static_cast<int32_t>(v.mask_id);
        break;
    default:
        break;
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
