#include "effects/stylize/TransitionKit.h"

namespace NQVideoEngine {
namespace Core {

const char* const TransitionKit::kMatchName = "JX_Transition_Kit";

TransitionKit::TransitionKit(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

TransitionKit::TransitionKit(const TransitionKit& other) = default;

} // namespace Core
} // namespace NQVideoEngine
