/*
 * Checks how KeyframeStream picks the segment for a time, eases within it and reports changes to
 * its caller. The expected values come from KeySpline and CurvePath used directly, so these tests
 * cover how the stream chooses and combines tangents, not the curve mathematics. Times are in
 * milliseconds; a segment's ratio is the elapsed share between its two keyframes, which is eased
 * first and then applied to the values or to the length of a spatial path. Samples alternate
 * between segments to expose state carried over from one to the other.
 */
#include "core/geometry/CurvePath.h"
#include "core/geometry/KeySpline.h"
#include "properties/KeyframeStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace NQVideoEngine::Core;

namespace {

float splineAt(float x1, float y1, float x2, float y2, float ratio)
{
    // The ratio arrives as a float and the result is narrowed to one, so the tolerances in the
    // callers need to absorb only single-precision error.
    return static_cast<float>(KeySpline(x1, y1, x2, y2).GetSplineValue(ratio));
}

} // namespace

// Owners sample each frame and act on the change flag: a moving value reports a change at each new time and
// none when sampled again at the same time.
TEST(KeyframeSegmentsTest, TypedSamplingOfAnAnimatedStreamAtTwoTimes)
{
    // A straight ramp of 0.1 per millisecond, so 250 ms reads 25 and 750 ms reads 75.
    auto number = std::make_shared<KeyframeStream>("n", "", PropertyValue::kOneD);
    number->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
    number->addKeyframe(1000, PropertyValue(100.0), kInterpolatorLinear);
    // The hold type on the earlier keyframe governs the whole segment: the value stays 4 up to 999
    // ms and jumps to 8 at 1000 ms.
    auto hold = std::make_shared<KeyframeStream>("h", "", PropertyValue::kOneD);
    hold->addKeyframe(0, PropertyValue(4.0), kInterpolatorHold);
    hold->addKeyframe(1000, PropertyValue(8.0), kInterpolatorLinear);

    const struct {
        const char* what;
        std::shared_ptr<KeyframeStream> stream;
        bool percent;
        long long first, second;
        float firstValue, secondValue;
        bool secondChanged;
    } floats[] = {
        {"linear", number, false, 250, 750, 25, 75, true},
        {"linear, percent", number, true, 250, 750, 0.25f, 0.75f, true},
        {"before and after the keyframes", number, false, -50, 2000, 0, 100, true},
        {"held inside a segment", hold, false, 100, 900, 4, 4, false},
        {"held, then the next keyframe", hold, false, 999, 1000, 4, 8, true},
    };
    for (const auto& c : floats) {
        SCOPED_TRACE(c.what);
        // The variable doubles as the memory of the last sample: the return value tells whether
        // the load altered it. Starting at -1, which no row expects, makes the first load report a
        // change. With the percent flag the value is divided by 100, so 25 is read as 0.25.
        float v = -1;
        EXPECT_TRUE(KeyframeStream::LoadValueForTime(c.stream, c.first, &v, c.percent));
        EXPECT_FLOAT_EQ(v, c.firstValue);
        EXPECT_EQ(KeyframeStream::LoadValueForTime(c.stream, c.second, &v, c.percent), c.secondChanged);
        EXPECT_FLOAT_EQ(v, c.secondValue);
        EXPECT_FALSE(KeyframeStream::LoadValueForTime(c.stream, c.second, &v, c.percent)) << "sampled again";
        EXPECT_FLOAT_EQ(v, c.secondValue);
    }

    // For an int target the flag means a one-based index: the value is truncated, then lowered by
    // one. At 265 ms the ramp reads 26.5, which becomes 26 and then index 25. A change is reported
    // only when the resulting integer differs, not when the underlying number moves.
    int index = 0;
    EXPECT_TRUE(KeyframeStream::LoadValueForTime(number, 250, &index, true)) << "25 is index 24 one-based";
    EXPECT_EQ(index, 24);
    EXPECT_FALSE(KeyframeStream::LoadValueForTime(number, 255, &index, true)) << "25.5 truncates to 25 as well";
    EXPECT_EQ(index, 24);
    EXPECT_TRUE(KeyframeStream::LoadValueForTime(number, 265, &index, true));
    EXPECT_EQ(index, 25);

    auto moving = std::make_shared<KeyframeStream>("p", "", PropertyValue::k3D);
    moving->addKeyframe(0, PropertyValue(Vec3T<float>(0, 0, 0), false), kInterpolatorLinear);
    moving->addKeyframe(1000, PropertyValue(Vec3T<float>(10, 20, 0), false), kInterpolatorLinear);
    // Vectors blend by component, so halfway to (10, 20, 0) is (5, 10, 0).
    Vec3T<float> p;
    EXPECT_TRUE(KeyframeStream::LoadValueForTime(moving, 500, &p));
    EXPECT_EQ(p, Vec3T<float>(5, 10, 0));
    EXPECT_TRUE(KeyframeStream::LoadValueForTime(moving, 1000, &p));
    EXPECT_EQ(p, Vec3T<float>(10, 20, 0));
    EXPECT_FALSE(KeyframeStream::LoadValueForTime(moving, 3000, &p)) << "held after the last keyframe";

    auto colour = std::make_shared<KeyframeStream>("c", "", PropertyValue::kColor);
    colour->addKeyframe(0, PropertyValue(ColorT<float>(0, 0, 0, 1)), kInterpolatorLinear);
    colour->addKeyframe(1000, PropertyValue(ColorT<float>(1, 0.5f, 0, 1)), kInterpolatorLinear);
    ColorT<float> c;
    EXPECT_TRUE(KeyframeStream::LoadValueForTime(colour, 500, &c));
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.25f);
    EXPECT_TRUE(KeyframeStream::LoadValueForTime(colour, 1000, &c));
    EXPECT_FLOAT_EQ(c.r, 1);
}

