/*
 * Covers KeyframeStream as a container and as a sampler, then the operations NamedGroupStream
 * offers for such streams. Sampling goes through progress, which blends the two keyframes around a
 * time; editing goes through the stream or directly through a KeyframeData. Many checks compare
 * pointers instead of numbers, because which calls share a stored value and which return a copy is
 * part of the contract. Change flags stay set until handleChanged, so the tests call it before the
 * step they want to observe.
 */
#include "PropertyTestUtil.h"

#include "core/geometry/CurvePath.h"
#include "core/geometry/KeySpline.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/TextDocument.h"

#include <gtest/gtest.h>

#include <memory>

using namespace NQVideoEngine::Core;
using nqtest::jsonValue;

namespace {

// The usual fixture ramps from 0 to 10 over 1000 ms, so a sample divided by 10 is the eased ratio.
// The first type eases the segment; the second matters there only when it is Bezier.
std::shared_ptr<KeyframeStream> numbers(
    ProgressInterpolatorType first, ProgressInterpolatorType second = kInterpolatorLinear)
{
    auto s = std::make_shared<KeyframeStream>("s", "S", PropertyValue::kOneD);
    s->addKeyframe(0, PropertyValue(0.0), first);
    s->addKeyframe(1000, PropertyValue(10.0), second);
    return s;
}

double at(const std::shared_ptr<KeyframeStream>& s, long long ms)
{
    // Returns a plain number, so it suits only streams whose values are numeric; pointer identity
    // has to be tested on progress itself.
    return s->progress(ms)->number();
}

} // namespace

TEST(KeyframeStreamTest, LinearAndHoldSamplingTable)
{
    struct Case {
        ProgressInterpolatorType first;
        long long ms;
        double value;
    };
    // Times outside the keyframes take the nearest end value. Inside, the eased ratio scales the
    // range of 10: CubicIn gives 0.5^3 = 0.125 and so 1.25, while BackEaseIn gives -0.375 and so
    // -3.75, which shows that a ratio below 0 is not clamped.
    const Case cases[] = {
        {kInterpolatorLinear, -100, 0},
        {kInterpolatorLinear, 0, 0},
        {kInterpolatorLinear, 250, 2.5},
        {kInterpolatorLinear, 500, 5},
        {kInterpolatorLinear, 1000, 10},
        {kInterpolatorLinear, 5000, 10},
        {kInterpolatorHold, 0, 0},
        {kInterpolatorHold, 999, 0},
        {kInterpolatorHold, 1000, 10},
        {kInterpolatorCubicIn, 500, 1.25},
        {kInterpolatorBackEaseIn, 500, -3.75},
        // A code without a curve of its own eases linearly.
        {static_cast<ProgressInterpolatorType>(33), 300, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " at " << c.ms);
        // A new stream per row keeps the rows independent of any state built up by sampling.
        EXPECT_NEAR(at(numbers(c.first), c.ms), c.value, 1e-6);
    }
}

TEST(KeyframeStreamTest, ProgressSharesOnlyASingleKeyframesValue)
{
    // With no keyframes the default is copied on sampling. With exactly one, the stored object
    // itself is returned for any time, so writing through that result would alter the keyframe.
    // From two keyframes on, even the times before the first and after the last yield copies.
    auto s = std::make_shared<KeyframeStream>("s", "", PropertyValue::kOneD);
    EXPECT_EQ(s->progress(0)->type(), 0) << "no default set: an empty value";
    EXPECT_NE(s->progress(0), s->defaultValue()) << "a copy of the default";
    s->addKeyframe(40, PropertyValue(3.0), kInterpolatorLinear);
    EXPECT_FALSE(s->hasAnimation());
    const auto stored = s->keyframes().begin()->second->value();
    EXPECT_EQ(s->progress(-5), stored);
    EXPECT_EQ(s->progress(99999), stored);
    s->addKeyframe(80, PropertyValue(5.0), kInterpolatorLinear);
    EXPECT_TRUE(s->hasAnimation());
    EXPECT_NE(s->progress(0), stored) << "before the first keyframe: a copy";
    EXPECT_NE(s->progress(100), s->keyframes().rbegin()->second->value());

    // Streams of the two text types give a typed value without keyframes or an explicit default,
    // unlike the numeric stream above.
    KeyframeStream doc("d", "", PropertyValue::kTextDocument);
    ASSERT_NE(doc.progress(0)->document(), nullptr);
    EXPECT_EQ(doc.progress(0)->document()->maxCount, 1000u);
    KeyframeStream text("t", "", PropertyValue::kText);
    EXPECT_EQ(text.progress(0)->type(), 60);
    EXPECT_EQ(text.progress(0)->text(), "");
}

