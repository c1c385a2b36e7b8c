#include "Model/TextAnimator/TextDataModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QRegularExpression>

#include "CommonUtils.h"
#include "Helper/SuiteScoper.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/DOM.h"
#include "Model/HeldNumbers.h"
#include "Model/TextAnimator/TextModelStreams.h"
#include "Model/TextLayerData.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Builds the model registered under the name on stream, reads it and writes it.
void ExportModel(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer, JsonWriter& writer, bool preview,
    const std::string& matchName, AEGP_StreamRefH stream, bool* animated = nullptr)
{
    std::unique_ptr<TextDataModel> model(TextDataModelManager::createTextDataModel(matchName, stream));
    if (!model) {
        return;
    }
    model->readData(basic, pluginId, layer);
    model->toJson(writer, preview);
    if (animated) {
        *animated = model->hasAnimation();
    }
}

// The children of a group that are switched on and shown, each with its match name.
template <typename Visit>
void ForEachShownChild(const AEGP_StreamSuite9* streams, const AEGP_DynamicStreamSuite5* dynamic, int pluginId,
    AEGP_StreamRefH group, Visit&& visit)
{
    A_long count = 0;
    dynamic->AEGP_GetNumStreamsInGroup(group, &count);
    for (A_long i = 0; i < count; ++i) {
        OwnedStream child(streams);
        dynamic->AEGP_GetNewStreamRefByIndex(pluginId, group, i, child.out());
        if (!child || !IsShownStream(dynamic, child.get())) {
            continue;
        }
        A_char name[AEGP_MAX_STREAM_MATCH_NAME_SIZE + 1] = {0};
        dynamic->AEGP_GetMatchName(child.get(), name);
        name[AEGP_MAX_STREAM_MATCH_NAME_SIZE] = 0;
        visit(std::string(name), child.get());
    }
}

} // namespace

const std::vector<std::string> TextDataModelManager::TextFillAnimatorNames = {"ADBE Text Fill Color",
    "ADBE Text Fill Opacity", "ADBE Text Fill Hue", "ADBE Text Fill Saturation", "ADBE Text Fill Brightness"};
const std::vector<std::string> TextDataModelManager::TextStrokeAnimatorNames = {"ADBE Text Stroke Color",
    "ADBE Text Stroke Opacity", "ADBE Text Stroke Hue", "ADBE Text Stroke Saturation", "ADBE Text Stroke Brightness"};
const std::vector<std::string> TextDataModelManager::TextTrackAnimatorNames
    = {"ADBE Text Track Type", "ADBE Text Tracking Amount"};

int TextDataModel::switchAEBlendToJX(int hostMode, bool* supported)
{
    // Host modes 1 ... 32; -1 marks a mode without an engine counterpart.
    static const int kModes[32] = {0, -1, -1, 2, 3, 15, 17, -1, -1, 1, 10, 14, 16, -1, -1, 11, 12, 13, 19, 18, 20, 21,
        -1, 7, 9, -1, 25, 26, 27, 28, -1, 6};
    if (supported) {
        *supported = true;
    }
    const int mode = hostMode >= 1 && hostMode <= 32 ? kModes[hostMode - 1] : -1;
    if (mode < 0) {
        if (supported) {
            *supported = false;
        }
        return 0;
    }
    return mode;
}

std::string TextDataModel::convertRGBToHex(const AEGP_ColorVal& color)
{
    auto channel = [](double c) { return static_cast<int>(std::floor(std::min(1.0, std::max(0.0, c)) * 255)); };
    char text[8];
    std::snprintf(
        text, sizeof(text), "#%02x%02x%02x", channel(color.redF), channel(color.greenF), channel(color.blueF));
    return text;
}

TextDataModelManager::TextDataModelManager(
    SPBasicSuite* basic, int pluginId, AEGP_LayerH layer, TextLayerData* layerData)
    : mBasic(basic)
    , mPluginId(pluginId)
    , mLayer(layer)
    , mLayerData(layerData)
{
}

TextDataModelManager::~TextDataModelManager() = default;

std::map<std::string, TextDataModelManager::CreateFunc>& TextDataModelManager::constructors()
{
    static std::map<std::string, CreateFunc> registry;
    return registry;
}

void TextDataModelManager::registerTextDataModel(const std::string& matchName, CreateFunc create)
{
    constructors()[matchName] = create;
}

TextDataModel* TextDataModelManager::createTextDataModel(const std::string& matchName, AEGP_StreamRefH stream)
{
    const auto& registry = constructors();
    const auto it = registry.find(matchName);
    return it != registry.end() && it->second ? it->second(stream) : nullptr;
}

bool TextDataModelManager::isTextFillAnimator(const std::string& matchName)
{
    return Contains(TextFillAnimatorNames, matchName);
}

