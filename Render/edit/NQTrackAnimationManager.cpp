/*
 * Keeps the animations of one track and, for a given time, writes a single one of them onto the
 * animate layer. A new effect goes into the list under mMutex; updateTrackAnimation then picks the
 * effect for the time, cycleTime turns track seconds into a time inside the package's cycle, and
 * the effect samples itself there. The lock covers work on the list, while the sampling and the
 * JSON writing run after it is released. The manager owns its effects and both layers.
 */
#include "edit/NQTrackAnimationManager.h"

#include <algorithm>
#include <cmath>

#include "core/JxSeconds.h"
#include "edit/NQEffectManagerList.h"
#include "edit/NQTrackAnimationEffectImpl.h"
#include "edit/NQVisualTrack.h"
#include "properties/JsonMembers.h"
#include "runtime/RenderManager.h"
#include "tree/RenderNullLayer.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;
using TrackAnimationList = NQEffectManagerList<NQTrackAnimationEffectImpl>;

namespace {

// The time inside one cycle of length d for an effect at track seconds t; false when nothing is to be written.
// A zero-length cycle or window has no usable position in it and gives 0.
bool cycleTime(NQTrackAnimationEffectImpl* effect, double t, double& local)
{
    // With d = 2, s = 1 and t = 2.5, Loop gives 1.5, and LoopWithSpeed at speed 2 gives 3 wrapped
    // to 1. Stretch over a window of 4 gives 1.5 / 4 * 2 = 0.75. Once gives 1.5 and stays at 2
    // from t = 3 on, so the last pose holds.
    const double d = effect->cycleDuration();
    const double s = effect->rawStartTime();
    const double window = effect->rawDuration();
    switch (effect->extendType()) {
    case NQJXEffectTimeExtendLoopWithSpeed:
        local = d > 0.0 ? JxSecondsMod((t - s) * static_cast<double>(effect->speed()), d, true) : 0.0;
        break;
    case NQJXEffectTimeExtendLoop:
        local = d > 0.0 ? JxSecondsMod(t - s, d, true) : 0.0;
        break;
    case NQJXEffectTimeExtendStretch:
        local = window > 0.0 ? (t - s) / window * d : 0.0;
        break;
    case NQJXEffectTimeExtendOnce:
        local = std::min(d, t - s);
        break;
    default:
        return false;
    }
    // An infinite or NaN result would reach the keyframe sampling as a time, so it falls back to
    // the start of the cycle.
    if (!std::isfinite(local)) {
        local = 0.0;
    }
    return true;
}

} // namespace

NQTrackAnimationManager::NQTrackAnimationManager(NQRenderTrackImpl* track)
    : mTrack(track)
{
    RenderComp* root = track != nullptr ? track->manager() : nullptr;
    mAnimateLayer = new RenderNullLayer(root);
    mParentLayer = new RenderNullLayer(root);
    // The link is made by layer ID, so the parent layer has to exist first.
    mAnimateLayer->setLinkedLayerID(mParentLayer->layerID(), false);
}

// Each effect is cloned for the new track, so the two managers share none. A clone that is not
// valid is dropped, which can leave this list shorter than the source's.
NQTrackAnimationManager::NQTrackAnimationManager(NQRenderTrackImpl* track, NQTrackAnimationManager* other)
    : NQTrackAnimationManager(track)
{
    if (other == nullptr) {
        return;
    }
    std::vector<NQTrackAnimationEffectImpl*> effects;
    other->getTrackAnimations(effects);
    for (NQTrackAnimationEffectImpl* effect : effects) {
        addTrackAnimationByCopy(effect, -1);
    }
}

// Effects still listed are deleted at once here, not deferred as in removeTrackAnimation, so no
// draw may be using them any more.
NQTrackAnimationManager::~NQTrackAnimationManager()
{
    delete mAnimateLayer;
    delete mParentLayer;
    std::list<NQTrackAnimationEffectImpl*> effects;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        effects.swap(mAnimations);
    }
    for (NQTrackAnimationEffectImpl* effect : effects) {
        delete effect;
    }
}

size_t NQTrackAnimationManager::numTrackAnimations()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mAnimations.size();
}

