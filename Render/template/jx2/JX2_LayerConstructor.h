#pragma once

#include <rapidjson/document.h>

namespace NQVideoEngine {
namespace Core {

class RenderComp;
class RenderLayer;

// One layer record of a JX2 composition into a render layer of the right class, with its identity, parent,
// timing, blend mode, track matte and stream tree.
class JX2_LayerConstructor {
public:
    // A new layer owned by the caller, or null for a record of the wrong shape or an unknown kind.
    static RenderLayer* ConstructLayer(RenderComp* comp, const rapidjson::Value& record);
    // Applies the keys every kind shares; keys of the wrong type are ignored one by one.
    static void ConstructBaseLayer(RenderLayer* layer, const rapidjson::Value& record);
};

} // namespace Core
} // namespace NQVideoEngine
