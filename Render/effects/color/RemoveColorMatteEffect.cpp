#include "effects/color/RemoveColorMatteEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const RemoveColorMatteEffect::kMatchName = "ADBE Remove Color Matting";

RemoveColorMatteEffect::RemoveColorMatteEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

RemoveColorMatteEffect::RemoveColorMatteEffect(const RemoveColorMatteEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
