/*
 * Draws a small source picture through the full-screen pass and compares the texels read back with
 * values computed on the CPU. The fixture holds the settings and a layer of the picture's size,
 * and its frame() puts a draw between the settings' before and after calls. The tests vary where
 * the pass draws: a caller's framebuffer, a caller's texture, a custom output or the destination
 * already on the stack. They also cover failed draws. Textures and framebuffers handed to the pass
 * stay the caller's, and the tests check that they outlive it.
 */
#include "gl/passes/FullScreenRenderPass.h"

#include "GLTestUtil.h"
#include "core/TimeUnit.h"
#include "core/corelog.h"
#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "runtime/RenderSettings.h"
#include "support/GLTestFixture.h"
#include "template/Config.h"
#include "tree/RenderLayer.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

namespace {

constexpr int kSize = 4;

// Premultiplied texel (x, y) of the source picture (rows bottom-up as GL stores them).
std::vector<unsigned char> texel(int x, int y, bool translucent)
{
    // A premultiplied colour may not exceed its alpha: the largest here is 3 * 30 = 90 against
    // 128. Red follows x and green follows y, so a mirrored or swapped axis changes the values.
    if (translucent) {
        return {static_cast<unsigned char>(x * 30), static_cast<unsigned char>(y * 30), 50, 128};
    }
    return {static_cast<unsigned char>(x * 60), static_cast<unsigned char>(y * 60), 100, 255};
}

// The pixels are uploaded the same way whether or not flipped is set; only the flag differs, so
// turning the picture over is left to the pass. The caller has to delete the texture.
std::shared_ptr<GLTexture> makeSource(bool translucent, bool flipped)
{
    std::vector<unsigned char> pixels;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const std::vector<unsigned char> t = texel(x, y, translucent);
            pixels.insert(pixels.end(), t.begin(), t.end());
        }
    }
    auto texture = std::make_shared<GLTexture>(CreateTexture(kSize, kSize, true, pixels.data()));
    texture->flipped = flipped;
    return texture;
}

// What the pass writes at (x, y): the source, flipped when asked, over the background.
std::vector<unsigned char> expected(int x, int y, bool translucent, bool flipped, const ColorT<float>& background)
{
    // When flipped, output row 0 takes source row 4 - 1 - 0 = 3.
    const std::vector<unsigned char> s = texel(x, flipped ? kSize - 1 - y : y, translucent);
    const float keep = 1.0f - s[3] / 255.0f;
    const float bg[4] = {background.r, background.g, background.b, background.a};
    std::vector<unsigned char> out(4);
    for (int c = 0; c < 4; ++c) {
        // Premultiplied source over background, rounded by adding 0.5 and capped so that the cast
        // stays in range. With alpha 128, keep is 127 / 255; a blue of 50 over full blue gives 50
        // + 127 + 0.5 = 177.5, cut to 177.
        out[c] = static_cast<unsigned char>(std::min(255.0f, s[c] + keep * bg[c] * 255.0f + 0.5f));
    }
    return out;
}

void expectOutput(const std::vector<unsigned char>& pixels, bool translucent, bool flipped,
    const ColorT<float>& background, const std::string& label)
{
    // A failed ASSERT leaves only this helper, which is enough to keep the loops from indexing a
    // short buffer; the calling test goes on.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kSize * kSize * 4)) << label;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const std::vector<unsigned char> want = expected(x, y, translucent, flipped, background);
            for (int c = 0; c < 4; ++c) {
                // Four bytes per texel, row after row: texel (1, 2) starts at (2 * 4 + 1) * 4 =
                // 36. One step of difference is allowed for rounding on the GPU.
                EXPECT_NEAR(pixels[(y * kSize + x) * 4 + c], want[c], 1)
                    << label << " at (" << x << ", " << y << ") channel " << c;
            }
        }
    }
}

class FullScreenPassTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        setLoggerLevel(3);
        settings = std::make_shared<GLGlobalSettings>(&config);
        layer = std::make_unique<RenderLayer>("main", kSize, kSize);
        layer->setGLGlobalSettings(settings);
    }
    void TearDown() override
    {
        layer.reset();
        settings.reset();
    }

    // One frame as the render manager runs it.
    bool frame(FullScreenRenderPass& pass, const std::shared_ptr<GLTexture>& texture)
    {
        settings->updateBeforeDraw(TimeUnit());
        // The result is kept instead of returned at once, so that updateAfterDraw also runs after
        // a failed draw and each frame that was opened is closed.
        const bool drawn = pass.draw(texture, TimeUnit());
        settings->updateAfterDraw(TimeUnit());
        return drawn;
    }

    // Declared before settings, which is built with its address, so it is destroyed after them.
    Config config;
    std::shared_ptr<GLGlobalSettings> settings;
    std::unique_ptr<RenderLayer> layer;
};

} // namespace

