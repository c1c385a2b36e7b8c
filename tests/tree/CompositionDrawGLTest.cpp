#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CompTestUtil.h"
#include "InvertEffect.h"
#include "gl/GLMemoryCounter.h"
#include "gl/GLTextureManager.h"
#include "media/FileResourceManager.h"
#include "media/Resource.h"
#include "media/VideoResource.h"
#include "media/VideoSourceMetadata.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQVideoEngine::Core;
using namespace comptest;
using namespace drawtest;
using namespace masktest;
using nqtest::GLTest;

namespace {

// Makes its layer's content: fills the whole layer with opaque green whatever its input.
class FillEffect : public RenderEffect {
public:
    explicit FillEffect(RenderLayer* host)
        : RenderEffect(host, "Test_Fill")
    {
    }
    bool drawSelf(const std::shared_ptr<GLTexture>&, const TimeUnit&) override
    {
        parent()->frameBufferManager()->useCurrentDestination(true, ColorT<float>(0, 1, 0, 1));
        ++drawn;
        return true;
    }
    int drawn = 0;
};

// Draws a composition from inside a layer's effect chain and keeps what that draw answered.
class ReenterEffect : public RenderEffect {
public:
    ReenterEffect(RenderLayer* host, RenderComp* comp)
        : RenderEffect(host, "Test_Reenter")
        , mComp(comp)
    {
    }
    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override
    {
        results.push_back(mComp->drawSelf(texture, time));
        return false;
    }
    std::vector<bool> results;

private:
    RenderComp* mComp;
};

} // namespace

// Eight nested compositions of 600 x 600 pixels (1.4 MB of picture each) side by side in a 64 x 16 frame, under a
// texture budget of 4 MiB: a frame's GL memory (pool, depth-stencil buffers, every target) stays within it. At
// full scale each composition's picture goes back to the pool once shown, so that all eight take their turns; shown
// at a tenth they are drawn at an eighth of their size; one too large for the budget even alone is refused with one
// log line and shows nothing.
TEST_F(GLTest, FrameOfLargeNestedCompositionsStaysWithinTheTextureBudget)
{
    struct Case {
        const char* name;
        float scale;
        int side;
        bool drawn;
        float footprint;
    } cases[] = {
        {"shown at full size", 1.0f, 600, true, 1.0f},
        {"shown at a tenth", 0.1f, 600, true, 0.125f},
        {"larger than the budget", 1.0f, 1100, false, 1.0f},
    };
    const int64_t budget = 4 << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLMemoryCounter::setEnabled(true);
        GLMemoryCounter::reset();
        Template t(64, 16);
        t.settings->textureManager()->setBudget(budget);
        t.solid(rgb(1, 1, 1), 64, 16, 0, 0);
        std::vector<RenderComp*> nested;
        for (int i = 0; i < 8; ++i) {
            RenderAVLayer* layer = nullptr;
            RenderComp* inner = t.nested(c.side, c.side, &layer, 8.0f * i, 0);
            layer->setScale(Vec3T<float>(c.scale, c.scale, 1));
            // What the frame shows of it: an 8 x 16 block of its own colour.
            const float s = 1 / c.scale;
            t.solid(*inner, rgb(i % 2, i / 4 % 2, i / 2 % 2 == 0 ? 0.5f : 1.0f), int(8 * s), int(16 * s), 0, 0);
            nested.push_back(inner);
        }
        Picture p;
        const std::string log = nqtest::captureLog([&] { p = t.draw(); });
        const long long peak = GLMemoryCounter::peakBytes();
        GLMemoryCounter::setEnabled(false);
        EXPECT_LE(peak, budget + (64 << 10)) << "peak of the frame";
        for (int i = 0; i < 8; ++i) {
            const int b = i / 2 % 2 == 0 ? 128 : 255;
            EXPECT_TRUE(c.drawn ? pixelNear(p, 8 * i + 4, 8, 255 * (i % 2), 255 * (i / 4 % 2), b, 255, 2)
                                : pixelNear(p, 8 * i + 4, 8, 255, 255, 255, 255, 0))
                << "composition " << i;
            EXPECT_FLOAT_EQ(nested[static_cast<size_t>(i)]->footprintRatio(), c.footprint) << i;
        }
        const size_t refusal = log.find("of 1100 x 1100 pixels is not drawn: its picture needs 5 MiB of texture");
        EXPECT_EQ(refusal != std::string::npos, !c.drawn) << log;
        if (!c.drawn) {
            EXPECT_NE(log.find("budget of 4 MiB"), std::string::npos) << log;
            // Refused again in the next frame, without another line.
            std::string next = nqtest::captureLog([&] { t.draw(1.0 / 30); });
            EXPECT_EQ(next.find("is not drawn"), std::string::npos) << next;
        } else {
            EXPECT_EQ(log.find("refused"), std::string::npos) << log;
        }
    }
}

