#pragma once

#include <rapidjson/document.h>

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/JsonText.h"
#include "edit/include/NQJXResource.h"

namespace NQVideoEngine {
namespace Core {
class GLTexture;
class TimeUnit;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQAnimationEffectImpl;
class NQRenderTrackImpl;

// The video animations of one track in list order; of those visible at a time only the last one draws.
class NQAnimationManager {
public:
    using Writer = NQVideoEngine::Core::JsonTextWriter;

    explicit NQAnimationManager(NQRenderTrackImpl* track);
    NQAnimationManager(NQRenderTrackImpl* track, NQAnimationManager* other);
    ~NQAnimationManager();
    NQAnimationManager(const NQAnimationManager&) = delete;
    NQAnimationManager& operator=(const NQAnimationManager&) = delete;

    // Each returns the new animation, or null (the animation deleted) when it is not valid.
    NQAnimationEffectImpl* addAnimation(const NQJXResource& resource, int index);
    NQAnimationEffectImpl* addAnimationByCopy(NQAnimationEffectImpl* other, int index);
    NQAnimationEffectImpl* addAnimationFromJson(const rapidjson::Value& json, int index);
    bool removeAnimation(const std::string& uuid);
    bool removeAnimation(NQAnimationEffectImpl* animation);
    NQAnimationEffectImpl* getAnimation(const std::string& uuid);
    void getAnimations(std::vector<NQAnimationEffectImpl*>& out);
    size_t numAnimations();

    void updateTimeline();
    // Some enabled animation with a package is visible at track seconds.
    bool visibleAtTime(double seconds);
    // The last visible animation drawn with the picture at track time; the picture itself when none is.
    std::shared_ptr<NQVideoEngine::Core::GLTexture> draw(
        const NQVideoEngine::Core::TimeUnit& t, const std::shared_ptr<NQVideoEngine::Core::GLTexture>& picture);
    void generateSourceTime(
        const NQVideoEngine::Core::TimeUnit& t, std::map<std::string, std::vector<double>>& sourceTimes);
    void adaptToCompSize(int width, int height);
    void markTrackContentChanged() { }
    void unprepare();
    void release();
    // {"anims": [...]}
    void toJson(Writer& writer);
    void loadFromJson(const rapidjson::Value& json);

private:
    NQAnimationEffectImpl* insert(NQAnimationEffectImpl* animation, int index);

    NQRenderTrackImpl* mTrack;
    std::mutex mMutex;
    std::list<NQAnimationEffectImpl*> mAnimations;
};

} // namespace NQEdit