// The middle keyframe ends the first segment (its in-tangent eases it) and starts the second (its out-tangent
// eases that one); both segments must keep their own easing however the samples alternate.
TEST(KeyframeSegmentsTest, MiddleKeyframeServesBothOfItsSegments)
{
    const Vec2T<float> middleIn(0.6f, 0.9f);
    const Vec2T<float> middleOut(0.3f, 0.0f);
    const Vec2T<float> lastIn(0.8f, 1.0f);
    const struct {
        const char* what;
        ProgressInterpolatorType firstType;
    } firsts[]
        = {{"linear before the Bezier keyframe", kInterpolatorLinear}, {"Bezier throughout", kInterpolatorBezier}};
    for (const auto& f : firsts) {
        SCOPED_TRACE(f.what);
        KeyframeStream s("s", "", PropertyValue::kOneD);
        if (f.firstType == kInterpolatorBezier) {
            // The overload with two vectors takes the in-tangent first and the out-tangent second,
            // and makes the keyframe a Bezier one. The first keyframe's in-tangent has no segment
            // to ease.
            s.addKeyframe(0, PropertyValue(0.0), Vec2T<float>(0, 0), Vec2T<float>(0.1f, 0.5f));
        } else {
            s.addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
        }
        s.addKeyframe(1000, PropertyValue(10.0), middleIn, middleOut);
        s.addKeyframe(3000, PropertyValue(30.0), lastIn, Vec2T<float>(0, 0));

        // A segment's spline takes the out-tangent of its earlier keyframe and the in-tangent of
        // its later one. A linear earlier keyframe contributes (0, 0), yet the Bezier keyframe
        // after it still bends the segment.
        const float firstEase = f.firstType == kInterpolatorBezier ? splineAt(0.1f, 0.5f, middleIn.x, middleIn.y, 0.3f)
                                                                   : splineAt(0, 0, middleIn.x, middleIn.y, 0.3f);
        // 1500 ms lies 500 ms into a segment of 2000 ms, so the ratio is 0.25. The values run from
        // 10 to 30, hence the 10 + 20 * ease below.
        const float secondEase = splineAt(middleOut.x, middleOut.y, lastIn.x, lastIn.y, 0.25f);
        // Going back to the first segment after the second would give the wrong easing if a spline
        // built for one were reused for the other.
        for (int round = 0; round < 3; ++round) {
            EXPECT_NEAR(s.progress(300)->number(), 10 * firstEase, 1e-4) << "first segment, round " << round;
            EXPECT_NEAR(s.progress(1500)->number(), 10 + 20 * secondEase, 1e-4) << "second segment, round " << round;
        }
        EXPECT_DOUBLE_EQ(s.progress(1000)->number(), 10) << "on the middle keyframe";

        // interpolatorRatio returns the eased ratio and fills both pointers with the end values of
        // the segment that holds the time.
        std::shared_ptr<PropertyValue> from, to;
        EXPECT_NEAR(s.interpolatorRatio(1500, from, to), secondEase, 1e-6);
        EXPECT_DOUBLE_EQ(from->number(), 10);
        EXPECT_DOUBLE_EQ(to->number(), 30);
        EXPECT_NEAR(s.interpolatorRatio(300, from, to), firstEase, 1e-6);
        EXPECT_DOUBLE_EQ(from->number(), 0);
        EXPECT_DOUBLE_EQ(to->number(), 10);
    }

    // A spatial middle keyframe: the path of each segment uses its own pair of tangents.
    KeyframeStream path("p", "", PropertyValue::kSpatial2D);
    const Vec2T<float> none(0, 0);
    // The last two arguments are the spatial in- and out-tangents, given as offsets from the
    // keyframe's own position. The pair of ease tangents before them shapes timing only.
    path.addKeyframeForSpatial(
        0, PropertyValue(Vec2T<float>(0, 0), true), none, none, Vec3T<float>(), Vec3T<float>(0, 50, 0));
    path.addKeyframeForSpatial(
        1000, PropertyValue(Vec2T<float>(100, 0), true), none, none, Vec3T<float>(0, 50, 0), Vec3T<float>(0, -50, 0));
    path.addKeyframeForSpatial(
        2000, PropertyValue(Vec2T<float>(200, 0), true), none, none, Vec3T<float>(0, -50, 0), Vec3T<float>());
    // Linear timing makes the share of the path equal the share of the time, so 250 ms and 1250 ms
    // both correspond to getPointAt(0.25) on their own path.
    for (long long ms : {0LL, 1000LL, 2000LL}) {
        path.setKeyframeInterpolator(ms, kInterpolatorLinear);
    }
    // The two reference paths are mirror images apart from their offset in x. The sign of y alone
    // therefore shows which tangents were used, even before the exact comparison.
    const CurvePath up(Vec2T<float>(0, 0), Vec2T<float>(100, 0), Vec2T<float>(0, 50), Vec2T<float>(0, 50), 150);
    const CurvePath down(Vec2T<float>(100, 0), Vec2T<float>(200, 0), Vec2T<float>(0, -50), Vec2T<float>(0, -50), 150);
    for (int round = 0; round < 2; ++round) {
        const Point3D a = up.getPointAt(0.25f);
        const Point3D b = down.getPointAt(0.25f);
        EXPECT_NEAR(path.progress(250)->vec2().x, a.x, 1e-3);
        EXPECT_NEAR(path.progress(250)->vec2().y, a.y, 1e-3);
        EXPECT_GT(path.progress(250)->vec2().y, 0) << "the first segment arches one way";
        EXPECT_NEAR(path.progress(1250)->vec2().x, b.x, 1e-3);
        EXPECT_NEAR(path.progress(1250)->vec2().y, b.y, 1e-3);
        EXPECT_LT(path.progress(1250)->vec2().y, 0) << "the second the other way";
    }
}

