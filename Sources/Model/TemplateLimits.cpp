/*
 * Looks for the first reason why a document cannot be exported and returns it as text, an empty
 * string meaning that none was found. RefusedDocument runs the checks in a fixed order: the main
 * composition, the nesting, the length and texture of each composition, then the assets. The
 * limits come from the Core classes; the code here gathers the numbers for them and adds the name
 * of what was refused.
 */
#include "Model/TemplateLimits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/BaseModel.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "gl/GLTextureManager.h"
#include "runtime/RenderSettings.h"
#include "template/ConfigUtils.h"
#include "template/jx2/JX2_ConfigUtils.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The composition asset a layer shows; null for any other layer.
const AssetModel* CompositionAsset(const BaseLayerModel* layer, const AssetsBin* bin)
{
    // Without a bin no layer counts as showing a composition, so the walk below finds no nesting.
    const AssetModel* asset = bin ? bin->getAsset(layer->asset()) : nullptr;
    return asset && asset->getType() == AssetModel::kTypeComposition ? asset : nullptr;
}

} // namespace

QString RefusedTexture(int width, int height, const char* what, const QString& name)
{
    const int side = Core::JX2_ConfigUtils::kMaxSide;
    return QString::fromStdString(Core::GLTextureManager::budgetRefusal(std::min(width, side), std::min(height, side),
        Core::RenderSettings::kDefaultTextureBudget, what, name.toStdString()));
}

QString RefusedMainComposition(const CompModel& main)
{
    const double rate = main.frameRate();
    // NaN is not <= 0, so only isfinite() catches it. The rate has to pass here before the sample
    // time below is divided by it.
    if (!std::isfinite(rate) || rate <= 0) {
        return QString("its frame rate %1 is not above 0").arg(rate);
    }
    const A_Time duration = main.hostDuration();
    if (duration.value < 0 || duration.scale == 0) {
        return QString("its duration %1/%2 is not a host time of 0 or more").arg(duration.value).arg(duration.scale);
    }
    if (main.durationInFrames() < 1) {
        return QString("it lasts no whole frame at %1 fps").arg(rate);
    }
    // Frames are sampled up to one past the last, each at a time of the duration's scale in a 32-bit value.
    const double lastSample = std::ceil(static_cast<double>(duration.scale) * ((main.durationInFrames() + 1.0) / rate));
    // At scale 1000000 and 30 fps, 64423 frames pass, as 64424 / 30 s gives 2147466667, while
    // 64424 frames give 2147500000, above the limit of 2147483647. The product is a double, so it
    // cannot wrap before the comparison.
    if (lastSample > static_cast<double>(std::numeric_limits<A_long>::max())) {
        return QString("its duration of %1 s is longer than a host time at the scale %2 can hold")
            .arg(static_cast<double>(duration.value) / duration.scale)
            .arg(duration.scale);
    }
    const int largest = Core::JX2_ConfigUtils::kMaxSide;
    for (const int side : {main.width(), main.height()}) {
        if (side < 1 || side > largest) {
            return QString("its size %1 x %2 is outside 1 to %3 pixels a side")
                .arg(main.width())
                .arg(main.height())
                .arg(largest);
        }
    }
    return QString();
}

QString RefusedLength(const CompModel& comp, double rate)
{
    // A negative frame count becomes 0 first, since the cast would turn -1 into a huge number. A
    // rate of 0, below 0 or NaN is replaced by the caller's.
    const std::string reason = Core::ConfigUtils::durationRefusal(
        static_cast<unsigned long long>(std::max(comp.durationInFrames(), 0)),
        comp.frameRate() > 0 ? comp.frameRate() : rate, "length of composition " + comp.getUniqueName().toStdString());
    return reason.empty()
        ? QString()
        : "the composition \"" + comp.displayName() + "\" cannot be exported: " + QString::fromStdString(reason);
}

Core::CompositionGraph::Walk CompositionWalk(const DOM& dom, const AssetsBin* bin)
{
    Core::CompositionGraph graph;
    const std::vector<CompModel*> comps = dom.comps();
    std::map<const CompModel*, size_t> numbers;
    // Every composition gets its node before any edge is added, because a layer may show one that
    // comes later in the list.
    for (const CompModel* comp : comps) {
        numbers.emplace(comp, graph.addNode(comp->getUniqueName().toStdString()));
    }
    for (const CompModel* comp : comps) {
        for (const BaseLayerModel* layer : comp->layers()) {
            const AssetModel* asset = CompositionAsset(layer, bin);
            const auto shown = asset ? numbers.find(dom.comp(asset->getName())) : numbers.end();
            // A layer that shows no composition, or one the document does not hold, adds no edge.
            if (shown != numbers.end()) {
                // Two layers showing the same composition add two edges, so the walk is given both
                // appearances.
                graph.addEdge(numbers[comp], shown->second);
            }
        }
    }
    // The walk starts at the first composition of the list, or at no node when the list is empty.
    return graph.walk(comps.empty() ? std::vector<size_t>() : std::vector<size_t>{numbers[comps.front()]});
}

QString RefusedDocument(const DOM& dom, const AssetsBin* bin)
{
    const CompModel* main = dom.mainComp();
    // A document without a main composition gives the empty string, the same answer as one with
    // nothing to refuse.
    if (!main) {
        return QString();
    }
    const QString name = "the composition \"" + main->displayName() + "\" cannot be exported: ";
    // This check comes first because RefusedLength below falls back on the main rate, which is
    // known to be finite and above 0 only after it.
    const QString refused = RefusedMainComposition(*main);
    if (!refused.isEmpty()) {
        return name + refused;
    }
    const std::string nesting = Core::CompositionGraph::refusal(CompositionWalk(dom, bin));
    if (!nesting.empty()) {
        return name + QString::fromStdString(nesting);
    }
    for (const CompModel* comp : dom.comps()) {
        const QString length = RefusedLength(*comp, main->frameRate());
        if (!length.isEmpty()) {
            return length;
        }
        const QString texture = RefusedTexture(comp->width(), comp->height(), "composition", comp->getUniqueName());
        if (!texture.isEmpty()) {
            return "the composition \"" + comp->displayName() + "\" cannot be exported: " + texture;
        }
    }
    if (bin) {
        for (const AssetModel* asset : bin->assets(false)) {
            // Editable assets of every type are checked, so this stands before the line that skips
            // all but solids. The reason is returned without a prefix.
            const QString duration = asset->isAssetEditable() ? bin->refusedDuration(dom, *asset) : QString();
            if (!duration.isEmpty()) {
                return duration;
            }
            if (asset->getType() != AssetModel::kTypeSolid) {
                continue;
            }
            const QString texture = RefusedTexture(asset->width(), asset->height(), "solid", asset->getKey());
            if (!texture.isEmpty()) {
                return "the solid \"" + asset->getDisplayName() + "\" cannot be exported: " + texture;
            }
        }
    }
    return QString();
}

} // namespace Fennick
} // namespace NQVideoEngine
