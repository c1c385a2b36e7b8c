#pragma once

#include "template/jx2/JX2_ConfigUtils.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// JX2 reader of templates built from one main composition.
class JX2_ConfigUtils_Normal : public JX2_ConfigUtils {
public:
    JX2_ConfigUtils_Normal(
        const std::string& text, rapidjson::Document& document, bool summaryOnly, bool resolveConflicts);
    JX2_ConfigUtils_Normal(const JX2_ConfigUtils_Normal& other) = default;

    bool isNormal() const override { return true; }
    TemplateAsset getAssetByUIKey(const std::string& uiKey) override;
    std::vector<TemplateAsset> getRelatedAssetForFile(int) override { return {}; }
    // For each replaceable asset in order, the spans of template time in which it is shown (SourceTimeRanges).
    std::vector<TemplateAssetTimeRange> getReplaceableAssetTimeRange() override;

    void parse(const rapidjson::Value&) { }

    const std::map<std::string, std::shared_ptr<CompData>>& comps() const { return mComps; }
    const std::shared_ptr<CompData>& mainComp() const { return mMainComp; }

private:
    void parseComps(const rapidjson::Value& comps);

    std::map<std::string, std::shared_ptr<CompData>> mComps;
    std::shared_ptr<CompData> mMainComp;
};

} // namespace Core
} // namespace NQVideoEngine
