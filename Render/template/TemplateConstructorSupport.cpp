#include "template/TemplateConstructorSupport.h"

#include <vector>

#include "core/Vec2i.h"
#include "media/AVSource.h"
#include "properties/PropertyJson.h"
#include "runtime/DynamicComp.h"
#include "runtime/RenderContext.h"
#include "template/Config.h"
#include "template/TemplateAsset.h"
#include "template/jx2/JX2_TemplateConstructor.h"

namespace NQVideoEngine {
namespace Core {

std::string CreateTemplateMediaSource(RenderManager* manager, const Config& config, const std::string& key,
    const TemplateAsset& asset, const std::string& replacement)
{
    bool sequence = false;
    const std::vector<std::string> paths = JX2_TemplateConstructor::MediaFiles(config, asset, replacement, sequence);
    if (paths.empty()) {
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
