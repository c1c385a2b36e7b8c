#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "edit/NQVisualTrack.h"
#include "edit/include/NQJXSmartTrack.h"

namespace NQVideoEngine {
namespace Core {
class AVSource;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQBaseBuilder;

// A visual track (type 6) showing a composition that its builder generates; the composition and its source
// live in the edit's render manager under fresh ids and are removed with the track.
class NQSmartTrackImpl : public NQRenderTrackImpl, public virtual NQJXSmartTrack {
public:
    // A fixed-size composition; a duration of exactly 0 takes the builder's.
    NQSmartTrackImpl(NQCompositeImpl* composite, NQJXSmartTrackType type, const std::string& attributes, int width,
        int height, double duration);
    // The composition follows the composite's size.
    NQSmartTrackImpl(
        NQCompositeImpl* composite, NQJXSmartTrackType type, const std::string& attributes, double duration);
    NQSmartTrackImpl(NQCompositeImpl* composite, const rapidjson::Value& json);
    // The builder, size, loop flag, timing and transform of source.
    NQSmartTrackImpl(NQCompositeImpl* composite, NQSmartTrackImpl* source);
    ~NQSmartTrackImpl() override;

    // Track protocol.
    void unprepare() override;
    void preparePropertyForFrame(const NQVideoEngine::Core::TimeUnit& t) override;
    void generateSourceTime(const NQVideoEngine::Core::TimeUnit& time,
        std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers) override;
    NQVideoEngine::Core::AVSource* layerOriginSource() override;
    NQRenderTrackImpl* clone() override;
    void adaptToCompSize(int oldWidth, int oldHeight) override;
    // Nothing for an invalid track.
    void toJson(JsonWriter& writer) override;
    void loadTrackFromJson(const rapidjson::Value& track) override;
    void setLoop(bool loop) override;
    int trackWidth() override;
    int trackHeight() override;

    // NQJXSmartTrack.
    NQJXSmartTrackType smartTrackType() override;
    bool isValid() override;
    double trackSourceDuration() override;
    void resetAttributes() override;
    bool setAttribute(const std::string& name, const NQJXVariant& value) override;
    bool setAttributeFloat(const std::string& name, float value) override;
    bool setAttributeColor(const std::string& name, const std::string& color) override;
    bool setAttributeString(const std::string& name, const std::string& value) override;
    bool attribute(const std::string& name, NQJXVariant& value) override;
    const std::map<std::string, NQJXVariant>& getAttributes() override;

    bool sizeFollowsComposite() const { return mSizeFollowsComposite; }
    NQBaseBuilder* builder() const { return mBuilder.get(); }

private:
    void initFromAttributes(
        NQJXSmartTrackType type, const std::string& attributes, int width, int height, double duration);
    // A new composition of the size in the render manager and its source; null when none could be made.
    NQVideoEngine::Core::AVSource* createCompSource(int width, int height, double duration);
    // Removes the source's composition and the source from the render manager.
    void removeCompSource(NQVideoEngine::Core::AVSource* source);
    void attachSource(NQVideoEngine::Core::AVSource* source);
    void writeLoopToSource();

    std::shared_ptr<NQBaseBuilder> mBuilder;
    bool mSizeFollowsComposite = false;
    NQVideoEngine::Core::AVSource* mCompSource = nullptr;
};

} // namespace NQEdit
