#include "effects/image/Convolution3x3.h"

namespace NQVideoEngine {
namespace Core {

const char* const Convolution3x3::kMatchName = "JX_Convolution3x3";

Convolution3x3::Convolution3x3(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

Convolution3x3::Convolution3x3(const Convolution3x3& other) = default;

} // namespace Core
} // namespace NQVideoEngine
