#include "Model/Stream/PropertyStream.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "CommonUtils.h"
#include "Helper/SuiteScoper.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

double Seconds(const A_Time& time)
{
    return time.scale ? static_cast<double>(time.value) / time.scale : 0.0;
}

std::string KeyText(double seconds)
{
    return std::to_string(static_cast<int32_t>(std::trunc(seconds * 100000)));
}

PropertyValue* Floats(int type, std::initializer_list<double> values)
{
    auto* value = new PropertyValue();
    value->type = type;
    int i = 0;
    for (double v : values) {
        value->payload.f[i++] = static_cast<float>(v);
    }
    return value;
}

} // namespace

int PropertyValue::realArrLength() const
{
    switch (type) {
    case 1:
    case 2:
        return 3;
    case 3:
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 0;
    }
}

KeyframeData::KeyframeData(double layerTime_, double compTime_, PropertyValue* value_, bool baked_)
    : baked(baked_)
    , key(KeyText(layerTime_))
    , layerTime(layerTime_)
    , compTime(compTime_)
    , value(value_)
{
}

KeyframeData::~KeyframeData()
{
    delete value;
}

PropertyStream::PropertyStream(
    SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    : BaseStream(suite, pluginId, KindProperty, parent, stream, index, layer)
{
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    AEGP_StreamType type = AEGP_StreamType_NO_DATA;
    streams->AEGP_GetStreamType(stream, &type);
    mValueType = type;
    A_Boolean canVary = false;
    streams->AEGP_CanVaryOverTime(stream, &canVary);
    if (canVary) {
        A_Boolean enabled = false;
        streams->AEGP_GetExpressionState(pluginId, stream, &enabled);
        mExpressionEnabled = enabled != 0;
    }

    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
    A_Boolean flag = false;
    dynamic->AEGP_IsSeparationLeader(stream, &flag);
    mIsSeparationLeader = flag != 0;
    flag = false;
    dynamic->AEGP_AreDimensionsSeparated(stream, &flag);
    mDimensionsSeparated = flag != 0;
    flag = false;
    dynamic->AEGP_IsSeparationFollower(stream, &flag);
    mIsSeparationFollower = flag != 0;

    if (mIsSeparationLeader) {
        SuiteScoper<AEGP_KeyframeSuite4> keys(suite, kAEGPKeyframeSuite, 4);
        keys->AEGP_GetStreamValueDimensionality(stream, &mValueDimensions);
        for (A_short d = 0; d < mValueDimensions; ++d) {
            AEGP_StreamRefH follower = nullptr;
            dynamic->AEGP_GetSeparationFollower(stream, d, &follower);
            if (!follower) {
                continue;
            }
            char name[AEGP_MAX_STREAM_MATCH_NAME_SIZE + 1] = {0};
            dynamic->AEGP_GetMatchName(follower, name);
            mFollowerNames.emplace_back(name);
            streams->AEGP_DisposeStream(follower);
        }
    } else if (mIsSeparationFollower) {
        dynamic->AEGP_GetSeparationDimension(stream, &mSeparationDimension);
    }
}

PropertyStream::~PropertyStream()
{
    clearKeyframes();
}

void PropertyStream::clearKeyframes()
{
    for (KeyframeData* keyframe : mKeyframes) {
        delete keyframe;
    }
    mKeyframes.clear();
}

bool PropertyStream::shouldBakeExpression() const
{
    return mExpressionEnabled && !(mIsSeparationLeader && mDimensionsSeparated);
}

bool PropertyStream::hasAnimation() const
{
    return (mNumKeys >= 2 && !mDimensionsSeparated) || mKeyframes.size() >= 2;
}

void PropertyStream::loadStream(SPBasicSuite* suite, int pluginId, double)
{
    if (shouldBakeExpression()) {
        bakeExpressionAsKeyframes(suite, pluginId);
        return;
    }
    {
        SuiteScoper<AEGP_KeyframeSuite4> keys(suite, kAEGPKeyframeSuite, 4);
        A_long count = 0;
        keys->AEGP_GetStreamNumKFs(mStream, &count);
        mNumKeys = count;
    }
    parseKeyframeValue(suite, pluginId);
}

void PropertyStream::bakeExpressionAsKeyframes(SPBasicSuite* suite, int pluginId)
{
    A_Time inPoint, duration, compDuration;
    double start = 0, length = 0, compSeconds = 0, frameSeconds = 0;
    CommonUtils::GenerationLayerTime(
        suite, pluginId, mLayer, inPoint, duration, compDuration, start, length, compSeconds, frameSeconds);
    if (frameSeconds <= 0) {
        return;
    }
    const long long n = static_cast<long long>(std::ceil((start + length) / frameSeconds - 0.001));
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    const A_u_long scale = compDuration.scale;
    for (long long i = 0; i <= n; ++i) {
        const A_Time compTime
            = {static_cast<A_long>(static_cast<double>(scale) * (static_cast<double>(i) * frameSeconds)), scale};
        A_Time layerTime = compTime;
        layers->AEGP_ConvertCompToLayerTime(mLayer, &compTime, &layerTime);
        AEGP_StreamValue2 record;
        std::memset(&record, 0, sizeof(record));
        const A_Err err
            = streams->AEGP_GetNewStreamValue(pluginId, mStream, AEGP_LTimeMode_CompTime, &compTime, false, &record);
        PropertyValue* value = ReadPrimitiveValue(suite, pluginId, &record.val, Seconds(layerTime), this);
        if (err == A_Err_NONE) {
            streams->AEGP_DisposeStreamValue(&record);
        }
        mKeyframes.push_back(new KeyframeData(Seconds(layerTime), Seconds(compTime), value, true));
    }
}

void PropertyStream::parseKeyframeValue(SPBasicSuite* suite, int pluginId)
{
    if (IsValueNeedHandler(mValueType)) {
        return;
    }
    SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_KeyframeSuite4> keys(suite, kAEGPKeyframeSuite, 4);
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    const auto add = [&](const A_Time& layerTime, AEGP_StreamValue2& record, A_Err err) {
        A_Time compTime = layerTime;
        layers->AEGP_ConvertLayerToCompTime(mLayer, &layerTime, &compTime);
        PropertyValue* value = ReadPrimitiveValue(suite, pluginId, &record.val, Seconds(layerTime), this);
        if (err == A_Err_NONE) {
            streams->AEGP_DisposeStreamValue(&record);
        }
        mKeyframes.push_back(new KeyframeData(Seconds(layerTime), Seconds(compTime), value, false));
    };
    // A stream the host reports no keyframes for (0, or -1 for no keyframe data) holds its value at the in point.
    if (mNumKeys <= 0 || (mIsSeparationLeader && mDimensionsSeparated)) {
        A_Time inPoint = {0, 1};
        layers->AEGP_GetLayerInPoint(mLayer, AEGP_LTimeMode_LayerTime, &inPoint);
        AEGP_StreamValue2 record;
        std::memset(&record, 0, sizeof(record));
        const A_Err err
            = streams->AEGP_GetNewStreamValue(pluginId, mStream, AEGP_LTimeMode_LayerTime, &inPoint, true, &record);
        add(inPoint, record, err);
        return;
    }
    for (A_long i = 0; i < mNumKeys; ++i) {
        A_Time time = {0, 1};
        keys->AEGP_GetKeyframeTime(mStream, i, AEGP_LTimeMode_LayerTime, &time);
        AEGP_StreamValue2 record;
        std::memset(&record, 0, sizeof(record));
        const A_Err err = keys->AEGP_GetNewKeyframeValue(pluginId, mStream, i, &record);
        add(time, record, err);
        AEGP_KeyframeFlags flags = 0;
        keys->AEGP_GetKeyframeFlags(mStream, i, &flags);
        mKeyframes.back()->flags = flags;
    }
}

PropertyValue* PropertyStream::ReadPrimitiveValue(
    SPBasicSuite*, int, AEGP_StreamVal2* v, double, PropertyStream* stream)
{
    switch (stream->mValueType) {
    case AEGP_StreamType_ThreeD_SPATIAL:
        return Floats(2, {v->three_d.x, v->three_d.y, v->three_d.z});
    case AEGP_StreamType_ThreeD:
        return Floats(1, {v->three_d.x, v->three_d.y, v->three_d.z});
    case AEGP_StreamType_TwoD_SPATIAL:
        return Floats(4, {v->two_d.x, v->two_d.y});
    case AEGP_StreamType_TwoD:
        return Floats(3, {v->two_d.x, v->two_d.y});
    case AEGP_StreamType_OneD: {
        auto* value = new PropertyValue();
        value->type = 5;
        value->payload.d = v->one_d;
        return value;
    }
    case AEGP_StreamType_COLOR:
        return Floats(6, {v->color.redF, v->color.greenF, v->color.blueF, v->color.alphaF});
    case AEGP_StreamType_LAYER_ID:
    case AEGP_StreamType_MASK_ID: {
        auto* value = new PropertyValue();
        value->type = stream->mValueType;
        value->payload.i = stream->mValueType == AEGP_StreamType_LAYER_ID ? v->layer_id : v->mask_id;
        return value;
    }
    default:
        // Markers, mask outlines and text documents have value models of their own, not captured here.
        return nullptr;
    }
}

void PropertyStream::PropertyToJson(JsonWriter& writer, int, PropertyValue* value, PropertyStream*)
{
    if (!value) {
        writer.Null();
        return;
    }
    if (const float* reals = value->realArr()) {
        writer.StartArray();
        for (int i = 0; i < value->realArrLength(); ++i) {
            writer.Double(static_cast<double>(reals[i]));
        }
        writer.EndArray();
    } else if (value->type == 5) {
        writer.Double(value->payload.d);
    } else if (value->type == 9 || value->type == 10) {
        writer.Int(value->payload.i);
    } else {
        writer.Null();
    }
}

void PropertyStream::contentToJson(JsonWriter& writer, bool keyframesInline)
{
    writer.Key("t");
    writer.Int(mValueType);
    writer.Key("s");
    writer.Bool(mDimensionsSeparated);
    writer.Key("lp");
    writer.Bool(mIsSeparationLeader);
    if (mIsSeparationLeader && mDimensionsSeparated) {
        writer.Key("fs");
        writer.StartArray();
        for (const std::string& name : mFollowerNames) {
            writer.String(name.c_str());
        }
        writer.EndArray();
    }
    writer.Key("fp");
    writer.Bool(mIsSeparationFollower);
    if (mIsSeparationFollower) {
        writer.Key("fi");
        writer.Int(mSeparationDimension);
    }
    if (keyframesInline) {
        writer.Key("k");
        writer.StartArray();
        for (KeyframeData* keyframe : mKeyframes) {
            keyframeToJson(writer, keyframe);
        }
        writer.EndArray();
    } else {
        writer.Key("v");
        PropertyToJson(writer, mValueType, mKeyframes.empty() ? nullptr : mKeyframes.front()->value, this);
    }
}

void PropertyStream::animationToJson(JsonWriter& writer)
{
    if (!hasAnimation()) {
        return;
    }
    writer.StartObject();
    writer.Key("p");
    writer.String(streamFullPath().c_str());
    writer.Key("k");
    writer.StartArray();
    for (KeyframeData* keyframe : mKeyframes) {
        keyframeToJson(writer, keyframe);
    }
    writer.EndArray();
    writer.EndObject();
}

void PropertyStream::keyframeToJson(JsonWriter& writer, KeyframeData* keyframe)
{
    const double time = exportTimeMode(true) == StreamTimeModeComp ? keyframe->compTime : keyframe->layerTime;
    writer.StartObject();
    writer.Key("t");
    writer.Double(time);
    writer.Key("k");
    writer.String(KeyText(time).c_str());
    writer.Key("f");
    writer.Int(keyframe->flags);
    writer.Key("i");
    writer.Int(keyframe->interpolation);
    if (!keyframe->baked) {
        if (keyframe->interpolation == 2) {
            writer.Key("e");
            writer.StartArray();
            for (int i : {0, 2, 1, 3}) {
                writer.Double(static_cast<double>(keyframe->ease.v[i]));
            }
            writer.EndArray();
        }
        if (mValueType == AEGP_StreamType_ThreeD_SPATIAL || mValueType == AEGP_StreamType_TwoD_SPATIAL) {
            const float* t = keyframe->tangents;
            writer.Key("s");
            writer.StartArray();
            if (mValueType == AEGP_StreamType_ThreeD_SPATIAL) {
                for (float c : {t[0], t[2], t[4], t[1], t[3], t[5]}) {
                    writer.Double(static_cast<double>(c));
                }
            } else {
                for (float c : {t[0], t[2], t[1], t[3]}) {
                    writer.Double(static_cast<double>(c));
                }
            }
            writer.EndArray();
        }
    }
    writer.Key("v");
    PropertyToJson(writer, keyframe->value ? keyframe->value->type : 0, keyframe->value, this);
    writer.EndObject();
}

} // namespace Fennick
} // namespace NQVideoEngine
