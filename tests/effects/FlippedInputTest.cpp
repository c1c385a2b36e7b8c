/*
 * Draws each listed effect twice, once on an upright texture and once on the same picture with its
 * rows reversed and the texture marked as flipped, and requires nearly equal results. The fixture
 * makes both textures once, and small maker functions build the effects with defaults or with
 * chosen parameters. A case calls its maker twice, so a maker has to give a new, equally
 * configured effect each time. The folder for the colour table must be allowed before the makers
 * run, and is closed again when the test ends.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "effects/EffectFileAccess.h"
#include "effects/color/ColorStudio.h"
#include "effects/color/LutEffect.h"
#include "effects/color/MultiColorAdjustEffect.h"
#include "effects/color/MultipleColorKeyEffect.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// The sides differ, so an effect that mixes up width and height also shows.
constexpr int kW = 48;
constexpr int kH = 32;

// A picture that no flip maps onto itself: an off-centre translucent blob over a colour ramp in the lower left
// quarter, premultiplied.
Picture asymmetric()
{
    Picture p(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const float dx = x + 0.5f - 14.0f;
            const float dy = y + 0.5f - 10.0f;
            // A disc of radius 8 around (14, 10), off-centre both ways. Its mirror image in height
            // would be centred on row 22, so a picture read upside down cannot match.
            const bool blob = dx * dx + dy * dy <= 64.0f;
            const bool ramp = x >= 30 && y >= 20 && x < 44;
            if (blob || ramp) {
                const int a = blob ? 255 : 160;
                const int r = (x * 5) % 256;
                // In the ramp green grows with the row, from 140 at y = 20 to 217 at y = 31, so a
                // wrong row shows there as well as at the edges.
                const int g = blob ? 240 : (y * 7) % 256;
                const int b = 90;
                // Premultiplied with whole-number division. The blob is opaque and keeps its
                // values; the ramp has alpha 160, so its pixel (30, 20) goes from 150, 140, 90 to
                // 94, 87, 56.
                p.set(x, y, r * a / 255, g * a / 255, b * a / 255, a);
            }
        }
    }
    return p;
}

class FlippedInput : public EffectGLTest {
protected:
    void SetUp() override
    {
        // The size comes before the base SetUp, which may build on it.
        width = kW;
        height = kH;
        EffectGLTest::SetUp();
        const Picture upright = asymmetric();
        Picture rows = upsideDown(upright);
        straight = upload(upright);
        flipped = upload(rows);
        // Reversed rows and the flag belong together: both textures then stand for the same
        // picture. With just one of the two, the flipped texture would show it upside down.
        flipped->flipped = true;
    }
    Texture straight;
    Texture flipped;
};

using Made = std::unique_ptr<RenderEffect>;
using Maker = std::function<Made(RenderLayer*)>;

struct FlipCase {
    const char* name;
    // Makes the effect with parameters that show what it does on the picture.
    Maker make;
};

// Makes the effect with its default parameters. The lambda keeps the bare pointer, so matchName
// has to outlive it, as a string literal does.
Maker registered(const char* matchName)
{
    return [matchName](RenderLayer* layer) { return Made(RenderEffectManager::createEffect(matchName, layer)); };
}

// As above, but sets number streams on each new effect; the values are copied into the lambda
// because it runs after this call has returned. The name has to be registered, since the effect is
// dereferenced here, before the test checks it for null.
Maker withNumbers(const char* matchName, std::vector<std::pair<std::string, double>> values)
{
    return [matchName, values](RenderLayer* layer) {
        Made effect(RenderEffectManager::createEffect(matchName, layer));
        for (const auto& v : values) {
            setNumberStream(*effect, v.first, v.second);
        }
        return effect;
    };
}

// A 3-D table that swaps red and blue and darkens green, in a folder allowed while the test runs.
Made lutEffect(RenderLayer* layer)
{
    // The process id keeps test processes that run side by side from writing to the same file.
    const std::string path = std::string(NQ_TEST_WORK_DIR) + "/flip_lut_" + std::to_string(getpid()) + ".cube";
    std::string text = "LUT_3D_SIZE 2\n";
    for (int i = 0; i < 8; ++i) {
        // Red counts fastest in a .cube table, so i % 2 is the red input, i / 2 % 2 the green and
        // i / 4 the blue. Entry 1, pure red, is written as 0, 0, 1 and comes out blue; entry 2,
        // pure green, comes out as 0, 0.5, 0.
        text += std::to_string(i / 4) + " " + std::to_string(0.5 * (i / 2 % 2)) + " " + std::to_string(i % 2) + "\n";
    }
    // The temporary stream closes at the end of this statement, so the table is complete on disk
    // before setLutFile reads it. The second effect of the case writes the same content again.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    auto effect = std::make_unique<LutEffect>(layer);
    EXPECT_TRUE(effect->setLutFile(path));
    return effect;
}

Made multiColorAdjust(RenderLayer* layer)
{
    auto effect = std::make_unique<MultiColorAdjustEffect>(layer);
    effect->setValueForSetting(MultiColorAdjustEffect::Brightness, 0.3f);
    effect->setValueForSetting(MultiColorAdjustEffect::Sharpness, 0.5f);
    return effect;
}

Made multipleColorKey(RenderLayer* layer)
{
    auto effect = std::make_unique<MultipleColorKeyEffect>(layer);
    // Green and blue are those of the blob, 240 and 90 of 255; the blob's red runs from 30 to 105.
    effect->setKeyColor({ColorT<float>(1, 240 / 255.0f, 90 / 255.0f, 1)});
    effect->setEdgeThin(1);
    effect->setEdgeFeather(2);
    return effect;
}

Made colorStudio(RenderLayer* layer)
{
    Made effect(RenderEffectManager::createEffect("JX_Color_Studio", layer));
    // Switches on five streams by number, padded to four digits: 2 gives JX_Color_Studio-0002. A
    // number without a stream is passed over.
    for (int on : {2, 12, 20, 61, 105}) {
        char id[32];
        std::snprintf(id, sizeof id, "JX_Color_Studio-%04d", on);
        if (std::shared_ptr<KeyframeStream> stream = effect->rootStream()->getKeyframeStreamByMatchName(id)) {
            stream->setDefaultValue(PropertyValue(1.0, PropertyValue::kOneD));
        }
    }
    setNumberStream(*effect, "JX_Color_Studio-0006", 20);
    setNumberStream(*effect, "JX_Color_Studio-0065", 20);
    return effect;
}

Made pageCurl(RenderLayer* layer)
{
    Made effect(RenderEffectManager::createEffect("JX_Page_Curl", layer));
    // The value is a point, which the number helper cannot set, so it is written to the stream
    // directly.
    effect->rootStream()->getKeyframeStreamByMatchName("JX_Page_Curl-0001")->setDefaultValue(
        PropertyValue(Vec2T<float>(30, 20), true));
    return effect;
}

} // namespace

// Every drawing effect of the colour, keying, blur, glow, distance-field and image families gives the same picture
// whether its input texture holds its rows upright or stored flipped.
TEST_F(FlippedInput, EveryColourKeyingBlurGlowStyleAndImageEffectDrawsAFlippedInputUpright)
{
    const FlipCase cases[] = {
        {"JX_Contrast", registered("JX_Contrast")},
        {"JX_Gamma", registered("JX_Gamma")},
        {"JX_Hue_And_Saturation", registered("JX_Hue_And_Saturation")},
        {"JX_Color_Channel_Adjustment", registered("JX_Color_Channel_Adjustment")},
        {"JX_Level_Adjustment", registered("JX_Level_Adjustment")},
        {"JX_Chroma_Key", registered("JX_Chroma_Key")},
        {"ADBE Remove Color Matting", registered("ADBE Remove Color Matting")},
        {"JX_Vignette", registered("JX_Vignette")},
        {"JX_EdgeChokerEffect", registered("JX_EdgeChokerEffect")},
        {"ADBE Tint", registered("ADBE Tint")},
        {"ADBE Tritone", registered("ADBE Tritone")},
        {"JX_Multi_Color_Adjust", multiColorAdjust},
        {"JX_Color_Curve", registered("JX_Color_Curve")},
        {"JX_LUT", lutEffect},
        {"JX_Color_Wheel", registered("JX_Color_Wheel")},
        {"JX_Color_Studio", colorStudio},
        {"JX_Levels", registered("JX_Levels")},
        {"JX_Hue_Saturation_New", registered("JX_Hue_Saturation_New")},
        {"JX_ColorMatrix", registered("JX_ColorMatrix")},
        {"JX_Multi_Color_Key", multipleColorKey},
        {"JX_Gaussian_Blur", registered("JX_Gaussian_Blur")},
        {"JX_Bilateral_Blur", registered("JX_Bilateral_Blur")},
        {"ADBE Motion Blur",
            withNumbers("ADBE Motion Blur", {{"ADBE Motion Blur-0001", 30}, {"ADBE Motion Blur-0002", 6}})},
        {"CC Radial Blur", registered("CC Radial Blur")},
        {"JX_Fast_Blur", registered("JX_Fast_Blur")},
        {"JX_Glow", registered("JX_Glow")},
        {"JX_God_Ray", registered("JX_God_Ray")},
        {"JX_Neon", registered("JX_Neon")},
        {"JX_3D_Bevel", registered("JX_3D_Bevel")},
        {"JX_Layer_Styler",
            withNumbers("JX_Layer_Styler",
                {{"JX_Layer_Styler-0003", 2}, {"JX_Layer_Styler-0036", 3}, {"JX_Layer_Styler-0040", 100},
                    {"JX_Layer_Styler-0057", 4}, {"JX_Layer_Styler-0059", 3}, {"JX_Layer_Styler-0062", 100}})},
    };
    // The name is just a label for messages here, while the maker holds the match name; that lets
    // one effect appear several times, as JX_Game_Screen does with its values 1, 2 and 3.
    const FlipCase imageCases[] = {
        {"JX_Convolution3x3",
            withNumbers("JX_Convolution3x3",
                {{"JX_Convolution3x3-0001", 2}, {"JX_Convolution3x3-0003", 1}, {"JX_Convolution3x3-0006", 0.5},
                    {"JX_Convolution3x3-0010", -0.5}})},
        {"ADBE Shift Channels",
            withNumbers("ADBE Shift Channels",
                {{"ADBE Shift Channels-0001", 9}, {"ADBE Shift Channels-0002", 3},
                    {"ADBE Shift Channels-0004", 6}})},
        {"ADBE Threshold2", withNumbers("ADBE Threshold2", {{"ADBE Threshold2-0001", 0.3}})},
        {"JX_Relief", withNumbers("JX_Relief", {{"JX_Relief-0001", 60}, {"JX_Relief-0002", 2}})},
        {"JX_Sketch", registered("JX_Sketch")},
        {"JX_Round_Corner",
            withNumbers("JX_Round_Corner", {{"JX_Round_Corner-0001", 100}, {"JX_Round_Corner-0004", 40}})},
        {"JX_Page_Curl", pageCurl},
        {"JX_Game_Screen 1", withNumbers("JX_Game_Screen", {{"JX_Game_Screen-0002", 1}})},
        {"JX_Game_Screen 2", withNumbers("JX_Game_Screen", {{"JX_Game_Screen-0002", 2}})},
        {"JX_Game_Screen 3", withNumbers("JX_Game_Screen", {{"JX_Game_Screen-0002", 3}})},
        {"JX_Pixel_Screen", registered("JX_Pixel_Screen")},
        {"JX_Half_Tone", withNumbers("JX_Half_Tone", {{"JX_Half_Tone-0001", 6}, {"JX_Half_Tone-0002", 30}})},
        {"JX_Lego", withNumbers("JX_Lego", {{"JX_Lego-0001", 7}})},
        {"JX_Fill", withNumbers("JX_Fill", {{"JX_Fill-0001", 2}, {"JX_Fill-0011", 1}, {"JX_Fill-0020", 100}})},
        {"JX_Money_Filter", registered("JX_Money_Filter")},
        {"JX_Shape_Echo",
            withNumbers("JX_Shape_Echo", {{"JX_Shape_Echo-0001", 5}, {"JX_Shape_Echo-0002", 12}, {"JX_Shape_Echo-0003", 6}})},
        {"JX_Super_Glitch 1", registered("JX_Super_Glitch")},
        {"JX_Super_Glitch 2", withNumbers("JX_Super_Glitch", {{"JX_Super_Glitch-0001", 2}})},
        {"JX_Super_Mosaic", withNumbers("JX_Super_Mosaic", {{"JX_Super_Mosaic-0002", 7}, {"JX_Super_Mosaic-0010", 30}})},
    };
    std::vector<FlipCase> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(imageCases), std::end(imageCases));
    // Needed before the first case, because lutEffect expects setLutFile to succeed.
    EffectFileAccess::allowFolder(NQ_TEST_WORK_DIR);
    // A destructor does the clean-up, so the folder is closed and the table removed also when an
    // ASSERT leaves the test early.
    struct Disallow {
        ~Disallow()
        {
            EffectFileAccess::disallowFolder(NQ_TEST_WORK_DIR);
            std::remove((std::string(NQ_TEST_WORK_DIR) + "/flip_lut_" + std::to_string(getpid()) + ".cube").c_str());
        }
    } disallow;
    for (const FlipCase& c : all) {
        SCOPED_TRACE(c.name);
        // Two separate effects, so that nothing the first keeps from its drawing can reach the
        // second.
        Made a = c.make(layer);
        Made b = c.make(layer);
        ASSERT_TRUE(a && b);
        const Picture fromUpright = drawEffect(a.get(), straight);
        const Picture fromFlipped = drawEffect(b.get(), flipped);
        // Two empty pictures would compare as equal and the case would pass without showing
        // anything, so this is a failure; the remaining cases still run.
        if (fromUpright.bytes.empty()) {
            ADD_FAILURE() << "draws nothing";
            continue;
        }
        // Equal sizes are required first, as the loop reads both pictures at the same coordinates.
        ASSERT_EQ(fromFlipped.width, fromUpright.width);
        ASSERT_EQ(fromFlipped.height, fromUpright.height);
        int worst = 0;
        int worstX = 0;
        int worstY = 0;
        for (int y = 0; y < fromUpright.height; ++y) {
            for (int x = 0; x < fromUpright.width; ++x) {
                for (int k = 0; k < 4; ++k) {
                    const int d = std::abs(fromUpright.at(x, y)[k] - fromFlipped.at(x, y)[k]);
                    // Strictly greater, so the position reported is the first pixel with the
                    // largest difference.
                    if (d > worst) {
                        worst = d;
                        worstX = x;
                        worstY = y;
                    }
                }
            }
        }
        // Two levels leave room for rounding. An error of orientation is far larger: row 10 read
        // as row 21 lies outside both shapes at column 14, where the blob has green 240.
        EXPECT_LE(worst, 2) << "at " << worstX << ", " << worstY;
    }
}
