#include "effects/stylize/JXFill.h"

namespace NQVideoEngine {
namespace Core {

const char* const JXFill::kMatchName = "JX_Fill";

JXFill::JXFill(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

JXFill::JXFill(const JXFill& other) = default;

} // namespace Core
} // namespace NQVideoEngine
