#include "effects/stylize/AdobeLinearWipe.h"

namespace NQVideoEngine {
namespace Core {

const char* const AdobeLinearWipe::kMatchName = "ADBE Linear Wipe";

AdobeLinearWipe::AdobeLinearWipe(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

AdobeLinearWipe::AdobeLinearWipe(const AdobeLinearWipe& other) = default;

} // namespace Core
} // namespace NQVideoEngine
