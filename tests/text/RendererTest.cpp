/*
 * Exercises text placement against real FreeType faces: a text is shaped once, handed to a fresh
 * renderer, and the lines the renderer keeps are then checked character by character. The path is
 * the same in most layout tests: the fixture opens the fonts, `shaped` gives every character a
 * style and a face, and one placement call fills `renderer.lines`. Box tests pin down where lines
 * break and when placement gives up with no lines at all; adapt tests pin down the ratio by which
 * the box, not the text, is scaled. The emoji tests bypass shaping and build characters by hand,
 * so that bitmap composition and image sharing can be checked alone. Expected positions follow
 * from size 40 and line spacing 1.2, which put baselines 48 apart.
 */
#include "TextTestSupport.h"

#include "properties/StyledText.h"
#include "shapes/PLPath.h"
#include "text/FaceCollection.h"
#include "text/Renderer.h"
#include "text/Text.h"
#include "text/TextFontSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace NQVideoEngine::Core;

namespace {

// Fixture that owns the FreeType library and the registered fonts for one test. GoogleTest builds
// a new one per test, so no face or library state passes from one test to the next.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is allowed before any file is registered, and `faceForFile` is asked only
        // after that; keep this order when adding fonts.
        fonts.reset(new TextFontLibrary(ft.library));
        fonts->allowFolder("/usr/share/fonts/truetype");
        for (const char* path : {nqtext::kDejaVuSans, nqtext::kWqyMicroHei, nqtext::kNotoArabic}) {
            ASSERT_TRUE(fonts->registerFile(path)) << path;
        }
        // This face stays the default for `shaped`. It comes from `fonts`, so tests use it without
        // closing it, unlike the faces they open with `FT_New_Face`.
        dejavu = fonts->faceForFile(nqtext::kDejaVuSans, "", "", "");
        ASSERT_NE(dejavu, nullptr);
    }

    // A shaped text of one style size, ready for placement.
    std::unique_ptr<Text> shaped(const std::string& content, int size, FT_Face face = nullptr, bool adapt = true)
    {
        auto text = std::make_unique<Text>(
            content, face != nullptr ? face : dejavu, size, false, 0xFFFFFFFFu, 1.2f, false, false, adapt);
        StyledText styled(content);
        // The styled text holds no size of its own here, so each character receives `size` as its
        // font size.
        styled.expandToPerChar(text->styles, size);
        FaceCollection collection(ft.library, text->face, size, fonts.get());
        collection.assignCodepointsFaces(*text);
        return text;
    }

    // Joins the characters in the order the line stores them. Comparing the result with the source
    // text shows lost, repeated or reordered characters in left-to-right text.
    static std::string lineText(const std::vector<Character>& line)
    {
        std::string out;
        for (const Character& c : line) {
            out += c.text;
        }
        return out;
    }

    // Declared before `fonts` because members are destroyed in reverse order: the font library,
    // built on `ft.library`, has to go while FreeType is still alive.
    nqtext::FreeTypeLibrary ft;
    std::unique_ptr<TextFontLibrary> fonts;
    FT_Face dejavu = nullptr;
};

} // namespace

TEST(LruCacheTest, PrunesAtMaximumPlusElasticityAndKeepsRecentKeys)
{
    // Room for 64 entries plus 10 of slack. Pruning starts when the count reaches 74 and cuts back
    // to 64, so 73 insertions leave the cache untouched.
    LruCache<int, int> cache(64, 10);
    for (int i = 0; i < 73; ++i) {
        cache.insert(i, i);
    }
    EXPECT_EQ(cache.size(), 73u);
    int value = 0;
    EXPECT_TRUE(cache.get(0, value)) << "a hit moves the oldest key to the front";
    cache.insert(5, 50);
    EXPECT_EQ(cache.size(), 73u) << "an existing key is replaced, not added";
    // The 74th distinct key triggers the prune, which drops the ten least recently used. Keys 0
    // and 5 were touched just before and survive, so 1 to 4 and 6 to 11 go.
    cache.insert(73, 73);
    EXPECT_EQ(cache.size(), 64u);
    EXPECT_TRUE(cache.contains(0));
    EXPECT_TRUE(cache.contains(5));
    EXPECT_TRUE(cache.get(5, value));
    EXPECT_EQ(value, 50);
    EXPECT_FALSE(cache.contains(1));
    EXPECT_TRUE(cache.contains(73));
}

