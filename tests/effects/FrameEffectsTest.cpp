/*
 * Draws nine-slice frames around content with SuperFrame and DynamicFrame and probes single pixels
 * of the result. The frame image gives each slice its own colour, so the colour found at a point
 * tells which slice landed there. SuperFrame takes its frame and its content from layers named by
 * id, while DynamicFrame puts a frame around the layer's own image and grows the layer's size
 * record to make room. For both, prepareForFrame must run before drawSelf, which draws the frame
 * that was prepared. The placement and mesh functions are static and are checked on plain numbers
 * without drawing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "effects/stylize/DynamicFrame.h"
#include "effects/stylize/NineSliceMesh.h"
#include "effects/stylize/SuperFrame.h"
#include "media/AVSourceTable.h"
#include "properties/KeyframeStream.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderNullLayer.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// Channels run from 0 to 255. There is no alpha, as the pictures built from this type are written
// fully opaque.
struct Rgb {
    int r, g, b;
};

// The colour of each slice of the 100 x 80 frame image cut by margins top 10, bottom 10, left 20, right 20; the
// centre is light in its left half and dark in its right half, so tiling and stretching differ.
const Rgb kTopLeft{255, 0, 0}, kTopRight{0, 255, 0}, kBottomLeft{0, 0, 255}, kBottomRight{255, 255, 0};
const Rgb kTop{0, 255, 255}, kBottom{255, 0, 255}, kLeft{255, 128, 0}, kRight{128, 128, 128};
const Rgb kCentreLight{240, 240, 240}, kCentreDark{40, 40, 40};

// Takes top counted downwards from the upper edge. The cuts are half open: columns 0 to 19 are
// left, 20 to 79 middle and 80 to 99 right; rows 0 to 9 are top, 10 to 69 middle and 70 to 79
// bottom. So (19, 9) is kTopLeft and (20, 9) is kTop.
Rgb frameColour(int x, int top)
{
    const int col = x < 20 ? 0 : x >= 80 ? 2 : 1;
    const int row = top < 10 ? 0 : top >= 70 ? 2 : 1;
    const Rgb table[3][3]
        = {{kTopLeft, kTop, kTopRight}, {kLeft, kCentreLight, kRight}, {kBottomLeft, kBottom, kBottomRight}};
    // The centre returns before the table is read, so the middle entry of the table only fills its
    // place. The split at 50 is halfway between the cuts at 20 and 80.
    if (row == 1 && col == 1) {
        return x < 50 ? kCentreLight : kCentreDark;
    }
    return table[row][col];
}

// Picture rows count up from the bottom while frameColour counts down from the top, so the colour
// for top 0 is written to row 79.
Picture frameImage()
{
    Picture p(100, 80);
    for (int top = 0; top < 80; ++top) {
        for (int x = 0; x < 100; ++x) {
            const Rgb c = frameColour(x, top);
            p.set(x, 79 - top, c.r, c.g, c.b, 255);
        }
    }
    return p;
}

Picture solid(int w, int h, const Rgb& c)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p.set(x, y, c.r, c.g, c.b, 255);
        }
    }
    return p;
}

class FrameEffectsTest : public LayerTableGLTest {
protected:
    // The size is set before the base SetUp runs, and the layer is touched only after it. The
    // input colour differs from every slice and from the content colour by more than colourAt
    // tolerates, so an effect that merely passed its input through would fail the probes.
    void SetUp() override
    {
        width = 400;
        height = 300;
        LayerTableGLTest::SetUp();
        layer->setLayerId("framed");
        layer->setLayerDuration(TimeUnit(10.0, 30.0));
        input = upload(solid(width, height, {1, 2, 3}));
    }

    // The numbers go into the streams as they stand: scaleType 1 stretches the frame and 2 tiles
    // it, contentType 2 fits the content and 3 stretches it over the layer, and order 2 puts the
    // frame above the content. Margins are top, bottom, left, right; exchanging the vertical pair
    // with the horizontal one would move the cuts off the colour borders of frameImage.
    std::unique_ptr<SuperFrame> superFrame(const std::string& frameId, const std::string& contentId, int scaleType,
        int contentType, int order, int margins[4])
    {
        auto effect = std::make_unique<SuperFrame>(layer);
        setText(*effect, "JX_Super_Frame-0002", frameId);
        setText(*effect, "JX_Super_Frame-0003", contentId);
        setNumberStream(*effect, "JX_Super_Frame-0001", scaleType);
        setNumberStream(*effect, "JX_Super_Frame-0010", contentType);
        setNumberStream(*effect, "JX_Super_Frame-0017", order);
        const char* ids[4]
            = {"JX_Super_Frame-0005", "JX_Super_Frame-0006", "JX_Super_Frame-0007", "JX_Super_Frame-0008"};
        for (int i = 0; i < 4; ++i) {
            setNumberStream(*effect, ids[i], margins[i]);
        }
        return effect;
    }

    static void setText(RenderEffect& effect, const std::string& id, const std::string& value)
    {
        effect.rootStream()->getKeyframeStreamByMatchName(id)->setDefaultValue(PropertyValue(value));
    }

    // The callback returns true whatever drawSelf answers, and that answer goes out through drew
    // instead. A test can thus check for a full-size picture and a false answer together, as
    // MissingOrUnusableLayers does.
    Picture drawn(RenderEffect& effect, int w, int h, bool* drew = nullptr)
    {
        bool result = false;
        Picture out = drawInto(w, h, [&] {
            effect.prepareForFrame(time);
            result = effect.drawSelf(input, time);
            return true;
        });
        if (drew != nullptr) {
            *drew = result;
        }
        return out;
    }

    // The colour at (x, top) counted from the top-left corner.
    static ::testing::AssertionResult colourAt(const Picture& p, int x, int top, const Rgb& c)
    {
        // Turns the row round again, as frameImage does: top 5 in a picture 300 high reads row
        // 294.
        const uint8_t* px = p.at(x, p.height - 1 - top);
        // The colour channels may be off by 2 to allow for rounding in the drawing, but alpha must
        // be exactly 255, so a half-covered pixel fails even when its colour is close. Transparent
        // pixels are therefore checked by reading their alpha directly.
        if (std::abs(px[0] - c.r) > 2 || std::abs(px[1] - c.g) > 2 || std::abs(px[2] - c.b) > 2 || px[3] != 255) {
            return ::testing::AssertionFailure() << "(" << x << ", " << top << ") is " << int(px[0]) << " "
                                                 << int(px[1]) << " " << int(px[2]) << " " << int(px[3]);
        }
        return ::testing::AssertionSuccess();
    }

    // The layer's own image as handed to drawSelf. The DynamicFrame tests that look at pixels
    // replace it with one in the content colour and the layer's ungrown size.
    Texture input;
};

// The corners keep 20 x 10 pixels, so the middle slices span x 20 to 380 and top 10 to 290. Each
// centre texel becomes 6 pixels wide, and the probes at 190 and 210 stay 10 pixels from the seam,
// clear of any blending between the two shades.
TEST_F(FrameEffectsTest, StretchedFrameKeepsCornersAndStretchesEdgesAndCentre)
{
    imageLayer(frameImage(), "frame");
    imageLayer(solid(50, 50, {9, 99, 199}), "content");
    int margins[4] = {10, 10, 20, 20};
    // The frame above stretched content: the opaque frame image is all that shows.
    auto effect = superFrame("frame", "content", 1, 3, 2, margins);
    const Picture out = drawn(*effect, 400, 300);
    struct Probe {
        int x, top;
        Rgb colour;
    };
    const Probe probes[] = {{5, 5, kTopLeft}, {395, 5, kTopRight}, {5, 295, kBottomLeft}, {395, 295, kBottomRight},
        {200, 5, kTop}, {200, 295, kBottom}, {5, 150, kLeft}, {395, 150, kRight},
        // The 60-pixel centre slice stretched over 360: its light half ends at x 200.
        {100, 150, kCentreLight}, {190, 150, kCentreLight}, {210, 150, kCentreDark}, {370, 150, kCentreDark}};
    for (const Probe& p : probes) {
        EXPECT_TRUE(colourAt(out, p.x, p.top, p.colour));
    }
}

TEST_F(FrameEffectsTest, TiledFrameRepeatsTheCentreAndCropsTheLastTile)
{
    // The width is chosen so that the last tile is cut: 370 less the side margins of 40 leaves
    // 330, which is five and a half tiles of 60. At 400 the middle would be 360, exactly six
    // tiles, and nothing would be cropped.
    resize(370, 300);
    imageLayer(frameImage(), "frame");
    imageLayer(solid(50, 50, {9, 99, 199}), "content");
    int margins[4] = {10, 10, 20, 20};
    auto effect = superFrame("frame", "content", 2, 3, 2, margins);
    const Picture out = drawn(*effect, 370, 300);
    struct Probe {
        int x, top;
        Rgb colour;
    };
    // Tiles of 60 from x 20: light 20..50, dark 50..80, light 80..110 ...; the last tile, 320..350, shows only
    // the light half. The top and bottom edges repeat the same way, as their colour is one per edge.
    const Probe probes[] = {{35, 150, kCentreLight}, {65, 150, kCentreDark}, {95, 150, kCentreLight},
        {335, 150, kCentreLight}, {345, 150, kCentreLight}, {365, 150, kRight}, {5, 5, kTopLeft}, {365, 5, kTopRight},
        {200, 5, kTop}, {200, 295, kBottom}};
    // The probe at 345 tells cropping from squeezing. A whole tile pressed into 320 to 350 would
    // turn dark at 335, while a cropped one is still light there.
    for (const Probe& p : probes) {
        EXPECT_TRUE(colourAt(out, p.x, p.top, p.colour));
    }
}

// Fit uses the smaller of the two scales and leaves bands; fill uses the larger and cuts the image
// through its texture coordinates.
TEST_F(FrameEffectsTest, FitAndFillPlaceTheContent)
{
    SuperFrameValues fit;
    fit.contentScaleType = 2;
    // The scales are 400 / 100 = 4 and 300 / 50 = 6. The smaller gives 400 x 200, and the 100 rows
    // left over are split evenly, which puts the rectangle at y 50.
    const RectT<float> rect = SuperFrame::frameRect(fit, Vec2i(400, 300), Vec2i(100, 50));
    EXPECT_FLOAT_EQ(rect.x, 0);
    EXPECT_FLOAT_EQ(rect.y, 50);
    EXPECT_FLOAT_EQ(rect.width, 400);
    EXPECT_FLOAT_EQ(rect.height, 200);
    // A quad is 24 floats, four vertices of six. Positions count down from the top while v counts
    // up, so the top left vertex has v 1 and the bottom right one has v 0.
    const std::vector<float> fitted = SuperFrame::contentQuad(fit, Vec2i(400, 300), Vec2i(100, 50));
    // Top left and bottom right: (x, y, u, v) at floats 0, 1, 3, 4 and 18, 19, 21, 22.
    EXPECT_EQ((std::vector<float>{fitted[0], fitted[1], fitted[3], fitted[4]}), (std::vector<float>{0, 50, 0, 1}));
    EXPECT_EQ(
        (std::vector<float>{fitted[18], fitted[19], fitted[21], fitted[22]}), (std::vector<float>{400, 250, 1, 0}));

    SuperFrameValues fill;
    fill.contentScaleType = 1;
    EXPECT_FLOAT_EQ(SuperFrame::frameRect(fill, Vec2i(400, 400), Vec2i(100, 50)).height, 400) << "the whole layer";
    // The scales are 4 and 8, and the larger makes the image 800 x 400. Only the middle 400 of its
    // 800 columns fit, hence u from 0.25 to 0.75 with v uncut.
    const std::vector<float> filled = SuperFrame::contentQuad(fill, Vec2i(400, 400), Vec2i(100, 50));
    EXPECT_EQ((std::vector<float>{filled[0], filled[1], filled[3], filled[4]}), (std::vector<float>{0, 0, 0.25f, 1}));
    EXPECT_EQ(
        (std::vector<float>{filled[18], filled[19], filled[21], filled[22]}), (std::vector<float>{400, 400, 0.75f, 0}));

    SuperFrameValues unknown;
    unknown.contentScaleType = 7;
    // An unknown type still yields all 24 floats, but with every vertex in one point, so the quad
    // covers no area.
    EXPECT_EQ(SuperFrame::contentQuad(unknown, Vec2i(400, 300), Vec2i(100, 50)), std::vector<float>(24, 0.0f));

    // Drawn: fitted content without a frame fills the rows 50 to 250 only.
    imageLayer(solid(100, 50, {9, 99, 199}), "content");
    int margins[4] = {0, 0, 0, 0};
    auto effect = superFrame("", "content", 1, 2, 1, margins);
    const Picture out = drawn(*effect, 400, 300);
    EXPECT_TRUE(colourAt(out, 200, 60, {9, 99, 199}));
    EXPECT_TRUE(colourAt(out, 10, 240, {9, 99, 199}));
    // The rows 40 and 260 lie in the bands above and below the fitted content, which must stay
    // fully transparent.
    EXPECT_EQ(out.at(200, 300 - 1 - 40)[3], 0);
    EXPECT_EQ(out.at(200, 300 - 1 - 260)[3], 0);
}

TEST_F(FrameEffectsTest, FrameMeshesOfTheTwoScaleTypes)
{
    SuperFrameValues v;
    v.marginTop = 10;
    v.marginBottom = 10;
    v.marginLeft = 20;
    v.marginRight = 20;
    // Both calls write to this vector, and the exact sizes show that the second replaces what the
    // first left instead of adding to it.
    std::vector<float> mesh;
    v.frameScaleType = 1;
    ASSERT_TRUE(SuperFrame::calculateVertexAndTextureCoords(v, {0, 0, 400, 300}, Vec2i(100, 80), mesh));
    EXPECT_EQ(mesh.size(), 34u * 6u);
    // The tiled mesh depends on the rectangle: the middle is 330 x 280 and a tile 60 x 60, so six
    // columns and five rows of tiles are needed, the last of each cropped. Changing the rectangle
    // can change the expected count.
    v.frameScaleType = 2;
    ASSERT_TRUE(SuperFrame::calculateVertexAndTextureCoords(v, {0, 0, 370, 300}, Vec2i(100, 80), mesh));
    EXPECT_EQ(mesh.size(), 232u * 6u);
}

TEST_F(FrameEffectsTest, MissingOrUnusableLayers)
{
    int margins[4] = {10, 10, 20, 20};
    SuperFrame fresh(layer);
    EXPECT_EQ(fresh.getContentLayerId(), "");
    // Starts as true so that the false expected below has to come from the effect.
    bool drew = true;
    EXPECT_EQ(drawn(*superFrame("", "", 1, 1, 1, margins), 400, 300, &drew).width, 400);
    EXPECT_FALSE(drew) << "no content layer id";
    // The comma operator finishes the drawing before drew is read, so this checks the answer of
    // this call and not the one before.
    EXPECT_FALSE((drawn(*superFrame("", "nobody", 1, 1, 1, margins), 400, 300, &drew), drew)) << "no such layer";

    // A null layer named as the content has no image: a transparent result, not a crash.
    auto* null = new RenderNullLayer(comp.get());
    comp->addLayer(null, false, LayerGroupContent);
    null->setLayerId("null");
    extras.push_back(null);
    auto named = superFrame("null", "null", 1, 1, 1, margins);
    EXPECT_EQ(named->getContentLayerId(), "null");
    const Picture out = drawn(*named, 400, 300, &drew);
    // A layer that exists but has no image counts as drawn, with a cleared result, whereas an id
    // that finds no layer gives false.
    EXPECT_TRUE(drew);
    EXPECT_EQ(out.at(200, 150)[3], 0);
    EXPECT_EQ(out.at(5, 5)[3], 0);
}

// Margins (top, bottom, left, right) and insets of a dynamic frame; the stream values of its scale type and
// order are one-based.
std::unique_ptr<DynamicFrame> dynamicFrame(RenderLayer* layer, const std::string& frameId, const float margins[4],
    const float insets[4], int scaleType, int order)
{
    auto effect = std::make_unique<DynamicFrame>(layer);
    effect->rootStream()
        ->getKeyframeStreamByMatchName("JX_Dynamic_Frame-0002")
        ->setDefaultValue(PropertyValue(frameId));
    // The two lists run side by side: entry i of both belongs to the same side, in the order top,
    // bottom, left, right.
    const int marginIds[4] = {6, 7, 8, 9};
    const int insetIds[4] = {12, 13, 14, 15};
    for (int i = 0; i < 4; ++i) {
        setNumberStream(*effect, numberedStreamName("JX_Dynamic_Frame", marginIds[i]), margins[i]);
        setNumberStream(*effect, numberedStreamName("JX_Dynamic_Frame", insetIds[i]), insets[i]);
    }
    setNumberStream(*effect, "JX_Dynamic_Frame-0017", scaleType);
    setNumberStream(*effect, "JX_Dynamic_Frame-0018", order);
    return effect;
}

// Each side grows by its margin less its inset. With 40 and 10 that is 30 a side, so 300 x 200
// becomes 360 x 260 and the content moves by (30, 30).
TEST_F(FrameEffectsTest, DynamicFrameGrowsTheLayerRecordByItsMargins)
{
    struct Case {
        const char* name;
        std::string frameId;
        float margins[4];
        float insets[4];
        bool adjustment;
        // The expected answer of willExtendLayerSize, which speaks of the size alone. In the
        // second case the left side gains 10 and the right side loses 10, so the answer is false
        // although the offset changes.
        bool grows;
        Vec2i size;
        Vec2T<float> offset;
    };
    const Case cases[] = {
        {"margins 40, insets 10", "frame", {40, 40, 40, 40}, {10, 10, 10, 10}, false, true, {360, 260}, {30, 30}},
        {"the width stays, the content moves right", "frame", {0, 0, 20, 0}, {0, 0, 10, 10}, false, false, {300, 200},
            {10, 0}},
        {"no frame layer id", "", {40, 40, 40, 40}, {0, 0, 0, 0}, false, false, {300, 200}, {0, 0}},
        {"an adjustment layer is not grown", "frame", {40, 40, 40, 40}, {0, 0, 0, 0}, true, false, {300, 200}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have grown the live record, so size, origin size and both offsets
        // are put back before each case.
        resize(300, 200);
        layer->layerSizeExtendData().originSize = Vec2i(300, 200);
        layer->layerSizeExtendData().offset = Vec2T<float>(0, 0);
        layer->layerSizeExtendData().effectOffset = Vec2T<float>(0, 0);
        if (c.adjustment) {
            layer->addLayerFlags(RenderLayer::kFlagAdjustment);
        }
        auto effect = dynamicFrame(layer, c.frameId, c.margins, c.insets, 1, 1);
        LayerSizeExtendData& record = layer->layerSizeExtendData();
        // The question is put to a copy, which leaves the live record ungrown until
        // prepareForFrame below.
        LayerSizeExtendData asked = record;
        EXPECT_EQ(effect->willExtendLayerSize(asked, time), c.grows);
        EXPECT_EQ(asked.size, Vec2i(c.size.x, c.size.y));
        // The frame drawn grows the live record alike.
        effect->prepareForFrame(time);
        EXPECT_EQ(record.size.x, c.size.x);
        EXPECT_EQ(record.size.y, c.size.y);
        EXPECT_FLOAT_EQ(record.offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(record.offset.y, c.offset.y);
        EXPECT_FLOAT_EQ(record.effectOffset.x, c.offset.x);
        // The content's place inside the frame is known even where the record does not grow: the
        // adjustment layer has a content origin of 40 while its offset stays 0. Without a frame id
        // these values are not checked.
        if (!c.frameId.empty()) {
            EXPECT_FLOAT_EQ(effect->contentSize().x, 300);
            EXPECT_FLOAT_EQ(effect->contentOrigin().x, c.margins[2] - c.insets[2]);
        }
        // The layer is shared by all the cases, so the flag must not reach the next one.
        layer->removeLayerFlags(RenderLayer::kFlagAdjustment);
    }
}

TEST_F(FrameEffectsTest, DynamicFrameGrowsTheSizeItReceivesNotTheLiveRecord)
{
    resize(300, 200);
    LayerSizeExtendData& live = layer->layerSizeExtendData();
    live.originSize = Vec2i(300, 200);
    live.offset = live.effectOffset = Vec2T<float>(0, 0);
    const float margins[4] = {40, 40, 40, 40};
    const float insets[4] = {10, 10, 10, 10};
    auto effect = dynamicFrame(layer, "frame", margins, insets, 1, 1);
    // The effect has to be on the layer for calculateFinalSize to ask it. The unique_ptr goes on
    // owning it, so it is taken off the layer again before it goes out of scope.
    layer->addEffect(effect.get());
    // A drawn frame leaves the live record grown by the frame; the final size is asked after it.
    live.size = Vec2i(360, 260);
    Mat4T<float> transform;
    const LayerSizeExtendData final = layer->calculateFinalSize(time, transform);
    // The same record asked twice in one frame grows once.
    live.size = live.originSize = Vec2i(300, 200);
    effect->willExtendLayerSize(live, time);
    effect->willExtendLayerSize(live, time);
    layer->removeEffect(effect.get(), false);
    EXPECT_EQ(final.size, Vec2i(360, 260));
    EXPECT_EQ(live.size, Vec2i(360, 260));
}

TEST_F(FrameEffectsTest, DynamicFrameSizeAskedForAnotherTimeLeavesTheFrameDrawn)
{
    // Margins 10 at 0 s growing to 40 at 1 s; the frame drawn is the one at 0 s, the size asked the one at 1 s.
    resize(300, 200);
    LayerSizeExtendData& live = layer->layerSizeExtendData();
    live.originSize = Vec2i(300, 200);
    input = upload(solid(300, 200, {9, 99, 199}));
    const float margins[4] = {10, 10, 10, 10};
    const float insets[4] = {0, 0, 0, 0};
    auto effect = dynamicFrame(layer, "frame", margins, insets, 1, 1);
    // Keyframe times are in milliseconds while TimeUnit takes seconds, so the key at 1000 is the
    // one that TimeUnit(1.0, 30.0) reaches below.
    for (int id : {6, 7, 8, 9}) {
        std::shared_ptr<KeyframeStream> stream
            = effect->rootStream()->getKeyframeStreamByMatchName(numberedStreamName("JX_Dynamic_Frame", id));
        stream->addKeyframe(0, PropertyValue(10.0, PropertyValue::kOneD), kInterpolatorLinear);
        stream->addKeyframe(1000, PropertyValue(40.0, PropertyValue::kOneD), kInterpolatorLinear);
    }
    effect->prepareForFrame(time);
    ASSERT_EQ(live.size, Vec2i(320, 220));
    layer->addEffect(effect.get());
    Mat4T<float> transform;
    // Asked between preparing and drawing on purpose. Margins of 40 give 300 + 80 by 200 + 80 for
    // this answer, while the effect must keep its viewport and content origin for margins of 10.
    const LayerSizeExtendData later = layer->calculateFinalSize(TimeUnit(1.0, 30.0), transform);
    layer->removeEffect(effect.get(), false);
    EXPECT_EQ(later.size, Vec2i(380, 280));
    EXPECT_EQ(effect->viewport(), Vec2T<float>(320, 220));
    EXPECT_EQ(effect->contentOrigin(), Vec2T<float>(10, 10));
    // Draws without preparing again, since a second prepareForFrame would restore the values for 0
    // s and hide a change made by the size question.
    const Picture out = drawInto(320, 220, [&] { return effect->drawSelf(input, time); });
    ASSERT_EQ(out.width, 320);
    // The content fills the grown layer but its 10-unit border, as the frame at 0 s places it.
    const Rgb content{9, 99, 199};
    // The content covers x 10 to 309 and top 10 to 209, so the first two probes are its first and
    // last pixels. The border is transparent because this test makes no layer named frame.
    EXPECT_TRUE(colourAt(out, 10, 10, content));
    EXPECT_TRUE(colourAt(out, 309, 209, content));
    EXPECT_TRUE(colourAt(out, 160, 110, content));
    EXPECT_EQ(out.at(5, 5)[3], 0);
    EXPECT_EQ(out.at(314, 214)[3], 0);
}

TEST_F(FrameEffectsTest, DynamicFrameDrawsTheFrameAroundTheLayerImage)
{
    resize(300, 200);
    layer->layerSizeExtendData().originSize = Vec2i(300, 200);
    input = upload(solid(300, 200, {9, 99, 199}));
    imageLayer(frameImage(), "frame");
    const float margins[4] = {10, 10, 20, 20};
    const float insets[4] = {0, 0, 0, 0};
    struct Probe {
        int x, top;
        Rgb colour;
    };
    const Rgb content{9, 99, 199};
    struct Case {
        const char* name;
        int order;
        std::vector<Probe> probes;
    };
    // These points lie inside the margins, where the content at x 20 to 320 and top 10 to 210 does
    // not reach, so they look the same in both orders.
    const std::vector<Probe> border = {{5, 5, kTopLeft}, {335, 5, kTopRight}, {5, 215, kBottomLeft},
        {335, 215, kBottomRight}, {170, 5, kTop}, {170, 215, kBottom}, {10, 110, kLeft}, {330, 110, kRight}};
    const Case cases[] = {
        {"content above the frame", 1, {{30, 20, content}, {170, 110, content}, {310, 200, content}}},
        {"frame above the content", 2, {{100, 110, kCentreLight}, {250, 110, kCentreDark}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Preparing the last case grew the record to 340 x 220. Without this reset the next case
        // would not start from the plain layer size.
        resize(300, 200);
        layer->layerSizeExtendData().originSize = Vec2i(300, 200);
        auto effect = dynamicFrame(layer, "frame", margins, insets, 1, c.order);
        effect->prepareForFrame(time);
        ASSERT_EQ(layer->layerSizeExtendData().size.x, 340);
        ASSERT_EQ(layer->layerSizeExtendData().size.y, 220);
        const Picture out = drawInto(340, 220, [&] { return effect->drawSelf(input, time); });
        ASSERT_EQ(out.width, 340);
        for (const Probe& p : border) {
            EXPECT_TRUE(colourAt(out, p.x, p.top, p.colour));
        }
        for (const Probe& p : c.probes) {
            EXPECT_TRUE(colourAt(out, p.x, p.top, p.colour));
        }
    }
    // The order stream left at 0 clears the layer.
    resize(300, 200);
    layer->layerSizeExtendData().originSize = Vec2i(300, 200);
    auto cleared = dynamicFrame(layer, "frame", margins, insets, 1, 0);
    cleared->prepareForFrame(time);
    const Picture out = drawInto(340, 220, [&] { return cleared->drawSelf(input, time); });
    ASSERT_EQ(out.width, 340);
    EXPECT_EQ(out.at(170, 110)[3], 0);
    EXPECT_EQ(out.at(5, 5)[3], 0);
}

TEST_F(FrameEffectsTest, DynamicFrameTilesOneWay)
{
    const StretchInfo stretch{10, 10, 20, 20, 0, 0, 0, 0};
    std::vector<float> mesh;
    ASSERT_TRUE(
        DynamicFrame::calculateVertexAndTextureCoords(stretch, 3, {0, 0, 370, 300}, Vec2T<float>(100, 80), mesh));
    // The middle takes six tiles across (330 / 60) but five down (280 / 60), so tiling in one
    // direction gives another count than tiling in the other, and exchanging types 3 and 4 would
    // fail. Type 2 has the same 34 vertices as the stretched SuperFrame mesh.
    EXPECT_EQ(mesh.size(), 96u * 6u);
    ASSERT_TRUE(
        DynamicFrame::calculateVertexAndTextureCoords(stretch, 4, {0, 0, 370, 300}, Vec2T<float>(100, 80), mesh));
    EXPECT_EQ(mesh.size(), 92u * 6u);
    ASSERT_TRUE(
        DynamicFrame::calculateVertexAndTextureCoords(stretch, 2, {0, 0, 370, 300}, Vec2T<float>(100, 80), mesh));
    EXPECT_EQ(mesh.size(), 34u * 6u);
}

} // namespace
