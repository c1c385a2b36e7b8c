#pragma once

#include "template/ConfigUtils.h"

#include <string>

namespace NQVideoEngine {
namespace Core {

// Reader of Bodymovin main files. The document is kept as text; this reader does not read it and reports
// itself invalid.
class BM_ConfigUtils : public ConfigUtils {
public:
    BM_ConfigUtils(const std::string& text, bool summaryOnly);
    BM_ConfigUtils(BM_ConfigUtils& other);

    double getDuration() override { return 0; }
    bool isValid() const override { return false; }
    std::string configContent() override { return mContent; }
    double getFps() const override { return 0; }
    unsigned long getFrameCount() const override { return 0; }
    int getWidth() const override { return 0; }
    int getHeight() const override { return 0; }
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

private:
    std::string mContent;
};

} // namespace Core
} // namespace NQVideoEngine
