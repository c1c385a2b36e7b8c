/*
 * Implements a track as a render layer: its place in time, its size and hit test, the managers of
 * its effects, and the way its picture runs through them. The timing setters check the new place
 * against the composite's texture budget, write the layer's times and then call updateTimeLine so
 * that the effects follow. For a frame, preparePropertyForFrame draws the track's own source
 * through the effects into a texture source, which takes the place of that source on the layer.
 * Managers, texture source and effect comp are made on first use; the last two have the track's
 * size and are dropped when it changes.
 */
#include "edit/NQVisualTrack.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/JxSeconds.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "edit/NQAnimationEffectImpl.h"
#include "edit/NQAnimationManager.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQErrorReport.h"
#include "edit/NQFilterEffectImpl.h"
#include "edit/NQFilterManager.h"
#include "edit/NQGenericEffectImpl.h"
#include "edit/NQGenericEffectManager.h"
#include "edit/NQJXPackage.h"
#include "edit/NQTrackAnimationEffectImpl.h"
#include "edit/NQTrackAnimationManager.h"
#include "edit/NQTransitionEffectImpl.h"
#include "edit/NQUtilTools.h"
#include "edit/NQVideoEffectImpl.h"
#include "edit/NQVideoEffectManager.h"
#include "media/AVSource.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "runtime/RenderManager.h"
#include "tree/RenderComp.h"
#include "tree/RenderNullLayer.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// A transition runs inside its track: longer, it would outlast the overlap the group makes for it.
bool transitionDurationFits(double duration, double trackDuration)
{
    // The finite test refuses NaN and infinity before the comparisons. On a track of 5 s, 3
    // passes, while 7 and -1 are refused and logged.
    if (std::isfinite(duration) && duration >= 0.0 && JxSecondsLEqualThan(duration, trackDuration, true)) {
        return true;
    }
    JXLogError(
        "transition duration %g refused: it must lie between 0 and the track's duration %g", duration, trackDuration);
    return false;
}

// The calls of one kind of effect manager a track hosts: one body of each track call serves every kind.
template <class Manager, class Impl> struct EffectKind {
    // These are pointers to members, called as (manager->*kind.copy)(...). Manager and Impl are
    // tied together by the template arguments, so a table that mixes two kinds does not compile.
    Impl* (Manager::*copy)(Impl*, int);
    Impl* (Manager::*find)(const std::string&);
    bool (Manager::*remove)(const std::string&);
    void (Manager::*list)(std::vector<Impl*>&);
    size_t (Manager::*count)();
    // Whether a text track refuses a copy of such an effect (-301).
    bool copyRefusedOnText;
};

// The last value must agree with the refusedOnTextTrack argument of the matching add call: generic
// effects, filters and video effects are refused on text tracks both when added and when copied.
const EffectKind<NQGenericEffectManager, NQGenericEffectImpl> kGenericEffects{
    &NQGenericEffectManager::addGenericEffectByCopy, &NQGenericEffectManager::getGenericEffect,
    &NQGenericEffectManager::removeGenericEffect, &NQGenericEffectManager::getGenericEffects,
    &NQGenericEffectManager::numGenericEffects, true};
const EffectKind<NQFilterManager, NQFilterEffectImpl> kFilters{&NQFilterManager::addFilterByCopy,
    &NQFilterManager::getFilter, &NQFilterManager::removeFilter, &NQFilterManager::getFilters,
    &NQFilterManager::numFilters, true};
// Text tracks accept animations, so the copy flag is false here and for track animations, as in
// addAnimation and addTrackAnimation.
const EffectKind<NQAnimationManager, NQAnimationEffectImpl> kAnimations{&NQAnimationManager::addAnimationByCopy,
    &NQAnimationManager::getAnimation, &NQAnimationManager::removeAnimation, &NQAnimationManager::getAnimations,
    &NQAnimationManager::numAnimations, false};
const EffectKind<NQTrackAnimationManager, NQTrackAnimationEffectImpl> kTrackAnimations{
    &NQTrackAnimationManager::addTrackAnimationByCopy, &NQTrackAnimationManager::getTrackAnimation,
    &NQTrackAnimationManager::removeTrackAnimation, &NQTrackAnimationManager::getTrackAnimations,
    &NQTrackAnimationManager::numTrackAnimations, false};
const EffectKind<NQVideoEffectManager, NQVideoEffectImpl> kVideoEffects{&NQVideoEffectManager::addVideoEffectByCopy,
    &NQVideoEffectManager::getVideoEffect, &NQVideoEffectManager::removeVideoEffect,
    &NQVideoEffectManager::getVideoEffects, &NQVideoEffectManager::numVideoEffects, true};

// The manager in slot, made for track on first use.
template <class Manager> Manager* obtainManager(Manager*& slot, NQRenderTrackImpl* track)
{
    // The slot is a reference to the track's member, so the new manager is stored there at once.
    // The track owns it and deletes it in releaseEffectHosting; a manager whose last effect is
    // removed stays in place.
    if (slot == nullptr) {
        slot = new Manager(track);
    }
    return slot;
}

// The end of an add: the effect given its duration, or -1 reported when the manager made none.
template <class Impl> Impl* reportAdded(Impl* effect, double duration, NQJX_ERROR_CODE* err)
{
    // The null test has to come before setDuration. The effect is already in its manager's list
    // when it gets its duration.
    if (effect == nullptr) {
        NQReportError(err, NQJX_ERROR);
        return nullptr;
    }
    effect->setDuration(duration);
    NQReportSuccess(err);
    return effect;
}

// A copy of effect added at index through the manager in slot (made on first use), after the kind's checks; -201
// reported when the manager refused it.
template <class Manager, class Impl, class Public>
Impl* copyHostedEffect(NQRenderTrackImpl* track, Manager*& slot, const EffectKind<Manager, Impl>& kind, Public* effect,
    int index, NQJX_ERROR_CODE* err)
{
    // With checkResource false, the zeros are ignored and just the text track test is left. It
    // runs before obtainManager, so a refused copy does not create a manager.
    if (kind.copyRefusedOnText && !track->checkEffectRequest(false, true, 0, 0, true, err)) {
        return nullptr;
    }
    // The caller hands in a public interface, while the manager copies its own implementation
    // type. A null effect, or one of another implementation, turns into null in the cast and is
    // passed on as null.
    Impl* copy = (obtainManager(slot, track)->*kind.copy)(dynamic_cast<Impl*>(effect), index);
    if (copy == nullptr) {
        NQReportError(err, NQJX_INVALID_RESOURCE);
        return nullptr;
    }
    NQReportSuccess(err);
    return copy;
}

// The look-ups of a manager that may not exist yet.
template <class Manager, class Impl>
Impl* findHostedEffect(Manager* manager, const EffectKind<Manager, Impl>& kind, const std::string& uuid)
{
    // Takes the manager pointer as it is and does not go through obtainManager, so a mere look-up
    // never creates a manager. No manager gives the same answer as an unknown uuid.
    return manager != nullptr ? (manager->*kind.find)(uuid) : nullptr;
}

template <class Manager, class Impl>
bool removeHostedEffect(Manager* manager, const EffectKind<Manager, Impl>& kind, const std::string& uuid)
{
    return manager != nullptr && (manager->*kind.remove)(uuid);
}

