#include "effects/geometry/SimpleBox.h"

namespace NQVideoEngine {
namespace Core {

const char* const SimpleBox::kMatchName = "JX_Simple_Box";

SimpleBox::SimpleBox(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

SimpleBox::SimpleBox(const SimpleBox& other) = default;

} // namespace Core
} // namespace NQVideoEngine
