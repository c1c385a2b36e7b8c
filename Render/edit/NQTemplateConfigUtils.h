#pragma once

#include <string>
#include <vector>

#include "edit/include/NQJXConfigUtils.h"

namespace NQVideoEngine {
namespace Core {
class ConfigUtils;
class TemplateAsset;
struct TemplateAssetTimeRange;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

// The public queries over a package's main-file reader; the reader belongs to the package's Config, so the
// owner deletes this before the package goes.
class NQConfigUtilsImpl : public NQJXConfigUtils {
public:
    explicit NQConfigUtilsImpl(NQVideoEngine::Core::ConfigUtils* reader);
    ~NQConfigUtilsImpl() override = default;

    std::string getUIVersion() const override;
    std::vector<NQJXTemplateAsset> getReplaceableAsset() override;
    NQJXTemplateAsset getAssetByUIKey(const std::string& uiKey) override;
    std::vector<NQJXTemplateAssetTimeRange> getReplaceableAssetTimeRange() override;
    std::string getPrefix() override;

    NQVideoEngine::Core::ConfigUtils* reader() const { return mReader; }

private:
    static NQJXTemplateAsset convertAsset(const NQVideoEngine::Core::TemplateAsset& asset);
    static NQJXTemplateAssetTimeRange convertTimeRange(const NQVideoEngine::Core::TemplateAssetTimeRange& range);
    static int convertResourceType(int type);

    NQVideoEngine::Core::ConfigUtils* mReader;
};

} // namespace NQEdit
