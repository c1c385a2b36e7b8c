// The JSON form of a visual track: "type" and the shared "base" object with timing, flags, transform and
// keyframes, and the replace object that changes enable and the static transform of an existing track.
#include <cmath>
#include <utility>
#include <vector>

#include "edit/NQAnimationManager.h"
#include "edit/NQFilterManager.h"
#include "edit/NQGenericEffectManager.h"
#include "edit/NQTrackAnimationManager.h"
#include "edit/NQTransitionEffectImpl.h"
#include "edit/NQUtilTools.h"
#include "edit/NQVideoEffectManager.h"
#include "edit/NQVisualTrack.h"
#include "properties/KeyframeData.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

using JsonWriter = NQRenderTrackImpl::JsonWriter;

void writeString(JsonWriter& writer, const std::string& text)
{
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

void writeKeyBool(JsonWriter& writer, const char* key, bool value)
{
    writer.Key(key);
    writer.Bool(value);
}

std::string stringOf(const rapidjson::Value& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

// A two-component vector from the JSON text of a variant; false when the text holds none.
bool vec2FromJsonString(const rapidjson::Value& text, NQJXVec2& out)
{
    if (!text.IsString()) {
        return false;
    }
    NQJXVariant variant;
    variant.setFromJsonString(stringOf(text));
    if (!variant.isVec2()) {
        return false;
    }
    out = variant.getVec2();
    return true;
}

// The numbers of an array of at least two elements over the current (x, y); false for a shorter array.
bool pairFromArray(const rapidjson::Value& array, float& x, float& y)
{
    if (!array.IsArray() || array.Size() < 2) {
        return false;
    }
    if (array[0].IsNumber()) {
        x = static_cast<float>(array[0].GetDouble());
    }
    if (array[1].IsNumber()) {
        y = static_cast<float>(array[1].GetDouble());
    }
    return true;
}

} // namespace

void NQRenderTrackImpl::toJson(JsonWriter& writer)
{
    writer.Key("type");
    writer.Int(static_cast<int>(trackType()));
    writer.Key("base");
    writer.StartObject();
    writer.Key("id");
    writeString(writer, trackId());
    writeKeyBool(writer, "enable", enabled());
    writeKeyBool(writer, "loop", loop());
    const double offset = trackOffsetTimeBeforeSpeed();
    // Derived through the speed: written with the allowance for that arithmetic's rounding.
    writer.Key("t_sta");
    NQUtilTools::writeComputedNumber(writer, trackDisplayTime() - offset);
    writer.Key("t_off");
    NQUtilTools::writeComputedNumber(writer, offset);
    writer.Key("t_dur");
    NQUtilTools::writeComputedNumber(writer, trackDurationBeforeSpeed());
    writeKeyBool(writer, "h_flip", horizontalFlippedTrack());
    writeKeyBool(writer, "v_flip", verticalFlippedTrack());
    // The track's own values, as reading sets them: not those of the frame last drawn.
    writer.Key("mat");
    writer.StartArray();
    for (float v : staticTransform()) {
        NQUtilTools::writeNumber(writer, v);
    }
    writer.EndArray();
    NQUtilTools::extraDataToJson(fields(), writer);
    effectsToJson(writer);
    keyframesToJson(writer);
    writer.EndObject();
}

void NQRenderTrackImpl::keyframesToJson(JsonWriter& writer)
{
    std::vector<std::pair<std::string, StreamPtr>> streams;
    forEachParam([&](const std::string& path, StreamPtr& stream) { streams.emplace_back(path, stream); });
    writer.Key("keyframe");
    writer.StartArray();
    for (const auto& [path, stream] : streams) {
        std::lock_guard<std::mutex> lock(mKeyframeLock);
        if (!stream || stream->keyframeSize() == 0) {
            writer.Null();
            continue;
        }
        writer.StartObject();
        writer.Key("path");
        writeString(writer, path);
        writer.Key("map");
        writer.StartArray();
        for (const auto& [ms, key] : stream->keyframes()) {
            writer.StartObject();
            writer.Key("time");
            writer.Int64(ms);
            const int type = static_cast<int>(key->interpolatorType());
            writer.Key("type");
            writer.Int(type);
            writer.Key("value");
            writeString(writer, NQUtilTools::PropertyValueToVariant(key->value()).toJsonString());
            if (type == NQJXProgressInterpolatorCustomBezier) {
                const Vec2T<float> in = key->easeCureInTangent();
                const Vec2T<float> out = key->easeCureOutTangent();
                writer.Key("curve");
                writer.StartObject();
                writer.Key("in");
                writeString(writer, NQJXVariant(NQJXVec2{in.x, in.y}).toJsonString());
                writer.Key("out");
                writeString(writer, NQJXVariant(NQJXVec2{out.x, out.y}).toJsonString());
                writer.EndObject();
            }
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
}

// One member per effect kind, in writing order: "g_eff", "f_eff", "v_eff", "va_eff", "ta_eff", "tran".
void NQRenderTrackImpl::effectsToJson(JsonWriter& writer)
{
    if (mGenericEffectManager != nullptr && mGenericEffectManager->numGenericEffects() > 0) {
        writer.Key("g_eff");
        mGenericEffectManager->toJson(writer);
    }
    if (mFilterManager != nullptr && mFilterManager->numFilters() > 0) {
        writer.Key("f_eff");
        mFilterManager->toJson(writer);
    }
    if (mVideoEffectManager != nullptr && mVideoEffectManager->numVideoEffects() > 0) {
        writer.Key("v_eff");
        mVideoEffectManager->toJson(writer);
    }
    if (mAnimationManager != nullptr && mAnimationManager->numAnimations() > 0) {
        writer.Key("va_eff");
        mAnimationManager->toJson(writer);
    }
    if (mTrackAnimationManager != nullptr && mTrackAnimationManager->numTrackAnimations() > 0) {
        writer.Key("ta_eff");
        mTrackAnimationManager->toJson(writer);
    }
    if (hasTransition()) {
        writer.Key("tran");
        mTransition->toJson(writer);
    }
}

void NQRenderTrackImpl::loadEffectJson(const std::string& key, const rapidjson::Value& value)
{
    if (key == "g_eff") {
        genericEffectManager()->loadFromJson(value);
    } else if (key == "f_eff") {
        filterManager()->loadFromJson(value);
    } else if (key == "va_eff") {
        animationManager()->loadFromJson(value);
    } else if (key == "tran") {
        setTransitionFromJson(value);
    } else if (key == "v_eff") {
        videoEffectManager()->loadFromJson(value);
    } else if (key == "ta_eff") {
        trackAnimationManager()->loadFromJson(value);
    }
}

void NQRenderTrackImpl::loadTrackFromJson(const rapidjson::Value& track)
{
    if (!track.IsObject()) {
        return;
    }
    const auto type = track.FindMember("type");
    if (type != track.MemberEnd() && type->value.IsInt()) {
        mTrackType = static_cast<NQJXTrackType>(type->value.GetInt());
    }
    const auto baseMember = track.FindMember("base");
    if (baseMember == track.MemberEnd() || !baseMember->value.IsObject()) {
        return;
    }
    const rapidjson::Value& base = baseMember->value;
    for (auto member = base.MemberBegin(); member != base.MemberEnd(); ++member) {
        const std::string key = stringOf(member->name);
        const rapidjson::Value& v = member->value;
        if (key == "id" && v.IsString()) {
            mTrackId = stringOf(v);
        } else if (key == "enable" && v.IsBool()) {
            setEnable(v.GetBool());
        } else if (key == "loop" && v.IsBool()) {
            setLoop(v.GetBool());
        } else if (key == "t_off" && v.IsNumber()) {
            setOffsetTime(v.GetDouble());
        } else if (key == "t_dur" && v.IsNumber()) {
            setDuration(v.GetDouble());
        } else if (key == "t_sta" && v.IsNumber()) {
            setStartTime(v.GetDouble());
        } else if (key == "h_flip" && v.IsBool()) {
            setTrackHorizontalFlip(v.GetBool());
        } else if (key == "v_flip" && v.IsBool()) {
            setTrackVerticalFlip(v.GetBool());
        } else if (key == "mat" && v.IsArray()) {
            if (v.Size() != 6) {
                continue;
            }
            float m[6];
            bool numbers = true;
            for (rapidjson::SizeType k = 0; k < 6; ++k) {
                numbers = numbers && v[k].IsNumber();
                m[k] = numbers ? static_cast<float>(v[k].GetDouble()) : 0.0f;
            }
            if (numbers) {
                setTrackPosition(m[0], m[1]);
                setTrackScale(m[2], m[3]);
                setTrackRotation(m[4]);
                setTrackOpacity(m[5]);
            }
        } else if ((key == "g_eff" || key == "f_eff" || key == "v_eff" || key == "va_eff" || key == "ta_eff"
                       || key == "tran")
            && v.IsObject()) {
            loadEffectJson(key, v);
        } else if (key == "keyframe" && v.IsArray()) {
            loadKeyframesFromJson(v);
        }
    }
    std::map<std::string, std::string> extra;
    NQUtilTools::jsonToExtraData(base, extra);
    for (const auto& field : extra) {
        if (fields().count(field.first) == 0) {
            setField(field.first, field.second);
        }
    }
}

void NQRenderTrackImpl::loadKeyframesFromJson(const rapidjson::Value& array)
{
    std::vector<std::pair<std::string, StreamPtr>> streams;
    forEachParam([&](const std::string& path, StreamPtr& stream) { streams.emplace_back(path, stream); });
    for (rapidjson::SizeType l = 0; l < array.Size(); ++l) {
        const rapidjson::Value& element = array[l];
        if (!element.IsObject()) {
            continue;
        }
        StreamPtr stream;
        const auto path = element.FindMember("path");
        if (path != element.MemberEnd() && path->value.IsString()) {
            const std::string wanted = stringOf(path->value);
            for (const auto& entry : streams) {
                if (entry.first == wanted) {
                    stream = entry.second;
                    break;
                }
            }
        } else if (l < streams.size()) {
            stream = streams[l].second;
        }
        const auto map = element.FindMember("map");
        if (!stream || map == element.MemberEnd() || !map->value.IsArray() || map->value.Empty()) {
            continue;
        }
        for (const rapidjson::Value& key : map->value.GetArray()) {
            if (!key.IsObject()) {
                continue;
            }
            long long time = 0;
            int interpolator = NQJXProgressInterpolatorLinear;
            NQJXVariant value;
            NQJXVec2 in{0.0f, 0.0f};
            NQJXVec2 out{0.0f, 0.0f};
            for (auto m = key.MemberBegin(); m != key.MemberEnd(); ++m) {
                const std::string name = stringOf(m->name);
                const rapidjson::Value& v = m->value;
                // A time or an interpolator the setters refuse reads as if absent.
                if (name == "time" && v.IsInt64() && acceptKeyframeTime(v.GetInt64())) {
                    time = v.GetInt64();
                } else if (name == "type" && v.IsInt() && acceptKeyframeInterpolator(v.GetInt())) {
                    interpolator = v.GetInt();
                } else if (name == "value" && v.IsString()) {
                    value.setFromJsonString(stringOf(v));
                } else if (name == "curve" && v.IsObject()) {
                    const auto inMember = v.FindMember("in");
                    const auto outMember = v.FindMember("out");
                    if (inMember != v.MemberEnd()) {
                        vec2FromJsonString(inMember->value, in);
                    }
                    if (outMember != v.MemberEnd()) {
                        vec2FromJsonString(outMember->value, out);
                    }
                }
            }
            std::shared_ptr<PropertyValue> converted;
            if (!variantToPropertyValue(value, stream->valueType(), converted)
                || !acceptChannelValue(stream, *converted)) {
                continue;
            }
            if (interpolator == NQJXProgressInterpolatorCustomBezier && !acceptEaseTangents(in, out)) {
                continue;
            }
            std::lock_guard<std::mutex> lock(mKeyframeLock);
            if (interpolator == NQJXProgressInterpolatorCustomBezier) {
                stream->addKeyframe(time, *converted, Vec2T<float>(in.x, in.y), Vec2T<float>(out.x, out.y));
            } else {
                stream->addKeyframe(time, *converted, static_cast<ProgressInterpolatorType>(interpolator));
            }
            mTransformDirty.store(true);
        }
    }
}

void NQRenderTrackImpl::handleReplaceJson(const rapidjson::Value& replace)
{
    if (!replace.IsObject()) {
        return;
    }
    const auto enable = replace.FindMember("enable");
    if (enable != replace.MemberEnd() && enable->value.IsBool()) {
        setEnable(enable->value.GetBool());
    }
    const auto p = replace.FindMember("p");
    if (p != replace.MemberEnd()) {
        const NQJXVec2 current = trackPosition();
        float x = current.x;
        float y = current.y;
        if (pairFromArray(p->value, x, y)) {
            setTrackPosition(x, y);
        }
    }
    const auto s = replace.FindMember("s");
    if (s != replace.MemberEnd()) {
        const NQJXVec2 current = trackScale();
        float x = current.x;
        float y = current.y;
        if (pairFromArray(s->value, x, y)) {
            setTrackScale(x, y);
        }
    }
    const auto r = replace.FindMember("r");
    if (r != replace.MemberEnd() && r->value.IsNumber()) {
        setTrackRotation(static_cast<float>(r->value.GetDouble()));
    }
    const auto t = replace.FindMember("t");
    if (t != replace.MemberEnd() && t->value.IsNumber()) {
        setTrackOpacity(static_cast<float>(t->value.GetDouble()));
    }
}

std::string NQRenderTrackImpl::toJsonString()
{
    return jsonText("track", [this](JsonWriter& writer) { toJson(writer); });
}

} // namespace NQEdit
