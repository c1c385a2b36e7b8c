#include "effects/image/AdobeMagnifyEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const AdobeMagnifyEffect::kMatchName = "ADBE Magnify";

namespace {

const EffectRegistrar<AdobeMagnifyEffect> registrar{AdobeMagnifyEffect::kMatchName};

} // namespace

AdobeMagnifyEffect::AdobeMagnifyEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"ADBE Magnify-0010", "Shape", PropertyValue::kOneD, 1, kHoldOnly},
        {"ADBE Magnify-0001", "Center", PropertyValue::kSpatial2D, point(0, 0)},
        {"ADBE Magnify-0003", "Magnification", PropertyValue::kOneD, 150},
        {"ADBE Magnify-0011", "Link", PropertyValue::kOneD, 1, kHoldOnly},
        {"ADBE Magnify-0002", "Size", PropertyValue::kOneD, 100},
        {"ADBE Magnify-0004", "Feather", PropertyValue::kOneD, 0},
        {"ADBE Magnify-0005", "Opacity", PropertyValue::kOneD, 100},
        {"ADBE Magnify-0008", "Scaling", PropertyValue::kOneD, 1, kHoldOnly},
        {"ADBE Magnify-0012", "Blending Mode", PropertyValue::kOneD, 2, kHoldOnly},
        {"ADBE Magnify-0009", "Resize Layer", PropertyValue::kOneD, 0, kHoldOnly},
        {"ADBE Magnify-0013", "Stroke Width", PropertyValue::kOneD, 0},
        {"ADBE Magnify-0014", "Stroke Color", PropertyValue::kColor, colour(0.2, 0.2, 0.2, 1)},
    });
}

AdobeMagnifyEffect::AdobeMagnifyEffect(const AdobeMagnifyEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
