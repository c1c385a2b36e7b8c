/*
 * Turns the JSON text data of a layer into the state of the layer's text provider. ConstructText
 * first builds a base document from the text settings, then loads the source-text keyframes and
 * restyles them with that base, and finally builds one animator per array element. Animators hold
 * animations and range selectors; the keyframes of both go through LoadTextAnimationData, while
 * the source text goes through LoadTextAnimationIndexedData. Both loaders convert a JSON value to
 * suit the stream, drop it when it cannot be converted and key it at the frame's time in
 * milliseconds. Malformed parts are skipped without an error being reported.
 */
#include "template/jx1/JX1_TextConstructor.h"

#include <string>
#include <vector>

#include "core/ColorT.h"
#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "properties/KeyframeData.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyJson.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
#include "template/Config.h"
#include "template/jx1/JX1_EffectConstructor.h"
#include "text/TextAnimation.h"
#include "text/TextAnimator.h"
#include "text/TextBuilder.h"
#include "text/TextSelector.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderComp.h"
#include "tree/RenderTextLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

const rapidjson::Value* member(const rapidjson::Value& value, const char* key)
{
    return PropertyJson::member(value, key);
}

// The value must already be known to be a string. The length is passed along so that text with an
// embedded null character is not cut short.
std::string text(const rapidjson::Value& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

// Milliseconds of a frame. Without a layer the time is plain frame / fps, so frame 45 at 30 fps
// gives 1500; with one, the layer's own timing decides the result.
long long frameTime(RenderTextLayer* layer, long long frame, double fps)
{
    if (layer == nullptr) {
        return JxSeconds2Milli(TimeUnit(frame, fps).seconds());
    }
    return JX1FrameToLocalMilli(layer, frame, fps);
}

// A JSON value for a stream of a value type; documentRow: the array rows of "document" keyframes.
PropertyValue convert(const rapidjson::Value& value, int type, bool documentRow)
{
    // A string takes the form the stream expects: a colour is parsed from it, a text document
    // receives it as plain text, and for other types it stays a string. A document made here
    // carries no styling from the template, which is why ConstructText rewrites the document
    // keyframes afterwards.
    if (value.IsString()) {
        if (type == PropertyValue::kColor) {
            return PropertyValue(ColorT<float>(text(value)));
        }
        if (type == PropertyValue::kTextDocument) {
            TextDocument document;
            document.styledText.setPlainText(text(value));
            return PropertyValue(document);
        }
        return PropertyValue(text(value));
    }
    if (value.IsNumber()) {
        return PropertyValue(value.GetDouble());
    }
    // What remains must be an array that starts with two numbers. A null, a boolean, an object or
    // a one-element array such as [5] gives the empty value, which the callers test with isEmpty
    // and leave out.
    if (!value.IsArray() || value.Size() < 2 || !value[0].IsNumber() || !value[1].IsNumber()) {
        return PropertyValue();
    }
    const float x = value[0].GetFloat();
    const float y = value[1].GetFloat();
    const bool hasZ = value.Size() >= 3 && value[2].IsNumber();
    // Document rows are matched by exact length and the stream type is not consulted: [1, 2] gives
    // a 2D value, [1, 2, 3] a 3D one, and [1, 2, "x"] or four numbers give the empty value.
    if (documentRow) {
        if (value.Size() == 3 && hasZ) {
            return PropertyValue(Vec3T<float>(x, y, value[2].GetFloat()), false);
        }
        if (value.Size() == 2) {
            return PropertyValue(Vec2T<float>(x, y), false);
        }
        return PropertyValue();
    }
    // Here the stream type picks the dimension, so a 2D stream ignores a third number and a 3D
    // stream fills a missing one with 0: [4, 5] becomes (4, 5, 0). The second argument marks the
    // spatial variants, which share their components with the plain ones.
    switch (type) {
    case PropertyValue::kSpatial2D:
    case PropertyValue::k2D:
        return PropertyValue(Vec2T<float>(x, y), type == PropertyValue::kSpatial2D);
    case PropertyValue::kSpatial3D:
    case PropertyValue::k3D:
        return PropertyValue(Vec3T<float>(x, y, hasZ ? value[2].GetFloat() : 0.0f), type == PropertyValue::kSpatial3D);
    default:
        return PropertyValue();
    }
}

// A default-constructed value serves as the "could not convert" result of convert, so the test
// compares types and not contents. A converted 0 or an empty string is therefore still keyed.
bool isEmpty(const PropertyValue& value)
{
    return value.type() == PropertyValue().type();
}

// Finds an animation's stream by its match name; the first match wins and null entries are passed
// over. A null result is fine for the callers here, since LoadTextAnimationData returns at once on
// a null stream.
std::shared_ptr<KeyframeStream> streamOf(const std::shared_ptr<BaseAnimation>& animation, const char* matchName)
{
    for (const std::shared_ptr<KeyframeStream>& stream : animation->streams()) {
        if (stream && stream->matchName() == matchName) {
            return stream;
        }
    }
    return nullptr;
}

// Selector streams hang below a root group. The cast gives null both for an unknown name and for a
// stream that is not keyframed, and the loader then skips the data.
std::shared_ptr<KeyframeStream> streamOf(const BaseSelector& selector, const char* matchName)
{
    return std::dynamic_pointer_cast<KeyframeStream>(selector.rootStream()->stream(matchName));
}

// Pairs a JSON key with the match name of the stream that receives its data.
struct SubKey {
    const char* key;
    const char* matchName;
};

} // namespace

