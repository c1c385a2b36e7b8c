/*
 * Tests text layout in its two steps. TextBuilder::layout turns text and fonts into one list of
 * character records with pens, lines and styles, and layoutWithAnim then computes each record's
 * frame from them and a list of AnimationData of the same length. getAlignKerning comes after both
 * and turns frames into offsets along a path. Tests on the TextLayoutTest fixture run the first
 * step with real fonts, while the TextLayoutRecordsTest cases start from synthetic records with
 * round metrics, so that their expected positions can be worked out by hand.
 */
#include "TextTestSupport.h"
#include "support/LogCapture.h"

#include "core/TimeUnit.h"
#include "properties/KeyframeStream.h"
#include "properties/PLPathData.h"
#include "properties/PropertyValue.h"
#include "shapes/PLPath.h"
#include "text/TextAnimation.h"
#include "text/TextBuilder.h"
#include "text/TextFontSource.h"
#include "text/TextPath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;
using Records = std::vector<TextBuilder::LayoutData3>;

namespace {

// Gives each test its own font library with DejaVu Sans as the default face, so text without a
// font of its own has a known face to fall back on.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fonts.reset(new TextFontLibrary(ft.library));
        fonts->allowFolder("/usr/share/fonts/truetype");
        ASSERT_TRUE(fonts->registerFile(nqtext::kDejaVuSans));
        fonts->setDefaultFile(nqtext::kDejaVuSans);
    }

    TextBuilder builder(const std::string& content, int size = 40)
    {
        TextBuilder b(content);
        b.setFontSize(size);
        return b;
    }

    // Runs both layout steps and returns the records with their frames filled in. The checks are
    // EXPECT because a function that returns a value cannot use fatal gtest assertions.
    Records laidOut(TextBuilder& b, const std::vector<AnimationData>* animation = nullptr)
    {
        Records records;
        float size = 0;
        EXPECT_TRUE(b.layout(records, size, fonts.get()));
        // The neutral animation can only be sized after layout has run, since the number of
        // records is not known before.
        const std::vector<AnimationData> none(records.size());
        EXPECT_TRUE(b.layoutWithAnim(records, animation != nullptr ? *animation : none));
        return records;
    }

    // Members are destroyed in reverse order, so fonts, which is built on ft.library, goes before
    // the FreeType library it uses.
    nqtext::FreeTypeLibrary ft;
    std::unique_ptr<TextFontLibrary> fonts;
};

// Synthetic records of one line: advance 10, glyph box (1, -8, 8, 8), pen at 10 i.
Records syntheticLine(size_t count, uint32_t line = 0, float penStart = 0)
{
    Records records(count);
    for (size_t i = 0; i < count; ++i) {
        TextBuilder::LayoutData3& c = records[i];
        c.codepoint = 'a';
        // The glyph index differs from the space glyph index, so these characters count as
        // visible. A test makes one a space by setting the two equal.
        c.glyphIndex = 5;
        c.spaceGlyphIndex = 3;
        c.advance = Vec2i(10, 0);
        c.horiBearing = Vec2i(1, 8);
        c.glyphBox = RectT<float>(1, -8, 8, 8);
        c.position = Vec2T<float>(penStart + 10.0f * static_cast<float>(i), 40.0f * static_cast<float>(line));
        c.lineIndex = line;
        c.indexInLine = static_cast<uint32_t>(i);
        c.textIndex = static_cast<int32_t>(i);
    }
    return records;
}

// Builds an open two-point path from (0, 0) to (length, 0). The tangents are zero, so it is
// straight and its length along the curve is exactly the given one.
std::shared_ptr<PLPath> linePath(double length)
{
    PLPathData data;
    data.addPathPoint(Vec2T<double>(0, 0), Vec2T<double>(), Vec2T<double>());
    data.addPathPoint(Vec2T<double>(length, 0), Vec2T<double>(), Vec2T<double>());
    auto path = std::make_shared<PLPath>();
    path->shapeStream()->setDefaultValue(PropertyValue(data));
    return path;
}
} // namespace

