/*
 * Checks a StickerManager from adding a sticker template to releasing it: loop clocks, placement,
 * pausing, the JX1 form of a template and finding the sticker under a point. Each test sets up a
 * player Config and a RenderContext on it, and takes the manager from that context. A template
 * goes through a TemplateFolder, becomes a Config and is handed to add, whose returned id keys the
 * later calls. A sticker starts hidden until setEnable, and remove takes effect only at the next
 * context.draw(), so the tests draw before they look for its absence.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/AVSource.h"
#include "runtime/RenderContext.h"
#include "runtime/StickerManager.h"
#include "runtime/TemplateKindFixtures.h"
#include "support/GLTestFixture.h"
#include "template/Config.h"
#include "template/StickerData.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using kindtest::TemplateFolder;
using nqtest::GLTest;

namespace {

// Builds a 20 x 10 red sticker template. The sticker object goes in as an extra member with its
// own leading comma, so the argument must be a complete JSON object.
std::string stickerJson(const std::string& name, int frames, const std::string& sticker)
{
    return kindtest::templateJson(
        TemplateTypeSticker, name, 20, 10, frames, "#ff0000", std::string(R"(,"sticker":)") + sticker);
}

} // namespace

// Feeds player frames to the manager and compares the composition's own frame with a table, for
// whole and section loops, counted and endless.
TEST_F(GLTest, StickerClockTables)
{
    // Declared before the context, which is given its address, so it is destroyed after it.
    Config player(720, 1280, 25.0, 1000, "main", TemplateTypeNormal);
    RenderContext context(&player, false, 0, -1);
    ASSERT_TRUE(context.isValid());
    StickerManager* stickers = context.stickerManager();

    // f is the player frame handed to the manager, n the frame the composition's clock must then
    // show.
    struct Row {
        long long f;
        long long n;
    };
    struct Table {
        const char* what;
        int frames;
        const char* sticker;
        std::vector<Row> rows;
        // The first player frame at which the layer must be disabled. The entry still exists at
        // that point, so the clock is checked in that row too.
        long long removedAt; // -1: never removed
    };
    // A whole loop has a period of length plus interval: 100 + 20 = 120, so frame 130 gives 10 and
    // 5000 gives 5000 - 41 * 120 = 80. During the interval the clock runs on past the last frame.
    // A section loop has a period of 40 + 5 = 45: frames 51 to 54 hold 50, and 55 returns to 10.
    // After its last pass it plays out the rest, 96 giving 51, and stays on 100 from frame 145.
    const std::vector<Table> tables = {
        {"whole loop, interval 20, two loops", 100,
            R"({"loop_type":1,"interval":20,"loop_num":2,"loop":false})",
            {{0, 0}, {99, 99}, {100, 100}, {119, 119}, {120, 0}, {239, 119}, {240, 0}}, 240},
        {"whole loop forever", 100, R"({"loop_type":1,"interval":20,"loop":true})",
            {{0, 0}, {130, 10}, {5000, 80}}, -1},
        {"section loop 10..50, interval 5, two loops", 100,
            R"({"loop_type":2,"start_time":10,"end_time":50,"interval":5,"loop_num":2,"loop":false})",
            {{0, 0}, {10, 10}, {11, 11}, {50, 50}, {51, 50}, {54, 50}, {55, 10}, {94, 49}, {95, 50}, {96, 51},
                {145, 100}, {300, 100}},
            -1},
        {"section loop forever", 100,
            R"({"loop_type":2,"start_time":10,"end_time":50,"interval":5,"loop":true})",
            {{5, 5}, {95, 50}, {100, 10}}, -1},
        // Zero-length compositions have no period: the clocks stay on frame 0 instead of dividing by zero.
        {"zero length whole loop", 0, R"({"loop_type":1,"interval":0,"loop":true})", {{0, 0}, {7, 0}}, -1},
        {"zero length section loop", 0, R"({"loop_type":2,"start_time":0,"end_time":0,"interval":0,"loop":true})",
            {{0, 0}, {9, 0}}, -1},
    };
    int index = 0;
    for (const Table& table : tables) {
        // The running index gives each template its own name, since all of them go to one manager.
        // The folder and the config live to the end of the pass, beyond the draw that drops the
        // sticker.
        TemplateFolder folder(stickerJson("clock" + std::to_string(index++), table.frames, table.sticker));
        auto config = folder.config();
        const std::string id = stickers->add(config.get(), 0, false);
        ASSERT_FALSE(id.empty()) << table.what;
        RenderComp* comp = context.comp(id);
        ASSERT_NE(comp, nullptr) << table.what;
        // Stickers are added hidden, so without this the check of shown below would fail from the
        // first row.
        stickers->setEnable(id, true);
        for (const Row& row : table.rows) {
            // The clock is set directly, without drawing, which is how frame 5000 can be tested
            // with a player of 1000 frames.
            EXPECT_TRUE(stickers->setStickerCurrentTime(comp, TimeUnit(row.f, 25.0))) << table.what;
            EXPECT_EQ(comp->currentLocalTime().frame(false), row.n) << table.what << " at frame " << row.f;
            const bool shown = stickers->layer(id)->enabled();
            EXPECT_EQ(shown, table.removedAt < 0 || row.f < table.removedAt) << table.what << " at " << row.f;
        }
        stickers->remove(id);
        // The removal is carried out by this draw; until then the layer can still be looked up.
        context.draw();
        EXPECT_EQ(stickers->layer(id), nullptr) << table.what;
    }
}

// Covers the refusal of a template that is not a sticker, the placement rules, resetTransform,
// repeated adds, delayed removal, and pause with resume.
TEST_F(GLTest, StickerPlacementPauseAndRemoval)
{
    Config player(720, 1280, 25.0, 100, "main", TemplateTypeNormal);
    RenderContext context(&player, false, 0, -1);
    StickerManager* stickers = context.stickerManager();

    // Same size and colour as the stickers, but of the normal type: add answers with an empty id.
    TemplateFolder normal(kindtest::templateJson(TemplateTypeNormal, "notasticker", 20, 10, 10, "#ff0000", ""));
    auto normalConfig = normal.config();
    EXPECT_EQ(stickers->add(normalConfig.get(), 0, false), "");

    // x and y are the expected place of the sticker's centre in player pixels.
    struct Case {
        const char* sticker;
        float x;
        float y;
    };
    // The anchor point lands on the position; the layer's anchor is the sticker's centre (20 x 10).
    const Case cases[] = {
        {R"({"anchor":1,"position":[100,50]})", 110, 55},
        {R"({"anchor":9,"position":[100,50]})", 90, 45},
        {R"({"anchor":5,"position":[100,50]})", 100, 50},
        {R"({"absolute":false,"anchor":0,"position":[50,50]})", 360, 640},
    };
    int index = 0;
    // Anchor 1 puts the top left corner on the position, so the centre is 100 + 20 / 2 = 110 and
    // 50 + 10 / 2 = 55. Anchor 9 is the opposite corner, giving 90 and 45. With absolute false the
    // position is a percentage of the player: 50 % of 720 x 1280 is 360, 640.
    for (const Case& c : cases) {
        TemplateFolder folder(stickerJson("place" + std::to_string(index++), 10, c.sticker));
        auto config = folder.config();
        // The second argument is the player frame at which the layer starts, read back below as
        // its in point.
        const std::string id = stickers->add(config.get(), 5, false);
        ASSERT_FALSE(id.empty()) << c.sticker;
        RenderAVLayer* layer = stickers->layer(id);
        EXPECT_FALSE(layer->enabled()) << "added hidden";
        EXPECT_EQ(context.layerGroup(layer->layerID()), LayerGroupSticker);
        EXPECT_FLOAT_EQ(stickers->position(id).x, c.x) << c.sticker;
        EXPECT_FLOAT_EQ(stickers->position(id).y, c.y) << c.sticker;
        EXPECT_FLOAT_EQ(stickers->anchor(id).x, 10);
        EXPECT_EQ(layer->layerInPoint().frame(false), 5);
        stickers->setScale(id, 2, 3);
        stickers->setRotation(id, 30);
        stickers->setTranslate(id, 1, 2);
        // Scale, rotation and translation were all changed first. The reset must go back to the
        // place computed from the template, not to 0, 0.
        stickers->resetTransform(id);
        EXPECT_FLOAT_EQ(stickers->position(id).x, c.x) << "reset keeps the place";
        EXPECT_FLOAT_EQ(stickers->scale(id).x, 1);
        EXPECT_FLOAT_EQ(stickers->rotation(id).z, 0);
        // Adding the same sticker again keeps one entry and one layer.
        EXPECT_EQ(stickers->add(config.get(), 5, true), id);
        EXPECT_EQ(stickers->layer(id), layer);
        stickers->remove(id);
        EXPECT_NE(stickers->layer(id), nullptr) << "still there until the next frame";
        context.draw();
        EXPECT_EQ(stickers->layer(id), nullptr);
    }

    // Pause holds the picture; resume continues with the next time given.
    TemplateFolder folder(stickerJson("paused", 100, R"({"loop_type":1,"loop":true})"));
    // One sticker of 100 frames is used from here on. The times below stay inside its first loop,
    // so player frame and composition frame are equal unless the clock is paused.
    auto config = folder.config();
    const std::string id = stickers->add(config.get(), 0, false);
    RenderComp* comp = context.comp(id);
    stickers->setStickerCurrentTime(comp, TimeUnit(10LL, 25.0));
    stickers->pause(id);
    EXPECT_TRUE(stickers->paused(id));
    // A time given while paused is ignored: the clock stays on 10.
    stickers->setStickerCurrentTime(comp, TimeUnit(20LL, 25.0));
    EXPECT_EQ(comp->currentLocalTime().frame(false), 10);
    stickers->resume(id);
    // The paused span is not subtracted: frame 30 gives 30, not 10 plus the time since resuming.
    stickers->setStickerCurrentTime(comp, TimeUnit(30LL, 25.0));
    EXPECT_EQ(comp->currentLocalTime().frame(false), 30);
    // Unknown ids give neutral answers, and an unusable path and asset index give false.
    EXPECT_FALSE(stickers->paused("nosuchsticker"));
    EXPECT_EQ(stickers->getReplaceableAssetCount("nosuchsticker"), 0);
    EXPECT_FALSE(stickers->replaceSourceWithNoCrop(id, "/nonexistent.png", 3));
}

// The same sticker settings in a JX1 template must give the same placement as the plain JSON form,
// with the solid as the composition's one layer.
TEST_F(GLTest, AJX1StickerTemplateIsPlacedAndShown)
{
    Config player(720, 1280, 25.0, 100, "main", TemplateTypeNormal);
    RenderContext context(&player, false, 0, -1);
    StickerManager* stickers = context.stickerManager();
    TemplateFolder folder(kindtest::jx1TemplateJson(TemplateTypeSticker, "jx1sticker", 20, 10, 10, "#ff0000",
                              R"(,"sticker":{"anchor":1,"position":[100,50]})"),
        "config.json");
    auto config = folder.config();
    ASSERT_TRUE(config->isValid());
    ASSERT_EQ(config->configType(), ConfigTypeJX1);
    const std::string id = stickers->add(config.get(), 0, false);
    ASSERT_FALSE(id.empty());
    RenderAVLayer* layer = stickers->layer(id);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(context.layerGroup(layer->layerID()), LayerGroupSticker);
    EXPECT_FLOAT_EQ(stickers->position(id).x, 110);
    EXPECT_FLOAT_EQ(stickers->position(id).y, 55);
    RenderComp* comp = context.comp(config->mainCompName());
    ASSERT_NE(comp, nullptr);
    // The size is asserted before layers()[0] is read below, since an empty list would make that
    // access undefined.
    ASSERT_EQ(comp->layers().size(), 1u);
    auto* fill = dynamic_cast<RenderAVLayer*>(comp->layers()[0]);
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(fill->layerSource(), nullptr) << "the JX1 solid is the sticker's content";
    EXPECT_EQ(fill->layerSource()->width(nullptr), 20);
    stickers->remove(id);
    context.draw();
    EXPECT_EQ(stickers->layer(id), nullptr);
    // The composition leaves the context together with the layer.
    EXPECT_EQ(context.comp(config->mainCompName()), nullptr);
}

// Two overlapping stickers show that the later added one is on top, until swap exchanges them.
TEST_F(GLTest, StickerUnderAPointIsTheTopmost)
{
    Config player(100, 100, 25.0, 50, "main", TemplateTypeNormal);
    RenderContext context(&player, false, 0, -1);
    StickerManager* stickers = context.stickerManager();
    // This one covers x 0 to 20 and y 0 to 10, the other x 10 to 30 and y 5 to 15. So 15, 8 lies
    // in both, 3, 3 only in the first and 90, 90 in neither.
    TemplateFolder lower(stickerJson("lower", 10, R"({"anchor":1,"position":[0,0]})"));
    TemplateFolder upper(stickerJson("upper", 10, R"({"anchor":1,"position":[10,5]})"));
    auto lowerConfig = lower.config();
    auto upperConfig = upper.config();
    const std::string a = stickers->add(lowerConfig.get(), 0, false);
    const std::string b = stickers->add(upperConfig.get(), 0, false);
    stickers->setEnable(a, true);
    stickers->setEnable(b, true);
    context.draw();
    EXPECT_EQ(stickers->getStickerAtPoint(15, 8), b) << "both cover it; the upper one wins";
    EXPECT_EQ(stickers->getStickerAtPoint(3, 3), a);
    EXPECT_EQ(stickers->getStickerAtPoint(90, 90), "");
    // The new order counts at once: the query below has no draw before it.
    stickers->swap(a, b);
    EXPECT_EQ(stickers->getStickerAtPoint(15, 8), a);
}
