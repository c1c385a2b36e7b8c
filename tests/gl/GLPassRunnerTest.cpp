/*
 * Draws small passes through GLPassRunner and compares the resulting pixels with computed ones.
 * The fixture builds settings, a 4 x 2 target texture and a destination on the frame-buffer stack,
 * and registers the programs that passes refer to by name. A pass without an output lands in the
 * target, which result() reads back; picture() gives both the bytes of the input textures and the
 * expected values. Registered names belong to the shader manager of one settings object, so a test
 * that draws with other settings registers and pushes there as well. Pushes and pops of the
 * destination have to balance.
 */
#include "gl/GLPassRunner.h"

#include "GLTestUtil.h"
#include "core/TimeUnit.h"
#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "support/GLTestFixture.h"

using namespace NQVideoEngine::Core;

namespace {

// The tests count on this size: the drawn tables below have eight entries in rows of four, and the
// strip test takes columns 0 and 1 as the left half.
constexpr int kWidth = 4;
constexpr int kHeight = 2;

// The sampled texel times gain plus offset.
const char* const kScaleFragment = "varying vec2 textureCoords;\n"
                                   "uniform sampler2D source;\n"
                                   "uniform float gain;\n"
                                   "uniform vec4 offset;\n"
                                   "void main()\n"
                                   "{\n"
                                   "    gl_FragColor = texture2D(source, textureCoords) * gain + offset;\n"
                                   "}\n";

// The texel mirrored left to right, read through the uv varying.
const char* const kMirrorFragment = "varying vec2 uv;\n"
                                    "uniform sampler2D source;\n"
                                    "void main()\n"
                                    "{\n"
                                    "    gl_FragColor = texture2D(source, vec2(1.0 - uv.x, uv.y));\n"
                                    "}\n";

const char* const kColorFragment = "uniform vec4 color;\n"
                                   "void main()\n"
                                   "{\n"
                                   "    gl_FragColor = color;\n"
                                   "}\n";

// Settings of one template with a 4 x 2 texture destination on the frame-buffer stack.
class GLPassRunnerTest : public nqtest::GLTest {
protected:
    void SetUp() override
    {
        // The base class comes first because the GL work below needs a current context.
        nqtest::GLTest::SetUp();
        settings = std::make_shared<GLGlobalSettings>(nullptr);
        settings->updateBeforeDraw(time);
        target = std::make_shared<GLTexture>(CreateTexture(kWidth, kHeight, true, nullptr));
        destination = std::make_shared<GLRenderDestination>(target);
        // Passes without an output of their own draw into the destination on top of this stack.
        settings->frameBufferManager()->pushDestination(destination);
        GLPassRunner::RegisterProgram(*settings->shaderManager(), "scale", kScaleFragment);
        GLPassRunner::RegisterProgram(*settings->shaderManager(), "mirror", kMirrorFragment);
        GLPassRunner::RegisterProgram(*settings->shaderManager(), "color", kColorFragment);
    }

    void TearDown() override
    {
        // GL objects go while the context is still current and the settings are still alive, and
        // the frame is closed last.
        runner.release();
        settings->frameBufferManager()->popDestination();
        for (const auto& texture : uploaded) {
            DeleteTexture(*texture);
        }
        DeleteTexture(*target);
        settings->updateAfterDraw(time);
    }

    // A texture of 4 x 2 distinct opaque pixels in GL row order, flagged flipped when asked.
    std::shared_ptr<GLTexture> upload(bool flipped)
    {
        std::vector<unsigned char> bytes = picture();
        auto texture = std::make_shared<GLTexture>(CreateTexture(kWidth, kHeight, true, bytes.data()));
        texture->flipped = flipped;
        // Kept here so that TearDown can delete the GL texture, which outlives the test's own
        // pointer.
        uploaded.push_back(texture);
        return texture;
    }

    // Red grows with x, green with y and blue falls with x, so a swapped or mirrored picture can't
    // match. Pixel (3, 1), for example, is {120, 100, 170, 255}.
    static std::vector<unsigned char> picture()
    {
        std::vector<unsigned char> bytes;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                bytes.insert(bytes.end(),
                    {static_cast<unsigned char>(40 * x), static_cast<unsigned char>(100 * y),
                        static_cast<unsigned char>(200 - 10 * x), 255});
            }
        }
        return bytes;
    }

    // The pixel (x, y) of bytes in GL row order.
    static std::vector<int> pixel(const std::vector<unsigned char>& bytes, int x, int y)
    {
        // For (2, 1) the index is (1 * 4 + 2) * 4 = 24.
        const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        return {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
    }

    std::vector<unsigned char> result() const { return gltest::readTexture(target->id, kWidth, kHeight); }

    // Clears the current destination to the colour, which gives later checks a known background.
    void fillTarget(const ColorT<float>& color) { settings->frameBufferManager()->useCurrentDestination(true, color); }

    TimeUnit time{0.0, 30.0};
    std::shared_ptr<GLGlobalSettings> settings;
    std::shared_ptr<GLTexture> target;
    std::shared_ptr<GLRenderDestination> destination;
    std::vector<std::shared_ptr<GLTexture>> uploaded;
    GLPassRunner runner;
};

