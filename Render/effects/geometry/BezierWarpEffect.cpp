#include "effects/geometry/BezierWarpEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const BezierWarpEffect::kMatchName = "ADBE BEZMESH";

namespace {

const EffectRegistrar<BezierWarpEffect> registrar{BezierWarpEffect::kMatchName, "JX_Bezier_Warp"};

} // namespace

BezierWarpEffect::BezierWarpEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"ADBE BEZMESH-0001", "Top Left Vertex", PropertyValue::kSpatial2D, {}},
        {"ADBE BEZMESH-0002", "Top Left Tangent", PropertyValue::kSpatial2D, {}},
        {"ADBE BEZMESH-0003", "Top Right Tangent", PropertyValue::kSpatial2D, {}},
        {"ADBE BEZMESH-0004", "Right Top Vertex", PropertyValue::kSpatial2D, {}},
        {"ADBE BEZMESH-0005", "Right Top Tangent", PropertyValue::kSpatial2D, {}},
        {"ADBE BEZMESH-0006", "Right Bottom Tangent", PropertyValue::kSpatial2D, {}},
        {"ADBE BEZMESH-0007", "Bottom Right Vertex", PropertyValue::kSpatial2D, {}},
        {"ADBE BEZMESH-0008", "Bottom Right Tangent", PropertyValue::kSpatial2D, {}},
        {"ADBE BEZMESH-0009", "Bottom Left Tangent", PropertyValue::kSpatial2D, {}},
        {"ADBE BEZMESH-0010", "Left Bottom Vertex", PropertyValue::kSpatial2D, {}},
        {"ADBE BEZMESH-0011", "Left Bottom Tangent", PropertyValue::kSpatial2D, {}},
        {"ADBE BEZMESH-0012", "Left Top Tangent", PropertyValue::kSpatial2D, {}},
        {"ADBE BEZMESH-0014", "Quality", PropertyValue::kOneD, {}},
    });
}

BezierWarpEffect::BezierWarpEffect(const BezierWarpEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
