/*
 * Places filter templates as layers over the player's frame and takes them away again. Three maps
 * share one key, the template's main composition name: the layer with its Config, the loaded
 * compositions, and the source keys. addFilter fills the first and has loadFilterTemplate fill the
 * other two. Removal has two stages: removeFilter and removeAll queue ids, and clearRemovedFilter
 * later has removeEntries undo all three maps. Placement goes through applyLayout, and
 * hasVisibleFilter reads the result back from the layer.
 */
#include "runtime/FilterManager.h"

#include "core/JxSeconds.h"
#include "core/QuaternionT.h"
#include "runtime/RenderContext.h"
#include "runtime/TemplateKindLoader.h"
#include "template/Config.h"
#include "template/TemplateType.h"
#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Core {

FilterMainComp::FilterMainComp(RenderComp* parent, const std::string& name)
    : RenderComp(parent, name)
{
}

bool FilterMainComp::setCurrentCompTime(const TimeUnit& t)
{
    // A composition without length stays on its start.
    const double length = duration();
    // In a composition of 5 s, a time of 7 s becomes 2 s, so a short filter repeats under a longer
    // timeline.
    const double seconds = length > 0 ? JxSecondsMod(t.seconds(), length, true) : 0.0;
    setCurrentTimeUnclamped(TimeUnit(seconds, frameRate()));
    return true;
}

FilterManager::FilterManager(RenderContext* context)
    : mContext(context)
{
}

FilterManager::~FilterManager()
{
    // Works through mContext, so the context must still be alive here.
    clearRemovedFilter(true);
}

// x and y are where the filter's centre goes in frame pixels, not an offset. Width and height
// scale separately to fill the frame: a 720x1280 composition in a 1080x1920 frame gets anchor
// (360, 640) and scale (1.5, 1.5). A composition side of 0 gives scale 0 instead of a division by
// zero.
void FilterManager::applyLayout(RenderAVLayer* layer, Config* config, double x, double y) const
{
    const double cw = mContext->width(false);
    const double ch = mContext->height(false);
    const float fw = static_cast<float>(config->mainCompWidth());
    const float fh = static_cast<float>(config->mainCompHeight());
    const float sx = fw != 0 ? static_cast<float>(cw / fw) : 0.0f;
    const float sy = fh != 0 ? static_cast<float>(ch / fh) : 0.0f;
    layer->setTransform(Vec3T<float>(fw / 2, fh / 2, 0), Vec3T<float>(static_cast<float>(x), static_cast<float>(y), 0),
        Vec3T<float>(0, 0, 0), Vec3T<float>(sx, sy, 1));
}

std::string FilterManager::addFilter(Config* config, float x, float y)
{
    if (config == nullptr || (config->templateType() & TemplateTypeFilter) == 0) {
        return std::string();
    }
    const std::string id = config->mainCompName();
    const double cw = mContext->width(false);
    const double ch = mContext->height(false);
    auto found = mFilters.find(id);
    if (found != mFilters.end()) {
        // A second add with the same id keeps the layer and the Config stored by the first; the
        // new config supplies only the name.
        RenderAVLayer* layer = found->second.first;
        applyLayout(layer, found->second.second, cw / 2 + x, ch / 2 + y);
        mContext->removeLayer(layer);
        mContext->addLayer(layer, mContext->layerCount() > 0, LayerGroupFilter);
        return id;
    }
    auto* layer = new RenderAVLayer(mContext);
    mFilters[id] = std::make_pair(layer, config);
    // Comes before setSourceID, since id names the main composition that this call brings in.
    loadFilterTemplate(config);
    layer->setSourceID(id, true);
    layer->addLayerFlags(RenderLayer::kFlagCollapse);
    applyLayout(layer, config, cw / 2 + x, ch / 2 + y);
    const double fps = mContext->frameRate();
    // The layer spans the player's duration as read now; FilterMainComp does the repeating inside
    // it.
    layer->setLayerInPoint(TimeUnit(0LL, fps));
    layer->setLayerDuration(TimeUnit(mContext->durationFrame(), fps));
    mContext->addLayer(layer, false, LayerGroupFilter);
    layer->contentLoaded();
    return id;
}

// Appends to the lists that removeEntries later walks. A failed load returns before either list is
// touched.
RenderComp* FilterManager::loadFilterTemplate(Config* config)
{
    if (config == nullptr) {
        return nullptr;
    }
    RenderContext* context = mContext;
    LoadedTemplateKind loaded;
    const bool ok = LoadTemplateKind(
        context, config, [context](const std::string& name) { return new FilterMainComp(context, name); },
        config->mainCompName(), loaded);
    if (!ok) {
        return nullptr;
    }
    const std::string id = config->mainCompName();
    std::vector<RenderComp*>& comps = mFilterComps[id];
    for (const auto& entry : loaded.comps) {
        comps.push_back(entry.second);
    }
    std::vector<std::string>& sources = mFilterSources[id];
    sources.push_back(loaded.mainSourceKey);
    sources.insert(sources.end(), loaded.sourceKeys.begin(), loaded.sourceKeys.end());
    return loaded.mainComp;
}

