#pragma once

#include <rapidjson/document.h>

namespace NQVideoEngine {
namespace Core {

class ColorOverlayLayerStyle;
class Config;
class DropShadowLayerStyle;
class RenderAVLayer;
class RenderLayerStyle;
class StrokeLayerStyle;

// One element of a JX1 layer's "layerStyles" array into a layer style of the layer. "data" is a flat list of
// numbers (a colour takes three, opacity is 0..1) or the name of a per-frame data file of such lists.
class JX1_LayerStyleConstructor {
public:
    // A new style owned by the caller, or null (with a warning) when the registry does not know its "name".
    static RenderLayerStyle* ConstructLayerStyle(
        RenderAVLayer* layer, Config* config, const rapidjson::Value& styleJson);
    static void LoadColorOverlay(ColorOverlayLayerStyle* style, Config* config, const rapidjson::Value& styleJson);
    static void LoadDropShadow(DropShadowLayerStyle* style, Config* config, const rapidjson::Value& styleJson);
    static void LoadStroke(StrokeLayerStyle* style, Config* config, const rapidjson::Value& styleJson);
};

} // namespace Core
} // namespace NQVideoEngine
