/*
 * Checks the text helpers against tables of expected values, from raw bytes up to glyph outlines.
 * Bytes go through the decoder, then through the line split of Text and the code point scan of
 * FaceCollection; further tables classify single code points and whole emoji groups. The font
 * tests read the layout scripts of small fonts built on the spot and collect a real glyph's
 * outline through FreeType callbacks. No test relies on another having run.
 */
#include "TextTestSupport.h"

#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "shapes/PLPath.h"
#include "text/FaceCollection.h"
#include "text/Text.h"
#include "text/TextUtil.h"

#include <ft2build.h>
#include FT_OUTLINE_H
#include <hb.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NQVideoEngine::Core;

namespace {
// Packs four characters into one 32-bit tag, the first in the highest byte, so "Latn" gives
// 0x4C61746E. The string must hold at least four characters.
uint32_t script(const char* iso)
{
    return HB_TAG(iso[0], iso[1], iso[2], iso[3]);
}
} // namespace

// The length tells a caller how far to step and separates two kinds of bad input that share the
// value 0xFFFD: 0 means the byte cannot start a sequence, 1 means a lead byte whose continuation
// bytes are absent or wrong. In the second case just the lead byte is consumed, so what follows is
// decoded afresh.
TEST(TextUtilTest, Utf8DecodingOfWellFormedAndMalformedBytes)
{
    struct Case {
        std::string bytes;
        uint32_t codepoint;
        int length;
    };
    // Well-formed rows join the payload bits six at a time: E4 B8 AD gives 4 << 12, 0x38 << 6 and
    // 0x2D, together 0x4E2D. The five-byte row shows that a value above the Unicode limit of
    // 0x10FFFF is passed through: 8 << 18 is 0x200000.
    const Case cases[] = {
        {"a", 0x61, 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE4\xB8\xAD", 0x4E2D, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xF8\x88\x80\x80\x80", 0x200000, 5},
        {"\x80", 0xFFFD, 0}, // lone continuation byte: not a lead byte
        {"\xBF", 0xFFFD, 0},
        {"\xFC\x80", 0xFFFD, 0}, // no sequence starts with 0xFC..0xFF
        {"\xFF", 0xFFFD, 0},
        {"\xE4", 0xFFFD, 1}, // truncated at the end of the string
        {"\xF0\x9F", 0xFFFD, 1},
        {"\xF0\x9F\x98", 0xFFFD, 1},
        {"\xC3", 0xFFFD, 1},
        {"\xE4\n", 0xFFFD, 1}, // the line feed is not swallowed
        {"\xC3(", 0xFFFD, 1}, // bad continuation byte
        {"\xE4\xB8(", 0xFFFD, 1},
        {"\xF0\x9F\x98\n", 0xFFFD, 1},
    };
    for (const Case& c : cases) {
        // No row expects -1, so a call that leaves length unwritten fails the check below.
        int length = -1;
        const uint32_t value = TextUtil::Utf8ToUtf32(c.bytes.data(), length, c.bytes.data() + c.bytes.size());
        EXPECT_EQ(value, c.codepoint) << testing::PrintToString(c.bytes);
        EXPECT_EQ(length, c.length) << testing::PrintToString(c.bytes);
        // Without an explicit end the terminating NUL bounds the sequence the same way.
        length = -1;
        EXPECT_EQ(TextUtil::Utf8ToUtf32(c.bytes.c_str(), length), c.codepoint) << testing::PrintToString(c.bytes);
        EXPECT_EQ(length, c.length);
    }
    int length = -1;
    EXPECT_EQ(TextUtil::Utf8ToUtf32(nullptr, length), 0xFFFFFFFFu);
    EXPECT_EQ(length, 0);
}

