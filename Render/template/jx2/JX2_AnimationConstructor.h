#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace NQVideoEngine {
namespace Core {

class KeyframeStream;
class RenderComp;
class RenderLayer;
class RenderManager;
struct LayerTimeExtendData;

// Keyframe arrays of JX2 templates into keyframe streams, and time-extension markers into a layer's
// time-extension record.
class JX2_AnimationConstructor {
public:
    // The composition of a name, or null.
    using CompLookup = std::function<RenderComp*(const std::string& name)>;

    // Applies the records of "animation.json": keyframes to the streams their paths name, markers to their
    // layers. Records of the wrong shape and paths that name nothing are skipped.
    static void ParseAnimation(RenderManager* manager, const rapidjson::Value& records,
        const std::map<long long, std::string>& compNamesById, bool holdKeyframes);
    // The same with the composition named like root being root itself and the others from the lookup.
    static void ParseAnimation(RenderComp* root, const CompLookup& lookup, const rapidjson::Value& records,
        const std::map<long long, std::string>& compNamesById, bool holdKeyframes);

    // Combines an array of marker records into one time-extension record and attaches it to the layer; nothing
    // is attached when no marker is recognised.
    static void ParseTimeExtendData(RenderLayer* layer, const rapidjson::Value& markers);

    // Adds the keyframes of one array; with holdKeyframes every keyframe holds.
    static void AddKeyframes(const std::shared_ptr<KeyframeStream>& stream, int valueType,
        const rapidjson::Value& keyframes, const std::string& matchName, bool holdKeyframes);

    // The layer's local in and out points, (in - start) / stretch and that plus duration / stretch; false
    // for a layer without a usable stretch.
    static bool LocalInOut(const RenderLayer* layer, double& in, double& out);
    // The comment and time of a marker record ({"v": {"c": string, "t": number}}); false for another shape.
    static bool ReadMarker(const rapidjson::Value& record, std::string& comment, double& time);
    // The extension type a comment names (0 to 3), or -1.
    static int MarkerType(const std::string& comment);
};

} // namespace Core
} // namespace NQVideoEngine
