#pragma once

#include <rapidjson/document.h>

#include "runtime/ReplaceSourceManagerShared.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class AVSource;
class RenderAVLayer;
class RenderComp;
class RenderManager;

// The replacement values of one dynamic-template entry.
struct ReplaceAssetData {
    std::string dKey;
    std::string dKeyPrefix;
    int32_t type = 0; // 1 media file, 2 text drawn into an image, 3 live text
    std::string text;
    std::string fill;
    std::string stroke;
    std::string fontFile;
    std::string file;
    int64_t reserved = 0;
};

// One resolved entry of a dynamic template's replacement text.
struct ReplaceableData {
    bool found = false;
    std::vector<RenderAVLayer*> layers; // not owned
    std::vector<RenderComp*> comps; // the composition each layer was found in
    std::string json; // the entry, compact
    std::string mainFile;
    ReplaceAssetData assetData;
    std::vector<std::string> extra;
};

// Puts an application's media files and texts in the place of a loaded template's placeholders: over the
// replacement text of the template (getReplacedLayers, then replace) or by UI key (replace_s). Render thread only.
class ReplaceSourceManager {
public:
    // How createCompToCrop fits media: 1 fit, 2 stretch, anything else fill.
    enum MediaAdaptType { MediaAdaptFill = 0, MediaAdaptFit = 1, MediaAdaptStretch = 2 };

    explicit ReplaceSourceManager(RenderManager* manager);

    std::vector<ReplaceableData> getReplacedLayers();
    void replace(std::vector<ReplaceableData>& entries);
    // False, with an error logged, for text that is not a JSON array.
    bool replace_s(const std::string& json);
    void replace_s(const rapidjson::Value& array);
    void processMediaFile_s(const rapidjson::Value& entry);
    void processText_s(const rapidjson::Value& entry);
    // A composition of width x height showing the source fitted by adapt; null for a size outside
    // [1, kMaxSize] or without a source.
    RenderComp* createCompToCrop(int width, int height, AVSource* source, MediaAdaptType adapt);

    static void parseReplaceAssetJson(const rapidjson::Value& entry, ReplaceAssetData& out);
    void handleDynamicTemplate(rapidjson::Value& document, std::vector<ReplaceableData>& out);
    void handleNormalTemplate(rapidjson::Value& document, std::vector<ReplaceableData>& out);

    // A new file path for a text image in a private folder of this process (mode 0700), made on first use;
    // the file itself is created empty and exclusively. Empty when it cannot be made.
    static std::string newTextImagePath();

    // Largest width or height taken from replacement text.
    static constexpr int kMaxSize = ReplaceShared::kMaxReplaceSize;

private:
    RenderManager* mManager;
};

} // namespace Core
} // namespace NQVideoEngine
