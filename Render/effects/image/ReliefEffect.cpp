#include "effects/image/ReliefEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ReliefEffect::kMatchName = "JX_Relief";

namespace {

const EffectRegistrar<ReliefEffect> registrar{ReliefEffect::kMatchName};

} // namespace

ReliefEffect::ReliefEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Relief-0001", "Angle", PropertyValue::kOneD, 0},
        {"JX_Relief-0002", "Distance", PropertyValue::kOneD, 1},
    });
}

ReliefEffect::ReliefEffect(const ReliefEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
