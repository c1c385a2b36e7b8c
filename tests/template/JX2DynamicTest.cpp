#include "template/ConfigUtils.h"
#include "template/jx2/JX2_ConfigUtils_Dynamic.h"

#include "ProcessUtil.h"
#include "TemplateTestUtil.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;
using nqtest::parseJson;
using nqtest::q;

namespace {

using Dynamic = JX2_ConfigUtils_Dynamic;

std::unique_ptr<Dynamic> readDynamic(const std::string& text, bool summaryOnly = false)
{
    JX2_ConfigUtils* reader = nullptr;
    nqtest::captureLog([&] { reader = JX2_ConfigUtils::CreateConfigUtils(text, summaryOnly, true); });
    std::unique_ptr<JX2_ConfigUtils> owned(reader);
    auto* dynamic = dynamic_cast<Dynamic*>(reader);
    EXPECT_NE(dynamic, nullptr) << text.substr(0, 80);
    if (dynamic != nullptr) {
        owned.release();
    }
    return std::unique_ptr<Dynamic>(dynamic);
}

std::string unprefixed(const JX2_ConfigUtils& reader, const std::string& name)
{
    return name.compare(0, reader.prefix().size(), reader.prefix()) == 0 ? name.substr(reader.prefix().size()) : name;
}

// "comp@start" per placed section, with "(f<file> <video start>+<video length>)" for spread sections.
std::string placed(const Dynamic& reader)
{
    std::string out;
    for (const auto& ordered : reader.orderedComps()) {
        out += (out.empty() ? "" : " ") + unprefixed(reader, ordered.comp->name) + "@"
            + std::to_string(std::llround(ordered.start));
        if (ordered.fileIndex >= 0) {
            out += "(f" + std::to_string(ordered.fileIndex) + " " + std::to_string(std::llround(ordered.videoStart))
                + "+" + std::to_string(std::llround(ordered.videoLength)) + ")";
        }
    }
    return out;
}

// "comp/slot" per user file.
std::string slots(const Dynamic& reader)
{
    std::string out;
    for (const auto& [comp, slot] : reader.fileSlots()) {
        out += (out.empty() ? "" : " ") + unprefixed(reader, comp->name) + "/" + std::to_string(slot);
    }
    return out;
}

std::vector<JxReplaceableAssetInfo> filesNamed(const std::vector<std::string>& paths)
{
    std::vector<JxReplaceableAssetInfo> files(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        files[i].path = paths[i];
    }
    return files;
}

struct Segment {
    const char* name;
    int slots;
};

// A dynamic template at 25 fps: an entrance "in" of 20 frames and an exit "out" of 30 (each left out for
// -1 slots), segments of 100 frames; slot k of a section shows source composition "s<k>" (75 frames, its
// layer 3 s long) through the comp asset "c<k>". sourceFrames changes the length of the source compositions.
std::string dynamicText(
    int entranceSlots, const std::vector<Segment>& segments, int exitSlots, const char* offsets, int sourceFrames = 75)
{
    const auto section = [](const std::string& name, int frames, int count) {
        std::string layers;
        for (int k = 0; k < count; ++k) {
            layers += std::string(k ? ", " : "") + "{'s': 'c" + std::to_string(k) + "'}";
        }
        return "{'name': '" + name + "', 'duration': " + std::to_string(frames) + ", 'layers': [" + layers + "]}";
    };
    std::string text = "{'type': 2, 'fps': 25, 'size': [100, 100], 'offsets': " + std::string(offsets);
    if (entranceSlots >= 0) {
        text += ", 'entrance': " + section("in", 20, entranceSlots);
    }
    if (exitSlots >= 0) {
        text += ", 'exit': " + section("out", 30, exitSlots);
    }
    text += ", 'segments': [";
    for (size_t i = 0; i < segments.size(); ++i) {
        text += (i ? ", " : "") + section(segments[i].name, 100, segments[i].slots);
    }
    text += "], 'sources': [";
    std::string assets;
    for (int k = 0; k < 4; ++k) {
        text += std::string(k ? ", " : "") + "{'name': 's" + std::to_string(k) + "', 'duration': "
            + std::to_string(sourceFrames) + ", 'layers': [{'s': 'm" + std::to_string(k) + "', 'r': [0, 0, 3]}]}";
        assets += std::string(k ? ", " : "") + "{'key': 'c" + std::to_string(k) + "', 'type': 3, 'name': 's"
            + std::to_string(k) + "'}, {'key': 'm" + std::to_string(k) + "', 'type': 1, 'ui': {}}";
    }
    return q(text + "], 'assets': [" + assets + "]}");
}

} // namespace

