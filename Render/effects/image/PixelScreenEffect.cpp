#include "effects/image/PixelScreenEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const PixelScreenEffect::kMatchName = "JX_Pixel_Screen";

namespace {

const EffectRegistrar<PixelScreenEffect> registrar{PixelScreenEffect::kMatchName};

} // namespace

PixelScreenEffect::PixelScreenEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Pixel_Screen-0003", "Interlacing Speed", PropertyValue::kOneD, 16},
        {"JX_Pixel_Screen-0004", "Pixel Scale", PropertyValue::kOneD, 60},
        {"JX_Pixel_Screen-0005", "ScanlineScale", PropertyValue::kOneD, 100},
        {"JX_Pixel_Screen-0006", "Color Washout", PropertyValue::kOneD, 100},
        {"JX_Pixel_Screen-0007", "Vignette", PropertyValue::kOneD, 100},
        {"JX_Pixel_Screen-0008", "Curvature", PropertyValue::kOneD, 100},
    });
}

PixelScreenEffect::PixelScreenEffect(const PixelScreenEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
