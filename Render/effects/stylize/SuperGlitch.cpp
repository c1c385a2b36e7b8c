#include "effects/stylize/SuperGlitch.h"

namespace NQVideoEngine {
namespace Core {

const char* const SuperGlitch::kMatchName = "JX_Super_Glitch";

SuperGlitch::SuperGlitch(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

SuperGlitch::SuperGlitch(const SuperGlitch& other) = default;

} // namespace Core
} // namespace NQVideoEngine
