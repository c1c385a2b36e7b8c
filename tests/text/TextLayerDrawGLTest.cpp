/*
 * Draws text layers with OpenGL into a 320 by 160 composition and reads the pixels back.
 * document() makes a styled text, addText() puts a layer with it into the scene and gives its
 * provider the font library, and scene->draw(seconds) returns a Picture. Many checks measure that
 * picture by ink box or colour count; others ask the layer's TextSourceProvider how often it laid
 * out, which shapes it listed and which texture it kept. State is held between draws, so the order
 * of draws and changes inside a test matters. Keyframe times are in milliseconds, while draw times
 * are in seconds.
 */
#include "TextTestSupport.h"

#include "core/TimeUnit.h"
#include "effects/stylize/AdobeLinearWipe.h"
#include "gl/CompositingRoad.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "text/TextAnimation.h"
#include "text/TextAnimator.h"
#include "text/TextFontSource.h"
#include "text/TextPath.h"
#include "text/TextSelector.h"
#include "text/TextSourceProvider.h"
#include "text/TextSourceRender.h"
#include "tree/CompTestUtil.h"
#include "tree/MaskPath.h"
#include "tree/RenderTextLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;
using drawtest::Picture;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 160;

// The box of the pixels whose alpha passes a threshold, and their count.
struct Ink {
    // The start values lie beyond any picture, so the first pixel sets both ends. They stay in
    // place when nothing is found, so empty() has to be asked before the box is used.
    int minX = 1 << 30;
    int minY = 1 << 30;
    int maxX = -1;
    int maxY = -1;
    int count = 0;
    bool empty() const { return count == 0; }
    float centreX() const { return 0.5f * static_cast<float>(minX + maxX); }
};

// The default threshold, a quarter of full alpha, leaves out the faintest edge pixels. Pass 1 to
// take in every pixel that was touched.
Ink inkOf(const Picture& p, int threshold = 64)
{
    Ink ink;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.alpha(x, y) >= threshold) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
                ++ink.count;
            }
        }
    }
    return ink;
}

// Pixels whose colour is mostly the given channel (0 red, 1 green, 2 blue).
int dominant(const Picture& p, int channel)
{
    int count = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* v = p.at(x, y);
            // The other two channels are found by counting on modulo 3: for blue (2) they are 0
            // and 1. (255, 0, 0, 255) counts as red, white counts for no channel, and (200, 100,
            // 0, 255) is left out because its green is not below 80. Pictures are in R, G, B, A
            // order, unlike the B, G, R, A images of the text builder.
            if (v[3] > 128 && v[channel] > 160 && v[(channel + 1) % 3] < 80 && v[(channel + 2) % 3] < 80) {
                ++count;
            }
        }
    }
    return count;
}

// The largest alpha of the picture.
int peakAlpha(const Picture& p)
{
    int peak = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            peak = std::max(peak, p.alpha(x, y));
        }
    }
    return peak;
}

// Gives each test a GL setup, a font library and an empty scene. Tests that go through several
// cases reset the scene for each one, and must then fetch the layer and its provider anew.
class TextLayerDrawTest : public nqtest::GLTest {
protected:
    void SetUp() override
    {
        nqtest::GLTest::SetUp();
        fonts.reset(new TextFontLibrary(ft.library));
        fonts->allowFolder("/usr/share/fonts/truetype");
        ASSERT_TRUE(fonts->registerFile(nqtext::kDejaVuSans));
        fonts->setDefaultFile(nqtext::kDejaVuSans);
        scene.reset(new comptest::Template(kWidth, kHeight));
    }
    void TearDown() override
    {
        // The scene goes first, because the providers of its layers hold a plain pointer to the
        // font library.
        scene.reset();
        fonts.reset();
    }

    // Builds a document whose one style covers the whole text: no stroke, and a fill given as
    // alpha, red, green, blue, so 0xFFFF0000 is opaque red.
    static TextDocument document(const std::string& text, int size, uint32_t fill)
    {
        TextDocument d;
        d.strokeStyleAll = false;
        d.styledText.setPlainText(text);
        PerCharStyle& s = d.styledText.defaultStyle;
        s.fontFile = nqtext::kDejaVuSans;
        s.strokeWidth = 0;
        s.fontSize = size;
        s.fillColor = fill;
        // The flags say which fields of the style are given. A test that sets a further field,
        // such as the stroke colour or the tracking, adds its flag as well.
        s.presenceFlags = PerCharStyle::kSize | PerCharStyle::kFillColor | PerCharStyle::kStrokeWidth
            | PerCharStyle::kApplyFill | PerCharStyle::kFontFile;
        return d;
    }

    // The font source is set before the first draw, so that the text is laid out with the
    // registered fonts. The pointer returned is not the test's to delete.
    RenderTextLayer* addText(const TextDocument& d)
    {
        RenderTextLayer* layer = scene->main().addText(d);
        layer->provider()->setFontSource(fonts.get());
        return layer;
    }

    // The members are destroyed from last to first: the scene, then the fonts, then the FreeType
    // library that they use.
    nqtext::FreeTypeLibrary ft;
    std::unique_ptr<TextFontLibrary> fonts;
    std::unique_ptr<comptest::Template> scene;
};

TEST_F(TextLayerDrawTest, GlyphsAreDrawnAtTheLayerAndAlignmentMovesThem)
{
    // The layer sits at the composition centre (160, 80); point text hangs its baseline there.
    struct Case {
        int alignment;
        const char* name;
    };
    // The codes are not in visual order: 1 is the end and 2 is the centre. The results are stored
    // by place in this list, so centres[1] belongs to centred text.
    const Case cases[] = {{0, "start"}, {2, "centre"}, {1, "end"}};
    float centres[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        scene.reset(new comptest::Template(kWidth, kHeight));
        TextDocument d = document("HIH", 40, 0xFFFFFFFFu);
        d.alignment = cases[k].alignment;
        addText(d);
        const Picture p = scene->draw(0);
        const Ink ink = inkOf(p);
        ASSERT_FALSE(ink.empty()) << cases[k].name;
        // The baseline is at row 80; the 2 extra rows allow for smoothed edges.
        EXPECT_LE(ink.maxY, 82) << cases[k].name << ": glyphs stand on the baseline";
        EXPECT_GE(ink.minY, 40) << cases[k].name << ": 40-pixel capitals";
        EXPECT_GT(ink.count, 300) << cases[k].name;
        centres[k] = ink.centreX();
        if (cases[k].alignment == 0) {
            EXPECT_NEAR(ink.minX, 160, 6) << "start alignment begins at the layer";
        } else if (cases[k].alignment == 1) {
            EXPECT_NEAR(ink.maxX, 160, 6) << "end alignment ends at the layer";
        } else {
            EXPECT_NEAR(ink.centreX(), 160, 4) << "centred on the layer";
        }
        // White text: premultiplied colour equals alpha.
        EXPECT_NEAR(p.channel(static_cast<int>(ink.centreX()), (ink.minY + ink.maxY) / 2, 0),
            p.alpha(static_cast<int>(ink.centreX()), (ink.minY + ink.maxY) / 2), 2);
    }
    // The text is about 72 pixels wide. Its centre is thus near 196 when it starts at the layer,
    // 160 when centred and 124 when it ends there, which leaves steps of about 36.
    EXPECT_GT(centres[1], centres[2] + 20);
    EXPECT_GT(centres[0], centres[1] + 20);
}

