/*
 * Maps a track-local time to the template frame to show, and works out where a sticker sits. Time
 * is first re-expressed at the template's frame rate, then one of three paths applies:
 * whole-composition looping, endless looping of the part from startTime to endTime, or a counted
 * run that finishes with the ending. When the data gives no usable cycle, the template plays once
 * and holds.
 */
#include "edit/NQStickerTrackTime.h"

#include <algorithm>
#include <cmath>

#include "core/JxSeconds.h"

using NQVideoEngine::Core::JxSecondsMod;
using NQVideoEngine::Core::StickerData;
using NQVideoEngine::Core::TimeUnit;

namespace NQEdit {

// C++ keeps the sign of the dividend in %, so -3 % 10 is -3; adding b gives 7.
long long NQPositiveMod(long long a, long long b)
{
    const long long r = a % b;
    return r < 0 ? r + b : r;
}

TimeUnit NQComputeStickerTime(
    const TimeUnit& t, double fps, double durationSeconds, const StickerData& data, bool entranceEnabled)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative rates.
    if (!(fps > 0.0) || !std::isfinite(fps)) {
        return t;
    }
    const TimeUnit local(t.seconds(), fps);
    if (data.loopType == 1) {
        // The interval is in frames: a 2 s template with interval 15 at 30 fps repeats every 2.5
        // s.
        const double period = durationSeconds + data.interval / fps;
        if (!(period > 0.0)) {
            return local;
        }
        return TimeUnit(JxSecondsMod(local.seconds(), period, true), fps);
    }
    const long long compFrames = TimeUnit(durationSeconds, fps).frame();
    // Without a cycle to wrap on, the template plays straight, held on its last frame.
    const auto straight = [&]() {
        if (compFrames > 0 && local.frame() >= compFrames) {
            return TimeUnit(compFrames - 1, fps);
        }
        return local;
    };
    const long long start = data.startTime;
    const long long end = data.endTime;
    const long long length = end - start;
    // With start 10, end 40 and interval 5, the loop part is 30 frames and a cycle is 35. A
    // negative interval can bring the cycle to zero or below.
    const long long cycle = length + data.interval;
    if (length <= 0 || cycle <= 0) {
        return straight();
    }
    const long long frame = local.frame();
    if (data.loop) {
        if (entranceEnabled) {
            if (frame < start) {
                return local;
            }
            // With those numbers, frame 42 is 32 frames into the cycle, capped at 29, so frame 39
            // is held through the interval; frame 45 starts again at 10.
            return TimeUnit(start + std::min(length - 1, NQPositiveMod(frame - start, cycle)), fps);
        }
        return TimeUnit(start + std::min(length - 1, NQPositiveMod(frame, cycle)), fps);
    }
    const long long n = std::min<long long>(data.loopNum, 1);
    long long total = 0;
    long long endingStart = 0;
    if (entranceEnabled) {
        // For n = 1, start 10, end 40, interval 5 and 60 frames, the total is 60 and the ending
        // begins at 40.
        total = compFrames + cycle * (n - 1);
        endingStart = start + cycle * n - data.interval;
    } else {
        // Time starts at the loop part here: with the same numbers but interval 0, the total is 50
        // and the ending begins at 30.
        total = cycle * n + (compFrames - end);
        endingStart = cycle * n - data.interval;
    }
    if (total <= 0) {
        return straight();
    }
    const TimeUnit wrapped(JxSecondsMod(local.seconds(), total / fps, true), fps);
    const long long wrappedFrame = wrapped.frame();
    if (wrappedFrame >= endingStart) {
        return TimeUnit(end + (wrappedFrame - endingStart), fps);
    }
    if (entranceEnabled) {
        if (wrappedFrame <= start) {
            return wrapped;
        }
        return TimeUnit(std::min(end - 1, start + NQPositiveMod(wrappedFrame - start, cycle)), fps);
    }
    return TimeUnit(std::min(end - 1, start + NQPositiveMod(wrappedFrame, cycle)), fps);
}

// The anchor must be 1 to 9, which is not checked here. Anchor 6 in 200 by 100 is column 2, row 1,
// giving (200, 50).
void NQStickerAnchorOffset(int anchor, int width, int height, float& x, float& y)
{
    const int column = (anchor - 1) % 3;
    const int row = (anchor - 1) / 3;
    x = static_cast<float>(column * width * 0.5);
    y = static_cast<float>(row * height * 0.5);
}

void NQStickerPosition(const StickerData& data, int compWidth, int compHeight, float& x, float& y)
{
    if (data.absolute) {
        x = data.positionX;
        y = data.positionY;
        return;
    }
    x = data.positionX * compWidth / 100.0f;
    y = data.positionY * compHeight / 100.0f;
}

} // namespace NQEdit