TEST_F(GLPassRunnerTest, RegisteredProgramTakesItsInputValuesAndCallbackUniforms)
{
    std::shared_ptr<GLTexture> input = upload(false);
    GLPass pass;
    pass.program = "scale";
    pass.inputs = {GLPassInput("source", input)};
    // Gain halves the alpha too: 1.0 * 0.5 plus the offset's 0.5 is 1.0 again, so the alpha check
    // fails unless both the value and the callback uniform arrive.
    pass.values = {GLPassValue::Float("gain", 0.5f)};
    pass.uniforms = [](GLShader& shader) { shader.setUniform4f("offset", 0.0f, 0.0f, 0.0f, 0.5f); };
    ASSERT_TRUE(runner.draw(settings.get(), pass));

    const std::vector<unsigned char> want = picture();
    const std::vector<unsigned char> got = result();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::vector<int> w = pixel(want, x, y);
            const std::vector<int> g = pixel(got, x, y);
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(g[c], w[c] / 2, 1) << x << "," << y << " channel " << c;
            }
            EXPECT_EQ(g[3], 255) << x << "," << y;
        }
    }
    // Registering the name again keeps the first program.
    GLPassRunner::RegisterProgram(*settings->shaderManager(), "scale", kColorFragment);
    EXPECT_EQ(settings->shaderManager()->getShader("scale")->fragmentSource(), kScaleFragment);
}

// Two mirrors through a pooled intermediate give the input back upright, whichever way the input is stored;
// the intermediate is back in the pool once the run's pointer to it goes.
TEST_F(GLPassRunnerTest, PassesChainThroughAPooledIntermediateThatReturnsToThePool)
{
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped input" : "upright input");
        std::shared_ptr<GLTexture> input = upload(flipped);
        // Taken after the upload, so the count differs just by what the block below takes from the
        // pool.
        const size_t inUse = settings->textureManager()->inUseCount();
        {
            std::shared_ptr<GLTexture> middle = GLPassRunner::Texture(settings.get(), kWidth, kHeight);
            ASSERT_TRUE(middle);
            EXPECT_EQ(settings->textureManager()->inUseCount(), inUse + 1);
            // The passes hold the intermediate as well, so they're declared in this block too and
            // give up their pointers at its end.
            GLPass first;
            first.program = "mirror";
            first.inputs = {GLPassInput("source", input)};
            first.output = middle;
            GLPass second;
            second.program = "mirror";
            // No output is set here, so this pass draws into the fixture's target.
            second.inputs = {GLPassInput("source", middle)};
            ASSERT_TRUE(runner.run(settings.get(), {first, second}));
            EXPECT_EQ(destination->texture(), target) << "the output is detached after its pass";
        }
        EXPECT_EQ(settings->textureManager()->inUseCount(), inUse);

        const std::vector<unsigned char> want = picture();
        const std::vector<unsigned char> got = result();
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // The two horizontal mirrors cancel out and the rows alone can differ: for a
                // flipped input, pixel (0, 0) must equal picture pixel (0, 1), which is {0, 100,
                // 200, 255}.
                EXPECT_EQ(pixel(got, x, y), pixel(want, x, flipped ? kHeight - 1 - y : y)) << x << "," << y;
            }
        }
    }
}

