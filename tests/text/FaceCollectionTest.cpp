/*
 * Checks how FaceCollection splits a line into script segments, picks a font face for each glyph
 * and stores the shaped elements in the Text's shape cache. Most tests build a Text, run
 * assignCodepointsFaces() on it and read the cache line by line. Expected glyphs come from running
 * HarfBuzz directly on the same code points, so glyph ids are not written into the tests. The
 * fixture supplies the FreeType library, a registry of fallback fonts and a Noto Sans primary
 * face.
 */
#include "TextTestSupport.h"

#include "text/FaceCollection.h"
#include "text/Text.h"
#include "text/TextFontSource.h"
#include "text/TextUtil.h"

#include <hb-ft.h>
#include <hb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;

namespace {
// A null face or a face without a family name gives an empty string, since a std::string must not
// be built from null.
std::string familyOf(FT_Face face)
{
    return face != nullptr && face->family_name != nullptr ? face->family_name : "";
}

// Glyph ids and advances of HarfBuzz run directly on one segment of a line.
std::vector<std::pair<uint32_t, int>> shapeDirect(
    FT_Face face, int size, const std::vector<uint32_t>& codepoints, uint32_t start, uint32_t length)
{
    // The size has to be set first, because the HarfBuzz font takes its scale from the current
    // size of the face.
    FaceCollection::LoadFace(face, size);
    hb_font_t* font = hb_ft_font_create(face, nullptr);
    hb_buffer_t* buffer = hb_buffer_create();
    // The whole line is passed along with the segment's range, so HarfBuzz sees the neighbouring
    // characters as context but shapes the range alone.
    hb_buffer_add_codepoints(
        buffer, codepoints.data(), static_cast<int>(codepoints.size()), start, static_cast<int>(length));
    // Direction and script are guessed from the text itself. A Hebrew or Arabic segment is
    // therefore shaped right to left and its glyphs come out in visual order.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned n = 0;
    hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &n);
    hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    std::vector<std::pair<uint32_t, int>> out;
    for (unsigned i = 0; i < n; ++i) {
        // After shaping, the codepoint field holds a glyph id. Advances are in 1/64 pixel and the
        // shift drops the fraction: 1300 becomes 20.
        out.emplace_back(infos[i].codepoint, positions[i].x_advance >> 6);
    }
    // The glyph arrays belong to the buffer, so everything needed has been copied into the result
    // before this.
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    return out;
}

// Registers one font file per script used in the tests, so that a fallback search has a known set
// of faces to choose from. The tests borrow the primary face from the registry and do not release
// it.
class FaceCollectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fonts.reset(new TextFontLibrary(ft.library));
        fonts->allowFolder("/usr/share/fonts/truetype");
        for (const char* path :
            {nqtext::kNotoSans, nqtext::kWqyMicroHei, nqtext::kNotoHebrew, nqtext::kNotoArabic, nqtext::kNotoEmoji}) {
            ASSERT_TRUE(fonts->registerFile(path)) << path;
        }
        primary = fonts->faceForFile(nqtext::kNotoSans, "", "", "");
        ASSERT_NE(primary, nullptr);
    }

    // The library is declared before the registry built on it, so that it is destroyed after it.
    nqtext::FreeTypeLibrary ft;
    std::unique_ptr<TextFontLibrary> fonts;
    FT_Face primary = nullptr;
};

// Runs only the splitting steps. The collection gets no library, face or registry, so the segments
// depend on the code points alone. The code points are handed back too, in the order that segment
// positions refer to, which can differ from the order in the text: digits inside a right-to-left
// run come back reversed.
std::vector<FaceCollection::SegmentInfo> segmentsOf(const std::string& line, std::vector<uint32_t>& codepoints)
{
    std::vector<FaceCollection::CodepointInfo> infos;
    FaceCollection::getCodepointInfos(line, infos);
    FaceCollection::extractCodepoints(infos, codepoints);
    FaceCollection collection(nullptr, nullptr, 40, nullptr);
    std::vector<FaceCollection::SegmentInfo> segments;
    collection.classifyCodepointsWithHarfBuzz(codepoints, segments);
    return segments;
}
} // namespace

