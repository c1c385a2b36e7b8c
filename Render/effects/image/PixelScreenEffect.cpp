#include "effects/image/PixelScreenEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const PixelScreenEffect::kMatchName = "JX_Pixel_Screen";

PixelScreenEffect::PixelScreenEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

PixelScreenEffect::PixelScreenEffect(const PixelScreenEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