// The column runs of inked pixels, left to right: (first column, last column, peak alpha).
std::vector<std::array<int, 3>> columnRuns(const Picture& p, int threshold)
{
    std::vector<std::array<int, 3>> runs;
    bool inRun = false;
    for (int x = 0; x < p.width; ++x) {
        int peak = 0;
        for (int y = 0; y < p.height; ++y) {
            peak = std::max(peak, p.alpha(x, y));
        }
        // A column belongs to a run when its strongest pixel reaches the threshold, and the first
        // weaker column closes the run. Column peaks of 0, 200, 255, 0, 90 with a threshold of 20
        // give {1, 2, 255} and {4, 4, 90}.
        if (peak >= threshold) {
            if (!inRun) {
                runs.push_back({x, x, 0});
                inRun = true;
            }
            runs.back()[1] = x;
            runs.back()[2] = std::max(runs.back()[2], peak);
        } else {
            inRun = false;
        }
    }
    return runs;
}

TEST_F(TextLayerDrawTest, AnimatorMovesAndFadesCharactersAtThreeTimes)
{
    // A ramp-up selector over two characters (amounts 1/4 and 3/4); position x 0 -> 80 and opacity 100 -> 20
    // over 0 to 2 s.
    RenderTextLayer* layer = addText(document("II", 40, 0xFFFFFFFFu));
    auto animator = std::make_shared<TextAnimator>();
    auto position = std::make_shared<AnimatePosition>();
    position->streams()[0]->addKeyframe(0, PropertyValue(Vec3T<float>(0, 0, 0), true), kInterpolatorLinear);
    // 2000 is in milliseconds and matches the draw at 2.0 seconds. With linear keys the shift at 1
    // second is 40.
    position->streams()[0]->addKeyframe(2000, PropertyValue(Vec3T<float>(80, 0, 0), true), kInterpolatorLinear);
    animator->addAnimation(position);
    auto opacity = std::make_shared<AnimateOpacity>();
    opacity->streams()[0]->addKeyframe(0, PropertyValue(100.0), kInterpolatorLinear);
    opacity->streams()[0]->addKeyframe(2000, PropertyValue(20.0), kInterpolatorLinear);
    animator->addAnimation(opacity);
    auto selector = std::make_shared<SelectorRange>();
    selector->setShape(SelectorRange::kRampUp);
    animator->selectorMixer()->addSelector(selector);
    layer->provider()->textAnimatorGroup()->addTextAnimator(animator);

    // What is expected at one time for each of the two characters. At 1 second the streams stand
    // at 40 pixels and 60 percent. The first character takes a quarter: a shift of 10 and an alpha
    // of 255 * (0.75 + 0.25 * 0.6) = 229.5. The second takes three quarters: a shift of 30 and 255
    // * (0.25 + 0.75 * 0.6) = 178.5.
    struct Case {
        double time;
        float shift[2];
        int alpha[2];
    };
    // Opacity (1 - a) + a v of 255 and the shift a x for each character's amount a.
    const Case cases[] = {{0.0, {0, 0}, {255, 255}}, {1.0, {10, 30}, {230, 179}}, {2.0, {20, 60}, {204, 102}}};
    std::vector<std::array<int, 3>> first;
    int firstTop = 0;
    for (const Case& c : cases) {
        const Picture p = scene->draw(c.time);
        // The threshold of 20 is far below the faintest expected alpha of 102, so a faded stem is
        // still found with its whole width.
        const std::vector<std::array<int, 3>> runs = columnRuns(p, 20);
        ASSERT_EQ(runs.size(), 2u) << c.time << ": two separate stems";
        // Time 0 has to be the first case, as the later ones are measured against its runs.
        if (c.time == 0.0) {
            first = runs;
            firstTop = inkOf(p, 20).minY;
        }
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_NEAR(runs[i][0] - first[i][0], c.shift[i], 1.5) << c.time << " character " << i;
            EXPECT_NEAR(runs[i][1] - first[i][1], c.shift[i], 1.5) << c.time << " character " << i;
            EXPECT_NEAR(runs[i][2], c.alpha[i], 4) << c.time << " character " << i;
        }
        EXPECT_EQ(inkOf(p, 20).minY, firstTop) << c.time << ": moved along x only";
    }
}

TEST_F(TextLayerDrawTest, StrokeIsDrawnOverOrUnderTheFillAsTheStrokeStyleSays)
{
    // A red fill with a 4-pixel blue stroke: over the fill the stroke's inner half covers the glyph's edge.
    struct Case {
        bool allCharacters;
        int strokeStyle;
    };
    // The cases come in pairs, stroke on top and then fill on top, first ordered for each
    // character and then for the whole text. The comparison below relies on this and steps by 2.
    const Case cases[] = {{false, PerCharStyle::kStrokeOverFill}, {false, PerCharStyle::kFillOverStroke},
        {true, PerCharStyle::kStrokeOverFill}, {true, PerCharStyle::kFillOverStroke}};
    int red[4] = {0, 0, 0, 0};
    int blue[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        scene.reset(new comptest::Template(kWidth, kHeight));
        TextDocument d = document("IHI", 100, 0xFFFF0000u);
        d.strokeStyleAll = cases[k].allCharacters;
        PerCharStyle& s = d.styledText.defaultStyle;
        // Two of the four pixels lie inside the outline and two outside. With the stroke on top
        // all four are blue; with the fill on top the inner two are hidden, so about half of the
        // blue goes. The check asks for a quarter more.
        s.strokeWidth = 4;
        s.strokeColor = 0xFF0000FFu;
        s.strokeStyle = cases[k].strokeStyle;
        s.presenceFlags |= PerCharStyle::kStrokeColor | PerCharStyle::kStrokeStyle;
        addText(d);
        const Picture p = scene->draw(0);
        red[k] = dominant(p, 0);
        blue[k] = dominant(p, 2);
        EXPECT_GT(red[k], 100) << k << ": the fill shows";
        EXPECT_GT(blue[k], 100) << k << ": the stroke shows";
    }
    for (int k = 0; k < 4; k += 2) {
        EXPECT_GT(blue[k], blue[k + 1] + blue[k + 1] / 4) << "stroke over fill covers more: case " << k;
        EXPECT_LT(red[k], red[k + 1]) << "stroke over fill leaves less fill: case " << k;
    }
}

