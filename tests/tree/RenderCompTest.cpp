/*
 * Covers what RenderComp keeps consistent: time and frame rate, size and projection, its list of
 * layers with their cameras, and the sources that show it. Most tests build a composition, change
 * one property and check that everything depending on it followed. A composition without a parent
 * acts as the root; one test gives a nested composition its parent's frame rate. Adding solids
 * needs a source table, so those tests call setSourceTable first. The camera list is kept beside
 * the layer list, and several tests check that the two agree.
 */
#include "tree/RenderComp.h"

#include <gtest/gtest.h>

#include <memory>

#include "TreeTestUtil.h"
#include "media/AVSource.h"
#include "media/AVSourceTable.h"
#include "properties/KeyframeStream.h"
#include "properties/TextDocument.h"
#include "support/LogCapture.h"
#include "text/TextSourceProvider.h"
#include "tree/LayerTimeExtendData.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderLightLayer.h"
#include "tree/RenderNullLayer.h"
#include "tree/RenderShapeLayer.h"
#include "tree/RenderTextLayer.h"
#include "tree/TransformManager.h"

using namespace NQVideoEngine::Core;

TEST(RenderCompTest, FrameRateComesFromAboveWhenZero)
{
    RenderComp main(nullptr, false, 1920, 1080, 250, "main", 0, -1);
    main.setFrameRate(25);
    RenderComp nested(&main, 640, 360, 100, "nested");
    // Zero means that the rate is taken from the parent, and it is looked up on each call: nested
    // reports 25 until main changes.
    nested.setFrameRate(0);
    EXPECT_DOUBLE_EQ(nested.frameRate(), 25.0);
    // With zero at both levels there is nothing left to inherit, and the result is 0 with no
    // default in its place. Code that divides by the rate has to expect this.
    main.setFrameRate(0);
    EXPECT_DOUBLE_EQ(nested.frameRate(), 0.0);
    EXPECT_TRUE(main.isMainComp());
    EXPECT_FALSE(nested.isMainComp());
    EXPECT_NE(main.flipVerticalPass(), nullptr);
    EXPECT_EQ(nested.flipVerticalPass(), nullptr);
}

// The composition lasts 30 frames at 30 fps, so valid times run from 0 up to but not including 1
// second. Other times are moved to the nearest frame inside, and the return value says whether
// that was needed.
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
    // The frame is the time multiplied by 30 and cut down: 0.999 gives 29.97 and so frame 29. A
    // time of exactly 1.0 would be frame 30, one past the end, and is moved back to 29.
    for (const auto& c : cases) {
        EXPECT_EQ(comp.setCurrentCompTime(TimeUnit(c.seconds, 30.0)), c.inside) << c.seconds;
        EXPECT_EQ(comp.currentLocalTime().frame(), c.frame) << c.seconds;
    }
    RenderComp empty(nullptr, 100, 100, 0, "empty");
    EXPECT_FALSE(empty.setCurrentCompTime(TimeUnit(0.0, 30.0)));
    // The last frame is the count minus one, so an empty composition ends up at -1 and even time 0
    // lies outside it. Code using the frame as an index must allow for that.
    EXPECT_EQ(empty.currentLocalTime().frame(), -1);

    // A negative duration becomes zero and is not stored.
    comp.setCompDuration(TimeUnit(-3.0, 30.0), false);
    EXPECT_DOUBLE_EQ(comp.duration(), 0.0);
    // The ul suffix picks the overload that counts frames: 90 frames at 30 fps are 3 seconds.
    comp.setCompDuration(90ul, false);
    EXPECT_EQ(comp.durationFrame(), 90);
    // A new rate keeps the length in seconds and recounts the frames: 3 * 60 = 180.
    comp.setFrameRate(60);
    EXPECT_DOUBLE_EQ(comp.duration(), 3.0);
    EXPECT_EQ(comp.durationFrame(), 180);
}

