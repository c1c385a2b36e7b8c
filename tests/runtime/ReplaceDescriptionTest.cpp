/*
 * Checks how replacement descriptions in JSON become the records of ReplaceSourceManager2: media
 * and text attributes, positional entries, precise entries and slots. parseDocument turns text
 * into a rapidjson document, and static readers turn that into structs in which flags tell a given
 * value from a default. Small helpers read one fragment each, written with single quotes that q
 * turns into valid JSON. Two rules run through the tests: a member of the wrong type counts as
 * absent, and a size out of range is refused with a log line. The last test applies the first rule
 * to every known member by comparing describe texts.
 */
#include "runtime/ReplaceSourceManager2.h"

#include "runtime/ReplaceJsonMerge.h"
#include "support/LogCapture.h"
#include "template/TemplateTestUtil.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using nqtest::q;
using NQVideoEngine::Core::ColorF;
using NQVideoEngine::Core::MediaAdaptType;
using NQVideoEngine::Core::ReplaceJsonMerge;
using NQVideoEngine::Core::ReplaceSourceManager2;

using MediaAttr = ReplaceSourceManager2::MediaAttr;
using TextAttr = ReplaceSourceManager2::TextAttr;
using PositionalEntry = ReplaceSourceManager2::PositionalEntry;
using PreciseEntry = ReplaceSourceManager2::PreciseEntry;
using SlotEntry = ReplaceSourceManager2::SlotEntry;
using SlotDocumentEntry = ReplaceSourceManager2::SlotDocumentEntry;

namespace {

// The parsed document is destroyed on return, so the attributes must hold their own copies of
// whatever they read. The same goes for the three helpers below.
MediaAttr mediaAttr(const std::string& json)
{
    const rapidjson::Document document = nqtest::parseJson(q(json));
    return MediaAttr(document);
}

TextAttr textAttr(const std::string& json)
{
    const rapidjson::Document document = nqtest::parseJson(q(json));
    return TextAttr(document);
}

PositionalEntry entry(const std::string& json)
{
    const rapidjson::Document document = nqtest::parseJson(q(json));
    // The reader returns a record for any JSON value; something that is not an object gives an
    // entry with default values.
    return PositionalEntry::read(document);
}

SlotEntry slot(const std::string& json)
{
    const rapidjson::Document document = nqtest::parseJson(q(json));
    return SlotEntry::read(document);
}

void expectDefaults(const MediaAttr& a, const std::string& context)
{
    // A default record is the reference for position, size and transform. The remaining values are
    // written out, so changing one of those defaults fails here.
    const MediaAttr d;
    EXPECT_FALSE(a.hasPosition) << context;
    EXPECT_EQ(a.position, d.position) << context;
    EXPECT_FALSE(a.hasSize) << context;
    EXPECT_EQ(a.size, d.size) << context;
    EXPECT_EQ(a.adaptType, NQVideoEngine::Core::MediaAdaptTypeNone) << context;
    EXPECT_TRUE(a.enable) << context;
    // enable is true both when it is missing and when it is given as true; only this flag tells
    // the two apart.
    EXPECT_FALSE(a.hasEnable) << context;
    EXPECT_EQ(a.transform, d.transform) << context;
    EXPECT_EQ(a.assetInfo.loop, 0) << context;
    EXPECT_EQ(a.assetInfo.volume, 1.0f) << context;
    EXPECT_EQ(a.assetInfo.clipStart, -1) << context;
    EXPECT_EQ(a.assetInfo.clipEnd, -1) << context;
    EXPECT_EQ(a.assetInfo.startOffset, 0) << context;
    EXPECT_FALSE(a.assetInfo.matting) << context;
    EXPECT_TRUE(a.assetInfo.path.empty()) << context;
}

void expectDefaults(const TextAttr& a, const std::string& context)
{
    EXPECT_FALSE(a.hasText) << context;
    EXPECT_TRUE(a.text.empty()) << context;
    EXPECT_FALSE(a.hasEnable || a.hasAdapt || a.hasTruncate || a.hasStrokeWidth || a.hasStrokeOverFill || a.hasPosition
        || a.hasLineHeightScale || a.hasLineHeight)
        << context;
    EXPECT_TRUE(a.enable && a.truncate && !a.adapt && !a.strokeOverFill) << context;
    EXPECT_FALSE(a.hasFillColor()) << context;
    EXPECT_FALSE(a.hasStrokeColor()) << context;
    // -1 means that no size was read. hasFontSize() is not the same test, as it is false for a
    // stored 0 too.
    EXPECT_EQ(a.fontSize, -1) << context;
    EXPECT_FALSE(a.hasFontSize()) << context;
    EXPECT_EQ(a.strokeWidth, 0) << context;
    EXPECT_EQ(a.lineHeightScale, 1.2f) << context;
    EXPECT_EQ(a.lineHeight, 0) << context;
    EXPECT_TRUE(a.fontFamily.empty() && a.fontFile.empty()) << context;
}

// Every field the readers fill, as text, so that two readings can be compared.
std::string describe(const MediaAttr& a)
{
    // SurvivesEveryWrongTypeEverywhere sees only what is printed here. A field added to the
    // readers needs a place in these functions, or a wrong reading of it goes unnoticed.
    std::ostringstream s;
    s << "media(" << a.position.x << "," << a.position.y << "," << a.hasPosition << "," << a.size.x << "," << a.size.y
      << "," << a.hasSize << "," << a.adaptType << "," << a.enable << "," << a.hasEnable;
    for (float t : a.transform) {
        s << "," << t;
    }
    const auto& i = a.assetInfo;
    s << "," << i.path << "," << i.loop << "," << i.volume << "," << i.clipStart << "," << i.clipEnd << "," << i.matting
      << "," << i.startOffset << ")";
    return s.str();
}

std::string describe(const ColorF& c)
{
    std::ostringstream s;
    // An unset colour prints as -1,-1,-1,-1 and so differs from the white that an unreadable
    // colour string gives.
    s << c.r << "," << c.g << "," << c.b << "," << c.a;
    return s.str();
}

std::string describe(const TextAttr& a)
{
    std::ostringstream s;
    // Values and their flags are printed side by side: enable shows as 10 when it is only the
    // default and as 11 when the document said true.
    s << "text(" << a.text << "," << a.hasText << "," << a.enable << a.hasEnable << a.adapt << a.hasAdapt << a.truncate
      << a.hasTruncate << "," << describe(a.fillColor) << "," << describe(a.strokeColor) << "," << a.strokeWidth
      << a.hasStrokeWidth << "," << a.fontSize << "," << a.strokeOverFill << a.hasStrokeOverFill << "," << a.fontFamily
      << "," << a.fontFile << "," << a.position.x << "," << a.position.y << a.hasPosition << "," << a.lineHeightScale
      << a.hasLineHeightScale << "," << a.lineHeight << a.hasLineHeight << ")";
    return s.str();
}

std::string describe(const ReplaceSourceManager2::CustomSize& c)
{
    std::ostringstream s;
    s << "custom(" << c.use << c.hasWidth << c.hasHeight << "," << c.width << "," << c.height << ")";
    return s.str();
}

std::string describe(const std::vector<PositionalEntry>& entries)
{
    std::ostringstream s;
    // Brackets around each entry make a lost or added entry visible, not just a changed field.
    for (const PositionalEntry& e : entries) {
        s << "[" << e.type << "," << e.kind << "," << e.mainFile << "," << e.mainFileKind << "," << e.hasAttr << ","
          << describe(e.mediaAttr) << "," << describe(e.textAttr) << "," << e.volume << "," << e.loop << ","
          << describe(e.customSize) << ",seq(" << e.sequence.width << "," << e.sequence.height << ","
          << e.sequence.rotation << "," << e.sequence.fps;
        for (const auto& item : e.sequence.items) {
            s << ",(" << item.path << "," << item.startTime << "," << item.duration << ")";
        }
        s << ")," << e.url << "," << e.hasReplaces;
        for (const auto& p : e.replaces) {
            s << ",precise(" << p.type << "," << p.dKey << "," << p.keyMode << "," << p.file << "," << p.hasAttr << ","
              << describe(p.mediaAttr) << "," << describe(p.textAttr) << "," << describe(p.customSize) << ")";
        }
        s << "]";
    }
    return s.str();
}

std::string describe(const std::vector<ReplaceSourceManager2::SlotDocumentEntry>& entries)
{
    std::ostringstream s;
    for (const auto& e : entries) {
        s << "[" << e.mainFile;
        // Slots are printed in order, so one that moved to another position changes the text as
        // well.
        for (const SlotEntry& slot : e.slotEntries) {
            s << ",slot(" << slot.file << "," << slot.type << "," << slot.kind << "," << describe(slot.mediaAttr) << ","
              << describe(slot.textAttr) << "," << slot.keyPrefix << "," << slot.dKey << ")";
        }
        s << "]";
    }
    return s.str();
}

// Values of every JSON type, to put where a member of another type is expected.
const char* const kAnyValue[] = {"null", "true", "false", "0", "-1", "1.5", "-1e300", "2147483648", "''", "'s'", "[]",
    "['a']", "[1]", "[1, 'a']", "{}", "{'a': 1}"};

} // namespace

