/*
 * Pins down how styled text is cut into pieces, edited, and carried to and from JSON. A style
 * stores values together with a word of presence bits, and a field without its bit is absent
 * whatever its value; most expectations here rest on that difference. Edits and JSON runs both end
 * in a list of pieces in which equal neighbours are merged, and anything a piece lacks comes from
 * the default style. The helpers write, read and summarise a text so that each case can state its
 * result as one literal. The last test covers the settings object, whose setters record what was
 * changed beside the value itself.
 */
#include "properties/StyledText.h"
#include "text/UserTextData.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;

namespace {
// Each call writes into a new buffer, so results can be compared with each other. A null mapper
// leaves package paths as they are.
std::string json(StyledText& text, const StyledText::PackageMapper& mapper = nullptr)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    JsonWriter writer(buffer);
    text.toJson(writer, mapper);
    return buffer.GetString();
}

// The parsed document dies on return, so the text handed back must own its strings and hold
// nothing that points into the JSON.
StyledText fromJson(const std::string& source, const StyledText::PackageMapper& mapper = nullptr)
{
    rapidjson::Document document;
    document.Parse(source.c_str());
    StyledText text;
    text.fromJson(document, mapper);
    return text;
}

// Only the size bit is set. The other members have their initial values but count as absent, so
// applying this style changes the size alone.
PerCharStyle sized(int size)
{
    PerCharStyle style;
    style.fontSize = size;
    style.presenceFlags = PerCharStyle::kSize;
    return style;
}

// (text, stored presence word) of every piece.
std::vector<std::pair<std::string, uint32_t>> runs(const StyledText& text)
{
    std::vector<std::pair<std::string, uint32_t>> out;
    for (const TextStyledPiece& piece : text.pieces) {
        // A presence word of 0 means that the piece overrides nothing and takes everything from
        // the default style.
        out.emplace_back(piece.text, piece.style.presenceFlags);
    }
    return out;
}
} // namespace