// One 600 x 600 composition shown by two layers, at a tenth and at full size: it is drawn for the larger in each
// frame, and both show it.
TEST_F(GLTest, CompositionShownAtTwoSizesIsDrawnAtTheLargerForBoth)
{
    Template t(64, 16);
    RenderAVLayer* small = nullptr;
    RenderComp* inner = t.nested(600, 600, &small, 0, 0);
    small->setScale(Vec3T<float>(0.1f, 0.1f, 1));
    t.solid(*inner, rgb(1, 0, 0), 80, 160, 0, 0);
    auto* full = new RenderAVLayer(&t.main());
    t.main().addLayer(full, false, LayerGroupContent);
    full->setSourceID(small->sourceID(), true);
    full->setLayerDuration(t.main().compDuration());
    full->setPosition(Vec3T<float>(32, 0, 0));
    for (int frame = 0; frame < 3; ++frame) {
        const Picture p = t.draw(frame / 30.0);
        EXPECT_TRUE(pixelNear(p, 4, 8, 255, 0, 0, 255, 2)) << "at a tenth, frame " << frame;
        EXPECT_TRUE(pixelNear(p, 40, 8, 255, 0, 0, 255, 2)) << "at full size, frame " << frame;
        EXPECT_FLOAT_EQ(inner->footprintRatio(), 1.0f) << frame;
    }
    // Alone at a tenth, it keeps its size for a frame, then is drawn at an eighth.
    full->setEnabled(false);
    t.draw(3 / 30.0);
    EXPECT_FLOAT_EQ(inner->footprintRatio(), 1.0f);
    const Picture p = t.draw(4 / 30.0);
    EXPECT_FLOAT_EQ(inner->footprintRatio(), 0.125f);
    EXPECT_TRUE(pixelNear(p, 4, 8, 255, 0, 0, 255, 2));
}

TEST_F(GLTest, SolidsWithOpacityFeatherMatteAndBlendMode)
{
    Template t(96, 64);
    t.solid(rgb(1, 1, 1), 96, 64, 0, 0);
    // Half-transparent red over white.
    t.solid(rgb(1, 0, 0), 40, 24, 4, 4)->setAlpha(0.5f);
    // Multiply: a cyan square over white stays cyan, over the red it turns dark.
    RenderAVLayer* multiply = t.solid(rgb(0, 1, 1), 20, 20, 34, 14);
    multiply->setBlendMode(BlendMultiply);
    // A green square with a feathered elliptical mask.
    RenderAVLayer* feathered = t.solid(rgb(0, 0.5f, 0), 40, 32, 52, 2);
    std::shared_ptr<MaskPath> ellipse = mask(ellipseData(20, 16, 14, 10));
    ellipse->setFeather(Vec2T<float>(6, 6));
    feathered->maskGroup()->addMask(ellipse);
    // Yellow matted by the alpha of the layer above it, which covers its left half and is not drawn itself.
    RenderAVLayer* matted = t.solid(rgb(1, 1, 0), 40, 24, 4, 36);
    matted->setMatteType(RenderAVLayer::kMatteAlpha);
    t.solid(rgb(0, 0, 0, 1), 20, 24, 4, 36)->setEnabled(false);

    const Picture p = t.draw();
    EXPECT_TRUE(pixelNear(p, 10, 10, 255, 128, 128, 255, 2)) << "opacity 50 %";
    EXPECT_TRUE(pixelNear(p, 50, 30, 0, 255, 255, 255, 1)) << "multiply over white";
    EXPECT_TRUE(pixelNear(p, 38, 18, 0, 128, 128, 255, 2)) << "multiply over the half red";
    EXPECT_TRUE(pixelNear(p, 72, 18, 0, 128, 0, 255, 3)) << "inside the feathered mask";
    EXPECT_TRUE(pixelNear(p, 53, 3, 255, 255, 255, 255, 1)) << "outside the feathered mask";
    // The feather falls off gradually across the ellipse's edge (x = 58 at the centre row).
    const int g0 = p.channel(54, 18, 0);
    const int g1 = p.channel(58, 18, 0);
    const int g2 = p.channel(62, 18, 0);
    EXPECT_GT(g0, g1);
    EXPECT_GT(g1, g2);
    EXPECT_GT(g1, 40) << "the edge is soft, not cut";
    EXPECT_LT(g1, 215);
    EXPECT_TRUE(pixelNear(p, 10, 48, 255, 255, 0, 255, 1)) << "matte covers the left half";
    EXPECT_TRUE(pixelNear(p, 34, 48, 255, 255, 255, 255, 1)) << "no matte on the right half";
    EXPECT_TRUE(matchesGolden(p, "composition_solids.png"));
}