// On a spatial path the eased ratio (not the elapsed fraction) is the share of the arc length travelled.
TEST(KeyframeSegmentsTest, SpatialKeyframesMoveAlongThePathByTheEasedRatio)
{
    const Vec2T<float> out(0.7f, 0.1f);
    const Vec2T<float> in(0.4f, 0.95f);
    KeyframeStream bezier("ADBE Position", "Position", PropertyValue::kSpatial2D);
    // Timing and shape are independent here: the ease tangents decide how far along the arch the
    // value is, the spatial ones decide where the arch goes.
    bezier.addKeyframeForSpatial(
        0, PropertyValue(Vec2T<float>(0, 0), true), Vec2T<float>(0, 0), out, Vec3T<float>(), Vec3T<float>(0, 50, 0));
    bezier.addKeyframeForSpatial(1000, PropertyValue(Vec2T<float>(100, 0), true), in, Vec2T<float>(0, 0),
        Vec3T<float>(0, 50, 0), Vec3T<float>());

    KeyframeStream cubic("p", "", PropertyValue::kSpatial3D);
    // The earlier keyframe's type eases the segment, so the linear type of the last one has no
    // effect on these samples. The spatial tangents are set in a separate step, after both
    // keyframes exist.
    cubic.addKeyframe(0, PropertyValue(Vec3T<float>(0, 0, 0), true), kInterpolatorCubicIn);
    cubic.addKeyframe(1000, PropertyValue(Vec3T<float>(0, 0, 90), true), kInterpolatorLinear);
    cubic.setKeyframeSpatialTangent(0, Vec3T<float>(), Vec3T<float>(30, 0, 30));
    cubic.setKeyframeSpatialTangent(1000, Vec3T<float>(30, 0, -30), Vec3T<float>());

    const CurvePath arch(Vec2T<float>(0, 0), Vec2T<float>(100, 0), Vec2T<float>(0, 50), Vec2T<float>(0, 50), 150);
    const CurvePath bend(
        Vec3T<float>(0, 0, 0), Vec3T<float>(0, 0, 90), Vec3T<float>(30, 0, 30), Vec3T<float>(30, 0, -30), 150);
    for (long long ms : {100LL, 400LL, 500LL, 800LL}) {
        SCOPED_TRACE(ms);
        const float ratio = static_cast<float>(ms) / 1000.0f;
        const float eased = splineAt(out.x, out.y, in.x, in.y, ratio);
        // Without a clear gap between eased and plain ratio the checks below could pass on the
        // elapsed fraction. A share of 0.01 is about one unit or more on an arch longer than 100,
        // far above the 1e-3 tolerance.
        ASSERT_GT(std::fabs(eased - ratio), 0.01f) << "the fixture eases";
        const auto v = bezier.progress(ms);
        EXPECT_EQ(v->type(), PropertyValue::kSpatial2D);
        const Point3D expected = arch.getPointAt(eased);
        EXPECT_NEAR(v->vec2().x, expected.x, 1e-3);
        EXPECT_NEAR(v->vec2().y, expected.y, 1e-3);
        std::shared_ptr<PropertyValue> from, to;
        EXPECT_NEAR(bezier.interpolatorRatio(ms, from, to), eased, 1e-6);

        const auto w = cubic.progress(ms);
        EXPECT_EQ(w->type(), PropertyValue::kSpatial3D);
        // CubicIn cubes the ratio: at 400 ms the value has covered 0.064 of the path, not 0.4.
        const Point3D along = bend.getPointAt(ratio * ratio * ratio);
        EXPECT_NEAR(w->vec3().x, along.x, 1e-3);
        EXPECT_NEAR(w->vec3().y, along.y, 1e-3);
        EXPECT_NEAR(w->vec3().z, along.z, 1e-3);
    }
    // Hold keeps the start of the path until the next keyframe.
    bezier.setKeyframeInterpolator(0, kInterpolatorHold);
    EXPECT_EQ(bezier.progress(900)->vec2(), Vec2T<float>(0, 0));
}
