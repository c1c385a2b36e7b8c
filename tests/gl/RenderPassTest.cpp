/*
 * Tests how a render pass gets its size, runs a frame and copies itself, and how a layer, itself a
 * pass, reaches the shared GL objects. Sizes are read plain or scaled by the resolution ratio,
 * which a layer takes from its global settings. A pass refers to its layer through a parent
 * pointer, so the layer is declared first and outlives it. Only the last test runs on the GL
 * fixture.
 */
#include "gl/RenderPass.h"

#include <type_traits>

#include "core/TimeUnit.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTextureManager.h"
#include "runtime/RenderSettings.h"
#include "support/GLTestFixture.h"
#include "template/Config.h"
#include "tree/RenderLayer.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

static_assert(std::is_base_of<RenderPass, RenderLayer>::value, "a layer is a render pass");
static_assert(std::is_base_of<NamedStreamCollector, RenderPass>::value, "a pass collects its parameters");

namespace {

// The ratio goes into the config before the settings object is built from it, since the config is
// local and gone once the caller has the result.
std::shared_ptr<GLGlobalSettings> settingsWithRatio(float ratio)
{
    Config config;
    config.getSettings()->setResolutionRatio(ratio);
    return std::make_shared<GLGlobalSettings>(&config);
}

// Records the order of the per-frame calls.
class RecordingPass : public RenderPass {
public:
    using RenderPass::RenderPass;
    // Appended in call order, so one string comparison checks both the sequence and the number of
    // calls.
    std::string calls;
    void prepareForFrame(const TimeUnit&) override { calls += "prepare;"; }
    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override
    {
        calls += "draw;";
        // Forwards to the base, so draw still gives the result of a plain pass.
        return RenderPass::drawSelf(texture, time);
    }
};

} // namespace

// A zero size means the parent's, decided for width and height separately: 640 x 0 under a 1280 x
// 720 layer reads 640 x 720. At ratio 0.5 odd sizes round down, 641 to 320 and 99 to 49. Without a
// parent, zero stays zero and nothing is scaled.
TEST(RenderPassTest, SizeFollowsTheLayerUnlessFixed)
{
    RenderLayer layer("layer", 1280, 720);
    layer.setGLGlobalSettings(settingsWithRatio(0.5f));
    const struct {
        RenderLayer* parent;
        int width, height;
        int unscaledWidth, unscaledHeight, scaledWidth, scaledHeight;
    } cases[] = {
        {&layer, 0, 0, 1280, 720, 640, 360},
        {&layer, 640, 0, 640, 720, 320, 360},
        {&layer, 641, 99, 641, 99, 320, 49},
        {nullptr, 0, 0, 0, 0, 0, 0},
        {nullptr, 640, 480, 640, 480, 640, 480},
    };
    for (const auto& c : cases) {
        RenderPass pass(c.parent, "pass", c.width, c.height);
        EXPECT_EQ(pass.width(false), c.unscaledWidth) << c.width;
        EXPECT_EQ(pass.height(false), c.unscaledHeight) << c.height;
        EXPECT_EQ(pass.width(true), c.scaledWidth) << c.width;
        EXPECT_EQ(pass.height(true), c.scaledHeight) << c.height;
    }
    RenderPass pass(nullptr, "pass");
    pass.setParent(&layer);
    EXPECT_EQ(pass.parent(), &layer);
    pass.setSize(100, 50);
    EXPECT_EQ(pass.width(true), 50);
    EXPECT_EQ(pass.height(false), 50);
}

// Results round down, not towards zero: -3 x 0.5 is -1.5 and gives -2. A plain floor would not do
// either, as 3 x 0.333333 falls just short of 1 and must still give 1.
TEST(RenderPassTest, ResolutionRatioRounding)
{
    const struct {
        float ratio;
        int value;
        int result;
    } cases[] = {
        {1.0f, 1281, 1281},
        {0.5f, 640, 320},
        {0.5f, 641, 320},
        {0.3f, 1000, 300},
        {0.333333f, 3, 1},
        {1.5f, 3, 4},
        {0.75f, 1001, 750},
        {0.5f, -3, -2},
        {2.0f, 0, 0},
    };
    for (const auto& c : cases) {
        RenderLayer layer("layer", 10, 10);
        layer.setGLGlobalSettings(settingsWithRatio(c.ratio));
        EXPECT_EQ(layer.convertByResolutionRatio(c.value), c.result) << c.ratio << " x " << c.value;
    }
    RenderLayer alone("layer", 10, 10);
    EXPECT_EQ(alone.convertByResolutionRatio(7), 7) << "without settings the ratio is 1";
    EXPECT_FLOAT_EQ(alone.resolutionRatio(true), 1.0f);
}

TEST(RenderPassTest, DrawPreparesOnceThenDraws)
{
    RecordingPass pass(nullptr, "pass");
    EXPECT_FALSE(pass.draw(std::make_shared<GLTexture>(), TimeUnit(2.0, 30.0)));
    EXPECT_EQ(pass.calls, "prepare;draw;");
    RenderPass base(nullptr, "base");
    EXPECT_FALSE(base.draw(nullptr, TimeUnit()));
    EXPECT_FALSE(base.hasAnimation());
    base.contentLoaded();
    base.unprepare();
}

TEST(RenderPassTest, ParameterGroupCarriesTheMatchNameAndCopiesStartChanged)
{
    RenderLayer layer("layer", 10, 10);
    RenderPass pass(&layer, "JX_Some_Pass", 30, 20);
    EXPECT_EQ(pass.rootStream()->matchName(), "JX_Some_Pass");
    EXPECT_TRUE(pass.stateChanged());
    // Clears the flag before the copy is made; otherwise the copy's changed state could simply
    // have been taken over from the source.
    pass.handleChanged();
    EXPECT_FALSE(pass.stateChanged());

    RenderPass copy(pass);
    EXPECT_TRUE(copy.stateChanged());
    EXPECT_EQ(copy.rootStream()->matchName(), "JX_Some_Pass");
    // The copy has a parameter group of its own under the same match name, but points at the same
    // parent.
    EXPECT_NE(copy.rootStream(), pass.rootStream());
    EXPECT_EQ(copy.parent(), &layer);
    EXPECT_EQ(copy.width(false), 30);
    EXPECT_EQ(copy.height(false), 20);
}

TEST_F(GLTest, LayerReachesTheGLStateOfItsTemplate)
{
    RenderLayer layer("layer", 64, 32, 3);
    EXPECT_EQ(layer.kind(), 3);
    EXPECT_EQ(layer.glGlobalSettings(), nullptr);
    EXPECT_EQ(layer.shaderManager(), nullptr);
    EXPECT_EQ(layer.generateTexture(8, 8), nullptr);

    auto settings = std::make_shared<GLGlobalSettings>(nullptr);
    layer.setGLGlobalSettings(settings);
    EXPECT_EQ(layer.frameBufferManager(), settings->frameBufferManager());
    EXPECT_EQ(layer.textureManager(), settings->textureManager());
    EXPECT_EQ(layer.shaderManager(), settings->shaderManager());
    EXPECT_EQ(layer.renderSettings(), settings->renderSettings());
    std::shared_ptr<GLTexture> texture = layer.generateTexture(8, 4);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pool(), settings->textureManager().get());
    EXPECT_EQ(texture->format, ColorFormatRGBA);
    EXPECT_EQ(texture->width, 8);
    // Dropping the last reference hands the texture back to the manager, which then counts one
    // free.
    texture.reset();
    EXPECT_EQ(settings->textureManager()->freeCount(), 1u);
}
