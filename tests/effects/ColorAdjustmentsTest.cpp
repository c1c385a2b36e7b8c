/*
 * Draws colour effects over a small premultiplied picture and compares the pixels with the same
 * adjustments computed on the CPU. Each formula is a function from one texel to another; those
 * defined on straight colour are wrapped so that alpha is divided out and multiplied back, while
 * the hue formulas take the premultiplied texel as it is. The fixture turns such a function into a
 * per-pixel expectation over its input picture. Further tests use the same picture, layer and
 * settings for creation by name, empty input, cloning and keyframes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "effects/color/ColorChannelAdjustment.h"
#include "effects/color/ColorMatrixEffect.h"
#include "effects/color/ContrastEffect.h"
#include "effects/color/GammaEffect.h"
#include "effects/color/HueAndSaturationEffect.h"
#include "effects/color/LevelAdjustment.h"
#include "gl/GLShaderManager.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

constexpr int kW = 8;
constexpr int kH = 4;

// Premultiplied texels over many colours and alphas, one of them fully transparent.
Picture palette()
{
    Picture p(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Alpha runs from 60 to at most 255 outside the transparent corner, so dividing by it
            // does not magnify rounding too much.
            const int a = (x == 0 && y == 0) ? 0 : 60 + (x * 29 + y * 53) % 196;
            const int k = x * 7 + y * 13;
            // Taking each colour modulo a + 1 keeps it at or below alpha, as premultiplied colour
            // must be. At (1, 0) alpha is 89 and k is 7, so red is 259 % 90 = 79, green 677 % 90 =
            // 47 and blue 209 % 90 = 29. In the corner alpha is 0 and everything modulo 1 is 0.
            p.set(x, y, (k * 37) % (a + 1), (k * 91 + 40) % (a + 1), (k * 17 + 90) % (a + 1), a);
        }
    }
    return p;
}

using Texel = std::function<void(const float in[4], float out[4])>;

// Applies a function of the straight colour to a premultiplied texel: out = (f(rgb / a) * a, a).
Texel straight(const std::function<void(float c[3])>& f)
{
    // The function is captured by value because the returned lambda outlives the argument, which
    // is often a temporary.
    return [f](const float in[4], float out[4]) {
        // A transparent texel has no straight colour, and dividing by its alpha would give NaN. It
        // maps to all zeros whatever f does, so even the formula that turns everything white
        // leaves it empty.
        if (in[3] <= 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            return;
        }
        float c[3] = {in[0] / in[3], in[1] / in[3], in[2] / in[3]};
        f(c);
        for (int k = 0; k < 3; ++k) {
            out[k] = c[k] * in[3];
        }
        out[3] = in[3];
    };
}

float luma(const float c[3])
{
    // The weights add up to 1, so a grey keeps its value. They differ from the weights hueRotate
    // uses for its own brightness axis.
    return 0.2125f * c[0] + 0.7154f * c[1] + 0.0721f * c[2];
}

void saturate(float c[3], float saturation)
{
    // The luma is taken once, before the loop overwrites the channels it is made of. Saturation 0
    // then leaves only the luma, 1 changes nothing, and more than 1 moves channels away from it,
    // possibly out of 0 to 1.
    const float l = luma(c);
    for (int k = 0; k < 3; ++k) {
        c[k] = l + (c[k] - l) * saturation;
    }
}

void channelPush(float c[3], const float push[3])
{
    for (int k = 0; k < 3; ++k) {
        // A positive push closes that share of the distance to 1, and a negative one removes that
        // share of the value. From 0.4, a push of 0.5 gives 0.4 + 0.6 * 0.5 = 0.7 and -0.5 gives
        // 0.2; +1 and -1 give 1 and 0 from any start.
        c[k] = push[k] >= 0 ? c[k] + (1 - c[k]) * push[k] : c[k] * (1 - std::fabs(push[k]));
    }
}

// Splits the colour into brightness and two chroma axes (YIQ), turns the chroma by the angle,
// converts back and then applies the saturation. Each result scales with the input colour, so it
// works on premultiplied texels without dividing by alpha, which is copied through.
void hueRotate(const float in[4], float out[4], float hueDegrees, float saturation)
{
    const float r = in[0], g = in[1], b = in[2];
    const float y = 0.299f * r + 0.587f * g + 0.114f * b;
    float i = 0.595716f * r - 0.274453f * g - 0.321263f * b;
    float q = 0.211456f * r - 0.522591f * g + 0.31135f * b;
    // fmod keeps the sign of the angle, so 390 becomes 30 while -30 stays -30. For a grey texel
    // the angle means nothing, but its chroma is about 0 and the turn has no visible effect.
    const float hue = std::atan2(q, i) - std::fmod(hueDegrees, 360.0f) * 0.017453292f;
    const float chroma = std::sqrt(i * i + q * q);
    i = chroma * std::cos(hue);
    q = chroma * std::sin(hue);
    float c[3] = {y + 0.9563f * i + 0.6210f * q, y - 0.2721f * i - 0.6474f * q, y - 1.1070f * i + 1.7046f * q};
    saturate(c, saturation);
    out[0] = c[0];
    out[1] = c[1];
    out[2] = c[2];
    out[3] = in[3];
}

// The assertion returns from this helper alone, so a wrong id records a failure without a null
// dereference and the calling test carries on. The value set here counts only while the stream has
// no keyframes.
void setStream(RenderEffect& effect, const std::string& id, const PropertyValue& value)
{
    std::shared_ptr<KeyframeStream> stream = effect.rootStream()->getKeyframeStreamByMatchName(id);
    ASSERT_TRUE(stream) << id;
    stream->setDefaultValue(value);
}

PropertyValue number(double v)
{
    return PropertyValue(v, PropertyValue::kOneD);
}

class ColorAdjustments : public EffectGLTest {
protected:
    void SetUp() override
    {
        // The size is in place before the base SetUp runs, and the upload comes after it because a
        // texture needs a GL context.
        width = kW;
        height = kH;
        EffectGLTest::SetUp();
        input = palette();
        texture = upload(input);
    }
    Expected formula(const Texel& texel) const
    {
        // The texel function is copied into the result, so callers may pass a temporary. The input
        // picture is reached through the fixture, so the result must not outlive the test.
        return [this, texel](int x, int y, float out[4]) {
            float in[4];
            for (int c = 0; c < 4; ++c) {
                in[c] = input.channel(x, y, c);
            }
            texel(in, out);
        };
    }
    Picture input;
    Texture texture;
};

// Pairs a way to make an effect with the formula it must match. A factory is stored because the
// layer exists only once the fixture is set up; whoever calls make owns the returned effect.
struct Case {
    const char* name;
    std::function<RenderEffect*(RenderLayer*)> make;
    Texel texel;
};

} // namespace

TEST_F(ColorAdjustments, EachAdjustmentMatchesItsFormula)
{
    // The formula lambdas capture these arrays by reference, so they have to live as long as the
    // case list. The values repeat those given to setChannel below and must change together with
    // them.
    const float push[3] = {0.5f, -0.5f, 0.25f};
    const float extremes[3] = {1.0f, -1.0f, 0.0f};
    Mat4T<float> matrix;
    // The numbers are in column order: each group of four says what one input channel adds to the
    // outputs, and the last group is a constant offset. Red out is 0.5 r + 0.3 g + 0.2 b + 0.05.
    const float columns[16] = {0.5f, 0.2f, 0.1f, 0, 0.3f, 0.6f, 0.1f, 0, 0.2f, 0.2f, 0.8f, 0, 0.05f, -0.1f, 0.1f, 1};
    std::copy(columns, columns + 16, matrix.m);

    const std::vector<Case> cases = {
        {"channel defaults", [](RenderLayer* l) { return new ColorChannelAdjustment(l); }, straight([](float*) {})},
        {"channel pushes and saturation",
            [](RenderLayer* l) {
                auto* e = new ColorChannelAdjustment(l);
                e->setChannel(Vec3T<float>(0.5f, -0.5f, 0.25f));
                e->setSaturation(0.7f);
                return e;
            },
            straight([&](float* c) {
                // The order matters: saturation works around the luma of the colour already
                // pushed, not of the input.
                channelPush(c, push);
                saturate(c, 0.7f);
            })},
        {"channel push +1 and -1",
            [](RenderLayer* l) {
                auto* e = new ColorChannelAdjustment(l);
                e->setChannel(Vec3T<float>(1, -1, 0));
                return e;
            },
            straight([&](float* c) { channelPush(c, extremes); })},
        {"channel saturation 0 is the weighted luma",
            [](RenderLayer* l) {
                auto* e = new ColorChannelAdjustment(l);
                e->setSaturation(0);
                return e;
            },
            straight([](float* c) { c[0] = c[1] = c[2] = luma(c); })},
        {"level defaults", [](RenderLayer* l) { return new LevelAdjustment(l); }, straight([](float*) {})},
        {"levels on every channel",
            [](RenderLayer* l) {
                auto* e = new LevelAdjustment(l);
                // The arguments run input low, gamma, input high, output low, output high, as the
                // formula below shows. Blue is then given its own input range and gamma, and its
                // output range is the full 0 to 1.
                e->set(0.1f, 2.0f, 0.9f, 0.2f, 0.8f);
                e->setBlue(0.0f, 0.5f, 0.5f);
                return e;
            },
            straight([](float* c) {
                for (int k = 0; k < 3; ++k) {
                    const float lo = k == 2 ? 0.0f : 0.1f, hi = k == 2 ? 0.5f : 0.9f, g = k == 2 ? 0.5f : 2.0f;
                    const float outLo = k == 2 ? 0.0f : 0.2f, outHi = k == 2 ? 1.0f : 0.8f;
                    // The lower clamp comes before the power, since a negative base with a
                    // fractional exponent gives NaN. Red at 0.5 gives 0.4 / 0.8 = 0.5, the power 1
                    // / 2 makes it 0.707, and the output range turns that into 0.2 + 0.6 * 0.707 =
                    // 0.624.
                    float x = std::min(std::max(c[k] - lo, 0.0f) / (hi - lo), 1.0f);
                    x = std::pow(x, 1 / g);
                    c[k] = outLo + (outHi - outLo) * x;
                }
            })},
        {"level with an empty input range is a step",
            [](RenderLayer* l) {
                auto* e = new LevelAdjustment(l);
                // Input low equals input high, so the usual division would be by zero. The
                // expected result is a threshold, and a value exactly on it counts as white.
                e->setRed(0.5f, 1.0f, 0.5f);
                return e;
            },
            straight([](float* c) { c[0] = c[0] >= 0.5f ? 1.0f : 0.0f; })},
        {"contrast defaults turn every pixel white at its alpha", [](RenderLayer* l) { return new ContrastEffect(l); },
            straight([](float* c) { c[0] = c[1] = c[2] = 1; })},
        {"contrast and brightness",
            [](RenderLayer* l) {
                auto* e = new ContrastEffect(l);
                setStream(*e, "JX_Contrast-0001", number(1.5));
                // Brightness is in percent, so -10 becomes the -0.1 in the formula, while contrast
                // is a plain factor.
                setStream(*e, "JX_Contrast-0002", number(-10));
                return e;
            },
            straight([](float* c) {
                for (int k = 0; k < 3; ++k) {
                    // Contrast scales about the middle grey and brightness is added after it: 0.8
                    // gives 0.3 * 1.5 + 0.5 - 0.1 = 0.85. The clamp applies to the straight
                    // colour, before alpha is multiplied back.
                    c[k] = std::min(std::max((c[k] - 0.5f) * 1.5f + 0.5f - 0.1f, 0.0f), 1.0f);
                }
            })},
        {"gamma defaults", [](RenderLayer* l) { return new GammaEffect(l); }, straight([](float*) {})},
        {"gamma above 1 darkens",
            [](RenderLayer* l) {
                auto* e = new GammaEffect(l);
                setStream(*e, "JX_Gamma-0001", number(2.2));
                return e;
            },
            straight([](float* c) {
                for (int k = 0; k < 3; ++k) {
                    // The exponent is the gamma itself, so 0.5 falls to about 0.22. The level
                    // adjustment uses 1 / gamma, where a value above 1 brightens instead.
                    c[k] = std::pow(c[k], 2.2f);
                }
            })},
        {"hue defaults shift by one degree", [](RenderLayer* l) { return new HueAndSaturationEffect(l); },
            [](const float* in, float* out) { hueRotate(in, out, 1, 1); }},
        {"hue 30 saturation 1.5",
            [](RenderLayer* l) {
                auto* e = new HueAndSaturationEffect(l);
                setStream(*e, "JX_Hue_And_Saturation-0001", number(30));
                setStream(*e, "JX_Hue_And_Saturation-0002", number(1.5));
                return e;
            },
            [](const float* in, float* out) { hueRotate(in, out, 30, 1.5f); }},
        {"hue 390 is hue 30",
            [](RenderLayer* l) {
                auto* e = new HueAndSaturationEffect(l);
                setStream(*e, "JX_Hue_And_Saturation-0001", number(390));
                return e;
            },
            [](const float* in, float* out) { hueRotate(in, out, 30, 1); }},
        {"hue -30 keeps its sign",
            [](RenderLayer* l) {
                auto* e = new HueAndSaturationEffect(l);
                // Dropping the sign while reducing the angle would turn the colours the other way.
                setStream(*e, "JX_Hue_And_Saturation-0001", number(-30));
                return e;
            },
            [](const float* in, float* out) { hueRotate(in, out, -30, 1); }},
        {"hue saturation 0 is the weighted luma of the premultiplied texel",
            [](RenderLayer* l) {
                auto* e = new HueAndSaturationEffect(l);
                setStream(*e, "JX_Hue_And_Saturation-0001", number(0));
                setStream(*e, "JX_Hue_And_Saturation-0002", number(0));
                return e;
            },
            [](const float* in, float* out) {
                hueRotate(in, out, 0, 1);
                // The luma is computed from all three channels before any is overwritten. It comes
                // from premultiplied values, so no alpha factor follows.
                out[0] = out[1] = out[2] = luma(out);
            }},
        {"matrix defaults", [](RenderLayer* l) { return new ColorMatrixEffect(l); }, straight([](float*) {})},
        {"matrix at opacity 50",
            [&](RenderLayer* l) {
                auto* e = new ColorMatrixEffect(l);
                e->setMatrix(matrix);
                e->setOpacity(50);
                return e;
            },
            straight([&](float* c) {
                float v[3];
                for (int row = 0; row < 3; ++row) {
                    v[row]
                        = columns[row] * c[0] + columns[4 + row] * c[1] + columns[8 + row] * c[2] + columns[12 + row];
                    // The clamp comes before the mix with the input. White gives a red of 1.05,
                    // held to 1, so half opacity leaves 1; mixing first would carry 1.025 on.
                    v[row] = std::min(std::max(v[row], 0.0f), 1.0f);
                }
                // The input colour is overwritten only here, because each row above needs all
                // three of its channels.
                for (int k = 0; k < 3; ++k) {
                    c[k] = 0.5f * v[k] + 0.5f * c[k];
                }
            })},
        {"matrix at opacity 0 is unchanged",
            [&](RenderLayer* l) {
                auto* e = new ColorMatrixEffect(l);
                e->setMatrix(matrix);
                // The matrix is still set, so this shows that opacity 0 cancels it rather than
                // that no matrix was given.
                e->setOpacity(0);
                return e;
            },
            straight([](float*) {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RenderEffect> effect(c.make(layer));
        const Picture got = drawEffect(effect.get(), texture);
        // The size is asserted first, so a drawing that failed stops here and its pixels are not
        // compared. The tolerance of 2 on the next line leaves room for rounding in 8-bit
        // premultiplied storage.
        ASSERT_EQ(got.width, kW);
        EXPECT_TRUE(matches(got, formula(c.texel), 2));
    }
}

TEST_F(ColorAdjustments, HueTurnsOfWholeCirclesGiveTheSamePixels)
{
    auto draw = [&](double hue) {
        HueAndSaturationEffect effect(layer);
        setStream(effect, "JX_Hue_And_Saturation-0001", number(hue));
        return drawEffect(&effect, texture);
    };
    // Exact equality is expected, with no tolerance: both angles must be reduced to the same
    // number before drawing. The -30 check shows that the hue changes the pixels at all, without
    // which the equalities would prove little.
    EXPECT_EQ(draw(390).bytes, draw(30).bytes);
    EXPECT_EQ(draw(360).bytes, draw(0).bytes);
    EXPECT_NE(draw(-30).bytes, draw(30).bytes);
    // A hue that is not a number becomes 0, so NaN does not spread into the colours.
    EXPECT_EQ(HueAndSaturationEffect::HueAdjust(std::nanf("")), 0.0f);
}

TEST_F(ColorAdjustments, EveryAdjustmentIsCreatedByItsMatchName)
{
    for (const char* name : {"JX_Color_Channel_Adjustment", "JX_Level_Adjustment", "JX_Contrast", "JX_Gamma",
             "JX_Hue_And_Saturation", "JX_ColorMatrix"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<RenderEffect> effect(RenderEffectManager::createEffect(name, layer));
        ASSERT_TRUE(effect);
        EXPECT_EQ(effect->matchName(), name);
        const Picture got = drawEffect(effect.get(), texture);
        EXPECT_EQ(got.width, kW) << "drawn, not passed through";
        EXPECT_TRUE(settings->shaderManager()->getShader(name)) << "registered under the match name";
    }
}

TEST_F(ColorAdjustments, EmptyInputReturnsFalseAndLeavesTheDestinationUntouched)
{
    for (const char* name : {"JX_Color_Channel_Adjustment", "JX_Level_Adjustment", "JX_Contrast", "JX_Gamma",
             "JX_Hue_And_Saturation", "JX_ColorMatrix"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<RenderEffect> effect(RenderEffectManager::createEffect(name, layer));
        const Picture got = drawInto(kW, kH, [&] {
            // Fills the destination with opaque blue, a known colour that makes any later write
            // show up. The comparison below therefore has a tolerance of 0.
            settings->frameBufferManager()->useCurrentDestination(true, ColorT<float>(0, 0, 1, 1));
            // The effect is prepared as for a normal frame, which leaves the null input as the
            // reason for the false return.
            effect->prepareForFrame(time);
            EXPECT_FALSE(effect->drawSelf(nullptr, time));
            // The callback reports success itself, although the effect drew nothing, because the
            // destination still has to be read back.
            return true;
        });
        EXPECT_TRUE(matches(
            got,
            [](int, int, float out[4]) {
                out[0] = out[1] = 0;
                out[2] = out[3] = 1;
            },
            0));
    }
}

TEST_F(ColorAdjustments, CloneStreamEditsLeaveTheSourceAlone)
{
    ContrastEffect source(layer);
    // The default brightness turns every pixel white, as the formula test shows. At 0, with
    // contrast left at 1, the source gives back its input, and any edit leaking from the clone
    // becomes visible.
    setStream(source, "JX_Contrast-0002", number(0));
    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(&source, layer));
    // A null clone also fails here, as the cast of a null pointer is null.
    ASSERT_TRUE(dynamic_cast<ContrastEffect*>(clone.get()));
    setStream(*clone, "JX_Contrast-0001", number(0));
    // Covers both kinds of edit, a changed default value and an added keyframe. On the clone,
    // contrast 0 flattens every colour to 0.5 and brightness 50 adds 0.5, which makes white.
    clone->rootStream()
        ->getKeyframeStreamByMatchName("JX_Contrast-0002")
        ->addKeyframe(0, number(50), kInterpolatorLinear);

    // The source is drawn after the clone was edited, so streams shared between the two would
    // change this picture.
    EXPECT_TRUE(matches(drawEffect(&source, texture), formula(straight([](float*) {})), 2))
        << "the source keeps contrast 1 and brightness 0";
    EXPECT_TRUE(
        matches(drawEffect(clone.get(), texture), formula(straight([](float* c) { c[0] = c[1] = c[2] = 1; })), 2))
        << "the clone: contrast 0 gives grey 0.5, brightness 0.5 makes it white";
    EXPECT_EQ(source.rootStream()->getKeyframeStreamByMatchName("JX_Contrast-0002")->keyframeSize(), 0u);
}

TEST_F(ColorAdjustments, KeyframesDriveTheLoadedValuesAndOutrankSetters)
{
    GammaEffect gamma(layer);
    std::shared_ptr<KeyframeStream> stream = gamma.rootStream()->getKeyframeStreamByMatchName("JX_Gamma-0001");
    stream->addKeyframe(0, number(1), kInterpolatorLinear);
    // Keyframe times are in milliseconds and the draw time in seconds: at 0.5 the value is halfway
    // from 1 to 3, a gamma of 2, so the expected colour is the square.
    stream->addKeyframe(1000, number(3), kInterpolatorLinear);
    EXPECT_TRUE(gamma.hasAnimation());
    EXPECT_TRUE(matches(drawEffect(&gamma, texture, 0.5), formula(straight([](float* c) {
        for (int k = 0; k < 3; ++k) {
            c[k] = c[k] * c[k];
        }
    })),
        2));

    ColorChannelAdjustment channel(layer);
    std::shared_ptr<KeyframeStream> saturation
        = channel.rootStream()->getKeyframeStreamByMatchName("JX_Color_Channel_Adjustment-0002");
    saturation->addKeyframe(0, number(1), kInterpolatorLinear);
    saturation->addKeyframe(1000, number(1), kInterpolatorLinear);
    // Both keyframes hold 1, so the picture must stay as it was. If the setter won, saturation 0
    // would turn it grey.
    channel.setSaturation(0);
    EXPECT_TRUE(matches(drawEffect(&channel, texture, 0.3), formula(straight([](float*) {})), 2))
        << "a keyframed stream ignores the setter";
    EXPECT_FALSE(LevelAdjustment(layer).hasAnimation());
    EXPECT_FALSE(ColorMatrixEffect(layer).hasAnimation());
}

TEST_F(ColorAdjustments, CloneInAContextWithoutTheProgramKeepsTheInput)
{
    GammaEffect source(layer);
    // A second settings object has a shader manager of its own, in which nothing has registered
    // the gamma program. The source registers it only with the fixture's settings.
    auto otherSettings = std::make_shared<GLGlobalSettings>(nullptr);
    otherSettings->updateBeforeDraw(time);
    RenderComp otherComp(nullptr, kW, kH, 30, "other");
    auto* other = new RenderAVLayer(&otherComp);
    otherComp.addLayer(other, false, LayerGroupContent);
    other->setGLGlobalSettings(otherSettings);
    RenderEffect* clone = RenderEffectManager::cloneEffect(&source, other);
    ASSERT_TRUE(clone);
    EXPECT_FALSE(otherSettings->shaderManager()->getShader("JX_Gamma")) << "a clone registers nothing";
    other->addLayerFlags(RenderLayer::kFlagEffects);
    other->layerSizeExtendData().baseSize = Vec2i(kW, kH);
    other->addEffect(clone);
    // The fixture's destination is lent to the second settings so that the test can see what the
    // layer leaves in it. It is popped again below, before the closing updateAfterDraw that pairs
    // with updateBeforeDraw.
    otherSettings->frameBufferManager()->pushDestination(destination);
    // The qualified calls run RenderLayer's own versions of these methods and bypass any override
    // in RenderAVLayer.
    other->RenderLayer::prepareForFrame(time);
    EXPECT_FALSE(other->RenderLayer::drawSelf(texture, time)) << "the layer's chain drew nothing";
    // Compares the texture itself, not its pixels: the input must be handed on as it is, without a
    // copy.
    EXPECT_EQ(destination->texture(), texture) << "the layer keeps its input";
    otherSettings->frameBufferManager()->popDestination();
    otherSettings->updateAfterDraw(time);
}
