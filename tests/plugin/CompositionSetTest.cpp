// The composition set of an export and the composition model: listing order, data names, final in points,
// layer lookups by host id, dynamic roles, and the composition object.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "StubLayerModel.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

using PluginTest::StubLayer;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// Compositions are built by hand from host items and filled with stub layers, so a test controls
// the timing, names and nesting that the dom works on.
class CompositionSetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/compositions.json", &error)) << error.toStdString();
    }
    // Tests hand precompositions to dom.addComp() and do not delete them, while the main
    // composition is deleted here. It is null in tests that make none, which delete accepts.
    void TearDown() override
    {
        dom.clear();
        delete main;
        EXPECT_EQ(host.liveMemHandles(), 0);
        EXPECT_EQ(host.acquiredSuites(), 0);
    }
    // The caller decides who owns the new model: dom.addComp() for a precomposition, the main
    // member, or a unique_ptr for a model used on its own.
    CompModel* model(int itemId)
    {
        AEGP_CompH comp = nullptr;
        const void* suite = nullptr;
        host.pica()->AcquireSuite(kAEGPCompSuite, 18, &suite);
        static_cast<const AEGP_CompSuite18*>(suite)->AEGP_GetCompFromItem(host.itemHandle(itemId), &comp);
        host.pica()->ReleaseSuite(kAEGPCompSuite, 18);
        return new CompModel(&bin, &dom, host.pica(), 1, comp);
    }
    // The fixture owns the stub and the composition gets a plain pointer. That pointer stays valid
    // when the vector grows, because the vector stores unique_ptrs. Calls add layers from top to
    // bottom, and an empty asset key means a layer without an asset.
    StubLayer* layer(CompModel* comp, int id, const QString& name, const QString& asset = QString())
    {
        layers.emplace_back(new StubLayer(&bin, &dom, id, name, asset));
        comp->appendLayer(layers.back().get());
        return layers.back().get();
    }
    // A composition asset naming the composition's unique name.
    QString compAsset(const QString& key, CompModel* comp)
    {
        // This is the link from a layer to a precomposition: the layer holds the key, the bin
        // finds the asset, and the asset carries the unique name that dom.comp() looks up. The
        // composition must therefore also be added to the dom.
        bin.insertAsset(new AssetModel(&bin, AssetModel::kTypeComposition, comp->aeID(), key, comp->getUniqueName(),
            comp->displayName(), QString()));
        return key;
    }
    static std::string Json(CompModel* comp)
    {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        // Limits fractions to three decimals, which keeps frame rates short enough to compare as
        // text.
        writer.SetMaxDecimalPlaces(3);
        comp->toJson(writer, false);
        // The return type copies the text before the buffer is destroyed.
        return buffer.GetString();
    }

    FakeHost host;
    AssetsBin bin;
    DOM dom {kDOMTypeJX2};
    CompModel* main = nullptr;
    std::vector<std::unique_ptr<StubLayer>> layers;
};

TEST_F(CompositionSetFixture, ListsMainThenPrecompositionsByUniqueName)
{
    CompModel* b = model(3); // unique name "3"
    CompModel* a = model(2); // unique name "2"
    // Added in reverse, so the order checked below must come from the unique names and not from
    // insertion.
    dom.addComp(b);
    dom.addComp(a);
    EXPECT_TRUE(dom.comps().empty()) << "no main composition";
    main = model(1);
    dom.setMainComp(main);
    const std::vector<CompModel*> list = dom.comps();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], main);
    EXPECT_EQ(list[1], a);
    EXPECT_EQ(list[2], b);
    EXPECT_EQ(dom.comp("3"), b);
    // An unknown unique name gives null.
    EXPECT_EQ(dom.comp("9"), nullptr);
}

TEST_F(CompositionSetFixture, DataNamesRestartAfterClear)
{
    EXPECT_EQ(dom.getUniqueDataName(), "data0.json");
    EXPECT_EQ(dom.getUniqueDataName(), "data1.json");
    // The counter has reached 2 by now; clear() sets it back, so names from before and after a
    // clear can be equal.
    dom.clear();
    EXPECT_EQ(dom.getUniqueDataName(), "data0.json");
}

