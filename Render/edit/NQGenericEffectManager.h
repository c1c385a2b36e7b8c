#pragma once

#include <rapidjson/document.h>

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/JsonText.h"
#include "edit/include/NQJXTypes.h"

namespace NQVideoEngine {
namespace Core {
class FaceBeauty;
class FaceReshape;
class GLTexture;
class TimeUnit;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQGenericEffectImpl;
class NQRenderTrackImpl;

// The generic effects of one track, in drawing order. List changes take the mutex; drawing works on a snapshot
// and never holds it while an effect draws. Removed effects are deleted on the drawing thread before its next
// draw.
class NQGenericEffectManager {
public:
    using Writer = NQVideoEngine::Core::JsonTextWriter;

    explicit NQGenericEffectManager(NQRenderTrackImpl* track);
    // Copies of other's effects for track, in other's order.
    NQGenericEffectManager(NQRenderTrackImpl* track, NQGenericEffectManager* other);
    ~NQGenericEffectManager();
    NQGenericEffectManager(const NQGenericEffectManager&) = delete;
    NQGenericEffectManager& operator=(const NQGenericEffectManager&) = delete;

    // Null for a type outside 0 to 11, a type without a kind, or a refused face effect.
    NQGenericEffectImpl* addGenericEffect(NQJXGenericEffectType type, int index);
    NQGenericEffectImpl* addGenericEffectByCopy(NQGenericEffectImpl* other, int index);
    // Null when "/gen/g_type" is not an integer in 0 to 11 or has no kind.
    NQGenericEffectImpl* addGenericEffectFromJson(const rapidjson::Value& json, int index);
    bool removeGenericEffect(NQGenericEffectImpl* effect);
    bool removeGenericEffect(const std::string& uuid);
    NQGenericEffectImpl* getGenericEffect(const std::string& uuid);
    void getGenericEffects(std::vector<NQGenericEffectImpl*>& out);
    size_t numGenericEffects();

    void updateTimeline();
    void unprepare();
    void markTrackContentChanged() { }
    // Source times of every effect with a window that is visible at t.
    void generateSourceTime(
        const NQVideoEngine::Core::TimeUnit& t, std::map<std::string, std::vector<double>>& sourceTimes);
    void loadFromJson(const rapidjson::Value& json);
    // {"gens": [...]}
    void toJson(Writer& writer);

    NQVideoEngine::Core::FaceReshape* getFaceReshapeEffect() const;
    NQVideoEngine::Core::FaceBeauty* getFaceBeautyEffect() const;

    // Runs input through the enabled effects visible at t (new face beauty first, then face reshape, then the
    // rest in list order); the input itself when none draws.
    std::shared_ptr<NQVideoEngine::Core::GLTexture> draw(
        const NQVideoEngine::Core::TimeUnit& t, const std::shared_ptr<NQVideoEngine::Core::GLTexture>& input);

private:
    NQGenericEffectImpl* insert(NQGenericEffectImpl* effect, int index);
    NQGenericEffectImpl* firstOfType(int type) const;
    bool unlinkAndRelease(NQGenericEffectImpl* effect);

    NQRenderTrackImpl* mTrack;
    mutable std::mutex mMutex;
    std::list<NQGenericEffectImpl*> mEffects;
};

} // namespace NQEdit