TEST(KeyframeStreamTest, BezierSegments)
{
    const double ratio = 0.3;
    // Linear keyframe followed by a Bezier one: control points (0, 0) and the later in-tangent.
    auto s = numbers(kInterpolatorLinear);
    // This overload takes the in-tangent, then the out-tangent, and turns the keyframe into a
    // Bezier one. Only the in-tangent matters for the segment before it.
    s->setKeyframeInterpolator(1000, Vec2T<float>(0.5f, 1.0f), Vec2T<float>(0.2f, 0.2f));
    EXPECT_NEAR(at(s, 300), 10 * KeySpline(0, 0, 0.5, 1).GetSplineValue(ratio), 1e-5);

    // Bezier to Bezier: the earlier out-tangent and the later in-tangent.
    s->setKeyframeInterpolator(0, Vec2T<float>(0, 0), Vec2T<float>(0.42f, 0.0f));
    s->setKeyframeInterpolator(1000, Vec2T<float>(0.58f, 1.0f), Vec2T<float>(0, 0));
    // The stream computes its ratio in single precision, so the expected value is built from the
    // same narrowed number.
    const double eased = KeySpline(0.42f, 0.0, 0.58f, 1.0).GetSplineValue(static_cast<float>(ratio));
    EXPECT_NEAR(at(s, 300), 10 * eased, 1e-5);

    // A new out-tangent is seen by the next sample: the cached spline is rebuilt.
    s->setKeyframeInterpolator(0, Vec2T<float>(0, 0), Vec2T<float>(0.9f, 0.0f));
    EXPECT_NEAR(at(s, 300), 10 * KeySpline(0.9f, 0.0, 0.58f, 1.0).GetSplineValue(static_cast<float>(ratio)), 1e-5);

    // Bezier keyframes without ease tangents ease with (0, 0) tangents: linear.
    auto bare = numbers(kInterpolatorBezier, kInterpolatorBezier);
    EXPECT_NEAR(at(bare, 300), 3, 1e-5);
    auto linearToBare = numbers(kInterpolatorLinear, kInterpolatorBezier);
    EXPECT_NEAR(at(linearToBare, 300), 3, 1e-5);
    // The written form has the type code 32 and four zero tangent numbers even though none were
    // ever set.
    const std::string written = nqtest::jsonStream(*bare);
    EXPECT_NE(written.find(R"("i":32,"e":[0.0,0.0,0.0,0.0])"), std::string::npos) << written;

    // Leaving the Bezier type drops the tangents.
    s->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
    const auto key = s->keyframes().at(0);
    EXPECT_EQ(key->interpolatorType(), kInterpolatorLinear);
    EXPECT_FALSE(key->hasEaseTangents());
    EXPECT_EQ(key->easeCureInTangent(), Vec2T<float>(0, 0));
}

