/*
 * Compares two spans of source use with a tolerance for rounding in their seconds.
 */
#include "tree/TimeData.h"

#include "core/JxSeconds.h"

namespace NQVideoEngine {
namespace Core {

// Equality within a tolerance is not transitive, so it cannot back a hash or an ordering.
bool TimeData::operator==(const TimeData& other) const
{
    return JxSecondsEqual(inPoint, other.inPoint, true) && JxSecondsEqual(outPoint, other.outPoint, true)
        && JxSecondsEqual(startOffset, other.startOffset, true) && JxSecondsEqual(clipStart, other.clipStart, true)
        && JxSecondsEqual(clipEnd, other.clipEnd, true)
        && JxSecondsEqual(loop ? 1.0 : 0.0, other.loop ? 1.0 : 0.0, true)
        && JxSecondsEqual(static_cast<double>(volume), static_cast<double>(other.volume), true);
}

} // namespace Core
} // namespace NQVideoEngine