TEST_F(FullScreenPassTest, DrawsIntoACallerFramebufferFlippedAndNotOverTheBackground)
{
    const ColorT<float> blue(0.0f, 0.0f, 1.0f, 1.0f);
    // The pass's flip and the texture's flag cancel each other out: flippedOutput is true exactly
    // when one of the two is set. The translucent cases have a visible background, because an
    // opaque source would hide it.
    const struct {
        bool passFlip;
        bool textureFlipped;
        bool translucent;
        ColorT<float> background;
        bool flippedOutput;
    } cases[] = {
        {false, false, false, ColorT<float>(), false},
        {true, false, false, ColorT<float>(), true},
        {false, true, false, ColorT<float>(), true},
        {true, true, false, ColorT<float>(), false},
        {false, false, true, blue, false},
        {true, false, true, ColorT<float>(0.5f, 0.25f, 0.0f, 0.5f), true},
    };
    for (const auto& c : cases) {
        nqtest::TestFramebuffer target(kSize, kSize);
        auto source = makeSource(c.translucent, c.textureFlipped);
        {
            // The inner block ends the pass before the pixels are read, so the glIsFramebuffer
            // check below also covers what its destructor does.
            FullScreenRenderPass pass(layer.get(), c.passFlip, 0, static_cast<int>(target.fbo()));
            pass.buildShader();
            pass.setBackgroundColor(c.background);
            ASSERT_TRUE(frame(pass, source));
            ASSERT_TRUE(pass.getDestination());
            EXPECT_TRUE(pass.getDestination()->wrapped());
            EXPECT_EQ(settings->frameBufferManager()->depth(), 0u) << "the destination was popped again";
        }
        const std::string label = std::string("flip ") + (c.passFlip ? "1" : "0") + " flipped "
            + (c.textureFlipped ? "1" : "0") + (c.translucent ? " translucent" : "");
        expectOutput(target.readRGBA(), c.translucent, c.flippedOutput, c.background, label);
        EXPECT_TRUE(gl()->glIsFramebuffer(target.fbo())) << "the caller's framebuffer is never deleted";
        DeleteTexture(*source);
    }
}

TEST_F(FullScreenPassTest, DrawsIntoACallerTextureAndLeavesItsName)
{
    GLuint callerTexture = 0;
    gl()->glGenTextures(1, &callerTexture);
    gl()->glBindTexture(GL_TEXTURE_2D, callerTexture);
    gl()->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl()->glBindTexture(GL_TEXTURE_2D, 0);
    const ColorT<float> grey(0.5f, 0.5f, 0.5f, 1.0f);
    auto source = makeSource(true, false);
    // The second pass finds the first one's picture in the texture. The source is translucent, so
    // leftovers would shine through and miss the expected values unless the background replaced
    // them first.
    for (bool flip : {false, true}) {
        FullScreenRenderPass pass(layer.get(), flip, callerTexture, -1);
        pass.buildShader();
        pass.setBackgroundColor(grey);
        EXPECT_TRUE(pass.useCustomOutputDestination());
        ASSERT_TRUE(frame(pass, source));
        ASSERT_TRUE(pass.getOutputTexture());
        EXPECT_EQ(pass.getOutputTexture()->id, callerTexture);
        expectOutput(
            gltest::readTexture(callerTexture, kSize, kSize), true, flip, grey, flip ? "texture, flipped" : "texture");
    }
    // Settings and layer are dropped before the check, so that a delete made only on their release
    // would be noticed too. TearDown resets both pointers again, which does nothing when they are
    // empty.
    settings.reset();
    layer.reset();
    EXPECT_TRUE(gl()->glIsTexture(callerTexture)) << "the caller's texture is never deleted";
    gl()->glDeleteTextures(1, &callerTexture);
    DeleteTexture(*source);
}