TEST(ReplaceDescriptionTest, ParsesDocumentsSkippingAByteOrderMarkByteByByte)
{
    struct Case {
        std::string text;
        bool accepted;
    };
    // The mark is skipped byte by byte, each byte only after the one before it. EF BB alone is
    // therefore skipped and the array is read, while after EF BF the BF is left in front of the
    // bracket and parsing fails. The top level has to be an array: {} and 1 are valid JSON but are
    // refused. The two deep rows need the nesting limit, since a recursive parser without one
    // could run out of stack.
    const Case cases[] = {
        {"[{}]", true},
        {"\xEF\xBB\xBF[{}]", true},
        {"\xEF\xBB[{}]", true},
        {"\xEF[{}]", true},
        {"\xEF\xBF[{}]", false}, // 0xBF is only skipped after 0xBB
        {"\xBB\xBF[{}]", false}, // and 0xBB only after 0xEF
        {"\xEF\xBB\xBF\xEF[{}]", false}, // one mark only
        {"{}", false},
        {"1", false},
        {"", false},
        {"[{]", false},
        {std::string(600, '[') + std::string(600, ']'), false}, // deeper than the nesting limit
        {std::string(100000, '['), false},
    };
    for (const Case& c : cases) {
        rapidjson::Document document;
        // Only the first 20 characters go into the message; one of the inputs is 100000 characters
        // long.
        EXPECT_EQ(ReplaceSourceManager2::parseDocument(c.text, document), c.accepted) << c.text.substr(0, 20);
    }
}

TEST(ReplaceDescriptionTest, ReadsEveryMediaAttribute)
{
    const MediaAttr a = mediaAttr("{'position': [10.5, -20], 'size': [640, 360], 'adapt_type': 2, 'enable': false,"
                                  " 'transform': [2, 0, 10, 0, 2, 20], 'loop': 1, 'volume': 0.3, 'clip_start': 0.1,"
                                  " 'clip_end': 2.7, 'offset': 1.1, 'matting': true, 'path': 'ignored'}");
    EXPECT_TRUE(a.hasPosition);
    EXPECT_EQ(a.position.x, 10.5f);
    EXPECT_EQ(a.position.y, -20.0f);
    EXPECT_TRUE(a.hasSize);
    EXPECT_EQ(a.size.x, 640);
    EXPECT_EQ(a.size.y, 360);
    EXPECT_EQ(a.adaptType, NQVideoEngine::Core::MediaAdaptTypeFit);
    EXPECT_FALSE(a.enable);
    EXPECT_TRUE(a.hasEnable);
    // Six numbers in the order given; the next test shows that five or seven are refused.
    EXPECT_EQ(a.transform, (std::array<float, 6>{{2, 0, 10, 0, 2, 20}}));
    EXPECT_EQ(a.assetInfo.loop, 1);
    EXPECT_EQ(a.assetInfo.volume, 0.3f);
    // Rounded to single precision first, then kept as doubles.
    EXPECT_EQ(a.assetInfo.clipStart, static_cast<double>(0.1f));
    // 0.1f widened to double is about 0.1000000015, so comparing with the plain literal 0.1 would
    // fail. The expectations around this line cast from float for that reason.
    EXPECT_NE(a.assetInfo.clipStart, 0.1);
    EXPECT_EQ(a.assetInfo.clipEnd, static_cast<double>(2.7f));
    EXPECT_EQ(a.assetInfo.startOffset, static_cast<double>(1.1f));
    EXPECT_TRUE(a.assetInfo.matting);
    // The path in the JSON has no effect: an attribute object does not choose the file.
    EXPECT_TRUE(a.assetInfo.path.empty());
}

