/*
 * Checks how a layer converts time between its parent composition, its own local time and its
 * source, and how its timing reacts when the composition is lengthened or shortened. The fixture
 * holds one composition, and a helper fills it with layers described in plain seconds. The tests
 * then change stretch, extension data or duration and compare the converted times with values
 * worked out by hand. Order matters for extension data: it remembers the layer's layout at the
 * moment it is first set, so a test changes the duration after that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TreeTestUtil.h"
#include "properties/KeyframeStream.h"
#include "support/LogCapture.h"
#include "tree/LayerTimeExtendData.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"

using namespace NQVideoEngine::Core;

namespace {

const double kFps = 30.0;

// The frame rate travels with the value: StretchAndTimeMap expects a converted time to report 30
// fps too.
TimeUnit sec(double s)
{
    return TimeUnit(s, kFps);
}

// Head and tail are seconds of local time, not parent time. A layer of 10 s in the parent with
// stretch 2 has only 5 s to share between them. A separation of 1 ties the source time to the
// composition's current time, as SourceTime shows.
std::shared_ptr<LayerTimeExtendData> extendData(int type, double head, double tail, int separation = 0)
{
    auto data = std::make_shared<LayerTimeExtendData>();
    data->type = type;
    data->inExtent = head;
    data->outExtent = tail;
    data->separation = separation;
    return data;
}

class LayerTimingTest : public testing::Test {
protected:
    // Duration is measured in parent time and may be negative; the layer then reaches back from
    // its in point. An in point of 5 with a duration of -2 covers 3 s to 5 s.
    RenderLayer* addLayer(double start, double in, double duration, double stretch = 1.0)
    {
        auto* layer = new RenderLayer(&comp, RenderLayer::kKindAV);
        layer->setStretch(stretch);
        layer->setLayerStartTime(sec(start));
        layer->setLayerInPoint(sec(in));
        layer->setLayerDuration(sec(duration));
        comp.addLayer(layer, false, LayerGroupContent);
        return layer;
    }

    // googletest builds a new fixture object for each test, so a current time or duration set here
    // does not carry over to the next one.
    RenderComp comp{nullptr, 1920, 1080, 600, "comp"};
};

} // namespace

TEST_F(LayerTimingTest, StretchAndTimeMap)
{
    // Local time is (parent - start) / stretch, so parent 5 gives (5 - 1) / 2 = 2. The out point
    // is in + duration = 11, because stretch does not scale the duration.
    RenderLayer* layer = addLayer(1, 1, 10, 2.0);
    EXPECT_NEAR(layer->parentTimeToLocalTime(sec(5)).seconds(), 2.0, 1e-9);
    EXPECT_NEAR(layer->localTimeToParentTime(sec(2)).seconds(), 5.0, 1e-9);
    EXPECT_DOUBLE_EQ(layer->parentTimeToLocalTime(sec(5)).fps(), kFps);
    EXPECT_NEAR(layer->layerOutPoint().seconds(), 11.0, 1e-9);
    layer->offsetLayerTime(sec(0.5));
    EXPECT_NEAR(layer->layerStartTime().seconds(), 1.5, 1e-9);
    EXPECT_NEAR(layer->layerInPoint().seconds(), 1.5, 1e-9);
    EXPECT_NEAR(layer->layerDuration().seconds(), 10.0, 1e-9);

    // The map: parent time after the in point (ms) -> local seconds, here twice as fast.
    RenderLayer* mapped = addLayer(0, 1, 10);
    auto map = std::make_shared<KeyframeStream>("map", "map", PropertyValue::kOneD);
    map->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
    map->addKeyframe(4000, PropertyValue(8.0), kInterpolatorLinear);
    mapped->setStretchStream(map);
    // Before the in point at 1 s the map is not applied, so 0.5 stays 0.5. Parent 3 s is 2000 ms
    // after the in point, where the map gives 4 s.
    const struct {
        double parent, local;
    } cases[] = {{0.5, 0.5}, {1.0, 0.0}, {2.0, 2.0}, {3.0, 4.0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(mapped->parentTimeToLocalTime(sec(c.parent)).seconds(), c.local, 1e-6) << c.parent;
    }
    ASSERT_TRUE(mapped->inverseTimeMap());
    // The way back adds the in point again: local 4 s lies 2 s into the map, plus 1 s. Removing
    // the stream must drop the inverse too, or later conversions would use a stale map.
    EXPECT_NEAR(mapped->localTimeToParentTime(sec(4.0)).seconds(), 3.0, 1e-6);
    mapped->setStretchStream(nullptr);
    EXPECT_FALSE(mapped->inverseTimeMap());
}

TEST_F(LayerTimingTest, TimeExtensionOfEachKind)
{
    // Between head and tail lie 10 - 2 - 3 = 5 s, which must fill 15 s after lengthening. Stretch
    // slows them down: parent 12 gives 2 + 10 * 5 / 15 = 5.333. TimeLoop repeats them: parent 9
    // gives 2 + fmod(7, 5) = 4. The tail stays tied to the end, so Stretch at 18, 1 s into the
    // tail, gives 7 + 1 = 8. OneShot holds just under 7, where the tail begins, and Custom leaves
    // the time as it is.
    const struct {
        int type;
        double head, tail;
        double parent, local;
    } cases[] = {
        // Laid out over 10 s with a 2 s head and a 3 s tail, then lengthened to 20 s.
        {LayerTimeExtendData::Stretch, 2, 3, 1, 1},
        {LayerTimeExtendData::Stretch, 2, 3, 12, 2 + 10.0 * 5 / 15},
        {LayerTimeExtendData::Stretch, 2, 3, 18, 8},
        {LayerTimeExtendData::TimeLoop, 2, 3, 12, 2},
        {LayerTimeExtendData::TimeLoop, 2, 3, 9, 4},
        {LayerTimeExtendData::TimeLoop, 2, 3, 19.5, 9.5},
        {LayerTimeExtendData::OneShot, 2, 3, 12, 6.999},
        {LayerTimeExtendData::OneShot, 2, 3, 6, 6},
        {LayerTimeExtendData::Custom, 2, 3, 12, 12},
        // No middle to loop: the layer plays on as laid out instead of taking fmod(x, 0).
        {LayerTimeExtendData::TimeLoop, 4, 6, 12, 12},
        {LayerTimeExtendData::TimeLoop, 4, 6, 3, 3},
    };
    for (const auto& c : cases) {
        RenderLayer* layer = addLayer(0, 0, 10);
        ASSERT_TRUE(layer->setTimeExtendData(extendData(c.type, c.head, c.tail)));
        // This has to follow setTimeExtendData. Set earlier, 20 s would become the remembered
        // layout and there would be nothing to extend.
        layer->setLayerDuration(sec(20));
        const double local = layer->parentTimeToLocalTime(sec(c.parent)).seconds();
        EXPECT_FALSE(std::isnan(local));
        EXPECT_NEAR(local, c.local, 1e-6) << "type " << c.type << " at " << c.parent;
    }
}

TEST_F(LayerTimingTest, ExtensionDataMustFitTheLayer)
{
    // In local time the in point is 2 / 2 = 1 and the duration 10 / 2 = 5. A head of 2 and a tail
    // of 3 therefore just fit, and 3.001 is already too much.
    RenderLayer* layer = addLayer(0, 2, 10, 2.0);
    EXPECT_TRUE(layer->setTimeExtendData(extendData(LayerTimeExtendData::Stretch, 2, 3)));
    EXPECT_DOUBLE_EQ(layer->localInPoint(), 1.0);
    EXPECT_DOUBLE_EQ(layer->localDuration(), 5.0);
    EXPECT_FALSE(layer->setTimeExtendData(extendData(LayerTimeExtendData::Stretch, 2, 3.001)));
    EXPECT_DOUBLE_EQ(layer->timeExtendData()->outExtent, 3.0) << "the old data stays";
    layer->setLayerDuration(sec(20));
    EXPECT_TRUE(layer->setTimeExtendData(extendData(LayerTimeExtendData::TimeLoop, 1, 1)));
    EXPECT_DOUBLE_EQ(layer->localDuration(), 5.0) << "a replacement keeps the remembered layout";
    EXPECT_TRUE(layer->setTimeExtendData(nullptr));
    EXPECT_FALSE(layer->timeExtendData());
}

TEST_F(LayerTimingTest, SourceTime)
{
    comp.setCurrentCompTime(sec(5));
    // With separation 1 the time passed in is ignored and the current time of 5 s is converted
    // instead: (5 - 1) / -1 = -4 here, and (5 - 1) / 1 = 4 for the next layer although it is asked
    // about 9 s.
    RenderLayer* reversed = addLayer(1, 0, -10, -1.0);
    ASSERT_TRUE(reversed->setTimeExtendData(extendData(LayerTimeExtendData::Custom, 0, 0, 1)));
    EXPECT_NEAR(reversed->localTimeToSourceTime(sec(2)).seconds(), -4.0, 1e-9);
    RenderLayer* separated = addLayer(1, 0, 10);
    ASSERT_TRUE(separated->setTimeExtendData(extendData(LayerTimeExtendData::Custom, 0, 0, 1)));
    EXPECT_NEAR(separated->parentTimeToSourceTime(sec(9)).seconds(), 4.0, 1e-9);

    RenderLayer* remapped = addLayer(0, 0, 10);
    // The keys run downwards, so local 1 s, halfway between them, gives 2 s. Keys alone have no
    // effect until the flag is added.
    remapped->timeRemapStream()->addKeyframe(0, PropertyValue(3.0), kInterpolatorLinear);
    remapped->timeRemapStream()->addKeyframe(2000, PropertyValue(1.0), kInterpolatorLinear);
    EXPECT_NEAR(remapped->localTimeToSourceTime(sec(1)).seconds(), 1.0, 1e-9) << "flag 0x400 is off";
    remapped->addLayerFlags(RenderLayer::kFlagTimeRemap);
    EXPECT_NEAR(remapped->localTimeToSourceTime(sec(1)).seconds(), 2.0, 1e-6);
    EXPECT_NEAR(remapped->currentLocalTime().seconds(), 5.0, 1e-9);
}

// The remap is read at the local time itself and blended in double precision: between keys 0 s -> 0 s and
// 2 s -> 4 s, local time 1.06 s gives 2.12 s (single precision gave 2.1199999, under source frame 53 at 25 fps),
// and 1/30 s gives 1/15 s, not the value at its millisecond (0.066 s).
TEST_F(LayerTimingTest, ARemapGivesTheSourceTimeOfItsKeysExactly)
{
    RenderLayer* remapped = addLayer(0, 0, 10);
    remapped->timeRemapStream()->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
    remapped->timeRemapStream()->addKeyframe(2000, PropertyValue(4.0), kInterpolatorLinear);
    remapped->addLayerFlags(RenderLayer::kFlagTimeRemap);
    for (const double local : {1.06, 1.0 / 30, 1.92, 0.0, 2.0}) {
        EXPECT_DOUBLE_EQ(remapped->localTimeToSourceTime(sec(local)).seconds(), 2 * local) << local;
    }
    EXPECT_DOUBLE_EQ(remapped->localTimeToSourceTime(sec(3)).seconds(), 4.0) << "after the last key";
}

TEST_F(LayerTimingTest, Visibility)
{
    // The layer covers 3 s up to but not including 5 s, although 5 s is its in point. A time 5e-7
    // s early still counts as inside, which absorbs rounding.
    RenderLayer* reversed = addLayer(0, 5, -2);
    const struct {
        double t;
        bool visible;
    } cases[] = {{2.99, false}, {3.0, true}, {4.9999, true}, {5.0, false}, {3.0 - 5e-7, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(reversed->visibleAt(sec(c.t)), c.visible) << c.t;
    }
    // Stretch 0 cannot be divided by, so local time is fixed at 0 and the layer is not shown.
    RenderLayer* frozen = addLayer(0, 0, 10, 0.0);
    EXPECT_FALSE(frozen->visibleAt(sec(1)));
    EXPECT_DOUBLE_EQ(frozen->parentTimeToLocalTime(sec(1)).seconds(), 0.0);
    EXPECT_TRUE(frozen->usableAt(sec(50))) << "a layer without time-dependent content is always usable";
    comp.setCurrentCompTime(sec(4));
    EXPECT_TRUE(reversed->visibleAtCurrentTime());
}

TEST_F(LayerTimingTest, DurationExtensionOfTheComposition)
{
    comp.setCompDuration(TimeUnit(10.0, kFps), false);
    RenderLayer* forward = addLayer(0, 0, 10);
    forward->setTimeExtendData(extendData(LayerTimeExtendData::Stretch, 1, 1));
    // This layer runs from 10 s back to 5 s. When the composition grows by 2 s, the in point moves
    // to 12 and the duration to -7, so the far edge stays at 5 s.
    RenderLayer* reversed = addLayer(0, 10, -5, -1.0);
    ASSERT_TRUE(reversed->setTimeExtendData(extendData(LayerTimeExtendData::Stretch, 1, 1)));
    RenderLayer* shrinking = addLayer(0, 10, -1, -1.0);
    ASSERT_TRUE(shrinking->setTimeExtendData(extendData(LayerTimeExtendData::Stretch, 0, 0)));
    RenderLayer* later = addLayer(0, 0, 10);
    later->setTimeExtendData(extendData(LayerTimeExtendData::Stretch, 1, 1));
    RenderLayer* plain = addLayer(0, 0, 10);

    RenderComp nested(&comp, 100, 100, 300, "nested");
    auto* shower = new treetest::NestingLayer(&comp, &nested);
    shower->setLayerDuration(sec(10));
    ASSERT_TRUE(shower->setTimeExtendData(extendData(LayerTimeExtendData::Custom, 0, 0)));
    comp.addLayer(shower, false, LayerGroupContent);

    comp.setCompDuration(TimeUnit(12.0, kFps), true);
    EXPECT_DOUBLE_EQ(comp.duration(), 12.0);
    EXPECT_NEAR(forward->layerDuration().seconds(), 12.0, 1e-9);
    EXPECT_NEAR(reversed->layerDuration().seconds(), -7.0, 1e-9);
    EXPECT_NEAR(reversed->layerInPoint().seconds(), 12.0, 1e-9);
    EXPECT_NEAR(shrinking->layerDuration().seconds(), -3.0, 1e-9);
    EXPECT_NEAR(later->layerDuration().seconds(), 12.0, 1e-9) << "a reversed layer does not stop the others";
    EXPECT_NEAR(plain->layerDuration().seconds(), 10.0, 1e-9) << "no extension data";
    EXPECT_NEAR(shower->layerDuration().seconds(), 12.0, 1e-9);
    EXPECT_DOUBLE_EQ(nested.duration(), 12.0);

    // Shrinking: a reversed layer that would flip keeps its timing; the others still shrink.
    comp.setCompDuration(TimeUnit(9.0, kFps), true);
    // Going from 12 s to 9 s takes away 3 s, which would bring the duration of -3 s to 0.
    EXPECT_NEAR(shrinking->layerDuration().seconds(), -3.0, 1e-9);
    EXPECT_NEAR(shrinking->layerInPoint().seconds(), 12.0, 1e-9);
    EXPECT_NEAR(later->layerDuration().seconds(), 9.0, 1e-9);
}

TEST_F(LayerTimingTest, CompositionNestedInItselfIsExtendedOnce)
{
    comp.setCompDuration(TimeUnit(10.0, kFps), false);
    // The layer shows the very composition that holds it, so passing the new duration down would
    // come back to the start without end unless the repeat is noticed.
    auto* self = new treetest::NestingLayer(&comp, &comp);
    self->setLayerDuration(sec(10));
    ASSERT_TRUE(self->setTimeExtendData(extendData(LayerTimeExtendData::Custom, 0, 0)));
    comp.addLayer(self, false, LayerGroupContent);
    const std::string log = nqtest::captureLog([&] { comp.setCompDuration(TimeUnit(11.0, kFps), true); });
    EXPECT_NE(log.find("nested in itself"), std::string::npos) << log;
    EXPECT_DOUBLE_EQ(comp.duration(), 11.0);
    EXPECT_NEAR(self->layerDuration().seconds(), 11.0, 1e-9);
}