TEST(StyledTextTest, EditsAndJsonEdgeCases)
{
    using S = PerCharStyle;
    // Each case builds its own texts, so cases can be added, removed or reordered freely.
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"empty text",
            [] {
                StyledText t("");
                EXPECT_TRUE(t.pieces.empty());
                EXPECT_EQ(json(t), R"({"c":"","sp":[]})");
                // Starts with three entries to show that the output is resized to the text's
                // length, not merely overwritten; here it shrinks to none.
                std::vector<PerCharStyle> out(3);
                t.expandToPerChar(out, 30);
                EXPECT_TRUE(out.empty());
                // There is no character 0 in an empty text; the query answers with the default
                // style.
                EXPECT_TRUE(t.styleAtCodepoint(0).equals(t.defaultStyle));
            }},
        {"default style without fields is not written; a full one writes all fifteen keys",
            [] {
                StyledText plain("ab");
                EXPECT_EQ(json(plain), R"({"c":"ab","sp":[{"l":2}]})");
                // A default style passed in explicitly is treated as complete: all fifteen fields
                // become present, including those the caller never set.
                StyledText full("ab", PerCharStyle());
                EXPECT_EQ(json(full),
                    R"({"c":"ab","d":{"s":40,"fi":"#FF000000","st":"#FF000000","w":-1.0,"fb":false,"it":false,)"
                    R"("cs":0,"bs":0.0,"af":true,"sf":false,"pk":"","ff":"","fm":"","fs":"","f":""},"sp":[{"l":2}]})");
                StyledText set("ab");
                // The argument carries the size bit only, yet the stored default ends up with
                // every bit set.
                set.setDefaultStyle(sized(20));
                EXPECT_EQ(set.defaultStyle.presenceFlags, PerCharStyle::kAllPresent);
            }},
        {"carriage returns are removed on every entry point",
            [] {
                StyledText t("a\r\nb");
                EXPECT_EQ(t.plainText(), "a\nb");
                // Nothing but carriage returns is left to insert, so the call must not create an
                // empty piece or change the text.
                t.insertText(1, "\r\r");
                EXPECT_EQ(t.plainText(), "a\nb") << "text empty after normalising inserts nothing";
                t.replaceRange(0, 1, "x\r\ny");
                EXPECT_EQ(t.plainText(), "x\ny\nb");
                EXPECT_EQ(fromJson(R"({"c":"p\r\nq"})").plainText(), "p\nq");
            }},
        {"insert without a style takes the style of its neighbour",
            [] {
                StyledText t("aaabbb");
                t.applyStyleRange(0, 3, sized(10));
                t.applyStyleRange(3, 6, sized(20));
                // At the end the new character takes the style before it, size 20. At position 0
                // there is nothing before, so "S" takes the following size 10. Position 5 then
                // lies inside the "b" run, because "S" has shifted everything by one.
                t.insertText(6, "E");
                t.insertText(0, "S");
                t.insertText(5, "M");
                EXPECT_EQ(t.plainText(), "SaaabMbbE");
                EXPECT_EQ(t.styleAtCodepoint(0).fontSize, 10);
                EXPECT_EQ(t.styleAtCodepoint(5).fontSize, 20);
                EXPECT_EQ(t.styleAtCodepoint(8).fontSize, 20);
                EXPECT_EQ(t.pieces.size(), 2u) << "equal styles extend a piece";
            }},
        {"replacing at the end appends without overrides",
            [] {
                StyledText t("abc");
                t.applyStyleRange(0, 3, sized(10));
                // The start equals the text's length, so nothing is replaced and "d" comes without
                // overrides. `insertText` at the same place would have taken size 10.
                t.replaceRange(3, 5, "d");
                EXPECT_EQ(runs(t), (std::vector<std::pair<std::string, uint32_t>>{{"abc", S::kSize}, {"d", 0}}));
                t.replaceRange(0, 1, "Z");
                EXPECT_EQ(t.styleAtCodepoint(0).fontSize, 10) << "the first replaced character's style is kept";
            }},
        {"applying a size splits into three pieces",
            [] {
                StyledText t("0123456789");
                // Ranges are half-open and counted in characters: 2 to 5 covers "234".
                t.applyStyleRange(2, 5, sized(80));
                EXPECT_EQ(runs(t),
                    (std::vector<std::pair<std::string, uint32_t>>{{"01", 0}, {"234", S::kSize}, {"56789", 0}}));
            }},
        {"applying the default's own size merges back only when the default holds it",
            [] {
                StyledText full("0123456789");
                full.setDefaultStyle(sized(40));
                // The default holds size 40, so this override adds nothing and the pieces merge
                // again.
                full.applyStyleRange(2, 5, sized(40));
                EXPECT_EQ(full.pieces.size(), 1u);
                StyledText bare("0123456789");
                // Here the default has no size bit. The override is real information and stays,
                // even though 40 is also the initial value of the member.
                bare.applyStyleRange(2, 5, sized(40));
                EXPECT_EQ(bare.pieces.size(), 3u);
            }},
        {"a font name alone leaves no override",
            [] {
                StyledText t("0123456789");
                PerCharStyle name;
                name.fontName = "Sans";
                name.presenceFlags = S::kFontName;
                // A font name is not kept as an override on a piece, so the range falls back to
                // equal neighbours and merges into one.
                t.applyStyleRange(3, 6, name);
                EXPECT_EQ(runs(t), (std::vector<std::pair<std::string, uint32_t>>{{"0123456789", 0}}));
            }},
        {"set, unset, delete and compress",
            [] {
                StyledText t("abcdef");
                t.setStyleRange(1, 3, sized(12));
                // Removing the size from "b" makes it equal to "a", so those two merge and only
                // "c" keeps its override.
                t.unsetStyleRange(1, 2, S::kSize);
                EXPECT_EQ(
                    runs(t), (std::vector<std::pair<std::string, uint32_t>>{{"ab", 0}, {"c", S::kSize}, {"def", 0}}));
                // Deleting the only styled character brings two plain pieces together, and they
                // must merge as well.
                t.deleteRange(2, 3);
                EXPECT_EQ(runs(t), (std::vector<std::pair<std::string, uint32_t>>{{"abdef", 0}}));
                // A range whose end lies before its start deletes nothing. The next call's end of
                // 100 is clipped to the text, leaving "a".
                t.deleteRange(4, 2);
                t.deleteRange(1, 100);
                EXPECT_EQ(t.plainText(), "a");
                t.setDefaultStyle(sized(12));
                t.insertText(1, "b", nullptr);
                t.applyStyleRange(0, 1, sized(30));
                // The size goes to 30 and back to 12, the default's own value. After `compress` no
                // trace of it is left, and the `changed` mark is cleared.
                t.applyStyleRange(0, 1, sized(12));
                EXPECT_TRUE(t.changed);
                t.compress();
                EXPECT_FALSE(t.changed);
                EXPECT_EQ(runs(t), (std::vector<std::pair<std::string, uint32_t>>{{"ab", 0}}));
            }},
        {"a default without a size gives every character the layout size",
            [] {
                StyledText t = fromJson(R"({"c":"abc","d":{"fi":"#FF112233"},"sp":[{"l":1,"s":60}]})");
                EXPECT_FALSE(t.defaultStyle.has(S::kSize));
                std::vector<PerCharStyle> out;
                // The size is taken from the piece first, then from the default, and last from the
                // argument. With none in the default, the second and third characters get 30 and
                // are marked as having a size.
                t.expandToPerChar(out, 30);
                ASSERT_EQ(out.size(), 3u);
                EXPECT_EQ(out[0].fontSize, 60);
                EXPECT_EQ(out[1].fontSize, 30);
                EXPECT_TRUE(out[2].has(S::kSize));
                EXPECT_EQ(out[2].fillColor, 0xFF112233u);
            }},
        {"runs of zero or missing length are skipped, a too-long run is clipped",
            [] {
                // The skipped runs use up no characters, so the third one starts at 0 and covers
                // "012". Text after the last run stays without overrides.
                StyledText t = fromJson(R"({"c":"0123456789","sp":[{"l":0,"s":80},{"s":80},{"l":3,"s":80}]})");
                EXPECT_EQ(runs(t), (std::vector<std::pair<std::string, uint32_t>>{{"012", S::kSize}, {"3456789", 0}}));
                // The second run asks for nine characters but only "d" is left; the fourth run
                // then finds none and vanishes.
                StyledText clipped
                    = fromJson(R"({"c":"abcd","sp":[{"l":3,"fb":true},{"l":9,"it":true},{"l":1,"s":5}]})");
                EXPECT_EQ(runs(clipped),
                    (std::vector<std::pair<std::string, uint32_t>>{{"abc", S::kFauxBold}, {"d", S::kFauxItalic}}));
            }},
        {"wrong member types are ignored",
            [] {
                // Each member is checked on its own: a number as content gives empty text, and a
                // string as size or a number as a flag leaves that field absent rather than
                // converted.
                StyledText t = fromJson(R"({"c":5,"d":{"s":"40","fb":1,"fi":7,"w":true},"sp":"x"})");
                EXPECT_TRUE(t.pieces.empty());
                EXPECT_EQ(t.defaultStyle.presenceFlags, 0u);
                // A root that is not an object is refused before anything is touched, so the text
                // does not even count as changed.
                StyledText notObject = fromJson("[1]");
                EXPECT_FALSE(notObject.changed);
            }},
        {"stroke style is written inverted",
            [] {
                // True stands for the stroke drawn over the fill. The piece's false has to be
                // written out, since leaving it out would mean the default's true.
                StyledText t = fromJson(R"({"c":"ab","d":{"sf":true},"sp":[{"l":1,"sf":false}]})");
                EXPECT_EQ(t.defaultStyle.strokeStyle, PerCharStyle::kStrokeOverFill);
                EXPECT_EQ(t.styleAtCodepoint(0).strokeStyle, PerCharStyle::kFillOverStroke);
                EXPECT_EQ(json(t), R"({"c":"ab","d":{"sf":true},"sp":[{"l":1,"sf":false},{"l":1}]})");
            }},
        {"font keys survive only in the default style",
            [] {
                // The two font keys on the run are dropped, which leaves it equal to the rest, so
                // one piece of length 2 remains.
                StyledText t = fromJson(R"({"c":"ab","d":{"ff":"/a.ttf","fm":"A","fs":"Bold","f":"A-Bold"},)"
                                        R"("sp":[{"l":1,"ff":"/b.ttf","fm":"B"}]})");
                EXPECT_EQ(t.defaultStyle.fontFile, "/a.ttf");
                EXPECT_EQ(t.defaultStyle.fontName, "A-Bold");
                EXPECT_EQ(t.pieces.size(), 1u);
                EXPECT_EQ(
                    json(t), R"({"c":"ab","d":{"ff":"/a.ttf","fm":"A","fs":"Bold","f":"A-Bold"},"sp":[{"l":2}]})");
            }},
        {"the package mapper applies both ways and an empty result keeps the path",
            [] {
                // Returns an empty string for "keep" to reach the fallback. Reading maps "x" once
                // and writing maps the stored path again, hence the doubled prefix in the output.
                auto mapper = [](const std::string& p) { return p == "keep" ? std::string() : "mapped/" + p; };
                StyledText t = fromJson(R"({"c":"ab","sp":[{"l":1,"pk":"x"},{"l":1,"pk":"keep"}]})", mapper);
                EXPECT_EQ(t.styleAtCodepoint(0).stylePackage, "mapped/x");
                EXPECT_EQ(t.styleAtCodepoint(1).stylePackage, "keep");
                EXPECT_EQ(json(t, mapper), R"({"c":"ab","sp":[{"l":1,"pk":"mapped/mapped/x"},{"l":1,"pk":"keep"}]})");
            }},
        {"round trip keeps text, default fields and non-font overrides",
            [] {
                // One two-byte and one three-byte character make byte and character positions
                // differ. The ranges below count characters: 1 to 4 covers three letters starting
                // with the accented one, and 7 to 9 starts at the Chinese character.
                StyledText t("h\xC3\xA9llo w\xE4\xB8\xADrld");
                PerCharStyle d = sized(36);
                d.fillColor = 0x80FF0000u;
                t.setDefaultStyle(d);
                PerCharStyle over;
                over.presenceFlags = S::kFillColor | S::kStrokeWidth | S::kTracking | S::kBaselineShift | S::kFauxBold;
                over.fillColor = 0xFF00FF00u;
                // 2.5 and 3.25 have exact binary forms, so the comparison after the round trip
                // does not depend on how decimals are printed.
                over.strokeWidth = 2.5f;
                over.tracking = -20;
                over.baselineShift = 3.25f;
                over.fauxBold = true;
                t.applyStyleRange(1, 4, over);
                t.applyStyleRange(7, 9, sized(50));
                const std::string first = json(t);
                StyledText back = fromJson(first);
                EXPECT_EQ(back.plainText(), t.plainText());
                EXPECT_TRUE(back == t) << first << "\n" << json(back);
                // Writing the text read back must give the same bytes, so saving repeatedly does
                // not alter a document.
                EXPECT_EQ(json(back), first);
            }},
        {"equality needs the same cut into pieces",
            [] {
                StyledText a("abcd");
                StyledText b("abcd");
                EXPECT_TRUE(a == b);
                // Assigned directly, past the editing methods that would have merged two equal
                // pieces. The text and styles match those of `a`, and only the cut differs.
                b.pieces = {{"ab", PerCharStyle()}, {"cd", PerCharStyle()}};
                b.pieces[0].style.presenceFlags = 0;
                b.pieces[1].style.presenceFlags = 0;
                EXPECT_FALSE(a == b);
            }},
    };
    // An `ASSERT` that fails inside a case returns from that lambda only, so the remaining cases
    // still run; the trace names the one that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

