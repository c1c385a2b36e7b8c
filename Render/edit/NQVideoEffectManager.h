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
#include "edit/include/NQJXTypes.h"

namespace NQVideoEngine {
namespace Core {
class GLTexture;
class TimeUnit;
struct AdjustmentHostContext;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQVideoEffectImpl;
class NQRenderTrackImpl;

// The video effects of one track in list order; the visible ones are chained, each on the previous output.
class NQVideoEffectManager {
public:
    using Writer = NQVideoEngine::Core::JsonTextWriter;

    explicit NQVideoEffectManager(NQRenderTrackImpl* track);
    NQVideoEffectManager(NQRenderTrackImpl* track, NQVideoEffectManager* other);
    ~NQVideoEffectManager();
    NQVideoEffectManager(const NQVideoEffectManager&) = delete;
    NQVideoEffectManager& operator=(const NQVideoEffectManager&) = delete;

    // Each returns the new effect, or null (the effect deleted) when it is not valid.
    NQVideoEffectImpl* addVideoEffect(const NQJXResource& resource, int index);
    NQVideoEffectImpl* addVideoEffect(const NQJXResource& resource, NQJXEffectSizeAdaptType adapt, int index);
    NQVideoEffectImpl* addVideoEffectByCopy(NQVideoEffectImpl* other, int index);
    NQVideoEffectImpl* addVideoEffectFromJson(const rapidjson::Value& json, int index);
    bool removeVideoEffect(const std::string& uuid);
    NQVideoEffectImpl* getVideoEffect(const std::string& uuid);
    void getVideoEffects(std::vector<NQVideoEffectImpl*>& out);
    size_t numVideoEffects();

    void updateTimeline();
    // The picture through every visible effect in list order, at track time; the picture itself when none is.
    // With a host context, host-following templates on an adjustment track are placed by the host.
    std::shared_ptr<NQVideoEngine::Core::GLTexture> draw(const NQVideoEngine::Core::TimeUnit& t,
        const std::shared_ptr<NQVideoEngine::Core::GLTexture>& picture,
        const NQVideoEngine::Core::AdjustmentHostContext* host);
    void generateSourceTime(
        const NQVideoEngine::Core::TimeUnit& t, std::map<std::string, std::vector<double>>& sourceTimes);
    void markTrackContentChanged();
    void unprepare();
    void release();
    // {"v_effs": [...]}
    void toJson(Writer& writer);
    void loadFromJson(const rapidjson::Value& json);

private:
    NQVideoEffectImpl* insert(NQVideoEffectImpl* effect, int index);

    NQRenderTrackImpl* mTrack;
    std::mutex mMutex;
    std::list<NQVideoEffectImpl*> mEffects;
};

} // namespace NQEdit
