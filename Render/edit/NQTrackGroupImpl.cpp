#include "edit/NQTrackGroupImpl.h"

#include <algorithm>

#include "core/JxSeconds.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQTrackGroupMember.h"
#include "edit/NQUtilTools.h"
#include "edit/include/NQJXRenderTrack.h"
#include "properties/JsonMembers.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

NQTrackGroupMember* memberOf(NQJXTrack* track)
{
    return dynamic_cast<NQTrackGroupMember*>(track);
}

NQJXRenderTrack* visualOf(NQJXTrack* track)
{
    return track != nullptr && track->trackType() != NQJXTrackTypeAudio ? dynamic_cast<NQJXRenderTrack*>(track)
                                                                        : nullptr;
}

} // namespace

NQTrackGroupImpl::NQTrackGroupImpl(NQCompositeImpl* composite)
    : mComposite(composite)
    , mUuid(Unique::GenerateID())
{
}

NQTrackGroupImpl::~NQTrackGroupImpl()
{
    clearTracks();
}

NQJXComposite* NQTrackGroupImpl::composite() const
{
    return mComposite;
}

bool NQTrackGroupImpl::addTrack(const std::string& trackId, double time)
{
    NQEditChanged();
    NQJXTrack* found = mComposite != nullptr ? mComposite->track(trackId) : nullptr;
    if (found == nullptr) {
        return false;
    }
    return addTrack(found, time);
}

bool NQTrackGroupImpl::addTrack(NQJXTrack* track, double time)
{
    NQEditChanged();
    if (track == nullptr) {
        return false;
    }
    NQJXComposite* owner = track->composite();
    if (owner == nullptr || mComposite == nullptr || owner->uuid() != mComposite->uuid()) {
        JXLogWarn("This track is not found in the composition where this group is located");
        return false;
    }
    const std::string id = track->trackId();
    // A member track names its group: only one naming this group's id may be listed here already.
    NQTrackGroupMember* member = memberOf(track);
    if ((member == nullptr || track->groupId() == mUuid) && this->track(id) != nullptr) {
        track->moveToTime(time);
        return true;
    }
    const std::string previous = track->groupId();
    if (!previous.empty()) {
        if (NQJXTrackGroup* old = mComposite->group(previous)) {
            old->removeTrack(id);
        }
    }
    if (member != nullptr) {
        member->addToGroup(mUuid);
    }
    track->moveToTime(time);
    std::lock_guard<std::mutex> lock(mLock);
    mTracks.push_back(track);
    return true;
}

bool NQTrackGroupImpl::removeTrack(const std::string& trackId)
{
    NQEditChanged();
    std::lock_guard<std::mutex> lock(mLock);
    for (auto it = mTracks.begin(); it != mTracks.end(); ++it) {
        if ((*it)->trackId() == trackId) {
            if (NQTrackGroupMember* member = memberOf(*it)) {
                member->removeFromGroup();
            }
            mTracks.erase(it);
            return true;
        }
    }
    return false;
}

void NQTrackGroupImpl::clearTracks()
{
    NQEditChanged();
    std::lock_guard<std::mutex> lock(mLock);
    for (NQJXTrack* track : mTracks) {
        if (NQTrackGroupMember* member = memberOf(track)) {
            member->removeFromGroup();
        }
    }
    mTracks.clear();
}

bool NQTrackGroupImpl::moveTrackTo(const std::string& trackId, int index)
{
    NQEditChanged();
    std::lock_guard<std::mutex> lock(mLock);
    auto it
        = std::find_if(mTracks.begin(), mTracks.end(), [&](NQJXTrack* track) { return track->trackId() == trackId; });
    if (it == mTracks.end()) {
        return false;
    }
    NQJXTrack* moved = *it;
    mTracks.erase(it);
    const int count = static_cast<int>(mTracks.size());
    if (index < 0 || index >= count) {
        mTracks.push_back(moved);
    } else {
        mTracks.insert(std::next(mTracks.begin(), index), moved);
    }
    return true;
}

NQJXTrack* NQTrackGroupImpl::findNextTrack(const std::string& trackId)
{
    std::lock_guard<std::mutex> lock(mLock);
    for (auto it = mTracks.begin(); it != mTracks.end(); ++it) {
        if ((*it)->trackId() == trackId) {
            auto next = std::next(it);
            return next != mTracks.end() ? *next : nullptr;
        }
    }
    return nullptr;
}

NQJXTrack* NQTrackGroupImpl::findPreviousTrack(const std::string& trackId)
{
    std::lock_guard<std::mutex> lock(mLock);
    NQJXTrack* previous = nullptr;
    for (NQJXTrack* track : mTracks) {
        if (track->trackId() == trackId) {
            return previous;
        }
        previous = track;
    }
    return nullptr;
}

NQJXTrack* NQTrackGroupImpl::track(const std::string& trackId)
{
    std::lock_guard<std::mutex> lock(mLock);
    for (NQJXTrack* track : mTracks) {
        if (track->trackId() == trackId) {
            return track;
        }
    }
    return nullptr;
}

