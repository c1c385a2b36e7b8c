#pragma once

#include <rapidjson/document.h>

namespace NQVideoEngine {
namespace Core {

class Config;
class RenderAVLayer;
class RenderCameraLayer;
class RenderComp;
class RenderLayer;

// One element of a JX1 composition's "layers" array into a layer of the right class: null, camera, footage,
// adjustment or text, with its timing, parent, transform, time remapping, masks, matte, blend mode, effects and
// layer styles. Sources, parents and mattes stay keys for the render tree to resolve.
class JX1_LayerConstructor {
public:
    // A new layer of comp owned by the caller, or null without an integer "type" or for a type that makes none.
    static RenderLayer* ConstructLayer(RenderComp* comp, Config* config, const rapidjson::Value& layerJson);
    // The keys every layer shares.
    static void ConstructBaseLayer(RenderLayer* layer, Config* config, const rapidjson::Value& layerJson);
    static void ConstructCameraLayer(RenderCameraLayer* layer, Config* config, const rapidjson::Value& layerJson);
    static void ConstructAVLayer(RenderAVLayer* layer, Config* config, const rapidjson::Value& layerJson);
    // A static transform object, or the name of a per-frame transform data file; isText keeps the anchor as given.
    static void ParseTransform(RenderLayer* layer, Config* config, const rapidjson::Value& transformJson, bool isText);
};

} // namespace Core
} // namespace NQVideoEngine
