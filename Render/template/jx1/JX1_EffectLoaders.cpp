// The dedicated parameter loaders of the JX1 effects whose "data" has a shape of its own.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "effects/color/LookUpImageEffect.h"
#include "properties/KeyframeData.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyJson.h"
#include "properties/PropertyValue.h"
#include "template/jx1/JX1_EffectConstructor.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Picks the branch of the switch in JX1LoadDedicatedEffect, so a new enumerator needs a case there
// as well as a table entry in loaderFor.
enum class Shape {
    kStreams, // "data": flat defaults, a single default or a per-frame data file
    kKeyed, // "data": flat defaults, or the name of a keyed data file
    kCorner, // "data": an object whose "corner" goes the stream-list way
    kLookUp, // "data": an object of named keys
    kExtendedPin, // "data": records of four corners, each a point and its second point (16 numbers)
};

// A key of a keyed data file: its stream ids (an index object), or one stream set from a string or an integer.
struct Key {
    const char* name;
    // Order matters for an index object, whose values are spread over the streams in this order. A
    // text or integer key uses only the first id, so the list must not be empty for those kinds.
    std::vector<int> ids;
    // The default suits numeric keys, so table entries name a kind only for text and integer. A
    // member whose JSON type does not fit the kind is ignored by loadKeyed.
    enum Kind { kIndexObject, kText, kInteger } kind = kIndexObject;
};

// An aggregate filled by position in loaderFor: the table entries depend on the order of these
// fields, and a new field belongs at the end with a default.
struct Loader {
    Shape shape;
    const char* prefix; // stream ids are prefix + "-" + four digits
    // The order in which a flat list is consumed, which need not be ascending: with {3, 2, 1, 4}
    // the first value of the list goes to stream 3.
    std::vector<int> ids;
    std::vector<Key> keys;
    // 0 means none. Only loadStreams looks at this field, so it has an effect only on kStreams
    // entries.
    int percentId = 0; // a stream given as a fraction of 1 and kept in percent
    // 0 means none. Only the array branch of loadKeyed looks at it; keyframes from a keyed data
    // file are stored undivided.
    int thirdId = 0; // a stream whose flat default is divided by 3
};

// Both ends are included: range(1, 4) gives 1, 2, 3, 4. A from above to gives an empty list.
std::vector<int> range(int from, int to)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i) {
        out.push_back(i);
    }
    return out;
}

// One key per stream, in list order.
std::vector<Key> keysOf(const std::vector<const char*>& names, const std::vector<int>& ids)
{
    std::vector<Key> out;
    // Stops at the shorter list, so a name without an id, or an id without a name, makes no key.
    for (size_t i = 0; i < names.size() && i < ids.size(); ++i) {
        out.push_back({names[i], {ids[i]}});
    }
    return out;
}

