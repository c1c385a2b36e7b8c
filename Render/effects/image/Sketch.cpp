#include "effects/image/Sketch.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const Sketch::kMatchName = "JX_Sketch";

namespace {

const EffectRegistrar<Sketch> registrar{Sketch::kMatchName};

} // namespace

Sketch::Sketch(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Sketch-0001", "Step", PropertyValue::kOneD, 1},
        {"JX_Sketch-0002", "Line Color", PropertyValue::kColor, colour(0, 0, 0, 1)},
    });
}

Sketch::Sketch(const Sketch& other) = default;

} // namespace Core
} // namespace NQVideoEngine
