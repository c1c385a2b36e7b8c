#include "effects/blur/CCRadialBlur.h"

namespace NQVideoEngine {
namespace Core {

const char* const CCRadialBlur::kMatchName = "CC Radial Blur";

CCRadialBlur::CCRadialBlur(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

CCRadialBlur::CCRadialBlur(const CCRadialBlur& other) = default;

} // namespace Core
} // namespace NQVideoEngine