// The table is built on the first call and not changed afterwards, so the returned pointer stays
// valid for later use. A name must match exactly; any other gives null.
const Loader* loaderFor(const std::string& name)
{
    static const std::map<std::string, Loader> kLoaders = [] {
        std::map<std::string, Loader> t;
        const Loader bezier{Shape::kCorner, "ADBE BEZMESH", range(1, 12)};
        t.emplace("ADBE BEZMESH", bezier);
        // An alias: the streams are looked up under the prefix of the loader, not under the name
        // of the effect, so both names fill "ADBE BEZMESH-0001" to "-0012".
        t.emplace("JX_Bezier_Warp", bezier);
        t.emplace("JX_Bilateral_Blur", Loader{Shape::kStreams, "JX_Bilateral_Blur", {1}});
        // A flat list fills the nine ids from left to right, while a keyed file addresses them in
        // groups: "scale" spreads over 5, 6 and 7 and leaves the other streams alone.
        t.emplace("JX_Channel_Shift",
            Loader{Shape::kKeyed, "JX_Channel_Shift", {1, 2, 3, 5, 6, 7, 10, 11, 12},
                {{"order", {1}, Key::kInteger}, {"angle", {2}}, {"distance", {3}}, {"scale", {5, 6, 7}},
                    {"lightness", {10, 11, 12}}}});
        t.emplace("JX_Contrast", Loader{Shape::kStreams, "JX_Contrast", {1, 2}});
        const Loader pin{Shape::kStreams, "ADBE Corner Pin", range(1, 4)};
        for (const char* n : {"ADBE Corner Pin", "CC Power Pin"}) {
            t.emplace(n, pin);
        }
        // Fills the same four streams as the plain corner pin, but through loadExtendedPin, which
        // first cuts each 16-number record down to 8.
        t.emplace("JX_Corner_Pin", Loader{Shape::kExtendedPin, "ADBE Corner Pin", range(1, 4)});
        t.emplace("ADBE Motion Blur", Loader{Shape::kStreams, "ADBE Motion Blur", {1, 2}});
        t.emplace("JX_Gamma", Loader{Shape::kStreams, "JX_Gamma", {1}});
        const Loader gaussian{Shape::kStreams, "JX_Gaussian_Blur", {1}};
        for (const char* n :
            {"JX_Gaussian_Blur", "ADBE Gaussian Blur 2", "ADBE Fast Blur", "ADBE Box Blur2", "ADBE Gaussian Blur"}) {
            t.emplace(n, gaussian);
        }
        t.emplace("JX_Hue_And_Saturation", Loader{Shape::kStreams, "JX_Hue_And_Saturation", {1, 2}});
        t.emplace("JX_Look_Up_Image", Loader{Shape::kLookUp, "JX_Look_Up_Image", {}});
        t.emplace("ADBE Tile", Loader{Shape::kStreams, "ADBE Tile", range(1, 8)});
        t.emplace("VIDEOCOPILOT VCReflect",
            Loader{Shape::kKeyed, "VIDEOCOPILOT VCReflect", range(1, 12),
                keysOf({"floor_pos", "angle", "distance", "falloff", "skew", "color", "alpha", "blur_type",
                           "blur_amount", "blur_offset", "blur_falloff", "blend_style"},
                    range(1, 12))});
        t.emplace("ADBE Remove Color Matting", Loader{Shape::kStreams, "ADBE Remove Color Matting", {1}});
        // The two trailing numbers are percentId (0, none) and thirdId (1): a first stream given
        // as 3 in a flat list is stored as 1.
        t.emplace("JX_Super_Frame",
            Loader{Shape::kKeyed, "JX_Super_Frame", {1, 2, 3, 5, 6, 7, 8, 10, 12, 13, 14, 15, 17},
                {{"frame_id", {2}, Key::kText}, {"content_id", {3}, Key::kText}, {"f_scale_t", {1}},
                    {"margin", {5, 6, 7, 8}}, {"c_scale_t", {10}}, {"c_inset", {12, 13, 14, 15}}, {"c_order", {17}}},
                0, 1});
        t.emplace("JX_Super_Glitch", Loader{Shape::kKeyed, "JX_Super_Glitch", {1, 2}, {{"type", {1}}, {"speed", {2}}}});
        // One list serves as flat order and as partner of the key names below, so both must keep
        // the same order and length: "feather" is the eleventh name and lands on id 1010,
        // "direction" on 12.
        const std::vector<int> mosaic{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1010, 12, 15};
        t.emplace("JX_Super_Mosaic",
            Loader{Shape::kKeyed, "JX_Super_Mosaic", mosaic,
                keysOf({"shape_type", "size", "ratio", "size_random", "size_level", "size_random_seed", "dissolve",
                           "dissolve_random_seed", "transition_type", "transition_progress", "feather", "direction",
                           "use_alpha"},
                    mosaic)});
        // The empty braces stand for no keys, which lets the last number reach percentId: stream 3
        // arrives as a fraction, so 0.5 is stored as 50.
        t.emplace("ADBE Tint", Loader{Shape::kStreams, "ADBE Tint", {1, 2, 3}, {}, 3});
        t.emplace("ADBE Tritone", Loader{Shape::kStreams, "ADBE Tritone", {3, 2, 1, 4}, {}, 4});
        t.emplace("ADBE Venetian Blinds",
            Loader{Shape::kKeyed, "ADBE Venetian Blinds", range(1, 4),
                keysOf({"completion", "direction", "width", "feather"}, range(1, 4))});
        t.emplace("JX_Vignette", Loader{Shape::kStreams, "JX_Vignette", {1, 2, 3, 4, 50}});
        return t;
    }();
    const auto found = kLoaders.find(name);
    return found != kLoaders.end() ? &found->second : nullptr;
}

