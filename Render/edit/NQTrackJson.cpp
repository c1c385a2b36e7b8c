// The JSON form of a visual track: "type" and the shared "base" object with timing, flags, transform and
// keyframes, and the replace object that changes enable and the static transform of an existing track.
#include <cmath>
#include <utility>
#include <vector>

#include "core/corelog.h"
#include "edit/NQAnimationManager.h"
#include "edit/NQFilterManager.h"
#include "edit/NQGenericEffectManager.h"
#include "edit/NQTrackAnimationManager.h"
#include "edit/NQTransitionEffectImpl.h"
#include "edit/NQUtilTools.h"
#include "edit/NQVideoEffectManager.h"
#include "edit/NQVisualTrack.h"
#include "properties/JsonMembers.h"
#include "properties/KeyframeData.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

using JsonWriter = NQRenderTrackImpl::JsonWriter;

// The length goes along with the pointer, so the end of the text does not depend on a terminating
// null character.
void writeString(JsonWriter& writer, const std::string& text)
{
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

void writeKeyBool(JsonWriter& writer, const char* key, bool value)
{
    writer.Key(key);
    writer.Bool(value);
}

// A two-component vector from the JSON text of a variant; false when the text holds none.
bool vec2FromJsonString(const std::string& text, NQJXVec2& out)
{
    NQJXVariant variant;
    variant.setFromJsonString(text);
    // On failure out is left untouched, so a caller that preset it keeps its default;
    // loadKeyframesFromJson relies on this for tangents that stay at (0, 0).
    if (!variant.isVec2()) {
        return false;
    }
    out = variant.getVec2();
    return true;
}

// The numbers of an array of at least two elements over the current (x, y); false for a shorter array. An
// element that is not a number keeps its coordinate.
bool pairFromArray(const rapidjson::Value& array, float& x, float& y, const char* key)
{
    if (!jsonTake(array, JsonKind::Array, "track replace", key)) {
        return false;
    }
    // x and y come in holding the current values and are overwritten one at a time. With (1, 2)
    // coming in, the array ["a", 5] yields (1, 5) and true, while [5] yields false and changes
    // nothing. Elements after the second are ignored.
    if (array.Size() < 2) {
        return false;
    }
    if (jsonTake(array[0], JsonKind::Number, "track replace", nullptr)) {
        x = static_cast<float>(array[0].GetDouble());
    }
    if (jsonTake(array[1], JsonKind::Number, "track replace", nullptr)) {
        y = static_cast<float>(array[1].GetDouble());
    }
    return true;
}

} // namespace

// Writes keys straight away without opening an object for them, so the writer must already be
// inside one. The names and value kinds here have to stay in step with loadTrackFromJson, which
// skips a member of another kind.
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
    // Read once and used for both "t_sta" and "t_off", so the two add up to the display time: a
    // display time of 5 with an offset of 2 is written as 3 and 2.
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
    // The order of these values is part of the format: loadTrackFromJson takes them by index as
    // position x and y, scale x and y, rotation, opacity, and accepts the array only with exactly
    // six numbers.
    for (float v : staticTransform()) {
        NQUtilTools::writeNumber(writer, v);
    }
    writer.EndArray();
    // Extra data lands beside the regular members of "base", which is also where the reader looks
    // for it.
    NQUtilTools::extraDataToJson(fields(), writer);
    effectsToJson(writer);
    keyframesToJson(writer);
    writer.EndObject();
}