TEST(KeyframeStreamTest, SpatialSegmentsFollowTheirPath)
{
    auto s = std::make_shared<KeyframeStream>("ADBE Position", "Position", PropertyValue::kSpatial2D);
    const Vec2T<float> none(0, 0);
    // The tangents are offsets, so the control points lie at (0, 50) and (100, 50). The cubic's
    // height at the middle is 0.75 * 50 = 37.5, which the expected 37.498 matches within the
    // tolerance.
    s->addKeyframeForSpatial(
        0, PropertyValue(Vec2T<float>(0, 0), true), none, none, Vec3T<float>(), Vec3T<float>(0, 50, 0));
    s->addKeyframeForSpatial(
        1000, PropertyValue(Vec2T<float>(100, 0), true), none, none, Vec3T<float>(0, 50, 0), Vec3T<float>());
    s->setKeyframeInterpolator(0, kInterpolatorLinear);
    s->setKeyframeInterpolator(1000, kInterpolatorLinear);
    const auto mid = s->progress(500);
    EXPECT_EQ(mid->type(), PropertyValue::kSpatial2D);
    EXPECT_NEAR(mid->vec2().x, 50.0, 0.01);
    EXPECT_NEAR(mid->vec2().y, 37.498, 0.01);
    // Evaluating the cubic at parameter 0.25 would give about (15.63, 28.13). A quarter of the
    // length lies further on, at about (16.69, 28.81), so the tolerance of 0.01 tells the two
    // apart.
    const auto quarter = s->progress(250);
    EXPECT_NEAR(quarter->vec2().x, 16.69, 0.01) << "by arc length";
    EXPECT_NEAR(quarter->vec2().y, 28.81, 0.01);

    // Out tangent (10, 0, 0), in tangent zero: still the path, flagged spatial.
    auto straight = std::make_shared<KeyframeStream>("p", "", PropertyValue::kSpatial2D);
    // The uneven tangents change the speed along the line but not its shape. At parameter 0.4 the
    // cubic would be at x = 39.52; measuring by length gives 40.
    straight->addKeyframe(0, PropertyValue(Vec2T<float>(0, 0), true), kInterpolatorLinear);
    straight->addKeyframe(1000, PropertyValue(Vec2T<float>(100, 0), true), kInterpolatorLinear);
    straight->setKeyframeSpatialTangent(0, Vec3T<float>(), Vec3T<float>(10, 0, 0));
    straight->setKeyframeSpatialTangent(1000, Vec3T<float>(), Vec3T<float>());
    EXPECT_EQ(straight->progress(400)->type(), PropertyValue::kSpatial2D);
    EXPECT_NEAR(straight->progress(400)->vec2().x, 40, 1e-3);

    // 3-D positions.
    auto space = std::make_shared<KeyframeStream>("p3", "", PropertyValue::kSpatial3D);
    space->addKeyframe(0, PropertyValue(Vec3T<float>(0, 0, 0), true), kInterpolatorLinear);
    space->addKeyframe(1000, PropertyValue(Vec3T<float>(0, 0, 90), true), kInterpolatorLinear);
    // The tangents lie on the line itself and mirror each other, so half the length is half of 90.
    space->setKeyframeSpatialTangent(0, Vec3T<float>(), Vec3T<float>(0, 0, 30));
    space->setKeyframeSpatialTangent(1000, Vec3T<float>(0, 0, -30), Vec3T<float>());
    EXPECT_EQ(space->progress(500)->type(), PropertyValue::kSpatial3D);
    EXPECT_NEAR(space->progress(500)->vec3().z, 45, 1e-3);

    // Moving the end keyframe's value rebuilds the cached path.
    straight->setKeyframeValue(1000, PropertyValue(Vec2T<float>(200, 0), true));
    EXPECT_NEAR(straight->progress(500)->vec2().x, 100, 1e-3);
}

TEST(KeyframeStreamTest, SegmentsThatDoNotBlendHoldTheEarlierValue)
{
    // A number and a text have no value in between. The sample must still be a usable value and
    // not null, and loading it into a float must work as for any other sample.
    auto s = std::make_shared<KeyframeStream>("s", "", PropertyValue::kOneD);
    s->addKeyframe(0, PropertyValue(4.0), kInterpolatorLinear);
    s->addKeyframe(1000, PropertyValue("text"), kInterpolatorLinear);
    const auto v = s->progress(500);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->number(), 4.0);
    float f = 0;
    // The load reports true because f goes from 0 to 4, not because the stream moved.
    EXPECT_TRUE(KeyframeStream::LoadValueForTime(s, 500, &f, false));
    EXPECT_EQ(f, 4.0f);
}