// Applies the text data in a fixed order: the settings come first because the document keyframes
// are merged with the base document made from them. Each part is optional, and a missing or
// mistyped one leaves the others unaffected. Without a provider or a JSON object nothing is
// changed.
void JX1_TextConstructor::ConstructText(RenderTextLayer* layer, Config* config, const rapidjson::Value& textData)
{
    const std::shared_ptr<TextSourceProvider> provider = layer != nullptr ? layer->provider() : nullptr;
    if (!provider || !textData.IsObject()) {
        return;
    }
    TextBuilder& builder = provider->getTextBuilder();
    TextDocument base;
    const rapidjson::Value* property = member(textData, "text_property");
    if (property != nullptr && property->IsObject()) {
        builder.loadFromJson(*property);
        base = builder.toDocument();
        // Bold and italic are switched off whatever the settings said. Their presence bits are set
        // as well, so the style states "off" explicitly instead of leaving the two values
        // unspecified.
        PerCharStyle& style = base.styledText.defaultStyle;
        style.fauxBold = false;
        style.fauxItalic = false;
        style.presenceFlags |= PerCharStyle::kFauxBold | PerCharStyle::kFauxItalic;
    }
    const std::shared_ptr<TextAnimatorGroup>& group = provider->textAnimatorGroup();
    const rapidjson::Value* description = member(textData, "description");
    if (description != nullptr && description->IsString() && group) {
        group->setName(text(*description));
    }
    const double fps = JX1LayerFps(layer);
    const rapidjson::Value* document = member(textData, "document");
    const std::shared_ptr<KeyframeStream> documents = provider->documentStream();
    if (document != nullptr && document->IsObject() && documents) {
        LoadTextAnimationIndexedData(layer, config, documents, *document);
        // This is a copy of the map, so replacing values in the stream during the loop below does
        // not disturb the iteration. With no usable keyframe the styled base document becomes the
        // stream's default value, which keeps the text from the settings.
        const KeyframeStream::KeyframeMap keys = documents->keyframes();
        if (keys.empty()) {
            documents->setDefaultValue(PropertyValue(base));
        }
        // The loaded keyframes bring just their text; styling comes from the base document. Each
        // key keeps its time and gets a copy of the base with its own plain text put in. A
        // keyframe whose value is not a document ends up with empty text, not with the text of the
        // base.
        for (const auto& key : keys) {
            const TextDocument* current = key.second && key.second->value() ? key.second->value()->document() : nullptr;
            TextDocument merged = base;
            merged.styledText.setPlainText(current != nullptr ? current->styledText.plainText() : std::string());
            documents->setKeyframeValue(key.first, PropertyValue(merged));
        }
    }
    // The size is read from the JSON again because the group keeps its own text size beside the
    // document's. It must be an integer: 24 is applied, 24.0 is not.
    const rapidjson::Value* size = property != nullptr && property->IsObject() ? member(*property, "size") : nullptr;
    if (size != nullptr && size->IsInt() && group) {
        group->setTextSize(size->GetInt());
    }
    const rapidjson::Value* animators = member(textData, "animator");
    if (animators != nullptr && animators->IsArray() && group) {
        // An element that is not an object still adds an animator, though an empty one, because
        // LoadTextAnimator returns without touching it. Animators thus match the array elements
        // one to one.
        for (const rapidjson::Value& element : animators->GetArray()) {
            auto animator = std::make_shared<TextAnimator>();
            LoadTextAnimator(layer, config, animator.get(), element, static_cast<float>(fps));
            group->addTextAnimator(animator, -1);
        }
    }
}

