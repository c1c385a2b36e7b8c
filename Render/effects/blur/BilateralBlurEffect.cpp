#include "effects/blur/BilateralBlurEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const BilateralBlurEffect::kMatchName = "JX_Bilateral_Blur";

namespace {

const EffectRegistrar<BilateralBlurEffect> registrar{BilateralBlurEffect::kMatchName};

} // namespace

BilateralBlurEffect::BilateralBlurEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Bilateral_Blur-0001", "Blur Scale", PropertyValue::kOneD, 0},
    });
}

BilateralBlurEffect::BilateralBlurEffect(const BilateralBlurEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
