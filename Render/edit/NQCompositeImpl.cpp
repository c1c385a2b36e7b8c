/*
 * Owns the tracks and ordered groups of one composite, draws its frames and decides whether a new
 * track's pictures fit the texture budget. A frame collects the visible tracks group by group,
 * then draws them in passes, each pass laying its tracks or a finished picture over the result so
 * far. Tracks are made or copied here, checked, and registered in the track map; dropped visual
 * tracks are handed to the session to be destroyed between frames. Tracks, groups and audio data
 * have separate non-recursive mutexes, so a helper that locks must be called with that lock free.
 */
#include "edit/NQCompositeImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "edit/CompositeComp.h"
#include "edit/NQAdjustmentTrackImpl.h"
#include "edit/NQAudioManager.h"
#include "edit/NQAudioTrack.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQErrorReport.h"
#include "edit/NQMediaTrackImpl.h"
#include "edit/NQSmartTrackImpl.h"
#include "edit/NQStickerTrackImpl.h"
#include "edit/NQTemplateTrackImpl.h"
#include "edit/NQTextTrackImpl.h"
#include "edit/NQTrackGroupImpl.h"
#include "edit/NQTrackJsonFactory.h"
#include "edit/NQUtilTools.h"
#include "edit/NQVisualTrack.h"
#include "gl/GLTexture.h"
#include "gl/LayerTypes.h"
#include "media/AVSource.h"
#include "runtime/RenderManager.h"
#include "runtime/RenderSettings.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

