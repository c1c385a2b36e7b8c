/*
 * Writes the JSON document of an editing-API module, choosing its shape by the module type held in
 * the template's settings. Track animation, text style and text animation get a reduced document:
 * one method per type picks a clip or text asset from the bin, finds a layer that shows it and
 * writes that layer's stream or effect data. The other types go through the inherited export steps
 * for compositions and assets. Each step adds keys to the object already open on the shared
 * writer, so the order of calls is the order of keys.
 */
#include "Model/Zudezoda/EditSDKTemplateZudezoda.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>

#include "Helper/SuiteScoper.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/Jx2LayerModel.h"
#include "Model/LayerModel.h"
#include "Model/TextAnimator/TextDataModel.h"
#include "Model/TextLayerData.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Evaluated during static initialisation. The constant itself is not read; it exists for the side
// effect of tying the kind to this factory.
const bool kRegistered = BaseZudezoda::Register(
    kTemplateEditSDK, [](ZudezodaExtraData* data) { return new EditSDKTemplateZudezoda(data); });

// Bin order decides: with several text assets, the first one stands for the module.
const AssetModel* FirstTextAsset(const std::vector<AssetModel*>& assets)
{
    for (const AssetModel* asset : assets) {
        if (asset->getType() == AssetModel::kTypeText) {
            return asset;
        }
    }
    return nullptr;
}

// The layer model of dom that stands for the asset's first layer: the asset keeps the layer models of the
// document loaded first, so the other format's model is found by its composition and layer id.
BaseLayerModel* FirstLayerInDocument(DOM* dom, const AssetModel* asset)
{
    const std::vector<BaseLayerModel*> users = asset->getLayerModel();
    if (users.empty() || !dom->mainComp()) {
        return nullptr;
    }
    // The map is rebuilt on each call. A layer without a composition is looked up under
    // composition id -1, and a miss gives null, so callers have to test the result.
    std::map<DOM::LayerKey, BaseLayerModel*> layers;
    dom->getCompAllLayers(dom->mainComp(), layers);
    CompModel* comp = users.front()->getComp();
    auto found = layers.find(DOM::LayerKey(comp ? comp->aeID() : -1, users.front()->aeID()));
    return found == layers.end() ? nullptr : found->second;
}

// The stream of the layer's root group with that match name, or null (JX1 layers have no stream tree).
BaseStream* RootStream(BaseLayerModel* layer, const char* matchName)
{
    auto* jx2 = dynamic_cast<LayerModel2*>(layer);
    GroupStream* root = jx2 ? jx2->layerStream() : nullptr;
    return root ? root->getStream(matchName) : nullptr;
}

// The stream's JSON with keyframes inline, its keyframes in composition time.
void StreamInCompTime(JsonWriter& writer, const char* key, BaseStream* stream)
{
    // The time mode is stored on the stream and outlives this call, so it is changed only around
    // the write. It ends as inherit, whatever it was before.
    stream->setExportTimeMode(StreamTimeModeComp);
    writer.Key(key);
    stream->toJson(writer, true);
    stream->setExportTimeMode(StreamTimeModeInherit);
}

// The host layer id that the styler's texture parameter names; 0 when it names none.
int StylerTextureLayer(const QByteArray& effect, DOMType type)
{
    rapidjson::Document document;
    document.Parse(effect.constData(), effect.size());
    // Empty effect text also ends here, because an empty document is a parse error. That lets
    // exportTextStyle call this before it tests for an empty effect.
    if (document.HasParseError()) {
        return 0;
    }
    // The two layouts differ in names and in value type. {"data":[{"name":"Texture
    // Layer","value":"12"}]} in a JX1 document and
    // {"gs":[{"m":"JX_Layer_Styler-0005","k":[{"v":12}]}]} in the other both give 12.
    const bool older = type == kDOMTypeJX1;
    const rapidjson::Value* list = rapidjson::Pointer(older ? "/data" : "/gs").Get(document);
    if (!list || !list->IsArray()) {
        return 0;
    }
    for (const rapidjson::Value& element : list->GetArray()) {
        const rapidjson::Value* name = rapidjson::Pointer(older ? "/name" : "/m").Get(element);
        const char* wanted = older ? "Texture Layer" : "JX_Layer_Styler-0005";
        // The type test has to come before strcmp, since GetString may only be called on a string
        // value.
        if (!name || !name->IsString() || std::strcmp(name->GetString(), wanted) != 0) {
            continue;
        }
        const rapidjson::Value* value = rapidjson::Pointer(older ? "/value" : "/k/0/v").Get(element);
        if (older) {
            // JX1 stores the id as text. Text that does not start with a number becomes 0 in atoi,
            // which already means no texture.
            return value && value->IsString() && value->GetStringLength() > 0 ? std::atoi(value->GetString()) : 0;
        }
        return value && value->IsInt() ? value->GetInt() : 0;
    }
    return 0;
}

} // namespace

