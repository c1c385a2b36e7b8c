#include "effects/stylize/SuperMosaic.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const SuperMosaic::kMatchName = "JX_Super_Mosaic";

namespace {

const EffectRegistrar<SuperMosaic> registrar{SuperMosaic::kMatchName};

} // namespace

SuperMosaic::SuperMosaic(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Super_Mosaic-0001", "Shape Type", PropertyValue::kOneD, 1, kHoldOnly},
        {"JX_Super_Mosaic-0002", "Size", PropertyValue::kOneD, 10},
        {"JX_Super_Mosaic-0003", "Ratio", PropertyValue::kOneD, 1},
        {"JX_Super_Mosaic-0004", "Size Random", PropertyValue::kOneD, 0},
        {"JX_Super_Mosaic-0005", "Size Level", PropertyValue::kOneD, 1},
        {"JX_Super_Mosaic-0006", "Size Random Seed", PropertyValue::kOneD, 0},
        {"JX_Super_Mosaic-0007", "Dissolve", PropertyValue::kOneD, 0},
        {"JX_Super_Mosaic-0008", "Dissolve Random Seed", PropertyValue::kOneD, 0},
        {"JX_Super_Mosaic-0009", "Transition Type", PropertyValue::kOneD, 1, kHoldOnly},
        {"JX_Super_Mosaic-0010", "Transition Progress", PropertyValue::kOneD, 0},
        {"JX_Super_Mosaic-1010", "Feather", PropertyValue::kOneD, 0},
        {"JX_Super_Mosaic-0012", "Direction", PropertyValue::kOneD, 0},
        {"JX_Super_Mosaic-0015", "Use Alpha", PropertyValue::kOneD, 1, kHoldOnly},
    });
}

SuperMosaic::SuperMosaic(const SuperMosaic& other) = default;

} // namespace Core
} // namespace NQVideoEngine
