/*
 * Keeps one track's animations in a list of owned pointers and draws one of them with the track's
 * picture. The add paths build an effect and pass it to insert, which stores it or deletes it when
 * it is not valid. While drawing, pending renders are taken over first, then the last eligible
 * animation is chosen, and its layer is put alone into a comp whose output becomes the result. The
 * list is guarded by mMutex. Removal unlinks under that lock and disposes of the animation
 * afterwards.
 */
#include "edit/NQAnimationManager.h"

#include <algorithm>

#include "core/TimeUnit.h"
#include "edit/NQAnimationEffectImpl.h"
#include "edit/NQBaseEffectLayer.h"
#include "edit/NQEffectManagerList.h"
#include "edit/NQVisualTrack.h"
#include "media/AVSource.h"
#include "properties/JsonMembers.h"
#include "tree/RenderComp.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;
using AnimationList = NQEffectManagerList<NQAnimationEffectImpl>;

NQAnimationManager::NQAnimationManager(NQRenderTrackImpl* track)
    : mTrack(track)
{
}

NQAnimationManager::NQAnimationManager(NQRenderTrackImpl* track, NQAnimationManager* other)
    : mTrack(track)
{
    if (other == nullptr) {
        return;
    }
    // The pointers are copied under the other manager's lock, but the effects are built after it
    // is released, so the other's animations must stay alive until the loop ends.
    std::vector<NQAnimationEffectImpl*> animations;
    other->getAnimations(animations);
    for (NQAnimationEffectImpl* animation : animations) {
        addAnimationByCopy(animation, -1);
    }
}

NQAnimationManager::~NQAnimationManager()
{
    release();
}

// Takes ownership of the animation. A caller must not touch its pointer after a null return,
// because the object is already deleted.
NQAnimationEffectImpl* NQAnimationManager::insert(NQAnimationEffectImpl* animation, int index)
{
    if (!animation->isValid()) {
        delete animation;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    AnimationList::insertAt(mAnimations, animation, index);
    return animation;
}

NQAnimationEffectImpl* NQAnimationManager::addAnimation(const NQJXResource& resource, int index)
{
    auto* animation = new NQAnimationEffectImpl(mTrack);
    // The result is ignored on purpose of the next step: a resource that leaves the animation
    // invalid is caught by the isValid test in insert.
    animation->setResource(resource, nullptr);
    return insert(animation, index);
}

NQAnimationEffectImpl* NQAnimationManager::addAnimationByCopy(NQAnimationEffectImpl* other, int index)
{
    return other != nullptr ? insert(new NQAnimationEffectImpl(mTrack, other), index) : nullptr;
}

NQAnimationEffectImpl* NQAnimationManager::addAnimationFromJson(const rapidjson::Value& json, int index)
{
    return insert(new NQAnimationEffectImpl(mTrack, json), index);
}

bool NQAnimationManager::removeAnimation(const std::string& uuid)
{
    NQAnimationEffectImpl* animation = nullptr;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        animation = AnimationList::unlink(mAnimations, [&uuid](NQAnimationEffectImpl* a) { return a->uuid() == uuid; });
    }
    if (animation == nullptr) {
        return false;
    }
    // The animation has left the list by now, so no later pass over mAnimations can reach it, and
    // mMutex is not held while it is handed on.
    AnimationList::deleteLater(mTrack != nullptr ? mTrack->editManager() : nullptr, animation);
    return true;
}

bool NQAnimationManager::removeAnimation(NQAnimationEffectImpl* animation)
{
    // Goes through the uuid, so the pointer must still be alive, and false comes back when this
    // list holds no animation with that uuid.
    return animation != nullptr && removeAnimation(animation->uuid());
}

// The manager keeps ownership, and the lock ends with the call, so the pointer is good until the
// animation is removed or released.
NQAnimationEffectImpl* NQAnimationManager::getAnimation(const std::string& uuid)
{
    std::lock_guard<std::mutex> lock(mMutex);
    return AnimationList::find(mAnimations, uuid);
}

void NQAnimationManager::getAnimations(std::vector<NQAnimationEffectImpl*>& out)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Appends to out and leaves what it already holds.
    out.insert(out.end(), mAnimations.begin(), mAnimations.end());
}

size_t NQAnimationManager::numAnimations()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mAnimations.size();
}

void NQAnimationManager::updateTimeline()
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (NQAnimationEffectImpl* animation : mAnimations) {
        animation->updateTimeLine();
    }
}