TEST_F(CompositionSetFixture, FinalInPointsThroughAPrecompositionLayer)
{
    main = model(1);
    dom.setMainComp(main);
    CompModel* pre = model(2);
    dom.addComp(pre);
    StubLayer* title = layer(main, 1, "Title");
    title->in = 2;
    StubLayer* holder = layer(main, 4, "source1", compAsset("ak1", pre));
    // In at 3 and started at 1, the holder first shows its precomposition at inner time 3 - 1 = 2.
    holder->in = 3;
    holder->start = 1;
    StubLayer* early = layer(pre, 1, "early");
    // Runs from 0.5 to 5.5 in inner time, so it is already under way at 2 and still visible.
    early->in = 0.5;
    early->length = 5;
    StubLayer* late = layer(pre, 2, "late");
    late->in = 2.5;
    late->length = 5;
    dom.initAllLayerInPoint(main, &bin, nullptr);
    // Layers of the main composition keep their own in points, here 2 and 3.
    EXPECT_DOUBLE_EQ(title->finalIn, 2);
    EXPECT_DOUBLE_EQ(holder->finalIn, 3);
    // Its start at 0.5 is cut off by the holder, so it appears together with the holder at 3.
    EXPECT_DOUBLE_EQ(early->finalIn, 3) << "c = 2 > a = 0.5";
    // It starts 0.5 s after inner time 2, so it appears 0.5 s after the holder.
    EXPECT_DOUBLE_EQ(late->finalIn, 3.5) << "3 + 2.5 - 3 + 1";
}

TEST_F(CompositionSetFixture, InvisibleLayerKeepsItsFinalInPointAndHidesItsPrecomposition)
{
    main = model(1);
    dom.setMainComp(main);
    CompModel* pre = model(2);
    CompModel* nested = model(4);
    dom.addComp(pre);
    dom.addComp(nested);
    StubLayer* holder = layer(main, 4, "holder", compAsset("ak1", pre));
    holder->in = 0;
    holder->length = 2; // out point 2
    StubLayer* gone = layer(pre, 2, "gone", compAsset("ak2", nested));
    gone->in = 3; // a = 3 is not before the holder's out point 2: visible duration 0
    // A marker value: an invisible layer must not be written to, so 7 has to be there afterwards.
    gone->finalIn = 7;
    StubLayer* inner = layer(nested, 1, "inner");
    dom.initAllLayerInPoint(main, &bin, nullptr);
    EXPECT_DOUBLE_EQ(gone->finalIn, 7);
    // -1 is the value the stub starts with. The walk stops at the invisible layer, so the
    // composition below it is not entered.
    EXPECT_DOUBLE_EQ(inner->finalIn, -1) << "not visited through an invisible layer";
}

// Layer ids are unique within a composition only: layer 1 of the main composition and layer 1 of the
// precomposition it shows are both listed, each under its composition.
TEST_F(CompositionSetFixture, LayersOfOneIdInTwoCompositionsAreBothListed)
{
    main = model(1);
    dom.setMainComp(main);
    CompModel* pre = model(2);
    dom.addComp(pre);
    StubLayer* outer = layer(main, 1, "outer");
    // A layer that shows a precomposition is listed itself, along with the layers inside it.
    StubLayer* holder = layer(main, 2, "holder", compAsset("ak1", pre));
    StubLayer* inner = layer(pre, 1, "inner");
    StubLayer* innerOnly = layer(pre, 3, "inner only");
    std::map<DOM::LayerKey, BaseLayerModel*> all;
    dom.getCompAllLayers(main, all);
    // The key is the composition id followed by the layer id. With the layer id alone, "outer" and
    // "inner" would share key 1 and one would be lost.
    const std::map<DOM::LayerKey, BaseLayerModel*> expected{
        {{1, 1}, outer}, {{1, 2}, holder}, {{2, 1}, inner}, {{2, 3}, innerOnly}};
    EXPECT_EQ(all, expected);
    all.clear();
    // A null composition adds nothing and is not an error.
    dom.getCompAllLayers(nullptr, all);
    EXPECT_TRUE(all.empty());
}