TEST(ReplaceDescriptionTest, MediaAttributesIgnoreWrongTypesAndNonObjects)
{
    // Several rows are almost right. One bad element refuses the whole array, so [1, 'a'] does not
    // even set x. A transform needs exactly six numbers. loop takes only integers that fit an int:
    // 1.0 is a floating-point value to rapidjson, and 4294967296 is too large. Strings are not
    // converted to numbers, nor 0 and 1 to booleans.
    const char* const cases[] = {
        "[]",
        "1",
        "'attr'",
        "{'position': 'x'}",
        "{'position': []}",
        "{'position': [1, 'a']}",
        "{'size': {}}",
        "{'size': []}",
        "{'size': [1, 'a']}",
        "{'adapt_type': 1.5}",
        "{'adapt_type': '2'}",
        "{'enable': 1}",
        "{'transform': [1, 2, 3, 4, 5]}",
        "{'transform': [1, 2, 3, 4, 5, 6, 7]}",
        "{'transform': [1, 2, 3, 4, 5, 'a']}",
        "{'loop': true}",
        "{'loop': 1.0}",
        "{'loop': 4294967296}",
        "{'volume': '1'}",
        "{'clip_start': null, 'clip_end': [], 'offset': '1'}",
        "{'matting': 0}",
    };
    for (const char* json : cases) {
        // The JSON itself is the label, so a failure names its case.
        expectDefaults(mediaAttr(json), json);
    }
}

TEST(ReplaceDescriptionTest, LaterDuplicatesWinAndPartialArraysKeepTheRest)
{
    struct Case {
        const char* json;
        float volume;
        MediaAdaptType adapt;
        float x;
        float y;
    };
    // Members are applied in document order. A later one of the wrong type changes nothing: volume
    // 0.5 followed by 'x' stays 0.5. Zero is a real adapt type, so 3 followed by 0 goes back to
    // none, while 3 followed by null stays stretch. position and position_ali write the same
    // field, and a short array sets only what it has: [1, 2] followed by [3] gives 3, 2. Elements
    // after the second are ignored.
    const Case cases[] = {
        {"{'volume': 0.5, 'volume': 0.2}", 0.2f, NQVideoEngine::Core::MediaAdaptTypeNone, 0, 0},
        {"{'volume': 0.5, 'volume': 'x'}", 0.5f, NQVideoEngine::Core::MediaAdaptTypeNone, 0, 0},
        {"{'adapt_type': 3, 'adapt_type': 0}", 1, NQVideoEngine::Core::MediaAdaptTypeNone, 0, 0},
        {"{'adapt_type': 3, 'adapt_type': null}", 1, NQVideoEngine::Core::MediaAdaptTypeStretch, 0, 0},
        {"{'position': [1, 2], 'position_ali': [3]}", 1, NQVideoEngine::Core::MediaAdaptTypeNone, 3, 2},
        {"{'position_ali': [5, 6], 'position': [7, 8, 'extra']}", 1, NQVideoEngine::Core::MediaAdaptTypeNone, 7, 8},
    };
    for (const Case& c : cases) {
        const MediaAttr a = mediaAttr(c.json);
        EXPECT_EQ(a.assetInfo.volume, c.volume) << c.json;
        EXPECT_EQ(a.adaptType, c.adapt) << c.json;
        EXPECT_EQ(a.position.x, c.x) << c.json;
        EXPECT_EQ(a.position.y, c.y) << c.json;
    }
}

TEST(ReplaceDescriptionTest, AdaptTypesOutsideTheKnownOnesFill)
{
    // An integer outside 0 to 4 becomes fill, not none. That differs from a value of the wrong
    // type, such as 1.5 or '2', which leaves the type at none.
    const std::pair<int, MediaAdaptType> cases[] = {
        {0, NQVideoEngine::Core::MediaAdaptTypeNone},
        {1, NQVideoEngine::Core::MediaAdaptTypeFill},
        {2, NQVideoEngine::Core::MediaAdaptTypeFit},
        {3, NQVideoEngine::Core::MediaAdaptTypeStretch},
        {4, NQVideoEngine::Core::MediaAdaptTypeTransform},
        {5, NQVideoEngine::Core::MediaAdaptTypeFill},
        {7, NQVideoEngine::Core::MediaAdaptTypeFill},
        {-1, NQVideoEngine::Core::MediaAdaptTypeFill},
    };
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(mediaAttr("{'adapt_type': " + std::to_string(given) + "}").adaptType, expected) << given;
    }
}

// A size from a document sizes compositions and GL targets later: out-of-range values never get that far.
TEST(ReplaceDescriptionTest, TargetSizesAreCapped)
{
    // The rows are built from the constant, so they follow a change of the cap.
    const int max = ReplaceSourceManager2::kMaxReplaceSize;
    struct Case {
        std::string size;
        bool hasSize;
        int width;
        int height;
        bool refused;
    };
    // The cap itself is allowed and one more is refused. Fractions are cut off, so 640.9 gives
    // 640. One bad side refuses the pair: [10, -1] does not leave a width of 10. Zero is accepted
    // and still counts as given. Values such as 1e300 have to be checked as doubles, because
    // converting them to int first is undefined in C++.
    const Case cases[] = {
        {"[640, 360]", true, 640, 360, false},
        {"[300]", true, 300, 0, false}, // one element: the width only
        {"[640.9, 360.2]", true, 640, 360, false},
        {"[0, 0]", true, 0, 0, false},
        {"[" + std::to_string(max) + ", " + std::to_string(max) + "]", true, max, max, false},
        {"[" + std::to_string(max + 1) + ", 10]", false, 0, 0, true},
        {"[10, -1]", false, 0, 0, true},
        {"[2147483647, 1]", false, 0, 0, true},
        {"[1e300, 1]", false, 0, 0, true},
        {"[-1e300]", false, 0, 0, true},
    };
    for (const Case& c : cases) {
        MediaAttr a;
        const std::string log = nqtest::captureLog([&] { a = mediaAttr("{'size': " + c.size + "}"); });
        EXPECT_EQ(a.hasSize, c.hasSize) << c.size;
        EXPECT_EQ(a.size.x, c.width) << c.size;
        EXPECT_EQ(a.size.y, c.height) << c.size;
        EXPECT_EQ(log.find("refused") != std::string::npos, c.refused) << c.size << "\n" << log;
    }
    // A refused duplicate leaves the earlier accepted one in place.
    MediaAttr a;
    nqtest::captureLog([&] { a = mediaAttr("{'size': [20, 30], 'size': [-5, 5]}"); });
    EXPECT_TRUE(a.hasSize);
    EXPECT_EQ(a.size.x, 20);
    EXPECT_EQ(a.size.y, 30);
}

