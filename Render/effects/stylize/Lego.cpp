#include "effects/stylize/Lego.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const Lego::kMatchName = "JX_Lego";

namespace {

const EffectRegistrar<Lego> registrar{Lego::kMatchName};

} // namespace

Lego::Lego(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Lego-0001", "Brick Size", PropertyValue::kOneD, 30},
    });
}

Lego::Lego(const Lego& other) = default;

} // namespace Core
} // namespace NQVideoEngine
