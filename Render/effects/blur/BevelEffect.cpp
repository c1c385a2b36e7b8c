#include "effects/blur/BevelEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const BevelEffect::kMatchName = "JX_3D_Bevel";

BevelEffect::BevelEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

BevelEffect::BevelEffect(const BevelEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