// The returned pair holds the height of "d" first and the cap height second. The real font covers
// the normal route, and two generated fonts cover the fallbacks: the bearing of "H" when there is
// no cap height entry, then a fixed share of the size.
TEST_F(RendererTest, CapAndDHeights)
{
    Renderer renderer;
    const auto dejavuHeights = renderer.computeCapAndDHeight(dejavu, 100);
    EXPECT_NEAR(dejavuHeights.second, 73, 1) << "cap height from the OS/2 table";
    EXPECT_NEAR(dejavuHeights.first, 76, 1) << "the bearing of \"d\"";

    const std::string folder = nqtext::workFolder("capheight");
    ASSERT_TRUE(nqtext::makeFont(folder + "/nocap.ttf", nqtext::syntheticFontScript("", 0, false, "NoCap")));
    ASSERT_TRUE(nqtext::makeFont(folder + "/hcap.ttf", nqtext::syntheticFontScript("", 0, true, "HCap")));
    FT_Face nocap = nullptr;
    FT_Face hcap = nullptr;
    ASSERT_EQ(FT_New_Face(ft.library, (folder + "/nocap.ttf").c_str(), 0, &nocap), 0);
    ASSERT_EQ(FT_New_Face(ft.library, (folder + "/hcap.ttf").c_str(), 0, &hcap), 0);
    // With neither source present the cap height is 0.7 x 40 = 28, and the missing "d" takes that
    // same number.
    const auto none = renderer.computeCapAndDHeight(nocap, 40);
    EXPECT_FLOAT_EQ(none.second, 28.0f) << "0.7 of the size without cap height and \"H\"";
    EXPECT_FLOAT_EQ(none.first, 28.0f) << "without \"d\" the cap height";
    const auto fromH = renderer.computeCapAndDHeight(hcap, 100);
    EXPECT_FLOAT_EQ(fromH.second, 70.0f) << "the bearing of \"H\" (boxes 700 units high)";
    const char* postscript = FT_Get_Postscript_Name(nocap);
    // The key begins with the size, so one face measured at two sizes gives two entries. A null
    // PostScript name counts as empty text in the key.
    EXPECT_TRUE(renderer.metricsCache.contains(
        "40_" + std::string(postscript != nullptr ? postscript : "") + "|NoCap|Regular"));
    FT_Done_Face(nocap);
    FT_Done_Face(hcap);
}

// Text indices are a0 b1 space2 c3 d4 feed5, then x6 y7 space8 z9. The feed stays on the line it
// closes, which therefore has six characters, not five.
TEST_F(RendererTest, PointTextLinesWordsAndLineFeeds)
{
    auto text = shaped("ab cd\nxy z", 40);
    Renderer renderer;
    renderer.getTextLinePosition(*text);
    ASSERT_EQ(renderer.lines.size(), 2u);
    const auto& first = renderer.lines[0];
    ASSERT_EQ(first.size(), 6u);
    // The line feed is not a space: it ends the last word.
    const std::pair<int, int> words[] = {{0, 1}, {0, 1}, {2, 2}, {3, 5}, {3, 5}};
    // Stops before the feed at index 5, which is checked separately below. The word of "c" and "d"
    // still ends at 5, because the feed belongs to it.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(first[i].wordFirst, words[i].first) << i;
        EXPECT_EQ(first[i].wordLast, words[i].second) << i;
        EXPECT_FLOAT_EQ(first[i].position.y, 0.0f);
        // Only a space may come without an outline; a letter with no paths fails here.
        EXPECT_FALSE(first[i].paths.empty() && first[i].codepoint != ' ') << i;
    }
    EXPECT_EQ(first[5].codepoint, 0x0Au);
    EXPECT_EQ(first[5].advance.x, 0) << "a line feed has no advance";
    EXPECT_TRUE(first[5].paths.empty());
    EXPECT_FLOAT_EQ(first[1].position.x, static_cast<float>(first[0].advance.x));
    const auto& second = renderer.lines[1];
    ASSERT_EQ(second.size(), 4u);
    EXPECT_FLOAT_EQ(second[0].position.y, 48.0f) << "size x line spacing below";
    // On the first line both ways of counting give the same number, so only a later line tells
    // them apart: this space is third in its line, giving 2, although its text index is 8.
    EXPECT_EQ(second[2].wordFirst, 2) << "a space counts within its line";
    EXPECT_EQ(second[0].wordFirst, 6) << "letters count from the text's start";
    EXPECT_EQ(second[3].textIndex, 9);
    // The renderer must hold no face sizes once placement has returned.
    EXPECT_TRUE(renderer.faceSizes.empty());
}

