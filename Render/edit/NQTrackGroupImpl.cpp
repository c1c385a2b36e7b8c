/*
 * Keeps an ordered list of a composite's tracks and moves, splits, sorts and lays them out in
 * time. The group does not own the tracks. Membership is stored twice, in mTracks and as the group
 * id on tracks that are group members, and adding or removing updates both. Methods that touch the
 * list take mLock themselves and the mutex is not recursive, so none of them may be called while
 * it is held; sortLocked is the exception and needs it held. Editing methods call NQEditChanged
 * before they do anything else.
 */
#include "edit/NQTrackGroupImpl.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "core/JxSeconds.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQTrackGroupMember.h"
#include "edit/NQUtilTools.h"
#include "edit/NQVisualTrack.h"
#include "edit/include/NQJXRenderTrack.h"
#include "properties/JsonMembers.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// Null for a null track and for one that carries no group id of its own; callers then skip the id
// half of the membership.
NQTrackGroupMember* memberOf(NQJXTrack* track)
{
    return dynamic_cast<NQTrackGroupMember*>(track);
}

// The public interface of a visual track, used for transitions. implOf gives the implementation
// class instead, needed for refusable moves and for SpanSteps. Both give null for audio and for
// null.
NQJXRenderTrack* visualOf(NQJXTrack* track)
{
    return track != nullptr && track->trackType() != NQJXTrackTypeAudio ? dynamic_cast<NQJXRenderTrack*>(track)
                                                                        : nullptr;
}

NQRenderTrackImpl* implOf(NQJXTrack* track)
{
    return track != nullptr && track->trackType() != NQJXTrackTypeAudio ? dynamic_cast<NQRenderTrackImpl*>(track)
                                                                        : nullptr;
}

// Moves the track to time; false when a visual track's move is refused (it stays where it was).
bool moveTrack(NQJXTrack* track, double time)
{
    if (NQRenderTrackImpl* visual = implOf(track)) {
        return visual->moveTrackToTime(time);
    }
    // This branch has no refusal to report, so such a track always counts as moved.
    track->moveToTime(time);
    return true;
}

} // namespace

NQTrackGroupImpl::NQTrackGroupImpl(NQCompositeImpl* composite)
    : mComposite(composite)
    , mUuid(Unique::GenerateID())
{
}

// Takes the group id off the members, which touches each track, so the listed tracks must still be
// alive when the group goes.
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
    // A group takes tracks of its own composite only, compared by uuid.
    if (owner == nullptr || mComposite == nullptr || owner->uuid() != mComposite->uuid()) {
        JXLogWarn("This track is not found in the composition where this group is located");
        return false;
    }
    const std::string id = track->trackId();
    // A member track names its group: only one naming this group's id may be listed here already.
    NQTrackGroupMember* member = memberOf(track);
    // A track already listed is only moved, so it never appears twice. A track that carries this
    // id without being listed, such as a fresh copy in splitTrack, falls through and is added.
    if ((member == nullptr || track->groupId() == mUuid) && this->track(id) != nullptr) {
        return moveTrack(track, time);
    }
    // A track whose move is refused stays where it was, in its group.
    if (!moveTrack(track, time)) {
        return false;
    }
    // The old group goes first, because its removeTrack clears the id on the track; after
    // addToGroup it would wipe the new one. It runs before mLock is taken since the old group may
    // be this very one, and its removeTrack locks too.
    const std::string previous = track->groupId();
    if (!previous.empty()) {
        if (NQJXTrackGroup* old = mComposite->group(previous)) {
            old->removeTrack(id);
        }
    }
    if (member != nullptr) {
        member->addToGroup(mUuid);
    }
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
            // Told before the erase, while the iterator still points at the track. The track
            // itself lives on in the composite.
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

// index counts in the list without the moved track. In A, B, C, moving A to 1 gives B, A, C.
// Moving it to 2 meets a count of 2 and appends, as does a negative index.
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

// Null both for the last track and for an unknown id, so the result alone does not tell the two
// apart.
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

// Walks forward remembering the track before; null for the first track as well as for an unknown
// id.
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

