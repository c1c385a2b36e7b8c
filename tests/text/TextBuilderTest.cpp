#include "TextTestSupport.h"
#include "support/LogCapture.h"

#include "properties/TextDocument.h"
#include "text/TextBuilder.h"
#include "text/TextFontSource.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

using namespace NQVideoEngine::Core;

namespace {
// Loads the JSON into a copy of start, so the caller's builder is not changed. The copy
// constructor drops the count limit (see DocumentRoundTripAndCopy), so a maxCount set on start is
// back at 0xFFFFFFFF before the JSON is read.
TextBuilder fromJson(const std::string& json, const TextBuilder& start = TextBuilder())
{
    rapidjson::Document d;
    d.Parse(json.c_str());
    TextBuilder builder = start;
    builder.loadFromJson(d);
    return builder;
}
} // namespace

TEST(TextBuilderTest, NewBuilderDefaults)
{
    const TextBuilder b;
    const PerCharStyle& s = b.document.defaultStyle;
    EXPECT_EQ(s.presenceFlags, TextBuilder::kDefaultStyleFlags);
    EXPECT_EQ(s.fontSize, 40);
    EXPECT_EQ(s.fillColor, 0xFFFFFFFFu);
    EXPECT_EQ(s.strokeColor, 0xFF000000u);
    EXPECT_EQ(s.strokeWidth, 0.0f);
    EXPECT_EQ(s.strokeStyle, PerCharStyle::kFillOverStroke);
    EXPECT_FLOAT_EQ(b.lineSpace, 1.2f);
    EXPECT_EQ(b.maxCount, 0xFFFFFFFFu);
    EXPECT_TRUE(b.truncate);
    EXPECT_TRUE(b.document.pieces.empty());
}

// Line spacing that would not be finite is a logged error and the spacing stays as it was.
TEST(TextBuilderTest, NonFiniteLineSpacingKeepsTheSpacing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        std::function<void(TextBuilder&)> set;
    } cases[] = {
        {"scale NaN", [&](TextBuilder& b) { b.setLineSpaceOfScale(nan); }},
        {"scale infinite", [&](TextBuilder& b) { b.setLineSpaceOfScale(-inf); }},
        {"pixels over size 0",
            [](TextBuilder& b) {
                // The size must be 0 before the pixel spacing is set, because setLineSpace stores
                // pixels divided by the current font size: 30 / 0 is infinite.
                b.setFontSize(0);
                b.setLineSpace(30);
            }},
        {"0 pixels over size 0",
            [](TextBuilder& b) {
                // 0 / 0 is NaN, not infinity, so a test for infinity alone would let it through.
                b.setFontSize(0);
                b.setLineSpace(0);
            }},
        {"settings ratio past float", [](TextBuilder& b) {
             rapidjson::Document d;
             // 1e300 is a valid double, so it parses, but it lies beyond the float range (about
             // 3.4e38) and cannot become a finite lineSpace.
             d.Parse(R"({"line_h_r": 1e300})");
             b.loadFromJson(d);
         }},
        {"settings pixels over size 0", [](TextBuilder& b) {
             rapidjson::Document d;
             // The ratio uses the size from the same object, here 20 / 0, and not the size the
             // builder had before.
             d.Parse(R"({"size": 0, "line_height": 20})");
             b.loadFromJson(d);
         }},
        {"document", [&](TextBuilder& b) {
             TextDocument document = b.toDocument();
             document.lineSpacing = inf;
             b.setFromDocument(document);
         }},
    };
    for (const auto& c : cases) {
        TextBuilder b("ab");
        // 1.5 differs from the default of 1.2, so a fall back to the default would fail the check
        // too.
        b.setLineSpaceOfScale(1.5f);
        const std::string log = nqtest::captureLog([&] { c.set(b); });
        EXPECT_FLOAT_EQ(b.lineSpace, 1.5f) << c.name;
        EXPECT_NE(log.find("not finite"), std::string::npos) << c.name << ": " << log;
    }
}

