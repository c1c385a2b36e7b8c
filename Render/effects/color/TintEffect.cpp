#include "effects/color/TintEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const TintEffect::kMatchName = "ADBE Tint";

TintEffect::TintEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

TintEffect::TintEffect(const TintEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