TEST(RenderCompTest, SizeProjectionAndResolutionRatio)
{
    RenderComp comp(nullptr, 200, 100, 30, "comp");
    const float* m = comp.orthoProjection().m;
    // Together with the -1 in m[12] and m[13], these scales map x from 0..200 and y from 0..100
    // onto -1..1.
    EXPECT_FLOAT_EQ(m[0], 2.0f / 200);
    EXPECT_FLOAT_EQ(m[5], 2.0f / 100);
    // The depth terms fit a near plane of -1 and a far plane of 100: the difference is 101 and the
    // sum is 99. Thus z = 1 maps to -1 and z = -100 maps to 1.
    EXPECT_FLOAT_EQ(m[10], -2.0f / 101);
    EXPECT_FLOAT_EQ(m[12], -1);
    EXPECT_FLOAT_EQ(m[13], -1);
    EXPECT_FLOAT_EQ(m[14], -99.0f / 101);
    EXPECT_FLOAT_EQ(m[15], 1);

    // The arguments are an origin and a size, not two corners. The window ends at (50 + 100, 25 +
    // 50) = (150, 75), and that corner must land on (1, 1).
    comp.setRenderWindowOverride(Vec2T<float>(50, 25), Vec2T<float>(100, 50));
    ASSERT_TRUE(comp.renderWindowOverride().enabled);
    const Mat4T<float> p = comp.compOrthoProjectionMatrix();
    const Vec3T<float> low = p.transformPoint(Vec3T<float>(50, 25, 0));
    const Vec3T<float> high = p.transformPoint(Vec3T<float>(150, 75, 0));
    EXPECT_NEAR(low.x, -1, 1e-5);
    EXPECT_NEAR(low.y, -1, 1e-5);
    EXPECT_NEAR(high.x, 1, 1e-5);
    EXPECT_NEAR(high.y, 1, 1e-5);
    // A window without width has no usable projection, so the override is switched off and the
    // full-size matrix applies again.
    comp.setRenderWindowOverride(Vec2T<float>(0, 0), Vec2T<float>(0, 50));
    EXPECT_FALSE(comp.renderWindowOverride().enabled);
    EXPECT_EQ(comp.compOrthoProjectionMatrix(), comp.orthoProjection());

    // A moved default camera tells whether the composition was unprepared (which drops the camera).
    const Vec3T<float> moved(1, 2, 3);
    comp.getDefaultCamera()->setPosition(moved);
    // Cleared by hand so that the later checks show which of the two ratio changes sets the flag.
    comp.markContentDirty(false);
    // Ignored altogether: the stored ratio stays at 1, not 1.0005.
    comp.setResolutionRation(1.0005f);
    EXPECT_NE(comp.cameraLayer(), nullptr);
    EXPECT_FLOAT_EQ(comp.resolutionRatio(false), 1.0f);
    EXPECT_EQ(comp.getDefaultCamera()->position(), moved) << "a change within 0.001 does not unprepare";
    EXPECT_FALSE(comp.contentDirty());
    comp.setResolutionRation(0.5f);
    EXPECT_FLOAT_EQ(comp.resolutionRatio(false), 0.5f);
    EXPECT_FLOAT_EQ(comp.resolutionRatio(true), 0.5f);
    // With true the size is scaled by the ratio, 200 * 0.5 = 100.
    EXPECT_EQ(comp.compWidth(true), 100);
    EXPECT_TRUE(comp.contentDirty());
    RenderCameraLayer* rebuilt = comp.getDefaultCamera();
    EXPECT_NE(rebuilt->position(), moved) << "unprepared: the default camera was rebuilt";
    // The default camera stands back from the z = 0 plane by exactly its zoom length, on the
    // negative side.
    EXPECT_NEAR(rebuilt->position().z, -rebuilt->getZoomLength(), 1e-3);
}

