/*
 * Checks the draw-state helpers by setting GL state, drawing or clearing, and reading pixels,
 * depth or bindings back. The blend cases go through a fixture that keeps a small destination
 * pushed on the settings' frame-buffer stack while a test runs, with a colour program registered
 * for the pass runner. The other tests make the GL objects they need on top of it. Several
 * expected values could not come from the state a test leaves behind, so they show that the helper
 * set its own.
 */
#include "gl/GLDrawState.h"

#include <thread>

#include "GLTestUtil.h"
#include "core/TimeUnit.h"
#include "gl/GLContext.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLPassRunner.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "support/GLTestFixture.h"

using namespace NQVideoEngine::Core;

namespace {

const char* const kColorFragment = "uniform vec4 color;\n"
                                   "void main()\n"
                                   "{\n"
                                   "    gl_FragColor = color;\n"
                                   "}\n";

// A 2 x 1 texture destination on the frame-buffer stack of one template's settings.
class GLDrawStateTest : public nqtest::GLTest {
protected:
    void SetUp() override
    {
        nqtest::GLTest::SetUp();
        settings = std::make_shared<GLGlobalSettings>(nullptr);
        settings->updateBeforeDraw(time);
        target = std::make_shared<GLTexture>(CreateTexture(2, 1, true, nullptr));
        destination = std::make_shared<GLRenderDestination>(target);
        settings->frameBufferManager()->pushDestination(destination);
        GLPassRunner::RegisterProgram(*settings->shaderManager(), "color", kColorFragment);
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the destination is popped before its texture is deleted, and
        // the frame opened by updateBeforeDraw is closed last.
        runner.release();
        settings->frameBufferManager()->popDestination();
        DeleteTexture(*target);
        settings->updateAfterDraw(time);
    }

    // Fills the target with color, then draws source over the whole of it with blending on and factors set.
    std::vector<int> blended(const ColorT<float>& color, const ColorT<float>& source, GLBlendFactors factors)
    {
        // This call clears the target to color, so the pass below runs with its own clear off;
        // clearing again would wipe the colour that the blend has to mix with.
        settings->frameBufferManager()->useCurrentDestination(true, color);
        settings->enableBlend();
        // A factor set that names no equation keeps the one set before; Toggle sets its own.
        gl()->glBlendEquation(factors == GLBlendFactors::Toggle ? GL_FUNC_REVERSE_SUBTRACT : GL_FUNC_ADD);
        // Under the reverse-subtract equation a target channel of 0 could only end at 0, so the
        // 255 expected after toggling such a channel with white shows that Toggle replaced the
        // equation.
        GLSetBlendFactors(factors);
        GLPass pass;
        pass.program = "color";
        pass.values = {GLPassValue::Color("color", source)};
        pass.clear = false;
        pass.blend = true;
        EXPECT_TRUE(runner.draw(settings.get(), pass));
        settings->disableBlend();
        const std::vector<unsigned char> got = gltest::readTexture(target->id, 2, 1);
        // The texture has two texels, both covered by the pass; the first one stands for both.
        return {got[0], got[1], got[2], got[3]};
    }

    TimeUnit time{0.0, 30.0};
    std::shared_ptr<GLGlobalSettings> settings;
    std::shared_ptr<GLTexture> target;
    std::shared_ptr<GLRenderDestination> destination;
    GLPassRunner runner;
};

} // namespace