TEST_F(GLTest, MaskModesFeatherAndInversionOnLayers)
{
    Template t(128, 64);
    t.solid(rgb(0, 0, 0), 128, 64, 0, 0);
    struct Tile {
        int mode;
        bool invertSecond;
        // Inside both boxes, inside the first only, inside the second only, outside both.
        bool both, first, second, none;
    } tiles[] = {
        {MaskPath::kModeAdd, false, true, true, true, false},
        {MaskPath::kModeSubtract, false, false, true, false, false},
        {MaskPath::kModeIntersect, false, true, false, false, false},
        {MaskPath::kModeDifference, false, false, true, true, false},
        {MaskPath::kModeAdd, true, true, true, false, true},
        {MaskPath::kModeIntersect, true, false, true, false, false},
    };
    for (int i = 0; i < 6; ++i) {
        RenderAVLayer* layer = t.solid(rgb(1, 1, 1), 20, 20, 2.0f + 21 * i, 2);
        layer->maskGroup()->addMask(mask(boxData(2, 2, 10, 10)));
        layer->maskGroup()->addMask(mask(boxData(8, 8, 10, 10), tiles[i].mode, tiles[i].invertSecond));
    }
    // An inverted group: everything but the circle.
    RenderAVLayer* inverted = t.solid(rgb(1, 0, 0), 30, 30, 4, 30);
    inverted->maskGroup()->addMask(mask(ellipseData(15, 15, 10, 10)));
    inverted->maskGroup()->setInverse(true);
    // A feathered square whose edge fades over about the feather's width.
    RenderAVLayer* soft = t.solid(rgb(0, 1, 0), 40, 30, 44, 32);
    std::shared_ptr<MaskPath> square = mask(boxData(10, 5, 20, 20));
    square->setFeather(Vec2T<float>(8, 8));
    soft->maskGroup()->addMask(square);
    // A disabled group is skipped: the whole blue square shows.
    RenderAVLayer* unmasked = t.solid(rgb(0, 0, 1), 20, 20, 96, 36);
    unmasked->maskGroup()->addMask(mask(boxData(0, 0, 5, 5)));
    unmasked->maskGroup()->setEnable(false);

    const Picture p = t.draw();
    for (int i = 0; i < 6; ++i) {
        const int x0 = 2 + 21 * i;
        const int expect[4] = {tiles[i].both, tiles[i].first, tiles[i].second, tiles[i].none};
        const int at[4][2] = {{10, 10}, {4, 4}, {15, 15}, {4, 16}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(p.channel(x0 + at[k][0], 2 + at[k][1], 1), expect[k] ? 255 : 0, 1)
                << "tile " << i << " point " << k;
        }
    }
    EXPECT_TRUE(pixelNear(p, 19, 45, 0, 0, 0, 255, 1)) << "inside the inverted circle";
    EXPECT_TRUE(pixelNear(p, 6, 32, 255, 0, 0, 255, 1)) << "outside the circle";
    EXPECT_TRUE(pixelNear(p, 64, 47, 0, 255, 0, 255, 8)) << "feathered square centre";
    EXPECT_NEAR(p.channel(54, 47, 1), 128, 40) << "about half on the mask edge";
    EXPECT_TRUE(pixelNear(p, 46, 34, 0, 0, 0, 255, 8)) << "well outside the feathered edge";
    EXPECT_TRUE(pixelNear(p, 114, 54, 0, 0, 255, 255, 0));
    EXPECT_TRUE(matchesGolden(p, "mask_modes.png"));
}