// Doubling the composition doubles the layer's x and y position and scale, whether they are held
// as a default value or as keyframes. The z values, 7 and 100, stay as they were.
TEST(RenderCompTest, ResetSizeRescalesTheLayers)
{
    RenderComp comp(nullptr, 960, 540, 30, "comp");
    auto* layer = new RenderLayer(&comp, RenderLayer::kKindAV);
    comp.addLayer(layer, false, LayerGroupContent);
    TransformManager& tm = *layer->transformManager();
    tm.setPosition(Vec3T<float>(100, 50, 7));
    tm.setScale(Vec3T<float>(100, 80, 100));
    // With keyframes present, each key's value has to be scaled, not just the default; the key
    // times must not move. The y stream has no keys and covers the other case.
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

// Copying a composition clones its layers in order and points them at the copy; duplicateLayer()
// clones one layer within the same composition. The two differ in what they accept: lights are
// copied with a composition but refused by duplicateLayer().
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
        // Both links must lead to the copy. One left on the original would tie the clone to a
        // composition that can be destroyed separately.
        EXPECT_EQ(layer->parentComp(), &copy);
        EXPECT_EQ(layer->parent(), &copy);
        EXPECT_NE(layer, light);
        EXPECT_NE(layer, camera);
    }
    ASSERT_EQ(copy.cameraList().size(), 1u);
    // The camera list has to hold the cloned camera, the very object in the layer list, and not
    // the original one.
    EXPECT_EQ(copy.cameraList()[0], layers[1]);
    auto* copiedLight = static_cast<RenderLightLayer*>(layers[0]);
    EXPECT_EQ(copiedLight->lightType(), RenderLightLayer::Spot);
    copiedLight->prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_FLOAT_EQ(copiedLight->intensity(), 40);
    EXPECT_EQ(copy.lightLayers(), std::vector<RenderLightLayer*>({copiedLight}));

    EXPECT_EQ(comp.duplicateLayer(light), nullptr) << "lights are not duplicated";
    // layers[1] belongs to copy, so comp refuses it and returns null.
    EXPECT_EQ(comp.duplicateLayer(layers[1]), nullptr) << "a layer of another composition";
    RenderLayer* twin = comp.duplicateLayer(camera);
    ASSERT_NE(twin, nullptr);
    // The duplicate goes in directly before its original, not at the end.
    EXPECT_EQ(comp.layers(), (std::vector<RenderLayer*>{light, twin, camera, plain}));
    EXPECT_EQ(twin->layerID(), camera->layerID()) << "the caller gives the duplicate its own id";
    EXPECT_EQ(comp.cameraList().size(), 2u);
}

// The two cameras share one layer id, so removal has to go by the object itself; matching by id
// could drop the wrong camera or both.
TEST(RenderCompTest, RemovingADuplicatedCameraForgetsThatCameraOnly)
{
    RenderComp comp(nullptr, 640, 360, 90, "comp");
    RenderCameraLayer* camera = comp.addCamera(Vec2T<float>(320, 180));
    auto* twin = static_cast<RenderCameraLayer*>(comp.duplicateLayer(camera));
    ASSERT_NE(twin, nullptr);
    ASSERT_EQ(twin->layerID(), camera->layerID());
    // Cameras are listed in the order they were added, so twin comes second here even though it
    // stands before camera among the layers.
    ASSERT_EQ(comp.cameraList(), (std::vector<RenderCameraLayer*>{camera, twin}));
    comp.setActiveCamera(twin);

    // Takes ownership while the camera is outside the composition, so it is freed if an assertion
    // ends the test early.
    std::unique_ptr<RenderLayer> removed(twin);
    ASSERT_TRUE(comp.removeLayer(twin));
    EXPECT_EQ(comp.cameraList(), std::vector<RenderCameraLayer*>({camera}));
    // No other camera moves up to take its place; the active camera is simply null.
    EXPECT_EQ(comp.activeCamera(), nullptr) << "the removed camera is no longer active";

    comp.setActiveCamera(camera);
    // release() hands the camera back to the composition, so it is not deleted twice. Adding it
    // again must leave the active camera as it is.
    comp.addLayer(removed.release(), false, LayerGroupContent);
    EXPECT_EQ(comp.cameraList(), (std::vector<RenderCameraLayer*>{camera, twin}));
    EXPECT_EQ(comp.activeCamera(), camera);
}

