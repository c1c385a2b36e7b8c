/*
 * Keeps one sound clip's place, length, speed and mix settings, and turns them into the
 * description the audio engine plays. The place is held twice: as doubles in source seconds
 * (mStart, mOffset, mDuration) and as edit-time floats in mInfo, and whatever changes one form
 * must bring the other along. A setter checks its value, takes mLock, updates both forms and sets
 * mDirty; takeChange later hands over a copy and clears the mark. Whether the clip sounds depends
 * on the user's switch and on group membership together. The JSON form stores the source-second
 * values, and loading derives the edit-time points from them again.
 */
#include "edit/NQAudioTrack.h"

#include <cmath>

#include "core/JxSeconds.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "edit/NQAudioManager.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQJXPackage.h"
#include "edit/NQUtilTools.h"
#include "media/AudioResource.h"
#include "media/FileResource.h"
#include "media/VideoResource.h"
#include "media/VideoSequenceResource.h"
#include "properties/JsonMembers.h"

namespace NQEdit {

using NQVideoEngine::Audio::AudioTrackInfo;
using namespace NQVideoEngine::Core;

namespace {

// Wide enough to hide the rounding of small float fields compared with doubles: 0.1 stored as a
// float is off by about 1.5e-9.
constexpr double kEps = 1e-6;

// The setters use this to leave a track unmarked when the new value is the one it already has,
// which spares a rebuild of the engine copy.
bool same(double a, double b)
{
    return std::fabs(a - b) <= kEps;
}

// What the setters and the document reader name in their logs; each value is checked the same way by both.
const char* const kMoveToTime = "NQAudioTrack moveToTime";
const char* const kStart = "NQAudioTrack start time";
const char* const kOffset = "NQAudioTrack offset time";
const char* const kDuration = "NQAudioTrack duration";
const char* const kFadeIn = "NQAudioTrack fade-in duration";
const char* const kFadeOut = "NQAudioTrack fade-out duration";
const char* const kVolume = "NQAudioTrack volume";
const char* const kSpeed = "NQAudioTrack: invalid speed";
const char* const kPitch = "NQAudioTrack: invalid pitch";

bool acceptVolume(double volume)
{
    return NQUtilTools::acceptWithin(kVolume, volume, 0.0, NQAudioTrackImpl::kMaxVolume);
}

bool acceptRate(const char* what, double rate)
{
    return NQUtilTools::acceptWithin(what, rate, NQAudioTrackImpl::kMinRate, NQAudioTrackImpl::kMaxRate);
}

} // namespace

// The id is made before the source is opened, so a track whose resource cannot be used still has
// one; it then has no package, and isValid reports false.
NQAudioTrackImpl::NQAudioTrackImpl(NQCompositeImpl* composite, const NQJXResource& resource, double duration)
    : mComposite(composite)
{
    mInfo.id = Unique::GenerateID();
    mId = mInfo.id;
    mInfo.enabled = false;
    Source source;
    if (!openSource(resource, "mPackage", source)) {
        return;
    }
    mPackage = source.package;
    mInfo.filePath = source.path;
    mInfo.sourceDuration = static_cast<float>(source.duration);
    mInfo.sequence = source.sequence;
    double d = duration;
    // Zero is caught by the tolerance first, so it never reaches the time check. A refused
    // duration ends the same way as zero: the whole source is used.
    if (std::fabs(d) <= kEps || !NQUtilTools::acceptTime(kDuration, d, true)) {
        d = source.duration;
    }
    if (!same(d, static_cast<double>(mInfo.outPoint) - mInfo.inPoint)) {
        mDuration = mInfo.speed * d;
        mInfo.outPoint = static_cast<float>(mInfo.inPoint + d);
    }
}

// Each check guards the next step: the type test makes the cast to FileResource valid, and
// fileType then picks the concrete class. Every failing path returns before writing to source, so
// on false the caller's struct is as it was. It takes no lock, and the callers that lock do so
// only after it returns.
bool NQAudioTrackImpl::openSource(const NQJXResource& resource, const char* word, Source& source) const
{
    const std::string path = resource.resourcePath();
    if (!resource.isValid()) {
        JXLogError("Create NQAudioTrack Failed:%s", path.c_str());
        return false;
    }
    NQEditManagerInternal* session = mComposite != nullptr ? mComposite->internalEditManager() : nullptr;
    std::shared_ptr<NQPackage> package = NQPackage::createPackageFromResource(resource, session);
    if (!package) {
        JXLogError("Create NQAudioTrack %s Failed:%s", word, path.c_str());
        return false;
    }
    Resource* engine = package->resource();
    if (engine == nullptr || engine->type != AVSourceTypeFile) {
        JXLogError("NQAudioTrack %s Resource Invalid:%s", word, path.c_str());
        return false;
    }
    auto* file = static_cast<FileResource*>(engine);
    switch (file->fileType) {
    case AVFileTypeVideo: {
        auto* video = static_cast<VideoResource*>(file);
        // A video without an audio part is still accepted, with a length of 0.
        source.duration = video->audio ? video->audio->metadata.duration : 0.0;
        break;
    }
    case AVFileTypeAudio:
        source.duration = static_cast<AudioResource*>(file)->metadata.duration;
        break;
    case AVFileTypeVideoSequence: {
        const VideoSequenceData* data = static_cast<VideoSequenceResource*>(file)->sequenceData.get();
        if (data == nullptr) {
            JXLogError("NQAudioTrack %s Video Sequence Invalid:%s", word, path.c_str());
            return false;
        }
        source.sequence.sampleRate = static_cast<double>(data->sampleRate);
        source.sequence.numChannels = data->channels;
        // The segments keep the order of the items, each with its own length and file, while
        // source.path below still names the sequence resource itself.
        for (const VideoSequenceData::VideoData& item : data->items) {
            source.sequence.segments.push_back({item.duration, item.path});
        }
        source.duration = data->duration();
        break;
    }
    default:
        // Images, folders and other files have no sound to play.
        JXLogError("NQAudioTrack %s Resource Invalid:%s", word, path.c_str());
        return false;
    }
    source.path = file->filePath();
    source.package = std::move(package);
    return true;
}

// Copies the group member fields and then, under the other track's lock, its timing, user switch,
// description and package; the package is shared, not reopened. The group id and mGroupEnabled are
// left at their defaults. A null other gives an empty track with an id.
NQAudioTrackImpl::NQAudioTrackImpl(NQCompositeImpl* composite, NQAudioTrackImpl* other)
    : mComposite(composite)
{
    if (other != nullptr) {
        for (const auto& field : other->fields()) {
            setField(field.first, field.second);
        }
        std::lock_guard<std::mutex> lock(other->mLock);
        mStart = other->mStart;
        mOffset = other->mOffset;
        mDuration = other->mDuration;
        mUserEnabled = other->mUserEnabled;
        mInfo = other->mInfo;
        mPackage = other->mPackage;
    }
    // Must follow the copy of mInfo, which brought the other track's id and enabled state with it.
    mInfo.id = Unique::GenerateID();
    mId = mInfo.id;
    mInfo.enabled = false;
}

// The generated id serves a document that has none; loadFromJson replaces it when it finds a
// non-empty one.
NQAudioTrackImpl::NQAudioTrackImpl(NQCompositeImpl* composite, const rapidjson::Value& json)
    : mComposite(composite)
{
    mInfo.id = Unique::GenerateID();
    mId = mInfo.id;
    if (json.IsObject()) {
        loadFromJson(json);
    } else {
        JXLogError("NQAudioTrack: the track JSON is not an object");
    }
    // Loading writes the document's "enable" into mInfo.enabled, so the reset has to come after
    // it. The user's switch, read from "c_enable", is kept and takes effect when the track joins a
    // group.
    mInfo.enabled = false;
}

// Reaches the manager through mComposite, so the composite must still be alive here.
NQAudioTrackImpl::~NQAudioTrackImpl()
{
    NQEditManagerInternal* session = mComposite != nullptr ? mComposite->internalEditManager() : nullptr;
    NQAudioManagerImpl* audio = session != nullptr ? session->existingEditAudioManager() : nullptr;
    // Compares the object, not just the id: a document can bring an id that is already listed for
    // another track, and that other track must stay in the mix when this one goes.
    if (audio != nullptr && audio->track(mId) == this) {
        audio->removeTrack(mId);
    }
}

NQJXComposite* NQAudioTrackImpl::composite() const
{
    return mComposite;
}

bool NQAudioTrackImpl::isValid()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mPackage && mPackage->isValid();
}

