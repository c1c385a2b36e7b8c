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
class RenderAVLayer;
class TimeUnit;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQFilterEffectImpl;
class NQRenderTrackImpl;

// The filters of one track in list order. Each frame the track's picture goes to the bottom of the track's
// effect comp and every visible filter is stacked above it in list order; the comp's output is the result.
class NQFilterManager {
public:
    using Writer = NQVideoEngine::Core::JsonTextWriter;

    explicit NQFilterManager(NQRenderTrackImpl* track);
    NQFilterManager(NQRenderTrackImpl* track, NQFilterManager* other);
    ~NQFilterManager();
    NQFilterManager(const NQFilterManager&) = delete;
    NQFilterManager& operator=(const NQFilterManager&) = delete;

    // Each returns the new filter, or null (the filter deleted) when it is not valid.
    NQFilterEffectImpl* addFilter(const NQJXResource& resource, int index);
    NQFilterEffectImpl* addFilterByCopy(NQFilterEffectImpl* other, int index);
    NQFilterEffectImpl* addFilterFromJson(const rapidjson::Value& json, int index);
    bool removeFilter(const std::string& uuid);
    bool removeFilter(NQFilterEffectImpl* filter);
    NQFilterEffectImpl* getFilter(const std::string& uuid);
    void getFilters(std::vector<NQFilterEffectImpl*>& out);
    size_t numFilters();

    void updateTimeline();
    void unprepare();
    void markTrackContentChanged();
    void generateSourceTime(
        const NQVideoEngine::Core::TimeUnit& t, std::map<std::string, std::vector<double>>& sourceTimes);
    // The input itself when no filter takes part.
    std::shared_ptr<NQVideoEngine::Core::GLTexture> draw(
        const NQVideoEngine::Core::TimeUnit& t, const std::shared_ptr<NQVideoEngine::Core::GLTexture>& input);
    void release();
    // {"filters": [...]}
    void toJson(Writer& writer);
    void loadFromJson(const rapidjson::Value& json);

    // The key of the input layer's texture source; empty before the first frame with a visible filter.
    std::string inputSourceKey() const { return mInputSourceKey; }

private:
    NQFilterEffectImpl* insert(NQFilterEffectImpl* filter, int index);
    bool makeInputLayer();

    NQRenderTrackImpl* mTrack;
    NQVideoEngine::Core::RenderAVLayer* mInputLayer = nullptr;
    std::string mInputSourceKey;
    std::mutex mMutex;
    std::list<NQFilterEffectImpl*> mFilters;
};

} // namespace NQEdit
