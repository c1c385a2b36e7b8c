/*
 * Holds the timing of a track effect and turns it into a window in track-local seconds according
 * to the follow type. Setters mark the edit as changed, check the value, store it and call
 * updateTimeLine; loadFromJson applies the same checks but writes the fields directly and calls no
 * updateTimeLine. Resource-dependent answers, such as validity and the length of one cycle, go
 * through packageResourceInfo, which derived kinds override.
 */
#include "edit/NQBaseEffectImpl.h"

#include "core/JxSeconds.h"
#include "core/Unique.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQUtilTools.h"
#include "edit/NQVisualTrack.h"
#include "properties/JsonMembers.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// The setters and the document reader check each value the same way, under these names.
const char* const kStart = "effect start time";
const char* const kDuration = "effect duration";
const char* const kSpeed = "effect speed";

} // namespace

NQBaseEffectImpl::NQBaseEffectImpl(NQRenderTrackImpl* track, NQJXEffectType type)
    : mTrack(track)
    , mType(type)
    , mUuid("effect_" + Unique::GenerateID())
{
    // Registers the effect; the destructor makes the matching NQEditEffectDestroyed call, so a new
    // constructor has to register as well.
    NQEditEffectCreated(this);
}

NQBaseEffectImpl::NQBaseEffectImpl(NQRenderTrackImpl* track, NQBaseEffectImpl* other)
    : mTrack(track)
    , mType(other->mType)
    , mSpeed(other->mSpeed)
    , mUuid("effect_" + Unique::GenerateID())
    , mStart(other->mStart)
    , mDuration(other->mDuration)
    , mFollowType(other->mFollowType)
    , mExtendType(other->mExtendType)
{
    // Goes through setField one entry at a time, so the copy gets its own entries rather than
    // sharing the other effect's.
    for (const auto& field : other->fields()) {
        setField(field.first, field.second);
    }
    NQEditEffectCreated(this);
}

NQBaseEffectImpl::~NQBaseEffectImpl()
{
    NQEditEffectDestroyed(this);
}

NQJXRenderTrack* NQBaseEffectImpl::track()
{
    return mTrack;
}

void NQBaseEffectImpl::updateTimeLine() { }

double NQBaseEffectImpl::trackDuration() const
{
    return mTrack != nullptr ? mTrack->trackDuration() : 0.0;
}

double NQBaseEffectImpl::rawStartTime()
{
    switch (mFollowType) {
    case NQJXEffectTimeFollowStart:
        return mStart;
    case NQJXEffectTimeFollowEnd:
        // When following the end, mStart is the gap between the effect's end and the track's end.
        // On a 10 s track with mStart 1 and mDuration 2 the window starts at 10 - 1 - 2 = 7 and
        // ends at 9, and it moves along when the track's length changes.
        return trackDuration() - mStart - mDuration;
    default:
        return 0.0;
    }
}

double NQBaseEffectImpl::rawDuration()
{
    switch (mFollowType) {
    case NQJXEffectTimeFollowStart:
    case NQJXEffectTimeFollowEnd:
        return mDuration;
    case NQJXEffectTimeFollowWhole:
        // The whole-track type ignores mStart and mDuration; together with rawStartTime's default
        // of 0 the window is 0 to the track's duration.
        return trackDuration();
    default:
        return 0.0;
    }
}

bool NQBaseEffectImpl::visibleAtTime(const double& seconds)
{
    const double s = rawStartTime();
    const double e = s + rawDuration();
    // The window includes its start and excludes its end, so of two effects placed back to back
    // only the later one shows at the shared time.
    return JxSecondsGEqualThan(seconds, s, true) && JxSecondsLessThan(seconds, e, true);
}

bool NQBaseEffectImpl::isValid()
{
    bool valid = false;
    double resourceDuration = 0.0;
    return packageResourceInfo(valid, resourceDuration) && valid;
}

bool NQBaseEffectImpl::packageResourceInfo(bool&, double&)
{
    // Without an override there is no package: isValid is then false, setDurationOfOneCycle does
    // nothing and durationOfOneCycle gives 0.
    return false;
}

double NQBaseEffectImpl::startTime() const
{
    // Gives the stored value even when following the end, where it is a gap and not a position;
    // rawStartTime gives the position. With the 10 s track above this returns 1 while rawStartTime
    // returns 7.
    return mFollowType == NQJXEffectTimeFollowWhole ? 0.0 : mStart;
}

double NQBaseEffectImpl::duration() const
{
    return mFollowType == NQJXEffectTimeFollowWhole ? trackDuration() : mDuration;
}

void NQBaseEffectImpl::setStartTime(double seconds)
{
    // Called before the check, so a refused value also counts as an edit change. The stored start
    // and the timeline stay untouched in that case.
    NQEditChanged();
    if (!NQUtilTools::acceptTime(kStart, seconds, false)) {
        return;
    }
    mStart = seconds;
    updateTimeLine();
}

void NQBaseEffectImpl::setDuration(double seconds)
{
    NQEditChanged();
    if (!NQUtilTools::acceptTime(kDuration, seconds, true)) {
        return;
    }
    mDuration = seconds;
    updateTimeLine();
}