namespace NQEdit {

namespace {

// Calls undo when left by an exception, unless dismissed first.
template <class Undo> class UndoOnThrow {
public:
    explicit UndoOnThrow(Undo undo)
        : mUndo(std::move(undo))
    {
    }
    UndoOnThrow(const UndoOnThrow&) = delete;
    UndoOnThrow& operator=(const UndoOnThrow&) = delete;
    // Runs on any exit while still armed, a plain return included, so a successful path has to
    // call dismiss first. The undo itself must not throw: an exception leaving a destructor ends
    // the program.
    ~UndoOnThrow()
    {
        if (mArmed) {
            mUndo();
        }
    }
    void dismiss() { mArmed = false; }

private:
    Undo mUndo;
    bool mArmed = true;
};

} // namespace

using namespace NQVideoEngine::Core;

namespace {

// uuid returns a reference, so the answer for a composite without a comp needs a string that
// outlives the call.
const std::string kNoName;

NQRenderTrackImpl* visualTrackOf(NQJXTrack* track)
{
    if (track == nullptr || track->trackType() == NQJXTrackTypeAudio) {
        return nullptr;
    }
    // Gives null for a null track, an audio track or one that is not an NQRenderTrackImpl, so
    // callers can test the result alone.
    return dynamic_cast<NQRenderTrackImpl*>(track);
}

// A transition that takes time: a package and a duration that is not 0.
bool hasTransitionWindow(NQRenderTrackImpl* track)
{
    return track->hasTransition() && !JxSecondsIsZero(track->transitionDuration(), true);
}

double trackEnd(NQRenderTrackImpl* track)
{
    return track->trackDisplayTime() + track->trackDuration();
}

NQJXTransitionType transitionMode(NQEditManagerInternal* session)
{
    // Without a session the tracks overlap during a transition, the mode in which no partner is
    // looked up.
    return session != nullptr ? session->options()->transitionType() : NQJXTransitionTypeOverlap;
}

} // namespace

NQCompositeImpl::NQCompositeImpl(NQEditManagerInternal* session, int width, int height, double fps, long long frames)
    : mSession(session)
{
    init(width, height, fps, frames);
}

NQCompositeImpl::NQCompositeImpl(NQEditManagerInternal* session, long long frames)
    : mSession(session)
{
    // Makes needRescale answer true for this composite. The session is dereferenced here for its
    // size and rate, so this constructor needs one, unlike the one above.
    mFollow = true;
    init(session->width(), session->height(), session->fps(), frames);
}

// Leaves the composite without a comp: sizes, rate and duration read as 0 until setCurrentComp
// supplies one.
NQCompositeImpl::NQCompositeImpl(NQEditManagerInternal* session)
    : mSession(session)
{
}

NQCompositeImpl::NQCompositeImpl(NQEditManagerInternal* session, NQCompositeImpl* source)
    : mSession(session)
{
    if (source == nullptr) {
        return;
    }
    for (const auto& [key, value] : source->fields()) {
        setField(key, value);
    }
    mFollow = source->mFollow;
    // A source without a comp has no size to copy, so the copy stays without one too.
    if (source->renderComp() != nullptr) {
        init(source->width(), source->height(), source->fps(), source->frames());
    }
    std::vector<NQJXTrack*> tracks;
    {
        // The pointers are gathered under the source's lock and cloned after it is released, since
        // cloning runs much other code and could come back to the source.
        std::lock_guard<std::mutex> lock(source->mTrackLock);
        for (const auto& entry : source->mTracks) {
            tracks.push_back(entry.second);
        }
    }
    // Maps each source id to its copy, so that the groups below can be rebuilt with the new
    // tracks. A track whose copy failed has no entry and is left out of its group.
    std::map<std::string, NQJXTrack*> copies;
    for (NQJXTrack* track : tracks) {
        if (NQJXTrack* copy = cloneTrack(track)) {
            copies[track->trackId()] = copy;
        }
    }
    std::vector<NQJXTrackGroup*> groups;
    {
        std::lock_guard<std::mutex> lock(source->mGroupLock);
        groups = source->mGroups;
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        // Usually i equals the number of groups made so far, so the group is appended. If an
        // earlier one could not be made, i lies past the end and still appends, which keeps the
        // order.
        NQJXTrackGroup* group = addGroupAtIndex(static_cast<int>(i));
        if (group == nullptr) {
            continue;
        }
        group->setEnable(groups[i]->enabled());
        for (NQJXTrack* member : groups[i]->tracks()) {
            auto it = copies.find(member->trackId());
            if (it != copies.end()) {
                // Placed at the copy's own display time, so the group repeats the source's layout.
                group->addTrack(it->second, it->second->trackDisplayTime());
            }
        }
    }
}

void NQCompositeImpl::init(int width, int height, double fps, long long frames)
{
    RenderManager* root = mSession != nullptr ? mSession->render() : nullptr;
    // A negative frame count becomes 0 before the unsigned cast; otherwise -1 would turn into an
    // enormous length.
    auto* comp = new CompositeComp(
        this, root, width, height, static_cast<unsigned long long>(frames < 0 ? 0 : frames), Unique::GenerateID());
    // Set before the lines below because fps() and setDuration both go through mComp. The frame
    // rate in turn comes before the duration, which is worked out from fps().
    mComp = comp;
    comp->setFrameRate(fps);
    setDuration(JxSecondsFromFrames(frames, this->fps()));
}

NQCompositeImpl::~NQCompositeImpl()
{
    clear();
}

NQJXEditManager* NQCompositeImpl::editManager()
{
    return mSession != nullptr ? mSession->facade() : nullptr;
}

int NQCompositeImpl::width()
{
    return mComp != nullptr ? mComp->compWidth(false) : 0;
}

int NQCompositeImpl::height()
{
    return mComp != nullptr ? mComp->compHeight(false) : 0;
}

int NQCompositeImpl::fps()
{
    // Rounded to a whole number: a comp at 29.97 reports 30. Code that needs the exact rate asks
    // mComp->frameRate() instead.
    return mComp != nullptr ? static_cast<int>(std::round(mComp->frameRate())) : 0;
}

long long NQCompositeImpl::frames()
{
    return mComp != nullptr ? mComp->durationFrame() : 0;
}

double NQCompositeImpl::duration()
{
    return mComp != nullptr ? mComp->duration() : 0.0;
}

double NQCompositeImpl::contentMaxTime(bool flag)
{
    std::lock_guard<std::mutex> lock(mGroupLock);
    double longest = 0.0;
    for (NQJXTrackGroup* group : mGroups) {
        longest = std::max(longest, group->duration(flag));
    }
    return longest;
}

const std::string& NQCompositeImpl::uuid()
{
    return mComp != nullptr ? mComp->name() : kNoName;
}

void NQCompositeImpl::setDurationInFrame(long long frames)
{
    NQEditChanged();
    setDuration(JxSecondsFromFrames(frames, fps()));
}

void NQCompositeImpl::setDuration(double seconds)
{
    NQEditChanged();
    if (mComp == nullptr || !NQUtilTools::acceptTime("composite setDuration", seconds, true)) {
        return;
    }
    // Changes the comp's length without converting to frames first; the end used for the audio
    // below is read back through duration(), so it follows what the comp actually took.
    mComp->setCompDuration(TimeUnit(seconds, 1.0), false);
    const double end = duration();
    {
        // The lock is held just for the assignment: markMediaAudioChanged calls audioExtraData,
        // which takes the same mutex and would deadlock inside this scope.
        std::lock_guard<std::mutex> lock(mAudioExtraLock);
        mAudioExtraData.end = end;
    }
    markAudioTracksChanged();
    markMediaAudioChanged(false);
}

void NQCompositeImpl::noteSubCompositeChange()
{
    // The session is itself a composite. When it is this one, moving the time or drawing is
    // ordinary playback and no edit change; in another composite the same call changes what a
    // frame showing it would contain.
    if (static_cast<NQCompositeImpl*>(mSession) != this) {
        NQEditChanged();
    }
}

void NQCompositeImpl::setCurrentTime(double seconds)
{
    noteSubCompositeChange();
    if (mComp != nullptr) {
        mComp->setCurrentCompTime(TimeUnit(seconds, mComp->frameRate()));
    }
}

bool NQCompositeImpl::setCurrentFrame(long long frame)
{
    noteSubCompositeChange();
    if (mComp == nullptr) {
        return false;
    }
    return mComp->setCurrentCompTime(TimeUnit(frame, mComp->frameRate()));
}

bool NQCompositeImpl::isComeToEnd()
{
    // With 100 frames this is true from frame 99 on. With 0 frames the right side is -1 cast to
    // unsigned, the largest value, so the answer is false.
    return static_cast<unsigned long long>(currentFrame()) >= static_cast<unsigned long long>(frames() - 1);
}

void NQCompositeImpl::stepForward()
{
    noteSubCompositeChange();
    if (mComp != nullptr) {
        mComp->setCurrentCompTime(TimeUnit(currentFrame() + 1, mComp->frameRate()));
    }
}

long long NQCompositeImpl::currentFrame()
{
    return mComp != nullptr ? mComp->currentLocalTime().frame(false) : 0;
}

// Draws the current frame in three stages: list the visible tracks per group, release the tracks
// that take no part, then run the passes. In the abut mode a transition joins two tracks that meet
// at a cut; otherwise the two overlap in time and the transition fills the end of the first.
void NQCompositeImpl::draw()
{
    noteSubCompositeChange();
    if (mComp == nullptr) {
        return;
    }
    const TimeUnit compTime = mComp->currentLocalTime();
    const double now = compTime.seconds();
    const int rate = fps();
    const double frameTime = rate > 0 ? 1.0 / rate : 0.0;
    const bool abut = transitionMode(mSession) == NQJXTransitionTypeAbut;

    // Entry lists per group and the tracks taking part, collected under the group lock.
    std::vector<std::vector<NQJXRenderTrackData>> lists;
    std::set<NQRenderTrackImpl*> used;
    {
        std::lock_guard<std::mutex> lock(mGroupLock);
        for (NQJXTrackGroup* group : mGroups) {
            // Added before the enabled test, so a disabled group leaves an empty list, removed
            // further down.
            lists.emplace_back();
            if (!group->enabled()) {
                continue;
            }
            const std::vector<NQJXTrack*> members = group->tracks();
            for (size_t j = 0; j < members.size(); ++j) {
                NQRenderTrackImpl* track = visualTrackOf(members[j]);
                if (track == nullptr || !track->enabled() || !track->visibleAtCurrentTime()) {
                    continue;
                }
                NQJXRenderTrackData entry;
                entry.track = track;
                if (abut) {
                    // pairAt may advance j past the partner, so that an incoming track already
                    // taken into a pair is not listed a second time by this loop.
                    entry = pairAt(members, j, now, frameTime);
                    if (entry.partner != nullptr) {
                        used.insert(entry.partner);
                        // Around a cut one of the two lies outside its own time window, yet both
                        // pictures are needed. The mark is taken off again once the pair is
                        // blended, or by the cleanup if the frame fails.
                        track->setForcedVisible(true);
                        entry.partner->setForcedVisible(true);
                    }
                }
                lists.back().push_back(entry);
                used.insert(track);
            }
        }
    }
    {
        std::lock_guard<std::mutex> lock(mTrackLock);
        for (const auto& item : mTracks) {
            NQRenderTrackImpl* track = visualTrackOf(item.second);
            // Tracks that are off, out of range or in no enabled group give up what they hold for
            // drawing. The used set includes partners, which must stay prepared for the blend.
            if (track != nullptr && used.count(track) == 0) {
                track->unprepare();
            }
        }
    }
    // The final pass is recognised by the last entry of the last list. An empty list at the end
    // would hide that entry and cost an extra pass.
    lists.erase(std::remove_if(lists.begin(), lists.end(),
                    [](const std::vector<NQJXRenderTrackData>& list) { return list.empty(); }),
        lists.end());
    const bool finalAllowed = mComp->outputPassEnabled();
    // Off for the intermediate pictures; drawOnceForTemp switches it on for the final pass if it
    // was on at the start. As the loop always ends with a final pass, the flag leaves the frame as
    // it came in.
    mComp->setOutputPassEnabled(false);
    // A frame that fails (out of memory) leaves no track in the comp's list, where a later frame would draw it
    // and a deletion would leave it behind, nor one forced visible.
    struct FailedFrameCleanup {
        NQVideoEngine::Core::RenderComp* comp;
        const std::set<NQRenderTrackImpl*>& used;
        bool finalAllowed;
        bool done = false;
        ~FailedFrameCleanup()
        {
            // done is set as the last step of the frame, so the cleanup acts just when an
            // exception cuts the frame short.
            if (done) {
                return;
            }
            comp->clearLayer();
            comp->setOutputPassEnabled(finalAllowed);
            for (NQRenderTrackImpl* track : used) {
                track->setForcedVisible(false);
            }
        }
    } cleanup{mComp, used, finalAllowed};

    std::vector<RenderAVLayer*> pending;
    std::shared_ptr<GLTexture> accumulated;
    bool lastPassFinal = false;
    // Draws the waiting tracks over the picture so far, with top above them, and makes the result
    // the new base. Waiting tracks were listed before top, so flushing them in the same pass keeps
    // the stacking order.
    auto pass = [&](const std::shared_ptr<GLTexture>& top, bool isFinal) {
        accumulated = drawOnceForTemp(pending, top, accumulated, finalAllowed, isFinal);
        pending.clear();
        lastPassFinal = isFinal;
    };
    for (size_t g = 0; g < lists.size(); ++g) {
        const std::vector<NQJXRenderTrackData>& list = lists[g];
        const bool lastList = g + 1 == lists.size();
        for (size_t k = 0; k < list.size(); ++k) {
            const NQJXRenderTrackData& entry = list[k];
            NQRenderTrackImpl* track = entry.track;
            const bool lastEntry = k + 1 == list.size();
            const bool isFinal = lastList && lastEntry;
            std::shared_ptr<GLTexture> picture = animationPicture(track, now, true);
            if (abut && entry.partner != nullptr) {
                NQRenderTrackImpl* partner = entry.partner;
                std::shared_ptr<GLTexture> partnerPicture = animationPicture(partner, now, true);
                // No animation picture: the track is drawn alone to a full-size texture, since a
                // transition blends two textures and not layers.
                if (!picture) {
                    picture = drawToFullScreen(mComp, track, compTime);
                }
                if (!partnerPicture) {
                    partnerPicture = drawToFullScreen(mComp, partner, compTime);
                }
                // The transition belongs to the outgoing track. If the current entry is the first
                // of the pair it is the outgoing one; otherwise the partner is, and the pictures
                // are swapped to keep the outgoing one first.
                const std::shared_ptr<GLTexture> blended = entry.isFirst
                    ? track->drawTransition(compTime, picture, partnerPicture)
                    : partner->drawTransition(compTime, partnerPicture, picture);
                track->setForcedVisible(false);
                partner->setForcedVisible(false);
                mComp->clearLayer();
                pass(blended, isFinal);
                continue;
            }
            // The last entry has no follower to blend with, so its transition is not considered.
            // This branch also makes list[k + 1] below valid in the overlap mode.
            if (!abut && lastEntry) {
                if (picture) {
                    pass(picture, lastList);
                } else {
                    pending.push_back(track);
                }
                continue;
            }
            // In the overlap mode the transition fills the last part of the track: one that ends
            // at 10 s with a 2 s transition blends from 8 s on.
            if (!abut && hasTransitionWindow(track)
                && JxSecondsGEqualThan(now, trackEnd(track) - track->transitionDuration(), true)) {
                NQRenderTrackImpl* next = list[k + 1].track;
                // Not clamped to the track's window, unlike the other calls: the follower is
                // listed as visible, so its time is taken as it is.
                std::shared_ptr<GLTexture> nextPicture = animationPicture(next, now, false);
                if (!picture) {
                    picture = drawToFullScreen(mComp, track, compTime);
                }
                if (!nextPicture) {
                    nextPicture = drawToFullScreen(mComp, next, compTime);
                }
                track->drawTransition(compTime, picture, nextPicture);
                mComp->clearLayer();
                // The blend uses up two entries, so the pass is final when the follower is the
                // last one: k + 2 equals the size. The picture is taken from the comp's output
                // here, not from the call's return value.
                pass(mComp->getOutputTexture(), lastList && k + 2 == list.size());
                // Skips the follower, which is already part of the blended picture.
                ++k;
                continue;
            }
            if (track->hasTransition()) {
                track->unprepareTransition();
            }
            // A media track with a background is drawn on its own first, then laid down as one
            // finished picture.
            if (!picture && track->trackType() == NQJXTrackTypeMedia && track->backgroundEnabled()) {
                picture = drawToFullScreen(mComp, track, compTime);
            }
            if (picture) {
                pass(picture, isFinal);
            } else {
                // Plain tracks wait here so that a run of them shares one pass, instead of costing
                // a full-screen pass apiece.
                pending.push_back(track);
            }
        }
    }
    // Draws the tracks still waiting. It also runs when nothing is visible, so that an empty frame
    // replaces the previous output.
    if (!lastPassFinal) {
        pass(nullptr, true);
    }
    cleanup.done = true;
}

void NQCompositeImpl::draw(bool)
{
    noteSubCompositeChange();
    // The flag is not used; both overloads draw the same frame.
    draw();
}

unsigned int NQCompositeImpl::outputTexture()
{
    if (mComp == nullptr) {
        return 0;
    }
    std::shared_ptr<GLTexture> texture = mComp->getOutputTexture();
    return texture ? texture->id : 0;
}

bool NQCompositeImpl::resetSize(int width, int height, bool force)
{
    if (mComp == nullptr) {
        return false;
    }
    if (!force && width == this->width() && height == this->height()) {
        return true;
    }
    // Read before the comp is resized, because the tracks adapt by comparing the old size with the
    // new one.
    const int oldWidth = this->width();
    const int oldHeight = this->height();
    mComp->resetCompSize(width, height);
    // The temporary layers' sources were created at the old size; getTempLayer makes new ones at
    // the next pass that needs them.
    removeTempLayer();
    for (const auto& entry : mTracks) {
        if (entry.second->trackType() == NQJXTrackTypeAudio) {
            continue;
        }
        if (auto* visual = dynamic_cast<NQRenderTrackImpl*>(entry.second)) {
            visual->adaptToCompSize(oldWidth, oldHeight);
        }
    }
    return true;
}

bool NQCompositeImpl::isEditManager()
{
    // Compares uuids, so a composite is recognised as the session's own even when it is a
    // different object sharing the same name.
    return mSession != nullptr && mComp != nullptr && mSession->renderComp() != nullptr && mSession->uuid() == uuid();
}

bool NQCompositeImpl::needRescale()
{
    return mFollow || isEditManager();
}

void NQCompositeImpl::setCurrentComp(RenderComp* comp)
{
    if (mComp != nullptr) {
        // Replacing a comp empties the whole composite, tracks and groups included. With no comp
        // yet, nothing is cleared and existing tracks stay.
        clear();
    }
    mComp = comp;
}

void NQCompositeImpl::clear()
{
    // The comp lists only what a frame draws: none of it may stay listed once the tracks go.
    if (mComp != nullptr) {
        mComp->clearLayer();
    }
    {
        // Groups go before the tracks they point to, so that a group's destructor can still reach
        // its members.
        std::lock_guard<std::mutex> lock(mGroupLock);
        for (NQJXTrackGroup* group : mGroups) {
            delete group;
        }
        mGroups.clear();
        mGroupsById.clear();
    }
    {
        // Audio tracks leave the session's audio manager first; every track is deleted at once.
        std::lock_guard<std::mutex> lock(mTrackLock);
        // A separate loop ahead of the deletion: once a track is out of the manager's list, the
        // mix no longer reaches it.
        for (const auto& entry : mTracks) {
            if (entry.second->trackType() == NQJXTrackTypeAudio && mSession != nullptr) {
                if (NQAudioManagerImpl* audio = mSession->existingEditAudioManager()) {
                    audio->removeTrack(entry.second->trackId());
                }
            }
        }
        for (const auto& entry : mTracks) {
            delete entry.second;
        }
        mTracks.clear();
    }
    // Discarded tracks still waiting for the next draw go now: they may not outlive the composite they were made in.
    std::set<NQJXTrack*> discarded;
    {
        std::lock_guard<std::mutex> lock(mDiscarded->lock);
        // Emptying the shared set tells tasks still queued with the session that these tracks are
        // taken: they find nothing to erase and do not delete a second time. The swap keeps the
        // lock short while the deletions run outside it.
        discarded.swap(mDiscarded->tracks);
    }
    for (NQJXTrack* track : discarded) {
        delete track;
    }
    // Nothing left to release, which is the case when clear is called again, for example by the
    // destructor after an explicit call.
    if (mComp == nullptr && mTempLayers[0] == nullptr && mTempLayers[1] == nullptr) {
        return;
    }
    // The temporary layers were built on mComp, so they go while it still exists.
    removeTempLayer();
    RenderManager* root = mSession != nullptr ? mSession->render() : nullptr;
    // When the comp is the render manager itself it is not removed from itself; just the pointer
    // is dropped.
    if (mComp != nullptr && root != nullptr && mComp != root) {
        root->removeComp(mComp->name(), true);
    }
    mComp = nullptr;
}

void NQCompositeImpl::unprepare()
{
    if (mComp != nullptr) {
        mComp->unprepare();
    }
}

NQCompositeImpl::NQAudioExtraData NQCompositeImpl::audioExtraData() const
{
    std::lock_guard<std::mutex> lock(mAudioExtraLock);
    return mAudioExtraData;
}

void NQCompositeImpl::setAudioExtraData(const NQAudioExtraData& data)
{
    {
        std::lock_guard<std::mutex> lock(mAudioExtraLock);
        // An unchanged placement stops here. As setting it on a nested composite passes it further
        // down, this also ends the descent where nothing moved, instead of marking the whole tree
        // dirty. Differences up to 1e-6 count as equal.
        if (JxSecondsEqual(data.offset, mAudioExtraData.offset, 1e-6)
            && JxSecondsEqual(data.begin, mAudioExtraData.begin, 1e-6)
            && JxSecondsEqual(data.end, mAudioExtraData.end, 1e-6)
            && std::fabs(mAudioExtraData.speed - data.speed) <= 1e-6 && data.enabled == mAudioExtraData.enabled) {
            return;
        }
        mAudioExtraData = data;
    }
    // Both calls come after the lock is released, since the second reads the data back through
    // audioExtraData.
    markAudioTracksChanged();
    markMediaAudioChanged(true);
}

RenderLayer* NQCompositeImpl::trackLayer(const std::string& id)
{
    if (id.empty()) {
        return nullptr;
    }
    // The lock keeps a group deleted from another thread from going away during the walk.
    std::lock_guard<std::mutex> lock(mGroupLock);
    for (NQJXTrackGroup* group : mGroups) {
        for (NQJXTrack* track : group->tracks()) {
            if (track->trackType() == NQJXTrackTypeAudio) {
                continue;
            }
            auto* visual = dynamic_cast<NQRenderTrackImpl*>(track);
            if (visual != nullptr && visual->layerID() == id) {
                return visual;
            }
        }
    }
    return nullptr;
}

// Makes the layer and its texture source at first use. Index 0 carries the picture drawn so far,
// index 1 the one laid on top; two are needed because one pass may show both.
RenderAVLayer* NQCompositeImpl::getTempLayer(int index)
{
    if (index < 0 || index > 1 || mComp == nullptr) {
        return nullptr;
    }
    if (mTempLayers[index] != nullptr) {
        return mTempLayers[index];
    }
    RenderManager* root = mSession != nullptr ? mSession->render() : nullptr;
    if (root == nullptr) {
        return nullptr;
    }
    const std::string key = root->createTextureSource(
        std::shared_ptr<GLTexture>(), static_cast<ColorFormat>(2), width(), height(), Unique::GenerateID());
    AVSource* source = root->source(key);
    if (source == nullptr) {
        return nullptr;
    }
    auto* layer = new RenderAVLayer(mComp);
    layer->setSourceID(key, true);
    // A length in frames far beyond ordinary edits, about 38 days at 30 fps, so that the layer
    // does not run out at a late frame.
    layer->setLayerDuration(TimeUnit(static_cast<long long>(100000000), mComp->frameRate()));
    // Recorded after the steps that can fail, so a null slot means that creation is tried again at
    // the next call.
    mTempLayers[index] = layer;
    mTempSources[index] = source;
    mTempSourceKeys[index] = key;
    return layer;
}

AVSource* NQCompositeImpl::getTempLayerSource(int index)
{
    if (index < 0 || index > 1) {
        return nullptr;
    }
    if (mTempSources[index] == nullptr) {
        // Creates the layer and source together. If that fails the slot stays null and the caller
        // leaves this picture out of the pass.
        getTempLayer(index);
    }
    return mTempSources[index];
}

void NQCompositeImpl::removeTempLayer()
{
    RenderManager* root = mSession != nullptr ? mSession->render() : nullptr;
    for (int i = 0; i < 2; ++i) {
        // The layer goes before the source whose key it holds. Pointers and key are reset, so
        // calling this twice, as clear may after resetSize, does no harm.
        delete mTempLayers[i];
        mTempLayers[i] = nullptr;
        if (root != nullptr && !mTempSourceKeys[i].empty()) {
            root->removeSource(mTempSourceKeys[i], true);
        }
        mTempSources[i] = nullptr;
        mTempSourceKeys[i].clear();
    }
}

std::shared_ptr<GLTexture> NQCompositeImpl::drawOnceForTemp(const std::vector<RenderAVLayer*>& layers,
    const std::shared_ptr<GLTexture>& top, const std::shared_ptr<GLTexture>& bottom, bool finalAllowed, bool isFinal)
{
    // Layers are added from bottom to top: the earlier result, the waiting tracks, then the
    // finished picture. The order of the three blocks is the stacking order.
    if (bottom) {
        if (AVSource* source = getTempLayerSource(0)) {
            source->setMainTexture(bottom);
            mComp->addLayer(getTempLayer(0), false, LayerGroupContent);
        }
    }
    for (RenderAVLayer* layer : layers) {
        if (auto* track = dynamic_cast<NQRenderTrackImpl*>(layer)) {
            // A track adds itself, since it may bring more to the comp than its own layer; other
            // layers are added directly.
            track->addToCompToRendering(mComp);
        } else {
            mComp->addLayer(layer, false, LayerGroupContent);
        }
    }
    if (top) {
        if (AVSource* source = getTempLayerSource(1)) {
            source->setMainTexture(top);
            mComp->addLayer(getTempLayer(1), false, LayerGroupContent);
        }
    }
    mComp->setOutputPassEnabled(isFinal && finalAllowed);
    // The base drawing, not the comp's own override, which would run this composite's frame again.
    mComp->RenderComp::draw(std::shared_ptr<GLTexture>(), mComp->currentLocalTime());
    // Emptied after the drawing, so the comp keeps no pointer to a track that might be deleted
    // before the next frame.
    mComp->clearLayer();
    // Lets go of the textures, which the temporary sources would otherwise hold until the next
    // pass or longer.
    for (AVSource* source : mTempSources) {
        if (source != nullptr) {
            source->setMainTexture(std::shared_ptr<GLTexture>());
        }
    }
    return mComp->getOutputTexture();
}

std::shared_ptr<GLTexture> NQCompositeImpl::drawToFullScreen(
    RenderComp* comp, NQRenderTrackImpl* track, const TimeUnit& time)
{
    track->addToCompToRendering(comp);
    // The base drawing: the comp's own override would run a frame algorithm again.
    comp->RenderComp::draw(std::shared_ptr<GLTexture>(), time);
    comp->clearLayer();
    return comp->getOutputTexture();
}

std::shared_ptr<GLTexture> NQCompositeImpl::animationPicture(NQRenderTrackImpl* track, double now, bool limit)
{
    double x = now - track->trackDisplayTime();
    if (limit) {
        // Keeps the time inside the track for a partner shown beyond its window: a track starting
        // at 5 s asked at 4.5 s gives -0.5, which becomes 0, so its animation shows its first
        // moment.
        x = std::min(std::max(x, 0.0), track->trackDuration());
    }
    // Outside an animation its resources are released, and null tells the caller to draw the track
    // in the ordinary way.
    if (!track->hasVideoAnimationAtTime(x)) {
        track->unprepareVideoAnimation();
        return nullptr;
    }
    // An adjustment track gets no picture of its own here, even with an animation, and is passed
    // on as an ordinary layer.
    if (track->trackType() == NQJXTrackTypeAdjustment) {
        return nullptr;
    }
    const std::shared_ptr<GLTexture> alone = drawToFullScreen(mComp, track, mComp->currentLocalTime());
    mComp->clearLayer();
    return track->drawVideoAnimation(TimeUnit(x, static_cast<double>(fps())), alone);
}

// Finds the neighbour to blend with when tracks abut. For A ending at 10 s with a 2 s transition
// and B starting at 10 s, A finds B from 9 s on as the first of the pair, and B finds A until 11 s
// as the second. list[j] must be a visual track, as both callers check beforehand.
NQCompositeImpl::NQJXRenderTrackData NQCompositeImpl::pairAt(
    const std::vector<NQJXTrack*>& list, size_t& j, double now, double frameTime)
{
    NQJXRenderTrackData entry;
    NQRenderTrackImpl* track = visualTrackOf(list[j]);
    entry.track = track;
    if (hasTransitionWindow(track)
        && JxSecondsGEqualThan(now, trackEnd(track) - track->transitionDuration() / 2.0, true) && j + 1 < list.size()) {
        NQRenderTrackImpl* next = visualTrackOf(list[j + 1]);
        // The two count as adjacent when B's start is less than one frame from A's end, which
        // absorbs rounding in the times. A larger gap or overlap gives no transition.
        if (next != nullptr && next->enabled()
            && JxSecondsLessThan(std::fabs(next->trackDisplayTime() - trackEnd(track)), frameTime, true)) {
            entry.partner = next;
            entry.isFirst = true;
            // j is the caller's loop counter: moving it on consumes the incoming track, which
            // would otherwise be drawn once in the blend and again by itself.
            ++j;
            return entry;
        }
    }
    // The second half of the window: the outgoing track is over, so the pair is found from the
    // incoming side by looking back.
    if (j > 0) {
        NQRenderTrackImpl* previous = visualTrackOf(list[j - 1]);
        if (previous != nullptr && previous->enabled() && hasTransitionWindow(previous)
            && JxSecondsLessThan(std::fabs(track->trackDisplayTime() - trackEnd(previous)), frameTime, true)
            && JxSecondsLessThan(now, trackEnd(previous) + previous->transitionDuration() / 2.0, true)) {
            entry.partner = previous;
            entry.isFirst = false;
        }
    }
    return entry;
}

// Collects the source times needed at a given time, choosing tracks and partners as draw does, so
// that the pictures a transition will use are requested too. A change to the selection in draw has
// to be repeated here.
void NQCompositeImpl::generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes)
{
    const double t = time.seconds();
    const int rate = fps();
    const double frameTime = rate > 0 ? 1.0 / rate : 0.0;
    const bool abut = transitionMode(mSession) == NQJXTransitionTypeAbut;
    std::vector<NQRenderTrackImpl*> listed;
    {
        std::lock_guard<std::mutex> lock(mGroupLock);
        for (NQJXTrackGroup* group : mGroups) {
            if (!group->enabled()) {
                continue;
            }
            const std::vector<NQJXTrack*> members = group->tracks();
            for (size_t j = 0; j < members.size(); ++j) {
                NQRenderTrackImpl* track = visualTrackOf(members[j]);
                // Asks about the time passed in, not the comp's current time, so a frame still
                // ahead can be prepared.
                if (track == nullptr || !track->enabled() || !track->visibleAtTime(t)) {
                    continue;
                }
                if (abut) {
                    const NQJXRenderTrackData entry = pairAt(members, j, t, frameTime);
                    if (NQRenderTrackImpl* partner = entry.partner) {
                        listed.push_back(partner);
                        // The same clamping as in animationPicture, so the partner's animation is
                        // asked for the time at which it will be drawn.
                        const double x
                            = std::min(std::max(t - partner->trackDisplayTime(), 0.0), partner->trackDuration());
                        if (partner->trackType() != NQJXTrackTypeAdjustment && partner->hasVideoAnimationAtTime(x)) {
                            partner->generateVideoAnimationSourceTime(TimeUnit(x, time.fps()), sourceTimes);
                        }
                    }
                }
                listed.push_back(track);
            }
        }
    }
    // Shared by all tracks of this request, so something already visited through one track can be
    // recognised when another leads to it.
    std::set<std::string> visited;
    for (NQRenderTrackImpl* track : listed) {
        track->generateSourceTime(time, sourceTimes, visited);
    }
}

