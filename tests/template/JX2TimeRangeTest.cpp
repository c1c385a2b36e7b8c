/*
 * Checks when, in seconds of the main composition, each replaceable asset of a template is
 * visible. Templates are written as JSON, read through JX2_ConfigUtils::CreateConfigUtils, and
 * asked for getReplaceableAssetTimeRange, which follows layers down into nested compositions and
 * maps what it finds back to main time. Most tests go through templateWith and spansOf, which
 * reduce the answer to the spans of a single asset. The others write their own JSON to cover
 * cycles, very wide nesting and templates whose main composition is absent or ambiguous.
 */
#include "template/jx2/JX2_ConfigUtils.h"
#include "template/jx2/JX2_ConfigUtils_Normal.h"

#include "TemplateTestUtil.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;
using nqtest::q;

namespace {

// The layer is the one that shows the asset itself, not the outer layer that shows its
// composition.
struct Span {
    double start, end;
    std::string layer;
};

// Main composition "main" of 10 s at 25 fps with the given layers; the other compositions and the assets
// follow. Asset "k" is a replaceable image, "c" shows composition "pre", "d" composition "main".
std::string templateWith(const std::string& mainLayers, const std::string& preLayers = "")
{
    // Both compositions last 250 frames at 25 fps, so spans are cut at 10 s. Only asset "k" has a
    // 'ui' member, which makes it the one replaceable asset.
    return q("{'fps': 25, 'size': [64, 64], 'main': 'main', 'comps': [{'name': 'main', 'duration': 250,"
             " 'layers': ["
        + mainLayers + "]}, {'name': 'pre', 'duration': 250, 'layers': [" + preLayers
        + "]}],"
          " 'assets': [{'key': 'k', 'type': 1, 'name': 'k.png', 'ui': {}},"
          " {'key': 'c', 'type': 3, 'name': 'pre'}, {'key': 'd', 'type': 3, 'name': 'main'}]}");
}

std::vector<Span> spansOf(const std::string& json)
{
    std::unique_ptr<JX2_ConfigUtils> reader;
    nqtest::captureLog([&] { reader.reset(JX2_ConfigUtils::CreateConfigUtils(json, false, false)); });
    // ASSERT macros can only be used in functions returning void, so the check is an EXPECT
    // followed by an early return.
    EXPECT_TRUE(reader);
    if (!reader) {
        return {};
    }
    const auto ranges = reader->getReplaceableAssetTimeRange();
    // An asset that is never visible still gets an entry, with an empty list of ranges.
    EXPECT_EQ(ranges.size(), 1u);
    std::vector<Span> out;
    // at() throws if the list is empty, so a wrong count ends the test as a failure and not in
    // undefined behaviour.
    for (const auto& r : ranges.at(0).ranges) {
        out.push_back({r.start, r.end, r.layerId});
    }
    return out;
}

} // namespace

TEST(JX2TimeRangeTest, FindsTheSpansOfReplaceableAssets)
{
    struct Case {
        const char* name;
        std::string json;
        std::vector<Span> spans;
    };
    // 'r' ends with the in point and the duration. In "nested and shifted" the image runs from 1
    // to 11 inside "pre", cut to 10; the outer layer moves this by 3 to 4..13 and ends at 3 + 5 =
    // 8, leaving 4..8. In "stretched nesting" 1..3 doubles to 2..6. A negative duration runs
    // backwards: 6 - 4 = 2, giving 2..6. A start of 9.995 leaves 0.005 s before the end, which is
    // dropped. Equal spans keep the first layer's id, and the order is that of the layers, not of
    // time.
    const Case cases[] = {
        {"direct", templateWith("{'a': 1, 's': 'k', 'r': [2, 2, 4]}"), {{2, 6, "1"}}},
        {"clipped to the composition", templateWith("{'a': 1, 's': 'k', 'r': [8, 8, 5]}"), {{8, 10, "1"}}},
        {"nested and shifted",
            templateWith("{'a': 7, 's': 'c', 'r': [3, 3, 5]}", "{'a': 2, 's': 'k', 'r': [0, 1, 10]}"), {{4, 8, "2"}}},
        {"stretched nesting",
            templateWith("{'a': 7, 's': 'c', 'r': [0, 0, 10], 'e': 2}", "{'a': 2, 's': 'k', 'r': [0, 1, 2]}"),
            {{2, 6, "2"}}},
        {"reversed", templateWith("{'a': 1, 's': 'k', 'r': [6, 6, -4], 'e': -1}"), {{2, 6, "1"}}},
        {"too short", templateWith("{'a': 1, 's': 'k', 'r': [0, 9.995, 1]}"), {}},
        {"short precomposition not searched",
            templateWith("{'a': 7, 's': 'c', 'r': [0, 9.995, 1]}", "{'a': 2, 's': 'k', 'r': [0, 0, 10]}"), {}},
        {"same span once",
            templateWith("{'a': 1, 's': 'k', 'r': [0, 2, 4]}, {'a': 2, 's': 'k', 'r': [0, 2, 4]},"
                         " {'a': 3, 's': 'k', 'r': [0, 1, 1]}"),
            {{2, 6, "1"}, {1, 2, "3"}}},
        {"not shown", templateWith("{'a': 1, 's': 'x', 'r': [0, 0, 10]}"), {}},
    };
    for (const Case& c : cases) {
        const std::vector<Span> spans = spansOf(c.json);
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(spans.size(), c.spans.size()) << c.name;
        for (size_t i = 0; i < spans.size(); ++i) {
            EXPECT_NEAR(spans[i].start, c.spans[i].start, 1e-9) << c.name;
            EXPECT_NEAR(spans[i].end, c.spans[i].end, 1e-9) << c.name;
            EXPECT_EQ(spans[i].layer, c.spans[i].layer) << c.name;
        }
    }
}

