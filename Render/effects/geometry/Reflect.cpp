#include "effects/geometry/Reflect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const Reflect::kMatchName = "VIDEOCOPILOT VCReflect";

namespace {

const EffectRegistrar<Reflect> registrar{Reflect::kMatchName};

} // namespace

Reflect::Reflect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"VIDEOCOPILOT VCReflect-0001", "Floor Position", PropertyValue::kSpatial2D, point(0, 0)},
        {"VIDEOCOPILOT VCReflect-0002", "Reflection Angle", PropertyValue::kOneD, 0},
        {"VIDEOCOPILOT VCReflect-0003", "Reflection Distance", PropertyValue::kOneD, 100},
        {"VIDEOCOPILOT VCReflect-0004", "Reflection Falloff", PropertyValue::kOneD, 0.5},
        {"VIDEOCOPILOT VCReflect-0005", "Reflection Fallof", PropertyValue::kOneD, 0},
        {"VIDEOCOPILOT VCReflect-0006", "Tint", PropertyValue::kColor, colour(1, 1, 1, 1)},
        {"VIDEOCOPILOT VCReflect-0007", "Opacity", PropertyValue::kOneD, 100},
        {"VIDEOCOPILOT VCReflect-0008", "Blur Type", PropertyValue::kOneD, 1, kHoldOnly},
        {"VIDEOCOPILOT VCReflect-0009", "Blur Amount", PropertyValue::kOneD, 0},
        {"VIDEOCOPILOT VCReflect-0010", "Blur Offset", PropertyValue::kOneD, 0},
        {"VIDEOCOPILOT VCReflect-0011", "Blur Falloff", PropertyValue::kOneD, 0.5},
        {"VIDEOCOPILOT VCReflect-0012", "Blend Style", PropertyValue::kOneD, 1, kHoldOnly},
    });
}

Reflect::Reflect(const Reflect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
