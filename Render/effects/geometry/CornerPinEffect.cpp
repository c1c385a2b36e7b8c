#include "effects/geometry/CornerPinEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const CornerPinEffect::kMatchName = "ADBE Corner Pin";

namespace {

const EffectRegistrar<CornerPinEffect> registrar{CornerPinEffect::kMatchName, "CC Power Pin", "JX_Corner_Pin"};

} // namespace

CornerPinEffect::CornerPinEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"ADBE Corner Pin-0001", "Upper Left", PropertyValue::kSpatial2D, {}, false, "CC Power Pin-0002"},
        {"ADBE Corner Pin-0002", "Upper Right", PropertyValue::kSpatial2D, {}, false, "CC Power Pin-0003"},
        {"ADBE Corner Pin-0003", "Lower Left", PropertyValue::kSpatial2D, {}, false, "CC Power Pin-0004"},
        {"ADBE Corner Pin-0004", "Lower Right", PropertyValue::kSpatial2D, {}, false, "CC Power Pin-0005"},
    });
}

CornerPinEffect::CornerPinEffect(const CornerPinEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
