/*
 * Draws pass-through effects on a real GL context and compares the bytes they produce with the
 * bytes they were given. The fixture sets up a composition, a layer, a render destination and an
 * input texture, and keeps them alive for one test. An effect goes into the layer's chain, the
 * chain draws into the pushed destination, and the destination's texture is read back through a
 * temporary framebuffer. One test also sorts the registered names by the type the manager creates
 * for them and holds the result against a fixed list, so a change to the registry has to be
 * matched here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RegisteredRows.h"
#include "effects/PassThroughEffect.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "support/GLTestFixture.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

namespace {

// Width and height differ, so swapped dimensions show up in the size checks.
constexpr int kWidth = 3;
constexpr int kHeight = 2;

// Premultiplied texels, bottom row first: opaque, half-covered, empty and faint ones.
const std::vector<uint8_t> kPicture = {
    255, 0, 0, 255, /**/ 0, 128, 0, 128, /**/ 0, 0, 0, 0, //
    10, 20, 30, 40, /**/ 0, 0, 255, 255, /**/ 200, 100, 50, 255, //
};

// Attaches the texture to a temporary framebuffer, because pixels are read from a framebuffer
// rather than from a texture directly.
std::vector<uint8_t> readTexture(QOpenGLExtraFunctions* gl, const GLTexture& texture)
{
    GLint previous = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    gl->glGenFramebuffers(1, &fbo);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.id, 0);
    std::vector<uint8_t> pixels = nqtest::readPixelsRGBA(0, 0, texture.width, texture.height);
    // Deleting a bound framebuffer resets the binding to 0, so the caller's framebuffer is bound
    // again first.
    gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    gl->glDeleteFramebuffers(1, &fbo);
    return pixels;
}

// A layer of an 8 x 8 composition whose own content is the 3 x 2 picture, drawing its effect chain.
class ShellDrawing : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        settings = std::make_shared<GLGlobalSettings>(nullptr);
        // Paired with updateAfterDraw in TearDown, so a whole test runs inside one frame at the
        // same time value.
        settings->updateBeforeDraw(time);
        layer = new RenderAVLayer(&comp);
        comp.addLayer(layer, false, LayerGroupContent);
        layer->setGLGlobalSettings(settings);
        layer->addLayerFlags(RenderLayer::kFlagEffects);
        layer->layerSizeExtendData().baseSize = Vec2i(kWidth, kHeight);
        destination = std::make_shared<GLRenderDestination>(kWidth, kHeight);
        // The chain's result is read from this destination in drawWith; TearDown pops it again.
        settings->frameBufferManager()->pushDestination(destination);
        // kPicture is const, so a copy supplies the writable pointer.
        std::vector<uint8_t> bytes = kPicture;
        input = std::make_shared<GLTexture>(CreateTexture(kWidth, kHeight, true, bytes.data()));
    }
    void TearDown() override
    {
        settings->frameBufferManager()->popDestination();
        DeleteTexture(*input);
        settings->updateAfterDraw(time);
    }

    // The picture the layer's chain ends with after drawing its one effect (the effect chain alone, without
    // the AV layer's compositing).
    std::shared_ptr<GLTexture> drawWith(RenderEffect* effect)
    {
        // The qualified RenderLayer calls bypass virtual dispatch, so overrides in RenderAVLayer
        // do not run. The effect is removed before returning, which leaves the chain empty for the
        // next one; callers must not use the effect afterwards. A null result means the chain
        // reported that it drew nothing. The returned texture belongs to the shared destination,
        // so read it before drawing again.
        layer->addEffect(effect);
        layer->RenderLayer::prepareForFrame(time);
        const bool drew = layer->RenderLayer::drawSelf(input, time);
        layer->removeEffect(effect, true);
        return drew ? destination->texture() : nullptr;
    }

    TimeUnit time{0.0, 30.0};
    RenderComp comp{nullptr, 8, 8, 30, "comp"};
    std::shared_ptr<GLGlobalSettings> settings;
    RenderAVLayer* layer = nullptr;
    std::shared_ptr<GLRenderDestination> destination;
    std::shared_ptr<GLTexture> input;
};

} // namespace