TEST_F(FaceCollectionTest, MixedScriptsFallBackInSegmentOrderAndMatchHarfBuzz)
{
    const std::string line = "Hi \xE4\xB8\x96\xE7\x95\x8C \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D "
                             "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 123 "
                             "\xF0\x9F\x98\x80\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    std::vector<uint32_t> codepoints;
    const std::vector<FaceCollection::SegmentInfo> segments = segmentsOf(line, codepoints);
    // Start and length count code points, not bytes. "Hi " covers 0 to 2, the Han pair and its
    // space 3 to 5, Hebrew 6 to 9, a space 10, Arabic 11 to 15, the digits with their spaces 16 to
    // 20, and the emoji 21 to 26.
    struct Expected {
        const char* script;
        uint32_t start;
        uint32_t length;
        const char* family;
    };
    // Right-to-left segments in visual order: Arabic before Hebrew, the space between them in place.
    const Expected expected[] = {{"latn", 0, 3, "Noto Sans"}, {"hani", 3, 3, "WenQuanYi Micro Hei"},
        {"arab", 11, 5, "Noto Sans Arabic"}, {"DFLT", 10, 1, "Noto Sans"}, {"hebr", 6, 4, "Noto Sans Hebrew"},
        {"DFLT", 16, 5, "Noto Sans"}, {"inva", 21, 6, "Noto Color Emoji"}};
    ASSERT_EQ(segments.size(), std::size(expected));
    for (size_t i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(segments[i].script, expected[i].script) << i;
        EXPECT_EQ(segments[i].start, expected[i].start) << i;
        EXPECT_EQ(segments[i].length, expected[i].length) << i;
    }

    Text text(line, primary, 40, false, 0xFFFFFFFFu, 1.2f, false, false, false);
    FaceCollection collection(ft.library, primary, 40, fonts.get());
    collection.assignCodepointsFaces(text);
    ASSERT_TRUE(text.isShapeCacheContainsLine(0));
    const std::vector<ShapeCacheElement>& elements = text.getShapeCache(0);

    // Each element equals HarfBuzz run directly on its own face over its segment; spaces of the Han segment
    // stay with the primary face, which shaped them first.
    size_t at = 0;
    // Walks segments and elements in step, with "at" marking the first element of the current
    // segment.
    for (size_t s = 0; s < segments.size(); ++s) {
        SCOPED_TRACE(expected[s].script);
        size_t glyphs = 0;
        // Elements do not record their segment, so its glyph count is found by shaping it with
        // each face used in the run of equal script, keeping the largest count. If no element has
        // the expected script, the count stays 0 and the assertion below stops the test.
        for (size_t g = at; g < elements.size() && elements[g].script == expected[s].script; ++g) {
            glyphs = std::max(
                glyphs, shapeDirect(elements[g].face, 40, codepoints, segments[s].start, segments[s].length).size());
        }
        ASSERT_GT(glyphs, 0u);
        ASSERT_LE(at + glyphs, elements.size());
        for (size_t g = 0; g < glyphs; ++g, ++at) {
            const ShapeCacheElement& e = elements[at];
            const auto direct = shapeDirect(e.face, 40, codepoints, segments[s].start, segments[s].length);
            // Every face used in a segment must give the same number of glyphs, or comparing by
            // position would pair unrelated glyphs.
            ASSERT_EQ(direct.size(), glyphs);
            EXPECT_EQ(familyOf(e.face), e.codepoint == ' ' ? "Noto Sans" : expected[s].family) << g;
            EXPECT_EQ(e.script, expected[s].script);
            EXPECT_EQ(e.glyphIndex, direct[g].first) << g;
            EXPECT_EQ(e.advance.x, direct[g].second) << g;
            EXPECT_FALSE(e.isMissingGlyph);
            EXPECT_NE(e.glyphIndex, 0u);
        }
    }
    // No element may be left over after the last segment.
    EXPECT_EQ(at, elements.size());
    // The family emoji is one colour glyph covering its five code points.
    const ShapeCacheElement& family = elements.back();
    EXPECT_TRUE(family.isEmoji);
    EXPECT_EQ(family.codepoint, 0x1F468u);
    EXPECT_EQ(family.text, "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    // Code point 21 is the single emoji, so the joined sequence starts at 22. Its element takes
    // the code point and style index of the first member, while its text holds all five.
    EXPECT_EQ(family.styleIndex, 22);
}

TEST_F(FaceCollectionTest, RightToLeftSegmentsDigitsAndTrailingSpaces)
{
    std::vector<uint32_t> codepoints;
    // Arabic, then "123" inside it, then two spaces.
    const std::string arabic = "\xD9\x85\xD8\xB1 123 \xD8\xAD\xD8\xA8  ";
    // Two letters, a space, three digits, a space and two letters make the 9 code points of the
    // Arabic segment. The 2 closing spaces form a segment of their own.
    auto segments = segmentsOf(arabic, codepoints);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].script, "arab");
    EXPECT_EQ(segments[0].length, 9u);
    // 5 is the value of HB_DIRECTION_RTL in HarfBuzz.
    EXPECT_EQ(segments[0].direction, 5);
    EXPECT_EQ(segments[1].script, "DFLT") << "trailing spaces are given back";
    EXPECT_EQ(segments[1].length, 2u);
    EXPECT_NE(segments[1].direction, 5);
    // Digits read left to right even inside Arabic. They are stored reversed, so that
    // right-to-left shaping, which reverses the run again, shows 123.
    EXPECT_EQ(
        std::vector<uint32_t>(codepoints.begin() + 3, codepoints.begin() + 6), (std::vector<uint32_t>{'3', '2', '1'}));

    // Right-to-left shaping: every glyph but the last output glyph carries no text.
    Text text("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", primary, 40, false, 0xFFFFFFFFu, 1.2f, false, false, false);
    FaceCollection collection(ft.library, primary, 40, fonts.get());
    collection.assignCodepointsFaces(text);
    const std::vector<ShapeCacheElement>& elements = text.getShapeCache(0);
    ASSERT_EQ(elements.size(), 4u);
    // Writing the bound as i + 1 leaves out the last element without subtracting from an unsigned
    // size.
    for (size_t i = 0; i + 1 < elements.size(); ++i) {
        EXPECT_TRUE(elements[i].text.empty());
        EXPECT_TRUE(elements[i].isRTL);
    }
    EXPECT_EQ(elements.back().text, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
    // In visual order the last glyph is the first letter of the word, hence index 0, and the text
    // of the whole word is kept there.
    EXPECT_EQ(elements.back().styleIndex, 0);
}