TEST(TextBuilderTest, SettingsJsonTable)
{
    using S = PerCharStyle;
    struct Case {
        const char* json;
        std::function<void(const TextBuilder&)> check;
    };
    // Sizes round to whole numbers with halves away from zero: 20.5 becomes 21 and -20.5 becomes
    // -21. Line height in pixels becomes a ratio of the size, so 48 over size 20 is 2.4. An
    // editSize without a type, and a bound of three numbers, leave the box at zero width. A stroke
    // width of 0.05 counts as none, while 2.5 is kept as it is. full_font_path goes before
    // font_file, but a value that is not a string, such as 7, gives way to font_file.
    const Case cases[] = {
        {R"({"type":2,"editSize":[300,200],"area":[10,20,400,500]})",
            [](const TextBuilder& b) {
                // editSize goes before area: the box is 300 x 200, not 400 x 500, and the area's x
                // of 10 is not taken over either.
                EXPECT_EQ(b.boxWidth, 300u);
                EXPECT_EQ(b.boxHeight, 200u);
                EXPECT_EQ(b.boxX, 0);
                EXPECT_FALSE(b.boxFromArea);
            }},
        {R"({"type":2,"area":[10,20,400,500]})",
            [](const TextBuilder& b) {
                // With no editSize and a box that has no size yet, the area fills the box as x, y,
                // width, height, and boxFromArea is set.
                EXPECT_EQ(b.boxX, 10);
                EXPECT_EQ(b.boxY, 20);
                EXPECT_EQ(b.boxWidth, 400u);
                EXPECT_EQ(b.boxHeight, 500u);
                EXPECT_TRUE(b.boxFromArea);
            }},
        {R"({"bound":[1,2,3,4]})",
            [](const TextBuilder& b) {
                EXPECT_EQ(b.boxX, 1);
                EXPECT_EQ(b.boxY, 2);
                EXPECT_EQ(b.boxWidth, 3u);
                EXPECT_EQ(b.boxHeight, 4u);
            }},
        {R"({"editSize":[300,200]})", [](const TextBuilder& b) { EXPECT_EQ(b.boxWidth, 0u); }},
        {R"({"type":3,"bound":[1,2,3]})", [](const TextBuilder& b) { EXPECT_EQ(b.boxWidth, 0u); }},
        {R"({"type":2,"adapt":true})",
            [](const TextBuilder& b) {
                EXPECT_TRUE(b.adaptive);
                EXPECT_TRUE(b.standardLineSpace);
            }},
        {R"({"type":3,"adapt":true})",
            [](const TextBuilder& b) {
                EXPECT_TRUE(b.adaptive);
                EXPECT_FALSE(b.standardLineSpace);
            }},
        {R"({"size":20.5})", [](const TextBuilder& b) { EXPECT_EQ(b.document.defaultStyle.fontSize, 21); }},
        {R"({"size":-20.5})", [](const TextBuilder& b) { EXPECT_EQ(b.document.defaultStyle.fontSize, -21); }},
        {R"({"line_height":48,"size":40})", [](const TextBuilder& b) { EXPECT_FLOAT_EQ(b.lineSpace, 1.2f); }},
        {R"({"size":20,"line_height":48})", [](const TextBuilder& b) { EXPECT_FLOAT_EQ(b.lineSpace, 2.4f); }},
        {R"({"line_h_r":1.5,"line_h_s":true})",
            [](const TextBuilder& b) {
                EXPECT_FLOAT_EQ(b.lineSpace, 1.5f);
                EXPECT_TRUE(b.standardLineSpace);
            }},
        {R"({"width":0.05})", [](const TextBuilder& b) { EXPECT_EQ(b.document.defaultStyle.strokeWidth, 0.0f); }},
        {R"({"width":2.5})", [](const TextBuilder& b) { EXPECT_EQ(b.document.defaultStyle.strokeWidth, 2.5f); }},
        {R"({"strokeOverFill":true})",
            [](const TextBuilder& b) { EXPECT_EQ(b.document.defaultStyle.strokeStyle, S::kStrokeOverFill); }},
        {R"({"full_font_path":"/f/full.ttf","font_file":"/f/file.ttf"})",
            [](const TextBuilder& b) { EXPECT_EQ(b.document.defaultStyle.fontFile, "/f/full.ttf"); }},
        {R"({"font_file":"/f/file.ttf","full_font_path":7})",
            [](const TextBuilder& b) { EXPECT_EQ(b.document.defaultStyle.fontFile, "/f/file.ttf"); }},
        {R"({"default":"hi\nthere","max":5,"truncate":false,"character_space":30,"font":"Ps","font_family":"Fam",)"
         R"("font_style":"Bold","apply_fill":false,"fill":"#FF102030","stroke":"#80FFFFFF","strokeStyleAll":true,)"
         R"("align":2,"direction":1,"box_text":true,"faux_bold":true,"faux_italic":true})",
            [](const TextBuilder& b) {
                const PerCharStyle& s = b.document.defaultStyle;
                EXPECT_EQ(b.document.plainText(), "hi\nthere");
                EXPECT_EQ(b.maxCount, 5u);
                EXPECT_FALSE(b.truncate);
                EXPECT_EQ(s.tracking, 30);
                EXPECT_EQ(s.fontName, "Ps");
                EXPECT_EQ(s.fontFamily, "Fam");
                EXPECT_EQ(s.fontStyle, "Bold");
                EXPECT_FALSE(s.applyFill);
                EXPECT_EQ(s.fillColor, 0xFF102030u);
                EXPECT_EQ(s.strokeColor, 0x80FFFFFFu);
                EXPECT_TRUE(b.strokeStyleAll);
                EXPECT_EQ(b.alignment, TextBuilder::kAlignCentre);
                EXPECT_EQ(b.textDirection, TextBuilder::kVertical);
                EXPECT_EQ(b.textType, TextBuilder::kBoxText);
                EXPECT_TRUE(s.fauxBold && s.fauxItalic);
                // Loading a field must also set its presence bit. The mask keeps just the four
                // bits under test, so other flags do not disturb the comparison.
                EXPECT_EQ(s.presenceFlags & (S::kFontName | S::kFontFamily | S::kFontStyle | S::kFauxBold),
                    S::kFontName | S::kFontFamily | S::kFontStyle | S::kFauxBold);
            }},
        {R"({"box_text":0,"max":"5","fill":3,"align":1.5,"adapt":1,"default":false})",
            [](const TextBuilder& b) {
                // Values of the wrong JSON type are skipped and leave the defaults: a string for
                // max, a number for fill, a fraction for align and a number for adapt.
                EXPECT_EQ(b.textType, TextBuilder::kPointText);
                EXPECT_EQ(b.maxCount, 0xFFFFFFFFu);
                EXPECT_EQ(b.document.defaultStyle.fillColor, 0xFFFFFFFFu);
                EXPECT_EQ(b.alignment, 0);
                EXPECT_FALSE(b.adaptive);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        c.check(fromJson(c.json));
    }
    // Keys the object does not name keep their values.
    TextBuilder start;
    start.setTextBox(5, 6, 70, 80);
    const TextBuilder kept = fromJson(R"({"type":2,"area":[1,1,9,9]})", start);
    EXPECT_EQ(kept.boxWidth, 70u) << "an area does not replace a box that has a size";
    EXPECT_TRUE(kept.boxFromArea);
}

TEST(TextBuilderTest, DocumentRoundTripAndCopy)
{
    TextBuilder b("some text");
    b.setFontSize(50);
    b.setFontFromFile("/fonts/a.ttf", "", "Italic");
    b.document.defaultStyle.baselineShift = 4;
    b.document.defaultStyle.presenceFlags |= PerCharStyle::kBaselineShift;
    b.setTextType(TextBuilder::kBoxText);
    b.setTextBox(1, 2, 300, 400);
    // 75 pixels over the size of 50 set above gives the ratio 1.5 checked below; called before
    // setFontSize, it would be divided by another size.
    b.setLineSpace(75);
    b.setMaxCount(7);
    b.setAlignment(TextBuilder::kAlignEnd);
    b.setTextDirection(TextBuilder::kVertical);
    b.setAdaptive(true);
    b.setUpToMaxSize(true);
    b.setStandardLineSpace(true);
    b.setStrokeStyleAll(true);
    b.setCanvasSize(10, 20);
    EXPECT_FLOAT_EQ(b.lineSpace, 1.5f);

    const TextDocument d = b.toDocument();
    EXPECT_EQ(d.styledText.plainText(), "some text");
    EXPECT_EQ(d.styledText.defaultStyle.baselineShift, 0.0f);
    EXPECT_EQ(d.styledText.defaultStyle.presenceFlags & 0x7FFF, 0x7BFFu) << "all fields but the style package";
    EXPECT_EQ(d.boxType, TextBuilder::kBoxText);
    EXPECT_EQ(d.box.width, 300u);
    EXPECT_EQ(d.maxCount, 7u);
    EXPECT_EQ(d.alignment, TextBuilder::kAlignEnd);

    TextBuilder back;
    back.setFromDocument(d);
    EXPECT_EQ(back.document.plainText(), "some text");
    EXPECT_EQ(back.document.defaultStyle.fontSize, 50);
    EXPECT_EQ(back.document.defaultStyle.fontFile, "/fonts/a.ttf");
    EXPECT_EQ(back.document.defaultStyle.fontStyle, "Italic");
    EXPECT_EQ(back.boxX, 1);
    EXPECT_EQ(back.boxHeight, 400u);
    EXPECT_FLOAT_EQ(back.lineSpace, 1.5f);
    EXPECT_EQ(back.maxCount, 7u);
    EXPECT_EQ(back.textDirection, TextBuilder::kVertical);
    EXPECT_TRUE(back.adaptive && back.upToMaxSize && back.standardLineSpace && back.strokeStyleAll);
    EXPECT_EQ(back.canvasWidth, 0) << "the canvas is not carried";

    // Both are moved off their neutral value first, so that the copy can be seen to reset them.
    // The count limit depends on the way of duplicating: 7 came through the document above, but
    // the copy constructor goes back to 0xFFFFFFFF. The box and the text are copied.
    b.adaptRatio = 0.5f;
    b.layoutTransform = AffineT<float>(2, 0, 0, 0, 2, 0);
    const TextBuilder copy(b);
    EXPECT_EQ(copy.maxCount, 0xFFFFFFFFu) << "a copy has no count limit";
    EXPECT_FLOAT_EQ(copy.adaptRatio, 1.0f);
    EXPECT_FLOAT_EQ(copy.layoutTransform.a, 1.0f);
    EXPECT_EQ(copy.boxWidth, 300u);
    EXPECT_EQ(copy.document.plainText(), "some text");
    // Counts UTF-8 characters, not bytes: the string is 1 + 2 + 3 = 6 bytes long but holds 3
    // characters.
    EXPECT_EQ(TextBuilder::CharacterSize("a\xC3\xA9\xE4\xB8\xAD"), 3u);
    EXPECT_EQ(TextBuilder::CharacterSize(""), 0u);
}

TEST(TextBuilderTest, FontFilesFromSettingsOpenOnlyInFontFolders)
{
    nqtext::FreeTypeLibrary ft;
    TextFontLibrary fonts(ft.library);
    fonts.allowFolder("/usr/share/fonts/truetype/dejavu");
    fonts.setDefaultFile(nqtext::kDejaVuSans);
    const std::string folder = nqtext::workFolder("builderfonts");
    // The font is a real one that FreeType could read, so that its refusal comes from its folder,
    // which was not allowed.
    ASSERT_TRUE(nqtext::makeFont(folder + "/outside.ttf", nqtext::syntheticFontScript("", 700, true, "Outside")));

    const TextBuilder b = fromJson(R"({"font_file":")" + folder + R"(/outside.ttf"})");
    const PerCharStyle& s = b.document.defaultStyle;
    FT_Face face = TextBuilder::loadFontFaceFromFile(&fonts, s.fontFile, s.fontName, s.fontFamily, s.fontStyle);
    ASSERT_NE(face, nullptr) << "a refused file falls back to the default face";
    EXPECT_STREQ(face->family_name, "DejaVu Sans");
    EXPECT_EQ(fonts.faceCount(), 1);
    EXPECT_EQ(TextBuilder::loadFontFaceFromFile(nullptr, s.fontFile, "", "", ""), nullptr);
    // The default file is asked for by its path here, and the face already open has to come back.
    FT_Face again = TextBuilder::loadFontFaceFromFile(&fonts, nqtext::kDejaVuSans, "", "", "");
    EXPECT_EQ(again, face);
    EXPECT_EQ(fonts.faceCount(), 1) << "registered once";
}

TEST(TextBuilderTest, LayoutRecordFromACharacter)
{
    Character c;
    c.isEmoji = true;
    c.text = "x";
    c.styleIndex = 4;
    const TextBuilder::LayoutData3 record(c);
    EXPECT_TRUE(record.isEmojiCopy);
    EXPECT_EQ(record.text, "x");
    EXPECT_EQ(record.styleIndex, 4);
    EXPECT_EQ(record.fillShape, nullptr);
    EXPECT_TRUE(record.decorations.empty());
    const Character plain;
    EXPECT_EQ(plain.styleIndex, -1);
    EXPECT_FLOAT_EQ(plain.transform.a, 1.0f);
    EXPECT_EQ(plain.getBoundingBoxWithBoldAndItalic(40, false, false).width, plain.glyphBox.width);
    Character box;
    box.glyphBox = RectT<float>(0, -10, 10, 10);
    // At size 100 bold grows the 10 x 10 box by 2.66 on each side, to x -2.66, y -12.66 and 15.32
    // square. Italic then slants by 0.2 around y = 0: the bottom edge is at 2.66, so the left edge
    // moves to -2.66 - 0.2 * 2.66 = -3.192, and the width becomes 15.32 + 0.2 * 15.32 = 18.384.
    // Bold comes first, as the slant works on the grown height.
    const RectT<float> grown = box.getBoundingBoxWithBoldAndItalic(100, true, true);
    EXPECT_NEAR(grown.x, -2.66f - 0.2f * (-12.66f + 15.32f), 1e-4);
    EXPECT_NEAR(grown.width, 15.32f + 0.2f * 15.32f, 1e-4);
}