TEST(JX2DynamicTest, ReadsTheSectionsOfADynamicTemplate)
{
    const std::string text = nqtest::readFile(std::string(NQ_TEST_DATA_DIR) + "/templates/dynamic/jx.json");
    const auto reader = readDynamic(text);
    ASSERT_TRUE(reader);
    const std::string& p = reader->prefix();
    EXPECT_TRUE(reader->isValid());
    EXPECT_FALSE(reader->isNormal());
    EXPECT_EQ(reader->fillType(), 1);
    ASSERT_TRUE(reader->entrance() && reader->exit() && reader->foreground() && reader->background());
    EXPECT_EQ(reader->entrance()->name, p + "intro");
    EXPECT_EQ(reader->foreground()->name, p + "fg");
    ASSERT_EQ(reader->segments().size(), 2u);
    EXPECT_EQ(reader->sources().size(), 3u);
    EXPECT_EQ(reader->others().count(p + "group"), 1u);
    EXPECT_TRUE(reader->segments()[0]->used && reader->exit()->used && !reader->foreground()->used);

    // Offsets by composition name: an integer is the time, an object time and style.
    const auto& segB = reader->segments()[1];
    EXPECT_EQ(segB->time, 10);
    EXPECT_EQ(segB->style, 0);
    EXPECT_EQ(reader->exit()->time, 5);
    EXPECT_EQ(reader->exit()->style, 2);

    // Slots: source compositions shown directly or through "others" compositions, each key once.
    EXPECT_EQ(reader->entrance()->replaceKeys, std::vector<std::string>{p + "c_src1"});
    EXPECT_EQ(reader->segments()[0]->replaceKeys, (std::vector<std::string>{p + "c_src1", p + "c_src2"}));
    EXPECT_EQ(segB->replaceKeys, std::vector<std::string>{p + "c_src3"});

    // The rewritten document names sections, their layer sources and the offsets with the prefix.
    const rapidjson::Document content = parseJson(reader->configContent());
    EXPECT_EQ(content["segments"][1]["name"].GetString(), p + "segB");
    EXPECT_EQ(content["others"]["layers"][0]["s"].GetString(), p + "c_src2");
    EXPECT_TRUE(content["offsets"].HasMember((p + "segB").c_str()));
    EXPECT_EQ(content["offsets"][(p + "outro").c_str()]["style"].GetInt(), 2);
    EXPECT_EQ(content["background"]["name"].GetString(), p + "bg");

    // The summary alone reads no section.
    const auto summary = readDynamic(text, true);
    ASSERT_TRUE(summary);
    EXPECT_FALSE(summary->entrance());
    EXPECT_TRUE(summary->segments().empty());
    EXPECT_EQ(summary->getFrameCount(), 1u);

    // A copy shares the sections and places on its own.
    const std::unique_ptr<JX2_ConfigUtils> copy(JX2_ConfigUtils::CreateConfigUtils(reader.get()));
    auto* dynamicCopy = dynamic_cast<Dynamic*>(copy.get());
    ASSERT_NE(dynamicCopy, nullptr);
    EXPECT_EQ(dynamicCopy->segments()[0], reader->segments()[0]);
    EXPECT_TRUE(dynamicCopy->setReplaceFile(filesNamed({"a.png", "b.png"}), false));
    EXPECT_FALSE(dynamicCopy->orderedComps().empty());
    EXPECT_TRUE(reader->orderedComps().empty());
}

TEST(JX2DynamicTest, SectionsOfOtherShapesAndRepeatedNames)
{
    const auto reader = readDynamic(
        q("{'type': 2, 'fps': 25, 'size': [10, 10], 'offsets': {'b': 'x', 'c': {'time': 1.5, 'style': 4}},"
          " 'entrance': [{'name': 'a'}, 7, {'name': 'b', 'duration': 9}], 'exit': 3,"
          " 'segments': {'name': 'c'}, 'sources': [{'name': 's', 'duration': 1}, {'name': 's', 'duration': 2}],"
          " 'others': 'none'}"));
    ASSERT_TRUE(reader);
    const std::string& p = reader->prefix();
    ASSERT_TRUE(reader->entrance());
    EXPECT_EQ(reader->entrance()->name, p + "b"); // the last one listed
    EXPECT_EQ(reader->entrance()->time, 0); // an offset of another type is (0, 0)
    EXPECT_FALSE(reader->exit());
    ASSERT_EQ(reader->segments().size(), 1u);
    EXPECT_EQ(reader->segments()[0]->time, 0); // "time" that is not an integer counts as absent
    EXPECT_EQ(reader->segments()[0]->style, 4);
    EXPECT_EQ(reader->sources().at(p + "s")->duration, 1); // the first of a name stays
    EXPECT_TRUE(reader->others().empty());
}

