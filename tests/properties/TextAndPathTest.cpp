/*
 * Reads paths, styled texts and text documents from JSON and checks the fields that result, the
 * JSON written back, and how values are compared and blended. A TextDocument holds a StyledText,
 * which consists of a default style and pieces of text with their own overrides. The short
 * document keys fill the default style, while "sp" brings a whole styled text, and keys take
 * effect in the order they are read. Round trips are compared as written strings, so key order and
 * number format count as well.
 */
#include "PropertyTestUtil.h"

#include "properties/PLPathData.h"
#include "properties/StyledText.h"
#include "properties/TextDocument.h"

#include <gtest/gtest.h>

#include <string>

using namespace NQVideoEngine::Core;
using nqtest::jsonValue;
using nqtest::parse;

TEST(PLPathDataTest, JsonRoundTripAndEquality)
{
    // The six numbers of a point are the in tangent, the point itself and the out tangent, each as
    // x and y.
    const char* text = R"({"close":true,"points":[[-1.0,0.0,10.0,20.0,1.0,0.5],[0.0,0.0,30.0,40.0,0.0,0.0]],)"
                       R"("commands":[1,0]})";
    PLPathData path;
    path.fromJson(parse(text));
    ASSERT_EQ(path.points.size(), 2u);
    EXPECT_EQ(path.points[0].point, Vec2T<double>(10, 20));
    EXPECT_EQ(path.points[0].inTangent, Vec2T<double>(-1, 0));
    EXPECT_EQ(path.points[0].outTangent, Vec2T<double>(1, 0.5));
    EXPECT_TRUE(path.closed);
    EXPECT_EQ(jsonValue(path), text);

    PLPathData other = path;
    other.commands = {0, 0};
    EXPECT_TRUE(other == path) << "command bytes are not compared";
    other.closed = false;
    EXPECT_FALSE(other == path);
    // Starts again from an equal path, since closed and the commands were changed above.
    other = path;
    // The original coordinate is 0, so the difference is the value itself: 2e-6 exceeds the
    // tolerance, 5e-7 stays within it.
    other.points[1].inTangent.y = 2e-6;
    EXPECT_FALSE(other == path);
    other.points[1].inTangent.y = 5e-7;
    EXPECT_TRUE(other == path) << "coordinates within 1e-6 are equal";
}

TEST(PLPathDataTest, LerpBlendsPointsAndDerivesCommands)
{
    PLPathData a;
    // The initialiser order is point, in tangent, out tangent, which differs from the order in the
    // JSON. No commands are set here, because Lerp works them out from the blended points.
    a.points = {{{0, 0}, {0, 0}, {0, 0}}, {{10, 0}, {0, 0}, {4, 0}}, {{20, 0}, {0, 0}, {0, 0}}};
    a.closed = true;
    PLPathData b = a;
    b.points[0].point = {0, 10};
    b.points[1].outTangent = {0, 0};
    b.closed = false;

    // The factor is the share of b: y goes from 0 to 10 and gives 2.5, the out tangent from 4 to 0
    // and gives 3.
    const PLPathData mid = PLPathData::Lerp(a, b, 0.25f);
    ASSERT_EQ(mid.points.size(), 3u);
    EXPECT_EQ(mid.points[0].point, Vec2T<double>(0, 2.5));
    EXPECT_EQ(mid.points[1].outTangent, Vec2T<double>(3, 0));
    EXPECT_TRUE(mid.closed) << "closed follows the first path";
    // One command per segment; the third point follows a point with an out tangent: it is reached by a curve.
    EXPECT_EQ(mid.commands, (std::vector<uint8_t>{0, 1}));

    b.points.pop_back();
    // Paths with different numbers of points are not blended. The result is an empty, open path,
    // although a itself is closed.
    const PLPathData none = PLPathData::Lerp(a, b, 0.5f);
    EXPECT_TRUE(none.points.empty());
    EXPECT_FALSE(none.closed);
}

