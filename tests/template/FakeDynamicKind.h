#pragma once

#include "template/jx2/JX2_ConfigUtils.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace nqtest {

using NQVideoEngine::Core::JX2_ConfigUtils;
using NQVideoEngine::Core::JxReplaceableAssetInfo;
using NQVideoEngine::Core::TemplateAsset;
using NQVideoEngine::Core::TemplateAssetTimeRange;

// A stand-in dynamic kind, to show how the dynamic reader plugs into the factories.
class FakeDynamic : public JX2_ConfigUtils {
public:
    FakeDynamic(const std::string& text, rapidjson::Document& document, bool summaryOnly, bool resolve)
    {
        loadCommon(text, document, summaryOnly, resolve,
            [](ConflictResolver& resolver) { resolver.rewriteMember("segments"); });
        checkValid();
    }
    bool isNormal() const override { return false; }
    TemplateAsset getAssetByUIKey(const std::string&) override { return {}; }
    std::vector<TemplateAsset> getRelatedAssetForFile(int) override { return {}; }
    std::vector<TemplateAssetTimeRange> getReplaceableAssetTimeRange() override { return {}; }
    size_t placed = 0;
};

// Installs the stand-in for the scope's lifetime, then restores the kind in use before.
class DynamicKindScope {
public:
    DynamicKindScope()
    {
        JX2_ConfigUtils::DynamicKind kind;
        kind.create
            = [](const std::string& text, rapidjson::Document& document, bool summaryOnly,
                  bool resolve) -> JX2_ConfigUtils* { return new FakeDynamic(text, document, summaryOnly, resolve); };
        kind.copy = [](const JX2_ConfigUtils& other) -> JX2_ConfigUtils* {
            return new FakeDynamic(static_cast<const FakeDynamic&>(other));
        };
        kind.setReplaceFile = [](JX2_ConfigUtils& reader, const std::vector<JxReplaceableAssetInfo>& files, bool) {
            static_cast<FakeDynamic&>(reader).placed = files.size();
        };
        mPrevious = JX2_ConfigUtils::setDynamicKind(kind);
    }
    // Installs kind instead of the stand-in (an empty kind: no dynamic reader at all).
    explicit DynamicKindScope(const JX2_ConfigUtils::DynamicKind& kind)
        : mPrevious(JX2_ConfigUtils::setDynamicKind(kind))
    {
    }
    ~DynamicKindScope() { JX2_ConfigUtils::setDynamicKind(mPrevious); }

private:
    JX2_ConfigUtils::DynamicKind mPrevious;
};

} // namespace nqtest
