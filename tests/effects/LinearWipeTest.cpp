/*
 * Draws linear wipes over small known pictures and compares the pixels with a keep factor computed
 * on the CPU for the same positions. The fixture's wipe() builds an effect with its five
 * parameters set and keeps it alive, drawEffect renders it, and kept() turns a rule for the edge
 * into the expected picture. The corner table is checked without drawing, and the last test runs
 * the effect on a text layer inside a whole composition.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "EffectTestFixture.h"
#include "effects/stylize/LinearWipe.h"
#include "properties/TextDocument.h"
#include "text/TextFontSource.h"
#include "text/TextSourceProvider.h"
#include "tree/CompTestUtil.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderTextLayer.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// Match names of the parameter streams. Progress is in percent, the angle in degrees, feather and
// shape size in pixels.
const std::string kProgress = "JX_Linear_Wipe-0001";
const std::string kAngle = "JX_Linear_Wipe-0002";
const std::string kFeather = "JX_Linear_Wipe-0003";
const std::string kFeatherType = "JX_Linear_Wipe-0004";
const std::string kShapeSize = "JX_Linear_Wipe-0005";

// An opaque picture whose colour changes per pixel, so a shifted or mirrored output shows.
Picture gradient(int w, int h)
{
    // Factors 37 and 53 are odd, so red does not repeat within 256 columns nor green within 256
    // rows; opaque alpha makes the output alpha equal to the wipe's coverage.
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p.set(x, y, (x * 37) % 256, (y * 53) % 256, (x + y) * 5 % 256, 255);
        }
    }
    return p;
}

// The input scaled by keep(x, y) per pixel (rows bottom first).
Expected kept(const Picture& in, const std::function<float(float x, float y)>& keep)
{
    // The picture and the rule are captured by value, so the result stays valid after the caller's
    // temporaries are gone.
    return [in, keep](int x, int y, float out[4]) {
        // Rules see pixel centres: on a layer 40 wide with the edge at 20, column 19 is tested as
        // 19.5 and goes, column 20 as 20.5 and stays.
        const float k = keep(x + 0.5f, y + 0.5f);
        for (int c = 0; c < 4; ++c) {
            // Alpha is scaled along with the colour, because the output is premultiplied.
            out[c] = in.channel(x, y, c) * k;
        }
    };
}

// Same curve as the GLSL function of this name. It divides by b - a, so the two limits must
// differ; halfway between them it returns 0.5.
float smoothstep(float a, float b, float x)
{
    const float t = std::min(std::max((x - a) / (b - a), 0.0f), 1.0f);
    return t * t * (3 - 2 * t);
}

class LinearWipeTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = 40;
        height = 20;
        EffectGLTest::SetUp();
        // These two match the fixture's starting size only. A test that calls resize has to upload
        // a picture of the new size itself.
        input = gradient(width, height);
        texture = upload(input);
    }

    // The returned pointer belongs to the owned list, so callers must not delete it. All five
    // streams are written, which keeps the tests independent of the effect's defaults; the default
    // arguments here select the plain edge.
    LinearWipe* wipe(double progress, double angle, double feather, double featherType = -1, double shapeSize = 0)
    {
        auto* effect = new LinearWipe(layer);
        setNumberStream(*effect, kProgress, progress);
        setNumberStream(*effect, kAngle, angle);
        setNumberStream(*effect, kFeather, feather);
        setNumberStream(*effect, kFeatherType, featherType);
        setNumberStream(*effect, kShapeSize, shapeSize);
        owned.emplace_back(effect);
        return effect;
    }

    Picture input;
    Texture texture;
    std::vector<std::unique_ptr<LinearWipe>> owned;
};

} // namespace

TEST_F(LinearWipeTest, IsRegisteredUnderItsMatchName)
{
    std::unique_ptr<RenderEffect> effect(RenderEffectManager::createEffect("JX_Linear_Wipe", layer));
    EXPECT_NE(dynamic_cast<LinearWipe*>(effect.get()), nullptr);
}

TEST_F(LinearWipeTest, NoProgressKeepsTheLayer)
{
    // An empty picture from drawEffect means that the effect drew nothing, which differs from
    // drawing an unchanged copy.
    EXPECT_EQ(drawEffect(wipe(0, 30, 0), texture).width, 0) << "the chain keeps its input";
}

TEST_F(LinearWipeTest, FullProgressHidesEverything)
{
    // The feather of 200 is wider than the layer, so the front has to travel past the far side: at
    // 100 percent it stands at 40 + 200 = 240, and the soft band, from 40 to 240, has just left
    // the 40 columns.
    for (double feather : {0.0, 200.0}) {
        SCOPED_TRACE(feather);
        const Picture out = drawEffect(wipe(100, 0, feather), texture);
        ASSERT_EQ(out.width, width);
        EXPECT_TRUE(matches(out, kept(input, [](float, float) { return 0.0f; }), 0));
    }
}

TEST_F(LinearWipeTest, HalfProgressHidesHalfAlongTheAngle)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    struct Case {
        double angle;
        std::function<float(float, float)> keep;
    };
    // Rows are bottom first: 90 degrees wipes from the bottom edge up.
    const Case cases[] = {
        {0, [w](float x, float) { return x >= w / 2 ? 1.0f : 0.0f; }},
        {90, [h](float, float y) { return y >= h / 2 ? 1.0f : 0.0f; }},
        {180, [w](float x, float) { return x < w / 2 ? 1.0f : 0.0f; }},
        {270, [h](float, float y) { return y < h / 2 ? 1.0f : 0.0f; }},
        {-90, [h](float, float y) { return y < h / 2 ? 1.0f : 0.0f; }},
        {360, [w](float x, float) { return x >= w / 2 ? 1.0f : 0.0f; }},
    };
    // The last two cases repeat 270 and 0 degrees one turn away, so they must give the same
    // halves.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const Picture out = drawEffect(wipe(50, c.angle, 0), texture);
        ASSERT_EQ(out.width, width);
        EXPECT_TRUE(matches(out, kept(input, c.keep), 1));
    }
}

TEST_F(LinearWipeTest, DiagonalEdgeRunsThroughTheCentre)
{
    // Only on a square does the 45 degree edge through the centre run along the anti-diagonal.
    resize(20, 20);
    Picture square = gradient(20, 20);
    const Picture out = drawEffect(wipe(50, 45, 0), upload(square));
    ASSERT_EQ(out.width, 20);
    // Angle 45 starts at the bottom-left corner: the pixels below the anti-diagonal are gone.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // The edge is the line where the coordinates add up to 20, and a pixel centre adds up
            // to x + y + 1, so pixels with x + y = 19 lie right on it. Sums 18 to 20 are left
            // unchecked because they may be partly covered.
            if (x + y <= 17) {
                EXPECT_EQ(out.at(x, y)[3], 0) << x << ", " << y;
            } else if (x + y >= 21) {
                EXPECT_EQ(out.at(x, y)[3], 255) << x << ", " << y;
            }
        }
    }
}

TEST_F(LinearWipeTest, FeatherSoftensTheEdge)
{
    resize(400, 4);
    Picture wide = gradient(400, 4);
    const Picture out = drawEffect(wipe(50, 0, 200), upload(wide));
    ASSERT_EQ(out.width, 400);
    // front = (400 + 200) x 0.5 = 300: transparent below 100, whole from 300 on, smooth between.
    EXPECT_TRUE(matches(out, kept(wide, [](float x, float) { return smoothstep(100, 300, x); }), 2));
    // Pixel centres decide here as well: 99.5 is just below the band and 300.5 just past it. At
    // 200.5 the curve gives about 0.504, an alpha near 128, which the loose limits below enclose.
    EXPECT_EQ(out.at(99, 0)[3], 0);
    EXPECT_EQ(out.at(300, 0)[3], 255);
    EXPECT_GT(out.at(200, 0)[3], 100);
    EXPECT_LT(out.at(200, 0)[3], 155);
}

TEST_F(LinearWipeTest, FeatherTypesWithoutAProgramDrawThePlainEdge)
{
    // The default type and values past the last one, and shaped types without a shape size.
    struct Case {
        double type;
        double shapeSize;
    };
    // With no feather the front is at 40 x 0.5 = 20 for every case, so a single expectation serves
    // them all: columns 0 to 19 go, 20 to 39 stay.
    for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{9, 12}, Case{2, 0}, Case{4, 0}}) {
        SCOPED_TRACE(c.type);
        const Picture out = drawEffect(wipe(50, 0, 0, c.type, c.shapeSize), texture);
        ASSERT_EQ(out.width, width);
        EXPECT_TRUE(matches(out, kept(input, [this](float x, float) { return x >= width / 2.0f ? 1.0f : 0.0f; }), 1));
    }
}

TEST_F(LinearWipeTest, StripesThinOutBehindTheFront)
{
    resize(200, 2);
    Picture wide = gradient(200, 2);
    // front = (200 + 100) x 0.5 = 150; bands of 20 whose half-width shrinks toward the start side.
    const Picture out = drawEffect(wipe(50, 0, 100, 2, 20), upload(wide));
    ASSERT_EQ(out.width, 200);
    // Counts the mostly opaque columns in one stripe period of the bottom row. Stripe centres lie
    // at 10, 30, 50 and so on, so a start that is a multiple of 20 frames exactly one stripe.
    auto band = [&](int first) {
        int covered = 0;
        for (int x = first; x < first + 20; ++x) {
            covered += out.at(x, 0)[3] > 128 ? 1 : 0;
        }
        return covered;
    };
    // The feather reaches back from 150 to 50, so columns 0 to 19 are wholly wiped. The stripes
    // centred at 70, 110 and 150 must then grow in that order.
    EXPECT_EQ(band(0), 0) << "before front - feather";
    EXPECT_EQ(out.at(150, 0)[3], 255);
    EXPECT_EQ(out.at(199, 0)[3], 255);
    EXPECT_LT(band(60), band(100));
    EXPECT_LT(band(100), band(140));
    EXPECT_GT(band(60), 0);
    EXPECT_EQ(out.at(130, 0)[3], 255) << "a band centre near the front";
    EXPECT_EQ(out.at(100, 0)[3], 0) << "a band edge behind the front";
}

TEST_F(LinearWipeTest, ChangingTheFeatherTypeSwitchesShader)
{
    resize(200, 2);
    Texture wide = upload(gradient(200, 2));
    // One effect object is drawn twice on purpose: a shader kept from the first draw would make
    // both pictures alike. Column 100 tells the types apart, being midway through the soft band
    // for type 1 and on a stripe edge for type 2.
    LinearWipe* effect = wipe(50, 0, 100, 1, 20);
    const Picture plain = drawEffect(effect, wide);
    setNumberStream(*effect, kFeatherType, 2);
    const Picture stripes = drawEffect(effect, wide);
    ASSERT_EQ(plain.width, 200);
    ASSERT_EQ(stripes.width, 200);
    EXPECT_GT(plain.at(100, 0)[3], 0);
    EXPECT_EQ(stripes.at(100, 0)[3], 0);
}

TEST_F(LinearWipeTest, FlippedInputAndCloneDrawTheSameImage)
{
    const Picture upright = drawEffect(wipe(50, 30, 10), texture);
    ASSERT_EQ(upright.width, width);

    // Reversing the rows and setting the flag cancel out, so the texture describes the same image
    // and the bytes must match exactly. The slanted angle makes a mirrored edge visible.
    Picture mirrored = upsideDown(input);
    Texture flipped = upload(mirrored);
    flipped->flipped = true;
    EXPECT_EQ(drawEffect(wipe(50, 30, 10), flipped).bytes, upright.bytes);

    std::unique_ptr<LinearWipe> clone(new LinearWipe(*wipe(50, 30, 10)));
    EXPECT_EQ(drawEffect(clone.get(), texture).bytes, upright.bytes);
    // Drawing again after unprepare checks that the effect can set itself up a second time.
    clone->unprepare();
    EXPECT_EQ(drawEffect(clone.get(), texture).bytes, upright.bytes) << "after unprepare";
}

TEST(LinearWipeCorners, QuadrantTable)
{
    struct Case {
        float angle;
        float start[2];
        float corner[4];
        float corner2[4];
    };
    // The same corners as the Wipe table of the line corner tests, for a 100 x 50 layer: the start
    // goes bottom left, bottom right, top right, top left in a picture whose rows count from the
    // top.
    const Case cases[] = {
        {45, {0, 50}, {100, 0, 0, 50}, {0, 0, 100, 50}},
        {0, {0, 50}, {100, 0, 0, 50}, {0, 0, 100, 50}},
        {90, {100, 50}, {0, 0, 100, 50}, {100, 0, 0, 50}},
        {180, {100, 0}, {100, 0, 0, 50}, {0, 0, 100, 50}},
        {270, {0, 0}, {0, 0, 100, 50}, {100, 0, 0, 50}},
        {-90, {0, 0}, {0, 0, 100, 50}, {100, 0, 0, 50}},
        {450, {100, 50}, {0, 0, 100, 50}, {100, 0, 0, 50}},
        {720, {0, 50}, {100, 0, 0, 50}, {0, 0, 100, 50}},
        {-0.00001f, {0, 50}, {100, 0, 0, 50}, {0, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        LinearWipe::Corners out;
        ASSERT_TRUE(LinearWipe::cornersFor(c.angle, Vec2i(100, 50), out));
        EXPECT_EQ(out.startPoint.x, c.start[0]);
        EXPECT_EQ(out.startPoint.y, c.start[1]);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(out.corner[i], c.corner[i]);
            EXPECT_EQ(out.corner2[i], c.corner2[i]);
        }
    }
    LinearWipe::Corners none;
    EXPECT_FALSE(LinearWipe::cornersFor(std::numeric_limits<float>::quiet_NaN(), Vec2i(100, 50), none));
}

namespace {

// A template whose main composition holds one centred white text layer drawn with DejaVu Sans.
class LinearWipeTextTest : public nqtest::GLTest {
protected:
    void SetUp() override
    {
        nqtest::GLTest::SetUp();
        FT_Init_FreeType(&library);
        fonts.reset(new TextFontLibrary(library));
        fonts->allowFolder("/usr/share/fonts/truetype");
        // A fatal failure here keeps the test body from running, so text is not used while null,
        // but TearDown still runs and has to cope with an empty scene.
        ASSERT_TRUE(fonts->registerFile(kDejaVu));
        fonts->setDefaultFile(kDejaVu);
        scene.reset(new comptest::Template(320, 160));
        TextDocument d;
        d.alignment = 2;
        d.styledText.setPlainText("HHHHHH");
        PerCharStyle& s = d.styledText.defaultStyle;
        s.fontFile = kDejaVu;
        s.fontSize = 40;
        s.fillColor = 0xFFFFFFFFu;
        s.presenceFlags = PerCharStyle::kSize | PerCharStyle::kFillColor | PerCharStyle::kStrokeWidth
            | PerCharStyle::kApplyFill | PerCharStyle::kFontFile;
        text = scene->main().addText(d);
        text->provider()->setFontSource(fonts.get());
    }
    void TearDown() override
    {
        // The text provider was handed a plain pointer to the fonts, and the fonts were built on
        // the FreeType library, so they go in the reverse order of their creation.
        scene.reset();
        fonts.reset();
        FT_Done_FreeType(library);
    }

    // (first column, last column, pixel count) of the pixels with alpha above 64.
    static std::array<int, 3> ink(const drawtest::Picture& p)
    {
        // Starts as an inverted range, so a picture without ink returns a first column greater
        // than the last and a count of 0.
        std::array<int, 3> box = {p.width, -1, 0};
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                if (p.alpha(x, y) > 64) {
                    box = {std::min(box[0], x), std::max(box[1], x), box[2] + 1};
                }
            }
        }
        return box;
    }

    static constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    FT_Library library = nullptr;
    std::unique_ptr<TextFontLibrary> fonts;
    std::unique_ptr<comptest::Template> scene;
    RenderTextLayer* text = nullptr;
};

} // namespace

TEST_F(LinearWipeTextTest, HalfProgressHidesTheLeftHalfOfATextLayer)
{
    const std::array<int, 3> whole = ink(scene->draw(0));
    // These conditions make the later checks meaningful: there must be enough ink, and it must lie
    // on both sides of x = 160.
    ASSERT_GT(whole[2], 500);
    ASSERT_LT(whole[0], 150) << "centred text crosses the middle";
    ASSERT_GT(whole[1], 170);

    // The angle is not set, so the test also relies on the default wiping from the left.
    auto* effect = new LinearWipe(text);
    setNumberStream(*effect, kProgress, 50);
    setNumberStream(*effect, kFeather, 0);
    text->addLayerFlags(RenderLayer::kFlagEffects);
    text->addEffect(effect);
    const std::array<int, 3> wiped = ink(scene->draw(0));
    // The layer is as wide as the composition: everything left of x = 160 is gone.
    EXPECT_GE(wiped[0], 160);
    // An unchanged last column shows that the kept half did not move. Three of the six equal
    // letters lie on each side of the middle, so about half the ink remains; a tenth is allowed
    // for soft glyph edges.
    EXPECT_EQ(wiped[1], whole[1]);
    EXPECT_NEAR(wiped[2], whole[2] / 2, whole[2] / 10);
}
