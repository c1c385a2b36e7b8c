#include "effects/stylize/DynamicFrame.h"

namespace NQVideoEngine {
namespace Core {

const char* const DynamicFrame::kMatchName = "JX_Dynamic_Frame";

DynamicFrame::DynamicFrame(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

DynamicFrame::DynamicFrame(const DynamicFrame& other) = default;

} // namespace Core
} // namespace NQVideoEngine