// Looser than the choice in draw, which also needs a positive duration and a current render. True
// here therefore does not promise that draw returns something other than the picture.
bool NQAnimationManager::visibleAtTime(double seconds)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (NQAnimationEffectImpl* animation : mAnimations) {
        if (animation->enabled && animation->hasPackage() && animation->visibleAtTime(seconds)) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<GLTexture> NQAnimationManager::draw(const TimeUnit& t, const std::shared_ptr<GLTexture>& picture)
{
    if (mTrack == nullptr) {
        return picture;
    }
    // An adjustment track draws in its own effect comp. Other tracks, and an adjustment track
    // without one, use the composite's comp, and with neither the picture passes through
    // unchanged.
    RenderComp* comp = mTrack->trackType() == NQJXTrackTypeAdjustment ? mTrack->getEffectComp() : nullptr;
    if (comp == nullptr && mTrack->composite() != nullptr) {
        comp = mTrack->composite()->renderComp();
    }
    if (comp == nullptr) {
        return picture;
    }
    NQAnimationEffectImpl* chosen = nullptr;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (NQAnimationEffectImpl* animation : mAnimations) {
            // Has to come before the currentRender test: a newly set package's render is pending
            // until prepare takes it over.
            animation->prepare();
            // One that holds a package but no render has nothing to draw and is skipped.
            if (animation->enabled && animation->hasPackage() && animation->rawDuration() > 0.0
                && animation->visibleAtTime(t.seconds()) && animation->currentRender() != nullptr) {
                // No break, so a later match replaces an earlier one: with A and B both visible,
                // in that order, B is drawn.
                chosen = animation;
            }
        }
        // A second pass, because the choice is known only once the whole list has been looked at.
        for (NQAnimationEffectImpl* animation : mAnimations) {
            if (animation != chosen) {
                animation->unprepare();
            }
        }
    }
    if (chosen == nullptr) {
        return picture;
    }
    NQAnimationEffectImpl::RenderData* data = chosen->currentRender();
    const double fps = comp->frameRate();
    // The smaller of the two times shifts the layer. With a display time of 5 s, a comp time of 3
    // s and a raw start of 1 s, the layer starts at 4 s.
    const double x = std::min(mTrack->trackDisplayTime(), comp->currentLocalTime().seconds());
    if (data->replaceSource != nullptr) {
        // The picture is lent to the replaceable asset for this one draw and taken away again
        // below.
        data->replaceSource->setMainTexture(picture);
    }
    data->layer->setLayerStartTime(TimeUnit(chosen->rawStartTime() + x, fps));
    data->layer->setLayerInPoint(TimeUnit(chosen->rawStartTime() + x, fps));
    data->layer->setLayerDuration(TimeUnit(chosen->rawDuration(), fps));
    // The comp must hold nothing but this layer while it draws. It is cleared again afterwards so
    // that the layer, which belongs to the animation's render, does not stay behind in it.
    comp->clearLayer();
    comp->addLayer(data->layer, false, LayerGroupContent);
    // The comp's own drawing: the edit's root comp draws the whole edit through its override.
    comp->RenderComp::draw(nullptr, comp->currentLocalTime());
    comp->clearLayer();
    if (data->replaceSource != nullptr) {
        data->replaceSource->setMainTexture(nullptr);
    }
    return comp->getOutputTexture();
}

void NQAnimationManager::generateSourceTime(const TimeUnit& t, std::map<std::string, std::vector<double>>& sourceTimes)
{
    std::lock_guard<std::mutex> lock(mMutex);
    NQAnimationEffectImpl* chosen = nullptr;
    for (NQAnimationEffectImpl* animation : mAnimations) {
        // Takes the last match as draw does, but calls no prepare and does not ask for a current
        // render.
        if (animation->hasPackage() && animation->rawDuration() > 0.0 && animation->visibleAtTime(t.seconds())) {
            chosen = animation;
        }
    }
    if (chosen != nullptr) {
        chosen->generateSourceTime(t.seconds(), sourceTimes);
    }
}

void NQAnimationManager::adaptToCompSize(int width, int height)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (NQAnimationEffectImpl* animation : mAnimations) {
        animation->adaptToCompSize(width, height);
    }
}

void NQAnimationManager::unprepare()
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (NQAnimationEffectImpl* animation : mAnimations) {
        animation->unprepare();
    }
}

void NQAnimationManager::release()
{
    std::list<NQAnimationEffectImpl*> animations;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Swapped out under the lock and deleted outside it. A second call finds an empty list, so
        // the destructor may follow an explicit release.
        animations.swap(mAnimations);
    }
    for (NQAnimationEffectImpl* animation : animations) {
        delete animation;
    }
}

void NQAnimationManager::toJson(Writer& writer)
{
    std::vector<NQAnimationEffectImpl*> animations;
    getAnimations(animations);
    writer.StartObject();
    writer.Key("anims");
    writer.StartArray();
    for (NQAnimationEffectImpl* animation : animations) {
        animation->toJson(writer);
    }
    writer.EndArray();
    writer.EndObject();
}

void NQAnimationManager::loadFromJson(const rapidjson::Value& json)
{
    // Adds to the animations already in the list. An item that gives no valid animation is dropped
    // by insert, and the remaining ones still load.
    NQVideoEngine::Core::JsonMembers(json, "animations json").eachObject("anims", [this](const rapidjson::Value& item) {
        addAnimationFromJson(item, -1);
    });
}

} // namespace NQEdit