TEST(JX2DynamicTest, PlacesFilesIntoTheSections)
{
    struct Case {
        int entrance;
        std::vector<Segment> segments;
        int exit;
        const char* offsets;
        size_t files;
        const char* placed;
        const char* slots;
        unsigned long frames;
    };
    const Case cases[] = {
        // B (one slot) takes the last file before the exit when A needs two.
        {1, {{"A", 2}, {"B", 1}}, 1, "{}", 6, "in@0 A@20 B@120 B@220 out@320", "in/0 A/0 A/1 B/0 B/0 out/0", 350},
        {1, {{"A", 2}, {"B", 1}}, 1, "{}", 5, "in@0 A@20 B@120 out@220", "in/0 A/0 A/1 B/0 out/0", 250},
        // No segment takes exactly one file and none takes one: the last file gets no place.
        {-1, {{"A", 3}, {"C", 2}}, -1, "{}", 4, "A@0", "A/0 A/1 A/2", 100},
        // Segments without slots place nothing; the exit starts its time after the entrance.
        {1, {{"N", 0}}, 1, "{'out': 7}", 4, "in@0 out@27", "in/0 out/0", 57},
        // An offset moves every placement of A and all that follows.
        {-1, {{"A", 1}, {"B", 1}}, -1, "{'A': 10}", 3, "A@10 B@110 A@220", "A/0 B/0 A/0", 320},
        // The segment list repeats until every file has a place.
        {-1, {{"A", 1}, {"B", 1}}, -1, "{}", 5, "A@0 B@100 A@200 B@300 A@400", "A/0 B/0 A/0 B/0 A/0", 500},
        // Two files left, none takes two: single-slot segments one after the other.
        {-1, {{"A", 3}, {"B", 1}}, -1, "{}", 2, "B@0 B@100", "B/0 B/0", 200},
        // A segment that takes no file is placed and the cursor goes on.
        {-1, {{"Z", 0}, {"A", 1}}, -1, "{}", 3, "Z@0 A@100 Z@200 A@300 Z@400 A@500", "A/0 A/0 A/0", 600},
        // No files: the entrance and the exit still take their slots.
        {1, {{"A", 1}}, 1, "{}", 0, "in@0 out@20", "in/0 out/0", 50},
        // The exit takes more files than are given: only the one there is.
        {-1, {{"A", 1}}, 2, "{}", 1, "out@0", "out/0", 30},
    };
    for (const Case& c : cases) {
        const auto reader = readDynamic(dynamicText(c.entrance, c.segments, c.exit, c.offsets));
        ASSERT_TRUE(reader);
        EXPECT_TRUE(reader->setReplaceFile(std::vector<JxReplaceableAssetInfo>(c.files), false));
        EXPECT_EQ(placed(*reader), c.placed) << c.placed;
        EXPECT_EQ(slots(*reader), c.slots) << c.placed;
        EXPECT_EQ(reader->getFrameCount(), c.frames) << c.placed;
    }

    // Through the format detection: the factory places the given number of files.
    const std::unique_ptr<ConfigUtils> detected(
        ConfigUtils::CreateConfigUtils(dynamicText(1, {{"A", 2}, {"B", 1}}, 1, "{}"), 6ul));
    ASSERT_NE(dynamic_cast<Dynamic*>(detected.get()), nullptr);
    EXPECT_EQ(detected->getFrameCount(), 350u);
    EXPECT_EQ(detected->getDuration(), 14);
    EXPECT_TRUE(detected->getReplaceableAssetTimeRange().empty());

    // Placements by name: every start of a composition; the file slots grow with every call.
    const auto reader = readDynamic(dynamicText(-1, {{"A", 1}, {"B", 1}}, -1, "{}"));
    reader->setReplaceFile(std::vector<JxReplaceableAssetInfo>(3), false);
    EXPECT_EQ(reader->placements().at(reader->prefix() + "A").second, (std::vector<uint64_t>{0, 200}));
    reader->setReplaceFile(std::vector<JxReplaceableAssetInfo>(1), false);
    EXPECT_EQ(placed(*reader), "A@0");
    EXPECT_EQ(reader->placements().at(reader->prefix() + "A").second, std::vector<uint64_t>{0});
    EXPECT_EQ(reader->fileSlots().size(), 4u);
}

