/*
 * Checks the questions a composition answers about its layer list: searches by UI key, the dirty
 * state of content, stream paths, and the effect and matte queries. Compositions are nested by a
 * small layer class whose nestedComp() the recursive queries follow, so no source table is needed.
 * Results are compared as ordered lists, which pins down the visiting order as well as the hits.
 * The last test repeats the same questions inside and outside a frame scope while the list
 * changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "TreeTestUtil.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"
#include "tree/RenderEffectManager.h"
#include "tree/WorldTransformFrame.h"

using namespace NQVideoEngine::Core;

namespace {

// A layer that shows a composition.
class CompLayer : public RenderAVLayer {
public:
    CompLayer(RenderComp* comp, RenderComp* shown)
        : RenderAVLayer(comp)
        , shown(shown)
    {
    }
    // Recursive searches descend through this override. The composition is borrowed, not owned.
    RenderComp* nestedComp() const override { return shown; }
    // The dirty check looks only into layers that have content, so this must be true for nested
    // changes to be noticed.
    bool hasContent() const override { return true; }
    RenderComp* shown;
};

// Adds on top of the existing layers, so the order of calls is the order from bottom to top. The
// composition owns the returned layer.
RenderLayer* add(RenderComp& comp, const std::string& uiKey, RenderComp* shown = nullptr)
{
    RenderLayer* layer = shown ? new CompLayer(&comp, shown) : new RenderAVLayer(&comp);
    layer->setUIKey(uiKey);
    comp.addLayer(layer, false, LayerGroupContent);
    return layer;
}

// The three compositions have no parent and are independent until a test links them with a layer
// that shows one in another.
class CompQueriesTest : public testing::Test {
protected:
    RenderComp main{nullptr, 100, 100, 300, "main"};
    RenderComp inner{nullptr, 100, 100, 300, "inner"};
    RenderComp deepest{nullptr, 100, 100, 300, "deepest"};
};

TEST_F(CompQueriesTest, UIKeySearchesVisitNestedCompsInOrder)
{
    RenderLayer* empty = add(main, "");
    RenderLayer* outer = add(main, "img");
    RenderLayer* showInner = add(main, "pre", &inner);
    RenderLayer* top = add(main, "img_1");
    RenderLayer* innerImg = add(inner, "img");
    RenderLayer* showDeepest = add(inner, "im", &deepest);
    RenderLayer* deepImg = add(deepest, "img");
    (void)empty;

    EXPECT_EQ(main.getLayerByUIKey("img"), outer);
    // The layer with an empty key exists, yet an empty key matches nothing; the other searches
    // below keep the same rule.
    EXPECT_EQ(main.getLayerByUIKey(""), nullptr);
    EXPECT_EQ(main.getLayerByUIKey("im"), nullptr) << "not recursive";

    std::vector<RenderLayer*> found;
    main.digLayersByUIKey("img", found);
    // Depth first: the layers of a nested composition come at the place of the layer that shows
    // it, before the next sibling.
    EXPECT_EQ(found, (std::vector<RenderLayer*>{outer, innerImg, deepImg}));
    found.clear();
    main.digLayersByUIKey("", found);
    EXPECT_TRUE(found.empty());

    found.clear();
    main.getLayersWithUIKeyStartWith("img", found);
    EXPECT_EQ(found, (std::vector<RenderLayer*>{outer, top}));
    found.clear();
    main.digLayersWithUIKeyStartWith("im", found);
    // The layer "pre" does not match "im" itself but is still entered. "im" in inner matches and
    // is listed before the contents of deepest, and "img_1" comes last because it lies above "pre"
    // in main.
    EXPECT_EQ(found, (std::vector<RenderLayer*>{outer, innerImg, showDeepest, deepImg, top}));
    found.clear();
    main.getLayersWithUIKeyStartWith("", found);
    EXPECT_TRUE(found.empty());
    (void)showInner;
}

TEST_F(CompQueriesTest, CyclicCompositionsAreNotEnteredAgain)
{
    RenderLayer* a = add(main, "k", &inner);
    RenderLayer* b = add(inner, "k", &main);
    // Two cycles at once: inner shows main, which is already being searched, and also itself. The
    // showing layers b and c are still reported; only the second entry is refused.
    RenderLayer* c = add(inner, "k", &inner);
    std::vector<RenderLayer*> found;
    main.digLayersByUIKey("k", found);
    EXPECT_EQ(found, (std::vector<RenderLayer*>{a, b, c}));

    // Both flags need clearing, since a dirty inner alone makes main dirty, as the end of the test
    // shows.
    main.markContentDirty(false);
    inner.markContentDirty(false);
    EXPECT_FALSE(main.isContentDirty());
    inner.markContentDirty(true);
    EXPECT_TRUE(main.isContentDirty());
}

TEST_F(CompQueriesTest, ContentDirtyLooksThroughLayersWithContent)
{
    add(main, "", &inner);
    main.markContentDirty(false);
    inner.markContentDirty(false);
    deepest.markContentDirty(false);
    EXPECT_FALSE(main.isContentDirty());
    deepest.markContentDirty(true);
    // No layer reachable from main shows deepest yet, so its flag does not count.
    EXPECT_FALSE(main.isContentDirty());
    add(inner, "", &deepest);
    EXPECT_TRUE(main.isContentDirty());
    EXPECT_TRUE(inner.isContentDirty());
}

TEST_F(CompQueriesTest, StreamPathsOfLayerStreams)
{
    RenderComp comp(nullptr, 100, 100, 300, "t12");
    RenderLayer* layer = add(comp, "");
    layer->setLayerId("5");
    struct Case {
        std::list<std::string> names;
        const char* path;
    };
    // The prefix "t" is cut from the composition name "t12", leaving "12", then come the layer id
    // and one "$$0:" part per stream name. Names after a stream that has no children are ignored,
    // while an unknown name empties the whole path.
    const Case cases[] = {
        {{"ADBE Transform Group", "ADBE Position"}, "12:5$$0:ADBE Transform Group$$0:ADBE Position"},
        {{"ADBE Transform Group", "ADBE Position", "ignored"}, "12:5$$0:ADBE Transform Group$$0:ADBE Position"},
        {{"ADBE Transform Group", "ADBE Nothing"}, ""},
        {{}, "12:5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(comp.getStreamPath("t", layer, c.names), c.path);
    }
    EXPECT_EQ(comp.getStreamPath("t12", layer, {}), ":5") << "no comp id left after the prefix";
    EXPECT_EQ(comp.getStreamPath("t", nullptr, {}), "");
}

TEST_F(CompQueriesTest, LayerListAnswersKeptForAFrameFollowTheListInAndOutOfFrames)
{
    // Bottom to top: a matted layer (its matte is the layer above it), the matte, a plain layer and, later, one
    // with an effect.
    auto* matted = static_cast<RenderAVLayer*>(add(main, "matted"));
    matted->setMatteType(RenderAVLayer::kMatteAlpha);
    RenderLayer* matte = add(main, "matte");
    RenderLayer* plain = add(main, "plain");
    ASSERT_EQ(matted->matteLayer(), matte);
    struct Expected {
        bool effects;
        std::vector<const RenderLayer*> mattes;
    };
    // Asks about each layer in the list, so a wrongly reported matte fails as surely as a missing
    // one.
    const auto expect = [&](const Expected& e, const std::string& what) {
        EXPECT_EQ(main.anyLayerHasEffects(), e.effects) << what;
        for (RenderLayer* layer : main.layers()) {
            const bool isMatte = std::find(e.mattes.begin(), e.mattes.end(), layer) != e.mattes.end();
            EXPECT_EQ(main.isMatteOfAnotherLayer(layer), isMatte) << what << ": " << layer->uiKey();
        }
    };
    expect({false, {matte}}, "outside a frame");
    {
        // The frame lasts as long as this object, so the closing brace of the block ends it.
        const WorldTransformFrame::Scope frame;
        expect({false, {matte}}, "first frame");
        // Layers added and removed within the frame are seen at once.
        auto* second = static_cast<RenderAVLayer*>(add(main, "second"));
        // Has no layer above it yet; top, added next, becomes its matte.
        second->setMatteType(RenderAVLayer::kMatteLuma);
        RenderLayer* top = add(main, "top");
        expect({false, {matte, top}}, "matted layer added");
        // Without its matted layer, matte is an ordinary layer again. removeLayer gives up
        // ownership, hence the delete.
        ASSERT_TRUE(main.removeLayer(matted));
        delete matted;
        expect({false, {top}}, "matted layer removed");
        // Added after the last check inside the frame, so the effect is first asked for once the
        // frame has ended.
        plain->addEffect(new treetest::TestEffect(plain));
    }
    expect({true, {main.layers().back()}}, "an effect added: seen outside a frame");
    const WorldTransformFrame::Scope next;
    expect({true, {main.layers().back()}}, "and in the next frame");
    EXPECT_FALSE(inner.anyLayerHasEffects()) << "an empty composition";
}

} // namespace