// Runs read from JSON split the text in order, merge equal neighbours and keep every byte of the text.
TEST(StyledTextTest, JsonRunsSplitTheTextInOrder)
{
    const uint32_t red = 0xFFFF0000u;
    const uint32_t green = 0xFF00FF00u;
    const uint32_t none = 0;
    // Lengths count characters, so a run of 2 over "h\xC3\xA9" takes three bytes. One literal is
    // split after \x80 because a hex escape takes in every hex digit that follows, and "ab" would
    // become part of it.
    const struct {
        const char* name;
        std::string json;
        std::vector<std::pair<std::string, uint32_t>> pieces; // (text, fill or none)
    } cases[] = {
        {"equal neighbours merge", R"({"c":"abcdef","sp":[{"l":2,"fi":"#FFFF0000"},{"l":2,"fi":"#FFFF0000"}]})",
            {{"abcd", red}, {"ef", none}}},
        {"a run without style and one past the end",
            R"({"c":"abcdef","sp":[{"l":1},{"l":2,"fi":"#FFFF0000"},{"l":100,"fi":"#FF00FF00"}]})",
            {{"a", none}, {"bc", red}, {"def", green}}},
        {"code points, not bytes", "{\"c\":\"h\xC3\xA9llo\",\"sp\":[{\"l\":2,\"fi\":\"#FFFF0000\"}]}",
            {{"h\xC3\xA9", red}, {"llo", none}}},
        {"a leading continuation byte stays",
            "{\"c\":\"\x80"
            "ab\",\"sp\":[{\"l\":1,\"fi\":\"#FFFF0000\"}]}",
            {{"\x80"
              "a",
                 red},
                {"b", none}}},
        {"a run's field equal to the default style is its own",
            R"({"c":"abc","d":{"fi":"#FFFF0000"},"sp":[{"l":1},{"l":1,"fi":"#FFFF0000"},{"l":1,"fi":"#FF00FF00"}]})",
            {{"a", none}, {"b", red}, {"c", green}}},
    };
    for (const auto& c : cases) {
        const StyledText t = fromJson(c.json);
        std::vector<std::pair<std::string, uint32_t>> got;
        for (const TextStyledPiece& piece : t.pieces) {
            // Asks for the presence bit instead of comparing colours. A run whose fill equals the
            // default's red is still listed as red, because reading JSON keeps the field as the
            // run's own.
            got.emplace_back(piece.text, piece.style.has(PerCharStyle::kFillColor) ? piece.style.fillColor : none);
        }
        EXPECT_EQ(got, c.pieces) << c.name;
    }
}

