/*
 * Adds two watermarks to a blue composition, checks their layers, draws a frame to memory and
 * samples its pixels, then removes one of them. The key returned by addWatermark links the steps:
 * it finds the layer, the source and the watermark to remove.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "media/AVSource.h"
#include "media/AVSourceTable.h"
#include "runtime/RenderContext.h"
#include "support/GLTestFixture.h"
#include "template/Config.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

namespace {

std::string writeImage(const char* name, Qt::GlobalColor colour)
{
    const std::string path = std::string(NQ_TEST_WORK_DIR) + "/" + name;
    QImage image(4, 2, QImage::Format_RGBA8888);
    image.fill(colour);
    image.save(QString::fromStdString(path));
    return path;
}

// Returns the first layer showing the source, or null if there is none, which is also how the test
// proves a removal.
RenderAVLayer* watermarkLayer(RenderContext& context, const std::string& key)
{
    for (RenderLayer* layer : context.layers()) {
        auto* av = dynamic_cast<RenderAVLayer*>(layer);
        if (av != nullptr && av->sourceID() == key) {
            return av;
        }
    }
    return nullptr;
}

} // namespace

// A watermark sits in the topmost group over the content, loops, keeps its time range, and leaves with its source.
TEST_F(GLTest, WatermarksSitOnTopAndLeaveWithTheirSource)
{
    Config config(8, 6, 25.0, 100, "main", TemplateTypeNormal);
    config.setBackgroundColor(ColorT<float>(0, 0, 1, 1));
    RenderContext context(&config, false, 0, -1);
    ASSERT_TRUE(context.isValid());
    context.setSourceTable(std::make_shared<AVSourceTable>());

    EXPECT_EQ(context.addWatermark(std::vector<std::string>{}, {0, 0}, {0, 0}, {1, 1}), "");
    // The pairs are position, time range as start and duration in seconds, and scale. With a
    // duration of 0 the start of 2 is ignored too, so the layer begins at frame 0.
    const std::string red = context.addWatermark(writeImage("mark_red.png", Qt::red), {0, 0}, {2, 0}, {1, 1});
    ASSERT_FALSE(red.empty());
    RenderAVLayer* whole = watermarkLayer(context, red);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(context.layerGroup(whole->layerID()), LayerGroupOverlay);
    EXPECT_EQ(whole->layerInPoint().frame(), 0);
    EXPECT_EQ(whole->layerDuration().frame(), 100) << "no duration covers the whole composition";
    ASSERT_NE(context.source(red), nullptr);
    EXPECT_EQ(context.source(red)->sourceExtraAttribute().loop, 1);

    const std::string green = context.addWatermark(
        std::vector<std::string>{writeImage("mark_g0.png", Qt::green), writeImage("mark_g1.png", Qt::green)},
        {4, 0}, {-1, 3}, {1, 2});
    RenderAVLayer* timed = watermarkLayer(context, green);
    ASSERT_NE(timed, nullptr);
    EXPECT_EQ(timed->layerInPoint().frame(), 0) << "a negative start is raised to 0";
    // 3 seconds at 25 fps are 75 frames; raising the start from -1 does not shorten the duration.
    EXPECT_EQ(timed->layerDuration().frame(), 75);
    EXPECT_EQ(context.layers().back(), timed) << "the newest watermark is on top";

    int width = 0;
    int height = 0;
    unsigned char* pixels = context.drawToMemory(width, height, true);
    ASSERT_NE(pixels, nullptr);
    const auto at = [&](int x, int row) {
        // Four bytes per pixel and 8 pixels per row: (5, 3) begins at byte (3 * 8 + 5) * 4 = 116.
        const unsigned char* p = pixels + (static_cast<size_t>(row) * 8 + static_cast<size_t>(x)) * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(1, 1), (std::vector<int>{255, 0, 0}));
    // The 4 x 2 image placed at x 4 reaches row 3 only because of its vertical scale of 2.
    EXPECT_EQ(at(5, 3), (std::vector<int>{0, 255, 0})) << "scaled twice as tall";
    EXPECT_EQ(at(1, 5), (std::vector<int>{0, 0, 255}));
    // The caller owns the returned buffer and releases it with free, not delete.
    free(pixels);

    const size_t before = context.layers().size();
    context.removeWatermark("no such key");
    EXPECT_EQ(context.layers().size(), before);
    context.removeWatermark(red);
    EXPECT_EQ(context.layers().size(), before - 1);
    EXPECT_EQ(watermarkLayer(context, red), nullptr);
    EXPECT_EQ(context.source(red), nullptr);
    EXPECT_NE(context.source(green), nullptr);
}
