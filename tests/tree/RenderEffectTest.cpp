/*
 * Checks how an effect is created, sized, gated by GL version and connected to other layers. Most
 * tests build a host layer, attach an effect to it by pointer and query the effect directly;
 * nothing is drawn. Layer lookup and adjustment host data travel from the effect through its
 * parent layer to the composition holding that layer, so those tests also cover a host that has no
 * composition. The one test that needs a live GL context uses the GLTest fixture, while the others
 * run without a context.
 */
#include "tree/RenderEffect.h"

#include <gtest/gtest.h>

#include <memory>

#include "TreeTestUtil.h"
#include "gl/GLGlobalSettings.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;
using treetest::TestEffect;

namespace {

// Returning true from deviceDetect makes supported() depend on the GL version. A plain
// RenderEffect does not ask for that test and passes even when no version is known.
class ShaderHungryEffect : public RenderEffect {
public:
    using RenderEffect::RenderEffect;
    bool deviceDetect() override { return true; }
};

} // namespace

TEST(RenderEffectTest, RegistryCreatesAndClonesByMatchName)
{
    // Registration comes first because createEffect finds the factory by match name and returns
    // null for a name it does not know, as the two null checks below show.
    treetest::registerTestEffect();
    RenderLayer host(nullptr, RenderLayer::kKindAV);
    std::unique_ptr<RenderEffect> made(RenderEffectManager::createEffect(TestEffect::kMatchName, &host));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->matchName(), TestEffect::kMatchName);
    EXPECT_EQ(made->parent(), &host);
    EXPECT_EQ(RenderEffectManager::createEffect("", &host), nullptr);
    EXPECT_EQ(RenderEffectManager::createEffect("JX_Not_Registered", &host), nullptr);

    // The clone is parented to the layer passed in, not to the source's layer, so a second host is
    // needed to tell the two apart.
    RenderLayer other(nullptr, RenderLayer::kKindAV);
    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(made.get(), &other));
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->parent(), &other);
    // Built directly, so it is a valid effect whose name has no registry entry. Cloning looks up
    // the source's match name and therefore yields null here.
    ShaderHungryEffect unknown(&host, "JX_Not_Registered");
    EXPECT_EQ(RenderEffectManager::cloneEffect(&unknown, &other), nullptr);
}

TEST(RenderEffectTest, AnimationSizeAndFlags)
{
    RenderLayer host("host", 40, 30);
    TestEffect effect(&host);
    EXPECT_FALSE(effect.hasAnimation());
    // Two keys with different values would count as animation on a direct stream. Placed one group
    // deeper they do not, because hasAnimation looks at the streams directly under the root.
    auto group = std::make_shared<NamedGroupStream>("Nested", "Nested");
    effect.rootStream()->addStream(group);
    auto inner = group->addKeyframeStream("Inner", "Inner", PropertyValue::kOneD);
    inner->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
    inner->addKeyframe(10, PropertyValue(1.0), kInterpolatorLinear);
    EXPECT_FALSE(effect.hasAnimation()) << "nested groups are not searched";
    // The same two keys on a direct stream flip the result, which shows that depth alone made the
    // difference above.
    effect.amount->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
    effect.amount->addKeyframe(10, PropertyValue(1.0), kInterpolatorLinear);
    EXPECT_TRUE(effect.hasAnimation());

    // Working size is chosen in steps: the effect's own size if it is standalone or uses its own
    // size, else the size in the layer's extend data if set, else the layer's size. Here that
    // gives 40x30, then 50x36, then 8x6.
    EXPECT_EQ(effect.workingSize(), Vec2i(40, 30)) << "the layer's own size while the chain has none";
    host.layerSizeExtendData().size = Vec2i(50, 36);
    EXPECT_EQ(effect.workingSize(), Vec2i(50, 36));
    effect.setSize(8, 6);
    effect.setStandalone(true);
    EXPECT_EQ(effect.workingSize(), Vec2i(8, 6));
    // Standalone is switched off before the other flag goes on, so each flag is shown to select
    // the 8x6 size by itself.
    effect.setStandalone(false);
    effect.setUseOwnSize(true);
    EXPECT_EQ(effect.workingSize(), Vec2i(8, 6));

    effect.setDefineVersion(1.0f);
    effect.setOriginalDataRatio(Vec2i(1920, 1080));
    TestEffect copy(effect);
    EXPECT_TRUE(copy.useOwnSize());
    EXPECT_FLOAT_EQ(copy.defineVersion(), 1.0f);
    EXPECT_EQ(copy.originalDataRatio(), Vec2i(1920, 1080));
    LayerSizeExtendData data;
    // The base class never asks for a larger layer; an effect that needs room outside the layer
    // has to override this.
    EXPECT_FALSE(RenderEffect(&host, "plain").willExtendLayerSize(data, TimeUnit()));
}

