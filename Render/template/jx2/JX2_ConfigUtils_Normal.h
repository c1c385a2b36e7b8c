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
    // How a layer's local time maps into template time.
    struct RangeData {
        double offset = 0; // template time of local time 0
        double windowStart = 0; // template seconds; the end lies before the start when time runs backwards
        double windowEnd = 0;
        double scale = 1; // template seconds per local second
        std::string layerId;
    };
    using RangeMap = std::map<std::string, std::vector<RangeData>>;

    JX2_ConfigUtils_Normal(
        const std::string& text, rapidjson::Document& document, bool summaryOnly, bool resolveConflicts);
    JX2_ConfigUtils_Normal(const JX2_ConfigUtils_Normal& other) = default;

    bool isNormal() const override { return true; }
    TemplateAsset getAssetByUIKey(const std::string& uiKey) override;
    std::vector<TemplateAsset> getRelatedAssetForFile(int) override { return {}; }
    // For each replaceable asset in order, the spans of template time in which it is shown.
    std::vector<TemplateAssetTimeRange> getReplaceableAssetTimeRange() override;

    void parse(const rapidjson::Value&) { }
    // Adds the ranges of the layers of comp, seen through parent, and of the compositions they show.
    void sourceTimeRange(const std::shared_ptr<CompData>& comp, RangeMap& map, const RangeData& parent);

    const std::map<std::string, std::shared_ptr<CompData>>& comps() const { return mComps; }
    const std::shared_ptr<CompData>& mainComp() const { return mMainComp; }

    // Limits of the walk through nested compositions.
    static constexpr size_t kMaxNesting = 64;
    static constexpr size_t kMaxRanges = 10000;

private:
    void parseComps(const rapidjson::Value& comps);
    void sourceTimeRange(const std::shared_ptr<CompData>& comp, RangeMap& map, const RangeData& parent,
        std::vector<const CompData*>& chain, size_t& budget);

    std::map<std::string, std::shared_ptr<CompData>> mComps;
    std::shared_ptr<CompData> mMainComp;
};

} // namespace Core
} // namespace NQVideoEngine