TEST_F(TextLayerDrawTest, ColourOnlyDocumentKeyframeRecoloursWithoutNewLayout)
{
    RenderTextLayer* layer = addText(document("HH", 40, 0xFFFF0000u));
    const std::shared_ptr<KeyframeStream> stream = layer->provider()->documentStream();
    // Hold keys do not blend: the text stays red until 600 milliseconds and is then green at once,
    // so the draw at 0.8 seconds shows pure green.
    stream->addKeyframe(0, PropertyValue(document("HH", 40, 0xFFFF0000u)), kInterpolatorHold);
    stream->addKeyframe(600, PropertyValue(document("HH", 40, 0xFF00FF00u)), kInterpolatorHold);
    // The reference is kept over all the draws, and its counter is read again after each change.
    const TextBuilder& builder = layer->provider()->getTextBuilder();

    const Picture before = scene->draw(0);
    // The count is taken after the first draw and serves as the base for the later checks, so the
    // test does not depend on how many layouts that draw took.
    const unsigned layouts = builder.layoutCount();
    EXPECT_GE(layouts, 1u);
    EXPECT_GT(dominant(before, 0), 200);
    EXPECT_EQ(dominant(before, 1), 0);

    const Picture after = scene->draw(0.8);
    EXPECT_EQ(builder.layoutCount(), layouts) << "a colour change needs no new layout";
    EXPECT_EQ(dominant(after, 0), 0);
    EXPECT_GT(dominant(after, 1), 200);
    EXPECT_EQ(inkOf(after).minX, inkOf(before).minX);

    // A new text is laid out again.
    stream->addKeyframe(1200, PropertyValue(document("HHH", 40, 0xFF00FF00u)), kInterpolatorHold);
    const Picture longer = scene->draw(1.5);
    // Exactly one more layout: the new text is laid out a single time for the frame.
    EXPECT_EQ(builder.layoutCount(), layouts + 1);
    // A third H adds about 30 pixels on the right; half of that is asked for.
    EXPECT_GT(inkOf(longer).maxX, inkOf(after).maxX + 15);
}

// The characters take the styles of the new document's runs although the layout is kept.
TEST_F(TextLayerDrawTest, RunColourKeyframeRecoloursItsCharacterWithoutNewLayout)
{
    // The range from 1 to 2 covers the second H only. The run sets no flag but the fill colour, so
    // size, font and stroke come from the default style.
    auto split = [](uint32_t second) {
        TextDocument d = document("HH", 40, 0xFFFF0000u);
        PerCharStyle run;
        run.presenceFlags = PerCharStyle::kFillColor;
        run.fillColor = second;
        d.styledText.applyStyleRange(1, 2, run);
        return d;
    };
    RenderTextLayer* layer = addText(split(0xFF0000FFu));
    const std::shared_ptr<KeyframeStream> stream = layer->provider()->documentStream();
    stream->addKeyframe(0, PropertyValue(split(0xFF0000FFu)), kInterpolatorHold);
    stream->addKeyframe(600, PropertyValue(split(0xFF00FF00u)), kInterpolatorHold);
    const TextBuilder& builder = layer->provider()->getTextBuilder();

    const Picture before = scene->draw(0);
    const unsigned layouts = builder.layoutCount();
    // The first H is the measure for the second, which has the same shape and so nearly the same
    // number of full pixels. An eighth is allowed because the two may fall differently on the
    // pixel grid.
    const int red = dominant(before, 0);
    ASSERT_GT(red, 100);
    EXPECT_NEAR(dominant(before, 2), red, red / 8) << "the second H is blue";
    EXPECT_EQ(dominant(before, 1), 0);

    const Picture after = scene->draw(0.8);
    EXPECT_EQ(builder.layoutCount(), layouts) << "only a colour changed";
    // The count must be equal to the pixel, since neither the place nor the colour of this glyph
    // changed.
    EXPECT_EQ(dominant(after, 0), red) << "the first H stays red";
    EXPECT_EQ(dominant(after, 2), 0);
    EXPECT_NEAR(dominant(after, 1), red, red / 8) << "the second H turns green";
}

TEST_F(TextLayerDrawTest, UnchangedFrameKeepsTheTextureMovedLayerRebuildsWithoutLayoutUnpreparedRelayouts)
{
    RenderTextLayer* layer = addText(document("H", 40, 0xFFFFFFFFu));
    TextSourceProvider& provider = *layer->provider();
    const Picture first = scene->draw(0);
    const unsigned layouts = provider.getTextBuilder().layoutCount();
    ASSERT_NE(provider.render(), nullptr);
    const std::shared_ptr<GLTexture> texture = provider.render()->texture();
    ASSERT_TRUE(texture);
    // A finished draw leaves no flag set; a flag left here would make the next frame draw the text
    // again.
    EXPECT_EQ(provider.dirtyFlags(), 0);

    // Same time, same matrix: nothing is marked and the last texture is handed back.
    ASSERT_TRUE(provider.readNextFrame(0));
    EXPECT_EQ(provider.dirtyFlags(), 0);
    std::shared_ptr<GLTexture> again;
    // False means that the text was not drawn again. The texture is still handed back through the
    // argument, so a caller has to use it in both cases.
    EXPECT_FALSE(provider.updateTextureWithCurrentFrameData(again));
    EXPECT_EQ(again, texture);

    layer->setPosition(Vec3T<float>(100, 80, 0));
    const Picture moved = scene->draw(0);
    EXPECT_EQ(provider.getTextBuilder().layoutCount(), layouts);
    // The layer moves from x = 160 to 100, and the ink goes with it by 60 pixels while the layout
    // is kept.
    EXPECT_NEAR(inkOf(moved).minX, inkOf(first).minX - 60, 1);

    // Unprepared, the layer lays its text out again at the next frame.
    layer->unprepare();
    // Unpreparing drops the renderer, so the pointer from render() must be fetched again after the
    // next draw. The builder stays, which is why its layout count goes on from the old value.
    EXPECT_EQ(provider.render(), nullptr);
    const Picture relaid = scene->draw(0);
    EXPECT_EQ(provider.getTextBuilder().layoutCount(), layouts + 1);
    EXPECT_EQ(inkOf(relaid).minX, inkOf(moved).minX);
}