TEST_F(GLDrawStateTest, BlendFactorsMixTheDrawnColourWithTheTargetAsNamed)
{
    // Sources are premultiplied. For "over", the blue target keeps 1 - 0.5 of itself, 0.5 * 255 =
    // 127.5, and alpha becomes 0.5 + 0.5 = 1, so 255. For "masked by the target", the source is
    // scaled by the target's alpha of 0.5: green 0.5 * 0.5 = 0.25, about 64.
    const struct {
        const char* name;
        GLBlendFactors factors;
        ColorT<float> target;
        ColorT<float> source;
        std::vector<int> expected;
    } cases[] = {
        {"over", GLBlendFactors::Over, {0, 0, 1, 1}, {0.5f, 0, 0, 0.5f}, {128, 0, 128, 255}},
        {"replace", GLBlendFactors::Replace, {0, 0, 1, 1}, {0.5f, 0, 0, 0.5f}, {128, 0, 0, 128}},
        // White toggles every channel: 1 where the target holds 0, 0 where it holds 1.
        {"toggle", GLBlendFactors::Toggle, {1, 0, 1, 0}, {1, 1, 1, 1}, {0, 255, 0, 255}},
        {"toggle of nothing", GLBlendFactors::Toggle, {1, 0, 1, 0}, {0, 0, 0, 0}, {255, 0, 255, 0}},
        {"masked by the target", GLBlendFactors::MaskedByTarget, {0, 0, 0, 0.5f}, {1, 0.5f, 1, 1}, {128, 64, 128, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> got = blended(c.target, c.source, c.factors);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            // Halves such as 127.5 may be stored as 127 or 128, hence the tolerance of one step.
            EXPECT_NEAR(got[i], c.expected[i], 1) << "channel " << i;
        }
    }
}

// The clear of the bound target writes the colour, the depth or both, and only inside the scissor box.
TEST_F(GLDrawStateTest, ClearOfTheBoundTargetTouchesOnlyWhatItIsAsked)
{
    // Two pixels are enough: the scissor box used below covers only the left one, so the right one
    // shows what happens outside it.
    nqtest::TestFramebuffer framebuffer(2, 1);
    ASSERT_TRUE(framebuffer.complete());
    const struct {
        const char* name;
        bool color;
        bool depth;
        bool scissor;
        std::vector<uint8_t> left;
        std::vector<uint8_t> right;
        float leftDepth;
        float rightDepth;
    } cases[] = {
        {"colour", true, false, false, {0, 0, 255, 255}, {0, 0, 255, 255}, 0.25f, 0.25f},
        {"depth", false, true, false, {0, 255, 0, 255}, {0, 255, 0, 255}, 1.0f, 1.0f},
        {"both", true, true, false, {0, 0, 255, 255}, {0, 0, 255, 255}, 1.0f, 1.0f},
        {"both inside the box", true, true, true, {0, 0, 255, 255}, {0, 255, 0, 255}, 1.0f, 0.25f},
        {"neither", false, false, false, {0, 255, 0, 255}, {0, 255, 0, 255}, 0.25f, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        framebuffer.bind();
        // The scissor test and the depth mask limit glClear too, so both are opened before the
        // baseline is laid down. A box left on would keep the old values in the right pixel.
        gl()->glDisable(GL_SCISSOR_TEST);
        gl()->glDepthMask(GL_TRUE);
        gl()->glClearColor(0, 1, 0, 1);
        gl()->glClearDepthf(0.25f);
        gl()->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (c.scissor) {
            GLEnableScissor(0, 0, 1, 1);
        }
        // GL's clear colour is still green and its clear depth still 0.25 here, so blue pixels and
        // a depth of 1 can only come from values the helper sets itself.
        GLClearBound(c.color, ColorT<float>(0, 0, 1, 1), c.depth);
        GLDisableScissor();
        const std::vector<uint8_t> pixels = framebuffer.readRGBA();
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), c.left);
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 4, pixels.end()), c.right);
        float depth[2] = {-1.0f, -1.0f};
        gl()->glReadPixels(0, 0, 2, 1, GL_DEPTH_COMPONENT, GL_FLOAT, depth);
        // A depth buffer may not hold 0.25 exactly, so depths are compared with a small tolerance.
        EXPECT_NEAR(depth[0], c.leftDepth, 1e-3);
        EXPECT_NEAR(depth[1], c.rightDepth, 1e-3);
    }
    gl()->glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(GLDrawStateTest, DrainingErrorsReportsThemOnceAndLeavesNone)
{
    // Starting from an empty error queue makes sure that the false expected below belongs to the
    // two invalid calls made here.
    ASSERT_TRUE(GLDrainErrors()) << "errors left by an earlier test";
    gl()->glEnable(0xFFFF);
    gl()->glBindTexture(0xFFFF, 0);
    EXPECT_FALSE(GLDrainErrors());
    // Asked of GL directly, so that the empty queue does not rest on the helper's own answer.
    EXPECT_EQ(gl()->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(GLDrainErrors());
}

TEST_F(GLDrawStateTest, UnbindingTexturesEmptiesTheUnitsAndSelectsUnitZero)
{
    GLTexture texture = CreateTexture(1, 1, true, nullptr);
    // Three units are filled but only two get unbound, so unit 2 keeping its texture shows that
    // the argument is a count, not a last index. The loop also leaves unit 2 active, so finding
    // unit 0 active afterwards is the helper's doing.
    for (GLenum unit = 0; unit < 3; ++unit) {
        gl()->glActiveTexture(GL_TEXTURE0 + unit);
        gl()->glBindTexture(GL_TEXTURE_2D, texture.id);
    }
    GLUnbindTextures(2);
    GLint active = 0;
    gl()->glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    const GLint expected[] = {0, 0, static_cast<GLint>(texture.id)};
    for (GLenum unit = 0; unit < 3; ++unit) {
        gl()->glActiveTexture(GL_TEXTURE0 + unit);
        GLint bound = -1;
        gl()->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, expected[unit]) << "unit " << unit;
        // Each unit is emptied once it has been checked, so that no binding is left for later
        // tests.
        gl()->glBindTexture(GL_TEXTURE_2D, 0);
    }
    gl()->glActiveTexture(GL_TEXTURE0);
    DeleteTexture(texture);
}

TEST_F(GLDrawStateTest, TheCurrentContextIsSeenOnlyOnItsOwnThread)
{
    EXPECT_TRUE(GLContextIsCurrent());
    bool elsewhere = true;
    // A GL context is current per thread, so the new thread has none. elsewhere starts as true, so
    // the test cannot pass unless the thread wrote to it, and join puts that write before the
    // check.
    std::thread([&elsewhere] { elsewhere = GLContextIsCurrent(); }).join();
    EXPECT_FALSE(elsewhere);
}
