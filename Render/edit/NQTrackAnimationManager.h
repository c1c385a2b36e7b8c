#pragma once

#include <rapidjson/document.h>

#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "core/JsonText.h"
#include "edit/include/NQJXResource.h"
#include "edit/include/NQJXTypes.h"

namespace NQVideoEngine {
namespace Core {
class RenderNullLayer;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQRenderTrackImpl;
class NQTrackAnimationEffectImpl;

// The track animations of one visual track in list order and the two layers that place the track while one
// applies: the parent layer takes the track's own position and scale, the animate layer (linked to it) the
// sampled animation, and the track layer links to the animate layer. Of the visible animations the last in
// list order applies.
class NQTrackAnimationManager {
public:
    using Writer = NQVideoEngine::Core::JsonTextWriter;

    explicit NQTrackAnimationManager(NQRenderTrackImpl* track);
    NQTrackAnimationManager(NQRenderTrackImpl* track, NQTrackAnimationManager* other);
    ~NQTrackAnimationManager();
    NQTrackAnimationManager(const NQTrackAnimationManager&) = delete;
    NQTrackAnimationManager& operator=(const NQTrackAnimationManager&) = delete;

    NQRenderTrackImpl* track() const { return mTrack; }
    NQVideoEngine::Core::RenderNullLayer* animateLayer() const { return mAnimateLayer; }
    NQVideoEngine::Core::RenderNullLayer* parentLayer() const { return mParentLayer; }
    size_t numTrackAnimations();

    // Each returns the new animation, or null (and keeps nothing) when it is not valid.
    NQTrackAnimationEffectImpl* addTrackAnimation(const NQJXResource& resource, double duration, int index);
    NQTrackAnimationEffectImpl* addTrackAnimation(
        const NQJXResource& resource, NQJXEffectTimeFollowType followType, double duration, int index);
    NQTrackAnimationEffectImpl* addTrackAnimationByCopy(NQTrackAnimationEffectImpl* effect, int index);
    // Kept even when it is not valid (e.g. its package link is unknown).
    NQTrackAnimationEffectImpl* addTrackAnimationFromJson(const rapidjson::Value& json, int index);
    // Unlinks the animation at once; it is deleted at the start of the next draw of the edit.
    bool removeTrackAnimation(const std::string& uuid);
    NQTrackAnimationEffectImpl* getTrackAnimation(const std::string& uuid);
    // Clears effects, then fills it in list order.
    void getTrackAnimations(std::vector<NQTrackAnimationEffectImpl*>& effects);

    void markTrackContentChanged();
    // Samples the animation that applies at track seconds onto the animate layer; false when none applies.
    bool updateTrackAnimation(double seconds);
    void updateTimeLine();
    void unprepare() { }

    // {"t_anims": [...]}
    void toJson(Writer& writer);
    void loadFromJson(const rapidjson::Value& json);

private:
    NQTrackAnimationEffectImpl* insertValid(NQTrackAnimationEffectImpl* effect, int index);

    NQRenderTrackImpl* mTrack;
    std::mutex mMutex;
    std::list<NQTrackAnimationEffectImpl*> mAnimations;
    NQVideoEngine::Core::RenderNullLayer* mAnimateLayer = nullptr;
    NQVideoEngine::Core::RenderNullLayer* mParentLayer = nullptr;
};

} // namespace NQEdit