TEST_F(TextLayerDrawTest, FrameReadsReportEmptyTextFixedTimeAndMissingRate)
{
    RenderTextLayer* layer = addText(document("", 40, 0xFFFFFFFFu));
    TextSourceProvider& provider = *layer->provider();
    EXPECT_FALSE(provider.readNextFrame(0)) << "an empty text has nothing to draw";
    EXPECT_TRUE(inkOf(scene->draw(0)).empty());

    // The document stream has no keyframes here, so its default value is the text for every time.
    provider.documentStream()->setDefaultValue(PropertyValue(document("H", 40, 0xFFFFFFFFu)));
    provider.mUseFixedTime = true;
    provider.mFixedTime = 1.0;
    // The time passed in is ignored while the fixed time is on: 5.0 is asked for and 1.0 is used.
    EXPECT_TRUE(provider.readNextFrame(5.0));
    EXPECT_DOUBLE_EQ(provider.currentTime(), 1.0);

    float reported = 0;
    // The callback writes to a local variable, so frames may be read only while that variable
    // exists.
    provider.mFontSizeCallback = [&reported](float size) { reported = size; };
    provider.mUseFixedTime = false;
    EXPECT_TRUE(provider.readNextFrameAtRate(10));
    EXPECT_FLOAT_EQ(reported, 40.0f);

    // A provider made with 0 cannot turn a frame into a time: the call returns false, logs a line
    // and leaves the current time at 0. The flag starts as true so that the false must come from
    // the call.
    TextSourceProvider noRate(layer, 0);
    bool read = true;
    const std::string log = nqtest::captureLog([&] { read = noRate.readNextFrameAtRate(0); });
    EXPECT_FALSE(read);
    EXPECT_DOUBLE_EQ(noRate.currentTime(), 0.0);
    EXPECT_NE(log.find("frame rate"), std::string::npos) << log;
}

TEST_F(TextLayerDrawTest, UserTextOverridesTheDocumentAndKeepsItsRules)
{
    RenderTextLayer* layer = addText(document("HH", 40, 0xFFFF0000u));
    TextSourceProvider& provider = *layer->provider();
    scene->draw(0);
    const unsigned layouts = provider.getTextBuilder().layoutCount();

    // Only the fill colour: every character recoloured, no new layout.
    UserTextData colour;
    colour.setFillColor(ColorT<float>(0, 1, 0, 1));
    provider.setUserTextData(&colour);
    const Picture green = scene->draw(0);
    EXPECT_EQ(provider.getTextBuilder().layoutCount(), layouts);
    EXPECT_GT(dominant(green, 1), 200);
    EXPECT_EQ(dominant(green, 0), 0);

    // Clears the colour override, so that the next part tests its own rules alone.
    provider.setUserTextData(nullptr);
    UserTextData rules;
    rules.setLineSpace(2.9f);
    rules.setAdapt(-1);
    provider.setUserTextData(&rules);
    // These two are set on the builder itself after the rules were handed over. The draw must
    // leave them as they are, because an adapt of -1 means no change.
    provider.getTextBuilder().setAdaptive(true);
    provider.getTextBuilder().setUpToMaxSize(true);
    scene->draw(0);
    // The line space of 2.9 is cut to 2 and then stored as a share of the font size: 2 / 40 =
    // 0.05.
    EXPECT_FLOAT_EQ(provider.getTextBuilder().lineSpace, 2.0f / 40.0f) << "the line space is truncated";
    EXPECT_TRUE(provider.getTextBuilder().adaptive) << "a negative adapt is not applied";
    EXPECT_TRUE(provider.getTextBuilder().upToMaxSize);

    UserTextData off;
    // Zero, unlike -1, is a real value: it turns off the adaptive size and the growing to the
    // largest size together.
    off.setAdapt(0);
    provider.setUserTextData(&off);
    scene->draw(0);
    EXPECT_FALSE(provider.getTextBuilder().adaptive);
    EXPECT_FALSE(provider.getTextBuilder().upToMaxSize);
}

TEST_F(TextLayerDrawTest, PureRectangleIgnoresAnimatorsAndTrailingLineFeeds)
{
    RenderTextLayer* layer = addText(document("HH", 40, 0xFFFFFFFFu));
    TextSourceProvider& provider = *layer->provider();
    scene->draw(0);
    const RectT<float> still = provider.getPureTextRectWithoutAnim();
    EXPECT_GT(still.width, 40);
    float size = 0;
    // The static form works from a builder and a font source, without a provider, and reports the
    // font size it used through the pointer.
    const RectT<float> fresh
        = TextSourceProvider::GetPureTextRectWithoutAnim(provider.textBuilder(), &size, fonts.get());
    EXPECT_FLOAT_EQ(fresh.x, still.x) << "a layout of its own gives the same rectangle";
    EXPECT_FLOAT_EQ(fresh.width, still.width);
    EXPECT_FLOAT_EQ(size, 40.0f);

    auto animator = std::make_shared<TextAnimator>();
    auto position = std::make_shared<AnimatePosition>();
    position->streams()[0]->setDefaultValue(PropertyValue(Vec3T<float>(50, 30, 0), true));
    animator->addAnimation(position);
    // A range selector left at its defaults takes in every character fully, so the whole shift of
    // 50 is applied.
    animator->selectorMixer()->addSelector(std::make_shared<SelectorRange>());
    provider.textAnimatorGroup()->addTextAnimator(animator);
    scene->draw(0.1);
    EXPECT_NEAR(provider.textBounds.x, still.x + 2 + 50, 1.5) << "the drawn text moved";
    // Asked for after the animated draw, so a rectangle taken from the moved glyphs would be off
    // by 50 here.
    const RectT<float> pure = provider.getPureTextRectWithoutAnim();
    EXPECT_FLOAT_EQ(pure.x, still.x);
    EXPECT_FLOAT_EQ(pure.width, still.width);

    // Two line feeds at the end would add empty lines to the height if they were counted.
    provider.documentStream()->setDefaultValue(PropertyValue(document("HH\n\n", 40, 0xFFFFFFFFu)));
    scene->draw(0.2);
    const RectT<float> trailing = provider.getPureTextRectWithoutAnim();
    EXPECT_FLOAT_EQ(trailing.y, still.y);
    EXPECT_FLOAT_EQ(trailing.height, still.height);
}

