#pragma once

namespace NQVideoEngine {
namespace Core {

class Utils {
public:
    // Number of quarter turns (0..3) nearest to the angle; swaps the sizes for 1 and 3.
    static int CorrectSizeWithAngle(int angle, int& width, int& height);
};

} // namespace Core
} // namespace NQVideoEngine