TEST(KeyframeStreamTest, EditingOperations)
{
    auto s = numbers(kInterpolatorLinear);
    // Clears the flag raised by building the fixture, so that the check after the move sees only
    // the move.
    s->handleChanged();
    // A keyframe moved onto an occupied time takes its place: the value 0 travels to 1000 ms, the
    // 10 there is lost and one keyframe remains.
    EXPECT_TRUE(s->setKeyFrameTime(0, 1000));
    EXPECT_EQ(s->keyframeSize(), 1u);
    EXPECT_EQ(at(s, 1000), 0) << "the moved keyframe replaced the one at 1000";
    EXPECT_TRUE(s->stateChanged());
    // Moving to the same time succeeds even where no keyframe exists; any other move needs one at
    // the source time. The edits that follow report false for the same reason.
    EXPECT_TRUE(s->setKeyFrameTime(5, 5));
    EXPECT_FALSE(s->setKeyFrameTime(5, 6));
    EXPECT_FALSE(s->setKeyframeValue(7, PropertyValue(1.0)));
    EXPECT_FALSE(s->setKeyframeInterpolator(7, kInterpolatorHold));
    EXPECT_FALSE(s->setKeyframeSpatialTangent(7, Vec3T<float>(), Vec3T<float>()));

    s->handleChanged();
    s->removeKeyframe(12345);
    EXPECT_FALSE(s->stateChanged()) << "removing nothing changes nothing";
    EXPECT_FALSE(s->hasKeyframe(0));
    EXPECT_TRUE(s->hasKeyframe(1000));

    auto shifted = numbers(kInterpolatorLinear);
    shifted->setDefaultValue(PropertyValue(1.0));
    // The difference is added to the keyframes, 0 to 2.5 and 10 to 12.5, while the default keeps
    // its value.
    shifted->setKeyframesDifference(PropertyValue(2.5));
    EXPECT_EQ(at(shifted, 0), 2.5);
    EXPECT_EQ(at(shifted, 1000), 12.5);
    EXPECT_EQ(shifted->defaultValue()->number(), 1.0);

    auto cleared = numbers(kInterpolatorLinear);
    // The curve is sampled before it is thrown away, so the default becomes the value at 250 ms,
    // 2.5. clearKeyframes on its own leaves that default alone, which is why it shows again at the
    // end.
    cleared->clearKeyframesAndSetDefaultValue(250);
    EXPECT_EQ(cleared->keyframeSize(), 0u);
    EXPECT_EQ(cleared->defaultValue()->number(), 2.5);
    cleared->addKeyframe(0, PropertyValue(1.0), kInterpolatorLinear);
    cleared->clearKeyframes();
    EXPECT_EQ(at(cleared, 0), 2.5);
}

TEST(KeyframeStreamTest, StoredValuesAreNeverModifiedInPlace)
{
    auto s = numbers(kInterpolatorLinear);
    // Holds the keyframe and its value separately. The edits below reach the same keyframe object,
    // including addKeyframe at its time, but put a new value object into it. A caller that kept
    // the earlier pointer therefore goes on seeing 0, and a sampled or shared value does not
    // change under its holder.
    const auto key = s->keyframes().at(0);
    const auto before = key->value();
    const auto defaultBefore = s->defaultValue();
    s->setKeyframeValue(0, PropertyValue(7.0));
    s->setKeyframesDifference(PropertyValue(1.0));
    s->setDefaultValue(PropertyValue(9.0));
    s->addKeyframe(0, PropertyValue(8.0), kInterpolatorLinear);
    EXPECT_EQ(before->number(), 0.0);
    EXPECT_EQ(defaultBefore->type(), 0);
    EXPECT_NE(key->value(), before);
    EXPECT_EQ(key->value()->number(), 8.0);

    // The keyframe holds its own copy of what it was given.
    PropertyValue given(3.0);
    KeyframeData data(given, kInterpolatorLinear);
    given = PropertyValue(4.0);
    EXPECT_EQ(data.value()->number(), 3.0);
}

