/*
 * Checks how each text animation type turns its property streams into a change on one character's
 * AnimationData record. A value is set on a stream as a default or as keyframes, sampled into a
 * cache by prepareForFrame, then read with readValue or blended in with applyTo. applyTo takes an
 * amount, where 0 has no effect and 1 has full effect, and a ratio that multiplies lengths such as
 * position and stroke width. The changed flag ties the steps together: it is up on a new or copied
 * animation and reading the value clears it.
 */
#include "text/TextAnimation.h"
#include "core/TimeUnit.h"
#include "properties/KeyframeStream.h"
#include "properties/ProgressInterpolator.h"
#include "properties/PropertyValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace NQVideoEngine::Core;

namespace {
const TimeUnit kZero(0.0, 30.0);

// Comparing raw bytes catches a write to any field, not just the one an animation is meant to
// touch. It is stricter than ==, since 0.0 turning into -0.0 also counts as a difference.
bool sameBytes(const AnimationData& a, const AnimationData& b)
{
    return std::memcmp(&a, &b, sizeof(AnimationData)) == 0;
}

// Channels are compared with a tolerance because the hue, saturation and brightness arithmetic
// runs in floats and can leave small rounding errors.
void expectColor(const ColorT<float>& c, float r, float g, float b, float a)
{
    EXPECT_NEAR(c.r, r, 1e-5);
    EXPECT_NEAR(c.g, g, 1e-5);
    EXPECT_NEAR(c.b, b, 1e-5);
    EXPECT_NEAR(c.a, a, 1e-5);
}

// The streams of the colour animations start disabled, so a value alone would have no effect;
// enabling comes with it.
void setNumber(const std::shared_ptr<KeyframeStream>& stream, double value)
{
    stream->setEnable(true);
    stream->setDefaultValue(PropertyValue(value));
}
} // namespace

TEST(TextAnimationTest, StreamsTypesAndDefaults)
{
    struct Case {
        std::function<std::unique_ptr<BaseAnimation>()> make;
        uint32_t type;
        // Listed in stream order, which other tests rely on when they index streams()[0] or
        // streams()[1].
        std::vector<const char*> names;
    };
    // Each type is a single bit, so types can be ORed together into a mask.
    const Case cases[] = {
        {[] { return std::make_unique<AnimateDocument>(); }, 0x1, {"ADBE Text Document"}},
        {[] { return std::make_unique<AnimateAnchor>(); }, 0x2, {"ADBE Text Anchor Point 3D"}},
        {[] { return std::make_unique<AnimatePosition>(); }, 0x4, {"ADBE Text Position 3D"}},
        {[] { return std::make_unique<AnimateScale>(); }, 0x8, {"ADBE Text Scale 3D"}},
        {[] { return std::make_unique<AnimateSkew>(); }, 0x10, {"ADBE Text Skew", "ADBE Text Skew Axis"}},
        {[] { return std::make_unique<AnimateRotation>(); }, 0x20, {"ADBE Text Rotation"}},
        {[] { return std::make_unique<AnimateOpacity>(); }, 0x40, {"ADBE Text Opacity"}},
        {[] { return std::make_unique<AnimateFillColor>(); }, 0x80,
            {"ADBE Text Fill Color", "ADBE Text Fill Opacity", "ADBE Text Fill Hue", "ADBE Text Fill Saturation",
                "ADBE Text Fill Brightness"}},
        {[] { return std::make_unique<AnimateStrokeColor>(); }, 0x100,
            {"ADBE Text Stroke Color", "ADBE Text Stroke Opacity", "ADBE Text Stroke Hue",
                "ADBE Text Stroke Saturation", "ADBE Text Stroke Brightness"}},
        {[] { return std::make_unique<AnimateStrokeWidth>(); }, 0x200, {"ADBE Text Stroke Width"}},
        {[] { return std::make_unique<AnimateTracking>(); }, 0x400,
            {"ADBE Text Tracking Amount", "ADBE Text Track Type"}},
        {[] { return std::make_unique<AnimateLineSpace>(); }, 0x800, {"ADBE Text Line Spacing"}},
    };
    for (const Case& c : cases) {
        auto animation = c.make();
        EXPECT_EQ(static_cast<uint32_t>(animation->type()), c.type);
        // Stops the test on a size mismatch, because the loop below indexes streams() by the
        // length of names.
        ASSERT_EQ(animation->streams().size(), c.names.size()) << c.type;
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(animation->streams()[i]->matchName(), c.names[i]);
            // Only the fill colour (0x80) and stroke colour (0x100) animations start with their
            // streams disabled.
            EXPECT_EQ(animation->streams()[i]->enabled(), c.type != 0x80 && c.type != 0x100) << c.names[i];
        }
        // A new animation counts as changed before it is first sampled, although it has no
        // keyframes.
        EXPECT_TRUE(animation->changed());
        EXPECT_FALSE(animation->hasAnimation());
    }
}