TEST_F(TextLayoutTest, RecordsPerCharacterByLine)
{
    TextBuilder b = builder("ab\ncd");
    Records records;
    float size = 0;
    ASSERT_TRUE(b.layout(records, size, fonts.get()));
    EXPECT_FLOAT_EQ(size, 40.0f);
    EXPECT_EQ(b.layoutCount(), 1u);
    // At least four, because the line feed may have a record of its own besides the letters.
    ASSERT_GE(records.size(), 4u);
    EXPECT_EQ(records.front().codepoint, static_cast<uint32_t>('a'));
    EXPECT_EQ(records.front().lineIndex, 0u);
    EXPECT_EQ(records.back().codepoint, static_cast<uint32_t>('d'));
    EXPECT_EQ(records.back().lineIndex, 1u);
    uint32_t expectedIndex = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        // indexInLine restarts at 0 wherever the line index changes, and within a line it has no
        // gaps.
        if (i > 0 && records[i].lineIndex != records[i - 1].lineIndex) {
            expectedIndex = 0;
        }
        EXPECT_EQ(records[i].indexInLine, expectedIndex++) << i;
    }
    EXPECT_GT(records.back().position.y, records.front().position.y);
}

TEST_F(TextLayoutTest, EmptyTextOrSizeFails)
{
    struct Case {
        std::string text;
        int size;
    };
    for (const Case& c : {Case{"", 40}, Case{"ab", 0}, Case{"ab", -3}}) {
        TextBuilder b = builder(c.text, c.size);
        Records records;
        float size = 0;
        EXPECT_FALSE(b.layout(records, size, fonts.get())) << c.text << " " << c.size;
        EXPECT_TRUE(records.empty());
        // A layout that fails leaves the records empty and is not counted, whereas the successful
        // one in the test above raises layoutCount to 1.
        EXPECT_EQ(b.layoutCount(), 0u);
    }
    TextBuilder b = builder("ab");
    Records none;
    // The second step also reports failure when there is no record to place.
    EXPECT_FALSE(b.layoutWithAnim(none, {}));
}

TEST_F(TextLayoutTest, PointTextAlignmentMovesByExtent)
{
    TextBuilder start = builder("abc");
    const Records base = laidOut(start);
    ASSERT_EQ(base.size(), 3u);
    // The extent runs from the first pen to the last pen plus its advance, so side bearings do not
    // enter it. With an extent of 70, end alignment moves the text by -70 and centring by -35.
    const float extent = base.back().position.x + static_cast<float>(base.back().advance.x) - base.front().position.x;
    ASSERT_GT(extent, 0.0f);

    struct Case {
        int alignment;
        float move;
    };
    for (const Case& c : {Case{TextBuilder::kAlignEnd, -extent}, Case{TextBuilder::kAlignCentre, -extent * 0.5f}}) {
        TextBuilder b = builder("abc");
        b.setAlignment(c.alignment);
        const Records moved = laidOut(b);
        ASSERT_EQ(moved.size(), base.size());
        for (size_t i = 0; i < base.size(); ++i) {
            EXPECT_NEAR(moved[i].frame.x, base[i].frame.x + c.move, 1e-3) << c.alignment << " " << i;
            EXPECT_FLOAT_EQ(moved[i].frame.y, base[i].frame.y);
        }
    }
}

TEST(TextLayoutRecordsTest, FramesFromGlyphBoxAndPen)
{
    TextBuilder b;
    Records records = syntheticLine(2);
    ASSERT_TRUE(b.layoutWithAnim(records, std::vector<AnimationData>(2)));
    // The frame is the glyph box moved to the pen: 10 + 1 = 11 across and 0 - 8 = -8 down, with
    // the box's width of 8.
    EXPECT_FLOAT_EQ(records[1].frame.x, 11.0f);
    EXPECT_FLOAT_EQ(records[1].frame.y, -8.0f);
    EXPECT_FLOAT_EQ(records[1].frame.width, 8.0f);
}

