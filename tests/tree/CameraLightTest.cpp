/*
 * Exercises camera and light layers without a GL context: each test builds a RenderComp with a
 * null first argument, attaches or constructs layers, and compares their getters with
 * hand-computed numbers. Animated values live in keyframe streams, and prepareForFrame samples
 * these into the plain members that the getters return. So a test that edits a stream has to
 * prepare a frame before it reads the result. The setters work the other way and replace the
 * animation of the stream. Cameras added to a composition belong to it until removeLayer hands
 * them back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderLightLayer.h"

using namespace NQVideoEngine::Core;

TEST(CameraLayerTest, ZoomFieldOfViewAndProjection)
{
    RenderComp comp(nullptr, 1920, 1080, 300, "comp");
    // With a focal length, the zoom is focal / film size * width: 50 / 36 * 1920 = 2666.67.
    // Without one, the default zoom is slightly smaller, yet both give 2 * atan(960 / 2666.5) =
    // 39.6 degrees within the tolerance.
    const struct {
        bool focal;
        float zoom;
    } cases[] = {{true, 2666.67f}, {false, 2666.50f}};
    for (const auto& c : cases) {
        RenderCameraLayer camera = c.focal ? RenderCameraLayer(&comp, 50, 36) : RenderCameraLayer(&comp);
        EXPECT_NEAR(camera.getZoomLength(), c.zoom, 0.01) << c.focal;
        EXPECT_NEAR(camera.getFov(), 39.6, 0.01) << c.focal;
        EXPECT_EQ(camera.layerFlags(), 0x2803) << "visible, audio, 3-D, towards the point of interest";
        EXPECT_EQ(camera.getFilmWidth(), 1920);
        EXPECT_NEAR(camera.getAspect(), 16.0 / 9.0, 1e-6);
        EXPECT_DOUBLE_EQ(camera.zoomStream()->defaultValue()->number(), camera.getZoomLength());
    }
    // Half of 90 degrees has a tangent of 1, so the zoom equals half the size: 1000 / 2 = 500. The
    // next line checks the inverse.
    EXPECT_NEAR(RenderCameraLayer::ComputeZoomFromFov(90, 1000), 500, 1e-3);
    EXPECT_NEAR(RenderCameraLayer::ComputeFovFromZoom(500, 1000), 90, 1e-3);

    RenderCameraLayer camera(&comp);
    const float* m = camera.getProjectionMatrix().m;
    const float z = camera.getZoomLength();
    // A point at distance z and half the width off the axis must land on the edge of clip space,
    // hence 2 * z / width, and the same with the height for m[5].
    EXPECT_FLOAT_EQ(m[0], 2 * z / 1920);
    EXPECT_FLOAT_EQ(m[5], 2 * z / 1080);
    // These entries are -(far + near) / (far - near) and, in m[14], -2 * far * near / (far -
    // near), which fit near = 1 and far = 200000. The -1 in m[11] puts the negated depth into w
    // for the perspective divide.
    EXPECT_FLOAT_EQ(m[10], -200001.0f / 199999.0f);
    EXPECT_FLOAT_EQ(m[11], -1);
    EXPECT_FLOAT_EQ(m[14], -400000.0f / 199999.0f);
    EXPECT_FLOAT_EQ(m[15], 0);
    // Held by value, so the comparison is with the matrix as it was before setAspect.
    const Mat4T<float> before = camera.getProjectionMatrix();
    camera.setAspect(2.0f, true);
    EXPECT_EQ(camera.getProjectionMatrix(), before) << "the aspect is stored only";

    // Unlike the aspect, the field of view rebuilds the matrix at once: zoom = 960 / tan(45) =
    // 960, so m[0] = 2 * 960 / 1920 = 1.
    camera.setFov(90, true);
    EXPECT_NEAR(camera.getZoomLength(), 960, 1e-3);
    EXPECT_FLOAT_EQ(camera.getProjectionMatrix().m[0], 1.0f);
    camera.setNearFar(10, 1000, true);
    EXPECT_FLOAT_EQ(camera.getProjectionMatrix().m[10], -1010.0f / 990.0f);
}

TEST(CameraLayerTest, FrameUpdatesFollowTheCompositionAndTheZoomStream)
{
    RenderComp comp(nullptr, 1920, 1080, 300, "comp");
    auto* camera = new RenderCameraLayer(&comp);
    comp.addLayer(camera, false, LayerGroupContent);
    // Key times are in milliseconds: the frame at 0.5 s below falls halfway between the keys at 0
    // and 1000 and reads 1500.
    camera->zoomStream()->addKeyframe(0, PropertyValue(1000.0), kInterpolatorLinear);
    camera->zoomStream()->addKeyframe(1000, PropertyValue(2000.0), kInterpolatorLinear);
    // A zoom that counts as changed drops the keyframes, as 800 does further down, so two
    // remaining keys prove that the setter returned early.
    camera->setZoomLength(camera->getZoomLength() + 1e-7f, true);
    EXPECT_EQ(camera->zoomStream()->keyframeSize(), 2u) << "a change within 1e-6 is no change";

    comp.resetCompSize(1280, 720);
    // The new composition size reaches the camera here, together with the sampled zoom, and the
    // projection is rebuilt from both.
    camera->prepareForFrame(TimeUnit(0.5, 30.0));
    EXPECT_EQ(camera->getFilmWidth(), 1280);
    EXPECT_EQ(camera->getFilmHeight(), 720);
    EXPECT_NEAR(camera->getZoomLength(), 1500, 1e-3);
    EXPECT_FLOAT_EQ(camera->getProjectionMatrix().m[0], 2 * 1500.0f / 1280);
    EXPECT_FALSE(camera->hasContent());
    EXPECT_FALSE(camera->draw(nullptr, TimeUnit(0.5, 30.0)));

    // The constant has to clear the keys, or the next prepareForFrame would bring 1500 back.
    camera->setZoomLength(800, true);
    EXPECT_EQ(camera->zoomStream()->keyframeSize(), 0u);
    camera->prepareForFrame(TimeUnit(0.5, 30.0));
    EXPECT_FLOAT_EQ(camera->getZoomLength(), 800);

    RenderCameraLayer copy(*camera);
    EXPECT_FLOAT_EQ(copy.getZoomLength(), 800);
    // Separate streams keep an edit of one camera's zoom from animating the other.
    EXPECT_NE(copy.zoomStream(), camera->zoomStream());
    EXPECT_EQ(copy.getProjectionMatrix(), camera->getProjectionMatrix());
}

TEST(CameraLayerTest, DefaultCameraAndCameraChoice)
{
    RenderComp comp(nullptr, 1920, 1080, 300, "comp");
    RenderCameraLayer* fallback = comp.cameraLayer();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback, comp.getDefaultCamera());
    EXPECT_TRUE(comp.layers().empty()) << "the default camera is not listed";
    // The fallback camera stands in front of the frame at a distance equal to its zoom and looks
    // at the centre, x = 1920 / 2 = 960, so the plane z = 0 appears at its natural size.
    EXPECT_NEAR(fallback->position().z, -fallback->getZoomLength(), 1e-3);
    EXPECT_NEAR(fallback->anchor().x, 960, 1e-3);

    RenderCameraLayer* early = comp.addCamera(Vec2T<float>(100, 100));
    RenderCameraLayer* late = comp.addCamera(Vec2T<float>(200, 200));
    // The 300 frames of the composition last 10 s, that is 30 fps.
    EXPECT_NEAR(late->layerDuration().seconds(), 10.0, 1e-9);
    const TimeUnit t(1.0, 30.0);
    // Of several usable cameras the last one added wins. Disabled ones and ones whose in point
    // lies after the asked time are passed over, which the next steps do one at a time.
    EXPECT_EQ(comp.cameraLayerInternal(t), late);
    late->setEnabled(false);
    EXPECT_EQ(comp.cameraLayerInternal(t), early);
    early->setLayerInPoint(TimeUnit(5.0, 30.0));
    // The search returns null when no listed camera fits; the fallback to the default camera
    // happens in cameraLayer().
    EXPECT_EQ(comp.cameraLayerInternal(t), nullptr);
    // An explicitly chosen camera is returned although its in point was moved to 5 s.
    comp.setActiveCamera(early);
    EXPECT_EQ(comp.cameraLayer(), early);
    // Removal must also reset the active camera, otherwise cameraLayer() would return a pointer
    // that dangles after the delete below. The caller owns the layer from here on.
    comp.removeLayer(early);
    EXPECT_EQ(comp.cameraList(), std::vector<RenderCameraLayer*>({late}));
    EXPECT_EQ(comp.cameraLayer(), comp.getDefaultCamera()) << "a removed camera is no longer active";
    delete early;
}

TEST(CameraLayerTest, WorldTransformOfTheRayMarchedRenderer)
{
    RenderComp comp(nullptr, 1920, 1080, 300, "comp");
    RenderCameraLayer* camera = comp.addCamera(Vec2T<float>(960, 540));
    const float zoom = camera->getZoomLength();
    const Mat4T<float> m = camera->getWorldTransform3d(TimeUnit(0.0, 30.0));
    EXPECT_EQ(m, camera->getWorldTransform3d(TimeUnit(3.0, 30.0))) << "time is not used";
    // A camera centred on the frame sits on the z axis of the centred space, zoom away from the frame.
    // The centred space has y up and z towards the viewer: the eye in front of the frame is at +zoom.
    const Vec3T<float> eye = m.transformPoint(Vec3T<float>(0, 0, 0));
    EXPECT_NEAR(eye.x, 0, 1e-2);
    EXPECT_NEAR(eye.y, 0, 1e-2);
    EXPECT_NEAR(eye.z, zoom, 1e-1);
    // The frame centre is (960, 540) with y down, so the eye ends up at x = 970 - 960 = 10 and y =
    // 540 - 560 = -20. The anchor gets the same x and y, which keeps the view direction along z.
    camera->setPosition(Vec3T<float>(970, 560, -zoom / 2));
    camera->setAnchor(Vec3T<float>(970, 560, 0));
    const Vec3T<float> moved = camera->getWorldTransform3d(TimeUnit(0.0, 30.0)).transformPoint(Vec3T<float>());
    EXPECT_NEAR(moved.x, 10, 1e-2) << "right of the centre";
    EXPECT_NEAR(moved.y, -20, 1e-2) << "below the centre";
    EXPECT_NEAR(moved.z, zoom / 2, 1e-1) << "half as far";
}

TEST(LightLayerTest, ParametersDefaultsSettersAndCopies)
{
    RenderComp comp(nullptr, 640, 360, 300, "comp");
    RenderLightLayer light(&comp, RenderLightLayer::Point);
    EXPECT_EQ(light.kind(), RenderLayer::kKindLight);
    EXPECT_TRUE(light.is3D());
    EXPECT_TRUE(light.enabled());
    EXPECT_FLOAT_EQ(light.intensity(), 100);
    EXPECT_EQ(light.color(), ColorT<float>(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(light.coneAngle(), 90);
    EXPECT_FLOAT_EQ(light.coneFeather(), 50);
    EXPECT_EQ(light.falloff(), 1);
    EXPECT_FLOAT_EQ(light.radius(), 500);
    EXPECT_FLOAT_EQ(light.falloffDistance(), 500);
    EXPECT_FALSE(light.castsShadow());
    EXPECT_FLOAT_EQ(light.shadowDarkness(), 100);
    EXPECT_FLOAT_EQ(light.shadowDiffusion(), 0);
    EXPECT_EQ(light.optionsGroup()->streams().size(), 10u);
    ASSERT_EQ(light.rootStream()->stream("ADBE Light Options Group"), light.optionsGroup());

    auto intensity = light.optionsGroup()->getKeyframeStreamByMatchName("ADBE Light Intensity");
    intensity->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
    intensity->addKeyframe(1000, PropertyValue(50.0), kInterpolatorLinear);
    // A stream without keyframes yields its default value, so changing the default is enough to
    // change what the next prepared frame reads.
    light.optionsGroup()->getKeyframeStreamByMatchName("ADBE Casts Shadows")->setDefaultValue(PropertyValue(true));
    light.optionsGroup()->getKeyframeStreamByMatchName("ADBE Light Falloff Type")->setDefaultValue(PropertyValue(2));
    light.prepareForFrame(TimeUnit(0.5, 30.0));
    // Halfway from 0 to 50.
    EXPECT_FLOAT_EQ(light.intensity(), 25);
    EXPECT_TRUE(light.castsShadow());
    EXPECT_EQ(light.falloff(), 2);

    // Copying duplicates the streams but not the sampled members: the copy reports the initial
    // 100, not the 25 last prepared in the source.
    RenderLightLayer copy(light);
    EXPECT_EQ(copy.lightType(), RenderLightLayer::Point);
    EXPECT_FLOAT_EQ(copy.intensity(), 100) << "values wait for the first frame";
    copy.prepareForFrame(TimeUnit(1.0, 30.0));
    EXPECT_FLOAT_EQ(copy.intensity(), 50) << "the keyframes were copied";

    light.setIntensity(40);
    light.setColor(ColorT<float>(1, 0, 0, 1));
    light.setCastsShadow(false);
    // At 0.9 s the old keyframes would give 45, so reading 40 shows that setIntensity removed
    // them.
    light.prepareForFrame(TimeUnit(0.9, 30.0));
    EXPECT_FLOAT_EQ(light.intensity(), 40);
    EXPECT_EQ(light.color(), ColorT<float>(1, 0, 0, 1));
    EXPECT_FALSE(light.castsShadow());
    // The setters on the source left the streams of the copy alone.
    EXPECT_EQ(copy.optionsGroup()->getKeyframeStreamByMatchName("ADBE Light Intensity")->keyframeSize(), 2u);
}
