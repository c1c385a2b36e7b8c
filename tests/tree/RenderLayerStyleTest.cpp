/*
 * Exercises layer styles from registration to pixels. TestStyle is a small style that the registry
 * creates and clones by its enable key, and whose shader comes from a cache keyed by that key and
 * the blend mode. The first two tests compare objects and need no GL context, while the last two
 * use the GLTest fixture to build real programs. In the drawing test the layer texture is set
 * first, a destination is pushed, the style draws into it, and the target is read back through a
 * temporary framebuffer.
 */
#include "tree/RenderLayerStyle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "support/GLTestFixture.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderLayerStyleManager.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

namespace {

// Positions are already clip coordinates, so the style has no matrix to set; the content sampler
// is its only uniform.
const char* const kVertex = "attribute vec2 position;\n"
                            "attribute vec2 inCoords;\n"
                            "varying vec2 coords;\n"
                            "void main()\n"
                            "{\n"
                            "    gl_Position = vec4(position, 0.0, 1.0);\n"
                            "    coords = inCoords;\n"
                            "}\n";
// The layer content with red and blue swapped.
const char* const kFragment = "varying vec2 coords;\n"
                              "uniform sampler2D content;\n"
                              "void main()\n"
                              "{\n"
                              "    gl_FragColor = texture2D(content, coords).bgra;\n"
                              "}\n";

// A style with one stream that draws its layer content, red and blue swapped, through its program.
class TestStyle : public RenderLayerStyle {
public:
    // Serves both as the registry key and as the match name of the style's root stream, so the two
    // stay equal.
    static constexpr const char* kKey = "Test/enabled";

    // The base is constructed before the members, so rootStream() already exists when the size
    // stream is added to it. The 5 is the value styleType() reports.
    explicit TestStyle(RenderAVLayer* layer, const std::string& key = kKey)
        : RenderLayerStyle(layer, key, 5)
        , size(rootStream()->addKeyframeStream("Test/size", "Size", PropertyValue::kOneD))
    {
    }
    // The stream is copied into this style's own root; copying the pointer would leave both styles
    // editing one stream. The blend mode and build counter are not carried over and start again at
    // their defaults.
    TestStyle(const TestStyle& other)
        : RenderLayerStyle(other)
        , size(rootStream()->addKeyframeStreamByCopy(other.size))
    {
    }

    using RenderLayerStyle::buildProgram;
    using RenderLayerStyle::programKey;

    // Asks for the program of the current mode. The lambda runs only if neither the style's
    // current program nor the shader manager can supply it, so the counter tells a real build from
    // a reuse.
    std::shared_ptr<GLShader> program()
    {
        return programFor(mode, [this] {
            // Counted before building, so a failed attempt is included.
            ++built;
            return buildProgram(mode, kVertex, kFragment, false);
        });
    }

    // Ignores both arguments and samples the texture given through setLayerTexture. The checks
    // short-circuit in order, so the destination is not cleared when the program or the content is
    // absent.
    bool drawSelf(const std::shared_ptr<GLTexture>&, const TimeUnit&) override
    {
        std::shared_ptr<GLShader> shader = program();
        if (!shader || !layerTexture() || !clearCurrentDestination() || !shader->useProgram()) {
            return false;
        }
        // Set after useProgram because GL applies uniform values to the program in use.
        shader->setUniformTexture("content", GL_TEXTURE_2D, static_cast<int>(layerTexture()->id), 0);
        // The result is kept so that the program is released whether or not the quad was drawn.
        const bool drew = drawQuad(*shader);
        shader->unuseProgram();
        return drew;
    }

    BlendMode mode = BlendNormal;
    int built = 0;
    std::shared_ptr<KeyframeStream> size;
};

void registerTestStyle()
{
    RenderLayerStyleManager::registerLayerStyle(
        TestStyle::kKey, [](RenderAVLayer* layer) -> RenderLayerStyle* { return new TestStyle(layer); },
        [](RenderLayerStyle* source, RenderAVLayer* layer) -> RenderLayerStyle* {
            // The cast relies on this function being registered under kKey, the key TestStyle
            // gives its root stream by default. A different class using that key would be cast
            // wrongly.
            auto* copy = new TestStyle(*static_cast<TestStyle*>(source));
            copy->setParent(layer);
            return copy;
        });
}

} // namespace