// Appends a manager's effects (none without a manager) to a list of their public interfaces.
template <class Manager, class Impl, class Public>
void listHostedEffects(Manager* manager, const EffectKind<Manager, Impl>& kind, std::vector<Public*>& out)
{
    if (manager == nullptr) {
        return;
    }
    // A vector of Impl pointers cannot be passed as a vector of Public pointers, so the effects
    // are collected here first and each pointer is converted by the insert. Entries already in out
    // are kept.
    std::vector<Impl*> listed;
    (manager->*kind.list)(listed);
    out.insert(out.end(), listed.begin(), listed.end());
}

template <class Manager, class Impl> size_t countHostedEffects(Manager* manager, const EffectKind<Manager, Impl>& kind)
{
    return manager != nullptr ? (manager->*kind.count)() : 0;
}

} // namespace

NQRenderTrackImpl::NQRenderTrackImpl(NQCompositeImpl* composite, NQJXTrackType type)
    : RenderAVLayer(composite != nullptr ? composite->renderComp() : nullptr)
    , mTrackType(type)
    , mComposite(composite)
    , mTrackId("track_" + Unique::GenerateID())
{
    // The streams are made in the body, after the base layer and the ids. The copying constructor
    // below does not call makeStreams, because it clones the streams of its source.
    makeStreams();
    if (composite != nullptr) {
        // A new track starts at the centre of its composite: 1920 x 1080 gives (960, 540). The
        // cast comes before the division, so an odd height of 1081 gives 540.5 and not 540.
        // Without a composite the position keeps its default.
        mCached.position = Vec2T<float>(
            static_cast<float>(composite->width()) / 2.0f, static_cast<float>(composite->height()) / 2.0f);
    }
}

// Makes a track in composite with the timing, fields, flips, keyframes and effects of source. It
// gets an id of its own, and the group id is not carried over, so the copy has to be added to a
// group separately.
NQRenderTrackImpl::NQRenderTrackImpl(NQCompositeImpl* composite, NQRenderTrackImpl* source)
    : RenderAVLayer(composite != nullptr ? composite->renderComp() : nullptr)
    , mTrackType(source->trackType())
    , mComposite(composite)
    , mTrackId("track_" + Unique::GenerateID())
{
    // The rate comes from the comp this track was just given, not from the comp of source; the two
    // can differ when a track is copied into another composite.
    const double fps = parentFrameRate();
    setLayerStartTime(TimeUnit(source->trackStartTime(), fps));
    // The start time must be set before this line, since trackStartTime() without source reads it
    // back from this track. With a source starting at 2 and shown at 3, the offset of 1 is added
    // to the new start of 2, giving 3.
    setLayerInPoint(TimeUnit(source->trackDisplayTime() - source->trackStartTime() + trackStartTime(), fps));
    setLayerDuration(TimeUnit(source->trackDuration(), fps));
    for (const auto& field : source->fields()) {
        setField(field.first, field.second);
    }
    // The flips are atomics, which cannot be copied by assignment, hence the load and store.
    mVerticalFlip.store(source->mVerticalFlip.load());
    mHorizontalFlip.store(source->mHorizontalFlip.load());
    mLoop = source->mLoop;
    mEnabled = source->mEnabled;
    // Taking over the last known size makes markTrackContentChanged compare with the size source
    // had, so an unchanged size does not count as a change.
    mLastTrackWidth = source->mLastTrackWidth;
    mLastTrackHeight = source->mLastTrackHeight;
    {
        // The lock belongs to source and covers all four copies, so they come from one state of
        // its keyframes. New stream objects are made because sharing the pointers would let an
        // edit on one track change the other.
        std::lock_guard<std::mutex> lock(source->mKeyframeLock);
        mOpacityStream = std::make_shared<KeyframeStream>(*source->mOpacityStream);
        mPositionStream = std::make_shared<KeyframeStream>(*source->mPositionStream);
        mScaleStream = std::make_shared<KeyframeStream>(*source->mScaleStream);
        mRotationStream = std::make_shared<KeyframeStream>(*source->mRotationStream);
    }
    mCached.position = Vec2T<float>(0.0f, 0.0f);
    // The managers receive this while the constructor is still running, so they come after the
    // timing, fields, flips and streams they could ask the track for. A kind that source never
    // used stays null here too.
    if (source->mGenericEffectManager != nullptr) {
        mGenericEffectManager = new NQGenericEffectManager(this, source->mGenericEffectManager);
    }
    if (source->mFilterManager != nullptr) {
        mFilterManager = new NQFilterManager(this, source->mFilterManager);
    }
    if (source->mAnimationManager != nullptr) {
        mAnimationManager = new NQAnimationManager(this, source->mAnimationManager);
    }
    // A transition object without a package shows nothing and is not copied; hasTransition answers
    // false in both cases.
    if (source->mTransition != nullptr && source->mTransition->hasPackage()) {
        mTransition = new NQTransitionEffectImpl(this, source->mTransition);
    }
    if (source->mVideoEffectManager != nullptr) {
        mVideoEffectManager = new NQVideoEffectManager(this, source->mVideoEffectManager);
    }
    if (source->mTrackAnimationManager != nullptr) {
        mTrackAnimationManager = new NQTrackAnimationManager(this, source->mTrackAnimationManager);
    }
    // Has to be last, as it reaches just the managers and the transition that exist by now.
    updateTimeLine();
}

NQRenderTrackImpl::~NQRenderTrackImpl()
{
    // Listed in its comp still (a frame that failed left it there), the track and the layers that place it
    // leave the list before they go.
    if (RenderComp* comp = parentComp()) {
        // The two layers belong to the track animation manager and may be null. They are fetched
        // and taken out of the comp here, before releaseEffectHosting deletes that manager; later,
        // the comp would still list layers that are gone.
        std::vector<RenderLayer*> own{this};
        if (mTrackAnimationManager != nullptr) {
            own.push_back(mTrackAnimationManager->parentLayer());
            own.push_back(mTrackAnimationManager->animateLayer());
        }
        for (RenderLayer* layer : own) {
            if (layer != nullptr && comp->contains(layer)) {
                comp->removeLayer(layer);
            }
        }
    }
    releaseEffectHosting();
    // releaseEffectHosting may have removed the layer's source already, when it was the texture
    // source. The id is therefore read again at this point.
    if (!sourceID().empty()) {
        removeSource();
    }
}

double NQRenderTrackImpl::parentFrameRate() const
{
    RenderComp* comp = parentComp();
    // Falls back to 30 without a comp or with a rate of 0 or less, so the TimeUnit values built
    // from it get a positive rate.
    return comp != nullptr && comp->frameRate() > 0 ? comp->frameRate() : 30.0;
}

NQEditManagerInternal* NQRenderTrackImpl::editManager() const
{
    // Null for a track without a composite. The callers test for it, since rendering resources and
    // deferred tasks are reached through this manager.
    return mComposite != nullptr ? mComposite->internalEditManager() : nullptr;
}

void NQRenderTrackImpl::forEachParam(const std::function<void(const std::string&, StreamPtr&)>& function)
{
    // The function gets each stream pointer by reference, so it can put another stream in its
    // place as well as read it. mKeyframeLock is not taken here.
    function("transform/opacity", mOpacityStream);
    function("transform/position", mPositionStream);
    function("transform/scale", mScaleStream);
    function("transform/rotation", mRotationStream);
}

