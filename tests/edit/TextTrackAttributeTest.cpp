/*
 * Checks how a text track stores, converts and reports its style attributes, without drawing a
 * frame. Each test builds its own edit, takes tracks from its manager and calls setters, then
 * compares the getters, the raw style record and the change marks. An attribute whose presence
 * flag is cleared counts as unset, whatever value is still stored, and in the cases here a setter
 * leaves marks only when the effective result changes. A new track already carries marks, so they
 * have to be consumed before those of a single setter can be read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "edit/NQEditManagerInternal.h"
#include "edit/NQTextTrackImpl.h"
#include "edit/include/NQJXEditManager.h"
#include "properties/PerCharStyle.h"
#include "support/GLTestFixture.h"

using namespace NQEdit;
using nqtest::GLTest;
using NQVideoEngine::Core::PerCharStyle;

namespace {

// The tests never free the tracks they take from the manager and use them only while the Edit is
// in scope.
struct Edit {
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
    }
    // The cast gives null when the created track is missing or of another type, which the defaults
    // test asserts on before using the pointer.
    NQTextTrackImpl* text() { return dynamic_cast<NQTextTrackImpl*>(manager.internal()->createTextTrack(5.0)); }
    NQJXEditManager manager;
};

// Reads the raw presence bits, which tell an unset attribute from one that is set to its default
// value.
uint32_t flags(NQTextTrackImpl* track)
{
    return track->textData().style().presenceFlags;
}

// A track whose marks have been consumed, as after a frame.
void clearMarks(NQTextTrackImpl* track)
{
    // Preparing the properties is enough to consume the marks, so no frame has to be drawn.
    track->preparePropertyForFrame(NQVideoEngine::Core::TimeUnit(0.0, 30.0));
}

} // namespace

TEST_F(GLTest, TextTrackNewTrackReportsTheDefaults)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->trackType(), NQJXTrackTypeText);
    EXPECT_FLOAT_EQ(track->fontSize(), 40.0f);
    for (const NQJXColor& c : {track->fillColor(), track->strokeColor()}) {
        EXPECT_FLOAT_EQ(c.r, 1.0f);
        EXPECT_FLOAT_EQ(c.g, 1.0f);
        EXPECT_FLOAT_EQ(c.b, 1.0f);
        EXPECT_FLOAT_EQ(c.a, 1.0f);
    }
    EXPECT_EQ(track->fillColorInString(), "#FFFFFFFF");
    EXPECT_FLOAT_EQ(track->strokeWidth(), 0.0f);
    EXPECT_EQ(track->strokeStyle(), NQJXTextStrokeStyleFillOverStrokeAll);
    EXPECT_EQ(track->characterSpace(), 0);
    EXPECT_FLOAT_EQ(track->lineHeightScale(), 1.2f);
    // Line height is the scale times the font size: 1.2 * 40 = 48.
    EXPECT_FLOAT_EQ(track->lineHeight(), 48.0f);
    EXPECT_EQ(track->boxWidth(), 200);
    EXPECT_EQ(track->boxHeight(), 200);
    EXPECT_EQ(track->textType(), NQJXTextTypePoint);
    EXPECT_EQ(track->textDirection(), NQJXTextDirectionHorizontal);
    EXPECT_EQ(track->alignment(), NQJXTextAlignmentStart);
    EXPECT_TRUE(track->adaptive());
    EXPECT_FALSE(track->fauxBold());
    EXPECT_FALSE(track->fauxItalic());
    EXPECT_EQ(track->content(), "");
    EXPECT_TRUE(track->isValid());
    EXPECT_DOUBLE_EQ(track->trackSourceDuration(), 0.0);
    EXPECT_DOUBLE_EQ(track->trackDuration(), 5.0);
    EXPECT_EQ(flags(track), 0x3A7Fu);
    // Marks are pending from creation on, which is why tests of single setters call clearMarks
    // first.
    EXPECT_EQ(track->textChangeMarks(), 11u);
    EXPECT_TRUE(track->textData().standardLineSpace);
}

TEST_F(GLTest, TextTrackColourPackingTruncatesAndClampsEachChannel)
{
    Edit edit;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        NQJXColor color;
        // The packed form is #AARRGGBB, each channel multiplied by 255 and cut, not rounded: 0.999
        // * 255 = 254.7 gives FE and 0.5 * 255 = 127.5 gives 7F. NaN becomes 00.
        const char* packed;
    } cases[] = {
        {{1.0f, 0.0f, 0.0f, 1.0f}, "#FFFF0000"},
        {{0.999f, 0.5f, 0.0f, 1.0f}, "#FFFE7F00"},
        // Outside 0..1 a channel saturates and never reaches the neighbouring byte.
        {{2.0f, -1.0f, 1.5f, 1.0f}, "#FFFF00FF"},
        {{0.0f, 256.0f, 0.0f, -0.5f}, "#0000FF00"},
        {{nan, 0.0f, 0.0f, 1.0f}, "#FF000000"},
    };
    // A fresh track per case starts from white again, so no result depends on the case before it.
    for (const auto& c : cases) {
        NQTextTrackImpl* track = edit.text();
        track->setFillColor(c.color);
        track->setStrokeColor(c.color);
        EXPECT_EQ(track->fillColorInString(), c.packed);
        EXPECT_EQ(track->strokeColorInString(), c.packed);
    }
    NQTextTrackImpl* track = edit.text();
    track->setFillColor(NQJXColor{0.999f, 0.0f, 0.0f, 1.0f});
    // A colour reads back as its stored byte divided by 255, so 0.999 returns as 254/255, about
    // 0.996.
    EXPECT_FLOAT_EQ(track->fillColor().r, 254.0f / 255.0f);
}

TEST_F(GLTest, TextTrackColourSettersCompareWithTheEffectiveValue)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    clearMarks(track);
    // Opaque white is the effective fill of an unset fill: nothing changes.
    NQTextDataPriv& data = track->textData();
    // Clearing the bit by hand bypasses the setter and leaves the stored colour in place; the
    // missing bit alone makes the fill unset.
    data.style().presenceFlags &= ~static_cast<uint32_t>(PerCharStyle::kFillColor);
    clearMarks(track);
    track->setFillColor(NQJXColor{1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(flags(track) & PerCharStyle::kFillColor, 0u);
    EXPECT_EQ(track->textChangeMarks(), 0u);

    track->setFillColor("#80FF0000");
    EXPECT_EQ(track->fillColorInString(), "#80FF0000");
    EXPECT_NE(flags(track) & PerCharStyle::kFillColor, 0u);
    EXPECT_EQ(track->textChangeMarks(), NQTextTrackImpl::kMarkColor);
    // A colour moves no glyph, so the computed text rectangle stays valid.
    EXPECT_FALSE(track->pointRectStale());
    // A three-digit colour string is an opaque colour.
    track->setStrokeColor("#0F0");
    // Each digit is doubled, 0F0 to 00FF00, and FF goes in front as the alpha.
    EXPECT_EQ(track->strokeColorInString(), "#FF00FF00");
}

TEST_F(GLTest, TextTrackFontSizeIsTruncatedAndKeepsThePixelSpacing)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    track->setFontSize(20.7f);
    EXPECT_FLOAT_EQ(track->fontSize(), 20.0f);

    track = edit.text();
    track->setCharacterSpace(10);
    // Tracking is kept in thousandths of the font size: 10 pixels at size 40 are 10 * 1000 / 40 =
    // 250.
    EXPECT_EQ(track->textData().style().tracking, 250);
    // The size setter recomputes the tracking to hold the 10 pixels: 10 * 1000 / 20 = 500. Left at
    // 250, the spacing would shrink to 5 pixels.
    track->setFontSize(20.0f);
    EXPECT_EQ(track->textData().style().tracking, 500);
    EXPECT_EQ(track->characterSpace(), 10);
    EXPECT_EQ(track->getCurrentTextProperty().characterSpace, 10);

    // A size below one pixel truncates to 0: the tracking stays and nothing divides by zero.
    track->setFontSize(0.5f);
    EXPECT_FLOAT_EQ(track->fontSize(), 0.0f);
    EXPECT_EQ(track->textData().style().tracking, 500);
    // The pixel spacing follows the size down: 500 * 0 / 1000 = 0.
    EXPECT_EQ(track->characterSpace(), 0);
}

TEST_F(GLTest, TextTrackCharacterSpaceDependsOnTheSizeAndTracking)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    NQTextDataPriv& data = track->textData();
    data.style().presenceFlags &= ~static_cast<uint32_t>(PerCharStyle::kTracking);
    clearMarks(track);
    // Unset tracking counts as 0, so asking for 0 changes nothing and does not set the flag.
    track->setCharacterSpace(0);
    EXPECT_EQ(flags(track) & PerCharStyle::kTracking, 0u);
    EXPECT_EQ(track->textChangeMarks(), 0u);

    data.style().presenceFlags &= ~static_cast<uint32_t>(PerCharStyle::kSize);
    // Without a size, 5 pixels cannot be turned into tracking, so 0 is stored. The attribute still
    // goes from unset to set, hence the flag and the shape mark.
    track->setCharacterSpace(5);
    EXPECT_NE(flags(track) & PerCharStyle::kTracking, 0u);
    EXPECT_EQ(track->textData().style().tracking, 0);
    EXPECT_EQ(track->characterSpace(), 0);
    EXPECT_EQ(track->textChangeMarks(), NQTextTrackImpl::kMarkShape);

    track = edit.text();
    track->setCharacterSpace(-7);
    EXPECT_EQ(track->textData().style().tracking, -175);
    EXPECT_EQ(track->characterSpace(), -7);
}

TEST_F(GLTest, TextTrackLineHeightNeedsASetPositiveFontSize)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    track->setLineHeight(60.0f);
    // The height is stored as a scale, 60 / 40 = 1.5, and setting it ends the standard line
    // spacing.
    EXPECT_FLOAT_EQ(track->lineHeightScale(), 1.5f);
    EXPECT_FLOAT_EQ(track->lineHeight(), 60.0f);
    EXPECT_FALSE(track->textData().standardLineSpace);

    // An unset size and a size of 0 are the two ways to have nothing to divide by; both line
    // height setters must then leave the defaults alone.
    for (bool unset : {true, false}) {
        track = edit.text();
        if (unset) {
            track->textData().style().presenceFlags &= ~static_cast<uint32_t>(PerCharStyle::kSize);
        } else {
            track->setFontSize(0.0f);
        }
        track->setLineHeight(60.0f);
        track->setLineHeightScale(2.0f);
        EXPECT_FLOAT_EQ(track->lineHeightScale(), 1.2f);
        EXPECT_TRUE(track->textData().standardLineSpace);
    }
}

TEST_F(GLTest, TextTrackSettersMarkOnlyWhatChanged)
{
    Edit edit;
    const struct {
        const char* name;
        std::function<void(NQTextTrackImpl*)> set;
        uint32_t marks;
        // Staleness is separate from the marks: faux bold marks the shape but keeps the rectangle,
        // while alignment marks only the layout and makes it stale.
        bool stale;
    } cases[] = {
        {"box on point text", [](NQTextTrackImpl* t) { t->setBoxSize(300, 100); }, 0u, false},
        {"box on box text",
            [](NQTextTrackImpl* t) {
                // Changing the type leaves marks of its own, consumed here so that the ones
                // compared later come from setBoxSize alone.
                t->setTextType(NQJXTextTypeBox);
                clearMarks(t);
                t->setBoxSize(300, 100);
            },
            NQTextTrackImpl::kMarkShape, true},
        {"stroke style without stroke",
            [](NQTextTrackImpl* t) { t->setStrokeStyle(NQJXTextStrokeStyleStrokeOverFill); }, 0u, false},
        {"stroke style with stroke",
            [](NQTextTrackImpl* t) {
                t->setStrokeWidth(2.0f);
                clearMarks(t);
                t->setStrokeStyle(NQJXTextStrokeStyleStrokeOverFill);
            },
            NQTextTrackImpl::kMarkColor, false},
        {"alignment", [](NQTextTrackImpl* t) { t->setAlignment(NQJXTextAlignmentCenter); },
            NQTextTrackImpl::kMarkLayout, true},
        {"faux bold", [](NQTextTrackImpl* t) { t->setFauxBold(true); }, NQTextTrackImpl::kMarkShape, false},
        {"adaptive", [](NQTextTrackImpl* t) { t->setAdaptive(false); }, NQTextTrackImpl::kMarkShape, false},
        {"same content", [](NQTextTrackImpl* t) { t->setContent(""); }, 0u, false},
        {"font family", [](NQTextTrackImpl* t) { t->setFontFamily("DejaVu Sans"); }, NQTextTrackImpl::kMarkShape, true},
        {"same font file", [](NQTextTrackImpl* t) { t->setFontFile(""); }, 0u, false},
        {"direction", [](NQTextTrackImpl* t) { t->setTextDirection(NQJXTextDirectionVertical); },
            NQTextTrackImpl::kMarkShape, true},
    };
    for (const auto& c : cases) {
        NQTextTrackImpl* track = edit.text();
        clearMarks(track);
        // The frame computed the point-text rectangle; stale again only when a setter says so.
        track->trackWidth();
        ASSERT_FALSE(track->pointRectStale());
        c.set(track);
        // The marks are compared whole, not bit by bit, so a setter that marks too much fails as
        // well.
        EXPECT_EQ(track->textChangeMarks(), c.marks) << c.name;
        EXPECT_EQ(track->pointRectStale(), c.stale) << c.name;
    }
    // A setter that leaves no mark still stores its value: the box of point text and the style of
    // an absent stroke read back as set.
    NQTextTrackImpl* track = edit.text();
    track->setBoxSize(300, 100);
    EXPECT_EQ(track->boxWidth(), 300);
    EXPECT_EQ(track->boxHeight(), 100);
    track->setStrokeStyle(NQJXTextStrokeStyleStrokeOverFill);
    EXPECT_EQ(track->strokeStyle(), NQJXTextStrokeStyleStrokeOverFill);
}

TEST_F(GLTest, TextTrackSnapshotReportsEffectiveValues)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    track->setContent("Hi");
    track->setFontSize(20.0f);
    // At size 20 this stores a tracking of 4 * 1000 / 20 = 200.
    track->setCharacterSpace(4);
    track->setFauxItalic(true);
    track->setFillColor(NQJXColor{0.0f, 0.0f, 1.0f, 1.0f});
    NQJXTextData data = track->getCurrentTextProperty();
    EXPECT_EQ(data.content, "Hi");
    EXPECT_FLOAT_EQ(data.fontSize, 20.0f);
    EXPECT_EQ(data.characterSpace, 4);
    EXPECT_TRUE(data.fauxItalic);
    EXPECT_FLOAT_EQ(data.fillColor.b, 1.0f);
    EXPECT_FLOAT_EQ(data.fillColor.r, 0.0f);
    EXPECT_EQ(data.strokeStyle, NQJXTextStrokeStyleFillOverStrokeAll);

    // An unset size is reported as 40 and the pixel spacing derived from it.
    track->textData().style().presenceFlags &= ~static_cast<uint32_t>(PerCharStyle::kSize);
    // The snapshot applies the stored tracking to the fallback size: 200 * 40 / 1000 = 8.
    data = track->getCurrentTextProperty();
    EXPECT_FLOAT_EQ(data.fontSize, 40.0f);
    EXPECT_EQ(data.characterSpace, 8);
    // The getters do not use the fallback of 40: with the size unset they answer 0 for both size
    // and spacing.
    EXPECT_FLOAT_EQ(track->fontSize(), 0.0f);
    EXPECT_EQ(track->characterSpace(), 0);
}