// The source is opened before the lock is taken, so other threads can use the track meanwhile. The
// length check and the swap then share one lock, so the length cannot change between them. A
// refusal leaves the old source in place.
bool NQAudioTrackImpl::setResource(const NQJXResource& resource)
{
    NQEditChanged();
    Source source;
    if (!openSource(resource, "package", source)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mLock);
    const double length = static_cast<double>(mInfo.outPoint) - mInfo.inPoint;
    // The source length is divided by speed to compare in edit time. A 4 s track at speed 2 needs
    // 8 source seconds: a 6 s source gives 3 s and is refused. A looping track is not held to
    // this.
    if (!mInfo.loop && length > source.duration / mInfo.speed + kEps) {
        JXLogError("NQAudioTrack new source duration less than old");
        return false;
    }
    // The id stays: the composite, its groups and the audio manager know the track by it. The start time
    // stays too, so the new source plays from the same offset at the in point.
    mInfo.filePath = source.path;
    mInfo.sourceDuration = static_cast<float>(source.duration);
    mInfo.sequence = source.sequence;
    mPackage = source.package;
    mDirty = true;
    return true;
}

// Only the pointer is copied under the lock; the copy keeps the package alive if setResource swaps
// it meanwhile. Without a package the result is a default NQJXResource.
NQJXResource NQAudioTrackImpl::resource()
{
    std::shared_ptr<NQPackage> package;
    {
        std::lock_guard<std::mutex> lock(mLock);
        package = mPackage;
    }
    return package ? package->outerResource() : NQJXResource();
}