NQJXTrackGroup* NQCompositeImpl::addGroupAtIndex(int index)
{
    NQEditChanged();
    return NQMakeWithinMemory("track group", nullptr, [&]() -> NQJXTrackGroup* {
        // The pointer owns the group until release at the end; an exception in between deletes it.
        std::unique_ptr<NQTrackGroupImpl> created(new NQTrackGroupImpl(this));
        std::lock_guard<std::mutex> lock(mGroupLock);
        // Room first in both lists, so that nothing is listed unless all is.
        std::vector<NQJXTrackGroup*>& holders = mGroupsById[created->uuid()];
        // Removes the index entry that operator[] has just made if reserving fails. Declared after
        // created, it is destroyed first, so the group's uuid can still be read.
        UndoOnThrow unlisted([&] {
            if (holders.empty()) {
                mGroupsById.erase(created->uuid());
            }
        });
        // With room reserved in both lists, inserting plain pointers below cannot fail, and no
        // undo is needed after dismiss.
        holders.reserve(holders.size() + 1);
        mGroups.reserve(mGroups.size() + 1);
        unlisted.dismiss();
        // An index that is negative or past the end appends; with 3 groups, 0 to 2 insert before
        // that group and 3 adds at the end.
        if (index >= 0 && index < static_cast<int>(mGroups.size())) {
            mGroups.insert(mGroups.begin() + index, created.get());
        } else {
            mGroups.push_back(created.get());
        }
        holders.push_back(created.get());
        return created.release();
    });
}

