/*
 * Covers the state a layer holds: its id and flags, its streams, its list of effects, scaling by
 * the resolution ratio, and copying. Flags and stream switches act together, so several tests
 * change one at a time and watch the combined answer. Effects live in two places, the layer's list
 * and its effect stream group, and the tests check that both change together. The last test fills
 * a layer with state, copies it, then edits the copy to prove that the original is untouched.
 */
#include "tree/RenderLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TreeTestUtil.h"
#include "core/Unique.h"
#include "gl/GLGlobalSettings.h"
#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeStream.h"
#include "properties/StreamNames.h"
#include "runtime/RenderSettings.h"
#include "template/Config.h"
#include "tree/LayerTimeExtendData.h"
#include "tree/RenderComp.h"
#include "tree/TransformManager.h"

using namespace NQVideoEngine::Core;
using treetest::TestEffect;

// The out-of-class definition of the static counter. It is shared by the whole program, so a test
// that reads it has to reset it first.
int TestEffect::destroyed = 0;

namespace {

// Skips the three characters of the "jx_" prefix and parses the rest, so "jx_12" gives 12.
// std::stoll throws if no digits follow.
long long counterOf(const std::string& id)
{
    return std::stoll(id.substr(3));
}

} // namespace

TEST(RenderLayerTest, IdentityFlagsAndStreamsOfANewLayer)
{
    RenderLayer first(nullptr, RenderLayer::kKindAV);
    RenderLayer second(nullptr, RenderLayer::kKindAV);
    // rfind with position 0 tests for a prefix. It is asserted because counterOf relies on it.
    // Only the order of the two counters is checked, not the step between them.
    ASSERT_EQ(first.layerID().rfind("jx_", 0), 0u);
    EXPECT_GT(counterOf(second.layerID()), counterOf(first.layerID()));
    EXPECT_EQ(first.layerFlags(), 3);
    EXPECT_TRUE(first.enabled());
    EXPECT_TRUE(first.audioEnabled());
    EXPECT_FALSE(first.is3D());

    // The kind selects the root stream's name, and only the camera kind starts as 3D. The unknown
    // kind 7 falls back to the AV name.
    const struct {
        int kind;
        const char* rootName;
        bool is3D;
    } kinds[] = {
        {RenderLayer::kKindAV, "ADBE AV Layer", false},
        {RenderLayer::kKindLight, "ADBE Light Layer", false},
        {RenderLayer::kKindCamera, "ADBE Camera Layer", true},
        {RenderLayer::kKindText, "ADBE Text Layer", false},
        {RenderLayer::kKindShape, "ADBE Vector Layer", false},
        {RenderLayer::kKindComp, "None Layer", false},
        {7, "ADBE AV Layer", false},
    };
    for (const auto& k : kinds) {
        RenderLayer layer(nullptr, k.kind);
        EXPECT_EQ(layer.rootStream()->matchName(), k.rootName) << k.kind;
        EXPECT_EQ(layer.is3D(), k.is3D) << k.kind;
        EXPECT_EQ(layer.rootStream()->streams().size(), 3u) << "transform, time remap, effects";
    }

    RenderLayer layer(nullptr, RenderLayer::kKindAV);
    EXPECT_EQ(layer.layerStream(LayerStreamNames::TRANSFORM), layer.transformManager()->rootStream());
    // The search also reaches streams inside the transform group, not just the groups directly
    // under the root. An unknown or empty name gives null.
    EXPECT_EQ(layer.layerStream("ADBE Position_1"), layer.transformManager()->rootStream()->stream("ADBE Position_1"));
    EXPECT_EQ(layer.layerStream("ADBE Opacity"), layer.transformManager()->opacityStream());
    EXPECT_EQ(layer.layerStream("ADBE Time Remapping"), layer.timeRemapStream());
    EXPECT_EQ(layer.layerStream("ADBE Effect Parade"), layer.effectParade());
    EXPECT_EQ(layer.layerStream("ADBE Mask Parade"), nullptr);
    EXPECT_EQ(layer.layerStream(""), nullptr);
}