// Names the shapes of a draw list by the record they belong to: F fill, S stroke, Dj decoration j, - none.
std::vector<std::string> namesOf(TextSourceProvider& provider)
{
    std::vector<std::string> names;
    const auto& records = provider.getLayoutData();
    for (const TextSourceRender::DrawEntry& entry : provider.render()->drawList()) {
        std::string name = "-";
        // A shape is matched with its record by pointer, not by content. An entry without a shape
        // ends the loop at once and keeps the name "-". The provider must have been drawn before,
        // since its renderer is read here.
        for (size_t i = 0; i < records.size() && entry.shape; ++i) {
            const std::string n = std::to_string(i);
            if (entry.shape == records[i].fillShape) {
                name = "F" + n;
            } else if (entry.shape == records[i].strokeShape) {
                name = "S" + n;
            }
            for (size_t j = 0; j < records[i].decorations.size(); ++j) {
                if (entry.shape == std::get<0>(records[i].decorations[j])) {
                    // The decoration comes first and the character second: "D1.0" is decoration 1
                    // of the first character.
                    name = "D" + std::to_string(j) + "." + n;
                }
            }
        }
        names.push_back(name);
    }
    return names;
}

TEST_F(TextLayerDrawTest, DrawListOrdersFillsAndStrokesPerCharacterOrForAll)
{
    using Names = std::vector<std::string>;
    struct Case {
        bool allCharacters;
        int strokeStyle;
        float strokeWidth;
        Names order;
    };
    // The text has two characters, so an order made for each one shows as F0 S0 F1 S1 and one made
    // for all as F0 F1 S0 S1. As a double, 0.1f is slightly more than 0.1 (0.1000000015), so its
    // stroke is still listed. With 0.099f the stroke's place stays in the list but without a
    // shape, so the length does not change.
    const Case cases[] = {
        {false, PerCharStyle::kStrokeOverFill, 2, {"F0", "S0", "F1", "S1"}},
        {false, PerCharStyle::kFillOverStroke, 2, {"S0", "F0", "S1", "F1"}},
        {true, PerCharStyle::kStrokeOverFill, 2, {"F0", "F1", "S0", "S1"}},
        {true, PerCharStyle::kFillOverStroke, 2, {"S0", "S1", "F0", "F1"}},
        // The width is widened to double before the 0.1 test.
        {false, PerCharStyle::kStrokeOverFill, 0.1f, {"F0", "S0", "F1", "S1"}},
        {false, PerCharStyle::kStrokeOverFill, 0.099f, {"F0", "-", "F1", "-"}},
    };
    for (const Case& c : cases) {
        scene.reset(new comptest::Template(kWidth, kHeight));
        TextDocument d = document("ab", 40, 0xFFFF0000u);
        d.strokeStyleAll = c.allCharacters;
        PerCharStyle& s = d.styledText.defaultStyle;
        s.strokeWidth = c.strokeWidth;
        s.strokeStyle = c.strokeStyle;
        s.presenceFlags |= PerCharStyle::kStrokeStyle;
        RenderTextLayer* layer = addText(d);
        scene->draw(0);
        EXPECT_EQ(namesOf(*layer->provider()), c.order)
            << c.allCharacters << " " << c.strokeStyle << " " << c.strokeWidth;
    }
}

TEST_F(TextLayerDrawTest, StylePackageDecorationsAreDrawnLayerByLayerWithTheirBlur)
{
    // Listed top first: a green fill over a red fill blurred and offset to the right.
    const std::string folder = nqtext::workFolder("draw-package");
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the layer reads it.
    std::ofstream(folder + "/jx.json") << R"({"style_s": [
      {"bt": 1, "pt": 0, "attr": {"c": ["#00FF00"]}},
      {"bt": 1, "pt": 0, "bl": 10, "of": 15, "ag": 0, "attr": {"c": ["#FF0000"]}}]})";
    TextDocument d = document("HH", 60, 0xFFFFFFFFu);
    d.strokeStyleAll = true;
    d.styledText.defaultStyle.stylePackage = folder;
    d.styledText.defaultStyle.presenceFlags |= PerCharStyle::kStylePackage;
    RenderTextLayer* layer = addText(d);
    const Picture p = scene->draw(0);
    // All characters of one decoration come before those of the next. The list is drawn from the
    // bottom up, so decoration 0 is the red one, which the file lists last.
    EXPECT_EQ(namesOf(*layer->provider()), (std::vector<std::string>{"D0.0", "D0.1", "D1.0", "D1.1"}));

    // Only the columns and the count are filled in; the rows of this box keep their start values
    // and must not be read.
    const Ink green = [&] {
        Ink ink;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const uint8_t* v = p.at(x, y);
                if (v[1] > 160 && v[0] < 80) {
                    ink.minX = std::min(ink.minX, x);
                    ink.maxX = std::max(ink.maxX, x);
                    ++ink.count;
                }
            }
        }
        return ink;
    }();
    ASSERT_GT(green.count, 300) << "the top layer shows";
    // The red layer shows right of the green glyphs, and the blur leaves partly covered pixels around it.
    int redRight = 0;
    int soft = 0;
    for (int y = 0; y < p.height; ++y) {
        // Starting right of the last green column leaves out the overlap, so red found here comes
        // from the layer that is offset.
        for (int x = green.maxX + 1; x < p.width; ++x) {
            const uint8_t* v = p.at(x, y);
            if (v[0] > 20 && v[1] < 10) {
                ++redRight;
                // A sharp edge gives few partly covered pixels; the blur spreads them over several
                // columns.
                if (v[3] > 10 && v[3] < 200) {
                    ++soft;
                }
            }
        }
    }
    EXPECT_GT(redRight, 50);
    EXPECT_GT(soft, 20);
}