TEST(KeyframeStreamTest, CopiesAreDeepAndDropHoldOnlyAndCustomInterpolation)
{
    auto s = numbers(kInterpolatorLinear);
    s->setMinValue(PropertyValue(-1.0));
    s->setHoldOnly(true);
    // Ignores its arguments and returns a number the linear ramp cannot produce, so it is plain
    // whether the function was asked. It replaces the built-in blend only between keyframes.
    s->setInterpolatorFunc([](const std::shared_ptr<PropertyValue>&, const std::shared_ptr<PropertyValue>&, float) {
        return std::make_shared<PropertyValue>(42.0);
    });
    EXPECT_EQ(at(s, 500), 42);
    EXPECT_EQ(at(s, 1000), 10) << "outside a segment the custom function is not asked";

    // copy returns a more general pointer, hence the cast. The result samples 5 at the middle
    // because the custom function does not travel with it.
    auto copy = std::dynamic_pointer_cast<KeyframeStream>(s->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(at(copy, 500), 5);
    EXPECT_FALSE(copy->holdOnly());
    // Different pointers with equal numbers prove a deep copy, and a bound that was never set
    // stays null. Editing the copy's keyframe afterwards must leave the source at 0.
    EXPECT_NE(copy->minValue(), s->minValue());
    EXPECT_EQ(copy->minValue()->number(), -1.0);
    EXPECT_EQ(copy->maxValue(), nullptr);
    EXPECT_NE(copy->keyframes().at(0), s->keyframes().at(0));
    EXPECT_EQ(copy->keyframes().at(0)->id(), 0);
    copy->setKeyframeValue(0, PropertyValue(100.0));
    EXPECT_EQ(s->keyframes().at(0)->value()->number(), 0.0);

    // Assignment replaces keyframes and only the value fields the source has.
    KeyframeStream target("t", "", PropertyValue::kOneD);
    // The target gets a maximum that the source lacks. After the assignment it still has 50, while
    // the source's minimum and match name have come across.
    target.setMaxValue(PropertyValue(50.0));
    target.handleChanged();
    target = *s;
    EXPECT_TRUE(target.stateChanged());
    EXPECT_EQ(target.keyframeSize(), 2u);
    EXPECT_EQ(target.maxValue()->number(), 50.0);
    EXPECT_EQ(target.minValue()->number(), -1.0);
    EXPECT_EQ(target.matchName(), "s");
}

TEST(KeyframeStreamTest, InterpolatorRatioTable)
{
    auto s = numbers(kInterpolatorCubicIn);
    std::shared_ptr<PropertyValue> from, to;
    // CubicIn at the middle gives 0.5^3 = 0.125. The end values are the stored objects themselves,
    // not copies, so callers must treat them as read-only.
    EXPECT_FLOAT_EQ(s->interpolatorRatio(500, from, to), 0.125f);
    EXPECT_EQ(from, s->keyframes().at(0)->value());
    EXPECT_EQ(to, s->keyframes().at(1000)->value());
    // Before the first keyframe the ratio is 0 but the pair is still that of the first segment, so
    // blending gives the first value.
    EXPECT_EQ(s->interpolatorRatio(-5, from, to), 0.0f);
    EXPECT_EQ(from->number(), 0.0);
    EXPECT_EQ(to->number(), 10.0);
    // At the last keyframe there is no later one: both pointers name its value, and the ratio of 0
    // is harmless in a blend.
    EXPECT_EQ(s->interpolatorRatio(1000, from, to), 0.0f);
    EXPECT_EQ(from, to);
    EXPECT_EQ(to->number(), 10.0);
    EXPECT_FLOAT_EQ(numbers(kInterpolatorHold)->interpolatorRatio(250, from, to), 0.25f) << "hold: the plain ratio";
    KeyframeStream empty("e", "", PropertyValue::kOneD);
    // Without keyframes the default object itself is handed out, not a copy as with progress.
    EXPECT_EQ(empty.interpolatorRatio(0, from, to), 0.0f);
    EXPECT_EQ(from, empty.defaultValue());
}

TEST(KeyframeStreamTest, ChangeFlagsOfStreamsAndKeyframes)
{
    auto s = numbers(kInterpolatorLinear);
    // Adding keyframes marks the stream as changed from the start. handleChanged clears the stream
    // and its keyframes together, so an edit made on a keyframe later stands out.
    EXPECT_TRUE(s->stateChanged());
    s->handleChanged();
    EXPECT_FALSE(s->stateChanged());
    EXPECT_FALSE(s->keyframes().at(0)->stateChanged());
    s->keyframes().at(0)->setSpatialOutTangent(Vec3T<float>(1, 0, 0));
    EXPECT_TRUE(s->stateChanged()) << "a keyframe edit is seen through the stream";
    // The stream's own flags stay 0; stateChanged also asks the keyframes. Testing changeFlags
    // alone would miss an edit made directly on a keyframe.
    EXPECT_EQ(s->changeFlags(), 0);
    s->handleChanged();
    // Neither the hold-only switch nor the custom function counts as a change, so whoever sets
    // them gets no notification through the flag. Changing a keyframe's interpolator through the
    // stream marks both the keyframe and the stream.
    s->setHoldOnly(true);
    s->setInterpolatorFunc(nullptr);
    EXPECT_FALSE(s->stateChanged());
    s->setKeyframeInterpolator(1000, kInterpolatorHold);
    EXPECT_TRUE(s->keyframes().at(1000)->stateChanged());
    EXPECT_NE(s->changeFlags(), 0);
}

TEST(KeyframeStreamTest, CheckValueType)
{
    struct Case {
        int stream;
        PropertyValue value;
        bool accepted;
    };
    // The bool argument of the vector values selects the spatial type. A spatial stream accepts a
    // plain value of its own dimension, but not the reverse, and a differing dimension is refused
    // even when both are spatial.
    const Case cases[] = {
        {PropertyValue::kOneD, PropertyValue(1.0), true},
        {PropertyValue::kSpatial2D, PropertyValue(Vec2T<float>(), false), true},
        {PropertyValue::kSpatial3D, PropertyValue(Vec3T<float>(), false), true},
        {PropertyValue::k2D, PropertyValue(Vec2T<float>(), true), false},
        {PropertyValue::kSpatial2D, PropertyValue(Vec3T<float>(), true), false},
        {PropertyValue::kText, PropertyValue(1.0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyframeStream("m", "", c.stream).checkValueType(c.value), c.accepted)
            << c.stream << " " << c.value.type();
    }
}

TEST(KeyframeStreamTest, NamedGroupKeyframeStreamOperations)
{
    NamedGroupStream group("g", "");
    group.handleChanged();
    auto a = group.addKeyframeStream("a", "Alpha", PropertyValue::kOneD);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->parent(), &group);
    EXPECT_TRUE(group.stateChanged());
    group.handleChanged();
    // A match name already in use returns the stream filed there. The new display name and type
    // are ignored and no change is flagged, so callers cannot assume the result has the type they
    // asked for.
    auto again = group.addKeyframeStream("a", "Other", PropertyValue::kColor);
    EXPECT_EQ(again, a);
    EXPECT_EQ(a->name(), "Alpha");
    EXPECT_EQ(a->valueType(), PropertyValue::kOneD);
    EXPECT_FALSE(group.stateChanged());

    // A match name taken by a group cannot yield a keyframe stream: adding returns null, and so
    // does the typed lookup. The group shares its display name with the next stream to test the
    // lookup by name, which is case-sensitive.
    group.addStream(std::make_shared<NamedGroupStream>("nested", "Shared"));
    EXPECT_EQ(group.addKeyframeStream("nested", "x", 5), nullptr);
    EXPECT_EQ(group.getKeyframeStreamByMatchName("nested"), nullptr);
    auto shared = group.addKeyframeStream("z", "Shared", PropertyValue::kOneD);
    EXPECT_EQ(group.getKeyframeStreamByName("Shared"), shared) << "the group child is skipped";
    EXPECT_EQ(group.getKeyframeStreamByName("shared"), nullptr);

    group.handleChanged();
    // An alias files the same stream under a second key. It counts as an entry, making four with
    // a, nested and z, but raises no change flag.
    group.addMatchNameForStream("alias", a);
    EXPECT_FALSE(group.stateChanged());
    EXPECT_EQ(group.getKeyframeStreamByMatchName("alias"), a);
    EXPECT_EQ(group.streamSize(), 4u);
    // The alias was added last yet comes second, which matches the order of the keys: a, alias,
    // nested, z.
    const auto children = group.streams();
    EXPECT_EQ(children[0], a);
    EXPECT_EQ(children[1], a);
    const std::string written = nqtest::jsonStream(group);
    // Listed twice, both times with its own match name.
    EXPECT_NE(written.find(R"("gs":[{"m":"a","d":"Alpha","g":0,"f":1,"t":5,"v":null},{"m":"a","d":"Alpha")"),
        std::string::npos)
        << written;
    // Removing the alias leaves the stream filed under its own name with its parent.
    group.removeStream(std::string("alias"));
    EXPECT_EQ(a->parent(), &group);

    a->addKeyframe(0, PropertyValue(1.0), kInterpolatorLinear);
    NamedGroupStream other("g2", "");
    // Adding by copy leaves the original with its group and files an independent stream with the
    // same keyframes under the same match name.
    auto copy = other.addKeyframeStreamByCopy(a);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, a);
    EXPECT_EQ(copy->keyframeSize(), 1u);
    EXPECT_EQ(other.addKeyframeStreamByCopy(a), copy) << "a taken key returns the stream already there";
    EXPECT_EQ(other.addKeyframeStreamByCopy(nullptr), nullptr);
    // A null stream is not filed under the alias, so the copy remains the only entry.
    other.addMatchNameForStream("none", nullptr);
    EXPECT_EQ(other.streamSize(), 1u);
}
