#include "effects/image/CameraBlur.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const CameraBlur::kMatchName = "JX_Camera_Blur";

namespace {

const EffectRegistrar<CameraBlur> registrar{CameraBlur::kMatchName};

} // namespace

CameraBlur::CameraBlur(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Camera_Blur-0001", "Lens Shape", PropertyValue::kOneD, 2},
        {"JX_Camera_Blur-0002", "Blur Strength", PropertyValue::kOneD, 20},
        {"JX_Camera_Blur-0010", "Center", PropertyValue::kSpatial2D, point(50, 50)},
        {"JX_Camera_Blur-0012", "Scale Y", PropertyValue::kOneD, 100},
        {"JX_Camera_Blur-0011", "Scale X", PropertyValue::kOneD, 100},
        {"JX_Camera_Blur-0013", "Rotation", PropertyValue::kOneD, 0},
        {"JX_Camera_Blur-0014", "Blur Focal Distance", PropertyValue::kOneD, 0},
        {"JX_Camera_Blur-0015", "Invert", PropertyValue::kOneD, flag(false)},
        {"JX_Camera_Blur-0003", "Quality", PropertyValue::kOneD, 3},
        {"JX_Camera_Blur-0008", "Custom Layer ", PropertyValue::kText, text("")},
        {"JX_Camera_Blur-0007", "Type", PropertyValue::kOneD, 1},
        {"JX_Camera_Blur-0006", "Show", PropertyValue::kOneD, flag(false)},
        {"JX_Camera_Blur-0009", "Feather", PropertyValue::kOneD, 250},
    });
}

CameraBlur::CameraBlur(const CameraBlur& other) = default;

} // namespace Core
} // namespace NQVideoEngine
