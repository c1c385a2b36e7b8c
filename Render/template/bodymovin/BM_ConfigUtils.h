#pragma once

#include "template/ConfigUtils.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// One element of a "layers" array. Sub-objects are kept as compact JSON text for the tree builder.
struct BMLayer {
    int32_t index = 0; // "ind"
    int32_t type = 0; // "ty"
    int32_t width = 0; // "w"
    int32_t height = 0; // "h"
    int32_t solidWidth = 0; // "sw"
    int32_t solidHeight = 0;
    std::string solidColor; // "sc"
    std::string refId;
    int32_t threeD = 0; // "ddd"
    double startTime = 0;
    double inPoint = 0;
    double outPoint = 0;
    int32_t parent = -1;
    int32_t blendMode = 0; // "bm"
    int32_t matteType = 0; // "tt"
    int32_t matteSource = 0; // "td"
    double stretch = 1; // "sr": a missing stretch plays at normal speed
    bool hidden = false; // "hd": not drawn, still a parent and a matte source
    std::string text; // "t"
    std::string transform; // "ks"
    std::string masks; // "masksProperties"
    std::string shapes;
    std::string effects; // "ef"
    std::string styles; // "sy"
    std::string timeRemap;
    std::string cameraZoom; // "pe"
};

struct BMAsset {
    ~BMAsset();
    std::string id;
    int32_t width = 0;
    int32_t height = 0;
    std::string folder; // "u"
    std::string file; // "p"
    std::vector<BMLayer*> layers;
    // Set by the tree builder once the asset's source exists.
    std::string sourceKey;
};

struct BMFont {
    std::string path;
    std::string family;
    std::string style;
    std::string name;
    std::string fontClass;
    std::string weight;
    double ascent = 0;
};

// Reader of Bodymovin main files: the summary answers of ConfigUtils plus the asset, layer and font tables.
class BM_ConfigUtils : public ConfigUtils {
public:
    BM_ConfigUtils(const std::string& text, bool summaryOnly);
    // Keeps other's identifiers and reads its text again in full.
    BM_ConfigUtils(BM_ConfigUtils& other);
    ~BM_ConfigUtils() override;
    BM_ConfigUtils& operator=(const BM_ConfigUtils&) = delete;

    double getDuration() override { return mValid ? static_cast<double>(mFrames) / mFps : 0; }
    // False for unreadable text, a frame rate that is not a finite number above 0, a size outside 1..kMaxSide,
    // an out point that is not finite or is above kMaxFrames, or "assets", "layers", "fonts" of the wrong type.
    bool isValid() const override { return mValid; }
    std::string configContent() override { return mContent; }
    double getFps() const override { return mValid ? mFps : 0; }
    unsigned long getFrameCount() const override { return mValid ? mFrames : 0; }
    int getWidth() const override { return mValid ? mWidth : 0; }
    int getHeight() const override { return mValid ? mHeight : 0; }
    ColorT<float> getBackgroundColor() const override { return {0, 0, 0, 1}; }
    TemplateType getTemplateType() const override { return TemplateTypeNormal; }
    int getModuleType() const override { return 0; }
    int attrSettings() const override { return 0; }
    std::string getVersion() const override { return "3.0"; }
    std::string getUIVersion() const override { return "2.0"; }
    std::string getDescription() const override { return mName; }
    std::string getUUid() const override { return mUuid; }
    std::string getMainCompName() const override { return mMainCompName; }
    std::string getMinCoreVersion() const override { return "3.0"; }
    std::vector<TemplateAsset> getReplaceableAsset() override { return {}; }
    TemplateAsset getAssetByUIKey(const std::string&) override { return {}; }
    std::vector<TemplateAsset> getRelatedAssetForFile(int) override { return {}; }
    std::vector<TemplateAssetTimeRange> getReplaceableAssetTimeRange() override { return {}; }
    std::vector<std::shared_ptr<TemplateEditableMember>> getEditablePropertys() override { return {}; }

    const std::string& versionText() const { return mVersionText; }
    double inPoint() const { return mInPoint; }
    double outPoint() const { return mOutPoint; }
    const std::map<std::string, BMAsset*>& assets() const { return mAssets; }
    const std::vector<BMLayer*>& layers() const { return mLayers; }
    const std::map<std::string, BMFont*>& fonts() const { return mFonts; }
    BMAsset* findAsset(const std::string& id) const;

    static constexpr int kMaxSide = 16384;
    // Out points above this are refused: doubles count frames exactly only up to 2^53.
    static constexpr double kMaxFrames = 9007199254740992.0;

private:
    bool load(const std::string& text, bool summaryOnly);
    bool loadAssets(const rapidjson::Value& value);
    static bool loadLayers(const rapidjson::Value& value, std::vector<BMLayer*>& out);
    bool loadFonts(const rapidjson::Value& value);
    void clearTables();

    std::string mContent;
    bool mValid = false;
    double mFps = 0;
    unsigned long mFrames = 0;
    int mWidth = 0;
    int mHeight = 0;
    std::string mVersionText;
    std::string mMainCompName;
    std::string mName;
    std::string mUuid;
    double mInPoint = 0;
    double mOutPoint = 0;
    std::map<std::string, BMAsset*> mAssets;
    std::vector<BMLayer*> mLayers;
    std::map<std::string, BMFont*> mFonts;
};

} // namespace Core
} // namespace NQVideoEngine
