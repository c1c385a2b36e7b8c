#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/Unique.h"
#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "media/AVSource.h"
#include "media/AVSourceTable.h"
#include "runtime/RenderContext.h"
#include "runtime/RenderSettings.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

// The main composition's layers reach the player's output over the background, once, the right way up.
TEST_F(GLTest, PlayerOutputShowsTheComposedLayers)
{
    Config config(8, 6, 25.0, 10, "main", TemplateTypeNormal);
    config.setBackgroundColor(ColorT<float>(0, 0, 1, 1));
    RenderContext context(&config, false, 0, -1);
    ASSERT_TRUE(context.isValid());
    auto table = std::make_shared<AVSourceTable>();
    context.setSourceTable(table);
    // Red over the left half and the top row of the right half at half opacity.
    auto* left = new RenderAVLayer(&context);
    context.addLayer(left, false, LayerGroupContent);
    left->setSourceID(table->createSolidSource(ColorT<float>(1, 0, 0, 1), 4, 6, Unique::GenerateID(), ""), true);
    left->setLayerDuration(context.compDuration());
    auto* top = new RenderAVLayer(&context);
    context.addLayer(top, false, LayerGroupContent);
    top->setSourceID(table->createSolidSource(ColorT<float>(1, 0, 0, 1), 4, 1, Unique::GenerateID(), ""), true);
    top->setLayerDuration(context.compDuration());
    top->setPosition(Vec3T<float>(4, 0, 0));
    top->setAlpha(0.5f);

    int width = 0;
    int height = 0;
    unsigned char* pixels = context.drawToMemory(width, height, true);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(width, 8);
    auto at = [&](int x, int row) { return pixels + (static_cast<size_t>(row) * 8 + static_cast<size_t>(x)) * 4; };
    // Memory rows run from the top of the picture.
    EXPECT_EQ(std::vector<unsigned char>(at(1, 3), at(1, 3) + 4), (std::vector<unsigned char>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<unsigned char>(at(6, 3), at(6, 3) + 4), (std::vector<unsigned char>{0, 0, 255, 255}));
    const unsigned char* blend = at(6, 0);
    EXPECT_NEAR(blend[0], 128, 2) << "half red over the blue background, in the top row";
    EXPECT_NEAR(blend[2], 127, 2);
    EXPECT_NEAR(at(6, 5)[2], 255, 0);
    free(pixels);
    context.removeLayer(left);
    context.removeLayer(top);
    delete left;
    delete top;
}

// A solid whose texture would pass the template's texture budget is drawn from a 1 x 1 texture of its colour.
TEST_F(GLTest, SolidsPastTheTextureBudgetAreDrawnFromOnePixel)
{
    Config config(8, 6, 25.0, 10, "main", TemplateTypeNormal);
    config.setBackgroundColor(ColorT<float>(0, 0, 1, 1));
    config.getSettings()->setTextureBudget(1 << 20);
    RenderContext context(&config, false, 0, -1);
    ASSERT_TRUE(context.isValid());
    auto table = std::make_shared<AVSourceTable>();
    context.setSourceTable(table);
    auto* layer = new RenderAVLayer(&context);
    context.addLayer(layer, false, LayerGroupContent);
    const std::string key = table->createSolidSource(ColorT<float>(1, 0, 0, 1), 1024, 1024, "big", "");
    layer->setSourceID(key, true);
    layer->setLayerDuration(context.compDuration());

    int width = 0;
    int height = 0;
    unsigned char* pixels = nullptr;
    // Drawn as a quad of its colour, the solid makes its picture only when it is read.
    std::shared_ptr<GLTexture> texture;
    const std::string log = nqtest::captureLog([&] {
        pixels = context.drawToMemory(width, height, true);
        texture = table->source(key)->glTexture();
    });
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 4), (std::vector<unsigned char>{255, 0, 0, 255}));
    free(pixels);
    EXPECT_NE(log.find("texture of 1024 x 1024 pixels refused"), std::string::npos) << log;
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width, 1);
    EXPECT_EQ(texture->height, 1);
    EXPECT_LE(context.textureManager()->peakBytes(), 1 << 20);
    context.removeLayer(layer);
    delete layer;
}

