#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <list>
#include <memory>
#include <string>

#include "properties/ProgressInterpolator.h"
#include "properties/PropertyValue.h"

namespace NQVideoEngine {
namespace Core {

class Config;
class KeyframeStream;
class RenderEffect;
class RenderLayer;

using JX1StreamList = std::list<std::shared_ptr<KeyframeStream>>;

// One element of a JX1 layer's "effects" array into an effect of the layer, with its parameter values. Frames
// in effect data are frames of the layer's composition.
class JX1_EffectConstructor {
public:
    // A new effect of layer (which already belongs to its composition), or null for an element without a string
    // "name" or with a name the registry does not know. The caller owns it.
    static RenderEffect* ConstructEffect(RenderLayer* layer, Config* config, const rapidjson::Value& effect);
    // Items of "data" (an array, or the name of a data file), each reaching the stream of its "match_name";
    // an item without one reaches the stream of its display name.
    static void LoadGenerateEffect(RenderEffect* effect, Config* config, const rapidjson::Value& json);
    // The same, an item without "match_name" reaching its stream by parameter index: the effect's match name,
    // "-00" and the index in at least two digits.
    static void LoadGenericEffect(RenderEffect* effect, Config* config, const rapidjson::Value& json);
    // The stream whose match name is the item's non-empty "match_name" (null when the effect has none); what
    // otherwise gives for an item without one.
    static std::shared_ptr<KeyframeStream> ItemStream(RenderEffect* effect, const rapidjson::Value& item,
        const std::function<std::shared_ptr<KeyframeStream>()>& otherwise);
    // One stream item: a default ("frames" 1) or keyframes on consecutive frames from "start_frame".
    static void LoadStreamData(RenderEffect* effect, Config* config, const std::shared_ptr<KeyframeStream>& stream,
        const rapidjson::Value& item);
    // One value of a value type; an empty value for a type it does not read or JSON of another form.
    static PropertyValue LoadStreamValue(int type, const rapidjson::Value& value);
};

// The value of a type from the elements of a flat list at *cursor, stopping before end; *cursor moves past what
// was consumed. A list that ends inside a value gives an empty value and leaves *cursor at end.
PropertyValue JX1LoadStreamValue(int type, const rapidjson::Value** cursor, const rapidjson::Value* end);
// Keyframes at timeMs: an array is a flat list spread over the streams, anything else a single value for the
// first stream.
void JX1SetStreamsFromValue(JX1StreamList streams, Config* config, const rapidjson::Value& value, long long timeMs);
// The same walk, setting defaults.
void JX1SetStreamsDefaultFromValue(JX1StreamList streams, const rapidjson::Value& value);
// Defaults from a value, or keyframes from a per-frame data file when value is its name.
void JX1LoadDataFile(RenderEffect* effect, const JX1StreamList& streams, Config* config, const rapidjson::Value& value);
// JX1LoadDataFile on the effect object's "data", when it has one.
void JX1LoadDataFileFromDataKey(
    RenderEffect* effect, const JX1StreamList& streams, Config* config, const rapidjson::Value& effectJson);
// One keyframe set per element of array, from composition frame startFrame on.
void JX1AddKeyFrames(const JX1StreamList& streams, Config* config, const rapidjson::Value& array, long long startFrame,
    double fps, RenderLayer* layer);
// {"index": frame, "value": ...}: keyframes from that frame on; nested index objects apply in turn.
void JX1LoadIndexObject(const JX1StreamList& streams, Config* config, const rapidjson::Value& object, double fps,
    RenderLayer* layer, bool clearFirst);

// The dedicated loader of an effect whose "data" has a shape of its own; false when name has none.
bool JX1LoadDedicatedEffect(
    RenderEffect* effect, Config* config, const std::string& name, const rapidjson::Value& json);

// Shared by the JX1 constructors: the layer-local millisecond time of composition frame frame at fps, and the
// interpolation of a keyframe added to stream (hold on hold-only streams, or with interpolation off).
long long JX1FrameToLocalMilli(RenderLayer* layer, long long frame, double fps);
ProgressInterpolatorType JX1KeyInterpolation(const Config* config, const std::shared_ptr<KeyframeStream>& stream);
// The parsed content of a data file of the template (possibly packed); false when it is missing or does not parse.
bool JX1ParseDataFile(const Config* config, const std::string& name, rapidjson::Document& document);
// The frame rate of the layer's composition (0 without one).
double JX1LayerFps(const RenderLayer* layer);

} // namespace Core
} // namespace NQVideoEngine
