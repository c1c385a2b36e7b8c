#include "effects/color/LevelsEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const LevelsEffect::kMatchName = "JX_Levels";

namespace {

const EffectRegistrar<LevelsEffect> registrar{LevelsEffect::kMatchName};

} // namespace

LevelsEffect::LevelsEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Levels-0003", "Input Black", PropertyValue::kOneD, 0},
        {"JX_Levels-0004", "Input White", PropertyValue::kOneD, 255},
        {"JX_Levels-0005", "Input Gamma", PropertyValue::kOneD, 1},
        {"JX_Levels-0006", "Output Black", PropertyValue::kOneD, 0},
        {"JX_Levels-0007", "Output White", PropertyValue::kOneD, 255},
        {"JX_Levels-0010", "R Input Black", PropertyValue::kOneD, 0},
        {"JX_Levels-0011", "R Input White", PropertyValue::kOneD, 255},
        {"JX_Levels-0012", "R Input Gamma", PropertyValue::kOneD, 1},
        {"JX_Levels-0013", "R Output Black", PropertyValue::kOneD, 0},
        {"JX_Levels-0014", "R Output White", PropertyValue::kOneD, 255},
        {"JX_Levels-0017", "G Input Black", PropertyValue::kOneD, 0},
        {"JX_Levels-0018", "G Input White", PropertyValue::kOneD, 255},
        {"JX_Levels-0019", "G Input Gamma", PropertyValue::kOneD, 1},
        {"JX_Levels-0020", "G Output Black", PropertyValue::kOneD, 0},
        {"JX_Levels-0021", "G Output White", PropertyValue::kOneD, 255},
        {"JX_Levels-0024", "B Input Black", PropertyValue::kOneD, 0},
        {"JX_Levels-0025", "B Input White", PropertyValue::kOneD, 255},
        {"JX_Levels-0026", "B Input Gamma", PropertyValue::kOneD, 1},
        {"JX_Levels-0027", "B Output Black", PropertyValue::kOneD, 0},
        {"JX_Levels-0028", "B Output White", PropertyValue::kOneD, 255},
        {"JX_Levels-0031", "A Input Black", PropertyValue::kOneD, 0},
        {"JX_Levels-0032", "A Input White", PropertyValue::kOneD, 255},
        {"JX_Levels-0033", "A Input Gamma", PropertyValue::kOneD, 1},
        {"JX_Levels-0034", "A Output Black", PropertyValue::kOneD, 0},
        {"JX_Levels-0035", "A Output White", PropertyValue::kOneD, 255},
        {"JX_Levels-0037", "Clip Black", PropertyValue::kOneD, 1},
        {"JX_Levels-0038", "Clip White", PropertyValue::kOneD, 1},
    });
}

LevelsEffect::LevelsEffect(const LevelsEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
