/*
 * Checks whether a track description can be played and builds the ids given to tracks that come
 * without one.
 */
#include "audio/AudioTrackInfo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/Unique.h"

namespace NQVideoEngine {
namespace Audio {

std::atomic<uint64_t> Unique::kUniqueCounter{1};

bool AudioTrackInfo::isValid() const
{
    if (subsectionEnd > 0 && subsectionEnd <= subsectionStart) {
        return false;
    }
    // Written as a negation so that NaN is refused along with zero, negative and infinite values.
    if (!(std::isfinite(speed) && speed > 0) || !(std::isfinite(pitch) && pitch > 0)) {
        return false;
    }
    return startTime <= inPoint;
}

std::string Unique::generateId()
{
    srand(static_cast<unsigned>(time(nullptr)));
    char random[16];
    Core::Unique::genRandom(random, sizeof(random));
    const long long now = static_cast<long long>(time(nullptr));
    // Atomic, so two threads never get the same number; it separates ids made within the same
    // second.
    const uint64_t counter = kUniqueCounter.fetch_add(1);
    char buffer[96];
    snprintf(buffer, sizeof(buffer), "%s-%lld-%zu", random, now, static_cast<size_t>(counter));
    return buffer;
}

} // namespace Audio
} // namespace NQVideoEngine