TEST_F(FullScreenPassTest, JustCopyReproducesTheTextureExactly)
{
    GLTexture target = CreateTexture(kSize, kSize, true, nullptr);
    auto output = std::make_shared<GLTexture>(target);
    auto source = makeSource(true, false);
    FullScreenRenderPass pass(layer.get(), false, 0, -1);
    pass.buildShader();
    pass.setCustomOutput(output);
    pass.setJustCopy(true);
    // Blending over this red would add 127 to the red channel and lift alpha from 128 to 255, so a
    // copy that still used the background would fail the comparison.
    pass.setBackgroundColor(ColorT<float>(1, 0, 0, 1));
    ASSERT_TRUE(frame(pass, source));
    expectOutput(gltest::readTexture(target.id, kSize, kSize), true, false, ColorT<float>(), "just copy");
    DeleteTexture(*source);
    DeleteTexture(target);
}

TEST_F(FullScreenPassTest, CustomOutputTakesTheScaledSizeAndCanBeRedirected)
{
    // With a ratio of 0.5 the 8 x 8 layer below gives an output of 8 * 0.5 = 4 texels a side, the
    // size of the textures used here. The settings are built anew once the ratio is set.
    config.getSettings()->setResolutionRatio(0.5f);
    settings = std::make_shared<GLGlobalSettings>(&config);
    RenderLayer big("main", 2 * kSize, 2 * kSize);
    big.setGLGlobalSettings(settings);

    // 7 is just a name to carry through: this pass never draws, so no such texture has to exist.
    FullScreenRenderPass named(&big, false, 7, -1);
    EXPECT_TRUE(named.useCustomOutputDestination());
    ASSERT_TRUE(named.getOutputTexture());
    EXPECT_EQ(named.getOutputTexture()->id, 7u);
    EXPECT_EQ(named.getOutputTexture()->width, 2 * kSize);
    EXPECT_EQ(named.getOutputTexture()->pool(), nullptr);
    // The output starts with the layer's full size of 8 and takes the scaled size of 4 when a
    // frame is prepared.
    named.prepareForFrame(TimeUnit());
    EXPECT_EQ(named.getOutputTexture()->width, kSize);
    EXPECT_EQ(named.getOutputTexture()->height, kSize);

    GLTexture first = CreateTexture(kSize, kSize, true, nullptr);
    GLTexture second = CreateTexture(kSize, kSize, true, nullptr);
    auto source = makeSource(false, false);
    FullScreenRenderPass pass(&big, false, first.id, -1);
    pass.buildShader();
    ASSERT_TRUE(frame(pass, source));
    // Holding a reference keeps the object alive, so a new destination could not turn up at the
    // same address and pass the comparison below.
    const std::shared_ptr<GLRenderDestination> destination = pass.getDestination();
    ASSERT_TRUE(destination);
    // Only the output is exchanged between the two frames; the destination made for the first
    // texture has to draw into the second one from the next frame on.
    pass.setCustomOutput(std::make_shared<GLTexture>(second));
    ASSERT_TRUE(frame(pass, source));
    EXPECT_EQ(pass.getDestination(), destination) << "the destination is kept";
    EXPECT_EQ(pass.getOutputTexture()->id, second.id);
    expectOutput(gltest::readTexture(second.id, kSize, kSize), false, false, ColorT<float>(), "redirected");

    pass.unprepare();
    EXPECT_EQ(pass.getDestination(), nullptr);
    EXPECT_EQ(pass.getOutputTexture()->id, second.id) << "the custom output stays";
    DeleteTexture(*source);
    DeleteTexture(first);
    DeleteTexture(second);
}

TEST_F(FullScreenPassTest, DrawToCurrentDestinationPushesNothing)
{
    GLTexture target = CreateTexture(kSize, kSize, true, nullptr);
    GLTexture other = CreateTexture(kSize, kSize, true, nullptr);
    auto current = std::make_shared<GLRenderDestination>(std::make_shared<GLTexture>(target));
    auto source = makeSource(false, true);
    // The pass is given an output of its own, which drawToCurrentDestination has to override. The
    // source is flagged as flipped while the pass does not flip, so a flipped picture is expected
    // in target.
    FullScreenRenderPass pass(layer.get(), false, other.id, -1);
    pass.buildShader();
    settings->frameBufferManager()->pushDestination(current);
    pass.drawToCurrentDestination = true;
    ASSERT_TRUE(frame(pass, source));
    pass.drawToCurrentDestination = false;
    // The test pushed this destination itself, so finding it still on top shows that the pass left
    // the stack balanced.
    EXPECT_EQ(settings->frameBufferManager()->currentDestination(), current);
    EXPECT_EQ(pass.getDestination(), nullptr) << "no destination of its own was made";
    expectOutput(gltest::readTexture(target.id, kSize, kSize), false, true, ColorT<float>(), "current");
    settings->frameBufferManager()->popDestination();

    // Without a custom output or framebuffer the pass always draws into the current destination.
    FullScreenRenderPass plain(layer.get(), false, 0, -1);
    settings->frameBufferManager()->pushDestination(current);
    // plain never calls buildShader; it draws with the program that pass registered in the
    // settings they share.
    ASSERT_TRUE(frame(plain, makeSource(false, false)));
    EXPECT_EQ(plain.getDestination(), nullptr);
    expectOutput(gltest::readTexture(target.id, kSize, kSize), false, false, ColorT<float>(), "plain");
    settings->frameBufferManager()->popDestination();
    DeleteTexture(*source);
    DeleteTexture(target);
    DeleteTexture(other);
}

