#include "effects/stylize/MoneyFilter.h"

namespace NQVideoEngine {
namespace Core {

const char* const MoneyFilter::kMatchName = "JX_Money_Filter";

MoneyFilter::MoneyFilter(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

MoneyFilter::MoneyFilter(const MoneyFilter& other) = default;

} // namespace Core
} // namespace NQVideoEngine
