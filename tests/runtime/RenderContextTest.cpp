/*
 * Drives RenderContext on the GL context that the GLTest fixture supplies: building it from a
 * Config, drawing, reading back, stepping through frames and tearing down. Most tests use
 * sizesConfig, a config without layers whose frame is just the background, so expectFilled can
 * check a whole picture against one colour. Pixels come back either through drawToMemory, in a
 * buffer the test has to free, or through readTexture for a texture the context drew into.
 * Template loaders and the log level are shared by the whole process, so the fixture sets them
 * around each test. Contexts get a raw pointer to their config, which is why each test declares
 * the config first.
 */
#include "runtime/RenderContext.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/TimeUnit.h"
#include "core/corelog.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "gl/passes/FullScreenRenderPass.h"
#include "runtime/RenderSettings.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "template/jx2/JX2_TemplateConstructor.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 6;
// Channels that are exact in 8 bits: 255, 153, 51.
const ColorT<float> kBackground(1.0f, 0.6f, 0.2f, 1.0f);
// kBackground in bytes: 0.6 * 255 is 153 and 0.2 * 255 is 51. Red and blue differ, so a frame in
// the wrong byte order is noticed.
const std::vector<unsigned char> kRGBA = {255, 153, 51, 255};

// Makes a config from sizes alone, with no template folder. The default 10 frames at 25 per second
// last 0.4 seconds and are numbered 0 to 9. A zero size or frame count is let through on purpose
// to get the invalid configs of InvalidContextsReturnNoFrame.
std::unique_ptr<Config> sizesConfig(int width = kWidth, int height = kHeight, unsigned long frames = 10)
{
    std::unique_ptr<Config> config(new Config(width, height, 25.0, frames, "main", TemplateTypeNormal));
    config->setBackgroundColor(kBackground);
    return config;
}

// Every pixel equals the colour (channels in the given order), within 1.
void expectFilled(
    const unsigned char* pixels, size_t count, const std::vector<unsigned char>& color, const std::string& label)
{
    // A fatal assertion leaves only this helper: a null buffer is reported and not dereferenced,
    // and the calling test goes on.
    ASSERT_NE(pixels, nullptr) << label;
    // Wrong channels are counted and reported once with a sample pixel. An assertion in the loop
    // could print 192 failures for one 8 by 6 frame.
    int wrong = 0;
    for (size_t i = 0; i < count; ++i) {
        for (size_t c = 0; c < 4; ++c) {
            // Both operands are promoted to int, so the difference can go below zero without
            // wrapping. Against 51, a channel of 50 gives -1 and passes, while 49 gives -2 and
            // counts as wrong.
            if (std::abs(pixels[i * 4 + c] - color[c]) > 1) {
                ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << label << ": first pixel " << int(pixels[0]) << "," << int(pixels[1]) << "," << int(pixels[2])
                        << "," << int(pixels[3]);
}

// RGBA pixels of a texture, through a framebuffer of the test.
std::vector<unsigned char> readTexture(const std::shared_ptr<GLTexture>& texture)
{
    GLRenderDestination destination(texture);
    // The colour passed is transparent black, unlike the frames the callers expect, so a bind that
    // cleared the texture would fail their checks.
    destination.bind(false, ColorT<float>(0, 0, 0, 0));
    // The read has to sit between bind and unbind, while the texture is attached to the
    // framebuffer being read.
    std::vector<unsigned char> pixels = nqtest::readPixelsRGBA(0, 0, texture->width, texture->height);
    destination.unbind();
    return pixels;
}

// Fixture for tests that touch two pieces of global state, the log level and the loader for JX2
// templates. SetUp fixes the first, TearDown restores the second.
class RenderContextTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // Set again for each test, so the debug level of the source manager test does not carry
        // over even if that test stops at a failed assertion.
        setLoggerLevel(3);
    }
    // Tests here replace the library's JX2 loader; later tests of the binary load JX2 templates.
    void TearDown() override
    {
        // TearDown also runs after an ASSERT has ended a test early, so a null loader or one that
        // captures a test's locals is replaced before the next test starts.
        JX2_TemplateConstructor::RegisterLoader();
        GLTest::TearDown();
    }
};

} // namespace