bool TextDataModelManager::isTextStrokeAnimator(const std::string& matchName)
{
    return Contains(TextStrokeAnimatorNames, matchName);
}

bool TextDataModelManager::isTextTrackAnimator(const std::string& matchName)
{
    return Contains(TextTrackAnimatorNames, matchName);
}

bool TextDataModelManager::hasAnimation()
{
    if (!mHasAnimation) {
        rapidjson::StringBuffer discarded;
        JsonWriter writer(discarded);
        mHasAnimation.reset(new bool(exportTextDataPrivate(writer, true)));
    }
    return *mHasAnimation;
}

void TextDataModelManager::exportTextData(DOM* dom, JsonWriter& writer, bool preview, bool inlineData)
{
    writer.Key("text_anim");
    if (inlineData || !dom) {
        exportTextDataPrivate(writer, preview);
        return;
    }
    const QString name = dom->getUniqueDataName();
    WriteJsonString(writer, name);
    rapidjson::StringBuffer buffer;
    JsonWriter data(buffer);
    exportTextDataPrivate(data, preview);
    dom->writeDataFile(QString::fromUtf8(buffer.GetString()), name, preview);
}

void TextDataModelManager::capture()
{
    mCaptured = false;
    for (const bool preview : {false, true}) {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        mCapturedResult[preview] = readTextData(writer, preview);
        mCapturedText[preview].assign(buffer.GetString(), buffer.GetSize());
    }
    mCaptured = true;
    hasAnimation();
}

bool TextDataModelManager::exportTextDataPrivate(JsonWriter& writer, bool preview)
{
    if (!mCaptured) {
        return readTextData(writer, preview);
    }
    writer.SetMaxDecimalPlaces(3);
    const std::string& text = mCapturedText[preview];
    writer.RawValue(text.c_str(), text.size(), rapidjson::kObjectType);
    return mCapturedResult[preview];
}