// The user's switch, not whether the track is heard: it can be true while the track is in no group
// and mInfo.enabled is false.
bool NQAudioTrackImpl::enabled() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mUserEnabled;
}

// The choice is stored even when it has no effect yet. Outside a group, switching on leaves
// mInfo.enabled false, so nothing is marked changed, and the sound starts once the group side is
// on as well.
void NQAudioTrackImpl::setEnable(bool enable)
{
    NQEditChanged();
    std::lock_guard<std::mutex> lock(mLock);
    mUserEnabled = enable;
    const bool audible = enable && mGroupEnabled;
    if (audible != mInfo.enabled) {
        mInfo.enabled = audible;
        mDirty = true;
    }
}

// The group's half of the switch, combined with the user's as in setEnable: a track the user
// switched off stays silent when it joins a group.
void NQAudioTrackImpl::setInternalEnable(bool enable)
{
    NQEditChanged();
    std::lock_guard<std::mutex> lock(mLock);
    mGroupEnabled = enable;
    const bool audible = mUserEnabled && enable;
    if (audible != mInfo.enabled) {
        mInfo.enabled = audible;
        mDirty = true;
    }
}

bool NQAudioTrackImpl::loop() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mInfo.loop;
}

void NQAudioTrackImpl::setLoop(bool loop)
{
    NQEditChanged();
    std::lock_guard<std::mutex> lock(mLock);
    if (mInfo.loop != loop) {
        mInfo.loop = loop;
        mDirty = true;
    }
}