void JX1_TextConstructor::LoadTextAnimator(
    RenderTextLayer* layer, Config* config, TextAnimator* animator, const rapidjson::Value& animatorJson, float fps)
{
    if (animator == nullptr || !animatorJson.IsObject()) {
        return;
    }
    // Row 0 serves the fill and row 1 the stroke. The calls below pass the number of entries as a
    // literal (5 here, 2 for the tracking table), so a new entry needs its call changed too.
    static const SubKey kColorKeys[2][5] = {
        {{"color", "ADBE Text Fill Color"}, {"opacity", "ADBE Text Fill Opacity"}, {"hue", "ADBE Text Fill Hue"},
            {"saturation", "ADBE Text Fill Saturation"}, {"brightness", "ADBE Text Fill Brightness"}},
        {{"color", "ADBE Text Stroke Color"}, {"opacity", "ADBE Text Stroke Opacity"}, {"hue", "ADBE Text Stroke Hue"},
            {"saturation", "ADBE Text Stroke Saturation"}, {"brightness", "ADBE Text Stroke Brightness"}},
    };
    static const SubKey kTrackKeys[]
        = {{"track_type", "ADBE Text Track Type"}, {"amount", "ADBE Text Tracking Amount"}};
    // Data that is not an object is ignored, which leaves the stream of the animation as it was
    // created.
    const auto load
        = [&](const std::shared_ptr<BaseAnimation>& animation, const char* matchName, const rapidjson::Value& data) {
              if (data.IsObject()) {
                  LoadTextAnimationData(layer, config, streamOf(animation, matchName), data, fps);
              }
          };
    const auto loadSubKeys = [&](const std::shared_ptr<BaseAnimation>& animation, const SubKey* keys, size_t count,
                                 const rapidjson::Value& object) {
        for (size_t i = 0; i < count; ++i) {
            if (const rapidjson::Value* data = member(object, keys[i].key)) {
                load(animation, keys[i].matchName, *data);
            }
        }
    };
    // Members are handled in the order they have in the JSON, and animations and selectors are
    // added to the animator in that same order.
    for (const auto& entry : animatorJson.GetObject()) {
        const std::string key = text(entry.name);
        const rapidjson::Value& value = entry.value;
        // Selectors are handled before the object check below because they come as an array, which
        // that check would skip.
        if (key == "selector") {
            if (value.IsArray()) {
                for (const rapidjson::Value& element : value.GetArray()) {
                    std::shared_ptr<BaseSelector> selector = LoadTextSelector(layer, config, element, fps);
                    if (selector) {
                        animator->selectorMixer()->addSelector(selector);
                    }
                }
            }
            continue;
        }
        if (!value.IsObject()) {
            continue;
        }
        // Stays null for a key that has no branch below, and such a key adds nothing to the
        // animator.
        std::shared_ptr<BaseAnimation> animation;
        if (key == "anchor") {
            animation = std::make_shared<AnimateAnchor>();
            load(animation, "ADBE Text Anchor Point 3D", value);
        } else if (key == "position") {
            animation = std::make_shared<AnimatePosition>();
            load(animation, "ADBE Text Position 3D", value);
        } else if (key == "scale") {
            animation = std::make_shared<AnimateScale>();
            load(animation, "ADBE Text Scale 3D", value);
        } else if (key == "skew") {
            animation = std::make_shared<AnimateSkew>();
            load(animation, "ADBE Text Skew", value);
            // The axis is a sibling of "skew" in the animator object but belongs to the same
            // animation, so it is fetched from there. On its own, "skew_axis" matches no branch
            // and has no effect without a "skew" object.
            if (const rapidjson::Value* axis = member(animatorJson, "skew_axis")) {
                load(animation, "ADBE Text Skew Axis", *axis);
            }
        } else if (key == "rotate") {
            animation = std::make_shared<AnimateRotation>();
            load(animation, "ADBE Text Rotation", value);
        } else if (key == "opacity") {
            animation = std::make_shared<AnimateOpacity>();
            load(animation, "ADBE Text Opacity", value);
        } else if (key == "text_fill") {
            animation = std::make_shared<AnimateFillColor>();
            loadSubKeys(animation, kColorKeys[0], 5, value);
        } else if (key == "text_stroke") {
            animation = std::make_shared<AnimateStrokeColor>();
            loadSubKeys(animation, kColorKeys[1], 5, value);
        } else if (key == "text_track") {
            animation = std::make_shared<AnimateTracking>();
            loadSubKeys(animation, kTrackKeys, 2, value);
        } else if (key == "line_spacing") {
            animation = std::make_shared<AnimateLineSpace>();
            load(animation, "ADBE Text Line Spacing", value);
        }
        // The animation is added even when none of its data could be loaded; an empty "text_fill"
        // object still yields a fill animation with its streams as created.
        if (animation) {
            animator->addAnimation(animation);
        }
    }
}