// The cast gives null for settings of another kind. The resulting 0 matches no ModuleType, so
// exportDocument then writes the full document.
int EditSDKTemplateZudezoda::moduleTye() const
{
    auto* settings = dynamic_cast<EditTemplateZudezodaExtraData*>(data());
    return settings ? settings->moduleType() : 0;
}

void EditSDKTemplateZudezoda::exportDocument(
    AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview, bool collectFiles, const std::function<void(float)>&)
{
    const int type = moduleTye();
    if (type == kModuleTrackAnimation || type == kModuleTextStyle || type == kModuleTextAnimation) {
        exportCustomEditSDKTemplte(bin, dom, writer, preview);
        return;
    }
    // The version keys of the other kinds are not part of a module's document.
    writer.StartObject();
    exportGlobalSettings(dom, writer);
    exportBasicInfos(bin, dom, writer, preview);
    exportMainCompName(dom, writer);
    exportUIVersion(writer, preview);
    writer.Key("mod_type");
    writer.Int(type);
    // For a sticker module the settings add only "interpolate_key", so the "sticker" object
    // written next does not repeat a key.
    data()->toJson(bin->assets(true), dom, writer);
    if (type == kModuleSticker) {
        exportStickerFollowHost(bin, dom, writer);
    }
    exportCompInfos(dom, writer, preview);
    exportAssetInfos(bin, dom, writer, preview, collectFiles);
    exportUIGroupInfo(bin, writer, preview);
    writer.EndObject();
}

void EditSDKTemplateZudezoda::exportStickerFollowHost(AssetsBin*, DOM* dom, JsonWriter& writer)
{
    // Without a main composition, host facts or an adjusting bottom layer the key is left out;
    // false is never written.
    if (!dom || !dom->mainComp() || !dom->hostFacts() || !dom->hostFacts()->bottomLayerAdjusts) {
        return;
    }
    writer.Key("sticker");
    writer.StartObject();
    writer.Key("follow_host");
    writer.Bool(true);
    writer.EndObject();
}

// The settings' keys come first, then the animation or style data. A method that finds no clip or
// text adds nothing, and the object is still closed here, so the document stays well formed.
void EditSDKTemplateZudezoda::exportCustomEditSDKTemplte(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview)
{
    writer.StartObject();
    exportGlobalSettings(dom, writer);
    exportBasicInfos(bin, dom, writer, preview);
    writer.Key("mod_type");
    writer.Int(moduleTye());
    data()->toJson(bin->assets(true), dom, writer);
    switch (moduleTye()) {
    case kModuleTrackAnimation:
        exportTrackAnimation(bin, dom, writer);
        break;
    case kModuleTextAnimation:
        exportTextAnimation(bin, dom, writer, preview);
        break;
    case kModuleTextStyle:
        exportTextStyle(bin, dom, writer);
        break;
    default:
        break;
    }
    writer.EndObject();
}

