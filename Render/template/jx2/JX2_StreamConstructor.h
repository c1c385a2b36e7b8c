#pragma once

#include <rapidjson/document.h>

#include <memory>
#include <string>

namespace NQVideoEngine {
namespace Core {

class BaseStream;
class IndexedGroupStream;
class NamedGroupStream;
class RenderLayer;

// Fills a layer's stream tree from the "ss" node of a JX2 layer record: values and keyframes of existing
// streams, and the parts the file adds (effects, masks, layer styles, time-extension markers).
class JX2_StreamConstructor {
public:
    // Entry with the layer record's "ss" node; logs and builds nothing without a root match name.
    static void ConstructStream(RenderLayer* layer, const rapidjson::Value& node);
    // context: what the subtree builds into (null at the layer level).
    static void ConstructNamedStream(RenderLayer* layer, const std::shared_ptr<NamedGroupStream>& group,
        const rapidjson::Value& node, void* context);
    static void ConstructIndexedStream(RenderLayer* layer, const std::shared_ptr<IndexedGroupStream>& group,
        const rapidjson::Value& node, void* context);
    // "f" an integer becomes the stream's flags.
    static void SetStreamFlags(const std::shared_ptr<BaseStream>& stream, const rapidjson::Value& node);

private:
    // A named group's child that the group does not hold yet; true when the child node was used up.
    static bool ConstructMissingChild(RenderLayer* layer, const std::shared_ptr<NamedGroupStream>& group,
        const std::string& matchName, const rapidjson::Value& child, void* context,
        std::shared_ptr<BaseStream>& created);
    static void ConstructKeyframeStream(RenderLayer* layer, const std::shared_ptr<BaseStream>& stream,
        const std::string& matchName, const rapidjson::Value& node);
    static void ConstructEffect(
        RenderLayer* layer, const std::string& matchName, int index, const rapidjson::Value& node);
    static void ConstructMask(RenderLayer* layer, const std::string& matchName, const rapidjson::Value& node);
    // One vector shape item (group, path, brush) of a shape layer's contents, added to the context group or
    // the layer's root group.
    static void ConstructShapeItem(
        RenderLayer* layer, const std::string& matchName, int index, const rapidjson::Value& node, void* context);
    // One "ADBE Marker" node: merged into the layer's time-extension record.
    static void ConstructMarker(RenderLayer* layer, const rapidjson::Value& node);
};

} // namespace Core
} // namespace NQVideoEngine