// A solid far larger than any texture is drawn from a texture of the largest side, without a buffer of its size.
TEST_F(GLTest, SolidsLargerThanAnyTextureAreCapped)
{
    Config config(8, 6, 25.0, 10, "main", TemplateTypeNormal);
    config.setBackgroundColor(ColorT<float>(0, 0, 1, 1));
    RenderContext context(&config, false, 0, -1);
    ASSERT_TRUE(context.isValid());
    auto table = std::make_shared<AVSourceTable>();
    context.setSourceTable(table);
    auto* layer = new RenderAVLayer(&context);
    context.addLayer(layer, false, LayerGroupContent);
    const std::string key = table->createSolidSource(ColorT<float>(1, 0, 0, 1), 2147483647, 8, "huge", "");
    layer->setSourceID(key, true);
    layer->setLayerDuration(context.compDuration());

    int width = 0;
    int height = 0;
    unsigned char* pixels = nullptr;
    // Drawn as a quad of its colour, the solid makes its picture only when it is read.
    std::shared_ptr<GLTexture> texture;
    const std::string log = nqtest::captureLog([&] {
        pixels = context.drawToMemory(width, height, true);
        texture = table->source(key)->glTexture();
    });
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 4), (std::vector<unsigned char>{255, 0, 0, 255}));
    free(pixels);
    EXPECT_NE(log.find("solid 'huge' of 2147483647 x 8 capped to the largest texture side"), std::string::npos) << log;
    GLint largest = 0;
    Driver::GL()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width, largest);
    EXPECT_EQ(texture->height, 8);
    context.removeLayer(layer);
    delete layer;
}

namespace {

// A solid layer that, while failing, pushes a target and then fails an allocation as its frame is prepared.
class FailingLayer : public RenderAVLayer {
public:
    using RenderAVLayer::RenderAVLayer;
    void preparePropertyForFrame(const TimeUnit& t) override
    {
        if (failing) {
            frameBufferManager()->pushDestination(std::make_shared<GLRenderDestination>(8, 6));
            throw std::bad_alloc();
        }
        RenderAVLayer::preparePropertyForFrame(t);
    }
    bool failing = false;
};

} // namespace

// An allocation that failed in a frame left the process with an uncaught std::bad_alloc, the draw lock held and the
// frame's targets pushed. The frame ends with a log line and no picture; the next one draws.
TEST_F(GLTest, AnAllocationThatFailsInAFrameEndsOnlyThatFrame)
{
    Config config(8, 6, 25.0, 10, "main", TemplateTypeNormal);
    config.setBackgroundColor(ColorT<float>(0, 0, 1, 1));
    RenderContext context(&config, false, 0, -1);
    ASSERT_TRUE(context.isValid());
    auto table = std::make_shared<AVSourceTable>();
    context.setSourceTable(table);
    auto* layer = new FailingLayer(&context);
    context.addLayer(layer, false, LayerGroupContent);
    layer->setSourceID(table->createSolidSource(ColorT<float>(1, 0, 0, 1), 8, 6, Unique::GenerateID(), ""), true);
    layer->setLayerDuration(context.compDuration());
    const size_t depth = context.frameBufferManager()->depth();

    layer->failing = true;
    bool escaped = false;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    const std::string log = nqtest::captureLog([&] {
        try {
            pixels = context.drawToMemory(width, height, true);
        } catch (const std::bad_alloc&) {
            escaped = true;
        }
    });
    ASSERT_FALSE(escaped) << "the failed allocation left the frame";
    EXPECT_EQ(pixels, nullptr);
    free(pixels);
    EXPECT_TRUE(context.lastFrameFailed());
    EXPECT_NE(log.find("could not be drawn: out of memory"), std::string::npos) << log;
    EXPECT_EQ(context.frameBufferManager()->depth(), depth);

    layer->failing = false;
    pixels = context.drawToMemory(width, height, true);
    ASSERT_NE(pixels, nullptr);
    EXPECT_FALSE(context.lastFrameFailed());
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 4), (std::vector<unsigned char>{255, 0, 0, 255}));
    free(pixels);
    context.removeLayer(layer);
    delete layer;
}
