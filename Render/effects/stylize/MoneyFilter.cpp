#include "effects/stylize/MoneyFilter.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const MoneyFilter::kMatchName = "JX_Money_Filter";

namespace {

const EffectRegistrar<MoneyFilter> registrar{MoneyFilter::kMatchName};

} // namespace

MoneyFilter::MoneyFilter(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Money_Filter-0001", "Wave Width", PropertyValue::kOneD, 50},
        {"JX_Money_Filter-0002", "Wave Height", PropertyValue::kOneD, 10},
        {"JX_Money_Filter-0003", "Threshold", PropertyValue::kOneD, 100},
        {"JX_Money_Filter-0004", "Wave Color", PropertyValue::kColor, {}},
        {"JX_Money_Filter-0005", "Use Layer Color", PropertyValue::kOneD, flag(false), kHoldOnly},
        {"JX_Money_Filter-0006", "Center", PropertyValue::kSpatial2D, {}},
        {"JX_Money_Filter-0007", "Transparent Background", PropertyValue::kOneD, flag(false), kHoldOnly},
    });
}

MoneyFilter::MoneyFilter(const MoneyFilter& other) = default;

} // namespace Core
} // namespace NQVideoEngine
