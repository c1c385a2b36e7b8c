#include "effects/color/RemoveColorMatteEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const RemoveColorMatteEffect::kMatchName = "ADBE Remove Color Matting";

namespace {

const EffectRegistrar<RemoveColorMatteEffect> registrar{RemoveColorMatteEffect::kMatchName};

} // namespace

RemoveColorMatteEffect::RemoveColorMatteEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"ADBE Remove Color Matting-0001", "Background Color", PropertyValue::kColor, colour(0, 0, 0, 1)},
        {"ADBE Remove Color Matting-0002", "Clipping", PropertyValue::kOneD, flag(true)},
    });
}

RemoveColorMatteEffect::RemoveColorMatteEffect(const RemoveColorMatteEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