// Builds the selector in two passes: the unit is looked up first, then the members are walked.
// Null tells the animator loader to add no selector for this element.
std::shared_ptr<BaseSelector> JX1_TextConstructor::LoadTextSelector(
    RenderTextLayer* layer, Config* config, const rapidjson::Value& selectorJson, float fps)
{
    const rapidjson::Value* type = member(selectorJson, "type");
    if (type == nullptr || !type->IsInt() || type->GetInt() != 1) {
        return nullptr;
    }
    auto selector = std::make_shared<SelectorRange>();
    // The unit decides which streams "start", "end" and "offset" go to, and those members may
    // precede "options" in the JSON. It is therefore read ahead of the loop. When it is missing
    // the selector counts as percent based and its own units setting is left alone.
    int unit = 1;
    const rapidjson::Value* options = member(selectorJson, "options");
    const rapidjson::Value* unitValue = options != nullptr && options->IsObject() ? member(*options, "unit") : nullptr;
    if (unitValue != nullptr && unitValue->IsInt()) {
        unit = unitValue->GetInt();
        selector->setUnits(static_cast<SelectorRange::RangeUnits>(unit));
    }
    // Unit 1 selects the percent streams; any other number selects the index streams.
    const bool percent = unit == 1;
    const auto load = [&](const char* matchName, const rapidjson::Value& data) {
        if (data.IsObject()) {
            LoadTextAnimationData(layer, config, streamOf(*selector, matchName), data, fps);
        }
    };
    for (const auto& entry : selectorJson.GetObject()) {
        const std::string key = text(entry.name);
        const rapidjson::Value& value = entry.value;
        if (key == "start") {
            load(percent ? "ADBE Text Percent Start" : "ADBE Text Index Start", value);
        } else if (key == "end") {
            load(percent ? "ADBE Text Percent End" : "ADBE Text Index End", value);
        } else if (key == "offset") {
            load(percent ? "ADBE Text Percent Offset" : "ADBE Text Index Offset", value);
        } else if (key == "smoothness") {
            load("ADBE Text Selector Smoothness", value);
        } else if (key == "easeHigh") {
            load("ADBE Text Levels Max Ease", value);
        } else if (key == "easeLow") {
            load("ADBE Text Levels Min Ease", value);
        } else if (key == "options" && value.IsObject()) {
            // Basis, shape and random are plain settings of the selector and are checked for their
            // JSON type here. Mode, amount and random seed are streams, so they need the same
            // keyframe objects as "start" and "end"; a bare number for them is ignored.
            for (const auto& option : value.GetObject()) {
                const std::string name = text(option.name);
                const rapidjson::Value& v = option.value;
                if (name == "basis" && v.IsInt()) {
                    selector->setBasis(static_cast<SelectorRange::BasisType>(v.GetInt()));
                } else if (name == "shape" && v.IsInt()) {
                    selector->setShape(static_cast<SelectorRange::ShapeType>(v.GetInt()));
                } else if (name == "random" && v.IsBool()) {
                    selector->setRandomEnable(v.GetBool());
                } else if (name == "mode") {
                    load("ADBE Text Selector Mode", v);
                } else if (name == "amount") {
                    load("ADBE Text Selector Max Amount", v);
                } else if (name == "random_seed") {
                    load("ADBE Text Random Seed", v);
                }
            }
        }
    }
    return selector;
}