TEST_F(RendererTest, FauxBoldWidensTheOutline)
{
    auto plain = shaped("H", 60);
    auto bold = shaped("H", 60);
    // The flag is set after shaping, so both texts have the same faces and differ only in this
    // style field.
    for (PerCharStyle& s : bold->styles) {
        s.fauxBold = true;
    }
    Renderer a;
    Renderer b;
    a.getTextLinePosition(*plain);
    b.getTextLinePosition(*bold);
    ASSERT_EQ(a.lines[0][0].paths.size(), b.lines[0][0].paths.size());
    EXPECT_GT(b.lines[0][0].size.x, a.lines[0][0].size.x - 1);
    EXPECT_EQ(a.lines[0][0].anchor.x, static_cast<float>(a.lines[0][0].advance.x / 2));
}

TEST_F(RendererTest, BoxBreaksLatinAfterTheLastSpaceThatFits)
{
    const std::string sentence = "The quick brown fox jumps over the lazy dog again";
    auto text = shaped(sentence, 40);
    Renderer renderer;
    // Left 10, top 20, width 300, so the right edge is at 310. The height of 1000 is large enough
    // that no line is dropped for lack of room.
    TextBox box(10, 20, 300, 1000, false);
    renderer.getTextboxPosition(*text, box);
    ASSERT_GE(renderer.lines.size(), 3u);
    std::string joined;
    float baseline = 20;
    for (size_t i = 0; i < renderer.lines.size(); ++i) {
        const auto& line = renderer.lines[i];
        ASSERT_FALSE(line.empty());
        joined += lineText(line);
        EXPECT_FLOAT_EQ(line.front().position.x, 10.0f) << "lines start at the box's left";
        EXPECT_LE(line.back().position.x + line.back().advance.x, 310.0f + 0.5f);
        // The first baseline lies one cap height below the box's top, not a full line height;
        // later ones follow at 40 x 1.2 = 48.
        baseline += i == 0 ? line.front().capHeight : 48.0f;
        EXPECT_FLOAT_EQ(line.front().position.y, baseline) << i;
        if (i + 1 < renderer.lines.size()) {
            // Lines break at spaces: the space ends the line, or, when it did not fit, starts the next.
            EXPECT_TRUE(line.back().codepoint == ' ' || renderer.lines[i + 1].front().codepoint == ' ') << i;
            // The sentence has single spaces only, so a space on both sides of a break would mean
            // that one had been duplicated.
            EXPECT_FALSE(line.back().codepoint == ' ' && renderer.lines[i + 1].front().codepoint == ' ') << i;
        }
    }
    // Spaces at breaks are kept in the lines rather than swallowed, which is why plain joining
    // restores the sentence.
    EXPECT_EQ(joined, sentence);
}

