/*
 * Owns the generic effects of one track and draws the active ones as a chain, each taking the
 * texture the previous one produced. New effects are made through the registered kinds, whether
 * from a type, another effect or JSON, and enter the list through insert. The mutex guards the
 * list, not the effects: methods that work on several effects copy the pointers under the lock and
 * then run without it. Removal unlinks under the lock and releases afterwards.
 */
#include "edit/NQGenericEffectManager.h"

#include <algorithm>

#include "core/TimeUnit.h"
#include "core/corelog.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQEffectManagerList.h"
#include "edit/NQGenericEffectImpl.h"
#include "edit/NQVisualTrack.h"
#include "effects/face/FaceBeauty.h"
#include "effects/face/FaceReshape.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLRenderDestination.h"
#include "properties/JsonMembers.h"
#include "tree/RenderEffect.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;
using ListOps = NQEffectManagerList<NQGenericEffectImpl>;

namespace {

bool inTypeRange(int type)
{
    // Depends on the order of the enum: a type placed outside these two ends is refused by
    // addGenericEffect and by JSON loading, even if a kind is registered for it.
    return type >= NQJXGenericEffectColorAdjustment && type <= NQJXGenericEffectColorMatrix;
}

} // namespace

NQGenericEffectManager::NQGenericEffectManager(NQRenderTrackImpl* track)
    : mTrack(track)
{
}

NQGenericEffectManager::NQGenericEffectManager(NQRenderTrackImpl* track, NQGenericEffectManager* other)
    : mTrack(track)
{
    if (other == nullptr) {
        return;
    }
    // The other manager's mutex is held just while its pointers are copied. Each source is then
    // rebuilt for this track, so the two managers share no effect; one whose type has no
    // registered kind is left out.
    std::vector<NQGenericEffectImpl*> sources;
    other->getGenericEffects(sources);
    for (NQGenericEffectImpl* source : sources) {
        addGenericEffectByCopy(source, -1);
    }
}

NQGenericEffectManager::~NQGenericEffectManager()
{
    // Removed effects have already left the list, so they are not deleted a second time here.
    for (NQGenericEffectImpl* effect : mEffects) {
        delete effect;
    }
}

NQGenericEffectImpl* NQGenericEffectManager::insert(NQGenericEffectImpl* effect, int index)
{
    // A kind's copy function returns null when the source is of another class. Passing that
    // through here spares the callers a check of their own.
    if (effect == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    ListOps::insertAt(mEffects, effect, index);
    return effect;
}

// Searches in list order. The lock ends on return, so it does not cover the caller's use of the
// pointer.
NQGenericEffectImpl* NQGenericEffectManager::firstOfType(int type) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (NQGenericEffectImpl* effect : mEffects) {
        if (effect->genericEffectType() == type) {
            return effect;
        }
    }
    return nullptr;
}

NQGenericEffectImpl* NQGenericEffectManager::addGenericEffect(NQJXGenericEffectType type, int index)
{
    if (!inTypeRange(type)) {
        return nullptr;
    }
    if (type == NQJXGenericEffectFaceReshape) {
        NQGenericEffectImpl* existing = firstOfType(type);
        // An existing effect blocks a second one only if its engine effect really is a
        // FaceReshape. Asking for it may create it, as internalEffect works on first use.
        if (existing != nullptr && dynamic_cast<FaceReshape*>(existing->internalEffect()) != nullptr) {
            JXLogError("Only one face reshape effect can be added");
            return nullptr;
        }
        // A media track is required, so a manager without a track refuses this type as well.
        if (mTrack == nullptr || mTrack->trackType() != NQJXTrackTypeMedia) {
            JXLogError("Only media track can add face reshape effect.");
            return nullptr;
        }
    } else if (type == NQJXGenericEffectNewFaceBeauty) {
        NQGenericEffectImpl* existing = firstOfType(type);
        if (existing != nullptr && dynamic_cast<FaceBeauty*>(existing->internalEffect()) != nullptr) {
            JXLogError("Only one face beauty effect can be added");
            return nullptr;
        }
        if (mTrack == nullptr || mTrack->trackType() != NQJXTrackTypeMedia) {
            JXLogError("Only media track can add face face beauty effect.");
            return nullptr;
        }
    }
    const NQGenericEffectImpl::Kind* kind = NQGenericEffectImpl::findKind(type);
    // A type can lie inside the range and still have no registered kind.
    if (kind == nullptr) {
        JXLogError("generic effect type %d is not available", static_cast<int>(type));
        return nullptr;
    }
    return insert(kind->create(mTrack), index);
}

