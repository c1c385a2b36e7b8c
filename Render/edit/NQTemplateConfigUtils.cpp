/*
 * Answers the public queries about a template's replaceable assets by asking the engine's reader
 * and copying each answer into the public structs. Single assets and time ranges go through the
 * same asset conversion, so both report types alike. Nothing is cached here: each query reads
 * again.
 */
#include "edit/NQTemplateConfigUtils.h"

#include <utility>

#include "template/ConfigUtils.h"
#include "template/TemplateAsset.h"
#include "template/TemplateAssetTimeRange.h"

namespace NQEdit {

using NQVideoEngine::Core::ConfigUtils;
using NQVideoEngine::Core::TemplateAsset;
using NQVideoEngine::Core::TemplateAssetTimeRange;

// The reader is kept as a plain pointer and used without a null check by the queries, so callers
// must pass a live one.
NQConfigUtilsImpl::NQConfigUtilsImpl(ConfigUtils* reader)
    : mReader(reader)
{
}

std::string NQConfigUtilsImpl::getUIVersion() const
{
    return mReader->getUIVersion();
}

std::vector<NQJXTemplateAsset> NQConfigUtilsImpl::getReplaceableAsset()
{
    const std::vector<TemplateAsset> assets = mReader->getReplaceableAsset();
    std::vector<NQJXTemplateAsset> result;
    result.reserve(assets.size());
    for (const TemplateAsset& asset : assets) {
        result.push_back(convertAsset(asset));
    }
    return result;
}

NQJXTemplateAsset NQConfigUtilsImpl::getAssetByUIKey(const std::string& uiKey)
{
    // Whatever the reader returns for the key is converted as it is; no separate sign is given
    // here for a key that was not found.
    return convertAsset(mReader->getAssetByUIKey(uiKey));
}

std::vector<NQJXTemplateAssetTimeRange> NQConfigUtilsImpl::getReplaceableAssetTimeRange()
{
    const std::vector<TemplateAssetTimeRange> ranges = mReader->getReplaceableAssetTimeRange();
    std::vector<NQJXTemplateAssetTimeRange> result;
    result.reserve(ranges.size());
    for (const TemplateAssetTimeRange& range : ranges) {
        result.push_back(convertTimeRange(range));
    }
    return result;
}

std::string NQConfigUtilsImpl::getPrefix()
{
    return mReader->prefix();
}

NQJXTemplateAsset NQConfigUtilsImpl::convertAsset(const TemplateAsset& asset)
{
    NQJXTemplateAsset out;
    out.key = asset.key;
    out.uiKey = asset.uiKey;
    out.name = asset.name;
    out.type = convertResourceType(asset.type);
    out.width = asset.width;
    out.height = asset.height;
    out.json = asset.assetJson;
    out.hasUI = asset.hasUi;
    out.uiType = asset.uiType;
    return out;
}

NQJXTemplateAssetTimeRange NQConfigUtilsImpl::convertTimeRange(const TemplateAssetTimeRange& range)
{
    // Converting the asset part first keeps the type mapping in one place; the fields are then
    // copied over and the spans added in their original order.
    const NQJXTemplateAsset asset = convertAsset(range.asset);
    NQJXTemplateAssetTimeRange out;
    out.key = asset.key;
    out.uiKey = asset.uiKey;
    out.name = asset.name;
    out.type = asset.type;
    out.width = asset.width;
    out.height = asset.height;
    out.json = asset.json;
    out.hasUI = asset.hasUI;
    out.uiType = asset.uiType;
    out.timeRanges.reserve(range.ranges.size());
    for (const auto& span : range.ranges) {
        NQJXTemplateAssetTimeRange::TimeRange r;
        r.start = span.start;
        r.end = span.end;
        out.timeRanges.push_back(r);
    }
    return out;
}

// Types 1 to 7 pass through unchanged and anything else becomes 0: 7 stays 7, while 8 and -1 both
// give 0.
int NQConfigUtilsImpl::convertResourceType(int type)
{
    return type >= 1 && type <= 7 ? type : 0;
}

} // namespace NQEdit
