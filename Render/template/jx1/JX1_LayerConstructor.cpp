/*
 * Builds render layers from the JSON of a template. ConstructLayer chooses the class from the bits
 * of "type", has ConstructCameraLayer, ConstructAVLayer or ConstructBaseLayer fill it, and finally
 * adds the flags derived from the type. The camera and AV methods run the base method first and
 * then read their own members. Within the base method order counts: the anchor offset and the
 * range are set before the transform, the remap and the effects, which rely on them. Inline values
 * are set directly, while a string names a data file whose elements become keyframes on
 * consecutive frames.
 */
#include "template/jx1/JX1_LayerConstructor.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "core/Mat4T.h"
#include "core/TimeUnit.h"
#include "core/Vec3T.h"
#include "core/geometry/Shape.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyJson.h"
#include "properties/PropertyValue.h"
#include "properties/StreamNames.h"
#include "template/Config.h"
#include "tree/TypeConverter.h"
#include "template/jx1/JX1_ConfigUtils.h"
#include "template/jx1/JX1_EffectConstructor.h"
#include "template/jx1/JX1_LayerStyleConstructor.h"
#include "tree/MaskGroup.h"
#include "tree/MaskRender.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderAdjustmentLayer.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"
#include "tree/RenderLayer.h"
#include "tree/RenderLayerStyle.h"
#include "tree/RenderNullLayer.h"
#include "tree/RenderTextLayer.h"
#include "tree/TransformManager.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Several of these bits can be set in one "type". ConstructLayer tests null, camera, footage and
// adjustment in that order, so 0x401 makes a null layer although its footage bit is set too.
constexpr int kBitFootage = 0x1;
constexpr int kBitCamera = 0x4;
constexpr int kBitText = 0x8;
constexpr int kBitAdjustment = 0x200;
constexpr int kBitNull = 0x400;
constexpr int kBitCollapse = 0x20000;

using PropertyJson::member;

