#include "effects/image/AdobeCCImageWipeEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const AdobeCCImageWipeEffect::kMatchName = "CC Image Wipe";

AdobeCCImageWipeEffect::AdobeCCImageWipeEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

AdobeCCImageWipeEffect::AdobeCCImageWipeEffect(const AdobeCCImageWipeEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
