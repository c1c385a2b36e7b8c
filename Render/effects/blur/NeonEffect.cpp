#include "effects/blur/NeonEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const NeonEffect::kMatchName = "JX_Neon";

namespace {

const EffectRegistrar<NeonEffect> registrar{NeonEffect::kMatchName};

} // namespace

NeonEffect::NeonEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Neon-0001", "Neon Type", PropertyValue::kOneD, 2},
        {"JX_Neon-0002", "Stroke Count", PropertyValue::kOneD, 3},
        {"JX_Neon-0003", "Start Distance", PropertyValue::kOneD, 1},
        {"JX_Neon-0004", "End Distance", PropertyValue::kOneD, 100},
        {"JX_Neon-0005", "Stroke Width", PropertyValue::kOneD, 10},
        {"JX_Neon-0006", "Direction", PropertyValue::kOneD, 1},
        {"JX_Neon-0008", "Visibility", PropertyValue::kOneD, 100},
        {"JX_Neon-0009", "Visibility Seed", PropertyValue::kOneD, 0},
        {"JX_Neon-0012", "Color Type", PropertyValue::kOneD, 1},
        {"JX_Neon-0013", "Color Count", PropertyValue::kOneD, 3},
        {"JX_Neon-0014", "Color 1", PropertyValue::kColor, {}},
        {"JX_Neon-0015", "Color 2", PropertyValue::kColor, {}},
        {"JX_Neon-0016", "Color 3", PropertyValue::kColor, {}},
        {"JX_Neon-0017", "Color 4", PropertyValue::kColor, {}},
        {"JX_Neon-0018", "Color 5", PropertyValue::kColor, {}},
        {"JX_Neon-0019", "Color 6", PropertyValue::kColor, {}},
        {"JX_Neon-0020", "Color 7", PropertyValue::kColor, {}},
        {"JX_Neon-0021", "Color 8", PropertyValue::kColor, {}},
        {"JX_Neon-0022", "Random Seed", PropertyValue::kOneD, 0},
        {"JX_Neon-0025", "Glow Size", PropertyValue::kOneD, 50},
        {"JX_Neon-0026", "Glow Opacity", PropertyValue::kOneD, 30},
        {"JX_Neon-0027", "Glow Random", PropertyValue::kOneD, 0},
        {"JX_Neon-0028", "Glow Random Seed", PropertyValue::kOneD, 0},
        {"JX_Neon-0030", "Smooth", PropertyValue::kOneD, 2},
        {"JX_Neon-0031", "Composite", PropertyValue::kOneD, 1},
        {"JX_Neon-0032", "Quality", PropertyValue::kOneD, 4},
    });
}

NeonEffect::NeonEffect(const NeonEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