NQJXTrackGroup* NQCompositeImpl::indexedGroup(const std::string& uuid) const
{
    const auto it = mGroupsById.find(uuid);
    // Several groups may share a uuid; the one indexed first answers. The caller holds mGroupLock,
    // which this does not take itself.
    return it != mGroupsById.end() && !it->second.empty() ? it->second.front() : nullptr;
}

void NQCompositeImpl::unindexGroup(NQJXTrackGroup* group, const std::string& uuid)
{
    const auto it = mGroupsById.find(uuid);
    if (it == mGroupsById.end()) {
        return;
    }
    std::vector<NQJXTrackGroup*>& holders = it->second;
    holders.erase(std::remove(holders.begin(), holders.end(), group), holders.end());
    // An emptied entry is erased, so that the index does not grow with uuids no longer in use. The
    // caller holds mGroupLock.
    if (holders.empty()) {
        mGroupsById.erase(it);
    }
}

void NQCompositeImpl::groupRenamed(NQJXTrackGroup* group, const std::string& previous)
{
    std::lock_guard<std::mutex> lock(mGroupLock);
    // The group already carries its new uuid, so the old one has to be passed in to find its place
    // in the index.
    unindexGroup(group, previous);
    mGroupsById[group->uuid()].push_back(group);
}

NQJXTrackGroup* NQCompositeImpl::group(const std::string& uuid)
{
    std::lock_guard<std::mutex> lock(mGroupLock);
    return indexedGroup(uuid);
}

NQJXTrackGroup* NQCompositeImpl::groupAtIndex(int index)
{
    std::lock_guard<std::mutex> lock(mGroupLock);
    if (index < 0 || index >= static_cast<int>(mGroups.size())) {
        return nullptr;
    }
    return mGroups[static_cast<size_t>(index)];
}

void NQCompositeImpl::moveGroupTo(const std::string& uuid, int index)
{
    NQEditChanged();
    std::lock_guard<std::mutex> lock(mGroupLock);
    NQJXTrackGroup* moved = indexedGroup(uuid);
    auto it = std::find(mGroups.begin(), mGroups.end(), moved);
    if (moved == nullptr || it == mGroups.end()) {
        return;
    }
    // Taken out first, so index counts places in the remaining list: moving A to 1 in A, B, C
    // leaves B, C and inserts between them, giving B, A, C.
    mGroups.erase(it);
    if (index <= 0) {
        mGroups.insert(mGroups.begin(), moved);
    } else if (index < static_cast<int>(mGroups.size())) {
        mGroups.insert(mGroups.begin() + index, moved);
    } else {
        mGroups.push_back(moved);
    }
}

