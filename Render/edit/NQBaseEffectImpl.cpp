#include "edit/NQBaseEffectImpl.h"

#include "core/JxSeconds.h"
#include "core/Unique.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQUtilTools.h"
#include "edit/NQVisualTrack.h"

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
        return trackDuration();
    default:
        return 0.0;
    }
}

bool NQBaseEffectImpl::visibleAtTime(const double& seconds)
{
    const double s = rawStartTime();
    const double e = s + rawDuration();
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
    return false;
}

double NQBaseEffectImpl::startTime() const
{
    return mFollowType == NQJXEffectTimeFollowWhole ? 0.0 : mStart;
}

double NQBaseEffectImpl::duration() const
{
    return mFollowType == NQJXEffectTimeFollowWhole ? trackDuration() : mDuration;
}

void NQBaseEffectImpl::setStartTime(double seconds)
{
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
    if (!packageResourceInfo(valid, resourceDuration) || !(seconds > 0.0)) {
        return;
    }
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
    NQUtilTools::extraDataToJson(fields(), writer);
    writer.EndObject();
}

void NQBaseEffectImpl::loadFromJson(const rapidjson::Value& json)
{
    if (!json.IsObject()) {
        return;
    }
    auto base = json.FindMember("base");
    if (base == json.MemberEnd() || !base->value.IsObject()) {
        return;
    }
    const rapidjson::Value& object = base->value;
    for (const auto& member : object.GetObject()) {
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        const rapidjson::Value& value = member.value;
        if (key == "uuid" && value.IsString()) {
            mUuid.assign(value.GetString(), value.GetStringLength());
        } else if (key == "type" && value.IsInt()) {
            mType = static_cast<NQJXEffectType>(value.GetInt());
        } else if (key == "start" && value.IsNumber() && NQUtilTools::acceptTime(kStart, value.GetDouble(), false)) {
            mStart = value.GetDouble();
        } else if (key == "dur" && value.IsNumber() && NQUtilTools::acceptTime(kDuration, value.GetDouble(), true)) {
            mDuration = value.GetDouble();
        } else if (key == "fo_type" && value.IsInt()) {
            mFollowType = heldFollowType(value.GetInt());
        } else if (key == "ext_type" && value.IsInt()) {
            mExtendType = static_cast<NQJXEffectTimeExtendType>(value.GetInt());
        } else if (key == "speed" && value.IsNumber()
            && NQUtilTools::acceptNumber(kSpeed, static_cast<double>(static_cast<float>(value.GetDouble())), true)) {
            mSpeed = static_cast<float>(value.GetDouble());
        }
    }
    std::map<std::string, std::string> extra = fields();
    NQUtilTools::jsonToExtraData(object, extra);
    for (const auto& field : extra) {
        setField(field.first, field.second);
    }
}

} // namespace NQEdit