TEST(JX2DynamicTest, SpreadsVideosOverSingleSlotSegments)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double length; // what the probe reports
        double clipStart;
        double clipEnd;
        const char* placed;
        unsigned long frames;
    };
    // A takes 3 s of video and starts 10 frames (0.4 s) late.
    const Case cases[] = {
        {4, -1, -1, "A@10(f0 0+0) A@120(f0 85+15)", 220},
        {2, -1, -1, "A@10(f0 0+50)", 110},
        {7.6, -1, -1, "A@10(f0 0+0) A@120(f0 85+0) A@230(f0 170+20)", 330},
        // Clips: the shown part runs from the clip start to the clip end (or the end of the video).
        {nan, 1, 3.4, "A@10(f0 25+60)", 110},
        {4, 2, -1, "A@10(f0 50+50)", 110},
        // No usable length: the file is placed like any other.
        {nan, -1, -1, "A@10", 110},
        {0, -1, -1, "A@10", 110},
        {-3, -1, -1, "A@10", 110},
        {inf, -1, -1, "A@10", 110},
        {4, 5, -1, "A@10", 110},
    };
    for (const Case& c : cases) {
        const auto reader = readDynamic(dynamicText(-1, {{"A", 1}}, -1, "{'A': 10}"));
        ASSERT_TRUE(reader);
        reader->setVideoLengthProbe([&c](const std::string& path) {
            EXPECT_EQ(path, "v.MP4");
            return c.length;
        });
        std::vector<JxReplaceableAssetInfo> files = filesNamed({"v.MP4"});
        files[0].clipStart = c.clipStart;
        files[0].clipEnd = c.clipEnd;
        const std::string log = nqtest::captureLog([&] { reader->setReplaceFile(files, true); });
        EXPECT_EQ(placed(*reader), c.placed) << c.placed;
        EXPECT_EQ(slots(*reader), "A/0") << c.placed;
        EXPECT_EQ(reader->getFrameCount(), c.frames) << c.placed;
        if (std::string(c.placed).find('(') == std::string::npos) {
            EXPECT_NE(log.find("has no usable length"), std::string::npos) << c.placed;
        }
        // Without video adaptation the video is one file like any other.
        reader->setReplaceFile(files, false);
        EXPECT_EQ(placed(*reader), "A@10");
    }
}

TEST(JX2DynamicTest, SpreadsEndWhereTheyConsumeNoVideo)
{
    const auto lengthOf4 = [](const std::string&) { return 4.0; };
    // Source compositions of no length, and no offset: a spread section shows no time of the video.
    {
        const auto reader = readDynamic(dynamicText(-1, {{"A", 1}}, -1, "{}", 0));
        reader->setVideoLengthProbe(lengthOf4);
        const std::string log = nqtest::captureLog([&] {
            reader->setReplaceFile(filesNamed({"v.mp4", "p.png"}), true);
        });
        EXPECT_EQ(placed(*reader), "A@0(f0 0+100) A@100");
        EXPECT_EQ(slots(*reader), "A/0 A/0");
        EXPECT_NE(log.find("shows no time of video"), std::string::npos);
    }
    // A spread shows one file, also when the segment at the cursor takes two: the next video gets its own
    // place.
    {
        const auto reader = readDynamic(dynamicText(-1, {{"A", 2}, {"B", 1}}, -1, "{}"));
        reader->setVideoLengthProbe(lengthOf4);
        reader->setReplaceFile(filesNamed({"v.mp4", "w.mov", "p.png"}), true);
        EXPECT_EQ(placed(*reader), "B@0(f0 0+0) B@100(f0 75+25) B@200(f1 0+0) B@300(f1 75+25) B@400");
        EXPECT_EQ(slots(*reader), "B/0 B/0 B/0");
    }
    // Without single-slot segments videos are not spread.
    {
        const auto reader = readDynamic(dynamicText(-1, {{"A", 2}}, -1, "{}"));
        reader->setVideoLengthProbe(lengthOf4);
        reader->setReplaceFile(filesNamed({"v.mp4", "w.mp4"}), true);
        EXPECT_EQ(placed(*reader), "A@0");
    }
}

