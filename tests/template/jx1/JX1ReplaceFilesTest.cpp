/*
 * Checks how JX1_ConfigUtils turns a list of user files into placements on a template's parts and
 * slots, and how it reports the time ranges of replaceable assets. The helpers write template
 * documents as single-quoted text, which goes through q before a reader is built from it. The part
 * and asset helpers derive the same slot keys independently, so a change to the naming in one has
 * to be made in the other. The placement tests flatten a reader's fileSlots to strings such as "A
 * 0" and compare whole lists, so order and repetition count as much as content. Reader
 * construction runs inside captureLog, and the tests that care about messages search the captured
 * text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../TemplateTestUtil.h"
#include "media/JxReplaceableAssetInfo.h"
#include "support/LogCapture.h"
#include "template/TemplateAssetTimeRange.h"
#include "template/TemplateType.h"
#include "template/jx1/JX1_ConfigUtils.h"

using namespace NQVideoEngine::Core;
using nqtest::q;

namespace {

// The text is handed over as it is, so a caller with single-quoted text applies q first. Both ok
// and log are overwritten by the call, which lets a test reuse one pair of variables for several
// parses.
std::vector<JxReplaceableAssetInfo> parse(TemplateType type, const std::string& json, bool& ok, std::string& log)
{
    // A fresh vector per call keeps records of an earlier parse out of the result.
    std::vector<JxReplaceableAssetInfo> files;
    log = nqtest::captureLog([&] { ok = JX1_ConfigUtils::ParseReplaceJson(type, json, files); });
    return files;
}

// Sets the path alone; the other members of a record keep their defaults.
std::vector<JxReplaceableAssetInfo> files(const std::vector<std::string>& paths)
{
    std::vector<JxReplaceableAssetInfo> out;
    for (const std::string& path : paths) {
        JxReplaceableAssetInfo info;
        info.path = path;
        out.push_back(info);
    }
    return out;
}

// A dynamic part named name whose layers show slots source compositions (one slot each).
std::string part(const std::string& name, int slots)
{
    // Layer sources are the part name followed by the slot index: part("A", 2) shows 'A0' and
    // 'A1'. These keys resolve only because slotAssets writes assets with the same names.
    std::string layers;
    for (int i = 0; i < slots; ++i) {
        layers += std::string(i > 0 ? "," : "") + "{'type': 1, 'source': '" + name + std::to_string(i) + "'}";
    }
    return "{'name': '" + name + "', 'layers': [" + layers + "]}";
}

// Writes one composition asset per slot, all of them naming "src": {{"A", 2}, {"B", 1}} gives the
// keys A0, A1 and B0. The result has no enclosing brackets, so a caller can append further assets
// to it.
std::string slotAssets(const std::vector<std::pair<std::string, int>>& parts)
{
    std::string assets;
    for (const auto& p : parts) {
        for (int i = 0; i < p.second; ++i) {
            // The comma depends on the text so far and not on i, because i starts again at 0 with
            // the next part while the list goes on.
            assets += std::string(assets.empty() ? "" : ",") + "{'key': '" + p.first + std::to_string(i)
                + "', 'name': 'src', 'type': 3, 'ui': {'type': 1}}";
        }
    }
    return assets;
}

// A dynamic document: an optional entrance and exit and the segments, each with its slot count; source
// composition "src" holds a footage placeholder.
std::string dynamicDocument(int entrance, int exit, const std::vector<std::pair<std::string, int>>& segments)
{
    // A copy of the segments that also takes the entrance and the exit below, so that their slots
    // get assets too. The order in this list affects the assets alone; the segments are written
    // from the untouched argument.
    std::vector<std::pair<std::string, int>> parts = segments;
    std::string doc
        = "{'config_v': 2, 'type': 2, 'fps': 25, 'size': [64, 48], 'duration': 50,"
          " 'sources': [{'name': 'src', 'layers': [{'type': 1, 'source': 'img', 'ui_key': '_source_img_'}]}],";
    // A count of 0 leaves the part out of the document altogether instead of writing one without
    // layers.
    if (entrance > 0) {
        doc += "'entrance': " + part("in", entrance) + ",";
        parts.emplace_back("in", entrance);
    }
    if (exit > 0) {
        doc += "'exit': " + part("out", exit) + ",";
        parts.emplace_back("out", exit);
    }
    doc += "'segments': [";
    for (size_t i = 0; i < segments.size(); ++i) {
        doc += std::string(i > 0 ? "," : "") + part(segments[i].first, segments[i].second);
    }
    // The fixed comma before the 'img' asset needs slotAssets to return something, so a document
    // must have at least one slot in one of its parts.
    return doc + "], 'assets': [" + slotAssets(parts) + ", {'key': 'img', 'name': 'i.png', 'type': 1}]}";
}

// Makes one string per fileSlots entry, in their order: the part's name and the slot index within
// that part. An entry without a part shows as "?", which turns up as a readable mismatch instead
// of a null access.
std::vector<std::string> slots(const JX1_ConfigUtils& reader)
{
    std::vector<std::string> out;
    for (const auto& entry : reader.fileSlots()) {
        out.push_back(
            (entry.first != nullptr ? entry.first->name : std::string("?")) + " " + std::to_string(entry.second));
    }
    return out;
}

// Applies q itself, so callers pass the document unquoted. Validity is checked with EXPECT_TRUE
// because the ASSERT macros of googletest return without a value and cannot be used in a function
// that returns one.
std::unique_ptr<JX1_ConfigUtils> reader(
    const std::string& doc, const std::vector<std::string>& paths, bool adapt = false)
{
    std::unique_ptr<JX1_ConfigUtils> out;
    nqtest::captureLog([&] { out = std::make_unique<JX1_ConfigUtils>(q(doc), files(paths), adapt, false); });
    EXPECT_TRUE(out->isValid()) << doc;
    return out;
}

} // namespace

TEST(JX1ReplaceJsonTest, RecordsOfAReplaceText)
{
    bool ok = false;
    std::string log;
    EXPECT_TRUE(parse(TemplateTypeNormal, "[]", ok, log).empty());
    EXPECT_TRUE(ok) << "an empty array is accepted";

    // The record carries a volume twice, 0.5 at the top level and 0.8 under 'attr'. It gives no
    // clip times, so clipStart stays at -1, the value that stands for "not given".
    std::vector<JxReplaceableAssetInfo> out = parse(
        TemplateTypeNormal, q("[{'main_file': 'a.mp4', 'volume': 0.5, 'loop': 1, 'attr': {'volume': 0.8}}]"), ok, log);
    ASSERT_TRUE(ok);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].path, "a.mp4");
    EXPECT_FLOAT_EQ(out[0].volume, 0.8f) << "attr overrides the top-level volume";
    EXPECT_EQ(out[0].loop, 1);
    EXPECT_DOUBLE_EQ(out[0].clipStart, -1.0);

    // Position matters in a normal template: the record without a file stays as an empty path at
    // index 1, so c.png keeps index 2. The dynamic list below holds four records, two of them
    // without a usable file, and closes up to a.png and c.png.
    out = parse(TemplateTypeNormal, q("[{'main_file': 'a.png'}, {'volume': 0.3}, {'main_file': 'c.png'}]"), ok, log);
    ASSERT_EQ(out.size(), 3u) << "a normal template keeps an entry without a file at its place";
    EXPECT_EQ(out[1].path, "");
    EXPECT_EQ(out[2].path, "c.png");
    out = parse(TemplateTypeDynamic,
        q("[{'main_file': 'a.png'}, {'volume': 0.3}, {'main_file': ''}, {'main_file': 'c.png'}]"), ok, log);
    ASSERT_EQ(out.size(), 2u) << "a dynamic template drops entries without a file";
    EXPECT_EQ(out[1].path, "c.png");

    out = parse(
        TemplateTypeNormal, q("[{'main_file': 'a.mp4', 'attr': {'clip_start': 1.1, 'clip_end': 2.5}}]"), ok, log);
    ASSERT_EQ(out.size(), 1u);
    // The comparison is exact on purpose: 1.1 has no exact float, and its nearest one widened to
    // double is the long number here. 2.5 is exact in binary, so clipEnd shows no such difference.
    EXPECT_EQ(out[0].clipStart, 1.10000002384185791015625) << "clip values are kept at single precision";
    EXPECT_EQ(out[0].clipEnd, 2.5);

    // Starts with one record, so that a size of 1 after the refused parse shows that nothing was
    // appended and the list was not cleared.
    std::vector<JxReplaceableAssetInfo> kept(1);
    log = nqtest::captureLog(
        [&] { ok = JX1_ConfigUtils::ParseReplaceJson(TemplateTypeNormal, q("{'main_file': 'a'}"), kept); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_NE(log.find("ReplaceJson parse error!"), std::string::npos) << log;
    log = nqtest::captureLog(
        [&] { ok = JX1_ConfigUtils::ParseReplaceJson(TemplateTypeNormal, "[{'main_file'", kept); });
    EXPECT_FALSE(ok) << "a truncated text is refused";
    EXPECT_NE(log.find("ReplaceJson parse error!"), std::string::npos) << log;
    // An empty text fails like a malformed one but without a message, so a caller has to look at
    // the returned flag and not at the log.
    log = nqtest::captureLog([&] { ok = JX1_ConfigUtils::ParseReplaceJson(TemplateTypeNormal, "", kept); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.empty()) << log;
}

TEST(JX1DynamicAssignmentTest, FilesGoToPartsAndSlots)
{
    struct Case {
        const char* name;
        int entrance;
        int exit;
        // In document order, which is also the order in which the segments are offered files.
        std::vector<std::pair<std::string, int>> segments;
        int files;
        std::vector<std::string> expected;
    };
    // Expected lists hold one entry per filled slot. With A of three slots and C of one, six files
    // give A its three and leave three, and each of those goes to C's slot 0. With B of two slots
    // and seven files, A takes three and the remaining four run through B twice: 0, 1, 0, 1. An
    // entrance with two slots yields two entries even for a single file, which leaves nothing for
    // A. Where no segment suits the one file left over, it gets no entry.
    const std::vector<Case> cases = {
        {"entrance, segments and exit", 1, 1, {{"A", 2}, {"B", 1}}, 5, {"in 0", "A 0", "A 1", "B 0", "out 0"}},
        {"a fourth file stays unassigned", 0, 0, {{"A", 3}}, 4, {"A 0", "A 1", "A 2"}},
        {"the one-slot segment takes the rest", 0, 0, {{"A", 3}, {"C", 1}}, 4, {"A 0", "A 1", "A 2", "C 0"}},
        {"the one-slot segment takes two", 0, 0, {{"A", 3}, {"C", 1}}, 6, {"A 0", "A 1", "A 2", "C 0", "C 0", "C 0"}},
        {"an entrance takes all its slots", 2, 0, {{"A", 1}}, 1, {"in 0", "in 1"}},
        {"a segment with the remaining count", 0, 0, {{"A", 3}, {"B", 2}}, 7,
            {"A 0", "A 1", "A 2", "B 0", "B 1", "B 0", "B 1"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> paths;
        for (int i = 0; i < c.files; ++i) {
            // Image names throughout, so that video handling plays no part in these cases.
            paths.push_back("f" + std::to_string(i) + ".png");
        }
        auto r = reader(dynamicDocument(c.entrance, c.exit, c.segments), paths);
        EXPECT_EQ(slots(*r), c.expected) << c.name;
    }
}

// The slot-count constructor used to keep its empty files without placing them (fileSlots 0 on a two-slot
// document); it places them as the file-list constructor does.
TEST(JX1DynamicAssignmentTest, TheSlotCountConstructorPlacesItsEmptyFiles)
{
    const std::string doc = q(dynamicDocument(0, 0, {{"A", 2}}));
    std::unique_ptr<JX1_ConfigUtils> counted;
    std::unique_ptr<JX1_ConfigUtils> listed;
    nqtest::captureLog([&] {
        // The count is written as an unsigned long, and the reader makes that many empty files
        // itself. The second reader gets two default records explicitly, so both have to reach the
        // same placement.
        counted = std::make_unique<JX1_ConfigUtils>(doc, 2ul, false);
        listed = std::make_unique<JX1_ConfigUtils>(doc, std::vector<JxReplaceableAssetInfo>(2), false, false);
    });
    ASSERT_TRUE(counted->isValid());
    EXPECT_EQ(slots(*counted), (std::vector<std::string>{"A 0", "A 1"}));
    EXPECT_EQ(slots(*counted), slots(*listed));
    EXPECT_EQ(counted->assignments().size(), 2u);
}

// The replace-text constructor did not exist: the files come from the replacement document, and a document that
// is refused makes the reader invalid although the template loaded.
TEST(JX1DynamicAssignmentTest, TheReplaceTextConstructorTakesItsFilesFromTheDocument)
{
    // Three slots in total: one in the entrance and two in segment A.
    const std::string doc = q(dynamicDocument(1, 0, {{"A", 2}}));
    // The first row lists four records, of which the one without 'main_file' is dropped, leaving
    // three files for three slots. "[]" is a valid replacement and still fills the entrance slot,
    // whereas an empty text makes the reader invalid. The last row pairs an acceptable replacement
    // with a broken main document, so either text alone can invalidate the reader.
    const struct {
        const char* what;
        std::string main;
        std::string replace;
        bool valid;
        std::vector<std::string> slots;
        const char* log;
    } cases[] = {
        {"three files", doc,
            q("[{'main_file': 'a.png'}, {'main_file': 'b.png', 'volume': 0.5}, {'volume': 1}, {'main_file': 'c.png'}]"),
            true, {"in 0", "A 0", "A 1"}, ""},
        {"no files", doc, "[]", true, {"in 0"}, ""},
        {"an empty replacement text", doc, "", false, {}, ""},
        {"a replacement text that is no array", doc, q("{'main_file': 'a.png'}"), false, {}, "ReplaceJson parse error!"},
        {"a main file that is no document", "{", "[]", false, {}, ""},
    };
    for (const auto& c : cases) {
        std::unique_ptr<JX1_ConfigUtils> r;
        const std::string log
            = nqtest::captureLog([&] { r = std::make_unique<JX1_ConfigUtils>(c.main, c.replace, true, false); });
        EXPECT_EQ(r->isValid(), c.valid) << c.what;
        // Runs for the invalid readers as well: their fileSlots has to be readable and empty.
        EXPECT_EQ(slots(*r), c.slots) << c.what;
        // An empty c.log is found in every string, so this line constrains the log just for the
        // row that names a message.
        EXPECT_NE(log.find(c.log), std::string::npos) << c.what << log;
    }
    std::unique_ptr<JX1_ConfigUtils> r;
    nqtest::captureLog([&] {
        r = std::make_unique<JX1_ConfigUtils>(doc, q("[{'main_file': 'a.png'}, {'main_file': 'b.mp4', 'volume': 0.5}]"), true, false);
    });
    // Follows a record's other values through the constructor: the volume of 0.5 from the
    // replacement text has to arrive in the assignment, not the path alone.
    ASSERT_EQ(r->assignments().size(), 2u);
    EXPECT_EQ(r->assignments()[1].path, "b.mp4");
    EXPECT_FLOAT_EQ(r->assignments()[1].volume, 0.5f);
    JX1_ConfigUtils copy(*r);
    EXPECT_EQ(slots(copy), slots(*r)) << "a copy keeps the files and the adapt flag";
}

TEST(JX1DynamicAssignmentTest, RelatedAssetsFollowTheSlotOfAFile)
{
    // One file on a two-slot entrance gives two entries, so the valid indexes are 0 and 1. The
    // calls below use -1 and 2, the first values outside on either side, and expect an empty
    // result.
    auto r = reader(dynamicDocument(2, 0, {{"A", 1}}), {"f0.png"});
    ASSERT_EQ(r->fileSlots().size(), 2u);
    EXPECT_TRUE(r->getRelatedAssetForFile(-1).empty());
    EXPECT_TRUE(r->getRelatedAssetForFile(2).empty());
    JX1_ConfigUtils copy(*r);
    EXPECT_EQ(slots(copy), slots(*r)) << "a copy assigns the files again";

    // A normal template has no parts to place files on. Its file list is accepted, but fileSlots
    // stays empty and index 0 is already out of range.
    std::unique_ptr<JX1_ConfigUtils> normal;
    nqtest::captureLog([&] {
        normal = std::make_unique<JX1_ConfigUtils>(
            q("{'config_v': 2, 'type': 1, 'fps': 25, 'size': [8, 8], 'duration': 5, 'comps': []}"), files({"a.png"}),
            false, false);
    });
    EXPECT_TRUE(normal->fileSlots().empty());
    EXPECT_TRUE(normal->getRelatedAssetForFile(0).empty());
}

TEST(JX1DynamicAssignmentTest, AVideoRunUsesOneEntryPerFile)
{
    // Segment V has one slot showing the source composition with a footage placeholder; the two videos at the
    // start cover A's turn, so each video goes to V.
    auto r = reader(dynamicDocument(0, 0, {{"A", 2}, {"V", 1}}), {"a.mp4", "b.MOV", "c.png"}, true);
    // c.png follows the videos to V, since A has lost its turn. b.MOV has to count as a video
    // despite its upper-case extension, or the run at the start would be one file long and not
    // cover A's two slots.
    EXPECT_EQ(slots(*r), (std::vector<std::string>{"V 0", "V 0", "V 0"})) << "one entry per file";
    auto plain = reader(dynamicDocument(0, 0, {{"A", 2}, {"V", 1}}), {"a.mp4", "b.MOV", "c.png"}, false);
    EXPECT_EQ(slots(*plain), (std::vector<std::string>{"A 0", "A 1", "V 0"})) << "without adapting";
}

// A dynamic document names no length of its own ("duration" is not read): placing the user's files gives it the
// length the placed parts make, their offsets included, as the newer format's reader does, and placing other
// files gives it theirs.
TEST(JX1DynamicAssignmentTest, PlacingTheFilesGivesTheTemplateTheLengthTheyMake)
{
    // Written out by hand because dynamicDocument gives its parts no durations. The offsets appear
    // in both accepted forms, an object with time and style for A and a bare number for the exit.
    const std::string doc = q("{'config_v': 2, 'type': 2, 'fps': 25, 'size': [64, 48], 'duration': 50,"
                              " 'sources': [{'name': 'src', 'layers': [{'type': 1, 'source': 'img'}]}],"
                              " 'entrance': {'name': 'in', 'duration': 20, 'layers': [{'type': 1, 'source': 'in0'}]},"
                              " 'exit': {'name': 'out', 'duration': 15, 'layers': [{'type': 1, 'source': 'out0'}]},"
                              " 'segments': [{'name': 'A', 'duration': 30,"
                              "   'layers': [{'type': 1, 'source': 'A0'}, {'type': 1, 'source': 'A1'}]}],"
                              " 'offsets': {'A': {'time': 5, 'style': 1}, 'out': 2},"
                              " 'assets': ["
        + slotAssets({{"in", 1}, {"out", 1}, {"A", 2}}) + ", {'key': 'img', 'name': 'i.png', 'type': 1}]}");
    // Two files go to the entrance and the exit, and the rest fill A in pairs. Six files show A
    // twice: 20 + 2 * 35 + 2 + 15 = 107 frames. Four show it once, for 72, and two leave it out,
    // for 37. A's offset of 5 is added for each showing. The document's own 50 matches none of
    // these.
    const struct {
        int files;
        unsigned long frames; // the entrance, the segments after their offset, the exit after its own
    } cases[] = {{6, 20 + 2 * (5 + 30) + 2 + 15}, {4, 20 + 5 + 30 + 2 + 15}, {2, 20 + 2 + 15}};
    std::unique_ptr<JX1_ConfigUtils> r;
    nqtest::captureLog(
        [&] { r = std::make_unique<JX1_ConfigUtils>(doc, std::vector<JxReplaceableAssetInfo>(), false, false); });
    ASSERT_TRUE(r->isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files);
        // The same reader is used for all cases, from the longest to the shortest, so a length
        // that was added to the previous one, or never reduced, would show.
        r->setReplaceFile(std::vector<JxReplaceableAssetInfo>(static_cast<size_t>(c.files)), false);
        EXPECT_EQ(r->getFrameCount(), c.frames);
        // At 25 fps the 107 frames of the first case make 4.28 s.
        EXPECT_DOUBLE_EQ(r->getDuration(), c.frames / 25.0);
    }
}

TEST(JX1TimeRangeTest, RangesOfReplaceableAssets)
{
    // 10 s at 25 fps. A is shown directly ([0, 50, 100]: 2 s to 6 s), again over the same seconds, and through
    // composition "pre" at [100, 100, 50] whose layer [0, 0, 250] maps to 4 s to 14 s, clipped to 4 s to 6 s.
    // B is shown for one frame at 200 fps (0.005 s) only; C through a composition layer stretched by 2.
    const std::string doc
        = "{'config_v': 2, 'type': 1, 'fps': 25, 'size': [8, 8], 'duration': 250, 'main': 'main', 'comps': ["
          " {'name': 'main', 'fps': 25, 'layers': ["
          "  {'type': 1, 'source': 'A', 'uuid': 'a1', 'range': [0, 50, 100]},"
          "  {'type': 1, 'source': 'A', 'uuid': 'a2', 'range': [0, 50, 100]},"
          "  {'type': 4097, 'source': 'cpre', 'uuid': 'p', 'range': [100, 100, 50]},"
          "  {'type': 4097, 'source': 'cfast', 'uuid': 'f', 'range': [0, 0, 250]},"
          "  {'type': 4097, 'source': 'cst', 'uuid': 's', 'range': [0, 0, 250], 'stretch': 2}]},"
          " {'name': 'pre', 'fps': 25, 'layers': [{'type': 1, 'source': 'A', 'uuid': 'n', 'range': [0, 0, 250]}]},"
          " {'name': 'fast', 'fps': 200, 'layers': [{'type': 1, 'source': 'B', 'uuid': 'b', 'range': [0, 0, 1]}]},"
          " {'name': 'st', 'fps': 25, 'layers': [{'type': 1, 'source': 'C', 'uuid': 'c', 'range': [0, 25, 25]}]}],"
          " 'assets': [{'key': 'A', 'name': 'a.png', 'type': 1, 'ui': {'type': 1}},"
          "  {'key': 'B', 'name': 'b.png', 'type': 1, 'ui': {'type': 1}},"
          "  {'key': 'C', 'name': 'c.png', 'type': 1, 'ui': {'type': 1}},"
          "  {'key': 'D', 'name': 'd.png', 'type': 1, 'ui': {'type': 1}},"
          "  {'key': 'cpre', 'name': 'pre', 'type': 3}, {'key': 'cst', 'name': 'st', 'type': 3},"
          "  {'key': 'cfast', 'name': 'fast', 'type': 3}]}";
    std::unique_ptr<JX1_ConfigUtils> r;
    nqtest::captureLog([&] { r = std::make_unique<JX1_ConfigUtils>(false, q(doc), false); });
    ASSERT_TRUE(r->isValid());
    const std::vector<TemplateAssetTimeRange> ranges = r->getReplaceableAssetTimeRange();
    // The result is indexed by replaceable asset in document order, A to D. The three composition
    // assets have no 'ui' object and take no place.
    ASSERT_EQ(ranges.size(), 4u);
    EXPECT_EQ(ranges[0].asset.key, "A");
    ASSERT_EQ(ranges[0].ranges.size(), 2u) << "the same seconds are listed once";
    EXPECT_NEAR(ranges[0].ranges[0].start, 2.0, 1e-9);
    EXPECT_NEAR(ranges[0].ranges[0].end, 6.0, 1e-9);
    // Layers a1 and a2 cover the same seconds; the entry carries the id of the one listed first.
    EXPECT_EQ(ranges[0].ranges[0].layerId, "a1");
    EXPECT_NEAR(ranges[0].ranges[1].start, 4.0, 1e-9) << "the nested window is clipped by its parent";
    EXPECT_NEAR(ranges[0].ranges[1].end, 6.0, 1e-9);
    EXPECT_EQ(ranges[0].ranges[1].layerId, "n");
    // B's place remains in the list as an empty element, so C is still at index 2. A caller tells
    // such an element by its empty key.
    EXPECT_TRUE(ranges[1].asset.key.empty()) << "a window below 0.01 s is not listed";
    EXPECT_TRUE(ranges[1].ranges.empty());
    ASSERT_EQ(ranges[2].ranges.size(), 1u);
    EXPECT_NEAR(ranges[2].ranges[0].start, 2.0, 1e-6) << "a stretch of 2 doubles the nested seconds";
    // C's layer starts at frame 25 and runs for 25 frames, which is 1 s to 2 s inside "st". Shown
    // through the layer stretched by 2, that becomes 2 s to 4 s.
    EXPECT_NEAR(ranges[2].ranges[0].end, 4.0, 1e-6);
    // No layer shows D, which gives the same empty element as a window that is too short.
    EXPECT_TRUE(ranges[3].asset.key.empty());

    std::unique_ptr<JX1_ConfigUtils> dynamic;
    nqtest::captureLog([&] {
        dynamic = std::make_unique<JX1_ConfigUtils>(false, q(dynamicDocument(1, 0, {{"A", 1}})), false);
    });
    // A dynamic template gives an empty list, not a list of empty elements.
    EXPECT_TRUE(dynamic->getReplaceableAssetTimeRange().empty());
}

// The asset 'cself' names "main", the composition that shows it, so a walk that followed it
// without a limit would not return. The looping layer stands before the one showing A, which means
// the walk has to come back from it and go on with the next layer.
TEST(JX1TimeRangeTest, ACompositionShowingItselfEndsTheWalk)
{
    const std::string doc
        = "{'config_v': 2, 'type': 1, 'fps': 25, 'size': [8, 8], 'duration': 250, 'main': 'main', 'comps': ["
          " {'name': 'main', 'fps': 25, 'layers': [{'type': 4097, 'source': 'cself', 'range': [0, 0, 250]},"
          "  {'type': 1, 'source': 'A', 'uuid': 'a', 'range': [0, 0, 25]}]}],"
          " 'assets': [{'key': 'A', 'name': 'a.png', 'type': 1, 'ui': {'type': 1}}, {'key': 'cself', 'name': 'main', "
          "'type': 3}]}";
    std::unique_ptr<JX1_ConfigUtils> r;
    nqtest::captureLog([&] { r = std::make_unique<JX1_ConfigUtils>(false, q(doc), false); });
    const std::vector<TemplateAssetTimeRange> ranges = r->getReplaceableAssetTimeRange();
    ASSERT_EQ(ranges.size(), 1u);
    // A is listed once, for its own layer in the outer "main", and the loop adds no further
    // window.
    EXPECT_EQ(ranges[0].ranges.size(), 1u);
}