// The flipping quad stage turns a flipped input upright, the plain one hands the stored coordinates on; both
// write the textureCoords and the uv varyings, and the flipping one also builds adapted to GLSL 3.
TEST_F(GLPassRunnerTest, QuadStagesFlipOrPassTheCoordinatesToBothVaryings)
{
    struct Case {
        const char* name;
        const char* vertex;
        GLShaderType type;
        const char* varying;
        bool flips;
    };
    const Case cases[] = {
        {"flipping, textureCoords", GLPassRunner::kQuadVertex, GLShaderTypeES2, "textureCoords", true},
        {"flipping, uv", GLPassRunner::kQuadVertex, GLShaderTypeES2, "uv", true},
        {"flipping as GLSL 3", GLPassRunner::kQuadVertex, GLShaderTypeES2AsGLSL3, "textureCoords", true},
        {"plain, textureCoords", GLPassRunner::kPlainQuadVertex, GLShaderTypeES2, "textureCoords", false},
        {"plain, uv", GLPassRunner::kPlainQuadVertex, GLShaderTypeES2, "uv", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string v = c.varying;
        // The fragment is assembled around the varying's name; QuadProgram supplies a property
        // whose vertex source and type the case then replaces.
        GLShaderProperty property = GLPassRunner::QuadProgram("varying vec2 " + v
            + ";\n"
              "uniform sampler2D source;\n"
              "void main()\n"
              "{\n"
              "    gl_FragColor = texture2D(source, "
            + v + ");\n}\n");
        property.vertex = c.vertex;
        property.type = c.type;
        // A name of its own for every case, as registering a name twice keeps the first program
        // and later cases would silently test that one.
        const std::string name = std::string("copy ") + c.name;
        GLPassRunner::RegisterProgram(*settings->shaderManager(), name, property);
        for (bool flipped : {false, true}) {
            SCOPED_TRACE(flipped ? "flipped input" : "upright input");
            GLPass pass;
            pass.program = name;
            pass.inputs = {GLPassInput("source", upload(flipped))};
            ASSERT_TRUE(runner.draw(settings.get(), pass));
            // Rows change places in one combination alone: a flipped input drawn with a flipping
            // stage. The plain stage shows the stored rows, whatever the flag says.
            const bool mirrored = flipped && c.flips;
            const std::vector<unsigned char> want = picture();
            const std::vector<unsigned char> got = result();
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    EXPECT_EQ(pixel(got, x, y), pixel(want, x, mirrored ? kHeight - 1 - y : y)) << x << "," << y;
                }
            }
        }
    }
}

// The clip limits the drawing, size limits the drawn area, clearing covers the whole output or nothing.
TEST_F(GLPassRunnerTest, ClipAndSizeLimitTheDrawingAndClearCoversTheWholeOutput)
{
    struct Case {
        const char* label;
        // x, y, width, height: (1, 1, 2, 1) covers columns 1 and 2 of row 1, which are entries 5
        // and 6 of drawn. An empty rectangle sets no limit.
        RectT<int> clip;
        // Counts from the lower-left corner: (2, 1) leaves entries 0 and 1. Zero by zero means the
        // whole output.
        Vec2i size;
        bool clear;
        std::vector<bool> drawn; // per pixel, GL row order
    };
    const Case cases[] = {
        {"clip", RectT<int>(1, 1, 2, 1), Vec2i(0, 0), true, {0, 0, 0, 0, 0, 1, 1, 0}},
        {"clip kept", RectT<int>(1, 1, 2, 1), Vec2i(0, 0), false, {0, 0, 0, 0, 0, 1, 1, 0}},
        {"size", RectT<int>(), Vec2i(2, 1), true, {1, 1, 0, 0, 0, 0, 0, 0}},
        {"whole", RectT<int>(), Vec2i(0, 0), true, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Blue beforehand, so an uncleared pixel can be told from a cleared one.
        fillTarget(ColorT<float>(0.0f, 0.0f, 1.0f, 1.0f));
        GLPass pass;
        pass.program = "color";
        pass.values = {GLPassValue::Color("color", ColorT<float>(1.0f, 0.0f, 0.0f, 1.0f))};
        pass.clip = c.clip;
        pass.size = c.size;
        pass.clear = c.clear;
        ASSERT_TRUE(runner.draw(settings.get(), pass));
        const std::vector<unsigned char> got = result();
        for (int i = 0; i < kWidth * kHeight; ++i) {
            const std::vector<int> background
                = c.clear ? std::vector<int>{0, 0, 0, 0} : std::vector<int>{0, 0, 255, 255};
            const std::vector<int> want
                = c.drawn[static_cast<size_t>(i)] ? std::vector<int>{255, 0, 0, 255} : background;
            EXPECT_EQ(pixel(got, i % kWidth, i / kWidth), want) << "pixel " << i;
        }
        // glClear obeys the scissor box, so one left enabled would cut short the next case's fill.
        EXPECT_FALSE(Driver::GL()->glIsEnabled(GL_SCISSOR_TEST));
    }
}

// Own vertices and blending: a half-transparent strip over the left half blends over what the output holds.
TEST_F(GLPassRunnerTest, OwnGeometryDrawsWhereItsVerticesLieAndBlendsWhenAsked)
{
    fillTarget(ColorT<float>(0.0f, 0.0f, 1.0f, 1.0f));
    GLPassGeometry strip;
    strip.mode = GL_TRIANGLE_STRIP;
    strip.floatsPerVertex = 2;
    strip.attributes = {{0, 2, 0}};
    // x runs from -1 to 0, which covers columns 0 and 1 of the four; y spans the full height.
    strip.vertices = {-1.0f, -1.0f, 0.0f, -1.0f, -1.0f, 1.0f, 0.0f, 1.0f};
    GLPass pass;
    pass.program = "color";
    // Premultiplied half-transparent red. Under a blend of ONE and ONE_MINUS_SRC_ALPHA the result
    // is red 0.5 + 0 * 0.5 and blue 0 + 1 * 0.5, hence 128 for both.
    pass.values = {GLPassValue::Color("color", ColorT<float>(0.5f, 0.0f, 0.0f, 0.5f))};
    // The pass keeps a pointer, so the strip has to live until draw returns.
    pass.geometry = &strip;
    pass.clear = false;
    pass.blend = true;
    ASSERT_TRUE(runner.draw(settings.get(), pass));
    EXPECT_FALSE(settings->blendEnabled()) << "blending is switched back off";
    const std::vector<unsigned char> got = result();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::vector<int> g = pixel(got, x, y);
            if (x < 2) {
                EXPECT_NEAR(g[0], 128, 1);
                EXPECT_NEAR(g[2], 128, 1);
            } else {
                EXPECT_EQ(g, (std::vector<int>{0, 0, 255, 255}));
            }
        }
    }
}

