#pragma once

#include "template/ConfigUtils.h"

#include <string>

namespace NQVideoEngine {
namespace Core {

// Reader of Bodymovin main files: the document is kept as text and only its summary is read ("w", "h", "fr",
// "ip", "op"). The animation itself is not built by this library: a valid template plays as an empty tree.
class BM_ConfigUtils : public ConfigUtils {
public:
    BM_ConfigUtils(const std::string& text, bool summaryOnly);
    BM_ConfigUtils(BM_ConfigUtils& other);

    double getDuration() override { return mValid ? static_cast<double>(mFrames) / mFps : 0; }
    // True for a frame rate above 0 and a size of 1 to kMaxSide on both axes.
    bool isValid() const override { return mValid; }
    std::string configContent() override { return mContent; }
    double getFps() const override { return mValid ? mFps : 0; }
    unsigned long getFrameCount() const override { return mValid ? mFrames : 0; }
    int getWidth() const override { return mValid ? mWidth : 0; }
    int getHeight() const override { return mValid ? mHeight : 0; }
    ColorT<float> getBackgroundColor() const override { return {1, 1, 1, 1}; }
    TemplateType getTemplateType() const override { return TemplateTypeNormal; }
    int getModuleType() const override { return 0; }
    int attrSettings() const override { return 0; }
    std::string getVersion() const override { return ""; }
    std::string getUIVersion() const override { return ""; }
    std::string getDescription() const override { return ""; }
    std::string getUUid() const override { return ""; }
    std::string getMainCompName() const override { return ""; }
    std::string getMinCoreVersion() const override { return ""; }
    std::vector<TemplateAsset> getReplaceableAsset() override { return {}; }
    TemplateAsset getAssetByUIKey(const std::string&) override { return {}; }
    std::vector<TemplateAsset> getRelatedAssetForFile(int) override { return {}; }
    std::vector<TemplateAssetTimeRange> getReplaceableAssetTimeRange() override { return {}; }
    std::vector<std::shared_ptr<TemplateEditableMember>> getEditablePropertys() override { return {}; }

    static constexpr int kMaxSide = 16384;

private:
    std::string mContent;
    bool mValid = false;
    double mFps = 0;
    unsigned long mFrames = 0;
    int mWidth = 0;
    int mHeight = 0;
};

} // namespace Core
} // namespace NQVideoEngine
