// The times of a RenderLayer and their mapping between its composition, itself and its source.
#include "tree/RenderLayer.h"

#include <algorithm>
#include <cmath>

#include "core/JxSeconds.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "tree/LayerTimeExtendData.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Below this a stretch counts as zero: the layer is never visible and its local time stays at 0.
const double kZeroStretch = 1e-12;

// Gives 0 for a stretch near zero, where the division would yield huge or infinite times. A
// negative stretch divides normally and runs time backwards.
double safeDivide(double value, double stretch)
{
    return std::fabs(stretch) < kZeroStretch ? 0.0 : value / stretch;
}

} // namespace

// ---- timing ----

TimeUnit RenderLayer::layerStartTime() const
{
    return mStartTime;
}

TimeUnit RenderLayer::layerInPoint() const
{
    return mInPoint;
}

TimeUnit RenderLayer::layerOutPoint() const
{
    // Derived rather than stored, so moving the in point moves the out point with it.
    return mInPoint + mDuration;
}

TimeUnit RenderLayer::layerDuration() const
{
    return mDuration;
}

void RenderLayer::setLayerStartTime(const TimeUnit& t)
{
    mStartTime.setTime(t.seconds());
}

void RenderLayer::setLayerInPoint(const TimeUnit& t)
{
    mInPoint.setTime(t.seconds());
}

void RenderLayer::setLayerDuration(const TimeUnit& t)
{
    mDuration.setTime(t.seconds());
}

void RenderLayer::offsetLayerTime(const TimeUnit& dt)
{
    // Start and in point move by the same amount, which keeps their distance and so the local time
    // at the in point.
    setLayerStartTime(layerStartTime() + dt);
    setLayerInPoint(layerInPoint() + dt);
}

double RenderLayer::frameRateForTimes(const TimeUnit& t) const
{
    // Without a composition, the rate the given time carries is used.
    return mParentComp != nullptr ? mParentComp->frameRate() : t.fps();
}

// Composition (parent) time p, layer (local) time l, source time s:
//   l = (p - start) / stretch, p = l * stretch + start; with a time map l = map(p - in) from the in point on;
//   with a time extension l keeps the in and out extents as laid out and the middle is stretched, looped or played
//   once to fit; s = remap(l) while time remapping is on, else s = l.
TimeUnit RenderLayer::parentTimeToLocalTime(const TimeUnit& t) const
{
    const double parentTime = t.seconds();
    const double startTime = mStartTime.seconds();
    const double inPoint = mInPoint.seconds();
    const double duration = mDuration.seconds();
    const double stretch = mStretch;
    const double sinceStart = parentTime - startTime;
    // With a start of 2 and a stretch of 2, composition time 6 gives local time 2.
    double local = safeDivide(sinceStart, stretch);
    if (mTimeMap) {
        // Before the in point the linear time above stays in force. The map is read in
        // milliseconds since the in point and gives local seconds.
        if (!(inPoint > parentTime)) {
            const double sinceIn = parentTime - inPoint;
            local = mTimeMap->progress(JxSeconds2Milli(sinceIn))->number();
        }
        // A time map takes precedence: the time extension below is not applied with it.
        return TimeUnit(local, frameRateForTimes(t));
    }
    if (mTimeExtendData && mTimeExtendData->type != LayerTimeExtendData::Custom) {
        const double laidOutIn = mLocalInPoint;
        const double laidOutDuration = mLocalDuration;
        const double inExtent = mTimeExtendData->inExtent;
        const double outExtent = mTimeExtendData->outExtent;
        const double middleStart = laidOutIn + inExtent;
        const double outSinceStart = inPoint - startTime + duration;
        // Example for the cases below: start and in point 0, duration 10, stretch 1, laid out from
        // 0 for 6 seconds, extents of 1 each. The middle then runs from 1 to 9 and has 4 seconds
        // of laid-out content.
        const double middleEnd = safeDivide(outSinceStart, stretch) - outExtent;
        // Up to the end of the in extent the local time is left unchanged.
        if (local > middleStart) {
            if (local >= middleEnd) {
                // Counts from the later bound, so that a layer too short for a middle enters its
                // out extent at the beginning. In the example, 9.5 is 0.5 into the out extent and
                // becomes 5.5.
                const double intoOutExtent = local - std::max(middleEnd, middleStart);
                local = intoOutExtent + laidOutIn + laidOutDuration - outExtent;
            } else {
                const double laidOutMiddle = laidOutDuration - inExtent - outExtent;
                const double intoMiddle = local - middleStart;
                switch (mTimeExtendData->type) {
                case LayerTimeExtendData::Stretch: {
                    const double middle = safeDivide(duration, stretch) - inExtent - outExtent;
                    if (middle > 0) {
                        // In the example, local 5 is 4 into a middle of 8 and maps to 4 * 4 / 8 +
                        // 1 = 3.
                        local = intoMiddle * laidOutMiddle / middle + middleStart;
                    }
                    break;
                }
                case LayerTimeExtendData::TimeLoop:
                    // Without a middle to loop the layer plays on as it was laid out.
                    if (laidOutMiddle > 0) {
                        // In the example, local 7 is 6 into the middle; 6 modulo 4 is 2, which
                        // gives 3.
                        local = std::fmod(intoMiddle, laidOutMiddle) + middleStart;
                    }
                    break;
                case LayerTimeExtendData::OneShot:
                    if (intoMiddle > laidOutMiddle) {
                        // Holds one millisecond short of the laid-out out extent, so its content
                        // does not start early: 4.999 in the example.
                        local = middleStart + laidOutMiddle - 0.001;
                    }
                    break;
                default:
                    break;
                }
            }
        }
    }
    return TimeUnit(local, frameRateForTimes(t));
}