TEST(RenderEffectTest, VersionTestIsReportedOnce)
{
    // This host gets no GL settings, so an effect that asks for the version test finds no version
    // and must be refused.
    RenderLayer host("host", 4, 4);
    RenderEffect plain(&host, "plain");
    EXPECT_TRUE(plain.supported()) << "no version test asked for";
    ShaderHungryEffect hungry(&host, "JX_Hungry");
    // Both calls sit inside one capture so that a second message would land in the same log.
    std::string log = nqtest::captureLog([&] {
        EXPECT_FALSE(hungry.supported()) << "no GL version known";
        EXPECT_FALSE(hungry.supported());
    });
    const std::string message = "JX_Hungry effect requires Opengl ES3 or higher.";
    // This has to be asserted first: with no message at all, find and rfind would both return npos
    // and the equality below would pass.
    ASSERT_NE(log.find(message), std::string::npos) << log;
    EXPECT_EQ(log.find(message), log.rfind(message)) << "logged once";
}

TEST_F(GLTest, EffectIsSupportedOnTheDesktopContext)
{
    auto settings = std::make_shared<GLGlobalSettings>(nullptr);
    // The version is read after updateBeforeDraw has run. It is asserted non-null because the
    // failure text at the end dereferences it.
    settings->updateBeforeDraw(TimeUnit());
    ASSERT_NE(settings->glVersion(), nullptr);
    RenderLayer host("host", 4, 4);
    host.setGLGlobalSettings(settings);
    ShaderHungryEffect hungry(&host, "JX_Hungry");
    EXPECT_TRUE(hungry.supported()) << *settings->glVersion();
}