TEST(StyledTextTest, RunsSplitByCodePointsAndWriteBack)
{
    // Two code points of two and three bytes, then ASCII.
    const std::string text = "\xC3\xA9\xE4\xB8\xAD"
                             "ab";
    const std::string json = R"({"c":")" + text
        + R"(","d":{"s":30,"fi":"#FF336699"},"sp":[{"l":2,"fb":true},)"
          R"({"l":1,"cs":-5,"sf":true,"f":"Sans"}]})";
    // Run lengths count code points, not bytes. The first run of 2 takes five bytes, the second
    // takes "a", and "b" remains for a third piece.
    StyledText styled;
    styled.fromJson(parse(json));
    ASSERT_EQ(styled.pieces.size(), 3u) << "text left after the runs keeps the default style";
    EXPECT_EQ(styled.pieces[0].text, "\xC3\xA9\xE4\xB8\xAD");
    EXPECT_EQ(styled.pieces[1].text, "a");
    EXPECT_EQ(styled.pieces[2].text, "b");
    // presenceFlags records which fields a piece sets itself; 0 means that it overrides nothing.
    EXPECT_EQ(styled.pieces[2].style.presenceFlags, 0u);
    EXPECT_TRUE(styled.pieces[0].style.has(PerCharStyle::kFauxBold));
    EXPECT_EQ(styled.pieces[1].style.tracking, -5);
    EXPECT_EQ(styled.pieces[1].style.strokeStyle, PerCharStyle::kStrokeOverFill);
    EXPECT_EQ(styled.defaultStyle.fontSize, 30);
    EXPECT_EQ(styled.defaultStyle.fillColor, 0xFF336699u);
    EXPECT_EQ(styled.plainText(), text);
    // The text left over comes back as a run of its own, {"l":1}, so the writer adds a run that
    // the input did not have.
    EXPECT_EQ(jsonValue(styled),
        R"({"c":")" + text
            + R"(","d":{"s":30,"fi":"#FF336699"},"sp":[{"l":2,"fb":true},)"
              R"({"l":1,"cs":-5,"sf":true},{"l":1}]})")
        << "font keys of a run are not read";

    // Runs longer than the text, without a length or of the wrong shape take what there is or are skipped.
    StyledText odd;
    // The length given as a string, the bare 3 and the length 0 yield no piece. The length 1e12 is
    // cut to the three characters there are, after which the last run finds nothing to take.
    odd.fromJson(parse(R"({"c":"abc","sp":[{"l":"2"},3,{"l":0},{"l":1e12,"it":true},{"l":1}]})"));
    ASSERT_EQ(odd.pieces.size(), 1u);
    EXPECT_EQ(odd.pieces[0].text, "abc");
    EXPECT_TRUE(odd.pieces[0].style.fauxItalic);

    // Replaces the text with a single piece and turns CR LF into LF. An empty text leaves no piece
    // at all, not one empty piece.
    odd.setPlainText("x\r\ny");
    ASSERT_EQ(odd.pieces.size(), 1u);
    EXPECT_EQ(odd.pieces[0].text, "x\ny");
    odd.setPlainText("");
    EXPECT_TRUE(odd.pieces.empty());
}

TEST(TextDocumentTest, DefaultJson)
{
    // The line spacing is the float 1.2 widened to double, in the digits of rapidjson's double writer.
    EXPECT_EQ(jsonValue(TextDocument()),
        R"({"bt":0,"bx":[0,0,0,0],"ls":1.2000000476837159,"m":1000,"d":0,"al":0,"sfa":true,"a":false,)"
        R"("u":false,"sls":false,"sp":{"c":"","sp":[]}})")
        << "a default style without fields is not written";
}

