/*
 * Sorts an angle into quarter turns after bringing it into 0..359: -90 becomes 270, which swaps
 * the sizes and returns 3.
 */
#include "core/Utils.h"

#include <utility>

namespace NQVideoEngine {
namespace Core {

int Utils::CorrectSizeWithAngle(int angle, int& width, int& height)
{
    int a = angle % 360;
    if (a < 0) {
        a += 360;
    }
    if (a < 46 || a > 315) {
        return 0;
    }
    if (a >= 136 && a < 226) {
        return 2;
    }
    std::swap(width, height);
    return a < 136 ? 1 : 3;
}

} // namespace Core
} // namespace NQVideoEngine
