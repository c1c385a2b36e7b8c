#include "effects/image/AdobeCCImageWipeEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const AdobeCCImageWipeEffect::kMatchName = "CC Image Wipe";

namespace {

const EffectRegistrar<AdobeCCImageWipeEffect> registrar{AdobeCCImageWipeEffect::kMatchName};

} // namespace

AdobeCCImageWipeEffect::AdobeCCImageWipeEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"CC Image Wipe-0001", "Completion", PropertyValue::kOneD, {}},
        {"CC Image Wipe-0002", "", PropertyValue::kOneD, {}},
        {"CC Image Wipe-0004", "Blur", PropertyValue::kOneD, {}},
        {"CC Image Wipe-0005", "Layer", PropertyValue::kText, {}},
        {"CC Image Wipe-0006", "Property", PropertyValue::kOneD, 4},
        {"CC Image Wipe-0007", "Inverse Gradient", PropertyValue::kOneD, {}},
    });
}

AdobeCCImageWipeEffect::AdobeCCImageWipeEffect(const AdobeCCImageWipeEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
