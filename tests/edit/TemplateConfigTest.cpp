/*
 * Checks what a template track reports about its package: replaceable assets, their time ranges,
 * the key prefix and the UI version. A test writes a package to disk, adds it to the fixture's
 * edit and reads the answers through the track's NQJXConfigUtils. Asset keys carry a prefix that
 * differs per package, so expected keys are built from getPrefix(). The queries object goes with
 * the package, so it must be fetched again after setResource.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TemplateTrackTestSupport.h"
#include "edit/NQTemplateConfigUtils.h"
#include "support/GLTestFixture.h"
#include "template/ConfigUtils.h"
#include "template/TemplateAssetTimeRange.h"

using namespace NQEdit;
using namespace templatetest;
using nqtest::GLTest;

namespace {

class TemplateConfigTest : public GLTest {
protected:
    // The queries of a template track over a template with these assets, each shown by one layer.
    NQJXConfigUtils* queries(const std::string& name, const std::vector<std::string>& assets,
        const std::vector<std::string>& layers, const std::string& extra = "")
    {
        // 25 frames a second and 50 frames make a template of 2 s, so layer times in these tests
        // stay within 0 to 2.
        NQTemplateTrackImpl* track
            = edit.add(writeTemplate(name, templateJson(1, 64, 48, 25, 50, layers, assets, extra)));
        // A template that could not be added gives null, which callers must assert on before using
        // the result.
        return track != nullptr ? track->getConfigUtils() : nullptr;
    }
    // gtest builds a new fixture for each test, so packages and prefixes do not carry over from
    // one test to the next.
    Edit edit;
};

} // namespace

TEST_F(TemplateConfigTest, AssetsAreCopiedWithTypesOutsideOneToSevenAsZero)
{
    // Both ends of the accepted range stand beside the values just outside it: 7 is kept, while 8,
    // 0 and -1 give 0.
    const struct {
        int type;
        int expected;
    } types[] = {{1, 1}, {3, 3}, {4, 4}, {7, 7}, {8, 0}, {-1, 0}, {0, 0}, {100, 0}};
    std::vector<std::string> assets;
    std::vector<std::string> layers;
    int id = 1;
    for (const auto& t : types) {
        const std::string key = "a" + std::to_string(id);
        // The id is worked into the fields so that swapped assets show up. The third asset has
        // type 4, key a3, ui_key uia3, size 13 x 23 and UI type 3.
        assets.push_back(R"({"key":")" + key + R"(","ui_key":"ui)" + key + R"(","name":"n)" + key + R"(","type":)"
            + std::to_string(t.type) + R"(,"size":[)" + std::to_string(10 + id) + "," + std::to_string(20 + id)
            + R"(],"ui":{"type":)" + std::to_string(id) + "}}");
        layers.push_back(layer(id, key, 8, 8, 4, 4, 0, 1));
        ++id;
    }
    NQJXConfigUtils* utils = queries("types", assets, layers);
    ASSERT_NE(utils, nullptr);
    const std::vector<NQJXTemplateAsset> found = utils->getReplaceableAsset();
    // Must hold before the loop, which indexes types by the position in found. The assets are
    // expected in the order in which they were written.
    ASSERT_EQ(found.size(), std::size(types));
    for (size_t i = 0; i < found.size(); ++i) {
        const std::string key = "a" + std::to_string(i + 1);
        EXPECT_EQ(found[i].type, types[i].expected) << "type " << types[i].type;
        EXPECT_EQ(found[i].uiKey, "ui" + key);
        // Index i belongs to id i + 1, so the width 10 + id is 11 + i here and the height 20 + id
        // is 21 + i.
        EXPECT_EQ(found[i].width, static_cast<int>(11 + i));
        EXPECT_EQ(found[i].height, static_cast<int>(21 + i));
        EXPECT_TRUE(found[i].hasUI);
        EXPECT_EQ(found[i].uiType, static_cast<int>(i + 1));
        // The json field keeps the asset's own text; the search matches the start of a ui_key
        // value such as uia1.
        EXPECT_NE(found[i].json.find("\"uia"), std::string::npos) << found[i].json;
        // The key is the template's prefix and the asset key: the key of the asset's source in the edit.
        EXPECT_EQ(found[i].key, utils->getPrefix() + key);
        if (types[i].type == 4) {
            EXPECT_NE(edit.session()->render()->source(found[i].key), nullptr) << found[i].key;
        }
    }
}

TEST_F(TemplateConfigTest, MissingSizeUiAndUnknownKeysGiveEmptyFields)
{
    NQJXConfigUtils* utils = queries("plain",
        {R"({"key":"nosize","ui_key":"sized","type":4,"name":"#ff0000","ui":{"type":2}})",
            R"({"key":"noui","ui_key":"plain","type":4,"name":"#00ff00","size":[8,8]})"},
        {layer(1, "nosize", 8, 8, 4, 4, 0, 1), layer(2, "noui", 8, 8, 4, 4, 0, 1)});
    ASSERT_NE(utils, nullptr);
    const NQJXTemplateAsset nosize = utils->getAssetByUIKey("sized");
    // A missing size reads as 0 x 0 and does not stop the asset from being found.
    EXPECT_EQ(nosize.width, 0);
    EXPECT_EQ(nosize.height, 0);
    EXPECT_TRUE(nosize.hasUI);
    EXPECT_EQ(nosize.uiType, 2);

    const NQJXTemplateAsset noui = utils->getAssetByUIKey("plain");
    EXPECT_EQ(noui.width, 8);
    EXPECT_FALSE(noui.hasUI);
    EXPECT_EQ(noui.uiType, 0);
    // The asset without a UI object can still be looked up by its ui_key, as above, but is left
    // out of this list.
    ASSERT_EQ(utils->getReplaceableAsset().size(), 1u) << "only an asset with a \"ui\" object is replaceable";

    for (const std::string& key : {std::string("unknown"), std::string()}) {
        // A failed lookup returns an asset with empty fields and no error, so callers recognise it
        // by its empty key. An empty search key must not match anything either.
        const NQJXTemplateAsset none = utils->getAssetByUIKey(key);
        EXPECT_TRUE(none.key.empty()) << key;
        EXPECT_TRUE(none.uiKey.empty() && none.name.empty() && none.json.empty()) << key;
        EXPECT_EQ(none.type, 0) << key;
        EXPECT_EQ(none.width, 0) << key;
        EXPECT_FALSE(none.hasUI) << key;
    }
}

TEST_F(TemplateConfigTest, TimeRangesComeInTheReadersOrderWithStartAndEnd)
{
    NQJXConfigUtils* utils = queries("ranges",
        {solid("slot", "#ff0000", 8, 8, R"(,"ui_key":"slot","ui":{"type":1})"),
            solid("other", "#00ff00", 8, 8, R"(,"ui_key":"other","ui":{"type":1})")},
        {layer(1, "slot", 8, 8, 4, 4, 0.0, 0.5), layer(2, "other", 8, 8, 4, 4, 0.2, 1.0),
            layer(3, "slot", 8, 8, 4, 4, 1.0, 0.8)});
    ASSERT_NE(utils, nullptr);
    // The reader is reachable only through the implementation class; its answer is the reference
    // for the copied ranges.
    auto* impl = dynamic_cast<NQConfigUtilsImpl*>(utils);
    ASSERT_NE(impl, nullptr);
    const std::vector<NQVideoEngine::Core::TemplateAssetTimeRange> engine
        = impl->reader()->getReplaceableAssetTimeRange();
    const std::vector<NQJXTemplateAssetTimeRange> ranges = utils->getReplaceableAssetTimeRange();
    // Equal sizes are asserted first because the loop uses one index for both lists; the ranges
    // inside are guarded in the same way.
    ASSERT_EQ(ranges.size(), engine.size());
    ASSERT_EQ(ranges.size(), 2u);
    // Counting the compared spans proves that the inner loop ran: two results with equally empty
    // ranges would otherwise pass.
    size_t spans = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        EXPECT_EQ(ranges[i].key, engine[i].asset.key);
        EXPECT_EQ(ranges[i].uiKey, engine[i].asset.uiKey);
        ASSERT_EQ(ranges[i].timeRanges.size(), engine[i].ranges.size());
        for (size_t j = 0; j < ranges[i].timeRanges.size(); ++j) {
            EXPECT_DOUBLE_EQ(ranges[i].timeRanges[j].start, engine[i].ranges[j].start);
            EXPECT_DOUBLE_EQ(ranges[i].timeRanges[j].end, engine[i].ranges[j].end);
            ++spans;
        }
    }
    EXPECT_EQ(spans, 3u) << "slot twice, other once";
}

TEST_F(TemplateConfigTest, TwoPackagesInOneEditHaveDistinctPrefixesAndAUiVersion)
{
    // Both packages use the same asset and layer, so different keys can come only from the prefix.
    const std::vector<std::string> assets{solid("slot", "#ff0000", 8, 8, R"(,"ui_key":"slot","ui":{"type":1})")};
    const std::vector<std::string> layers{layer(1, "slot", 8, 8, 4, 4, 0, 1)};
    NQJXConfigUtils* first = queries("first", assets, layers, R"(,"ui_version":"2.5")");
    NQJXConfigUtils* second = queries("second", assets, layers);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->getPrefix().empty());
    EXPECT_NE(first->getPrefix(), second->getPrefix());
    EXPECT_EQ(first->getPrefix().back(), '&');
    EXPECT_NE(first->getReplaceableAsset()[0].key, second->getReplaceableAsset()[0].key)
        << "the same asset of two packages has two sources";
    EXPECT_EQ(first->getUIVersion(), "2.5");
}

// The queries stay the track's while its package stays, and go with it.
TEST_F(TemplateConfigTest, QueriesAreKeptPerPackage)
{
    const std::string folder = writeTemplate("red", redTemplateJson());
    NQTemplateTrackImpl* track = edit.add(folder);
    ASSERT_NE(track, nullptr);
    NQJXConfigUtils* utils = track->getConfigUtils();
    ASSERT_NE(utils, nullptr);
    EXPECT_EQ(track->getConfigUtils(), utils);
    // A copy of the string, since utils must not be used once setResource has replaced the
    // package.
    const std::string prefix = utils->getPrefix();
    // The same folder is set again on purpose: the prefix changes with each load, even when the
    // path does not.
    ASSERT_TRUE(track->setResource(NQJXResource(NQJXResourceTypeTemplate, folder), 0.0, nullptr));
    ASSERT_NE(track->getConfigUtils(), nullptr);
    EXPECT_NE(track->getConfigUtils()->getPrefix(), prefix) << "a new package is a new reader";
    // An empty resource takes the package away, and the queries become null with it.
    ASSERT_TRUE(track->setResource(NQJXResource(), 0.0, nullptr));
    EXPECT_EQ(track->getConfigUtils(), nullptr);
}
