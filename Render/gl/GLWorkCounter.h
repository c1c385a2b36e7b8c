#pragma once

namespace NQVideoEngine {
namespace Core {

// GL work issued through the function table since the last reset: draw calls, clears, the pixels those clears
// covered and the fragments the draws wrote (an occlusion query around each draw); render-target changes (a draw
// or clear going to another framebuffer or colour attachment than the draw or clear before it; the first after a
// reset counts) and read-backs (pixels read or copied out of a framebuffer). Off by default; when off each
// counted call costs one relaxed atomic load. For tests and benchmarks; render thread only while on.
struct GLWorkCounts {
    long long draws = 0;
    long long clears = 0;
    long long clearedPixels = 0;
    long long shadedFragments = 0;
    long long targetChanges = 0;
    long long readBacks = 0;
};

class GLWorkCounter {
public:
    static void setEnabled(bool on);
    static bool enabled();
    static GLWorkCounts counts();
    static void reset();
};

} // namespace Core
} // namespace NQVideoEngine