// Moves the clip as a whole, keeping offset and duration. With mOffset 4, mDuration 6 and speed 2,
// moving to 10 gives mStart 6, start time 10 - 4/2 = 8 and out point 10 + 6/2 = 13.
void NQAudioTrackImpl::moveToTime(double time)
{
    NQEditChanged();
    if (!NQUtilTools::acceptTime(kMoveToTime, time, false)) {
        return;
    }
    std::lock_guard<std::mutex> lock(mLock);
    if (same(time, mInfo.inPoint)) {
        return;
    }
    mStart = time - mOffset;
    mInfo.inPoint = static_cast<float>(time);
    mInfo.startTime = static_cast<float>(time - mOffset / mInfo.speed);
    mInfo.outPoint = static_cast<float>(time + mDuration / mInfo.speed);
    mDirty = true;
}

// The same move as moveToTime, given by where source time 0 would play. With mOffset 4, mDuration
// 6 and speed 2, a start time of 8 gives in point 10, mStart 6 and out point 8 + 10/2 = 13.
void NQAudioTrackImpl::setStartTime(double time)
{
    NQEditChanged();
    if (!NQUtilTools::acceptTime(kStart, time, false)) {
        return;
    }
    std::lock_guard<std::mutex> lock(mLock);
    if (same(time, mInfo.startTime)) {
        return;
    }
    const double in = time + mOffset / mInfo.speed;
    mStart = in - mOffset;
    mInfo.startTime = static_cast<float>(time);
    mInfo.inPoint = static_cast<float>(in);
    mInfo.outPoint = static_cast<float>(time + (mOffset + mDuration) / mInfo.speed);
    mDirty = true;
}

// The argument is in edit time and is stored as source seconds. The start time stays, so the in
// point moves and, the duration being kept, the out point moves with it. With start time 8, speed
// 2 and mDuration 6, an offset of 3 gives mOffset 6, in point 11, mStart 5 and out point 14.
void NQAudioTrackImpl::setOffsetTime(double offset)
{
    NQEditChanged();
    if (!NQUtilTools::acceptTime(kOffset, offset, true)) {
        return;
    }
    std::lock_guard<std::mutex> lock(mLock);
    const double source = mInfo.speed * offset;
    if (same(source, mOffset)) {
        return;
    }
    mOffset = source;
    const double in = mInfo.startTime + offset;
    mStart = in - mOffset;
    mInfo.inPoint = static_cast<float>(in);
    mInfo.outPoint = static_cast<float>(in + mDuration / mInfo.speed);
    mDirty = true;
}

// Takes edit time and moves only the out point: 5 s at speed 2 is stored as 10 source seconds, and
// the out point becomes the in point plus 5.
void NQAudioTrackImpl::setDuration(double duration)
{
    NQEditChanged();
    if (!NQUtilTools::acceptTime(kDuration, duration, true)) {
        return;
    }
    std::lock_guard<std::mutex> lock(mLock);
    const double source = mInfo.speed * duration;
    if (same(source, mDuration)) {
        return;
    }
    mDuration = source;
    mInfo.outPoint = static_cast<float>(mInfo.inPoint + duration);
    mDirty = true;
}

// The engine's start time, not mStart. The two differ unless speed is 1 or the offset is 0: with
// in point 10, mOffset 4 and speed 2 this gives 8, while mStart is 6.
double NQAudioTrackImpl::trackStartTime()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mInfo.startTime;
}

double NQAudioTrackImpl::trackDisplayTime()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mInfo.inPoint;
}

// In edit time, so it matches what setOffsetTime takes and not mOffset: 4 source seconds at speed
// 2 read as 2.
double NQAudioTrackImpl::trackOffsetTime()
{
    std::lock_guard<std::mutex> lock(mLock);
    return static_cast<double>(mInfo.inPoint) - mInfo.startTime;
}

double NQAudioTrackImpl::trackDuration()
{
    std::lock_guard<std::mutex> lock(mLock);
    return static_cast<double>(mInfo.outPoint) - mInfo.inPoint;
}

// The whole source as long as it lasts at the current speed: 20 s at speed 2 gives 10. Accepted
// speeds are at least kMinRate, so they cannot make this a division by zero.
double NQAudioTrackImpl::trackSourceDuration()
{
    std::lock_guard<std::mutex> lock(mLock);
    return static_cast<double>(mInfo.sourceDuration) / mInfo.speed;
}

