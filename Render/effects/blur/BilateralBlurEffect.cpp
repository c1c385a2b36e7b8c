#include "effects/blur/BilateralBlurEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const BilateralBlurEffect::kMatchName = "JX_Bilateral_Blur";

BilateralBlurEffect::BilateralBlurEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

BilateralBlurEffect::BilateralBlurEffect(const BilateralBlurEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