void NQCompositeImpl::deleteGroup(const std::string& uuid)
{
    NQEditChanged();
    NQJXTrackGroup* removed = nullptr;
    std::lock_guard<std::mutex> lock(mGroupLock);
    removed = indexedGroup(uuid);
    auto it = std::find(mGroups.begin(), mGroups.end(), removed);
    if (removed == nullptr || it == mGroups.end()) {
        return;
    }
    mGroups.erase(it);
    // Done before the deletion, or a lookup by uuid would return a dangling pointer. As mGroupLock
    // is held throughout, the group's destructor must not call a method here that takes it.
    unindexGroup(removed, uuid);
    // Deleted under the lock, so that a lookup walking the groups never meets it half destroyed.
    delete removed;
}

NQJXTrack* NQCompositeImpl::track(const std::string& id)
{
    std::lock_guard<std::mutex> lock(mTrackLock);
    auto it = mTracks.find(id);
    return it != mTracks.end() ? it->second : nullptr;
}

void NQCompositeImpl::registerTrack(NQJXTrack* track)
{
    if (track == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(mTrackLock);
    mTracks[track->trackId()] = track;
}

void NQCompositeImpl::keepTrack(NQJXTrack* track)
{
    try {
        registerTrack(track);
    } catch (const std::bad_alloc&) {
        // Without an entry in the map nothing would own the track. It is discarded and the
        // exception passed on, so that no caller returns a pointer to it.
        discardTrack(track);
        throw;
    }
}

int64_t NQCompositeImpl::PictureBytes(const NQJXResource& resource)
{
    if (!resource.isValid() || resource.width() <= 0 || resource.height() <= 0) {
        return 0;
    }
    // Widened before the multiplication: 50000 by 50000 is 2.5 billion pixels, more than a 32-bit
    // int holds.
    const int64_t pixels = static_cast<int64_t>(resource.width()) * resource.height();
    // 3 video, 6 video sequence; the rest (images, GIFs, textures, composites) hold still pictures.
    const bool video
        = resource.resourceType() == NQJXResourceTypeMedia && (resource.fileType() == 3 || resource.fileType() == 6);
    return video ? kDecoderBytes + pixels * kVideoBytesPerPixel : pixels * kStillBytesPerPixel;
}

int64_t NQCompositeImpl::ShownPictureBytes(NQJXTrack* track)
{
    NQRenderTrackImpl* visual = visualTrackOf(track);
    return visual != nullptr ? visual->shownPictureBytes() : 0;
}

int64_t NQCompositeImpl::textureBudget()
{
    RenderSettings* settings = mSession != nullptr ? mSession->renderSettings() : nullptr;
    return settings != nullptr ? settings->textureBudget() : RenderSettings::kDefaultTextureBudget;
}

bool NQCompositeImpl::fitsTextureBudget(NQJXTrack* track, std::string& reason)
{
    NQRenderTrackImpl* visual = visualTrackOf(track);
    if (visual == nullptr) {
        // Audio has no pictures to count, so it fits.
        return true;
    }
    return spanFitsTextureBudget(track, visual->shownPlace(), reason);
}

namespace {

// The part of from..to inside the window ws..we as a..b; a span or a window of no length is a time. False when
// they do not meet.
bool clipSpan(double from, double to, double ws, double we, double& a, double& b)
{
    if (ws < we) {
        if (from == to) {
            // A still moment counts when it lies in the window, with the window's end left out.
            a = b = from;
            return from >= ws && from < we;
        }
        // Span 2..5 in window 4..8 gives 4..5. Span 2..4 in the same window gives 4..4, which is
        // no overlap, because spans exclude their end.
        a = std::max(from, ws);
        b = std::min(to, we);
        return a < b;
    }
    // The window is a single time: 4..4 meets the span 2..5 and gives 4..4, but does not meet
    // 2..4, which has ended by then.
    a = b = ws;
    return (from <= ws && ws < to) || (from == to && from == ws);
}

// Bounds how deep composites are followed into one another, and so the recursion of the two walks
// below.
constexpr int kMaxShownDepth = 64;
// The most composites one count walks into (each time one is shown): a composite shown twice in each of 16
// composites shown twice each in turn takes 65,536.
constexpr long kMaxShownVisits = 1L << 16;

} // namespace

// Lists the visual tracks with the times they are drawn, as if the change had been made already.
// from and to may be widened by transitions, while place keeps the track's own times.
std::vector<NQCompositeImpl::DrawnTrack> NQCompositeImpl::drawnTracks(const BudgetChange& change)
{
    std::vector<DrawnTrack> drawn;
    bool changeListed = false;
    {
        std::lock_guard<std::mutex> lock(mTrackLock);
        drawn.reserve(mTracks.size() + 1);
        for (const auto& entry : mTracks) {
            NQRenderTrackImpl* visual = visualTrackOf(entry.second);
            if (visual == nullptr) {
                continue;
            }
            const bool changed = entry.second == change.track;
            changeListed = changeListed || changed;
            // The changed track is counted at its proposed place, not where it is now, so moving a
            // track does not count it twice.
            const ShownPlace place = changed ? change.place : visual->shownPlace();
            drawn.push_back(DrawnTrack{entry.second, place, place.start, place.end});
        }
    }
    // A track not yet registered is not in the map and is added here, but just for the composite
    // it is meant for; this method also runs for the others.
    if (!changeListed && change.track != nullptr && change.composite == this) {
        drawn.push_back(DrawnTrack{change.track, change.place, change.place.start, change.place.end});
    }
    if (transitionMode(mSession) != NQJXTransitionTypeAbut) {
        return drawn;
    }
    // A pair draws the outgoing track for half its transition past its end, the incoming one as long before
    // its start (pairAt).
    const int rate = fps();
    const double frameTime = rate > 0 ? 1.0 / rate : 0.0;
    std::vector<size_t> byStart(drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        byStart[i] = i;
    }
    // Indices are sorted instead of the tracks, so the references into drawn taken below stay on
    // their tracks.
    std::sort(byStart.begin(), byStart.end(),
        [&](size_t a, size_t b) { return drawn[a].place.start < drawn[b].place.start; });
    for (DrawnTrack& outgoing : drawn) {
        const double half = outgoing.place.transition / 2.0;
        if (!(half > 0.0)) {
            continue;
        }
        const double cut = outgoing.place.end;
        // Starts at the first track beginning no earlier than one frame before the cut. The loop
        // then stops one frame after it, so each cut looks at its neighbours and not at the whole
        // list.
        auto it = std::lower_bound(byStart.begin(), byStart.end(), cut - frameTime,
            [&](size_t i, double time) { return drawn[i].place.start < time; });
        for (; it != byStart.end() && drawn[*it].place.start < cut + frameTime; ++it) {
            DrawnTrack& incoming = drawn[*it];
            if (&incoming == &outgoing || !JxSecondsLessThan(std::fabs(incoming.place.start - cut), frameTime, true)) {
                continue;
            }
            // With a cut at 10 s and a 2 s transition the outgoing track is held until 11 and the
            // incoming one from 9, so both count during 9..11. max and min keep the widest span
            // when several tracks meet at the cut.
            outgoing.to = std::max(outgoing.to, cut + half);
            incoming.from = std::min(incoming.from, cut - half);
        }
    }
    return drawn;
}

// Adds to out the picture bytes held during from..to, following shown composites down and
// translating their times back to this level.
void NQCompositeImpl::appendHeld(const std::vector<DrawnTrack>& drawn, double from, double to,
    const BudgetChange& change, std::vector<HeldSpan>& out, BudgetWalk& walk)
{
    for (const DrawnTrack& track : drawn) {
        double a = 0.0;
        double b = 0.0;
        if (walk.tooMany || !clipSpan(track.from, track.to, from, to, a, b)) {
            continue;
        }
        if (track.place.bytes > 0) {
            out.push_back(HeldSpan{a, b, track.place.bytes, track.track});
        }
        // A composite already on the stack is not entered again, which ends cycles such as A
        // showing B showing A.
        NQCompositeImpl* shown = track.place.shows;
        if (shown == nullptr || walk.stack.size() > static_cast<size_t>(kMaxShownDepth)
            || std::find(walk.stack.begin(), walk.stack.end(), shown) != walk.stack.end()) {
            continue;
        }
        // Counts every entry, repeated ones included. Past the limit the whole count is given up,
        // and callers must test tooMany before using the result.
        if (++walk.visits > kMaxShownVisits) {
            walk.tooMany = true;
            return;
        }
        walk.stack.push_back(shown);
        // The change is passed down, so a track changed inside a nested composite is counted there
        // at its new place.
        const std::vector<DrawnTrack> inner = shown->drawnTracks(change);
        std::vector<HeldSpan> held;
        const double r = track.place.rate;
        if (r > 0.0) {
            // The composite's times this part shows, and back.
            const double s0 = track.place.shownStart;
            const double start = track.place.start;
            // For a part starting at 10 with shownStart 2 and rate 2, the piece 11..13 shows 2 + 1
            // * 2 = 4 to 2 + 3 * 2 = 8 of the composite.
            appendHeld(inner, s0 + (a - start) * r, s0 + (b - start) * r, change, held, walk);
            for (const HeldSpan& span : held) {
                double x = 0.0;
                double y = 0.0;
                // The way back with the same numbers: a picture held at 5..6 inside is held at 10
                // + 3 / 2 = 11.5 to 10 + 4 / 2 = 12 out here. Clipping removes rounding beyond
                // a..b.
                if (clipSpan(start + (span.from - s0) / r, start + (span.to - s0) / r, a, b, x, y)) {
                    out.push_back(HeldSpan{x, y, span.bytes, span.holder});
                }
            }
        } else {
            // Without a positive rate times cannot be mapped, so the composite's highest need at
            // any time is counted for the whole of a..b. The composite is the holder, as the sum
            // may come from several tracks.
            appendHeld(inner, -HUGE_VAL, HUGE_VAL, change, held, walk);
            const int64_t most = mostHeld(held);
            if (most > 0) {
                out.push_back(HeldSpan{a, b, most, shown});
            }
        }
        walk.stack.pop_back();
    }
}

// Gives the highest number of bytes held at one time, or 0 for no spans. It reorders and shortens
// the list passed in.
int64_t NQCompositeImpl::mostHeld(std::vector<HeldSpan>& spans)
{
    // A track reached through several showings of its composite holds its pictures once while any shows it.
    std::sort(spans.begin(), spans.end(), [](const HeldSpan& x, const HeldSpan& y) {
        // std::less is used because a plain comparison of pointers to unrelated objects has no
        // guaranteed order. Sorting by holder and then start brings together the spans to be
        // merged.
        return x.holder != y.holder ? std::less<const void*>()(x.holder, y.holder) : x.from < y.from;
    });
    size_t kept = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        HeldSpan& last = spans[kept > 0 ? kept - 1 : 0];
        const HeldSpan& span = spans[i];
        // Spans 0..3 and 2..5 of one holder become 0..5 with the larger byte count, not the sum.
        // Spans that merely touch stay apart, and two equal spans of no length are merged by the
        // second test.
        if (kept > 0 && last.holder == span.holder
            && (span.from < last.to || (span.from == last.from && span.to == last.to))) {
            last.to = std::max(last.to, span.to);
            last.bytes = std::max(last.bytes, span.bytes);
            continue;
        }
        spans[kept++] = span;
    }
    spans.resize(kept);
    // At one time, ends before starts (spans that only touch are not held together), and a span of no length is
    // held at its time only.
    struct Change {
        double time;
        int order;
        int64_t bytes;
        bool operator<(const Change& other) const
        {
            return time != other.time ? time < other.time : order < other.order;
        }
    };
    std::vector<Change> changes;
    changes.reserve(spans.size() * 2);
    for (const HeldSpan& span : spans) {
        changes.push_back(Change{span.from, 1, span.bytes});
        // The order at equal times is end 0, start 1, end of a momentary span 2. With 100 bytes in
        // 0..5 and 100 more in 5..8, the end at 5 comes off first and the peak is 100; a momentary
        // span is added before it is taken off, so it counts.
        changes.push_back(Change{span.to, span.from == span.to ? 2 : 0, -span.bytes});
    }
    std::sort(changes.begin(), changes.end());
    int64_t held = 0;
    int64_t most = 0;
    for (const Change& change : changes) {
        held += change.bytes;
        most = std::max(most, held);
    }
    return most;
}

