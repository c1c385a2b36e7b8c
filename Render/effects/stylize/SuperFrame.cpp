#include "effects/stylize/SuperFrame.h"

namespace NQVideoEngine {
namespace Core {

const char* const SuperFrame::kMatchName = "JX_Super_Frame";

SuperFrame::SuperFrame(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

SuperFrame::SuperFrame(const SuperFrame& other) = default;

} // namespace Core
} // namespace NQVideoEngine