TEST(ReplaceDescriptionTest, ReadsEveryTextAttribute)
{
    // The key size has two meanings: a pair of target dimensions for media, and the font size as
    // one number for text.
    const TextAttr a = textAttr("{'text': 'Hello', 'enable': false, 'adapt': true, 'truncate': false,"
                                " 'fill': '#FF0000', 'stroke': '#8000FF00', 'stroke_width': 2.5, 'size': 36.9,"
                                " 'stroke_over_fill': true, 'font_family': 'Sans', 'font_file': '/f.ttf',"
                                " 'position_ali': [100, 50], 'line_h': 40, 'line_h_r': 1.5}");
    EXPECT_TRUE(a.hasText);
    EXPECT_EQ(a.text, "Hello");
    EXPECT_TRUE(a.hasEnable && !a.enable);
    EXPECT_TRUE(a.hasAdapt && a.adapt);
    EXPECT_TRUE(a.hasTruncate && !a.truncate);
    EXPECT_TRUE(a.hasFillColor());
    EXPECT_EQ(a.fillColor, ColorF(1, 0, 0, 1));
    EXPECT_TRUE(a.hasStrokeColor());
    // Eight hex digits start with alpha: 80 is 128 of 255, followed by red 00, green FF and blue
    // 00.
    EXPECT_EQ(a.strokeColor, ColorF(0, 1, 0, 128 / 255.0f));
    EXPECT_TRUE(a.hasStrokeWidth);
    EXPECT_EQ(a.strokeWidth, 2.5f);
    // The fraction is cut off, not rounded: 36.9 gives 36.
    EXPECT_EQ(a.fontSize, 36);
    EXPECT_TRUE(a.hasStrokeOverFill && a.strokeOverFill);
    EXPECT_EQ(a.fontFamily, "Sans");
    EXPECT_EQ(a.fontFile, "/f.ttf");
    EXPECT_TRUE(a.hasPosition);
    EXPECT_EQ(a.position.x, 100.0f);
    EXPECT_EQ(a.position.y, 50.0f);
    EXPECT_TRUE(a.hasLineHeight);
    EXPECT_EQ(a.lineHeight, 40.0f);
    EXPECT_TRUE(a.hasLineHeightScale);
    EXPECT_EQ(a.lineHeightScale, 1.5f);

    const TextAttr copy(a);
    EXPECT_EQ(copy.text, a.text);
    EXPECT_EQ(copy.fillColor, a.fillColor);
    EXPECT_EQ(copy.fontFile, a.fontFile);
    EXPECT_EQ(copy.position, a.position);
}

TEST(ReplaceDescriptionTest, TextColoursSizesAndLineHeights)
{
    struct Case {
        const char* json;
        bool hasFill;
        ColorF fill;
        int fontSize;
        bool hasFontSize;
        bool hasScale;
        float scale;
    };
    // -1 lies outside the 0 to 1 of a real channel, so an unset fill cannot be mistaken for black
    // or for a transparent colour.
    const ColorF unset(-1, -1, -1, -1);
    // Short colours double each digit, and with four digits the first is alpha, so #0F00 is red
    // with alpha 0. A string that is no colour, even an empty one, gives white and counts as
    // given, while a number leaves the fill unset.
    const Case cases[] = {
        {"{'fill': '#FF0000'}", true, ColorF(1, 0, 0, 1), -1, false, false, 1.2f},
        {"{'fill': '#F00'}", true, ColorF(1, 0, 0, 1), -1, false, false, 1.2f},
        {"{'fill': '#0F00'}", true, ColorF(1, 0, 0, 0), -1, false, false, 1.2f},
        {"{'fill': 'red'}", true, ColorF(1, 1, 1, 1), -1, false, false, 1.2f},
        {"{'fill': ''}", true, ColorF(1, 1, 1, 1), -1, false, false, 1.2f},
        {"{'fill': 16711680}", false, unset, -1, false, false, 1.2f},
        {"{}", false, unset, -1, false, false, 1.2f},
        {"{'size': 0}", false, unset, 0, false, false, 1.2f},
        {"{'size': 24.9}", false, unset, 24, true, false, 1.2f},
        {"{'size': -3}", false, unset, -1, false, false, 1.2f}, // refused
        {"{'size': 1e300}", false, unset, -1, false, false, 1.2f}, // refused
        {"{'size': '24'}", false, unset, -1, false, false, 1.2f},
        {"{'line_h_s': false}", false, unset, -1, false, true, 1.2f},
        {"{'line_h_s': true}", false, unset, -1, false, true, 1.2f},
        {"{'line_h_s': 1}", false, unset, -1, false, false, 1.2f},
        {"{'line_h_r': 1.5, 'line_h_s': true}", false, unset, -1, false, true, 1.2f},
        {"{'line_h_s': true, 'line_h_r': 1.5}", false, unset, -1, false, true, 1.5f},
    };
    for (const Case& c : cases) {
        TextAttr a;
        nqtest::captureLog([&] { a = textAttr(c.json); });
        EXPECT_EQ(a.hasFillColor(), c.hasFill) << c.json;
        EXPECT_EQ(a.fillColor, c.fill) << c.json;
        EXPECT_EQ(a.fontSize, c.fontSize) << c.json;
        // A size of 0 is stored but does not count as a font size, so fontSize and hasFontSize()
        // have to be checked separately.
        EXPECT_EQ(a.hasFontSize(), c.hasFontSize) << c.json;
        EXPECT_EQ(a.hasLineHeightScale, c.hasScale) << c.json;
        // A boolean line_h_s marks the scale as given and puts it at 1.2, whether it is true or
        // false. The order matters: line_h_r of 1.5 followed by line_h_s ends at 1.2, the other
        // way round at 1.5.
        EXPECT_EQ(a.lineHeightScale, c.scale) << c.json;
    }
}

// Font sizes from a document are capped like the other sizes; a refused one is logged and leaves the size unset
// (or an earlier accepted one in place).
TEST(ReplaceDescriptionTest, FontSizesAreCapped)
{
    const int max = ReplaceSourceManager2::kMaxReplaceSize;
    struct Case {
        std::string json;
        int fontSize;
        bool refused;
    };
    // The string '9000' is ignored for its type without a log line; the number 9000 is over the
    // cap and is logged. After an accepted 30 the refused 9000 changes nothing, so 30 stays.
    const Case cases[] = {
        {"{'size': 36}", 36, false},
        {"{'size': " + std::to_string(max) + "}", max, false},
        {"{'size': " + std::to_string(max + 1) + "}", -1, true},
        {"{'size': 2147483647}", -1, true},
        {"{'size': 1e300}", -1, true},
        {"{'size': -3}", -1, true},
        {"{'size': 30, 'size': 9000}", 30, true},
        {"{'size': '9000'}", -1, false},
    };
    for (const Case& c : cases) {
        TextAttr a;
        const std::string log = nqtest::captureLog([&] { a = textAttr(c.json); });
        EXPECT_EQ(a.fontSize, c.fontSize) << c.json;
        // Looks for the wording of the font size message, so a refusal logged for some other size
        // does not count.
        EXPECT_EQ(log.find("Replacement font size") != std::string::npos, c.refused) << c.json << ": " << log;
    }
}