std::string NQCompositeImpl::refusal(const BudgetChange& change, double start, double end, int64_t bytes,
    const NQCompositeImpl* frame, double from, double to)
{
    char text[400];
    // The longer text is for a frame elsewhere that shows this composite and names the times in
    // that frame as well. Shifting by 20 gives whole MiB, rounded down.
    if (frame == change.composite) {
        std::snprintf(text, sizeof(text),
            "the track %s is refused: shown with the tracks beside it from %.3f s to %.3f s, its pictures would hold "
            "%lld MiB, more than the edit's texture budget of %lld MiB",
            change.track->trackId().c_str(), start, end, static_cast<long long>(bytes >> 20),
            static_cast<long long>(textureBudget() >> 20));
    } else {
        std::snprintf(text, sizeof(text),
            "the track %s is refused: shown with the tracks beside it from %.3f s to %.3f s, its pictures would hold "
            "%lld MiB in the frame of a composite that shows it from %.3f s to %.3f s, more than the edit's texture "
            "budget of %lld MiB",
            change.track->trackId().c_str(), start, end, static_cast<long long>(bytes >> 20), from, to,
            static_cast<long long>(textureBudget() >> 20));
    }
    return text;
}

bool NQCompositeImpl::spanFitsTextureBudget(NQJXTrack* track, const ShownPlace& place, std::string& reason)
{
    // A track that holds nothing cannot exceed the budget, so the walk is spared.
    if (place.bytes <= 0 || track == nullptr) {
        return true;
    }
    const BudgetChange change{track, this, place};
    const std::vector<DrawnTrack> drawn = drawnTracks(change);
    double start = place.start;
    double end = place.end;
    for (const DrawnTrack& entry : drawn) {
        // Takes the times widened by transitions, so that the moments around a cut, when both
        // tracks are held, are checked too.
        if (entry.track == track) {
            start = entry.from;
            end = entry.to;
        }
    }
    std::vector<HeldSpan> held;
    BudgetWalk walk;
    // The composite starts on its own stack, so a track that leads back to it is not followed.
    walk.stack.push_back(this);
    appendHeld(drawn, start, end, change, held, walk);
    const int64_t most = mostHeld(held);
    if (!walk.tooMany && most > textureBudget()) {
        reason = refusal(change, start, end, most, this, start, end);
        return false;
    }
    // The track may fit here and still be too much in a composite that shows this one next to
    // other pictures, so the check goes on outwards.
    if (!walk.tooMany && framesShowingFit(change, start, end, 0, walk, reason)) {
        return true;
    }
    // Reached with tooMany when counting was given up on either walk; the track is then refused,
    // since its need is unknown. Otherwise reason has been filled by framesShowingFit.
    if (walk.tooMany) {
        char text[240];
        std::snprintf(text, sizeof(text),
            "the track %s is refused: the composites around it are shown more than %ld times over, too many to "
            "count what a frame holds",
            track->trackId().c_str(), kMaxShownVisits);
        reason = text;
    }
    return false;
}

// Checks the composites that show this one, then those that show them, for the times at which
// from..to can be seen. The first frame over the budget fills reason and ends the search.
bool NQCompositeImpl::framesShowingFit(
    const BudgetChange& change, double from, double to, int depth, BudgetWalk& walk, std::string& reason)
{
    if (mSession == nullptr || depth > kMaxShownDepth) {
        return true;
    }
    for (NQCompositeImpl* frame : mSession->allComposites()) {
        if (frame == this) {
            continue;
        }
        const std::vector<DrawnTrack> drawn = frame->drawnTracks(change);
        for (const DrawnTrack& showing : drawn) {
            // Looks for direct showings; indirect ones are reached by the recursion below.
            if (showing.place.shows != this) {
                continue;
            }
            // The times of the frame at which the track shows from..to of this composite.
            double a = showing.from;
            double b = showing.to;
            const double r = showing.place.rate;
            if (r > 0.0) {
                const double start = showing.place.start;
                const double s0 = showing.place.shownStart;
                // Translates outwards as appendHeld does on its way back. A showing that leaves
                // out from..to is skipped, as the change cannot be seen in it; without a positive
                // rate the whole showing is checked.
                if (!clipSpan(start + (from - s0) / r, start + (to - s0) / r, showing.from, showing.to, a, b)) {
                    continue;
                }
            }
            if (++walk.visits > kMaxShownVisits) {
                walk.tooMany = true;
                return false;
            }
            std::vector<HeldSpan> held;
            BudgetWalk inner;
            inner.stack.push_back(frame);
            // The count of visits runs on across all the frames, so the limit holds for the check
            // as a whole, while the stack starts afresh for each frame.
            inner.visits = walk.visits;
            appendHeld(drawn, a, b, change, held, inner);
            walk.visits = inner.visits;
            walk.tooMany = inner.tooMany;
            if (walk.tooMany) {
                return false;
            }
            const int64_t most = mostHeld(held);
            if (most > textureBudget()) {
                reason = refusal(change, change.place.start, change.place.end, most, frame, a, b);
                return false;
            }
            // a..b is now the span to look for in the composites that show this frame. The depth
            // limit ends the climb if composites show each other in a circle.
            if (!frame->framesShowingFit(change, a, b, depth + 1, walk, reason)) {
                return false;
            }
        }
    }
    return true;
}

NQJXTrack* NQCompositeImpl::cloneTrack(NQJXTrack* track)
{
    NQEditChanged();
    return cloneTrack(track, true);
}

NQJXTrack* NQCompositeImpl::cloneTrack(NQJXTrack* track, bool withinBudget)
{
    NQEditChanged();
    return NQMakeWithinMemory(
        "copying a track", nullptr, [&]() -> NQJXTrack* { return cloneTrackOf(track, withinBudget); });
}

NQJXTrack* NQCompositeImpl::cloneTrackOf(NQJXTrack* track, bool withinBudget)
{
    if (track != nullptr && track->trackType() == NQJXTrackTypeAudio) {
        // Audio tracks are made by the session's audio manager, so they take their own route and
        // have no picture budget.
        return cloneAudioTrack(track);
    }
    if (track == nullptr || track->trackType() == NQJXTrackTypeAudio) {
        return nullptr;
    }
    if (auto* media = dynamic_cast<NQMediaTrackImpl*>(track)) {
        auto* copy = new NQMediaTrackImpl(this, media);
        // Guards the copy while the budget is counted, which allocates memory. It is dismissed
        // before keepTrack, which discards the track itself on failure; with both active the track
        // would be discarded twice.
        UndoOnThrow unkept([&] { discardTrack(copy); });
        std::string reason;
        if (withinBudget && !fitsTextureBudget(copy, reason)) {
            JXLogError("%s", reason.c_str());
            unkept.dismiss();
            discardTrack(copy);
            return nullptr;
        }
        unkept.dismiss();
        keepTrack(copy);
        return copy;
    }
    if (auto* sticker = dynamic_cast<NQStickerTrackImpl*>(track)) {
        auto* copy = new NQStickerTrackImpl(this, sticker);
        keepTrack(copy);
        return copy;
    }
    if (auto* text = dynamic_cast<NQTextTrackImpl*>(track)) {
        auto* copy = new NQTextTrackImpl(this, text);
        keepTrack(copy);
        return copy;
    }
    if (auto* templ = dynamic_cast<NQTemplateTrackImpl*>(track)) {
        auto* copy = new NQTemplateTrackImpl(this, templ);
        keepTrack(copy);
        return copy;
    }
    if (auto* adjustment = dynamic_cast<NQAdjustmentTrackImpl*>(track)) {
        auto* copy = new NQAdjustmentTrackImpl(this, adjustment);
        keepTrack(copy);
        return copy;
    }
    if (auto* smart = dynamic_cast<NQSmartTrackImpl*>(track)) {
        auto* copy = new NQSmartTrackImpl(this, smart);
        keepTrack(copy);
        return copy;
    }
    auto* visual = dynamic_cast<NQRenderTrackImpl*>(track);
    // Kinds not listed above copy themselves through clone, which is given no target composite, so
    // a track of another composite is refused.
    if (visual == nullptr || visual->composite() != this) {
        return nullptr;
    }
    NQRenderTrackImpl* copy = visual->clone();
    if (copy == nullptr) {
        return nullptr;
    }
    keepTrack(copy);
    return copy;
}