NQGenericEffectImpl* NQGenericEffectManager::addGenericEffectByCopy(NQGenericEffectImpl* other, int index)
{
    if (other == nullptr) {
        return nullptr;
    }
    const NQGenericEffectImpl::Kind* kind = NQGenericEffectImpl::findKind(other->genericEffectType());
    if (kind == nullptr) {
        return nullptr;
    }
    return insert(kind->copy(mTrack, other), index);
}

NQGenericEffectImpl* NQGenericEffectManager::addGenericEffectFromJson(const rapidjson::Value& json, int index)
{
    // The type is read ahead of everything else because it selects the class to build; that
    // class's constructor then reads the whole object, base fields included.
    const rapidjson::Value* gen = JsonMembers(json, "generic effect json").child("gen");
    int type = 0;
    if (gen == nullptr || !JsonMembers(*gen, "generic effect \"gen\"").integer("g_type", type) || !inTypeRange(type)) {
        return nullptr;
    }
    const NQGenericEffectImpl::Kind* kind = NQGenericEffectImpl::findKind(type);
    if (kind == nullptr) {
        return nullptr;
    }
    return insert(kind->fromJson(mTrack, json), index);
}

// Expects an effect that is already out of the list. Null means the search found nothing and
// becomes the false result of both removeGenericEffect overloads.
bool NQGenericEffectManager::unlinkAndRelease(NQGenericEffectImpl* effect)
{
    if (effect == nullptr) {
        return false;
    }
    ListOps::deleteLater(mTrack != nullptr ? mTrack->editManager() : nullptr, effect);
    return true;
}

bool NQGenericEffectManager::removeGenericEffect(NQGenericEffectImpl* effect)
{
    NQGenericEffectImpl* unlinked = nullptr;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The predicate compares addresses without following the argument, so a pointer that is
        // not in this list simply yields false.
        unlinked = ListOps::unlink(mEffects, [effect](NQGenericEffectImpl* e) { return e == effect; });
    }
    return unlinkAndRelease(unlinked);
}

bool NQGenericEffectManager::removeGenericEffect(const std::string& uuid)
{
    NQGenericEffectImpl* unlinked = nullptr;
    {
        // The inner block ends the lock before the release below, so the mutex is not held while
        // the effect is handed to deleteLater.
        std::lock_guard<std::mutex> lock(mMutex);
        unlinked = ListOps::unlink(mEffects, [&uuid](NQGenericEffectImpl* e) { return e->uuid() == uuid; });
    }
    return unlinkAndRelease(unlinked);
}

NQGenericEffectImpl* NQGenericEffectManager::getGenericEffect(const std::string& uuid)
{
    std::lock_guard<std::mutex> lock(mMutex);
    return ListOps::find(mEffects, uuid);
}

// The copied pointers stay owned by the manager; out is a snapshot and does not follow later
// additions or removals.
void NQGenericEffectManager::getGenericEffects(std::vector<NQGenericEffectImpl*>& out)
{
    std::lock_guard<std::mutex> lock(mMutex);
    ListOps::copyTo(mEffects, out);
}

size_t NQGenericEffectManager::numGenericEffects()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mEffects.size();
}

void NQGenericEffectManager::updateTimeline()
{
    std::vector<NQGenericEffectImpl*> effects;
    getGenericEffects(effects);
    for (NQGenericEffectImpl* effect : effects) {
        effect->updateTimeLine();
    }
}

void NQGenericEffectManager::unprepare()
{
    std::vector<NQGenericEffectImpl*> effects;
    getGenericEffects(effects);
    for (NQGenericEffectImpl* effect : effects) {
        if (RenderEffect* engine = effect->internalEffect()) {
            engine->unprepare();
        }
    }
}

void NQGenericEffectManager::generateSourceTime(
    const TimeUnit& t, std::map<std::string, std::vector<double>>& sourceTimes)
{
    std::vector<NQGenericEffectImpl*> effects;
    getGenericEffects(effects);
    for (NQGenericEffectImpl* effect : effects) {
        // Effects without a positive duration, or not visible at t, contribute no source times.
        if (effect->rawDuration() > 0.0 && effect->visibleAtTime(t.seconds())) {
            effect->generateSourceTime(t, sourceTimes);
        }
    }
}

void NQGenericEffectManager::loadFromJson(const rapidjson::Value& json)
{
    // Adds to the effects already present. An item that is refused returns null and the result is
    // ignored, so the remaining items still load.
    JsonMembers(json, "generic effects json").eachObject("gens", [this](const rapidjson::Value& item) {
        addGenericEffectFromJson(item, -1);
    });
}

