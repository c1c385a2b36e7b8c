/*
 * Checks how time remapping streams are built and evaluated. A stream maps layer time, keyed in
 * milliseconds, to source time in seconds, and the tests read it either through at() or through
 * its keyframe map. The first two tests cover streams that hold a source time. The next covers
 * sampling a path into y values, and the one after it covers streams that treat such a curve as
 * playback speed. The last feeds both kinds of builder unusable input and looks at keyframe counts
 * and the error log.
 */
#include "media/TimeRemapper.h"

#include "core/geometry/Path.h"
#include "properties/KeyframeStream.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;

namespace {

// Converts to the milliseconds that progress() takes, rounding instead of truncating, so a time
// such as 0.3 s that binary cannot hold exactly still lands on its keyframe.
double at(const std::shared_ptr<KeyframeStream>& stream, double seconds)
{
    return stream->progress(std::llround(seconds * 1000))->number();
}

// Path::lineStrip hands back a raw pointer; the unique_ptr takes ownership of it at once.
std::unique_ptr<Path> polyline(const std::vector<Vec2T<float>>& points)
{
    return std::unique_ptr<Path>(Path::lineStrip(points));
}

// Level speed curves over x in [0, 1], straight and as a cubic.
std::unique_ptr<Path> flatLine(float y)
{
    return std::unique_ptr<Path>(Path::line({0, y}, {1, y}));
}

// The inner control points sit at x 0.3 and 0.7, so x does not advance evenly with the curve
// parameter. As y is level, each sample must still read the same speed.
std::unique_ptr<Path> flatCubic(float y)
{
    return std::unique_ptr<Path>(Path::bezier({0, y}, {0.3f, y}, {0.7f, y}, {1, y}));
}

} // namespace

TEST(TimeRemapperTest, FreezeStreamsMapLayerTimeToSourceTime)
{
    // A plain freeze has no keyframes at all: its value is the same at any layer time, which the
    // table below confirms from 0 to 12 s.
    const std::shared_ptr<KeyframeStream> freeze = TimeRemapper::ConstructFreezeStream(2.5);
    EXPECT_EQ(freeze->matchName(), "nq_time_remap");
    EXPECT_EQ(freeze->name(), "time_remap");
    EXPECT_EQ(freeze->valueType(), 5);
    EXPECT_EQ(freeze->keyframeSize(), 0u);

    const std::shared_ptr<KeyframeStream> start = TimeRemapper::ConstructFreezeStartStream(2, 6);
    const std::shared_ptr<KeyframeStream> end = TimeRemapper::ConstructFreezeEndStream(2, 6);
    // The arguments are range start, range end, the source time to freeze at, and the length of
    // the freeze. Here the picture stops at 4 s for 2 s, so the remaining 6 s of source must fit
    // into 4 s of layer time and play at 1.5 times speed.
    const std::shared_ptr<KeyframeStream> segment = TimeRemapper::ConstructFreezeSegmentStream(0, 10, 4, 2);
    const struct {
        double layer;
        double freeze;
        double range; // start and end streams alike
        double segment;
    } cases[] = {
        {0, 2.5, 2, 0},
        {1, 2.5, 2, 1},
        {3, 2.5, 3, 3},
        {4, 2.5, 4, 4},
        {5, 2.5, 5, 4}, // frozen at 4
        {6, 2.5, 6, 4},
        {7, 2.5, 6, 5.5}, // linear from (6, 4) to (10, 10)
        {8, 2.5, 6, 7},
        {10, 2.5, 6, 10},
        {12, 2.5, 6, 10},
    };
    // Layer times before the first and after the last keyframe are included on purpose: there the
    // streams hold the nearest keyframe's value, such as 2 at layer time 0 and 6 at 12 for the
    // range streams.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(at(freeze, c.layer), c.freeze) << c.layer;
        EXPECT_NEAR(at(start, c.layer), c.range, 1e-6) << c.layer;
        EXPECT_NEAR(at(end, c.layer), c.range, 1e-6) << c.layer;
        EXPECT_NEAR(at(segment, c.layer), c.segment, 1e-6) << c.layer;
    }
    EXPECT_EQ(start->keyframeSize(), 2u);
    EXPECT_EQ(end->keyframeSize(), 2u);
    EXPECT_EQ(segment->keyframeSize(), 4u);
}

