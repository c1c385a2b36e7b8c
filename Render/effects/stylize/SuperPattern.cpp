#include "effects/stylize/SuperPattern.h"

namespace NQVideoEngine {
namespace Core {

const char* const SuperPattern::kMatchName = "JX_Super_Pattern";

SuperPattern::SuperPattern(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

SuperPattern::SuperPattern(const SuperPattern& other) = default;

} // namespace Core
} // namespace NQVideoEngine