TEST(TextLayoutRecordsTest, BoxTextAlignsWithoutTrailingSpaces)
{
    // "aaa" plus two spaces in a box 100 wide: the visible extent is 30 (bearing dropped).
    struct Case {
        int alignment;
        float move;
    };
    for (const Case& c : {Case{TextBuilder::kAlignStart, 0.0f}, Case{TextBuilder::kAlignEnd, 70.0f},
             Case{TextBuilder::kAlignCentre, 35.0f}}) {
        TextBuilder b;
        b.setTextType(TextBuilder::kBoxText);
        b.setTextBox(0, 0, 100, 100);
        b.setAlignment(c.alignment);
        Records records = syntheticLine(5);
        // The code point stays 'a', so the equality of the two glyph indices is what marks this
        // record as a space.
        records[3].glyphIndex = records[3].spaceGlyphIndex;
        records[4].glyphIndex = records[4].spaceGlyphIndex;
        ASSERT_TRUE(b.layoutWithAnim(records, std::vector<AnimationData>(5)));
        // In box text a visible character's frame starts at its pen and is as wide as its advance,
        // so the bearing of 1 does not show: 0, 10, 20, each 10 wide. The free room is 100 - 30 =
        // 70, which end alignment uses whole and centring by half.
        EXPECT_FLOAT_EQ(records[0].frame.x, 0.0f + c.move) << c.alignment;
        EXPECT_FLOAT_EQ(records[2].frame.x, 20.0f + c.move) << c.alignment;
        EXPECT_FLOAT_EQ(records[2].frame.width, 10.0f) << c.alignment;
        // Trailing spaces keep their glyph frames.
        EXPECT_FLOAT_EQ(records[4].frame.x, 41.0f + c.move) << c.alignment;
    }
}

TEST(TextLayoutRecordsTest, LineSpacingShiftsLaterLines)
{
    // Lines: "aa", a line of only a line feed, "aa", "aa".
    Records records = syntheticLine(2, 0);
    Records feedLine = syntheticLine(1, 1);
    feedLine[0].codepoint = 10;
    records.insert(records.end(), feedLine.begin(), feedLine.end());
    for (uint32_t line : {2u, 3u}) {
        Records more = syntheticLine(2, line);
        records.insert(records.end(), more.begin(), more.end());
    }
    std::vector<AnimationData> animation(records.size());
    for (AnimationData& a : animation) {
        a.lineSpacing = Vec2T<float>(0, 10);
    }
    struct Case {
        int direction;
        float dx;
        float dy;
    };
    for (const Case& c : {Case{TextBuilder::kHorizontal, 0, 10}, Case{TextBuilder::kVertical, 10, 0}}) {
        TextBuilder b;
        b.setTextDirection(c.direction);
        // layoutWithAnim writes frames into the records it is given, so each run gets its own copy
        // and the difference of the two shows the spacing alone.
        Records plain = records;
        Records spaced = records;
        ASSERT_TRUE(b.layoutWithAnim(plain, std::vector<AnimationData>(records.size())));
        ASSERT_TRUE(b.layoutWithAnim(spaced, animation));
        const float expected[] = {0, 0, 0, 1, 1, 2, 2};
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_FLOAT_EQ(spaced[i].frame.x - plain[i].frame.x, c.dx * expected[i]) << c.direction << " " << i;
            EXPECT_FLOAT_EQ(spaced[i].frame.y - plain[i].frame.y, c.dy * expected[i]) << c.direction << " " << i;
        }
    }
}

