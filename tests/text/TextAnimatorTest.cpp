/*
 * Exercises animators, which pair animations with selectors, and the groups that add timing and a
 * text size to them. PrepareTextAnimatorGroups samples the groups at a frame time, settles their
 * visibility and reports which animation types they hold. ApplyTextAnimatorGroups then rebuilds
 * one record per character of the layout, running the groups in order, and returns marks telling
 * whether data or layout changed. Preparation has to come first, as an unprepared group
 * contributes nothing. Changed flags carry over between frames, so several tests depend on the
 * exact sequence of prepare and apply calls.
 */
#include "SelectorTestSupport.h"

#include "core/TimeUnit.h"
#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/ProgressInterpolator.h"
#include "properties/PropertyValue.h"
#include "text/TextAnimator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace NQVideoEngine::Core;
using SelectorTestSupport::layoutOf;

namespace {
// Builds a constant position without keyframes. The value reaches readValue only after the
// animation, or an animator or group holding it, has been prepared.
std::shared_ptr<AnimatePosition> positionOf(float x, float y)
{
    auto position = std::make_shared<AnimatePosition>();
    position->streams()[0]->setDefaultValue(PropertyValue(Vec3T<float>(x, y, 0), true));
    return position;
}

// An animator whose position runs linearly from (0, 0) at 0 s to (40, 0) at 4 s.
std::shared_ptr<TextAnimator> movingAnimator()
{
    auto animator = std::make_shared<TextAnimator>();
    auto position = std::make_shared<AnimatePosition>();
    position->streams()[0]->addKeyframe(0, PropertyValue(Vec3T<float>(0, 0, 0), true), kInterpolatorLinear);
    // Key times are milliseconds, so 4000 is the 4 s mark and x grows by 10 per second.
    position->streams()[0]->addKeyframe(4000, PropertyValue(Vec3T<float>(40, 0, 0), true), kInterpolatorLinear);
    animator->addAnimation(position);
    return animator;
}

// Leaves the group's timing off, so it is visible at whatever time it is prepared for.
std::shared_ptr<TextAnimatorGroup> groupWith(const std::shared_ptr<TextAnimator>& animator)
{
    auto group = std::make_shared<TextAnimatorGroup>();
    group->addTextAnimator(animator);
    return group;
}
} // namespace

TEST(TextAnimatorTest, StreamTreeAndAnimationReplacement)
{
    TextAnimator animator;
    EXPECT_EQ(animator.rootStream()->matchName(), "ADBE Text Animator");
    const auto children = animator.rootStream()->streams();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_NE(animator.rootStream()->stream("ADBE Text Selectors"), nullptr);
    EXPECT_EQ(animator.rootStream()->stream("ADBE Text Animator Properties"), animator.properties());
    // An animator without animations is not valid; adding one makes it so.
    EXPECT_FALSE(animator.isValid());

    auto first = positionOf(1, 2);
    auto second = positionOf(3, 4);
    EXPECT_EQ(animator.addAnimation(first), BaseAnimation::kPosition);
    // An animator holds one animation per type. Adding a second position replaces the first and
    // swaps its stream in the properties group, so the stream count stays at 1 instead of growing
    // to 2.
    EXPECT_EQ(animator.addAnimation(second), BaseAnimation::kPosition);
    EXPECT_EQ(animator.getAnimation(BaseAnimation::kPosition), second);
    EXPECT_EQ(animator.properties()->streamSize(), 1u);
    EXPECT_EQ(animator.properties()->stream("ADBE Text Position 3D"), second->streams()[0]);
    EXPECT_TRUE(animator.isValid());

    animator.addAnimation(std::make_shared<AnimateOpacity>());
    animator.removeAnimation(BaseAnimation::kPosition);
    EXPECT_EQ(animator.getAnimation(BaseAnimation::kPosition), nullptr);
    EXPECT_EQ(animator.properties()->stream("ADBE Text Position 3D"), nullptr);
    EXPECT_EQ(animator.properties()->streamSize(), 1u);
    // The position bit stays in the mask after the removal, so a set bit does not guarantee that
    // getAnimation returns an animation of that type.
    EXPECT_EQ(animator.typeMask(), BaseAnimation::kPosition | BaseAnimation::kOpacity);
}