TEST(TextAnimationTest, AmountZeroLeavesTheRecordAndAmountsApply)
{
    PerCharStyle style;
    auto position = std::make_shared<AnimatePosition>();
    position->streams()[0]->setDefaultValue(PropertyValue(Vec3T<float>(10, -4, 7), true));
    auto scale = std::make_shared<AnimateScale>();
    // Scale is given in percent, so 0 on x and y shrinks the character to nothing at full amount.
    scale->streams()[0]->setDefaultValue(PropertyValue(Vec3T<float>(0, 0, 100), false));
    auto rotation = std::make_shared<AnimateRotation>();
    rotation->streams()[0]->setDefaultValue(PropertyValue(30.0));
    auto opacity = std::make_shared<AnimateOpacity>();
    opacity->setOpacity(40);
    auto width = std::make_shared<AnimateStrokeWidth>();
    width->streams()[0]->setDefaultValue(PropertyValue(3.0));
    auto tracking = std::make_shared<AnimateTracking>();
    tracking->streams()[0]->setDefaultValue(PropertyValue(20.0));
    auto lines = std::make_shared<AnimateLineSpace>();
    lines->streams()[0]->setDefaultValue(PropertyValue(Vec2T<float>(2, 6), false));
    std::vector<std::shared_ptr<BaseAnimation>> all = {position, scale, rotation, opacity, width, tracking, lines};
    for (auto& a : all) {
        // applyTo works from the cached sample, so the defaults set above must be sampled first.
        a->prepareForFrame(kZero);
        AnimationData record;
        const AnimationData before = record;
        a->applyTo(record, 0.0f, 1.0f, style);
        EXPECT_TRUE(sameBytes(record, before)) << a->type();
    }

    AnimationData record;
    // Amount and ratio both multiply the offset: 10 * 0.5 * 2 = 10 and -4 * 0.5 * 2 = -4.
    EXPECT_EQ(position->applyTo(record, 0.5f, 2.0f, style), BaseAnimation::kMarkData);
    EXPECT_FLOAT_EQ(record.position.x, 10.0f);
    EXPECT_FLOAT_EQ(record.position.y, -4.0f);
    scale->applyTo(record, 1.0f, 1.0f, style);
    EXPECT_FLOAT_EQ(record.scale.x, 0.0f);
    // Needs a fresh record: scale multiplies what is already there, and the shared record's x is
    // now 0. From 1, half the amount gives 1 + (0 - 1) * 0.5 = 0.5.
    AnimationData half;
    scale->applyTo(half, 0.5f, 1.0f, style);
    EXPECT_FLOAT_EQ(half.scale.x, 0.5f);
    EXPECT_FLOAT_EQ(half.scale.y, 0.5f);
    rotation->applyTo(record, 0.5f, 1.0f, style);
    EXPECT_FLOAT_EQ(record.rotation, 15.0f);
    // Opacity moves from the record's 1 toward 40 percent: 1 + (0.4 - 1) * 0.5 = 0.7.
    opacity->applyTo(record, 0.5f, 1.0f, style);
    EXPECT_FLOAT_EQ(record.opacity, 0.7f);
    // The ratio applies to the width as it does to position: 3 * 0.5 * 2 = 3.
    width->applyTo(record, 0.5f, 2.0f, style);
    EXPECT_DOUBLE_EQ(record.strokeWidth, 3.0);
    // With the track type left at its default, the amount of 20 is split evenly, 10 on each side.
    // Tracking returns the layout mark where position returned the data mark.
    EXPECT_EQ(tracking->applyTo(record, 1.0f, 1.0f, style), BaseAnimation::kMarkLayout);
    EXPECT_FLOAT_EQ(record.tracking.x, 10.0f);
    EXPECT_FLOAT_EQ(record.tracking.y, 10.0f);
    EXPECT_EQ(lines->applyTo(record, 1.0f, 0.5f, style), BaseAnimation::kMarkLayout);
    EXPECT_FLOAT_EQ(record.lineSpacing.y, 3.0f);

    // An opacity equal to the record's leaves it untouched.
    AnimationData same;
    same.opacity = 0.4f;
    const AnimationData copy = same;
    opacity->applyTo(same, 0.3f, 1.0f, style);
    EXPECT_TRUE(sameBytes(same, copy));
    EXPECT_FALSE(opacity->changed()) << "readValue clears the flag";
}