bool TextDataModelManager::readTextData(JsonWriter& writer, bool preview)
{
    bool result = false;
    SuiteScoper<AEGP_LayerSuite13> layers(mBasic, kAEGPLayerSuite, 13);
    writer.SetMaxDecimalPlaces(3);
    writer.StartObject();

    A_Time inPoint = {0, 1}, duration = {0, 1}, compDuration = {0, 1};
    double start = 0, length = 0, compSeconds = 0, frame = 0;
    CommonUtils::GenerationLayerTime(
        mBasic, mPluginId, mLayer, inPoint, duration, compDuration, start, length, compSeconds, frame);
    writer.Key("fps");
    writer.Double(frame > 0 ? 1.0 / frame : 0.0);
    writer.Key("duration");
    writer.Int(frame > 0 ? static_cast<int>(std::ceil(length / frame - 0.001)) : 0);
    writer.Key("text_property");
    textDataToJson(writer, preview);

    AEGP_ObjectType type = AEGP_ObjectType_NONE;
    layers->AEGP_GetLayerObjectType(mLayer, &type);
    if (type == AEGP_ObjectType_LIGHT || type == AEGP_ObjectType_CAMERA) {
        writer.EndObject();
        return false;
    }

    SuiteScoper<AEGP_StreamSuite9> streams(mBasic, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(mBasic, kAEGPDynamicStreamSuite, 5);
    OwnedStream root(streams.get());
    dynamic->AEGP_GetNewStreamRefForLayer(mPluginId, mLayer, root.out());
    OwnedStream text(streams.get(), ChildByMatchName(dynamic.get(), mPluginId, root.get(), "ADBE Text Properties"));
    if (!text) {
        writer.EndObject();
        return false;
    }

    int group = 0;
    for (const char* name : {"ADBE Text Document", "ADBE Text Path Options", "ADBE Text More Options"}) {
        OwnedStream stream(streams.get(), ChildByMatchName(dynamic.get(), mPluginId, text.get(), name));
        bool animated = false;
        if (stream) {
            ExportModel(mBasic, mPluginId, mLayer, writer, preview, name, stream.get(), &animated);
        }
        result = group++ == 0 ? animated : (result || animated);
    }

    OwnedStream animators(streams.get(), ChildByMatchName(dynamic.get(), mPluginId, text.get(), "ADBE Text Animators"));
    AEGP_StreamGroupingType grouping = AEGP_StreamGroupingType_NONE;
    if (animators) {
        dynamic->AEGP_GetStreamGroupingType(animators.get(), &grouping);
    }
    if (grouping == AEGP_StreamGroupingType_NAMED_GROUP || grouping == AEGP_StreamGroupingType_INDEXED_GROUP) {
        writer.Key("animator");
        writer.StartArray();
        A_long count = 0;
        dynamic->AEGP_GetNumStreamsInGroup(animators.get(), &count);
        ForEachShownChild(streams.get(), dynamic.get(), mPluginId, animators.get(),
            [&](const std::string&, AEGP_StreamRefH animator) {
                OwnedStream selectors(
                    streams.get(), ChildByMatchName(dynamic.get(), mPluginId, animator, "ADBE Text Selectors"));
                OwnedStream properties(streams.get(),
                    ChildByMatchName(dynamic.get(), mPluginId, animator, "ADBE Text Animator Properties"));
                writer.StartObject();
                if (selectors) {
                    writer.Key("selector");
                    writer.StartArray();
                    ForEachShownChild(streams.get(), dynamic.get(), mPluginId, selectors.get(),
                        [&](const std::string& name, AEGP_StreamRefH selector) {
                            ExportModel(mBasic, mPluginId, mLayer, writer, preview, name, selector);
                        });
                    writer.EndArray();
                }
                if (properties) {
                    bool fill = false, stroke = false, track = false;
                    ForEachShownChild(streams.get(), dynamic.get(), mPluginId, properties.get(),
                        [&](const std::string& name, AEGP_StreamRefH property) {
                            if (isTextFillAnimator(name)) {
                                fill = true;
                            } else if (isTextStrokeAnimator(name)) {
                                stroke = true;
                            } else if (isTextTrackAnimator(name)) {
                                track = true;
                            } else {
                                ExportModel(mBasic, mPluginId, mLayer, writer, preview, name, property);
                            }
                        });
                    const std::pair<bool, const char*> composites[]
                        = {{fill, "ADBE Text Fill"}, {stroke, "ADBE Text Stroke"}, {track, "ADBE Text Track"}};
                    for (const auto& composite : composites) {
                        if (composite.first) {
                            ExportModel(mBasic, mPluginId, mLayer, writer, preview, composite.second, properties.get());
                        }
                    }
                }
                writer.EndObject();
            });
        writer.EndArray();
        result = result || count > 0;
    }
    writer.EndObject();
    return result;
}

void TextDataModelManager::textDataToJson(JsonWriter& writer, bool preview)
{
    static const QRegularExpression kLineBreak("[\r\n]");
    TextLayerData* data = mEditData && mEditData->textData() ? mEditData->textData() : mLayerData;
    writer.StartObject();
    if (!data) {
        writer.EndObject();
        return;
    }
    data->text.replace(kLineBreak, "\n");
    writer.Key("default");
    WriteJsonString(writer, data->text);
    writer.Key("max");
    writer.Int(data->maxCharacters);
    writer.Key("adapt");
    writer.Bool(data->adapt);
    writer.Key("font");
    WriteJsonString(writer, data->font);
    writer.Key("font_style");
    WriteJsonString(writer, data->fontStyle);
    writer.Key("font_family");
    WriteJsonString(writer, data->fontFamily);
    writer.Key("font_file");
    if (preview) {
        WriteJsonString(writer, data->fontLocation);
        writer.Key("full_font_path");
        writer.Bool(true);
    } else {
        // The template carries no font file: its font is found by name (see TextDocument::toJson).
        WriteJsonString(writer, QString());
    }
    writer.Key("size");
    writer.Int(data->fontSize);
    writer.Key("line_height");
    writer.Int(HeldInteger("text leading", data->leading, -kMaxTextPixels, kMaxTextPixels));
    writer.Key("character_space");
    writer.Int(HeldInteger("text tracking", data->tracking, -kMaxTextPixels, kMaxTextPixels));
    writer.Key("apply_fill");
    writer.Bool(data->applyFill);
    writer.Key("fill");
    WriteJsonString(writer, data->fillColor.name(QColor::HexRgb));
    writer.Key("stroke");
    WriteJsonString(writer, data->strokeColor.name(QColor::HexRgb));
    writer.Key("width");
    writer.Double(static_cast<double>(data->strokeWidth));
    writer.Key("strokeOverFill");
    writer.Bool(data->strokeOverFill);
    writer.Key("strokeStyleAll");
    writer.Bool(data->renderOrderFlag);
    writer.Key("align");
    writer.Int(data->alignment);
    writer.Key("direction");
    writer.Int(data->direction);
    writer.Key("faux_bold");
    writer.Bool(data->fauxBold);
    writer.Key("faux_italic");
    writer.Bool(data->fauxItalic);
    writer.Key("box_text");
    writer.Int(data->boxText ? 1 : 0);
    const TextLayerData* own = mLayerData ? mLayerData : data;
    writer.Key("editSize");
    writer.StartArray();
    writer.Int(static_cast<int>(std::floor(own->boxPosition.x)));
    writer.Int(static_cast<int>(std::floor(own->boxPosition.y)));
    writer.Int(static_cast<int>(std::ceil(own->boxSize.width)));
    writer.Int(static_cast<int>(std::ceil(own->boxSize.height)));
    writer.EndArray();
    writer.EndObject();
}

} // namespace Fennick
} // namespace NQVideoEngine