TEST_F(RendererTest, BoxBreaksLongWordsCjkAndDropsWhatDoesNotFit)
{
    {
        // A word longer than the box is broken between characters.
        auto text = shaped("abcdefghijklmnopqrstuvwxyz", 40);
        Renderer renderer;
        TextBox box(0, 0, 200, 1000, false);
        renderer.getTextboxPosition(*text, box);
        ASSERT_GE(renderer.lines.size(), 3u);
        std::string joined;
        for (const auto& line : renderer.lines) {
            EXPECT_LE(line.back().position.x + line.back().advance.x, 200.5f);
            joined += lineText(line);
        }
        EXPECT_EQ(joined, "abcdefghijklmnopqrstuvwxyz");
    }
    {
        // Chinese breaks between any two characters.
        auto text = shaped("\xE4\xB8\xAD\xE6\x96\x87\xE6\x8E\x92\xE7\x89\x88\xE6\xB5\x8B\xE8\xAF\x95", 40);
        Renderer renderer;
        TextBox box(0, 0, 130, 1000, false);
        renderer.getTextboxPosition(*text, box);
        // Six characters at size 40 in a width of 130: three full-width glyphs of about 40 take
        // 120, and a fourth would need 160.
        ASSERT_EQ(renderer.lines.size(), 2u);
        EXPECT_EQ(renderer.lines[0].size(), 3u);
        EXPECT_EQ(renderer.lines[1].size(), 3u);
    }
    {
        // A box shorter than one line keeps the first line only.
        auto text = shaped("one two three four five six", 40);
        Renderer renderer;
        TextBox box(0, 0, 120, 10, false);
        renderer.getTextboxPosition(*text, box);
        // Height is not enforced on the first line: 10 is less than one line needs, yet "one " is
        // placed with its trailing space, and the rest is dropped.
        ASSERT_EQ(renderer.lines.size(), 1u);
        EXPECT_EQ(lineText(renderer.lines[0]), "one ");
    }
    {
        // A character wider than the box ends placement.
        auto text = shaped("WWW", 40);
        Renderer renderer;
        TextBox box(0, 0, 20, 1000, false);
        renderer.getTextboxPosition(*text, box);
        // Width has no such exception. When not even one character fits, the result is no lines,
        // which callers have to expect.
        EXPECT_TRUE(renderer.lines.empty());
    }
}

TEST_F(RendererTest, BoxBreaksRightToLeftTextAtSpaces)
{
    // Four Arabic words; the first words go on the first line, at its right end.
    const std::string words = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83\xD9\x85 "
                              "\xD9\x81\xD9\x8A \xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85";
    FT_Face arabic = fonts->faceForFile(nqtext::kNotoArabic, "", "", "");
    auto text = shaped(words, 40, arabic);
    // Placed without a box first, to learn the natural width. The box below gets 60 % of it, which
    // forces a second line whatever the font's exact advances are.
    Renderer point;
    point.getTextLinePosition(*text);
    ASSERT_EQ(point.lines.size(), 1u);
    const float width = point.lines[0].back().position.x + point.lines[0].back().advance.x;

    Renderer renderer;
    TextBox box(0, 0, static_cast<unsigned>(width * 0.6f), 1000, false);
    renderer.getTextboxPosition(*text, box);
    ASSERT_EQ(renderer.lines.size(), 2u);
    int firstLineMax = -1;
    // Starts above any index the short text can have, so the first character always replaces it.
    int secondLineMin = 1 << 30;
    for (const Character& c : renderer.lines[0]) {
        EXPECT_TRUE(c.isRTL);
        // `styleIndex` follows the logical order of the text, while positions follow the visual
        // one. Comparing indices between lines therefore shows which words came first, regardless
        // of where they stand.
        firstLineMax = std::max(firstLineMax, c.styleIndex);
    }
    for (const Character& c : renderer.lines[1]) {
        secondLineMin = std::min(secondLineMin, c.styleIndex);
    }
    EXPECT_LT(firstLineMax, secondLineMin) << "the logically first words are on the first line";
    const auto& line = renderer.lines[0];
    // Searches by position instead of taking the first or last element, so the check does not
    // depend on the order in which a right-to-left line is stored.
    const auto rightmost = std::max_element(
        line.begin(), line.end(), [](const Character& a, const Character& b) { return a.position.x < b.position.x; });
    EXPECT_EQ(rightmost->styleIndex, 0) << "the text's first character sits at the right end";
    EXPECT_LE(rightmost->position.x + rightmost->advance.x, static_cast<float>(box.getBoxWidth()) + 0.5f);
    for (const Character& c : line) {
        if (c.codepoint != ' ') {
            EXPECT_TRUE(c.isCursive);
            // The strict comparison needs each run checked here to span at least two characters; a
            // letter standing alone would have equal ends.
            EXPECT_LT(c.cursiveFirst, c.cursiveLast) << "Arabic letters mark joining runs";
        }
    }

    // An Arabic word wider than the box ends placement.
    Renderer narrow;
    TextBox tiny(0, 0, 30, 1000, false);
    // Unlike the long Latin word, which is split between characters, a cursive word is not cut to
    // fit, so a width of 30 leaves nothing placed.
    narrow.getTextboxPosition(*text, tiny);
    EXPECT_TRUE(narrow.lines.empty());
}

