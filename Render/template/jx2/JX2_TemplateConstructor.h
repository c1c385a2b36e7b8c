#pragma once

#include <rapidjson/document.h>

#include <cstdint>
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
class RenderContext;
class RenderManager;
class RenderTextLayer;
class TemplateAsset;

// Builds the render tree of a JX2 template into a render manager: its compositions with their layers, the
// sources of its assets and the keyframes of its "animation.json". The whole build runs in the constructor;
// the tree belongs to the render manager afterwards.
class JX2_TemplateConstructor {
public:
    using CompFactory = std::function<RenderComp*(RenderManager*, const std::string&)>;

    // compFactory, when set, makes the main composition instead of the render manager itself.
    JX2_TemplateConstructor(RenderManager* manager, Config* config, const CompFactory& compFactory);
    JX2_TemplateConstructor(const JX2_TemplateConstructor&) = delete;
    JX2_TemplateConstructor& operator=(const JX2_TemplateConstructor&) = delete;
    ~JX2_TemplateConstructor();

    // False when the main file could not be read (nothing was built then), or the template was refused: above
    // its texture budget, or its compositions nest too deep or are shown too many times over.
    bool valid() const { return mValid; }
    // The compositions the build made and registered, by name (a record whose name is taken is skipped with a
    // logged error: the first composition of a name is the one built), and the sources it registered, by key.
    const std::map<std::string, RenderComp*>& createdComps() const { return mCompsByName; }
    const std::map<std::string, AVSource*>& createdSources() const { return mSourcesByKey; }

    // The files of a media asset: its preset, else the user's replacement file, else its file in the asset folder,
    // or the numbered files of an image sequence (name_0.ext, name_1.ext, ...). Names from the template stay
    // inside the asset folder; empty when one is refused.
    static std::vector<std::string> MediaFiles(
        const Config& config, const TemplateAsset& asset, const std::string& replacement, bool& sequence);

    // The compositions made for a dynamic template.
    const std::vector<DynamicSourceComp*>& sourceComps() const { return mSourceComps; }
    const std::vector<DynamicSegmentComp*>& segmentComps() const { return mSegmentComps; }
    DynamicEntranceComp* entranceComp() const { return mEntranceComp; }
    DynamicExitComp* exitComp() const { return mExitComp; }
    DynamicComp* foregroundComp() const { return mForegroundComp; }
    DynamicComp* backgroundComp() const { return mBackgroundComp; }

    // Registers the loader of JX2 templates with the template player (done once at library load).
    static bool RegisterLoader();

private:
    void ConstructComps(const rapidjson::Document& document, const CompFactory& compFactory);
    void ConstructComp(RenderComp* comp, const rapidjson::Value& record);
    void ConstructDynamicComps(const rapidjson::Document& document);
    template <class T>
    void ConstructDynamicComps(
        const rapidjson::Document& document, const char* key, const std::function<T*(const std::string&)>& makeComp);
    void ConstructAssets();
    // The source of a text asset, through the text layer of its key; empty without one.
    std::string ConstructTextSource(const TemplateAsset& asset);
    // True when no composition of that name was built yet; otherwise logs that the record is skipped.
    bool firstOfName(const std::string& name) const;
    void recordComp(RenderComp* comp, const rapidjson::Value& record, bool idIs64Bit);

    Config* mConfig;
    RenderManager* mManager;
    bool mValid = false;
    // Bytes: a composition or solid whose texture alone needs more refuses the template.
    int64_t mTextureBudget = 0;
    std::map<std::string, RenderComp*> mCompsByName;
    std::map<std::string, AVSource*> mSourcesByKey;
    std::map<long long, std::string> mCompNamesById;
    std::map<std::string, RenderTextLayer*> mTextLayersBySourceId;
    std::vector<DynamicSourceComp*> mSourceComps;
    std::vector<DynamicSegmentComp*> mSegmentComps;
    DynamicEntranceComp* mEntranceComp = nullptr;
    DynamicExitComp* mExitComp = nullptr;
    DynamicComp* mForegroundComp = nullptr;
    DynamicComp* mBackgroundComp = nullptr;
};

} // namespace Core
} // namespace NQVideoEngine
