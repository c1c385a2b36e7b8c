/*
 * Builds a layer's effect from its JSON description and fills the effect's property streams with
 * defaults and keyframes. ConstructEffect creates the effect by name, applies its general settings
 * and then picks one loading route: named streams, streams by parameter index, or a dedicated
 * loader. The first two routes walk the "data" items, find one stream per item and read values of
 * the type the item states. The JX1 helper functions instead spread flat value lists over an
 * ordered list of streams, each taking what its own value type needs. Frame numbers pass through
 * the layer's time mapping before they become key times, and JSON that does not fit a type becomes
 * an empty value that is skipped.
 */
#include "template/jx1/JX1_EffectConstructor.h"

#include "core/corelog.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "core/ColorT.h"
#include "core/JsonParse.h"
#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "core/Vec3T.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyJson.h"
#include "template/Config.h"
#include "template/FileCodec.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Reads an integer member leniently: a missing member, a string, a fraction or a number outside
// the int range gives 0. Callers therefore cannot tell an absent "frames" or "index" from a
// written 0.
int intMember(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* v = PropertyJson::member(object, key);
    return v != nullptr && v->IsInt() ? v->GetInt() : 0;
}

// The number of flat-list elements a value type takes.
int elementCount(int type)
{
    switch (type) {
    case PropertyValue::kSpatial3D:
    case PropertyValue::k3D:
        return 3;
    case PropertyValue::kSpatial2D:
    case PropertyValue::k2D:
        return 2;
    case PropertyValue::kColor:
        return 4;
    case PropertyValue::kOneD:
    case PropertyValue::kLayerId:
    case PropertyValue::kMaskId:
    case PropertyValue::kText:
        return 1;
    // A count of 0 marks a type that cannot be read from a list; JX1LoadStreamValue relies on it
    // to leave its cursor where it is.
    default:
        return 0;
    }
}

// A value of a type from count consecutive elements; empty when an element has the wrong form.
PropertyValue valueFromElements(int type, const rapidjson::Value* first)
{
    // The caller must guarantee that elementCount(type) elements are readable from first; nothing
    // here checks the bounds. Four numbers are enough because a colour is the longest type.
    double v[4] = {0, 0, 0, 0};
    const int count = elementCount(type);
    // A layer id may be written as a string or as a number. A string is taken here, while a number
    // goes on to the numeric path below.
    if (type == PropertyValue::kText || type == PropertyValue::kLayerId) {
        if (first->IsString()) {
            return PropertyValue(std::string(first->GetString(), first->GetStringLength()));
        }
    }
    if (type == PropertyValue::kText) {
        return PropertyValue();
    }
    // One unreadable element voids the whole value, so a stream never receives a vector with some
    // components left at 0.
    for (int i = 0; i < count; ++i) {
        if (!PropertyJson::readNumber(first[i], v[i])) {
            return PropertyValue();
        }
    }
    // Spatial and plain vectors hold the same numbers and differ only in the flag passed along, so
    // the flag has to follow the type.
    switch (type) {
    case PropertyValue::kSpatial3D:
    case PropertyValue::k3D:
        return PropertyValue(Vec3T<float>(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])),
            type == PropertyValue::kSpatial3D);
    case PropertyValue::kSpatial2D:
    case PropertyValue::k2D:
        return PropertyValue(
            Vec2T<float>(static_cast<float>(v[0]), static_cast<float>(v[1])), type == PropertyValue::kSpatial2D);
    case PropertyValue::kColor:
        return PropertyValue(ColorT<float>(
            static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])));
    case PropertyValue::kOneD:
        return PropertyValue(v[0], PropertyValue::kOneD);
    case PropertyValue::kLayerId:
    case PropertyValue::kMaskId:
        return PropertyValue(static_cast<long>(PropertyJson::toInt64(v[0])), type);
    default:
        return PropertyValue();
    }
}