// The fourth keyframe, at the range end b, exists only when it falls later than the end of the
// freeze at c + d, compared in whole milliseconds. With b = 6.0004 both round to 6000 ms, so three
// keyframes remain.
TEST(TimeRemapperTest, FreezeSegmentReachingTheEndHasThreeKeyframes)
{
    const struct {
        double a, b, c, d;
        size_t keyframes;
    } cases[] = {
        {0, 10, 4, 2, 4}, {0, 6, 4, 2, 3}, // c + d at b
        {0, 5, 4, 2, 3}, // c + d after b
        {0, 6.0004, 4, 2, 3}, // the same millisecond
        {0, 10, 4, 0, 3}, // no freeze: the resume keyframe replaces the hold
    };
    for (const auto& c : cases) {
        const std::shared_ptr<KeyframeStream> s = TimeRemapper::ConstructFreezeSegmentStream(c.a, c.b, c.c, c.d);
        EXPECT_EQ(s->keyframeSize(), c.keyframes) << c.b << " " << c.d;
        // Whatever the keyframe count, the source time at the end of the freeze is still c, even
        // where the freeze runs past b: with b = 5 the stream gives 4 at 6 s.
        EXPECT_NEAR(at(s, c.c + c.d), c.c, 1e-6);
    }
    const std::shared_ptr<KeyframeStream> s = TimeRemapper::ConstructFreezeSegmentStream(0, 10, 4, 0);
    EXPECT_NEAR(at(s, 7), 7, 1e-6) << "no freeze plays straight through";
}

// n samples mean n equal steps across the path's width, so n + 1 values come back, both edges
// included.
TEST(TimeRemapperTest, ComputeYForPathWalksTheSegmentsInOrder)
{
    // Straight segments answer through their smoothstep parameter: y = (3 - 2u)u² of the position u.
    auto rise = polyline({{0, 0}, {1, 1}});
    // Two segments, to show that sampling moves on to the next one: over x 0 to 2, four steps of
    // 0.5 give the climb, the top and the descent. With one step only the two feet are sampled and
    // the top is missed.
    auto peak = polyline({{0, 0}, {1, 1}, {2, 0}});
    const struct {
        const char* name;
        Path* path;
        long samples;
        // For the rise at u = 0.25 the formula gives (3 - 0.5) * 0.0625 = 0.15625, where a plain
        // linear reading would give 0.25.
        std::vector<float> ys;
    } cases[] = {
        {"rise", rise.get(), 4, {0, 0.15625f, 0.5f, 0.84375f, 1}},
        {"peak", peak.get(), 4, {0, 0.5f, 1, 0.5f, 0}},
        {"peak, one sample", peak.get(), 1, {0, 0}},
    };
    for (const auto& c : cases) {
        const std::vector<float> ys = TimeRemapper::ComputeYForPath(c.path, c.samples);
        ASSERT_EQ(ys.size(), c.ys.size()) << c.name;
        for (size_t i = 0; i < ys.size(); ++i) {
            EXPECT_NEAR(ys[i], c.ys[i], 1e-6) << c.name << " " << i;
        }
    }

    // A cubic is followed chord by chord along its lookup table.
    std::unique_ptr<Path> diagonal(Path::bezier({0, 0}, {1.0f / 3, 1.0f / 3}, {2.0f / 3, 2.0f / 3}, {1, 1}));
    // Control points at thirds of the diagonal make x and y both equal to the curve parameter, so
    // sample i of 10 should read i / 10. The tolerance is wider than for lines because chords only
    // approximate a cubic.
    const std::vector<float> ys = TimeRemapper::ComputeYForPath(diagonal.get(), 10);
    ASSERT_EQ(ys.size(), 11u);
    for (size_t i = 0; i < ys.size(); ++i) {
        EXPECT_NEAR(ys[i], i / 10.0, 1e-3) << i;
    }
    // Every sample is taken, the last on the right edge, whatever the step.
    std::unique_ptr<Path> shifted(Path::line({0.3f, 0}, {2.7f, 1}));
    for (long n = 1; n <= 300; ++n) {
        EXPECT_EQ(TimeRemapper::ComputeYForPath(rise.get(), n).size(), static_cast<size_t>(n + 1)) << n;
        const std::vector<float> shiftedYs = TimeRemapper::ComputeYForPath(shifted.get(), n);
        ASSERT_EQ(shiftedYs.size(), static_cast<size_t>(n + 1)) << n;
        // Compared exactly, not within a tolerance: the width of 2.4 rarely divides into exact
        // float steps, and the last sample must still take the end point's own y.
        EXPECT_EQ(shiftedYs.back(), 1.0f) << n;
    }
    // A line followed by a cubic that rises and falls back.
    std::unique_ptr<Path> mixed(new Path);
    // Over x 0 to 2 the samples are 0.5 apart, so sample 2 falls on the joint and sample 3 at x =
    // 1.5, the middle of the cubic. There y = (1 + 3*3 + 3*3 + 1) / 8 = 2.5.
    mixed->moveTo({0, 1});
    mixed->lineTo({1, 1});
    mixed->bezierTo({1.25f, 3}, {1.75f, 3}, {2, 1});
    const std::vector<float> mixedYs = TimeRemapper::ComputeYForPath(mixed.get(), 4);
    ASSERT_EQ(mixedYs.size(), 5u);
    EXPECT_FLOAT_EQ(mixedYs[0], 1);
    EXPECT_FLOAT_EQ(mixedYs[2], 1);
    EXPECT_NEAR(mixedYs[3], 2.5f, 0.01f);
    EXPECT_NEAR(mixedYs[4], 1, 1e-5);
}