// A lead byte that swallowed its neighbour could take a line feed with it, and two lines would
// become one. The same content therefore goes through the line split and the code point scan,
// which must agree on where the line ends.
TEST(TextUtilTest, MalformedBytesNeverHideALineBreakOrRunPastTheEnd)
{
    // Each string: the lines the text splits into and the code points shaping sees on the first line.
    struct Case {
        std::string content;
        std::vector<std::string> lines;
        // A byte of decoded length 0 adds no code point, so "\x80z" yields just 0x7A; a lead byte
        // without its continuation adds one 0xFFFD.
        std::vector<uint32_t> firstLine;
    };
    const Case cases[] = {
        {"a\xE4\nb", {"a\xE4\n", "b"}, {0x61, 0xFFFD, 0x0A}},
        {"\xF0\x9F\nx", {"\xF0\x9F\n", "x"}, {0xFFFD, 0x0A}}, // the stray 0x9F is stepped over
        {"x\xF0", {"x\xF0"}, {0x78, 0xFFFD}},
        {"\xE4\xB8", {"\xE4\xB8"}, {0xFFFD}},
        {"\x80z", {"\x80z"}, {0x7A}},
        {"\xC3\xA9\xE4\xB8\xAD\n", {"\xC3\xA9\xE4\xB8\xAD\n"}, {0xE9, 0x4E2D, 0x0A}},
    };
    for (const Case& c : cases) {
        const Text text(c.content, nullptr, 40, false, 0xFFFFFFFFu, 1.2f, false, false, false);
        EXPECT_EQ(text.getLines(), c.lines) << testing::PrintToString(c.content);
        std::vector<FaceCollection::CodepointInfo> infos;
        FaceCollection::getCodepointInfos(text.getLines().front(), infos);
        std::vector<uint32_t> codepoints;
        FaceCollection::extractCodepoints(infos, codepoints);
        EXPECT_EQ(codepoints, c.firstLine) << testing::PrintToString(c.content);
        const std::string& line = text.getLines().front();
        for (const FaceCollection::CodepointInfo& info : infos) {
            // A character whose claimed length reached past the last byte fails here even when its
            // code point is right. The pointers refer to the line's own bytes, so text must
            // outlive infos.
            EXPECT_LE(info.bytes + info.byteLength, line.data() + line.size());
        }
    }
}

TEST(TextUtilTest, CountingAndSlicingByCodePoint)
{
    EXPECT_EQ(TextUtil::Utf8CodepointCount("a\xC3\xA9"), 2u);
    EXPECT_EQ(TextUtil::Utf8CodepointCount(std::string("ab\0cd", 5)), 2u);
    EXPECT_EQ(TextUtil::Utf8CodepointCount(""), 0u);
    // The literal is split because a hexadecimal escape takes in all hex digits that follow, and
    // "\xADb" would be one escape. The string has four code points in seven bytes.
    const std::string text = "a\xC3\xA9\xE4\xB8\xAD"
                             "b";
    EXPECT_EQ(TextUtil::Utf8SubstrByCodepoint(text, 1, 2), "\xC3\xA9\xE4\xB8\xAD");
    EXPECT_EQ(TextUtil::Utf8SubstrByCodepoint(text, 2, 10),
        "\xE4\xB8\xAD"
        "b");
    EXPECT_EQ(TextUtil::Utf8SubstrByCodepoint(text, 1, 0), "");
    EXPECT_EQ(TextUtil::Utf8SubstrByCodepoint(text, 9, 2), "");
}

