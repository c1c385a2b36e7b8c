// The composition-tree queries of RenderComp.
#include <algorithm>
#include <set>

#include "core/corelog.h"
#include "media/AVSource.h"
#include "tree/CompQueryHooks.h"
#include "tree/LayerTimeExtendData.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/WorldTransformFrame.h"

namespace NQVideoEngine {
namespace Core {

namespace {

using Path = std::set<const RenderComp*>;

// The composition a layer shows through its source, when it may be entered from path.
RenderComp* enterable(const RenderLayer* layer, const Path& path)
{
    RenderComp* nested = layer->nestedComp();
    // A composition that shows itself, directly or through others, would otherwise recurse without
    // end: once A is in path, a layer showing A yields null and the walk goes on with the next
    // layer.
    return nested != nullptr && path.count(nested) == 0 ? nested : nullptr;
}

// Appends matches in pre-order, a layer before the layers of the composition it shows. path holds
// just the compositions between the start and this one, so a composition shown by two sibling
// layers is searched twice and its matches appear twice in out.
template <class Match>
void dig(const RenderComp& comp, const Match& match, std::vector<RenderLayer*>& out, Path& path, bool recurse)
{
    path.insert(&comp);
    for (RenderLayer* layer : comp.layers()) {
        if (match(layer->uiKey())) {
            out.push_back(layer);
        }
        if (!recurse) {
            continue;
        }
        if (RenderComp* nested = enterable(layer, path)) {
            dig(*nested, match, out, path, true);
        }
    }
    // Taking comp out again is what lets a later sibling layer enter the same composition.
    path.erase(&comp);
}

// An empty prefix matches every key, which is why the callers return early on one.
bool startsWith(const std::string& key, const std::string& prefix)
{
    return key.size() >= prefix.size() && key.compare(0, prefix.size(), prefix) == 0;
}

// Whether comp or a composition it shows is dirty; visited holds the compositions asked already, which a
// composition shown in many places is not asked again.
bool dirtyContent(const RenderComp& comp, Path& visited)
{
    if (comp.contentDirty()) {
        return true;
    }
    // Unlike in dig, the entry stays after the return: a composition that answered false once need
    // not be walked again.
    visited.insert(&comp);
    for (RenderLayer* layer : comp.layers()) {
        // A layer without content is passed over, so a dirty composition behind it does not count.
        if (!layer->hasContent()) {
            continue;
        }
        RenderComp* nested = enterable(layer, visited);
        if (nested != nullptr && dirtyContent(*nested, visited)) {
            return true;
        }
    }
    return false;
}

// Marks a composition as searched for as long as a virtual query runs in it; false when it already is.
class QueryGuard {
public:
    // mEntered takes the flag's old value before the body sets it, so a second guard on the same
    // flag reads true and reports that it did not enter.
    explicit QueryGuard(bool& active)
        : mActive(active)
        , mEntered(!active)
    {
        mActive = true;
    }
    ~QueryGuard()
    {
        // Only the guard that entered clears the flag. If a refused inner guard did so, the
        // composition would look free while the outer query still runs in it.
        if (mEntered) {
            mActive = false;
        }
    }
    QueryGuard(const QueryGuard&) = delete;
    QueryGuard& operator=(const QueryGuard&) = delete;
    bool entered() const { return mEntered; }

private:
    bool& mActive;
    bool mEntered;
};

// The visible AV layers with content of a composition.
std::vector<RenderAVLayer*> visibleContentLayers(const RenderComp& comp)
{
    std::vector<RenderAVLayer*> out;
    for (RenderLayer* layer : comp.layers()) {
        auto* av = dynamic_cast<RenderAVLayer*>(layer);
        if (av != nullptr && av->visibleAtCurrentTime() && av->hasContent()) {
            out.push_back(av);
        }
    }
    return out;
}

// Lists a composite layer before the visible layers inside it; a hidden layer hides everything
// below it from the result.
void visibleLayers(const RenderComp& comp, std::vector<RenderAVLayer*>& out, Path& path)
{
    path.insert(&comp);
    for (RenderAVLayer* av : visibleContentLayers(comp)) {
        out.push_back(av);
        RenderComp* nested = av->isCompositeLayer() ? enterable(av, path) : nullptr;
        if (nested != nullptr) {
            visibleLayers(*nested, out, path);
        }
    }
    path.erase(&comp);
}

// Places each layer of comp on the outermost timeline, clipped to parent, and recurses with the
// clipped span as the new parent. Example: parent in 2, out 10, offset 0.5 gives base 1.5; a layer
// with in point 1, duration 4 and start time 0.5 gets the span 2.5 to 6.5 with offset 2.5 - 2.0 =
// 0.5.
void timeRanges(const RenderComp& comp, std::map<std::string, std::vector<TimeData>>& spans, const TimeData& parent,
    RenderLayer* extendLayer, bool onlyEnabled, bool muted, Path& path)
{
    path.insert(&comp);
    // Where comp's own time zero falls on the outermost timeline.
    const double base = parent.inPoint - parent.startOffset;
    for (RenderLayer* layer : comp.layers()) {
        auto* av = dynamic_cast<RenderAVLayer*>(layer);
        // With onlyEnabled, a disabled layer still counts when it has a replaced source.
        if (av == nullptr || (onlyEnabled && !av->enabled() && !av->replacedSource())) {
            continue;
        }
        const double a = base + av->layerInPoint().seconds();
        const double b = a + av->layerDuration().seconds();
        TimeData span;
        span.inPoint = std::max(a, parent.inPoint);
        span.outPoint = std::min(b, parent.outPoint);
        // Measured from the clipped in point: if parent cuts off the layer's first second, the
        // offset grows by one second, and the base of a nested composition stays in place.
        span.startOffset = span.inPoint - (base + av->layerStartTime().seconds());
        span.extendStretch = av->stretch();
        // The layer's own extension wins over that of the layer enclosing it. Since the recursion
        // hands down av itself, an extension reaches one level down and no further.
        RenderLayer* extended = av->timeExtendData() ? av : nullptr;
        if (extended == nullptr && extendLayer != nullptr && extendLayer->timeExtendData()) {
            extended = extendLayer;
        }
        if (extended != nullptr) {
            const double s = extended->stretch();
            // A copy, so that scaling the extents by the stretch leaves the layer's own data
            // unchanged.
            span.extendData = std::make_shared<LayerTimeExtendData>(*extended->timeExtendData());
            span.extendData->inExtent *= s;
            span.extendData->outExtent *= s;
            span.extendDuration = extended->localDuration() * s;
            span.extendInOffset = extended->localInPoint() * s;
            span.extendStartTime = extended->layerStartTime().seconds();
            span.extendStretch = s;
        }
        AVSource* source = av->layerSource();
        // Also drops layers wholly outside parent, whose span comes out negative, together with
        // whatever they nest.
        if (source == nullptr || span.outPoint - span.inPoint <= 0.01) {
            continue;
        }
        const JxReplaceableAssetInfo& attribute = source->sourceExtraAttribute();
        span.clipStart = attribute.clipStart;
        span.clipEnd = attribute.clipEnd;
        span.loop = attribute.loop == 1;
        // Muting is inherited: below a muted or time-remapped layer every span gets volume 0. The
        // volume itself is not multiplied down the levels.
        const bool spanMuted = muted || !av->audioEnabled() || av->hasTimeRemapping();
        span.volume = spanMuted ? 0.0f : attribute.volume;
        // Several uses of one source collect under its key, and a composition source gets its own
        // entry before its contents.
        spans[source->key()].push_back(span);
        RenderComp* nested = source->sourceType() == AVSourceTypeComposition ? source->sourceComp() : nullptr;
        if (nested != nullptr && path.count(nested) == 0) {
            timeRanges(*nested, spans, span, av, onlyEnabled, spanMuted, path);
        }
    }
    path.erase(&comp);
}

CompQueryHooks& installedHooks()
{
    // A function-local static is built on first use, so hooks can be installed even during static
    // initialisation.
    static CompQueryHooks hooks;
    return hooks;
}

} // namespace

void installCompQueryHooks(const CompQueryHooks& hooks)
{
    installedHooks() = hooks;
}

void RenderComp::visibleAtCurrentTimeLayers(std::vector<RenderAVLayer*>& out) const
{
    Path path;
    visibleLayers(*this, out, path);
}

// The recursion goes through the nested composition's own method, so the flag mQueryActive does
// the work that path does elsewhere. The other hitPoint and generateSourceTime share that flag, so
// one started inside another on the same composition adds nothing.
void RenderComp::hitPoint(float x, float y, std::vector<RenderAVLayer*>& hits)
{
    QueryGuard guard(mQueryActive);
    if (!guard.entered()) {
        return;
    }
    for (RenderAVLayer* av : visibleContentLayers(*this)) {
        // A miss skips the nested composition too; on a hit the nested search gets the same x and
        // y, unconverted.
        if (!av->isPointInLayerTightBoundingBox(Vec2T<float>(x, y), false)) {
            continue;
        }
        hits.push_back(av);
        RenderComp* nested = av->isCompositeLayer() ? av->nestedComp() : nullptr;
        if (nested != nullptr) {
            nested->hitPoint(x, y, hits);
        }
    }
}

// hits, polygons, scales and chains grow together, so one index describes one hit. chain lists the
// enclosing layers, outermost first, and is back to its initial content on return.
void RenderComp::hitPoint(std::vector<RenderAVLayer*>& chain, float x, float y, std::vector<RenderAVLayer*>& hits,
    std::vector<std::vector<Vec2T<float>>>& polygons, std::vector<float>& scales,
    std::vector<std::vector<RenderAVLayer*>>& chains)
{
    QueryGuard guard(mQueryActive);
    if (!guard.entered()) {
        return;
    }
    for (RenderAVLayer* av : visibleContentLayers(*this)) {
        std::vector<Vec2T<float>> polygon;
        float scale = 1.0f;
        if (av->isPointInLayerTightBoundingBox(chain, polygon, Vec2T<float>(x, y), scale, false)) {
            hits.push_back(av);
            polygons.push_back(polygon);
            scales.push_back(scale);
            // Stored before av is pushed, so a hit's chain ends with its enclosing layer and not
            // with the hit itself.
            chains.push_back(chain);
        }
        // Entered even when the point missed av's own box, unlike in the simpler overload.
        RenderComp* nested = av->isCompositeLayer() ? av->nestedComp() : nullptr;
        if (nested != nullptr) {
            chain.push_back(av);
            nested->hitPoint(chain, x, y, hits, polygons, scales, chains);
            chain.pop_back();
        }
    }
}

void RenderComp::digCompForDynamicSources(
    std::vector<DynamicSourceComp*>& comps, std::vector<RenderAVLayer*>& layers) const
{
    const CompQueryHooks& hooks = installedHooks();
    if (!hooks.digDynamicSources) {
        JXLogError("no dynamic source query is installed");
        return;
    }
    hooks.digDynamicSources(*this, comps, layers);
}

void RenderComp::generateSourceTime(const TimeUnit& t, std::map<std::string, std::vector<double>>& times)
{
    QueryGuard guard(mQueryActive);
    if (!guard.entered()) {
        return;
    }
    // One set serves all layers of this call, so they share the record of what was already asked.
    std::set<std::string> visited;
    for (RenderLayer* layer : layers()) {
        auto* av = dynamic_cast<RenderAVLayer*>(layer);
        if (av != nullptr && av->enabled() && av->visibleAt(t) && av->hasContent()) {
            av->generateSourceTime(t, times, visited);
        }
    }
}

void RenderComp::sourceTimeRange(std::map<std::string, std::vector<TimeData>>& spans, const TimeData& parent,
    RenderLayer* extendLayer, bool onlyEnabled, bool muted) const
{
    Path path;
    timeRanges(*this, spans, parent, extendLayer, onlyEnabled, muted, path);
}

// Looks at direct layers only and returns the first match in list order. An empty key finds
// nothing, even if a layer's key is empty.
RenderLayer* RenderComp::getLayerByUIKey(const std::string& key) const
{
    if (key.empty()) {
        return nullptr;
    }
    for (RenderLayer* layer : layers()) {
        if (layer->uiKey() == key) {
            return layer;
        }
    }
    return nullptr;
}

void RenderComp::digLayersByUIKey(const std::string& key, std::vector<RenderLayer*>& out) const
{
    if (key.empty()) {
        return;
    }
    Path path;
    dig(
        *this, [&](const std::string& k) { return k == key; }, out, path, true);
}

// Passes false for recurse, so nested compositions are not entered.
void RenderComp::getLayersWithUIKeyStartWith(const std::string& prefix, std::vector<RenderLayer*>& out) const
{
    if (prefix.empty()) {
        return;
    }
    Path path;
    dig(
        *this, [&](const std::string& k) { return startsWith(k, prefix); }, out, path, false);
}

void RenderComp::digLayersWithUIKeyStartWith(const std::string& prefix, std::vector<RenderLayer*>& out) const
{
    if (prefix.empty()) {
        return;
    }
    Path path;
    dig(
        *this, [&](const std::string& k) { return startsWith(k, prefix); }, out, path, true);
}

bool RenderComp::isContentDirty() const
{
    Path path;
    return dirtyContent(*this, path);
}

// The facts are gathered once per frame number; frame 0 turns the caching off and each call
// gathers anew. Within one nonzero frame, later changes to the layers do not show. The reference
// points at the member, which a later call may refill.
const RenderComp::LayerListFacts& RenderComp::layerListFacts() const
{
    const unsigned long long frame = WorldTransformFrame::frame();
    if (frame != 0 && mLayerListFacts.frame == frame) {
        return mLayerListFacts;
    }
    mLayerListFacts.frame = frame;
    mLayerListFacts.anyEffects = false;
    mLayerListFacts.mattes.clear();
    for (RenderLayer* layer : layers()) {
        mLayerListFacts.anyEffects = mLayerListFacts.anyEffects || layer->numValidEffects() > 0;
        auto* av = dynamic_cast<RenderAVLayer*>(layer);
        RenderLayer* matte = av != nullptr ? av->matteLayer() : nullptr;
        // A layer naming itself as its matte is not the matte of another layer.
        if (matte != nullptr && matte != layer) {
            mLayerListFacts.mattes.insert(matte);
        }
    }
    return mLayerListFacts;
}

bool RenderComp::anyLayerHasEffects() const
{
    return layerListFacts().anyEffects;
}

bool RenderComp::isMatteOfAnotherLayer(const RenderLayer* layer) const
{
    return layerListFacts().mattes.count(layer) > 0;
}

std::string RenderComp::getStreamPath(
    const std::string& compPrefix, RenderLayer* layer, const std::list<std::string>& names) const
{
    const CompQueryHooks& hooks = installedHooks();
    if (!hooks.streamPath) {
        JXLogError("no stream path query is installed");
        return std::string();
    }
    return hooks.streamPath(compPrefix, layer, names);
}

} // namespace Core
} // namespace NQVideoEngine
