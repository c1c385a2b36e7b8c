/*
 * Checks a style effect at two levels: the parameters it reads from its numbered streams, and the
 * pixels it draws with them. A test builds an effect on a layer, writes stream values through the
 * small setters, and then either calls prepareForFrame and inspects fillInfo, stroke and the
 * shadows, or draws and inspects a Picture. prepareForFrame turns stream values into parameters,
 * so tests that change a value call it again before looking. Tests that call drawSelf inside
 * drawInto prepare the effect by hand first, while those using drawEffect leave that to the
 * fixture. Picture rows run bottom first, which matters wherever boxes are given from the top. The
 * closing tests drive FillRender directly, once for its vertex data and once for its drawing.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "TextMask.h"
#include "core/CharacterBoxes.h"
#include "effects/blur/DistanceField.h"
#include "effects/blur/FillRender.h"
#include "effects/blur/StyleEffect.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "support/LogCapture.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderTextLayer.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// Pads the number to four digits, so 36 looks up "JX_Layer_Styler-0036". The result is not checked
// here; the setters assert on it before they use it.
std::shared_ptr<KeyframeStream> streamOf(RenderEffect& effect, int number)
{
    char id[32];
    std::snprintf(id, sizeof(id), "JX_Layer_Styler-%04d", number);
    return effect.rootStream()->getKeyframeStreamByMatchName(id);
}

// A failed ASSERT_TRUE leaves just this helper, not the calling test, which carries on with the
// stream unchanged. The streamed number tells which lookup failed.
void setNumber(RenderEffect& effect, int number, double value)
{
    std::shared_ptr<KeyframeStream> stream = streamOf(effect, number);
    ASSERT_TRUE(stream) << number;
    stream->setDefaultValue(PropertyValue(value, PropertyValue::kOneD));
}

// For gradient stops the alpha given here is replaced by the stop's opacity stream; for the solid
// colour in stream 4 no separate opacity is set by these tests.
void setColor(RenderEffect& effect, int number, float r, float g, float b, float a = 1.0f)
{
    std::shared_ptr<KeyframeStream> stream = streamOf(effect, number);
    ASSERT_TRUE(stream) << number;
    stream->setDefaultValue(PropertyValue(ColorT<float>(r, g, b, a)));
}

void setPoint(RenderEffect& effect, int number, float x, float y)
{
    std::shared_ptr<KeyframeStream> stream = streamOf(effect, number);
    ASSERT_TRUE(stream) << number;
    stream->setDefaultValue(PropertyValue(Vec2T<float>(x, y), true));
}

void setText(RenderEffect& effect, int number, const std::string& text)
{
    std::shared_ptr<KeyframeStream> stream = streamOf(effect, number);
    ASSERT_TRUE(stream) << number;
    stream->setDefaultValue(PropertyValue(text));
}

// Stream numbers of the stop bundles (colour, opacity, stop) of stop n (1..4).
int stopColor(int n)
{
    // Stop 1 uses streams 15, 16 and 17, and stop 4 uses 30, 31 and 32. Callers add 1 for the
    // opacity and 2 for the position, both in percent.
    return 10 + 5 * n;
}

// Streams count fill types from 1 while FillInfo reports one less: 2 is read back as 1, and 5 as
// 4. The tests draw with 1 to 6 and expect values beyond that range to fail.
constexpr int kFillType = 3;
// Holds one less than the number of stops wanted: 1 gives two stops, 3 gives four, and -1 gives
// none.
constexpr int kColorStops = 13;

// A text layer of the composition's size whose character boxes are set by the test.
class StandInTextLayer : public RenderTextLayer, public CharacterBoxes {
public:
    using RenderTextLayer::RenderTextLayer;
    // Hands out a copy, so a test must fill the boxes before the prepareForFrame call that is
    // meant to see them.
    std::vector<RectT<float>> characterBoxes() const override { return boxes; }
    std::vector<RectT<float>> boxes;
};

// Adds nothing to the base fixture but gives the parameter tests a suite of their own. They look
// at the effect's state, not at pixels.
class StyleParameters : public EffectGLTest { };

TEST_F(StyleParameters, ColorStopCountSelectsHowManyStopsAreRecorded)
{
    struct Case {
        int stops;
        size_t records;
    };
    // The count is the stream value plus one, held between 0 and 4: 9 would ask for ten stops but
    // only four bundles exist, and -1 gives an empty list.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 4}, Case{9, 4}, Case{-1, 0}}) {
        StyleEffect effect(layer);
        setNumber(effect, kFillType, 4);
        setNumber(effect, kColorStops, c.stops);
        // Fills all four bundles whatever the case asks for, so the number of records can depend
        // only on the count stream. The positions 20, 40, 60 and 80 differ, because equal ones
        // would merge in colorIndex.
        for (int n = 1; n <= 4; ++n) {
            setColor(effect, stopColor(n), 0.25f * n, 0, 0);
            setNumber(effect, stopColor(n) + 1, 50);
            setNumber(effect, stopColor(n) + 2, 20 * n);
        }
        effect.prepareForFrame(time);
        EXPECT_EQ(effect.fillInfo().colorIndex.size(), c.records) << c.stops;
        EXPECT_EQ(effect.fillInfo().colors.size(), c.records) << c.stops;
        // The -1 case leaves the lists empty, and indexing element 0 would then be out of range.
        if (c.records > 0) {
            EXPECT_FLOAT_EQ(effect.fillInfo().colors[0].a, 0.5f) << "opacity replaces the stop colour's alpha";
            EXPECT_FLOAT_EQ(effect.fillInfo().stops[0], 0.2f);
        }
    }
}

TEST_F(StyleParameters, EqualStopPositionsKeepTheLaterColourAndReadInAscendingOrder)
{
    StyleEffect effect(layer);
    setNumber(effect, kFillType, 4);
    setNumber(effect, kColorStops, 2);
    // Stops 2 and 3 share position 20, and stop 1 lies behind them at 80, so both the merging and
    // the ordering are exercised.
    const float positions[3] = {80, 20, 20};
    for (int n = 1; n <= 3; ++n) {
        setColor(effect, stopColor(n), 0.1f * n, 0, 0);
        setNumber(effect, stopColor(n) + 1, 100);
        setNumber(effect, stopColor(n) + 2, positions[n - 1]);
    }
    effect.prepareForFrame(time);
    const FillRender::FillInfo& info = effect.fillInfo();
    // Three stops are read but colorIndex is keyed by position, which leaves two keys. Key 0.2
    // points to the colour of stop 3 (red 0.3), which replaced that of stop 2, and key 0.8 points
    // to stop 1 (red 0.1).
    ASSERT_EQ(info.colorIndex.size(), 2u);
    EXPECT_FLOAT_EQ(info.colorIndex.begin()->first, 0.2f);
    EXPECT_FLOAT_EQ(info.colors[info.colorIndex.begin()->second].r, 0.3f);
    EXPECT_FLOAT_EQ(info.colors[info.colorIndex.rbegin()->second].r, 0.1f);
    // The stops list keeps the order of first appearance and drops the repeat, so it is not
    // sorted. Code that needs ascending positions has to go through colorIndex.
    EXPECT_EQ(info.stops, (std::vector<float>{0.8f, 0.2f}));
}

TEST_F(StyleParameters, SolidFillHasOneRecordWhateverTheStopsHold)
{
    StyleEffect effect(layer);
    setNumber(effect, kFillType, 2);
    setColor(effect, 4, 0.2f, 0.4f, 0.6f, 1.0f);
    // Asks for four gradient stops to show that a solid fill ignores them and keeps its single
    // record at position 0.
    setNumber(effect, kColorStops, 3);
    effect.prepareForFrame(time);
    ASSERT_EQ(effect.fillInfo().colorIndex.size(), 1u);
    EXPECT_FLOAT_EQ(effect.fillInfo().colorIndex.begin()->first, 0.0f);
    EXPECT_FLOAT_EQ(effect.fillInfo().colors[0].b, 0.6f);
    EXPECT_EQ(effect.fillInfo().fillType, 1);
}

TEST_F(StyleParameters, RadialFillBelowRadiusOneFallsBackToTheLastStopColour)
{
    struct Case {
        float radius;
        int type;
        int stops;
        float blue;
    };
    // Radius 0.5 becomes a solid fill in the colour of the last stop, here the blue second one.
    // Radius 1.0 is the first that stays radial. With a count of -1 there is no last stop, so the
    // fallback is transparent black.
    for (const Case& c : {Case{0.5f, 1, 1, 1.0f}, Case{1.0f, 4, 1, 1.0f}, Case{0.5f, 1, -1, 0.0f}}) {
        StyleEffect effect(layer);
        setNumber(effect, kFillType, 5);
        setNumber(effect, 9, c.radius);
        setNumber(effect, kColorStops, c.stops);
        setColor(effect, stopColor(1), 1, 0, 0);
        setNumber(effect, stopColor(1) + 1, 100);
        setNumber(effect, stopColor(1) + 2, 20);
        setColor(effect, stopColor(2), 0, 0, 1);
        setNumber(effect, stopColor(2) + 1, 100);
        setNumber(effect, stopColor(2) + 2, 80);
        effect.prepareForFrame(time);
        EXPECT_EQ(effect.fillInfo().fillType, c.type) << c.radius;
        if (c.type == 1) {
            ASSERT_EQ(effect.fillInfo().colors.size(), 1u);
            EXPECT_FLOAT_EQ(effect.fillInfo().colors[0].b, c.blue);
            // The blue field serves as the expected alpha too: 1 when a stop was found, 0 when
            // there was none.
            EXPECT_FLOAT_EQ(effect.fillInfo().colors[0].a, c.blue) << "no stop: transparent";
        }
    }
}

TEST_F(StyleParameters, FocalPointFollowsAngleAndDistance)
{
    struct Case {
        float angle;
        float distance;
        float dx;
        float dy;
    };
    // The centre is (8, 4) and the radius 10. Distance 50 moves the focal point by 5, but distance
    // 100 moves it by 9 and not 10, which keeps it inside the circle. Angle 0 points along x and
    // angle 90 along y.
    for (const Case& c : {Case{0, 100, 9, 0}, Case{90, 50, 0, 5}, Case{0, 50, 5, 0}}) {
        StyleEffect effect(layer);
        setNumber(effect, kFillType, 5);
        setNumber(effect, 9, 10);
        setPoint(effect, 10, 8, 4);
        setNumber(effect, 11, c.angle);
        setNumber(effect, 12, c.distance);
        effect.prepareForFrame(time);
        // Compared with a tolerance because the sine and cosine of an angle in degrees are not
        // exact in floating point.
        EXPECT_NEAR(effect.fillInfo().endPoint.x, 8 + c.dx, 1e-4) << c.angle << " " << c.distance;
        EXPECT_NEAR(effect.fillInfo().endPoint.y, 4 + c.dy, 1e-4) << c.angle << " " << c.distance;
        EXPECT_FLOAT_EQ(effect.fillInfo().radius, 10);
    }
}

TEST_F(StyleParameters, GradientPointsScaleFromTheDataRatioToTheLayer)
{
    StyleEffect effect(layer);
    setNumber(effect, kFillType, 4);
    setPoint(effect, 7, 10, 20);
    setPoint(effect, 8, 30, 40);
    effect.prepareForFrame(time);
    EXPECT_FLOAT_EQ(effect.fillInfo().startPoint.x, 10) << "a zero ratio leaves the points alone";
    // The data is declared twice as wide and four times as high as the layer, so x values are
    // halved (10 becomes 5) and y values quartered (40 becomes 10). The differing factors would
    // reveal swapped axes.
    effect.setOriginalDataRatio(Vec2i(width * 2, height * 4));
    effect.prepareForFrame(time);
    EXPECT_FLOAT_EQ(effect.fillInfo().startPoint.x, 5);
    EXPECT_FLOAT_EQ(effect.fillInfo().endPoint.y, 10);
}

TEST_F(StyleParameters, StrokeAndShadowSizesGrowWithTheFontButNeverShrink)
{
    struct Case {
        float origin;
        float current;
        int size;
        int offset;
    };
    // Going from font size 10 to 20 doubles size 3 to 6 and offset 10 to 20. Going from 10 to 5
    // would halve them, but they stay as set. A size of -1 on either side means it is not known,
    // and nothing is scaled.
    for (const Case& c : {Case{10, 20, 6, 20}, Case{10, 5, 3, 10}, Case{-1, 20, 3, 10}, Case{10, -1, 3, 10}}) {
        StyleEffect effect(layer);
        setNumber(effect, 36, 3);
        setNumber(effect, 38, 10);
        setNumber(effect, 57, 3);
        setNumber(effect, 59, 10);
        // Stays -4 even in the first case, where the doubling of a positive offset would have
        // given -8.
        setNumber(effect, 68, -4);
        effect.setOriginFontSize(c.origin);
        effect.setCurrentFontSize(c.current);
        effect.prepareForFrame(time);
        EXPECT_EQ(effect.stroke(0).size, c.size) << c.origin << " " << c.current;
        EXPECT_EQ(effect.stroke(0).offset, c.offset) << c.origin << " " << c.current;
        EXPECT_EQ(effect.dropShadow().size, c.size) << c.origin << " " << c.current;
        EXPECT_EQ(effect.dropShadow().offset, c.offset) << c.origin << " " << c.current;
        EXPECT_EQ(effect.innerShadow().offset, -4) << "negative offsets are not scaled";
    }
}

TEST_F(StyleParameters, ProgramIsDroppedWhenAPartSwitchesOnOrOffOrTheFillChanges)
{
    Picture square(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            square.set(x, y, 255, 255, 255, 255);
        }
    }
    const Texture input = upload(square);
    StyleEffect effect(layer);
    setNumber(effect, kFillType, 1);
    setNumber(effect, 36, 3);
    // Prepares and draws once, which leaves the effect with a program. The picture itself is not
    // needed.
    auto drawAgain = [&] {
        effect.prepareForFrame(time);
        drawInto(width, height, [&] { return effect.drawSelf(input, time); });
    };
    drawAgain();
    ASSERT_TRUE(effect.hasProgram());
    // Kept to show at the end that dropping the program does not replace the distance renderer.
    const SDFRender* sdf = effect.distanceRenderer();
    struct Step {
        int stream;
        double value;
        bool kept;
    };
    // The steps share one effect, so their order matters. Stream 36 goes 3, 3, 5 with the stroke
    // staying on, then to 0 (off) and to 2 (on again). The fill changes from 1 to 2. Stream 71
    // alone switches no part on, while 66 brings in the inner shadow.
    for (const Step& s : {Step{36, 3, true}, Step{36, 5, true}, Step{36, 0, false}, Step{36, 2, false},
             Step{3, 2, false}, Step{71, 50, true}, Step{66, 1, false}}) {
        // Rebuilds the program if the previous step dropped it. Without this, a missing program
        // could be left over from the step before.
        drawAgain();
        setNumber(effect, s.stream, s.value);
        // No draw follows before the check, so the drop must happen while preparing.
        effect.prepareForFrame(time);
        EXPECT_EQ(effect.hasProgram(), s.kept) << s.stream << " = " << s.value;
    }
    drawAgain();
    EXPECT_EQ(effect.distanceRenderer(), sdf);
}

TEST_F(StyleParameters, MapImagePathChangesSetTheFlagOnlyForANewPath)
{
    StyleEffect effect(layer);
    EXPECT_FALSE(effect.mapChanged());
    effect.setMapImage("");
    EXPECT_FALSE(effect.mapChanged());
    effect.setMapImage("a.png");
    EXPECT_TRUE(effect.mapChanged());
    EXPECT_EQ(effect.mapImage(), "a.png");
}

TEST_F(StyleParameters, CloneHasNoMapImageTextBoundsOrFontSizesButTheSameStreams)
{
    StyleEffect source(layer);
    source.setMapImage("map.png");
    // The map path, the text bounds and the two font sizes are plain members set outside the
    // streams; the clone is expected to start without them.
    source.setTextBounds({RectT<float>(1, 2, 3, 4)});
    source.setOriginFontSize(12);
    source.setCurrentFontSize(24);
    setNumber(source, 36, 4);
    // Two keyframes make this an animated stream, so the clone is tested for copied keyframes as
    // well as for the default value in stream 36.
    streamOf(source, 57)->addKeyframe(0, PropertyValue(1.0, PropertyValue::kOneD), kInterpolatorLinear);
    streamOf(source, 57)->addKeyframe(1000, PropertyValue(9.0, PropertyValue::kOneD), kInterpolatorLinear);
    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(&source, layer));
    auto* copy = dynamic_cast<StyleEffect*>(clone.get());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->mapImage().empty());
    EXPECT_FALSE(copy->mapTexture());
    EXPECT_TRUE(copy->textBounds().empty());
    // -1 is the unset font size, with which stroke and shadow sizes are not scaled.
    EXPECT_FLOAT_EQ(copy->originFontSize(), -1);
    EXPECT_FLOAT_EQ(copy->currentFontSize(), -1);
    EXPECT_TRUE(copy->hasAnimation());
    // Half a second lies midway between the keyframes at 0 and 1000, so the shadow size is 1 + (9
    // - 1) * 0.5 = 5.
    copy->prepareForFrame(TimeUnit(0.5, 30.0));
    EXPECT_EQ(copy->stroke(0).size, 4);
    EXPECT_EQ(copy->dropShadow().size, 5);
    // The clone must own separate stream objects; with shared ones, editing the clone would change
    // the source as well.
    EXPECT_NE(streamOf(*copy, 57), streamOf(source, 57));
}

// Drawing on an opaque white disc of radius 20 centred in a 64 x 64 layer.
class StyleDrawing : public EffectGLTest {
protected:
    static constexpr int kSide = 64;

    void SetUp() override
    {
        // The sizes are set before the base set-up runs, so anything it builds from them is 64 x
        // 64. The upload makes a texture and therefore waits until that set-up is done.
        width = kSide;
        height = kSide;
        EffectGLTest::SetUp();
        Picture p(kSide, kSide);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                if (inDisc(x, y)) {
                    p.set(x, y, 255, 255, 255, 255);
                }
            }
        }
        disc = upload(p);
    }

    static bool inDisc(int x, int y)
    {
        // Measures from the pixel centre to the layer's centre. On row 31, x = 51 gives dx = 19.5
        // and lies inside, while x = 52 gives 20.5 and lies outside.
        const float dx = x + 0.5f - 32.0f;
        const float dy = y + 0.5f - 32.0f;
        return dx * dx + dy * dy <= 400.0f;
    }

    // Callers set streams and draw without calling prepareForFrame. A failed draw comes back as a
    // picture without bytes.
    Picture draw(StyleEffect& effect) { return drawEffect(&effect, disc); }

    Texture disc;
};

TEST_F(StyleDrawing, SolidFillColoursTheShapeOnly)
{
    StyleEffect effect(layer);
    setNumber(effect, kFillType, 2);
    setColor(effect, 4, 1, 0, 0, 1);
    const Picture out = draw(effect);
    // Reading pixels from the empty picture of a failed draw would run out of bounds, so the
    // drawing tests check the width before using at().
    ASSERT_EQ(out.width, kSide);
    for (int y = 0; y < kSide; y += 3) {
        for (int x = 0; x < kSide; x += 3) {
            const uint8_t* p = out.at(x, y);
            if (inDisc(x, y)) {
                EXPECT_TRUE(p[0] == 255 && p[1] == 0 && p[2] == 0 && p[3] == 255) << x << ", " << y;
            } else {
                EXPECT_EQ(p[3], 0) << x << ", " << y;
            }
        }
    }
}

TEST_F(StyleDrawing, OwnColoursAreCutToTheAlphaOnceMore)
{
    Picture half(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Premultiplied colour: no channel exceeds the alpha of 128.
            half.set(x, y, 100, 50, 128, 128);
        }
    }
    StyleEffect effect(layer);
    setNumber(effect, kFillType, 1);
    const Picture out = drawEffect(&effect, upload(half));
    const float a = 128 / 255.0f;
    // With a about 0.502, the alpha of 128 is multiplied by a once more and gives about 64. Red
    // 100 is multiplied by a twice and gives about 25.
    EXPECT_NEAR(out.at(30, 30)[3], 255 * a * a, 1.5);
    EXPECT_NEAR(out.at(30, 30)[0], 100 * a * a, 1.5);
}

TEST_F(StyleDrawing, TwoStopLinearGradientRampsBySmoothstepBetweenItsPoints)
{
    StyleEffect effect(layer);
    setNumber(effect, kFillType, 4);
    setPoint(effect, 7, 12, 32);
    setPoint(effect, 8, 52, 32);
    setNumber(effect, kColorStops, 1);
    setColor(effect, stopColor(1), 1, 0, 0);
    setNumber(effect, stopColor(1) + 1, 100);
    setNumber(effect, stopColor(1) + 2, 0);
    setColor(effect, stopColor(2), 0, 0, 1);
    setNumber(effect, stopColor(2) + 1, 100);
    setNumber(effect, stopColor(2) + 2, 100);
    const Picture out = draw(effect);
    ASSERT_EQ(out.width, kSide);
    // Row 31 crosses the disc from x = 12 to x = 51, so each sampled pixel is opaque and shows the
    // ramp undimmed.
    for (int x = 12; x <= 51; ++x) {
        // Samples at the pixel centre. At x = 31, s = 19.5 / 40 = 0.4875 and t is about 0.481, so
        // red is about 132 and blue 123; a straight ramp would differ most nearer the quarter
        // points.
        const float s = std::min(std::max((x + 0.5f - 12.0f) / 40.0f, 0.0f), 1.0f);
        const float t = s * s * (3 - 2 * s);
        EXPECT_NEAR(out.at(x, 31)[0], 255 * (1 - t), 2) << x;
        EXPECT_NEAR(out.at(x, 31)[2], 255 * t, 2) << x;
    }
}

TEST_F(StyleDrawing, StrokeRingCoversItsSizeOutsideTheOutline)
{
    StyleEffect effect(layer);
    setNumber(effect, kFillType, 1);
    setNumber(effect, 36, 5);
    setColor(effect, 39, 0, 1, 0);
    setNumber(effect, 40, 100);
    const Picture out = draw(effect);
    ASSERT_EQ(out.width, kSide);
    // Row 31: the outline's last pixels are x = 12 and x = 51.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_GT(out.at(51 + k, 31)[3], 240) << k;
        EXPECT_GT(out.at(51 + k, 31)[1], 240) << k;
        // The input is white, so zero red shows that this pixel comes from the green stroke and
        // not from the shape.
        EXPECT_EQ(out.at(51 + k, 31)[0], 0) << k;
        EXPECT_GT(out.at(12 - k, 31)[3], 240) << k;
    }
    // With size 5, distances 1 to 4 must be covered and 7 to 11 clear. Distances 5 and 6 are left
    // unchecked because the soft edge of the stroke falls there. The largest step reaches x = 62
    // and x = 1, still inside the picture.
    for (int k = 7; k <= 11; ++k) {
        EXPECT_LT(out.at(51 + k, 31)[3], 3) << k;
        EXPECT_LT(out.at(12 - k, 31)[3], 3) << k;
    }
    // Inside the shape the fill (white) lies over the stroke.
    EXPECT_EQ(out.at(32, 32)[0], 255);
}

TEST_F(StyleDrawing, DropShadowIsShiftedByItsAngleAndDistance)
{
    struct Case {
        float angle;
        int litX, litY;
        int darkX, darkY;
    };
    // Rows are bottom first; angle 90 moves the shadow towards the bottom of the picture (row 0).
    for (const Case& c : {Case{0, 59, 31, 4, 31}, Case{90, 31, 4, 31, 59}, Case{180, 4, 31, 59, 31}}) {
        StyleEffect effect(layer);
        setNumber(effect, kFillType, 1);
        setNumber(effect, 57, 4);
        setNumber(effect, 58, c.angle);
        setNumber(effect, 59, 10);
        setColor(effect, 60, 0, 0, 0);
        setNumber(effect, 62, 100);
        const Picture out = draw(effect);
        ASSERT_EQ(out.width, kSide);
        EXPECT_GT(out.at(c.litX, c.litY)[3], 150) << c.angle;
        EXPECT_LT(out.at(c.darkX, c.darkY)[3], 10) << c.angle;
        EXPECT_EQ(out.at(32, 32)[0], 255) << "the shape lies over its shadow";
    }
}

TEST_F(StyleDrawing, InnerShadowDarkensTheInsideEdge)
{
    StyleEffect effect(layer);
    setNumber(effect, kFillType, 2);
    setColor(effect, 4, 1, 1, 1, 1);
    setNumber(effect, 66, 6);
    setColor(effect, 69, 0, 0, 0);
    setNumber(effect, 71, 100);
    const Picture out = draw(effect);
    ASSERT_EQ(out.width, kSide);
    // x = 51 is the last pixel inside the outline, where the shadow is strongest. The centre lies
    // almost 20 pixels deep, well beyond the shadow size of 6, and stays nearly white. Alpha stays
    // 255 at the edge because the shadow tints the fill without thinning it.
    EXPECT_LT(out.at(51, 31)[0], 180);
    EXPECT_EQ(out.at(51, 31)[3], 255);
    EXPECT_GT(out.at(32, 32)[0], 240);
    EXPECT_EQ(out.at(60, 31)[3], 0) << "nothing outside the shape";
}

TEST_F(StyleDrawing, TextureFillTilesOrMirrorsTheMapImage)
{
    // The process id keeps test processes running side by side from overwriting each other's
    // image.
    const std::string path = std::string(NQ_TEST_WORK_DIR) + "/styler_map_" + std::to_string(getpid()) + ".png";
    QImage image(4, 4, QImage::Format_RGBA8888);
    // Each column has its own red value, 80 apart, so with a tolerance of 1 the red channel
    // identifies the map column that was drawn.
    const int columns[4] = {0, 80, 160, 240};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            image.setPixelColor(x, y, QColor(columns[x], 255 - columns[x], 0, 255));
        }
    }
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    struct Case {
        int layerMode;
        bool mirrored;
    };
    for (const Case& c : {Case{2, false}, Case{3, true}}) {
        StyleEffect effect(layer);
        setNumber(effect, kFillType, 3);
        setText(effect, 5, "map");
        setNumber(effect, 6, c.layerMode);
        effect.setMapImage(path, NQ_TEST_WORK_DIR);
        const Picture out = draw(effect);
        ASSERT_EQ(out.width, kSide);
        ASSERT_TRUE(effect.mapTexture());
        for (int x = 16; x < 48; ++x) {
            const int tile = x / 4;
            // At x = 20 the tile is 5 and the column within it 0. Plain tiling expects column 0
            // (red 0); mirroring flips odd tiles and expects column 3 (red 240).
            const int column = c.mirrored && tile % 2 == 1 ? 3 - x % 4 : x % 4;
            EXPECT_NEAR(out.at(x, 31)[0], columns[column], 1) << "mode " << c.layerMode << " x " << x;
        }
    }
    std::remove(path.c_str());
}

TEST_F(StyleDrawing, MapImagesOutsideTheirFolderMissingOrUnreadableAreLoggedAndNotRead)
{
    const std::string folder = std::string(NQ_TEST_WORK_DIR) + "/styler_pkg_" + std::to_string(getpid());
    mkdir(folder.c_str(), 0755);
    const std::string outside = std::string(NQ_TEST_WORK_DIR) + "/styler_outside_" + std::to_string(getpid()) + ".png";
    QImage image(4, 4, QImage::Format_RGBA8888);
    image.fill(QColor(255, 0, 0, 255));
    // The image is valid, so in the first two cases its location is the sole reason to refuse it.
    ASSERT_TRUE(image.save(QString::fromStdString(outside)));
    const std::string garbage = folder + "/garbage.png";
    {
        FILE* file = std::fopen(garbage.c_str(), "wb");
        ASSERT_TRUE(file);
        std::fputs("not an image at all", file);
        // Closing flushes the text to disk before the effect tries to decode it.
        std::fclose(file);
    }
    struct Case {
        std::string path;
        std::string message;
    };
    // The second path starts with the folder's name but leaves it through "..", so comparing
    // prefixes of the raw string would accept it. The third names a file that is never created,
    // and the fourth exists in the right folder but holds no image.
    const Case cases[] = {
        {outside, "outside the template and package folders"},
        {folder + "/../styler_outside_" + std::to_string(getpid()) + ".png",
            "outside the template and package folders"},
        {folder + "/missing.png", "does not exist"},
        {garbage, "styler map image cannot be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        StyleEffect effect(layer);
        setNumber(effect, kFillType, 3);
        setText(effect, 5, "map");
        setNumber(effect, 6, 2);
        effect.setMapImage(c.path, folder);
        Picture out;
        // setMapImage runs before the capture starts, so the expected message must come from the
        // draw itself.
        const std::string log = nqtest::captureLog([&] { out = draw(effect); });
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_FALSE(effect.mapTexture());
        ASSERT_EQ(out.width, kSide);
        // Both the map image and the white input have full red, so zero rules out either of them
        // being shown.
        EXPECT_EQ(out.at(32, 32)[0], 0) << "no map pixel is drawn";
    }
    std::remove(outside.c_str());
    std::remove(garbage.c_str());
    // rmdir removes just an empty folder, so the garbage file has to go first.
    rmdir(folder.c_str());
}

TEST_F(StyleDrawing, GradientWithoutStopsIsTransparentAfterOneWithStops)
{
    StyleEffect effect(layer);
    setNumber(effect, kFillType, 4);
    setPoint(effect, 7, 12, 32);
    setPoint(effect, 8, 52, 32);
    setNumber(effect, kColorStops, 1);
    setColor(effect, stopColor(1), 1, 0, 0);
    setNumber(effect, stopColor(1) + 1, 100);
    setNumber(effect, stopColor(1) + 2, 0);
    setColor(effect, stopColor(2), 0, 0, 1);
    setNumber(effect, stopColor(2) + 1, 100);
    setNumber(effect, stopColor(2) + 2, 100);
    const Picture coloured = draw(effect);
    ASSERT_EQ(coloured.width, kSide);
    // Proves that the first draw really produced colour; otherwise the empty second picture would
    // say nothing about leftovers.
    ASSERT_GT(coloured.at(20, 31)[3], 200);
    // The same effect is reused on purpose: stop colours from the first draw must not show up in
    // the second.
    setNumber(effect, kColorStops, -1);
    const Picture none = draw(effect);
    ASSERT_EQ(none.width, kSide);
    for (int x = 12; x <= 51; x += 3) {
        EXPECT_EQ(none.at(x, 31)[3], 0) << x;
        EXPECT_EQ(none.at(x, 31)[0], 0) << x;
    }
}

// A 64-pixel stroke around off-centre text "Rg" in a 352 x 288 layer.
class StyleTextStroke : public EffectGLTest {
protected:
    static constexpr int kW = 352;
    static constexpr int kH = 288;
    void SetUp() override
    {
        width = kW;
        height = kH;
        EffectGLTest::SetUp();
    }
};

TEST_F(StyleTextStroke, WideStrokeCoversExactlyItsDistanceFromTheGlyphs)
{
    const Picture mask = textMask(kW, kH, "Rg", 72, 124, 168);
    // A reference distance worked out per pixel from the mask, independent of the effect. Pixels
    // with any alpha count as glyph, including faint edge pixels, and have distance 0.
    const std::vector<float> exact = bruteForceDistance(kW, kH, [&](int x, int y) { return mask.at(x, y)[3] != 0; });
    StyleEffect effect(layer);
    setNumber(effect, kFillType, 1);
    setNumber(effect, 36, 64);
    setColor(effect, 39, 0, 1, 0);
    setNumber(effect, 40, 100);
    const Picture out = drawEffect(&effect, upload(mask));
    ASSERT_EQ(out.width, kW);
    int strayOutside = 0;
    int missingInside = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const float d = exact[y * kW + x];
            const int a = out.at(x, y)[3];
            // The stroke should end at distance 64. Pixels between 61 and 67 are not judged, which
            // leaves room for the soft edge and rounding. Glyph pixels (d = 0) are left out
            // because the fill covers them.
            const bool stray = d >= 67.0f && a > 8;
            const bool missing = d > 0.0f && d <= 61.0f && a < 247;
            // Remembers the first fault in scan order and counts the rest, so a broken stroke
            // gives two readable failures instead of one for each of up to 101376 pixels.
            if ((stray || missing) && firstX < 0) {
                firstX = x;
                firstY = y;
            }
            strayOutside += stray ? 1 : 0;
            missingInside += missing ? 1 : 0;
        }
    }
    EXPECT_EQ(strayOutside, 0) << "first fault at " << firstX << ", " << firstY;
    EXPECT_EQ(missingInside, 0) << "first fault at " << firstX << ", " << firstY;
}

TEST_F(StyleDrawing, UnknownFillTypeAndNullInputFailTheDraw)
{
    for (double fill : {0.0, 7.0, -3.0}) {
        StyleEffect effect(layer);
        setNumber(effect, kFillType, fill);
        EXPECT_TRUE(draw(effect).bytes.empty()) << fill;
    }
    // Uses a valid fill type and a prepared effect, so the null input is what makes drawSelf
    // return false.
    StyleEffect effect(layer);
    setNumber(effect, kFillType, 1);
    effect.prepareForFrame(time);
    EXPECT_FALSE(effect.drawSelf(nullptr, time));
}

TEST_F(StyleDrawing, QualityLeftAtZeroStillGivesAWholeMap)
{
    StyleEffect effect(layer);
    setNumber(effect, kFillType, 1);
    setNumber(effect, 1, 0);
    const Picture out = draw(effect);
    ASSERT_EQ(out.width, kSide);
    // Expected even though neither a stroke nor a shadow is set here. The assert also protects the
    // mapSize call below.
    ASSERT_TRUE(effect.distanceRenderer());
    EXPECT_EQ(effect.distanceRenderer()->mapSize().x, kSide);
}

TEST_F(StyleDrawing, PerCharacterGradientFillsEveryTextBox)
{
    auto* text = new StandInTextLayer(comp.get());
    comp->addLayer(text, false, LayerGroupContent);
    text->setGLGlobalSettings(settings);
    // The boxes are x, y, width and height measured from the top. They overlap neither in x nor in
    // y, so the gap between them can be checked.
    text->boxes = {RectT<float>(8, 8, 20, 10), RectT<float>(36, 40, 20, 10)};
    StyleEffect effect(text);
    setNumber(effect, kFillType, 6);
    // The points span the whole layer, but the ramp is expected to run within each box. Stretched
    // over the layer, x = 27 would have blue of only about 100, well below the 200 required.
    setPoint(effect, 7, 0, 32);
    setPoint(effect, 8, 64, 32);
    setNumber(effect, kColorStops, 1);
    setColor(effect, stopColor(1), 1, 0, 0);
    setNumber(effect, stopColor(1) + 1, 100);
    setNumber(effect, stopColor(1) + 2, 0);
    setColor(effect, stopColor(2), 0, 0, 1);
    setNumber(effect, stopColor(2) + 1, 100);
    setNumber(effect, stopColor(2) + 2, 100);
    effect.prepareForFrame(time);
    // The boxes set on the layer must have reached the effect through prepareForFrame.
    ASSERT_EQ(effect.textBounds().size(), 2u);
    Picture square(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            square.set(x, y, 255, 255, 255, 255);
        }
    }
    // The input is opaque everywhere, so a transparent pixel in the result comes from the fill and
    // not from the input's shape.
    const Texture input = upload(square);
    const Picture out = drawInto(kSide, kSide, [&] { return effect.drawSelf(input, time); });
    ASSERT_EQ(out.width, kSide);
    // Box 1 spans x 8..28 and rows 8..18 from the top: its left end is red, its right end blue.
    const int row1 = kSide - 1 - 13;
    EXPECT_GT(out.at(8, row1)[0], 200);
    EXPECT_GT(out.at(27, row1)[2], 200);
    // Turns row 45 from the top, the middle of box 2, into bottom-first row 18. Box 1's row 13
    // becomes 50 in the same way.
    const int row2 = kSide - 1 - 45;
    EXPECT_GT(out.at(36, row2)[0], 200);
    EXPECT_GT(out.at(55, row2)[2], 200);
    EXPECT_EQ(out.at(32, 32)[3], 0) << "no fill between the boxes";
}

class FillRenderDrawing : public EffectGLTest { };

// Needs no fixture because the vertices are built in plain memory.
TEST(FillRenderVertices, EachRectangleGrowsByOnePixelIntoTwoTriangles)
{
    std::vector<float> data;
    FillRender::BuildVertexBuffer(Vec2i(10, 20), {RectT<float>(2, 4, 3, 5), RectT<float>(0, 0, 10, 20)}, data);
    // Two rectangles, each of 6 vertices with 8 floats: two for the position, two for the texture
    // coordinate and four for the grown rectangle.
    ASSERT_EQ(data.size(), 96u);
    // First vertex: right, bottom of the grown rectangle (1, 3, 5, 7).
    EXPECT_FLOAT_EQ(data[2], 0.6f);
    // The grown rectangle ends at x = 1 + 5 = 6 and y = 3 + 7 = 10, so u = 6 / 10 and v is flipped
    // to 1 - 10 / 20. The position is u mapped from 0..1 to -1..1, here 0.2.
    EXPECT_FLOAT_EQ(data[3], 1.0f - 10.0f / 20.0f);
    EXPECT_FLOAT_EQ(data[0], 2 * 0.6f - 1);
    EXPECT_FLOAT_EQ(data[4], 1);
    EXPECT_FLOAT_EQ(data[5], 3);
    EXPECT_FLOAT_EQ(data[6], 5);
    EXPECT_FLOAT_EQ(data[7], 7);
    // Third vertex: left, top.
    EXPECT_FLOAT_EQ(data[16 + 2], 0.1f);
    EXPECT_FLOAT_EQ(data[16 + 3], 1.0f - 3.0f / 20.0f);
    // A rectangle covering the destination reaches past its edges.
    EXPECT_FLOAT_EQ(data[48 + 2], 1.1f);
    // Offset 48 is where the second rectangle starts. Grown, it runs from x = -1 to 11 over a
    // width of 10, which gives -0.1 and 1.1; the coordinates are not clamped.
    EXPECT_FLOAT_EQ(data[48 + 16 + 2], -0.1f);
}

TEST_F(FillRenderDrawing, EmptyListClearsAndStopsApplyInAscendingOrder)
{
    StyleEffect effect(layer);
    setNumber(effect, kFillType, 6);
    setPoint(effect, 7, 0, 0);
    setPoint(effect, 8, static_cast<float>(width), 0);
    setNumber(effect, kColorStops, 1);
    // Inserted blue at 100 % first, red at 0 % second.
    setColor(effect, stopColor(1), 0, 0, 1);
    setNumber(effect, stopColor(1) + 1, 100);
    setNumber(effect, stopColor(1) + 2, 100);
    setColor(effect, stopColor(2), 1, 0, 0, 1);
    setNumber(effect, stopColor(2) + 1, 50);
    setNumber(effect, stopColor(2) + 2, 0);
    // FillRender takes its colours and points from the effect, so they must be prepared before
    // either draw.
    effect.prepareForFrame(time);
    FillRender fill(layer);
    const Picture empty = drawInto(width, height, [&] {
        fill.draw(&effect, Vec2i(width, height), {});
        return true;
    });
    for (uint8_t b : empty.bytes) {
        ASSERT_EQ(b, 0);
    }
    // An empty list still clears the target but returns before a shader is created.
    EXPECT_FALSE(fill.shader());
    const Picture out = drawInto(width, height, [&] {
        // Two rows from the top, three once grown by a pixel, so the bottom row must stay
        // transparent.
        fill.draw(&effect, Vec2i(width, height), {RectT<float>(0, 0, static_cast<float>(width), 2)});
        return true;
    });
    // The top rows (last in GL order) hold the ramp; the left end is the premultiplied half-opaque red.
    EXPECT_NEAR(out.at(0, height - 1)[0], 128 * (1 - 0.0f), 20);
    // The 50 % opacity gives an alpha of about 128. Red at this end also shows that the stops were
    // sorted: taken in the order they were set, blue would come first.
    EXPECT_NEAR(out.at(0, height - 1)[3], 128, 20);
    EXPECT_GT(out.at(width - 1, height - 1)[2], 200);
    EXPECT_EQ(out.at(0, 0)[3], 0);
}

} // namespace