// Many rows sit on the two sides of a range border, so a border moved by one code point fails:
// 0x2194 and 0x2199 are emoji, 0x2193 and 0x219A are not. Classes may overlap: 0x3000 is both a
// single word and blank.
TEST(TextUtilTest, CodePointClassesAtTheirRangeEdges)
{
    struct Case {
        uint32_t c;
        bool emoji, symbols, modifier, singleWord, singleSymbol, digit, blank;
    };
    const Case cases[] = {
        {0x00A9, true, true, false, false, false, false, false},
        {0x00AA, false, false, false, false, false, false, false},
        {0x2193, false, false, false, false, false, false, false},
        {0x2194, true, true, false, false, false, false, false},
        {0x2199, true, true, false, false, false, false, false},
        {0x219A, false, false, false, false, false, false, false},
        {0x2601, true, true, false, false, false, false, false},
        {0x2605, false, true, false, false, false, false, false}, // symbol block, not an emoji
        {0x1F300, true, true, false, false, false, false, false},
        {0x1F64F, true, true, false, false, false, false, false},
        {0x1F650, false, true, false, false, false, false, false},
        {0x1FAF8, true, true, false, false, false, false, false},
        {0x1FAF9, false, true, false, false, false, false, false},
        {0x1F3FB, true, true, true, false, false, false, false},
        {0xFE0F, false, true, true, false, false, false, false},
        {0x0023, false, true, false, false, false, false, false},
        {0x2E7F, false, false, false, false, false, false, false},
        {0x2E80, false, false, false, true, false, false, false},
        {0x4E2D, false, false, false, true, false, false, false},
        {0xFE10, false, false, false, true, true, false, false},
        {0xFF01, false, false, false, true, true, false, false},
        {0xFF5F, false, false, false, false, false, false, false},
        {0x3134F, false, false, false, true, false, false, false},
        {0x31350, false, false, false, false, false, false, false},
        {0x0030, false, false, false, false, false, true, false},
        {0x0039, false, false, false, false, false, true, false},
        {0x0020, false, false, false, false, false, false, true},
        {0x3000, false, false, false, true, false, false, true},
        {0x000D, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextUtil::isBasicEmoji(c.c), c.emoji) << std::hex << c.c;
        EXPECT_EQ(TextUtil::isSymbols(c.c), c.symbols) << std::hex << c.c;
        EXPECT_EQ(TextUtil::isModifier(c.c), c.modifier) << std::hex << c.c;
        EXPECT_EQ(TextUtil::isSingleWord(c.c), c.singleWord) << std::hex << c.c;
        EXPECT_EQ(TextUtil::isSingleSymbol(c.c), c.singleSymbol) << std::hex << c.c;
        EXPECT_EQ(TextUtil::isDigital(c.c), c.digit) << std::hex << c.c;
        EXPECT_EQ(TextUtil::IsBlankCharacter(c.c), c.blank) << std::hex << c.c;
    }
    // The argument is a char here and a uint32_t in the table, and its type selects the overload:
    // 0x0D is not blank as a code point but is blank as a byte. Changing a variable's type at a
    // call can change the answer.
    EXPECT_TRUE(TextUtil::IsBlankCharacter('\r')) << "a carriage-return byte is blank";
}

// Two predicates share the work, and isEmoji accepts a group when either does. One takes single
// emoji, keycaps, flag pairs and an emoji with a skin tone; the other takes groups linked by
// 0x200D. The tag sequence starting with 0x1F3F4 satisfies both.
TEST(TextUtilTest, EmojiSequences)
{
    struct Case {
        std::vector<uint32_t> group;
        bool character;
        bool zwj;
    };
    const Case cases[] = {
        {{0x1F600}, true, false},
        {{0x0041}, false, false},
        {{0x0031, 0xFE0F, 0x20E3}, true, false},
        {{0x0023, 0xFE0F, 0x20E3}, true, false},
        {{0x0031, 0xFE0F, 0x0041}, false, false},
        {{0x1F1E8, 0x1F1F3}, true, false},
        {{0x1F600, 0x1F3FB}, true, false},
        {{0x1F600, 0x0041}, false, false},
        {{0x1F600, 0x1F600, 0x1F600, 0x1F600}, false, false},
        {{0x1F3F4, 0xE0067, 0xE0062, 0xE0065, 0xE006E, 0xE0067, 0xE007F}, true, true},
        {{0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467}, false, true},
        {{0x0041, 0x200D, 0x1F600}, false, false},
        {{0x1F468, 0x200D, 0x1F469}, false, true},
        {{0x1F468, 0x200D, 0x1F469, 0x1F3FB}, false, true},
        {{0x1F468, 0x1F3FB, 0x200D, 0x1F469}, false, true},
        {{}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextUtil::isEmojiCharacter(c.group), c.character) << testing::PrintToString(c.group);
        EXPECT_EQ(TextUtil::isEmojiZWJCharacter(c.group), c.zwj) << testing::PrintToString(c.group);
        EXPECT_EQ(TextUtil::isEmoji(c.group), c.character || c.zwj);
    }
}

