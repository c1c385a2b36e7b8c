/*
 * Loads a composition-based template from its JSON and reports when each replaceable asset is on
 * screen. The constructor does all the reading in a fixed order: the main name, then the
 * compositions, then the assets, then the validity check. The later queries only read the maps
 * filled there, and the time range query rebuilds the nesting of compositions from them on each
 * call.
 */
#include "template/jx2/JX2_ConfigUtils_Normal.h"

#include "core/corelog.h"

#include <algorithm>
#include <cstring>

namespace NQVideoEngine {
namespace Core {

JX2_ConfigUtils_Normal::JX2_ConfigUtils_Normal(
    const std::string& text, rapidjson::Document& document, bool summaryOnly, bool resolveConflicts)
{
    // The name in "main" goes through the resolver as well as "comps", because parseComps later
    // matches it against the composition names by exact comparison.
    const Walker walker = [](ConflictResolver& resolver) {
        const auto main = resolver.document().FindMember("main");
        if (main != resolver.document().MemberEnd()) {
            resolver.rewriteValue(main->value);
        }
        resolver.rewriteMember("comps");
    };
    if (loadCommon(text, document, summaryOnly, resolveConflicts, walker)) {
        // Must be stored before parseComps runs, which picks the main composition by this name
        // while it reads the records.
        const auto main = document.FindMember("main");
        if (main != document.MemberEnd() && main->value.IsString()) {
            mMainCompName.assign(main->value.GetString(), main->value.GetStringLength());
        }
        const auto comps = document.FindMember("comps");
        if (comps != document.MemberEnd() && comps->value.IsArray()) {
            parseComps(comps->value);
        }
        parseAssets(document);
    }
    checkValid();
}

void JX2_ConfigUtils_Normal::parseComps(const rapidjson::Value& comps)
{
    for (const rapidjson::Value& record : comps.GetArray()) {
        if (!record.IsObject()) {
            continue;
        }
        std::shared_ptr<CompData> comp = parseComp(record);
        // emplace keeps the first record of a repeated name, whereas mMainComp below takes the
        // last match, so the main composition is not necessarily the one held in mComps.
        mComps.emplace(comp->name, comp);
        // An unnamed composition is never the main one, also when "main" is absent.
        if (comp->name.empty() || comp->name != mMainCompName) {
            continue;
        }
        mMainComp = comp;
        comp->used = true;
        // A negative duration must not reach the unsigned cast: -30 gives a frame count of 0 and
        // is kept in mNegativeDuration instead.
        mFrameCount = comp->duration > 0 ? static_cast<unsigned long>(comp->duration) : 0;
        if (comp->duration < 0) {
            mNegativeDuration = comp->duration;
        }
        const auto size = record.FindMember("size");
        if (size != record.MemberEnd() && size->value.IsArray() && size->value.Size() >= 2 && size->value[0].IsInt()
            && size->value[1].IsInt()) {
            mWidth = size->value[0].GetInt();
            mHeight = size->value[1].GetInt();
        }
        const auto bg = record.FindMember("bg");
        if (bg != record.MemberEnd() && bg->value.IsString()) {
            mBackground = ColorT<float>(std::string(bg->value.GetString(), bg->value.GetStringLength()));
        }
    }
}

TemplateAsset JX2_ConfigUtils_Normal::getAssetByUIKey(const std::string& uiKey)
{
    for (const auto& [key, asset] : mAssets) {
        if (asset->uiKey == uiKey) {
            return *asset;
        }
    }
    return TemplateAsset();
}

std::vector<TemplateAssetTimeRange> JX2_ConfigUtils_Normal::getReplaceableAssetTimeRange()
{
    std::map<std::string, std::vector<TemplateAssetTimeRange::TimeRange>> spans;
    if (mMainComp) {
        // The compositions as the walk reads them, with each layer that shows a composition pointed at it.
        std::map<const CompData*, TimeRangeComp> graph;
        for (const auto& [name, comp] : mComps) {
            graph[comp.get()].name = name;
        }
        // Gives the main composition a node even when mComps holds another record under its name.
        graph[mMainComp.get()].name = mMainComp->name;
        for (auto& [data, comp] : graph) {
            for (const auto& layer : data->layers) {
                TimeRangeComp::Layer entry;
                entry.source = layer->source;
                entry.layerId = layer->layerId;
                entry.startTime = layer->startTime;
                entry.inPoint = layer->inPoint;
                entry.duration = layer->duration;
                entry.stretch = layer->stretch;
                // A layer reaches its composition in two steps, from source key to asset and from
                // the asset's name to mComps. If either fails, nested is left unset.
                const auto asset = mCompAssets.find(layer->source);
                if (asset != mCompAssets.end()) {
                    const auto nested = mComps.find(asset->second->name);
                    if (nested != mComps.end()) {
                        // The node already exists, so this adds nothing to the map being iterated,
                        // and map nodes keep their address, so the pointer holds.
                        entry.nested = &graph[nested->second.get()];
                    }
                }
                comp.layers.push_back(std::move(entry));
            }
        }
        spans = SourceTimeRanges(graph[mMainComp.get()], getDuration());
    }
    std::vector<TemplateAssetTimeRange> out;
    out.reserve(mReplaceableAssets.size());
    for (const auto& asset : mReplaceableAssets) {
        TemplateAssetTimeRange entry;
        entry.asset = *asset;
        // An asset that is never shown still gets an entry, with no ranges, so the result matches
        // mReplaceableAssets index by index.
        const auto found = spans.find(asset->key);
        if (found != spans.end()) {
            entry.ranges = found->second;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

} // namespace Core
} // namespace NQVideoEngine