TEST(JX2TimeRangeTest, CyclicCompositionsEnd)
{
    // main shows itself through "d", and "pre" shows itself through "c".
    const std::vector<Span> self
        = spansOf(templateWith("{'a': 1, 's': 'd', 'r': [0, 0, 10]}, {'a': 2, 's': 'k', 'r': [0, 1, 2]}"));
    // The image is found once, by the direct pass over its layer; following "d" back into main
    // must neither recurse without end nor add a span.
    ASSERT_EQ(self.size(), 1u);
    EXPECT_EQ(self[0].layer, "2");
    const std::vector<Span> nested = spansOf(templateWith("{'a': 1, 's': 'c', 'r': [0, 0, 10]}",
        "{'a': 3, 's': 'c', 'r': [0, 0, 10]}, {'a': 2, 's': 'k', 'r': [1, 1, 2]}"));
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_NEAR(nested[0].start, 1, 1e-9);
}

TEST(JX2TimeRangeTest, WideNestingIsBounded)
{
    // Every level shows the next twice: 2^30 paths without a bound.
    std::string comps;
    std::string assets = "{'key': 'k', 'type': 1, 'ui': {}}";
    for (int i = 0; i < 30; ++i) {
        const std::string next = "c" + std::to_string(i + 1);
        // Each composition also shows "k" for its full 10 s, after its two nested layers. The last
        // one, c30, is empty and ends the chain.
        comps += "{'name': 'c" + std::to_string(i) + "', 'duration': 250, 'layers': [{'s': '" + next
            + "', 'r': [0, 0, 10]}, {'s': '" + next + "', 'r': [0, 0, 10]}, {'s': 'k', 'r': [0, 0, 10]}]},";
        assets += ", {'key': '" + next + "', 'type': 3, 'name': '" + next + "'}";
    }
    comps += "{'name': 'c30', 'duration': 250, 'layers': []}";
    const std::string json
        = q("{'fps': 25, 'size': [8, 8], 'main': 'c0', 'comps': [" + comps + "], 'assets': [" + assets + "]}");
    std::unique_ptr<JX2_ConfigUtils> reader(JX2_ConfigUtils::CreateConfigUtils(json, false, false));
    ASSERT_TRUE(reader);
    std::vector<TemplateAssetTimeRange> ranges;
    // Only the search is captured, so the message looked for below cannot come from loading the
    // template.
    const std::string log = nqtest::captureLog([&] { ranges = reader->getReplaceableAssetTimeRange(); });
    ASSERT_EQ(ranges.size(), 1u);
    // All the "k" layers cover the same 0..10, so they fold into one span however early the search
    // gives up.
    ASSERT_EQ(ranges[0].ranges.size(), 1u);
    EXPECT_NE(log.find("Too many time ranges"), std::string::npos);
}

TEST(JX2TimeRangeTest, TemplatesWithoutAMainComposition)
{
    // No 'main' member is given. A composition that merely has the name "main" must not be taken
    // instead, and the frame count falls back to the 75 at the top level.
    const std::string noMain = q("{'fps': 25, 'size': [8, 8], 'duration': 75, 'comps': [{'name': 'main',"
                                 " 'duration': 250, 'layers': [{'s': 'k', 'r': [0, 0, 10]}]}],"
                                 " 'assets': [{'key': 'k', 'ui': {}}, {'key': 'j', 'ui': {}}]}");
    std::unique_ptr<JX2_ConfigUtils> reader(JX2_ConfigUtils::CreateConfigUtils(noMain, false, false));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->getFrameCount(), 75u);
    const auto ranges = reader->getReplaceableAssetTimeRange();
    // Both assets are listed in file order, each without spans.
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].asset.key, "k");
    EXPECT_TRUE(ranges[0].ranges.empty());
    EXPECT_TRUE(ranges[1].ranges.empty());

    // Two compositions of the main name: the map keeps the first, the main one is the second.
    const std::string twice = q("{'fps': 25, 'size': [8, 8], 'main': 'm', 'comps': [{'name': 'm', 'duration': 10},"
                                " {'name': 'm', 'duration': 20}]}");
    std::unique_ptr<JX2_ConfigUtils> both(JX2_ConfigUtils::CreateConfigUtils(twice, false, false));
    // The cast gives null for a null reader as well as for a reader of another class, so the
    // assertion below covers both.
    const auto* normal = dynamic_cast<JX2_ConfigUtils_Normal*>(both.get());
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->comps().at("m")->duration, 10);
    EXPECT_EQ(normal->mainComp()->duration, 20);
    // The frame count follows the main composition, 20, and not the entry that the map kept, 10.
    EXPECT_EQ(both->getFrameCount(), 20u);
}
