/*
 * Checks how a text track is written to JSON and read back through two readers with different keys
 * and rules. NQTrackJsonFactory::createTrack reads a whole track record with its text under
 * "text_o", while handleReplaceJson changes an existing track from an object with its text under
 * "text". The helpers build a small editing session, wrap attribute text into a record and cut the
 * text object out of the result, so tests can compare plain strings. Tables of cases feed one
 * fragment at a time to a track and inspect it through its getters. Further tests cover paths,
 * whole documents and copies between composites.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "edit/NQEditManagerInternal.h"
#include "edit/NQTextTrackImpl.h"
#include "edit/NQTrackJsonFactory.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "properties/PerCharStyle.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using nqtest::GLTest;
using NQVideoEngine::Core::PerCharStyle;

namespace {

// Holds one editing session for a test. The tracks it hands out are raw pointers obtained through
// the manager, so tests use them while the Edit is in scope and do not delete them by pointer.
struct Edit {
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
    }
    NQEditManagerInternal* session() { return manager.internal(); }
    // The cast gives null if no text track was created. The tests use this result without checking
    // it, so a failed creation shows up as a crash rather than a failed expectation.
    NQTextTrackImpl* text() { return dynamic_cast<NQTextTrackImpl*>(manager.createTextTrack(5.0)); }
    // A track read from the text, registered.
    NQTextTrackImpl* read(const std::string& json)
    {
        NQJX_ERROR_CODE error = NQJX_NO_ERROR;
        // The factory gets the session itself, so the new track can afterwards be found and
        // deleted through this manager by its id.
        NQJXTrack* track = NQTrackJsonFactory::createTrack(session(), json, &error);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a track. A caller must therefore still test the result for null before using it.
        EXPECT_EQ(error, NQJX_NO_ERROR) << json;
        return dynamic_cast<NQTextTrackImpl*>(track);
    }
    NQJXEditManager manager;
};

// Serializes without spaces or line breaks and keeps the members in the order they have in the
// value. Comparing the result with a literal therefore also fixes the order in which toJsonString
// writes its keys.
std::string compact(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Returns just the "text_o" part of a track, so that two tracks with different ids can still
// compare equal. If the track's JSON is not an object or lacks that member, the result is an empty
// string.
std::string textObject(NQTextTrackImpl* track)
{
    rapidjson::Document document;
    document.Parse(track->toJsonString().c_str());
    EXPECT_TRUE(document.IsObject());
    // HasMember has to come first: looking up a missing name with operator[] on a const or
    // non-const RapidJSON value trips its assertion.
    return document.IsObject() && document.HasMember("text_o") ? compact(document["text_o"]) : std::string();
}

// A text track object with the given "t_attr" members.
std::string withAttr(const std::string& members)
{
    // Counts across the tests of one process, giving "track_t1", "track_t2" and so on, so that
    // records read into the same session do not share an id.
    static int count = 0;
    // The members are pasted in unchanged, so a caller writes bare pairs without outer braces. For
    // example, "b_w":300 ends up as {"t_attr":{"b_w":300}} inside "text_o".
    return R"({"type":2,"base":{"id":"track_t)" + std::to_string(++count)
        + R"(","t_sta":0.0,"t_off":0.0,"t_dur":5.0},"text_o":{"t_attr":{)" + members + "}}}";
}

// Applies a replace object to the track directly. The ASSERT leaves this helper only, not the
// calling test, so after malformed text the test goes on with an unchanged track.
void replace(NQTextTrackImpl* track, const std::string& json)
{
    rapidjson::Document document;
    document.Parse(json.c_str());
    ASSERT_TRUE(document.IsObject()) << json;
    track->handleReplaceJson(document);
}

} // namespace

// Pins down the exact text of an untouched track: key names, key order, defaults and number
// format. Changing a default or moving a key in the writer fails here even if reading still works.
TEST_F(GLTest, TextTrackJsonDefaultTrackWritesTheGoldenRecord)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    // The colours in "t_attr" are unsigned 32-bit numbers, 4294967295 being 0xFFFFFFFF, while
    // "styled" writes the same colour as "#FFFFFFFF". The long line height is the float nearest to
    // 1.2 printed as a double, so a writer that rounds it would not match.
    EXPECT_EQ(textObject(track),
        R"({"t_attr":{"type":0,"b_w":200,"b_h":200,"cont":"","adapt_up":true,"f_color":4294967295,)"
        R"("s_color":4294967295,"s_width":0.0,"f_size":40.0,"f_file":"","f_family":"","f_style":"","char_space":0,)"
        R"("line_height_scale":1.200000047683716,"s_style":3,"direct_t":0,"align_t":0,"bold":false,"italic":false,)"
        R"("adapt":true,"styled":{"c":"","d":{"s":40,"fi":"#FFFFFFFF","st":"#FFFFFFFF","w":0.0,"fb":false,"it":false,)"
        R"("cs":0,"sf":false,"ff":"","fm":"","fs":""},"sp":[]}},"t_anims":{"t_anims":[]}})");

    // An unset size writes 0 for the size and the spacing.
    track->setCharacterSpace(4);
    // Clears the size bit alone and leaves the stored size value and the other bits in place. The
    // spacing is kept relative to the size, so without a size the 4 pixels set above cannot be
    // worked out and are written as 0.
    track->textData().style().presenceFlags &= ~static_cast<uint32_t>(PerCharStyle::kSize);
    rapidjson::Document document;
    document.Parse(track->toJsonString().c_str());
    const rapidjson::Value& attr = document["text_o"]["t_attr"];
    EXPECT_EQ(attr["f_size"].GetDouble(), 0.0);
    EXPECT_EQ(attr["char_space"].GetInt(), 0);
}

// Sets many attributes away from their defaults, then requires a track read from the JSON to write
// the same JSON again. The getters after that catch a value lost by writer and reader alike, which
// the text comparison would miss.
TEST_F(GLTest, TextTrackJsonRoundTripsThroughTheFactory)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    track->setTextType(NQJXTextTypeBox);
    track->setBoxSize(240, 90);
    track->setFillColor("#80112233");
    track->setStrokeWidth(1.5f);
    track->setFontSize(30.0f);
    track->setCharacterSpace(6);
    // Comes after the font size because the height is stored as a ratio to it: 45 / 30 = 1.5. With
    // the default size of 40 still in place the ratio would be 1.125.
    track->setLineHeight(45.0f);
    track->setStrokeStyle(NQJXTextStrokeStyleStrokeOverFill);
    track->setAlignment(NQJXTextAlignmentEnd);
    track->setFauxBold(true);
    track->setAdaptive(false);
    NQJXTextStyledData data;
    data.content = "Hi you";
    NQJXTextStyle red;
    red.flags = NQJXTextStyleFlagFillColor;
    red.fillColor = "#FFFF0000";
    // Start and length in code points: the run covers 3, 4 and 5, which is "you". The check at
    // code point 4 further down therefore lands inside the red run.
    data.segments.push_back({3, 3, red});
    track->setStyledText(data);

    const std::string json = track->toJsonString();
    // A second session lets the copy keep the id of the original while that track still exists,
    // and so the whole track JSON can be compared, id included.
    Edit other;
    NQTextTrackImpl* copy = other.read(json);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->toJsonString(), json);
    EXPECT_EQ(copy->content(), "Hi you");
    EXPECT_EQ(copy->characterSpace(), 6);
    EXPECT_FLOAT_EQ(copy->lineHeightScale(), 1.5f);
    // An explicit line height switches the standard spacing off, and the copy has to come back in
    // that state as well.
    EXPECT_FALSE(copy->textData().standardLineSpace);
    EXPECT_EQ(copy->styledStyleAtCodepoint(4).fillColor, "#FFFF0000");
    // The bits 8, 2 and 1 together. No frame has been prepared for the copy yet, so the marks set
    // by reading it are still pending.
    EXPECT_EQ(copy->textChangeMarks(), 11u);
}

// Shows that a sparse record settles after one pass: what is written after the first read gives
// the same text after a second read. It also has to equal a new track that was given the same
// content by setter.
TEST_F(GLTest, TextTrackJsonRecordWithoutOptionalKeysWritesWhatItReadsBackTo)
{
    Edit edit;
    // No "bold", "italic", "char_space" or font keys: they keep a new record's defaults.
    NQTextTrackImpl* bare = edit.read(withAttr(R"("cont":"Hi","f_size":40)"));
    ASSERT_NE(bare, nullptr);
    const std::string once = textObject(bare);
    // The text object just written is embedded as it stands under a new id. Comparing "text_o"
    // alone keeps that id out of the result.
    NQTextTrackImpl* again = edit.read(R"({"type":2,"base":{"id":"track_again"},"text_o":)" + once + "}");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(textObject(again), once);
    NQTextTrackImpl* fresh = edit.text();
    fresh->setContent("Hi");
    EXPECT_EQ(textObject(fresh), once) << "read like a new track with the same content";
}

// Feeds attribute fragments to the record reader, one per track, and then one record whose members
// have the wrong kinds. The members take effect in the order they appear in the text, which the
// first case depends on.
TEST_F(GLTest, TextTrackJsonRecordReaderFollowsDocumentOrderAndTypes)
{
    Edit edit;
    const struct {
        const char* name;
        // Bare members for withAttr. They form part of a JSON object, so their order inside the
        // string is the order the reader meets them in.
        std::string members;
        std::function<void(NQTextTrackImpl*)> check;
    } cases[] = {
        {"char_space before f_size uses size 40", R"("char_space":10,"f_size":20)",
            [](NQTextTrackImpl* t) {
                // Tracking is in thousandths of the size. The 10 pixels are converted while the
                // size is still the default 40, giving 10 * 1000 / 40 = 250, and the later
                // "f_size" does not convert them again. At size 20 that amounts to 5 pixels.
                EXPECT_EQ(t->textData().style().tracking, 250);
                EXPECT_FLOAT_EQ(t->fontSize(), 20.0f);
            }},
        {"f_size truncated", R"("f_size":20.9)", [](NQTextTrackImpl* t) { EXPECT_FLOAT_EQ(t->fontSize(), 20.0f); }},
        {"a whole type written as a double is read", R"("type":1.0,"b_w":300)",
            [](NQTextTrackImpl* t) {
                EXPECT_EQ(t->textType(), NQJXTextTypeBox);
                // The width follows the type in the record, so this also shows that reading went
                // on after the type.
                EXPECT_EQ(t->boxWidth(), 300);
            }},
        {"a type with a fraction is refused", R"("type":1.5,"b_w":300)",
            [](NQTextTrackImpl* t) {
                // Refusing 1.5 leaves the default type in place. It neither rounds to a box nor
                // stops the width behind it from being read.
                EXPECT_EQ(t->textType(), NQJXTextTypePoint);
                EXPECT_EQ(t->boxWidth(), 300);
            }},
        {"cont without styled", R"("cont":"plain")",
            [](NQTextTrackImpl* t) {
                EXPECT_EQ(t->content(), "plain");
                // Even text without overrides is reported as one run over the whole content, not
                // as an empty list.
                EXPECT_EQ(t->styledText().segments.size(), 1u);
            }},
        {"styled wins over cont", R"("cont":"ignored","styled":{"c":"kept","sp":[{"l":2,"fi":"#FF00FF00"}]})",
            [](NQTextTrackImpl* t) {
                EXPECT_EQ(t->content(), "kept");
                // A run in "sp" carries just its length "l", so its start follows from the runs
                // before it. This first run covers code points 0 and 1, and code point 3 falls
                // back to the default white.
                EXPECT_EQ(t->styledStyleAtCodepoint(0).fillColor, "#FF00FF00");
                EXPECT_EQ(t->styledStyleAtCodepoint(3).fillColor, "#FFFFFFFF");
            }},
        {"default style inside styled does not survive", R"("styled":{"c":"x","d":{"s":90}})",
            [](NQTextTrackImpl* t) { EXPECT_FLOAT_EQ(t->fontSize(), 40.0f); }},
        {"line_height_scale turns standard spacing off", R"("line_height_scale":2.0)",
            [](NQTextTrackImpl* t) {
                // Here the ratio is given directly, so unlike a line height in pixels it does not
                // depend on the font size.
                EXPECT_FLOAT_EQ(t->lineHeightScale(), 2.0f);
                EXPECT_FALSE(t->textData().standardLineSpace);
            }},
    };
    for (const auto& c : cases) {
        NQTextTrackImpl* track = edit.read(withAttr(c.members));
        // Streams the case name itself because the trace that adds it to later failures is set up
        // on the next line.
        ASSERT_NE(track, nullptr) << c.name;
        SCOPED_TRACE(c.name);
        c.check(track);
        // Empties the session again after the case. The track count of 0 at the end of the test
        // relies on this.
        edit.manager.deleteTrack(track->trackId());
    }
    // Members of another kind are each refused with a line, and the track they came in with it.
    NQJX_ERROR_CODE error = NQJX_NO_ERROR;
    // The lambda captures by reference, so createTrack can set the error variable outside it while
    // the log is being collected. The null result is checked inside, where it is available.
    const std::string log = nqtest::captureLog([&] {
        EXPECT_EQ(NQTrackJsonFactory::createTrack(edit.session(),
                      withAttr(R"("f_color":"red","s_width":"2","bold":1,"adapt":0,"s_style":1)"), &error),
            nullptr);
    });
    // The variable started as NQJX_NO_ERROR, so this value was set by the refused call.
    EXPECT_EQ(error, NQJX_INVALID_JSON);
    // One line is expected for each of the four members of the wrong kind, so reading does not
    // stop at the first one. The "s_style" in the record is a proper number and is not looked for.
    for (const char* named :
        {"\"f_color\" is a string", "\"s_width\" is a string", "\"bold\" is a number", "\"adapt\" is a number"}) {
        EXPECT_NE(log.find(named), std::string::npos) << named << "\n" << log;
    }
    // With the tracks of the table deleted, this shows that the refused record left no half-read
    // track registered.
    EXPECT_EQ(edit.manager.tracks().size(), 0u);
}

// Runs fragments with the replace key names, such as "size" where a record has "f_size", against a
// track that already has content and a styled run. The table covers clamping, truncation,
// conversion and refusal, and the lines after the loop cover an unset size and members outside
// "text".
TEST_F(GLTest, TextTrackJsonReplaceDialectWritesStraightIntoTheRecord)
{
    Edit edit;
    const struct {
        const char* name;
        std::string text;
        std::function<void(NQTextTrackImpl*)> check;
    } cases[] = {
        {"stroke_style 7 clamps to 3", R"({"stroke_style":7})",
            [](NQTextTrackImpl* t) { EXPECT_EQ(t->strokeStyle(), NQJXTextStrokeStyleFillOverStrokeAll); }},
        {"stroke_style -2 clamps to 0", R"({"stroke_style":-2})",
            [](NQTextTrackImpl* t) { EXPECT_EQ(t->strokeStyle(), NQJXTextStrokeStyleStrokeOverFill); }},
        {"line_height after size", R"({"line_height":60,"size":40.7})",
            [](NQTextTrackImpl* t) {
                // The size is cut to 40 before the ratio is taken: 60 / 40 = 1.5. Dividing by 40.7
                // would give about 1.47 and fail.
                EXPECT_FLOAT_EQ(t->lineHeightScale(), 1.5f);
                EXPECT_FALSE(t->textData().standardLineSpace);
                EXPECT_FLOAT_EQ(t->fontSize(), 40.0f);
            }},
        {"content drops runs", R"({"content":"Hi"})",
            [](NQTextTrackImpl* t) {
                EXPECT_EQ(t->content(), "Hi");
                // The loop gives the track a bold run beforehand. ASSERT guards the access to the
                // first segment below.
                ASSERT_EQ(t->styledText().segments.size(), 1u);
                EXPECT_EQ(t->styledText().segments[0].style.flags, 0u);
            }},
        {"colours and width", R"({"fill":"#FF0000","stroke":"#80FFFFFF","width":3.5})",
            [](NQTextTrackImpl* t) {
                // A six-digit colour gets an opaque alpha in front, so "#FF0000" is read back as
                // "#FFFF0000". The eight-digit stroke colour keeps its own alpha of 80.
                EXPECT_EQ(t->fillColorInString(), "#FFFF0000");
                EXPECT_EQ(t->strokeColorInString(), "#80FFFFFF");
                EXPECT_FLOAT_EQ(t->strokeWidth(), 3.5f);
            }},
        {"size keeps the pixel spacing", R"({"word_space":10.9,"size":20})",
            [](NQTextTrackImpl* t) {
                // 10.9 is cut to 10 pixels, which is a tracking of 250 at size 40. When the size
                // becomes 20 the tracking is worked out anew as 10 * 1000 / 20 = 500, so the 10
                // pixels stay. The record reader keeps the 250 instead.
                EXPECT_EQ(t->textData().style().tracking, 500);
                EXPECT_EQ(t->characterSpace(), 10);
            }},
        {"layout members", R"({"type":1,"b_w":120,"b_h":60,"direction":1,"align":2,"adapt":false,"adapt_up":false})",
            [](NQTextTrackImpl* t) {
                EXPECT_EQ(t->textType(), NQJXTextTypeBox);
                EXPECT_EQ(t->boxWidth(), 120);
                EXPECT_EQ(t->boxHeight(), 60);
                EXPECT_EQ(t->textDirection(), NQJXTextDirectionVertical);
                EXPECT_EQ(t->alignment(), NQJXTextAlignmentCenter);
                EXPECT_FALSE(t->adaptive());
                EXPECT_FALSE(t->textData().adaptUpToMaxSize);
            }},
        {"fonts and faces", R"({"font_family":"DejaVu Sans","f_style":"Bold","faux_bold":true,"faux_italic":true})",
            [](NQTextTrackImpl* t) {
                EXPECT_EQ(t->fontFamily(), "DejaVu Sans");
                EXPECT_EQ(t->fontStyle(), "Bold");
                EXPECT_TRUE(t->fauxBold());
                EXPECT_TRUE(t->fauxItalic());
            }},
        {"wrong types ignored", R"({"size":"20","type":1.5,"fill":3})",
            [](NQTextTrackImpl* t) {
                // Members of the wrong kind leave the defaults as they were: size 40, point text,
                // opaque white.
                EXPECT_FLOAT_EQ(t->fontSize(), 40.0f);
                EXPECT_EQ(t->textType(), NQJXTextTypePoint);
                EXPECT_EQ(t->fillColorInString(), "#FFFFFFFF");
            }},
    };
    for (const auto& c : cases) {
        // A new track per case, so that values set by one fragment cannot reach the next.
        NQTextTrackImpl* track = edit.text();
        NQJXTextStyledData styled;
        styled.content = "ab";
        NQJXTextStyle bold;
        bold.flags = NQJXTextStyleFlagFauxBold;
        bold.fauxBold = true;
        // Bold on the first code point of "ab". Without an existing run the case that replaces the
        // content would have nothing to drop.
        styled.segments.push_back({0, 1, bold});
        track->setStyledText(styled);
        // Preparing a frame uses up the marks left by setStyledText. Without this step the marks
        // tested after the replace could be the ones from the setup.
        track->preparePropertyForFrame(NQVideoEngine::Core::TimeUnit(0.0, 30.0));
        ASSERT_EQ(track->textChangeMarks(), 0u);
        // The two ids match nothing in the session. They do no harm here because the object goes
        // straight to the track and is not routed by id.
        replace(track, std::string(R"({"comp_id":"x","track_id":"y","text":)") + c.text + "}");
        SCOPED_TRACE(c.name);
        c.check(track);
        // Expected for each fragment of the table, including the one whose members are refused:
        // handling a "text" object marks the track whether or not a value changed.
        EXPECT_EQ(track->textChangeMarks(), 11u);
        EXPECT_TRUE(track->pointRectStale());
    }

    // With the size unset a line height does nothing.
    NQTextTrackImpl* track = edit.text();
    // The ratio is line height divided by size. With the size bit cleared there is nothing to
    // divide by, so the default 1.2 and the standard spacing must both survive the replace.
    track->textData().style().presenceFlags &= ~static_cast<uint32_t>(PerCharStyle::kSize);
    replace(track, R"({"text":{"line_height":60}})");
    EXPECT_FLOAT_EQ(track->lineHeightScale(), 1.2f);
    EXPECT_TRUE(track->textData().standardLineSpace);

    // Base members still apply; a bubble link id the session does not hold changes nothing.
    replace(track, R"({"enable":false,"bubble_resource":"missing","style_resource":""})");
    // The object has no "text" member, so this also shows that members beside it are handled on
    // their own.
    EXPECT_FALSE(track->enabled());
}

// Font paths found in JSON are accepted inside the document folder and refused elsewhere, in both
// readers. A refusal drops the path alone: the track is still created or keeps the font it had.
TEST_F(GLTest, TextTrackJsonFontFilesOfDocumentsStayInsideAllowedFolders)
{
    Edit edit;
    // A writable array, because mkdtemp replaces the six X characters in place. The final name is
    // there once the call has succeeded.
    char folderTemplate[] = "/tmp/nq-text-font-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    const std::string inside = folder + "/doc.ttf";
    {
        // The inner block closes both streams at its end, so the copied font is completely on disk
        // before a track refers to it.
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        std::ofstream out(inside, std::ios::binary);
        out << in.rdbuf();
    }
    // Has to be set before the reads below, since relative names are resolved against this folder.
    edit.session()->setDocumentFolder(folder);

    // Outside the document folder and not a registered font: refused, logged with the path as text.
    NQTextTrackImpl* track = nullptr;
    const std::string log = nqtest::captureLog([&] { track = edit.read(withAttr(R"("f_file":"/etc/%s%n.ttf")")); });
    // The refusal concerns the font and not the record, so a track is still expected here.
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->fontFile(), "");
    // The path contains printf conversions on purpose. Finding it unchanged in the log shows that
    // it was passed as an argument; used as the format itself, %s and %n would read and write
    // through arguments that were not given.
    EXPECT_NE(log.find("/etc/%s%n.ttf"), std::string::npos) << log;

    // A name relative to the document folder resolves inside it.
    track = edit.read(withAttr(R"("f_file":"doc.ttf")"));
    ASSERT_NE(track, nullptr);
    // The track holds the resolved full path, not the relative name from the JSON.
    EXPECT_EQ(track->fontFile(), inside);

    // Leaving the folder with ".." is refused in the replace dialect too; the old font stays.
    replace(track, R"({"text":{"font_file":"../../etc/passwd"}})");
    EXPECT_EQ(track->fontFile(), inside);
    replace(track, R"({"text":{"font_file":"doc.ttf"}})");
    // The same name is accepted in the replace object, so the refusal just before came from the
    // path and not from the key.
    EXPECT_EQ(track->fontFile(), inside);

    // The file goes first because rmdir removes empty directories only.
    std::remove(inside.c_str());
    rmdir(folder.c_str());
}

// Takes a text track through a whole editing document: built and saved in one session, loaded into
// another, and saved again with the same text as result.
TEST_F(GLTest, TextTrackJsonSavesAndLoadsInsideAnEditingDocument)
{
    std::string document;
    std::string written;
    {
        // The first session ends with this block, before the second one is created. The document
        // text and the track id are copied out as strings, because the track pointer must not be
        // used afterwards.
        Edit edit;
        NQTextTrackImpl* track = edit.text();
        track->setContent("Saved text");
        track->setFontSize(32.0f);
        track->setFillColor("#FF00FF00");
        track->setFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        track->setTrackPosition(100.0f, 80.0f);
        NQJXTrackGroup* group = edit.manager.addGroupAtIndex(-1);
        // Placing the track in a group lets the reloaded track be checked for its group membership
        // too.
        group->addTrack(track, 0.0);
        written = track->trackId();
        document = edit.session()->toJson();
        EXPECT_NE(document.find("\"t_font\":{\"pack\":"), std::string::npos) << document;
    }
    Edit edit;
    // Must precede the load. The font lies in a system folder, and a path read from a document has
    // to be inside an allowed folder to be kept.
    edit.session()->addAllowedRoot("/usr/share/fonts");
    ASSERT_TRUE(edit.session()->loadFromJson(document));
    auto* track = dynamic_cast<NQTextTrackImpl*>(edit.manager.track(written));
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->content(), "Saved text");
    EXPECT_FLOAT_EQ(track->fontSize(), 32.0f);
    EXPECT_EQ(track->fillColorInString(), "#FF00FF00");
    EXPECT_EQ(track->fontFile(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_FLOAT_EQ(track->trackPosition().x, 100.0f);
    EXPECT_EQ(track->groupId(), edit.manager.groupAtIndex(0)->uuid());
    // Saving straight after loading must give identical text, which also covers parts of the
    // document without a getter check above.
    EXPECT_EQ(edit.session()->toJson(), document);
}

// Covers three ways to get a text track: creating it in the manager, cloning it into another
// composite, and reading it from a record.
TEST_F(GLTest, TextTrackCompositeCreatesCopiesAndReadsTextTracks)
{
    Edit edit;
    // Starts with an error value so that NQJX_NO_ERROR below proves the call wrote to it.
    NQJX_ERROR_CODE error = NQJX_ERROR;
    NQJXTextTrack* made = edit.manager.createTextTrack(4.0, &error);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(error, NQJX_NO_ERROR);
    EXPECT_EQ(edit.manager.track(made->trackId()), made);
    // A new track is registered with the manager but belongs to no group until it is added to one.
    EXPECT_TRUE(made->groupId().empty());
    EXPECT_DOUBLE_EQ(made->trackDuration(), 4.0);
    made->setContent("copied");

    // A copy into another composite is a text track of that composite with the same text.
    NQJXComposite* other = edit.manager.createComposite(160, 120, 90LL, nullptr);
    ASSERT_NE(other, nullptr);
    auto* copy = dynamic_cast<NQTextTrackImpl*>(other->cloneTrack(made));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->composite(), other);
    EXPECT_EQ(copy->content(), "copied");
    // The clone needs an id of its own, and the lookup that follows finds it in the composite that
    // received it.
    EXPECT_NE(copy->trackId(), made->trackId());
    EXPECT_EQ(other->track(copy->trackId()), copy);

    // The kind is read from a track object of type 2.
    auto* read = dynamic_cast<NQTextTrackImpl*>(NQTrackJsonFactory::createTrack(
        edit.session(), R"({"type":2,"base":{"id":"track_read"},"text_o":{"t_attr":{"cont":"from json"}}})", &error));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(error, NQJX_NO_ERROR);
    // Unlike a clone, a track that is read keeps the id given in its "base" object.
    EXPECT_EQ(read->trackId(), "track_read");
    EXPECT_EQ(read->content(), "from json");
    // Without "text_o" the record keeps its defaults.
    read = dynamic_cast<NQTextTrackImpl*>(
        NQTrackJsonFactory::createTrack(edit.session(), R"({"type":2,"base":{"id":"track_bare"}})", &error));
    ASSERT_NE(read, nullptr);
    EXPECT_FLOAT_EQ(read->fontSize(), 40.0f);
    EXPECT_EQ(read->content(), "");
}

// Applies the folder rule for fonts to the style packages of single runs, then checks that saving
// does not expose the folder's absolute path.
TEST_F(GLTest, TextTrackJsonStylePackagePathsOfDocumentsStayInsideAllowedFolders)
{
    Edit edit;
    char folderTemplate[] = "/tmp/nq-text-style-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    const std::string package = folder + "/style";
    // A real directory stands in for the package, so that the relative name "style" has something
    // to resolve to.
    ASSERT_EQ(mkdir(package.c_str(), 0700), 0);
    edit.session()->setDocumentFolder(folder);

    // Three runs of one code point each: an absolute path outside the folder, a name inside it,
    // and a path that climbs out of it.
    NQTextTrackImpl* track = edit.read(
        withAttr(R"("styled":{"c":"abc","sp":[{"l":1,"pk":"/etc"},{"l":1,"pk":"style"},{"l":1,"pk":"../../etc"}]})"));
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->content(), "abc");
    // A refused package leaves an empty path on its own run. The content and the accepted run in
    // the middle are unaffected.
    EXPECT_EQ(track->styledStyleAtCodepoint(0).stylePackage, "");
    EXPECT_EQ(track->styledStyleAtCodepoint(1).stylePackage, package);
    EXPECT_EQ(track->styledStyleAtCodepoint(2).stylePackage, "");

    // Written back, a package path becomes the link id of a text style resource of that folder.
    const std::string json = track->toJsonString();
    EXPECT_EQ(json.find(package), std::string::npos) << json;
    bool listed = false;
    for (const auto& entry : edit.session()->resources()) {
        // Both conditions must hold for the same entry: its resource path is the package folder,
        // and its key is the link id found in the written JSON.
        listed = listed || (entry.second.resourcePath() == package && json.find(entry.first) != std::string::npos);
    }
    EXPECT_TRUE(listed);

    // The inner directory has to go first, because the outer one cannot be removed while it has an
    // entry.
    rmdir(package.c_str());
    rmdir(folder.c_str());
}