TEST_F(TextLayerDrawTest, ColourGlyphsDrawTheirBitmapAndShareATexture)
{
    ASSERT_TRUE(fonts->registerFile(nqtext::kNotoEmoji));
    // The letter stands in a string of its own because a hex escape takes in every hex digit that
    // follows: "\x8Ba" would be read as one escape.
    RenderTextLayer* layer
        = addText(document(std::string("\xF0\x9F\x8D\x8B") + "a" + "\xF0\x9F\x8D\x8B", 40, 0xFFFFFFFFu));
    const Picture p = scene->draw(0);
    int yellow = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* v = p.at(x, y);
            // Strong red and green with little blue picks out the yellow of the bitmap. The letter
            // between the emoji is white, and its high blue keeps it out of the count.
            if (v[3] > 200 && v[0] > 180 && v[1] > 120 && v[2] < 90) {
                ++yellow;
            }
        }
    }
    EXPECT_GT(yellow, 200) << "the colour bitmap is drawn";
    ASSERT_NE(layer->provider()->render(), nullptr);
    // The count is of textures, not of characters: the second emoji finds the one made for the
    // first.
    EXPECT_EQ(layer->provider()->render()->emojiTextureCount(), 1u) << "two equal emoji share one texture";
}

TEST_F(TextLayerDrawTest, VerticalTextRunsDownFromTheLayer)
{
    TextDocument d = document("HHH", 30, 0xFFFFFFFFu);
    // Direction 1 sets the characters below each other.
    d.direction = 1;
    addText(d);
    const Ink ink = inkOf(scene->draw(0));
    ASSERT_FALSE(ink.empty());
    EXPECT_GT(ink.maxY - ink.minY, 2 * (ink.maxX - ink.minX)) << "a column of characters";
}

TEST_F(TextLayerDrawTest, TextFollowsTheLayerMaskItsPathOptionsName)
{
    // A mask of mode none and index 3 running straight down from 60 above the layer to 60 below it, after
    // another mask.
    RenderTextLayer* layer = addText(document("HHH", 30, 0xFFFFFFFFu));
    auto other = masktest::mask(
        masktest::polygonData({Vec2T<double>(-100, 0), Vec2T<double>(100, 0)}, false), MaskPath::kModeNone);
    // This mask is first in the group and has the id 1. The group holds just two masks, so the
    // path index 3 used below can only be found as an id, not as a place in the list.
    other->setMaskId(1);
    // The points are relative to the layer at (160, 80), so the path runs from row 20 to row 140.
    auto down = masktest::mask(
        masktest::polygonData({Vec2T<double>(0, -60), Vec2T<double>(0, 60)}, false), MaskPath::kModeNone);
    down->setMaskId(3);
    layer->maskGroup()->addMask(other);
    layer->maskGroup()->addMask(down);
    const Ink straight = inkOf(scene->draw(0));
    ASSERT_FALSE(straight.empty());
    // The same text without a path is measured first, to show that the column below comes from the
    // mask.
    EXPECT_GT(straight.maxX - straight.minX, 2 * (straight.maxY - straight.minY)) << "a row without a path";

    layer->provider()->pathOptions()->setTextPathIndex(3);
    const Ink along = inkOf(scene->draw(0.1));
    ASSERT_FALSE(along.empty());
    EXPECT_GT(along.maxY - along.minY, 2 * (along.maxX - along.minX)) << "a column along the mask";
    // Glyphs stand to one side of the path they follow, so their middle may be off the line by
    // about a glyph's height.
    EXPECT_NEAR(0.5f * static_cast<float>(along.minX + along.maxX), 160, 30) << "beside the vertical mask";
    EXPECT_GE(along.minY, 80 - 60 - 15) << "within a glyph of the mask's start";
    EXPECT_GT(along.maxY - along.minY, 50) << "three characters down the mask";
}

// A wipe that records what it is asked to draw and hands back a texture of its own.
struct RecordingWipe : TextWipe {
    bool on = false;
    int draws = 0;
    RectT<float> bounds;
    float scale = 0;
    double seconds = -1;
    Vec2i inputSize;
    // A copy of the wipe shares this texture, because copying the struct copies the shared
    // pointer.
    std::shared_ptr<GLTexture> out = std::make_shared<GLTexture>();
    // The clone is a new object that the caller owns. It takes over the switch and the counters as
    // they stand, so a copy of an enabled wipe is enabled too.
    TextWipe* clone() const override { return new RecordingWipe(*this); }
    bool enabled() const override { return on; }
    void setEnabled(bool value) override { on = value; }
    std::shared_ptr<GLTexture> draw(
        const std::shared_ptr<GLTexture>& input, const RectT<float>& textBounds, float emergence, double time) override
    {
        ++draws;
        // A missing input is recorded as a default size instead of being read.
        inputSize = input ? Vec2i(input->width, input->height) : Vec2i();
        bounds = textBounds;
        scale = emergence;
        seconds = time;
        return out;
    }
    void unprepare() override { }
};