// Walks a flat list (or a single value) over the streams, handing each stream its value.
template <class Apply> void spreadValue(const JX1StreamList& streams, const rapidjson::Value& value, Apply apply)
{
    // The order of the streams decides which elements each one gets. With a 2D, a one-number and a
    // colour stream, the list [10, 20, 5, 1, 0, 0, 1] gives 10, 20 to the first, 5 to the second
    // and the last four to the colour.
    if (streams.empty()) {
        return;
    }
    // A value that is not a list reaches the first stream only; the others are left untouched.
    if (!value.IsArray()) {
        apply(streams.front(), JX1_EffectConstructor::LoadStreamValue(streams.front()->valueType(), value));
        return;
    }
    const rapidjson::Value* cursor = value.Begin();
    const rapidjson::Value* end = value.End();
    for (const auto& stream : streams) {
        // A list that ends early is accepted: streams beyond its end are not passed to apply and
        // keep what they had.
        if (cursor == end) {
            break;
        }
        apply(stream, JX1LoadStreamValue(stream->valueType(), &cursor, end));
    }
}

// The "data" items of the generate and generic routes: the array itself, or the root array of the data file.
template <class Apply> void forEachItem(Config* config, const rapidjson::Value& effectJson, Apply apply)
{
    // The items are references into a JSON document. When they come from a data file, that
    // document lives only until this function returns, so apply must not keep them.
    const rapidjson::Value* data = PropertyJson::member(effectJson, "data");
    if (data == nullptr) {
        return;
    }
    if (data->IsArray()) {
        for (const rapidjson::Value& item : data->GetArray()) {
            apply(item);
        }
        return;
    }
    if (!data->IsString()) {
        return;
    }
    rapidjson::Document document;
    if (!JX1ParseDataFile(config, std::string(data->GetString(), data->GetStringLength()), document)
        || !document.IsArray()) {
        return;
    }
    for (const rapidjson::Value& item : document.GetArray()) {
        apply(item);
    }
}

} // namespace

// Frame rate of the composition that holds the layer, or 0 when there is no layer or it has no
// parent composition.
double JX1LayerFps(const RenderLayer* layer)
{
    const RenderComp* comp = layer != nullptr ? layer->parentComp() : nullptr;
    return comp != nullptr ? comp->frameRate() : 0.0;
}

// Frames count in the parent composition's time, while keyframes are stored in the layer's own
// time, hence the mapping. Without a layer the time is used as it is: frame 50 at 25 fps becomes
// 2000 ms.
long long JX1FrameToLocalMilli(RenderLayer* layer, long long frame, double fps)
{
    const TimeUnit t(frame, fps);
    const TimeUnit local = layer != nullptr ? layer->parentTimeToLocalTime(t) : t;
    return JxSeconds2Milli(local.seconds());
}

// Hold wins if either the stream allows nothing else or the config switches interpolation off;
// otherwise keys are linear. Both arguments may be null.
ProgressInterpolatorType JX1KeyInterpolation(const Config* config, const std::shared_ptr<KeyframeStream>& stream)
{
    const bool off = config != nullptr && config->keyInterpolationOff();
    return (stream && stream->holdOnly()) || off ? kInterpolatorHold : kInterpolatorLinear;
}