NQJXTrack* NQTrackGroupImpl::splitTrack(const std::string& trackId, double time)
{
    NQEditChanged();
    NQJXTrack* original = track(trackId);
    if (original == nullptr || !(time > 0.0) || !(time < original->trackDuration())) {
        return nullptr;
    }
    NQJXTrack* copy = mComposite->cloneTrack(original);
    if (copy == nullptr) {
        return nullptr;
    }
    const double duration = original->trackDuration();
    original->setOffsetTime(original->trackOffsetTime() + time);
    original->setDuration(duration - time);
    copy->setDuration(time);
    if (NQJXRenderTrack* visual = visualOf(copy)) {
        visual->setTransitionDuration(0.0);
        visual->removeTransition();
    }
    addTrack(copy, copy->trackDisplayTime());
    std::lock_guard<std::mutex> lock(mLock);
    mTracks.remove(copy);
    auto at = std::find(mTracks.begin(), mTracks.end(), original);
    mTracks.insert(at, copy);
    return copy;
}

std::vector<NQJXTrack*> NQTrackGroupImpl::tracks()
{
    std::lock_guard<std::mutex> lock(mLock);
    return std::vector<NQJXTrack*>(mTracks.begin(), mTracks.end());
}

double NQTrackGroupImpl::duration(bool withoutAudio)
{
    std::lock_guard<std::mutex> lock(mLock);
    double longest = 0.0;
    for (NQJXTrack* track : mTracks) {
        if (withoutAudio && track->trackType() == NQJXTrackTypeAudio) {
            continue;
        }
        const double end = track->trackDisplayTime() + track->trackDuration();
        if (end > longest) {
            longest = end;
        }
    }
    return longest;
}

void NQTrackGroupImpl::sortLocked()
{
    // std::list::sort is stable.
    mTracks.sort([](NQJXTrack* a, NQJXTrack* b) { return a->trackDisplayTime() < b->trackDisplayTime(); });
}

void NQTrackGroupImpl::sortTracks()
{
    NQEditChanged();
    std::lock_guard<std::mutex> lock(mLock);
    sortLocked();
}

void NQTrackGroupImpl::arrangeTracks(bool withTransitions)
{
    NQEditChanged();
    NQEditManagerInternal* session = mComposite != nullptr ? mComposite->internalEditManager() : nullptr;
    const bool overlapping = session != nullptr && session->options()->transitionType() == NQJXTransitionTypeOverlap;
    std::lock_guard<std::mutex> lock(mLock);
    sortLocked();
    double s = 0.0;
    for (auto it = mTracks.begin(); it != mTracks.end(); ++it) {
        NQJXTrack* track = *it;
        if (track->trackType() == NQJXTrackTypeAudio) {
            continue;
        }
        track->moveToTime(s);
        s += track->trackDuration();
        auto next = std::next(it);
        NQJXRenderTrack* visual = visualOf(track);
        if (withTransitions && overlapping && visual != nullptr && visual->hasTransition()
            && !JxSecondsIsZero(visual->transitionDuration(), true) && next != mTracks.end()) {
            s -= std::min({(*next)->trackDuration(), track->trackDuration(), visual->transitionDuration()});
        }
    }
}

void NQTrackGroupImpl::toJson(Writer& writer)
{
    writer.StartObject();
    writer.Key("id");
    writer.String(mUuid.c_str(), static_cast<rapidjson::SizeType>(mUuid.size()));
    writer.Key("enable");
    writer.Bool(mEnabled);
    writer.Key("au_enable");
    writer.Bool(mAudioEnabled);
    writer.Key("tracks");
    writer.StartArray();
    for (NQJXTrack* track : tracks()) {
        const std::string& id = track->trackId();
        writer.String(id.c_str(), static_cast<rapidjson::SizeType>(id.size()));
    }
    writer.EndArray();
    NQUtilTools::extraDataToJson(fields(), writer);
    writer.EndObject();
}

void NQTrackGroupImpl::loadFromJson(const rapidjson::Value& value)
{
    if (!value.IsObject()) {
        JXLogError("track group: the group object is not a JSON object");
        return;
    }
    const JsonMembers members(value, "track group");
    // The id is taken first wherever it stands, so that the tracks added below carry it.
    std::string id;
    if (members.text("id", id)) {
        const std::string previous = mUuid;
        mUuid = id;
        if (mComposite != nullptr && mUuid != previous) {
            mComposite->groupRenamed(this, previous);
        }
    }
    for (const JsonMembers::Member member : members) {
        if (member.is("enable", JsonKind::Bool)) {
            mEnabled = member.boolean();
        } else if (member.is("au_enable", JsonKind::Bool)) {
            mAudioEnabled = member.boolean();
        } else if (member.is("tracks", JsonKind::Array)) {
            for (const rapidjson::Value& element : member.value().GetArray()) {
                if (!jsonTake(element, JsonKind::String, "track group \"tracks\"", nullptr)) {
                    continue;
                }
                NQJXTrack* found = mComposite->track(std::string(element.GetString(), element.GetStringLength()));
                if (found != nullptr) {
                    addTrack(found, found->trackDisplayTime());
                }
            }
        }
    }
    std::map<std::string, std::string> extra;
    NQUtilTools::jsonToExtraData(value, extra);
    for (const auto& field : extra) {
        if (fields().count(field.first) == 0) {
            setField(field.first, field.second);
        }
    }
}

} // namespace NQEdit
