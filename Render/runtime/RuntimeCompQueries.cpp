// The composition queries that need runtime classes (dynamic slot compositions, stream paths), installed into
// the tree's RenderComp queries when the library loads.
#include <set>

#include "properties/IndexedGroupStream.h"
#include "properties/NamedGroupStream.h"
#include "runtime/DynamicComp.h"
#include "runtime/DynamicSourceComp.h"
#include "template/TemplateStreamPathData.h"
#include "tree/CompQueryHooks.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

namespace {

using Path = std::set<const RenderComp*>;

// The composition a layer shows through its source, when it may be entered from path.
RenderComp* enterable(const RenderLayer* layer, const Path& path)
{
    RenderComp* nested = layer->nestedComp();
    // A composition already on the path would contain itself, and following it would never end.
    return nested != nullptr && path.count(nested) == 0 ? nested : nullptr;
}

// Walks the layers depth first. comps and layers grow together, so an index names a slot and the
// layer through which it was first found.
void dynamicSources(
    const RenderComp& comp, std::vector<DynamicSourceComp*>& comps, std::vector<RenderAVLayer*>& layers, Path& path)
{
    path.insert(&comp);
    for (RenderLayer* layer : comp.layers()) {
        auto* av = dynamic_cast<RenderAVLayer*>(layer);
        RenderComp* nested = av != nullptr ? enterable(av, path) : nullptr;
        if (nested == nullptr) {
            continue;
        }
        auto* dynamic = nested->isDynamic() ? dynamic_cast<DynamicComp*>(nested) : nullptr;
        // Ordinary compositions, and dynamic ones of another kind, are searched further; a source
        // slot is collected and not entered.
        if (dynamic == nullptr || dynamic->dynamicElement() != DynamicElementSource) {
            dynamicSources(*nested, comps, layers, path);
            continue;
        }
        // Slots count as the same when their names match, so a slot shown by several layers is
        // listed once, with the first of them.
        bool listed = false;
        for (const DynamicSourceComp* known : comps) {
            listed = listed || known->name() == nested->name();
        }
        auto* slot = dynamic_cast<DynamicSourceComp*>(nested);
        if (!listed && slot != nullptr) {
            comps.push_back(slot);
            layers.push_back(av);
        }
    }
    // The path holds only the chain now being entered. Taking comp off lets a sibling layer enter
    // the same composition again.
    path.erase(&comp);
}

// Follows names down from the layer's root stream and writes the steps as a path; a missing layer
// or stream gives an empty string.
std::string streamPath(const std::string& compPrefix, RenderLayer* layer, const std::list<std::string>& names)
{
    if (layer == nullptr) {
        return std::string();
    }
    TemplateStreamPathData path;
    const RenderComp* owner = layer->parentComp();
    const std::string compName = owner != nullptr ? owner->name() : std::string();
    // The prefix is cut by its length, without comparing it: with a prefix of 3 characters,
    // "ab_main" gives "main", and a name no longer than the prefix gives an empty id.
    path.compId = compName.size() > compPrefix.size() ? compName.substr(compPrefix.size()) : std::string();
    path.layerId = layer->layerID();
    std::shared_ptr<BaseStream> current = layer->rootStream();
    for (const std::string& name : names) {
        if (!current) {
            return std::string();
        }
        // A leaf has no children, so the path ends here even when names are left over.
        if (current->groupingType() == BaseStream::kGroupingLeaf) {
            return path.generateStreamPath();
        }
        if (auto named = std::dynamic_pointer_cast<NamedGroupStream>(current)) {
            current = named->stream(name);
            path.streams.push_back({0, name});
        } else if (auto indexed = std::dynamic_pointer_cast<IndexedGroupStream>(current)) {
            const std::vector<std::shared_ptr<BaseStream>> children = indexed->streams();
            for (size_t i = 0; i < children.size(); ++i) {
                if (children[i] && children[i]->matchName() == name) {
                    // The child's position is stored beside its match name, because children of an
                    // indexed group can share one; the first match is taken.
                    path.streams.push_back({static_cast<int32_t>(i), name});
                    current = children[i];
                    break;
                }
            }
        }
    }
    return current ? path.generateStreamPath() : std::string();
}

// The constant exists for its initialiser, which runs during static initialisation. It should not
// depend on globals of other source files, whose order is not fixed.
const bool installed = [] {
    CompQueryHooks hooks;
    hooks.digDynamicSources
        = [](const RenderComp& comp, std::vector<DynamicSourceComp*>& comps, std::vector<RenderAVLayer*>& layers) {
              Path path;
              dynamicSources(comp, comps, layers, path);
          };
    hooks.streamPath = &streamPath;
    installCompQueryHooks(hooks);
    return true;
}();

} // namespace

} // namespace Core
} // namespace NQVideoEngine
