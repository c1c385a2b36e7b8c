#include "effects/image/Convolution3x3.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const Convolution3x3::kMatchName = "JX_Convolution3x3";

namespace {

const EffectRegistrar<Convolution3x3> registrar{Convolution3x3::kMatchName};

} // namespace

Convolution3x3::Convolution3x3(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Convolution3x3-0001", "Step", PropertyValue::kOneD, 1},
        {"JX_Convolution3x3-0002", "M00", PropertyValue::kOneD, {}},
        {"JX_Convolution3x3-0003", "M01", PropertyValue::kOneD, {}},
        {"JX_Convolution3x3-0004", "M02", PropertyValue::kOneD, {}},
        {"JX_Convolution3x3-0005", "M10", PropertyValue::kOneD, {}},
        {"JX_Convolution3x3-0006", "M11", PropertyValue::kOneD, 1},
        {"JX_Convolution3x3-0007", "M12", PropertyValue::kOneD, {}},
        {"JX_Convolution3x3-0008", "M20", PropertyValue::kOneD, {}},
        {"JX_Convolution3x3-0009", "M21", PropertyValue::kOneD, {}},
        {"JX_Convolution3x3-0010", "M22", PropertyValue::kOneD, {}},
    });
}

Convolution3x3::Convolution3x3(const Convolution3x3& other) = default;

} // namespace Core
} // namespace NQVideoEngine