Vec2T<float> NQRenderTrackImpl::trackAnchorPoint()
{
    // The anchor is the middle of the track in its own pixels, before any scale: 101 x 50 gives
    // (50.5, 25). It moves with the track's size, which is why a change of size marks the
    // transform dirty.
    return Vec2T<float>(static_cast<float>(trackWidth()) * 0.5f, static_cast<float>(trackHeight()) * 0.5f);
}

void NQRenderTrackImpl::updateTimeLine()
{
    // Called after each change of start, in point or duration. The track animation manager is left
    // out: it is brought up to date for each frame by updateTrackAnimation in
    // preparePropertyForFrame.
    if (mGenericEffectManager != nullptr) {
        mGenericEffectManager->updateTimeline();
    }
    if (mFilterManager != nullptr) {
        mFilterManager->updateTimeline();
    }
    if (mAnimationManager != nullptr) {
        mAnimationManager->updateTimeline();
    }
    if (mTransition != nullptr) {
        mTransition->updateTimeLine();
    }
    if (mVideoEffectManager != nullptr) {
        mVideoEffectManager->updateTimeline();
    }
}

void NQRenderTrackImpl::addToGroup(const std::string& groupId)
{
    mGroupId = groupId;
}

void NQRenderTrackImpl::removeFromGroup()
{
    mGroupId.clear();
}

void NQRenderTrackImpl::unprepare()
{
    // Makes repeated calls return at once. preparePropertyForFrame clears the flag, so the next
    // call after a prepared frame does the work again.
    if (mUnprepared) {
        return;
    }
    mUnprepared = true;
    if (mEffectComp != nullptr) {
        mEffectComp->unprepare();
    }
    if (mFilterManager != nullptr) {
        mFilterManager->unprepare();
    }
    if (mGenericEffectManager != nullptr) {
        mGenericEffectManager->unprepare();
    }
    if (mAnimationManager != nullptr) {
        mAnimationManager->unprepare();
    }
    if (mTransition != nullptr) {
        mTransition->unprepare();
    }
    if (mVideoEffectManager != nullptr) {
        mVideoEffectManager->unprepare();
    }
    if (AVSource* origin = layerOriginSource()) {
        origin->unload(this);
    }
    // The source itself is kept for the next frame; setting null just makes it let go of the last
    // picture drawn through the effects.
    if (mTextureSource != nullptr) {
        mTextureSource->setMainTexture(nullptr);
    }
    RenderAVLayer::unprepare();
}

void NQRenderTrackImpl::preparePropertyForFrame(const TimeUnit& t)
{
    // Cleared before anything is prepared, so an unprepare that follows is not skipped, even if it
    // comes after a frame that was only partly prepared.
    mUnprepared = false;
    if (mTrackAnimationManager != nullptr) {
        mTrackAnimationActive = mTrackAnimationManager->updateTrackAnimation(effectTime(t).seconds());
    }
    // The effects must run before the base class prepares the layer, because the base class
    // updates whatever source is attached, and this call decides which one that is.
    processPictureThroughEffects(t);
    const TimeUnit local = parentTimeToLocalTime(t);
    // Keyframes are looked up in whole milliseconds of the track's local time, not of t. The cast
    // drops the fraction: 1.2345 s becomes 1234.
    updateKeyframeData(static_cast<long long>(local.seconds() * 1000.0));
    updateTrackTransformToLayer(local, trackType() != NQJXTrackTypeMedia);
    RenderAVLayer::preparePropertyForFrame(t);
}

bool NQRenderTrackImpl::visibleAt(const TimeUnit& t) const
{
    // A forced track counts as visible at any time, also outside its in point and duration.
    // visibleAtTime goes through here and so follows the same rule.
    return mForcedVisible.load() || RenderAVLayer::visibleAt(t);
}

// ---- timing ----

NQRenderTrackImpl::SpanSteps::SpanSteps(NQRenderTrackImpl* track)
    : mTrack(track)
{
    // While such an object lives, admitPlace lets every place through, so a change made in several
    // steps is not refused for a state in between. It is a count and not a flag so that scopes can
    // nest: with two open, checking resumes only after both have ended.
    ++mTrack->mSpanStepsHeld;
}

NQRenderTrackImpl::SpanSteps::~SpanSteps()
{
    --mTrack->mSpanStepsHeld;
}

NQCompositeImpl::ShownPlace NQRenderTrackImpl::shownPlace()
{
    // Describes the track as it stands. Callers change just the members their edit touches and
    // hand the result to admitPlace; the members not set here keep their defaults on both sides of
    // its comparison.
    NQCompositeImpl::ShownPlace place;
    place.start = trackDisplayTime();
    place.end = place.start + trackDuration();
    place.bytes = shownPictureBytes();
    // The duration of a transition without a package is reported as 0, since it shows nothing.
    // transitionDuration alone would still return the stored value.
    place.transition = hasTransition() ? transitionDuration() : 0.0;
    return place;
}

bool NQRenderTrackImpl::admitPlace(const NQCompositeImpl::ShownPlace& place, const char* what)
{
    // Nothing is checked for a track without picture bytes, inside a SpanSteps scope, or when the
    // composite does not list this very track under its id, as with a track still being built or
    // already taken out.
    if (place.bytes <= 0 || mSpanStepsHeld > 0 || mComposite == nullptr || mComposite->track(trackId()) != this) {
        return true;
    }
    // The same place and pictures hold no more than they did.
    const NQCompositeImpl::ShownPlace now = shownPlace();
    // Times within a microsecond count as equal. Because this test comes first, setting a value
    // the track already has is admitted without asking the composite, whatever the budget looks
    // like at that moment.
    if (place.bytes == now.bytes && place.shows == now.shows && place.rate == now.rate
        && JxSecondsEqual(place.start, now.start, 1e-6) && JxSecondsEqual(place.end, now.end, 1e-6)
        && JxSecondsEqual(place.transition, now.transition, 1e-6)
        && JxSecondsEqual(place.shownStart, now.shownStart, 1e-6)) {
        return true;
    }
    std::string reason;
    // The composite judges the proposed place, not the current one, so this must be called before
    // the layer is changed. The reason it fills in is used for the log line only.
    if (mComposite->spanFitsTextureBudget(this, place, reason)) {
        return true;
    }
    JXLogError("%s: %s", what, reason.c_str());
    return false;
}

bool NQRenderTrackImpl::admitSpan(double displayTime, double duration, const char* what, int64_t bytes)
{
    NQCompositeImpl::ShownPlace place = shownPlace();
    place.start = displayTime;
    place.end = displayTime + duration;
    // A negative bytes value means that the edit does not change the pictures, and the current
    // amount is kept. A value of 0 replaces it and makes admitPlace accept at once.
    if (bytes >= 0) {
        place.bytes = bytes;
    }
    return admitPlace(place, what);
}

void NQRenderTrackImpl::setStartTime(double time)
{
    NQEditChanged();
    if (!NQUtilTools::acceptTime("setStartTime", time, false)) {
        return;
    }
    // The in point moves by the same distance as the start, which keeps the offset. With start 2
    // and in point 3, a new start of 10 gives 3 + 10 - 2 = 11. It is worked out before either
    // layer time is written.
    const double in = trackDisplayTime() + time - trackStartTime();
    if (!admitSpan(in, trackDuration(), "setStartTime")) {
        return;
    }
    const double fps = parentFrameRate();
    setLayerInPoint(TimeUnit(in, fps));
    setLayerStartTime(TimeUnit(time, fps));
    updateTimeLine();
}

