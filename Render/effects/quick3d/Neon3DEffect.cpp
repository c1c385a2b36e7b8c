#include "effects/quick3d/Neon3DEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const Neon3DEffect::kMatchName = "JX_3D_Neon";

Neon3DEffect::Neon3DEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

Neon3DEffect::Neon3DEffect(const Neon3DEffect& other) = default;

bool Neon3DEffect::deviceDetect()
{
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