// Keys consecutive frames, one per array element, starting at "index" or at frame 0 without it.
void JX1_TextConstructor::LoadTextAnimationData(RenderTextLayer* layer, Config* config,
    const std::shared_ptr<KeyframeStream>& stream, const rapidjson::Value& dataJson, float fps)
{
    if (!stream || !dataJson.IsObject()) {
        return;
    }
    const rapidjson::Value* index = member(dataJson, "index");
    const long long first = index != nullptr && index->IsInt() ? index->GetInt() : 0;
    // "value2" takes precedence over "value" as soon as it exists. If it is present but not an
    // array, nothing is loaded, and "value" is not tried instead.
    const rapidjson::Value* values = member(dataJson, "value2");
    if (values == nullptr) {
        values = member(dataJson, "value");
    }
    if (values == nullptr || !values->IsArray()) {
        return;
    }
    // Reached for an empty array too, so the stream is enabled even if no keyframe follows.
    stream->setEnable(true);
    long long frame = first;
    for (const rapidjson::Value& element : values->GetArray()) {
        const PropertyValue value = convert(element, stream->valueType(), false);
        if (!isEmpty(value)) {
            stream->addKeyframe(frameTime(layer, frame, fps), value, JX1KeyInterpolation(config, stream));
        }
        // The frame advances for skipped elements as well, so later values keep their place: with
        // index 10 and values [1, null, 3] the keys land on frames 10 and 12.
        ++frame;
    }
}

// Sparse counterpart of LoadTextAnimationData: each element names its own frame. The frame rate
// comes from the layer, hence the layer is required here.
void JX1_TextConstructor::LoadTextAnimationIndexedData(RenderTextLayer* layer, Config* config,
    const std::shared_ptr<KeyframeStream>& stream, const rapidjson::Value& documentJson)
{
    const rapidjson::Value* values = documentJson.IsObject() ? member(documentJson, "value") : nullptr;
    if (!stream || layer == nullptr || values == nullptr || !values->IsArray()) {
        return;
    }
    stream->setEnable(true);
    const double fps = JX1LayerFps(layer);
    // Kept across elements: one without an integer "index" uses the frame of the last element that
    // had one, or 0 at the start. The frame is not advanced by itself.
    long long frame = 0;
    for (const rapidjson::Value& element : values->GetArray()) {
        if (!element.IsObject()) {
            continue;
        }
        const rapidjson::Value* index = member(element, "index");
        if (index != nullptr && index->IsInt()) {
            frame = index->GetInt();
        }
        const rapidjson::Value* value = member(element, "value");
        if (value == nullptr) {
            continue;
        }
        // The last argument turns on the strict array lengths of document rows. Strings, the usual
        // source text, become text documents that ConstructText then restyles.
        const PropertyValue converted = convert(*value, stream->valueType(), true);
        if (!isEmpty(converted)) {
            stream->addKeyframe(frameTime(layer, frame, fps), converted, JX1KeyInterpolation(config, stream));
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
