#include "effects/blur/CCRadialBlur.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const CCRadialBlur::kMatchName = "CC Radial Blur";

namespace {

const EffectRegistrar<CCRadialBlur> registrar{CCRadialBlur::kMatchName};

} // namespace

CCRadialBlur::CCRadialBlur(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"CC Radial Blur-0001", "type", PropertyValue::kOneD, 6, kHoldOnly},
        {"CC Radial Blur-0002", "amount", PropertyValue::kOneD, 0},
        {"CC Radial Blur-0003", "quality", PropertyValue::kOneD, 10},
        {"CC Radial Blur-0004", "center", PropertyValue::kSpatial2D, {}},
    });
}

CCRadialBlur::CCRadialBlur(const CCRadialBlur& other) = default;

} // namespace Core
} // namespace NQVideoEngine