TEST(RenderLayerTest, CollapseAndTimeRemapFlags)
{
    RenderLayer layer(nullptr, RenderLayer::kKindAV);
    layer.addLayerFlags(RenderLayer::kFlagCollapse);
    EXPECT_TRUE(layer.isCollapse());
    // Collapsing needs both the flag and at least one effect, so the flag alone is not enough.
    EXPECT_FALSE(layer.shouldCollapse()) << "no effects";
    layer.addEffect(new TestEffect(&layer));
    EXPECT_TRUE(layer.shouldCollapse());
    // Overrides the collapse flag without clearing it; the flag is still present in the final
    // comparison of this test.
    layer.setNoCollapse(true);
    EXPECT_FALSE(layer.isCollapse());
    EXPECT_FALSE(layer.shouldCollapse());

    EXPECT_FALSE(layer.hasTimeRemapping());
    layer.addLayerFlags(RenderLayer::kFlagTimeRemap);
    EXPECT_TRUE(layer.hasTimeRemapping());
    // Time remapping needs the flag and an enabled stream, so disabling the stream turns it off
    // although the flag stays set.
    layer.timeRemapStream()->setEnable(false);
    EXPECT_FALSE(layer.hasTimeRemapping());
    layer.removeLayerFlags(RenderLayer::kFlagVisible);
    EXPECT_FALSE(layer.enabled());
    layer.setEnabled(true);
    layer.setAudioEnabled(false);
    // The visible bit was removed and restored, and the audio bit is gone, which leaves these
    // three.
    EXPECT_EQ(layer.layerFlags(), RenderLayer::kFlagVisible | RenderLayer::kFlagCollapse | RenderLayer::kFlagTimeRemap);
}

TEST(RenderLayerTest, EffectListOwnsItsEffects)
{
    TestEffect::destroyed = 0;
    RenderLayer layer(nullptr, RenderLayer::kKindAV);
    // Allocated with new because the layer deletes listed effects when it is told to or when the
    // list is cleared.
    auto* a = new TestEffect(&layer);
    auto* b = new TestEffect(&layer);
    auto* c = new TestEffect(&layer);
    layer.addEffect(a);
    layer.addEffect(b);
    EXPECT_EQ(layer.numValidEffects(), 0u) << "effects are off by default";
    EXPECT_EQ(layer.lastValidEffect(), nullptr);
    // An effect counts as valid only if the layer's effects flag is on and its own root stream is
    // enabled. With b disabled the count falls from 2 to 1, and a becomes the last valid one.
    layer.addLayerFlags(RenderLayer::kFlagEffects);
    EXPECT_EQ(layer.numValidEffects(), 2u);
    b->rootStream()->setEnable(false);
    EXPECT_EQ(layer.numValidEffects(), 1u);
    EXPECT_EQ(layer.lastValidEffect(), a);

    // An index past the end is treated as the end, so 99 puts c after b.
    layer.insertEffectAt(c, 99);
    layer.insertEffectAt(a, 0); // already there: nothing changes
    EXPECT_EQ(layer.effects(), (std::vector<RenderEffect*>{a, b, c}));
    EXPECT_EQ(layer.effectParade()->streamSize(), 3u);
    EXPECT_EQ(layer.getEffectByIndex(2), c);
    EXPECT_EQ(layer.getEffectByIndex(3), nullptr);
    EXPECT_EQ(layer.getEffectByName(TestEffect::kMatchName), a);
    EXPECT_EQ(layer.getEffectByName("JX_Glow"), nullptr);

    // An effect listed twice leaves both places and is deleted once.
    layer.addEffect(c);
    // addEffect accepts an effect that is already listed, unlike insertEffectAt. Removal therefore
    // has to take out both entries before deleting, or a dangling pointer would stay in the list.
    layer.removeEffect(c, true);
    EXPECT_EQ(TestEffect::destroyed, 1);
    EXPECT_EQ(layer.effects(), (std::vector<RenderEffect*>{a, b}));
    EXPECT_EQ(layer.effectParade()->streamSize(), 2u);

    // With false the effect is only detached and belongs to the caller again, so the counter stays
    // at 1 until the explicit delete.
    layer.removeEffect(b, false);
    EXPECT_EQ(TestEffect::destroyed, 1);
    delete b;
    // Lives on the stack and was never added. Removal must ignore it even when asked to delete,
    // since deleting a stack object is undefined behaviour.
    TestEffect stranger(&layer);
    layer.removeEffect(&stranger, true);
    EXPECT_EQ(layer.effects().size(), 1u);
    layer.clearEffects();
    // The three are c, b and finally a. The stranger still exists at this point and is not
    // counted.
    EXPECT_EQ(TestEffect::destroyed, 3);
    EXPECT_EQ(layer.effectParade()->streamSize(), 0u);
}