void NQRenderTrackImpl::moveToTime(double time)
{
    NQEditChanged();
    moveTrackToTime(time);
}

// Here time is where the track becomes visible, while setStartTime takes the layer's start.
// Returns false, with the times unchanged, when the time is refused or the place does not fit;
// moveToTime drops that answer.
bool NQRenderTrackImpl::moveTrackToTime(double time)
{
    NQEditChanged();
    if (!NQUtilTools::acceptTime("moveToTime", time, false) || !admitSpan(time, trackDuration(), "moveToTime")) {
        return false;
    }
    const double fps = parentFrameRate();
    // The offset is the difference of the two layer times, so it must be read before the first of
    // them is set. With start 2 and in point 3, moving to 10 gives start 9 and in point 10.
    const double start = time - trackOffsetTime();
    setLayerStartTime(TimeUnit(start, fps));
    setLayerInPoint(TimeUnit(time, fps));
    updateTimeLine();
    return true;
}

void NQRenderTrackImpl::setOffsetTime(double offset)
{
    NQEditChanged();
    if (!NQUtilTools::acceptTime("setOffsetTime", offset, false)) {
        return;
    }
    NQCompositeImpl::ShownPlace place = shownPlace();
    // The start stays and the duration is kept, so both shown ends move. With start 2 and duration
    // 5, an offset of 1 shows the track from 3 to 8.
    place.start = trackStartTime() + offset;
    place.end = place.start + trackDuration();
    // Changing the offset also changes which part of the source is shown. The offset is scaled by
    // the speed for that: 1.5 s at an average speed of 2 gives 3.
    place.shownStart = offset * averageSpeed();
    if (!admitPlace(place, "setOffsetTime")) {
        return;
    }
    setLayerInPoint(TimeUnit(trackStartTime() + offset, parentFrameRate()));
    updateTimeLine();
}

void NQRenderTrackImpl::setDuration(double duration)
{
    NQEditChanged();
    if (!NQUtilTools::acceptTime("setDuration", duration, true)
        || !admitSpan(trackDisplayTime(), duration, "setDuration")) {
        return;
    }
    // Written before the transition is looked at, because the test below reads the new length back
    // through trackDuration.
    setLayerDuration(TimeUnit(duration, parentFrameRate()));
    // A transition runs inside its track (transitionDurationFits): a shorter track shortens it, so that what
    // the edit saves still reads back.
    if (mTransition != nullptr && !JxSecondsLEqualThan(mTransition->duration(), trackDuration(), true)) {
        // A 2 s transition on a track cut to 1 s becomes 1 s. It is set directly on the
        // transition, without going through the checks of setTransitionDuration.
        mTransition->setDuration(std::max(0.0, trackDuration()));
    }
    updateTimeLine();
}

double NQRenderTrackImpl::trackStartTime()
{
    return layerStartTime().seconds();
}

double NQRenderTrackImpl::trackDisplayTime()
{
    return layerInPoint().seconds();
}

double NQRenderTrackImpl::trackOffsetTime()
{
    // The offset is not stored but derived: in point 3 and start 2 give 1. Code that writes only
    // one of the two times changes the offset, so moves have to write both.
    return layerInPoint().seconds() - layerStartTime().seconds();
}

double NQRenderTrackImpl::trackDuration()
{
    return layerDuration().seconds();
}

bool NQRenderTrackImpl::visibleAtTime(double time)
{
    return visibleAt(TimeUnit(time, parentFrameRate()));
}

// ---- size, fit, flips, hit test ----

int NQRenderTrackImpl::trackWidth()
{
    return RenderAVLayer::width(false);
}

int NQRenderTrackImpl::trackHeight()
{
    return RenderAVLayer::height(false);
}

void NQRenderTrackImpl::fitToComposite(bool cover, int margin)
{
    NQEditChanged();
    RenderComp* comp = mComposite != nullptr ? mComposite->renderComp() : nullptr;
    const float compWidth = comp != nullptr ? static_cast<float>(comp->compWidth(false)) : 0.0f;
    const float compHeight = comp != nullptr ? static_cast<float>(comp->compHeight(false)) : 0.0f;
    // Position and rotation are reset before the size is known to be usable. A track without a
    // size is thus still centred and upright, and only its scale stays as it was.
    setTrackPosition(compWidth * 0.5f, compHeight * 0.5f);
    setTrackRotation(0.0f);
    const float w = static_cast<float>(trackWidth());
    const float h = static_cast<float>(trackHeight());
    // Guards the two divisions below against a size of zero, for example when the picture's size
    // is not known yet.
    if (w < 1.0f || h < 1.0f) {
        JXLogWarn("FitToComposite:track size is zero now!");
        return;
    }
    // The margin is taken off on both sides. An 800 x 800 track in a 1920 x 1080 comp with margin
    // 60 gives 1800 / 800 = 2.25 and 960 / 800 = 1.2: cover picks 2.25 and fills the frame,
    // otherwise 1.2 keeps the whole picture inside.
    const float sx = (compWidth - 2.0f * static_cast<float>(margin)) / w;
    const float sy = (compHeight - 2.0f * static_cast<float>(margin)) / h;
    const float s = cover ? std::max(sx, sy) : std::min(sx, sy);
    setTrackScale(s, s);
}

void NQRenderTrackImpl::setTrackVerticalFlip(bool flip)
{
    NQEditChanged();
    // exchange stores the new value and returns the old one in a single step, so the transform is
    // marked dirty only when the flip really changed.
    if (mVerticalFlip.exchange(flip) != flip) {
        mTransformDirty.store(true);
    }
}

void NQRenderTrackImpl::setTrackHorizontalFlip(bool flip)
{
    NQEditChanged();
    if (mHorizontalFlip.exchange(flip) != flip) {
        mTransformDirty.store(true);
    }
}

bool NQRenderTrackImpl::trackHitTest(float x, float y)
{
    // A track that is not shown at the current time cannot be hit, wherever its corners are.
    if (!visibleAtCurrentTime()) {
        return false;
    }
    const Vec2T<float> anchor = trackAnchorPoint();
    const float w = static_cast<float>(trackWidth());
    const float h = static_cast<float>(trackHeight());
    const NQJXAffine m = trackTransform();
    // The corners are taken relative to the anchor, going round the rectangle in order. The loop
    // below needs that order, since it treats neighbouring entries as edges.
    const float corners[4][2]
        = {{-anchor.x, -anchor.y}, {w - anchor.x, -anchor.y}, {w - anchor.x, h - anchor.y}, {-anchor.x, h - anchor.y}};
    float px[4];
    float py[4];
    for (int i = 0; i < 4; ++i) {
        // Applies the affine transform to each corner, so rotation, scale and flips are part of
        // the test and the outline may be any parallelogram.
        px[i] = m.a * corners[i][0] + m.c * corners[i][1] + m.tx;
        py[i] = m.b * corners[i][0] + m.d * corners[i][1] + m.ty;
    }
    bool inside = false;
    // Counts the edges that cross the point's height to its right; an odd number means inside. For
    // a square from 150 to 250 and the point (200, 200), only the right edge at x 250 counts, so
    // inside flips once.
    for (int i = 0, j = 3; i < 4; j = i++) {
        // An edge counts only if its ends lie on different sides of y. This also skips horizontal
        // edges before the division by the difference of their heights, which would be zero.
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) {
            inside = !inside;
        }
    }
    return inside;
}

// ---- transition hooks ----