std::shared_ptr<KeyframeStream> streamById(RenderEffect* effect, const char* prefix, int id)
{
    char suffix[16];
    // Pads to four digits without cutting longer ones: id 3 gives "-0003", 50 gives "-0050" and
    // 1010 gives "-1010". The buffer holds any int with its dash and terminator.
    std::snprintf(suffix, sizeof(suffix), "-%04d", id);
    return effect->rootStream()->getKeyframeStreamByMatchName(std::string(prefix) + suffix);
}

JX1StreamList streamsOf(RenderEffect* effect, const char* prefix, const std::vector<int>& ids)
{
    JX1StreamList out;
    for (int id : ids) {
        // An id without a stream is left out rather than kept as null, so users of the list need
        // no null check and a flat list passes straight on to the next stream found.
        if (auto stream = streamById(effect, prefix, id)) {
            out.push_back(stream);
        }
    }
    return out;
}

// Whether the inline value sets the default of stream: a single value the first stream's, a flat list every
// stream that it reaches with a whole value.
bool inlineReaches(
    const JX1StreamList& streams, const rapidjson::Value& value, const std::shared_ptr<KeyframeStream>& stream)
{
    // A string is the name of a data file, which brings keyframes instead of an inline default.
    if (value.IsString() || streams.empty()) {
        return false;
    }
    if (!value.IsArray()) {
        return streams.front() == stream
            && JX1_EffectConstructor::LoadStreamValue(stream->valueType(), value).type() != PropertyValue::kNone;
    }
    const rapidjson::Value* cursor = value.Begin();
    for (const auto& candidate : streams) {
        if (cursor == value.End()) {
            return false;
        }
        // The value of an earlier stream is read only to move the cursor past it; how many
        // elements it takes depends on the type of that stream, so the position cannot be computed
        // from the index.
        const PropertyValue v = JX1LoadStreamValue(candidate->valueType(), &cursor, value.End());
        if (candidate == stream) {
            return v.type() != PropertyValue::kNone;
        }
    }
    return false;
}

// Works on what the stream already holds, so it must run once, after loading. With keyframes
// present only they are scaled and the default stays; without any, the default is scaled if
// defaultToo allows it.
void scaleStream(const std::shared_ptr<KeyframeStream>& stream, double factor, bool defaultToo)
{
    if (!stream) {
        return;
    }
    if (stream->keyframeSize() > 0) {
        for (const auto& key : stream->keyframes()) {
            if (key.second && key.second->value()) {
                stream->setKeyframeValue(key.first, PropertyValue(key.second->value()->number() * factor));
            }
        }
        return;
    }
    if (defaultToo && stream->defaultValue()) {
        stream->setDefaultValue(PropertyValue(stream->defaultValue()->number() * factor));
    }
}

void loadStreams(RenderEffect* effect, Config* config, const Loader& loader, const rapidjson::Value& data)
{
    const JX1StreamList streams = streamsOf(effect, loader.prefix, loader.ids);
    const std::shared_ptr<KeyframeStream> percent
        = loader.percentId != 0 ? streamById(effect, loader.prefix, loader.percentId) : nullptr;
    // Tells a default that came from the data from one the stream had before. Without this, a list
    // too short to reach the percent stream would leave its old default to be multiplied by 100.
    const bool inlineSet = percent && inlineReaches(streams, data, percent);
    JX1LoadDataFile(effect, streams, config, data);
    if (percent) {
        // Has to follow JX1LoadDataFile, since it rescales stored values: an inline 0.35 becomes
        // 35, and keyframes from a file are scaled one by one.
        scaleStream(percent, 100.0, inlineSet);
    }
}

