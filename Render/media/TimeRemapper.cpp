/*
 * Turns freeze requests and speed curves into keyframe streams that map layer time to source time.
 * The builders check their numbers, convert layer times to milliseconds and add keyframes; a
 * refusal logs the reason and still hands back a stream, so callers get no null. For a speed
 * curve, the path is first sampled into speeds, which are then summed up into layer times. No
 * state is kept between calls.
 */
#include "media/TimeRemapper.h"

#include "core/JxSeconds.h"
#include "core/corelog.h"
#include "core/geometry/Bezier.h"
#include "core/geometry/Line.h"
#include "core/geometry/Path.h"
#include "properties/KeyframeStream.h"

#include <algorithm>
#include <cmath>

namespace NQVideoEngine {
namespace Core {

namespace {
// Keyframe times stay far enough inside 64-bit milliseconds that differences between them cannot overflow.
constexpr double kMaxSeconds = 4.0e15;
constexpr int kBezierSteps = 50;
constexpr int kTableSize = 200;
constexpr double kMinSpeed = 0.01;

std::shared_ptr<KeyframeStream> newStream()
{
    return std::make_shared<KeyframeStream>("nq_time_remap", "time_remap", PropertyValue::kOneD);
}

// The keyframe time of a time in seconds; false when it has none.
bool toMilli(double seconds, long long& ms)
{
    // NaN needs its own test, as it would pass the comparison. The limit is 4e18 ms, so two
    // extremes of opposite sign lie 8e18 apart, still below the 9.2e18 a long long holds.
    if (!std::isfinite(seconds) || std::fabs(seconds) > kMaxSeconds) {
        return false;
    }
    ms = JxSeconds2Milli(seconds);
    return true;
}

void addKey(KeyframeStream& stream, long long ms, double seconds, ProgressInterpolatorType type)
{
    stream.addKeyframe(ms, PropertyValue(seconds, PropertyValue::kOneD), type);
}

std::shared_ptr<KeyframeStream> refuse(const char* what)
{
    JXLogError("Time remap refused: %s", what);
    return newStream();
}

// Keyframes (a, a) and (b, b), both linear.
std::shared_ptr<KeyframeStream> runningStream(double a, double b)
{
    long long msA = 0;
    long long msB = 0;
    if (!toMilli(a, msA) || !toMilli(b, msB)) {
        return refuse("freeze range out of range");
    }
    std::shared_ptr<KeyframeStream> stream = newStream();
    addKey(*stream, msB, b, kInterpolatorLinear);
    addKey(*stream, msA, a, kInterpolatorLinear);
    return stream;
}
} // namespace

std::shared_ptr<KeyframeStream> TimeRemapper::ConstructFreezeStream(double time)
{
    if (!std::isfinite(time)) {
        return refuse("freeze time not finite");
    }
    std::shared_ptr<KeyframeStream> stream = newStream();
    // Without keyframes the default value applies at any layer time, so time needs no place on the
    // millisecond line and only has to be finite.
    stream->setDefaultValue(PropertyValue(time, PropertyValue::kOneD));
    return stream;
}

std::shared_ptr<KeyframeStream> TimeRemapper::ConstructFreezeStartStream(double a, double b)
{
    return runningStream(a, b);
}

std::shared_ptr<KeyframeStream> TimeRemapper::ConstructFreezeEndStream(double a, double b)
{
    return runningStream(a, b);
}

std::shared_ptr<KeyframeStream> TimeRemapper::ConstructFreezeSegmentStream(double a, double b, double c, double d)
{
    long long msA = 0;
    long long msB = 0;
    long long msC = 0;
    long long msResume = 0;
    if (!toMilli(a, msA) || !toMilli(b, msB) || !toMilli(c, msC) || !toMilli(c + d, msResume)) {
        return refuse("freeze segment out of range");
    }
    std::shared_ptr<KeyframeStream> stream = newStream();
    addKey(*stream, msA, a, kInterpolatorLinear);
    // Hold keeps c until the resume key, which repeats c so that the linear run to b starts there.
    // With a=0, b=10, c=4, d=2 the keys are 0 ms: 0, 4000 ms: 4, 6000 ms: 4 and 10000 ms: 10.
    addKey(*stream, msC, c, kInterpolatorHold);
    addKey(*stream, msResume, c, kInterpolatorLinear);
    // With b at or before the resume time its key would not come after the hold, so it is left out
    // and the stream ends on c.
    if (msB > msResume) {
        addKey(*stream, msB, b, kInterpolatorLinear);
    }
    return stream;
}

std::shared_ptr<KeyframeStream> TimeRemapper::ConstructCurveSpeedStream(
    Path* curve, double duration, float speedScale, int samples)
{
    if (!curve || samples < 1) {
        return refuse("no speed curve or no samples");
    }
    if (!std::isfinite(duration) || duration < 0 || !std::isfinite(speedScale)) {
        return refuse("speed curve duration or scale invalid");
    }
    const std::vector<float> speeds = ComputeYForPath(curve, samples);
    std::shared_ptr<KeyframeStream> stream = newStream();
    // step is source seconds per sample, u the layer time reached. With duration 10, 5 samples and
    // a constant speed of 2 at scale 1, step is 2, u grows by 1, and the six keys run from 0 ms: 0
    // to 5000 ms: 10.
    const double step = duration / samples;
    double u = 0;
    for (size_t i = 0; i < speeds.size(); ++i) {
        double v = speeds[i];
        if (!std::isfinite(v)) {
            return refuse("speed curve not finite");
        }
        if (v > 1) {
            // Only the part above 1 is scaled, which leaves normal speed fixed: speed 3 at scale
            // 0.5 becomes 2.
            v = (v - 1) * speedScale + 1;
        }
        // The floor keeps zero and negative speeds out of the division below, so u cannot run
        // backwards and grows by at most 100 times step.
        if (!(v >= kMinSpeed)) {
            v = kMinSpeed;
        }
        long long ms = 0;
        if (!toMilli(u, ms)) {
            return refuse("speed curve too long");
        }
        addKey(*stream, ms, static_cast<double>(i) * step, kInterpolatorLinear);
        u += step / v;
    }
    return stream;
}

std::vector<float> TimeRemapper::ComputeYForPath(Path* path, long samples)
{
    std::vector<float> ys;
    if (!path || samples < 1) {
        JXLogError("Curve sampling refused: no path or no samples");
        return ys;
    }
    const RectT<float> box = path->getBbox();
    const float left = box.x;
    const float step = box.width / static_cast<float>(samples);
    path->updateCache();
    const std::vector<Line*>& segments = path->getSegments();
    if (segments.empty()) {
        return ys;
    }
    if (!std::isfinite(left) || !std::isfinite(step)) {
        JXLogError("Curve sampling refused: bounds not finite");
        return ys;
    }
    // Sample j lies at left + j * step, the last one on the right edge: summing the steps drifts and can push
    // the last sample past the edge, losing it.
    const float right = left + box.width;
    // Counts the values so far; the walk ends once it exceeds samples, giving samples + 1 values.
    // A box from 0 to 1 with 4 samples is read at 0, 0.25, 0.5, 0.75 and 1.
    long taken = 0;
    float x = left;
    auto append = [&](float y) {
        ys.push_back(y);
        ++taken;
        x = taken >= samples ? right : left + step * static_cast<float>(taken);
    };
    for (Line* segment : segments) {
        if (taken > samples) {
            break;
        }
        if (auto* bezier = dynamic_cast<Bezier*>(segment)) {
            const std::vector<Vec2T<float>> lut = bezier->getLut(kBezierSteps);
            // k moves on only when x is not left of or within the chord, so one chord can serve
            // several samples. Taking min and max of the ends lets chords that run leftwards match
            // too.
            for (size_t k = 1; k < lut.size() && taken <= samples;) {
                const Vec2T<float>& p0 = lut[k - 1];
                const Vec2T<float>& p1 = lut[k];
                if (x >= std::min(p0.x, p1.x) && x <= std::max(p0.x, p1.x)) {
                    Line chord(p0, p1);
                    append(chord.get(chord.getTForX(x, kTableSize)).y);
                } else if (x < p0.x && x < p1.x) {
                    append(p0.x > p1.x ? p0.y : p1.y);
                } else {
                    ++k;
                }
            }
            continue;
        }
        while (taken <= samples) {
            const float t = segment->getTForX(x, kTableSize);
            if (t >= 0 && t <= 1) {
                append(segment->get(t).y);
            } else if (t < 0) {
                append(segment->get(0).y);
            } else {
                break; // right of the segment, or no answer: the next segment takes over
            }
        }
    }
    return ys;
}

} // namespace Core
} // namespace NQVideoEngine