void EditSDKTemplateZudezoda::exportTrackAnimation(AssetsBin* bin, DOM* dom, JsonWriter& writer)
{
    const AssetModel* clip = nullptr;
    // The first asset with this name prefix is taken. The settings' toJson searches the same list
    // the same way for "asset_size", so size and transform describe the same clip; change both
    // together.
    for (const AssetModel* asset : bin->assets(true)) {
        if (asset->getDisplayName().startsWith("JX_video1")) {
            clip = asset;
            break;
        }
    }
    if (!clip || !dom->mainComp()) {
        return;
    }
    // Only layers placed directly in the main composition are compared. The first one showing the
    // clip ends the search, even if it has no transform to write.
    for (BaseLayerModel* layer : dom->mainComp()->layers()) {
        if (layer->asset() != clip->getKey()) {
            continue;
        }
        if (dom->type() == kDOMTypeJX1) {
            if (auto* older = dynamic_cast<LayerModel*>(layer)) {
                writer.Key("transform");
                older->animationDataToJson(writer, true);
            }
        } else if (BaseStream* transform = RootStream(layer, "ADBE Transform Group")) {
            StreamInCompTime(writer, "transform", transform);
        }
        return;
    }
}

void EditSDKTemplateZudezoda::exportTextAnimation(AssetsBin* bin, DOM* dom, JsonWriter& writer, bool preview)
{
    const std::vector<AssetModel*> assets = bin->assets(true);
    if (dom->type() == kDOMTypeJX1) {
        // The bin hands out non-const assets and only FirstTextAsset adds the const, so casting it
        // away for this non-const call is legal.
        if (AssetModel* text = const_cast<AssetModel*>(FirstTextAsset(assets))) {
            text->textAnimatorDataToJson(dom, writer, preview, true);
        }
        return;
    }
    // Text assets are tried in bin order. One without a layer in this document, or whose layer has
    // no text properties, is passed over; the first text stream written ends the search.
    for (const AssetModel* asset : assets) {
        if (asset->getType() != AssetModel::kTypeText) {
            continue;
        }
        BaseLayerModel* layer = FirstLayerInDocument(dom, asset);
        if (!layer) {
            continue;
        }
        if (layer->hasEffect("ADBE Linear Wipe")) {
            writer.Key("l_wipe");
            layer->effectToJson(writer, "ADBE Linear Wipe");
        }
        if (BaseStream* text = RootStream(layer, "ADBE Text Properties")) {
            StreamInCompTime(writer, "text_anim", text);
            return;
        }
    }
}

void EditSDKTemplateZudezoda::exportTextStyle(AssetsBin* bin, DOM* dom, JsonWriter& writer)
{
    const AssetModel* text = FirstTextAsset(bin->assets(true));
    if (!text || !text->getLayer() || !text->getTextData()) {
        return;
    }
    writer.Key("style");
    text->textStyleDataToJson(dom, writer, false);
    const TextLayerData& document = *text->getTextData();

    // The style above comes from the asset, while the styler is read from the layer in dom. Text
    // without the styler ends here with "style" alone.
    BaseLayerModel* layer = FirstLayerInDocument(dom, text);
    if (!layer || !layer->hasEffect("JX_Layer_Styler")) {
        return;
    }
    writer.Key("f_size");
    writer.Uint(document.fontSize);
    // The effect goes to a buffer of its own because its text must be searched for the texture
    // layer before it enters the document. Numbers keep at most three decimals: 0.12345 becomes
    // 0.123.
    rapidjson::StringBuffer buffer;
    JsonWriter effectWriter(buffer);
    effectWriter.SetMaxDecimalPlaces(3);
    layer->effectToJson(effectWriter, "JX_Layer_Styler");
    const QByteArray effect(buffer.GetString(), static_cast<int>(buffer.GetSize()));
    // The id leads to the asset and the asset to its name. If any step comes up empty,
    // "styler_e_c" is omitted and the effect is still written.
    if (const int textureLayer = StylerTextureLayer(effect, dom->type())) {
        const AssetModel* texture = bin->getAssetFromLayer(textureLayer);
        const QString name = texture ? texture->getName() : QString();
        if (!name.isEmpty()) {
            writer.Key("styler_e_c");
            WriteJsonString(writer, name);
        }
    }
    // Tested before the key is written, since a key without a value would break the object.
    if (effect.isEmpty()) {
        return;
    }
    writer.Key("styler_e");
    // RawValue inserts the text without checking it, so the buffer has to hold one complete JSON
    // object.
    writer.RawValue(effect.constData(), static_cast<size_t>(effect.size()), rapidjson::kObjectType);
}

} // namespace Fennick
} // namespace NQVideoEngine
