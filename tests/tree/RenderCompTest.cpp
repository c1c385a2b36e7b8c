#include "tree/RenderComp.h"

#include <gtest/gtest.h>

#include <memory>

#include "TreeTestUtil.h"
#include "properties/KeyframeStream.h"
#include "support/LogCapture.h"
#include "tree/LayerTimeExtendData.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderLightLayer.h"
#include "tree/TransformManager.h"

using namespace NQVideoEngine::Core;

TEST(RenderCompTest, FrameRateComesFromAboveWhenZero)
{
    RenderComp main(nullptr, false, 1920, 1080, 250, "main", 0, -1);
    main.setFrameRate(25);
    RenderComp nested(&main, 640, 360, 100, "nested");
    nested.setFrameRate(0);
    EXPECT_DOUBLE_EQ(nested.frameRate(), 25.0);
    main.setFrameRate(0);
    EXPECT_DOUBLE_EQ(nested.frameRate(), 0.0);
    EXPECT_TRUE(main.isMainComp());
    EXPECT_FALSE(nested.isMainComp());
    EXPECT_NE(main.flipVerticalPass(), nullptr);
    EXPECT_EQ(nested.flipVerticalPass(), nullptr);
}

TEST(RenderCompTest, CurrentTimeStaysInsideTheDuration)
{
    RenderComp comp(nullptr, 100, 100, 30, "comp");
    const struct {
        double seconds;
        bool inside;
        long long frame;
    } cases[] = {
        {-0.5, false, 0},
        {0.5, true, 15},
        {0.999, true, 29},
        {1.0, false, 29},
        {7.0, false, 29},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(comp.setCurrentCompTime(TimeUnit(c.seconds, 30.0)), c.inside) << c.seconds;
        EXPECT_EQ(comp.currentLocalTime().frame(), c.frame) << c.seconds;
    }
    RenderComp empty(nullptr, 100, 100, 0, "empty");
    EXPECT_FALSE(empty.setCurrentCompTime(TimeUnit(0.0, 30.0)));
    EXPECT_EQ(empty.currentLocalTime().frame(), -1);

    comp.setCompDuration(TimeUnit(-3.0, 30.0), false);
    EXPECT_DOUBLE_EQ(comp.duration(), 0.0);
    comp.setCompDuration(90ul, false);
    EXPECT_EQ(comp.durationFrame(), 90);
    comp.setFrameRate(60);
    EXPECT_DOUBLE_EQ(comp.duration(), 3.0);
    EXPECT_EQ(comp.durationFrame(), 180);
}

TEST(RenderCompTest, SizeProjectionAndResolutionRatio)
{
    RenderComp comp(nullptr, 200, 100, 30, "comp");
    const float* m = comp.orthoProjection().m;
    EXPECT_FLOAT_EQ(m[0], 2.0f / 200);
    EXPECT_FLOAT_EQ(m[5], 2.0f / 100);
    EXPECT_FLOAT_EQ(m[10], -2.0f / 101);
    EXPECT_FLOAT_EQ(m[12], -1);
    EXPECT_FLOAT_EQ(m[13], -1);
    EXPECT_FLOAT_EQ(m[14], -99.0f / 101);
    EXPECT_FLOAT_EQ(m[15], 1);

    comp.setRenderWindowOverride(Vec2T<float>(50, 25), Vec2T<float>(100, 50));
    ASSERT_TRUE(comp.renderWindowOverride().enabled);
    const Mat4T<float> p = comp.compOrthoProjectionMatrix();
    const Vec3T<float> low = p.transformPoint(Vec3T<float>(50, 25, 0));
    const Vec3T<float> high = p.transformPoint(Vec3T<float>(150, 75, 0));
    EXPECT_NEAR(low.x, -1, 1e-5);
    EXPECT_NEAR(low.y, -1, 1e-5);
    EXPECT_NEAR(high.x, 1, 1e-5);
    EXPECT_NEAR(high.y, 1, 1e-5);
    comp.setRenderWindowOverride(Vec2T<float>(0, 0), Vec2T<float>(0, 50));
    EXPECT_FALSE(comp.renderWindowOverride().enabled);
    EXPECT_EQ(comp.compOrthoProjectionMatrix(), comp.orthoProjection());

    comp.getDefaultCamera();
    comp.setResolutionRation(1.0005f);
    EXPECT_NE(comp.cameraLayer(), nullptr);
    EXPECT_FLOAT_EQ(comp.resolutionRatio(false), 1.0f);
    RenderCameraLayer* before = comp.getDefaultCamera();
    comp.setResolutionRation(0.5f);
    EXPECT_FLOAT_EQ(comp.resolutionRatio(false), 0.5f);
    EXPECT_FLOAT_EQ(comp.resolutionRatio(true), 0.5f);
    EXPECT_EQ(comp.compWidth(true), 100);
    EXPECT_TRUE(comp.contentDirty());
    (void)before; // unprepared: the default camera was rebuilt
}