void NQBaseEffectImpl::setSpeed(float speed)
{
    NQEditChanged();
    if (!NQUtilTools::acceptNumber(kSpeed, static_cast<double>(speed), true)) {
        return;
    }
    mSpeed = speed;
    updateTimeLine();
}

void NQBaseEffectImpl::setEffectFollowType(NQJXEffectTimeFollowType type)
{
    NQEditChanged();
    setEffectFollowType(type, true);
}

NQJXEffectTimeFollowType NQBaseEffectImpl::heldFollowType(long long type)
{
    return static_cast<NQJXEffectTimeFollowType>(type < 1 ? 1 : type);
}

void NQBaseEffectImpl::setEffectFollowType(NQJXEffectTimeFollowType type, bool explicitMark)
{
    NQEditChanged();
    mFollowType = heldFollowType(type);
    mFollowTypeExplicit = explicitMark;
    updateTimeLine();
}

void NQBaseEffectImpl::setEffectExtendType(NQJXEffectTimeExtendType type)
{
    NQEditChanged();
    setEffectExtendType(type, true);
}

void NQBaseEffectImpl::setEffectExtendType(NQJXEffectTimeExtendType type, bool explicitMark)
{
    NQEditChanged();
    mExtendType = type;
    mExtendTypeExplicit = explicitMark;
    updateTimeLine();
}

void NQBaseEffectImpl::setDurationOfOneCycle(double seconds)
{
    NQEditChanged();
    bool valid = false;
    double resourceDuration = 0.0;
    // The negated comparison also turns away a NaN, which seconds <= 0.0 would let through.
    if (!packageResourceInfo(valid, resourceDuration) || !(seconds > 0.0)) {
        return;
    }
    // A 2 s resource with a 4 s cycle gives speed 0.5, and durationOfOneCycle returns 2 / 0.5 = 4
    // again. setSpeed does its own check and may still refuse the result.
    setSpeed(static_cast<float>(resourceDuration / seconds));
}

double NQBaseEffectImpl::durationOfOneCycle()
{
    bool valid = false;
    double resourceDuration = 0.0;
    if (!packageResourceInfo(valid, resourceDuration) || mSpeed == 0.0f) {
        return 0.0;
    }
    return resourceDuration / static_cast<double>(mSpeed);
}

void NQBaseEffectImpl::toJson(Writer& writer)
{
    writer.Key("base");
    writer.StartObject();
    writer.Key("uuid");
    writer.String(mUuid.c_str(), static_cast<rapidjson::SizeType>(mUuid.size()));
    writer.Key("type");
    writer.Int(mType);
    writer.Key("start");
    NQUtilTools::writeNumber(writer, mStart);
    writer.Key("dur");
    NQUtilTools::writeNumber(writer, mDuration);
    writer.Key("fo_type");
    writer.Int(mFollowType);
    writer.Key("ext_type");
    writer.Int(mExtendType);
    writer.Key("speed");
    NQUtilTools::writeNumber(writer, mSpeed);
    // The extra fields are written into the same "base" object as the named members, which is why
    // loadFromJson reads them back from that object.
    NQUtilTools::extraDataToJson(fields(), writer);
    writer.EndObject();
}

void NQBaseEffectImpl::loadFromJson(const rapidjson::Value& json)
{
    const rapidjson::Value* base = JsonMembers(json, "effect json").child("base");
    if (base == nullptr) {
        return;
    }
    const rapidjson::Value& object = *base;
    for (const JsonMembers::Member member : JsonMembers(object, "effect base")) {
        if (member.is("uuid", JsonKind::String)) {
            mUuid = member.text();
        } else if (member.is("type", JsonKind::Int)) {
            mType = static_cast<NQJXEffectType>(member.whole());
        } else if (member.is("start", JsonKind::Number)) {
            // A refused number leaves the current value in place and reading goes on with the next
            // member.
            if (NQUtilTools::acceptTime(kStart, member.number(), false)) {
                mStart = member.number();
            }
        } else if (member.is("dur", JsonKind::Number)) {
            if (NQUtilTools::acceptTime(kDuration, member.number(), true)) {
                mDuration = member.number();
            }
        } else if (member.is("fo_type", JsonKind::Int)) {
            mFollowType = heldFollowType(static_cast<int>(member.whole()));
        } else if (member.is("ext_type", JsonKind::Int)) {
            mExtendType = static_cast<NQJXEffectTimeExtendType>(member.whole());
        } else if (member.is("speed", JsonKind::Number)) {
            // Checked after narrowing to float, so the value tested is the value stored; a tiny
            // double that is positive as written can become 0 as a float.
            if (NQUtilTools::acceptNumber(kSpeed, static_cast<double>(static_cast<float>(member.number())), true)) {
                mSpeed = static_cast<float>(member.number());
            }
        }
    }
    std::map<std::string, std::string> extra = fields();
    NQUtilTools::jsonToExtraData(object, extra);
    for (const auto& field : extra) {
        setField(field.first, field.second);
    }
}

} // namespace NQEdit