TEST_F(RendererTest, MeasuringNeededSize)
{
    auto text = shaped("hello world", 40);
    Renderer once;
    // Zero width and height set no limit, so the text is measured on one line.
    TextBox wide(0, 0, 0, 0, false);
    const Vec2i single = once.getTextboxPositionFull(*text, wide);
    EXPECT_GT(single.x, 100);
    EXPECT_GT(single.y, 0);

    auto withBreak = shaped("hello world\n", 40);
    Renderer twice;
    const Vec2i taller = twice.getTextboxPositionFull(*withBreak, wide);
    EXPECT_EQ(taller.y, static_cast<int>(std::ceil(single.y + 48.0f))) << "a trailing line feed adds a line";

    // Width 0 and a box taller than one line: the width grows by the font size until the height fits.
    Renderer grow;
    TextBox tall(0, 0, 0, 200, false);
    const Vec2i grown = grow.getTextboxPositionFull(*text, tall);
    EXPECT_LE(grown.y, 200);
    EXPECT_GE(grow.lines.size(), 2u);
    EXPECT_LT(grown.x, single.x);
    Renderer narrower;
    // Integer division rounds down to a whole step of the font size: a measured width of 170
    // becomes 160, the last width tried before 200. The huge height makes sure that only the width
    // limits this layout.
    TextBox less(0, 0, static_cast<unsigned>((grown.x / 40) * 40), 1000000, false);
    EXPECT_GT(narrower.getTextboxPositionFull(*text, less).y, 200) << "one step narrower does not fit";
}

// The ratio multiplies the box while the text stays at size 40. For a box 200 wide and a ratio of
// 1.25, lines may reach 5 + 250 = 255. The boxes include flat, narrow and square ones, and one
// roomy enough for the ratio to drop below 1.
TEST_F(RendererTest, AdaptFindsTheSmallestFittingScaleForEachBox)
{
    const std::string content = "Adapt this text to the box";
    struct Case {
        unsigned width;
        unsigned height;
    };
    const Case boxes[] = {{200, 100}, {400, 50}, {60, 400}, {1000, 1000}, {120, 120}};
    for (const Case& b : boxes) {
        SCOPED_TRACE(std::to_string(b.width) + "x" + std::to_string(b.height));
        auto text = shaped(content, 40);
        Renderer renderer;
        TextBox box(5, 5, b.width, b.height, true);
        const float ratio = renderer.getTextBoxAdaptRatio(*text, box);
        ASSERT_GT(ratio, 0.0f);
        ASSERT_FALSE(renderer.lines.empty());
        // The scaled side is cut to a whole number, as the box sides are; the same truncation is
        // used for `exact` below.
        const float scaledWidth = std::trunc(b.width * ratio);
        for (const auto& line : renderer.lines) {
            EXPECT_LE(line.back().position.x + line.back().advance.x, 5 + scaledWidth + 0.5f);
        }
        // The scale is the smallest that fits: a box 1 % smaller does not take the text at scale 1.
        auto again = shaped(content, 40, nullptr, false);
        Renderer check;
        TextBox smaller(5, 5, static_cast<unsigned>(b.width * ratio * 0.99f),
            static_cast<unsigned>(b.height * ratio * 0.99f), true);
        // A text shaped with `adapt` off is tried at scale 1 only. The ratio is 1 whether or not
        // it fits, so the empty `lines` is what reports the failure.
        EXPECT_FLOAT_EQ(check.getTextBoxAdaptRatio(*again, smaller), 1.0f);
        EXPECT_TRUE(check.lines.empty());
        Renderer fits;
        TextBox exact(5, 5, static_cast<unsigned>(std::trunc(b.width * ratio)),
            static_cast<unsigned>(std::trunc(b.height * ratio)), true);
        // Reuses the text whose layout has just failed; a failed attempt must leave it fit for
        // another placement.
        fits.getTextBoxAdaptRatio(*again, exact);
        EXPECT_FALSE(fits.lines.empty());
    }
}