TEST(RenderLayerStyleTest, RegistryCreatesAndClonesByEnableKey)
{
    registerTestStyle();
    RenderAVLayer layer("layer", 4, 4);
    std::unique_ptr<RenderLayerStyle> made(RenderLayerStyleManager::createLayerStyle(TestStyle::kKey, &layer));
    ASSERT_TRUE(dynamic_cast<TestStyle*>(made.get()));
    EXPECT_EQ(made->rootStream()->matchName(), TestStyle::kKey);
    EXPECT_EQ(made->styleType(), 5u);
    EXPECT_EQ(made->parent(), &layer);
    EXPECT_EQ(made->width(false), 4) << "a style follows its layer's size";
    // "Test/Enabled" differs from the registered key in one capital letter, so the lookup has to
    // be case sensitive.
    for (const char* key : {"", "Test/Enabled", "solidFill/unknown"}) {
        EXPECT_EQ(RenderLayerStyleManager::createLayerStyle(key, &layer), nullptr) << '"' << key << '"';
    }

    static_cast<TestStyle*>(made.get())->size->addKeyframe(0, PropertyValue(2.0), kInterpolatorLinear);
    static_cast<TestStyle*>(made.get())->size->addKeyframe(100, PropertyValue(4.0), kInterpolatorLinear);
    // These textures hold no GL image; only their pointers are compared, which is why no context
    // is needed.
    auto content = std::make_shared<GLTexture>();
    auto backdrop = std::make_shared<GLTexture>();
    made->setLayerTexture(content, backdrop);
    RenderAVLayer other("other", 4, 4);
    std::unique_ptr<RenderLayerStyle> clone(RenderLayerStyleManager::cloneLayerStyle(made.get(), &other));
    auto* copy = dynamic_cast<TestStyle*>(clone.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parent(), &other);
    EXPECT_EQ(copy->styleType(), 5u);
    EXPECT_EQ(copy->rootStream()->matchName(), TestStyle::kKey);
    EXPECT_EQ(copy->layerTexture(), content) << "the copy shares the textures";
    EXPECT_EQ(copy->backdropTexture(), backdrop);
    // The copy must own a separate stream with the same two keys, and its size member must be the
    // very stream found in its own root.
    ASSERT_NE(copy->size, static_cast<TestStyle*>(made.get())->size);
    EXPECT_EQ(copy->size->keyframeSize(), 2u);
    EXPECT_EQ(copy->rootStream()->stream("Test/size"), copy->size);

    // The object is a real TestStyle, but cloning goes by key and this key has no entry. A null
    // source gives null as well.
    TestStyle unregistered(&layer, "solidFill/unknown");
    EXPECT_EQ(RenderLayerStyleManager::cloneLayerStyle(&unregistered, &other), nullptr);
    EXPECT_EQ(RenderLayerStyleManager::cloneLayerStyle(nullptr, &other), nullptr);

    // Dropping the textures releases only this style's references; the clone holds its own and
    // still returns the content.
    made->unprepare();
    EXPECT_FALSE(made->layerTexture());
    EXPECT_FALSE(made->backdropTexture());
    EXPECT_EQ(copy->layerTexture(), content);
}

TEST(RenderLayerStyleTest, RegisteringAKeyAgainKeepsTheSecondPair)
{
    // The type is captured by value because the returned lambda outlives this call. It also marks
    // which registration made the style: 8 means the second one replaced the first.
    auto maker = [](unsigned int type) {
        return [type](RenderAVLayer* layer) -> RenderLayerStyle* {
            return new RenderLayerStyle(layer, "Test/twice", type);
        };
    };
    RenderLayerStyleManager::registerLayerStyle("Test/twice", maker(2), nullptr);
    RenderLayerStyleManager::registerLayerStyle("Test/twice", maker(8), nullptr);
    RenderAVLayer layer("layer", 4, 4);
    std::unique_ptr<RenderLayerStyle> made(RenderLayerStyleManager::createLayerStyle("Test/twice", &layer));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->styleType(), 8u);
    EXPECT_EQ(RenderLayerStyleManager::cloneLayerStyle(made.get(), &layer), nullptr) << "a null clone function";
}