TEST_F(FaceCollectionTest, LineFeedsAndMissingGlyphs)
{
    // Splits into "ab" with its line feed, a line feed alone, and the private-use code point.
    Text text("ab\n\n\xEE\x80\x80", primary, 40, false, 0xFFFFFFFFu, 1.2f, false, false, false);
    ASSERT_EQ(text.getLines().size(), 3u);
    FaceCollection collection(ft.library, primary, 40, fonts.get());
    collection.assignCodepointsFaces(text);
    const auto& first = text.getShapeCache(0);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[2].codepoint, 0x0Au) << "the line feed keeps an element";
    EXPECT_EQ(first[2].styleIndex, 2);
    const auto& second = text.getShapeCache(1);
    ASSERT_EQ(second.size(), 1u) << "a line of only a line feed";
    // Indices run through the whole text and count line feeds: a is 0, b is 1 and the first line
    // feed is 2, so the second line starts at 3.
    EXPECT_EQ(second[0].lineFirstIndex, 3);
    EXPECT_EQ(second[0].styleIndex, 3);
    // A private-use code point no face draws: glyph 0 of the primary face, no code point.
    const auto& third = text.getShapeCache(2);
    ASSERT_EQ(third.size(), 1u);
    // A character without a glyph still yields an element. Its code point of all ones and its
    // style index of -1 tie it to no character of the text.
    EXPECT_TRUE(third[0].isMissingGlyph);
    EXPECT_EQ(third[0].glyphIndex, 0u);
    EXPECT_EQ(third[0].face, primary);
    EXPECT_EQ(third[0].codepoint, 0xFFFFFFFFu);
    EXPECT_EQ(third[0].styleIndex, -1);
    EXPECT_EQ(collection.fallbackFace, primary);
}