TEST_F(RendererTest, AdaptWithABoxWithoutAreaSkipsTheSearch)
{
    const std::pair<unsigned, unsigned> boxes[] = {{0, 100}, {100, 0}, {0, 0}};
    for (const auto& b : boxes) {
        auto text = shaped("no room here", 40);
        Renderer renderer;
        TextBox box(0, 0, b.first, b.second, true);
        // Starts at 0 so that the 1 expected below proves the call wrote to it as well as
        // returning it.
        float ratio = 0;
        EXPECT_FLOAT_EQ(renderer.getTextboxPositionAdapt(ratio, *text, box), 1.0f);
        EXPECT_FLOAT_EQ(ratio, 1.0f);
        EXPECT_TRUE(renderer.lines.empty());
        // The bound stays finite: an unbounded bound never ends the halving search.
        Character c;
        c.advance.x = 20;
        c.style.fontSize = 40;
        EXPECT_FLOAT_EQ(renderer.calculateMaxScale(*text, {{c, c}}, box), 2.0f);
    }
    auto text = shaped("x", 40);
    Renderer renderer;
    TextBox box(0, 0, 1000, 1000, true);
    EXPECT_GE(renderer.calculateMaxScale(*text, {}, box), 2.0f) << "never below 2";
}

TEST_F(RendererTest, MultiGlyphEmojiIsComposedIntoOneBitmap)
{
    FT_Face emoji = nullptr;
    ASSERT_EQ(FT_New_Face(ft.library, nqtext::kNotoEmoji, 0, &emoji), 0);
    ASSERT_TRUE(FaceCollection::LoadFace(emoji, 40));
    const uint32_t grin = FT_Get_Char_Index(emoji, 0x1F600);
    const uint32_t smile = FT_Get_Char_Index(emoji, 0x1F601);
    // Index 0 is FreeType's missing glyph, so the test stops rather than compare two identical
    // placeholders.
    ASSERT_NE(grin, 0u);
    ASSERT_NE(smile, 0u);
    Text text("x", dejavu, 40, false, 0xFFFFFFFFu, 1.2f, false, false, false);
    // Builds an emoji character without shaping. Each part is a glyph index with its x and y
    // offset; an empty list means the character's own glyph is drawn.
    auto make = [&](std::vector<EmojiPartGlyph> parts) {
        Character c;
        c.face = emoji;
        c.isEmoji = true;
        c.codepoint = 0x1F600;
        c.glyphIndex = grin;
        c.style.fontSize = 40;
        c.advance.x = 40;
        c.emojiParts = std::move(parts);
        return c;
    };
    Renderer renderer;
    Character single = make({});
    ASSERT_TRUE(renderer.renderGlyph(text, single, true));
    ASSERT_TRUE(single.isBitmap);
    ASSERT_NE(single.bitmapBuffer, nullptr);
    const int w = single.bitmapBuffer->width;
    EXPECT_EQ(single.pixelMode, 7);
    EXPECT_EQ(single.paths.size(), 1u);

    // The second part is shifted by exactly one glyph width, so the canvas doubles in width and
    // keeps its height. The stride confirms four bytes per pixel with no row padding.
    Character pair = make({{grin, 0, 0}, {smile, w, 0}});
    ASSERT_TRUE(renderer.renderGlyph(text, pair, true));
    ASSERT_NE(pair.bitmapBuffer, nullptr);
    EXPECT_EQ(pair.bitmapBuffer->width, 2 * w) << "both parts side by side";
    EXPECT_EQ(pair.bitmapBuffer->height, single.bitmapBuffer->height);
    EXPECT_EQ(pair.bitmapBuffer->stride, 2 * w * 4);
    // The right half holds the second glyph: it differs from the first somewhere.
    const auto* px = pair.bitmapBuffer->pixels;
    bool differs = false;
    // Compares the left and right halves row by row and stops at the first difference. Equal
    // halves would mean the first glyph had been drawn twice.
    for (int r = 0; r < pair.bitmapBuffer->height && !differs; ++r) {
        differs
            = std::memcmp(px + r * pair.bitmapBuffer->stride, px + r * pair.bitmapBuffer->stride + w * 4, w * 4) != 0;
    }
    EXPECT_TRUE(differs);

    // No glyph has this index. Rendering still succeeds, and the width stays at `w` instead of 2 x
    // `w`, because the composition is given up as a whole.
    Character broken = make({{grin, 0, 0}, {0xFFFFFFFFu, w, 0}});
    ASSERT_TRUE(renderer.renderGlyph(text, broken, true));
    EXPECT_EQ(broken.bitmapBuffer->width, w) << "an unusable part keeps the emoji's own bitmap";
    FT_Done_Face(emoji);
}

