/*
 * Turns a time on a track into the frame of a sticker composition to show there. Bad rates and
 * whole-composition looping return early; otherwise the work is done in composition frames,
 * wrapping the stretch between the start and end frames. A nonzero loop count places the ending
 * after the last cycle, while zero places it by the time left on the track.
 */
#include "edit/NQTemplateTrackTime.h"

#include <algorithm>
#include <cmath>

#include "core/JxSeconds.h"

using NQVideoEngine::Core::JxSecondsFromFrames;
using NQVideoEngine::Core::JxSecondsMod;
using NQVideoEngine::Core::StickerData;
using NQVideoEngine::Core::TimeUnit;

namespace NQEdit {

namespace {

// The % operator keeps the sign of its left operand, so a negative remainder is shifted up by b:
// -3 over 15 gives 12. Needs b > 0.
long long positiveMod(long long a, long long b)
{
    const long long r = a % b;
    return r < 0 ? r + b : r;
}

} // namespace

TimeUnit NQTemplateStickerTime(
    const TimeUnit& t, const NQTemplateStickerComp& comp, double trackDuration, const StickerData& data)
{
    const double fps = comp.fps;
    // Written as a negated comparison so that NaN is caught too; t then keeps its own rate.
    if (!(fps > 0.0) || !std::isfinite(fps)) {
        return t;
    }
    TimeUnit local(t.seconds(), fps);
    if (data.loopType == 1) {
        double period = comp.durationSeconds;
        if (data.interval != 0) {
            period += JxSecondsFromFrames(data.interval, fps);
        }
        if (!(period > 0.0) || !std::isfinite(period)) {
            return local;
        }
        return TimeUnit(JxSecondsMod(local.seconds(), period, true), fps);
    }
    const long long start = data.startTime;
    const long long end = data.endTime;
    const long long cycle = end - start + static_cast<long long>(data.interval);
    // The interval lengthens the cycle but the clamp holds the end frame through it. With start
    // 10, end 20 and interval 5 the cycle is 15: frame 27 shows 12, and frame 23 shows 20.
    const auto cycleFrame
        = [&](long long f) { return TimeUnit(std::min(start + positiveMod(f - start, cycle), end), fps); };
    // No cycle to wrap on: the intro plays, then the frames up to end, which is held.
    const auto straight = [&]() {
        const long long f = local.frame(false);
        if (f <= start) {
            return local;
        }
        return f > end ? TimeUnit(end, fps) : local;
    };
    if (cycle <= 0) {
        return straight();
    }
    const long long n = data.loopNum;
    if (n != 0) {
        const long long total = (n - 1) * cycle + comp.durationFrames;
        if (total <= 0) {
            return straight();
        }
        local = TimeUnit(JxSecondsMod(local.seconds(), JxSecondsFromFrames(total, fps), true), fps);
        const long long f = local.frame(false);
        // Frame at which the final pass reaches end. With end 20, cycle 15 and n 3 it is 50, so
        // frame 53 plays 23, inside the ending.
        const long long last = end + (n - 1) * cycle;
        if (f >= last) {
            return TimeUnit(end + (f - last), fps);
        }
        if (f <= start) {
            return local;
        }
        return cycleFrame(f);
    }
    if (local.seconds() >= 0.0) {
        const long long f = local.frame(false);
        if (f <= start) {
            return local;
        }
        // Nothing follows the end frame, so cycling goes on with no ending to line up.
        if (comp.durationFrames == end) {
            return cycleFrame(f);
        }
        const double remaining = trackDuration - local.seconds();
        // A composition shorter than the end frame has an ending that is always due.
        const bool endingDue = comp.durationFrames < end
            || NQVideoEngine::Core::JxSecondsGEqualThan(
                static_cast<double>(comp.durationFrames - end) / fps, remaining, true);
        if (endingDue) {
            // Counts back from the composition's end: a 4 second composition with 1 second of
            // track left shows second 3.
            return TimeUnit(comp.durationSeconds - remaining, fps);
        }
        return cycleFrame(f);
    }
    // Before the track's zero there is no intro; the time wraps over one cycle, offset by start.
    local = TimeUnit(JxSecondsMod(local.seconds(), JxSecondsFromFrames(cycle, fps), true), fps);
    return TimeUnit(std::min(local.frame(false) + start, end), fps);
}

} // namespace NQEdit