TEST_F(FullScreenPassTest, FailuresReturnFalseAndLeaveTheTargetUntouched)
{
    nqtest::TestFramebuffer target(kSize, kSize);
    auto fill = [&] {
        target.bind();
        // The source's green stops at 3 * 60 = 180, so a drawn texel cannot pass for this solid
        // green.
        gl()->glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        gl()->glClear(GL_COLOR_BUFFER_BIT);
    };
    auto untouched = [&](const char* label) {
        const std::vector<uint8_t> pixels = target.readRGBA();
        for (size_t i = 0; i < pixels.size(); i += 4) {
            ASSERT_EQ(pixels[i + 1], 255) << label;
            ASSERT_EQ(pixels[i], 0) << label;
        }
    };
    auto source = makeSource(false, false);

    fill();
    // buildShader is left out on purpose. This case has to come first, because programs are
    // registered in the settings shared by the passes of this test, and a later registration would
    // let the draw succeed.
    FullScreenRenderPass unregistered(layer.get(), false, 0, static_cast<int>(target.fbo()));
    std::string log = nqtest::captureLog([&] { EXPECT_FALSE(frame(unregistered, source)); });
    EXPECT_NE(log.find("JX_Full_Screen_Pass: program not registered"), std::string::npos) << log;
    EXPECT_FALSE(frame(unregistered, nullptr));
    untouched("not registered");

    // A program that does not compile: the draw fails visibly, with the compiler's log.
    GLShaderProperty broken;
    // The vertex shader is the pass's own, so the compile error can come only from the fragment
    // shader, which samples a name it never declares.
    broken.vertex = FullScreenRenderPass::kVertexShader;
    broken.fragment = "void main() { gl_FragColor = texture2D(missing, vec2(0.0)); }\n";
    settings->shaderManager()->addShader(FullScreenRenderPass::kMatchName, broken);
    FullScreenRenderPass pass(layer.get(), false, 0, static_cast<int>(target.fbo()));
    pass.buildShader(); // the broken registration came first and stays
    fill();
    log = nqtest::captureLog([&] { EXPECT_FALSE(frame(pass, source)); });
    EXPECT_NE(log.find("Shader fragment error:"), std::string::npos) << log;
    EXPECT_FALSE(frame(pass, source)) << "and again on the next frame";
    untouched("broken program");

    FullScreenRenderPass orphan(nullptr, false, 0, static_cast<int>(target.fbo()));
    // draw is called directly here, outside frame(). The captured log is not compared; what counts
    // is the false result and the untouched target.
    nqtest::captureLog([&] { EXPECT_FALSE(orphan.draw(source, TimeUnit())); });
    untouched("no layer");
    DeleteTexture(*source);
}

TEST_F(FullScreenPassTest, OutputFramebufferZeroIsTheContextsDefault)
{
    // 0 counts as a framebuffer given by the caller, unlike the -1 that the other tests pass for
    // none, so the pass makes a destination for it.
    FullScreenRenderPass pass(layer.get(), false, 0, 0);
    pass.buildShader();
    auto source = makeSource(false, false);
    ASSERT_TRUE(frame(pass, source));
    ASSERT_TRUE(pass.getDestination());
    EXPECT_EQ(pass.getDestination()->framebuffer(), 0u);
    EXPECT_EQ(pass.getDestination()->width(), kSize);
    GLint bound = -1;
    gl()->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // The destination keeps the 0 it was given, while GL reports the name of the context's default
    // framebuffer object, which may be another number.
    EXPECT_EQ(static_cast<GLuint>(bound), QOpenGLContext::currentContext()->defaultFramebufferObject());
    DeleteTexture(*source);
}