NQJXTrack* NQCompositeImpl::createTrackFromJson(const std::string& json, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return NQMakeWithinMemory("track json: the track is refused", error,
        [&] { return NQTrackJsonFactory::createTrack(this, json, error); });
}

NQJXTrack* NQCompositeImpl::createTrackFromJson(const rapidjson::Value& object, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return NQMakeWithinMemory("track json: the track is refused", error,
        [&] { return NQTrackJsonFactory::createTrack(this, object, error); });
}

std::vector<NQJXTrack*> NQCompositeImpl::hitWalk(float x, float y, int type, bool first)
{
    std::vector<NQJXTrack*> hits;
    std::lock_guard<std::mutex> lock(mGroupLock);
    // Walks backwards, since draw paints groups and their members from first to last: the first
    // hit is the topmost track.
    for (auto group = mGroups.rbegin(); group != mGroups.rend(); ++group) {
        const std::vector<NQJXTrack*> members = (*group)->tracks();
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            NQJXTrack* track = *it;
            // A negative type accepts all kinds but audio. Disabled tracks are skipped; the
            // group's own enabled state is not looked at.
            if (!track->enabled() || track->trackType() == NQJXTrackTypeAudio
                || (type >= 0 && track->trackType() != type)) {
                continue;
            }
            auto* visual = dynamic_cast<NQJXRenderTrack*>(track);
            if (visual != nullptr && visual->trackHitTest(x, y)) {
                hits.push_back(track);
                if (first) {
                    return hits;
                }
            }
        }
    }
    return hits;
}

NQJXTrack* NQCompositeImpl::hitTest(float x, float y)
{
    const std::vector<NQJXTrack*> hits = hitWalk(x, y, -1, true);
    return hits.empty() ? nullptr : hits.front();
}

NQJXTrack* NQCompositeImpl::hitTest(float x, float y, NQJXTrackType type)
{
    // The walk skips audio in any case; returning here spares it.
    if (type == NQJXTrackTypeAudio) {
        return nullptr;
    }
    const std::vector<NQJXTrack*> hits = hitWalk(x, y, type, true);
    return hits.empty() ? nullptr : hits.front();
}

std::vector<NQJXTrack*> NQCompositeImpl::hitTestEx(float x, float y)
{
    return hitWalk(x, y, -1, false);
}

std::vector<NQJXTrack*> NQCompositeImpl::hitTestEx(float x, float y, NQJXTrackType type)
{
    if (type == NQJXTrackTypeAudio) {
        return {};
    }
    return hitWalk(x, y, type, false);
}

NQJXAudioTrack* NQCompositeImpl::createAudioTrack(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    NQAudioManagerImpl* audio = mSession != nullptr ? mSession->editAudioManager() : nullptr;
    if (audio == nullptr) {
        // No audio manager means that audio cannot be used, which is reported under its own code
        // instead of as a bad resource.
        NQReportError(error, NQJX_GLOBAL_AUDIO_SHUTDOWN);
        return nullptr;
    }
    return NQMakeWithinMemory("audio track", error, [&]() -> NQJXAudioTrack* {
        NQAudioTrackImpl* track = audio->addAudioTrack(this, resource, duration, error);
        // Accepts null, so a track the manager refused is simply returned as null.
        keepAudioTrack(audio, track);
        return track;
    });
}

void NQCompositeImpl::keepAudioTrack(NQAudioManagerImpl* audio, NQAudioTrackImpl* track)
{
    if (track == nullptr) {
        return;
    }
    try {
        registerTrack(track);
    } catch (const std::bad_alloc&) {
        // Out of the mix first: the audio thread reads the manager's list.
        audio->removeTrack(track->trackId());
        // The discard comes after the track has left the manager and its id has been read; the
        // exception then goes on to the caller.
        discardTrack(track);
        throw;
    }
}

NQJXTemplateTrack* NQCompositeImpl::createTemplateTrack(
    const NQJXResource& resource, double duration, bool timeExtend, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return NQMakeWithinMemory("template track", error,
        [&] { return makeTemplateTrack(resource, duration, timeExtend, error); });
}