TEST_F(GLTest, FeatherSizeChoosesTheCoverageReduction)
{
    struct Case {
        float feather;
        float fringe;
    } cases[] = {{0.4f, 1}, {6, 1}, {6.2f, 2}, {18, 2}, {20, 4}, {288, 32}, {290, 64}};
    for (const Case& c : cases) {
        Template t(256, 64);
        RenderAVLayer* layer = t.solid(rgb(1, 1, 1), 256, 64, 0, 0);
        std::shared_ptr<MaskPath> m = mask(boxData(60, 10, 100, 40));
        m->setFeather(Vec2T<float>(c.feather, 0));
        layer->maskGroup()->addMask(m);
        t.draw();
        EXPECT_FLOAT_EQ(layer->maskGroup()->fringeWidth(), c.fringe) << "feather " << c.feather;
        ASSERT_TRUE(layer->maskedTexture());
        EXPECT_EQ(layer->maskedTexture()->width, 256);
    }
    Template tiny(8, 8);
    RenderAVLayer* dot = tiny.solid(rgb(1, 1, 1), 1, 1, 3, 3);
    std::shared_ptr<MaskPath> m = mask(boxData(0, 0, 1, 1));
    m->setFeather(Vec2T<float>(500, 500));
    dot->maskGroup()->addMask(m);
    tiny.draw();
    ASSERT_TRUE(dot->maskedTexture());
    EXPECT_EQ(dot->maskedTexture()->width, 1) << "a 1 x 1 layer still gets coverage";
}

TEST_F(GLTest, NestedCompositionsDrawThroughTheirParent)
{
    for (bool collapsed : {false, true}) {
        Template t(64, 48);
        t.solid(rgb(1, 1, 1), 64, 48, 0, 0);
        RenderAVLayer* owner = nullptr;
        RenderComp* inner = t.nested(32, 24, &owner, 20, 10);
        t.solid(*inner, rgb(1, 0, 0), 16, 24, 0, 0);
        t.solid(*inner, rgb(0, 0, 1), 16, 12, 16, 12)->setAlpha(0.5f);
        owner->setLayerDuration(t.main().compDuration());
        owner->setAlpha(0.5f);
        if (collapsed) {
            owner->addLayerFlags(RenderLayer::kFlagCollapse);
        }
        const Picture p = t.draw();
        const std::string how = collapsed ? "collapsed" : "own texture";
        EXPECT_TRUE(pixelNear(p, 5, 5, 255, 255, 255, 255, 1)) << how;
        EXPECT_TRUE(pixelNear(p, 24, 20, 255, 128, 128, 255, 2)) << how << ": red at half opacity";
        EXPECT_TRUE(pixelNear(p, 44, 30, 191, 191, 255, 255, 2)) << how << ": half blue at half opacity";
        EXPECT_TRUE(pixelNear(p, 44, 14, 255, 255, 255, 255, 1)) << how << ": the nested comp is transparent there";
        EXPECT_EQ(inner->currentOwner(), owner);
        EXPECT_EQ(inner->outputPassDrawn(), false);
        if (collapsed) {
            std::string log = nqtest::captureLog([&] { EXPECT_EQ(inner->getOutputTexture(), nullptr); });
            EXPECT_NE(log.find("cannot get the output texture! Do not reuse collapsed comp!"), std::string::npos);
        } else {
            EXPECT_TRUE(inner->getOutputTexture());
        }
    }
}

TEST_F(GLTest, CompositionShowingItselfIsCut)
{
    Template t(16, 16);
    RenderAVLayer* owner = nullptr;
    RenderComp* inner = t.nested(16, 16, &owner, 0, 0);
    owner->setLayerDuration(t.main().compDuration());
    // The nested composition shows itself, once drawn by itself and once inlined.
    const std::string key = t.table->createCompSource(inner, Unique::GenerateID(), "");
    for (bool collapse : {false, true}) {
        auto* loop = new RenderAVLayer(inner);
        inner->addLayer(loop, false, LayerGroupContent);
        loop->setSourceID(key, true);
        loop->setLayerDuration(t.main().compDuration());
        if (collapse) {
            loop->addLayerFlags(RenderLayer::kFlagCollapse);
            owner->addLayerFlags(RenderLayer::kFlagCollapse);
        }
        const std::string log = nqtest::captureLog([&] { t.draw(); });
        EXPECT_NE(log.find("inside itself"), std::string::npos) << log;
        inner->removeLayer(loop);
        delete loop;
    }
}