TEST(ReplaceDescriptionTest, TextAttributesIgnoreWrongTypesAndNonObjects)
{
    // Flags take only true and false: 1, 0, null and 'no' leave both the value and its flag alone.
    // A colour given as an array or object stays unset and does not become white.
    const char* const cases[] = {
        "[]",
        "'text'",
        "{'text': 1}",
        "{'enable': 'no', 'adapt': 1, 'truncate': null, 'stroke_over_fill': 0}",
        "{'fill': [], 'stroke': {}}",
        "{'stroke_width': true, 'line_h': '3', 'line_h_r': [1]}",
        "{'font_family': 3, 'font_file': false}",
        "{'position': {'x': 1}}",
    };
    for (const char* json : cases) {
        expectDefaults(textAttr(json), json);
    }
}

TEST(ReplaceDescriptionTest, MediaNameRules)
{
    struct Case {
        const char* name;
        bool sequenceAllowed;
        ReplaceSourceManager2::MediaNameKind kind;
    };
    // videoSequence has to be the whole name, in this exact case, and counts only where the caller
    // allows sequences. customProvider_ is a prefix at the very start, may stand alone and does
    // not depend on that flag. Any other name, the empty one included, is a file.
    const Case cases[] = {
        {"videoSequence", true, ReplaceSourceManager2::MediaNameVideoSequence},
        {"videoSequence", false, ReplaceSourceManager2::MediaNameFile},
        {"videoSequence.mp4", true, ReplaceSourceManager2::MediaNameFile},
        {"VideoSequence", true, ReplaceSourceManager2::MediaNameFile},
        {"customProvider_", true, ReplaceSourceManager2::MediaNameCustomProvider},
        {"customProvider_camera", false, ReplaceSourceManager2::MediaNameCustomProvider},
        {"customProvider", true, ReplaceSourceManager2::MediaNameFile},
        {"customprovider_camera", true, ReplaceSourceManager2::MediaNameFile},
        {"/media/customProvider_camera", true, ReplaceSourceManager2::MediaNameFile},
        {"/media/clip.mp4", true, ReplaceSourceManager2::MediaNameFile},
        {"", true, ReplaceSourceManager2::MediaNameFile},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReplaceSourceManager2::mediaNameKind(c.name, c.sequenceAllowed), c.kind) << c.name;
    }
    // Checks that the entry reader applies the same rule to main_file.
    EXPECT_EQ(
        entry("{'main_file': 'customProvider_cam'}").mainFileKind, ReplaceSourceManager2::MediaNameCustomProvider);
}

TEST(ReplaceDescriptionTest, PositionalEntryKinds)
{
    struct Case {
        const char* json;
        int type;
        int kind;
        bool hasAttr;
    };
    // type keeps the number from the document, while kind is how the entry is treated. A
    // power_text object gives kind 3 whatever the type is. Otherwise type 2 with a non-empty
    // main_file becomes 1, a media entry, and for the other rows kind equals type. A type that is
    // missing or not an integer, such as '2' or 2.0, reads as 1.
    const Case cases[] = {
        {"{}", 1, 1, false},
        {"{'type': 1, 'main_file': 'a.mp4'}", 1, 1, false},
        {"{'type': 2}", 2, 2, false},
        {"{'type': 2, 'main_file': ''}", 2, 2, false},
        {"{'type': 2, 'main_file': 'a.mp4', 'attr': {}}", 2, 1, true}, // a media entry
        {"{'type': 3, 'main_file': 'a.mp4'}", 3, 3, false},
        {"{'type': '2'}", 1, 1, false},
        {"{'type': 2.0}", 1, 1, false},
        {"{'type': 5, 'attr': {}}", 5, 5, true},
        {"{'type': 1, 'power_text': {'text': 'hi'}}", 1, 3, true},
        {"{'type': 2, 'main_file': 'a.mp4', 'power_text': {}}", 2, 3, true},
        {"{'type': 1, 'power_text': 'hi'}", 1, 1, false},
        {"{'attr': [], 'power_text': []}", 1, 1, false},
        {"[]", 1, 1, false},
        {"7", 1, 1, false},
    };
    for (const Case& c : cases) {
        const PositionalEntry e = entry(c.json);
        EXPECT_EQ(e.type, c.type) << c.json;
        EXPECT_EQ(e.kind, c.kind) << c.json;
        // An empty object is enough for hasAttr, and a power_text object counts as well. An array
        // or a string does not.
        EXPECT_EQ(e.hasAttr, c.hasAttr) << c.json;
    }
}

TEST(ReplaceDescriptionTest, PowerTextTakesThePlaceOfAttr)
{
    const PositionalEntry e = entry("{'type': 2, 'attr': {'text': 'attr', 'size': 10},"
                                    " 'power_text': {'text': 'power'}}");
    EXPECT_EQ(e.kind, 3);
    EXPECT_TRUE(e.textAttr.hasText);
    EXPECT_EQ(e.textAttr.text, "power");
    EXPECT_EQ(e.textAttr.fontSize, -1); // nothing of "attr" is read

    const PositionalEntry text = entry("{'type': 2, 'attr': {'text': 'attr', 'volume': 0.1}}");
    EXPECT_EQ(text.textAttr.text, "attr");
    EXPECT_EQ(text.mediaAttr.assetInfo.volume, 1.0f); // text entries read no media attributes
}

TEST(ReplaceDescriptionTest, EntryVolumeAndLoopUnlessAttrGivesItsOwn)
{
    struct Case {
        const char* json;
        float volume;
        int loop;
    };
    // What counts is that attr names the member, not its value: an attr loop of 0 overrides the
    // entry's 1. An attr without a volume leaves the entry's 0.5 in force.
    const Case cases[] = {
        {"{'main_file': 'a.mp4'}", 1.0f, 0},
        {"{'main_file': 'a.mp4', 'volume': 0.5, 'attr': {'adapt_type': 1}}", 0.5f, 0},
        {"{'main_file': 'a.mp4', 'volume': 0.5, 'attr': {'volume': 0.2}}", 0.2f, 0},
        {"{'main_file': 'a.mp4', 'attr': {'volume': 0.2}, 'volume': 0.5}", 0.2f, 0}, // whatever the order
        {"{'main_file': 'a.mp4', 'loop': 1}", 1.0f, 1},
        {"{'main_file': 'a.mp4', 'loop': 1, 'attr': {'loop': 0}}", 1.0f, 0},
        {"{'main_file': 'a.mp4', 'loop': 1.0}", 1.0f, 0},
        {"{'main_file': 'a.mp4', 'volume': '0.5', 'loop': true}", 1.0f, 0},
    };
    for (const Case& c : cases) {
        const PositionalEntry e = entry(c.json);
        EXPECT_EQ(e.mediaAttr.assetInfo.volume, c.volume) << c.json;
        EXPECT_EQ(e.mediaAttr.assetInfo.loop, c.loop) << c.json;
    }
    const PositionalEntry e = entry("{'main_file': 'a.mp4', 'volume': 0.5, 'attr': {'volume': 0.2}}");
    EXPECT_EQ(e.volume, 0.5f); // the entry's own value stays readable
}

