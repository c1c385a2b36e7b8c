#include "effects/stylize/SuperPattern.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const SuperPattern::kMatchName = "JX_Super_Pattern";

namespace {

const EffectRegistrar<SuperPattern> registrar{SuperPattern::kMatchName};

} // namespace

SuperPattern::SuperPattern(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Super_Pattern-0001", "Column Count", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0002", "Row Count", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0003", "Content Type", PropertyValue::kOneD, {}, kHoldOnly},
        {"JX_Super_Pattern-0004", "Content Color", PropertyValue::kColor, {}},
        {"JX_Super_Pattern-0005", "Content Layer", PropertyValue::kText, text(""), kHoldOnly},
        {"JX_Super_Pattern-0006", "Content Mode", PropertyValue::kOneD, {}, kHoldOnly},
        {"JX_Super_Pattern-0007", "Clip Content", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0008", "Mirror", PropertyValue::kOneD, {}, kHoldOnly},
        {"JX_Super_Pattern-0010", "Affect Mode", PropertyValue::kOneD, {}, kHoldOnly},
        {"JX_Super_Pattern-0011", "Affect Angle", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0012", "Affect Range", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0013", "Affect Feather", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0014", "Affect Random Seed", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0016", "Offset X", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0017", "Offset Y", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0018", "Offset Random", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0019", "Random Direction", PropertyValue::kOneD, {}, kHoldOnly},
        {"JX_Super_Pattern-0020", "Random Seed", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0023", "Rotation", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0024", "Rotation Random", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0025", "Random Seed", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0028", "Scale", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0029", "Scale Random", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0030", "Random Seed", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0033", "Opacity", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0034", "Opacity Random", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0035", "Random Seed", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0039", "Grid Offset Mode", PropertyValue::kOneD, {}, kHoldOnly},
        {"JX_Super_Pattern-0040", "Grid Offset", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0043", "Grid X Overlap Mod", PropertyValue::kOneD, {}, kHoldOnly},
        {"JX_Super_Pattern-0044", "Grid Y Overlap Mod", PropertyValue::kOneD, {}, kHoldOnly},
        {"JX_Super_Pattern-0045", "Grid Space X", PropertyValue::kOneD, {}},
        {"JX_Super_Pattern-0046", "Grid Space Y", PropertyValue::kOneD, {}},
    });
}

SuperPattern::SuperPattern(const SuperPattern& other) = default;

} // namespace Core
} // namespace NQVideoEngine