// Takes ownership of effect. One that is not valid is deleted here, so callers must go on with the
// returned pointer and not the one they passed in.
NQTrackAnimationEffectImpl* NQTrackAnimationManager::insertValid(NQTrackAnimationEffectImpl* effect, int index)
{
    if (!effect->isValid()) {
        delete effect;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    TrackAnimationList::insertAt(mAnimations, effect, index);
    return effect;
}

NQTrackAnimationEffectImpl* NQTrackAnimationManager::addTrackAnimation(
    const NQJXResource& resource, double duration, int index)
{
    return insertValid(new NQTrackAnimationEffectImpl(mTrack, resource, duration), index);
}

NQTrackAnimationEffectImpl* NQTrackAnimationManager::addTrackAnimation(
    const NQJXResource& resource, NQJXEffectTimeFollowType followType, double duration, int index)
{
    auto* effect = new NQTrackAnimationEffectImpl(mTrack, resource, duration);
    // Set before the insertion, so that no other thread finds the effect in the list with its
    // earlier follow type.
    effect->setEffectFollowType(followType);
    return insertValid(effect, index);
}

NQTrackAnimationEffectImpl* NQTrackAnimationManager::addTrackAnimationByCopy(
    NQTrackAnimationEffectImpl* effect, int index)
{
    return effect != nullptr ? insertValid(new NQTrackAnimationEffectImpl(mTrack, effect), index) : nullptr;
}

// Skips the validity check of insertValid. An effect that is not valid still counts in
// numTrackAnimations and is written by toJson, but updateTrackAnimation passes over it.
NQTrackAnimationEffectImpl* NQTrackAnimationManager::addTrackAnimationFromJson(const rapidjson::Value& json, int index)
{
    auto* effect = new NQTrackAnimationEffectImpl(mTrack, json);
    std::lock_guard<std::mutex> lock(mMutex);
    TrackAnimationList::insertAt(mAnimations, effect, index);
    return effect;
}

bool NQTrackAnimationManager::removeTrackAnimation(const std::string& uuid)
{
    NQTrackAnimationEffectImpl* effect = nullptr;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        effect = TrackAnimationList::unlink(
            mAnimations, [&uuid](NQTrackAnimationEffectImpl* e) { return e->uuid() == uuid; });
    }
    if (effect == nullptr) {
        return false;
    }
    // updateTrackAnimation goes on using its chosen effect after releasing the lock, so the
    // unlinked effect is handed over for later deletion instead of being deleted here.
    TrackAnimationList::deleteLater(mTrack != nullptr ? mTrack->editManager() : nullptr, effect);
    return true;
}

NQTrackAnimationEffectImpl* NQTrackAnimationManager::getTrackAnimation(const std::string& uuid)
{
    std::lock_guard<std::mutex> lock(mMutex);
    return TrackAnimationList::find(mAnimations, uuid);
}

void NQTrackAnimationManager::getTrackAnimations(std::vector<NQTrackAnimationEffectImpl*>& effects)
{
    std::lock_guard<std::mutex> lock(mMutex);
    TrackAnimationList::copyTo(mAnimations, effects);
}

// Rebuilds every effect whatever the width; the check made while updating reacts to a changed
// width alone. The list lock is held throughout and is not recursive, so the rebuild must not call
// back into this manager.
void NQTrackAnimationManager::markTrackContentChanged()
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (NQTrackAnimationEffectImpl* effect : mAnimations) {
        effect->generateRescaleTransform();
    }
}

bool NQTrackAnimationManager::updateTrackAnimation(double seconds)
{
    NQTrackAnimationEffectImpl* chosen = nullptr;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (NQTrackAnimationEffectImpl* effect : mAnimations) {
            if (effect->enabled && effect->isValid() && effect->visibleAtTime(seconds)) {
                // No break here: a later match replaces an earlier one, so with A and B both
                // visible, in that order, B is chosen.
                chosen = effect;
            }
        }
    }
    if (chosen == nullptr) {
        return false;
    }
    double local = 0.0;
    if (cycleTime(chosen, seconds, local)) {
        // Has to come before the sampling, or the pose would be scaled for the old track width.
        chosen->updateRescaleForTrackWidth();
        chosen->processTransformData(local, mAnimateLayer);
    }
    // Also true when the extend type gave no time: an animation applies, but the animate layer
    // keeps what it held.
    return true;
}

void NQTrackAnimationManager::updateTimeLine()
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (NQTrackAnimationEffectImpl* effect : mAnimations) {
        effect->updateTimeLine();
    }
}

void NQTrackAnimationManager::toJson(Writer& writer)
{
    std::vector<NQTrackAnimationEffectImpl*> effects;
    getTrackAnimations(effects);
    writer.StartObject();
    writer.Key("t_anims");
    writer.StartArray();
    for (NQTrackAnimationEffectImpl* effect : effects) {
        effect->toJson(writer);
    }
    writer.EndArray();
    writer.EndObject();
}

// Adds to the animations already present; nothing is cleared first, so loading twice lists them
// twice.
void NQTrackAnimationManager::loadFromJson(const rapidjson::Value& json)
{
    NQVideoEngine::Core::JsonMembers(json, "track animations json")
        .eachObject("t_anims", [this](const rapidjson::Value& element) { addTrackAnimationFromJson(element, -1); });
}

} // namespace NQEdit
