#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "Quick3DSceneProgram.h"
#include "effects/quick3d/Quick3DCompLights.h"
#include "gl/GLShader.h"
#include "tree/RenderComp.h"
#include "tree/RenderLightLayer.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

class Quick3DCompLightsTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        EffectGLTest::SetUp();
        effect = std::make_unique<Quick3DEffect>(layer);
        shader = quick3dtest::fullSceneProgram(*effect);
        ASSERT_TRUE(shader);
        // Counts no submit writes stay 7.
        for (const char* count : {"pointLightCount", "spotLightCount", "parallelLightCount"}) {
            shader->setUniform1i(count, 7);
        }
    }

    RenderLightLayer* light(int type, float intensity = 100, ColorT<float> color = ColorT<float>(1, 1, 1, 1))
    {
        auto* made = new RenderLightLayer(comp.get(), type);
        comp->addLayer(made, false, LayerGroupContent);
        made->setLayerDuration(TimeUnit(3.0, 30.0));
        made->setIntensity(intensity);
        made->setColor(color);
        return made;
    }

    // Reads the lights of the composition and submits them.
    void submit()
    {
        std::vector<RenderLightLayer*> layers = comp->lightLayers();
        lights.readLights(layers, time);
        lights.submit(shader);
    }

    std::vector<float> floats(const std::string& name, int n)
    {
        std::vector<float> v(static_cast<size_t>(n), -999.0f);
        const int location = shader->getUniformLocation(name);
        EXPECT_NE(location, -1) << name;
        nqtest::GLEnvironment::gl()->glGetUniformfv(shader->program(), location, v.data());
        return v;
    }
    int integer(const std::string& name)
    {
        int v = -999;
        const int location = shader->getUniformLocation(name);
        EXPECT_NE(location, -1) << name;
        nqtest::GLEnvironment::gl()->glGetUniformiv(shader->program(), location, &v);
        return v;
    }
    std::vector<int> counts()
    {
        return {integer("pointLightCount"), integer("spotLightCount"), integer("parallelLightCount")};
    }

    std::unique_ptr<Quick3DEffect> effect;
    std::shared_ptr<GLShader> shader;
    Quick3DCompLights lights;
};

} // namespace

