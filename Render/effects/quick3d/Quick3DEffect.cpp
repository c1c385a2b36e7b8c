#include "effects/quick3d/Quick3DEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const Quick3DEffect::kMatchName = "JX_Quick3D";

Quick3DEffect::Quick3DEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

Quick3DEffect::Quick3DEffect(const Quick3DEffect& other) = default;

bool Quick3DEffect::deviceDetect()
{
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