TEST_F(FaceCollectionTest, PrimaryFaceGlyphsAreKeptAndHanComesFromTheRegistry)
{
    Text text("ab\xE4\xB8\xAD", primary, 30, false, 0xFFFFFFFFu, 1.2f, false, false, false);
    FaceCollection collection(ft.library, primary, 30, fonts.get());
    collection.assignCodepointsFaces(text);
    const auto& elements = text.getShapeCache(0);
    ASSERT_EQ(elements.size(), 3u);
    // Comparing pointers is stricter than comparing family names: the letters must use the very
    // face passed in, and only the Han character goes to another one.
    EXPECT_EQ(elements[0].face, primary);
    EXPECT_EQ(elements[1].face, primary);
    EXPECT_EQ(familyOf(elements[2].face), "WenQuanYi Micro Hei");
    EXPECT_EQ(elements[2].script, "hani");
    EXPECT_EQ(elements[2].text, "\xE4\xB8\xAD");
}

TEST(FaceCollectionLoadTest, FaceSizeRequests)
{
    nqtext::FreeTypeLibrary ft;
    EXPECT_FALSE(FaceCollection::LoadFace(nullptr, 40));
    FT_Face emoji = nullptr;
    // This face is opened straight from FreeType, so the test owns it and has to release it before
    // the library goes away.
    ASSERT_EQ(FT_New_Face(ft.library, nqtext::kNotoEmoji, 0, &emoji), 0);
    EXPECT_TRUE(FaceCollection::LoadFace(emoji, 40)) << "a colour face selects its last strike";
    // A colour bitmap face has fixed sizes, so the size in use comes from its list and not from
    // the 40 asked for. The list stores 1/64 pixel and the metrics whole pixels, hence the shift.
    EXPECT_EQ(emoji->size->metrics.x_ppem, emoji->available_sizes[emoji->num_fixed_sizes - 1].x_ppem >> 6);
    FT_Done_Face(emoji);
    FT_Face outline = nullptr;
    ASSERT_EQ(FT_New_Face(ft.library, nqtext::kDejaVuSans, 0, &outline), 0);
    EXPECT_TRUE(FaceCollection::LoadFace(outline, 33));
    EXPECT_EQ(outline->size->metrics.x_ppem, 33);
    // An outline face takes the exact size, but a size of 0 is refused.
    EXPECT_FALSE(FaceCollection::LoadFace(outline, 0));
    FT_Done_Face(outline);
}

TEST(FaceCollectionThaiTest, ThaiIsShapedWithTheFallbackShaperList)
{
    nqtext::FreeTypeLibrary ft;
    TextFontLibrary fonts(ft.library);
    fonts.allowFolder("/usr/share/fonts/truetype");
    ASSERT_TRUE(fonts.registerFile(nqtext::kNotoSans));
    // This is the only font registered besides the primary one, so the Thai glyphs can have just
    // one fallback source.
    ASSERT_TRUE(fonts.registerFile("/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf"));
    FT_Face primary = fonts.faceForFile(nqtext::kNotoSans, "", "", "");
    const std::string thai = "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5";
    Text text(thai, primary, 40, false, 0xFFFFFFFFu, 1.2f, false, false, false);
    FaceCollection collection(ft.library, primary, 40, &fonts);
    collection.assignCodepointsFaces(text);
    const auto& elements = text.getShapeCache(0);
    ASSERT_FALSE(elements.empty());
    // The code points are extracted with the collection's own functions, so both sides shape the
    // same input.
    std::vector<uint32_t> codepoints;
    std::vector<FaceCollection::CodepointInfo> infos;
    FaceCollection::getCodepointInfos(thai, infos);
    FaceCollection::extractCodepoints(infos, codepoints);

    FT_Face face = elements.front().face;
    EXPECT_EQ(familyOf(face), "Noto Sans Thai");
    FaceCollection::LoadFace(face, 40);
    hb_font_t* font = hb_ft_font_create(face, nullptr);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_codepoints(
        buffer, codepoints.data(), static_cast<int>(codepoints.size()), 0, static_cast<int>(codepoints.size()));
    hb_buffer_guess_segment_properties(buffer);
    // HarfBuzz tries the shapers in this order and uses the first that works; the list must end
    // with null. The fallback shaper maps characters to glyphs without the font's layout tables,
    // so shapeDirect(), which leaves the choice to HarfBuzz, could give other glyphs.
    const char* shapers[] = {"fallback", "coretext", "ot", nullptr};
    ASSERT_TRUE(hb_shape_full(font, buffer, nullptr, 0, shapers));
    unsigned n = 0;
    hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &n);
    ASSERT_EQ(elements.size(), n);
    for (unsigned i = 0; i < n; ++i) {
        EXPECT_EQ(elements[i].script, "thai");
        EXPECT_EQ(elements[i].glyphIndex, glyphs[i].codepoint) << i;
        EXPECT_EQ(elements[i].face, face);
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
}