TEST(ReplaceDescriptionTest, CustomSizeNeedsAllThreeMembersAndIsCapped)
{
    struct Case {
        const char* json;
        bool applies;
        int width;
        int height;
        bool refused;
    };
    // Width and height are judged separately: a refused height still leaves the width at 640,
    // unlike the size pair, which is refused as a whole. Zero is refused here but allowed there.
    // The numbers are kept even when use_custom_size is false or not a boolean, so callers have to
    // ask applies() before using them.
    const Case cases[] = {
        {"{'use_custom_size': true, 'custom_width': 640, 'custom_height': 360}", true, 640, 360, false},
        {"{'use_custom_size': true, 'custom_width': 640.7, 'custom_height': 360}", true, 640, 360, false},
        {"{'use_custom_size': true, 'custom_width': 640}", false, 640, 0, false},
        {"{'use_custom_size': false, 'custom_width': 640, 'custom_height': 360}", false, 640, 360, false},
        {"{'use_custom_size': 1, 'custom_width': 640, 'custom_height': 360}", false, 640, 360, false},
        {"{'use_custom_size': true, 'custom_width': '640', 'custom_height': 360}", false, 0, 360, false},
        {"{'use_custom_size': true, 'custom_width': 0, 'custom_height': 360}", false, 0, 360, true},
        {"{'use_custom_size': true, 'custom_width': -640, 'custom_height': 360}", false, 0, 360, true},
        {"{'use_custom_size': true, 'custom_width': 640, 'custom_height': 1000000000}", false, 640, 0, true},
        {"{'use_custom_size': true, 'custom_width': 1e300, 'custom_height': 360}", false, 0, 360, true},
    };
    for (const Case& c : cases) {
        // Runs each row through the positional reader and the precise one, which have to follow
        // the same rules.
        for (const bool precise : {false, true}) {
            ReplaceSourceManager2::CustomSize size;
            const std::string log = nqtest::captureLog([&] {
                if (precise) {
                    std::string json = c.json;
                    // Inserts the type right after the opening brace, because the precise reader
                    // turns down a record without an integer type.
                    json.insert(1, "'type': 1, ");
                    const rapidjson::Document document = nqtest::parseJson(q(json));
                    PreciseEntry record;
                    // A failed assertion leaves only the lambda; size then keeps its defaults and
                    // the checks below run on those.
                    ASSERT_TRUE(PreciseEntry::read(document, record));
                    size = record.customSize;
                } else {
                    size = entry(c.json).customSize;
                }
            });
            EXPECT_EQ(size.applies(), c.applies) << c.json << (precise ? " (precise)" : "");
            EXPECT_EQ(size.width, c.width) << c.json;
            EXPECT_EQ(size.height, c.height) << c.json;
            EXPECT_EQ(log.find("refused") != std::string::npos, c.refused) << c.json << "\n" << log;
        }
    }
}

TEST(ReplaceDescriptionTest, VideoSequenceIsReadOnlyForItsName)
{
    // One piece of JSON used under two names: as a video sequence it is read, under clip.mp4 it
    // must leave no trace in the sequence.
    const char* const metaData
        = "'metaData': {'width': 1280, 'height': 720, 'rotate': 90.7, 'fps': 29.97, 'extra': 1, 'videos':"
          " [{'path': 'a.mp4', 'startTime': 0, 'duration': 2.5}, 7, {'path': 'b.mp4', 'startTime': 2.5, 'duration': 1,"
          " 'other': 'x'}, {'path': 3, 'duration': 'long'}]}, 'url': 'seq://1'";
    const PositionalEntry e = entry(std::string("{'main_file': 'videoSequence', ") + metaData + "}");
    EXPECT_EQ(e.mainFileKind, ReplaceSourceManager2::MediaNameVideoSequence);
    EXPECT_EQ(e.kind, 1);
    EXPECT_EQ(e.url, "seq://1");
    EXPECT_EQ(e.sequence.width, 1280);
    EXPECT_EQ(e.sequence.height, 720);
    // The fraction is dropped, 90.7 to 90, while fps stays a double and keeps its 29.97.
    EXPECT_EQ(e.sequence.rotation, 90);
    EXPECT_EQ(e.sequence.fps, 29.97);
    ASSERT_EQ(e.sequence.items.size(), 3u); // the element that is not an object is left out
    EXPECT_EQ(e.sequence.items[0].path, "a.mp4");
    EXPECT_EQ(e.sequence.items[0].duration, 2.5);
    EXPECT_EQ(e.sequence.items[1].path, "b.mp4");
    EXPECT_EQ(e.sequence.items[1].startTime, 2.5);
    // An object with wrong member types stays in the list with an empty path and zero times; only
    // elements that are not objects are left out.
    EXPECT_EQ(e.sequence.items[2].path, "");
    EXPECT_EQ(e.sequence.items[2].duration, 0);

    const PositionalEntry file = entry(std::string("{'main_file': 'clip.mp4', ") + metaData + "}");
    EXPECT_EQ(file.mainFileKind, ReplaceSourceManager2::MediaNameFile);
    EXPECT_TRUE(file.sequence.items.empty());
    EXPECT_EQ(file.sequence.width, 0);

    // Declared outside the lambda so that the entry read during the capture can be checked
    // afterwards.
    PositionalEntry huge;
    const std::string log = nqtest::captureLog([&] {
        huge = entry("{'main_file': 'videoSequence', 'metaData': {'width': 100000, 'height': -1, 'rotate': 1e300}}");
    });
    EXPECT_EQ(huge.sequence.width, 0);
    EXPECT_EQ(huge.sequence.height, 0);
    // Rotation is limited to the range of int and not refused: 1e300 becomes the largest int.
    // Width and height follow the size cap and fall back to 0 instead.
    EXPECT_EQ(huge.sequence.rotation, 2147483647);
    EXPECT_NE(log.find("refused"), std::string::npos);
}

