/*
 * Checks two colour-keying effects by drawing small pictures through GL and comparing the
 * read-back pixels with CPU models of the same passes. The models chain as the passes do: keying
 * yields a premultiplied picture, edge thinning erodes it, and feathering blurs the alpha that
 * remains. For thinning and feathering, the keyed input of the model is read back from a plain
 * effect, so keying differences do not add to theirs. Other tests cover setter ranges, numbers
 * written straight into the streams, and the moment a new key colour takes effect. The fixture
 * supplies a 24 x 20 green screen with a red disc.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "BlurReference.h"
#include "EffectTestFixture.h"
#include "effects/color/ChromaKeyEffect.h"
#include "effects/color/MultipleColorKeyEffect.h"
#include "gl/GLGlobalSettings.h"
#include "gl/passes/GaussianBlurRender.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "runtime/RenderSettings.h"

using namespace NQVideoEngine::Core;
using effecttest::EffectGLTest;
using effecttest::Expected;
using effecttest::FloatImage;
using effecttest::Picture;

namespace {

constexpr float kPi = 3.14159265358979f;

// An opaque green screen with a red disc whose edge is anti-aliased over about a pixel.
Picture greenScreenDisc(int w, int h)
{
    Picture picture(w, h);
    const float cx = w / 2.0f;
    const float cy = h / 2.0f;
    const float radius = std::min(w, h) * 0.3f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Coverage falls from 1 to 0 between radius - 0.5 and radius + 0.5. At 24 x 20 the
            // radius is 6, so a pixel centre 6 away from the middle has cover 0.5 and mixes to
            // (115, 115, 30). Those mixed pixels give the keying ramp something between fully kept
            // and fully cleared.
            const float cover = std::min(std::max(radius + 0.5f - d, 0.0f), 1.0f);
            picture.set(x, y, static_cast<int>(std::lround(230 * cover)),
                static_cast<int>(std::lround(200 * (1 - cover) + 30 * cover)),
                static_cast<int>(std::lround(20 * (1 - cover) + 40 * cover)), 255);
        }
    }
    return picture;
}

// Plain Euclidean distance between the chroma pair of a colour and that of the key. No luma term
// takes part. The colour must be given without premultiplication to be comparable with the key.
float chromaDistance(const float key[2], float r, float g, float b)
{
    return std::hypot(KeyChroma::cb(r, g, b) - key[0], KeyChroma::cr(r, g, b) - key[1]);
}

// Inputs of the CPU keying model in shader units, which are a thousandth of the setter units: a
// similarity of 150 is 0.15 here. Smoothness and spill are divisors in the model, so both must be
// above zero.
struct KeyParams {
    float key[2];
    float similarity;
    float smoothness;
    float spill;
    bool box; // the neighbourhood box filter of the single key
};

// The keying pass on the CPU, reading the picture the way GL does (linear filtering, clamp to edge).
FloatImage keyReference(const Picture& picture, const KeyParams& p)
{
    const FloatImage in(picture);
    FloatImage out(picture.width, picture.height);
    const float px = 1.0f / picture.width;
    const float py = 1.0f / picture.height;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const float u = (x + 0.5f) * px;
            const float v = (y + 0.5f) * py;
            const float a = in.at(x, y, 3);
            // Skips fully transparent pixels, because the next step divides by alpha to undo the
            // premultiplication.
            if (a <= 0) {
                continue;
            }
            const float c[3] = {in.at(x, y, 0) / a, in.at(x, y, 1) / a, in.at(x, y, 2) / a};
            float d = chromaDistance(p.key, c[0], c[1], c[2]);
            if (p.box) {
                // Each offset lands midway between two texels, so linear filtering returns their
                // mean. The first one, for instance, averages the left neighbour with the one
                // diagonal to it at y - 1. Together the four samples cover the eight neighbours
                // once each.
                const float offsets[4][2] = {{-px, -py / 2}, {px, py / 2}, {-px / 2, py}, {px / 2, -py}};
                float sum = 0;
                for (const auto& o : offsets) {
                    float t[4];
                    in.sample(u + o[0], v + o[1], t);
                    sum += chromaDistance(p.key, t[0], t[1], t[2]);
                }
                // Every sample stands for two texels and so weighs 2, the centre weighs 1, and 4 *
                // 2 + 1 gives the divisor 9. The result is the mean of the 3 x 3 distances, apart
                // from the blending inside each sample. Distances are averaged here, not colours.
                d = (2 * sum + d) / 9;
            }
            // Distances up to the similarity give a base of zero or less and clear the pixel.
            // Beyond it both ramps rise from the same point, each over its own length. With
            // similarity 0.15, smoothness 0.07 and spill 0.3, a distance of 0.185 leaves base
            // 0.035, so f is 0.5^1.5, about 0.35, while s is about 0.04.
            const float base = d - p.similarity;
            const float f = std::pow(std::min(std::max(base / p.smoothness, 0.0f), 1.0f), 1.5f);
            const float s = std::pow(std::min(std::max(base / p.spill, 0.0f), 1.0f), 1.5f);
            const float alpha = a * f;
            const float grey = std::min(std::max(0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2], 0.0f), 1.0f);
            for (int k = 0; k < 3; ++k) {
                // Near the key s is small and the colour turns to its own grey, which removes the
                // tint of the screen; at s = 1 the colour is untouched. The factor alpha
                // premultiplies the result again.
                out.at(x, y, k) = (grey * (1 - s) + c[k] * s) * alpha;
            }
            out.at(x, y, 3) = alpha;
        }
    }
    return out;
}

// The edge pass on the CPU over the keyed picture as stored.
FloatImage edgeReference(const FloatImage& keyed, float width)
{
    FloatImage out(keyed.width, keyed.height);
    for (int y = 0; y < keyed.height; ++y) {
        for (int x = 0; x < keyed.width; ++x) {
            const float u = (x + 0.5f) / keyed.width;
            const float v = (y + 0.5f) / keyed.height;
            // The minimum starts from the pixel's own alpha, so m can never exceed it and thinning
            // never adds coverage.
            float m = keyed.at(x, y, 3);
            for (int k = 0; k < 16; ++k) {
                const float theta = k * kPi / 8;
                // The sixteen samples lie on a circle of the given radius in pixels, 22.5 degrees
                // apart. Dividing by the picture size turns pixels into texture coordinates: a
                // width of 2 on 24 columns moves u by 2/24 at angle 0. Clamping to 0..1 keeps
                // samples beyond the border on the edge texels.
                const float su = std::min(std::max(u + width * std::cos(theta) / keyed.width, 0.0f), 1.0f);
                const float sv = std::min(std::max(v + width * std::sin(theta) / keyed.height, 0.0f), 1.0f);
                float t[4];
                keyed.sample(su, sv, t);
                m = std::min(m, t[3]);
            }
            for (int c = 0; c < 4; ++c) {
                // All four channels take the factor, so the picture stays premultiplied. An inner
                // pixel with m = 1 is unchanged, while a pixel of alpha 0.5 whose minimum is also
                // 0.5 drops to 0.25.
                out.at(x, y, c) = keyed.at(x, y, c) * m;
            }
        }
    }
    return out;
}

// The feather on the CPU: the alpha blurred in two passes, the colour rescaled to it.
FloatImage featherReference(const FloatImage& source, long long radius, float sigma)
{
    FloatImage alpha(source.width, source.height);
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            // The alpha goes into all four channels, so the general picture blur can be used as it
            // is and any channel of its result holds the blurred matte.
            for (int c = 0; c < 4; ++c) {
                alpha.at(x, y, c) = source.at(x, y, 3);
            }
        }
    }
    const FloatImage blurred = effecttest::renderReference(alpha, source.width, source.height, radius, sigma);
    FloatImage out(source.width, source.height);
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const float a = source.at(x, y, 3);
            const float sum = blurred.at(x, y, 3);
            for (int c = 0; c < 3; ++c) {
                // Scaling by sum / a keeps the colour premultiplied by the new alpha: with a = 0.5
                // and a blurred 0.25 the stored colour halves. Pixels that were transparent stay
                // so, although the blur gives them some alpha, so the feather softens the matte
                // inwards and does not spread it.
                out.at(x, y, c) = a > 0 ? source.at(x, y, c) * sum / a : 0.0f;
            }
            out.at(x, y, 3) = a > 0 ? sum : 0.0f;
        }
    }
    return out;
}

// Builds model parameters from setter values on the 1000-based scale and turns on the
// neighbourhood filter, which the multiple-key model leaves off.
KeyParams singleKey(float r, float g, float b, float similarity, float smoothness, float spill)
{
    return {{KeyChroma::cb(r, g, b), KeyChroma::cr(r, g, b)}, similarity / 1000, smoothness / 1000, spill / 1000, true};
}

class KeyingTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        // Both sizes are inherited and are set before the base SetUp runs, so the fixture, the
        // picture and its texture agree on 24 x 20.
        width = 24;
        height = 20;
        EffectGLTest::SetUp();
        screen = greenScreenDisc(width, height);
        input = upload(screen);
    }
    Picture screen;
    Texture input;
};

float defaultOf(const std::shared_ptr<KeyframeStream>& stream)
{
    float value = -1;
    KeyframeStream::LoadValueForTime(stream, 0, &value, false);
    return value;
}

} // namespace

TEST_F(KeyingTest, DefaultKeyIsPureGreenAndClearsGreenPixels)
{
    ChromaKeyEffect effect(layer);
    // The key chroma is worked out while a frame is prepared, so it has to be read after this
    // call.
    effect.prepareForFrame(time);
    EXPECT_NEAR(effect.keyChroma().x, 0.163389f, 1e-5f);
    EXPECT_NEAR(effect.keyChroma().y, 0.103019f, 1e-5f);
    Picture green(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            green.set(x, y, 0, 255, 0, 255);
        }
    }
    // Each pixel equals the default key, and so do its neighbours, even past the border, where the
    // edge texel repeats. The distance is 0 everywhere, which lies below the similarity, so the
    // tolerance of 0 demands exactly transparent black.
    const Picture out = drawEffect(&effect, upload(green));
    ASSERT_EQ(out.width, width);
    EXPECT_TRUE(effecttest::matches(
        out, [](int, int, float o[4]) { std::fill(o, o + 4, 0.0f); }, 0));
}

TEST_F(KeyingTest, GreenScreenDiscMatchesCpuKeying)
{
    struct Case {
        float similarity, smoothness, spill;
    };
    for (const Case& c : {Case{150, 70, 300}, Case{80, 200, 500}, Case{300, 30, 40}}) {
        SCOPED_TRACE(c.similarity);
        ChromaKeyEffect effect(layer);
        effect.setKeyColor(ColorT<float>(0, 200 / 255.0f, 20 / 255.0f, 1));
        effect.setSimilarity(c.similarity);
        effect.setSmoothness(c.smoothness);
        effect.setSpillReduce(c.spill);
        const Picture out = drawEffect(&effect, input);
        ASSERT_EQ(out.width, width);
        const FloatImage want
            = keyReference(screen, singleKey(0, 200 / 255.0f, 20 / 255.0f, c.similarity, c.smoothness, c.spill));
        EXPECT_TRUE(effecttest::matches(out, want.formula(), 3));
        // The screen is gone and the disc's middle keeps its own colour.
        EXPECT_EQ(out.at(0, 0)[3], 0);
        EXPECT_EQ(out.at(width / 2, height / 2)[3], 255);
    }
}

TEST_F(KeyingTest, EdgeThinningErodesTheKeyedMatte)
{
    ChromaKeyEffect plain(layer);
    plain.setKeyColor(ColorT<float>(0, 200 / 255.0f, 20 / 255.0f, 1));
    // Read back from GL, the keyed picture already has the 8-bit rounding that the edge pass sees
    // in its input.
    const FloatImage keyed(drawEffect(&plain, input));
    for (float thin : {0.1f, 2.0f, 3.5f}) {
        SCOPED_TRACE(thin);
        ChromaKeyEffect effect(layer);
        effect.setKeyColor(ColorT<float>(0, 200 / 255.0f, 20 / 255.0f, 1));
        effect.setEdgeThin(thin);
        const Picture out = drawEffect(&effect, input);
        EXPECT_TRUE(effecttest::matches(out, edgeReference(keyed, thin).formula(), 2));
    }
    // Below the threshold the keying pass alone draws.
    ChromaKeyEffect below(layer);
    below.setKeyColor(ColorT<float>(0, 200 / 255.0f, 20 / 255.0f, 1));
    // With 0.1 in the loop above and 0.09 here, the two values enclose the threshold. The
    // tolerance of 0 matters: an edge pass of tiny width would still multiply soft pixels by their
    // own alpha and show up as a difference.
    below.setEdgeThin(0.09f);
    EXPECT_TRUE(effecttest::matches(drawEffect(&below, input), keyed.formula(), 0));
}

TEST_F(KeyingTest, FeatherBlursTheMatteAlpha)
{
    ChromaKeyEffect plain(layer);
    plain.setKeyColor(ColorT<float>(0, 200 / 255.0f, 20 / 255.0f, 1));
    const FloatImage keyed(drawEffect(&plain, input));
    {
        ChromaKeyEffect effect(layer);
        effect.setKeyColor(ColorT<float>(0, 200 / 255.0f, 20 / 255.0f, 1));
        effect.setEdgeFeather(3);
        const Picture out = drawEffect(&effect, input);
        ASSERT_TRUE(effect.featherRender());
        // A feather of 3 gives radius 2 * 3 + 2 = 8 with sigma 3, the same pair the CPU feather
        // receives on the next line.
        EXPECT_EQ(effect.featherRender()->sampleRadius(), 8);
        EXPECT_TRUE(effecttest::matches(out, featherReference(keyed, 8, 3).formula(), 2));
    }
    {
        // Thinning and feathering: the feather runs over the thinned matte.
        ChromaKeyEffect effect(layer);
        effect.setKeyColor(ColorT<float>(0, 200 / 255.0f, 20 / 255.0f, 1));
        effect.setEdgeThin(2);
        effect.setEdgeFeather(1);
        const Picture out = drawEffect(&effect, input);
        FloatImage thinned = edgeReference(keyed, 2);
        // The thinned matte passes through an 8-bit texture before the feather reads it, so the
        // model is rounded at the same point.
        thinned.quantize();
        EXPECT_TRUE(effecttest::matches(out, featherReference(thinned, 4, 1).formula(), 3));
    }
}

TEST_F(KeyingTest, TemplateFeatherAndThinBeyondTheirRangesDrawAsTheClampedSetterValues)
{
    auto drawn = [&](const std::function<void(ChromaKeyEffect&)>& set) {
        // A new effect for each drawing, so a value set in one case cannot carry over to the next.
        ChromaKeyEffect effect(layer);
        effect.setKeyColor(ColorT<float>(0, 200 / 255.0f, 20 / 255.0f, 1));
        set(effect);
        return drawEffect(&effect, input);
    };
    const Picture widest = drawn([](ChromaKeyEffect& e) { e.setEdgeFeather(10); });
    const Picture none = drawn([](ChromaKeyEffect&) {});
    // The pictures compared below must have content, since two empty ones would also have equal
    // bytes.
    ASSERT_EQ(widest.width, width);
    ASSERT_EQ(none.width, width);
    // A feather beyond the range draws as the clamped setter value; one that is not finite keeps the default, none.
    const struct {
        double feather;
        const Picture* want;
    } cases[] = {{102.5, &widest}, {1e6, &widest}, {INFINITY, &none}, {-5, &none}, {NAN, &none}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feather);
        // Writing the stream directly goes round the setter and its clamping, so the limit has to
        // be applied where the effect reads the value. Thus 102.5 draws like 10 and -5 like 0,
        // while infinity falls back to the default instead of the upper end.
        const Picture got
            = drawn([&](ChromaKeyEffect& e) { effecttest::setNumberStream(e, "JX_Chroma_Key-0006", c.feather); });
        ASSERT_EQ(got.width, width);
        EXPECT_EQ(got.bytes, c.want->bytes);
    }
    const Picture thickest = drawn([](ChromaKeyEffect& e) { e.setEdgeThin(10); });
    const Picture got = drawn([](ChromaKeyEffect& e) { effecttest::setNumberStream(e, "JX_Chroma_Key-0005", 1e9); });
    EXPECT_EQ(got.bytes, thickest.bytes) << "edge thin";
}

TEST_F(KeyingTest, FeatherRadiusFollowsTheRoundedScale)
{
    ChromaKeyEffect::GaussianBlurRender feather(layer);
    // The radius depends on the calls made before. On a new object a scale of 2 reports 4, but the
    // same scale set after 3 reports 2 * 2 + 2 = 6. The order of these calls is therefore part of
    // the test.
    feather.setBlurScale(2);
    EXPECT_EQ(feather.sampleRadius(), 4);
    EXPECT_EQ(feather.sigma(), 2.0f);
    feather.setBlurScale(3);
    EXPECT_EQ(feather.sampleRadius(), 8);
    feather.setBlurScale(2);
    EXPECT_EQ(feather.sampleRadius(), 6);
    feather.setBlurScale(std::max(0.3f, 1.0f));
    EXPECT_EQ(feather.sampleRadius(), 4);
    for (int s = 1; s <= 10; ++s) {
        feather.calculateSampleRadiusAndSigmaFromPixel(static_cast<float>(s));
        EXPECT_EQ(feather.sampleRadius(), 2 * s + 2) << s;
    }
}

TEST_F(KeyingTest, SettersClampIntoTheirRanges)
{
    ChromaKeyEffect chroma(layer);
    MultipleColorKeyEffect multi(layer);
    // One input feeds similarity, smoothness and spill, which share the range 1 to 1000, and also
    // the edge width, which ends at 0 and 10. So 12.5 stays 12.5 for the first three but becomes
    // 10 for the width. The feather has its own whole-number input with limits 0 and 10.
    struct Case {
        float in, similarity, thin;
        int featherIn;
        float feather;
    };
    for (const Case& c : {Case{0, 1, 0, -3, 0}, Case{5000, 1000, 10, 25, 10}, Case{0.5f, 1, 0.5f, 11, 10},
             Case{-2, 1, 0, 4, 4}, Case{12.5f, 12.5f, 10, 0, 0}, Case{400, 400, 10, 10, 10}}) {
        SCOPED_TRACE(c.in);
        chroma.setSimilarity(c.in);
        chroma.setSmoothness(c.in);
        chroma.setSpillReduce(c.in);
        chroma.setEdgeThin(c.in);
        chroma.setEdgeFeather(c.featherIn);
        // The single-key values are read after a frame has been prepared; those of the multiple
        // key are read straight after the setters.
        chroma.prepareForFrame(time);
        EXPECT_EQ(chroma.similarity(), c.similarity);
        EXPECT_EQ(chroma.smoothness(), c.similarity);
        EXPECT_EQ(chroma.spill(), c.similarity);
        EXPECT_EQ(chroma.edgeThin(), c.thin);
        EXPECT_EQ(chroma.edgeFeather(), c.feather);
        multi.setSimilarity(c.in);
        multi.setSmoothness(c.in);
        multi.setSpillReduce(c.in);
        multi.setEdgeThin(c.in);
        multi.setEdgeFeather(c.featherIn);
        EXPECT_EQ(multi.similarity(), c.similarity);
        EXPECT_EQ(multi.smoothness(), c.similarity);
        EXPECT_EQ(multi.spill(), c.similarity);
        EXPECT_EQ(multi.edgeThin(), c.thin);
        EXPECT_EQ(multi.edgeFeather(), c.feather);
    }
}

TEST_F(KeyingTest, KeyColourSetterActsFromTheNextFrameAndCopiesKeepIt)
{
    ChromaKeyEffect effect(layer);
    effect.setKeyColor(ColorT<float>(0, 0, 1, 1));
    EXPECT_NEAR(effect.keyChroma().x, 0.0f, 1e-6f) << "not before the next frame";
    effect.prepareForFrame(time);
    EXPECT_NEAR(effect.keyChroma().x, KeyChroma::cb(0, 0, 1), 1e-6f);
    ChromaKeyEffect copy(effect);
    // The copy is read once before it prepares a frame, which shows that the computed chroma was
    // copied, and once after, which shows that the key colour itself came along too.
    EXPECT_NEAR(copy.keyChroma().y, KeyChroma::cr(0, 0, 1), 1e-6f);
    copy.prepareForFrame(time);
    EXPECT_NEAR(copy.keyChroma().x, KeyChroma::cb(0, 0, 1), 1e-6f);
}

TEST_F(KeyingTest, MultipleKeyClearsEachKeyColour)
{
    Picture stripes(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Four bands of six pixels fill the width of 24. A wider picture would index past the
            // four colours.
            const int band = x / 6;
            const int colours[4][3] = {{0, 255, 0}, {0, 0, 255}, {255, 0, 0}, {128, 128, 128}};
            stripes.set(x, y, colours[band][0], colours[band][1], colours[band][2], 255);
        }
    }
    const Texture striped = upload(stripes);
    auto reference = [&](const std::vector<ColorT<float>>& keys) {
        // The shader's nearest-key distance: empty slots hold the filler chroma.
        FloatImage in(stripes);
        FloatImage out(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                float best = 1e9f;
                for (size_t k = 0; k < 3; ++k) {
                    // The filler lies so far from real chroma that it loses to any real key. With
                    // no keys at all it is the nearest one, both ramps reach 1 and the picture
                    // comes through unchanged.
                    float key[2] = {9, 9};
                    if (k < keys.size() && k < 3) {
                        key[0] = KeyChroma::cb(keys[k].r, keys[k].g, keys[k].b);
                        key[1] = KeyChroma::cr(keys[k].r, keys[k].g, keys[k].b);
                    }
                    best = std::min(best, chromaDistance(key, in.at(x, y, 0), in.at(x, y, 1), in.at(x, y, 2)));
                }
                // The effect's similarity, smoothness and spill are left unset, so these are its
                // defaults of 150, 70 and 300 divided by 1000. The stripes are opaque, which is
                // why nothing is divided by alpha here.
                const float base = best - 0.15f;
                const float f = std::pow(std::min(std::max(base / 0.07f, 0.0f), 1.0f), 1.5f);
                const float s = std::pow(std::min(std::max(base / 0.3f, 0.0f), 1.0f), 1.5f);
                const float grey = 0.2126f * in.at(x, y, 0) + 0.7152f * in.at(x, y, 1) + 0.0722f * in.at(x, y, 2);
                for (int c = 0; c < 3; ++c) {
                    out.at(x, y, c) = (grey * (1 - s) + in.at(x, y, c) * s) * f;
                }
                out.at(x, y, 3) = f;
            }
        }
        return out;
    };
    const ColorT<float> green(0, 1, 0, 1);
    const ColorT<float> blue(0, 0, 1, 1);
    const ColorT<float> red(1, 0, 0, 1);
    const ColorT<float> grey(0.5f, 0.5f, 0.5f, 1);
    struct Case {
        std::vector<ColorT<float>> keys;
        std::vector<bool> cleared; // per band
    };
    for (const Case& c : {Case{{green, blue}, {true, true, false, false}}, Case{{}, {false, false, false, false}},
             Case{{green, blue, red, grey}, {true, true, true, false}}}) {
        SCOPED_TRACE(c.keys.size());
        MultipleColorKeyEffect effect(layer);
        effect.setKeyColor(c.keys);
        // Keys beyond the third are dropped. In the last case grey is the fourth, so the grey band
        // must survive.
        EXPECT_EQ(effect.keyColors().size(), std::min<size_t>(c.keys.size(), 3));
        const Picture out = drawEffect(&effect, striped);
        ASSERT_EQ(out.width, width);
        EXPECT_TRUE(effecttest::matches(out, reference(c.keys).formula(), 2));
        for (int band = 0; band < 4; ++band) {
            // Samples the middle of each band, at x = 3, 9, 15 and 21.
            EXPECT_EQ(out.at(band * 6 + 3, 5)[3] == 0, c.cleared[static_cast<size_t>(band)]) << band;
        }
    }
    MultipleColorKeyEffect fresh(layer);
    EXPECT_NEAR(fresh.slot(0).x, 0.163389f, 1e-5f);
    EXPECT_EQ(fresh.slot(1).x, MultipleColorKeyEffect::kFiller);
    EXPECT_EQ(fresh.slot(2).y, MultipleColorKeyEffect::kFiller);
}

TEST_F(KeyingTest, MultipleKeyRunsTheEdgePassesUnscaled)
{
    // At half resolution the chain works on a half-size picture; the edge width stays 2 pixels of it.
    settings->renderSettings()->setResolutionRatio(0.5f);
    // The destructor puts the ratio back to full on every way out of the test, including the early
    // return of a failed ASSERT.
    struct Restore {
        NQVideoEngine::Core::GLGlobalSettings* settings;
        ~Restore() { settings->renderSettings()->setResolutionRatio(1.0f); }
    } restore{settings.get()};
    const Picture half = greenScreenDisc(width / 2, height / 2);
    const Texture small = upload(half);
    MultipleColorKeyEffect plain(layer);
    plain.setKeyColor({ColorT<float>(0, 200 / 255.0f, 20 / 255.0f, 1)});
    const Picture keyedPicture = drawEffect(&plain, small);
    ASSERT_EQ(keyedPicture.width, width / 2);
    const FloatImage keyed(keyedPicture);
    // The keying alone is checked first, without the neighbourhood filter, so a failure further
    // down points at the edge pass.
    EXPECT_TRUE(effecttest::matches(keyedPicture,
        keyReference(half,
            KeyParams{{KeyChroma::cb(0, 200 / 255.0f, 20 / 255.0f), KeyChroma::cr(0, 200 / 255.0f, 20 / 255.0f)}, 0.15f,
                0.07f, 0.3f, false})
            .formula(),
        3));
    MultipleColorKeyEffect effect(layer);
    effect.setKeyColor({ColorT<float>(0, 200 / 255.0f, 20 / 255.0f, 1)});
    effect.setEdgeThin(2);
    const Picture thinned = drawEffect(&effect, small);
    ASSERT_EQ(thinned.width, width / 2);
    EXPECT_TRUE(effecttest::matches(thinned, edgeReference(keyed, 2).formula(), 2));
    // Shows that widths 1 and 2 differ by more than the tolerance on this picture; otherwise the
    // check above could not tell a scaled width from an unscaled one.
    EXPECT_FALSE(effecttest::matches(thinned, edgeReference(keyed, 1).formula(), 2)) << "a scaled width would be 1";
}