TEST_F(Quick3DCompLightsTest, NoLightOrAmbientLightsAloneSubmitWhiteAmbientOnly)
{
    submit();
    EXPECT_EQ(floats("ambient", 3), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(counts(), (std::vector<int>{7, 7, 7}));
    light(RenderLightLayer::Ambient, 50, ColorT<float>(1, 0, 0, 1));
    submit();
    EXPECT_EQ(floats("ambient", 3), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(counts(), (std::vector<int>{7, 7, 7}));
}

TEST_F(Quick3DCompLightsTest, OnePointLightGivesTheDefaultAmbientAndCounts)
{
    RenderLightLayer* point = light(RenderLightLayer::Point, -80, ColorT<float>(0.5f, 0.25f, 1, 1));
    point->setRadius(120);
    point->setShadowDarkness(40);
    submit();
    EXPECT_EQ(floats("ambient", 3), (std::vector<float>{0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(counts(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(integer("pointLights[0].lightType"), RenderLightLayer::Point);
    EXPECT_EQ(floats("pointLights[0].color", 3), (std::vector<float>{0.5f, 0.25f, 1}));
    EXPECT_FLOAT_EQ(floats("pointLights[0].intensity", 1)[0], 0.8f) << "the magnitude of the intensity";
    EXPECT_EQ(floats("pointLights[0].radius", 1)[0], 120.0f);
    EXPECT_FLOAT_EQ(floats("pointLights[0].shadowDarkness", 1)[0], 0.4f);
    EXPECT_EQ(floats("pointLights[0].attenuationDist", 1)[0], 500.0f);
    EXPECT_EQ(integer("pointLights[0].attenuationType"), 0);
    const std::vector<float> direction = floats("pointLights[0].direction", 3);
    EXPECT_NEAR(std::hypot(direction[0], direction[1], direction[2]), 1.0f, 1e-5f);
}

TEST_F(Quick3DCompLightsTest, AmbientLightsAddUpWhenAnotherLightIsOn)
{
    light(RenderLightLayer::Ambient, 50, ColorT<float>(1, 0, 0, 1));
    light(RenderLightLayer::Ambient, 100, ColorT<float>(0, 0, 1, 1));
    light(RenderLightLayer::Spot);
    submit();
    EXPECT_EQ(floats("ambient", 3), (std::vector<float>{0.5f, 0, 1}));
    EXPECT_EQ(counts(), (std::vector<int>{0, 1, 0}));
}

TEST_F(Quick3DCompLightsTest, FiveParallelLightsSubmitTheFirstFourInOrder)
{
    for (int i = 1; i <= 5; ++i) {
        light(RenderLightLayer::Parallel, 10.0f * i);
    }
    submit();
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 4}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(floats("parallelLights[" + std::to_string(i) + "].intensity", 1)[0], 0.1f * (i + 1)) << i;
    }
    EXPECT_EQ(lights.parallelLights().size(), 5u);
}

TEST_F(Quick3DCompLightsTest, SwitchedOffAndOutOfTimeLightsAreNotListed)
{
    light(RenderLightLayer::Point)->setEnabled(false);
    light(RenderLightLayer::Point)->setLayerInPoint(TimeUnit(2.0, 30.0));
    RenderLightLayer* on = light(RenderLightLayer::Point);
    submit();
    ASSERT_EQ(lights.lights().size(), 1u);
    EXPECT_EQ(lights.lights()[0].layer, on);
    EXPECT_EQ(counts(), (std::vector<int>{1, 0, 0}));
}

TEST_F(Quick3DCompLightsTest, SpotConeFeatherGivesTheCutoffs)
{
    const struct {
        float angle;
        float feather;
        double outer;
        double inner;
    } cases[] = {{90, 0, std::cos(M_PI / 4), std::cos(M_PI / 4)}, {90, 100, std::cos(M_PI / 4), 1.0},
        {60, 50, std::cos(M_PI / 6), std::cos(M_PI / 12)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " / " << c.feather);
        RenderLightLayer* spot = light(RenderLightLayer::Spot);
        spot->setConeAngle(c.angle);
        spot->setConeFeather(c.feather);
        submit();
        EXPECT_NEAR(floats("spotLights[0].outerCutoff", 1)[0], c.outer, 1e-6);
        EXPECT_NEAR(floats("spotLights[0].cutoff", 1)[0], c.inner, 1e-6);
        spot->setEnabled(false);
    }
}

TEST(Quick3DCompLightsRules, ShadowDiffusionRamp)
{
    const std::pair<float, float> cases[] = {{0, 200}, {10, 100}, {20, 20}, {420, 10}, {1e6f, 0.1f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Quick3DCompLights::ShadowDiffusion(c.first), c.second) << c.first;
    }
}

TEST(Quick3DCompLightsRules, UniformsOfEachKindOfLight)
{
    // One light of a kind: its list counts 1, the other lists 0, the ambient is the default 0.1.
    const struct {
        int type;
        const char* prefix;
    } cases[] = {{RenderLightLayer::Point, "pointLight"}, {RenderLightLayer::Spot, "spotLight"},
        {RenderLightLayer::Parallel, "parallelLight"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        RenderComp comp(nullptr, 64, 32, 30, "comp");
        auto* light = new RenderLightLayer(&comp, c.type);
        comp.addLayer(light, false, LayerGroupContent);
        light->setLayerDuration(TimeUnit(3.0, 30.0));
        light->setIntensity(-150);
        light->setColor(ColorT<float>(0.5f, 0.25f, 1, 1));
        light->setConeAngle(60);
        light->setConeFeather(50);
        light->setShadowDarkness(40);
        light->setShadowDiffusion(10);
        std::vector<RenderLightLayer*> layers = comp.lightLayers();
        Quick3DCompLights lights;
        lights.readLights(layers, TimeUnit(0.0, 30.0));
        const Quick3DUniforms u = lights.uniforms();
        for (const char* prefix : {"pointLight", "spotLight", "parallelLight"}) {
            const Quick3DUniform* count = u.find(std::string(prefix) + "Count");
            ASSERT_TRUE(count) << prefix;
            EXPECT_EQ(count->integer, std::string(prefix) == c.prefix ? 1 : 0) << prefix;
        }
        const std::string at = std::string(c.prefix) + "s[0].";
        const auto value = [&](const std::string& field) {
            const Quick3DUniform* found = u.find(at + field);
            EXPECT_TRUE(found) << field;
            return found ? *found : Quick3DUniform();
        };
        EXPECT_EQ(value("lightType").integer, c.type);
        EXPECT_EQ(value("color").count, 3);
        EXPECT_EQ(value("color").values[1], 0.25f);
        EXPECT_FLOAT_EQ(value("intensity").values[0], 1.5f) << "the magnitude";
        EXPECT_NEAR(value("outerCutoff").values[0], std::cos(M_PI / 6), 1e-6);
        EXPECT_NEAR(value("cutoff").values[0], std::cos(M_PI / 12), 1e-6);
        EXPECT_FLOAT_EQ(value("shadowDarkness").values[0], 0.4f);
        EXPECT_FLOAT_EQ(value("shadowDiffusion").values[0], 100.0f);
        EXPECT_EQ(value("attenuationDist").values[0], 500.0f);
        EXPECT_FALSE(u.find(std::string(c.prefix) + "s[1].color")) << "one element only";
        ASSERT_TRUE(u.find("ambient"));
        EXPECT_FLOAT_EQ(u.find("ambient")->values[0], 0.1f);
    }
}

TEST(Quick3DCompLightsRules, WithoutListedLightsOnlyAWhiteAmbient)
{
    RenderComp comp(nullptr, 64, 32, 30, "comp");
    auto* ambient = new RenderLightLayer(&comp, RenderLightLayer::Ambient);
    comp.addLayer(ambient, false, LayerGroupContent);
    ambient->setLayerDuration(TimeUnit(3.0, 30.0));
    ambient->setIntensity(50);
    std::vector<RenderLightLayer*> layers = comp.lightLayers();
    Quick3DCompLights lights;
    lights.readLights(layers, TimeUnit(0.0, 30.0));
    const Quick3DUniforms u = lights.uniforms();
    ASSERT_EQ(u.list.size(), 1u);
    EXPECT_EQ(u.list[0].name, "ambient");
    EXPECT_EQ(u.list[0].count, 3);
    EXPECT_EQ(u.list[0].values[0], 1.0f);
}