TimeUnit RenderLayer::localTimeToParentTime(const TimeUnit& t) const
{
    const double local = t.seconds();
    const double stretched = local * mStretch;
    const double startTime = mStartTime.seconds();
    // The linear inverse: local 2 with a stretch of 2 and a start of 2 gives 6.
    double parentTime = stretched + startTime;
    const double inPoint = mInPoint.seconds();
    // The linear result decides whether the map applies; from the in point on, the map's seconds
    // since the in point replace it.
    if (mInverseTimeMap && inPoint <= parentTime) {
        const double sinceIn = mInverseTimeMap->progress(JxSeconds2Milli(local))->number();
        parentTime = inPoint + sinceIn;
    }
    return TimeUnit(parentTime, frameRateForTimes(t));
}

TimeUnit RenderLayer::localTimeToSourceTime(const TimeUnit& local)
{
    if (mTimeExtendData && mTimeExtendData->separation != 0) {
        // With separation the source follows the composition's clock, and local supplies just the
        // frame rate, or the time when there is no composition.
        const double compTime = mParentComp != nullptr ? mParentComp->currentLocalTime().seconds() : local.seconds();
        const double startTime = mStartTime.seconds();
        const double sinceStart = compTime - startTime;
        // Only the sign of the stretch counts here: 3 seconds after the start gives 3, or -3 when
        // the stretch is not positive.
        const double source = mStretch > 0 ? sinceStart : -sinceStart;
        return TimeUnit(source, frameRateForTimes(local));
    }
    if (hasTimeRemapping()) {
        // At the local time itself, not its millisecond, and blended in double precision: the source frame shown
        // is the one the time lands on.
        const double source = mTimeRemap->numberAt(local.seconds() * 1000.0);
        return TimeUnit(source, frameRateForTimes(local));
    }
    return local;
}

TimeUnit RenderLayer::parentTimeToSourceTime(const TimeUnit& t)
{
    return localTimeToSourceTime(parentTimeToLocalTime(t));
}

TimeUnit RenderLayer::currentLocalTime() const
{
    if (mParentComp == nullptr) {
        return TimeUnit();
    }
    return parentTimeToLocalTime(mParentComp->currentLocalTime());
}

void RenderLayer::setStretchStream(const std::shared_ptr<KeyframeStream>& map)
{
    mTimeMap = map;
    if (!map) {
        mInverseTimeMap.reset();
        return;
    }
    mInverseTimeMap = std::make_shared<KeyframeStream>("nq_time_inverse_map", "inverse_map", PropertyValue::kOneD);
    // Swaps time and value: a key at 500 ms with value 2 becomes a key at 2 seconds with value
    // 0.5. The keys are read once, so after changing the map call this again to renew the inverse.
    for (const auto& key : map->keyframes()) {
        const double local = key.second->value()->number();
        const double sinceIn = static_cast<double>(key.first) / 1000.0;
        mInverseTimeMap->addKeyframe(JxSeconds2Milli(local), PropertyValue(sinceIn), kInterpolatorLinear);
    }
}

bool RenderLayer::setTimeExtendData(const std::shared_ptr<LayerTimeExtendData>& data)
{
    // Both refusals come before any member is changed. The extents must fit the local duration: 1
    // and 2 seconds do not fit a local duration of 2.
    if (data) {
        if (std::fabs(mStretch) < kZeroStretch) {
            return false;
        }
        const double extents = data->inExtent + data->outExtent;
        const double localDuration = mDuration.seconds() / mStretch;
        if (JxSecondsGreaterThan(extents, localDuration, true)) {
            return false;
        }
    }
    // The laid-out range is recorded only while no extension is set. Replacing one extension by
    // another keeps the first range, even if the layer's duration has changed since.
    if (!mTimeExtendData) {
        const double inSinceStart = mInPoint.seconds() - mStartTime.seconds();
        mLocalInPoint = safeDivide(inSinceStart, mStretch);
        mLocalDuration = safeDivide(mDuration.seconds(), mStretch);
    }
    // Keeps its own copy, so later changes to the caller's data have no effect here.
    mTimeExtendData = data ? std::make_shared<LayerTimeExtendData>(*data) : nullptr;
    return true;
}

bool RenderLayer::visibleAt(const TimeUnit& t) const
{
    // This limit is wider than kZeroStretch, so a layer can be invisible while its local time
    // still advances.
    if (std::fabs(static_cast<float>(mStretch)) <= 1e-6f) {
        return false;
    }
    const double I = mInPoint.seconds();
    const double E = I + mDuration.seconds();
    const double T = t.seconds();
    // The first edge is included and the last is not, so layers placed end to end do not overlap.
    // Sorting the edges handles a negative duration: in point 5 with duration -2 is visible from 3
    // up to 5.
    return JxSecondsGEqualThan(T, std::min(I, E), true) && JxSecondsLessThan(T, std::max(I, E), true);
}

bool RenderLayer::visibleAtCurrentTime() const
{
    return mParentComp != nullptr && visibleAt(mParentComp->currentLocalTime());
}

bool RenderLayer::usableAt(const TimeUnit& t) const
{
    // Only content from a time-dependent source is tied to the visible range; other layers are
    // usable at any time.
    if (hasContent() && hasTimeDependentSource()) {
        return visibleAt(t);
    }
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