// A vector of up to three numbers: x and y from an array of at least two numbers, z when given, else fill.
Vec3T<float> readVector(const rapidjson::Value& value, float fill, float zFill)
{
    double v[3] = {0, 0, 0};
    // Without two readable numbers all three components take fill, so a scale written as a single
    // number gives (1, 1, 1).
    if (!value.IsArray() || value.Size() < 2 || !PropertyJson::readNumbers(value, 2, v)) {
        return Vec3T<float>(fill, fill, fill);
    }
    // A missing or unreadable z does not spoil x and y: a scale [0.5, 0.5] gives (0.5, 0.5, 1)
    // with a zFill of 1.
    if (value.Size() < 3 || !PropertyJson::readNumber(value[2], v[2])) {
        v[2] = zFill;
    }
    return Vec3T<float>(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

// "r": a number turns about z, an array of at least three numbers about x, y and z; anything else (0, 0, 0).
Vec3T<float> readRotation(const rapidjson::Value& value)
{
    double v[3] = {0, 0, 0};
    if (value.IsNumber()) {
        return Vec3T<float>(0, 0, static_cast<float>(value.GetDouble()));
    }
    // A shorter array is not taken as a partial rotation; it falls through to zero on all axes.
    if (value.IsArray() && value.Size() >= 3 && PropertyJson::readNumbers(value, 3, v)) {
        return Vec3T<float>(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
    }
    return Vec3T<float>(0, 0, 0);
}

// No stream is passed, so the choice rests on config alone and is the same for each keyframe added
// here.
ProgressInterpolatorType interpolation(const Config* config)
{
    return JX1KeyInterpolation(config, nullptr);
}

void addKey(
    const std::shared_ptr<KeyframeStream>& stream, long long time, const PropertyValue& value, const Config* config)
{
    // A transform stream that the layer does not have is skipped, so transformFrame can pass on
    // each lookup unchecked.
    if (stream) {
        stream->addKeyframe(time, value, interpolation(config));
    }
}

// One element of a transform data file: keyframes at time on the transform streams.
void transformFrame(
    RenderLayer* layer, const Config* config, const rapidjson::Value& frame, long long time, const Vec3T<float>& offset)
{
    const auto& tm = layer->transformManager();
    // The caller has made sure that frame is an object. A property absent from it gets no keyframe
    // at this time, so the streams may end up with different sets of keys.
    for (const auto& m : frame.GetObject()) {
        const char* key = m.name.GetString();
        const rapidjson::Value& value = m.value;
        if (std::strcmp(key, "p") == 0) {
            addKey(tm->stream(LayerStreamNames::POSITION), time, PropertyValue(readVector(value, 0, 0), true), config);
        } else if (std::strcmp(key, "a") == 0) {
            // The offset is taken off in each frame, just as ParseTransform does for an inline
            // anchor, so both forms give the same anchor.
            addKey(tm->stream(LayerStreamNames::ANCHORPOINT), time,
                PropertyValue(readVector(value, 0, 0) - offset, true), config);
        } else if (std::strcmp(key, "s") == 0) {
            // The file gives scale as a fraction of 1 and the stream takes percent: [0.5, 0.5] is
            // stored as (50, 50, 100), since a missing z counts as 1.
            addKey(tm->stream(LayerStreamNames::SCALE), time, PropertyValue(readVector(value, 1, 1) * 100.0f, false),
                config);
        } else if (std::strcmp(key, "t") == 0 && value.IsNumber()) {
            // Opacity is converted in the same way, 0.25 becoming 25.
            addKey(tm->stream(LayerStreamNames::OPACITY), time, PropertyValue(value.GetDouble() * 100.0), config);
        } else if (std::strcmp(key, "r") == 0 && value.IsNumber()) {
            // A plain number keys only the z rotation; an array keys x, y and z together, with
            // zeros when it has fewer than three numbers.
            addKey(tm->stream(LayerStreamNames::ROTATE_Z), time, PropertyValue(value.GetDouble()), config);
        } else if (std::strcmp(key, "r") == 0 && value.IsArray()) {
            const Vec3T<float> r = readRotation(value);
            addKey(tm->stream(LayerStreamNames::ROTATE_X), time, PropertyValue(static_cast<double>(r.x)), config);
            addKey(tm->stream(LayerStreamNames::ROTATE_Y), time, PropertyValue(static_cast<double>(r.y)), config);
            addKey(tm->stream(LayerStreamNames::ROTATE_Z), time, PropertyValue(static_cast<double>(r.z)), config);
        }
    }
}

// Start, in point and duration from "range": [start, duration] or [start, in, duration(, fps)].
void readRange(RenderLayer* layer, const rapidjson::Value& range)
{
    if (!range.IsArray() || range.Size() < 2) {
        return;
    }
    double fps = JX1LayerFps(layer);
    double frames[3] = {0, 0, 0};
    const auto number = [&range](rapidjson::SizeType i) {
        double v = 0;
        PropertyJson::readNumber(range[i], v);
        // Range entries are whole frames, so a fractional 12.6 counts as 13.
        return std::round(v);
    };
    if (range.Size() == 2) {
        // The short form has no in point of its own: [30, 90] starts and enters at 30 and lasts 90
        // frames, while [30, 45, 90] enters at 45.
        frames[0] = frames[1] = number(0);
        frames[2] = number(1);
    } else {
        for (rapidjson::SizeType i = 0; i < 3; ++i) {
            frames[i] = number(i);
        }
        double own = 0;
        // The rate of the composition wins. The fourth number is used only when that rate is 0, so
        // a 24 in the list has no effect in a composition at 30.
        if (range.Size() == 4 && fps == 0 && PropertyJson::readNumber(range[3], own) && own != 0) {
            fps = own;
        }
    }
    layer->setLayerStartTime(TimeUnit(static_cast<long long>(PropertyJson::toInt64(frames[0])), fps));
    layer->setLayerInPoint(TimeUnit(static_cast<long long>(PropertyJson::toInt64(frames[1])), fps));
    layer->setLayerDuration(TimeUnit(static_cast<long long>(PropertyJson::toInt64(frames[2])), fps));
}

// A number becomes a single keyframe at time 0; a string names a file with "value" and an optional
// "index". The time remap flag is raised only after one of these was accepted, so a missing or
// malformed file leaves the layer playing without remap.
void readRemap(RenderLayer* layer, Config* config, const rapidjson::Value& remap)
{
    const auto& stream = layer->timeRemapStream();
    if (!stream) {
        return;
    }
    if (remap.IsNumber()) {
        stream->addKeyframe(0, PropertyValue(remap.GetDouble()), interpolation(config));
        layer->addLayerFlags(RenderLayer::kFlagTimeRemap);
        return;
    }
    rapidjson::Document document;
    if (!remap.IsString()
        || !JX1ParseDataFile(config, std::string(remap.GetString(), remap.GetStringLength()), document)
        || !document.IsObject()) {
        return;
    }
    const rapidjson::Value* values = member(document, "value");
    if (values == nullptr || !values->IsArray()) {
        return;
    }
    const rapidjson::Value* index = member(document, "index");
    // The composition frame of the first value, 0 when "index" is missing or not an int.
    long long frame = index != nullptr && index->IsInt() ? index->GetInt() : 0;
    const double fps = JX1LayerFps(layer);
    for (const rapidjson::Value& value : values->GetArray()) {
        if (value.IsNumber()) {
            stream->addKeyframe(
                JX1FrameToLocalMilli(layer, frame, fps), PropertyValue(value.GetDouble()), interpolation(config));
        }
        // Counts elements that are not numbers as well, so later values keep their frame: from
        // index 10, the list [0.5, null, 0.7] gives keys at frames 10 and 12.
        ++frame;
    }
    layer->addLayerFlags(RenderLayer::kFlagTimeRemap);
}

// Like readRemap, but the file is a bare array that begins at frame 0, and no layer flag is
// involved.
void readFocal(RenderCameraLayer* layer, Config* config, const rapidjson::Value& focal)
{
    const auto& stream = layer->zoomStream();
    if (!stream) {
        return;
    }
    if (focal.IsNumber()) {
        stream->addKeyframe(0, PropertyValue(focal.GetDouble()), interpolation(config));
        return;
    }
    rapidjson::Document document;
    if (!focal.IsString()
        || !JX1ParseDataFile(config, std::string(focal.GetString(), focal.GetStringLength()), document)
        || !document.IsArray()) {
        return;
    }
    const double fps = JX1LayerFps(layer);
    long long frame = 0;
    for (const rapidjson::Value& value : document.GetArray()) {
        if (value.IsNumber()) {
            stream->addKeyframe(
                JX1FrameToLocalMilli(layer, frame, fps), PropertyValue(value.GetDouble()), interpolation(config));
        }
        ++frame;
    }
}

// The asset table exists only on a JX1_ConfigUtils, hence the cast. The result points into that
// table and is not owned by the caller; null covers a missing source, another kind of reader and
// an unknown id.
const TemplateAsset* findAsset(const Config* config, const rapidjson::Value& layerJson)
{
    const rapidjson::Value* source = member(layerJson, "source");
    const auto* reader = config != nullptr ? dynamic_cast<const JX1_ConfigUtils*>(config->configUtils()) : nullptr;
    if (source == nullptr || !source->IsString() || reader == nullptr) {
        return nullptr;
    }
    const auto it = reader->assets().find(std::string(source->GetString(), source->GetStringLength()));
    return it != reader->assets().end() ? &it->second : nullptr;
}

} // namespace

// Gives a layer made with new, or null when "type" is missing, is not an int or has none of the
// four deciding bits.
RenderLayer* JX1_LayerConstructor::ConstructLayer(RenderComp* comp, Config* config, const rapidjson::Value& layerJson)
{
    const rapidjson::Value* typeValue = member(layerJson, "type");
    if (typeValue == nullptr || !typeValue->IsInt()) {
        return nullptr;
    }
    int type = typeValue->GetInt();
    RenderLayer* layer = nullptr;
    if ((type & kBitNull) != 0) {
        layer = new RenderNullLayer(comp);
        ConstructBaseLayer(layer, config, layerJson);
    } else if ((type & kBitCamera) != 0) {
        auto* camera = new RenderCameraLayer(comp);
        ConstructCameraLayer(camera, config, layerJson);
        layer = camera;
    } else if ((type & kBitFootage) != 0) {
        const TemplateAsset* asset = findAsset(config, layerJson);
        RenderAVLayer* av = nullptr;
        // The kind of asset decides here, not the text bit: a footage layer whose source is a text
        // asset becomes a text layer.
        if (asset != nullptr && asset->type == TemplateAsset::kText) {
            av = new RenderTextLayer(comp);
            if ((type & kBitAdjustment) != 0) {
                av->addLayerFlags(RenderLayer::kFlagAdjustment);
            }
        } else {
            const bool replaceableFile = asset != nullptr && asset->type == TemplateAsset::kMedia && asset->uiType == 1;
            if ((type & kBitText) != 0 || ((type & kBitCollapse) != 0 && replaceableFile)) {
                // Changes only the local copy, which decides the flags added at the end.
                // ConstructBaseLayer reads "type" from the JSON again and still sees the text bit.
                // For example 0x9 is reduced to 0x1 here.
                type &= ~(kBitCamera | kBitText | kBitNull | kBitCollapse);
            }
            if ((type & kBitAdjustment) != 0) {
                av = new RenderAdjustmentLayer(comp);
                av->addLayerFlags(RenderLayer::kFlagAdjustment);
            } else {
                av = new RenderAVLayer(comp);
            }
        }
        ConstructAVLayer(av, config, layerJson);
        layer = av;
    } else if ((type & kBitAdjustment) != 0) {
        auto* av = new RenderAdjustmentLayer(comp);
        ConstructAVLayer(av, config, layerJson);
        layer = av;
    } else {
        return nullptr;
    }
    int kind = 0;
    int flags = 0;
    // Uses type after bits may have been removed above, so it must stay behind the branches. Only
    // the flags are used; kind is needed just to make the call.
    TypeConverter::ConvertLayerTypeToObjTypeAndFlags(type, kind, flags);
    layer->addLayerFlags(flags);
    return layer;
}

// Each member is optional, and one that is missing or of the wrong type leaves the layer's present
// value alone.
void JX1_LayerConstructor::ConstructBaseLayer(RenderLayer* layer, Config* config, const rapidjson::Value& layerJson)
{
    if (layer == nullptr || !layerJson.IsObject()) {
        return;
    }
    // Must come before "transform", because ParseTransform subtracts this offset from the anchors
    // it reads.
    if (const rapidjson::Value* v = member(layerJson, "anchor_offset"); v != nullptr && v->IsArray()) {
        double o[3] = {0, 0, 0};
        // Takes up to three entries and leaves the rest at 0, so [10, 20] gives (10, 20, 0).
        for (rapidjson::SizeType i = 0; i < 3 && i < v->Size(); ++i) {
            PropertyJson::readNumber((*v)[i], o[i]);
        }
        layer->transformManager()->setAnchorOffset(
            Vec3T<float>(static_cast<float>(o[0]), static_cast<float>(o[1]), static_cast<float>(o[2])));
    }
    if (const rapidjson::Value* v = member(layerJson, "uuid"); v != nullptr && v->IsString()) {
        layer->setLayerId(std::string(v->GetString(), v->GetStringLength()));
    }
    if (const rapidjson::Value* v = member(layerJson, "ui_key"); v != nullptr && v->IsString()) {
        layer->setUIKey(std::string(v->GetString(), v->GetStringLength()));
    }
    if (const rapidjson::Value* v = member(layerJson, "resample"); v != nullptr && v->IsInt()) {
        layer->setResampleMode(v->GetInt());
    }
    if (const rapidjson::Value* v = member(layerJson, "parent"); v != nullptr && v->IsString()) {
        layer->setLinkedLayerID(std::string(v->GetString(), v->GetStringLength()), false);
    }
    if (const rapidjson::Value* v = member(layerJson, "enabled"); v != nullptr && v->IsBool()) {
        layer->setEnabled(v->GetBool());
    }
    if (const rapidjson::Value* v = member(layerJson, "stretch"); v != nullptr && v->IsNumber()) {
        layer->setStretch(v->GetDouble());
    }
    // Must come before the transform, the remap and the effects: their keyframes are placed in
    // layer-local time, which depends on where the layer starts.
    if (const rapidjson::Value* v = member(layerJson, "range")) {
        readRange(layer, *v);
    }
    if (const rapidjson::Value* v = member(layerJson, "transform")) {
        const rapidjson::Value* type = member(layerJson, "type");
        // Taken from the JSON rather than from the class of the layer, so it follows the text bit
        // even where ConstructLayer built another kind of layer.
        const bool isText = type != nullptr && type->IsInt() && (type->GetInt() & kBitText) != 0;
        ParseTransform(layer, config, *v, isText);
    }
    if (const rapidjson::Value* v = member(layerJson, "remap")) {
        readRemap(layer, config, *v);
    }
    if (const rapidjson::Value* v = member(layerJson, "local"); v != nullptr && v->IsArray() && v->Size() == 16) {
        double m[16];
        // The matrix is set only if all sixteen entries can be read, never in part.
        if (PropertyJson::readNumbers(*v, 16, m)) {
            float f[16];
            for (int i = 0; i < 16; ++i) {
                f[i] = static_cast<float>(m[i]);
            }
            layer->setLayerLocalAETransform(Mat4T<float>(f));
        }
    }
    if (const rapidjson::Value* v = member(layerJson, "effects"); v != nullptr && v->IsArray()) {
        for (const rapidjson::Value& element : v->GetArray()) {
            if (RenderEffect* effect = JX1_EffectConstructor::ConstructEffect(layer, config, element)) {
                // Hands the new effect over to the layer, in the order of the array. Elements that
                // give no effect are skipped without ending the loop.
                layer->addEffect(effect);
            }
        }
    }
}

// The base part runs first so that the range is known when readFocal turns frame numbers into
// layer time.
void JX1_LayerConstructor::ConstructCameraLayer(
    RenderCameraLayer* layer, Config* config, const rapidjson::Value& layerJson)
{
    ConstructBaseLayer(layer, config, layerJson);
    if (const rapidjson::Value* v = member(layerJson, "focal")) {
        readFocal(layer, config, *v);
    }
}

void JX1_LayerConstructor::ConstructAVLayer(RenderAVLayer* layer, Config* config, const rapidjson::Value& layerJson)
{
    ConstructBaseLayer(layer, config, layerJson);
    // The base method makes the same test but only returns from itself, so it has to be repeated
    // before the layer is used here.
    if (layer == nullptr || !layerJson.IsObject()) {
        return;
    }
    if (const rapidjson::Value* v = member(layerJson, "source"); v != nullptr && v->IsString()) {
        layer->setSourceID(std::string(v->GetString(), v->GetStringLength()), false);
    }
    if (const rapidjson::Value* v = member(layerJson, "blend"); v != nullptr && v->IsInt()) {
        layer->setBlendMode(static_cast<BlendMode>(v->GetInt()));
    }
    if (const rapidjson::Value* v = member(layerJson, "matte"); v != nullptr && v->IsInt()) {
        layer->setMatteType(v->GetInt());
    }
    const rapidjson::Value* mask = member(layerJson, "mask");
    // An empty array counts as no mask, so the group is left as it was.
    if (mask != nullptr && ((mask->IsArray() && !mask->Empty()) || mask->IsString()) && layer->maskGroup()) {
        const auto& group = layer->maskGroup();
        group->setCompatible(true);
        // The group receives one new shape before the mask data is loaded, so loadFromJson runs on
        // a group that already has one.
        group->setMaskShapeData({Shape::create()}, true);
        if (MaskRender* render = group->maskRender()) {
            render->loadFromJson(*mask, config);
        }
    }
    const rapidjson::Value* styles = member(layerJson, "layerStyles");
    // Leaves the whole method, so anything added for AV layers that does not concern styles
    // belongs above this point.
    if (styles == nullptr || !styles->IsArray()) {
        return;
    }
    // One style per type, the first of a type; added in ascending type order.
    std::map<unsigned int, std::shared_ptr<RenderLayerStyle>> kept;
    for (const rapidjson::Value& element : styles->GetArray()) {
        // The shared pointer takes the new style at once, so a duplicate that is not kept is
        // released at the end of its turn.
        std::shared_ptr<RenderLayerStyle> style(JX1_LayerStyleConstructor::ConstructLayerStyle(layer, config, element));
        if (style) {
            // emplace does not replace an existing entry, which is what keeps the first: styles of
            // types 4, 2, 4 are added as 2 and then the earlier 4.
            kept.emplace(style->styleType(), style);
        }
    }
    for (const auto& entry : kept) {
        layer->addLayerStyle(entry.second);
    }
}

void JX1_LayerConstructor::ParseTransform(
    RenderLayer* layer, Config* config, const rapidjson::Value& transformJson, bool isText)
{
    if (layer == nullptr) {
        return;
    }
    const auto& tm = layer->transformManager();
    tm->setLegacyTransform(true);
    // Text layers keep their anchors as written. For others an anchor [100, 50] with an offset of
    // (10, 0, 0) ends up at (90, 50, 0).
    const Vec3T<float> offset = isText ? Vec3T<float>(0, 0, 0) : tm->anchorOffset();
    if (transformJson.IsObject()) {
        for (const auto& m : transformJson.GetObject()) {
            const char* key = m.name.GetString();
            const rapidjson::Value& value = m.value;
            if (std::strcmp(key, "p") == 0) {
                layer->setPosition(readVector(value, 0, 0));
            } else if (std::strcmp(key, "a") == 0) {
                layer->setAnchor(readVector(value, 0, 0) - offset);
            } else if (std::strcmp(key, "s") == 0) {
                // Passed on as a fraction, and alpha likewise: the factor of 100 in transformFrame
                // is needed only when writing to the streams directly.
                layer->setScale(readVector(value, 1, 1));
            } else if (std::strcmp(key, "t") == 0 && value.IsNumber()) {
                layer->setAlpha(static_cast<float>(value.GetDouble()));
            } else if (std::strcmp(key, "r") == 0) {
                layer->setRotation(readRotation(value));
            }
        }
        return;
    }
    rapidjson::Document document;
    if (!transformJson.IsString()
        || !JX1ParseDataFile(config, std::string(transformJson.GetString(), transformJson.GetStringLength()), document)
        || !document.IsArray()) {
        return;
    }
    const double fps = JX1LayerFps(layer);
    long long frame = 0;
    for (const rapidjson::Value& element : document.GetArray()) {
        if (element.IsObject()) {
            transformFrame(layer, config, element, JX1FrameToLocalMilli(layer, frame, fps), offset);
        }
        // Advances for elements that are not objects too, so an element's index in the file is
        // always its composition frame.
        ++frame;
    }
}

} // namespace Core
} // namespace NQVideoEngine
