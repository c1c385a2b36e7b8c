#pragma once

namespace NQVideoEngine {
namespace Core {

// The storage of textures and renderbuffers given through the function table (every level of glTexImage2D,
// glTexImage3D and glCopyTexImage2D, glGenerateMipmap's levels, glRenderbufferStorage) and not yet deleted, by
// object of the current share group, since the last reset: what is held now and the most held at once. Storage
// given before the reset or while off is not known, and neither is its deletion. Off by default; when off each
// counted call costs one relaxed atomic load. For tests and benchmarks.
class GLMemoryCounter {
public:
    static void setEnabled(bool on);
    static bool enabled();
    static long long bytes();
    static long long peakBytes();
    // Forgets every object and zeroes both figures.
    static void reset();
    // The peak starts again from what is held now.
    static void resetPeak();
};

} // namespace Core
} // namespace NQVideoEngine