TEST_F(TextLayerDrawTest, LinearWipeRunsOverTheTextWhileEnabled)
{
    RenderTextLayer* layer = addText(document("HH", 40, 0xFFFFFFFFu));
    TextSourceProvider& provider = *layer->provider();
    // The factory is static and so shared by all providers. With none set, enabling gives null and
    // the text is drawn without a wipe.
    TextSourceProvider::SetLinearWipeFactory(nullptr);
    EXPECT_EQ(provider.enableLinerWipeEffect(), nullptr) << "no wipe without a factory";

    TextSourceProvider::SetLinearWipeFactory([](RenderLayer*) { return new RecordingWipe; });
    // The first call both makes the wipe and switches it on; later calls return the same object.
    // The cast holds because the factory just set makes nothing else.
    auto* wipe = static_cast<RecordingWipe*>(provider.enableLinerWipeEffect());
    ASSERT_NE(wipe, nullptr);
    EXPECT_EQ(provider.enableLinerWipeEffect(), wipe) << "made once";
    scene->draw(0.5);
    EXPECT_EQ(wipe->draws, 1);
    EXPECT_DOUBLE_EQ(wipe->seconds, 0.5);
    EXPECT_FLOAT_EQ(wipe->scale, 1.0f);
    EXPECT_GT(wipe->bounds.width, 40);
    EXPECT_FLOAT_EQ(wipe->bounds.width, provider.textBounds.width);
    std::shared_ptr<GLTexture> texture;
    // False speaks of the text alone. The wipe is run again on the kept drawing, so its count
    // rises to 2 although the text was not drawn.
    EXPECT_FALSE(provider.updateTextureWithCurrentFrameData(texture)) << "nothing changed";
    EXPECT_EQ(texture, wipe->out) << "the wipe still runs over the last drawing";
    EXPECT_EQ(wipe->draws, 2);

    // Copying a provider clones its wipe, so switching one off does not touch the other.
    TextSourceProvider copy(provider);
    ASSERT_NE(copy.linearWipe(), nullptr);
    EXPECT_NE(copy.linearWipe(), wipe) << "the copy has a wipe of its own";
    EXPECT_TRUE(copy.linearWipe()->enabled());

    provider.disableLinerWipeEffect();
    EXPECT_FALSE(provider.updateTextureWithCurrentFrameData(texture));
    EXPECT_EQ(texture, provider.render()->texture()) << "the text as drawn";
    // Once disabled the wipe is not called any more, and the provider hands out the renderer's own
    // texture.
    EXPECT_EQ(wipe->draws, 2);
    // Puts the usual factory back, as the static one would otherwise stay in use for the tests
    // that follow.
    TextSourceProvider::SetLinearWipeFactory(&AdobeLinearWipe::makeTextWipe);
}

// The road switch and the wipe factory set for one test, put back after it.
struct DirectRoadWithWipes {
    // The old state of the road is read before the body changes it. The destructor then restores
    // it even when a failed ASSERT leaves the test early.
    DirectRoadWithWipes()
        : was(CompositingRoad::direct())
    {
        CompositingRoad::setDirect(true);
        TextSourceProvider::SetLinearWipeFactory([](RenderLayer*) { return new RecordingWipe; });
    }
    ~DirectRoadWithWipes()
    {
        CompositingRoad::setDirect(was);
        // The factory goes back to the usual wipe, not to whatever was set before this object was
        // made.
        TextSourceProvider::SetLinearWipeFactory(&AdobeLinearWipe::makeTextWipe);
    }
    bool was;
};

// On the direct road the text picture holds the part of the composition its characters cover: drawn again
// where the layer moves it, kept while nothing changes, and drawn whole once a wipe, which reads a picture of
// the whole composition, runs over the text.
TEST_F(TextLayerDrawTest, PartPictureFollowsTheLayerAndTurnsWholeForAWipe)
{
    DirectRoadWithWipes road;
    RenderTextLayer* layer = addText(document("HH", 40, 0xFFFFFFFFu));
    TextSourceProvider& provider = *layer->provider();
    // With a threshold of 1 every touched pixel counts, so the part must hold the faint edges as
    // well.
    const Ink ink = inkOf(scene->draw(0), 1);
    ASSERT_FALSE(ink.empty());
    const RectT<int> first = provider.contentArea();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(provider.render()->texture());
    EXPECT_EQ(provider.render()->texture()->width, first.width);
    EXPECT_EQ(provider.render()->texture()->height, first.height);
    // The part must take less than a quarter of the composition, that is, under 12800 pixels.
    EXPECT_LT(first.width * first.height * 4, kWidth * kHeight);
    // The ink lies inside the part (whose rows count from the bottom).
    EXPECT_LE(first.x, ink.minX);
    EXPECT_GT(first.x + first.width, ink.maxX);
    // The part's rows are turned into rows counted from the top. A part with y = 78 and height 34
    // begins at row 160 - 78 - 34 = 48 and ends before row 160 - 78 = 82.
    EXPECT_LE(kHeight - first.y - first.height, ink.minY);
    EXPECT_GT(kHeight - first.y, ink.maxY);

    layer->setPosition(Vec3T<float>(60, 50, 0));
    scene->draw(0);
    const RectT<int> moved = provider.contentArea();
    EXPECT_EQ(moved.x, first.x - 100);
    // The layer moves up from 80 to 50. As y counts from the bottom here, it grows by 30, while x
    // falls by 100.
    EXPECT_EQ(moved.y, first.y + 30);
    EXPECT_EQ(moved.width, first.width);
    EXPECT_EQ(moved.height, first.height);

    ASSERT_TRUE(provider.readNextFrame(0));
    std::shared_ptr<GLTexture> again;
    EXPECT_FALSE(provider.updateTextureWithCurrentFrameData(again)) << "nothing changed";
    EXPECT_EQ(again, provider.render()->texture());

    auto* wipe = static_cast<RecordingWipe*>(provider.enableLinerWipeEffect());
    ASSERT_NE(wipe, nullptr);
    // Nothing about the text or the layer has changed, yet the text must be drawn again, as the
    // kept part is too small for the wipe.
    scene->draw(0);
    EXPECT_EQ(wipe->draws, 1);
    EXPECT_EQ(wipe->inputSize, Vec2i(kWidth, kHeight));
    // An empty area stands for a picture of the whole composition.
    EXPECT_TRUE(provider.contentArea().isEmpty());
}

TEST_F(TextLayerDrawTest, ThreeDimensionalTextDrawsWithOrWithoutOrderIndependentBlending)
{
    for (bool oit : {false, true}) {
        // A new scene for each setting, so that the blending is chosen before the layer is first
        // drawn.
        scene.reset(new comptest::Template(kWidth, kHeight));
        scene->main().addCamera(Vec2T<float>(kWidth / 2.0f, kHeight / 2.0f));
        scene->main().setOITBlend(oit);
        RenderTextLayer* layer = addText(document("HH", 40, 0xFFFFFFFFu));
        layer->addLayerFlags(RenderLayer::kFlag3D);
        const Ink ink = inkOf(scene->draw(0));
        EXPECT_GT(ink.count, 200) << oit;
        // The layer is at 160; the rest is the empty space of about 4 pixels that the font leaves
        // to the left of an H.
        EXPECT_NEAR(ink.minX, 163, 4) << oit << ": the camera at the centre shows the layer as in 2-D";
        // The depth texture must exist exactly when the blending is on: a zero id is expected in
        // the first round and a real one in the second.
        EXPECT_EQ(layer->provider()->depthTexture() != 0, oit) << "the depth output exists with the blending";
    }
}

