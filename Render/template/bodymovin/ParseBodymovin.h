#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class Config;
class RenderAVLayer;
class RenderCameraLayer;
class RenderComp;
class RenderLayer;
class RenderManager;
class TextSourceProvider;
struct BMAsset;
struct BMFont;
struct BMLayer;

// Builds the render tree of a Bodymovin template into a render manager's main composition; the whole build runs
// in the constructor and the tree belongs to the render manager afterwards.
class ParseBodymovin {
public:
    ParseBodymovin(RenderManager* manager, Config* config);
    ParseBodymovin(const ParseBodymovin&) = delete;
    ParseBodymovin& operator=(const ParseBodymovin&) = delete;
    virtual ~ParseBodymovin();

    // False when the config holds no Bodymovin reader; nothing was built then.
    bool valid() const { return mValid; }

    // Precompositions nested deeper than this are not built.
    static constexpr int kMaxNesting = 32;
    // Embedded images larger than this (decoded bytes) are refused.
    static constexpr size_t kMaxEmbeddedBytes = 64u << 20;

    static bool RegisterLoader();

private:
    void buildLayers(RenderComp* comp, const std::vector<BMLayer*>& layers);
    RenderLayer* createLayer(RenderComp* comp, BMLayer* layer);
    void updateRenderLayer(RenderLayer* layer, BMLayer* bm);
    void parseTransformData(RenderLayer* layer, const std::string& ks);
    void parseTimeRemap(RenderLayer* layer, const std::string& tm);
    RenderComp* createComp(BMLayer* layer, BMAsset* asset);
    void parseCameraZoom(RenderCameraLayer* camera, const std::string& pe);
    void parseMaskData(RenderAVLayer* layer, const std::string& masks);
    void parseEffects(RenderLayer* layer, const std::string& ef);
    // The source-text keyframes ("t"."d") and the text animators ("t"."a") of a text layer.
    void parseText(RenderLayer* layer, const std::shared_ptr<TextSourceProvider>& provider, const std::string& t);
    void parseLayerStyles(RenderAVLayer* layer, const std::string& sy);
    // The key of the source of an image asset; empty when it is refused or cannot be made.
    std::string imageSource(BMAsset* asset);

    RenderManager* mManager = nullptr;
    Config* mConfig = nullptr;
    double mFps = 0;
    bool mValid = false;
    // Bytes: a composition, precomposition or solid whose texture alone needs more refuses the animation.
    int64_t mTextureBudget = 0;
    std::map<std::string, BMAsset*> mAssets;
    std::vector<BMLayer*> mLayers;
    std::map<std::string, BMFont*> mFonts;
    // Precomposition assets being built, against cycles.
    std::set<std::string> mBuilding;
    int mDepth = 0;
};

} // namespace Core
} // namespace NQVideoEngine
