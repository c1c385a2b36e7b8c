#include "effects/color/LevelAdjustment.h"

namespace NQVideoEngine {
namespace Core {

const char* const LevelAdjustment::kMatchName = "JX_Level_Adjustment";

LevelAdjustment::LevelAdjustment(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

LevelAdjustment::LevelAdjustment(const LevelAdjustment& other) = default;

} // namespace Core
} // namespace NQVideoEngine