TEST_F(CompositionSetFixture, DynamicRoles)
{
    // "source" and "segment" need a number after the role name, so "source" alone and "sourceA"
    // fail. "bg" must match exactly, so "bg1" fails. Case counts in both kinds.
    const struct {
        const char* name;
        const char* role;
        bool matches;
    } cases[] = {{"source3", "source", true}, {"source", "source", false}, {"sourceA", "source", false},
        {"segment12", "segment", true}, {"Source3", "source", false}, {"bg", "bg", true}, {"bg1", "bg", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(DOM::MatchesDynamicRole(c.name, c.role), c.matches) << c.name << " as " << c.role;
    }
    main = model(1);
    dom.setMainComp(main);
    CompModel* pre = model(2);
    CompModel* other = model(3);
    dom.addComp(pre);
    dom.addComp(other);
    // The first two layers also show this precomposition, but their names do not fit the role, so
    // the search must go on to "source3".
    layer(main, 1, "source", compAsset("ak1", pre));
    layer(main, 2, "sourceA", compAsset("ak2", pre));
    layer(main, 3, "source3", compAsset("ak3", pre));
    layer(main, 4, "source4", compAsset("ak4", other));
    EXPECT_EQ(dom.compUsedAsDynamicSupportLayer(pre, "source"), "source3");
    EXPECT_EQ(dom.compUsedAsDynamicSupportLayer(other, "source"), "source4");
    // No layer with that role shows the composition, which gives an empty name.
    EXPECT_EQ(dom.compUsedAsDynamicSupportLayer(pre, "bg"), "");
}

TEST_F(CompositionSetFixture, ReplaceableSourceByAssetOrLayerName)
{
    // A footage asset with that display name, shown by a layer of that name.
    auto footage = [&](const QString& key, const QString& displayName) {
        bin.insertAsset(new AssetModel(&bin, AssetModel::kTypeFile, 9, key, "a1", displayName, "clip.mp4"));
        return key;
    };
    // Either name is enough: "source3" on the asset or "source12" on the layer. Both follow the
    // numbered, case-sensitive role rule. The last row shows that a fitting layer name does not
    // count when the layer has no asset.
    const struct {
        const char* assetName; // null: the layer has no asset
        const char* layerName;
        bool replaceable;
    } cases[] = {{"source3", "Clip", true}, {"Source3", "Clip", false}, {"source", "Clip", false},
        {"sourceA", "Clip", false}, {"clip.mp4", "source12", true}, {"clip.mp4", "Source12", false},
        {nullptr, "source3", false}};
    int n = 0;
    for (const auto& c : cases) {
        // A new composition per case, so a replaceable layer from an earlier row cannot decide a
        // later one.
        std::unique_ptr<CompModel> comp(model(3));
        // The bin is kept across the cases, so each row takes its own key and does not meet an
        // asset inserted before.
        const QString key = QString("ak%1").arg(n++);
        layer(comp.get(), 1, c.layerName, c.assetName ? footage(key, c.assetName) : QString());
        EXPECT_EQ(comp->haveSource(false), c.replaceable)
            << (c.assetName ? c.assetName : "(no asset)") << " / " << c.layerName;
    }

    // Through a precomposition only when asked to look inside.
    main = model(1);
    dom.setMainComp(main);
    CompModel* pre = model(2);
    dom.addComp(pre);
    layer(pre, 1, "inner", footage("akInner", "source1"));
    layer(main, 1, "Pre", compAsset("akPre", pre));
    // The layer "Pre" does not qualify itself; the match is "source1" one level down, which is
    // found only with the argument set to true.
    EXPECT_FALSE(main->haveSource(false));
    EXPECT_TRUE(main->haveSource(true));
}

TEST_F(CompositionSetFixture, ReplaceAllDistinctNeverSearchesInsertedText)
{
    std::string text = "aaa";
    // Each of the three letters is replaced once, giving six. Searching the inserted "aa" again
    // would find a new match every time and never end.
    EXPECT_EQ(DOM::ReplaceAllDistinct(text, "a", "aa"), "aaaaaa");
    std::string same = "abc";
    // An empty search string leaves the text as it is, though it could be said to match at every
    // position.
    EXPECT_EQ(DOM::ReplaceAllDistinct(same, "", "x"), "abc");
}

TEST_F(CompositionSetFixture, CompositionReadFromTheHost)
{
    main = model(1);
    EXPECT_EQ(main->aeID(), 1);
    EXPECT_EQ(main->getUniqueName(), "1");
    EXPECT_EQ(main->modelPath(), "1");
    EXPECT_EQ(main->displayName(), "Main");
    EXPECT_EQ(main->width(), 1280);
    EXPECT_EQ(main->durationInFrames(), 250);
    std::unique_ptr<CompModel> fractional(model(2));
    EXPECT_EQ(fractional->durationInFrames(), 60); // 2.0004 s x 29.97 = 59.95 frames
    std::unique_ptr<CompModel> b(model(3));
    // Together with the 59.95 above, this fixes rounding to the nearest frame: cutting off would
    // give 59 there, and rounding up would give 51 here.
    EXPECT_EQ(b->durationInFrames(), 50) << "50.0005 frames";
}

TEST_F(CompositionSetFixture, CompositionObjectsBottomLayerFirstWithTheUpperEnabledCamera)
{
    main = model(1);
    // Top to bottom: a disabled camera above two enabled ones; the upper enabled one is named.
    StubLayer* disabled = layer(main, 3, "Off Camera");
    disabled->camera = true;
    disabled->enabled = false;
    layer(main, 1, "Title");
    StubLayer* upper = layer(main, 6, "Upper Camera");
    upper->camera = true;
    layer(main, 2, "Light");
    StubLayer* lower = layer(main, 7, "Lower Camera");
    lower->camera = true;
    // Layers are written in reverse, bottom first: 7, 2, 6, 1, 3. "camera" is a position in that
    // list counted from 0, not a layer id, so the upper enabled camera with id 6 is 2. The
    // disabled one at position 4 is passed over although it lies higher.
    EXPECT_EQ(Json(main), R"({"name":"1","id":1,"duration":250,"fps":25,"size":[1280,720],"bg":"#ffff8000",)"
                          R"("layers":[{"id":7},{"id":2},{"id":6},{"id":1},{"id":3}],"camera":2})");
    // Without layers the list is still written, but the "camera" entry is left out.
    std::unique_ptr<CompModel> empty(model(4));
    EXPECT_EQ(Json(empty.get()), R"({"name":"4","id":4,"duration":25,"fps":25,"size":[100,100],"bg":"#ff000000",)"
                                 R"("layers":[]})");
    std::unique_ptr<CompModel> fractional(model(2));
    const std::string text = Json(fractional.get());
    // Searches for the frame rate alone, so the check does not depend on the rest of the object.
    EXPECT_NE(text.find(R"("fps":29.97,)"), std::string::npos) << text;
}

TEST_F(CompositionSetFixture, HostLookupsByID)
{
    AEGP_ItemH item = nullptr;
    EXPECT_TRUE(DOM::GetItemFromID(host.pica(), &item, 6));
    EXPECT_EQ(host.item(item)->name, "clip.mp4");
    EXPECT_FALSE(DOM::GetItemFromID(host.pica(), &item, 99));
    AEGP_CompH comp = nullptr;
    // The id exists, but the item is not a composition, so the lookup fails.
    EXPECT_FALSE(DOM::GetCompFromID(host.pica(), &comp, 6)) << "a footage item";
    EXPECT_TRUE(DOM::GetCompFromID(host.pica(), &comp, 3));
    EXPECT_EQ(host.item(reinterpret_cast<AEGP_ItemH>(comp))->name, "Pre B");

    // Layer id 2 exists in the main composition and in "Pre A": a composition id picks one, -1 the first.
    AEGP_LayerH layer = nullptr;
    EXPECT_TRUE(DOM::GetLayerFromID(host.pica(), &layer, 2, 2));
    EXPECT_EQ(host.layer(layer)->name, "Nested");
    EXPECT_TRUE(DOM::GetLayerFromID(host.pica(), &layer, 2, -1));
    EXPECT_EQ(host.layer(layer)->name, "Key Light");
    // Composition 3 has no layer 7. The handle still holds "Key Light" from the call before, so
    // the null check shows that a failed lookup clears it.
    EXPECT_FALSE(DOM::GetLayerFromID(host.pica(), &layer, 7, 3));
    EXPECT_EQ(layer, nullptr);
    EXPECT_FALSE(DOM::GetLayerFromID(host.pica(), &layer, 1, 6)) << "not a composition";
}

} // namespace