TEST(ReplaceDescriptionTest, PreciseEntries)
{
    const PositionalEntry e = entry(
        "{'type': 7, 'replaces': [{'type': 1, 'd_key': 'photo', 'file': 'a.jpg', 'attr': {'volume': 0.3, 'text': 'x'}},"
        " {'type': '1', 'd_key': 'string type'}, 5, {'d_key': 'no type'}, {'type': 4, 'd_key': 'other type'},"
        " {'type': 3, 'd_key': 'title', 'key_mode': 0, 'attr': {'text': 'Hi', 'volume': 0.1}},"
        " {'type': 2, 'key_mode': '0', 'attr': 5}]}");
    EXPECT_EQ(e.kind, 7);
    EXPECT_TRUE(e.hasReplaces);
    // Seven elements go in and three come out. The string type, the bare 5, the missing type and
    // type 4 are dropped, so an index into replaces does not match the position in the JSON.
    ASSERT_EQ(e.replaces.size(), 3u);
    const PreciseEntry& media = e.replaces[0];
    EXPECT_EQ(media.type, 1);
    EXPECT_EQ(media.dKey, "photo");
    // The key mode is 1 when it is missing or not an integer. The second record below shows a
    // given 0, the third a '0' that is ignored.
    EXPECT_EQ(media.keyMode, 1);
    EXPECT_EQ(media.file, "a.jpg");
    EXPECT_TRUE(media.hasAttr);
    EXPECT_EQ(media.mediaAttr.assetInfo.volume, 0.3f);
    // Media records skip the text in their attributes, and the text record below skips the volume.
    EXPECT_FALSE(media.textAttr.hasText);
    const PreciseEntry& power = e.replaces[1];
    EXPECT_EQ(power.type, 3);
    EXPECT_EQ(power.keyMode, 0);
    EXPECT_EQ(power.textAttr.text, "Hi");
    EXPECT_EQ(power.mediaAttr.assetInfo.volume, 1.0f);
    const PreciseEntry& text = e.replaces[2];
    EXPECT_EQ(text.type, 2);
    EXPECT_EQ(text.keyMode, 1);
    EXPECT_FALSE(text.hasAttr);
    EXPECT_TRUE(text.dKey.empty());

    // The flag says that an array was given: an empty one counts, an object does not.
    EXPECT_FALSE(entry("{'replaces': {}}").hasReplaces);
    EXPECT_TRUE(entry("{'replaces': []}").hasReplaces);
}

TEST(ReplaceDescriptionTest, SlotEntries)
{
    struct Case {
        const char* json;
        int kind;
        float volume;
        bool hasText;
        const char* text;
        int fontSize;
        const char* prefix;
    };
    // A slot without an integer type gets kind 0, where a positional entry would get 1. For text
    // slots the slot's own text is read first and a text in attr wins over it. Type 4 reads
    // neither text nor attributes. A prefix that is missing or not a string falls back to dtext.
    const Case cases[] = {
        {"{'type': 1, 'file': 'a.mp4', 'attr': {'volume': 0.1}}", 1, 0.1f, false, "", -1, "dtext"},
        {"{'type': 1, 'attr': {'volume': 0.1}}", 1, 0.1f, false, "", -1, "dtext"},
        // A text slot with a file is a media slot that keeps default media attributes.
        {"{'type': 2, 'file': 'a.jpg', 'attr': {'volume': 0.1, 'text': 'T'}}", 1, 1.0f, true, "T", -1, "dtext"},
        {"{'type': 2, 'text': 't', 'attr': {'size': 20}}", 2, 1.0f, true, "t", 20, "dtext"},
        {"{'type': 3, 'text': 'hello'}", 3, 1.0f, true, "hello", -1, "dtext"},
        {"{'type': 3, 'text': 'hello', 'attr': {'text': 'from attr'}}", 3, 1.0f, true, "from attr", -1, "dtext"},
        {"{'type': 3, 'text': 5}", 3, 1.0f, false, "", -1, "dtext"},
        {"{'type': 4, 'text': 'x', 'attr': {'volume': 0.1}}", 4, 1.0f, false, "", -1, "dtext"},
        {"{'file': 'a.mp4'}", 0, 1.0f, false, "", -1, "dtext"},
        {"{'type': 1, 'd_key_prefix': 'dimgx'}", 1, 1.0f, false, "", -1, "dimgx"},
        {"{'type': 1, 'd_key_prefix': 3}", 1, 1.0f, false, "", -1, "dtext"},
        {"[]", 0, 1.0f, false, "", -1, "dtext"},
    };
    for (const Case& c : cases) {
        const SlotEntry s = slot(c.json);
        EXPECT_EQ(s.kind, c.kind) << c.json;
        EXPECT_EQ(s.mediaAttr.assetInfo.volume, c.volume) << c.json;
        EXPECT_EQ(s.textAttr.hasText, c.hasText) << c.json;
        EXPECT_EQ(s.textAttr.text, c.text) << c.json;
        EXPECT_EQ(s.textAttr.fontSize, c.fontSize) << c.json;
        EXPECT_EQ(s.keyPrefix, c.prefix) << c.json;
    }
}

TEST(ReplaceDescriptionTest, SlotDocumentKeepsSlotPositions)
{
    rapidjson::Document document;
    // The three elements of the first replaces have to give three slots, unlike the precise
    // records of a positional entry, where unusable elements are dropped.
    ASSERT_TRUE(ReplaceSourceManager2::parseDocument(
        q("[{'main_file': 'a.mp4', 'replaces': [{'type': 1, 'file': 'x.jpg'}, 3, {'type': 3, 'text': 't'}]},"
          " {'main_file': '', 'replaces': [{'type': 2, 'd_key': 'title', 'text': 'T'}]}, {'main_file': 'b.mp4'},"
          " {'replaces': {}}, 'junk']"),
        document));
    const std::vector<SlotDocumentEntry> entries = ReplaceSourceManager2::readSlotDocument(document);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_TRUE(entries[0].isSegmentEntry());
    ASSERT_EQ(entries[0].slotEntries.size(), 3u);
    EXPECT_EQ(entries[0].slotEntries[0].file, "x.jpg");
    EXPECT_EQ(entries[0].slotEntries[1].kind, 0); // not an object: a slot that replaces nothing, position kept
    EXPECT_EQ(entries[0].slotEntries[2].textAttr.text, "t");
    // An empty main_file makes this an entry for keyed slots, not for a segment; a missing one, as
    // in the last entry, does the same.
    EXPECT_FALSE(entries[1].isSegmentEntry());
    ASSERT_EQ(entries[1].slotEntries.size(), 1u);
    EXPECT_EQ(entries[1].slotEntries[0].dKey, "title");
    EXPECT_TRUE(entries[2].isSegmentEntry());
    // Neither a missing replaces nor one that is an object gives any slots.
    EXPECT_TRUE(entries[2].slotEntries.empty());
    EXPECT_TRUE(entries[3].slotEntries.empty());
    EXPECT_FALSE(entries[4].isSegmentEntry());

    // These documents do not pass through parseDocument, which would refuse them, so the readers
    // have to cope with a top level that is not an array themselves.
    EXPECT_TRUE(ReplaceSourceManager2::readSlotDocument(nqtest::parseJson("{}")).empty());
    EXPECT_TRUE(ReplaceSourceManager2::readPositionalDocument(nqtest::parseJson("{}")).empty());
}