TEST(TextAnimatorTest, CopyIsDeep)
{
    TextAnimator source;
    source.addAnimation(positionOf(10, 0));
    source.addAnimation(std::make_shared<AnimateFillColor>());
    source.selectorMixer()->addSelector(std::make_shared<SelectorRange>());

    TextAnimator copy(source);
    ASSERT_EQ(copy.animations().size(), 2u);
    // The animations must be separate objects, otherwise editing the copy would also move the
    // source's text.
    EXPECT_NE(copy.getAnimation(BaseAnimation::kPosition), source.getAnimation(BaseAnimation::kPosition));
    // The clone has to keep its derived type; a plain BaseAnimation would lose the fill colour
    // behaviour.
    EXPECT_NE(dynamic_cast<AnimateFillColor*>(copy.getAnimation(BaseAnimation::kFillColor).get()), nullptr);
    EXPECT_EQ(copy.selectorMixer()->selectors().size(), 1u);
    EXPECT_NE(copy.selectorMixer(), source.selectorMixer());
    EXPECT_EQ(copy.properties()->streamSize(), source.properties()->streamSize());

    // Changes the copy and then samples the source, which must still read 10 and not 99. This
    // would fail if the two shared a stream even though the animation objects differ.
    copy.getAnimation(BaseAnimation::kPosition)
        ->streams()[0]
        ->setDefaultValue(PropertyValue(Vec3T<float>(99, 0, 0), true));
    source.prepareForFrame(TimeUnit(0.0, 30.0));
    auto position = std::static_pointer_cast<AnimatePosition>(source.getAnimation(BaseAnimation::kPosition));
    EXPECT_FLOAT_EQ(position->readValue().x, 10.0f);
}

TEST(TextAnimatorGroupTest, UserDataTiming)
{
    // Start 2 s, display 3 s, speed 2, total 4 s; the animator's position is 10 px per local second.
    struct Case {
        bool loop;
        double time;
        bool visible;
        double local;
    };
    // Local time is (time - 2) * 2. At 2.5 s that is 1. At 4.5 s it is 5, which is held at the
    // total of 4, or wraps to 1 when looping. The visible span includes its start at 2 s but not
    // its end at 2 + 3 = 5 s.
    const Case cases[] = {
        {false, 1.5, false, 0},
        {false, 2.5, true, 1.0},
        {false, 4.5, true, 4.0},
        {false, 5.0, false, 0},
        {true, 4.5, true, 1.0},
        {true, 2.0, true, 0.0},
    };
    for (const Case& c : cases) {
        auto animator = movingAnimator();
        TextAnimatorGroup group;
        group.addTextAnimator(animator);
        group.setUserDataEnable(true);
        // Set before the display duration and the speed, because setting the total duration resets
        // both of them.
        group.setTotalDuration(4);
        group.setStartTime(2);
        group.setDisplayDuration(3);
        group.setSpeed(2);
        group.setLoop(c.loop);
        group.prepareForFrame(TimeUnit(c.time, 30.0));
        // isVisible reports the outcome of the last preparation, while isVisibleAtTime works out
        // the answer for the time it is given. Both must agree.
        EXPECT_EQ(group.isVisible(), c.visible) << c.time;
        EXPECT_EQ(group.isVisibleAtTime(c.time), c.visible) << c.time;
        if (c.visible) {
            EXPECT_NEAR(group.localTime(), c.local, 1e-9) << c.time;
            // Shows that the animator is sampled at local time rather than frame time: at 4.5 s
            // with looping, x is 10, not 45 or 40.
            auto position = std::static_pointer_cast<AnimatePosition>(animator->getAnimation(BaseAnimation::kPosition));
            EXPECT_NEAR(position->readValue().x, c.local * 10.0, 1e-3) << c.time;
        }
    }
}