TEST(StyledTextTest, StyleApplyUnsetAndEquals)
{
    PerCharStyle base;
    PerCharStyle overlay;
    overlay.presenceFlags = PerCharStyle::kTracking | PerCharStyle::kStylePackage;
    overlay.tracking = 50;
    overlay.stylePackage = "pkg";
    overlay.fontSize = 99; // absent: not applied
    base.apply(overlay);
    EXPECT_EQ(base.tracking, 50);
    EXPECT_EQ(base.stylePackage, "pkg");
    EXPECT_EQ(base.fontSize, 40);
    // The base began with no field present, so afterwards it has exactly the overlay's bits.
    EXPECT_EQ(base.presenceFlags, overlay.presenceFlags);

    // The top bit belongs to no field and is ignored. Unsetting also puts the value back to its
    // initial 0, not just the bit.
    base.unset(PerCharStyle::kTracking | 0x80000000u);
    EXPECT_EQ(base.presenceFlags, PerCharStyle::kStylePackage);
    EXPECT_EQ(base.tracking, 0);

    PerCharStyle a;
    PerCharStyle b;
    a.presenceFlags = b.presenceFlags = PerCharStyle::kStrokeWidth;
    a.strokeWidth = b.strokeWidth = std::nanf("");
    EXPECT_FALSE(a.equals(b)) << "NaN never equals";
    // Bit 16 lies beyond the fifteen fields. The widths are set to an ordinary number next, so
    // that this bit is the only difference left.
    b.presenceFlags |= 0x10000;
    a.strokeWidth = b.strokeWidth = 1;
    EXPECT_FALSE(a.equals(b)) << "all 32 presence bits count";
    EXPECT_TRUE(StyledText::resolvedStyleEqual(a, b)) << "bits beyond the fifteen fields do not";
}

