/*
 * Checks the lookups of CatchEditable on a small layer tree built by hand, without drawing
 * anything. The fixture makes a manager from a JSON config, adds an inner composition that is
 * shown twice, and moves both to 1 s, because visibility and hits depend on the current time. The
 * tests then ask for layers by keys such as "2:5" (composition, layer), for the chains of parent
 * layers through which a layer is seen, and for property streams by "$$" paths. Several of them
 * change layer times or flags, and rely on the fixture being built anew for each test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "media/AVSource.h"
#include "properties/KeyframeStream.h"
#include "runtime/CatchEditable.h"
#include "runtime/RenderManager.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "template/TemplateStreamPathData.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

using namespace NQVideoEngine::Core;

namespace {

// At this rate the compositions' 250 frames last 10 s, the duration that show gives its layers.
constexpr double kFps = 25.0;

// The argument is a double and counts seconds, so sec(2) is frame 50.
TimeUnit sec(double s)
{
    return TimeUnit(s, kFps);
}

// Lets JSON be written in C++ strings without escapes. It replaces every apostrophe, so the text
// cannot contain one as a character of its own.
std::string quoted(std::string text)
{
    std::replace(text.begin(), text.end(), '\'', '"');
    return text;
}

// The result of mkdir is ignored, so a directory left by an earlier run is simply used again.
std::string folder()
{
    const std::string path = ::testing::TempDir() + "catch_editable";
    ::mkdir(path.c_str(), 0700);
    return path;
}

// A JX2 template (main composition "1", 100 x 100) whose composition "2" (40 x 40) is shown twice in the main
// composition: by layer 10 at the origin and by layer 11 at (50, 0). Composition 2 holds the 20 x 20 solid
// layer 5 at (10, 10); the main composition has a full-size solid, layer 1, at the bottom.
class CatchEditableTest : public testing::Test {
protected:
    // The order matters: the inner composition is registered before a source is made from it, the
    // sources exist before layers refer to them, and the time is set last, once all layers are in
    // place. Layers are added from bottom to top.
    void SetUp() override
    {
        ASSERT_TRUE(manager.isValid());
        prefix = config.prefix();
        ASSERT_EQ(manager.name(), prefix + "1");
        inner = new RenderComp(&manager, 40, 40, 250, prefix + "2");
        manager.addComp(inner);
        ASSERT_EQ(manager.comp(prefix + "2"), inner);
        manager.createSolidSource(ColorT<float>(1, 0, 0, 1), 100, 100, "back", "");
        // The instance prefix is put into the asset key on purpose, so that a test can check that
        // records come back without it.
        manager.createSolidSource(ColorT<float>(0, 1, 0, 1), 20, 20, "box", quoted("{'key': '" + prefix + "box'}"));
        manager.createCompSource(inner, "inner", "");
        // No layer shows this source; it serves the case of a source without a time range.
        manager.createSolidSource(ColorT<float>(0, 0, 1, 1), 10, 10, "unused", "");
        back = show(manager, "back", "1", 0, 0);
        preA = show(manager, "inner", "10", 0, 0);
        preB = show(manager, "inner", "11", 50, 0);
        box = show(*inner, "box", "5", 10, 10);
        at(1);
    }

    // Once added, the layer belongs to the composition: the fixture keeps plain pointers and
    // deletes none of them.
    RenderAVLayer* show(RenderComp& comp, const std::string& key, const std::string& id, float x, float y)
    {
        auto* layer = new RenderAVLayer(&comp);
        layer->setLayerId(id);
        layer->setLayerDuration(sec(10));
        comp.addLayer(layer, false, LayerGroupContent);
        layer->setSourceID(key, true);
        layer->setPosition(Vec3T<float>(x, y, 0));
        return layer;
    }

    // Nothing is drawn in these tests, so the inner composition does not get its time from the
    // layers showing it and is moved by hand. Both compositions have their time before either
    // prepares its data.
    void at(double seconds)
    {
        manager.setCurrentCompTime(sec(seconds));
        inner->setCurrentCompTime(sec(seconds));
        manager.prepareDataForTime(sec(seconds));
        inner->prepareDataForTime(sec(seconds));
    }

    static std::vector<std::string> keys(const std::vector<CatchLayerProperty>& records)
    {
        std::vector<std::string> out;
        for (const CatchLayerProperty& r : records) {
            out.push_back(r.key);
        }
        return out;
    }

    // Group g holds two properties of layer 5, and p10 stands alone for layer 10. One path names
    // the layer "5-1", to check that such a suffix still leads to layer 5. The paths use
    // composition names without the instance prefix.
    Config config{quoted("{'type': 1, 'fps': 25, 'main': '1', 'comps': [{'name': '1', 'size': [100, 100],"
                         " 'duration': 250}], 'editable_props': ["
                         "{'t': 1, 'id': 'g', 'g': 'outermost', 'i': 1, 'c': {'m': ['p5', 'q5']}},"
                         "{'t': 0, 'id': 'p10', 'g': 'outermost', 'i': 0,"
                         " 'c': {'p': '1:10$$0:ADBE Transform Group$$0:ADBE Opacity'}},"
                         "{'t': 0, 'id': 'p5', 'g': 'g', 'c': {'p': '2:5$$0:ADBE Transform Group$$0:ADBE Opacity'}},"
                         "{'t': 0, 'id': 'q5', 'g': 'g', 'c': {'p': '2:5-1$$0:ADBE Transform Group$$0:ADBE Scale'}}"
                         "]}"),
        folder(), ConfigTypeJX2};
    // Members are built in the order they are declared and destroyed in reverse. The manager holds
    // a pointer to config and the catcher one to the manager, so these three must keep this order.
    RenderManager manager{&config, false, 0, -1};
    CatchEditable catcher{&manager};
    std::string prefix;
    RenderComp* inner = nullptr;
    RenderAVLayer* back = nullptr;
    RenderAVLayer* preA = nullptr;
    RenderAVLayer* preB = nullptr;
    RenderAVLayer* box = nullptr;
};

TEST_F(CatchEditableTest, LayerKeysAndParentPaths)
{
    // The composition is really named with the instance prefix in front of "2"; keys leave that
    // prefix out.
    EXPECT_EQ(CatchLayerGenerateLayerKey(box), "2:5");
    EXPECT_EQ(CatchLayerGenerateLayerKey(back), "1:1");
    RenderComp plain(nullptr, 10, 10, 10, "main");
    auto* layer = new RenderAVLayer(&plain);
    layer->setLayerId("5");
    plain.addLayer(layer, false, LayerGroupContent);
    EXPECT_EQ(CatchLayerGenerateLayerKey(layer), "main:5");
    // The layer is taken out before it is deleted, so that plain holds no pointer to it when it is
    // destroyed at the end of the test.
    plain.removeLayer(layer);
    delete layer;

    EXPECT_EQ(CatchLayerProperty::CatchLayerParentPath({}), "");
    EXPECT_EQ(CatchLayerProperty::CatchLayerParentPath({preA, box}), "1:10||2:5");
    EXPECT_EQ(catcher.getLayerWithKey("2:5"), box);
    EXPECT_EQ(catcher.getLayerWithKey("1:11$$0:ADBE Transform Group"), preB) << "steps are ignored";
    // A key with an instance prefix in front still finds the layer when the prefix is given
    // separately.
    EXPECT_EQ(catcher.getLayerWithKey(prefix, "3&2:5"), box);
}

TEST_F(CatchEditableTest, PrecompositionUsedTwiceAnswersTwoQuadrilaterals)
{
    // Only the chain through layer 11 is made half transparent. The box's own alpha stays 1, and
    // the 0.5 must show up in the alpha of that chain alone.
    preB->setAlpha(0.5f);
    CatchLayerProperty record;
    ASSERT_TRUE(catcher.getLayerProperty("2:5", record));
    EXPECT_EQ(record.key, "2:5");
    EXPECT_EQ(record.type, AVSourceTypeSolid);
    EXPECT_TRUE(record.enabled);
    EXPECT_FLOAT_EQ(record.alpha, 1.0f);
    EXPECT_EQ(record.assetJson, "{\"key\":\"box\"}") << "the instance prefix leaves the asset key";
    EXPECT_FLOAT_EQ(record.size[0], 20);
    // Elements 2 and 5 hold the x and y shift of the box within its own composition, not within
    // the main one.
    EXPECT_FLOAT_EQ(record.transform[2], 10);
    EXPECT_FLOAT_EQ(record.transform[5], 10);
    ASSERT_EQ(record.multiVertexes.size(), 2u);
    ASSERT_EQ(record.layerPath.size(), 2u);
    ASSERT_EQ(record.alphas.size(), 2u);
    // Chains come in no particular order: look each up by its parent path.
    for (size_t i = 0; i < 2; ++i) {
        const bool viaB = record.layerPath[i] == "1:11";
        EXPECT_TRUE(viaB || record.layerPath[i] == "1:10") << record.layerPath[i];
        // Layer 11 shifts the composition by 50, so the box's left edge is at 50 + 10 = 60;
        // through layer 10 it stays at 10.
        const float x = viaB ? 60.0f : 10.0f;
        ASSERT_EQ(record.multiVertexes[i].size(), 4u);
        // The bounds are compared instead of single corners, so the test does not depend on the
        // order in which the corners are listed.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const Vec2T<float>& p : record.multiVertexes[i]) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        EXPECT_NEAR(minX, x, 1e-3);
        EXPECT_NEAR(maxX, x + 20, 1e-3);
        EXPECT_NEAR(minY, 10, 1e-3);
        EXPECT_NEAR(maxY, 30, 1e-3);
        EXPECT_FLOAT_EQ(record.alphas[i], viaB ? 0.5f : 1.0f);
    }

    CatchLayerProperty top;
    ASSERT_TRUE(catcher.getLayerProperty(back, top));
    // A layer of the main composition has one chain with an empty path, not an empty list of
    // chains.
    EXPECT_EQ(top.layerPath, (std::vector<std::string>{""}));
    EXPECT_EQ(top.multiVertexes.size(), 1u);

    // A chain through a layer outside its time range is left out.
    preB->setLayerInPoint(sec(5));
    CatchLayerProperty once;
    ASSERT_TRUE(catcher.getLayerProperty(box, once));
    EXPECT_EQ(once.layerPath, (std::vector<std::string>{"1:10"}));
    std::vector<std::vector<RenderAVLayer*>> chains;
    // With true, only chains visible at the current time are found: it is 1 s, and layer 11 now
    // starts at 5 s. With false, both are. A chain lists the parents and leaves out the layer
    // asked about.
    catcher.findLayerTree(box, chains, true);
    EXPECT_EQ(chains, (std::vector<std::vector<RenderAVLayer*>>{{preA}}));
    chains.clear();
    catcher.findLayerTree(box, chains, false);
    EXPECT_EQ(chains.size(), 2u);

    EXPECT_TRUE(catcher.setLayerEnabled("1:11", false));
    EXPECT_FALSE(preB->enabled());
    CatchLayerProperty disabled;
    // Layer 11 is now switched off and outside its time range, yet it still answers with a record,
    // so a caller has to look at enabled.
    ASSERT_TRUE(catcher.getLayerProperty("1:11", disabled));
    EXPECT_FALSE(disabled.enabled);
}

TEST_F(CatchEditableTest, HitsListEveryLayerBottomToTop)
{
    // This layer covers the whole composition from the top, so every point below would hit it if
    // it were not an adjustment layer. The time is set again so that the new layer is prepared
    // too.
    auto* adjustment = show(manager, "back", "20", 0, 0);
    adjustment->addLayerFlags(RenderLayer::kFlagAdjustment);
    at(1);
    std::vector<CatchLayerProperty> hits;
    catcher.hitPointAVLayer(20, 20, hits);
    EXPECT_EQ(keys(hits), (std::vector<std::string>{"1:1", "1:10", "2:5"})) << "adjustment layers never appear";
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[2].layerPath, (std::vector<std::string>{"1:10"}));
    EXPECT_EQ(hits[1].layerPath, (std::vector<std::string>{""}));
    // A hit record carries just the quadrilateral of the chain that was hit, although the box is
    // on screen twice.
    EXPECT_EQ(hits[2].multiVertexes.size(), 1u);

    hits.clear();
    // Layer 10 ends at x = 40, so only layer 11 is hit. Inside it the point is (65 - 50, 15) =
    // (15, 15), which lies in the box from 10 to 30.
    catcher.hitPointAVLayer(65, 15, hits);
    EXPECT_EQ(keys(hits), (std::vector<std::string>{"1:1", "1:11", "2:5"}));
    EXPECT_EQ(hits.back().layerPath, (std::vector<std::string>{"1:11"}));
    hits.clear();
    catcher.hitPointAVLayer(500, 500, hits);
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(catcher.hitPointReplaceableLayer(20, 20).empty());

    std::vector<CatchLayerProperty> visible;
    catcher.getCurrentAVLayerProperty(visible);
    // A composition layer is followed by what it contains, so the box is listed twice, once after
    // each layer that shows its composition.
    EXPECT_EQ(keys(visible), (std::vector<std::string>{"1:1", "1:10", "2:5", "1:11", "2:5"}));
    EXPECT_EQ(visible[2].multiVertexes.size(), 2u) << "each record carries the quadrilaterals of all chains";
}

TEST_F(CatchEditableTest, EditablePropertiesMatchHitLayers)
{
    // The bottom layer is hit as well but has no editable property, so it gets no entry. Paths are
    // filed under the plain layer key, while their own text keeps the "-1".
    const auto paths = catcher.searchStreamPathForHitPoint(20, 20);
    EXPECT_EQ(paths, (std::map<std::string, std::vector<std::string>>{
                         {"1:10", {"1:10$$0:ADBE Transform Group$$0:ADBE Opacity"}},
                         {"2:5",
                             {"2:5$$0:ADBE Transform Group$$0:ADBE Opacity",
                                 "2:5-1$$0:ADBE Transform Group$$0:ADBE Scale"}},
                     }));
    // At (65, 15) the box is outside its own composition's coordinates: only layer 11 is hit, and no property
    // names it.
    EXPECT_TRUE(catcher.searchStreamPathForHitPoint(65, 15).empty());
}

TEST_F(CatchEditableTest, StreamsByPath)
{
    const std::string opacity = "2:5$$0:ADBE Transform Group$$0:ADBE Opacity";
    const std::shared_ptr<KeyframeStream> stream = catcher.searchKeyframeStreamForPath(opacity);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->matchName(), "ADBE Opacity");
    EXPECT_EQ(catcher.searchKeyframeStreamForPath(opacity + "$$3:Beyond"), stream) << "steps past a leaf are ignored";
    // What follows the dash in the layer part is ignored, so this is the same stream.
    EXPECT_EQ(catcher.searchKeyframeStreamForPath("2:5-copy$$0:ADBE Transform Group$$0:ADBE Opacity"), stream);
    std::vector<std::string> editable{"kept"};
    // Paths are appended to what the list already holds. Only the path that names "2:5" exactly is
    // given; the one for "2:5-1" is not.
    EXPECT_TRUE(catcher.getLayerEditableStream("2:5", editable));
    EXPECT_EQ(editable, (std::vector<std::string>{"kept", opacity}));
    EXPECT_EQ(catcher.getStreamPath(box, {"ADBE Transform Group", "ADBE Opacity"}), opacity);
}

TEST_F(CatchEditableTest, MatricesPerChainEntry)
{
    std::vector<CatchLayerMatrix> matrices;
    RectT<float> rect;
    // The second key of the chain names no layer and is skipped without making the call fail. The
    // widths 40 and 100 are those of the composition each layer sits in.
    ASSERT_TRUE(catcher.getLayerMatrices("2:5", "1:11||9:9", matrices, rect));
    EXPECT_FLOAT_EQ(rect.width, 20);
    ASSERT_EQ(matrices.size(), 2u) << "the layer, then the chain key that resolves";
    EXPECT_FLOAT_EQ(matrices[0].compSize[0], 40);
    EXPECT_FLOAT_EQ(matrices[1].compSize[0], 100);
    EXPECT_FALSE(matrices[0].is3D);

    Vec2T<float> centre(0, 0);
    Mat4T<float> identity;
    Vec2T<float> size(100, 50);
    ConvertLocalToParent(centre, identity, size);
    // Coordinates from -1 to 1 are spread over the size: (0 + 1) / 2 * 100 = 50 and (0 + 1) / 2 *
    // 50 = 25.
    EXPECT_EQ(centre, Vec2T<float>(50, 25));
    Mat4T<float> halved;
    halved.m[15] = 2; // W = 2
    Vec2T<float> corner(1, -1);
    ConvertLocalToParent(corner, halved, size);
    // The point is divided by W first: (1, -1) / 2 = (0.5, -0.5). Then x is 1.5 / 2 * 100 = 75 and
    // y is 0.5 / 2 * 50 = 12.5, with no flip of the y axis.
    EXPECT_EQ(corner, Vec2T<float>(75, 12.5f));
}

// Failed lookups must leave their outputs as they were and stay silent, so callers can try keys
// freely.
TEST_F(CatchEditableTest, UnresolvedKeysGiveNothingAndNeverLog)
{
    const std::string log = nqtest::captureLog([&] {
        // The keys fail in different ways: "9:5" has no such composition, "2:99" no such layer,
        // "1:5" names a layer that exists only in composition 2, and "2" has no layer part.
        for (const char* key : {"", "garbage", "9:5", "2:99", "1:5", "2", "$$"}) {
            SCOPED_TRACE(key);
            EXPECT_EQ(catcher.getLayerWithKey(key), nullptr);
            CatchLayerProperty record;
            EXPECT_FALSE(catcher.getLayerProperty(key, record));
            EXPECT_TRUE(record.key.empty());
            EXPECT_FALSE(catcher.setLayerEnabled(key, false));
            std::vector<std::string> streams;
            EXPECT_FALSE(catcher.getLayerEditableStream(key, streams));
            EXPECT_TRUE(streams.empty());
            std::vector<CatchLayerMatrix> matrices;
            RectT<float> rect;
            EXPECT_FALSE(catcher.getLayerMatrices(key, "1:10", matrices, rect));
            EXPECT_TRUE(matrices.empty());
            EXPECT_FALSE(catcher.searchKeyframeStreamForPath(std::string(key) + "$$0:ADBE Transform Group"));
        }
        EXPECT_FALSE(catcher.searchKeyframeStreamForPath("2:5$$0:No Such Group$$0:ADBE Opacity"));
        // A path that stops at a group finds nothing, because only a leaf is a stream.
        EXPECT_FALSE(catcher.searchKeyframeStreamForPath("2:5$$0:ADBE Transform Group"));
        CatchLayerProperty none;
        // A bare nullptr would also fit the overload taking a string key; the cast picks the one
        // for layers.
        EXPECT_FALSE(catcher.getLayerProperty(static_cast<RenderAVLayer*>(nullptr), none));
        EXPECT_EQ(catcher.getStreamPath(nullptr, {"ADBE Transform Group"}), "");
        EXPECT_EQ(catcher.getStreamPath(box, {"No Such Group"}), "");
        bool horizontal = false;
        bool trim = false;
        float fontSize = 0;
        std::vector<CatchTextBox> boxes(1);
        EXPECT_FALSE(catcher.getTextLayerFinalBox(nullptr, {}, boxes, horizontal, trim, fontSize));
        EXPECT_EQ(boxes.size(), 1u);
        double start = -1;
        double duration = -1;
        EXPECT_FALSE(catcher.getSourceTime("no such source", start, duration));
        EXPECT_EQ(start, -1);
        EXPECT_EQ(duration, -1);
    });
    EXPECT_EQ(log, "");
}

TEST_F(CatchEditableTest, TextWithoutCharactersHasNoBoxes)
{
    auto provider = std::make_shared<TextSourceProvider>(box, kFps);
    std::vector<CatchTextBox> boxes(2);
    bool horizontal = false;
    bool trim = false;
    float fontSize = 12;
    // Success with nothing to show empties the list, whereas the failure with a null provider
    // leaves its old entries in place.
    EXPECT_TRUE(catcher.getTextLayerFinalBox(provider, {preA}, boxes, horizontal, trim, fontSize));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(horizontal);
    EXPECT_FALSE(trim);
}

TEST_F(CatchEditableTest, SourceTimeRanges)
{
    back->setLayerInPoint(sec(2));
    back->setLayerDuration(sec(3));
    double start = 0;
    double duration = 0;
    ASSERT_TRUE(catcher.getSourceTime("back", start, duration));
    EXPECT_NEAR(start, 2, 1e-9);
    EXPECT_NEAR(duration, 3, 1e-9);

    // Shown through both precomposition layers: the union of both ranges, in the box's own time.
    preA->setLayerInPoint(sec(1));
    preA->setLayerDuration(sec(2));
    preB->setLayerStartTime(sec(4));
    preB->setLayerInPoint(sec(4));
    preB->setLayerDuration(sec(3));
    // In the box's time, layer 10 shows 1 s to 3 s. Layer 11 runs from 4 s to 7 s but also starts
    // the composition at 4 s, so it shows 0 s to 3 s. The union starts at 0 and lasts 3 s.
    ASSERT_TRUE(catcher.getSourceTime("box", start, duration));
    EXPECT_NEAR(start, 0, 1e-9) << "layer 11 starts the composition at 4 s";
    EXPECT_NEAR(duration, 3, 1e-9);

    // A source that no layer shows has no range (and says so).
    start = duration = -1;
    EXPECT_FALSE(catcher.getSourceTime("unused", start, duration));
    EXPECT_EQ(start, -1);
    EXPECT_EQ(duration, -1);
}

TEST(CatchLayerPropertyTest, AssetKeyPrefix)
{
    // A single prefix such as "3&" is removed, but a key with two of them stays as it is. Text
    // that is not an object, or whose string key needs no change, comes back character for
    // character; otherwise the JSON is written anew without spaces, as the numeric key shows.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"not json", "not json"},
        {"", ""},
        {"[1, 2]", "[1, 2]"},
        {"{\"key\": \"3&abc\", \"n\": 1.5}", "{\"key\":\"abc\",\"n\":1.5}"},
        {"{\"key\": \"abc\", \"n\": 1}", "{\"key\": \"abc\", \"n\": 1}"},
        {"{\"key\": \"1&2&abc\"}", "{\"key\": \"1&2&abc\"}"},
        {"{\"name\": 5, \"key\": 7}", "{\"name\":5,\"key\":7}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CatchLayerProperty::removeAssetKeyPrefix(c.in), c.out) << c.in;
    }
}

} // namespace
