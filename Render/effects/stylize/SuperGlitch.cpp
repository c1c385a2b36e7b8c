#include "effects/stylize/SuperGlitch.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const SuperGlitch::kMatchName = "JX_Super_Glitch";

namespace {

const EffectRegistrar<SuperGlitch> registrar{SuperGlitch::kMatchName};

} // namespace

SuperGlitch::SuperGlitch(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Super_Glitch-0001", "Glitch Type", PropertyValue::kOneD, 1, kHoldOnly},
        {"JX_Super_Glitch-0002", "Speed", PropertyValue::kOneD, 1},
    });
}

SuperGlitch::SuperGlitch(const SuperGlitch& other) = default;

} // namespace Core
} // namespace NQVideoEngine