// A pass without a program that builds, or with an output but no destination to attach it to, draws nothing.
TEST_F(GLPassRunnerTest, PassThatCannotDrawLeavesTheOutputUntouched)
{
    // The undeclared name keeps the fragment from compiling, which shows up as a failed draw.
    GLPassRunner::RegisterProgram(*settings->shaderManager(), "broken", "void main() { gl_FragColor = nothing; }\n");
    fillTarget(ColorT<float>(0.0f, 1.0f, 0.0f, 1.0f));
    const std::vector<unsigned char> before = result();

    GLPass unknown;
    unknown.program = "no such program";
    const std::string log = nqtest::captureLog([&] { EXPECT_FALSE(runner.draw(settings.get(), unknown)); });
    EXPECT_NE(log.find("pass program no such program is not registered"), std::string::npos) << log;
    GLPass broken;
    broken.program = "broken";
    nqtest::captureLog([&] { EXPECT_FALSE(runner.draw(settings.get(), broken)); });
    GLPass color;
    color.program = "color";
    // Had the run gone on, the colour pass with its unset uniform would have replaced the green,
    // and the comparison with before would fail.
    EXPECT_FALSE(runner.run(settings.get(), {broken, color})) << "a run stops at the failing pass";
    EXPECT_FALSE(runner.draw(static_cast<GLGlobalSettings*>(nullptr), color));
    EXPECT_EQ(result(), before);

    // With the stack empty, the pass's own texture has nothing to be attached to. The destination
    // goes back afterwards, because TearDown pops it.
    settings->frameBufferManager()->popDestination();
    GLPass detached = color;
    detached.output = GLPassRunner::Texture(settings.get(), kWidth, kHeight);
    EXPECT_FALSE(runner.draw(settings.get(), detached));
    settings->frameBufferManager()->pushDestination(destination);
    EXPECT_EQ(result(), before);
}

// One runner drawing for two templates takes each template's own program of the name.
TEST_F(GLPassRunnerTest, ProgramsAreTakenFromTheSettingsOfEachDraw)
{
    GLPass pass;
    pass.program = "color";
    pass.values = {GLPassValue::Color("color", ColorT<float>(1.0f, 0.0f, 0.0f, 1.0f))};
    ASSERT_TRUE(runner.draw(settings.get(), pass));
    EXPECT_EQ(pixel(result(), 0, 0), (std::vector<int>{255, 0, 0, 255}));

    auto other = std::make_shared<GLGlobalSettings>(nullptr);
    other->updateBeforeDraw(time);
    // Same name, other source: this fragment has no colour uniform, and the pass's value for it
    // must not make the draw fail.
    GLPassRunner::RegisterProgram(
        *other->shaderManager(), "color", "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n");
    // One destination sits on both stacks, so both settings draw into the same target and a single
    // result() shows who drew last.
    other->frameBufferManager()->pushDestination(destination);
    ASSERT_TRUE(runner.draw(other.get(), pass));
    EXPECT_EQ(pixel(result(), 0, 0), (std::vector<int>{0, 255, 0, 255}));
    // Going back shows that the runner didn't simply keep the program it used last.
    ASSERT_TRUE(runner.draw(settings.get(), pass));
    EXPECT_EQ(pixel(result(), 0, 0), (std::vector<int>{255, 0, 0, 255}));
    // TearDown knows just the fixture's settings, so this stack and frame are closed here.
    other->frameBufferManager()->popDestination();
    other->updateAfterDraw(time);
}

} // namespace
