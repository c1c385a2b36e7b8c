#include "effects/blur/DirectionalBlurEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const DirectionalBlurEffect::kMatchName = "ADBE Motion Blur";

namespace {

const EffectRegistrar<DirectionalBlurEffect> registrar{DirectionalBlurEffect::kMatchName};

} // namespace

DirectionalBlurEffect::DirectionalBlurEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"ADBE Motion Blur-0001", "Direction", PropertyValue::kOneD, 0},
        {"ADBE Motion Blur-0002", "Blur Length", PropertyValue::kOneD, 0},
    });
}

DirectionalBlurEffect::DirectionalBlurEffect(const DirectionalBlurEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
