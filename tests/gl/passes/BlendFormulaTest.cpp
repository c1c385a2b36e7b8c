/*
 * Compares the blend passes, mode by mode, with formulas evaluated on the CPU. The colour pairs
 * become two textures one pixel high, with one pair per column, so a single draw covers all pairs
 * for a mode. The same pairs, premultiplied and rounded alike, go through premultipliedBlend,
 * straightBlend or adjustmentBlend, which differ in how they weigh the colours and which alpha
 * comes out. All three take the mode's own function from nqtest::blendReference, which works on
 * straight colours.
 */
#include <string>
#include <vector>

#include "CompositeTestSupport.h"
#include "gl/passes/AEBlendPass.h"
#include "gl/passes/AEBlendPass2.h"
#include "support/BlendReference.h"

using namespace passtest;

namespace {

// Straight colours with partial alpha, away from the thresholds of the piecewise modes; the last pairs have a
// transparent picture below, a transparent source and both transparent.
struct Pair {
    Rgba source;
    Rgba previous;
};
const Pair kPairs[] = {
    {{0.7f, 0.3f, 0.1f, 0.6f}, {0.2f, 0.55f, 0.8f, 0.8f}},
    {{0.6f, 0.9f, 0.15f, 0.4f}, {0.8f, 0.15f, 0.45f, 1.0f}},
    {{0.35f, 0.25f, 0.62f, 1.0f}, {0.3f, 0.65f, 0.9f, 0.5f}},
    {{0.9f, 0.2f, 0.4f, 0.75f}, {0.1f, 0.4f, 0.7f, 0.3f}},
    {{0.25f, 0.8f, 0.65f, 0.7f}, {0.0f, 0.0f, 0.0f, 0.0f}},
    {{0.0f, 0.0f, 0.0f, 0.0f}, {0.6f, 0.3f, 0.2f, 0.7f}},
    {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
};
// Also the width of the textures and targets, so a new pair widens them by itself.
constexpr int kPairCount = sizeof(kPairs) / sizeof(kPairs[0]);

// Rounds as the 8-bit textures do, so that the formulas start from the values the shader samples:
// 0.7 at alpha 0.6 is 0.42, stored as 107/255.
Rgba premultiply(const Rgba& c)
{
    return quantized(Rgba{c.r * c.a, c.g * c.a, c.b * c.a, c.a});
}

nqtest::RGB divideAlpha(const Rgba& c)
{
    // A transparent pixel has no straight colour; black stands in for it and avoids a division by
    // zero.
    if (c.a == 0) {
        return {0, 0, 0};
    }
    // The clamp keeps a quotient that rounding has pushed slightly past 1 inside the range of the
    // mode functions.
    auto channel = [&](float v) { return std::fmin(std::fmax(v / c.a, 0.0), 1.0); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

// The premultiplied blend of the conventions: (1 - Sa) P + (1 - Pa) S + Sa Pa B(un P, un S), alpha Sa over Pa.
Rgba premultipliedBlend(BlendMode mode, const Rgba& s, const Rgba& p)
{
    const double a = s.a + p.a * (1.0 - s.a);
    if (a == 0) {
        return {};
    }
    // The picture below goes first and the source second; swapping them changes the result of
    // modes that are not symmetric.
    const nqtest::RGB b = nqtest::blendReference(mode, divideAlpha(p), divideAlpha(s));
    Rgba out;
    float* rgb[3] = {&out.r, &out.g, &out.b};
    for (int c = 0; c < 3; ++c) {
        *rgb[c] = static_cast<float>((1 - s.a) * p[c] + (1 - p.a) * s[c] + s.a * p.a * b[c]);
    }
    out.a = static_cast<float>(a);
    return out;
}

// The blend in un-premultiplied space: s over p with B, s weighted by s.a / a, re-premultiplied by outAlpha;
// a is the combined alpha s.a over p.a unless given.
Rgba straightBlend(BlendMode mode, const Rgba& s, const Rgba& p, double outAlpha, double a = -1)
{
    // A negative a means not given. For the first pair it becomes 0.6 + 0.8 * 0.4 = 0.92.
    if (a < 0) {
        a = s.a + p.a * (1.0 - s.a);
    }
    // Both pictures are transparent here, and s.a / a below would divide by zero.
    if (a == 0) {
        return {};
    }
    const nqtest::RGB us = divideAlpha(s);
    const nqtest::RGB up = divideAlpha(p);
    const nqtest::RGB b = nqtest::blendReference(mode, up, us);
    Rgba out;
    float* rgb[3] = {&out.r, &out.g, &out.b};
    for (int c = 0; c < 3; ++c) {
        // With outAlpha equal to the default a this reduces to premultipliedBlend, because a - s.a
        // = p.a * (1 - s.a). The two part only when another alpha is asked for.
        const double mixed = (1 - s.a / a) * up[c] + (s.a / a) * ((1 - p.a) * us[c] + p.a * b[c]);
        *rgb[c] = static_cast<float>(mixed * outAlpha);
    }
    out.a = static_cast<float>(outAlpha);
    return out;
}

// The compositing pass of an adjustment layer: the picture below shows through by 1 - opacity, and the blend in
// un-premultiplied space is re-premultiplied by the combined alpha.
Rgba adjustmentBlend(BlendMode mode, const Rgba& faded, const Rgba& p, float opacity)
{
    // The picture below is weighed by the opacity alone, not by the faded source alpha. First pair
    // at opacity 0.8: 0.48 + 0.8 * 0.2 = 0.64, where the usual combination gives 0.896. It is
    // never less than faded.a, so the source's weight stays at most 1.
    const double a = faded.a + p.a * (1.0 - opacity);
    return straightBlend(mode, faded, p, a, a);
}

class BlendFormulaTest : public CompositeTest {
protected:
    BlendFormulaTest()
    {
        layerWidth = compWidth = kPairCount;
        layerHeight = compHeight = 1;
    }

    void SetUp() override
    {
        // The textures are made after the base set-up and deleted before the base tear-down, so
        // they exist only while the base fixture is up.
        CompositeTest::SetUp();
        std::vector<Rgba> source;
        std::vector<Rgba> previous;
        for (const Pair& pair : kPairs) {
            source.push_back(premultiply(pair.source));
            previous.push_back(premultiply(pair.previous));
        }
        sourceTexture = makeTexture(kPairCount, 1, source);
        previousTexture = makeTexture(kPairCount, 1, previous);
    }
    void TearDown() override
    {
        DeleteTexture(*sourceTexture);
        DeleteTexture(*previousTexture);
        CompositeTest::TearDown();
    }

    // Mode and opacity must be set by the caller beforehand. View, source and target have the same
    // size, so column i of the result belongs to kPairs[i].
    template <class Pass> std::vector<Rgba> run(Pass& pass)
    {
        pass.setViewSize(kPairCount, 1);
        pass.setSourceTextureSize(kPairCount, 1);
        pass.setPreviousTexture(previousTexture);
        auto output = target(kPairCount, 1);
        std::vector<Rgba> pixels = drawInto(output, [&] { EXPECT_TRUE(pass.draw(sourceTexture, time)); });
        DeleteTexture(*output);
        return pixels;
    }

    std::shared_ptr<GLTexture> sourceTexture;
    std::shared_ptr<GLTexture> previousTexture;
};

} // namespace

// The compositing pass of every mode: with opacity applied here, as an adjustment layer and with opacity left
// to a later step (output alpha = the source's own).
TEST_F(BlendFormulaTest, EveryModeOfTheCompositingPassMatchesThePremultipliedFormula)
{
    // Two and a half 8-bit steps, which leaves room for the rounding of the target and for shader
    // arithmetic.
    constexpr float kTolerance = 2.5f / 255.0f;
    constexpr float kOpacity = 0.8f;
    const struct {
        bool asFinal;
        bool adjustment;
    } cases[] = {{true, false}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        // setLayerFlags replaces the flags, so the adjustment flag of the second case does not
        // linger into the third.
        layer->setLayerFlags(RenderLayer::kDefaultFlags | (c.adjustment ? RenderLayer::kFlagAdjustment : 0));
        for (int m = 0; m < BlendModes::kModeCount; ++m) {
            const BlendMode mode = static_cast<BlendMode>(m);
            auto pass = makePass(mode);
            pass->setAlpha(kOpacity);
            pass->setDrawAsFinal(c.asFinal);
            const std::vector<Rgba> pixels = composite(*pass, sourceTexture, previousTexture);
            // The key starts with the mode and ends with the adjustment and final flags: mode 0 as
            // a final adjustment layer gives JX_Composite_Pass_0_0_1_0_0_0_0_1_1.
            EXPECT_EQ(pass->shaderKey(),
                std::string("JX_Composite_Pass_") + std::to_string(m) + "_0_1_0_0_0_0_" + (c.adjustment ? "1" : "0")
                    + (c.asFinal ? "_1" : "_0"));
            for (int i = 0; i < kPairCount; ++i) {
                const Rgba s = premultiply(kPairs[i].source);
                const Rgba p = premultiply(kPairs[i].previous);
                // Opacity scales all four channels, as the colours are premultiplied; the product
                // is not rounded again.
                const Rgba faded{s.r * kOpacity, s.g * kOpacity, s.b * kOpacity, s.a * kOpacity};
                Rgba expected;
                if (!c.asFinal) {
                    // The unfaded source is used on purpose: the opacity of 0.8 set above must
                    // leave no trace when it is left to a later step.
                    expected = straightBlend(mode, s, p, s.a);
                } else if (c.adjustment) {
                    expected = adjustmentBlend(mode, faded, p, kOpacity);
                } else {
                    expected = premultipliedBlend(mode, faded, p);
                }
                expectPixel(pixels[i], expected, kTolerance,
                    BlendModes::GetBlendName(mode) + " final " + std::to_string(c.asFinal) + " adjustment "
                        + std::to_string(c.adjustment) + " pair " + std::to_string(i));
            }
        }
    }
}

// Each blend pass of every mode against the formula its mode generates, evaluated on the 8-bit inputs.
TEST_F(BlendFormulaTest, EveryModeOfTheBlendPassesMatchesTheFormula)
{
    constexpr float kTolerance = 2.5f / 255.0f;
    for (int m = 0; m < BlendModes::kModeCount; ++m) {
        const BlendMode mode = static_cast<BlendMode>(m);
        const std::string name = BlendModes::GetBlendName(mode);

        AEBlendPass blend(layer.get());
        blend.setBlendMode(mode);
        blend.setAlpha(1.0f);
        const std::vector<Rgba> blended = run(blend);

        // The last two cases share an opacity and differ only in asFinal, which separates its
        // effect on the output alpha from the fading of the colours.
        const struct {
            bool asFinal;
            float opacity;
        } secondCases[] = {{true, 1.0f}, {true, 0.5f}, {false, 0.5f}};
        std::vector<std::vector<Rgba>> second;
        for (const auto& c : secondCases) {
            // A new pass for each case, so no mode or opacity carries over from the one before.
            AEBlendPass2 pass(layer.get());
            pass.setBlendMode(mode);
            pass.setAlpha(c.opacity, c.asFinal);
            second.push_back(run(pass));
        }

        for (int i = 0; i < kPairCount; ++i) {
            const Rgba s = premultiply(kPairs[i].source);
            const Rgba p = premultiply(kPairs[i].previous);
            const std::string label = name + " pair " + std::to_string(i);
            // This pass returns the combined alpha of both pictures, unlike AEBlendPass2 below,
            // whose output keeps to the source's alpha.
            expectPixel(blended[i], premultipliedBlend(mode, s, p), kTolerance, "AEBlendPass " + label);
            for (size_t k = 0; k < second.size(); ++k) {
                const Rgba faded{s.r * secondCases[k].opacity, s.g * secondCases[k].opacity,
                    s.b * secondCases[k].opacity, s.a * secondCases[k].opacity};
                // The blend uses the faded source either way; only the alpha it is multiplied by
                // changes. First pair at opacity 0.5: 0.3 as final, 0.6 otherwise.
                const double outAlpha = secondCases[k].asFinal ? faded.a : s.a;
                expectPixel(second[k][i], straightBlend(mode, faded, p, outAlpha), kTolerance,
                    "AEBlendPass2 case " + std::to_string(k) + " " + label);
            }
        }
    }
}
