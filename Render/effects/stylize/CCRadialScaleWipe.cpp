#include "effects/stylize/CCRadialScaleWipe.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const CCRadialScaleWipe::kMatchName = "CC Radial ScaleWipe";

namespace {

const EffectRegistrar<CCRadialScaleWipe> registrar{CCRadialScaleWipe::kMatchName};

} // namespace

CCRadialScaleWipe::CCRadialScaleWipe(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"CC Radial ScaleWipe-0002", "Center", PropertyValue::kSpatial2D, point(0.5, 0.5)},
        {"CC Radial ScaleWipe-0001", "Completion", PropertyValue::kOneD, 0},
        {"CC Radial ScaleWipe-0003", "Reverse Transition", PropertyValue::kOneD, flag(false)},
    });
}

CCRadialScaleWipe::CCRadialScaleWipe(const CCRadialScaleWipe& other) = default;

} // namespace Core
} // namespace NQVideoEngine