TEST(JX2DynamicTest, ReadsVideoLengthsOfLocalFilesOnly)
{
    const std::string video = nqtest::workPath("two_seconds.mp4");
    ASSERT_TRUE(nqtest::makeTestVideo(video, 2));
    EXPECT_NEAR(Dynamic::videoFileLength(video), 2, 0.05);
    nqtest::captureLog([&] {
        EXPECT_EQ(Dynamic::videoFileLength(nqtest::workPath("missing.mp4")), 0);
        EXPECT_EQ(Dynamic::videoFileLength("http://127.0.0.1:9/clip.mp4"), 0);
    });

    // The reader's own probe opens the file.
    const auto reader = readDynamic(dynamicText(-1, {{"A", 1}}, -1, "{}"));
    reader->setReplaceFile(filesNamed({video}), true);
    EXPECT_EQ(placed(*reader), "A@0(f0 0+50)");
}

TEST(JX2DynamicTest, RefusesAbsurdNumbersOfFiles)
{
    const auto reader = readDynamic(dynamicText(1, {{"A", 1}}, 1, "{}"));
    ASSERT_TRUE(reader->setReplaceFile(std::vector<JxReplaceableAssetInfo>(2), false));
    bool accepted = true;
    const std::string log = nqtest::captureLog([&] {
        accepted
            = reader->setReplaceFile(std::vector<JxReplaceableAssetInfo>(ConfigUtils::kMaxReplaceFiles + 1), false);
    });
    EXPECT_FALSE(accepted);
    EXPECT_NE(log.find("replacement files refused"), std::string::npos);
    EXPECT_EQ(placed(*reader), "in@0 out@20");
    EXPECT_EQ(reader->fileSlots().size(), 2u);
    EXPECT_EQ(reader->getFrameCount(), 50u);
}

TEST(JX2DynamicTest, RelatesNumberedLayersToTheirSlot)
{
    // Numbered layers live in an "others" composition that the entrance shows.
    const auto related = [](const std::vector<std::string>& uiKeys) {
        std::string layers;
        std::string assets;
        for (size_t i = 0; i < uiKeys.size(); ++i) {
            layers += ", {'s': 'n" + std::to_string(i) + "', 'ui_key': '" + uiKeys[i] + "'}";
            assets += ", {'key': 'n" + std::to_string(i) + "', 'type': 1, 'name': '" + std::to_string(i) + "'}";
        }
        const auto reader
            = readDynamic(q("{'type': 2, 'fps': 25, 'size': [10, 10],"
                            " 'entrance': {'name': 'in', 'layers': [{'s': 'c0', 'ui_key': 'photo'}, {'s': 'cd'}]},"
                            " 'sources': {'name': 's0'}, 'others': {'name': 'deco', 'layers': [{'s': 'none'}"
                + layers + "]}, 'assets': [{'key': 'c0', 'type': 3, 'name': 's0'},"
                + " {'key': 'cd', 'type': 3, 'name': 'deco'}" + assets + "]}"));
        reader->setReplaceFile(std::vector<JxReplaceableAssetInfo>(1), false);
        std::string names;
        for (const TemplateAsset& asset : reader->getRelatedAssetForFile(0)) {
            names += asset.name;
        }
        return names;
    };
    struct Case {
        std::vector<std::string> uiKeys;
        const char* names; // the related assets, by the index of their layer
    };
    const Case cases[] = {
        {{"photo.1", "photo.2", "photo.3"}, "012"},
        {{"photo.3", "photo.1", "photo.2"}, "120"},
        {{"photo.2", "photo.3"}, ""}, // no first one
        {{"photo.1", "photo.3"}, "0"}, // a gap ends the list
        {{"photo.1", "photo.1", "photo.2"}, "02"}, // the first under a number stays
        {{"photo.0", "photo.1"}, "1"},
        {{"photo.x", "photo.1.2", "other.1", "photo", ".photo.1"}, "4"},
        {{"photo.99999999999999999999999", "photo.1"}, "1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(related(c.uiKeys), c.names) << c.uiKeys[0];
    }

    const std::string text = nqtest::readFile(std::string(NQ_TEST_DATA_DIR) + "/templates/dynamic/jx.json");
    const auto reader = readDynamic(text);
    reader->setReplaceFile(std::vector<JxReplaceableAssetInfo>(3), false);
    const std::vector<TemplateAsset> assets = reader->getRelatedAssetForFile(0);
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0].name, "d1.png");
    EXPECT_EQ(assets[1].key, reader->prefix() + "deco2");
    EXPECT_TRUE(reader->getRelatedAssetForFile(1).empty()); // a slot without numbered layers
    EXPECT_TRUE(reader->getRelatedAssetForFile(-1).empty());
    EXPECT_TRUE(reader->getRelatedAssetForFile(static_cast<int>(reader->fileSlots().size())).empty());
}