TEST(RenderCompTest, AddedLayersSpanTheCompositionFromItsCentre)
{
    // Odd sizes show where halves are kept: 641 / 2 is 320.5 for most layers, but 320 for text.
    RenderComp comp(nullptr, 641, 361, 90, "comp");
    comp.setSourceTable(std::make_shared<AVSourceTable>());
    RenderAVLayer* solid = comp.addSolid(ColorT<float>(1, 0, 0, 1), "not used", 64, 31);
    ASSERT_NE(solid, nullptr);
    ASSERT_NE(solid->attachedSource(), nullptr);
    EXPECT_EQ(solid->attachedSource()->sourceType(), AVSourceTypeSolid);
    // addSolid registers the source it creates, so the layer's id finds the same object in the
    // table.
    EXPECT_EQ(comp.sourceTable()->source(solid->sourceID()), solid->attachedSource());
    EXPECT_EQ(solid->width(false), 64);
    EXPECT_EQ(solid->height(false), 31);
    EXPECT_EQ(solid->anchor(), Vec3T<float>(32, 15.5f, 0)) << "anchored at the source's centre";
    RenderNullLayer* null = comp.addNull();
    RenderShapeLayer* shape = comp.addShape();
    RenderTextLayer* text = comp.addText("hello", "font.ttf");

    const struct {
        RenderLayer* layer;
        Vec3T<float> position;
    } cases[] = {
        {solid, {320.5f, 180.5f, 0}}, {null, {320.5f, 180.5f, 0}}, {shape, {320.5f, 180.5f, 0}},
        {text, {320, 180, 0}}, // text is placed at the halved integer size
    };
    // The rows stand in the order the layers were added, so i serves as the row and as the
    // expected place in the composition.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        RenderLayer* layer = cases[i].layer;
        EXPECT_EQ(comp.layers()[i], layer) << i << ": appended in order";
        EXPECT_EQ(comp.layerGroup(layer->layerID()), LayerGroupContent) << i;
        EXPECT_EQ(layer->parentComp(), &comp) << i;
        EXPECT_EQ(layer->position(), cases[i].position) << i;
        EXPECT_EQ(layer->layerInPoint().frame(), 0) << i;
        EXPECT_EQ(layer->layerDuration().frame(), 90) << i << ": the composition's duration, not the source's";
        EXPECT_DOUBLE_EQ(layer->layerDuration().fps(), 30.0) << i;
    }
    EXPECT_EQ(comp.layerCount(), 4u);
    EXPECT_FALSE(null->hasContent());

    // Failure shows itself by a null return and a log line, so callers have to check the pointer.
    std::string log = nqtest::captureLog([&] { EXPECT_EQ(comp.addAVLayer(nullptr), nullptr); });
    EXPECT_NE(log.find("no source"), std::string::npos) << log;
    // This composition was given no source table, so there is nowhere to register the solid's
    // source and no layer is made.
    RenderComp bare(nullptr, 100, 100, 30, "bare");
    log = nqtest::captureLog([&] { EXPECT_EQ(bare.addSolid(ColorT<float>(), "", 10, 10), nullptr); });
    EXPECT_NE(log.find("no source table"), std::string::npos) << log;
    // The refused calls must leave nothing half added in either composition.
    EXPECT_EQ(comp.layerCount(), 4u);
    EXPECT_EQ(bare.layerCount(), 0u);
}