void NQGenericEffectManager::toJson(Writer& writer)
{
    std::vector<NQGenericEffectImpl*> effects;
    getGenericEffects(effects);
    writer.StartObject();
    writer.Key("gens");
    writer.StartArray();
    // Written in list order under the key that loadFromJson reads.
    for (NQGenericEffectImpl* effect : effects) {
        effect->toJson(writer);
    }
    writer.EndArray();
    writer.EndObject();
}

FaceReshape* NQGenericEffectManager::getFaceReshapeEffect() const
{
    NQGenericEffectImpl* effect = firstOfType(NQJXGenericEffectFaceReshape);
    // Null both when the track has no such effect and when its engine effect is of another class.
    return effect != nullptr ? dynamic_cast<FaceReshape*>(effect->internalEffect()) : nullptr;
}

FaceBeauty* NQGenericEffectManager::getFaceBeautyEffect() const
{
    NQGenericEffectImpl* effect = firstOfType(NQJXGenericEffectNewFaceBeauty);
    return effect != nullptr ? dynamic_cast<FaceBeauty*>(effect->internalEffect()) : nullptr;
}

// Returns the last texture drawn successfully, or input itself when nothing was drawn.
std::shared_ptr<GLTexture> NQGenericEffectManager::draw(const TimeUnit& t, const std::shared_ptr<GLTexture>& input)
{
    std::vector<NQGenericEffectImpl*> effects;
    getGenericEffects(effects);
    std::vector<NQGenericEffectImpl*> chain;
    for (NQGenericEffectImpl* effect : effects) {
        RenderEffect* engine = effect->internalEffect();
        // Chain members are sure to have an engine effect, which the drawing loop below relies on.
        // Those disabled or outside their time are unprepared on each draw instead.
        if (effect->enabled && engine != nullptr && effect->visibleAtTime(t.seconds())) {
            chain.push_back(effect);
        } else if (engine != nullptr) {
            engine->unprepare();
        }
    }
    const auto moveFirstToFront = [&chain](int type) {
        auto it = std::find_if(chain.begin(), chain.end(),
            [type](NQGenericEffectImpl* effect) { return effect->genericEffectType() == type; });
        if (it != chain.end()) {
            // Rotating this one range moves the found element to the front and keeps the others in
            // their order.
            std::rotate(chain.begin(), it, it + 1);
        }
    };
    // The second call wins the front place: matrix, reshape, beauty, convolution becomes reshape,
    // matrix, beauty, convolution and then beauty, reshape, matrix, convolution. Swapping the two
    // calls would run reshape before beauty.
    moveFirstToFront(NQJXGenericEffectFaceReshape);
    moveFirstToFront(NQJXGenericEffectNewFaceBeauty);

    std::shared_ptr<GLTexture> result = input;
    if (chain.empty() || mTrack == nullptr) {
        return result;
    }
    const int width = mTrack->convertByResolutionRatio(mTrack->trackWidthInner());
    const int height = mTrack->convertByResolutionRatio(mTrack->trackHeightInner());
    std::shared_ptr<GLFrameBufferManager> buffers = mTrack->frameBufferManager();
    if (!buffers || width <= 0 || height <= 0) {
        return result;
    }
    std::shared_ptr<GLRenderDestination> destination = buffers->currentDestination();
    // Remembers whether the destination was pushed here, so that a destination belonging to the
    // caller is not popped at the end.
    const bool pushed = !destination;
    if (pushed) {
        destination = std::make_shared<GLRenderDestination>(width, height);
        buffers->pushDestination(destination);
    }
    // save and restore enclose the loop because setTexture redirects a destination that an outer
    // draw may still be using.
    destination->save();
    for (NQGenericEffectImpl* effect : chain) {
        // A texture per effect is needed because result is read while the new one is being drawn
        // into.
        std::shared_ptr<GLTexture> texture = mTrack->generateTexture(width, height);
        if (!texture) {
            // Without a texture this effect is skipped and the next one continues from the same
            // result.
            continue;
        }
        destination->setTexture(texture);
        // result moves on only after a successful draw, so a failed effect drops out of the chain:
        // if the second of three fails, the third receives the first one's output.
        if (effect->internalEffect()->draw(result, t)) {
            result = texture;
        }
    }
    destination->restore();
    if (pushed) {
        buffers->popDestination();
    }
    return result;
}

} // namespace NQEdit
