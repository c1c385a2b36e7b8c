/*
 * Renders small text templates through the engine and judges the result by its pixels. A JSON
 * string is written as jx.json into a folder, a Config loads that folder, a RenderContext is set
 * to one time, and the DrawnFrame read from it is reduced to an Ink: the bounds and number of
 * pixels that a colour test accepts. The tests then compare those bounds with the layer position,
 * or compare two Inks drawn with different alignment, fonts or animators. The title card test does
 * the same steps by hand on an example folder.
 */
#include "core/TimeUnit.h"
#include "runtime/RenderContext.h"
#include "support/DrawnFrame.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

using namespace NQVideoEngine::Core;

namespace {

// A 320 x 120 JX2 template of one text layer at (160, 80) with the given document.
std::string documentTemplate(const std::string& document, const std::string& extraTextProperties = "")
{
    // Both arguments are pasted in as raw JSON. The document becomes the value of "v", and
    // extraTextProperties follows the closing brace of the text document inside the same "gs"
    // array, so a non-empty one has to begin with a comma.
    return R"({"config_v": 3, "type": 1, "fps": 30, "size": [320, 120], "duration": 30, "main": "main",
  "comps": [{"name": "main", "id": 1, "fps": 30, "duration": 30, "size": [320, 120], "layers": [
    {"l": 3, "f": 7, "a": 1, "s": "title", "r": [0.0, 0.0, 1.0],
     "ss": {"m": "ADBE Text Layer", "g": 1, "gs": [
       {"m": "ADBE Transform Group", "g": 1, "gs": [
         {"m": "ADBE Anchor Point", "g": 0, "t": 1, "v": [0, 0, 0]},
         {"m": "ADBE Position", "g": 0, "t": 1, "v": [160, 80, 0]}]},
       {"m": "ADBE Text Properties", "g": 1, "gs": [
         {"m": "ADBE Text Document", "g": 0, "t": 12, "v": )"
        + document + "}" + extraTextProperties + R"(]}]}}]}],
  "assets": [{"key": "title", "type": 6, "name": "title", "size": [320, 120]}]})";
}

// The template of one red text layer at (160, 80).
std::string textTemplate(int alignment, const std::string& extraTextProperties)
{
    // The fill #FFFF0000 has its alpha byte first, so it is opaque red, which the default colour
    // test isRed accepts. The caller's alignment number goes into "al" unchanged.
    return documentTemplate(R"({"c": "HIH", "s": 40, "fi": "#FFFF0000", "f": "DejaVuSans", "al": )"
            + std::to_string(alignment) + "}",
        extraTextProperties);
}

// The bounds start inverted, so the first counted pixel sets all four through min and max. With no
// pixel counted, maxX - minX is a huge negative number, so a test has to check count before it
// relies on an extent.
struct Ink {
    int minX = 1 << 30;
    int maxX = -1;
    int minY = 1 << 30;
    int maxY = -1;
    int count = 0;
};

bool isRed(const std::vector<int>& p)
{
    // The size is tested first, so a pixel without four channels is rejected before it is indexed.
    // White fails too, because its green and blue are not below 100.
    return p.size() == 4 && p[0] > 160 && p[1] < 100 && p[2] < 100;
}

bool isYellow(const std::vector<int>& p)
{
    return p.size() == 4 && p[3] > 200 && p[0] > 180 && p[1] > 120 && p[2] < 90;
}

// Opaque and far from grey.
bool isColoured(const std::vector<int>& p)
{
    // The spread between the largest and smallest channel stands for colour: (255, 200, 40) gives
    // 215 and counts, while white or a grey gives 0 and does not.
    return p.size() == 4 && p[3] > 200 && std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60;
}

// Bounds are inclusive pixel indices, so a shape covering columns 10 to 19 gives maxX - minX = 9
// although it is 10 pixels wide.
Ink inkOf(const nqtest::DrawnFrame& frame, bool (*counts)(const std::vector<int>&) = isRed)
{
    Ink ink;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const std::vector<int> p = frame.pixel(x, y);
            if (counts(p)) {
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

using TextLayerTemplateTest = nqtest::GLTest;

// The ink of the template's frame at 0.5 s, with the template in folder.
Ink drawTemplateIn(const std::string& folder, const std::string& json, bool (*counts)(const std::vector<int>&) = isRed)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Config reads the folder. A jx.json from an earlier call in the same folder is overwritten.
    std::ofstream(folder + "/jx.json") << json;
    Config config(folder, false);
    // These checks are EXPECT and not ASSERT because a fatal gtest assertion can only be used in a
    // function returning void, and this one returns an Ink.
    EXPECT_TRUE(config.isValid());
    // The player is given a pointer to config, so config is declared first and is destroyed after
    // it.
    RenderContext player(&config, false, 0, -1);
    EXPECT_TRUE(player.isValid());
    player.setCurrentCompTime(TimeUnit(0.5, 30.0));
    const nqtest::DrawnFrame frame(player);
    EXPECT_TRUE(frame.hasSize(320, 120));
    const Ink ink = inkOf(frame, counts);
    player.unprepare();
    return ink;
}

Ink drawTemplate(const std::string& json, bool (*counts)(const std::vector<int>&) = isRed)
{
    // The folder is deleted when dir goes out of scope, which is after the Ink has been computed.
    // Ink holds plain numbers, so nothing returned depends on the folder.
    QTemporaryDir dir;
    return drawTemplateIn(dir.path().toStdString(), json, counts);
}

bool copyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    // Inserting a stream buffer sets the fail bit of out when no character is copied, so an empty
    // source makes the function return false, as does a source that could not be opened.
    out << in.rdbuf();
    return in.good() && out.good();
}

const char* const kDejaVuSerifBold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";

TEST_F(TextLayerTemplateTest, Jx2TextLayerShowsItsCharactersWhereItsAlignmentPutsThem)
{
    struct Case {
        int alignment;
        const char* name;
    };
    // The alignment numbers do not follow the visual order: 1 is the end and 2 is the centre.
    const Case cases[] = {{0, "start"}, {2, "centre"}, {1, "end"}};
    for (const Case& c : cases) {
        const Ink ink = drawTemplate(textTemplate(c.alignment, ""));
        ASSERT_GT(ink.count, 300) << c.name << ": the glyphs are drawn";
        // The baseline is at y = 80, so the lowest row of letters standing on it is row 79.
        EXPECT_NEAR(ink.maxY, 79, 2) << c.name << ": on the baseline at the layer position";
        EXPECT_NEAR(ink.maxY - ink.minY, 29, 3) << c.name << ": 40-pixel capitals";
        if (c.alignment == 0) {
            // The H keeps a few empty pixels at its sides, so ink begins near 163 and not at 160.
            // For end alignment the same gap puts the last column near 157.
            EXPECT_NEAR(ink.minX, 163, 4) << c.name;
        } else if (c.alignment == 1) {
            EXPECT_NEAR(ink.maxX, 157, 4) << c.name;
        } else {
            EXPECT_NEAR(0.5 * (ink.minX + ink.maxX), 160, 3) << c.name;
        }
    }
}

TEST_F(TextLayerTemplateTest, Jx2TextAnimatorMovesTheCharacters)
{
    // An animator of the template: position (0, -30) for every character.
    const std::string animator = R"(,
      {"m": "ADBE Text Animators", "g": 2, "gs": [
        {"m": "ADBE Text Animator", "g": 1, "i": 1, "gs": [
          {"m": "ADBE Text Selectors", "g": 2, "gs": [{"m": "ADBE Text Selector", "g": 1, "i": 1, "gs": []}]},
          {"m": "ADBE Text Animator Properties", "g": 1, "gs": [
            {"m": "ADBE Text Position 3D", "g": 0, "t": 1, "v": [0, -30, 0]}]}]}]})";
    // The two templates differ only in the animator. Since y grows downwards, -30 lifts the text
    // by 30 rows, and the columns have to stay exactly the same.
    const Ink still = drawTemplate(textTemplate(0, ""));
    const Ink moved = drawTemplate(textTemplate(0, animator));
    ASSERT_GT(moved.count, 300);
    EXPECT_NEAR(moved.maxY, still.maxY - 30, 1);
    EXPECT_EQ(moved.minX, still.minX);
}

TEST_F(TextLayerTemplateTest, Jx2TextRunsAlongTheMaskItsPathOptionsName)
{
    // A mask of mode none (index 1) running straight down through the layer, chosen by the path options.
    const std::string masks = R"(
      {"m": "ADBE Mask Parade", "g": 2, "gs": [
        {"m": "ADBE Mask Atom", "g": 1, "i": 0, "mm": 0, "mid": 1, "gs": [
          {"m": "ADBE Mask Shape", "g": 0, "t": 11,
           "v": {"v": [0, -60, 0, 40], "i": [0, 0, 0, 0], "o": [0, 0, 0, 0], "c": false}}]}]},)";
    const std::string pathOptions = R"(,
      {"m": "ADBE Text Path Options", "g": 1, "gs": [{"m": "ADBE Text Path", "g": 0, "t": 10, "v": 1}]})";
    std::string json = textTemplate(0, pathOptions);
    const std::string anchor = R"({"m": "ADBE Transform Group")";
    // The masks go in front of the transform group as a sibling in the layer's "gs" array, which
    // is why their text ends with a comma. If the anchor text were not found, insert would throw
    // on the npos position.
    json.insert(json.find(anchor), masks);
    const Ink along = drawTemplate(json);
    ASSERT_GT(along.count, 300);
    EXPECT_GT(along.maxY - along.minY, 2 * (along.maxX - along.minX)) << "a column down the mask";
}

TEST_F(TextLayerTemplateTest, ExampleTitleCardShowsItsCentredTitle)
{
    Config config(std::string(NQ_SOURCE_DIR) + "/examples/title_card", false);
    ASSERT_TRUE(config.isValid());
    RenderContext player(&config, false, 0, -1);
    ASSERT_TRUE(player.isValid());
    player.setCurrentCompTime(TimeUnit(2.5, 30.0));
    const nqtest::DrawnFrame frame(player);
    ASSERT_TRUE(frame.hasSize(1280, 720));
    // White 48-pixel text centred on (640, 560) over the dark backdrop.
    Ink white;
    // Only rows 480 to 599 are scanned, so white pixels elsewhere in the frame do not count. minY
    // is not updated here and keeps its start value.
    for (int y = 480; y < 600; ++y) {
        for (int x = 0; x < 1280; ++x) {
            const std::vector<int> p = frame.pixel(x, y);
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                white.minX = std::min(white.minX, x);
                white.maxX = std::max(white.maxX, x);
                white.maxY = std::max(white.maxY, y);
                ++white.count;
            }
        }
    }
    player.unprepare();
    EXPECT_GT(white.count, 3000);
    EXPECT_NEAR(0.5 * (white.minX + white.maxX), 640, 4);
    EXPECT_GT(white.maxX - white.minX, 500);
    EXPECT_NEAR(white.maxY, 570, 6) << "the descender of the g below the baseline at 560";
}

} // namespace

// A font file of the template folder draws the text, named relative to the folder, by absolute path or with
// its family and style; a font file outside the allowed folders is refused and the default face draws.
TEST_F(TextLayerTemplateTest, TemplateFontFilesDrawTheirText)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    ASSERT_EQ(QDir(dir.path()).mkpath("fonts"), true);
    ASSERT_TRUE(copyFile(kDejaVuSerifBold, folder + "/fonts/heavy.ttf"));
    QTemporaryDir elsewhere;
    const std::string outside = elsewhere.path().toStdString() + "/outside.ttf";
    ASSERT_TRUE(copyFile(kDejaVuSerifBold, outside));

    // The font keys are placed inside the document object after "fi", so a non-empty string begins
    // with a comma. An empty one leaves the text without any font key.
    auto document = [](const std::string& fontKeys) {
        return documentTemplate(R"({"c": "HIH", "s": 40, "fi": "#FFFF0000")" + fontKeys + "}");
    };
    const Ink plain = drawTemplateIn(folder, document(""));
    ASSERT_GT(plain.count, 300);
    const Ink relative = drawTemplateIn(folder, document(R"(, "ff": "fonts/heavy.ttf")"));
    // The product is taken before the integer division, so a plain count of 1000 requires more
    // than 1250.
    EXPECT_GT(relative.count, plain.count * 5 / 4) << "the heavy face draws more ink than the default face";
    const std::string absolute = folder + "/fonts/heavy.ttf";
    // Each entry reaches the same copied font by another route, so ink count and width must equal
    // those of the relative path exactly, with no tolerance.
    const struct {
        const char* name;
        std::string keys;
    } same[] = {
        {"absolute path", R"(, "ff": ")" + absolute + R"(")"},
        {"family and style", R"(, "ff": ")" + absolute + R"(", "fm": "DejaVu Serif", "fs": "Bold")"},
        {"family and style alone", R"(, "fm": "DejaVu Serif", "fs": "Bold")"},
        {"PostScript name alone", R"(, "f": "DejaVuSerif-Bold")"},
    };
    for (const auto& c : same) {
        const Ink ink = drawTemplateIn(folder, document(c.keys));
        EXPECT_EQ(ink.count, relative.count) << c.name;
        EXPECT_EQ(ink.maxX - ink.minX, relative.maxX - relative.minX) << c.name;
    }

    // A font only the template folder has, named by its family alone, draws its solid blocks.
    ASSERT_TRUE(
        copyFile(std::string(NQ_SOURCE_DIR) + "/tests/data/fonts/NQBlock-Heavy.ttf", folder + "/fonts/block.ttf"));
    const Ink blocks = drawTemplateIn(folder, document(R"(, "fm": "NQ Block")"));
    // Its H and I are solid blocks 0.7 em high, 0.7 and 0.3 em wide: 28 x (28 + 12 + 28) pixels at 40 pixels.
    EXPECT_NEAR(blocks.count, 28 * (28 + 12 + 28), 40) << "the block face draws";
    // Adding 1 turns the difference of inclusive rows into a row count: 0.7 em at 40 pixels is 28
    // rows.
    EXPECT_NEAR(blocks.maxY - blocks.minY + 1, 28, 1);

    Ink refused;
    const std::string log = nqtest::captureLog(
        [&] { refused = drawTemplateIn(folder, document(R"(, "ff": ")" + outside + R"(")")); });
    // An equal count tells the faces apart here, because the file outside holds the same heavy
    // font that drew over a quarter more ink above.
    EXPECT_EQ(refused.count, plain.count) << "the default face draws";
    EXPECT_NE(log.find("outside the font folders"), std::string::npos) << log;
}

// Text that names no font is drawn in a proportional face, and emoji in colour.
TEST_F(TextLayerTemplateTest, TextWithoutAFontIsProportionalAndEmojiHaveColour)
{
    // Both strings have four characters, so a fixed-width face would give them similar extents.
    // Requiring more than double the width shows that advances differ by letter.
    const Ink narrow = drawTemplate(documentTemplate(R"({"c": "iiii", "s": 40, "fi": "#FFFF0000"})"));
    const Ink wide = drawTemplate(documentTemplate(R"({"c": "WWWW", "s": 40, "fi": "#FFFF0000"})"));
    ASSERT_GT(narrow.count, 50);
    ASSERT_GT(wide.count, 50);
    EXPECT_GT(wide.maxX - wide.minX, 2 * (narrow.maxX - narrow.minX));

    // The fill is white, so yellow pixels can only come from the glyphs' own colours. The literal
    // is split before the "a" because a hex escape would otherwise take that letter as another
    // digit.
    const Ink lemons = drawTemplate(
        documentTemplate("{\"c\": \"\xF0\x9F\x8D\x8B" "a\xF0\x9F\x8D\x8B\", \"s\": 40, \"fi\": \"#FFFFFFFF\"}"),
        isYellow);
    EXPECT_GT(lemons.count, 200) << "the colour bitmaps are drawn";

    // Emoji the default face has outlines for are drawn from the colour face too when their presentation is
    // emoji: by default, or with VS16. A heart without it is a text character in the fill colour.
    const Ink grins = drawTemplate(
        documentTemplate("{\"c\": \"\xF0\x9F\x98\x80\xF0\x9F\x98\x82\", \"s\": 40, \"fi\": \"#FFFFFFFF\"}"),
        isYellow);
    EXPECT_GT(grins.count, 200) << "the faces are drawn in colour";
    const Ink heart = drawTemplate(
        documentTemplate("{\"c\": \"\xE2\x9D\xA4\xEF\xB8\x8F\", \"s\": 40, \"fi\": \"#FFFFFFFF\"}"));
    EXPECT_GT(heart.count, 200) << "the heart with VS16 is red";
    const Ink textHeart
        = drawTemplate(documentTemplate("{\"c\": \"\xE2\x9D\xA4\", \"s\": 40, \"fi\": \"#FFFFFFFF\"}"));
    EXPECT_EQ(textHeart.count, 0) << "the heart alone is white";

    // A keycap is drawn as the emoji, not as a white digit.
    const Ink keycap = drawTemplate(
        documentTemplate("{\"c\": \"1\xEF\xB8\x8F\xE2\x83\xA3\", \"s\": 40, \"fi\": \"#FFFFFFFF\"}"), isColoured);
    EXPECT_GT(keycap.count, 200) << "the keycap is drawn in colour";
    const Ink digit = drawTemplate(documentTemplate("{\"c\": \"1\", \"s\": 40, \"fi\": \"#FFFFFFFF\"}"), isColoured);
    EXPECT_EQ(digit.count, 0) << "the digit alone is white";
}