// The source advances by duration / samples, here 10 / 200 = 0.05 s, and each step takes that time
// divided by the speed. Only the part of a speed above 1 is scaled: 1.5 with scale 2 becomes 1 +
// 0.5 * 2 = 2, so a step lasts 0.025 s. Speeds of 1 and below ignore the scale.
TEST(TimeRemapperTest, CurveSpeedStreamSpendsStepOverSpeedOnEachSourceStep)
{
    auto one = flatLine(1);
    auto oneCubic = flatCubic(1);
    auto zero = flatLine(0);
    auto fast = flatLine(1.5f);
    auto slow = flatCubic(0.5f);
    const struct {
        const char* name;
        Path* curve;
        float scale;
        double outputStep; // seconds of layer time per source step of 0.05 s
    } cases[] = {
        {"normal", one.get(), 1, 0.05},
        {"normal cubic", oneCubic.get(), 3, 0.05},
        {"stopped: clamped to 0.01", zero.get(), 1, 5},
        {"1.5 scaled by 2", fast.get(), 2, 0.025},
        {"1.5 unscaled", fast.get(), 1, 0.05 / 1.5},
        {"0.5 not scaled", slow.get(), 2, 0.1},
    };
    for (const auto& c : cases) {
        const std::shared_ptr<KeyframeStream> s = TimeRemapper::ConstructCurveSpeedStream(c.curve, 10, c.scale, 200);
        EXPECT_EQ(s->matchName(), "nq_time_remap");
        const KeyframeStream::KeyframeMap keys = s->keyframes();
        ASSERT_EQ(keys.size(), 201u) << c.name;
        long long i = 0;
        for (const auto& key : keys) {
            // The key is the rounded running total, not a sum of rounded steps. At speed 1.5 step
            // 2 ends at 66.67 ms and is keyed 67, whereas adding 33 twice would give 66 and drift
            // further with each step.
            EXPECT_EQ(key.first, std::llround(i * c.outputStep * 1000)) << c.name << " " << i;
            EXPECT_NEAR(key.second->value()->number(), i * 0.05, 1e-9) << c.name << " " << i;
            EXPECT_EQ(key.second->interpolatorType(), kInterpolatorLinear);
            ++i;
        }
    }
    // The stream maps layer time back to source time: half speed shows 2 s of source at 4 s.
    const std::shared_ptr<KeyframeStream> s = TimeRemapper::ConstructCurveSpeedStream(slow.get(), 10, 1, 200);
    EXPECT_NEAR(at(s, 4), 2, 1e-6);
    // At half speed the last keyframe is at 200 * 0.1 = 20 s; beyond it the stream stays on the
    // end of the source.
    EXPECT_NEAR(at(s, 25), 10, 1e-6);
}

