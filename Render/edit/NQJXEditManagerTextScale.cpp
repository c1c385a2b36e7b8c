// The text-scale query of templates: the adaptive box scale their text asset takes for a given text.
#include <memory>
#include <vector>

#include <rapidjson/document.h>

#include "core/JsonParse.h"
#include "edit/include/NQJXConfigUtils.h"
#include "runtime/FontRegistry.h"
#include "template/ConfigUtils.h"
#include "text/TextBuilder.h"
#include "text/TextFontSource.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

// Returns -1 when there is no usable configuration, text asset or "ui" object, and 1 when the text
// has no adaptive box, so a caller must test for a negative result before using it as a scale.
float NQJXConfigUtils::CalculateTextScaleFromJson(const std::string& configJson, const std::string& text)
{
    std::unique_ptr<ConfigUtils> config(ConfigUtils::CreateConfigUtils(configJson, 0));
    if (!config) {
        return -1.0f;
    }
    const std::vector<TemplateAsset> assets = config->getReplaceableAsset();
    const TemplateAsset* chosen = nullptr;
    // The loop has no early exit, so with several text assets the last one decides. chosen points
    // into assets, which must outlive it.
    for (const TemplateAsset& asset : assets) {
        if (asset.type == TemplateAsset::kText) {
            chosen = &asset;
        }
    }
    if (chosen == nullptr) {
        return -1.0f;
    }
    std::string json = chosen->assetJson;
    // Drops a UTF-8 byte order mark, which is not part of the JSON text; the size test keeps the
    // three index reads in range.
    if (json.size() >= 3 && static_cast<unsigned char>(json[0]) == 0xEF && static_cast<unsigned char>(json[1]) == 0xBB
        && static_cast<unsigned char>(json[2]) == 0xBF) {
        json.erase(0, 3);
    }
    rapidjson::Document document;
    if (!JsonParse::parse(document, json, "text scale") || !document.IsObject()) {
        return -1.0f;
    }
    const auto ui = document.FindMember("ui");
    if (ui == document.MemberEnd() || !ui->value.IsObject()) {
        return -1.0f;
    }
    TextBuilder builder;
    builder.loadFromJson(ui->value);
    builder.setContent(text);
    if (builder.textType != TextBuilder::kBoxText || !builder.adaptive) {
        return 1.0f;
    }
    // The registry installs the process-wide font source on first use.
    FontRegistry::instance();
    // The records and the size are dropped afterwards; adaptRatio is read only once layout has run
    // on the new content.
    std::vector<TextBuilder::LayoutData3> records;
    float size = 0.0f;
    builder.layout(records, size, TextFontSource::Shared());
    return builder.adaptRatio;
}

} // namespace NQEdit
