#pragma once

#include <random>

namespace NQVideoEngine {
namespace Tindra {

// A caller's random engine; not for two threads at once.
struct RandomSeed {
    std::mt19937 engine;
};

// Uniform random integers and reals. The unseeded draws seed a fresh engine from the system device on every
// call, unless a shared engine is installed (SetSharedSeed), from which they then draw in call order.
class RandomTool {
public:
    // [a, b], both ends included; the ends are swapped when a > b.
    static int RandomInt(int a, int b);
    // [a, b).
    static float RandomFloat(float a, float b);
    // [a, b) from 64 random bits, narrowed to single precision.
    static float RandomDouble(double a, double b);
    // RandomFloat(0, 1).
    static float Random();

    static int RandomInt(RandomSeed& seed, int a, int b);
    static float RandomFloat(RandomSeed& seed, float a, float b);
    static float RandomDouble(RandomSeed& seed, double a, double b);

    // Makes every unseeded draw come from seed (not owned; it must outlive its installation) until null is
    // installed again. Draws from the shared engine are serialised.
    static void SetSharedSeed(RandomSeed* seed);
};

} // namespace Tindra
} // namespace NQVideoEngine