void FilterManager::removeFilter(const std::string& id)
{
    // The layer stays in the player until clearRemovedFilter runs. An id that is unknown or queued
    // twice has no effect there, as removeEntries skips what it can't find.
    mPendingRemovals.push_back(id);
}

void FilterManager::removeAll()
{
    for (const auto& entry : mFilters) {
        mPendingRemovals.push_back(entry.first);
    }
}

// Goes from user to used: layer, compositions, sources. Each map is checked on its own, because a
// template loaded without being placed has no layer.
void FilterManager::removeEntries(const std::string& id)
{
    auto filter = mFilters.find(id);
    if (filter != mFilters.end()) {
        mContext->removeLayer(filter->second.first);
        // addFilter created the layer and this class owns it, so it is deleted once it has been
        // taken out of the context.
        delete filter->second.first;
        mFilters.erase(filter);
    }
    auto comps = mFilterComps.find(id);
    if (comps != mFilterComps.end()) {
        for (RenderComp* comp : comps->second) {
            if (comp != nullptr) {
                mContext->removeComp(comp->name(), true);
            }
        }
        mFilterComps.erase(comps);
    }
    auto sources = mFilterSources.find(id);
    if (sources != mFilterSources.end()) {
        for (const std::string& key : sources->second) {
            mContext->removeSource(key, true);
        }
        mFilterSources.erase(sources);
    }
}

void FilterManager::clearRemovedFilter(bool all)
{
    if (!all) {
        while (!mPendingRemovals.empty()) {
            const std::string id = mPendingRemovals.front();
            mPendingRemovals.pop_front();
            removeEntries(id);
        }
        return;
    }
    // The ids are copied first because removeEntries erases from the maps walked here. An id may
    // be listed up to three times; the later passes find nothing.
    std::vector<std::string> ids;
    for (const auto& entry : mFilters) {
        ids.push_back(entry.first);
    }
    for (const auto& entry : mFilterComps) {
        ids.push_back(entry.first);
    }
    for (const auto& entry : mFilterSources) {
        ids.push_back(entry.first);
    }
    for (const std::string& id : ids) {
        removeEntries(id);
    }
    mPendingRemovals.clear();
}

RenderAVLayer* FilterManager::filterLayer(const std::string& id) const
{
    auto found = mFilters.find(id);
    return found == mFilters.end() ? nullptr : found->second.first;
}

void FilterManager::setFilterEnable(const std::string& id, bool enable)
{
    if (RenderAVLayer* layer = filterLayer(id)) {
        layer->setEnabled(enable);
    }
}

void FilterManager::setFilterAlpha(const std::string& id, float alpha)
{
    if (RenderAVLayer* layer = filterLayer(id)) {
        layer->setAlpha(alpha);
    }
}

float FilterManager::getFilterAlpha(const std::string& id) const
{
    RenderAVLayer* layer = filterLayer(id);
    return layer != nullptr ? layer->alpha() : 0.0f;
}

void FilterManager::translateFilter(const std::string& id, float x, float y)
{
    auto found = mFilters.find(id);
    if (found == mFilters.end()) {
        return;
    }
    // The offset counts from the frame's centre, not from the last position, so repeating a call
    // doesn't move the filter further.
    applyLayout(found->second.first, found->second.second, mContext->width(false) / 2.0 + x,
        mContext->height(false) / 2.0 + y);
}

void FilterManager::translateFilter(const std::string& id, FilterTranslateDirection direction, float offset)
{
    auto found = mFilters.find(id);
    if (found == mFilters.end()) {
        return;
    }
    const float cw = static_cast<float>(mContext->width(false));
    const float ch = static_cast<float>(mContext->height(false));
    // The other axis returns to the centre. In a frame 1080 wide, a horizontal offset of 0.25 puts
    // the centre at x = 810.
    if (direction == FilterTranslateHorizontal) {
        applyLayout(found->second.first, found->second.second, (offset + 0.5f) * cw, 0.5f * ch);
    } else if (direction == FilterTranslateVertical) {
        applyLayout(found->second.first, found->second.second, 0.5f * cw, (offset + 0.5f) * ch);
    }
}

bool FilterManager::hasVisibleFilter() const
{
    const float cw = static_cast<float>(mContext->width(false));
    const float ch = static_cast<float>(mContext->height(false));
    for (const auto& entry : mFilters) {
        RenderAVLayer* layer = entry.second.first;
        Config* config = entry.second.second;
        if (!layer->enabled()) {
            continue;
        }
        // Must be the anchor applyLayout used, or the decomposed position would not be the
        // filter's centre.
        const Vec3T<float> anchor(config->mainCompWidth() / 2.0f, config->mainCompHeight() / 2.0f, 0);
        Vec3T<float> position;
        QuaternionT<float> rotation;
        Vec3T<float> scale;
        layer->getAETransform(false).decompose(anchor, position, rotation, scale);
        // With a width of 1080 the centre may lie from -540 to 1618. The 2 pixels taken off make a
        // filter moved a whole frame to the right, with its centre at 1620, count as hidden.
        if (-cw / 2 <= position.x && position.x <= 3 * cw / 2 - 2 && -ch / 2 <= position.y
            && position.y <= 3 * ch / 2 - 2) {
            return true;
        }
    }
    return false;
}

} // namespace Core
} // namespace NQVideoEngine
