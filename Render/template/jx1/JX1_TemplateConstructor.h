#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class AVSource;
class Config;
class DynamicComp;
class DynamicEntranceComp;
class DynamicExitComp;
class DynamicSegmentComp;
class DynamicSourceComp;
class RenderComp;
class RenderManager;
class RenderTextLayer;
class TemplateAsset;

// Builds the render tree of a JX1 template ("config.json") into a render manager: its compositions with their
// layers, one source per asset and the text data of its text layers. The whole build runs in the constructor;
// compositions and sources belong to the render manager afterwards.
class JX1_TemplateConstructor {
public:
    using CompFactory = std::function<RenderComp*(RenderManager*, const std::string&)>;

    // mainCompProvider, when set, makes the composition that receives the main composition's record.
    JX1_TemplateConstructor(RenderManager* manager, Config* config, const CompFactory& mainCompProvider);
    JX1_TemplateConstructor(const JX1_TemplateConstructor&) = delete;
    JX1_TemplateConstructor& operator=(const JX1_TemplateConstructor&) = delete;
    ~JX1_TemplateConstructor();

    // False when the main file could not be read, the template is above its texture budget or its compositions
    // nest too deep or are shown too many times over.
    bool valid() const { return mValid; }
    // The compositions filled by the build, by name, and the sources made for its assets, by key.
    const std::map<std::string, RenderComp*>& createdComps() const { return mComps; }
    const std::map<std::string, AVSource*>& createdSources() const { return mSources; }

    const std::vector<DynamicSourceComp*>& sourceComps() const { return mSourceComps; }
    const std::vector<DynamicSegmentComp*>& segmentComps() const { return mSegmentComps; }
    DynamicEntranceComp* entranceComp() const { return mEntranceComp; }
    DynamicExitComp* exitComp() const { return mExitComp; }
    DynamicComp* foregroundComp() const { return mForegroundComp; }
    DynamicComp* backgroundComp() const { return mBackgroundComp; }

    // Registers the loader of JX1 templates with the template player (done once at library load).
    static bool RegisterLoader();

private:
    void constructTemplate(const CompFactory& mainCompProvider);
    void constructDynamic(const rapidjson::Value& root);
    void constructComp(RenderComp* comp, const rapidjson::Value& compJson);
    void constructAssets();
    std::string constructText(const TemplateAsset& asset);

    RenderManager* mManager;
    Config* mConfig;
    bool mValid = false;
    long long mTextureBudget = 0;
    std::map<std::string, AVSource*> mSources;
    std::map<std::string, RenderComp*> mComps;
    std::map<std::string, RenderTextLayer*> mTextLayers;
    std::vector<DynamicSourceComp*> mSourceComps;
    std::vector<DynamicSegmentComp*> mSegmentComps;
    DynamicEntranceComp* mEntranceComp = nullptr;
    DynamicExitComp* mExitComp = nullptr;
    DynamicComp* mForegroundComp = nullptr;
    DynamicComp* mBackgroundComp = nullptr;
};

} // namespace Core
} // namespace NQVideoEngine