TEST_F(ShellDrawing, EveryShellEffectDrawsItsInputUnchanged)
{
    std::set<std::string> notShells;
    for (const effecttest::RegisteredRow& row : effecttest::registeredRows()) {
        SCOPED_TRACE(row.matchName);
        RenderEffect* effect = RenderEffectManager::createEffect(row.matchName, layer);
        ASSERT_TRUE(effect);
        // The created type decides, not the name; a class derived from PassThroughEffect counts as
        // a shell too.
        if (dynamic_cast<PassThroughEffect*>(effect) == nullptr) {
            notShells.insert(row.matchName);
            // This effect never joined the layer's chain, so it is deleted here.
            delete effect;
            continue;
        }
        std::shared_ptr<GLTexture> output = drawWith(effect);
        ASSERT_TRUE(output);
        // The result must be a new texture, not the input handed on.
        EXPECT_NE(output->id, input->id);
        ASSERT_EQ(output->width, kWidth);
        ASSERT_EQ(output->height, kHeight);
        EXPECT_FALSE(output->flipped);
        EXPECT_EQ(readTexture(gl(), *output), kPicture);
    }
    const std::set<std::string> drawn = {"JX_Fast_Blur", "JX_Gaussian_Blur", "ADBE Fast Blur", "ADBE Box Blur2",
        "ADBE Gaussian Blur 2", "ADBE Gaussian Blur", "JX_Color_Channel_Adjustment", "JX_Level_Adjustment",
        "JX_Contrast", "JX_Gamma", "JX_Hue_And_Saturation", "JX_ColorMatrix", "JX_Glow", "JX_Levels",
        "JX_Hue_Saturation_New", "JX_Color_Wheel", "JX_Color_Curve", "JX_Color_Studio", "JX_Multi_Color_Adjust",
        "JX_Chroma_Key", "JX_LUT", "ADBE Tint", "ADBE Tritone", "JX_Vignette", "JX_EdgeChokerEffect",
        "ADBE Remove Color Matting", "JX_Look_Up_Image", "JX_Bilateral_Blur", "CC Radial Blur", "ADBE Motion Blur",
        "JX_God_Ray", "JX_Neon", "JX_3D_Bevel", "JX_Layer_Styler", "JX_Linear_Wipe", "ADBE Linear Wipe",
        "JX_Face_Beauty", "JX_Face_Landmark_Display", "JX_Face_Landmark_Tessellation", "JX_Face_ReShape",
        "JX_Face_ReShape_Mediapipe", "JX_Face_Touch",
        "JX_Quick3D",
        "JX_Convolution3x3", "ADBE Shift Channels", "ADBE Threshold2", "JX_Relief", "JX_Sketch", "JX_Round_Corner",
        "JX_Page_Curl", "JX_Game_Screen", "JX_Pixel_Screen",
        "ADBE Venetian Blinds", "CC Radial ScaleWipe", "JX_Super_Frame", "JX_Dynamic_Frame", "JX_Transition_Kit",
        "JX_Slicer", "JX_Super_Pattern",
        "JX_SuperGrid", "JX_Glass", "JX_Camera_Blur", "CC Image Wipe", "ADBE Magnify",
        "JX_Half_Tone", "JX_Lego", "JX_Fill", "JX_Money_Filter", "JX_Shape_Echo", "JX_Super_Glitch",
        "JX_Super_Mosaic", "JX_3D_Neon"};
    // Kept apart for reading only; both sets are merged before the comparison.
    const std::set<std::string> geometry = {"ADBE Corner Pin", "CC Power Pin", "JX_Corner_Pin", "ADBE BEZMESH",
        "JX_Bezier_Warp", "ADBE Tile", "JX_Channel_Shift", "VIDEOCOPILOT VCReflect", "JX_Simple_Box",
        "JX_Simple_Cylinder", "JX_Displacement_Map", "JX_Simple_Tile"};
    std::set<std::string> all = drawn;
    all.insert(geometry.begin(), geometry.end());
    // Equality works both ways: an unlisted name that is no shell fails, and so does a listed name
    // that is a shell or is not registered.
    EXPECT_EQ(notShells, all);
}

TEST_F(ShellDrawing, AFlippedInputComesOutTheRightWayUp)
{
    // Only the flag changes; the texture's bytes stay as uploaded.
    input->flipped = true;
    // Every registered effect draws for itself now: a shell of an unregistered name.
    RenderEffect* shell = new PassThroughEffect(layer, "JX_Test_Shell");
    std::shared_ptr<GLTexture> output = drawWith(shell);
    ASSERT_TRUE(output);
    EXPECT_FALSE(output->flipped);
    const size_t row = static_cast<size_t>(kWidth) * 4;
    // One row is 3 * 4 = 12 bytes, so bytes 12 to 23 come first, starting with 10, 20, 30, 40,
    // then bytes 0 to 11. Swapping two halves reverses the rows only because kHeight is 2.
    std::vector<uint8_t> upright(kPicture.begin() + row, kPicture.end());
    upright.insert(upright.end(), kPicture.begin(), kPicture.begin() + row);
    EXPECT_EQ(readTexture(gl(), *output), upright);
}

TEST_F(ShellDrawing, ShellWithoutInputOrGLDrawsNothing)
{
    PassThroughEffect effect(layer, "JX_Test_Shell");
    // The host layer has its settings here, so the null input alone must stop the drawing.
    EXPECT_FALSE(effect.drawSelf(nullptr, time));
    RenderAVLayer loose("loose", 4, 4);
    effect.setParent(&loose);
    EXPECT_FALSE(effect.drawSelf(input, time)) << "a host without GL settings";
}
