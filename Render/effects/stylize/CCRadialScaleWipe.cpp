#include "effects/stylize/CCRadialScaleWipe.h"

namespace NQVideoEngine {
namespace Core {

const char* const CCRadialScaleWipe::kMatchName = "CC Radial ScaleWipe";

CCRadialScaleWipe::CCRadialScaleWipe(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

CCRadialScaleWipe::CCRadialScaleWipe(const CCRadialScaleWipe& other) = default;

} // namespace Core
} // namespace NQVideoEngine