TEST(TextAnimatorGroupTest, TimingOffAndDurationResets)
{
    TextAnimatorGroup group;
    // A group that has not been prepared is not visible.
    EXPECT_FALSE(group.isVisible());
    group.addTextAnimator(movingAnimator());
    group.prepareForFrame(TimeUnit(3.0, 30.0));
    EXPECT_TRUE(group.isVisible());
    // With user timing off, local time is simply the frame time and no time is out of range, not
    // even a negative one.
    EXPECT_DOUBLE_EQ(group.localTime(), 3.0);
    EXPECT_TRUE(group.isVisibleAtTime(-100.0));

    group.setSpeed(3);
    group.setDisplayDuration(1);
    // Setting the total duration discards the two values above: speed goes from 3 back to 1 and
    // display duration from 1 to the new total of 3.
    group.setTotalDuration(3);
    EXPECT_FLOAT_EQ(group.speed(), 1.0f);
    EXPECT_DOUBLE_EQ(group.displayDuration(), 3.0);

    group.setStartTime(5);
    group.setSpeed(2);
    group.setDisplayDuration(1);
    // Start time and speed return to 0 and 1, while the display duration returns to the total
    // duration of 3, which itself survives the reset.
    group.resetUserData();
    EXPECT_DOUBLE_EQ(group.startTime(), 0.0);
    EXPECT_DOUBLE_EQ(group.displayDuration(), 3.0);
    EXPECT_FLOAT_EQ(group.speed(), 1.0f);
}

TEST(TextAnimatorGroupTest, InsertAtIndexAndCopy)
{
    TextAnimatorGroup group;
    auto a = movingAnimator();
    auto b = movingAnimator();
    auto c = std::make_shared<TextAnimator>();
    c->addAnimation(std::make_shared<AnimateOpacity>());
    group.addTextAnimator(a);
    // An index past the end appends: the group holds one animator here, so 5 places b second.
    group.addTextAnimator(b, 5);
    // Returns the types of the animator being added, not of the whole group, which already holds
    // position animations.
    EXPECT_EQ(group.addTextAnimator(c, 0), BaseAnimation::kOpacity);
    ASSERT_EQ(group.animationSize(), 3u);
    EXPECT_EQ(group.animations()[0], c);
    EXPECT_EQ(group.animations()[1], a);
    EXPECT_EQ(group.animations()[2], b);
    // The stream tree must keep the same order as the animator list, so an insertion at the front
    // has to shift both.
    EXPECT_EQ(group.rootStream()->stream(0), c->rootStream());
    EXPECT_EQ(group.rootStream()->stream(2), b->rootStream());
    EXPECT_EQ(group.typeMask(), BaseAnimation::kPosition | BaseAnimation::kOpacity);

    group.setName("title");
    group.setTextSize(40);
    group.setUserDataEnable(true);
    group.setTotalDuration(2);
    group.setLoop(true);
    // The copy clones its animators and rebuilds the stream tree, and also carries the name, text
    // size, timing settings and type mask.
    TextAnimatorGroup copy(group);
    ASSERT_EQ(copy.animationSize(), 3u);
    EXPECT_NE(copy.animations()[0], c);
    EXPECT_NE(copy.animations()[0]->getAnimation(BaseAnimation::kOpacity), nullptr);
    EXPECT_EQ(copy.rootStream()->streamSize(), 3u);
    EXPECT_EQ(copy.name(), "title");
    EXPECT_EQ(copy.textSize(), 40);
    EXPECT_TRUE(copy.userDataEnabled());
    EXPECT_DOUBLE_EQ(copy.totalDuration(), 2.0);
    EXPECT_TRUE(copy.loop());
    EXPECT_EQ(copy.typeMask(), group.typeMask());
}

