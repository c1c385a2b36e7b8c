#include "effects/quick3d/Neon3DEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const Neon3DEffect::kMatchName = "JX_3D_Neon";

namespace {

const EffectRegistrar<Neon3DEffect> registrar{Neon3DEffect::kMatchName};

} // namespace

Neon3DEffect::Neon3DEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_3D_Neon-0002", "Stroke Width", PropertyValue::kOneD, 5},
        {"JX_3D_Neon-0003", "Z Copies", PropertyValue::kOneD, 1},
        {"JX_3D_Neon-0004", "Smooth", PropertyValue::kOneD, 2},
        {"JX_3D_Neon-0005", "Quality", PropertyValue::kOneD, 4},
        {"JX_3D_Neon-0008", "Glow Size", PropertyValue::kOneD, 30},
        {"JX_3D_Neon-0009", "Glow Opacity", PropertyValue::kOneD, 30},
        {"JX_3D_Neon-0012", "Color Type", PropertyValue::kOneD, 1},
        {"JX_3D_Neon-0013", "Color Count", PropertyValue::kOneD, 1},
        {"JX_3D_Neon-0014", "Color 1", PropertyValue::kColor, colour(0.2745, 0.7843, 1, 1)},
        {"JX_3D_Neon-0015", "Color 2", PropertyValue::kColor, colour(1, 0.098, 0.098, 1)},
        {"JX_3D_Neon-0016", "Color 3", PropertyValue::kColor, colour(0.098, 1, 0.098, 1)},
        {"JX_3D_Neon-0017", "Color 4", PropertyValue::kColor, colour(0.098, 0.098, 1, 1)},
        {"JX_3D_Neon-0018", "Color 5", PropertyValue::kColor, colour(0.098, 0.098, 1, 1)},
        {"JX_3D_Neon-0019", "Color 6", PropertyValue::kColor, colour(0.098, 0.098, 1, 1)},
        {"JX_3D_Neon-0020", "Color 7", PropertyValue::kColor, colour(0.098, 0.098, 1, 1)},
        {"JX_3D_Neon-0021", "Color 8", PropertyValue::kColor, colour(0.098, 0.098, 1, 1)},
        {"JX_3D_Neon-0022", "Random Seed", PropertyValue::kOneD, 0},
        {"JX_3D_Neon-0025", "Translate X", PropertyValue::kOneD, 0},
        {"JX_3D_Neon-0026", "Translate Y", PropertyValue::kOneD, 0},
        {"JX_3D_Neon-0027", "Translate Z", PropertyValue::kOneD, 0},
        {"JX_3D_Neon-0028", "Rotate X", PropertyValue::kOneD, 0},
        {"JX_3D_Neon-0029", "Rotate Y", PropertyValue::kOneD, 0},
        {"JX_3D_Neon-0030", "Rotate Z", PropertyValue::kOneD, 0},
        {"JX_3D_Neon-0031", "Scale X", PropertyValue::kOneD, 100},
        {"JX_3D_Neon-0032", "Scale Y", PropertyValue::kOneD, 100},
        {"JX_3D_Neon-0033", "Scale Z", PropertyValue::kOneD, 100},
        {"JX_3D_Neon-0035", "Translate X", PropertyValue::kOneD, 0},
        {"JX_3D_Neon-0036", "Translate Y", PropertyValue::kOneD, 0},
        {"JX_3D_Neon-0037", "Translate Z", PropertyValue::kOneD, -100},
        {"JX_3D_Neon-0038", "Rotate X", PropertyValue::kOneD, 0},
        {"JX_3D_Neon-0039", "Rotate Y", PropertyValue::kOneD, 0},
        {"JX_3D_Neon-0040", "Rotate Z", PropertyValue::kOneD, 0},
        {"JX_3D_Neon-0041", "Scale X", PropertyValue::kOneD, 100},
        {"JX_3D_Neon-0042", "Scale Y", PropertyValue::kOneD, 100},
        {"JX_3D_Neon-0043", "Scale Z", PropertyValue::kOneD, 100},
    });
}

Neon3DEffect::Neon3DEffect(const Neon3DEffect& other) = default;

bool Neon3DEffect::deviceDetect()
{
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