TEST_F(RenderContextTest, SizesOnlyConfigReadsBackItsBackgroundInBothByteOrders)
{
    // The frame has a single colour, so the flipped row cannot show a flip in the pixels. It
    // checks that size and bytes survive flipping and that the flip pass still holds its setting
    // after the read-back.
    const struct {
        bool rgba;
        bool flip;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {true, false, kRGBA},
        {false, false, {51, 153, 255, 255}},
        {true, true, kRGBA},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.rgba ? "RGBA" : "BGRA") + (c.flip ? " flipped" : "");
        std::unique_ptr<Config> config = sizesConfig();
        // The last two arguments are an output texture id and a framebuffer id. 0 and -1 stand for
        // none; the framebuffer needs -1 because 0 is the default framebuffer in GL.
        RenderContext context(config.get(), nullptr, c.flip, 0, -1);
        ASSERT_TRUE(context.isValid()) << label;
        int width = 0;
        int height = 0;
        unsigned char* pixels = context.drawToMemory(width, height, c.rgba);
        EXPECT_EQ(width, kWidth) << label;
        EXPECT_EQ(height, kHeight) << label;
        expectFilled(pixels, kWidth * kHeight, c.bytes, label);
        // The buffer belongs to the caller and is released with free, not delete. A null pointer
        // already reported by expectFilled does no harm here.
        free(pixels);
        // The read-back flips only its own frame.
        EXPECT_EQ(context.flipVerticalPass()->flip(), c.flip) << label;
    }
}

// Each row gives a context that is not valid but must still answer every call: steps fail, the end
// is reached, no pixels come back and nothing crashes.
TEST_F(RenderContextTest, InvalidContextsReturnNoFrame)
{
    const std::string folder = std::string(NQ_TEST_DATA_DIR) + "/templates/normal";
    // The library registers the JX2 loader; this test needs a format without one.
    RenderContext::registerTemplateLoader(ConfigTypeJX2, nullptr);
    ASSERT_FALSE(RenderContext::hasTemplateLoader(ConfigTypeJX2));
    const struct {
        const char* label;
        // The table owns the configs, so each one outlives the context built from it in the loop.
        std::unique_ptr<Config> config;
        // Null where no message is looked for; the check of the duration is skipped for those rows
        // too.
        const char* log;
    } cases[] = {
        {"no config", nullptr, nullptr},
        {"zero width", sizesConfig(0, kHeight), nullptr},
        {"no frames", sizesConfig(kWidth, kHeight, 0), nullptr},
        {"format without a loader", std::unique_ptr<Config>(new Config(folder, false)), "no loader for templates"},
    };
    for (const auto& c : cases) {
        // Declared outside the lambda so that the context built during the capture can still be
        // used after it.
        std::unique_ptr<RenderContext> context;
        const std::string log
            = nqtest::captureLog([&] { context.reset(new RenderContext(c.config.get(), nullptr, false, 0, -1)); });
        EXPECT_FALSE(context->isValid()) << c.label;
        if (c.log != nullptr) {
            EXPECT_NE(log.find(c.log), std::string::npos) << c.label << ": " << log;
            EXPECT_EQ(context->durationFrame(), 0) << c.label;
        }
        EXPECT_FALSE(context->stepForward()) << c.label;
        EXPECT_FALSE(context->stepBackward()) << c.label;
        // An invalid context counts as being at its end, so a loop that steps until the end stops
        // at once.
        EXPECT_TRUE(context->isComeToEnd()) << c.label;
        int width = -1;
        int height = -1;
        EXPECT_EQ(context->drawToMemory(width, height, true), nullptr) << c.label;
        // There is no result to check: the call only has to return.
        context->draw();
    }
    JX2_TemplateConstructor::RegisterLoader();
}

