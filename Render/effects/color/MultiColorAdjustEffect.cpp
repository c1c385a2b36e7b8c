#include "effects/color/MultiColorAdjustEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const MultiColorAdjustEffect::kMatchName = "JX_Multi_Color_Adjust";

MultiColorAdjustEffect::MultiColorAdjustEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

MultiColorAdjustEffect::MultiColorAdjustEffect(const MultiColorAdjustEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