TEST(TextAnimatorGroupTest, ValidityAndDisabledAnimators)
{
    auto empty = std::make_shared<TextAnimator>();
    auto group = groupWith(empty);
    EXPECT_FALSE(group->isValid());

    // Starts at a value the call cannot leave by accident, so the 0 below proves that the mask was
    // written.
    int32_t mask = -1;
    std::vector<std::shared_ptr<TextAnimatorGroup>> groups{group};
    // The group holds only an empty animator, so there is nothing to prepare. It stays hidden,
    // which the next step relies on.
    EXPECT_FALSE(PrepareTextAnimatorGroups(groups, TimeUnit(1.0, 30.0), &mask));
    EXPECT_EQ(mask, 0);
    EXPECT_FALSE(group->isVisible());

    // A never-prepared group adds nothing even once it holds an animator.
    auto moving = std::make_shared<TextAnimator>();
    moving->addAnimation(positionOf(10, 0));
    group->addTextAnimator(moving);
    std::vector<AnimationData> records;
    // Records are still created for both characters, left at their defaults.
    ApplyTextAnimatorGroups(groups, layoutOf("ab"), 20, records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_FLOAT_EQ(records[0].position.x, 0.0f);

    EXPECT_TRUE(group->isValid());
    EXPECT_TRUE(PrepareTextAnimatorGroups(groups, TimeUnit(1.0, 30.0), &mask));
    EXPECT_EQ(mask, BaseAnimation::kPosition);
    ApplyTextAnimatorGroups(groups, layoutOf("ab"), 20, records);
    // The animator has no selector, so each character gets the full offset.
    EXPECT_FLOAT_EQ(records[1].position.x, 10.0f);

    // Disabled: skipped in validity, preparation, changed() and application.
    moving->rootStream()->setEnable(false);
    EXPECT_FALSE(group->isValid());
    group->prepareForFrame(TimeUnit(1.0, 30.0));
    moving->getAnimation(BaseAnimation::kPosition)
        ->streams()[0]
        ->setDefaultValue(PropertyValue(Vec3T<float>(30, 0, 0), true));
    // The position now differs from its last sample, but a disabled animator is not sampled, so
    // its changed flag stays down.
    group->prepareForFrame(TimeUnit(1.0, 30.0));
    EXPECT_FALSE(moving->changed());
    EXPECT_FALSE(group->changed());
    ApplyTextAnimatorGroups(groups, layoutOf("ab"), 20, records);
    // The records vector still held 10 from the previous application. Getting 0 shows that records
    // are rebuilt from defaults on each call and do not accumulate.
    EXPECT_FLOAT_EQ(records[1].position.x, 0.0f);
}

TEST(TextAnimatorGroupTest, SizeRatioScalesOffsetsOnly)
{
    auto animator = std::make_shared<TextAnimator>();
    animator->addAnimation(positionOf(10, 5));
    auto scale = std::make_shared<AnimateScale>();
    scale->streams()[0]->setDefaultValue(PropertyValue(Vec3T<float>(50, 50, 100), false));
    animator->addAnimation(scale);
    auto tracking = std::make_shared<AnimateTracking>();
    animator->addAnimation(tracking);
    auto group = groupWith(animator);
    // The size the offsets were designed for. With user data on, applying at size 80 gives a ratio
    // of 80 / 40 = 2; with it off, the ratio stays 1.
    group->setTextSize(40);

    struct Case {
        bool userData;
        float ratio;
    };
    for (const Case& c : {Case{false, 1.0f}, Case{true, 2.0f}}) {
        group->setUserDataEnable(c.userData);
        std::vector<std::shared_ptr<TextAnimatorGroup>> groups{group};
        PrepareTextAnimatorGroups(groups, TimeUnit(0.0, 30.0), nullptr);
        std::vector<AnimationData> records;
        ApplyTextAnimatorGroups(groups, layoutOf("a"), 80, records);
        ASSERT_EQ(records.size(), 1u);
        // The position becomes (20, 10) at ratio 2, while the scale stays at 0.5 because it is a
        // factor and not a length.
        EXPECT_FLOAT_EQ(records[0].position.x, 10.0f * c.ratio) << c.userData;
        EXPECT_FLOAT_EQ(records[0].position.y, 5.0f * c.ratio) << c.userData;
        EXPECT_FLOAT_EQ(records[0].scale.x, 0.5f) << c.userData;
    }
}

TEST(TextAnimatorGroupTest, PositionAndOpacityPerCharacterAtThreeTimes)
{
    // A ramp-up selector over four characters; position x runs 0 -> 40 and opacity 100 -> 0 over 0 to 2 s.
    auto animator = std::make_shared<TextAnimator>();
    auto position = std::make_shared<AnimatePosition>();
    position->streams()[0]->addKeyframe(0, PropertyValue(Vec3T<float>(0, 0, 0), true), kInterpolatorLinear);
    position->streams()[0]->addKeyframe(2000, PropertyValue(Vec3T<float>(40, 0, 0), true), kInterpolatorLinear);
    animator->addAnimation(position);
    auto opacity = std::make_shared<AnimateOpacity>();
    opacity->streams()[0]->addKeyframe(0, PropertyValue(100.0), kInterpolatorLinear);
    opacity->streams()[0]->addKeyframe(2000, PropertyValue(0.0), kInterpolatorLinear);
    animator->addAnimation(opacity);
    auto selector = std::make_shared<SelectorRange>();
    // The ramp is evaluated at each character's centre, so four characters get amounts (i + 0.5) /
    // 4: 0.125, 0.375, 0.625 and 0.875.
    selector->setShape(SelectorRange::kRampUp);
    animator->selectorMixer()->addSelector(selector);
    std::vector<std::shared_ptr<TextAnimatorGroup>> groups{groupWith(animator)};

    struct Case {
        double time;
        float x[4];
        float opacity[4];
    };
    // At 1 s the animated values are x = 20 and opacity 50 percent. The first character gets 20 *
    // 0.125 = 2.5 and 1 + (0.5 - 1) * 0.125 = 0.9375. At 2 s they are 40 and 0, so the last
    // character gets 35 and 0.125.
    const Case cases[] = {
        {0.0, {0, 0, 0, 0}, {1, 1, 1, 1}},
        {1.0, {2.5f, 7.5f, 12.5f, 17.5f}, {0.9375f, 0.8125f, 0.6875f, 0.5625f}},
        {2.0, {5, 15, 25, 35}, {0.875f, 0.625f, 0.375f, 0.125f}},
    };
    const auto layout = layoutOf("abcd");
    for (const Case& c : cases) {
        PrepareTextAnimatorGroups(groups, TimeUnit(c.time, 30.0), nullptr);
        std::vector<AnimationData> records;
        ApplyTextAnimatorGroups(groups, layout, 20, records);
        // Guards the fixed indexing of four records in the loop below.
        ASSERT_EQ(records.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(records[i].position.x, c.x[i], 1e-4) << c.time << " char " << i;
            EXPECT_NEAR(records[i].opacity, c.opacity[i], 1e-4) << c.time << " char " << i;
        }
    }
}

TEST(TextAnimatorGroupTest, ChangeMarksAndLineFeeds)
{
    auto animator = std::make_shared<TextAnimator>();
    animator->addAnimation(positionOf(10, 0));
    auto tracking = std::make_shared<AnimateTracking>();
    animator->addAnimation(tracking);
    auto selector = std::make_shared<SelectorRange>();
    animator->selectorMixer()->addSelector(selector);
    std::vector<std::shared_ptr<TextAnimatorGroup>> groups{groupWith(animator)};
    // The line feed occupies record 1 but receives no animation, so b is at index 2.
    const auto layout = layoutOf("a\nb");
    std::vector<AnimationData> records;

    // First application: everything is fresh.
    PrepareTextAnimatorGroups(groups, TimeUnit(0.0, 30.0), nullptr);
    // Position contributes the data mark and tracking the layout mark. Applying also clears the
    // changed flags, which the next step depends on.
    EXPECT_EQ(
        ApplyTextAnimatorGroups(groups, layout, 20, records), BaseAnimation::kMarkData | BaseAnimation::kMarkLayout);
    EXPECT_FLOAT_EQ(records[0].position.x, 10.0f);
    EXPECT_FLOAT_EQ(records[1].position.x, 0.0f);
    EXPECT_FLOAT_EQ(records[2].position.x, 10.0f);

    // Nothing moved: no marks.
    EXPECT_FALSE(PrepareTextAnimatorGroups(groups, TimeUnit(0.5, 30.0), nullptr));
    EXPECT_EQ(ApplyTextAnimatorGroups(groups, layout, 20, records), 0);

    // Only the selector moved: tracking re-lays out and the frame's data is marked.
    selector->percentEndStream()->setDefaultValue(PropertyValue(50.0));
    EXPECT_TRUE(PrepareTextAnimatorGroups(groups, TimeUnit(0.5, 30.0), nullptr));
    EXPECT_EQ(
        ApplyTextAnimatorGroups(groups, layout, 20, records), BaseAnimation::kMarkData | BaseAnimation::kMarkLayout);
    EXPECT_FLOAT_EQ(records[0].position.x, 10.0f);
    EXPECT_FLOAT_EQ(records[2].position.x, 0.0f);

    // Only the position moved: data, no layout.
    animator->getAnimation(BaseAnimation::kPosition)
        ->streams()[0]
        ->setDefaultValue(PropertyValue(Vec3T<float>(20, 0, 0), true));
    PrepareTextAnimatorGroups(groups, TimeUnit(0.5, 30.0), nullptr);
    // Tracking is still applied, but neither its value nor the selector changed, so it adds no
    // layout mark.
    EXPECT_EQ(ApplyTextAnimatorGroups(groups, layout, 20, records), BaseAnimation::kMarkData);
}

TEST(TextAnimatorGroupTest, LaterGroupsBuildOnEarlierRecords)
{
    auto halve = std::make_shared<TextAnimator>();
    auto scale = std::make_shared<AnimateScale>();
    scale->streams()[0]->setDefaultValue(PropertyValue(Vec3T<float>(50, 50, 100), false));
    halve->addAnimation(scale);
    auto fade = std::make_shared<TextAnimator>();
    auto opacity = std::make_shared<AnimateOpacity>();
    opacity->setOpacity(50);
    fade->addAnimation(opacity);
    auto hidden = std::make_shared<TextAnimator>();
    hidden->addAnimation(positionOf(100, 0));
    auto hiddenGroup = groupWith(hidden);
    hiddenGroup->setUserDataEnable(true);
    // Preparing at 0 s falls before this start, which keeps the group hidden and its offset of 100
    // out of the result.
    hiddenGroup->setStartTime(10);

    // The same halving animator sits in the first and last groups, so one shared object is
    // prepared and applied twice in a pass.
    std::vector<std::shared_ptr<TextAnimatorGroup>> groups{
        groupWith(halve), hiddenGroup, groupWith(fade), groupWith(halve)};
    PrepareTextAnimatorGroups(groups, TimeUnit(0.0, 30.0), nullptr);
    std::vector<AnimationData> records;
    ApplyTextAnimatorGroups(groups, layoutOf("a"), 20, records);
    // Each group works on the record left by the one before it: 1 * 0.5 * 0.5 = 0.25. The fade in
    // between changes only opacity, and the hidden group does not break the chain.
    EXPECT_FLOAT_EQ(records[0].scale.x, 0.25f);
    EXPECT_FLOAT_EQ(records[0].opacity, 0.5f);
    EXPECT_FLOAT_EQ(records[0].position.x, 0.0f);
}
