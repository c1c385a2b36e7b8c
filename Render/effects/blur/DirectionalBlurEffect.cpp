#include "effects/blur/DirectionalBlurEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const DirectionalBlurEffect::kMatchName = "ADBE Motion Blur";

DirectionalBlurEffect::DirectionalBlurEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

DirectionalBlurEffect::DirectionalBlurEffect(const DirectionalBlurEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
