/*
 * Draws uniform random numbers by two routes over the same templates: the seeded overloads use the
 * caller's engine directly, while the unseeded ones go through unseeded(), which picks the
 * installed engine or a fresh one. The templates turn raw engine output into the wanted range, so
 * equal engine states give equal results by either route. One mutex covers both the installed
 * pointer and the draws made through it.
 */
#include "edit/RandomTool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <utility>

namespace NQVideoEngine {
namespace Tindra {

namespace {

std::mutex sharedMutex;
RandomSeed* sharedSeed = nullptr; // guarded by sharedMutex

template <class Engine> int intFrom(Engine& engine, int a, int b)
{
    // uniform_int_distribution requires a <= b; a reversed pair would be undefined behaviour.
    if (a > b) {
        std::swap(a, b);
    }
    return std::uniform_int_distribution<int>(a, b)(engine);
}

// The draw stays below b where the narrowing to float rounds up to it.
float belowEnd(float value, float a, float b)
{
    if (a < b && value >= b) {
        return std::nextafter(b, a);
    }
    return value;
}

template <class Engine> float floatFrom(Engine& engine, float a, float b)
{
    const uint32_t u = static_cast<uint32_t>(engine());
    const double ratio = static_cast<double>(u) / 4294967296.0;
    return belowEnd(static_cast<float>(a + (static_cast<double>(b) - a) * ratio), a, b);
}

template <class Engine> float doubleFrom(Engine& engine, double a, double b)
{
    // Separate statements fix the draw order, low half first; within one expression the order
    // would be unspecified and a seeded sequence could differ between builds.
    const uint64_t low = static_cast<uint32_t>(engine());
    const uint64_t high = static_cast<uint32_t>(engine());
    const double ratio = static_cast<double>(low + (high << 32)) / 18446744073709551616.0;
    const double value = a + (b - a) * std::min(ratio, 1.0);
    return belowEnd(static_cast<float>(value), static_cast<float>(a), static_cast<float>(b));
}

// Runs draw on the shared engine when one is installed, else on a fresh engine seeded from the device.
template <class Draw> auto unseeded(Draw draw)
{
    {
        // Held during the draw as well, because drawing changes the engine's state.
        std::lock_guard<std::mutex> lock(sharedMutex);
        if (sharedSeed != nullptr) {
            return draw(sharedSeed->engine);
        }
    }
    std::random_device device("/dev/urandom");
    std::mt19937 engine(static_cast<std::mt19937::result_type>(device()));
    return draw(engine);
}

} // namespace

int RandomTool::RandomInt(int a, int b)
{
    return unseeded([a, b](std::mt19937& e) { return intFrom(e, a, b); });
}

float RandomTool::RandomFloat(float a, float b)
{
    return unseeded([a, b](std::mt19937& e) { return floatFrom(e, a, b); });
}

float RandomTool::RandomDouble(double a, double b)
{
    return unseeded([a, b](std::mt19937& e) { return doubleFrom(e, a, b); });
}

float RandomTool::Random()
{
    return RandomFloat(0, 1);
}

int RandomTool::RandomInt(RandomSeed& seed, int a, int b)
{
    return intFrom(seed.engine, a, b);
}

float RandomTool::RandomFloat(RandomSeed& seed, float a, float b)
{
    return floatFrom(seed.engine, a, b);
}

float RandomTool::RandomDouble(RandomSeed& seed, double a, double b)
{
    return doubleFrom(seed.engine, a, b);
}

void RandomTool::SetSharedSeed(RandomSeed* seed)
{
    // Waits for a draw in progress, so once this returns no unseeded draw still uses the previous
    // seed.
    std::lock_guard<std::mutex> lock(sharedMutex);
    sharedSeed = seed;
}

} // namespace Tindra
} // namespace NQVideoEngine
