#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"
#include "tree/RenderEffectManager.h"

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
    RenderComp* nestedComp() const override { return shown; }
    bool hasContent() const override { return true; }
    RenderComp* shown;
};

RenderLayer* add(RenderComp& comp, const std::string& uiKey, RenderComp* shown = nullptr)
{
    RenderLayer* layer = shown ? new CompLayer(&comp, shown) : new RenderAVLayer(&comp);
    layer->setUIKey(uiKey);
    comp.addLayer(layer, false, LayerGroupContent);
    return layer;
}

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
    EXPECT_EQ(main.getLayerByUIKey(""), nullptr);
    EXPECT_EQ(main.getLayerByUIKey("im"), nullptr) << "not recursive";

    std::vector<RenderLayer*> found;
    main.digLayersByUIKey("img", found);
    EXPECT_EQ(found, (std::vector<RenderLayer*>{outer, innerImg, deepImg}));
    found.clear();
    main.digLayersByUIKey("", found);
    EXPECT_TRUE(found.empty());

    found.clear();
    main.getLayersWithUIKeyStartWith("img", found);
    EXPECT_EQ(found, (std::vector<RenderLayer*>{outer, top}));
    found.clear();
    main.digLayersWithUIKeyStartWith("im", found);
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
    RenderLayer* c = add(inner, "k", &inner);
    std::vector<RenderLayer*> found;
    main.digLayersByUIKey("k", found);
    EXPECT_EQ(found, (std::vector<RenderLayer*>{a, b, c}));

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

} // namespace