// The loader has to run exactly once, inside the constructor, and its return value decides whether
// the context is valid.
TEST_F(RenderContextTest, RegisteredLoaderBuildsTemplateFolders)
{
    std::unique_ptr<Config> config(new Config(std::string(NQ_TEST_DATA_DIR) + "/templates/normal", false));
    ASSERT_TRUE(config->isValid());
    ASSERT_EQ(config->configType(), ConfigTypeJX2);
    for (bool succeeds : {true, false}) {
        int calls = 0;
        // The lambda refers to locals of this iteration, so it must not stay registered beyond it.
        // The next pass replaces it and the call after the loop removes the last one.
        RenderContext::registerTemplateLoader(ConfigTypeJX2, [&](RenderContext& context, Config& loaded) {
            ++calls;
            // Compares addresses: the loader has to receive the caller's own config object, not a
            // copy.
            EXPECT_EQ(&loaded, config.get());
            EXPECT_EQ(context.config(), config.get());
            return succeeds;
        });
        RenderContext context(config.get(), false, 0, -1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(context.isValid(), succeeds);
        // After a failed load the context reports a duration of 0, although the config still has
        // its own.
        EXPECT_EQ(context.durationFrame(), succeeds ? static_cast<long long>(config->duration()) : 0);
    }
    RenderContext::registerTemplateLoader(ConfigTypeJX2, nullptr);
    EXPECT_FALSE(RenderContext::hasTemplateLoader(ConfigTypeJX2));
}

// A Bodymovin template without layers loads as a valid, empty tree.
TEST_F(RenderContextTest, BodymovinTemplatesPlayAsAnEmptyTree)
{
    std::unique_ptr<Config> config;
    nqtest::captureLog(
        [&] { config.reset(new Config(std::string(NQ_TEST_DATA_DIR) + "/templates/bodymovin", false)); });
    ASSERT_EQ(config->configType(), ConfigTypeBodymovin);
    ASSERT_TRUE(config->isValid());
    EXPECT_EQ(config->mainCompWidth(), 100);
    EXPECT_EQ(config->duration(), 50u);
    // An empty tree paints nothing over the background, so this colour is what each pixel must
    // show.
    config->setBackgroundColor(kBackground);
    std::unique_ptr<RenderContext> context;
    const std::string log
        = nqtest::captureLog([&] { context = std::make_unique<RenderContext>(config.get(), false, 0, -1); });
    ASSERT_TRUE(context->isValid()) << log;
    EXPECT_EQ(context->durationFrame(), 50);
    EXPECT_TRUE(context->getReplaceSourceMap().empty());
    // The range is a pair of bounds, and equal bounds mean that the group holds no layer.
    const std::vector<int> content = context->groupRange(LayerGroupContent);
    EXPECT_EQ(content[0], content[1]) << "no layers of the template";
    int width = 0;
    int height = 0;
    unsigned char* pixels = context->drawToMemory(width, height, true);
    EXPECT_EQ(width, 100);
    expectFilled(pixels, static_cast<size_t>(width) * static_cast<size_t>(height), kRGBA, "only the background");
    free(pixels);
}

// Draws three sizes with one context: 8 by 6 needs 192 bytes, 16 by 12 needs 768 and 4 by 3 needs
// 48. Read-back storage kept at the first size would be too small for the second frame, and the
// third shows that a smaller frame works after a larger one.
TEST_F(RenderContextTest, LargerOutputGetsALargerPixelPackBuffer)
{
    std::unique_ptr<Config> config = sizesConfig();
    RenderContext context(config.get(), nullptr, false, 0, -1);
    const struct {
        float ratio;
        int width;
        int height;
    } steps[] = {{1.0f, kWidth, kHeight}, {2.0f, 2 * kWidth, 2 * kHeight}, {0.5f, kWidth / 2, kHeight / 2}};
    for (const auto& s : steps) {
        // The running template reads its own copy of the settings; the output size comes from the config's.
        config->getSettings()->setResolutionRatio(s.ratio);
        context.renderSettings()->setResolutionRatio(s.ratio);
        int width = 0;
        int height = 0;
        unsigned char* pixels = context.drawToMemory(width, height, true);
        ASSERT_EQ(width, s.width);
        ASSERT_EQ(height, s.height);
        expectFilled(pixels, static_cast<size_t>(width * height), kRGBA, "ratio " + std::to_string(s.ratio));
        free(pixels);
    }
}

// Covers three ways to name the target: a texture for the whole context, a framebuffer for the
// whole context, and a texture for one draw. Each has its own scope, so one context is gone before
// the next is built.
TEST_F(RenderContextTest, DrawsIntoATextureOrAFramebufferOfTheCaller)
{
    std::unique_ptr<Config> config = sizesConfig();
    {
        auto texture = std::make_shared<GLTexture>(CreateTexture(kWidth, kHeight, true, nullptr));
        RenderContext context(config.get(), false, texture->id, -1);
        context.draw();
        const std::vector<unsigned char> pixels = readTexture(texture);
        expectFilled(pixels.data(), kWidth * kHeight, kRGBA, "output texture");
        int width = 0;
        int height = 0;
        // A context with an output texture must still be able to read its frame back to memory.
        unsigned char* memory = context.drawToMemory(width, height, true);
        expectFilled(memory, kWidth * kHeight, kRGBA, "output texture read back");
        free(memory);
        // The test created the texture and deletes it itself, after the last draw into it.
        DeleteTexture(*texture);
    }
    {
        nqtest::TestFramebuffer framebuffer(kWidth, kHeight);
        ASSERT_TRUE(framebuffer.complete());
        RenderContext context(config.get(), false, 0, static_cast<int>(framebuffer.fbo()));
        context.draw();
        const std::vector<uint8_t> pixels = framebuffer.readRGBA();
        expectFilled(pixels.data(), kWidth * kHeight, kRGBA, "output framebuffer");
    }
    {
        // A texture handed to one draw takes that frame.
        RenderContext context(config.get(), false, 0, -1);
        auto target = std::make_shared<GLTexture>(CreateTexture(kWidth, kHeight, true, nullptr));
        // Passing the current time draws the frame the context stands on, without a step.
        EXPECT_TRUE(context.draw(target, context.currentLocalTime()));
        const std::vector<unsigned char> pixels = readTexture(target);
        expectFilled(pixels.data(), kWidth * kHeight, kRGBA, "texture of one draw");
        DeleteTexture(*target);
    }
}

// Makes one draw fail for lack of texture budget, then checks that the failure does not stick.
TEST_F(RenderContextTest, AFrameTheCompositionDoesNotDrawIsReportedAsFailed)
{
    std::unique_ptr<Config> config = sizesConfig();
    RenderContext context(config.get(), false, 0, -1);
    auto target = std::make_shared<GLTexture>(CreateTexture(kWidth, kHeight, true, nullptr));
    std::shared_ptr<GLTextureManager> textures = context.glGlobalSettings()->textureManager();
    // Kept so that the second draw runs under the budget the context came with.
    const int64_t budget = textures->budget();
    // A budget that holds no picture of the composition.
    textures->setBudget(1);
    // Holds the result of the draw, which has to become false. Starting from true makes the test
    // fail if the lambda does not set it.
    bool refused = true;
    nqtest::captureLog([&] { refused = context.draw(target, context.currentLocalTime()); });
    textures->setBudget(budget);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(context.draw(target, context.currentLocalTime())) << "the next frame that fits draws";
    DeleteTexture(*target);
}

TEST_F(RenderContextTest, StepsForwardAndBackStayingInsideTheDuration)
{
    std::unique_ptr<Config> config = sizesConfig(kWidth, kHeight, 10);
    RenderContext context(config.get(), false, 0, -1);
    enum Op { Forward, Back, Seek };
    // Rows run in order on one context, each from the position the last one left, so they cannot
    // be reordered. A step past either edge returns false and stays put. A seek outside the range
    // also returns false but still moves to the nearest edge: 4.0 seconds would be frame 100 and
    // lands on 9, and -1.0 lands on 0.
    const struct {
        Op op;
        double seconds; // for Seek
        bool result;
        long long frame;
        bool atEnd;
    } steps[] = {
        {Back, 0, false, 0, false},
        {Forward, 0, true, 1, false},
        {Seek, 8 / 25.0, true, 8, false},
        {Forward, 0, true, 9, true},
        {Forward, 0, false, 9, true},
        {Back, 0, true, 8, false},
        {Seek, 4.0, false, 9, true},
        {Seek, -1.0, false, 0, false},
    };
    int index = 0;
    for (const auto& s : steps) {
        bool result = false;
        switch (s.op) {
        case Forward:
            result = context.stepForward();
            break;
        case Back:
            result = context.stepBackward();
            break;
        case Seek:
            result = context.setCurrentCompTime(TimeUnit(s.seconds, 25.0));
            break;
        }
        EXPECT_EQ(result, s.result) << "step " << index;
        EXPECT_EQ(context.currentLocalTime().frame(false), s.frame) << "step " << index;
        // The end is the last frame itself: arriving at 9 already reports it, before any step has
        // failed.
        EXPECT_EQ(context.isComeToEnd(), s.atEnd) << "step " << index;
        context.draw();
        ++index;
    }
}

namespace {

// A composition that reports its own deletion through a flag of the test.
class TrackedComp : public RenderComp {
public:
    TrackedComp(RenderComp* parent, const std::string& name, bool* deleted)
        : RenderComp(parent, kWidth, kHeight, 10, name)
        , mDeleted(deleted)
    {
    }
    ~TrackedComp() override { *mDeleted = true; }

private:
    // Not owned. The flag has to outlive the composition, whose destructor writes to it.
    bool* mDeleted;
};

} // namespace

// addComp takes ownership only when it returns true; a refused composition stays with the caller.
TEST_F(RenderContextTest, RegisteredCompositionsAreMarkedDirtyAndDeletedWithTheContext)
{
    std::unique_ptr<Config> config = sizesConfig();
    bool deleted = false;
    bool duplicateDeleted = false; // the test deletes the duplicate
    {
        RenderContext context(config.get(), false, 0, -1);
        // A plain pointer, because the context deletes the composition once it is registered.
        // Holding it in a unique_ptr as well would delete it twice.
        auto* comp = new TrackedComp(&context, "pre", &deleted);
        // Refused below, so the test keeps ownership. Being declared after the context, it is
        // destroyed first, while its parent still exists.
        std::unique_ptr<TrackedComp> duplicate(new TrackedComp(&context, "pre", &duplicateDeleted));
        EXPECT_TRUE(context.addComp(comp));
        EXPECT_FALSE(context.addComp(duplicate.get())) << "the first composition of a name stays";
        // The context is a composition too. In its own table it would be among the objects it
        // deletes.
        EXPECT_FALSE(context.addComp(&context));
        EXPECT_EQ(context.comp("pre"), comp);
        EXPECT_EQ(context.comp("main"), nullptr) << "the main composition is not in the table";

        // Clearing the flag first makes both draws tell something: draw(false) has to leave it
        // clear and draw(true) has to set it.
        comp->markContentDirty(false);
        context.draw(false);
        EXPECT_FALSE(comp->contentDirty());
        context.draw(true);
        EXPECT_TRUE(comp->contentDirty());
    }
    EXPECT_TRUE(deleted);

    std::unique_ptr<Config> invalid = sizesConfig(0, kHeight);
    RenderContext context(invalid.get(), false, 0, -1);
    std::unique_ptr<TrackedComp> comp(new TrackedComp(&context, "pre", &deleted));
    EXPECT_FALSE(context.addComp(comp.get())) << "an invalid manager registers nothing";
}

// Without a source manager a debug line says so; at the usual level nothing is printed.
TEST_F(RenderContextTest, OnlyTheConstructorWithAContextHandleAsksForTheSourceManager)
{
    std::unique_ptr<Config> config = sizesConfig();
    // At the level set by SetUp the message must be missing, even from the constructor that prints
    // it at debug level.
    const std::string usual = nqtest::captureLog([&] { RenderContext context(config.get(), nullptr, false, 0, -1); });
    EXPECT_EQ(usual.find("do not create source manager"), std::string::npos) << usual;
    setLoggerLevel(JX_LOG_LEVEL_DEBUG);
    for (bool cache : {false, true}) {
        config->getSettings()->enableSourceCache(cache);
        bool made = false;
        const std::string withHandle = nqtest::captureLog([&] {
            // The extra second argument picks the constructor that takes a context handle; the
            // overload matters here, even though the handle is null.
            RenderContext context(config.get(), nullptr, false, 0, -1);
            // Read inside the lambda because the context is destroyed when it returns.
            made = context.sourceManager() != nullptr;
        });
        EXPECT_EQ(made, cache);
        // The line appears exactly when no manager was made: with the cache off it is expected,
        // with the cache on it must be absent.
        EXPECT_EQ(withHandle.find("do not create source manager") != std::string::npos, !cache);
        const std::string without = nqtest::captureLog([&] {
            RenderContext context(config.get(), false, 0, -1);
            made = context.sourceManager() != nullptr;
        });
        // Without the handle argument there is neither a manager nor a message, whatever the cache
        // setting.
        EXPECT_FALSE(made);
        EXPECT_EQ(without.find("do not create source manager"), std::string::npos);
    }
    setLoggerLevel(JX_LOG_LEVEL_INFO);
}
