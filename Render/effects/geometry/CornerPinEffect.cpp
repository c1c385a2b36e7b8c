#include "effects/geometry/CornerPinEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const CornerPinEffect::kMatchName = "ADBE Corner Pin";

CornerPinEffect::CornerPinEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

CornerPinEffect::CornerPinEffect(const CornerPinEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