// The length of the emoji-presentation sequence at the start of each group: emoji-default code points and
// VS16 make one, VS15 or a text-default code point alone do not; joins, modifiers, keycaps and tags extend it.
TEST(TextUtilTest, EmojiPresentationSequenceLengths)
{
    struct Case {
        std::vector<uint32_t> codepoints;
        size_t length;
    };
    // Lengths count code points, not bytes. A joiner at the end of the input is left out, so
    // {0x1F468, 0x200D} gives 1, while the group joined twice gives 5 and stops before 0x0041.
    const Case cases[] = {
        {{0x1F600, 0x0041}, 1},
        {{0x1F600, 0xFE0E}, 0},
        {{0x2764}, 0},
        {{0x2764, 0xFE0F, 0x0041}, 2},
        {{0x00A9}, 0},
        {{0x231A}, 1},
        {{0x0031, 0xFE0F, 0x20E3}, 3},
        {{0x1F44D, 0x1F3FD}, 2},
        {{0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467, 0x0041}, 5},
        {{0x1F468, 0x200D}, 1},
        {{0x1F3F4, 0xE0067, 0xE0062, 0xE0065, 0xE006E, 0xE0067, 0xE007F}, 7},
        {{0x200D, 0x1F600}, 0},
        {{0xFE0F}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextUtil::emojiPresentationLength(c.codepoints.data(), c.codepoints.size()), c.length)
            << testing::PrintToString(c.codepoints);
    }
    EXPECT_TRUE(TextUtil::isEmojiPresentation(0x1F34B));
    EXPECT_TRUE(TextUtil::isEmojiPresentation(0x1F1E6)) << "regional indicators";
    EXPECT_FALSE(TextUtil::isEmojiPresentation(0x2764));
    EXPECT_FALSE(TextUtil::isEmojiPresentation(0x0041));
}

// OpenType script tags have four characters, so short names are padded with spaces, as in "lao ".
// The mapping is not one to one: Hira gets "kana", Zyyy, Zinh and Adlm all get "DFLT", and the
// value 0 gets "inva".
TEST(TextUtilTest, ScriptTagsAndProperties)
{
    const std::pair<uint32_t, const char*> tags[]
        = {{script("Latn"), "latn"}, {script("Arab"), "arab"}, {script("Hani"), "hani"}, {script("Hira"), "kana"},
            {script("Laoo"), "lao "}, {script("Yiii"), "yi  "}, {script("Thai"), "thai"}, {0, "inva"},
            {script("Zyyy"), "DFLT"}, {script("Zinh"), "DFLT"}, {script("Adlm"), "DFLT"}};
    for (const auto& t : tags) {
        EXPECT_EQ(TextUtil::scriptLongText(t.first), t.second);
    }
    // This predicate takes the packed script value, while scriptIsLigature and useFallbackShaper
    // take the lower-case tag text, so the two forms cannot be swapped.
    EXPECT_TRUE(TextUtil::scriptIsSingleWord(script("Hani")));
    EXPECT_TRUE(TextUtil::scriptIsSingleWord(script("Zyyy")));
    EXPECT_FALSE(TextUtil::scriptIsSingleWord(script("Latn")));
    EXPECT_TRUE(TextUtil::scriptIsLigature("arab"));
    EXPECT_TRUE(TextUtil::scriptIsLigature("syrc"));
    EXPECT_FALSE(TextUtil::scriptIsLigature("hebr"));
    EXPECT_TRUE(TextUtil::useFallbackShaper("thai"));
    EXPECT_FALSE(TextUtil::useFallbackShaper("latn"));
}

