#include "effects/stylize/VenetianBlindsEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const VenetianBlindsEffect::kMatchName = "ADBE Venetian Blinds";

VenetianBlindsEffect::VenetianBlindsEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

VenetianBlindsEffect::VenetianBlindsEffect(const VenetianBlindsEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
