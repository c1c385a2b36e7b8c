// The text document value: its JSON for point and box text, the line-break, truncation, font-file and
// float forms, and the property value of a text-document leaf.
#include <string>

#include <gtest/gtest.h>

#include "Model/Stream/PropertyStream.h"
#include "Model/TextDocument.h"
#include "PluginTestSupport.h"

using namespace NQVideoEngine::Fennick;

namespace {

std::string Golden(const QString& name)
{
    return PluginTest::ReadFixture(name);
}

// A negative maxDecimals leaves the writer at its default precision; zero or more caps the
// decimals. The document is taken by non-const reference because toJson may rewrite its text, as
// the line-feed test below checks.
std::string Json(TextDocument& document, int maxDecimals = -1)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    if (maxDecimals >= 0) {
        // rapidjson cuts the surplus digits instead of rounding: with 3, the widened
        // 0.10000000149011612 comes out as 0.1.
        writer.SetMaxDecimalPlaces(maxDecimals);
    }
    document.toJson(writer);
    return buffer.GetString();
}

// The JSON text of one key's value in a compact object of short keys.
std::string Field(const std::string& json, const std::string& key)
{
    // The colon must follow the closing quote directly, which holds only for JSON written without
    // spaces. The first match wins.
    const std::string marker = "\"" + key + "\":";
    const size_t at = json.find(marker);
    if (at == std::string::npos) {
        // Unquoted text that no JSON value can equal, so an absent key fails the comparison with a
        // readable message.
        return "<missing>";
    }
    const size_t from = at + marker.size();
    size_t to = from;
    int depth = 0;
    bool inString = false;
    // Stops at the first comma or closing brace outside strings and square brackets. For
    // "bx":[0,0,-1,-1], the inner commas sit at depth 1 and are passed, so the whole array is
    // returned. Braces are not counted, so the value looked up must not be an object.
    for (; to < json.size(); ++to) {
        const char c = json[to];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so an escaped quote does not end the string
                // early.
                ++to;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if ((c == ',' || c == '}') && depth == 0) {
            break;
        }
    }
    return json.substr(from, to - from);
}

// The point text of text_document_point.json.
void SetPointText(TextDocument& document)
{
    document.text = "A\r\nB";
    document.font = "DejaVuSans-Bold";
    document.fontStyle = "Bold";
    document.fontFamily = "DejaVu Sans";
    document.fontLocation = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    document.fontSize = 48;
    document.fillColor = QColor(255, 128, 0);
    document.strokeColor = QColor(10, 11, 12);
    document.strokeWidth = 0.1f;
    document.leading = 14.9f;
    document.tracking = -25.5f;
    document.alignment = 2;
}

TEST(PluginTextDocument, PointTextEqualsGolden)
{
    TextDocument document;
    SetPointText(document);
    // Neither bounds nor source rectangle is written.
    document.bounds = QRect(QPoint(-5, -6), QPoint(70, 80));
    // The leaf test at the end compares with the same golden file without setting these two, so
    // any trace of them in the output would fail here.
    document.sourceRect = {1, 2, 3, 4};
    EXPECT_EQ(Json(document), Golden("text_document_point.json"));
}

TEST(PluginTextDocument, BoxTextEqualsGolden)
{
    TextDocument document;
    document.boxText = true;
    document.boxPosition = {10.5, -20.25};
    // By the rounding that the table's box case checks, the position goes down to 10, -21 and the
    // size up to 301 x 100.
    document.boxSize = {300.2, 99.9};
    document.text = "Line one\rLine two";
    // Exactly the length of the text above: 8 + 1 + 8, the carriage return counting as one
    // character.
    document.maxCharacters = 17;
    document.font = "ArialMT";
    document.fontStyle = "Regular";
    document.fontFamily = "Arial";
    document.fontLocation = "C:\\Windows\\Fonts\\arial.ttf";
    document.fontSize = 12;
    document.applyFill = false;
    document.strokeOverFill = false;
    document.renderOrderFlag = true;
    document.alignment = 3;
    document.direction = 1;
    document.leading = -3.7f;
    document.fauxBold = true;
    document.fauxItalic = true;
    EXPECT_EQ(Json(document), Golden("text_document_box.json"));
}

