#include "effects/color/TritoneEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const TritoneEffect::kMatchName = "ADBE Tritone";

namespace {

const EffectRegistrar<TritoneEffect> registrar{TritoneEffect::kMatchName};

} // namespace

TritoneEffect::TritoneEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"ADBE Tritone-0001", "Highlights", PropertyValue::kColor, colour(1, 1, 1, 1)},
        {"ADBE Tritone-0002", "Midtones", PropertyValue::kColor, colour(0.5, 0.5, 0.5, 1)},
        {"ADBE Tritone-0003", "Shadows", PropertyValue::kColor, colour(0, 0, 0, 1)},
        {"ADBE Tritone-0004", "Blend With Original", PropertyValue::kOneD, 0},
    });
}

TritoneEffect::TritoneEffect(const TritoneEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