TEST_F(TextLayerDrawTest, LaterCharactersCoverEarlierOnesWhereTheyOverlap)
{
    // A red and a green "H" pulled onto each other by negative tracking.
    TextDocument d = document("HH", 60, 0xFFFF0000u);
    d.styledText.defaultStyle.tracking = -450;
    d.styledText.defaultStyle.presenceFlags |= PerCharStyle::kTracking;
    PerCharStyle green;
    green.fillColor = 0xFF00FF00u;
    green.presenceFlags = PerCharStyle::kFillColor;
    // Only the second character becomes green; it is also the one drawn later.
    d.styledText.applyStyleRange(1, 2, green);
    RenderTextLayer* layer = addText(d);
    const Picture p = scene->draw(0);
    const auto& records = layer->provider()->getLayoutData();
    ASSERT_EQ(records.size(), 2u);
    // Without a real overlap the strip measured below would be empty, so this ends the test early.
    ASSERT_LT(records[1].frame.x, records[0].frame.x + records[0].frame.width) << "the glyphs overlap";
    // The right stem of the red H lies under the green one's left stem (or its bar).
    int red = 0;
    int greenOnTop = 0;
    // Record frames are relative to the layer, so its x of 160 is added. The strip from the second
    // glyph's left side to the first one's right side is cut by a pixel at each end to stay clear
    // of smoothed edges.
    const int x0 = 160 + static_cast<int>(records[1].frame.x) + 1;
    const int x1 = 160 + static_cast<int>(records[0].frame.x + records[0].frame.width) - 1;
    for (int y = 0; y < p.height; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* v = p.at(x, y);
            if (v[3] > 250 && v[0] > 250 && v[1] < 5) {
                ++red;
            }
            if (v[3] > 250 && v[1] > 250 && v[0] < 5) {
                ++greenOnTop;
            }
        }
    }
    EXPECT_GT(greenOnTop, 50);
    EXPECT_GT(dominant(p, 0), 200) << "the red H shows outside the overlap";
    // Where both glyphs cover a pixel the later one wins: red shows only where the green H leaves a gap.
    const Picture alone = [&] {
        // This destroys the first layer, so its pointer and the records must not be used from here
        // on. The strip's limits and the first picture were taken before and stay valid.
        scene.reset(new comptest::Template(kWidth, kHeight));
        TextDocument only = d;
        only.styledText.setPlainText("H");
        // The first H alone, in the same style and at the same place, so both pictures can be
        // compared pixel by pixel.
        only.styledText.defaultStyle.fillColor = 0xFFFF0000u;
        addText(only);
        return scene->draw(0);
    }();
    int covered = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* mine = alone.at(x, y);
            const uint8_t* both = p.at(x, y);
            // Counts the pixels that the red H fills when it is alone and that are pure green when
            // both are drawn.
            if (mine[3] > 250 && both[1] > 250 && both[0] < 5) {
                ++covered;
            }
        }
    }
    EXPECT_GT(covered, 20) << "red pixels under the green H are covered by it";
}

TEST_F(TextLayerDrawTest, HugelyScaledCharactersCoverTheFrameAndFarOffOnesAreHidden)
{
    // A scale of 10^7 percent covers the frame; a position of 10^30 puts the character far off it.
    struct Case {
        float scale;
        float x;
        bool covers;
    };
    // Each case changes one value and leaves the other neutral, at 100 percent or x = 0. A scale
    // of 10^7 percent is a factor of 100000, so even the few pixels of a thin stem reach far past
    // the frame.
    const Case cases[] = {{1e7f, 0, true}, {100, 1e30f, false}};
    for (const Case& c : cases) {
        scene.reset(new comptest::Template(kWidth, kHeight));
        RenderTextLayer* layer = addText(document("I", 40, 0xFFFFFFFFu));
        auto animator = std::make_shared<TextAnimator>();
        auto scale = std::make_shared<AnimateScale>();
        scale->streams()[0]->setDefaultValue(PropertyValue(Vec3T<float>(c.scale, c.scale, 100), false));
        animator->addAnimation(scale);
        auto position = std::make_shared<AnimatePosition>();
        position->streams()[0]->setDefaultValue(PropertyValue(Vec3T<float>(c.x, 0, 0), true));
        animator->addAnimation(position);
        animator->selectorMixer()->addSelector(std::make_shared<SelectorRange>());
        layer->provider()->textAnimatorGroup()->addTextAnimator(animator);
        const Ink ink = inkOf(scene->draw(0));
        if (c.covers) {
            // Half of the frame is 25600 pixels, far more than an "I" of size 40 could cover.
            EXPECT_GT(ink.count, kWidth * kHeight / 2) << c.scale;
        } else {
            EXPECT_TRUE(ink.empty()) << c.x;
            // There is one entry for each character, and the character stays in the list when it
            // is hidden; only its flag says that it is off the frame. The size is asserted before
            // the entry is read.
            ASSERT_EQ(layer->provider()->render()->charScreenRects().size(), 1u);
            EXPECT_FALSE(layer->provider()->render()->charScreenRects()[0].second) << "off the composition";
        }
    }
}

TEST_F(TextLayerDrawTest, SourceOutlivingItsLayerNoLongerReachesIt)
{
    // Made by hand instead of through addText(), so that the test owns the layer and can delete it
    // while the scene goes on.
    auto* layer = new RenderTextLayer(&scene->main());
    layer->maskGroup()->addMask(masktest::mask(masktest::boxData(0, 0, 10, 10), MaskPath::kModeNone));
    // The shared pointer keeps the provider alive past the layer it was made for.
    const std::shared_ptr<TextSourceProvider> kept = layer->provider();
    // addText() would have done this; a layer made by hand needs its font source set here.
    kept->setFontSource(fonts.get());
    kept->documentStream()->setDefaultValue(PropertyValue(document("H", 40, 0xFFFFFFFFu)));
    kept->pathOptions()->setTextPathIndex(0);
    delete layer;
    // The layer has to clear this plain back pointer when it goes, or the calls below would reach
    // a deleted object.
    EXPECT_EQ(kept->parent(), nullptr);
    // The setting belongs to the layer's composition, so without a layer the answer is false.
    EXPECT_FALSE(kept->oitBlend());
    // The document and the font source are enough for a layout, and the provider still has both.
    EXPECT_TRUE(kept->readNextFrame(0)) << "the text is still laid out";
    EXPECT_EQ(kept->pathOptions()->textPath(), nullptr) << "the layer's masks are gone with it";
}

} // namespace