bool NQRenderTrackImpl::hasTransition()
{
    // The object alone is not enough: obtainTransition makes it before any resource is set, and
    // removeTransition empties it without deleting it.
    return mTransition != nullptr && mTransition->hasPackage();
}

void NQRenderTrackImpl::removeTransition()
{
    NQEditChanged();
    if (mTransition != nullptr) {
        mTransition->removeResource();
    }
}

void NQRenderTrackImpl::setTransitionDuration(double duration)
{
    NQEditChanged();
    // The length is always checked against the track, but the texture budget only when there is a
    // package, because an empty transition has nothing to show. Without a transition object the
    // call changes nothing.
    if (mTransition != nullptr && transitionDurationFits(duration, trackDuration())
        && (!hasTransition() || admitTransition(duration, "setTransitionDuration"))) {
        mTransition->setDuration(duration);
    }
}

bool NQRenderTrackImpl::admitTransition(double duration, const char* what)
{
    NQCompositeImpl::ShownPlace place = shownPlace();
    place.transition = duration;
    return admitPlace(place, what);
}

double NQRenderTrackImpl::transitionDuration()
{
    return mTransition != nullptr ? mTransition->duration() : 0.0;
}

// ---- effect hosting ----

NQGenericEffectManager* NQRenderTrackImpl::genericEffectManager()
{
    return obtainManager(mGenericEffectManager, this);
}

bool NQRenderTrackImpl::checkEffectRequest(bool checkResource, bool resourceValid, int resourceType, int requiredType,
    bool refusedOnTextTrack, NQJX_ERROR_CODE* err)
{
    // The order decides which error is reported: an invalid resource first, then a wrong type,
    // then the text track. An invalid filter resource on a text track thus reports
    // NQJX_INVALID_RESOURCE. Success is not reported here but at the end of the add or copy.
    if (checkResource && !resourceValid) {
        NQReportError(err, NQJX_INVALID_RESOURCE);
        return false;
    }
    if (checkResource && resourceType != requiredType) {
        NQReportError(err, NQJX_INVALID_RESOURCE_TYPE);
        return false;
    }
    if (refusedOnTextTrack && trackType() == NQJXTrackTypeText) {
        NQReportError(err, NQJX_UNAVAILABLE_ON_TEXT_TRACK);
        return false;
    }
    return true;
}

NQJXGenericEffect* NQRenderTrackImpl::addGenericEffect(
    NQJXGenericEffectType type, double duration, int index, NQJX_ERROR_CODE* err)
{
    NQEditChanged();
    if (!checkEffectRequest(false, true, 0, 0, true, err)) {
        return nullptr;
    }
    // The manager is obtained only after the check has passed, so a refused request leaves the
    // track without a new manager. The other add calls keep the same order.
    return reportAdded(genericEffectManager()->addGenericEffect(type, index), duration, err);
}

NQJXGenericEffect* NQRenderTrackImpl::addGenericEffect(NQJXGenericEffectType type, double duration, int index)
{
    NQEditChanged();
    // The overloads without an error argument pass null and give the caller just the effect or
    // null.
    return addGenericEffect(type, duration, index, nullptr);
}

NQJXGenericEffect* NQRenderTrackImpl::addGenericEffectByCopy(NQJXGenericEffect* effect, int index, NQJX_ERROR_CODE* err)
{
    NQEditChanged();
    return copyHostedEffect(this, mGenericEffectManager, kGenericEffects, effect, index, err);
}

NQJXGenericEffect* NQRenderTrackImpl::addGenericEffectByCopy(NQJXGenericEffect* effect, int index)
{
    NQEditChanged();
    return addGenericEffectByCopy(effect, index, nullptr);
}

NQJXGenericEffect* NQRenderTrackImpl::getGenericEffect(const std::string& uuid)
{
    return findHostedEffect(mGenericEffectManager, kGenericEffects, uuid);
}

bool NQRenderTrackImpl::removeGenericEffect(const std::string& uuid)
{
    NQEditChanged();
    return removeHostedEffect(mGenericEffectManager, kGenericEffects, uuid);
}

void NQRenderTrackImpl::getGenericEffects(std::vector<NQJXGenericEffect*>& effects)
{
    listHostedEffects(mGenericEffectManager, kGenericEffects, effects);
}

size_t NQRenderTrackImpl::numGenericEffects()
{
    return countHostedEffects(mGenericEffectManager, kGenericEffects);
}

RenderComp* NQRenderTrackImpl::getEffectComp()
{
    // The same comp is handed out until markTrackContentChanged or releaseEffectHosting drops it,
    // so callers should ask again and not keep the pointer across a change of size.
    if (mEffectComp != nullptr) {
        return mEffectComp;
    }
    NQEditManagerInternal* edit = editManager();
    RenderManager* root = edit != nullptr ? edit->render() : nullptr;
    if (root == nullptr) {
        JXLogError("track effect comp needs an edit render root");
        return nullptr;
    }
    // The size is fixed when the comp is made, and the counter in the name keeps the comps of
    // different tracks apart in the root. Later removal goes by that name.
    mEffectComp = new RenderComp(
        root, trackWidthInner(), trackHeightInner(), 1000000UL, "track_effect_" + Unique::getUniqueCounter());
    // If the root does not take the comp, it is still this track's to delete, and the pointer is
    // cleared so that the next call tries again. Once registered, it is removed through the root
    // instead.
    if (!root->addComp(mEffectComp)) {
        JXLogError("track effect comp %s could not be registered", mEffectComp->name().c_str());
        delete mEffectComp;
        mEffectComp = nullptr;
        return nullptr;
    }
    mEffectComp->setFrameRate(parentFrameRate());
    mEffectComp->contentLoaded();
    return mEffectComp;
}

AVSource* NQRenderTrackImpl::getTextureSource()
{
    if (mTextureSource != nullptr) {
        return mTextureSource;
    }
    RenderManager* render = manager();
    if (render == nullptr) {
        return nullptr;
    }
    // Created without a texture; processPictureThroughEffects gives it the finished picture in
    // each frame. Its size is that of the track at this moment.
    const std::string key = render->createTextureSource(nullptr, ColorFormatRGBA, trackWidthInner(), trackHeightInner(),
        "t_texture_source_" + Unique::getUniqueCounter());
    mTextureSource = key.empty() ? nullptr : render->source(key);
    // The key is stored only together with a source that was really found, since it is compared
    // with sourceID() to tell whether the texture source is attached.
    mTextureSourceKey = mTextureSource != nullptr ? key : std::string();
    return mTextureSource;
}

