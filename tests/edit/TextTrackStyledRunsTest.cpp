/*
 * Checks how a text track keeps style runs over its content and converts styles to and from the
 * engine's form. Tests give a track text with segments, edit it by range and compare the runs
 * reported by styledText, which cover the content without gaps and join equal neighbours.
 * Positions count code points, not bytes. A style carries flags saying which of its fields are
 * overrides; fields without a flag come from the default style. The last test needs no track,
 * since the conversion functions are static.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "edit/NQEditManagerInternal.h"
#include "edit/NQTextTrackImpl.h"
#include "edit/include/NQJXEditManager.h"
#include "properties/PerCharStyle.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using nqtest::GLTest;

namespace {

// Holds the session of one test. The unnamed namespace keeps this type apart from the Edit that
// the JSON tests define under the same name.
struct Edit {
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
    }
    NQTextTrackImpl* text() { return dynamic_cast<NQTextTrackImpl*>(manager.createTextTrack(5.0)); }
    NQJXEditManager manager;
};

// Sets the flag together with the value: the flag is what makes the colour an override, and
// expectRuns compares it.
NQJXTextStyle fillStyle(const std::string& colour)
{
    NQJXTextStyle style;
    style.flags = NQJXTextStyleFlagFillColor;
    style.fillColor = colour;
    return style;
}

// One expected run, in code points. An empty fill means that the colour is not compared, which
// suits plain runs that have no colour of their own.
struct Run {
    unsigned start;
    unsigned length;
    unsigned flags;
    std::string fill;
};

// Compares the complete list of runs, so a run that was wrongly split or not merged fails by its
// count.
void expectRuns(NQTextTrackImpl* track, const std::vector<Run>& expected, const char* name)
{
    const NQJXTextStyledData data = track->styledText();
    // Stops before the loop when the counts differ, since the loop indexes both lists by the same
    // number. It leaves this helper only, and the calling test goes on.
    ASSERT_EQ(data.segments.size(), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(data.segments[i].start, expected[i].start) << name << " run " << i;
        EXPECT_EQ(data.segments[i].length, expected[i].length) << name << " run " << i;
        EXPECT_EQ(data.segments[i].style.flags, expected[i].flags) << name << " run " << i;
        if (!expected[i].fill.empty()) {
            EXPECT_EQ(data.segments[i].style.fillColor, expected[i].fill) << name << " run " << i;
        }
    }
}

} // namespace

// A styled head with a plain tail: the unstyled rest is reported as a run without flags, while
// styledStyleAtCodepoint fills in the defaults.
TEST_F(GLTest, TextTrackStyledTextSplitsRunsAndReportsThemBack)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    NQJXTextStyledData data;
    data.content = "Hello";
    data.segments.push_back({0, 2, fillStyle("#FFFF0000")});
    // A segment of length 0 covers nothing, so its green must not appear among the runs expected
    // below.
    data.segments.push_back({3, 0, fillStyle("#FF00FF00")});
    track->setStyledText(data);
    EXPECT_EQ(track->content(), "Hello");
    // "Hello" has five code points: two red, then 2 to 4 as one plain run of length 3.
    expectRuns(track, {{0, 2, NQJXTextStyleFlagFillColor, "#FFFF0000"}, {2, 3, 0, ""}}, "red head");
    EXPECT_EQ(track->styledStyleAtCodepoint(1).fillColor, "#FFFF0000");
    // The effective style of the tail is the default style: opaque white at size 40.
    const NQJXTextStyle tail = track->styledStyleAtCodepoint(3);
    EXPECT_EQ(tail.fillColor, "#FFFFFFFF");
    EXPECT_FLOAT_EQ(tail.fontSize, 40.0f);
    // Masked, because other marks may be set at the same time and are not the subject here.
    EXPECT_EQ(track->textChangeMarks() & NQTextTrackImpl::kMarkShape, NQTextTrackImpl::kMarkShape);

    // setContent drops every run.
    track->setContent("Bye");
    expectRuns(track, {{0, 3, 0, ""}}, "after setContent");
}

// Uses characters of one, two and three bytes, so that an index taken as a byte offset would hit
// the wrong character or the middle of one.
TEST_F(GLTest, TextTrackStyledRunsCountCodePointsNotBytes)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    // The content literal below is cut after \xA9 because a hex escape takes in the hex digits
    // that follow it, and the letter b is one.
    NQJXTextStyledData data;
    // "a", "é" (two bytes), "b", then "中" (three bytes) and "z".
    data.content = "a\xC3\xA9"
                   "b\xE4\xB8\xAD"
                   "z";
    // Code point 1 is the two-byte character and 3 the three-byte one. The plain "b" between them
    // keeps the two equal styles apart for now.
    data.segments.push_back({1, 1, fillStyle("#FF0000FF")});
    data.segments.push_back({3, 1, fillStyle("#FF0000FF")});
    track->setStyledText(data);
    // Eight bytes but five code points, so the run starts go from 0 to 4.
    expectRuns(track,
        {{0, 1, 0, ""}, {1, 1, NQJXTextStyleFlagFillColor, "#FF0000FF"}, {2, 1, 0, ""},
            {3, 1, NQJXTextStyleFlagFillColor, "#FF0000FF"}, {4, 1, 0, ""}},
        "split");
    EXPECT_EQ(track->styledStyleAtCodepoint(2).fillColor, "#FFFFFFFF");
    EXPECT_EQ(track->styledStyleAtCodepoint(3).fillColor, "#FF0000FF");

    // Colouring the plain code point between them merges the three into one run.
    track->applyStyledStyleRange(2, 3, fillStyle("#FF0000FF"));
    // Ranges are given as start and end with the end left out, unlike segments with start and
    // length. The call with 2 and 3 therefore coloured one code point, and the run now covers 1 to
    // 3.
    expectRuns(track, {{0, 1, 0, ""}, {1, 3, NQJXTextStyleFlagFillColor, "#FF0000FF"}, {4, 1, 0, ""}}, "merged");

    // Deleting the two-byte code point keeps the others and their styles.
    track->deleteStyledTextRange(1, 2);
    EXPECT_EQ(track->content(),
        "ab\xE4\xB8\xAD"
        "z");
    // The blue run shrinks from three code points to two, and the plain "z" moves from 4 to 3.
    expectRuns(track, {{0, 1, 0, ""}, {1, 2, NQJXTextStyleFlagFillColor, "#FF0000FF"}, {3, 1, 0, ""}}, "deleted");
}

// Follows one text through a chain of edits. The steps build on each other, so the positions in
// each one refer to the text left by the step before.
TEST_F(GLTest, TextTrackStyledRunEditsFollowTheirNeighbours)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    NQJXTextStyledData data;
    data.content = "abcdef";
    // Covers "bcd", that is code points 1 to 3, so the insertion at 2 falls inside the run.
    data.segments.push_back({1, 3, fillStyle("#FFFF0000")});
    track->setStyledText(data);

    // Inserted without a style inside the red run, the text is red.
    track->insertStyledText(2, "XY", nullptr);
    EXPECT_EQ(track->content(), "abXYcdef");
    // Code point 3 is the inserted "Y".
    EXPECT_EQ(track->styledStyleAtCodepoint(3).fillColor, "#FFFF0000");

    // A replacement takes the style found at its start.
    track->replaceStyledTextRange(0, 2, "QQQ");
    EXPECT_EQ(track->content(), "QQQXYcdef");
    // The replaced range held a plain "a" and a red "b". The new text takes the style at its
    // start, so it is plain and therefore white.
    EXPECT_EQ(track->styledStyleAtCodepoint(0).fillColor, "#FFFFFFFF");

    // With a style the inserted text carries it.
    NQJXTextStyle big;
    big.flags = NQJXTextStyleFlagSize;
    big.fontSize = 20.9f;
    track->insertStyledText(0, "S", &big);
    // The size 20.9 is cut to a whole number on its way into the track.
    EXPECT_FLOAT_EQ(track->styledStyleAtCodepoint(0).fontSize, 20.0f);

    // A style without flags removes every override of the range.
    track->setStyledStyleRange(0, track->content().size(), NQJXTextStyle());
    // The range used the byte length of the content, which equals the number of code points here
    // because the text "SQQQXYcdef" is ASCII: 10 in both cases.
    expectRuns(track, {{0, 10, 0, ""}}, "cleared");

    // Unsetting a flag falls back to the default style for that attribute only.
    NQJXTextStyle both = fillStyle("#FF00FF00");
    both.flags |= NQJXTextStyleFlagFauxBold;
    both.fauxBold = true;
    track->applyStyledStyleRange(0, 2, both);
    // Removes the colour override alone. The bold flag applied with it stays, as the last check
    // shows.
    track->unsetStyledStyleRange(0, 2, NQJXTextStyleFlagFillColor);
    const NQJXTextStyle after = track->styledStyleAtCodepoint(0);
    EXPECT_EQ(after.fillColor, "#FFFFFFFF");
    EXPECT_TRUE(after.fauxBold);
}

// Checks toCoreStyle field by field and then fromCoreStyle. A dropped flag leaves its field at the
// engine default, visible in the first case: size 40, opaque black and stroke style 1.
TEST_F(GLTest, TextTrackStyleConversionKeepsOnlySetFields)
{
    const struct {
        const char* name;
        NQJXTextStyle in;
        unsigned coreFlags;
        int coreSize;
        uint32_t coreFill;
        int coreStrokeStyle;
    } cases[] = {
        {"no flags", NQJXTextStyle(), 0u, 40, 0xFF000000u, 1},
        {"size truncated",
            [] {
                NQJXTextStyle s;
                s.flags = 0x1;
                // The engine size is an integer, so the fraction is cut off and not rounded up to
                // 21.
                s.fontSize = 20.9f;
                return s;
            }(),
            0x1u, 20, 0xFF000000u, 1},
        {"three-digit colour",
            [] {
                NQJXTextStyle s;
                s.flags = 0x2;
                // Each digit is doubled and an opaque alpha added: "#F00" becomes 0xFFFF0000.
                s.fillColor = "#F00";
                return s;
            }(),
            0x2u, 40, 0xFFFF0000u, 1},
        {"stroke style 3",
            [] {
                NQJXTextStyle s;
                s.flags = 0x200;
                // Stroke styles are reduced modulo 2, so 3 becomes 1. That is also the default,
                // and the case with 2 becoming 0 shows that the field is really written.
                s.strokeStyle = 3;
                return s;
            }(),
            0x200u, 40, 0xFF000000u, 1},
        {"stroke style 2",
            [] {
                NQJXTextStyle s;
                s.flags = 0x200;
                s.strokeStyle = 2;
                return s;
            }(),
            0x200u, 40, 0xFF000000u, 0},
        {"negative stroke style taken modulo 2 into 0 or 1",
            [] {
                NQJXTextStyle s;
                s.flags = 0x200;
                // In C++ the remainder of -1 by 2 is -1, so the conversion has to bring it back
                // into range to arrive at 1.
                s.strokeStyle = -1;
                return s;
            }(),
            0x200u, 40, 0xFF000000u, 1},
        {"a size that is not finite is unset, the other fields kept",
            [] {
                NQJXTextStyle s;
                s.flags = 0x1 | 0x2;
                // The bad size loses its flag 0x1 and the field keeps its default, while the
                // colour with flag 0x2 is converted as usual.
                s.fontSize = std::numeric_limits<float>::quiet_NaN();
                s.fillColor = "#F00";
                return s;
            }(),
            0x2u, 40, 0xFFFF0000u, 1},
        {"a size beyond 16384 is unset",
            [] {
                NQJXTextStyle s;
                s.flags = 0x1;
                // One above the largest size accepted, so it is treated as if no size had been
                // given.
                s.fontSize = 16385.0f;
                return s;
            }(),
            0x0u, 40, 0xFF000000u, 1},
        {"font bits dropped",
            [] {
                NQJXTextStyle s;
                // The bits of 0x1800 do not reach the engine style; 0x10, which goes with the bold
                // field, does.
                s.flags = 0x1800 | 0x10;
                s.fauxBold = true;
                return s;
            }(),
            0x10u, 40, 0xFF000000u, 1},
    };
    for (const auto& c : cases) {
        NQVideoEngine::Core::PerCharStyle core;
        // Capturing the log keeps messages about refused values out of the test output. The
        // captured text itself is not used.
        nqtest::captureLog([&] { core = NQTextTrackImpl::toCoreStyle(c.in); });
        EXPECT_EQ(core.presenceFlags, c.coreFlags) << c.name;
        EXPECT_EQ(core.fontSize, c.coreSize) << c.name;
        EXPECT_EQ(core.fillColor, c.coreFill) << c.name;
        EXPECT_EQ(core.strokeStyle, c.coreStrokeStyle) << c.name;
    }
    NQJXTextStyle styled;
    styled.flags = 0x200;
    styled.strokeStyle = 3;
    // A round trip does not restore the original 3: the reduction to 1 loses which odd value was
    // given.
    EXPECT_EQ(NQTextTrackImpl::fromCoreStyle(NQTextTrackImpl::toCoreStyle(styled)).strokeStyle, 1);

    // Back from the engine the flags stay whole, font bits included.
    NQVideoEngine::Core::PerCharStyle engine;
    engine.presenceFlags = 0x2 | 0x800;
    engine.fillColor = 0x80102030u;
    const NQJXTextStyle back = NQTextTrackImpl::fromCoreStyle(engine);
    // 0x2 and 0x800 together. The font bit that toCoreStyle drops is kept in this direction.
    EXPECT_EQ(back.flags, 0x802u);
    EXPECT_EQ(back.fillColor, "#80102030");
    // The engine style has no stroke width flag, and -1 stands for the missing width.
    EXPECT_FLOAT_EQ(back.strokeWidth, -1.0f);
}