TEST(RenderEffectTest, VersionCodesThatCarryTheShaders)
{
    // The codes do not follow one threshold: 3 and 5 pass, 20, 27 and 30 fail, and 31 and above
    // pass again. A single greater-or-equal comparison cannot satisfy this table.
    const struct {
        int code;
        bool supported;
    } cases[] = {{0, false}, {2, false}, {3, true}, {5, true}, {20, false}, {27, false}, {30, false}, {31, true},
        {35, true}, {36, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(RenderEffect::versionSupported(c.code), c.supported) << c.code;
    }
}

TEST(RenderEffectTest, LayersFromParameters)
{
    // Times are in seconds. At second 1 the layers starting at 0 with a length of 2 are visible,
    // while "later" covers seconds 5 to 7.
    const TimeUnit now(1.0, 30.0);
    RenderComp comp(nullptr, 20, 20, 90, "comp");
    auto addLayer = [&](const std::string& id, double in) {
        // The test never deletes these layers; once added they are left to the composition.
        auto* layer = new RenderAVLayer(&comp);
        layer->setLayerId(id);
        layer->setLayerInPoint(TimeUnit(in, 30.0));
        layer->setLayerDuration(TimeUnit(2.0, 30.0));
        comp.addLayer(layer, false, LayerGroupContent);
        return layer;
    };
    RenderAVLayer* bottom = addLayer("bottom", 0.0);
    RenderAVLayer* later = addLayer("later", 5.0);
    // Of AV kind but not of class RenderAVLayer. Lookup by id rejects it because of its class,
    // whereas lookup by index returns it.
    auto* plain = new RenderLayer(&comp, RenderLayer::kKindAV);
    plain->setLayerId("plain");
    plain->setLayerDuration(TimeUnit(2.0, 30.0));
    comp.addLayer(plain, false, LayerGroupContent);
    RenderAVLayer* top = addLayer("top", 0.0);
    RenderEffect effect(bottom, "JX_Test");

    // Lookup by id can also return the effect's own host layer, as "bottom" shows.
    EXPECT_EQ(effect.getLayerFromParam(std::string("top"), now), top);
    EXPECT_EQ(effect.getLayerFromParam(std::string("bottom"), now), bottom);
    EXPECT_EQ(effect.getLayerFromParam(std::string("later"), now), nullptr) << "not visible yet";
    EXPECT_EQ(effect.getLayerFromParam(std::string("later"), TimeUnit(6.0, 30.0)), later);
    EXPECT_EQ(effect.getLayerFromParam(std::string(""), now), nullptr);
    EXPECT_EQ(effect.getLayerFromParam(std::string("missing"), now), nullptr);
    EXPECT_EQ(effect.getLayerFromParam(std::string("plain"), now), nullptr) << "not an AV layer";

    // Indices run against the order of adding, which was bottom, later, plain, top. So 0 is top, 1
    // plain, 2 later and 3 bottom. An invisible layer keeps its index and gives null instead of
    // being skipped; -1 and 4 are out of range.
    EXPECT_EQ(effect.getLayerFromParam(0, now), top) << "counted from the top";
    EXPECT_EQ(effect.getLayerFromParam(1, now), plain);
    EXPECT_EQ(effect.getLayerFromParam(2, now), nullptr) << "not visible";
    EXPECT_EQ(effect.getLayerFromParam(3, now), bottom);
    EXPECT_EQ(effect.getLayerFromParam(-1, now), nullptr);
    EXPECT_EQ(effect.getLayerFromParam(4, now), nullptr);

    RenderLayer loose("loose", 4, 4);
    RenderEffect outside(&loose, "JX_Test");
    EXPECT_EQ(outside.getLayerFromParam(std::string("top"), now), nullptr);
    EXPECT_EQ(outside.getLayerFromParam(0, now), nullptr);
}

TEST(RenderEffectTest, AdjustmentHostInfo)
{
    RenderComp comp(nullptr, 20, 20, 90, "comp");
    auto* layer = new RenderLayer(&comp, RenderLayer::kKindAV);
    comp.addLayer(layer, false, LayerGroupContent);
    RenderLayer host("host", 4, 4);
    // Every number differs from the others, so an output filled from the wrong field would be
    // noticed.
    AdjustmentHostContext valid;
    valid.host = &host;
    valid.position = Vec2T<float>(3, 4);
    valid.scale = 0.5f;
    valid.center = Vec2T<float>(5, 6);
    valid.scaledSize = Vec2T<float>(7, 8);
    valid.rectOrigin = Vec2T<float>(0.1f, 0.2f);
    valid.rectSize = Vec2T<float>(0.3f, 0.4f);

    RenderEffect effect(layer, "JX_Test");
    // The -1 values are markers that no valid context here contains; they reveal a write made by a
    // refused query.
    Vec2T<float> position(-1, -1), center, scaledSize, rectOrigin, rectSize;
    float scale = -1;
    auto query = [&] { return effect.adjustmentHostInfo(position, scale, center, scaledSize, rectOrigin, rectSize); };
    comp.setAdjustmentHostContext(valid);
    EXPECT_FALSE(query()) << "the effect does not follow the host";

    effect.setFollowAdjustmentHost(true);
    // Copies the valid context and damages one field, so each refusal below has exactly one cause.
    // The scale case uses 0.0001, which is not zero, so the check must reject near-zero scales
    // too.
    auto spoilt = [&](void (*spoil)(AdjustmentHostContext&)) {
        AdjustmentHostContext context = valid;
        spoil(context);
        return context;
    };
    const AdjustmentHostContext refused[] = {
        spoilt([](AdjustmentHostContext& c) { c.host = nullptr; }),
        spoilt([](AdjustmentHostContext& c) { c.scale = 0.0001f; }),
        spoilt([](AdjustmentHostContext& c) { c.scaledSize.x = 0; }),
        spoilt([](AdjustmentHostContext& c) { c.scaledSize.y = -1; }),
        spoilt([](AdjustmentHostContext& c) { c.rectSize.x = 0; }),
        spoilt([](AdjustmentHostContext& c) { c.rectSize.y = 0; }),
    };
    for (const AdjustmentHostContext& context : refused) {
        comp.setAdjustmentHostContext(context);
        EXPECT_FALSE(query());
        // The markers are still in place because no query has succeeded yet, so this loop has to
        // stay ahead of the successful one.
        EXPECT_FLOAT_EQ(scale, -1) << "nothing is written on failure";
        EXPECT_FLOAT_EQ(position.x, -1);
    }

    comp.setAdjustmentHostContext(valid);
    ASSERT_TRUE(query());
    EXPECT_EQ(position, valid.position);
    EXPECT_FLOAT_EQ(scale, 0.5f);
    EXPECT_EQ(center, valid.center);
    EXPECT_EQ(scaledSize, valid.scaledSize);
    EXPECT_EQ(rectOrigin, valid.rectOrigin);
    EXPECT_EQ(rectSize, valid.rectSize);
    EXPECT_TRUE(RenderEffect(effect).followAdjustmentHost()) << "the copy follows too";

    RenderLayer loose("loose", 4, 4);
    RenderEffect outside(&loose, "JX_Test");
    outside.setFollowAdjustmentHost(true);
    // The same valid context is set on the layer itself and the effect follows the host, so the
    // lack of a composition is the one reason left for refusal.
    loose.setAdjustmentHostContext(valid);
    EXPECT_FALSE(outside.adjustmentHostInfo(position, scale, center, scaledSize, rectOrigin, rectSize))
        << "a host layer without a composition";
}
