#include "template/TemplateConstructorSupport.h"

#include <vector>

#include "core/Vec2i.h"
#include "gl/GLTextureManager.h"
#include "media/AVSource.h"
#include "properties/PropertyJson.h"
#include "runtime/DynamicComp.h"
#include "runtime/RenderContext.h"
#include "template/Config.h"
#include "template/CompositionGraph.h"
#include "template/TemplateAsset.h"
#include "template/jx2/JX2_TemplateConstructor.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

std::string CreateTemplateMediaSource(RenderManager* manager, const Config& config, const std::string& key,
    const TemplateAsset& asset, const std::string& replacement)
{
    bool sequence = false;
    const std::vector<std::string> paths = JX2_TemplateConstructor::MediaFiles(config, asset, replacement, sequence);
    if (paths.empty()) {
        // The resolver logged why; the layers showing the asset will show nothing.
        manager->noteUnmadePicture(asset.preset.empty() ? asset.name : asset.preset.front(),
            "the file of asset " + asset.key + " is refused", true);
        return std::string();
    }
    if (sequence) {
        return manager->createImageSequenceSource(paths, key, asset.fps, asset.assetJson);
    }
    return manager->createAVFileSource(
        paths.front(), key, replacement.empty() ? asset.fps : 0.0, asset.assetJson, true);
}

AVSource* RecordTemplateSource(RenderManager* manager, const std::string& key, const TemplateAsset& asset,
    std::map<std::string, AVSource*>& sources)
{
    AVSource* source = manager->source(key);
    sources[key] = source;
    if (source != nullptr && (source->width(nullptr) == 0 || source->height(nullptr) == 0)) {
        source->setSize(Vec2i(asset.width, asset.height));
    }
    return source;
}

bool TemplateFitsBudget(const Config& config, int64_t budget, const char* what)
{
    if (GLTextureManager::fitsBudget(config.mainCompWidth(), config.mainCompHeight(), budget, "composition", "main")) {
        return true;
    }
    JXLogError("%s template refused: above its texture budget", what);
    return false;
}

bool DetachCyclicLayers(RenderManager* manager, const std::map<std::string, RenderComp*>& comps,
    const std::vector<RenderComp*>& roots, const char* what)
{
    CompositionGraph graph;
    std::vector<RenderComp*> nodes;
    std::map<const RenderComp*, size_t> numbers;
    for (const auto& entry : comps) {
        if (entry.second != nullptr && numbers.emplace(entry.second, nodes.size()).second) {
            graph.addNode(entry.second->name());
            nodes.push_back(entry.second);
        }
    }
    std::vector<RenderAVLayer*> layers; // by edge tag
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (RenderLayer* candidate : nodes[i]->layers()) {
            auto* layer = dynamic_cast<RenderAVLayer*>(candidate);
            AVSource* source = layer != nullptr ? manager->source(layer->sourceID()) : nullptr;
            const auto shown = source != nullptr && source->sourceType() == AVSourceTypeComposition
                ? numbers.find(source->sourceComp())
                : numbers.end();
            if (shown != numbers.end()) {
                graph.addEdge(i, shown->second, layers.size());
                layers.push_back(layer);
            }
        }
    }
    std::vector<size_t> starts;
    for (RenderComp* root : roots) {
        const auto found = numbers.find(root);
        if (found != numbers.end()) {
            starts.push_back(found->second);
        }
    }
    const CompositionGraph::Walk walk = graph.walk(starts);
    for (const CompositionGraph::Edge& edge : walk.closing) {
        JXLogError("cyclic composition '%s': it is not shown inside '%s'", nodes[edge.to]->name().c_str(),
            nodes[edge.from]->name().c_str());
        layers[edge.tag]->removeSource();
    }
    return CompositionGraph::allowed(walk, what);
}

std::vector<RenderComp*> CycleWalkRoots(const Config& config, const std::map<std::string, RenderComp*>& comps,
    RenderComp* entrance, const std::vector<RenderComp*>& segments, RenderComp* exit, RenderComp* foreground,
    RenderComp* background)
{
    if ((config.templateType() & TemplateTypeDynamic) == 0) {
        const auto main = comps.find(config.mainCompName());
        return {main != comps.end() ? main->second : nullptr};
    }
    std::vector<RenderComp*> roots{entrance};
    roots.insert(roots.end(), segments.begin(), segments.end());
    roots.insert(roots.end(), {exit, foreground, background});
    return roots;
}

RenderComp* DynamicTemplateHolder(RenderManager* manager, const Config& config)
{
    RenderComp* holder = dynamic_cast<RenderContext*>(manager);
    if (holder == nullptr) {
        holder = manager;
    }
    holder->setCompSize(config.mainCompWidth(), config.mainCompHeight());
    return holder;
}

void ApplyDynamicTemplateOffsets(RenderManager* manager, const rapidjson::Value& offsets)
{
    if (!offsets.IsObject()) {
        return;
    }
    for (const auto& entry : offsets.GetObject()) {
        RenderComp* comp = manager->comp(std::string(entry.name.GetString(), entry.name.GetStringLength()));
        auto* dynamic = comp != nullptr && comp->isDynamic() ? dynamic_cast<DynamicComp*>(comp) : nullptr;
        if (dynamic == nullptr) {
            continue;
        }
        if (entry.value.IsInt()) {
            dynamic->setEntranceDuration(entry.value.GetInt());
        } else if (entry.value.IsObject()) {
            const rapidjson::Value* time = PropertyJson::member(entry.value, "time");
            if (time != nullptr && time->IsInt()) {
                dynamic->setEntranceDuration(time->GetInt());
            }
            const rapidjson::Value* style = PropertyJson::member(entry.value, "style");
            if (style != nullptr && style->IsInt()) {
                dynamic->setDynamicStyle(style->GetInt());
            }
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