// Looks at the display range alone; a track that is switched off or silent still counts as
// visible.
bool NQAudioTrackImpl::visibleAtTime(double time)
{
    std::lock_guard<std::mutex> lock(mLock);
    const double in = mInfo.inPoint;
    const double end = in + (static_cast<double>(mInfo.outPoint) - mInfo.inPoint);
    return JxSecondsGEqualThan(time, in, true) && JxSecondsLessThan(time, end, true);
}

// Fades are kept in seconds as given, and a later speed change does not rescale them.
void NQAudioTrackImpl::setFadeInDuration(double seconds)
{
    NQEditChanged();
    if (!NQUtilTools::acceptTime(kFadeIn, seconds, true)) {
        return;
    }
    std::lock_guard<std::mutex> lock(mLock);
    if (!same(seconds, mInfo.fadeInTime)) {
        mInfo.fadeInTime = static_cast<float>(seconds);
        mDirty = true;
    }
}

void NQAudioTrackImpl::setFadeOutDuration(double seconds)
{
    NQEditChanged();
    if (!NQUtilTools::acceptTime(kFadeOut, seconds, true)) {
        return;
    }
    std::lock_guard<std::mutex> lock(mLock);
    if (!same(seconds, mInfo.fadeOutTime)) {
        mInfo.fadeOutTime = static_cast<float>(seconds);
        mDirty = true;
    }
}

void NQAudioTrackImpl::setVolume(float volume)
{
    NQEditChanged();
    if (!acceptVolume(static_cast<double>(volume))) {
        return;
    }
    std::lock_guard<std::mutex> lock(mLock);
    if (!same(volume, mInfo.gain)) {
        mInfo.gain = volume;
        mDirty = true;
    }
}

void NQAudioTrackImpl::setPitch(float pitch)
{
    NQEditChanged();
    if (!acceptRate(kPitch, static_cast<double>(pitch))) {
        return;
    }
    std::lock_guard<std::mutex> lock(mLock);
    if (!same(pitch, mInfo.pitch)) {
        mInfo.pitch = pitch;
        mDirty = true;
    }
}

void NQAudioTrackImpl::setSpeed(float speed)
{
    NQEditChanged();
    setSpeedInternal(speed, true);
}

void NQAudioTrackImpl::setSpeedInternal(float speed, bool rederive)
{
    if (!acceptRate(kSpeed, static_cast<double>(speed))) {
        return;
    }
    std::lock_guard<std::mutex> lock(mLock);
    setSpeedLocked(speed, rederive);
}

// The caller must hold mLock. The in point is the fixed point: with in point 10, mOffset 4 and
// mDuration 6, going from speed 2 to 4 moves the start time from 8 to 9 and the out point from 13
// to 11.5. mStart needs no change, being in point minus offset. Without rederive both points stay
// as they are, for the caller to set.
void NQAudioTrackImpl::setSpeedLocked(float speed, bool rederive)
{
    if (same(speed, mInfo.speed)) {
        return;
    }
    mInfo.speed = speed;
    if (rederive) {
        mInfo.startTime = static_cast<float>(mInfo.inPoint - mOffset / speed);
        mInfo.outPoint = static_cast<float>(mInfo.inPoint + mDuration / speed);
    }
    mDirty = true;
}

void NQAudioTrackImpl::setDenoiseEnabled(bool enable)
{
    NQEditChanged();
    std::lock_guard<std::mutex> lock(mLock);
    if (mInfo.denoise != enable) {
        mInfo.denoise = enable;
        mDirty = true;
    }
}

double NQAudioTrackImpl::fadeInDuration()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mInfo.fadeInTime;
}

double NQAudioTrackImpl::fadeOutDuration()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mInfo.fadeOutTime;
}

float NQAudioTrackImpl::volume()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mInfo.gain;
}

float NQAudioTrackImpl::pitch()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mInfo.pitch;
}

float NQAudioTrackImpl::speed()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mInfo.speed;
}

