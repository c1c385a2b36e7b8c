#include "effects/geometry/SimpleTile.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const SimpleTile::kMatchName = "JX_Simple_Tile";

namespace {

const EffectRegistrar<SimpleTile> registrar{SimpleTile::kMatchName};

} // namespace

SimpleTile::SimpleTile(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Simple_Tile-0001", "Custom Layer", PropertyValue::kText, {}},
        {"JX_Simple_Tile-0002", "Anchor", PropertyValue::kSpatial2D, {}},
        {"JX_Simple_Tile-0003", "Position", PropertyValue::kSpatial2D, {}},
        {"JX_Simple_Tile-0004", "Constrain Scale", PropertyValue::kOneD, flag(true)},
        {"JX_Simple_Tile-0005", "Scale", PropertyValue::kOneD, 100},
        {"JX_Simple_Tile-0006", "Scale X", PropertyValue::kOneD, 100},
        {"JX_Simple_Tile-0007", "Scale Y", PropertyValue::kOneD, 100},
        {"JX_Simple_Tile-0008", "Rotation", PropertyValue::kOneD, {}},
        {"JX_Simple_Tile-0009", "Tile Mode", PropertyValue::kOneD, 1},
    });
}

SimpleTile::SimpleTile(const SimpleTile& other) = default;

} // namespace Core
} // namespace NQVideoEngine
