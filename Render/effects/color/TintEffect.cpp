#include "effects/color/TintEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const TintEffect::kMatchName = "ADBE Tint";

namespace {

const EffectRegistrar<TintEffect> registrar{TintEffect::kMatchName};

} // namespace

TintEffect::TintEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"ADBE Tint-0001", "Map Black To", PropertyValue::kColor, colour(0, 0, 0, 1)},
        {"ADBE Tint-0002", "Map White To", PropertyValue::kColor, colour(1, 1, 1, 1)},
        {"ADBE Tint-0003", "Amount to Tint", PropertyValue::kOneD, 100},
    });
}

TintEffect::TintEffect(const TintEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