// Writes one array element per animatable stream, in the order forEachParam visits them. Elements
// carry their path, but the reader falls back on the position for one without a path, so the
// visiting order matters as well.
void NQRenderTrackImpl::keyframesToJson(JsonWriter& writer)
{
    std::vector<std::pair<std::string, StreamPtr>> streams;
    forEachParam([&](const std::string& path, StreamPtr& stream) { streams.emplace_back(path, stream); });
    writer.Key("keyframe");
    writer.StartArray();
    for (const auto& [path, stream] : streams) {
        // Taken anew for each stream and held while its keyframes are walked, so that an insertion
        // under the same lock cannot change the map during the loop. The mutex is not recursive:
        // nothing called in this body may lock it again.
        std::lock_guard<std::mutex> lock(mKeyframeLock);
        if (!stream || stream->keyframeSize() == 0) {
            // The placeholder keeps later streams at their own index. With three streams and
            // keyframes only on the last, the array is [null, null, {...}].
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
            // The value is JSON text stored inside a JSON string, not a nested value, because the
            // reader hands the string to setFromJsonString. The tangents below take the same form.
            writeString(writer, NQUtilTools::PropertyValueToVariant(key->value()).toJsonString());
            // Only this interpolator has tangents to keep; for the others the reader never uses
            // "curve".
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
    // The manager pointers are tested directly, so a manager that does not exist is skipped just
    // like an empty one, and the member is left out altogether.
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
    // mTransition is dereferenced with no check of its own, so hasTransition() may only be true
    // while it is set.
    if (hasTransition()) {
        writer.Key("tran");
        mTransition->toJson(writer);
    }
}

// The counterpart of effectsToJson: each key must reach the same manager that wrote it. The caller
// has already checked that the value is an object, and an unknown key does nothing.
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
    const JsonMembers members(track, "track json");
    int type = 0;
    // Without an integer "type" the track keeps the type it has and reading goes on.
    if (members.integer("type", type)) {
        mTrackType = static_cast<NQJXTrackType>(type);
    }
    const rapidjson::Value* baseMember = members.child("base");
    // Everything else, extra data included, lives in "base", so without it nothing more is read.
    if (baseMember == nullptr) {
        return;
    }
    const rapidjson::Value& base = *baseMember;
    // The setters run in the order the members have in the JSON, not in a fixed one, and a member
    // that is absent leaves its setting as it was.
    for (const JsonMembers::Member member : JsonMembers(base, "track base")) {
        if (member.is("id", JsonKind::String)) {
            // When "id" is repeated the last string wins. declaredId in the track factory picks
            // the id by the same rule to test for duplicates before the reader runs, so the two
            // must change together.
            mTrackId = member.text();
        } else if (member.is("enable", JsonKind::Bool)) {
            setEnable(member.boolean());
        } else if (member.is("loop", JsonKind::Bool)) {
            setLoop(member.boolean());
        } else if (member.is("t_off", JsonKind::Number)) {
            setOffsetTime(member.number());
        } else if (member.is("t_dur", JsonKind::Number)) {
            setDuration(member.number());
        } else if (member.is("t_sta", JsonKind::Number)) {
            setStartTime(member.number());
        } else if (member.is("h_flip", JsonKind::Bool)) {
            setTrackHorizontalFlip(member.boolean());
        } else if (member.is("v_flip", JsonKind::Bool)) {
            setTrackVerticalFlip(member.boolean());
        } else if (member.named("mat")) {
            double m[6];
            // m has no initial values and may be read only after this succeeds; the transform is
            // therefore applied whole or not at all.
            if (jsonExactNumbers(member.value(), 6, m, "track base", "mat")) {
                setTrackPosition(static_cast<float>(m[0]), static_cast<float>(m[1]));
                setTrackScale(static_cast<float>(m[2]), static_cast<float>(m[3]));
                setTrackRotation(static_cast<float>(m[4]));
                setTrackOpacity(static_cast<float>(m[5]));
            }
        } else if (member.is("g_eff", JsonKind::Object) || member.is("f_eff", JsonKind::Object)
            || member.is("v_eff", JsonKind::Object) || member.is("va_eff", JsonKind::Object)
            || member.is("ta_eff", JsonKind::Object) || member.is("tran", JsonKind::Object)) {
            loadEffectJson(member.key(), member.value());
        } else if (member.is("keyframe", JsonKind::Array)) {
            loadKeyframesFromJson(member.value());
        }
    }
    std::map<std::string, std::string> extra;
    NQUtilTools::jsonToExtraData(base, extra);
    // Fields the track already has win over those in the JSON; only missing ones are added.
    for (const auto& field : extra) {
        if (fields().count(field.first) == 0) {
            setField(field.first, field.second);
        }
    }
}

void NQRenderTrackImpl::loadKeyframesFromJson(const rapidjson::Value& array)
{
    // Collected in the same forEachParam order as in keyframesToJson, which is what makes the
    // lookup by index below match the writer.
    std::vector<std::pair<std::string, StreamPtr>> streams;
    forEachParam([&](const std::string& path, StreamPtr& stream) { streams.emplace_back(path, stream); });
    for (rapidjson::SizeType l = 0; l < array.Size(); ++l) {
        const rapidjson::Value& element = array[l];
        // Null stands for a stream without keyframes.
        if (!jsonTake(element, JsonKind::ObjectOrNull, "track keyframe", nullptr) || element.IsNull()) {
            continue;
        }
        const JsonMembers entry(element, "track keyframe");
        StreamPtr stream;
        std::string wanted;
        // A path decides alone: if no stream has it, the element is skipped even when a stream
        // exists at its index. The index serves only elements without a path, and one beyond the
        // last stream is skipped too.
        if (entry.text("path", wanted)) {
            for (const auto& path : streams) {
                if (path.first == wanted) {
                    stream = path.second;
                    break;
                }
            }
        } else if (l < streams.size()) {
            stream = streams[l].second;
        }
        const rapidjson::Value* map = entry.array("map");
        if (!stream || map == nullptr || map->Empty()) {
            continue;
        }
        for (const rapidjson::Value& key : map->GetArray()) {
            if (!jsonTake(key, JsonKind::Object, "track keyframe \"map\"", nullptr)) {
                continue;
            }
            // Declared inside the loop so that nothing carries over from the previous keyframe. A
            // key with only a "value" becomes a linear keyframe at time 0.
            long long time = 0;
            int interpolator = NQJXProgressInterpolatorLinear;
            NQJXVariant value;
            NQJXVec2 in{0.0f, 0.0f};
            NQJXVec2 out{0.0f, 0.0f};
            for (const JsonMembers::Member m : JsonMembers(key, "keyframe")) {
                // A time or an interpolator the setters refuse reads as if absent.
                if (m.is("time", JsonKind::Int64)) {
                    if (acceptKeyframeTime(m.whole())) {
                        time = m.whole();
                    }
                } else if (m.is("type", JsonKind::Int)) {
                    if (acceptKeyframeInterpolator(static_cast<int>(m.whole()))) {
                        interpolator = static_cast<int>(m.whole());
                    }
                } else if (m.is("value", JsonKind::String)) {
                    value.setFromJsonString(m.text());
                } else if (m.is("curve", JsonKind::Object)) {
                    const JsonMembers curve(m.value(), "keyframe curve");
                    std::string text;
                    if (curve.text("in", text)) {
                        vec2FromJsonString(text, in);
                    }
                    if (curve.text("out", text)) {
                        vec2FromJsonString(text, out);
                    }
                }
            }
            // A value of another kind than the stream's is refused (one the variant reader refused reads null).
            if (!value.isNull() && !variantFitsChannel(value, stream->valueType())) {
                JXLogError("keyframe: the value is of another kind than the stream %s takes; it is refused",
                    stream->matchName().c_str());
                // Counts the refusal for createTrack: when a track is made from JSON text, a
                // single refusal discards the whole track; otherwise just this keyframe is
                // dropped.
                JsonRefusals::note();
                continue;
            }
            std::shared_ptr<PropertyValue> converted;
            // The conversion must come first, since acceptChannelValue dereferences its result.
            // Failing either test drops this keyframe and the loop goes on with the next.
            if (!variantToPropertyValue(value, stream->valueType(), converted)
                || !acceptChannelValue(stream, *converted)) {
                continue;
            }
            // Tangents matter to this interpolator alone. If "curve" is absent, the default (0, 0)
            // pair is what gets tested.
            if (interpolator == NQJXProgressInterpolatorCustomBezier && !acceptEaseTangents(in, out)) {
                continue;
            }
            // Locked only after parsing and checking, once per keyframe, so a long list does not
            // hold the lock throughout.
            std::lock_guard<std::mutex> lock(mKeyframeLock);
            if (interpolator == NQJXProgressInterpolatorCustomBezier) {
                stream->addKeyframe(time, *converted, Vec2T<float>(in.x, in.y), Vec2T<float>(out.x, out.y));
            } else {
                stream->addKeyframe(time, *converted, static_cast<ProgressInterpolatorType>(interpolator));
            }
            // Reached only when a keyframe has gone in, as every refusal above continues the loop
            // earlier.
            mTransformDirty.store(true);
        }
    }
}

// Applies a partial change: a member that is absent or of the wrong kind leaves its property
// alone, and keyframes, timing and effects are not touched.
void NQRenderTrackImpl::handleReplaceJson(const rapidjson::Value& replace)
{
    if (!replace.IsObject()) {
        return;
    }
    const JsonMembers members(replace, "track replace");
    bool enable = false;
    if (members.boolean("enable", enable)) {
        setEnable(enable);
    }
    const auto p = replace.FindMember("p");
    if (p != replace.MemberEnd()) {
        // The current position is the starting value, so an array with one unusable element
        // changes just the other coordinate: at (10, 20), "p": [null, 5] gives (10, 5). Scale
        // works the same way.
        const NQJXVec2 current = trackPosition();
        float x = current.x;
        float y = current.y;
        if (pairFromArray(p->value, x, y, "p")) {
            setTrackPosition(x, y);
        }
    }
    const auto s = replace.FindMember("s");
    if (s != replace.MemberEnd()) {
        const NQJXVec2 current = trackScale();
        float x = current.x;
        float y = current.y;
        if (pairFromArray(s->value, x, y, "s")) {
            setTrackScale(x, y);
        }
    }
    float number = 0.0f;
    if (members.number("r", number)) {
        setTrackRotation(number);
    }
    // number is reused, but each setter runs only after its own lookup has succeeded, so a
    // rotation never ends up as the opacity.
    if (members.number("t", number)) {
        setTrackOpacity(number);
    }
}

// Goes through the same toJson that writeTrack falls back on for visual tracks, so both give the
// same members.
std::string NQRenderTrackImpl::toJsonString()
{
    return jsonText("track", [this](JsonWriter& writer) { toJson(writer); });
}

} // namespace NQEdit
