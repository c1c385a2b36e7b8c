#include "effects/image/AdobeMagnifyEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const AdobeMagnifyEffect::kMatchName = "ADBE Magnify";

AdobeMagnifyEffect::AdobeMagnifyEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

AdobeMagnifyEffect::AdobeMagnifyEffect(const AdobeMagnifyEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