void NQRenderTrackImpl::markTrackContentChanged()
{
    const int width = trackWidth();
    const int height = trackHeight();
    // Despite its name, only a change of width or height counts. With the same size, the comp, the
    // texture source and the managers are left as they are.
    if (width == mLastTrackWidth && height == mLastTrackHeight) {
        return;
    }
    mLastTrackWidth = width;
    mLastTrackHeight = height;
    NQEditManagerInternal* edit = editManager();
    if (mEffectComp != nullptr) {
        mEffectComp->clearLayer();
        const std::string name = mEffectComp->name();
        if (edit != nullptr) {
            // The removal is left to a task of the edit manager. It captures the manager and the
            // name by value, not this track, so it does not depend on the track still existing
            // when it runs. The root is asked for again and may be null by then.
            edit->addContextSafeTask([edit, name]() {
                if (RenderManager* root = edit->render()) {
                    root->removeComp(name, true);
                }
            });
        }
        // Cleared at once, without waiting for the task, so getEffectComp makes a new comp of the
        // new size under another name in the meantime.
        mEffectComp = nullptr;
    }
    if (mTextureSource != nullptr) {
        if (sourceID() == mTextureSourceKey) {
            // The track's own source comes back; the next frame puts a new texture source in its place.
            if (!mReplacedSourceKey.empty()) {
                setSourceID(mReplacedSourceKey, true);
            } else {
                removeSource();
            }
        }
        // The task needs its own copy of the key, because the member is cleared a few lines below.
        const std::string key = mTextureSourceKey;
        if (edit != nullptr) {
            edit->addContextSafeTask([edit, key]() {
                if (RenderManager* root = edit->render()) {
                    root->removeSource(key, true);
                }
            });
        }
        mTextureSource = nullptr;
        mTextureSourceKey.clear();
    }
    if (mFilterManager != nullptr) {
        mFilterManager->markTrackContentChanged();
    }
    if (mGenericEffectManager != nullptr) {
        mGenericEffectManager->markTrackContentChanged();
    }
    if (mVideoEffectManager != nullptr) {
        mVideoEffectManager->markTrackContentChanged();
    }
    if (mTrackAnimationManager != nullptr) {
        mTrackAnimationManager->markTrackContentChanged();
    }
    // The anchor is half the size, so a track that grows from 100 to 200 wide has its anchor moved
    // from 50 to 100 and needs a new transform.
    mTransformDirty.store(true);
}

TimeUnit NQRenderTrackImpl::effectTime(const TimeUnit& t)
{
    // Turns composite time into time since the track appeared, held inside the track. For a track
    // shown at 3 for 5 s, t = 4 gives 1, t = 1 gives 0, and t = 10 gives 4.999: the last step
    // keeps the time a millisecond short of the end.
    const double d = trackDuration();
    double e = std::min(d, t.seconds() - trackDisplayTime());
    e = std::max(e, 0.0);
    e = std::min(d - 0.001, e);
    return TimeUnit(e, t.fps());
}

void NQRenderTrackImpl::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers)
{
    RenderAVLayer::generateSourceTime(time, sourceTimes, visitedLayers);
    // Text tracks report source times for their animations only, in line with
    // processPictureThroughEffects, which skips the other effects for them.
    if (trackType() != NQJXTrackTypeText && mFilterManager != nullptr) {
        mFilterManager->generateSourceTime(effectTime(time), sourceTimes);
    }
    if (trackType() != NQJXTrackTypeText && mGenericEffectManager != nullptr) {
        mGenericEffectManager->generateSourceTime(effectTime(time), sourceTimes);
    }
    if (trackType() != NQJXTrackTypeText && mTransition != nullptr) {
        // The transition gets the time as it came in, while the managers get the track's effect
        // time. Passing effectTime here would give it a different clock.
        mTransition->generateSourceTime(time, sourceTimes);
    }
    if (mAnimationManager != nullptr) {
        mAnimationManager->generateSourceTime(effectTime(time), sourceTimes);
    }
    if (trackType() != NQJXTrackTypeText && mVideoEffectManager != nullptr) {
        mVideoEffectManager->generateSourceTime(effectTime(time), sourceTimes);
    }
}

void NQRenderTrackImpl::processPictureThroughEffects(const TimeUnit& t)
{
    // Tracks without effects show their source directly, again once their last effect is gone.
    const bool generic = mGenericEffectManager != nullptr && mGenericEffectManager->numGenericEffects() > 0;
    const bool filters = mFilterManager != nullptr && mFilterManager->numFilters() > 0;
    const bool videoEffects = mVideoEffectManager != nullptr && mVideoEffectManager->numVideoEffects() > 0;
    if (trackType() == NQJXTrackTypeText || (!generic && !filters && !videoEffects)) {
        // Puts the track's own source back only if the texture source is attached and an own
        // source was remembered. Otherwise the layer would go on showing the last picture made by
        // effects that are gone.
        if (!mTextureSourceKey.empty() && sourceID() == mTextureSourceKey && !mReplacedSourceKey.empty()) {
            setSourceID(mReplacedSourceKey, true);
        }
        return;
    }
    // The layer updates its source only after this call, and while the texture source is attached it holds the
    // previous frame's result: the track's own source is brought to this frame and read directly.
    std::shared_ptr<GLTexture> picture;
    AVSource* origin = layerSource();
    // From the second frame on, the layer's source is the texture source. Reading it would run the
    // effects over their own earlier result, so the own source is looked up by its remembered key.
    if (origin != nullptr && origin == mTextureSource && manager() != nullptr) {
        origin = mReplacedSourceKey.empty() ? nullptr : manager()->source(mReplacedSourceKey);
    }
    if (origin != nullptr && origin != mTextureSource && origin->isValid()) {
        // The update has to come before glTexture, so that the picture belongs to this frame. With
        // no usable source the picture stays null, and the effects are still called with it.
        origin->update(this, parentTimeToSourceTime(t), true);
        picture = origin->glTexture();
    }
    if (hasMask() && !isAdjustmentLayer()) {
        picture = getSourceTexture();
    }
    // The order is fixed: generic effects, then filters, then video effects, each working on the
    // output of the one before. Swapping them changes the result. All three get the same effect
    // time.
    if (generic) {
        picture = mGenericEffectManager->draw(effectTime(t), picture);
    }
    if (filters) {
        picture = mFilterManager->draw(effectTime(t), picture);
    }
    if (videoEffects) {
        // No host context is passed, since the track draws its own picture here.
        picture = mVideoEffectManager->draw(effectTime(t), picture, nullptr);
    }
    AVSource* target = getTextureSource();
    if (target == nullptr) {
        return;
    }
    // Runs when the texture source is not attached yet, or when another source was set since the
    // last frame. The own key must be saved before setSourceID overwrites it; afterwards it could
    // not be restored.
    if (sourceID() != mTextureSourceKey) {
        mReplacedSourceKey = sourceID();
        setSourceID(mTextureSourceKey, true);
    }
    target->setMainTexture(picture);
}

void NQRenderTrackImpl::releaseEffectHosting()
{
    // Each pointer is cleared right after its delete, so whatever asks the track during the rest
    // of the teardown finds no manager and not a stale one.
    delete mGenericEffectManager;
    mGenericEffectManager = nullptr;
    delete mFilterManager;
    mFilterManager = nullptr;
    delete mTransition;
    mTransition = nullptr;
    delete mAnimationManager;
    mAnimationManager = nullptr;
    delete mVideoEffectManager;
    mVideoEffectManager = nullptr;
    if (mTrackAnimationManager != nullptr) {
        // The track must not stay linked to a layer that is going away.
        setLinkedLayerID("");
        mLinkedToAnimateLayer = false;
        delete mTrackAnimationManager;
        mTrackAnimationManager = nullptr;
    }
    RenderManager* render = manager();
    if (mTextureSource != nullptr) {
        // The layer lets go of the texture source before the render manager removes it. If the own
        // source is attached instead, it is left alone here.
        if (sourceID() == mTextureSourceKey) {
            removeSource();
        }
        if (render != nullptr) {
            render->removeSource(mTextureSourceKey, true);
        }
        mTextureSource = nullptr;
    }
    if (mEffectComp != nullptr) {
        NQEditManagerInternal* edit = editManager();
        RenderManager* root = edit != nullptr ? edit->render() : nullptr;
        // The comp is emptied first and then removed from the root by name. Unlike in
        // markTrackContentChanged, this happens at once and not in a task.
        mEffectComp->clearLayer();
        if (root != nullptr) {
            root->removeComp(mEffectComp->name(), true);
        }
        mEffectComp = nullptr;
    }
}

