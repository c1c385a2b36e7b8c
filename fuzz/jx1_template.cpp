// A JX1 template folder: part 0 of the input is "config.json", further parts "datas/1.json", "datas/2.json", ...
// (per-frame transform, remap, mask, style and effect data files the layers name). The folder is opened as a
// template, and every layer of its compositions is built by the JX1 layer constructor, which reads the data files.
#include <rapidjson/document.h>

#include <memory>

#include "support/FuzzSupport.h"
#include "template/Config.h"
#include "template/TemplateJson.h"
#include "template/jx1/JX1_LayerConstructor.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"

using namespace NQVideoEngine::Core;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    nqfuzz::ensureGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> parts = nqfuzz::splitParts(data, size);
    const std::string folder = nqfuzz::freshFolder();
    nqfuzz::writeFile(folder + "config.json", parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) {
        nqfuzz::writeFile(folder + "datas/" + std::to_string(i) + ".json", parts[i]);
    }
    nqfuzz::loadTemplate(folder);

    Config config(folder, false);
    // The engine's own bounded parse, as Config reads the file: deep nesting is refused, not recursed into.
    rapidjson::Document document;
    if (!config.isValid() || !TemplateJson::parse(document, parts[0], true) || !document.IsObject()) {
        return 0;
    }
    const auto comps = document.FindMember("comps");
    if (comps == document.MemberEnd() || !comps->value.IsArray()) {
        return 0;
    }
    RenderComp comp(nullptr, 64, 64, 100, "fuzz");
    comp.setFrameRate(config.frameRate() > 0 ? config.frameRate() : 25);
    for (const rapidjson::Value& entry : comps->value.GetArray()) {
        const auto layers = entry.IsObject() ? entry.FindMember("layers") : entry.MemberEnd();
        if (!entry.IsObject() || layers == entry.MemberEnd() || !layers->value.IsArray()) {
            continue;
        }
        for (const rapidjson::Value& layer : layers->value.GetArray()) {
            std::unique_ptr<RenderLayer> built(JX1_LayerConstructor::ConstructLayer(&comp, &config, layer));
        }
    }
    return 0;
}
