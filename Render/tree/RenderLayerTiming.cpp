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
    setLayerStartTime(layerStartTime() + dt);
    setLayerInPoint(layerInPoint() + dt);
}

double RenderLayer::frameRateForTimes(const TimeUnit& t) const
{
    return mParentComp != nullptr ? mParentComp->frameRate() : t.fps();
}

TimeUnit RenderLayer::parentTimeToLocalTime(const TimeUnit& t) const
{
    const double T = t.seconds();
    const double S = mStartTime.seconds();
    const double I = mInPoint.seconds();
    const double D = mDuration.seconds();
    const double k = mStretch;
    double L = safeDivide(T - S, k);
    if (mTimeMap) {
        if (!(I > T)) {
            L = mTimeMap->progress(JxSeconds2Milli(T - I))->number();
        }
        return TimeUnit(L, frameRateForTimes(t));
    }
    if (mTimeExtendData && mTimeExtendData->type != LayerTimeExtendData::Custom) {
        const double li = mLocalInPoint;
        const double ld = mLocalDuration;
        const double a = mTimeExtendData->inExtent;
        const double b = mTimeExtendData->outExtent;
        const double h = li + a;
        const double e = safeDivide(I - S + D, k) - b;
        if (L > h) {
            if (L >= e) {
                L = L - std::max(e, h) + li + ld - b;
            } else {
                const double m = ld - a - b;
                switch (mTimeExtendData->type) {
                case LayerTimeExtendData::Stretch: {
                    const double middle = safeDivide(D, k) - a - b;
                    if (middle > 0) {
                        L = (L - h) * m / middle + h;
                    }
                    break;
                }
                case LayerTimeExtendData::TimeLoop:
                    // Without a middle to loop the layer plays on as it was laid out.
                    if (m > 0) {
                        L = std::fmod(L - h, m) + h;
                    }
                    break;
                case LayerTimeExtendData::OneShot:
                    if (L - h > m) {
                        L = h + m - 0.001;
                    }
                    break;
                default:
                    break;
                }
            }
        }
    }
    return TimeUnit(L, frameRateForTimes(t));
}

TimeUnit RenderLayer::localTimeToParentTime(const TimeUnit& t) const
{
    double P = t.seconds() * mStretch + mStartTime.seconds();
    const double I = mInPoint.seconds();
    if (mInverseTimeMap && I <= P) {
        P = I + mInverseTimeMap->progress(JxSeconds2Milli(t.seconds()))->number();
    }
    return TimeUnit(P, frameRateForTimes(t));
}

TimeUnit RenderLayer::localTimeToSourceTime(const TimeUnit& local)
{
    if (mTimeExtendData && mTimeExtendData->separation != 0) {
        const double c = mParentComp != nullptr ? mParentComp->currentLocalTime().seconds() : local.seconds();
        const double S = mStartTime.seconds();
        return TimeUnit(mStretch > 0 ? c - S : -(c - S), frameRateForTimes(local));
    }
    if (hasTimeRemapping()) {
        return TimeUnit(mTimeRemap->progress(JxSeconds2Milli(local.seconds()))->number(), frameRateForTimes(local));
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
    for (const auto& key : map->keyframes()) {
        mInverseTimeMap->addKeyframe(JxSeconds2Milli(key.second->value()->number()),
            PropertyValue(static_cast<double>(key.first) / 1000.0), kInterpolatorLinear);
    }
}

bool RenderLayer::setTimeExtendData(const std::shared_ptr<LayerTimeExtendData>& data)
{
    if (data) {
        if (std::fabs(mStretch) < kZeroStretch) {
            return false;
        }
        if (JxSecondsGreaterThan(data->inExtent + data->outExtent, mDuration.seconds() / mStretch, true)) {
            return false;
        }
    }
    if (!mTimeExtendData) {
        mLocalInPoint = safeDivide(mInPoint.seconds() - mStartTime.seconds(), mStretch);
        mLocalDuration = safeDivide(mDuration.seconds(), mStretch);
    }
    mTimeExtendData = data ? std::make_shared<LayerTimeExtendData>(*data) : nullptr;
    return true;
}

bool RenderLayer::visibleAt(const TimeUnit& t) const
{
    if (std::fabs(static_cast<float>(mStretch)) <= 1e-6f) {
        return false;
    }
    const double I = mInPoint.seconds();
    const double E = I + mDuration.seconds();
    const double T = t.seconds();
    return JxSecondsGEqualThan(T, std::min(I, E), true) && JxSecondsLessThan(T, std::max(I, E), true);
}

bool RenderLayer::visibleAtCurrentTime() const
{
    return mParentComp != nullptr && visibleAt(mParentComp->currentLocalTime());
}

bool RenderLayer::usableAt(const TimeUnit& t) const
{
    if (hasContent() && hasTimeDependentSource()) {
        return visibleAt(t);
    }
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