// ---- filters ----

NQFilterManager* NQRenderTrackImpl::filterManager()
{
    return obtainManager(mFilterManager, this);
}

NQJXFilterEffect* NQRenderTrackImpl::addFilter(
    const NQJXResource& resource, double duration, int index, NQJX_ERROR_CODE* err)
{
    NQEditChanged();
    if (!checkEffectRequest(true, resource.isValid(), resource.resourceType(), NQJXResourceTypeFilter, true, err)) {
        return nullptr;
    }
    return reportAdded(filterManager()->addFilter(resource, index), duration, err);
}

NQJXFilterEffect* NQRenderTrackImpl::addFilter(const NQJXResource& resource, double duration, int index)
{
    NQEditChanged();
    return addFilter(resource, duration, index, nullptr);
}

NQJXFilterEffect* NQRenderTrackImpl::addFilterByCopy(NQJXFilterEffect* effect, int index, NQJX_ERROR_CODE* err)
{
    NQEditChanged();
    return copyHostedEffect(this, mFilterManager, kFilters, effect, index, err);
}

NQJXFilterEffect* NQRenderTrackImpl::addFilterByCopy(NQJXFilterEffect* effect, int index)
{
    NQEditChanged();
    return addFilterByCopy(effect, index, nullptr);
}

NQJXFilterEffect* NQRenderTrackImpl::getFilter(const std::string& uuid)
{
    return findHostedEffect(mFilterManager, kFilters, uuid);
}

bool NQRenderTrackImpl::removeFilter(const std::string& uuid)
{
    NQEditChanged();
    return removeHostedEffect(mFilterManager, kFilters, uuid);
}

void NQRenderTrackImpl::getFilters(std::vector<NQJXFilterEffect*>& effects)
{
    listHostedEffects(mFilterManager, kFilters, effects);
}

size_t NQRenderTrackImpl::numFilters()
{
    return countHostedEffects(mFilterManager, kFilters);
}

// ---- transition ----

NQTransitionEffectImpl* NQRenderTrackImpl::obtainTransition()
{
    // The new object has no package yet, so hasTransition stays false until setResource or
    // loadFromJson has given it one.
    if (mTransition == nullptr) {
        mTransition = new NQTransitionEffectImpl(this);
    }
    return mTransition;
}

bool NQRenderTrackImpl::setTransition(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* err)
{
    NQEditChanged();
    // Both checks come before obtainTransition and setResource, so a refused duration leaves the
    // present transition as it was.
    if (!transitionDurationFits(duration, trackDuration()) || !admitTransition(duration, "setTransition")) {
        NQReportError(err, NQJX_ERROR);
        return false;
    }
    // setResource gets err and reports the outcome itself. The duration is written only after it
    // succeeds.
    if (!obtainTransition()->setResource(resource, err)) {
        return false;
    }
    mTransition->setDuration(duration);
    return true;
}

bool NQRenderTrackImpl::setTransition(const NQJXResource& resource, double duration)
{
    NQEditChanged();
    return setTransition(resource, duration, nullptr);
}

bool NQRenderTrackImpl::setTransitionFromJson(const rapidjson::Value& json)
{
    obtainTransition()->loadFromJson(json);
    // The length of a transition is checked against its track as setTransitionDuration checks it.
    if (!transitionDurationFits(mTransition->duration(), trackDuration())) {
        // A saved length that does not fit is set to 0 and the transition is kept: 7 s on a 5 s
        // track loads as 0. This differs from setDuration, which shortens the transition to the
        // track's length.
        mTransition->setDuration(0.0);
    }
    return mTransition->isValid();
}

NQJXResource NQRenderTrackImpl::transitionResource()
{
    return hasTransition() ? mTransition->resource() : NQJXResource();
}

NQTransitionPackage* NQRenderTrackImpl::transitionPackage()
{
    if (mTransition == nullptr) {
        return nullptr;
    }
    // Hands out a plain pointer that the caller must not delete, as the package stays with the
    // transition. It is null if the package is missing or of another type.
    return dynamic_cast<NQTransitionPackage*>(mTransition->package().get());
}

std::shared_ptr<GLTexture> NQRenderTrackImpl::drawTransition(
    const TimeUnit& time, const std::shared_ptr<GLTexture>& outgoing, const std::shared_ptr<GLTexture>& incoming)
{
    // Null means that this track has no transition picture to offer. Text tracks give that answer
    // even when a transition object exists.
    if (mTransition == nullptr || trackType() == NQJXTrackTypeText) {
        return nullptr;
    }
    return mTransition->draw(time, outgoing, incoming);
}

void NQRenderTrackImpl::unprepareTransition()
{
    if (mTransition != nullptr) {
        mTransition->unprepare();
    }
}

// ---- video animations ----

NQAnimationManager* NQRenderTrackImpl::animationManager()
{
    return obtainManager(mAnimationManager, this);
}

NQJXAnimationEffect* NQRenderTrackImpl::addAnimation(
    const NQJXResource& resource, double duration, int index, NQJX_ERROR_CODE* err)
{
    NQEditChanged();
    // The type must match exactly, but text tracks are allowed, as the false argument says.
    if (!checkEffectRequest(
            true, resource.isValid(), resource.resourceType(), NQJXResourceTypeVideoAnimation, false, err)) {
        return nullptr;
    }
    return reportAdded(animationManager()->addAnimation(resource, index), duration, err);
}

NQJXAnimationEffect* NQRenderTrackImpl::addAnimation(const NQJXResource& resource, double duration, int index)
{
    NQEditChanged();
    return addAnimation(resource, duration, index, nullptr);
}

NQJXAnimationEffect* NQRenderTrackImpl::addAnimationByCopy(NQJXAnimationEffect* effect, int index, NQJX_ERROR_CODE* err)
{
    NQEditChanged();
    return copyHostedEffect(this, mAnimationManager, kAnimations, effect, index, err);
}

NQJXAnimationEffect* NQRenderTrackImpl::addAnimationByCopy(NQJXAnimationEffect* effect, int index)
{
    NQEditChanged();
    return addAnimationByCopy(effect, index, nullptr);
}

NQJXAnimationEffect* NQRenderTrackImpl::getAnimation(const std::string& uuid)
{
    return findHostedEffect(mAnimationManager, kAnimations, uuid);
}

bool NQRenderTrackImpl::removeAnimation(const std::string& uuid)
{
    NQEditChanged();
    return removeHostedEffect(mAnimationManager, kAnimations, uuid);
}

void NQRenderTrackImpl::getAnimations(std::vector<NQJXAnimationEffect*>& effects)
{
    listHostedEffects(mAnimationManager, kAnimations, effects);
}

size_t NQRenderTrackImpl::numAnimations()
{
    return countHostedEffects(mAnimationManager, kAnimations);
}

bool NQRenderTrackImpl::hasVideoAnimationAtTime(double seconds)
{
    return mAnimationManager != nullptr && mAnimationManager->visibleAtTime(seconds);
}