TEST_F(GLTest, CompositionDrawSaysWhetherItDrew)
{
    Template t(16, 16);
    RenderAVLayer* layer = t.solid(rgb(1, 0, 0), 16, 16, 0, 0);
    auto* reenter = new ReenterEffect(layer, &t.main());
    layer->addEffect(reenter);
    const TimeUnit time(0, 30.0);
    t.settings->updateBeforeDraw(time);
    bool drawn = false;
    std::string log = nqtest::captureLog([&] { drawn = t.main().draw(nullptr, time); });
    EXPECT_TRUE(drawn);
    // The draw from inside the composition's own drawing is refused.
    ASSERT_EQ(reenter->results.size(), 1u);
    EXPECT_FALSE(reenter->results[0]);
    EXPECT_NE(log.find("is drawn inside itself"), std::string::npos) << log;

    RenderComp bare(nullptr, 16, 16, 60, "bare");
    log = nqtest::captureLog([&] { drawn = bare.draw(nullptr, time); });
    EXPECT_FALSE(drawn);
    EXPECT_NE(log.find("has no GL settings to draw with"), std::string::npos) << log;
}

TEST_F(GLTest, OutputPassDrawsTheBackgroundAndOnlyWhenNeeded)
{
    Template t(16, 16);
    t.comp = std::make_unique<RenderComp>(nullptr, false, 16, 16, 60, "out", 0, -1);
    t.comp->setGLGlobalSettings(t.settings);
    t.comp->setSourceTable(t.table);
    t.comp->setBackgroundColor(rgb(0, 0, 1, 1));
    t.solid(rgb(1, 0, 0), 8, 16, 0, 0)->setAlpha(0.5f);
    Picture p = t.draw();
    EXPECT_TRUE(t.comp->outputPassDrawn());
    EXPECT_TRUE(pixelNear(p, 2, 8, 128, 0, 127, 255, 2)) << "half red over the blue background";
    EXPECT_TRUE(pixelNear(p, 12, 8, 0, 0, 255, 255, 0));

    t.comp->setBackgroundColor(rgb(0, 0, 1, 0));
    p = t.draw();
    EXPECT_FALSE(t.comp->outputPassDrawn()) << "no background, no flip, no custom output";
    EXPECT_TRUE(pixelNear(p, 2, 8, 128, 0, 0, 128, 2));
    EXPECT_TRUE(pixelNear(p, 12, 8, 0, 0, 0, 0, 0));

    // The initial content texture is used for one frame only.
    t.comp->setInitialContentTexture(
        t.table->source(t.table->createSolidSource(rgb(0, 1, 0), 16, 16, "green", ""))->glTexture());
    AVSource* green = t.table->source("green");
    // No layer uses the source: its fill is made directly.
    green->updateSolidColor(nullptr, TimeUnit());
    t.comp->setInitialContentTexture(green->glTexture());
    p = t.draw();
    EXPECT_TRUE(pixelNear(p, 12, 8, 0, 255, 0, 255, 0));
    p = t.draw();
    EXPECT_TRUE(pixelNear(p, 12, 8, 0, 0, 0, 0, 0));
}

