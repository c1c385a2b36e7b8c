#pragma once

#include "template/ConfigUtils.h"

#include <map>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// Reader of JX1 main files. Only the parametric form (a summary without a document) is read here; a JX1
// document is kept as text and the reader reports itself invalid.
class JX1_ConfigUtils : public ConfigUtils {
public:
    // A summary without a document; valid when frames, width, height and fps are above 0 and the name is
    // not empty.
    JX1_ConfigUtils(
        int width, int height, double fps, unsigned long frames, const std::string& name, TemplateType type);
    JX1_ConfigUtils(bool summaryOnly, const std::string& text, bool resolveConflicts);
    JX1_ConfigUtils(const std::string& text, unsigned long slots, bool resolveConflicts);
    JX1_ConfigUtils(const std::string& text, const std::vector<JxReplaceableAssetInfo>& files, bool adaptVideo,
        bool resolveConflicts);
    JX1_ConfigUtils(JX1_ConfigUtils& other);

    double getDuration() override;
    bool isValid() const override { return mValid; }
    std::string configContent() override { return mContent; }
    double getFps() const override { return mFps; }
    unsigned long getFrameCount() const override { return mFrames; }
    int getWidth() const override { return mWidth; }
    int getHeight() const override { return mHeight; }
    ColorT<float> getBackgroundColor() const override { return mBackground; }
    TemplateType getTemplateType() const override { return mType; }
    int getModuleType() const override { return 0; }
    int attrSettings() const override { return 0; }
    std::string getVersion() const override { return mVersion; }
    std::string getUIVersion() const override { return mUiVersion; }
    std::string getDescription() const override { return ""; }
    std::string getUUid() const override { return mUuid; }
    std::string getMainCompName() const override { return mMainCompName; }
    std::string getMinCoreVersion() const override { return mMinCoreVersion; }
    std::vector<TemplateAsset> getReplaceableAsset() override { return {}; }
    TemplateAsset getAssetByUIKey(const std::string&) override { return {}; }
    std::vector<TemplateAsset> getRelatedAssetForFile(int) override { return {}; }
    std::vector<TemplateAssetTimeRange> getReplaceableAssetTimeRange() override { return {}; }
    std::vector<std::shared_ptr<TemplateEditableMember>> getEditablePropertys() override { return {}; }

    // JSON text of the asset with the UI key; empty when none.
    std::string getAssetJsonForUIKey(const std::string& uiKey) const;
    // All assets by key. Documents are not read by this build, so only addAsset fills the table.
    const std::map<std::string, TemplateAsset>& assets() const { return mAssets; }
    // Enters an asset under its key; the first asset under a key keeps the entry. False when it was not entered.
    bool addAsset(const TemplateAsset& asset);
    // The frame rate of the text layer showing the asset: the template's, as no layers are indexed.
    double getTextLayerFps(const std::string& key) const;
    // Replacement records from a replacement document; false when it is not usable.
    static bool ParseReplaceJson(
        TemplateType type, const std::string& json, std::vector<JxReplaceableAssetInfo>& files);

private:
    // Keeps a document the reader does not read.
    void keepDocument(const std::string& text);

    bool mValid = false;
    std::string mContent;
    double mFps = 0;
    unsigned long mFrames = 0;
    int mWidth = 0;
    int mHeight = 0;
    ColorT<float> mBackground{1, 1, 1, 1};
    TemplateType mType = TemplateTypeNormal;
    std::string mVersion = "1.0.0";
    std::string mUiVersion = "1.0";
    std::string mMinCoreVersion = "1.0";
    std::string mUuid;
    std::string mMainCompName;
    std::map<std::string, TemplateAsset> mAssets;
};

} // namespace Core
} // namespace NQVideoEngine