std::shared_ptr<GLTexture> NQRenderTrackImpl::drawVideoAnimation(
    const TimeUnit& time, const std::shared_ptr<GLTexture>& picture)
{
    // Without a manager the picture comes back unchanged, so callers can chain this call without
    // asking first whether there are animations.
    return mAnimationManager != nullptr ? mAnimationManager->draw(time, picture) : picture;
}

void NQRenderTrackImpl::unprepareVideoAnimation()
{
    if (mAnimationManager != nullptr) {
        mAnimationManager->unprepare();
    }
}

void NQRenderTrackImpl::generateVideoAnimationSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes)
{
    if (mAnimationManager != nullptr) {
        // The time is passed on as given. generateSourceTime converts it with effectTime first, so
        // a caller of this method has to supply the animation's own time.
        mAnimationManager->generateSourceTime(time, sourceTimes);
    }
}

// ---- track animations ----

NQTrackAnimationManager* NQRenderTrackImpl::trackAnimationManager()
{
    return obtainManager(mTrackAnimationManager, this);
}

NQJXTrackAnimationEffect* NQRenderTrackImpl::addTrackAnimation(
    const NQJXResource& resource, double duration, int index, NQJX_ERROR_CODE* err)
{
    NQEditChanged();
    if (!checkEffectRequest(
            true, resource.isValid(), resource.resourceType(), NQJXResourceTypeTrackAnimation, false, err)) {
        return nullptr;
    }
    // The duration goes into the add call itself and not through setDuration afterwards, so
    // reportAdded does not fit here. A null result is also reported as NQJX_INVALID_RESOURCE and
    // not as NQJX_ERROR.
    NQTrackAnimationEffectImpl* effect = trackAnimationManager()->addTrackAnimation(resource, duration, index);
    if (effect == nullptr) {
        NQReportError(err, NQJX_INVALID_RESOURCE);
        return nullptr;
    }
    NQReportSuccess(err);
    return effect;
}

NQJXTrackAnimationEffect* NQRenderTrackImpl::addTrackAnimation(const NQJXResource& resource, double duration, int index)
{
    NQEditChanged();
    return addTrackAnimation(resource, duration, index, nullptr);
}

NQJXTrackAnimationEffect* NQRenderTrackImpl::addTrackAnimationByCopy(
    NQJXTrackAnimationEffect* effect, int index, NQJX_ERROR_CODE* err)
{
    NQEditChanged();
    return copyHostedEffect(this, mTrackAnimationManager, kTrackAnimations, effect, index, err);
}

NQJXTrackAnimationEffect* NQRenderTrackImpl::addTrackAnimationByCopy(NQJXTrackAnimationEffect* effect, int index)
{
    NQEditChanged();
    return addTrackAnimationByCopy(effect, index, nullptr);
}

NQJXTrackAnimationEffect* NQRenderTrackImpl::getTrackAnimation(const std::string& uuid)
{
    return findHostedEffect(mTrackAnimationManager, kTrackAnimations, uuid);
}

bool NQRenderTrackImpl::removeTrackAnimation(const std::string& uuid)
{
    NQEditChanged();
    return removeHostedEffect(mTrackAnimationManager, kTrackAnimations, uuid);
}

void NQRenderTrackImpl::getTrackAnimations(std::vector<NQJXTrackAnimationEffect*>& effects)
{
    listHostedEffects(mTrackAnimationManager, kTrackAnimations, effects);
}

size_t NQRenderTrackImpl::numTrackAnimationEffects()
{
    return countHostedEffects(mTrackAnimationManager, kTrackAnimations);
}

void NQRenderTrackImpl::addLayersToComp(RenderComp* comp)
{
    comp->addLayer(this, false, LayerGroupContent);
    // A count above 0 implies that the manager exists, which the next two lines rely on. The
    // parent and animate layers are added only then; the destructor takes the same three layers
    // out again if they are still listed.
    if (numTrackAnimationEffects() > 0) {
        comp->addLayer(mTrackAnimationManager->parentLayer(), false, LayerGroupContent);
        comp->addLayer(mTrackAnimationManager->animateLayer(), false, LayerGroupContent);
    }
}

// ---- video effects ----

NQVideoEffectManager* NQRenderTrackImpl::videoEffectManager()
{
    return obtainManager(mVideoEffectManager, this);
}

NQJXVideoEffect* NQRenderTrackImpl::addVideoEffect(
    const NQJXResource& resource, double duration, int index, NQJX_ERROR_CODE* err)
{
    NQEditChanged();
    // Checks validity, type and text track in that order before the manager is touched, so a
    // failed request changes nothing on the track.
    if (!checkEffectRequest(
            true, resource.isValid(), resource.resourceType(), NQJXResourceTypeVideoEffect, true, err)) {
        return nullptr;
    }
    return reportAdded(videoEffectManager()->addVideoEffect(resource, index), duration, err);
}

NQJXVideoEffect* NQRenderTrackImpl::addVideoEffect(const NQJXResource& resource, double duration, int index)
{
    NQEditChanged();
    return addVideoEffect(resource, duration, index, nullptr);
}

NQJXVideoEffect* NQRenderTrackImpl::addVideoEffect(
    const NQJXResource& resource, double duration, NQJXEffectSizeAdaptType adapt, int index, NQJX_ERROR_CODE* err)
{
    NQEditChanged();
    if (!checkEffectRequest(
            true, resource.isValid(), resource.resourceType(), NQJXResourceTypeVideoEffect, true, err)) {
        return nullptr;
    }
    // The size adaption is given to the manager when the effect is made, the duration only once
    // the effect exists. Apart from adapt, the path is the same as in the overload without it.
    return reportAdded(videoEffectManager()->addVideoEffect(resource, adapt, index), duration, err);
}

NQJXVideoEffect* NQRenderTrackImpl::addVideoEffect(
    const NQJXResource& resource, double duration, NQJXEffectSizeAdaptType adapt, int index)
{
    NQEditChanged();
    return addVideoEffect(resource, duration, adapt, index, nullptr);
}

NQJXVideoEffect* NQRenderTrackImpl::addVideoEffectByCopy(NQJXVideoEffect* effect, int index, NQJX_ERROR_CODE* err)
{
    NQEditChanged();
    // The flag in kVideoEffects makes this refuse text tracks, just as addVideoEffect does for a
    // new effect.
    return copyHostedEffect(this, mVideoEffectManager, kVideoEffects, effect, index, err);
}

NQJXVideoEffect* NQRenderTrackImpl::addVideoEffectByCopy(NQJXVideoEffect* effect, int index)
{
    NQEditChanged();
    return addVideoEffectByCopy(effect, index, nullptr);
}

NQJXVideoEffect* NQRenderTrackImpl::getVideoEffect(const std::string& uuid)
{
    return findHostedEffect(mVideoEffectManager, kVideoEffects, uuid);
}

bool NQRenderTrackImpl::removeVideoEffect(const std::string& uuid)
{
    NQEditChanged();
    // The manager remains even when its last effect is removed. processPictureThroughEffects goes
    // by the number of effects and not by the manager, so the track then returns to its own
    // source.
    return removeHostedEffect(mVideoEffectManager, kVideoEffects, uuid);
}

void NQRenderTrackImpl::getVideoEffects(std::vector<NQJXVideoEffect*>& effects)
{
    listHostedEffects(mVideoEffectManager, kVideoEffects, effects);
}

size_t NQRenderTrackImpl::numVideoEffects()
{
    return countHostedEffects(mVideoEffectManager, kVideoEffects);
}

} // namespace NQEdit