TEST_F(GLTest, StyleProgramsAreKeptPerBlendMode)
{
    auto settings = std::make_shared<GLGlobalSettings>(nullptr);
    RenderAVLayer layer("layer", 4, 4);
    layer.setGLGlobalSettings(settings);
    TestStyle stroke(&layer, "frameFX/enabled");
    // The key is the enable key, an underscore and the blend mode's number, so multiply, which is
    // 3, gives "frameFX/enabled_3".
    EXPECT_EQ(stroke.programKey(BlendMultiply), "frameFX/enabled_3");
    EXPECT_EQ(stroke.programKey(BlendNormal), "frameFX/enabled_0");

    std::shared_ptr<GLShader> normal = stroke.program();
    ASSERT_TRUE(normal);
    EXPECT_EQ(stroke.program(), normal) << "the same key keeps its program";
    stroke.mode = BlendMultiply;
    std::shared_ptr<GLShader> multiply = stroke.program();
    EXPECT_NE(multiply, normal);
    stroke.mode = BlendNormal;
    // The test still holds the first program, so its address cannot be reused and the inequality
    // proves a new build. The count is normal 1, multiply 2, normal again 3.
    EXPECT_NE(stroke.program(), normal) << "only the current program is kept";
    EXPECT_EQ(stroke.built, 3);

    // With the last argument true, no program is returned; it is registered with the shader
    // manager under the mode's key instead. The later request picks it up there, so the build
    // count stays at 3.
    EXPECT_EQ(stroke.buildProgram(BlendAdd, kVertex, kFragment, true), nullptr);
    std::shared_ptr<GLShader> registered = settings->shaderManager()->getShader("frameFX/enabled_5");
    ASSERT_TRUE(registered);
    stroke.mode = BlendAdd;
    EXPECT_EQ(stroke.program(), registered) << "the shader manager's program is used";
    EXPECT_EQ(stroke.built, 3);
    EXPECT_EQ(registered->fragmentSource(), kFragment);
}

TEST_F(GLTest, StyleDrawsItsProgramOverAClearedDestination)
{
    const TimeUnit time(0.0, 30.0);
    auto settings = std::make_shared<GLGlobalSettings>(nullptr);
    settings->updateBeforeDraw(time);
    RenderAVLayer layer("layer", 2, 1);
    layer.setGLGlobalSettings(settings);
    // One opaque red texel and one fully transparent one. The target starts with opaque grey in
    // both, so a skipped clear would show up in the second texel.
    std::vector<uint8_t> content = {255, 0, 0, 255, 0, 0, 0, 0};
    std::vector<uint8_t> stale = {9, 9, 9, 255, 9, 9, 9, 255};
    auto contentTexture = std::make_shared<GLTexture>(CreateTexture(2, 1, true, content.data()));
    auto target = std::make_shared<GLTexture>(CreateTexture(2, 1, true, stale.data()));

    TestStyle style(&layer);
    style.setLayerTexture(contentTexture, nullptr);
    auto destination = std::make_shared<GLRenderDestination>(target);
    // The style clears and draws into the current destination, so the target is pushed before the
    // draw and popped after it.
    settings->frameBufferManager()->pushDestination(destination);
    EXPECT_TRUE(style.draw(contentTexture, time));
    settings->frameBufferManager()->popDestination();

    // A texture cannot be read directly here, so it is attached to a temporary framebuffer. Red
    // 255,0,0,255 comes out as 0,0,255,255 after the swap.
    GLuint fbo = 0;
    gl()->glGenFramebuffers(1, &fbo);
    gl()->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl()->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->id, 0);
    EXPECT_EQ(nqtest::readPixelsRGBA(0, 0, 2, 1), (std::vector<uint8_t>{0, 0, 255, 255, 0, 0, 0, 0}))
        << "red turned blue; the empty texel clears the stale one";
    // The framebuffer is unbound and removed first, then the textures are deleted by hand while
    // the context is still current.
    gl()->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl()->glDeleteFramebuffers(1, &fbo);
    DeleteTexture(*contentTexture);
    DeleteTexture(*target);
    settings->updateAfterDraw(time);
}