NQJXTemplateTrack* NQCompositeImpl::makeTemplateTrack(
    const NQJXResource& resource, double duration, bool timeExtend, NQJX_ERROR_CODE* error)
{
    if (!resource.isValid()) {
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return nullptr;
    }
    if (resource.resourceType() != NQJXResourceTypeTemplate) {
        NQReportError(error, NQJX_INVALID_RESOURCE_TYPE);
        return nullptr;
    }
    // One of the two bits is enough: a type of 3 passes because bit 1 is set, a type of 2 is
    // refused.
    if ((resource.templateType() & (1 | 128)) == 0) {
        JXLogError("This template is not supported.");
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    auto* track = new NQTemplateTrackImpl(this, resource, duration, timeExtend);
    if (!track->isValid()) {
        // Built but without a template: handed to the drawing thread like every deleted visual track.
        if (mSession != nullptr) {
            mSession->addContextSafeTask([track] { delete track; });
        } else {
            delete track;
        }
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return nullptr;
    }
    keepTrack(track);
    NQReportSuccess(error);
    return track;
}

NQJXTextTrack* NQCompositeImpl::createTextTrack(double duration, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return NQMakeWithinMemory("text track", error, [&]() -> NQJXTextTrack* {
        auto* track = new NQTextTrackImpl(this);
        // setDuration may run out of memory before the track is registered; until then this guard
        // is what disposes of it.
        UndoOnThrow unkept([&] { discardTrack(track); });
        track->setDuration(duration);
        unkept.dismiss();
        keepTrack(track);
        NQReportSuccess(error);
        return track;
    });
}

NQJXSmartTrack* NQCompositeImpl::createSmartTrack(NQJXSmartTrackType type, const std::string& attributes,
    unsigned width, unsigned height, double duration, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    const unsigned limit = 1u << 14;
    // Sides from 1 to 16384 are accepted. Testing the unsigned values first makes the casts to int
    // below lossless.
    if (width < 1 || height < 1 || width > limit || height > limit) {
        JXLogError("smart track: size %u x %u is refused", width, height);
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    return NQMakeWithinMemory("smart track", error, [&] {
        return keepSmartTrack(
            new NQSmartTrackImpl(this, type, attributes, static_cast<int>(width), static_cast<int>(height), duration),
            error);
    });
}

NQJXSmartTrack* NQCompositeImpl::createSmartTrack(
    NQJXSmartTrackType type, const std::string& attributes, double duration, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return NQMakeWithinMemory("smart track", error,
        [&] { return keepSmartTrack(new NQSmartTrackImpl(this, type, attributes, duration), error); });
}

// Takes over the track in either case: a valid one is registered, an invalid one deleted, so the
// caller must not touch it after a null result.
NQJXSmartTrack* NQCompositeImpl::keepSmartTrack(NQSmartTrackImpl* track, NQJX_ERROR_CODE* error)
{
    if (!track->isValid()) {
        JXLogError("smart track: the attributes make no valid track");
        if (mSession != nullptr) {
            mSession->addContextSafeTask([track] { delete track; });
        } else {
            delete track;
        }
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    keepTrack(track);
    NQReportSuccess(error);
    return track;
}

NQJXTrack* NQCompositeImpl::cloneAudioTrack(NQJXTrack* track)
{
    auto* source = dynamic_cast<NQAudioTrackImpl*>(track);
    NQAudioManagerImpl* audio = mSession != nullptr ? mSession->editAudioManager() : nullptr;
    if (source == nullptr || audio == nullptr) {
        return nullptr;
    }
    NQAudioTrackImpl* copy = audio->addTrackByCopy(this, source, nullptr);
    // The manager's copy is registered here too, so the track is found by id in this composite and
    // leaves the mix again in clear or deleteTrack.
    keepAudioTrack(audio, copy);
    return copy;
}

bool NQCompositeImpl::groupAudible(const std::string& uuid)
{
    std::lock_guard<std::mutex> lock(mGroupLock);
    for (NQJXTrackGroup* group : mGroups) {
        if (group->uuid() == uuid) {
            return group->enabled() && group->audioEnabled();
        }
    }
    // An unknown uuid is not audible, which includes the empty group id of a track in no group
    // unless a group bears that id.
    return false;
}

void NQCompositeImpl::markAudioTracksChanged()
{
    // Copied under the lock and marked outside it, so setDirty may call back into this composite.
    std::vector<NQJXTrack*> copy;
    {
        std::lock_guard<std::mutex> lock(mTrackLock);
        for (const auto& entry : mTracks) {
            copy.push_back(entry.second);
        }
    }
    for (NQJXTrack* track : copy) {
        if (track->trackType() == NQJXTrackTypeAudio) {
            if (auto* audio = dynamic_cast<NQAudioTrackImpl*>(track)) {
                audio->setDirty();
            }
        }
    }
}

// ---- track creation, copy and deletion ----

void NQCompositeImpl::discardTrack(NQJXTrack* track)
{
    // Without a session there is no drawing thread to hand the track to, so it is deleted at once.
    if (mSession == nullptr) {
        delete track;
        return;
    }
    try {
        discardOnDrawingThread(track);
    } catch (const std::bad_alloc&) {
        // Still listed when the list took it: deleted with the composite; otherwise kept, never drawn.
        JXLogError("a track that was not kept waits for its composite's end: out of memory");
    }
}

void NQCompositeImpl::discardOnDrawingThread(NQJXTrack* track)
{
    {
        std::lock_guard<std::mutex> lock(mDiscarded->lock);
        // Listed before the task is queued: if queueing fails, the composite still knows the track
        // and deletes it in clear.
        mDiscarded->tracks.insert(track);
    }
    // The session may run the task after the composite is gone, so the task holds a weak pointer
    // to the shared list and not the composite itself.
    const std::weak_ptr<DiscardedTracks> weak = mDiscarded;
    mSession->addContextSafeTask([weak, track] {
        const std::shared_ptr<DiscardedTracks> discarded = weak.lock();
        if (!discarded) {
            return; // deleted with its composite
        }
        {
            std::lock_guard<std::mutex> lock(discarded->lock);
            // Whoever removes the entry deletes the track. If clear has emptied the list, erase
            // returns 0 and the task leaves the pointer alone.
            if (discarded->tracks.erase(track) == 0) {
                return;
            }
        }
        delete track;
    });
}

NQJXMediaTrack* NQCompositeImpl::createMediaTrack(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return NQMakeWithinMemory("media track", error, [&] { return makeMediaTrack(resource, duration, error); });
}

NQJXMediaTrack* NQCompositeImpl::makeMediaTrack(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error)
{
    if (!resource.isValid()) {
        NQReportError(error, NQMediaTrackImpl::invalidResourceCode(resource));
        return nullptr;
    }
    const NQJXResourceType type = resource.resourceType();
    if (type != NQJXResourceTypeMedia && type != NQJXResourceTypeTexture && type != NQJXResourceTypeComposite) {
        NQReportError(error, NQJX_INVALID_RESOURCE_TYPE);
        return nullptr;
    }
    NQJX_ERROR_CODE code = NQJX_NO_ERROR;
    auto* created = new NQMediaTrackImpl(this, resource, duration, &code);
    if (!created->isValid()) {
        // Built but unusable: handed to the drawing thread like every deleted visual track.
        discardTrack(created);
        // The constructor's own code says more than the general one, which is used when it left
        // none.
        NQReportError(error, code != NQJX_NO_ERROR ? code : NQJX_INVALID_RESOURCE);
        return nullptr;
    }
    // Covers the budget check, where memory may run out; dismissed on both ways out so that the
    // track is discarded or kept exactly once.
    UndoOnThrow unkept([&] { discardTrack(created); });
    std::string reason;
    if (!fitsTextureBudget(created, reason)) {
        JXLogError("%s", reason.c_str());
        unkept.dismiss();
        discardTrack(created);
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    unkept.dismiss();
    keepTrack(created);
    NQReportSuccess(error);
    return created;
}

NQJXMediaTrack* NQCompositeImpl::createMediaTrack(const NQJXResource& resource, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    // A duration of 0 stands for none given; the track works out what to do with it.
    return createMediaTrack(resource, 0.0, error);
}

NQJXMediaTrack* NQCompositeImpl::createMediaTrack(const NQJXResource& resource, double duration)
{
    NQEditChanged();
    return createMediaTrack(resource, duration, nullptr);
}

NQJXMediaTrack* NQCompositeImpl::createMediaTrack(const NQJXResource& resource)
{
    NQEditChanged();
    return createMediaTrack(resource, 0.0, nullptr);
}

void NQCompositeImpl::deleteTrack(const std::string& id)
{
    NQEditChanged();
    std::lock_guard<std::mutex> lock(mTrackLock);
    auto it = mTracks.find(id);
    if (it == mTracks.end()) {
        return;
    }
    NQJXTrack* removed = it->second;
    if (!removed->groupId().empty()) {
        // group takes mGroupLock while mTrackLock is held, so code that holds mGroupLock must not
        // wait for mTrackLock, or two threads could block each other. For the same reason
        // removeTrack must not come back for mTrackLock.
        if (NQJXTrackGroup* holder = group(removed->groupId())) {
            holder->removeTrack(id);
        }
    }
    // From here on the track can no longer be found by id, although the object lives on until the
    // queued task has run.
    mTracks.erase(it);
    // An audio track leaves the mix at once, so the audio thread never reads it after this call.
    if (removed->trackType() == NQJXTrackTypeAudio && mSession != nullptr) {
        if (NQAudioManagerImpl* audio = mSession->existingEditAudioManager()) {
            audio->removeTrack(id);
        }
    }
    // A frame being drawn may still use the track: it is destroyed at the start of the next draw.
    if (mSession != nullptr) {
        mSession->addContextSafeTask([removed] { delete removed; });
    } else {
        delete removed;
    }
}

NQJXTrack* NQCompositeImpl::cloneTrack(const std::string& id)
{
    NQEditChanged();
    // An unknown id gives a null track, for which the copy is null as well.
    return cloneTrack(track(id));
}

NQJXStickerTrack* NQCompositeImpl::createStickerTrack(
    const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return NQMakeWithinMemory("sticker track", error, [&] { return makeStickerTrack(resource, duration, error); });
}

NQJXStickerTrack* NQCompositeImpl::makeStickerTrack(
    const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error)
{
    // The type is tested before validity, so a resource of another kind is reported as the wrong
    // type even if it is invalid too.
    if (resource.resourceType() != NQJXResourceTypeSticker) {
        NQReportError(error, NQJX_INVALID_RESOURCE_TYPE);
        return nullptr;
    }
    if (!resource.isValid()) {
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return nullptr;
    }
    NQJX_ERROR_CODE code = NQJX_NO_ERROR;
    auto* created = new NQStickerTrackImpl(this, resource, duration, &code);
    if (!created->isValid()) {
        if (mSession != nullptr) {
            mSession->addContextSafeTask([created] { delete created; });
        } else {
            delete created;
        }
        // The track's own failure was logged when it happened.
        if (code != NQJX_NO_ERROR) {
            if (error != nullptr) {
                *error = code;
            }
        } else {
            NQReportError(error, NQJX_INVALID_RESOURCE);
        }
        return nullptr;
    }
    keepTrack(created);
    NQReportSuccess(error);
    return created;
}

} // namespace NQEdit

// ---- media audio placement ----

namespace NQEdit {

// Passes a change of the audio window to the media tracks. Tracks with sound of their own are
// marked dirty; for a nested composite, derive decides between giving it a new window and just
// updating the track's timeline.
void NQCompositeImpl::markMediaAudioChanged(bool derive)
{
    std::vector<NQMediaTrackImpl*> media;
    {
        std::lock_guard<std::mutex> lock(mTrackLock);
        for (const auto& entry : mTracks) {
            if (entry.second->trackType() != NQJXTrackTypeMedia) {
                continue;
            }
            auto* track = dynamic_cast<NQMediaTrackImpl*>(entry.second);
            if (track != nullptr && track->isValid()) {
                media.push_back(track);
            }
        }
    }
    // One copy serves the whole loop, so all tracks are placed by the same window even if another
    // thread sets a new one meanwhile.
    const NQAudioExtraData p = audioExtraData();
    // Without the lock: nested composites take their own.
    for (NQMediaTrackImpl* track : media) {
        if (NQMediaAudio* audio = track->mediaAudio()) {
            audio->audioTrack()->setDirty();
            continue;
        }
        NQCompositeImpl* nested = track->nestedComposite();
        if (nested == nullptr) {
            continue;
        }
        if (!derive) {
            track->updateTimeLine();
            continue;
        }
        // Local times shrink by the speed. At speed 2 and offset 3, a track shown from 4 s for 6 s
        // gives begin 4 * 0.5 + 3 = 5 and end 10 * 0.5 + 3 = 8, both cut to this composite's own
        // window.
        const double k = 1.0 / p.speed;
        NQAudioExtraData d;
        d.offset = track->trackStartTime() * k + p.offset;
        d.begin = std::max(p.begin, track->trackDisplayTime() * k + p.offset);
        d.end = std::min(p.end, (track->trackDisplayTime() + track->trackDuration()) * k + p.offset);
        // Speeds multiply down the nesting: a track at 1.5 in a composite at 2 plays its composite
        // at 3.
        d.speed = static_cast<float>(track->speed() * static_cast<double>(p.speed));
        // A disabled track silences what is nested below it, since the value is handed on level by
        // level.
        d.enabled = p.enabled && track->enabled();
        // Calls this method again in the nested composite with derive set, and so reaches deeper
        // levels; it stops where the window is unchanged.
        nested->setAudioExtraData(d);
    }
}

// ---- adjustment tracks ----

NQJXAdjustmentTrack* NQCompositeImpl::createAdjustmentTrack(double duration, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return NQMakeWithinMemory("adjustment track", error, [&]() -> NQJXAdjustmentTrack* {
        auto* track = new NQAdjustmentTrackImpl(this, duration);
        // An adjustment track is registered directly, without the validity and texture budget
        // checks a media track goes through.
        keepTrack(track);
        NQReportSuccess(error);
        return track;
    });
}

NQJXAdjustmentTrack* NQCompositeImpl::createAdjustmentTrack(
    unsigned width, unsigned height, double duration, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    return NQMakeWithinMemory("adjustment track", error, [&]() -> NQJXAdjustmentTrack* {
        auto* track = new NQAdjustmentTrackImpl(this, width, height, duration);
        keepTrack(track);
        NQReportSuccess(error);
        return track;
    });
}

} // namespace NQEdit
