#include "gl/GLLimits.h"

#include <algorithm>
#include <cmath>

#include "gl/Driver.h"

namespace NQVideoEngine {
namespace Core {

int GLMaxTextureSide()
{
    GLint limit = 0;
    Driver::GL()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    return limit > 0 ? static_cast<int>(limit) : 0;
}

GrowthBox ClampGrowthBox(const GrowthBox& box, double focusX, double focusY, double ratio, int maxSide,
    int64_t maxBytes)
{
    const double values[] = {box.x, box.y, box.width, box.height, focusX, focusY, ratio};
    for (double v : values) {
        if (!std::isfinite(v)) {
            return GrowthBox{};
        }
    }
    if (!(ratio > 0.0)) {
        ratio = 1.0;
    }
    // Sides in layer units that stay within the side limit and, together, within the byte budget.
    double sideX = std::max(0.0, std::floor(box.width));
    double sideY = std::max(0.0, std::floor(box.height));
    const double maxUnits = maxSide > 0 ? std::floor(maxSide / ratio) : sideX + sideY;
    sideX = std::min(sideX, maxUnits);
    sideY = std::min(sideY, maxUnits);
    const double maxTexels = maxBytes > 0 ? static_cast<double>(maxBytes) / 4.0 : 0.0;
    if (maxTexels > 0.0 && sideX * sideY * ratio * ratio > maxTexels) {
        // Shrink the longer side first, then both alike.
        const double area = maxTexels / (ratio * ratio);
        const double shorter = std::min(sideX, sideY);
        if (shorter * shorter <= area) {
            const double longer = std::floor(area / std::max(shorter, 1.0));
            (sideX >= sideY ? sideX : sideY) = longer;
        } else {
            sideX = sideY = std::floor(std::sqrt(area));
        }
    }
    // The window slides inside the box towards the focus.
    auto place = [](double low, double extent, double side, double focus) {
        if (side >= extent) {
            return low;
        }
        return std::clamp(std::round(focus - side / 2.0), low, low + extent - side);
    };
    if (sideX * ratio < 1.0 || sideY * ratio < 1.0) {
        // A texture of no texel a side cannot be drawn into.
        return GrowthBox{};
    }
    GrowthBox kept;
    kept.x = place(box.x, box.width, sideX, focusX);
    kept.y = place(box.y, box.height, sideY, focusY);
    kept.width = sideX;
    kept.height = sideY;
    return kept;
}

} // namespace Core
} // namespace NQVideoEngine
