/*
 * Loads shape-layer contents from JSON through JX2_StreamConstructor::ConstructStream and checks
 * the resulting tree under the layer's rootGroup(). The fixture's item() and box() produce record
 * text, build() wraps it in the root structure and loads it into a layer made by shapeLayer(). The
 * tests compare two views of the result, the group's items() names and its contentsGroup()
 * streams, and one of them also draws the tree to see that the path and transform arrive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TemplateTestUtil.h"
#include "properties/IndexedGroupStream.h"
#include "shapes/PLBrush.h"
#include "shapes/PLGroup.h"
#include "support/LogCapture.h"
#include "template/jx2/JX2_StreamConstructor.h"
#include "tree/RenderComp.h"
#include "tree/RenderShapeLayer.h"

using namespace NQVideoEngine::Core;
using nqtest::parseJson;
using nqtest::q;

namespace {

const TimeUnit kTime(0.0, 30.0);

class JX2ShapeContentsTest : public testing::Test {
protected:
    // Adds the layer to the comp before any contents are loaded. The returned pointer is for
    // access only; the tests never delete it.
    RenderShapeLayer* shapeLayer()
    {
        auto* l = new RenderShapeLayer(&comp);
        comp.addLayer(l, false, LayerGroupContent);
        return l;
    }
    // Takes a comma-separated list of item records, without enclosing brackets, and places it in
    // the root vectors group. In these records 'g' is 0 where a value follows and 1 or 2 where
    // children follow in 'gs'.
    void build(RenderLayer* l, const std::string& rootItems)
    {
        rapidjson::Document doc
            = parseJson(q("{'m': 'ADBE Vector Layer', 'g': 1, 'gs': [{'m': 'ADBE Root Vectors Group', 'g': 2, 'gs': ["
                + rootItems + "]}]}"));
        JX2_StreamConstructor::ConstructStream(l, doc);
    }
    // A negative flags value leaves 'f' out altogether, which differs from writing 0. For example,
    // item("ADBE Vector Graphic - Fill", 1, "", 0) yields 'i': 1, 'f': 0 and an empty 'gs'.
    static std::string item(const std::string& m, int i, const std::string& children, int flags = -1)
    {
        return "{'m': '" + m + "', 'g': 1, 'i': " + std::to_string(i)
            + (flags >= 0 ? ", 'f': " + std::to_string(flags) : std::string()) + ", 'gs': [" + children + "]}";
    }
    // Despite the name, the path is a closed triangle through (0,0), (10,0) and (10,10). Its item
    // index is fixed at 0, so it belongs first in a list.
    static std::string box()
    {
        return item("ADBE Vector Shape - Group", 0,
            "{'m': 'ADBE Vector Shape', 'g': 0, 't': 11, 'v': {'v': [0, 0, 10, 0, 10, 10], 'i': [0, 0, 0, 0, 0, 0], "
            "'o': [0, 0, 0, 0, 0, 0], 'c': true}}");
    }

    RenderComp comp{nullptr, 100, 100, 300, "comp"};
};

} // namespace

TEST_F(JX2ShapeContentsTest, GroupsPathsAndBrushesLoadWithTheirValuesInItemOrder)
{
    RenderShapeLayer* layer = shapeLayer();
    // The unknown kind comes last, so dropping it leaves the three known items at positions 0 to
    // 2, where the checks below look for them.
    const std::string contents = "{'m': 'ADBE Vectors Group', 'g': 2, 'gs': [" + box() + ", "
        + item("ADBE Vector Graphic - G-Fill", 1,
            "{'m': 'ADBE Vector Grad Type', 'g': 0, 't': 5, 'v': 2},"
            "{'m': 'ADBE Vector Grad Colors', 'g': 0, 't': 0, 'v': {'c': [0, 1, 0, 0, 0.5, 0, 1, 0, 1, 0, 0, 1]}}")
        + ", "
        + item("ADBE Vector Graphic - Stroke", 2,
            "{'m': 'ADBE Vector Stroke Width', 'g': 0, 't': 5, 'v': 6},"
            "{'m': 'ADBE Vector Stroke Color', 'g': 0, 't': 6, 'v': [0, 1, 0, 1]}")
        + ", " + item("ADBE Vector Shape - Unknown Kind", 3, "") + "]}";
    build(layer,
        item("ADBE Vector Group", 0,
            contents
                + ", {'m': 'ADBE Vector Transform Group', 'g': 1, 'gs': [{'m': 'ADBE Vector Position', 'g': 0, "
                  "'t': 3, 'v': [20, 30]}]}"));

    const std::shared_ptr<PLGroup>& root = layer->rootGroup();
    ASSERT_EQ(root->items().size(), 1u);
    // Only the eight-character prefix of the generated name is fixed; what follows it is not
    // checked.
    EXPECT_EQ(root->items()[0].compare(0, 8, "1_group_"), 0);
    ASSERT_EQ(root->contentsGroup()->streams().size(), 1u);

    // The nested group is found through the root's contents and keeps its own item order.
    auto group = std::dynamic_pointer_cast<NamedGroupStream>(root->contentsGroup()->streams()[0]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->matchName(), "ADBE Vector Group");
    auto inner = std::dynamic_pointer_cast<IndexedGroupStream>(group->stream("ADBE Vectors Group"));
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->streams().size(), 3u) << "the unknown item is skipped";
    EXPECT_EQ(inner->streams()[0]->matchName(), "ADBE Vector Shape - Group");
    EXPECT_EQ(inner->streams()[1]->matchName(), "ADBE Vector Graphic - G-Fill");
    EXPECT_EQ(inner->streams()[2]->matchName(), "ADBE Vector Graphic - Stroke");

    // Indexing with 2 relies on the size assertion above, and the stroke is there because item
    // order is kept.
    auto width = std::dynamic_pointer_cast<NamedGroupStream>(inner->streams()[2])
                     ->getKeyframeStreamByMatchName("ADBE Vector Stroke Width");
    ASSERT_NE(width, nullptr);
    EXPECT_DOUBLE_EQ(width->progress(0)->number(), 6);

    // The group is prepared for the time before it is drawn at that same time. Drawing the root
    // must descend into the nested group: its one path is collected with one transform carrying
    // the position [20, 30].
    root->prepareForTime(kTime);
    PLGroup::ShapeCollectData collect;
    root->draw(kTime, collect);
    EXPECT_EQ(collect.paths.size(), 1u) << "the path reaches the root's collection";
    ASSERT_EQ(collect.transforms.size(), 1u);
    EXPECT_DOUBLE_EQ(collect.transforms[0].tx, 20);
    EXPECT_DOUBLE_EQ(collect.transforms[0].ty, 30);
}

TEST_F(JX2ShapeContentsTest, DisabledItemsLoadWithTheirEnableFlag)
{
    RenderShapeLayer* layer = shapeLayer();
    // The fill is written with 'f': 0 and the box with no 'f' at all. The disabled fill must still
    // be loaded and counted, and a missing flag must mean enabled.
    build(layer, box() + ", " + item("ADBE Vector Graphic - Fill", 1, "", 0));
    const std::shared_ptr<PLGroup>& root = layer->rootGroup();
    ASSERT_EQ(root->items().size(), 2u);
    ASSERT_EQ(root->contentsGroup()->streams().size(), 2u);
    EXPECT_FALSE(root->contentsGroup()->streams()[1]->enabled());
    EXPECT_TRUE(root->contentsGroup()->streams()[0]->enabled());
}

TEST_F(JX2ShapeContentsTest, EveryShapeItemKindIsCreatedByItsMatchName)
{
    const char* kinds[] = {"ADBE Vector Group", "ADBE Vector Shape - Rect", "ADBE Vector Shape - Ellipse",
        "ADBE Vector Shape - Star", "ADBE Vector Shape - Group", "ADBE Vector Graphic - Stroke",
        "ADBE Vector Graphic - Fill", "ADBE Vector Graphic - G-Stroke", "ADBE Vector Graphic - G-Fill",
        "ADBE Vector Filter - Trim", "ADBE Vector Filter - Repeater"};
    // Runs parallel to kinds, so both arrays need the same length and order. The digit is the
    // first character of the generated item name: 1 for the group, 2 for shapes, 3 for strokes and
    // fills, 4 for filters.
    const char prefixes[] = {'1', '2', '2', '2', '2', '3', '3', '3', '3', '4', '4'};
    std::string items;
    int index = 0;
    for (const char* kind : kinds) {
        // Children are left empty, so creation depends on the match name alone. The index doubles
        // as the separator test and the record's 'i'.
        items += (index == 0 ? "" : ", ") + item(kind, index, "");
        ++index;
    }
    RenderShapeLayer* layer = shapeLayer();
    build(layer, items);
    const std::shared_ptr<PLGroup>& root = layer->rootGroup();
    // Both sizes are asserted first because the loop below indexes the two lists without further
    // checks.
    ASSERT_EQ(root->items().size(), std::size(kinds));
    ASSERT_EQ(root->contentsGroup()->streams().size(), std::size(kinds));
    for (size_t i = 0; i < std::size(kinds); ++i) {
        EXPECT_EQ(root->contentsGroup()->streams()[i]->matchName(), kinds[i]);
        EXPECT_EQ(root->items()[i][0], prefixes[i]) << kinds[i];
    }
}