TEST(TextAnimationTest, ColourOffsetsAndDisabledStreams)
{
    struct Case {
        const char* what;
        ColorT<float> base;
        // Hue is an offset in degrees; saturation and brightness are offsets in percent, so 50
        // adds 0.5.
        double hue, saturation, brightness;
        float amount;
        ColorT<float> expected;
    };
    // Red has hue 0, so -90 wraps to 270, which is (0.5, 0, 1). White has no saturation and takes
    // hue 0, so adding 0.5 pulls green and blue down to 0.5. Black has brightness 0, so no hue can
    // show.
    const Case cases[] = {
        {"red turned by -90 degrees", {1, 0, 0, 1}, -90, 0, 0, 1, {0.5f, 0, 1, 1}},
        {"white gains saturation from hue 0", {1, 1, 1, 1}, 0, 50, 0, 1, {1, 0.5f, 0.5f, 1}},
        {"no offsets keep the colour", {0.2f, 0.4f, 0.6f, 1}, 0, 0, 0, 1, {0.2f, 0.4f, 0.6f, 1}},
        {"black stays black", {0, 0, 0, 1}, 90, 0, 0, 1, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimateFillColor fill;
        // A zero offset leaves its stream disabled, so the row without offsets runs with all five
        // streams off.
        if (c.hue != 0) {
            setNumber(fill.hueStream(), c.hue);
        }
        if (c.saturation != 0) {
            setNumber(fill.saturationStream(), c.saturation);
        }
        if (c.brightness != 0) {
            setNumber(fill.brightnessStream(), c.brightness);
        }
        fill.prepareForFrame(kZero);
        const ColorT<float> out = fill.readValue(c.base, c.amount);
        expectColor(out, c.expected.r, c.expected.g, c.expected.b, c.expected.a);
    }

    // All five streams disabled: the style's colour, with alpha moving toward 1.
    AnimateFillColor idle;
    idle.prepareForFrame(kZero);
    PerCharStyle style;
    // Packed as alpha, red, green, blue from the top byte down. The alpha of 0x80 does not
    // survive: at full amount it reaches 1.
    style.fillColor = 0x80336699u;
    AnimationData record;
    idle.applyTo(record, 1.0f, 1.0f, style);
    expectColor(record.fillColor, 0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f);

    // An enabled colour blends with the amount.
    AnimateStrokeColor stroke;
    stroke.colorStream()->setEnable(true);
    stroke.colorStream()->setDefaultValue(PropertyValue(ColorT<float>(0, 0, 1, 1)));
    stroke.prepareForFrame(kZero);
    AnimationData strokeRecord;
    strokeRecord.strokeColor = ColorT<float>(1, 0, 0, 1);
    // The blend starts from the record's own red, not from the style: 1 * 0.75 red remains and
    // 0.25 blue comes in.
    stroke.applyTo(strokeRecord, 0.25f, 1.0f, style);
    expectColor(strokeRecord.strokeColor, 0.75f, 0, 0.25f, 1);
}

TEST(TextAnimationTest, TrackingTypesScaleReadAndCopies)
{
    AnimateTracking tracking;
    tracking.streams()[0]->setDefaultValue(PropertyValue(20.0));
    // Type 3 puts the whole amount in y and type 2 puts it in x.
    tracking.streams()[1]->setDefaultValue(PropertyValue(3.0));
    tracking.prepareForFrame(kZero);
    EXPECT_EQ(tracking.readValue(), Vec2T<float>(0, 20));
    tracking.streams()[1]->setDefaultValue(PropertyValue(2.0));
    tracking.prepareForFrame(kZero);
    EXPECT_EQ(tracking.readValue(), Vec2T<float>(20, 0));
    // Relies on the type 2 sampling just before it, whose (20, 0) is the pair that stays cached.
    tracking.streams()[1]->setDefaultValue(PropertyValue(4.0));
    tracking.prepareForFrame(kZero);
    EXPECT_EQ(tracking.readValue(), Vec2T<float>(20, 0)) << "an unknown type keeps the last pair";

    AnimateScale fresh;
    // Read without any sampling, scale yields its neutral factor of 1.
    EXPECT_EQ(fresh.readValue(), Vec2T<float>(1, 1));

    AnimateRotation rotation;
    rotation.streams()[0]->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
    // Keyframe times are in milliseconds while TimeUnit takes seconds, so this key lies exactly at
    // the 1.0 sampled below.
    rotation.streams()[0]->addKeyframe(1000, PropertyValue(90.0), kInterpolatorLinear);
    EXPECT_TRUE(rotation.hasAnimation());
    rotation.prepareForFrame(TimeUnit(1.0, 30.0));
    EXPECT_FLOAT_EQ(rotation.readValue(), 90.0f);
    const AnimateRotation copy(rotation);
    // A copy carries the keyframes but not the sampled 90. It must be prepared before its value
    // means anything, which is why it reports itself as changed.
    AnimateRotation copied(copy);
    EXPECT_TRUE(copied.changed());
    EXPECT_TRUE(copied.hasAnimation()) << "keyframes are copied";
    EXPECT_FLOAT_EQ(copied.readValue(), 0.0f) << "cached values return to the initial value";

    AnimateFillColor fill;
    fill.hueStream()->setEnable(true);
    const AnimateFillColor fillCopy(fill);
    // The enabled state is copied stream by stream: hue stays on and colour stays off.
    EXPECT_TRUE(fillCopy.hueStream()->enabled());
    EXPECT_FALSE(fillCopy.colorStream()->enabled());

    AnimateDocument document;
    TextDocument d;
    d.maxCount = 9;
    document.setContent(d);
    document.prepareForFrame(kZero);
    EXPECT_EQ(document.readValue().maxCount, 9u);
    EXPECT_FALSE(document.changed());
    // Neither the time nor the content differs from the first call, yet the flag goes up again.
    document.prepareForFrame(kZero);
    EXPECT_TRUE(document.changed()) << "every sampling marks the document changed";
}
