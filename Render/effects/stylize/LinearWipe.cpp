#include "effects/stylize/LinearWipe.h"

namespace NQVideoEngine {
namespace Core {

const char* const LinearWipe::kMatchName = "JX_Linear_Wipe";

LinearWipe::LinearWipe(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

LinearWipe::LinearWipe(const LinearWipe& other) = default;

} // namespace Core
} // namespace NQVideoEngine