TEST(TextDocumentTest, ReadingTable)
{
    struct Case {
        const char* json;
        // The rows look at different fields, so each brings its own check.
        std::function<void(const TextDocument&)> check;
    };
    // "lh" is a line height that is divided by the font size known when the key is read. After
    // "s":30 it gives 60 / 30 = 2.0; before it, 1.5, as a size of 40 would. With a size of 0 no
    // division takes place and the default 1.2 stays. Types are strict in places: "bt" takes the
    // integer 1 but not 1.0, and "bx" is ignored when it has three entries or one of them is a
    // string.
    const Case cases[] = {
        {R"({"c":"hi","s":30})",
            [](const TextDocument& d) {
                // "c" makes one piece without overrides, while "s" goes to the default style and
                // sets its presence bit.
                ASSERT_EQ(d.styledText.pieces.size(), 1u);
                EXPECT_EQ(d.styledText.pieces[0].text, "hi");
                EXPECT_EQ(d.styledText.pieces[0].style.presenceFlags, 0u);
                EXPECT_EQ(d.styledText.defaultStyle.fontSize, 30);
                EXPECT_TRUE(d.styledText.defaultStyle.has(PerCharStyle::kSize));
            }},
        {R"({"sp":{"c":"ab","sp":[{"l":1,"fb":true}]},"c":"xyz"})",
            [](const TextDocument& d) {
                ASSERT_EQ(d.styledText.pieces.size(), 1u) << "\"c\" drops the runs read from \"sp\"";
                EXPECT_EQ(d.styledText.plainText(), "xyz");
            }},
        {R"({"lh":60,"s":30})", [](const TextDocument& d) { EXPECT_FLOAT_EQ(d.lineSpacing, 1.5f); }},
        {R"({"s":30,"lh":60})", [](const TextDocument& d) { EXPECT_FLOAT_EQ(d.lineSpacing, 2.0f); }},
        {R"({"lh":60,"ls":1.5})", [](const TextDocument& d) { EXPECT_FLOAT_EQ(d.lineSpacing, 1.5f); }},
        {R"({"s":0,"lh":60})", [](const TextDocument& d) { EXPECT_FLOAT_EQ(d.lineSpacing, 1.2f); }},
        {R"({"bt":1.0})", [](const TextDocument& d) { EXPECT_EQ(d.boxType, 0); }},
        {R"({"bt":1})", [](const TextDocument& d) { EXPECT_EQ(d.boxType, 1); }},
        {R"({"bx":[1,2,3]})", [](const TextDocument& d) { EXPECT_EQ(d.box.width, 0u); }},
        {R"({"bx":[1,2,"3",4]})", [](const TextDocument& d) { EXPECT_EQ(d.box.x, 0); }},
        {R"({"bx":[-1,2.7,-3,1e20]})",
            [](const TextDocument& d) {
                // Position entries keep their sign and lose their fraction, 2.7 becoming 2. Width
                // and height are unsigned, so -3 is raised to 0 and 1e20 is held at the 32-bit
                // maximum.
                EXPECT_EQ(d.box.x, -1);
                EXPECT_EQ(d.box.y, 2);
                EXPECT_EQ(d.box.width, 0u);
                EXPECT_EQ(d.box.height, 0xFFFFFFFFu);
            }},
        {R"({"sf":true})", [](const TextDocument& d) { EXPECT_EQ(d.styledText.defaultStyle.strokeStyle, 0); }},
        {R"({"sf":false})", [](const TextDocument& d) { EXPECT_EQ(d.styledText.defaultStyle.strokeStyle, 1); }},
        {R"({"s":1e30,"cs":-2.9,"m":-4,"d":1.9,"al":2})",
            [](const TextDocument& d) {
                // The same limits hold for single numbers: 1e30 stops at the largest int, -2.9
                // truncates to -2, the unsigned count turns -4 into 0, and 1.9 becomes 1.
                EXPECT_EQ(d.styledText.defaultStyle.fontSize, 2147483647);
                EXPECT_EQ(d.styledText.defaultStyle.tracking, -2);
                EXPECT_EQ(d.maxCount, 0u);
                EXPECT_EQ(d.direction, 1);
                EXPECT_EQ(d.alignment, 2);
            }},
        {R"({"fi":"#80FF0000","st":"#00FF00","w":2.5,"af":false,"bs":-3,"fb":true,"it":true,"ff":"a.ttf",)"
         R"("fm":"Fam","fs":"Bold","f":"Fam-Bold","pk":"ignored","sfa":false,"a":true,"u":true,"sls":true})",
            [](const TextDocument& d) {
                const PerCharStyle& s = d.styledText.defaultStyle;
                // Colours put alpha first. Six digits carry no alpha and get FF, so #00FF00
                // becomes 0xFF00FF00.
                EXPECT_EQ(s.fillColor, 0x80FF0000u);
                EXPECT_EQ(s.strokeColor, 0xFF00FF00u);
                EXPECT_EQ(s.strokeWidth, 2.5f);
                EXPECT_FALSE(s.applyFill);
                EXPECT_EQ(s.baselineShift, -3.0f);
                EXPECT_TRUE(s.fauxBold && s.fauxItalic);
                // Joining the four fields shows in one check that each key reached its own field.
                EXPECT_EQ(s.fontFile + s.fontFamily + s.fontStyle + s.fontName, "a.ttfFamBoldFam-Bold");
                EXPECT_FALSE(s.has(PerCharStyle::kStylePackage)) << "pk is no document key";
                EXPECT_FALSE(d.strokeStyleAll);
                EXPECT_TRUE(d.adaptive && d.upToMaxSize && d.standardLineSpace);
            }},
        {R"({"c":1,"s":"30","fb":1,"sp":[1],"ls":"2"})",
            [](const TextDocument& d) {
                // Compares with the JSON of an untouched document, which covers the written fields
                // at once instead of one by one.
                EXPECT_EQ(nqtest::jsonValue(d), nqtest::jsonValue(TextDocument())) << "wrong types are skipped";
            }},
        {R"([1,2])", [](const TextDocument& d) { EXPECT_EQ(nqtest::jsonValue(d), nqtest::jsonValue(TextDocument())); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new document for each row keeps values from one row out of the next.
        TextDocument doc;
        doc.fromJson(parse(c.json));
        c.check(doc);
    }
}

TEST(TextDocumentTest, WrittenDocumentsReadBackEqual)
{
    TextDocument doc;
    // The run lengths 2 and 3 cover "hello" exactly, so reading back leaves no extra piece.
    doc.fromJson(
        parse(R"({"bt":1,"bx":[5,-6,300,200],"ls":1.5,"m":12,"d":1,"al":2,"sfa":false,"a":true,)"
              R"("sp":{"c":"hello","d":{"s":24,"st":"#FF112233","w":1.5},"sp":[{"l":2,"it":true},{"l":3}]}})"));
    const std::string written = jsonValue(doc);
    TextDocument back;
    back.fromJson(parse(written));
    EXPECT_EQ(jsonValue(back), written);
    // Starts as true, so the check below also shows that hasDifference resets it when the
    // documents are equal.
    bool layout = true;
    EXPECT_FALSE(back.hasDifference(doc, layout));
    EXPECT_FALSE(layout);
}

TEST(TextDocumentTest, HasDifferenceTable)
{
    // Takes the value of "sp" alone; everything else in the document stays at its default.
    auto runs = [](const char* json) {
        TextDocument d;
        d.fromJson(parse(std::string(R"({"sp":)") + json + "}"));
        return d;
    };
    // differ is the expected return value and layout the expected output argument. Box, spacing,
    // text, run lengths and fonts affect the layout; fill colour, baseline shift and stroke
    // settings are differences that do not.
    struct Case {
        const char* what;
        TextDocument a;
        TextDocument b;
        bool differ;
        bool layout;
    };
    // Runs without overrides merge, so the first run carries one.
    TextDocument base = runs(R"({"c":"abc","sp":[{"l":1,"fb":true},{"l":2}]})");
    TextDocument boxed = base;
    boxed.box.width = 10;
    TextDocument spaced = base;
    spaced.lineSpacing = 2.0f;
    TextDocument strokeAll = base;
    strokeAll.strokeStyleAll = false;
    // In the row "font size after a colour change" the first runs differ in colour alone and the
    // second ones in size. The comparison must therefore go on after a difference without layout
    // effect, or layout would stay false.
    const Case cases[] = {
        {"equal", base, base, false, false},
        {"box", base, boxed, true, true},
        {"line spacing", base, spaced, true, true},
        {"plain text", base, runs(R"({"c":"abd","sp":[{"l":1,"fb":true},{"l":2}]})"), true, true},
        {"run count", base, runs(R"({"c":"abc","sp":[{"l":3,"fb":true}]})"), true, true},
        {"run boundaries", base, runs(R"({"c":"abc","sp":[{"l":2,"fb":true},{"l":1}]})"), true, true},
        {"run fill colour only", base, runs(R"({"c":"abc","sp":[{"l":1,"fb":true},{"l":2,"fi":"#FFFF0000"}]})"), true, false},
        {"run font size", base, runs(R"({"c":"abc","sp":[{"l":1,"fb":true},{"l":2,"s":12}]})"), true, true},
        {"font size after a colour change", runs(R"({"c":"abc","sp":[{"l":1,"fi":"#FFFF0000"},{"l":2}]})"),
            runs(R"({"c":"abc","sp":[{"l":1},{"l":2,"s":12}]})"), true, true},
        {"baseline shift", base, runs(R"({"c":"abc","sp":[{"l":1,"fb":true,"bs":2},{"l":2}]})"), true, false},
        {"default font name", base, runs(R"({"c":"abc","d":{"f":"X"},"sp":[{"l":1,"fb":true},{"l":2}]})"), true, true},
        {"default stroke width", base, runs(R"({"c":"abc","d":{"w":3},"sp":[{"l":1,"fb":true},{"l":2}]})"), true, false},
        {"stroke style all", base, strokeAll, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with the opposite of the expected value, so a call that leaves the argument
        // untouched fails the check.
        bool layout = !c.layout;
        EXPECT_EQ(c.a.hasDifference(c.b, layout), c.differ);
        EXPECT_EQ(layout, c.layout);
    }
}
