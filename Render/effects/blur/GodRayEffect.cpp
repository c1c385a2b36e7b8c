#include "effects/blur/GodRayEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const GodRayEffect::kMatchName = "JX_God_Ray";

namespace {

const EffectRegistrar<GodRayEffect> registrar{GodRayEffect::kMatchName};

} // namespace

GodRayEffect::GodRayEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_God_Ray-0001", "God Ray Threshold", PropertyValue::kOneD, 50},
        {"JX_God_Ray-0002", "God Ray ThresholdSmooth", PropertyValue::kOneD, 0},
        {"JX_God_Ray-0003", "God Ray Center", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_God_Ray-0004", "God Ray ShineLength", PropertyValue::kOneD, 2048},
        {"JX_God_Ray-0005", "God Ray Exposure", PropertyValue::kOneD, 10},
        {"JX_God_Ray-0006", "God Ray Quality", PropertyValue::kOneD, 1},
        {"JX_God_Ray-0007", "God Ray RayOnly", PropertyValue::kOneD, flag(false)},
    });
}

GodRayEffect::GodRayEffect(const GodRayEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