// The original keeps its id and becomes the part after time; the returned copy is the part before
// it. With offset 2, duration 10 and time 4, the original ends up with offset 6 and duration 6,
// the copy with duration 4.
NQJXTrack* NQTrackGroupImpl::splitTrack(const std::string& trackId, double time)
{
    NQEditChanged();
    NQJXTrack* original = track(trackId);
    // Both ends are excluded, so neither part is empty. The negated comparisons also turn away a
    // NaN time, for which every comparison is false.
    if (original == nullptr || !(time > 0.0) || !(time < original->trackDuration())) {
        return nullptr;
    }
    // The two parts hold together what the track held: neither the copy nor the steps are held to the budget.
    NQJXTrack* copy = mComposite->cloneTrack(original, false);
    if (copy == nullptr) {
        return nullptr;
    }
    std::optional<NQRenderTrackImpl::SpanSteps> originalSteps;
    std::optional<NQRenderTrackImpl::SpanSteps> copySteps;
    if (NQRenderTrackImpl* visual = implOf(original)) {
        originalSteps.emplace(visual);
    }
    if (NQRenderTrackImpl* visual = implOf(copy)) {
        copySteps.emplace(visual);
    }
    // Read before the original is changed, as the rest is computed from it.
    const double duration = original->trackDuration();
    original->setOffsetTime(original->trackOffsetTime() + time);
    original->setDuration(duration - time);
    copy->setDuration(time);
    // The copy now ends at the cut, where the original follows directly. The transition into the
    // next track stays with the original alone.
    if (NQJXRenderTrack* visual = visualOf(copy)) {
        visual->setTransitionDuration(0.0);
        visual->removeTransition();
    }
    addTrack(copy, copy->trackDisplayTime());
    // addTrack appends and takes the lock itself, so the lock comes after it. The copy is then
    // taken from the end and put right before the original, which keeps list order equal to play
    // order.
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

// The latest end among the tracks, counted from 0 and not summed: one at 2 lasting 5 and one at 6
// lasting 3 give 9. An empty group gives 0.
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

// The caller holds mLock. Tracks with equal display times keep their relative order.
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

// Lays the tracks end to end from 0 in order of display time. Audio tracks keep their places and
// take up no room. The list stays sorted even when the places are put back.
void NQTrackGroupImpl::arrangeTracks(bool withTransitions)
{
    NQEditChanged();
    NQEditManagerInternal* session = mComposite != nullptr ? mComposite->internalEditManager() : nullptr;
    const bool overlapping = session != nullptr && session->options()->transitionType() == NQJXTransitionTypeOverlap;
    std::vector<NQJXTrack*> list;
    {
        std::lock_guard<std::mutex> lock(mLock);
        sortLocked();
        list.assign(mTracks.begin(), mTracks.end());
    }
    // The places first, then the moves (outside the group lock, as the budget takes the composite's): the
    // arrangement is taken whole or not at all.
    std::vector<std::pair<NQJXTrack*, double>> places;
    double s = 0.0;
    for (size_t i = 0; i < list.size(); ++i) {
        NQJXTrack* track = list[i];
        if (track->trackType() == NQJXTrackTypeAudio) {
            continue;
        }
        places.emplace_back(track, s);
        s += track->trackDuration();
        NQJXRenderTrack* visual = visualOf(track);
        if (withTransitions && overlapping && visual != nullptr && visual->hasTransition()
            && !JxSecondsIsZero(visual->transitionDuration(), true) && i + 1 < list.size()) {
            // Pulls the next start back by the transition: tracks of 4 and 3 with a transition of
            // 1 start at 0 and 3. The minimum keeps the overlap within both tracks, so the next
            // start never falls before this one's. The last track has nothing to overlap.
            s -= std::min({list[i + 1]->trackDuration(), track->trackDuration(), visual->transitionDuration()});
        }
    }
    // Old places are noted before the first move, as the way back. The steps objects also come
    // first and live until the return, so they span the moves, the check and a return to the old
    // places.
    std::vector<double> before;
    std::vector<std::unique_ptr<NQRenderTrackImpl::SpanSteps>> steps;
    for (const auto& place : places) {
        before.push_back(place.first->trackDisplayTime());
        if (NQRenderTrackImpl* visual = implOf(place.first)) {
            steps.emplace_back(new NQRenderTrackImpl::SpanSteps(visual));
        }
    }
    for (const auto& place : places) {
        place.first->moveToTime(place.second);
    }
    std::string reason;
    // Asked only once all tracks stand at their new places, since a half-made arrangement can
    // overlap where the finished one does not. Without a composite there is no budget to ask.
    for (const auto& place : places) {
        if (mComposite == nullptr || mComposite->fitsTextureBudget(place.first, reason)) {
            continue;
        }
        JXLogError("arrangeTracks: %s; the group keeps its places", reason.c_str());
        // One misfit sends all of them back, including those that passed.
        for (size_t i = 0; i < places.size(); ++i) {
            places[i].first->moveToTime(before[i]);
        }
        return;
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
    // Writes ids only, in list order. tracks() returns a copy, so the lock is not held while
    // writing.
    for (NQJXTrack* track : tracks()) {
        const std::string& id = track->trackId();
        writer.String(id.c_str(), static_cast<rapidjson::SizeType>(id.size()));
    }
    writer.EndArray();
    NQUtilTools::extraDataToJson(fields(), writer);
    writer.EndObject();
}

// Merges into the group: keys that are absent or of another kind leave their values alone, and
// tracks already listed stay.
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
        // The composite is told only of a real change, after the new id is in place, and gets the
        // old one along with the group.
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
                // Looked up in the composite, so its tracks must be loaded before its groups. An
                // id it does not know is skipped.
                NQJXTrack* found = mComposite->track(std::string(element.GetString(), element.GetStringLength()));
                if (found != nullptr) {
                    // Passing the track's own display time makes it join without shifting.
                    // addTrack locks by itself, so this method holds no lock.
                    addTrack(found, found->trackDisplayTime());
                }
            }
        }
    }
    std::map<std::string, std::string> extra;
    NQUtilTools::jsonToExtraData(value, extra);
    for (const auto& field : extra) {
        // A field the group already has wins over the loaded one.
        if (fields().count(field.first) == 0) {
            setField(field.first, field.second);
        }
    }
}

} // namespace NQEdit
