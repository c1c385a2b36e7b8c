// The composition-tree queries of RenderComp.
#include <set>

#include "properties/IndexedGroupStream.h"
#include "properties/NamedGroupStream.h"
#include "runtime/TemplateStreamPathData.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

namespace {

using Path = std::set<const RenderComp*>;

// The composition a layer shows through its source, when it may be entered from path.
RenderComp* enterable(const RenderLayer* layer, const Path& path)
{
    RenderComp* nested = layer->nestedComp();
    return nested != nullptr && path.count(nested) == 0 ? nested : nullptr;
}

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
    path.erase(&comp);
}

bool startsWith(const std::string& key, const std::string& prefix)
{
    return key.size() >= prefix.size() && key.compare(0, prefix.size(), prefix) == 0;
}

bool dirtyContent(const RenderComp& comp, Path& path)
{
    if (comp.contentDirty()) {
        return true;
    }
    path.insert(&comp);
    bool dirty = false;
    for (RenderLayer* layer : comp.layers()) {
        if (!layer->hasContent()) {
            continue;
        }
        RenderComp* nested = enterable(layer, path);
        if (nested != nullptr && dirtyContent(*nested, path)) {
            dirty = true;
            break;
        }
    }
    path.erase(&comp);
    return dirty;
}

} // namespace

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

std::string RenderComp::getStreamPath(
    const std::string& compPrefix, RenderLayer* layer, const std::list<std::string>& names) const
{
    if (layer == nullptr) {
        return std::string();
    }
    TemplateStreamPathData path;
    const RenderComp* owner = layer->parentComp();
    const std::string compName = owner != nullptr ? owner->name() : std::string();
    path.compId = compName.size() > compPrefix.size() ? compName.substr(compPrefix.size()) : std::string();
    path.layerKey = layer->layerID();
    std::shared_ptr<BaseStream> current = layer->rootStream();
    for (const std::string& name : names) {
        if (!current) {
            return std::string();
        }
        if (current->groupingType() == BaseStream::kGroupingLeaf) {
            return path.generateStreamPath();
        }
        if (auto named = std::dynamic_pointer_cast<NamedGroupStream>(current)) {
            current = named->stream(name);
            path.steps.emplace_back(0, name);
        } else if (auto indexed = std::dynamic_pointer_cast<IndexedGroupStream>(current)) {
            const std::vector<std::shared_ptr<BaseStream>> children = indexed->streams();
            for (size_t i = 0; i < children.size(); ++i) {
                if (children[i] && children[i]->matchName() == name) {
                    path.steps.emplace_back(static_cast<int>(i), name);
                    current = children[i];
                    break;
                }
            }
        }
    }
    return current ? path.generateStreamPath() : std::string();
}

} // namespace Core
} // namespace NQVideoEngine
