#include "template/jx2/JX2_ConfigUtils_Normal.h"

#include "core/JxSeconds.h"
#include "core/corelog.h"

#include <algorithm>
#include <cstring>

namespace NQVideoEngine {
namespace Core {

JX2_ConfigUtils_Normal::JX2_ConfigUtils_Normal(
    const std::string& text, rapidjson::Document& document, bool summaryOnly, bool resolveConflicts)
{
    const Walker walker = [](ConflictResolver& resolver) {
        const auto main = resolver.document().FindMember("main");
        if (main != resolver.document().MemberEnd()) {
            resolver.rewriteValue(main->value);
        }
        resolver.rewriteMember("comps");
    };
    if (loadCommon(text, document, summaryOnly, resolveConflicts, walker)) {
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
        mComps.emplace(comp->name, comp);
        // An unnamed composition is never the main one, also when "main" is absent.
        if (comp->name.empty() || comp->name != mMainCompName) {
            continue;
        }
        mMainComp = comp;
        comp->used = true;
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

void JX2_ConfigUtils_Normal::sourceTimeRange(
    const std::shared_ptr<CompData>& comp, RangeMap& map, const RangeData& parent)
{
    std::vector<const CompData*> chain;
    size_t budget = kMaxRanges;
    sourceTimeRange(comp, map, parent, chain, budget);
}

void JX2_ConfigUtils_Normal::sourceTimeRange(const std::shared_ptr<CompData>& comp, RangeMap& map,
    const RangeData& parent, std::vector<const CompData*>& chain, size_t& budget)
{
    if (!comp) {
        return;
    }
    // A composition that shows itself, directly or through others, is not entered again.
    if (std::find(chain.begin(), chain.end(), comp.get()) != chain.end() || chain.size() >= kMaxNesting) {
        JXLogWarn("Composition nesting too deep or cyclic: %s", comp->name.c_str());
        return;
    }
    chain.push_back(comp.get());
    const double b = parent.offset;
    const double d = parent.scale;
    const double lo = parent.windowStart;
    const double hi = parent.windowEnd;
    for (const auto& layer : comp->layers) {
        if (layer->source.empty()) {
            continue;
        }
        const double g = layer->stretch;
        const double f0 = b + d * layer->inPoint;
        const double f1 = b + d * (layer->inPoint + layer->duration);
        RangeData range;
        if (d > 0 && g > 0) {
            range.windowStart = std::max(f0, lo);
            range.windowEnd = std::min(f1, hi);
        } else if (d > 0) {
            range.windowStart = std::min(f0, hi);
            range.windowEnd = std::max(f1, lo);
        } else if (g > 0) {
            range.windowStart = std::min(f0, lo);
            range.windowEnd = std::max(f1, hi);
        } else {
            range.windowStart = std::max(f0, hi);
            range.windowEnd = std::min(f1, lo);
        }
        range.offset = b + d * layer->startTime;
        range.scale = g * d;
        range.layerId = layer->layerId;
        const bool forward = range.scale > 0 && range.windowEnd - range.windowStart > 0.01;
        const bool backward = range.scale < 0 && range.windowStart - range.windowEnd > 0.01;
        if (!forward && !backward) {
            continue;
        }
        if (budget == 0) {
            JXLogWarn("Too many time ranges in composition %s", comp->name.c_str());
            break;
        }
        --budget;
        map[layer->source].push_back(range);
        const auto asset = mCompAssets.find(layer->source);
        if (asset == mCompAssets.end()) {
            continue;
        }
        const auto nested = mComps.find(asset->second->name);
        if (nested != mComps.end()) {
            sourceTimeRange(nested->second, map, range, chain, budget);
        }
    }
    chain.pop_back();
}

std::vector<TemplateAssetTimeRange> JX2_ConfigUtils_Normal::getReplaceableAssetTimeRange()
{
    RangeMap map;
    if (mMainComp) {
        RangeData root;
        root.windowStart = 0;
        root.windowEnd = getDuration();
        sourceTimeRange(mMainComp, map, root);
    }
    std::vector<TemplateAssetTimeRange> out;
    out.reserve(mReplaceableAssets.size());
    for (const auto& asset : mReplaceableAssets) {
        TemplateAssetTimeRange entry;
        entry.asset = *asset;
        const auto ranges = map.find(asset->key);
        if (ranges != map.end()) {
            for (const RangeData& range : ranges->second) {
                TemplateAssetTimeRange::TimeRange span;
                span.start = std::min(range.windowStart, range.windowEnd);
                span.end = std::max(range.windowStart, range.windowEnd);
                span.layerId = range.layerId;
                const bool known = std::any_of(entry.ranges.begin(), entry.ranges.end(), [&](const auto& other) {
                    return JxSecondsEqual(other.start, span.start, true) && JxSecondsEqual(other.end, span.end, true);
                });
                if (!known) {
                    entry.ranges.push_back(span);
                }
            }
        }
        out.push_back(std::move(entry));
    }
    return out;
}

} // namespace Core
} // namespace NQVideoEngine
