#include "effects/stylize/HalfTone.h"

namespace NQVideoEngine {
namespace Core {

const char* const HalfTone::kMatchName = "JX_Half_Tone";

HalfTone::HalfTone(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

HalfTone::HalfTone(const HalfTone& other) = default;

} // namespace Core
} // namespace NQVideoEngine
