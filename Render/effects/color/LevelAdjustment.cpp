#include "effects/color/LevelAdjustment.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const LevelAdjustment::kMatchName = "JX_Level_Adjustment";

namespace {

const EffectRegistrar<LevelAdjustment> registrar{LevelAdjustment::kMatchName};

} // namespace

LevelAdjustment::LevelAdjustment(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

LevelAdjustment::LevelAdjustment(const LevelAdjustment& other) = default;

} // namespace Core
} // namespace NQVideoEngine