bool NQAudioTrackImpl::denoiseEnabled()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mInfo.denoise;
}

// Hands back a new object that nothing here lists in the manager or puts in a group, so it is not
// heard until that is done.
NQJXAudioTrack* NQAudioTrackImpl::clone()
{
    NQEditChanged();
    return new NQAudioTrackImpl(mComposite, this);
}

// The inner scope releases the lock before setInternalEnable takes it again; std::mutex is not
// recursive, so holding it across the call would deadlock.
void NQAudioTrackImpl::addToGroup(const std::string& groupId)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        mGroupId = groupId;
    }
    setInternalEnable(true);
}

// The lock is released early for the same reason as in addToGroup. The user's switch is untouched,
// so joining another group brings the sound back if it was on.
void NQAudioTrackImpl::removeFromGroup()
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        mGroupId.clear();
    }
    setInternalEnable(false);
}

std::string NQAudioTrackImpl::currentGroupId() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mGroupId;
}

AudioTrackInfo NQAudioTrackImpl::audioTrackInfo() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mInfo;
}

// Both copies of the id change together. The destructor looks itself up by mId, so this has to be
// the id the manager lists the track under.
void NQAudioTrackImpl::setTrackId(const std::string& id)
{
    std::lock_guard<std::mutex> lock(mLock);
    mInfo.id = id;
    mId = id;
}

void NQAudioTrackImpl::setDirty()
{
    std::lock_guard<std::mutex> lock(mLock);
    mDirty = true;
}

// The copy and the clearing of the mark happen under one lock, so a setter running at the same
// time is either in this copy or marks the track again for the next call. On false, info is left
// alone. The description's own enabled flag is not adjusted to audible.
bool NQAudioTrackImpl::takeChange(bool audible, bool lastAudible, AudioTrackInfo& info)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (!mDirty && audible == lastAudible) {
        return false;
    }
    info = mInfo;
    mDirty = false;
    return true;
}

// The resource is read and linked before locking, because resource() takes the same mutex. With no
// session or no valid resource the link is written as an empty string.
void NQAudioTrackImpl::toJson(Writer& writer)
{
    const NQJXResource source = resource();
    NQEditManagerInternal* session = mComposite != nullptr ? mComposite->internalEditManager() : nullptr;
    const std::string link = session != nullptr && source.isValid() ? session->addResource(source) : std::string();
    std::lock_guard<std::mutex> lock(mLock);
    writer.StartObject();
    writer.Key("type");
    writer.Int(NQJXTrackTypeAudio);
    writer.Key("pack");
    writer.String(link.c_str(), static_cast<rapidjson::SizeType>(link.size()));
    writer.Key("id");
    writer.String(mId.c_str());
    // Both switches are written from the user's choice, so silence that comes only from being in
    // no group is not saved.
    writer.Key("enable");
    writer.Bool(mUserEnabled);
    writer.Key("c_enable");
    writer.Bool(mUserEnabled);
    // The double source-second values are written rather than the float points of mInfo, which the
    // reader works out again from these and the speed.
    writer.Key("start");
    NQUtilTools::writeNumber(writer, mStart);
    writer.Key("offset");
    NQUtilTools::writeNumber(writer, mOffset);
    writer.Key("dur");
    NQUtilTools::writeNumber(writer, mDuration);
    writer.Key("vol");
    NQUtilTools::writeNumber(writer, mInfo.gain);
    writer.Key("fade_in");
    NQUtilTools::writeNumber(writer, mInfo.fadeInTime);
    writer.Key("fade_out");
    NQUtilTools::writeNumber(writer, mInfo.fadeOutTime);
    writer.Key("speed");
    NQUtilTools::writeNumber(writer, mInfo.speed);
    writer.Key("pitch");
    NQUtilTools::writeNumber(writer, mInfo.pitch);
    writer.Key("loop");
    writer.Bool(mInfo.loop);
    writer.Key("denoise");
    writer.Bool(mInfo.denoise);
    NQUtilTools::extraDataToJson(fields(), writer);
    writer.EndObject();
}

