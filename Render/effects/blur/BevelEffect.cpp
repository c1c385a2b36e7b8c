#include "effects/blur/BevelEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const BevelEffect::kMatchName = "JX_3D_Bevel";

namespace {

const EffectRegistrar<BevelEffect> registrar{BevelEffect::kMatchName};

} // namespace

BevelEffect::BevelEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_3D_Bevel-0002", "Bevel Start", PropertyValue::kOneD, 0},
        {"JX_3D_Bevel-0003", "Bevel End", PropertyValue::kOneD, 100},
        {"JX_3D_Bevel-0004", "Bevel Height", PropertyValue::kOneD, 100},
        {"JX_3D_Bevel-0005", "Gamma", PropertyValue::kOneD, 2.2},
        {"JX_3D_Bevel-0006", "Smooth", PropertyValue::kOneD, 0},
        {"JX_3D_Bevel-0011", "Edge Clip", PropertyValue::kOneD, 0},
        {"JX_3D_Bevel-0012", "Edge Feather", PropertyValue::kOneD, 0},
        {"JX_3D_Bevel-0015", "Map Type", PropertyValue::kOneD, 1},
        {"JX_3D_Bevel-0020", "Metallic", PropertyValue::kOneD, 100},
        {"JX_3D_Bevel-0021", "Roughness", PropertyValue::kOneD, 45},
        {"JX_3D_Bevel-0022", "Ambient", PropertyValue::kOneD, 55},
        {"JX_3D_Bevel-0017", "Map Layer", PropertyValue::kText, text("")},
        {"JX_3D_Bevel-0018", "Map Size", PropertyValue::kOneD, 0},
        {"JX_3D_Bevel-0019", "Map Evolution", PropertyValue::kOneD, 0},
        {"JX_3D_Bevel-0016", "Color", PropertyValue::kColor, colour(155, 155, 155, 1)},
        {"JX_3D_Bevel-0024", "Quality", PropertyValue::kOneD, 0},
        {"JX_3D_Bevel-0038", "L1 Type", PropertyValue::kOneD, 1},
        {"JX_3D_Bevel-0026", "L1 Position", PropertyValue::kSpatial2D, point(10, 0)},
        {"JX_3D_Bevel-0039", "L1 Target", PropertyValue::kSpatial2D, point(50, 50)},
        {"JX_3D_Bevel-0027", "L1 Height", PropertyValue::kOneD, 36},
        {"JX_3D_Bevel-0028", "L1 Color", PropertyValue::kColor, colour(83, 66, 49, 1)},
        {"JX_3D_Bevel-0029", "L1 Intensity", PropertyValue::kOneD, 100},
        {"JX_3D_Bevel-0040", "L2 Type", PropertyValue::kOneD, 1},
        {"JX_3D_Bevel-0032", "L2 Position", PropertyValue::kSpatial2D, point(90, 100)},
        {"JX_3D_Bevel-0041", "L2 Target", PropertyValue::kSpatial2D, point(50, 50)},
        {"JX_3D_Bevel-0033", "L2 Height", PropertyValue::kOneD, 80},
        {"JX_3D_Bevel-0034", "L2 Color", PropertyValue::kColor, colour(10, 30, 80, 1)},
        {"JX_3D_Bevel-0035", "L2 Intensity", PropertyValue::kOneD, 100},
    });
}

BevelEffect::BevelEffect(const BevelEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