// An array sets defaults and is finished there; a string names a file whose members are matched
// against the keys of the loader. Any other form leaves the streams untouched.
void loadKeyed(RenderEffect* effect, Config* config, const Loader& loader, const rapidjson::Value& data)
{
    if (data.IsArray()) {
        JX1SetStreamsDefaultFromValue(streamsOf(effect, loader.prefix, loader.ids), data);
        if (loader.thirdId != 0) {
            auto third = streamById(effect, loader.prefix, loader.thirdId);
            if (third && third->defaultValue()) {
                third->setDefaultValue(PropertyValue(third->defaultValue()->number() / 3.0));
            }
            if (third) {
                for (const auto& key : third->keyframes()) {
                    third->setKeyframeValue(key.first, PropertyValue(key.second->value()->number() / 3.0));
                }
            }
        }
        return;
    }
    if (!data.IsString()) {
        return;
    }
    rapidjson::Document document;
    if (!JX1ParseDataFile(config, std::string(data.GetString(), data.GetStringLength()), document)
        || !document.IsObject()) {
        return;
    }
    RenderLayer* layer = effect->parent();
    const double fps = JX1LayerFps(layer);
    for (const auto& member : document.GetObject()) {
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        // The first key with the name of the member ends the search, even when its kind rejects
        // the value. Members without a key are skipped.
        for (const Key& key : loader.keys) {
            if (name != key.name) {
                continue;
            }
            const rapidjson::Value& value = member.value;
            if (key.kind == Key::kText && value.IsString()) {
                if (auto stream = streamById(effect, loader.prefix, key.ids.front())) {
                    stream->setDefaultValue(PropertyValue(std::string(value.GetString(), value.GetStringLength())));
                }
            } else if (key.kind == Key::kInteger && value.IsInt()) {
                if (auto stream = streamById(effect, loader.prefix, key.ids.front())) {
                    stream->setDefaultValue(PropertyValue(static_cast<double>(value.GetInt())));
                }
            } else if (key.kind == Key::kIndexObject && value.IsObject()) {
                // Only the streams of this key are passed, so the values of one member cannot run
                // on into the streams of the next.
                JX1LoadIndexObject(streamsOf(effect, loader.prefix, key.ids), config, value, fps, layer, true);
            }
            break;
        }
    }
}

// The ids are written out here because the table entry of this effect has an empty list. Members
// are independent, and one of an unexpected type is skipped.
void loadLookUp(RenderEffect* effect, Config* config, const rapidjson::Value& data)
{
    if (!data.IsObject() || data.ObjectEmpty()) {
        return;
    }
    for (const auto& member : data.GetObject()) {
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        const rapidjson::Value& value = member.value;
        if (name == "layer" && value.IsInt()) {
            // An integer layer id is kept by the effect object itself, whereas a string goes to
            // stream 2. If the effect is of another class the cast gives null and the id is
            // dropped.
            if (auto* lookUp = dynamic_cast<LookUpImageEffect*>(effect)) {
                lookUp->setLayerId(value.GetInt());
            }
        } else if (name == "layer" && value.IsString()) {
            if (auto stream = streamById(effect, "JX_Look_Up_Image", 2)) {
                stream->setDefaultValue(PropertyValue(std::string(value.GetString(), value.GetStringLength())));
            }
        } else if (name == "type" && value.IsInt()) {
            if (auto stream = streamById(effect, "JX_Look_Up_Image", 1)) {
                stream->setDefaultValue(PropertyValue(static_cast<double>(value.GetInt())));
            }
        } else if (name == "intensity") {
            JX1LoadDataFile(effect, streamsOf(effect, "JX_Look_Up_Image", {3}), config, value);
        }
    }
}