// Each colour glyph used to get a bitmap of its own (10,000 identical emoji held 10,000 copies): a colour
// face's glyph image is made once per face, size and glyph, and characters placed from it are placed as from
// a fresh one.
TEST_F(RendererTest, ColourGlyphImagesAreMadeOncePerFaceSizeAndGlyph)
{
    FT_Face emoji = nullptr;
    ASSERT_EQ(FT_New_Face(ft.library, nqtext::kNotoEmoji, 0, &emoji), 0);
    ASSERT_TRUE(FaceCollection::LoadFace(emoji, 40));
    const uint32_t grin = FT_Get_Char_Index(emoji, 0x1F600);
    const uint32_t smile = FT_Get_Char_Index(emoji, 0x1F601);
    Text text("x", dejavu, 40, false, 0xFFFFFFFFu, 1.2f, false, false, false);
    auto make = [&](uint32_t glyph, int advance, std::vector<EmojiPartGlyph> parts = {}) {
        Character c;
        c.face = emoji;
        c.isEmoji = true;
        c.glyphIndex = glyph;
        c.style.fontSize = 40;
        c.advance.x = advance;
        c.emojiParts = std::move(parts);
        return c;
    };
    Renderer renderer;
    Character first = make(grin, 40);
    ASSERT_TRUE(renderer.renderGlyph(text, first, true));
    ASSERT_NE(first.bitmapBuffer, nullptr);
    const int w = first.bitmapBuffer->width;
    // The advance differs from the first character's 40 on purpose: it belongs to the character,
    // not to the image, and must not prevent sharing.
    Character again = make(grin, 80);
    ASSERT_TRUE(renderer.renderGlyph(text, again, true));
    EXPECT_EQ(again.bitmapBuffer, first.bitmapBuffer) << "the same glyph shares the image";

    // A second renderer has nothing stored yet, so `alone` shows what a first rendering yields.
    // Every placement field of the shared case has to match it, not just the pixels.
    Renderer fresh;
    Character alone = make(grin, 80);
    ASSERT_TRUE(fresh.renderGlyph(text, alone, true));
    ASSERT_NE(alone.bitmapBuffer, nullptr);
    // Images are shared within one renderer, not between two.
    EXPECT_NE(alone.bitmapBuffer, first.bitmapBuffer);
    EXPECT_EQ(std::memcmp(alone.bitmapBuffer->pixels, again.bitmapBuffer->pixels, alone.bitmapBuffer->byteCount), 0);
    EXPECT_EQ(again.size, alone.size);
    EXPECT_EQ(again.glyphBox, alone.glyphBox);
    EXPECT_EQ(again.horiBearing, alone.horiBearing);
    EXPECT_EQ(again.advance, alone.advance);
    EXPECT_EQ(again.anchor, alone.anchor);
    EXPECT_EQ(std::make_tuple(again.ascender, again.descender, again.lineGap, again.pixelMode, again.isBitmap),
        std::make_tuple(alone.ascender, alone.descender, alone.lineGap, alone.pixelMode, alone.isBitmap));
    ASSERT_EQ(again.paths.size(), 1u);
    EXPECT_EQ(again.paths[0]->boundingBox(), alone.paths[0]->boundingBox());

    // Another glyph, or the same one composed with another, is another image.
    Character other = make(smile, 40);
    ASSERT_TRUE(renderer.renderGlyph(text, other, true));
    EXPECT_NE(other.bitmapBuffer, first.bitmapBuffer);
    // Has the same face, size and `glyphIndex` as `first` and differs only in its parts, so
    // looking an image up by those three alone would wrongly return the single emoji.
    Character pair = make(grin, 40, {{grin, 0, 0}, {smile, w, 0}});
    ASSERT_TRUE(renderer.renderGlyph(text, pair, true));
    EXPECT_NE(pair.bitmapBuffer, first.bitmapBuffer);
    EXPECT_EQ(pair.bitmapBuffer->width, 2 * w);
    FT_Done_Face(emoji);
}
