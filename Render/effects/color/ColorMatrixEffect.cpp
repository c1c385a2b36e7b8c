#include "effects/color/ColorMatrixEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorMatrixEffect::kMatchName = "JX_ColorMatrix";

ColorMatrixEffect::ColorMatrixEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

ColorMatrixEffect::ColorMatrixEffect(const ColorMatrixEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