// A record of the extended pin (upper-left, upper-right, lower-right, lower-left, each corner's point followed by
// its second point) as the corner pin's four points (upper-left, upper-right, lower-left, lower-right); any other
// record is copied as it is.
void ExtendedPinCorners(const rapidjson::Value& record, rapidjson::Value& out, rapidjson::Document::AllocatorType& a)
{
    if (!record.IsArray() || record.Size() != 16) {
        out.CopyFrom(record, a);
        return;
    }
    // All sixteen are checked before any is converted, because GetDouble requires a number and a
    // half-built record must not be left in out.
    for (const rapidjson::Value& number : record.GetArray()) {
        if (!number.IsNumber()) {
            out.CopyFrom(record, a);
            return;
        }
    }
    out.SetArray();
    // Corner k has its own point at 4k and 4k + 1. The last two corners swap places, so a record 0
    // to 15 comes out as 0, 1, 4, 5, 12, 13, 8, 9.
    for (unsigned position : {0u, 1u, 4u, 5u, 12u, 13u, 8u, 9u}) {
        out.PushBack(rapidjson::Value(record[position].GetDouble()), a);
    }
}

void loadExtendedPin(RenderEffect* effect, Config* config, const Loader& loader, const rapidjson::Value& data)
{
    const JX1StreamList streams = streamsOf(effect, loader.prefix, loader.ids);
    rapidjson::Document corners;
    if (!data.IsString()) {
        // The record is built with the allocator of corners, so its memory lives as long as the
        // document that is handed on.
        ExtendedPinCorners(data, corners, corners.GetAllocator());
        JX1LoadDataFile(effect, streams, config, corners);
        return;
    }
    rapidjson::Document file;
    if (!JX1ParseDataFile(config, std::string(data.GetString(), data.GetStringLength()), file) || !file.IsArray()) {
        return;
    }
    corners.SetArray();
    for (const rapidjson::Value& record : file.GetArray()) {
        rapidjson::Value converted;
        ExtendedPinCorners(record, converted, corners.GetAllocator());
        // PushBack moves the value, which is why it was built with the same allocator. A record
        // that could not be converted is pushed too, keeping the array index equal to the frame
        // number.
        corners.PushBack(converted, corners.GetAllocator());
    }
    JX1AddKeyFrames(streams, config, corners, 0, JX1LayerFps(effect->parent()), effect->parent());
}

} // namespace

bool JX1LoadDedicatedEffect(RenderEffect* effect, Config* config, const std::string& name, const rapidjson::Value& json)
{
    const Loader* loader = loaderFor(name);
    if (loader == nullptr) {
        return false;
    }
    // A null effect is treated like missing data, so no loader below has to check the pointer.
    const rapidjson::Value* data = effect != nullptr ? PropertyJson::member(json, "data") : nullptr;
    if (data == nullptr) {
        // True says that the name has a dedicated loader, not that something was loaded; false is
        // kept for names without a table entry.
        return true;
    }
    switch (loader->shape) {
    case Shape::kStreams:
        loadStreams(effect, config, *loader, *data);
        break;
    case Shape::kKeyed:
        loadKeyed(effect, config, *loader, *data);
        break;
    case Shape::kCorner:
        // The type test comes first, so that member is asked only of an object. The corner value
        // may itself be a flat list or the name of a data file.
        if (const rapidjson::Value* corner = data->IsObject() ? PropertyJson::member(*data, "corner") : nullptr) {
            JX1LoadDataFile(effect, streamsOf(effect, loader->prefix, loader->ids), config, *corner);
        }
        break;
    case Shape::kLookUp:
        loadLookUp(effect, config, *data);
        break;
    case Shape::kExtendedPin:
        loadExtendedPin(effect, config, *loader, *data);
        break;
    }
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