std::string NQAudioTrackImpl::toJsonString()
{
    return NQVideoEngine::Core::jsonText("audio track", [this](Writer& writer) { toJson(writer); });
}

// A missing or unusable resource does not stop the load: the track still gets its id, times and
// settings and is merely invalid. The link is resolved and the source opened before the lock is
// taken.
void NQAudioTrackImpl::loadFromJson(const rapidjson::Value& json)
{
    const JsonMembers members(json, "audio track json");
    Source source;
    bool found = false;
    std::string link;
    members.text("pack", link);
    NQEditManagerInternal* session = mComposite != nullptr ? mComposite->internalEditManager() : nullptr;
    const NQJXResource* linked = session != nullptr && !link.empty() ? session->getResource(link) : nullptr;
    if (linked == nullptr) {
        JXLogError("NQAudioTrack: no resource with link id \"%s\"", link.c_str());
    } else {
        // A copy: the table may change while the package is made.
        const NQJXResource resource = *linked;
        found = openSource(resource, "mPackage", source);
    }
    std::lock_guard<std::mutex> lock(mLock);
    if (found) {
        mPackage = source.package;
        mInfo.filePath = source.path;
        mInfo.sourceDuration = static_cast<float>(source.duration);
        mInfo.sequence = source.sequence;
    }
    std::string id;
    if (members.text("id", id) && !id.empty()) {
        mInfo.id = id;
        mId = mInfo.id;
    }
    members.boolean("enable", mInfo.enabled);
    members.boolean("c_enable", mUserEnabled);
    // One variable serves all the numbers below. The reading comes first in each condition, so a
    // member that could not be read neither reuses the previous number nor changes its field; a
    // refused value leaves the field alone too.
    double value = 0.0;
    // start = in point - offset, with offset and duration in source seconds; speed divides only what lies
    // after the in point.
    if (members.number("start", value) && NQUtilTools::acceptTime(kStart, value, false)) {
        mStart = value;
    }
    if (members.number("offset", value) && NQUtilTools::acceptTime(kOffset, value, true)) {
        mOffset = value;
    }
    if (members.number("dur", value) && NQUtilTools::acceptTime(kDuration, value, true)) {
        mDuration = value;
    }
    if (members.number("vol", value) && acceptVolume(value)) {
        mInfo.gain = static_cast<float>(value);
    }
    if (members.number("fade_in", value) && NQUtilTools::acceptTime(kFadeIn, value, true)) {
        mInfo.fadeInTime = static_cast<float>(value);
    }
    if (members.number("fade_out", value) && NQUtilTools::acceptTime(kFadeOut, value, true)) {
        mInfo.fadeOutTime = static_cast<float>(value);
    }
    if (members.number("pitch", value) && acceptRate(kPitch, value)) {
        mInfo.pitch = static_cast<float>(value);
    }
    members.boolean("loop", mInfo.loop);
    members.boolean("denoise", mInfo.denoise);
    std::map<std::string, std::string> extra;
    NQUtilTools::jsonToExtraData(json, extra);
    for (const auto& field : extra) {
        setField(field.first, field.second);
    }
    // Unlike the other numbers, a missing or refused speed becomes 1 instead of leaving the field
    // as it was.
    float speed = 1.0f;
    if (members.number("speed", value) && acceptRate(kSpeed, value)) {
        speed = static_cast<float>(value);
    }
    mInfo.speed = speed;
    // Derived last, once offset, duration and speed are all known, whatever their order in the
    // document. Start 6, offset 4, dur 6 and speed 2 give in point 10, start time 8 and out point
    // 13. Going through setSpeedLocked would not do, since it returns early when the speed is
    // unchanged.
    const double in = mStart + mOffset;
    mInfo.inPoint = static_cast<float>(in);
    mInfo.startTime = static_cast<float>(in - mOffset / speed);
    mInfo.outPoint = static_cast<float>(in + mDuration / speed);
    mDirty = true;
}

} // namespace NQEdit
