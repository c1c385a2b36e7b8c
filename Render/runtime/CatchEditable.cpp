/*
 * Answers questions about the composition tree of a render manager: which layers lie under a
 * point, which layer or keyframe stream a textual key names, what matrices place a layer on
 * screen, and what time range of a source is shown. Keys carry a composition id and a layer id;
 * the template prefix is left out of them and put back on lookup, so the same key form serves
 * every query. Upward walks go from a layer through the layers that show its composition until the
 * manager, which is itself the root composition, is reached. The resulting chains run outermost
 * first, and both the matrix and the time code depend on that order. Without a manager the lookups
 * give null, false or empty results.
 */
#include "runtime/CatchEditable.h"

#include "media/AVSource.h"
#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "runtime/RenderManager.h"
#include "template/Config.h"
#include "template/TemplateEditableGroup.h"
#include "template/TemplateEditableProp.h"
#include "template/TemplateStreamPathData.h"
#include "template/jx2/JX2_Utils.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"

#include <algorithm>
#include <limits>

namespace NQVideoEngine {
namespace Core {

namespace {

// Time-remapped layers are sampled frame by frame; a range longer than this many frames is cut short.
constexpr long long kMaxRemapSamples = 1000000;

std::string compName(const RenderLayer* layer)
{
    const RenderComp* comp = layer != nullptr ? layer->parentComp() : nullptr;
    return comp != nullptr ? comp->name() : std::string();
}

} // namespace

// Builds the key that getLayerWithKey can resolve. A composition name that splits at "&" into
// exactly two pieces contributes only the second: "a&12" gives the id "12". Any other name, such
// as "12", is used whole. A null layer gives an empty key.
std::string CatchLayerGenerateLayerKey(RenderAVLayer* layer)
{
    if (layer == nullptr) {
        return std::string();
    }
    const std::string name = compName(layer);
    std::vector<std::string> pieces;
    JX2_Utils::split(name, pieces, "&");
    TemplateStreamPathData key;
    key.compId = pieces.size() == 2 ? pieces[1] : name;
    key.layerId = layer->layerID();
    return key.generateStreamPath();
}

// Projects a point of the layer plane (z = 0, so the third matrix column is not read) with a
// column-major matrix, then turns the normalized -1..1 result into 0..size. For a width of 200, X
// / W = 0.5 becomes (0.5 + 1) * 200 * 0.5 = 150. The y axis is not flipped: -1 maps to 0. The
// point is overwritten in place, which is why x and y are copied first.
void ConvertLocalToParent(Vec2T<float>& point, Mat4T<float>& matrix, Vec2T<float>& size)
{
    const float* m = matrix.m;
    const float x = point.x;
    const float y = point.y;
    const float X = m[0] * x + m[4] * y + m[12];
    const float Y = m[1] * x + m[5] * y + m[13];
    const float W = m[3] * x + m[7] * y + m[15];
    point.x = (X / W + 1.0f) * size.x * 0.5f;
    point.y = (Y / W + 1.0f) * size.y * 0.5f;
}

CatchEditable::CatchEditable(RenderManager* manager)
    : mManager(manager)
{
}

std::vector<CatchLayerProperty> CatchEditable::hitPointReplaceableLayer(float, float)
{
    return {};
}

// Appends to out without clearing it, leaving out adjustment layers. The manager fills hits,
// corners, alphas and chains side by side, so one index must address the same hit in all four.
void CatchEditable::hitPointAVLayer(float x, float y, std::vector<CatchLayerProperty>& out)
{
    if (mManager == nullptr) {
        return;
    }
    std::vector<RenderAVLayer*> chain;
    std::vector<RenderAVLayer*> hits;
    std::vector<std::vector<Vec2T<float>>> corners;
    std::vector<float> alphas;
    std::vector<std::vector<RenderAVLayer*>> chains;
    mManager->hitPoint(chain, x, y, hits, corners, alphas, chains);
    for (size_t i = 0; i < hits.size(); ++i) {
        if (!hits[i]->isAdjustmentLayer()) {
            out.emplace_back(hits[i], corners[i], alphas[i], CatchLayerProperty::CatchLayerParentPath(chains[i]));
        }
    }
}

void CatchEditable::getCurrentAVLayerProperty(std::vector<CatchLayerProperty>& out)
{
    getCurrentAVLayerProperty(mManager, out);
}

// No point is involved here, so each record gets no corners, an alpha of 1 and an empty parent
// path. A null composition leaves out unchanged, which also covers the overload above when there
// is no manager.
void CatchEditable::getCurrentAVLayerProperty(RenderComp* comp, std::vector<CatchLayerProperty>& out)
{
    if (comp == nullptr) {
        return;
    }
    std::vector<RenderAVLayer*> layers;
    comp->visibleAtCurrentTimeLayers(layers);
    for (RenderAVLayer* layer : layers) {
        if (!layer->isAdjustmentLayer()) {
            out.emplace_back(layer, std::vector<Vec2T<float>>(), 1.0f, std::string());
        }
    }
}

// Maps the key of each hit layer to the paths of the template's editable properties that target
// it. Groups are asked for their matching members, while single properties are tested directly.
std::map<std::string, std::vector<std::string>> CatchEditable::searchStreamPathForHitPoint(float x, float y)
{
    std::map<std::string, std::vector<std::string>> result;
    if (mManager == nullptr || mManager->config() == nullptr) {
        return result;
    }
    std::vector<RenderAVLayer*> hits;
    mManager->hitPoint(x, y, hits);
    const std::vector<std::shared_ptr<TemplateEditableMember>> members
        = mManager->config()->configUtils()->getEditablePropertys();
    const std::string prefix = compPrefix();
    for (RenderAVLayer* layer : hits) {
        const std::string comp = compName(layer);
        const std::string id = layer->layerID();
        std::vector<std::shared_ptr<TemplateEditableProp>> matched;
        for (const std::shared_ptr<TemplateEditableMember>& member : members) {
            if (!member) {
                continue;
            }
            if (member->isGroup) {
                if (const auto group = std::dynamic_pointer_cast<TemplateEditableGroup>(member)) {
                    group->getMatchLayerProps(comp, id, matched, prefix);
                }
            } else if (const auto prop = std::dynamic_pointer_cast<TemplateEditableProp>(member)) {
                if (prop->matchLayer(comp, id, prefix)) {
                    matched.push_back(prop);
                }
            }
        }
        // Layers the template does not expose get no entry, so a caller never meets an empty path
        // list.
        if (matched.empty()) {
            continue;
        }
        std::vector<std::string> paths;
        for (const auto& prop : matched) {
            paths.push_back(prop->path);
        }
        // Two hits that produce the same key keep the first entry, since emplace does not
        // overwrite.
        result.emplace(CatchLayerGenerateLayerKey(layer), std::move(paths));
    }
    return result;
}

std::string CatchEditable::compPrefix() const
{
    return mManager != nullptr && mManager->config() != nullptr ? mManager->config()->prefix() : std::string();
}

// Adds the prefix that keys leave out. The root is compared by name first because it is the
// manager itself and is returned directly, not looked up among the manager's compositions.
RenderComp* CatchEditable::compWithId(const std::string& prefix, const std::string& compId) const
{
    if (mManager == nullptr) {
        return nullptr;
    }
    const std::string name = prefix + compId;
    return name == mManager->name() ? mManager : mManager->comp(name);
}

RenderAVLayer* CatchEditable::getLayerWithKey(const std::string& key)
{
    return getLayerWithKey(compPrefix(), key);
}

// Gives null when the key does not parse, the composition or layer is not found, or the layer is
// not an AV layer. The key-based methods pass that null on to their layer overloads, which turn it
// into false.
RenderAVLayer* CatchEditable::getLayerWithKey(const std::string& prefix, const std::string& key)
{
    const std::shared_ptr<TemplateStreamPathData> path = TemplateStreamPathData::CreateStreamPathData(key);
    RenderComp* comp = path ? compWithId(prefix, path->compId) : nullptr;
    return comp != nullptr ? dynamic_cast<RenderAVLayer*>(comp->layer(path->layerId)) : nullptr;
}

bool CatchEditable::getLayerProperty(const std::string& key, CatchLayerProperty& out)
{
    return getLayerProperty(getLayerWithKey(key), out);
}

bool CatchEditable::getLayerProperty(RenderAVLayer* layer, CatchLayerProperty& out)
{
    if (layer == nullptr) {
        return false;
    }
    out.initWithLayer(layer, std::vector<Vec2T<float>>(), 1.0f, std::string());
    return true;
}

bool CatchEditable::setLayerEnabled(const std::string& key, bool enabled)
{
    return setLayerEnabled(getLayerWithKey(key), enabled);
}

bool CatchEditable::setLayerEnabled(RenderAVLayer* layer, bool enabled)
{
    if (layer == nullptr) {
        return false;
    }
    layer->setEnabled(enabled);
    return true;
}

std::shared_ptr<KeyframeStream> CatchEditable::searchKeyframeStreamForPath(const std::string& pathText)
{
    const std::shared_ptr<TemplateStreamPathData> path = TemplateStreamPathData::CreateStreamPathData(pathText);
    RenderComp* comp = path ? compWithId(compPrefix(), path->compId) : nullptr;
    return comp != nullptr ? keyframeStreamOfLayer(comp->layer(path->layerId), *path) : nullptr;
}

// Walks down from the layer's root stream, one path step per level: named groups consume the
// step's name, indexed groups its index.
std::shared_ptr<KeyframeStream> CatchEditable::keyframeStreamOfLayer(
    RenderLayer* layer, const TemplateStreamPathData& path)
{
    if (layer == nullptr) {
        return nullptr;
    }
    std::shared_ptr<BaseStream> current = layer->rootStream();
    for (const TemplateStreamPathData::Step& step : path.streams) {
        if (!current) {
            return nullptr;
        }
        const int grouping = current->groupingType();
        // A leaf has no children, so the walk ends here and any remaining steps are ignored.
        if (grouping == BaseStream::kGroupingLeaf) {
            break;
        }
        if (grouping == BaseStream::kGroupingNamed) {
            const auto named = std::dynamic_pointer_cast<NamedGroupStream>(current);
            current = named ? named->stream(step.name) : nullptr;
        } else if (grouping == BaseStream::kGroupingIndexed) {
            const auto indexed = std::dynamic_pointer_cast<IndexedGroupStream>(current);
            // The sign is checked before the cast, as a negative index would otherwise become a
            // huge unsigned one.
            current = indexed && step.index >= 0 ? indexed->stream(static_cast<unsigned>(step.index)) : nullptr;
        }
    }
    // A path that stops at a group ends in null here, because only a keyframe stream passes the
    // cast.
    return std::dynamic_pointer_cast<KeyframeStream>(current);
}

std::string CatchEditable::getStreamPath(RenderLayer* layer, const std::list<std::string>& matchNames)
{
    if (mManager == nullptr || layer == nullptr) {
        return std::string();
    }
    return mManager->getStreamPath(compPrefix(), layer, matchNames);
}

bool CatchEditable::getLayerEditableStream(const std::string& key, std::vector<std::string>& out)
{
    return getLayerEditableStream(getLayerWithKey(key), out);
}

// Offers the opacity stream alone. True means the layer exists, even when no path was found and
// out did not grow.
bool CatchEditable::getLayerEditableStream(RenderAVLayer* layer, std::vector<std::string>& out)
{
    if (layer == nullptr) {
        return false;
    }
    const std::string opacity = getStreamPath(layer, {"ADBE Transform Group", "ADBE Opacity"});
    if (!opacity.empty()) {
        out.push_back(opacity);
    }
    return true;
}

// The parent path lists layer keys separated by "|", outermost first. Keys that resolve to no
// layer are left out of the chain.
bool CatchEditable::getLayerMatrices(
    const std::string& key, const std::string& parentPath, std::vector<CatchLayerMatrix>& out, RectT<float>& rect)
{
    std::vector<std::string> keys;
    JX2_Utils::split(parentPath, keys, "|");
    std::vector<RenderAVLayer*> chain;
    for (const std::string& k : keys) {
        if (RenderAVLayer* layer = getLayerWithKey(k)) {
            chain.push_back(layer);
        }
    }
    return getLayerMatrices(getLayerWithKey(key), chain, out, rect);
}

// Appends one record for the layer and then one per chain entry, innermost to outermost, each
// evaluated at the local time of its own composition. For a chain {A, B} and root time T, times
// holds T, A's source time at T, and B's source time at that; the layer uses the third, B the
// second and A the first.
bool CatchEditable::getLayerMatrices(RenderAVLayer* layer, const std::vector<RenderAVLayer*>& chain,
    std::vector<CatchLayerMatrix>& out, RectT<float>& rect)
{
    if (layer == nullptr || mManager == nullptr) {
        return false;
    }
    rect = layer->layerRect();
    // times[i] is the time inside the composition that holds chain[i]; the last one is the layer's.
    std::vector<TimeUnit> times{mManager->currentLocalTime()};
    for (RenderAVLayer* entry : chain) {
        times.push_back(entry->parentTimeToSourceTime(times.back()));
    }
    auto append = [&out](RenderLayer* entry, const TimeUnit& time) {
        RenderComp* comp = entry->parentComp();
        if (comp == nullptr) {
            return;
        }
        CatchLayerMatrix record;
        const Mat4T<float> m = entry->getWorldAETransformNoCollapse(time, true);
        // A 3D layer is seen through its composition's camera: the inverse of the camera's
        // placement takes world space to camera space before projection. 2D layers, and 3D layers
        // in a composition without a camera, use the orthographic projection.
        RenderCameraLayer* camera = entry->is3D() ? comp->cameraLayer() : nullptr;
        if (camera != nullptr) {
            const Mat4T<float> view = camera->getWorldAETransformNoCollapse(time, true);
            record.matrix = camera->getProjectionMatrix() * view.inverse() * m;
            record.is3D = true;
        } else {
            record.matrix = comp->compOrthoProjectionMatrix() * m;
        }
        record.compSize[0] = static_cast<float>(comp->compWidth(false));
        record.compSize[1] = static_cast<float>(comp->compHeight(false));
        out.push_back(record);
    };
    append(layer, times.back());
    // Testing before decrementing lets the unsigned index reach 0 and stop without wrapping, and
    // an empty chain skips the loop.
    for (size_t k = chain.size(); k-- > 0;) {
        if (chain[k] != nullptr) {
            append(chain[k], times[k]);
        }
    }
    return true;
}

void CatchEditable::findLayerTree(RenderLayer* layer, std::vector<std::vector<RenderAVLayer*>>& out, bool visibleOnly)
{
    std::vector<RenderAVLayer*> chain;
    findLayerTree(layer, chain, out, visibleOnly);
}

// Recurses upward and emits one chain per route to the root. The starting layer is not part of its
// chains, so a layer directly in the root yields a single empty chain, and a layer whose
// composition is shown by two root layers yields two chains of one entry.
void CatchEditable::findLayerTree(RenderLayer* layer, std::vector<RenderAVLayer*>& chain,
    std::vector<std::vector<RenderAVLayer*>>& out, bool visibleOnly)
{
    RenderComp* comp = layer != nullptr ? layer->parentComp() : nullptr;
    if (comp == nullptr || mManager == nullptr) {
        return;
    }
    if (comp == static_cast<RenderComp*>(mManager)) {
        out.push_back(chain);
        return;
    }
    // The current owner is the quick way to the composition's source. When there is none, or it
    // has no source, the manager's sources are searched for the one wrapping this composition; if
    // that fails too, no chain is emitted.
    AVSource* source = nullptr;
    if (auto* owner = dynamic_cast<RenderAVLayer*>(comp->currentOwner())) {
        source = owner->layerSource();
    }
    if (source == nullptr) {
        for (const auto& entry : mManager->allSources()) {
            if (entry.second != nullptr && entry.second->sourceType() == AVSourceTypeComposition
                && entry.second->sourceComp() == comp) {
                source = entry.second;
                break;
            }
        }
    }
    if (source == nullptr) {
        return;
    }
    for (RenderAVLayer* user : source->passesUseThisSource()) {
        // The visibility test applies to the layers that show the composition, not to the layer
        // the search started from.
        if (visibleOnly && !user->visibleAtCurrentTime()) {
            continue;
        }
        // A composition that shows itself through its own chain is not entered twice.
        if (user == layer || std::find(chain.begin(), chain.end(), user) != chain.end()) {
            continue;
        }
        // The user goes in front to keep the outermost-first order. Each branch works on its own
        // copy, so sibling routes do not see each other's entries.
        std::vector<RenderAVLayer*> longer{user};
        longer.insert(longer.end(), chain.begin(), chain.end());
        findLayerTree(user, longer, out, visibleOnly);
    }
}

bool CatchEditable::getTextLayerFinalBox(std::shared_ptr<TextSourceProvider> provider,
    const std::vector<RenderAVLayer*>&, std::vector<CatchTextBox>& out, bool& isHorizontal, bool&, float&)
{
    if (!provider) {
        return false;
    }
    // Without the text engine the provider lays out no characters: no boxes, horizontal text, and the font
    // size is left as the caller set it.
    isHorizontal = true;
    out.clear();
    return true;
}

// Computes the span of source time, in seconds, covered by all uses of the source together. On
// false, start and duration keep the caller's values.
bool CatchEditable::getSourceTime(const std::string& sourceKey, double& start, double& duration)
{
    AVSource* source = mManager != nullptr ? mManager->source(sourceKey) : nullptr;
    if (source == nullptr) {
        return false;
    }
    const double fps = mManager->frameRate();
    const double frame = fps > 0 ? 1.0 / fps : 0.0;
    const double end = mManager->compDuration().seconds();
    double first = std::numeric_limits<double>::max();
    double last = 0;
    bool shown = false;
    for (RenderAVLayer* user : source->passesUseThisSource()) {
        std::vector<std::vector<RenderAVLayer*>> chains;
        // Hidden layers are included, so the result does not depend on which layers are visible at
        // the current time.
        findLayerTree(user, chains, false);
        for (std::vector<RenderAVLayer*>& path : chains) {
            // With the user appended, the path is never empty, even for a user directly in the
            // root, so path[0] is always the layer that sits in the root composition.
            path.push_back(user);
            // The range starts as the root layer's extent, cut at the end of the composition: in
            // point 2, duration 10 and a composition of 8 seconds give 2 to 8.
            double a = std::min(path[0]->layerInPoint().seconds(), end);
            double b = std::min(path[0]->layerInPoint().seconds() + path[0]->layerDuration().seconds(), end);
            // On entry to each pass, a and b are in the time of the composition holding the layer;
            // on exit they are in its source's time, which is what the next layer inward expects.
            for (RenderAVLayer* layer : path) {
                auto sourceTime = [&](double t) { return layer->parentTimeToSourceTime(TimeUnit(t, fps)).seconds(); };
                // Remapped time may run backwards or turn around, so the extremes can lie between
                // the ends. Every frame is therefore sampled and the smallest and largest source
                // times kept. With no frame length only the start is sampled.
                if (layer->hasTimeRemapping()) {
                    const double oldA = a;
                    const double oldB = b;
                    a = b = sourceTime(oldA);
                    long long step = 1;
                    // Each time is computed from the step count, not by repeated addition, so
                    // rounding errors do not build up over long ranges.
                    for (double t = oldA + frame; frame > 0 && t <= oldB && step <= kMaxRemapSamples;
                         t = oldA + static_cast<double>(++step) * frame) {
                        const double s = sourceTime(t);
                        a = std::min(a, s);
                        b = std::max(b, s);
                    }
                } else {
                    // Without remapping the two ends are enough, after clipping to the layer's own
                    // extent: 2 to 8 on a layer with in point 3 and duration 4 becomes 3 to 7
                    // before conversion.
                    const double in = layer->layerInPoint().seconds();
                    a = sourceTime(std::max(a, in));
                    b = sourceTime(std::min(b, in + layer->layerDuration().seconds()));
                }
            }
            // Uses are merged into one enclosing range, gaps included: uses of 0 to 2 and 5 to 6
            // give start 0 and duration 6.
            first = std::min(first, a);
            last = std::max(last, b);
            shown = true;
        }
    }
    // A source that no layer shows has no range.
    if (!shown) {
        return false;
    }
    start = first;
    duration = last - first;
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
