#include "runtime/RenderSettings.h"

#include <cmath>

namespace NQVideoEngine {
namespace Core {

void RenderSettings::setResolutionRatio(float ratio)
{
    if (ratio > 0 && ratio <= 2.0f) {
        mResolutionRatio = ratio;
    }
}

int RenderSettings::convertByResolutionRatio(int value) const
{
    if (mResolutionRatio == 1.0f) {
        return value;
    }
    const double scaled = static_cast<double>(value) * mResolutionRatio;
    const double nearest = std::round(scaled);
    return static_cast<int>(std::fabs(scaled - nearest) < 0.001 ? nearest : std::floor(scaled));
}

} // namespace Core
} // namespace NQVideoEngine