TEST_F(GLTest, TrackMattesOfEveryTypeRawAndPreRendered)
{
    // The matte: a grey square (luma 0.5, alpha 1) covering the left half of a red layer. With a mask on the
    // matte it is drawn into a composition-sized texture first; the result must be the same.
    struct Case {
        int type;
        int left;
        int right;
    } cases[] = {
        {RenderAVLayer::kMatteAlpha, 255, 0},
        {RenderAVLayer::kMatteInvertedAlpha, 0, 255},
        {RenderAVLayer::kMatteLuma, 128, 0},
        {RenderAVLayer::kMatteInvertedLuma, 127, 255},
    };
    for (bool preRendered : {false, true}) {
        for (const Case& c : cases) {
            Template t(32, 16);
            RenderAVLayer* layer = t.solid(rgb(1, 0, 0), 24, 8, 4, 4);
            layer->setMatteType(c.type);
            RenderAVLayer* matte = t.solid(rgb(0.5f, 0.5f, 0.5f), 12, 16, 4, 0);
            matte->setEnabled(false);
            if (preRendered) {
                matte->maskGroup()->addMask(mask(boxData(-5, -5, 30, 30)));
            }
            const Picture p = t.draw();
            EXPECT_EQ(layer->mattePreRendered(), false) << "reset at the end of the frame";
            EXPECT_NEAR(p.alpha(8, 8), c.left, 2) << "type " << c.type << (preRendered ? " pre-rendered" : "");
            EXPECT_NEAR(p.alpha(24, 8), c.right, 2) << "type " << c.type << (preRendered ? " pre-rendered" : "");
            EXPECT_EQ(p.alpha(2, 8), 0);
        }
    }
}

TEST_F(GLTest, CollapsedLayerWithEffectsIsFlattenedFirst)
{
    Template t(32, 32);
    t.solid(rgb(1, 1, 1), 32, 32, 0, 0);
    RenderAVLayer* layer = t.solid(rgb(1, 0, 0), 8, 8, 4, 4);
    layer->addLayerFlags(RenderLayer::kFlagCollapse);
    layer->addEffect(new InvertEffect(layer));
    layer->setAlpha(0.5f);
    EXPECT_TRUE(layer->shouldCollapse());
    const Picture p = t.draw();
    // The effect runs on the flattened composition-sized picture of the layer (red at half opacity, clear
    // elsewhere), so its result covers only the layer's place.
    EXPECT_TRUE(pixelNear(p, 8, 8, 128, 255, 255, 255, 2));
    EXPECT_TRUE(pixelNear(p, 20, 20, 255, 255, 255, 255, 0));
}

TEST_F(GLTest, MasksCutContentThatOnlyEffectsMake)
{
    for (const bool standIn : {false, true}) {
        SCOPED_TRACE(standIn ? "the empty stand-in texture" : "no texture");
        Template t(64, 64);
        t.solid(rgb(1, 1, 1), 64, 64, 0, 0);
        std::string key;
        if (standIn) {
            // The picture a source shows before it has one of its own.
            t.settings->updateBeforeDraw(TimeUnit());
            key = t.table->createTextureSource(
                std::make_shared<GLTexture>(t.settings->emptyTexture()), ColorFormatRGBA, 32, 32, "stand-in");
        } else {
            // A video known by its metadata alone: the layer has content, but no texture to show.
            VideoSourceMetadata metadata;
            metadata.hasVideo = true;
            metadata.width = 32;
            metadata.height = 32;
            metadata.fps = 30;
            metadata.duration = 10;
            metadata.frameCount = 300;
            Resource* resource = FileResourceManager::shared()->createVideoResource(
                "/nonexistent/masks-cut-effect-content.mp4", metadata);
            auto* video = new AVSource("effect-only", nullptr, resource);
            Resource::ReleaseResource(resource);
            ASSERT_TRUE(t.table->insert(video));
            key = video->key();
        }
        auto* layer = new RenderAVLayer(&t.main());
        t.main().addLayer(layer, false, LayerGroupContent);
        layer->setSourceID(key, true);
        layer->setLayerDuration(t.main().compDuration());
        ASSERT_TRUE(layer->hasContent());
        ASSERT_EQ(layer->width(false), 32);
        auto* fill = new FillEffect(layer);
        layer->addEffect(fill);
        layer->maskGroup()->addMask(mask(boxData(0, 0, 16, 32)));

        Picture p;
        nqtest::captureLog([&] { p = t.draw(); });
        ASSERT_EQ(fill->drawn, 1);
        EXPECT_TRUE(pixelNear(p, 8, 16, 0, 255, 0, 255, 1)) << "inside the mask";
        EXPECT_TRUE(pixelNear(p, 24, 16, 255, 255, 255, 255, 1)) << "outside the mask, inside the layer";
        EXPECT_TRUE(pixelNear(p, 48, 16, 255, 255, 255, 255, 1)) << "outside the layer";
    }
}