// Emoji presentations come from the colour face even when the primary face has outlines for them; text
// presentations and other symbols stay with the primary face.
TEST_F(FaceCollectionTest, EmojiPresentationsPreferTheColourFace)
{
    // DejaVu Sans replaces the fixture's primary face because it has its own outlines for the
    // symbols below. A colour result then shows a preference and not just a missing glyph.
    FT_Face sans = fonts->faceForFile(nqtext::kDejaVuSans, "", "", "");
    ASSERT_NE(sans, nullptr);
    // One case is a text and what its elements must be. The families list has one entry per
    // element, so its length also fixes the element count. The texts list may be shorter or empty,
    // and is checked as far as it goes.
    struct Case {
        const char* name;
        const char* text;
        std::vector<const char*> families;
        // The text of each element, when checked.
        std::vector<const char*> texts;
    };
    const char* const colour = "Noto Color Emoji";
    const char* const outline = "DejaVu Sans";
    // A variation selector gets no element of its own: the heart with VS16 is two code points but
    // one element. Some literals are split before a letter or digit, because a hex escape would
    // otherwise take in a following "b" or "0".
    const Case cases[] = {
        {"emoji-default code point", "\xF0\x9F\x98\x80", {colour}},
        {"another one", "\xF0\x9F\x98\x82", {colour}},
        {"text-default heart with VS16", "\xE2\x9D\xA4\xEF\xB8\x8F", {colour}},
        {"text-default heart alone", "\xE2\x9D\xA4", {outline}},
        {"emoji-default face with VS15", "\xF0\x9F\x98\x80\xEF\xB8\x8E", {outline}},
        {"between letters", "a\xF0\x9F\x98\x80" "b", {outline, colour, outline}},
        {"after a text symbol of the same run", "\xE2\x98\x86\xF0\x9F\x98\x80", {outline, colour}},
        // A keycap is one colour element with its selector and mark, not a plain digit.
        {"keycap one", "1\xEF\xB8\x8F\xE2\x83\xA3", {colour}, {"1\xEF\xB8\x8F\xE2\x83\xA3"}},
        {"keycap hash between letters", "a#\xEF\xB8\x8F\xE2\x83\xA3" "b", {outline, colour, outline},
            {"a", "#\xEF\xB8\x8F\xE2\x83\xA3", "b"}},
        {"keycaps after a digit", "21\xEF\xB8\x8F\xE2\x83\xA3" "0\xEF\xB8\x8F\xE2\x83\xA3",
            {outline, colour, colour}, {"2", "1\xEF\xB8\x8F\xE2\x83\xA3", "0\xEF\xB8\x8F\xE2\x83\xA3"}},
        {"digits alone", "12", {outline, outline}, {"1", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text text(c.text, sans, 40, false, 0xFFFFFFFFu, 1.2f, false, false, false);
        FaceCollection collection(ft.library, sans, 40, fonts.get());
        collection.assignCodepointsFaces(text);
        const std::vector<ShapeCacheElement>& elements = text.getShapeCache(0);
        // Guards the indexing into the families below. A mismatch ends the whole test, so later
        // cases do not run.
        ASSERT_EQ(elements.size(), c.families.size());
        for (size_t i = 0; i < elements.size(); ++i) {
            EXPECT_EQ(familyOf(elements[i].face), c.families[i]) << i;
            // This compares pointers, not characters. It works because the cases use the colour
            // variable itself; a family name typed into a case could compare unequal.
            EXPECT_EQ(elements[i].isEmoji, c.families[i] == colour) << i;
            EXPECT_FALSE(elements[i].isMissingGlyph) << i;
            if (i < c.texts.size()) {
                EXPECT_EQ(elements[i].text, c.texts[i]) << i;
            }
        }
    }
}
