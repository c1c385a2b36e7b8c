/*
 * Checks how AV layers bind sources, keep styles, choose mattes and break up 3D depth testing, and
 * how text and shape layers manage sources of their own. Template supplies a main composition and
 * its source table; layers are added to that composition, and sources are looked up in the table
 * by id. Plain TEST cases look only at object state. The TEST_F cases need the GL fixture, since
 * they draw a frame and compare pixels. TintStyle counts its draws, so a test can tell whether a
 * style ran.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CompTestUtil.h"
#include "TreeTestUtil.h"
#include "gl/GLShader.h"
#include "properties/IndexedGroupStream.h"
#include "properties/NamedGroupStream.h"
#include "support/GLTestFixture.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderLayerStyle.h"
#include "tree/RenderShapeLayer.h"
#include "tree/RenderTextLayer.h"

using namespace NQVideoEngine::Core;
using namespace comptest;
using namespace drawtest;
using namespace masktest;
using nqtest::GLTest;

namespace {

// Paints the covered part of the layer image in one colour over the result of the styles before it.
class TintStyle : public RenderLayerStyle {
public:
    TintStyle(RenderAVLayer* layer, const std::string& key, unsigned type, float r, float g, float b)
        : RenderLayerStyle(layer, key, type)
        , colour{r, g, b}
    {
    }
    // The checks run from left to right, so the destination is cleared only once both textures are
    // known to exist. The earlier result is tested for presence but not sampled here; the shader
    // reads only the layer image.
    bool drawSelf(const std::shared_ptr<GLTexture>& result, const TimeUnit&) override
    {
        if (!result || !layerTexture() || !clearCurrentDestination()) {
            return false;
        }
        std::shared_ptr<GLShader> program = programFor(BlendNormal, [this] {
            // The colour is multiplied by the image's alpha, giving premultiplied output: red at
            // alpha 0.5 becomes (0.5, 0, 0, 0.5), and uncovered pixels stay fully transparent.
            // Positions pass through as clip coordinates.
            return buildProgram(BlendNormal,
                "attribute vec2 position;\nattribute vec2 inCoords;\nvarying vec2 uv;\n"
                "void main() { uv = inCoords; gl_Position = vec4(position, 0.0, 1.0); }\n",
                "varying vec2 uv;\nuniform sampler2D image;\nuniform vec3 tint;\n"
                "void main() { float a = texture2D(image, uv).a; gl_FragColor = vec4(tint * a, a); }\n",
                false);
        });
        // GL sets uniforms on the program in use, so this comes before the uniform calls.
        program->useProgram();
        program->setUniformTexture("image", GL_TEXTURE_2D, static_cast<int>(layerTexture()->id), 0);
        program->setUniform3f("tint", colour[0], colour[1], colour[2]);
        // Counted after the early return, so a call that had nothing to draw on does not show up.
        ++drawn;
        return drawQuad(*program);
    }
    float colour[3];
    int drawn = 0;
};

} // namespace

TEST(RenderAVLayer, SourcesAreBoundById)
{
    Template t(64, 64);
    const std::string key = t.table->createSolidSource(rgb(1, 0, 0), 20, 10, "red", "");
    auto* layer = new RenderAVLayer(&t.main());
    t.main().addLayer(layer, false, LayerGroupContent);
    // Masking first makes the check hold whatever other flags a new layer carries.
    EXPECT_EQ(layer->layerFlags() & RenderLayer::kFlagEffects, RenderLayer::kFlagEffects);
    EXPECT_FALSE(layer->hasContent());

    // With true the source is looked up and attached at once, and the layer takes its size from
    // it.
    layer->setSourceID(key, true);
    AVSource* red = t.table->source(key);
    EXPECT_EQ(layer->attachedSource(), red);
    EXPECT_EQ(layer->width(false), 20);
    EXPECT_EQ(layer->layerSizeExtendData().baseSize, Vec2i(20, 10));
    EXPECT_TRUE(layer->layerDuration().seconds() > 0) << "a layer without duration takes its source's";
    EXPECT_TRUE(layer->hasContent());
    // The link runs both ways: the source keeps the layers that use it, and changing a layer's
    // source must keep that record in step.
    EXPECT_EQ(red->passesUseThisSource().count(layer), 1u);

    // An id the table does not know acts as a detach: the old source is let go, its record of this
    // layer is dropped and the id becomes empty instead of keeping the bad value.
    layer->setSourceID("unknown", true);
    EXPECT_EQ(layer->attachedSource(), nullptr);
    EXPECT_EQ(layer->sourceID(), "");
    EXPECT_EQ(red->passesUseThisSource().count(layer), 0u);

    // With false only the id is stored. attachedSource() reports the plain state and stays null,
    // while layerSource() does the lookup when asked.
    layer->setSourceID(key, false);
    EXPECT_EQ(layer->attachedSource(), nullptr);
    EXPECT_EQ(layer->layerSource(), red) << "re-resolved by its id";

    // Reference copies get a duplicated source, pointer copies share it.
    RenderAVLayer duplicate(*layer);
    EXPECT_NE(duplicate.sourceID(), key);
    EXPECT_NE(duplicate.attachedSource(), red);
    ASSERT_TRUE(duplicate.attachedSource());
    EXPECT_EQ(duplicate.attachedSource()->width(nullptr), 20);
    RenderAVLayer shared(layer);
    EXPECT_EQ(shared.attachedSource(), red);
    // The two users are layer and shared; duplicate is registered with its own source and does not
    // count here.
    EXPECT_EQ(red->passesUseThisSource().size(), 2u);

    // Only this layer's use ends. The source stays in place for shared, which is the one user
    // left.
    layer->removeSource();
    EXPECT_EQ(layer->sourceID(), "");
    EXPECT_EQ(red->passesUseThisSource().size(), 1u);
}

// Styles live in two places: a map holding one style per type, and a stream group holding the
// properties of each style that was added. The counts differ as soon as a type is added twice.
TEST(RenderAVLayer, StylesKeepOnePerTypeInTheirMap)
{
    RenderAVLayer layer("host", 8, 8);
    auto first = std::make_shared<TintStyle>(&layer, "styleA/enabled", 9, 1, 0, 0);
    auto second = std::make_shared<TintStyle>(&layer, "styleB/enabled", 9, 0, 1, 0);
    auto other = std::make_shared<TintStyle>(&layer, "styleC/enabled", 2, 0, 0, 1);
    // Types arrive as 9, 2, 9. The last one replaces the first in the map, leaving two entries,
    // while the group grows to three.
    layer.addLayerStyle(first);
    layer.addLayerStyle(other);
    layer.addLayerStyle(second);
    EXPECT_EQ(layer.layerStyles().size(), 2u);
    EXPECT_EQ(layer.layerStyles().at(9), second);
    EXPECT_EQ(layer.layerStylesGroup()->streamSize(), 3u) << "the group keeps both groups of type 9";
    EXPECT_EQ(layer.numValidLayerStyle(), 2u);
    EXPECT_EQ(layer.lastValidLayerStyle(), second);
    EXPECT_TRUE(layer.break3DDepthTest());

    // Switching off the whole group makes its styles invalid without removing them, so switching
    // it on again brings them back.
    layer.layerStylesGroup()->setEnable(false);
    EXPECT_EQ(layer.numValidLayerStyle(), 0u);
    EXPECT_EQ(layer.lastValidLayerStyle(), nullptr);
    layer.layerStylesGroup()->setEnable(true);
    // The highest type is now disabled, so the search for the last valid style falls back to type
    // 2.
    second->rootStream()->setEnable(false);
    EXPECT_EQ(layer.lastValidLayerStyle(), other);
    // Removal goes by key and takes the style out of both places: the map drops from 2 to 1 and
    // the group from 3 to 2.
    layer.removeLayerStyle("styleC/enabled");
    EXPECT_EQ(layer.layerStyles().size(), 1u);
    EXPECT_EQ(layer.layerStylesGroup()->streamSize(), 2u);
    // One lookup by name serves the style group, the mask group and the transform properties; an
    // unknown name gives null.
    EXPECT_EQ(layer.layerStream(RenderAVLayer::kLayerStylesMatchName), layer.layerStylesGroup());
    EXPECT_EQ(layer.layerStream(MaskGroup::kMatchName), layer.maskGroup()->rootStream());
    EXPECT_TRUE(layer.layerStream("ADBE Opacity"));
    EXPECT_FALSE(layer.layerStream("ADBE Nothing"));
}

TEST(RenderAVLayer, MatteIsTheLayerAboveUnlessItIsACamera)
{
    Template t(32, 32);
    RenderAVLayer* bottom = t.solid(rgb(1, 1, 1), 4, 4, 0, 0);
    RenderAVLayer* top = t.solid(rgb(1, 1, 1), 4, 4, 0, 0);
    EXPECT_EQ(bottom->matteLayer(), nullptr) << "no matte type";
    // A layer needs a matte type before it has a matte. The matte is then the next layer in the
    // composition's order, here top, which was added after bottom.
    bottom->setMatteType(RenderAVLayer::kMatteLuma);
    EXPECT_EQ(bottom->matteLayer(), top);
    top->setMatteType(RenderAVLayer::kMatteAlpha);
    EXPECT_EQ(top->matteLayer(), nullptr) << "the last layer has no matte";
    // The camera now stands directly above top, which does have a matte type, so only the kind of
    // the neighbour rules it out.
    t.main().addCamera(Vec2T<float>(16, 16));
    EXPECT_EQ(top->matteLayer(), nullptr) << "a camera is never a matte";
}

// Walks through the states that decide break3DDepthTest(), changing one thing at a time. A
// collapsed composition layer breaks the depth run only together with active masks or effects; an
// adjustment layer does so by its flag alone.
TEST(RenderAVLayer, DepthBreakersAndAdjustmentContent)
{
    Template t(32, 32);
    RenderAVLayer* plain = t.solid(rgb(1, 1, 1), 4, 4, 0, 0);
    EXPECT_FALSE(plain->break3DDepthTest());
    RenderAVLayer* owner = nullptr;
    // nested() also returns, through its third argument, the layer that shows the inner
    // composition; that layer is the one examined.
    RenderComp* inner = t.nested(8, 8, &owner, 0, 0);
    (void)inner;
    EXPECT_TRUE(owner->isCompositeLayer());
    EXPECT_FALSE(owner->break3DDepthTest()) << "not collapsed";
    owner->addLayerFlags(RenderLayer::kFlagCollapse);
    EXPECT_FALSE(owner->break3DDepthTest()) << "collapsed without masks or effects";
    owner->maskGroup()->addMask(mask(boxData(0, 0, 4, 4)));
    EXPECT_TRUE(owner->break3DDepthTest());
    owner->maskGroup()->setEnable(false);
    EXPECT_FALSE(owner->break3DDepthTest()) << "disabled masks are not active";
    treetest::registerTestEffect();
    // The masks are still disabled here, so the effect alone must be enough.
    owner->addEffect(new treetest::TestEffect(owner));
    EXPECT_TRUE(owner->break3DDepthTest());

    RenderAVLayer noSource("loose", 4, 4);
    EXPECT_FALSE(noSource.break3DDepthTest());
    // The flag changes the depth answer at once, but hasContent() stays false until there is an
    // effect to apply, because the layer has no picture of its own.
    noSource.addLayerFlags(RenderLayer::kFlagAdjustment);
    EXPECT_TRUE(noSource.break3DDepthTest());
    EXPECT_FALSE(noSource.hasContent());
    noSource.addEffect(new treetest::TestEffect(&noSource));
    EXPECT_TRUE(noSource.hasContent()) << "an adjustment layer with a valid effect";
}

TEST_F(GLTest, LayerStylesDrawOverTheLayerImageInTypeOrder)
{
    Template t(32, 16);
    t.solid(rgb(1, 1, 1), 32, 16, 0, 0);
    RenderAVLayer* layer = t.solid(rgb(0, 0, 1), 8, 8, 4, 4);
    layer->setAlpha(0.5f);
    auto red = std::make_shared<TintStyle>(layer, "red/enabled", 2, 1, 0, 0);
    auto green = std::make_shared<TintStyle>(layer, "green/enabled", 8, 0, 1, 0);
    // Green, type 8, is added before red, type 2. Drawing follows the type and not the order of
    // adding, so green ends up on top.
    layer->addLayerStyle(green);
    layer->addLayerStyle(red);
    Picture p = t.draw();
    EXPECT_EQ(red->drawn, 1);
    EXPECT_EQ(green->drawn, 1);
    // The styled layer is solid green at opacity 0.5 over white: red and blue are 0.5 * 0 + 0.5 *
    // 255, about 128, and green stays 255. The tolerance of 2 allows for rounding.
    EXPECT_TRUE(pixelNear(p, 8, 8, 128, 255, 128, 255, 2)) << "the last style's result at the layer's opacity";
    // The layer covers 4 to 12 on both axes, so this point shows the untouched white behind it.
    EXPECT_TRUE(pixelNear(p, 20, 8, 255, 255, 255, 255, 1));

    green->rootStream()->setEnable(false);
    p = t.draw();
    // With green off, red's result is the last one, and the same blend gives 255, 128, 128.
    EXPECT_TRUE(pixelNear(p, 8, 8, 255, 128, 128, 255, 2));
}

// Two empty layers sit between two solids, one with a mask and one in 3D. They must add no pixels
// and must not disturb the solid drawn after them.
TEST_F(GLTest, TextAndShapeLayersWithoutContentLeaveThePictureAlone)
{
    Template t(32, 32);
    t.solid(rgb(0, 1, 0), 16, 32, 0, 0);
    auto* text = new RenderTextLayer(&t.main());
    t.main().addLayer(text, false, LayerGroupContent);
    // Both empty layers last as long as the composition, so it is their lack of content, not their
    // time range, that keeps them from showing.
    text->setLayerDuration(t.main().compDuration());
    text->maskGroup()->addMask(mask(boxData(0, 0, 10, 10)));
    auto* shape = new RenderShapeLayer(&t.main());
    t.main().addLayer(shape, false, LayerGroupContent);
    shape->setLayerDuration(t.main().compDuration());
    shape->addLayerFlags(RenderLayer::kFlag3D);
    t.solid(rgb(1, 0, 0), 8, 8, 20, 20)->setAlpha(0.5f);

    const Picture p = t.draw();
    EXPECT_TRUE(pixelNear(p, 8, 8, 0, 255, 0, 255, 0));
    // The green solid is 16 wide, so x = 24 lies beside it and must still be fully transparent.
    EXPECT_TRUE(pixelNear(p, 24, 8, 0, 0, 0, 0, 0));
    // Red at opacity 0.5 over nothing gives 128 in both red and alpha, since the picture holds
    // premultiplied colour.
    EXPECT_TRUE(pixelNear(p, 24, 24, 128, 0, 0, 128, 2));
    EXPECT_EQ(shape->layerRect(), RectT<float>());
}

TEST(TextLayer, OwnsItsTextSource)
{
    Template t(320, 240);
    auto* text = new RenderTextLayer(&t.main());
    t.main().addLayer(text, false, LayerGroupContent);
    EXPECT_EQ(text->kind(), RenderLayer::kKindText);
    EXPECT_TRUE(text->isCollapse());
    EXPECT_EQ(text->width(false), 320);
    EXPECT_EQ(text->height(false), 240);
    ASSERT_TRUE(text->attachedSource());
    EXPECT_EQ(text->attachedSource()->sourceType(), AVSourceTypeText);
    // The layer and its source share one provider, so text changed through either is seen by both.
    EXPECT_EQ(text->attachedSource()->getTextProvider(), text->provider());
    EXPECT_TRUE(text->textDocument());
    EXPECT_EQ(text->textStream("ADBE Text Properties"), text->provider()->rootStream());
    EXPECT_EQ(text->textStream("ADBE Text Document"), text->provider()->documentStream());
    EXPECT_EQ(text->textStream("ADBE Text Animators"), text->provider()->animatorGroup());
    EXPECT_FALSE(text->textStream("ADBE Text Path Options"));

    text->provider()->getTextBuilder().textType = TextBuilder::kBoxText;
    text->provider()->getTextBuilder().boxX = -5;
    text->provider()->getTextBuilder().boxWidth = 100;
    text->provider()->getTextBuilder().boxHeight = 40;
    // For box text the rectangle is the box itself. boxY was not set, hence the 0.
    EXPECT_EQ(text->layerRect(), RectT<float>(-5, 0, 100, 40));

    // Copied into a string because the layer is deleted before the id is looked up again.
    const std::string id = text->sourceID();
    RenderLayer* copy = RenderComp::copyLayer(*text);
    ASSERT_TRUE(copy);
    t.main().addLayer(copy, false, LayerGroupContent);
    auto* copied = static_cast<RenderTextLayer*>(copy);
    // A copy gets a source and a provider of its own but carries over the box settings, so editing
    // one layer leaves the other alone.
    EXPECT_NE(copied->sourceID(), id);
    EXPECT_NE(copied->provider(), text->provider());
    EXPECT_EQ(copied->layerRect(), RectT<float>(-5, 0, 100, 40));
    // Counted after the copy was made, so that the only change measured is the loss of the deleted
    // layer's source.
    const size_t before = t.table->allSources().size();
    // removeLayer takes the layer out without destroying it, so the caller has to delete it.
    t.main().removeLayer(text);
    delete text;
    EXPECT_EQ(t.table->source(id), nullptr) << "the text source goes with its layer";
    EXPECT_EQ(t.table->allSources().size(), before - 1);
    EXPECT_TRUE(t.table->source(copied->sourceID())) << "the copy keeps its own";
}

TEST(ShapeLayer, HasItsOwnTextureSource)
{
    Template t(320, 240);
    auto* shape = new RenderShapeLayer(&t.main());
    t.main().addLayer(shape, false, LayerGroupContent);
    EXPECT_EQ(shape->kind(), RenderLayer::kKindShape);
    EXPECT_TRUE(shape->isCollapse());
    ASSERT_TRUE(shape->attachedSource());
    EXPECT_EQ(shape->attachedSource()->sourceType(), AVSourceTypeTexture);
    EXPECT_EQ(shape->width(false), 320);
    EXPECT_TRUE(shape->rootStream()->stream("ADBE Root Vectors Group"));
    const size_t sources = t.table->allSources().size();
    RenderLayer* copy = RenderComp::copyLayer(*shape);
    // A copy of the wrong class gives null here, so this checks both that a copy was made and that
    // it is a shape layer.
    ASSERT_TRUE(dynamic_cast<RenderShapeLayer*>(copy));
    EXPECT_EQ(t.table->allSources().size(), sources + 1) << "one new texture source, no stray duplicate";
    // The copy was never added to a composition, so the test owns it and deletes it directly.
    delete copy;
    EXPECT_EQ(t.table->allSources().size(), sources) << "its texture source goes with the layer";
}
