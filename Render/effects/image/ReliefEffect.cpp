#include "effects/image/ReliefEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const ReliefEffect::kMatchName = "JX_Relief";

ReliefEffect::ReliefEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

ReliefEffect::ReliefEffect(const ReliefEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
