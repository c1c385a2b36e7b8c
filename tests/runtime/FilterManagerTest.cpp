/*
 * Draws small frames and compares single pixels to check filter templates laid over a player:
 * placement, fading, stacking, removal and looping, and what a failed load leaves behind. A test
 * makes a player Config, a RenderContext on it and a template whose config goes to the context's
 * FilterManager or straight to LoadTemplateKind. The id from addFilter is the key for later calls
 * and for finding the filter's composition and source in the context. Drawing is part of the
 * sequence, since a removal takes effect only when the next frame starts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/Unique.h"
#include "media/AVSource.h"
#include "runtime/FilterManager.h"
#include "runtime/RenderContext.h"
#include "runtime/TemplateKindFixtures.h"
#include "runtime/TemplateKindLoader.h"
#include "support/DrawnFrame.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using kindtest::TemplateFolder;
using nqtest::GLTest;
using nqtest::pixelAt;

namespace {

// The tolerance of 2 per channel absorbs rounding in blending. The size check guards the indexing
// below, but a failure there only leaves this helper and the calling test goes on.
void expectColour(const std::vector<int>& got, const std::vector<int>& want, const char* what)
{
    ASSERT_EQ(got.size(), 4u) << what;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i], want[i], 2) << what << " channel " << i;
    }
}

} // namespace

TEST_F(GLTest, FilterIsLaidOverThePlayerPlacedFadedAndRemovedAtTheNextFrame)
{
    Config player(16, 8, 25.0, 50, "main", TemplateTypeNormal);
    // Blue appears wherever no filter covers the frame, so each pixel tells which of the two was
    // drawn.
    player.setBackgroundColor(ColorT<float>(0, 0, 1, 1));
    RenderContext context(&player, false, 0, -1);
    ASSERT_TRUE(context.isValid());
    FilterManager* filters = context.filterManager();
    ASSERT_NE(filters, nullptr);

    // A 4 x 4 red filter is stretched over the 16 x 8 frame.
    TemplateFolder red(kindtest::templateJson(TemplateTypeFilter, "redfilter", 4, 4, 10, "#ff0000", ""));
    // Kept in a local because addFilter is handed only the raw pointer.
    auto redConfig = red.config();
    ASSERT_TRUE(redConfig->isValid());
    const std::string id = filters->addFilter(redConfig.get(), 0, 0);
    ASSERT_EQ(id, redConfig->mainCompName());
    // The name is searched for, not compared, because the id may hold more than the template's own
    // composition name.
    EXPECT_NE(id.find("redfilter"), std::string::npos);
    RenderAVLayer* layer = filters->filterLayer(id);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(context.layerGroup(layer->layerID()), LayerGroupFilter);
    EXPECT_TRUE(layer->isCollapse());
    // Each axis is scaled on its own, 16 / 4 = 4 and 8 / 4 = 2, so the filter's aspect ratio isn't
    // kept.
    EXPECT_FLOAT_EQ(layer->scale().x, 4.0f);
    EXPECT_FLOAT_EQ(layer->scale().y, 2.0f);
    expectColour(pixelAt(context, 1, 1), {255, 0, 0, 255}, "filter covers the frame");
    expectColour(pixelAt(context, 14, 6), {255, 0, 0, 255}, "filter covers the frame");

    // Moved right by half the frame: the left half shows the background.
    filters->translateFilter(id, 8, 0);
    // Shifted by 8, the filter starts at x = 8: column 3 shows the background and column 12 is
    // still red.
    expectColour(pixelAt(context, 3, 4), {0, 0, 255, 255}, "uncovered left half");
    expectColour(pixelAt(context, 12, 4), {255, 0, 0, 255}, "moved filter");
    // The form with a direction sets the position anew instead of adding to it, so an offset of 0
    // undoes the shift of 8.
    filters->translateFilter(id, FilterTranslateHorizontal, 0);
    expectColour(pixelAt(context, 3, 4), {255, 0, 0, 255}, "centred again");

    // Faded to half over the blue background.
    filters->setFilterAlpha(id, 0.5f);
    EXPECT_FLOAT_EQ(filters->getFilterAlpha(id), 0.5f);
    // Half of 255 is 127.5 for red and for blue; the tolerance accepts either rounding.
    expectColour(pixelAt(context, 8, 4), {128, 0, 127, 255}, "half faded filter");
    filters->setFilterEnable(id, false);
    expectColour(pixelAt(context, 8, 4), {0, 0, 255, 255}, "disabled filter");
    filters->setFilterEnable(id, true);
    // Full alpha is needed again, or the blue background would show through in the colour checks
    // that follow.
    filters->setFilterAlpha(id, 1.0f);

    // A second filter goes above the first.
    TemplateFolder green(kindtest::templateJson(TemplateTypeFilter, "greenfilter", 4, 4, 10, "#00ff00", ""));
    auto greenConfig = green.config();
    const std::string second = filters->addFilter(greenConfig.get(), 0, 0);
    ASSERT_EQ(second, greenConfig->mainCompName());
    expectColour(pixelAt(context, 8, 4), {0, 255, 0, 255}, "second filter on top");
    // Adding the first again re-places it at the bottom of the group: the green one stays on top.
    EXPECT_EQ(filters->addFilter(redConfig.get(), 0, 0), id);
    expectColour(pixelAt(context, 8, 4), {0, 255, 0, 255}, "re-added filter below");

    // Removal waits for the next frame.
    filters->removeFilter(second);
    // An id that was never added must be ignored without disturbing the removal already waiting.
    filters->removeFilter("nosuchfilter");
    // This and the alpha check must stand before the next pixelAt, which draws a frame and so
    // carries out the removal.
    EXPECT_NE(filters->filterLayer(second), nullptr);
    EXPECT_FLOAT_EQ(filters->getFilterAlpha(second), 1.0f);
    expectColour(pixelAt(context, 8, 4), {255, 0, 0, 255}, "removed at this frame's start");
    EXPECT_EQ(filters->filterLayer(second), nullptr);
    // An unknown id reads as alpha 0, so 0 alone doesn't tell a faded filter from a missing one.
    EXPECT_FLOAT_EQ(filters->getFilterAlpha(second), 0.0f);
    EXPECT_EQ(context.source(second), nullptr) << "the filter's sources go with it";
    EXPECT_EQ(context.comp(second), nullptr) << "the filter's compositions go with it";

    filters->removeAll();
    // Reading the pixel draws the frame that completes removeAll, so visibility is asked for
    // afterwards.
    expectColour(pixelAt(context, 8, 4), {0, 0, 255, 255}, "all filters removed");
    EXPECT_FALSE(filters->hasVisibleFilter());
}

TEST_F(GLTest, AJX1FilterTemplateIsLaidOverThePlayer)
{
    Config player(16, 8, 25.0, 50, "main", TemplateTypeNormal);
    player.setBackgroundColor(ColorT<float>(0, 0, 1, 1));
    RenderContext context(&player, false, 0, -1);
    ASSERT_TRUE(context.isValid());
    TemplateFolder red(
        kindtest::jx1TemplateJson(TemplateTypeFilter, "redfilter", 4, 4, 10, "#ff0000", ""), "config.json");
    auto config = red.config();
    ASSERT_TRUE(config->isValid());
    // Makes sure that the JX1 form was recognised; otherwise the checks below would say nothing
    // about it.
    ASSERT_EQ(config->configType(), ConfigTypeJX1);
    const std::string id = context.filterManager()->addFilter(config.get(), 0, 0);
    ASSERT_EQ(id, config->mainCompName());
    ASSERT_NE(context.filterManager()->filterLayer(id), nullptr);
    ASSERT_NE(context.comp(id), nullptr);
    // Source keys carry the config's prefix, so the "fill" of one template is told apart from that
    // of another.
    EXPECT_NE(context.source(config->prefix() + "fill"), nullptr);
    expectColour(pixelAt(context, 1, 1), {255, 0, 0, 255}, "the JX1 filter covers the frame");
    expectColour(pixelAt(context, 14, 6), {255, 0, 0, 255}, "the JX1 filter covers the frame");
    context.filterManager()->removeFilter(id);
    // The frame drawn here has to come before the source lookup, because the removal is still
    // pending until then.
    expectColour(pixelAt(context, 8, 4), {0, 0, 255, 255}, "removed");
    EXPECT_EQ(context.source(config->prefix() + "fill"), nullptr) << "its sources go with it";
}

TEST_F(GLTest, FilterRefusalsVisibilityAndLoopingClock)
{
    Config player(720, 1280, 25.0, 100, "main", TemplateTypeNormal);
    RenderContext context(&player, false, 0, -1);
    ASSERT_TRUE(context.isValid());
    FilterManager* filters = context.filterManager();

    TemplateFolder normal(kindtest::templateJson(TemplateTypeNormal, "plain", 4, 4, 10, "#ff0000", ""));
    auto normalConfig = normal.config();
    // A template of another type and a null config are both refused with an empty id, and neither
    // leaves a filter behind.
    EXPECT_EQ(filters->addFilter(normalConfig.get(), 0, 0), "");
    EXPECT_EQ(filters->addFilter(nullptr, 0, 0), "");
    EXPECT_FALSE(filters->hasVisibleFilter());

    TemplateFolder folder(kindtest::templateJson(TemplateTypeFilter, "loopfilter", 72, 128, 10, "#ff0000", ""));
    auto config = folder.config();
    const std::string id = filters->addFilter(config.get(), 0, 0);
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(filters->hasVisibleFilter());

    struct Case {
        int direction;
        float offset;
        float x;
        float y;
        bool visible;
    };
    // The offset is a share of the player's size, counted from the centre (360, 640): 360 + 1.0 *
    // 720 = 1080, and 360 + 0.99 * 720 = 1072.8. The horizontal limit is 3 * 720 / 2 - 2 = 1078,
    // so the first is hidden and the second still visible. Vertically, 640 + 1280 = 1920 is hidden
    // too.
    const Case cases[] = {
        {0, 1.0f, 1080, 640, false}, // 1080 > 3 * 720 / 2 - 2
        {0, 0.99f, 1072.8f, 640, true},
        {0, -1.0f, -360, 640, true},
        {1, 1.0f, 360, 1920, false},
        {1, 0.0f, 360, 640, true},
    };
    for (const Case& c : cases) {
        // Each call works from the centre and not from the last position, so the rows don't depend
        // on their order.
        filters->translateFilter(id, static_cast<FilterTranslateDirection>(c.direction), c.offset);
        RenderAVLayer* layer = filters->filterLayer(id);
        EXPECT_NEAR(layer->position().x, c.x, 1e-3) << c.offset;
        EXPECT_NEAR(layer->position().y, c.y, 1e-3) << c.offset;
        EXPECT_EQ(filters->hasVisibleFilter(), c.visible) << c.direction << " " << c.offset;
    }
    // Direction 2 changes nothing.
    filters->translateFilter(id, static_cast<FilterTranslateDirection>(2), 1.0f);
    // The last row left y at 640. Taken as a vertical move, the offset of 1.0 would have given
    // 1920.
    EXPECT_NEAR(filters->filterLayer(id)->position().y, 640, 1e-3);
    filters->setFilterEnable(id, false);
    EXPECT_FALSE(filters->hasVisibleFilter());

    // The filter's composition (10 frames) loops under a longer player: 1.5 x its length shows its middle.
    RenderComp* comp = context.comp(id);
    ASSERT_NE(comp, nullptr);
    // Frame 15 of a 10-frame composition wraps to 15 - 10 = 5.
    EXPECT_TRUE(comp->setCurrentCompTime(TimeUnit(15LL, 25.0)));
    EXPECT_EQ(comp->currentLocalTime().frame(false), 5);
    // A time before the start wraps upwards, -3 + 10 = 7, whereas a plain C++ remainder would stay
    // at -3.
    EXPECT_TRUE(comp->setCurrentCompTime(TimeUnit(-3LL, 25.0)));
    EXPECT_EQ(comp->currentLocalTime().frame(false), 7);
}

TEST_F(GLTest, ZeroLengthFilterCompositionStaysOnItsStart)
{
    Config player(8, 8, 25.0, 10, "main", TemplateTypeNormal);
    RenderContext context(&player, false, 0, -1);
    FilterMainComp comp(&context, "emptyfilter");
    // With a length of 0 there is nothing to wrap by, so frame 7 has to end on 0 without a
    // division by the length.
    comp.setCompDuration(0ul, false);
    EXPECT_TRUE(comp.setCurrentCompTime(TimeUnit(7LL, 25.0)));
    EXPECT_EQ(comp.currentLocalTime().frame(false), 0);
}

// A filter, sticker or camera template without its main composition is refused, and what its build made leaves
// the player's tables again.
TEST_F(GLTest, KindTemplatesThatFailToLoadLeaveNothingInThePlayer)
{
    Config player(16, 8, 25.0, 50, "main", TemplateTypeNormal);
    RenderContext context(&player, false, 0, -1);
    ASSERT_TRUE(context.isValid());
    for (const TemplateType type : {TemplateTypeFilter, TemplateTypeSticker, TemplateTypeCamera}) {
        std::string json = kindtest::templateJson(type, "kindmain", 4, 4, 10, "#ff0000", "");
        // Only the reference to the main composition is changed. The config itself stays valid, so
        // the failure comes from the load and not from parsing.
        const std::string named = "\"main\":\"kindmain\"";
        json.replace(json.find(named), named.size(), "\"main\":\"nowhere\"");
        TemplateFolder folder(json);
        auto config = folder.config();
        ASSERT_TRUE(config->isValid()) << type;
        // Counted just before the load, so a source left behind under any key shows up as a
        // difference.
        const size_t sources = context.allSources().size();
        LoadedTemplateKind loaded;
        // Starts as true, so that the false checked below has to come from the call.
        bool ok = true;
        const std::string log = nqtest::captureLog([&] {
            // The caller's function makes the main composition, which lets each kind bring its own
            // class; a plain RenderComp is enough here.
            ok = LoadTemplateKind(
                &context, config.get(), [&](const std::string& name) { return new RenderComp(&context, name); },
                "kind_source", loaded);
        });
        EXPECT_FALSE(ok) << type;
        EXPECT_EQ(loaded.mainComp, nullptr) << type;
        EXPECT_NE(log.find("not loaded"), std::string::npos) << type << ": " << log;
        EXPECT_EQ(context.comp(config->prefix() + "kindmain"), nullptr) << type;
        EXPECT_EQ(context.source(config->prefix() + "fill"), nullptr) << type;
        EXPECT_EQ(context.allSources().size(), sources) << type;
    }
    // A failed load of a template already in the player (its keys taken) leaves the loaded one alone.
    {
        TemplateFolder loadedFolder(kindtest::templateJson(TemplateTypeSticker, "kindmain", 4, 4, 10, "#ff0000", ""));
        auto config = loadedFolder.config();
        const auto make = [&](const std::string& name) { return new RenderComp(&context, name); };
        LoadedTemplateKind first;
        ASSERT_TRUE(LoadTemplateKind(&context, config.get(), make, "kind_first", first));
        AVSource* fill = context.source(config->prefix() + "fill");
        ASSERT_NE(fill, nullptr);
        LoadedTemplateKind second;
        nqtest::captureLog([&] {
            // A function that returns null makes this second load fail while the first load's keys
            // are still in the tables.
            EXPECT_FALSE(LoadTemplateKind(
                &context, config.get(), [](const std::string&) { return nullptr; }, "kind_second", second));
        });
        // Compared by pointer: a source that had been removed and made again under the same key
        // would not pass as the first one.
        EXPECT_EQ(context.source(config->prefix() + "fill"), fill);
        EXPECT_EQ(context.comp(config->prefix() + "kindmain"), first.mainComp);
        EXPECT_NE(context.source("kind_first"), nullptr);
    }
    // Through the filter manager as well (the filter keeps its id and layer, showing nothing).
    TemplateFolder folder([] {
        std::string json = kindtest::templateJson(TemplateTypeFilter, "kindmain", 4, 4, 10, "#ff0000", "");
        const std::string named = "\"main\":\"kindmain\"";
        return json.replace(json.find(named), named.size(), "\"main\":\"nowhere\"");
    }());
    auto config = folder.config();
    // Taken after the sticker above was loaded, since its sources remain in the player and belong
    // to the count.
    const size_t sources = context.allSources().size();
    nqtest::captureLog([&] { context.filterManager()->addFilter(config.get(), 0, 0); });
    EXPECT_EQ(context.allSources().size(), sources);
    EXPECT_EQ(context.comp(config->prefix() + "kindmain"), nullptr);
}
