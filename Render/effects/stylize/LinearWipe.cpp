#include "effects/stylize/LinearWipe.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const LinearWipe::kMatchName = "JX_Linear_Wipe";

namespace {

const EffectRegistrar<LinearWipe> registrar{LinearWipe::kMatchName};

} // namespace

LinearWipe::LinearWipe(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Linear_Wipe-0001", "Progress", PropertyValue::kOneD, 0},
        {"JX_Linear_Wipe-0002", "Angle", PropertyValue::kOneD, 0},
        {"JX_Linear_Wipe-0003", "Feather", PropertyValue::kOneD, 200},
        {"JX_Linear_Wipe-0004", "Feather Type", PropertyValue::kOneD, -1, kHoldOnly},
        {"JX_Linear_Wipe-0005", "Shape Size", PropertyValue::kOneD, 0},
    });
}

LinearWipe::LinearWipe(const LinearWipe& other) = default;

} // namespace Core
} // namespace NQVideoEngine