// In the first font latn has substitution and positioning rules and arab has substitution rules
// alone, so the merged list must name latn once, with arab sorted before it.
TEST(TextUtilTest, LayoutScriptsOfAFaceAreMergedAndSorted)
{
    const std::string folder = nqtext::workFolder("otlayouts");
    const std::string path = folder + "/layouts.ttf";
    ASSERT_TRUE(nqtext::makeFont(path,
        nqtext::syntheticFontScript("languagesystem latn dflt; languagesystem arab dflt;\n"
                                    "feature liga { script latn; sub a b by a; script arab; sub b a by b; } liga;\n"
                                    "feature kern { script latn; pos a b -50; } kern;",
            700, true)));
    nqtext::FreeTypeLibrary ft;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(ft.library, path.c_str(), 0, &face), 0);
    EXPECT_EQ(TextUtil::getOtLayoutsFromFace(face), (std::deque<std::string>{"arab", "latn"}));
    FT_Done_Face(face);

    const std::string plain = folder + "/plain.ttf";
    // Empty feature text makes the script skip feaLib, so the saved font has neither a GSUB nor a
    // GPOS table.
    ASSERT_TRUE(nqtext::makeFont(plain, nqtext::syntheticFontScript("", 700, true)));
    ASSERT_EQ(FT_New_Face(ft.library, plain.c_str(), 0, &face), 0);
    EXPECT_TRUE(TextUtil::getOtLayoutsFromFace(face).empty()) << "no layout tables";
    FT_Done_Face(face);
    EXPECT_TRUE(TextUtil::getOtLayoutsFromFace(nullptr).empty());
}

// FreeType walks the outline and calls the four callbacks with the sink as user data; toPaths then
// turns the collected contours into paths. The letter has an outer and an inner contour, so two
// contours run together would change the count.
TEST(TextUtilTest, OutlineOfOIsTwoClosedContours)
{
    nqtext::FreeTypeLibrary ft;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(ft.library, nqtext::kDejaVuSans, 0, &face), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 100, 100), 0);
    ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, 'O'), FT_LOAD_NO_BITMAP), 0);
    FT_Outline_Funcs funcs = {};
    funcs.move_to = TextUtil::AddContour;
    funcs.line_to = TextUtil::AddLinear;
    funcs.conic_to = TextUtil::AddQuad;
    funcs.cubic_to = TextUtil::AddCubic;
    GlyphOutlineSink sink;
    ASSERT_EQ(FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink), 0);
    const std::vector<std::shared_ptr<PLPath>> paths = sink.toPaths();
    ASSERT_EQ(paths.size(), 2u);
    const double width = face->glyph->metrics.width / 64.0;
    const double height = face->glyph->metrics.height / 64.0;
    const double left = face->glyph->metrics.horiBearingX / 64.0;
    for (const auto& path : paths) {
        const PLPathData* data = path->shapeStream()->defaultValue()->path();
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->closed);
        ASSERT_GE(data->points.size(), 4u);
        // One command per open segment; the closing one follows the end tangents.
        EXPECT_EQ(data->commands.size(), data->points.size() - 1);
        for (const PLPathPointData& p : data->points) {
            EXPECT_GE(p.point.x, left - 0.5);
            EXPECT_LE(p.point.x, left + width + 0.5);
            // The y axis points up from the baseline, so a flipped path would fail here with large
            // negative values. One pixel of slack allows for the round bottom dipping below the
            // baseline.
            EXPECT_GE(p.point.y, -1.0);
            EXPECT_LE(p.point.y, height + 1.0);
        }
        // FreeType's closing point is folded into the first one: no duplicate end point remains.
        EXPECT_NE(data->points.front().point, data->points.back().point);
    }
    FT_Done_Face(face);

    // Callbacks before any contour add nothing.
    GlyphOutlineSink empty;
    FT_Vector v = {64, 64};
    // Returning 0 tells FreeType to carry on; another value would stop FT_Outline_Decompose. These
    // calls extend the contour that AddContour opens, and without one they leave the sink as it
    // was.
    EXPECT_EQ(TextUtil::AddLinear(&v, &empty), 0);
    EXPECT_EQ(TextUtil::AddQuad(&v, &v, &empty), 0);
    EXPECT_EQ(TextUtil::AddCubic(&v, &v, &v, &empty), 0);
    EXPECT_TRUE(empty.contours.empty());
}