TEST(RenderCompTest, ResetSizeRescalesTheLayers)
{
    RenderComp comp(nullptr, 960, 540, 30, "comp");
    auto* layer = new RenderLayer(&comp, RenderLayer::kKindAV);
    comp.addLayer(layer, false, LayerGroupContent);
    TransformManager& tm = *layer->transformManager();
    tm.setPosition(Vec3T<float>(100, 50, 7));
    tm.setScale(Vec3T<float>(100, 80, 100));
    tm.positionXStream()->addKeyframe(0, PropertyValue(10.0), kInterpolatorLinear);
    tm.positionXStream()->addKeyframe(1000, PropertyValue(20.0), kInterpolatorLinear);
    tm.positionYStream()->setDefaultValue(PropertyValue(30.0));

    comp.resetCompSize(1920, 1080);
    EXPECT_EQ(comp.compWidth(false), 1920);
    comp.draw(nullptr, TimeUnit(0.0, 30.0));
    EXPECT_EQ(comp.compHeight(false), 1080) << "a frame starts from the composition's own size";
    EXPECT_EQ(tm.positionStream()->defaultValue()->vec3(), Vec3T<float>(200, 100, 7));
    EXPECT_EQ(tm.scaleStream()->defaultValue()->vec3(), Vec3T<float>(200, 160, 100));
    EXPECT_DOUBLE_EQ(tm.positionXStream()->progress(0)->number(), 20.0);
    EXPECT_DOUBLE_EQ(tm.positionXStream()->progress(1000)->number(), 40.0);
    EXPECT_DOUBLE_EQ(tm.positionYStream()->defaultValue()->number(), 60.0);
}

TEST(RenderCompTest, CopyHoldsCopiesOfItsLayersInOrder)
{
    RenderComp comp(nullptr, 640, 360, 90, "comp");
    comp.setBackgroundColor(ColorT<float>(0, 0, 1, 1));
    auto* light = new RenderLightLayer(&comp, RenderLightLayer::Spot);
    light->setIntensity(40);
    comp.addLayer(light, false, LayerGroupContent);
    RenderCameraLayer* camera = comp.addCamera(Vec2T<float>(320, 180));
    auto* plain = new RenderLayer(&comp, RenderLayer::kKindAV);
    comp.addLayer(plain, false, LayerGroupContent);
    ASSERT_EQ(comp.cameraList().size(), 1u);

    RenderComp copy(comp);
    EXPECT_NE(copy.name(), comp.name());
    EXPECT_EQ(copy.compWidth(false), 640);
    EXPECT_DOUBLE_EQ(copy.duration(), 3.0);
    EXPECT_EQ(copy.backgroundColor(), ColorT<float>(0, 0, 1, 1));
    const std::vector<RenderLayer*> layers = copy.layers();
    ASSERT_EQ(layers.size(), 2u) << "a layer of a kind without a copy is skipped";
    EXPECT_EQ(layers[0]->kind(), RenderLayer::kKindLight);
    EXPECT_EQ(layers[1]->kind(), RenderLayer::kKindCamera);
    for (RenderLayer* layer : layers) {
        EXPECT_EQ(layer->parentComp(), &copy);
        EXPECT_EQ(layer->parent(), &copy);
        EXPECT_NE(layer, light);
        EXPECT_NE(layer, camera);
    }
    ASSERT_EQ(copy.cameraList().size(), 1u);
    EXPECT_EQ(copy.cameraList()[0], layers[1]);
    auto* copiedLight = static_cast<RenderLightLayer*>(layers[0]);
    EXPECT_EQ(copiedLight->lightType(), RenderLightLayer::Spot);
    copiedLight->prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_FLOAT_EQ(copiedLight->intensity(), 40);
    EXPECT_EQ(copy.lightLayers(), std::vector<RenderLightLayer*>({copiedLight}));

    EXPECT_EQ(comp.duplicateLayer(light), nullptr) << "lights are not duplicated";
    EXPECT_EQ(comp.duplicateLayer(layers[1]), nullptr) << "a layer of another composition";
    RenderLayer* twin = comp.duplicateLayer(camera);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(comp.layers(), (std::vector<RenderLayer*>{light, twin, camera, plain}));
    EXPECT_EQ(twin->layerID(), camera->layerID()) << "the caller gives the duplicate its own id";
    EXPECT_EQ(comp.cameraList().size(), 2u);
}

TEST(RenderCompTest, RemovingADuplicatedCameraForgetsThatCameraOnly)
{
    RenderComp comp(nullptr, 640, 360, 90, "comp");
    RenderCameraLayer* camera = comp.addCamera(Vec2T<float>(320, 180));
    auto* twin = static_cast<RenderCameraLayer*>(comp.duplicateLayer(camera));
    ASSERT_NE(twin, nullptr);
    ASSERT_EQ(twin->layerID(), camera->layerID());
    ASSERT_EQ(comp.cameraList(), (std::vector<RenderCameraLayer*>{camera, twin}));
    comp.setActiveCamera(twin);

    std::unique_ptr<RenderLayer> removed(twin);
    ASSERT_TRUE(comp.removeLayer(twin));
    EXPECT_EQ(comp.cameraList(), std::vector<RenderCameraLayer*>({camera}));
    EXPECT_EQ(comp.activeCamera(), nullptr) << "the removed camera is no longer active";

    comp.setActiveCamera(camera);
    comp.addLayer(removed.release(), false, LayerGroupContent);
    EXPECT_EQ(comp.cameraList(), (std::vector<RenderCameraLayer*>{camera, twin}));
    EXPECT_EQ(comp.activeCamera(), camera);
}
