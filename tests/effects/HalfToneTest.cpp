/*
 * Draws the half-tone effect over flat-coloured cells and compares the result with circles worked
 * out on the CPU. The fixture uploads the cell picture, and halfTone() builds an effect with fixed
 * colours and a dot spacing equal to the cell size, so a dot takes its size from one known colour.
 * The drawing tests read pixels back; the others check how menu values become loaded values and
 * then shader uniforms, without drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/stylize/HalfTone.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// Side of a colour cell and also the size given to the effect. The two must stay equal, or the dot
// centres would no longer fall in the middle of a flat colour.
constexpr int kCell = 16;
constexpr int kCols = 4;
constexpr int kRows = 2;

// One opaque colour per 16 x 16 cell, cell (i, j) at index j * kCols + i (rows from the bottom).
const int kCellColours[kCols * kRows][3] = {
    {255, 255, 255}, {128, 128, 128}, {0, 0, 0}, {255, 0, 0},
    {64, 64, 64}, {0, 128, 255}, {192, 192, 192}, {200, 40, 90},
};

Picture cells()
{
    Picture p(kCols * kCell, kRows * kCell);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // Integer division picks the cell: pixel (20, 17) gives 1 * 4 + 1 = 5, which is (0,
            // 128, 255).
            const int* c = kCellColours[(y / kCell) * kCols + x / kCell];
            p.set(x, y, c[0], c[1], c[2], 255);
        }
    }
    return p;
}

void setColour(RenderEffect& effect, const char* id, float r, float g, float b, float a)
{
    std::shared_ptr<KeyframeStream> stream = effect.rootStream()->getKeyframeStreamByMatchName(id);
    // A failed ASSERT leaves this helper before the null stream is used, but the calling test
    // carries on.
    ASSERT_TRUE(stream) << id;
    stream->setDefaultValue(PropertyValue(ColorT<float>(r, g, b, a)));
}

class HalfToneTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        // The frame size is set ahead of the base set-up, and the upload follows it; keep this
        // order.
        width = kCols * kCell;
        height = kRows * kCell;
        EffectGLTest::SetUp();
        input = upload(cells());
    }

    // affectType is the menu value counted from 1, and range is a percentage. The pixel checks
    // rely on the two colours set here: foreground (255, 128, 0) and background (51, 102, 153) in
    // bytes.
    std::unique_ptr<RenderEffect> halfTone(int affectType, bool invert, double range, bool transparent)
    {
        std::unique_ptr<RenderEffect> effect(RenderEffectManager::createEffect(HalfTone::kMatchName, layer));
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_NE(dynamic_cast<HalfTone*>(effect.get()), nullptr);
        setNumberStream(*effect, "JX_Half_Tone-0001", kCell);
        setColour(*effect, "JX_Half_Tone-0004", 1, 0.5f, 0, 1);
        setColour(*effect, "JX_Half_Tone-0005", 0.2f, 0.4f, 0.6f, 1);
        setNumberStream(*effect, "JX_Half_Tone-0006", transparent ? 1 : 0);
        setNumberStream(*effect, "JX_Half_Tone-0007", affectType);
        setNumberStream(*effect, "JX_Half_Tone-0008", range);
        setNumberStream(*effect, "JX_Half_Tone-0009", invert ? 1 : 0);
        return effect;
    }

    Texture input;
};

// One parameter set with the weight it should produce. A weight is a fraction of the largest dot
// radius, which is 0.6 of a cell.
struct DotCase {
    const char* name;
    int affectType;
    bool invert;
    double range;
    bool transparent;
    // The channel weight of a cell colour (0..1 channels) before the range; negative when it cannot be told.
    std::function<float(float r, float g, float b)> weight;
};

float luminance(float r, float g, float b)
{
    // The factors add up to 1, so a grey keeps its own value and white comes out as 1 up to
    // rounding.
    return 0.2125f * r + 0.7154f * g + 0.0721f * b;
}

// The dots at rotation 0 and origin (0, 0) are centred on the cells: every pixel well inside a dot of some cell
// shows the foreground, every pixel well outside all dots the background (or transparency).
TEST_F(HalfToneTest, DotRadiusFollowsTheChannelUnderEachCellCentre)
{
    const DotCase cases[] = {
        {"luminance", 1, false, 100, false, [](float r, float g, float b) { return 1 - luminance(r, g, b); }},
        {"inverted luminance", 1, true, 100, false,
            [](float r, float g, float b) {
                // White's weight is 1 give or take rounding: no dot, or the largest; too close to call.
                const float l = luminance(r, g, b);
                return std::fabs(l - 1) < 1e-4f ? -1.0f : l;
            }},
        {"red", 2, false, 100, false, [](float r, float, float) { return 1 - r; }},
        {"inverted blue", 4, true, 100, false, [](float, float, float b) { return b; }},
        {"range 50", 1, false, 50, false, [](float r, float g, float b) { return 1 - luminance(r, g, b); }},
        {"transparent background", 1, false, 100, true,
            [](float r, float g, float b) { return 1 - luminance(r, g, b); }},
    };
    for (const DotCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto effect = halfTone(c.affectType, c.invert, c.range, c.transparent);
        const Picture out = drawEffect(effect.get(), input);
        ASSERT_EQ(out.width, width);
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                bool in = false;
                bool nearEdge = false;
                for (int j = 0; j < kRows; ++j) {
                    for (int i = 0; i < kCols; ++i) {
                        const int* colour = kCellColours[j * kCols + i];
                        const float w = c.weight(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f);
                        // The lowest weight that still gives a dot. At range 50 it is 0.5: grey
                        // 128 weighs 0.498 and gets none, while grey 64 weighs 0.749 and gets a
                        // radius of 0.749 * 0.5 * 9.6, about 3.6 px.
                        const float low = 1 - static_cast<float>(c.range) / 100;
                        // Distance from the pixel's centre to the dot's centre. The loops visit
                        // the other cells too, because a radius of up to 9.6 px reaches past the 8
                        // px half cell into the neighbours.
                        const float d = std::hypot(x + 0.5f - (i + 0.5f) * kCell, y + 0.5f - (j + 0.5f) * kCell);
                        if (w < 0) {
                            // With an undecided weight, the area of the largest possible dot plus
                            // 1 px is left unjudged.
                            nearEdge = nearEdge || d <= 0.6f * kCell + 1;
                            continue;
                        }
                        // Weights below the range or exactly 1 give no dot; the others are scaled by the range.
                        const float r = (w < low || w >= 1 ? 0.0f : w * (1 - low)) * 0.6f * kCell;
                        // A dot under half a pixel in radius counts as no dot, so its surroundings
                        // are expected to be background.
                        if (r < 0.5f) {
                            continue;
                        }
                        in = in || d < r - 1.0f;
                        nearEdge = nearEdge || std::fabs(d - r) <= 1.0f;
                    }
                }
                // Pixels within 1 px of a circle may be partly covered and are skipped, unless
                // they lie well inside another dot, which settles them.
                if (nearEdge && !in) {
                    continue;
                }
                const uint8_t* p = out.at(x, y);
                // The colour is expected at full value even where alpha is 0, so this output is
                // not premultiplied.
                if (c.transparent) {
                    // The colour is the foreground everywhere, the alpha the coverage.
                    EXPECT_NEAR(p[0], 255, 1) << x << ", " << y;
                    EXPECT_NEAR(p[1], 128, 1) << x << ", " << y;
                    EXPECT_NEAR(p[2], 0, 1) << x << ", " << y;
                    EXPECT_NEAR(p[3], in ? 255 : 0, 1) << x << ", " << y;
                } else if (in) {
                    EXPECT_NEAR(p[0], 255, 1) << x << ", " << y;
                    EXPECT_NEAR(p[1], 128, 1) << x << ", " << y;
                    EXPECT_NEAR(p[2], 0, 1) << x << ", " << y;
                    EXPECT_EQ(p[3], 255) << x << ", " << y;
                } else {
                    EXPECT_NEAR(p[0], 51, 1) << x << ", " << y;
                    EXPECT_NEAR(p[1], 102, 1) << x << ", " << y;
                    EXPECT_NEAR(p[2], 153, 1) << x << ", " << y;
                    EXPECT_EQ(p[3], 255) << x << ", " << y;
                }
                ++(in ? inside : outside);
            }
        }
        // Without these counts a case that skipped its pixels would pass without testing anything.
        EXPECT_GT(inside, 0);
        EXPECT_GT(outside, 0);
        // HasFailure() stays true once set, so the first failing case ends the test instead of
        // flooding the log.
        if (HasFailure()) {
            return;
        }
    }
}

TEST_F(HalfToneTest, BlackAndWhiteCellsGetNoDotAndMidGreyADotOfThreeTenthsOfTheCell)
{
    auto effect = halfTone(1, false, 100, false);
    const Picture out = drawEffect(effect.get(), input);
    ASSERT_EQ(out.width, width);
    // Cell 2 is black, cell 0 white: both keep the background at their centres.
    for (int cell : {0, 2}) {
        // White weighs 0 and black exactly 1, and both count as no dot.
        const uint8_t* p = out.at(cell * kCell + kCell / 2, kCell / 2);
        EXPECT_NEAR(p[0], 51, 1) << "cell " << cell;
        EXPECT_NEAR(p[2], 153, 1) << "cell " << cell;
    }
    // Cell 1 is grey 128 (luminance about 0.5): foreground 4 px from the centre, background 6 px away (the radius
    // is about 4.8 px).
    const int cx = kCell + kCell / 2;
    const int cy = kCell / 2;
    // The probes sit half a pixel off the whole numbers: +3 and -4 are both 3.54 px from the
    // centre, +5 and -6 both 5.52 px. The radius is 0.498 * 9.6 = 4.78 px. Blue is read because it
    // differs most, 0 against 153.
    EXPECT_NEAR(out.at(cx + 3, cy)[2], 0, 1);
    EXPECT_NEAR(out.at(cx - 4, cy)[2], 0, 1);
    EXPECT_NEAR(out.at(cx + 5, cy)[2], 153, 1);
    EXPECT_NEAR(out.at(cx, cy - 6)[2], 153, 1);
}

TEST(HalfToneUniforms, ConvertTheLoadedValuesForTheShader)
{
    HalfToneValues values;
    values.size = 30;
    values.rotation = 90;
    values.center = Vec2T<float>(10, -4);
    values.affectRange = 0.25f;
    values.invertAffect = true;
    values.transparentBackground = true;
    values.affectType = 2;
    // The second argument scales lengths, so size 30 becomes 15 and the centre (10, -4) becomes
    // (5, -2).
    const HalfTone::Uniforms half = HalfTone::uniformsFor(values, 0.5f);
    EXPECT_FLOAT_EQ(half.size, 15);
    // Degrees become radians with the sign reversed.
    EXPECT_NEAR(half.rotation, -1.5707963f, 1e-6f);
    EXPECT_FLOAT_EQ(half.origin.x, 5);
    EXPECT_FLOAT_EQ(half.origin.y, -2);
    // The uniform holds the complement of the loaded fraction, 1 - 0.25, matching the lowest
    // weight used in the dot test.
    EXPECT_FLOAT_EQ(half.affectRange, 0.75f);
    EXPECT_FLOAT_EQ(half.invertAffect, 1);
    EXPECT_FLOAT_EQ(half.bgAlpha, 0);
    EXPECT_EQ(half.affectType, 2);

    // Channel indices outside 0..3 (menu values outside 1..4) read luminance.
    for (int type : {-1, 4, 100}) {
        values.affectType = type;
        EXPECT_EQ(HalfTone::uniformsFor(values, 1).affectType, 0) << type;
    }
    values.transparentBackground = false;
    EXPECT_FLOAT_EQ(HalfTone::uniformsFor(values, 1).bgAlpha, 1);
}

TEST_F(HalfToneTest, AffectTypeMenuValueIsLoadedZeroBasedAndRangeAsAFraction)
{
    auto effect = halfTone(3, true, 40, true);
    effect->prepareForFrame(time);
    // The cast relies on halfTone() having checked the type. Loading turns menu value 3 into 2 and
    // 40 percent into 0.4; the complement is not taken until uniformsFor().
    const HalfToneValues& v = static_cast<HalfTone*>(effect.get())->values();
    EXPECT_EQ(v.affectType, 2);
    EXPECT_FLOAT_EQ(v.affectRange, 0.4f);
    EXPECT_TRUE(v.invertAffect);
    EXPECT_TRUE(v.transparentBackground);
    EXPECT_FLOAT_EQ(v.size, kCell);
}

} // namespace