TEST(TextLayoutRecordsTest, TrackingAlongLineAndJoinedRuns)
{
    std::vector<AnimationData> animation(4);
    for (AnimationData& a : animation) {
        // x is the space before a character and y the space after it. Between two neighbours lie
        // the 3 after the first and the 2 before the second, so each step adds 5. The space before
        // the line's first character does not move it.
        a.tracking = Vec2T<float>(2, 3);
    }
    struct Case {
        bool joined;
        float offsets[4];
    };
    // Plain: 0, 2+3, 2+8, 2+13. Joined run over all four: only the first's before-space and the last's
    // after-space count, so nothing opens inside the run.
    const Case cases[] = {
        {false, {0, 5, 10, 15}},
        {true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Records records = syntheticLine(4);
        for (auto& r : records) {
            r.isCursive = c.joined;
            // The run bounds are record indices and include both ends. They are set in the plain
            // case too, where isCursive is false and they have no effect on the result.
            r.cursiveFirst = 0;
            r.cursiveLast = 3;
        }
        TextBuilder b;
        ASSERT_TRUE(b.layoutWithAnim(records, animation));
        for (size_t i = 0; i < 4; ++i) {
            // Without tracking, frames start at 1, 11, 21 and 31. Plain tracking gives 1, 16, 31
            // and 46, while the joined run stays where it was.
            EXPECT_FLOAT_EQ(records[i].frame.x, 1.0f + 10.0f * static_cast<float>(i) + c.offsets[i])
                << c.joined << " " << i;
        }
    }
}

TEST_F(TextLayoutTest, ArabicTrackingKeepsLettersJoined)
{
    ASSERT_TRUE(fonts->registerFile(nqtext::kNotoArabic));
    TextBuilder b = builder("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85");
    b.setFontFromFile(nqtext::kNotoArabic, "", "");
    Records records;
    float size = 0;
    ASSERT_TRUE(b.layout(records, size, fonts.get()));
    ASSERT_GE(records.size(), 2u);
    std::vector<AnimationData> none(records.size());
    std::vector<AnimationData> tracked(records.size());
    for (AnimationData& a : tracked) {
        a.tracking = Vec2T<float>(5, 5);
    }
    // Both runs start from the same shaped records, so any change in distance between two letters
    // comes from tracking.
    Records plain = records;
    ASSERT_TRUE(b.layoutWithAnim(plain, none));
    ASSERT_TRUE(b.layoutWithAnim(records, tracked));
    int joinedPairs = 0;
    for (size_t i = 0; i + 1 < records.size(); ++i) {
        const auto& c = records[i];
        const auto& next = records[i + 1];
        // Two records are joined when they belong to the same cursive run and that run spans more
        // than one record. Pairs across a run boundary are passed over, as tracking may open space
        // there.
        if (c.isCursive && next.isCursive && c.cursiveFirst == next.cursiveFirst && c.cursiveFirst != c.cursiveLast) {
            ++joinedPairs;
            EXPECT_FLOAT_EQ(next.frame.x - c.frame.x, plain[i + 1].frame.x - plain[i].frame.x) << i;
        }
    }
    // Without this check the test would pass when the loop found no joined pair and compared
    // nothing.
    EXPECT_GT(joinedPairs, 0);
}

TEST_F(TextLayoutTest, VerticalBoxFitScalesAboutTopRight)
{
    TextBuilder b = builder("abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz", 60);
    b.setTextType(TextBuilder::kBoxText);
    b.setTextDirection(TextBuilder::kVertical);
    b.setTextBox(100, 50, 40, 300);
    b.setAdaptive(true);
    Records records;
    float size = 0;
    ASSERT_TRUE(b.layout(records, size, fonts.get()));
    // The fit has to change the size for this test to mean anything: with a ratio of 1 the scale
    // would be 1 and both translations 0, whatever corner was used.
    ASSERT_GT(std::fabs(b.adaptRatio - 1.0f), 1e-6f);
    const float s = 1.0f / b.adaptRatio;
    EXPECT_FLOAT_EQ(b.layoutTransform.a, s);
    EXPECT_FLOAT_EQ(b.layoutTransform.d, s);
    // The fixed point is the box's top right corner, (100 + 40, 50). A scale s about x = 140 needs
    // tx = 140 (1 - s), because s * 140 + 140 (1 - s) gives 140 again.
    EXPECT_NEAR(b.layoutTransform.tx, 140.0f * (1 - s), 1e-3);
    EXPECT_NEAR(b.layoutTransform.ty, 50.0f * (1 - s), 1e-3);

    // Point text leaves the fit alone.
    b.setTextType(TextBuilder::kPointText);
    const float ratio = b.adaptRatio;
    records.clear();
    ASSERT_TRUE(b.layout(records, size, fonts.get()));
    EXPECT_FLOAT_EQ(b.adaptRatio, ratio);
}

TEST_F(TextLayoutTest, BoxMinSizeAndPointTextSkipsLock)
{
    TextBuilder box = builder("ab ab ab");
    box.setTextType(TextBuilder::kBoxText);
    box.setTextBox(0, 0, 500, 500);
    Records records;
    const Vec2i needed = box.getTextBoxMinSize(fonts.get(), &records);
    EXPECT_GT(needed.x, 0);
    EXPECT_GT(needed.y, 0);
    EXPECT_FALSE(records.empty());
    EXPECT_FLOAT_EQ(box.adaptRatio, 1.0f);

    TextBuilder point = builder("ab");
    // The lock is held by this thread while the call runs on another, so a result within the
    // timeout shows that measuring point text does not wait for it. The call returns a zero size.
    std::unique_lock<std::mutex> held(TextBuilder::mLock);
    auto result = std::async(std::launch::async, [&] { return point.getTextBoxMinSize(fonts.get()); });
    ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const Vec2i size = result.get();
    EXPECT_EQ(size.x, 0);
    EXPECT_EQ(size.y, 0);
}

// Each record carries the style of its character as the styled text counts code points, also after bytes
// that are not valid UTF-8 and after line breaks.
TEST_F(TextLayoutTest, RecordsCarryTheirStylesAfterMalformedUtf8)
{
    PerCharStyle red;
    // The flag states which fields of the style are set; here that is the fill colour alone.
    red.presenceFlags = PerCharStyle::kFillColor;
    red.fillColor = 0xFFFF0000u;
    // The styled index counts the bytes before "b" that are not UTF-8 continuation bytes. So \x80
    // adds nothing and "b" is at 2, \xFF counts as one, and the cut pair \xE2\x82 counts as one,
    // which puts "b" at 3. Layout has to count malformed text the same way, or styles would slip
    // to neighbouring characters.
    const struct {
        const char* name;
        std::string text;
        size_t styled; // index of "b" as the styled text counts
    } cases[] = {
        {"a lone continuation byte before a line break", "a\x80\nbc", 2},
        {"a byte that starts no sequence", "\xFF" "abc", 2},
        {"a cut sequence before a line break", "\xE2\x82" "a\nbc", 3},
        {"valid text", "a\xC3\xA9\nbc", 3},
    };
    for (const auto& c : cases) {
        TextBuilder b = builder(c.text);
        b.document.applyStyleRange(c.styled, c.styled + 1, red);
        ASSERT_EQ(b.document.styleAtCodepoint(c.styled).fillColor, red.fillColor) << c.name;
        const Records records = laidOut(b);
        int styledRecords = 0;
        for (const TextBuilder::LayoutData3& r : records) {
            const bool isB = r.codepoint == 'b';
            // The comparison works both ways: "b" must have the red fill and no other record may
            // have it.
            EXPECT_EQ(r.style.fillColor == red.fillColor, isB) << c.name << ": code point " << r.codepoint;
            styledRecords += isB ? 1 : 0;
        }
        // Guards against a layout that drops "b", which the loop above would not notice.
        EXPECT_EQ(styledRecords, 1) << c.name;
    }
}

// A box at y > 0 whose height reaches past the int range still takes every line.
TEST_F(TextLayoutTest, BoxHeightsPastTheIntRangeTakeEveryLine)
{
    // 0x80000000 is one more than the largest 32-bit int, and 0xFFFFFFFF would read as -1 if
    // converted to one. With y = 10, adding the latter in 32-bit unsigned arithmetic wraps round
    // to 9, a bottom edge above the top of the box.
    const struct {
        unsigned height;
        bool adaptive;
    } cases[] = {{0x80000000u, false}, {0xFFFFFFFFu, false}, {0xFFFFFFFFu, true}};
    for (const auto& c : cases) {
        TextBuilder b = builder("ab\ncd\nef", 20);
        b.setTextType(TextBuilder::kBoxText);
        b.setTextBox(0, 10, 400, c.height);
        b.setAdaptive(c.adaptive);
        const Records records = laidOut(b);
        std::string kept; // the letters placed, line feeds left out
        for (const TextBuilder::LayoutData3& r : records) {
            if (r.codepoint != '\n') {
                kept += static_cast<char>(r.codepoint);
            }
        }
        EXPECT_EQ(kept, "abcdef") << c.height << " adaptive " << c.adaptive;
        if (!c.adaptive) {
            ASSERT_FALSE(records.empty());
            EXPECT_EQ(records.back().lineIndex, 2u) << c.height << ": three lines";
        }
    }
}

// Layout places the first code points up to the cap, with their styles, and says that it cut the text.
TEST_F(TextLayoutTest, LongTextIsCutToTheLayoutCap)
{
    const size_t cap = TextBuilder::kMaxLayoutCodepoints;
    std::string text;
    for (size_t i = 0; i < cap + 500; ++i) {
        // Each hundredth character is a line feed, so lines hold 99 letters. The text is 500 code
        // points longer than the cap.
        text += i % 100 == 99 ? '\n' : 'a';
    }
    TextBuilder b = builder(text, 10);
    PerCharStyle red;
    red.presenceFlags = PerCharStyle::kFillColor;
    red.fillColor = 0xFFFF0000u;
    // The range excludes its end and reaches over the cap, so exactly the last two records that
    // are kept, cap - 2 and cap - 1, are red and cap - 3 is not.
    b.document.applyStyleRange(cap - 2, cap + 10, red);
    Records records;
    float size = 0;
    // A failed ASSERT leaves only the lambda, so the checks after it still run on whatever records
    // there are.
    const std::string log = nqtest::captureLog([&] { ASSERT_TRUE(b.layout(records, size, fonts.get())); });
    EXPECT_NE(log.find("cut to its first"), std::string::npos) << log;
    // The line feeds have records as well here, so the number of records equals the number of code
    // points kept.
    ASSERT_EQ(records.size(), cap);
    EXPECT_EQ(records.back().styleIndex, static_cast<int32_t>(cap - 1));
    EXPECT_EQ(records.back().style.fillColor, red.fillColor);
    EXPECT_EQ(records[cap - 2].style.fillColor, red.fillColor);
    EXPECT_NE(records[cap - 3].style.fillColor, red.fillColor);
}

TEST(TextLayoutRecordsTest, PathOffsetsByAlignment)
{
    std::vector<TextPathMask> masks = {{1, linePath(200)}};
    auto options = std::make_shared<TextPathOptions>();
    // The callback holds masks by reference, so the vector is declared before the options and has
    // to outlive them.
    options->setMaskGroup([&] { return masks; });
    options->setTextPathIndex(1);
    options->setFirstMargin(5);
    // The path is resolved here from the mask group and index set above, so the setters come first
    // and textPath() is read afterwards.
    options->prepareForTime(TimeUnit(0.0, 30.0));
    ASSERT_NE(options->textPath(), nullptr);

    // Three characters of left offset 1 at frame.x 1, 11, 21, moved by point-text alignment (end -30, centre
    // -15), then by the path offset: start = first margin 5, end = path length 200, centre = 100 + 5.
    struct Case {
        int alignment;
        float o;
    };
    // End alignment ignores the first margin: 200 - 30 = 170 for the first character. Centring
    // adds it to the middle of the path: 100 + 5 - 15 = 90, so the three characters lie at 90, 100
    // and 110.
    for (const Case& c : {Case{TextBuilder::kAlignStart, 5.0f}, Case{TextBuilder::kAlignEnd, 200.0f - 30.0f},
             Case{TextBuilder::kAlignCentre, 105.0f - 15.0f}}) {
        TextBuilder b;
        b.setAlignment(c.alignment);
        Records records = syntheticLine(3);
        std::vector<AnimationData> animation(3);
        // This has to run before getAlignKerning, which works from the frames set here. The left
        // offset of 1 is taken off again, so frame.x 1, 11, 21 become 0, 10, 20 before the shift.
        ASSERT_TRUE(b.layoutWithAnim(records, animation));
        b.getAlignKerning(records, animation, options);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(records[i].pathOffset, 10.0f * static_cast<float>(i) + c.o) << c.alignment << " " << i;
        }
    }
}