TEST(UserTextDataTextTest, ResetAndComparison)
{
    UserTextData a;
    UserTextData b;
    a.setTruncate(0);
    b.setTruncate(1);
    EXPECT_TRUE(a == b) << "truncate takes no part";
    UserTextData flagged;
    // Passing 0 still records that the size was set, and that record alone makes the two objects
    // unequal.
    flagged.setFontSize(0);
    EXPECT_TRUE(flagged != UserTextData()) << "flags alone differ";

    UserTextData red;
    UserTextData green;
    red.setFillColor(ColorF(-1, 0, 0, 1));
    green.setFillColor(ColorF(0.5f, -2, 0, 0));
    EXPECT_TRUE(red == green) << "colours with a negative component all mean no colour";
    // No component is negative now, so this is a real colour, although its alpha is 0, and it no
    // longer equals "no colour".
    green.setFillColor(ColorF(0.5f, 0, 0, 0));
    EXPECT_TRUE(red != green);

    UserTextData c;
    // A pair of carriage return and line feed becomes one line feed, and a lone carriage return
    // becomes one too. `StyledText` differs: it simply removes carriage returns.
    c.setContent("a\r\nb\rc");
    EXPECT_EQ(c.getContent(), "a\nb\nc");
    // -1 is also the value `reset` restores, so the setter raises its mark without comparing old
    // and new.
    c.setAdapt(-1);
    EXPECT_TRUE(c.adaptChanged());
    c.setStrokeOverFill(true);
    // Clears both the marks and the values. Not every value returns to zero: truncate becomes 1,
    // the line spacing 1.2, and the colours go back to four times -1.
    c.reset();
    EXPECT_FALSE(c.contentChanged() || c.adaptChanged() || c.strokeStyleChanged());
    EXPECT_TRUE(c.getContent().empty());
    EXPECT_EQ(c.getFillColor(), ColorF(-1, -1, -1, -1));
    EXPECT_EQ(c.getStrokeColor(), ColorF(-1, -1, -1, -1));
    EXPECT_EQ(c.adapt(), -1);
    EXPECT_EQ(c.truncate(), 1);
    EXPECT_FLOAT_EQ(c.lineSpaceOfScale(), 1.2f);
    // Copying carries the change marks along with the values, even for truncate, which equality
    // ignores.
    UserTextData copy = a;
    EXPECT_TRUE(copy.truncateChanged());
    EXPECT_EQ(copy.truncate(), 0);
}