TEST(ReplaceDescriptionTest, PositionalDocumentHasOneEntryPerElement)
{
    rapidjson::Document document;
    ASSERT_TRUE(ReplaceSourceManager2::parseDocument(
        "\xEF\xBB\xBF" + q("[{'main_file': 'a.mp4'}, 5, {'type': 2, 'attr': {'text': 'x'}}]"), document));
    const std::vector<PositionalEntry> entries = ReplaceSourceManager2::readPositionalDocument(document);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].mainFile, "a.mp4");
    // The bare 5 becomes a default entry and is not dropped, so later entries keep their
    // positions.
    EXPECT_EQ(entries[1].kind, 1);
    EXPECT_TRUE(entries[1].mainFile.empty());
    EXPECT_EQ(entries[2].textAttr.text, "x");
}

// Every member the readers know, given every type of value, at every level of both dialects: the readers and the
// merge keep going, and a value of a type the member does not take is refused: the reading equals the one of the
// same document without that member.
TEST(ReplaceDescriptionTest, SurvivesEveryWrongTypeEverywhere)
{
    // One bit per type, so a member that takes two types can be written as a union; size is an
    // array for media and a number for text.
    enum Kind { kString = 1, kNumber = 2, kBool = 4, kArray = 8, kObject = 16 };
    const std::pair<const char*, int> keys[] = {{"type", kNumber}, {"main_file", kString}, {"power_text", kObject},
        {"attr", kObject}, {"volume", kNumber}, {"loop", kNumber}, {"use_custom_size", kBool},
        {"custom_width", kNumber}, {"custom_height", kNumber}, {"metaData", kObject}, {"url", kString},
        {"replaces", kArray}, {"file", kString}, {"text", kString}, {"d_key_prefix", kString}, {"d_key", kString},
        {"key_mode", kNumber}, {"position", kArray}, {"position_ali", kArray}, {"size", kArray | kNumber},
        {"adapt_type", kNumber}, {"enable", kBool}, {"transform", kArray}, {"clip_start", kNumber},
        {"clip_end", kNumber}, {"offset", kNumber}, {"matting", kBool}, {"adapt", kBool}, {"truncate", kBool},
        {"fill", kString}, {"stroke", kString}, {"stroke_width", kNumber}, {"stroke_over_fill", kBool},
        {"font_family", kString}, {"font_file", kString}, {"line_h_s", kBool}, {"line_h", kNumber},
        {"line_h_r", kNumber}, {"width", kNumber}, {"height", kNumber}, {"rotate", kNumber}, {"fps", kNumber},
        {"videos", kArray}, {"path", kString}, {"startTime", kNumber}, {"duration", kNumber}};
    // %s marks where the member under test goes. Some shapes already hold a type, main_file or
    // attr, so testing those keys produces duplicates, and a wrong second value must not disturb
    // the first.
    const char* const shapes[] = {
        "[{%s}]",
        "[{'type': 1, 'main_file': 'a', 'attr': {%s}}]",
        "[{'type': 2, 'attr': {%s}}]",
        "[{'power_text': {%s}}]",
        "[{'main_file': 'videoSequence', 'metaData': {%s}}]",
        "[{'main_file': 'videoSequence', 'metaData': {'videos': [{%s}]}}]",
        "[{'replaces': [{'type': 1, %s}, {'type': 2, %s}]}]",
        "[{'main_file': 'a', 'replaces': [{%s}, {'type': 1, 'attr': {%s}}, {'type': 3, 'attr': {%s}}]}]",
    };
    // null matches no bit and gives 0, so it is a wrong type for each key in the table.
    const auto kindOf = [](const rapidjson::Value& v) {
        return v.IsString() ? kString
            : v.IsNumber()  ? kNumber
            : v.IsBool()    ? kBool
            : v.IsArray()   ? kArray
            : v.IsObject()  ? kObject
                            : 0;
    };
    const auto fill = [](std::string json, const std::string& member) {
        // Searches from the start each time, which ends because no member contains %s itself. A
        // shape may hold the marker up to three times.
        for (size_t at = json.find("%s"); at != std::string::npos; at = json.find("%s")) {
            json.replace(at, 2, member);
        }
        // Quotes are converted last, so those in the inserted member are converted too.
        return q(json);
    };
    const auto read = [](const std::string& text) {
        rapidjson::Document document;
        EXPECT_TRUE(ReplaceSourceManager2::parseDocument(text, document)) << text;
        std::string out;
        nqtest::captureLog([&] {
            // One document goes through both readers, and the text holds both results, so a change
            // in either dialect shows.
            out = describe(ReplaceSourceManager2::readPositionalDocument(document)) + "|"
                + describe(ReplaceSourceManager2::readSlotDocument(document));
        });
        return out;
    };
    int refused = 0;
    for (const char* shape : shapes) {
        // The reference puts a member the readers do not know in the same place, so both documents
        // have the same shape.
        const std::string without = read(fill(shape, "'zz_unknown': 0"));
        for (const auto& key : keys) {
            for (const char* value : kAnyValue) {
                const std::string text = fill(shape, std::string("'") + key.first + "': " + value);
                const std::string with = read(text);
                nqtest::captureLog([&] {
                    ReplaceJsonMerge::Merge(text, text);
                    // The merge results are not compared; both calls only have to return, here
                    // also with an attr and a replaces of the wrong type on the left side.
                    ReplaceJsonMerge::Merge(q("[{'index': 0, 'attr': 1, 'replaces': 2}]"), text);
                });
                const rapidjson::Document parsed = nqtest::parseJson(q(value));
                // Only wrong types are compared, since an accepted value may rightly change the
                // reading. The check is by JSON type alone: 1.5 for a member that needs an integer
                // counts as a number and is left to the tests above.
                if ((kindOf(parsed) & key.second) == 0) {
                    ++refused;
                    EXPECT_EQ(with, without) << text;
                }
            }
        }
    }
    // Guards against a loop that compares nothing. A key that takes numbers has 11 wrong values
    // out of 16, so over the 8 shapes it adds 88 comparisons by itself.
    EXPECT_GT(refused, 1000);
}
