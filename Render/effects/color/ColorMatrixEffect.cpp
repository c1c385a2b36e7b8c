#include "effects/color/ColorMatrixEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorMatrixEffect::kMatchName = "JX_ColorMatrix";

namespace {

const EffectRegistrar<ColorMatrixEffect> registrar{ColorMatrixEffect::kMatchName};

} // namespace

ColorMatrixEffect::ColorMatrixEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

ColorMatrixEffect::ColorMatrixEffect(const ColorMatrixEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