// Builders return a non-null stream for each case here. Refused input gives one without keyframes
// and logs an error, while an empty curve gives the same stream silently, so the log is what tells
// them apart.
TEST(TimeRemapperTest, DegenerateInputGivesADefinedStreamOrARefusal)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto one = flatLine(1);
    Path empty;
    auto broken = polyline({{0, 1}, {0.5f, static_cast<float>(nan)}, {1, 1}});
    auto vertical = polyline({{0.5f, 0}, {0.5f, 1}});
    // Each stream is built by a stored function, not while the table is filled, so that the build
    // runs inside captureLog and its messages belong to that one case.
    const struct {
        const char* name;
        std::function<std::shared_ptr<KeyframeStream>()> make;
        size_t keyframes;
        bool refused; // logged as an error
    } cases[] = {
        {"freeze at NaN", [&] { return TimeRemapper::ConstructFreezeStream(nan); }, 0, true},
        {"freeze range to infinity", [&] { return TimeRemapper::ConstructFreezeStartStream(0, inf); }, 0, true},
        {"freeze range of huge times", [&] { return TimeRemapper::ConstructFreezeEndStream(-1e300, 1); }, 0, true},
        {"freeze range of one instant", [&] { return TimeRemapper::ConstructFreezeEndStream(3, 3); }, 1, false},
        {"segment with NaN freeze", [&] { return TimeRemapper::ConstructFreezeSegmentStream(0, 10, 4, nan); }, 0, true},
        {"no curve", [&] { return TimeRemapper::ConstructCurveSpeedStream(nullptr, 10, 1, 200); }, 0, true},
        {"no samples", [&] { return TimeRemapper::ConstructCurveSpeedStream(one.get(), 10, 1, 0); }, 0, true},
        {"negative samples", [&] { return TimeRemapper::ConstructCurveSpeedStream(one.get(), 10, 1, -5); }, 0, true},
        {"NaN duration", [&] { return TimeRemapper::ConstructCurveSpeedStream(one.get(), nan, 1, 200); }, 0, true},
        {"negative duration", [&] { return TimeRemapper::ConstructCurveSpeedStream(one.get(), -1, 1, 200); }, 0, true},
        {"huge duration", [&] { return TimeRemapper::ConstructCurveSpeedStream(one.get(), 1e300, 1, 200); }, 0, true},
        {"NaN scale", [&] { return TimeRemapper::ConstructCurveSpeedStream(one.get(), 10, NAN, 200); }, 0, true},
        {"empty curve", [&] { return TimeRemapper::ConstructCurveSpeedStream(&empty, 10, 1, 200); }, 0, false},
        {"curve through NaN", [&] { return TimeRemapper::ConstructCurveSpeedStream(broken.get(), 10, 1, 200); }, 0,
            true},
        // Every source step at output time 0: one keyframe survives.
        {"zero duration", [&] { return TimeRemapper::ConstructCurveSpeedStream(one.get(), 0, 1, 200); }, 1, false},
        // No width: every sample at the same x, one output step per sample.
        {"vertical curve", [&] { return TimeRemapper::ConstructCurveSpeedStream(vertical.get(), 1, 1, 4); }, 5, false},
    };
    for (const auto& c : cases) {
        std::shared_ptr<KeyframeStream> stream;
        const std::string log = nqtest::captureLog([&] { stream = c.make(); });
        ASSERT_TRUE(stream) << c.name;
        EXPECT_EQ(stream->matchName(), "nq_time_remap") << c.name;
        EXPECT_EQ(stream->keyframeSize(), c.keyframes) << c.name;
        EXPECT_EQ(log.find("[ERROR") != std::string::npos, c.refused) << c.name << ": " << log;
        // Keyframes that do survive must carry finite source times; for the streams without
        // keyframes this loop has nothing to check.
        for (const auto& key : stream->keyframes()) {
            EXPECT_TRUE(std::isfinite(key.second->value()->number())) << c.name;
        }
    }

    EXPECT_TRUE(TimeRemapper::ComputeYForPath(&empty, 200).empty());
    EXPECT_TRUE(TimeRemapper::ComputeYForPath(one.get(), 0).empty());
    EXPECT_TRUE(TimeRemapper::ComputeYForPath(nullptr, 10).empty());
    // With zero width x never advances, so the number of samples has to come from the count asked
    // for and not from reaching the right edge.
    EXPECT_EQ(TimeRemapper::ComputeYForPath(vertical.get(), 4).size(), 5u);
}