TEST(RenderLayerTest, ResolutionRatioConversions)
{
    // Results round down, with a small tolerance for ratios that fall just short: 0.3333 x 3 is
    // 0.9999 and gives 1, while 1.5 gives 1, 2.5 gives 2 and -1.5 gives -2. Plain truncation would
    // fail the first and the last case.
    const struct {
        float ratio;
        int value;
        int result;
    } cases[] = {
        {1.0f, 7, 7},
        {0.3333f, 3, 1},
        {0.5f, 3, 1},
        {0.5f, 5, 2},
        {0.5f, -3, -2},
    };
    for (const auto& c : cases) {
        // Declared before the layer so that it is destroyed after it; the settings held by the
        // layer were built from its address.
        Config config;
        config.getSettings()->setResolutionRatio(c.ratio);
        RenderLayer layer("layer", 100, 50);
        layer.setGLGlobalSettings(std::make_shared<GLGlobalSettings>(&config));
        EXPECT_EQ(layer.convertByResolutionRatio(c.value), c.result) << c.ratio << " x " << c.value;
    }

    Config config;
    config.getSettings()->setResolutionRatio(0.5f);
    RenderLayer layer("layer", 101, 51);
    layer.setGLGlobalSettings(std::make_shared<GLGlobalSettings>(&config));
    // Sizes round down like other integers, 50.5 to 50 and 25.5 to 25, whereas the float overload
    // below keeps the fraction.
    EXPECT_EQ(layer.width(true), 50);
    EXPECT_EQ(layer.height(true), 25);
    EXPECT_FLOAT_EQ(layer.convertByResolutionRatio(3.0f), 1.5f);
    EXPECT_EQ(layer.convertByResolutionRatio(Vec2i(5, 3)), Vec2i(2, 1));
    // Only the translation is scaled, 10 and 20 becoming 5 and 10. The linear part has no unit of
    // length and stays at 2.
    const AffineT<float> affine = layer.convertByResolutionRatio(AffineT<float>(2, 0, 10, 0, 2, 20));
    EXPECT_EQ(affine, AffineT<float>(2, 0, 5, 0, 2, 10));
    Mat4T<float> flat = Mat4T<float>::translation(10, 20, 30);
    // With true the matrix is taken as it is, in the uncentred frame, and its translation is
    // halved on all three axes, depth included.
    EXPECT_EQ(layer.convertByResolutionRatio(flat, 100, 50, true), Mat4T<float>::translation(5, 10, 15));
    // In the centred frame a translation of the full size maps to the same place of the half-size frame.
    const Mat4T<float> centred = TransformManager::ConvertCoordinateFrom2DTo3D(flat, 100, 50);
    // With false the matrix is already centred on the 100x50 frame. The expected value is the
    // halved translation centred on 50x25, so the centre has to be scaled as well.
    EXPECT_EQ(layer.convertByResolutionRatio(centred, 100, 50, false),
        TransformManager::ConvertCoordinateFrom2DTo3D(Mat4T<float>::translation(5, 10, 15), 50, 25));
}