TEST(PluginTextDocument, FieldFormsTable)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*set)(TextDocument&);
        const char* key;
        const char* expected;
        int maxDecimals;
    };
    const Case cases[] = {
        {"CR LF gives two LFs", [](TextDocument& d) { d.text = "A\r\nB"; }, "c", "\"A\\n\\nB\"", -1},
        {"CR alone gives LF", [](TextDocument& d) { d.text = "A\rB"; }, "c", "\"A\\nB\"", -1},
        {"non-ASCII text in UTF-8", [](TextDocument& d) { d.text = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"); }, "c",
            "\"Gr\xC3\xBC\xC3\x9F\"", -1},
        {"count never changed stays 100", [](TextDocument& d) { d.text = "a much longer text than that"; }, "m",
            "100", -1},
        // The export carries no font file: none is named, the font is found by its names.
        {"font file of a full path", [](TextDocument& d) { d.fontLocation = "/fonts/a/Sans.otf"; }, "ff", "\"\"", -1},
        {"font file of a host path", [](TextDocument& d) { d.fontLocation = "D:\\f\\Serif.ttc"; }, "ff", "\"\"", -1},
        {"no font location", [](TextDocument&) {}, "ff", "\"\"", -1},
        {"leading truncated", [](TextDocument& d) { d.leading = 14.9f; }, "lh", "14", -1},
        {"negative tracking toward zero", [](TextDocument& d) { d.tracking = -25.5f; }, "cs", "-25", -1},
        {"float width widened", [](TextDocument& d) { d.strokeWidth = 0.1f; }, "w", "0.10000000149011612", -1},
        {"three-decimal writer", [](TextDocument& d) { d.strokeWidth = 0.1f; }, "w", "0.1", 3},
        {"point text box", [](TextDocument&) {}, "bx", "[0,0,-1,-1]", -1},
        {"box floors its corner, ceils its size",
            [](TextDocument& d) {
                // Values that tell flooring from truncation: -0.5 becomes -1, not 0, and 2.9
                // becomes 2. In the size, 10.1 grows to 11 while the whole 20.0 stays 20.
                d.boxPosition = {-0.5, 2.9};
                d.boxSize = {10.1, 20.0};
            },
            "bx", "[-1,2,11,20]", -1},
        {"default fill and stroke black", [](TextDocument&) {}, "fi", "\"#000000\"", -1},
        {"lower-case hex", [](TextDocument& d) { d.strokeColor = QColor(0xAB, 0xCD, 0xEF, 0x10); }, "st",
            "\"#abcdef\"", -1},
        {"defaults: fill on", [](TextDocument&) {}, "af", "true", -1},
        {"defaults: stroke over fill", [](TextDocument&) {}, "sf", "true", -1},
        {"box text as a number", [](TextDocument& d) { d.boxText = true; }, "bt", "1", -1},
    };
    for (const Case& c : cases) {
        // A new document for each case, so that one case's settings cannot leak into the next and
        // the default cases see real defaults.
        TextDocument document;
        c.set(document);
        EXPECT_EQ(Field(Json(document, c.maxDecimals), c.key), c.expected) << c.what;
    }
}

TEST(PluginTextDocument, WritingKeepsTheTextInItsLineFeedForm)
{
    TextDocument document;
    document.text = "one\r\ntwo\rthree\n";
    // Has to run before the text is checked, since it is the writing that changes the member.
    const std::string first = Json(document);
    // Each carriage return is replaced on its own, so a CR LF pair turns into two line feeds and
    // the length stays the same.
    EXPECT_EQ(document.text, QString("one\n\ntwo\nthree\n"));
    EXPECT_EQ(Json(document), first) << "writing again gives the same object";
}

TEST(PluginTextDocument, TextDocumentLeafValueWritesTheDocument)
{
    // On the heap because the value below takes ownership; deleting it here as well would free it
    // twice.
    auto* document = new TextDocument();
    SetPointText(*document);
    PropertyValue value; // owns the document
    value.type = AEGP_StreamType_TEXT_DOCUMENT;
    value.payload.p = document;
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    PropertyStream::PropertyToJson(writer, AEGP_StreamType_TEXT_DOCUMENT, &value, nullptr);
    EXPECT_EQ(std::string(buffer.GetString()), Golden("text_document_point.json"));
}

} // namespace