TEST(RenderCompTest, TextLayersOfPlainTextCarryTheirDocument)
{
    RenderComp comp(nullptr, 640, 360, 90, "comp");
    comp.setSourceTable(std::make_shared<AVSourceTable>());
    // The expected box is centred on the layer's origin with integer halves: 101 wide starts at
    // -50 and 51 high at -25, both cut towards zero. Point text has an empty box, and direction 1
    // marks vertical text.
    const struct {
        RenderTextLayer* layer;
        int boxType, direction;
        TextDocument::Box box;
    } cases[] = {
        {comp.addText("plain", "a.ttf"), TextDocument::kPointText, 0, {0, 0, 0, 0}},
        {comp.addVerticalText("plain", "a.ttf"), TextDocument::kPointText, 1, {0, 0, 0, 0}},
        {comp.addBoxText("plain", 101, 51, "a.ttf"), TextDocument::kBoxText, 0, {-50, -25, 101, 51}},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.layer, nullptr);
        const TextDocument* document = c.layer->textDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->boxType, c.boxType);
        EXPECT_EQ(document->direction, c.direction);
        EXPECT_EQ(document->box.x, c.box.x);
        EXPECT_EQ(document->box.y, c.box.y);
        EXPECT_EQ(document->box.width, c.box.width);
        EXPECT_EQ(document->box.height, c.box.height);
        EXPECT_FLOAT_EQ(document->lineSpacing, 1.2f);
        EXPECT_EQ(document->maxCount, 1000u);
        EXPECT_EQ(document->alignment, 0);
        EXPECT_TRUE(document->strokeStyleAll);
        EXPECT_FALSE(document->adaptive);
        EXPECT_FALSE(document->upToMaxSize);
        EXPECT_FALSE(document->standardLineSpace);
        EXPECT_EQ(document->styledText.plainText(), "plain");
        const PerCharStyle& style = document->styledText.defaultStyle;
        // The mask has exactly three bits set. Font size and the colours below still hold values,
        // although they are not marked as present.
        EXPECT_EQ(style.presenceFlags, 0x908u) << "stroke width, apply fill and font file are set";
        EXPECT_FLOAT_EQ(style.strokeWidth, 0);
        EXPECT_TRUE(style.applyFill);
        EXPECT_EQ(style.fontFile, "a.ttf");
        EXPECT_EQ(style.fontSize, 40);
        EXPECT_EQ(style.fillColor, 0xff000000u);
        EXPECT_EQ(style.strokeColor, 0xff000000u);
    }

    // A document passed in is used as it is: alignment 2 survives where the plain-text calls give
    // 0.
    TextDocument given;
    given.alignment = 2;
    given.styledText.setPlainText("given");
    RenderTextLayer* layer = comp.addText(given);
    ASSERT_NE(layer->textDocument(), nullptr);
    EXPECT_EQ(layer->textDocument()->alignment, 2);
    EXPECT_EQ(layer->textDocument()->styledText.plainText(), "given");
    // The text is also the default value of the document stream, so the stream and the layer agree
    // while there are no keyframes.
    EXPECT_EQ(layer->provider()->documentStream()->defaultValue()->document()->styledText.plainText(), "given");
}

TEST(RenderCompTest, ResetSizeRebindsTheSourceShowingTheComposition)
{
    RenderComp main(nullptr, 400, 400, 30, "main");
    auto table = std::make_shared<AVSourceTable>();
    main.setSourceTable(table);
    // The source was made for an earlier composition of the same name.
    auto stale = std::make_unique<RenderComp>(&main, 100, 50, 30, "inner");
    // Has the same parent, name and size as stale but is a different object, and the table is
    // never told about it directly.
    RenderComp inner(&main, 100, 50, 30, "inner");
    table->createCompSource(stale.get(), "shown", "");
    auto* layer = new RenderAVLayer(&main);
    main.addLayer(layer, false, LayerGroupContent);
    layer->setSourceID("shown", true);
    // This width still comes from stale, the composition the source was made for.
    ASSERT_EQ(layer->width(false), 100);

    // Resizing finds the source showing a composition of this name, points it at inner and stores
    // its key in inner. Without that step the layer would go on reading stale's width of 100.
    inner.resetCompSize(200, 120);
    AVSource* source = table->source("shown");
    EXPECT_EQ(source->sourceComp(), &inner);
    EXPECT_EQ(inner.sourceKey(), "shown");
    EXPECT_EQ(layer->attachedSource(), source);
    EXPECT_EQ(layer->width(false), 200) << "the layer showing the composition takes its new size";
    EXPECT_EQ(layer->height(false), 120);
    // The layer must still be recorded as a user once the source has been rebound; otherwise
    // source and layer would disagree about their link.
    EXPECT_EQ(source->passesUseThisSource().count(layer), 1u);
}