// On false the document must not be used. A file that cannot be loaded fails without a log entry
// here, whereas one that loads but does not parse is logged with its name.
bool JX1ParseDataFile(const Config* config, const std::string& name, rapidjson::Document& document)
{
    if (config == nullptr) {
        return false;
    }
    std::unique_ptr<FileCodec> codec(config->loadDataFile(name));
    if (!codec) {
        return false;
    }
    std::string error;
    if (!JsonParse::parse(document, codec->text(), "template data file", &error)) {
        JXLogError("template data file '%s' unreadable: %s", name.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Reads one value that stands alone, in contrast to the flat-list reader JX1LoadStreamValue:
// vectors and colours must be arrays of their own.
PropertyValue JX1_EffectConstructor::LoadStreamValue(int type, const rapidjson::Value& value)
{
    switch (type) {
    case PropertyValue::kSpatial3D:
    case PropertyValue::k3D:
    case PropertyValue::kSpatial2D:
    case PropertyValue::k2D:
    case PropertyValue::kColor: {
        const int count = elementCount(type);
        // Surplus elements are ignored but too few are refused. For a 2D type [5, 6, 7] gives 5,
        // 6, while a colour of three numbers gives an empty value because the fourth is required.
        if (!value.IsArray() || value.Size() < static_cast<rapidjson::SizeType>(count)) {
            return PropertyValue();
        }
        return valueFromElements(type, value.Begin());
    }
    case PropertyValue::kOneD:
    case PropertyValue::kLayerId:
    case PropertyValue::kMaskId:
        // The value is passed as a run of one element, which is enough because these types have an
        // element count of 1.
        return valueFromElements(type, &value);
    default:
        return PropertyValue();
    }
}

// Takes the next value off a flat list and moves the cursor past it. The cursor moves even if the
// elements turn out unreadable, so a bad value does not shift the ones after it.
PropertyValue JX1LoadStreamValue(int type, const rapidjson::Value** cursor, const rapidjson::Value* end)
{
    const int count = elementCount(type);
    if (count == 0) {
        return PropertyValue();
    }
    const rapidjson::Value* first = *cursor;
    // A remainder too short for this type is dropped whole. Moving the cursor to the end makes
    // spreadValue stop, instead of giving the leftovers to a later, smaller stream.
    if (end - first < count) {
        *cursor = end;
        return PropertyValue();
    }
    *cursor = first + count;
    return valueFromElements(type, first);
}

// Adds one keyframe per stream, all at the same local time in milliseconds. Streams whose part of
// the value is empty get no key.
void JX1SetStreamsFromValue(JX1StreamList streams, Config* config, const rapidjson::Value& value, long long timeMs)
{
    spreadValue(streams, value, [&](const std::shared_ptr<KeyframeStream>& stream, const PropertyValue& v) {
        if (v.type() != PropertyValue::kNone) {
            stream->addKeyframe(timeMs, v, JX1KeyInterpolation(config, stream));
        }
    });
}

void JX1SetStreamsDefaultFromValue(JX1StreamList streams, const rapidjson::Value& value)
{
    spreadValue(streams, value, [](const std::shared_ptr<KeyframeStream>& stream, const PropertyValue& v) {
        if (v.type() != PropertyValue::kNone) {
            stream->setDefaultValue(v);
        }
    });
}

// A string is taken as the name of a data file with one element per frame, counted from frame 0;
// any other value sets the streams' defaults. If the file cannot be read or its root is not an
// array, the streams stay unchanged.
void JX1LoadDataFile(RenderEffect* effect, const JX1StreamList& streams, Config* config, const rapidjson::Value& value)
{
    if (!value.IsString()) {
        JX1SetStreamsDefaultFromValue(streams, value);
        return;
    }
    rapidjson::Document document;
    if (!JX1ParseDataFile(config, std::string(value.GetString(), value.GetStringLength()), document)
        || !document.IsArray()) {
        return;
    }
    RenderLayer* layer = effect != nullptr ? effect->parent() : nullptr;
    const double fps = JX1LayerFps(layer);
    long long frame = 0;
    for (const rapidjson::Value& element : document.GetArray()) {
        // The frame advances for unusable elements too, so element 3 is keyed at frame 3 whatever
        // came before it.
        JX1SetStreamsFromValue(streams, config, element, JX1FrameToLocalMilli(layer, frame, fps));
        ++frame;
    }
}

void JX1LoadDataFileFromDataKey(
    RenderEffect* effect, const JX1StreamList& streams, Config* config, const rapidjson::Value& effectJson)
{
    if (effect == nullptr) {
        return;
    }
    if (const rapidjson::Value* data = PropertyJson::member(effectJson, "data")) {
        JX1LoadDataFile(effect, streams, config, *data);
    }
}

void JX1AddKeyFrames(const JX1StreamList& streams, Config* config, const rapidjson::Value& array, long long startFrame,
    double fps, RenderLayer* layer)
{
    if (!array.IsArray()) {
        return;
    }
    long long frame = startFrame;
    for (const rapidjson::Value& element : array.GetArray()) {
        JX1SetStreamsFromValue(streams, config, element, JX1FrameToLocalMilli(layer, frame, fps));
        ++frame;
    }
}

// Accepts three forms of "value": a single value keyed at "index", a list of objects each with its
// own "index" and "value", or a list with one element per frame from "index" on. For a one-number
// stream, index 10 with [1, 2, 3] sets keys at frames 10, 11 and 12.
void JX1LoadIndexObject(const JX1StreamList& streams, Config* config, const rapidjson::Value& object, double fps,
    RenderLayer* layer, bool clearFirst)
{
    // Clearing comes before the value is examined, so an object without a "value" still empties
    // the streams of keyframes.
    if (clearFirst) {
        for (const auto& stream : streams) {
            stream->clearKeyframes();
        }
    }
    const long long index = intMember(object, "index");
    const rapidjson::Value* value = PropertyJson::member(object, "value");
    if (value == nullptr) {
        return;
    }
    if (!value->IsArray()) {
        JX1SetStreamsFromValue(streams, config, *value, JX1FrameToLocalMilli(layer, index, fps));
        return;
    }
    if (value->Empty()) {
        return;
    }
    // The first element decides the form of the whole list. Nested indexes are absolute, not added
    // to the outer one, and the recursion passes false so that each object keeps the keys its
    // siblings set.
    if ((*value)[0].IsObject()) {
        for (const rapidjson::Value& element : value->GetArray()) {
            if (element.IsObject()) {
                JX1LoadIndexObject(streams, config, element, fps, layer, false);
            }
        }
        return;
    }
    // Each element is the value for one frame, so a 2D point has to be nested: [[100, 200]] is one
    // key, while [100, 200] is two frames with a lone number each, which a 2D stream skips.
    JX1AddKeyFrames(streams, config, *value, index, fps, layer);
}

// Returns null when the name is missing or no effect can be created for it. Problems in the
// effect's data do not change the result: the effect is still returned, with whatever could be
// loaded.
RenderEffect* JX1_EffectConstructor::ConstructEffect(RenderLayer* layer, Config* config, const rapidjson::Value& effect)
{
    const rapidjson::Value* nameValue = PropertyJson::member(effect, "name");
    if (nameValue == nullptr || !nameValue->IsString()) {
        return nullptr;
    }
    const std::string name(nameValue->GetString(), nameValue->GetStringLength());
    RenderEffect* created = RenderEffectManager::createEffect(name, layer);
    if (created == nullptr) {
        return nullptr;
    }
    const rapidjson::Value* size = PropertyJson::member(effect, "original_size");
    if (size != nullptr && size->IsArray() && size->Size() >= 2) {
        double wh[2] = {0, 0};
        PropertyJson::readNumber((*size)[0], wh[0]);
        PropertyJson::readNumber((*size)[1], wh[1]);
        created->setOriginalDataRatio(Vec2i(PropertyJson::toInt32(wh[0]), PropertyJson::toInt32(wh[1])));
    }
    // Accepts true or false as well as an integer, where nonzero means true; any other form leaves
    // the effect's setting alone.
    const rapidjson::Value* follow = PropertyJson::member(effect, "follow_adjustment_host");
    if (follow != nullptr && follow->IsBool()) {
        created->setFollowAdjustmentHost(follow->GetBool());
    } else if (follow != nullptr && follow->IsInt64()) {
        created->setFollowAdjustmentHost(follow->GetInt64() != 0);
    }
    // These two names use the parameter-index route even if the JSON has a "define_version", which
    // would otherwise select the route by stream name.
    const bool genericByName = name == "JX_Simple_Box" || name == "JX_Super_Pattern";
    const rapidjson::Value* version = PropertyJson::member(effect, "define_version");
    if (version != nullptr && version->IsNumber() && !genericByName) {
        created->setDefineVersion(static_cast<float>(version->GetDouble()));
        LoadGenerateEffect(created, config, effect);
        return created;
    }
    // The effects whose items address streams by parameter index, then those with a loader of their own; other
    // effects keep their defaults.
    if (genericByName || name == "ADBE Magnify") {
        LoadGenericEffect(created, config, effect);
    } else {
        JX1LoadDedicatedEffect(created, config, name, effect);
    }
    return created;
}

// An item without a "match_name" is looked up by its "name". Items that lead to no stream are
// skipped and the rest still load.
void JX1_EffectConstructor::LoadGenerateEffect(RenderEffect* effect, Config* config, const rapidjson::Value& json)
{
    if (effect == nullptr) {
        return;
    }
    forEachItem(config, json, [&](const rapidjson::Value& item) {
        const auto stream = ItemStream(effect, item, [&]() -> std::shared_ptr<KeyframeStream> {
            const rapidjson::Value* name = PropertyJson::member(item, "name");
            if (name == nullptr || !name->IsString() || name->GetStringLength() == 0) {
                return nullptr;
            }
            return effect->rootStream()->getKeyframeStreamByName(std::string(name->GetString(), name->GetStringLength()));
        });
        if (stream) {
            LoadStreamData(effect, config, stream, item);
        }
    });
}

void JX1_EffectConstructor::LoadGenericEffect(RenderEffect* effect, Config* config, const rapidjson::Value& json)
{
    if (effect == nullptr) {
        return;
    }
    forEachItem(config, json, [&](const rapidjson::Value& item) {
        const auto stream = ItemStream(effect, item, [&] {
            std::string index = std::to_string(intMember(item, "param_index"));
            // Pads the index to two digits to form the match name suffix: 7 gives "-0007" and 12
            // gives "-0012". A missing "param_index" counts as 0 and gives "-0000".
            if (index.size() < 2) {
                index.insert(0, 2 - index.size(), '0');
            }
            return effect->rootStream()->getKeyframeStreamByMatchName(effect->matchName() + "-00" + index);
        });
        if (stream) {
            LoadStreamData(effect, config, stream, item);
        }
    });
}

// A nonempty "match_name" is decisive: if it finds no stream, the fallback lookup is not tried.
std::shared_ptr<KeyframeStream> JX1_EffectConstructor::ItemStream(RenderEffect* effect, const rapidjson::Value& item,
    const std::function<std::shared_ptr<KeyframeStream>()>& otherwise)
{
    const rapidjson::Value* matchName = PropertyJson::member(item, "match_name");
    if (matchName != nullptr && matchName->IsString() && matchName->GetStringLength() > 0) {
        return effect->rootStream()->getKeyframeStreamByMatchName(
            std::string(matchName->GetString(), matchName->GetStringLength()));
    }
    return otherwise();
}

// The item's own "type" governs how values are read, not the stream's value type.
void JX1_EffectConstructor::LoadStreamData(
    RenderEffect* effect, Config* config, const std::shared_ptr<KeyframeStream>& stream, const rapidjson::Value& item)
{
    if (effect == nullptr || !stream) {
        return;
    }
    RenderLayer* layer = effect->parent();
    const double fps = JX1LayerFps(layer);
    const int startFrame = intMember(item, "start_frame");
    const int type = intMember(item, "type");
    const int frames = intMember(item, "frames");
    const rapidjson::Value* value = PropertyJson::member(item, "value");
    // "frames" only selects the form: 0 or absent loads nothing, 1 means a constant, and any other
    // number means a list whose actual length sets how many keys are added.
    if (value == nullptr || frames == 0) {
        return;
    }
    // For a single frame, "value" is the value itself rather than a list of values, and it becomes
    // the stream's default instead of a keyframe.
    if (frames == 1) {
        const PropertyValue v = LoadStreamValue(type, *value);
        if (v.type() != PropertyValue::kNone) {
            stream->setDefaultValue(v);
        }
        return;
    }
    if (!value->IsArray()) {
        return;
    }
    long long frame = startFrame;
    for (const rapidjson::Value& element : value->GetArray()) {
        const PropertyValue v = LoadStreamValue(type, element);
        if (v.type() != PropertyValue::kNone) {
            stream->addKeyframe(JX1FrameToLocalMilli(layer, frame, fps), v, JX1KeyInterpolation(config, stream));
        }
        // Counted outside the check so that an unreadable element leaves a gap rather than pulling
        // later keys forward. With a start frame of 5 and a bad second element out of three, keys
        // land at frames 5 and 7.
        ++frame;
    }
}

} // namespace Core
} // namespace NQVideoEngine
