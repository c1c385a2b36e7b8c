#include "effects/geometry/MotionTileEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const MotionTileEffect::kMatchName = "ADBE Tile";

namespace {

const EffectRegistrar<MotionTileEffect> registrar{MotionTileEffect::kMatchName};

} // namespace

MotionTileEffect::MotionTileEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"ADBE Tile-0001", "Tile Center", PropertyValue::kSpatial2D, {}},
        {"ADBE Tile-0002", "Tile Width", PropertyValue::kOneD, 100},
        {"ADBE Tile-0003", "Tile Height", PropertyValue::kOneD, 100},
        {"ADBE Tile-0004", "Output Width", PropertyValue::kOneD, 100},
        {"ADBE Tile-0005", "Output Height", PropertyValue::kOneD, 100},
        {"ADBE Tile-0006", "Mirror Edges", PropertyValue::kOneD, flag(false), kHoldOnly},
        {"ADBE Tile-0007", "Phase", PropertyValue::kOneD, 0},
        {"ADBE Tile-0008", "Horizontal Phase Shift", PropertyValue::kOneD, flag(false), kHoldOnly},
    });
}

MotionTileEffect::MotionTileEffect(const MotionTileEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