TEST(TextLayoutRecordsTest, ForcedAlignmentSpreadsLineOverPath)
{
    std::vector<TextPathMask> masks = {{1, linePath(200)}};
    auto options = std::make_shared<TextPathOptions>();
    options->setMaskGroup([&] { return masks; });
    options->setTextPathIndex(1);
    // No margin is set in this test, so the whole 200 of the path is there to be filled.
    options->setForceAlignPath(true);
    options->prepareForTime(TimeUnit(0.0, 30.0));
    ASSERT_NE(options->textPath(), nullptr);
    ASSERT_TRUE(options->textPath()->forceAlign());

    TextBuilder b;
    Records records = syntheticLine(3);
    std::vector<AnimationData> animation(3);
    ASSERT_TRUE(b.layoutWithAnim(records, animation));
    b.getAlignKerning(records, animation, options);
    // Used length: -1 + 10 + 10 + (1 + 8) = 28; gap (200 - 28) / 2 = 86.
    EXPECT_FLOAT_EQ(records[0].pathOffset, -1.0f);
    // The first offset of -1 cancels the glyph's left bearing, so its visible edge is at 0. Each
    // later character adds its advance and one more gap of 86, giving 95 and then 191, and 191 + 1
    // + 8 = 200.
    EXPECT_FLOAT_EQ(records[1].pathOffset, -1.0f + 10 + 86);
    EXPECT_FLOAT_EQ(records[2].pathOffset, -1.0f + 20 + 172);
    // The last glyph's right edge lands on the path end.
    EXPECT_FLOAT_EQ(records[2].pathOffset + 1 + 8, 200.0f);
}
