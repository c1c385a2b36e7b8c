#include "tree/RenderEffect.h"

#include <gtest/gtest.h>

#include <memory>

#include "TreeTestUtil.h"
#include "gl/GLGlobalSettings.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;
using treetest::TestEffect;

namespace {

class ShaderHungryEffect : public RenderEffect {
public:
    using RenderEffect::RenderEffect;
    bool deviceDetect() override { return true; }
};

} // namespace

TEST(RenderEffectTest, RegistryCreatesAndClonesByMatchName)
{
    treetest::registerTestEffect();
    RenderLayer host(nullptr, RenderLayer::kKindAV);
    std::unique_ptr<RenderEffect> made(RenderEffectManager::createEffect(TestEffect::kMatchName, &host));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->matchName(), TestEffect::kMatchName);
    EXPECT_EQ(made->parent(), &host);
    EXPECT_EQ(RenderEffectManager::createEffect("", &host), nullptr);
    EXPECT_EQ(RenderEffectManager::createEffect("JX_Not_Registered", &host), nullptr);

    RenderLayer other(nullptr, RenderLayer::kKindAV);
    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(made.get(), &other));
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->parent(), &other);
    ShaderHungryEffect unknown(&host, "JX_Not_Registered");
    EXPECT_EQ(RenderEffectManager::cloneEffect(&unknown, &other), nullptr);
}

TEST(RenderEffectTest, AnimationSizeAndFlags)
{
    RenderLayer host("host", 40, 30);
    TestEffect effect(&host);
    EXPECT_FALSE(effect.hasAnimation());
    auto group = std::make_shared<NamedGroupStream>("Nested", "Nested");
    effect.rootStream()->addStream(group);
    auto inner = group->addKeyframeStream("Inner", "Inner", PropertyValue::kOneD);
    inner->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
    inner->addKeyframe(10, PropertyValue(1.0), kInterpolatorLinear);
    EXPECT_FALSE(effect.hasAnimation()) << "nested groups are not searched";
    effect.amount->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
    effect.amount->addKeyframe(10, PropertyValue(1.0), kInterpolatorLinear);
    EXPECT_TRUE(effect.hasAnimation());

    EXPECT_EQ(effect.workingSize(), Vec2i(40, 30)) << "the layer's own size while the chain has none";
    host.layerSizeExtendData().size = Vec2i(50, 36);
    EXPECT_EQ(effect.workingSize(), Vec2i(50, 36));
    effect.setSize(8, 6);
    effect.setStandalone(true);
    EXPECT_EQ(effect.workingSize(), Vec2i(8, 6));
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
    EXPECT_FALSE(RenderEffect(&host, "plain").willExtendLayerSize(data, TimeUnit()));
}

TEST(RenderEffectTest, VersionTestIsReportedOnce)
{
    RenderLayer host("host", 4, 4);
    RenderEffect plain(&host, "plain");
    EXPECT_TRUE(plain.supported()) << "no version test asked for";
    ShaderHungryEffect hungry(&host, "JX_Hungry");
    std::string log = nqtest::captureLog([&] {
        EXPECT_FALSE(hungry.supported()) << "no GL version known";
        EXPECT_FALSE(hungry.supported());
    });
    const std::string message = "JX_Hungry effect requires Opengl ES3 or higher.";
    ASSERT_NE(log.find(message), std::string::npos) << log;
    EXPECT_EQ(log.find(message), log.rfind(message)) << "logged once";
}

TEST_F(GLTest, EffectIsSupportedOnTheDesktopContext)
{
    auto settings = std::make_shared<GLGlobalSettings>(nullptr);
    settings->updateBeforeDraw(TimeUnit());
    ASSERT_NE(settings->glVersion(), nullptr);
    RenderLayer host("host", 4, 4);
    host.setGLGlobalSettings(settings);
    ShaderHungryEffect hungry(&host, "JX_Hungry");
    EXPECT_TRUE(hungry.supported()) << *settings->glVersion();
}