TEST(RenderLayerTest, CopyIsDeepAndKeepsNoPointerIntoTheOriginal)
{
    // The layer holds its effects as RenderEffect pointers, so a copy of the real type has to come
    // from a registered clone function.
    treetest::registerTestEffect();
    RenderComp comp(nullptr, 640, 360, 300, "comp");
    auto* layer = new RenderLayer(&comp, RenderLayer::kKindAV);
    comp.addLayer(layer, false, LayerGroupContent);
    layer->setUIKey("ui");
    layer->setLinkedLayerID("parent");
    layer->setLayerFlags(RenderLayer::kDefaultFlags | RenderLayer::kFlagEffects);
    layer->setStretch(2.0);
    layer->setLayerDuration(TimeUnit(10.0, 30.0));
    auto* effect = new TestEffect(layer, 4);
    effect->amount->addKeyframe(0, PropertyValue(1.0), kInterpolatorLinear);
    layer->addEffect(effect);
    // The test sets only this forward map, yet the copy is later expected to have an inverse map
    // too, so setStretchStream has to provide both.
    auto map = std::make_shared<KeyframeStream>("map", "map", PropertyValue::kOneD);
    map->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
    map->addKeyframe(1000, PropertyValue(2.0), kInterpolatorLinear);
    layer->setStretchStream(map);
    auto extend = std::make_shared<LayerTimeExtendData>();
    extend->inExtent = 1;
    // The call can refuse the data, and the later comparisons would then be pointless, so success
    // is asserted.
    ASSERT_TRUE(layer->setTimeExtendData(extend));
    layer->transformManager()->setPosition(Vec3T<float>(1, 2, 3));
    // Points at the layer itself, so a copy that kept this value would hold a pointer into the
    // original.
    layer->adjustmentHostContext().host = layer;
    layer->layerSizeExtendData().baseSize = Vec2i(10, 10);

    RenderLayer copy(*layer);
    // A copy keeps the original's id, whereas a newly built layer takes the next counter value.
    EXPECT_EQ(copy.layerID(), layer->layerID());
    EXPECT_EQ(copy.uiKey(), "ui");
    EXPECT_EQ(copy.linkedLayerID(), "parent");
    EXPECT_EQ(copy.layerFlags(), layer->layerFlags());
    EXPECT_EQ(copy.stretch(), 2.0);
    EXPECT_DOUBLE_EQ(copy.layerDuration().seconds(), 10.0);
    EXPECT_EQ(copy.adjustmentHostContext().host, nullptr) << "reset on copy";
    EXPECT_EQ(copy.layerSizeExtendData().baseSize, Vec2i());

    ASSERT_EQ(copy.effects().size(), 1u);
    // The cast holds because the one effect added above is a TestEffect.
    auto* copiedEffect = static_cast<TestEffect*>(copy.effects()[0]);
    EXPECT_NE(copiedEffect, effect);
    EXPECT_EQ(copiedEffect->parent(), &copy);
    EXPECT_EQ(copiedEffect->margin, 4);
    EXPECT_NE(copiedEffect->amount, effect->amount);
    EXPECT_EQ(copiedEffect->amount->keyframeSize(), 1u);
    // The copied effect's root stream has to be the one in the copy's stream group, otherwise the
    // list and the group would describe different effects.
    EXPECT_EQ(copy.effectParade()->stream(0u), copiedEffect->rootStream());

    // Asserted because the time map and the extend data are dereferenced below.
    ASSERT_TRUE(copy.timeMap() && copy.inverseTimeMap() && copy.timeExtendData());
    EXPECT_NE(copy.timeMap(), layer->timeMap());
    EXPECT_NE(copy.inverseTimeMap(), layer->inverseTimeMap());
    EXPECT_NE(copy.timeExtendData(), layer->timeExtendData());
    EXPECT_NE(copy.timeRemapStream(), layer->timeRemapStream());
    EXPECT_NE(copy.transformManager(), layer->transformManager());
    EXPECT_EQ(copy.transformManager()->owner(), &copy);
    EXPECT_EQ(copy.transformManager()->positionStream()->defaultValue()->vec3(), Vec3T<float>(1, 2, 3));
    EXPECT_EQ(copy.rootStream()->stream(LayerStreamNames::TRANSFORM), copy.transformManager()->rootStream());

    // Different pointers do not rule out shared data deeper down, so the copy is modified and the
    // original read again. It must still have position (1, 2, 3), two map keys and an extent of 1.
    copy.transformManager()->setPosition(Vec3T<float>(9, 9, 9));
    copy.timeMap()->clearKeyframes();
    copy.timeExtendData()->inExtent = 5;
    EXPECT_EQ(layer->transformManager()->positionStream()->defaultValue()->vec3(), Vec3T<float>(1, 2, 3));
    EXPECT_EQ(layer->timeMap()->keyframeSize(), 2u);
    EXPECT_EQ(layer->timeExtendData()->inExtent, 1);
}