TEST(JX2DynamicTest, FindsAssetsByTheUIKeysOfLayers)
{
    const std::string text = nqtest::readFile(std::string(NQ_TEST_DATA_DIR) + "/templates/dynamic/jx.json");
    const auto reader = readDynamic(text);
    const std::string& p = reader->prefix();
    struct Case {
        const char* uiKey;
        std::string key; // of the asset found; empty for none
    };
    const Case cases[] = {
        {"title", p + "c_src2"}, // a layer of an "others" composition
        {"photo.2", p + "deco2"}, // of the entrance
        {"_source_img_", ""}, // source compositions are not searched
        {"nothing", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reader->getAssetByUIKey(c.uiKey).key, c.key) << c.uiKey;
    }
    // Others first: a segment layer with the same UI key loses.
    const auto both = readDynamic(q("{'type': 2, 'fps': 25, 'size': [10, 10],"
                                    " 'segments': {'name': 'a', 'layers': [{'s': 'x', 'ui_key': 'k'}]},"
                                    " 'others': {'name': 'b', 'layers': [{'s': 'y', 'ui_key': 'k'}]},"
                                    " 'assets': [{'key': 'x', 'name': 'X'}, {'key': 'y', 'name': 'Y'}]}"));
    EXPECT_EQ(both->getAssetByUIKey("k").name, "Y");
}

TEST(JX2DynamicTest, CyclicAndDeepCompositionsEnd)
{
    // o1 and o2 show each other, o3 shows itself; a chain of 100 nested compositions ends in s1.
    std::string chain;
    std::string chainAssets;
    for (int i = 0; i < 100; ++i) {
        chain += ", {'name': 'd" + std::to_string(i) + "', 'layers': [{'s': 'cd" + std::to_string(i + 1)
            + "', 'ui_key': 'deep'}]}";
        chainAssets += ", {'key': 'cd" + std::to_string(i) + "', 'type': 3, 'name': 'd" + std::to_string(i) + "'}";
    }
    chainAssets += ", {'key': 'cd100', 'type': 3, 'name': 's1'}";
    const auto reader
        = readDynamic(q("{'type': 2, 'fps': 25, 'size': [10, 10],"
                        " 'segments': [{'name': 'A', 'layers': [{'s': 'co1', 'ui_key': 'x'}, {'s': 'co3'}]},"
                        "              {'name': 'B', 'layers': [{'s': 'cd0'}]}],"
                        " 'sources': [{'name': 's0'}, {'name': 's1'}],"
                        " 'others': [{'name': 'o1', 'layers': [{'s': 'co2', 'ui_key': 'x.1'}]},"
                        "            {'name': 'o2', 'layers': [{'s': 'co1'}, {'s': 'cs0', 'ui_key': 'x'}]},"
                        "            {'name': 'o3', 'layers': [{'s': 'co3', 'ui_key': 'x.2'}]}"
            + chain
            + "],"
              " 'assets': [{'key': 'co1', 'type': 3, 'name': 'o1'}, {'key': 'co2', 'type': 3, 'name': 'o2'},"
              "            {'key': 'co3', 'type': 3, 'name': 'o3'}, {'key': 'cs0', 'type': 3, 'name': 's0'}"
            + chainAssets + "]}"));
    ASSERT_TRUE(reader);
    const std::string& p = reader->prefix();
    EXPECT_EQ(reader->segments()[0]->replaceKeys, std::vector<std::string>{p + "cs0"});
    // Too deep to reach the source composition.
    EXPECT_TRUE(reader->segments()[1]->replaceKeys.empty());
    reader->setReplaceFile(std::vector<JxReplaceableAssetInfo>(1), false);
    const std::vector<TemplateAsset> related = reader->getRelatedAssetForFile(0);
    ASSERT_EQ(related.size(), 2u);
    EXPECT_EQ(related[0].key, p + "co2");
    EXPECT_EQ(related[1].key, p + "co3");
}
