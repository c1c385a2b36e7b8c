/*
 * Feeds small JSON layer trees to JX2_StreamConstructor::ConstructStream and checks what arrives
 * on the layer: transform streams, effects, layer styles, masks and the time-extend record made
 * from markers. Each test takes a fresh layer from the fixture, wraps its nodes in a root object
 * through build(), and reads the result back through the layer's own accessors. The JSON is
 * written with single quotes and goes through q() before it is parsed. Bad or unknown nodes are
 * expected to be passed over without stopping the nodes after them, so many inputs mix good and
 * bad records, and the captured log is checked where a message is part of the behaviour.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TemplateTestUtil.h"
#include "effects/blur/GaussianBlurEffect.h"
#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "support/LogCapture.h"
#include "template/jx2/JX2_StreamConstructor.h"
#include "tree/LayerTimeExtendData.h"
#include "tree/MaskGroup.h"
#include "tree/MaskPath.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"
#include "tree/RenderLayer.h"
#include "tree/RenderLayerStyle.h"
#include "tree/TransformManager.h"

using namespace NQVideoEngine::Core;
using nqtest::parseJson;
using nqtest::q;

namespace {

// gtest builds a new fixture for each test, so comp starts without the layers of other tests.
// Within one test the layers add up, because each call of layer() puts another one into the same
// comp.
class JX2StreamConstructorTest : public testing::Test {
protected:
    // The in point of 0 and the duration of 5 matter to the marker test, whose expected out
    // extents depend on where the layer ends. The raw pointer goes to comp and is not deleted
    // here.
    RenderLayer* layer()
    {
        auto* l = new RenderLayer(&comp, RenderLayer::kKindAV);
        l->setLayerInPoint(TimeUnit(0.0, 30.0));
        l->setLayerDuration(TimeUnit(5.0, 30.0));
        comp.addLayer(l, false, LayerGroupContent);
        return l;
    }
    // The parsed document dies when this returns, while the tests read the layer afterwards, so
    // whatever they check has to be held by the layer itself. The children are pasted between
    // brackets and must therefore be a comma-separated list of JSON values.
    std::string build(RenderLayer* l, const std::string& children, const std::string& root = "ADBE AV Layer")
    {
        rapidjson::Document doc = parseJson(q("{'m': '" + root + "', 'g': 1, 'gs': [" + children + "]}"));
        return nqtest::captureLog([&] { JX2_StreamConstructor::ConstructStream(l, doc); });
    }
    static std::string transform(const std::string& children)
    {
        return "{'m': 'ADBE Transform Group', 'g': 1, 'gs': [" + children + "]}";
    }
    // In these inputs 'g' tells the kind of node: 0 for a keyframe stream, 1 for a group with
    // named children, and 2 for a list of repeated atoms such as effects or masks.
    static std::string parade(const std::string& children)
    {
        return "{'m': 'ADBE Effect Parade', 'g': 2, 'gs': [" + children + "]}";
    }

    RenderComp comp{nullptr, 100, 100, 300, "comp"};
};

TEST_F(JX2StreamConstructorTest, KeyframeStreamsTakeKeyframesOrDefaultAndFlags)
{
    RenderLayer* l = layer();
    // Opacity has both 'k' and 'v': its two keys are taken and the 40 is ignored. The anchor node
    // claims to be a group although the stream of that name holds keyframes. The last three
    // entries, an unknown name, a node without a name and a bare number, must not disturb the
    // rest.
    build(l,
        transform("{'m': 'ADBE Opacity', 'g': 0, 't': 5, 'f': 3, 'v': 40, 'k': [{'t': 0, 'i': 1, 'v': 10},"
                  " {'t': 1, 'i': 1, 'v': 90}]},"
                  "{'m': 'ADBE Scale', 'g': 0, 't': 1, 'v': [50, 60, 100]},"
                  "{'m': 'ADBE Rotate Z', 'g': 0, 'f': 0},"
                  "{'m': 'ADBE Anchor Point', 'g': 1, 't': 1, 'v': [9, 9, 9]},"
                  "{'m': 'ADBE Unknown', 'g': 0, 't': 5, 'v': 1}, {'g': 0}, 5"));
    const auto& tm = l->transformManager();
    EXPECT_EQ(tm->opacityStream()->keyframeSize(), 2u);
    EXPECT_DOUBLE_EQ(tm->opacityStream()->defaultValue()->number(), 100.0) << "with 'k' the default stays";
    EXPECT_EQ(tm->opacityStream()->flags(), 3u);
    EXPECT_EQ(tm->scaleStream()->defaultValue()->vec3(), Vec3T<float>(50, 60, 100));
    EXPECT_EQ(tm->rotationZStream()->flags(), 0u) << "a node without 't' still sets the flags";
    EXPECT_EQ(tm->anchorStream()->defaultValue()->vec3(), Vec3T<float>(0, 0, 0)) << "kind mismatch is skipped";
    EXPECT_FALSE(tm->separateDimensions());

    // The mere presence of a Position_0 node, with neither value nor keys, switches the transform
    // to separate dimensions.
    RenderLayer* separated = layer();
    build(separated, transform("{'m': 'ADBE Position_0', 'g': 0}"));
    EXPECT_TRUE(separated->transformManager()->separateDimensions());
}

TEST_F(JX2StreamConstructorTest, RootNameIsCheckedAndRequired)
{
    RenderLayer* l = layer();
    // A wrong root name is logged but does not stop the load: the opacity of 40 still arrives. A
    // root without a usable name is the harder error tested below.
    const std::string log = build(l, transform("{'m': 'ADBE Opacity', 'g': 0, 't': 5, 'v': 40}"), "ADBE Other");
    EXPECT_NE(log.find("match name 'ADBE AV Layer' does not match 'ADBE Other'"), std::string::npos) << log;
    EXPECT_DOUBLE_EQ(l->transformManager()->opacityStream()->defaultValue()->number(), 40.0);

    // Three ways to have no name: the member is absent, it is not a string, or the root is not an
    // object at all.
    for (const char* bad : {"{'g': 1, 'gs': []}", "{'m': 3}", "[]"}) {
        rapidjson::Document doc = parseJson(q(bad));
        const std::string error = nqtest::captureLog([&] { JX2_StreamConstructor::ConstructStream(l, doc); });
        EXPECT_NE(error.find("Could not find stream's match name"), std::string::npos) << bad;
    }
}

TEST_F(JX2StreamConstructorTest, EffectsAreCreatedByMatchNameAndUnknownOnesSkipped)
{
    RenderLayer* l = layer();
    // Tint goes in at index 0, then the blur also asks for 0 and pushes Tint to 1. The last two
    // Tint nodes add nothing, one for lack of 'gs' and one because its 'g' is 0, which leaves two
    // effects.
    const std::string log = build(l,
        parade("{'m': 'ADBE Tint', 'g': 1, 'i': 0, 'gs': [], 'follow_adjustment_host': 2},"
               "{'m': 'No Such Effect', 'g': 1, 'i': 1, 'gs': []},"
               "{'m': 'JX_Gaussian_Blur', 'g': 1, 'i': 0, 'f': 0, 's': [720, 1280], 'follow_adjustment_host': false,"
               " 'gs': [{'m': 'JX_Gaussian_Blur-0001', 'g': 0, 't': 5, 'v': 12}]},"
               "{'m': 'ADBE Tint', 'g': 1, 'i': 2},"
               "{'m': 'ADBE Tint', 'g': 0, 'i': 2, 'gs': []}"));
    EXPECT_NE(log.find("Unsupported effect: 'No Such Effect'"), std::string::npos) << log;
    ASSERT_EQ(l->effects().size(), 2u);
    RenderEffect* blur = l->effects()[0];
    RenderEffect* tint = l->effects()[1];
    EXPECT_EQ(blur->matchName(), "JX_Gaussian_Blur") << "'i' 0 goes before the effects already there";
    EXPECT_EQ(tint->matchName(), "ADBE Tint");
    // The flag was written as the number 2 and still reads as true, unlike the mask member 'mi'
    // below, which takes a bool and nothing else.
    EXPECT_TRUE(tint->followAdjustmentHost());
    EXPECT_FALSE(blur->followAdjustmentHost());
    EXPECT_EQ(blur->originalDataRatio(), Vec2i(720, 1280));
    EXPECT_EQ(blur->rootStream()->flags(), 0u);
    auto scale = blur->rootStream()->getKeyframeStreamByMatchName("JX_Gaussian_Blur-0001");
    ASSERT_TRUE(scale);
    EXPECT_DOUBLE_EQ(scale->defaultValue()->number(), 12.0);
}

TEST_F(JX2StreamConstructorTest, LayerStylesAndMasksOfAnAVLayer)
{
    auto* av = new RenderAVLayer(&comp);
    comp.addLayer(av, false, LayerGroupContent);
    // Both valid masks ask for index 0, yet they are expected in the order they are written, so
    // 'i' does not reorder masks the way it does effects.
    build(av,
        "{'m': 'ADBE Layer Styles', 'g': 1, 'f': 1, 'gs': ["
        " {'m': 'solidFill/enabled', 'g': 1, 'gs': [{'m': 'solidFill/opacity', 'g': 0, 't': 5, 'v': 40}]},"
        " {'m': 'unknownStyle/enabled', 'g': 1, 'gs': []}]},"
        "{'m': 'ADBE Mask Parade', 'g': 2, 'gs': ["
        " {'m': 'ADBE Mask Atom', 'g': 1, 'i': 0, 'mm': 3, 'mi': true, 'mid': 9, 'gs': ["
        "  {'m': 'ADBE Mask Opacity', 'g': 0, 't': 5, 'v': 50}]},"
        " {'m': 'ADBE Mask Atom', 'g': 1, 'i': 0, 'mm': 2, 'mi': 1, 'gs': []},"
        " {'m': 'ADBE Mask Atom', 'g': 1, 'i': 0},"
        " {'m': 'ADBE Other Atom', 'g': 1, 'i': 0, 'gs': []}]}");
    ASSERT_EQ(av->layerStyles().size(), 1u);
    const auto& style = av->layerStyles().begin()->second;
    EXPECT_EQ(style->rootStream()->matchName(), "solidFill/enabled");
    EXPECT_DOUBLE_EQ(
        style->rootStream()->getKeyframeStreamByMatchName("solidFill/opacity")->defaultValue()->number(), 40.0);

    const auto& masks = av->maskGroup()->masks();
    ASSERT_EQ(masks.size(), 2u) << "an atom without 'gs' and other names are skipped";
    EXPECT_EQ(masks[0]->maskMode(), 3);
    EXPECT_TRUE(masks[0]->inverse());
    EXPECT_EQ(masks[0]->maskId(), 9);
    EXPECT_DOUBLE_EQ(masks[0]->opacityStream()->defaultValue()->number(), 50.0);
    EXPECT_EQ(masks[1]->maskMode(), 2);
    EXPECT_FALSE(masks[1]->inverse()) << "'mi' must be a bool";
    EXPECT_EQ(masks[1]->maskId(), 0);

    // Styles need an AV layer: on another layer the group is skipped and the nodes after it still load.
    RenderLayer* plain = layer();
    build(plain,
        "{'m': 'ADBE Layer Styles', 'g': 1, 'gs': [{'m': 'solidFill/enabled', 'g': 1, 'gs': []}]},"
            + transform("{'m': 'ADBE Opacity', 'g': 0, 't': 5, 'v': 30}"));
    EXPECT_EQ(plain->layerStream(RenderAVLayer::kLayerStylesMatchName), nullptr);
    EXPECT_DOUBLE_EQ(plain->transformManager()->opacityStream()->defaultValue()->number(), 30.0);
}

TEST_F(JX2StreamConstructorTest, MarkerNodesAddUpToOneRecord)
{
    // std::to_string prints a double with six decimals, so 1 becomes 1.000000 and the time reaches
    // the parser as a JSON double.
    const auto marker = [](const char* comment, double t) {
        return "{'m': 'ADBE Marker', 'g': 0, 'v': {'c': '" + std::string(comment) + "', 't': " + std::to_string(t)
            + "}}";
    };
    // When attached is false the other expected values are not compared, since there is no record
    // to read.
    struct Case {
        std::string nodes;
        bool attached;
        int type;
        double in;
        double out;
    };
    // The out extent fits a count back from the layer's end: with a duration of 5, a marker at 4
    // gives 1 and a marker at 5 gives 0. The loop and one-shot markers set the type, and the 9 of
    // the one-shot reaches neither extent. A separation marker at 1, a plain note and a value that
    // is not an object leave the layer without a record.
    const Case cases[] = {
        {marker("$$jx_in_stretch$$", 1) + "," + marker("$$jx_out_stretch$$", 4) + "," + marker("$$jx_timeloop$$", 0),
            true, 1, 1, 1},
        {marker("$$jx_out_stretch$$", 5), true, 0, 0, 0},
        {marker("$$jx_oneshot$$", 9), true, 2, 0, 0},
        {marker("$$jx_separation$$", 1) + "," + marker("note", 1) + ", {'m': 'ADBE Marker', 'g': 0, 'v': 3}", false, 0,
            0, 0},
    };
    for (const Case& c : cases) {
        RenderLayer* l = layer();
        build(l, c.nodes);
        const auto& data = l->timeExtendData();
        ASSERT_EQ(data != nullptr, c.attached) << c.nodes;
        if (data) {
            EXPECT_EQ(data->type, c.type) << c.nodes;
            EXPECT_EQ(data->separation, 0);
            EXPECT_DOUBLE_EQ(data->inExtent, c.in) << c.nodes;
            EXPECT_DOUBLE_EQ(data->outExtent, c.out) << c.nodes;
        }
    }
}

} // namespace
