/*
 * Exercises a 3 by 3 convolution effect from its setters through to its drawn pixels. The plain
 * tests animate the parameter streams, call a setter and read the streams back, or call the static
 * helpers that decide whether a kernel matters and turn settings into uniforms. The GL tests
 * upload a small picture, set weights on a fresh effect, draw it through the fixture and compare
 * the output with values worked out from the input. An effect that draws nothing yields an empty
 * picture, so most of those tests assert the output's width or bytes before they look at pixels.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/image/Convolution3x3.h"
#include "properties/KeyframeStream.h"
#include "runtime/RenderSettings.h"
#include "support/LogCapture.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using effecttest::EffectGLTest;
using effecttest::Picture;

namespace {

double streamValue(const std::shared_ptr<KeyframeStream>& stream)
{
    // The start value is one that no test expects, so a load that writes nothing shows up as a
    // mismatch.
    double value = -99.0;
    KeyframeStream::LoadValueForTime(stream, 500, &value, false);
    return value;
}

// Linear keys of 3 at 0 and 7 at 1000 make streamValue, which samples at 500, read 5. A stream
// that still reads 5 has kept its keyframes.
void animate(const std::shared_ptr<KeyframeStream>& stream)
{
    stream->addKeyframe(0, PropertyValue(3.0, PropertyValue::kOneD), kInterpolatorLinear);
    stream->addKeyframe(1000, PropertyValue(7.0, PropertyValue::kOneD), kInterpolatorLinear);
}

// The pointer refers to the member beside it, so host must stay declared first, and a copied Host
// would still point into the one it was copied from.
struct Host {
    RenderAVLayer host{"host", 8, 8};
    RenderAVLayer* layer = &host;
};

class Convolution3x3GLTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        // The size is set before the base set-up runs, so that the set-up sees it. An odd side
        // gives a true centre pixel, (4, 4), with four pixels on each side of it.
        width = 9;
        height = 9;
        EffectGLTest::SetUp();
    }
    void setWeight(Convolution3x3& effect, int row, int column, float value) { effect.setMatValue(row, column, value); }
};

} // namespace

TEST(Convolution3x3Test, SetStepReplacesKeyframesAndHoldsTheStepAtOneOrMore)
{
    const struct {
        int step;
        double stored;
    } cases[] = {{0, 1}, {1, 1}, {-3, 1}, {4, 4}, {2, 2}};
    for (const auto& c : cases) {
        Host host;
        Convolution3x3 effect(host.layer);
        const auto& step = effect.declaredStreams()[0];
        // Without keyframes beforehand, the hasAnimation check below could not show that the
        // setter removed them.
        animate(step);
        effect.setStep(c.step);
        EXPECT_FALSE(step->hasAnimation()) << c.step;
        EXPECT_EQ(streamValue(step), c.stored) << c.step;
        // The settings are read after a frame is prepared, which shows that the held step reaches
        // them and not just the stream.
        effect.prepareForFrame(TimeUnit(0.5, 30.0));
        EXPECT_EQ(effect.values().step, static_cast<int>(c.stored)) << c.step;
    }
}

TEST(Convolution3x3Test, SetMatValueSetsOneCellAndIgnoresCellsOutsideTheKernel)
{
    // Stream 0 is the step, and cell (row, column) is stream 1 + 3 * row + column, so (1, 2) is 6.
    // The bad cells need a check on row and column separately: unchecked, (0, -1) would land on
    // stream 0, the step, and (0, 3) on stream 4, which is cell (1, 0).
    const struct {
        int row;
        int column;
        int changedStream; // -1: none
    } cases[] = {{3, 0, -1}, {0, -1, -1}, {-1, 1, -1}, {0, 3, -1}, {1, 2, 6}, {0, 0, 1}, {2, 1, 8}, {2, 2, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + ", " + std::to_string(c.column));
        Host host;
        Convolution3x3 effect(host.layer);
        const auto& streams = effect.declaredStreams();
        ASSERT_EQ(streams.size(), 10u);
        for (const auto& stream : streams) {
            animate(stream);
        }
        effect.setMatValue(c.row, c.column, 0.5f);
        for (size_t i = 0; i < streams.size(); ++i) {
            // The one addressed stream must lose its keys and hold 0.5, which a float stores
            // exactly. The others must still be animated and read 5.
            const bool set = static_cast<int>(i) == c.changedStream;
            EXPECT_EQ(streams[i]->hasAnimation(), !set) << "stream " << i;
            EXPECT_EQ(streamValue(streams[i]), set ? 0.5 : 5.0) << "stream " << i;
        }
    }
}

TEST(Convolution3x3Test, OnlyAKernelOtherThanTheIdentityChangesTheImage)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The comparison is exact, with no tolerance: a weight of 1e-6 counts as a change, while
    // negative zero equals zero and does not. NaN equals nothing, so it counts as a change in the
    // centre as well as in an outer cell.
    const struct {
        std::array<float, 9> kernel;
        bool changes;
    } cases[] = {
        {{{0, 0, 0, 0, 1, 0, 0, 0, 0}}, false},
        {{{0, 0, 0, 0, 2, 0, 0, 0, 0}}, true},
        {{{0, 0, 0, 0, 1, 0, 0, 0, 1e-6f}}, true},
        {{{-0.0f, 0, 0, 0, 1, 0, 0, 0, 0}}, false},
        {{{0, 0, 0, 0, nan, 0, 0, 0, 0}}, true},
        {{{nan, 0, 0, 0, 1, 0, 0, 0, 0}}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Convolution3x3::changesImage(c.kernel), c.changes)
            << c.kernel[0] << " " << c.kernel[4] << " " << c.kernel[8];
    }
}

TEST(Convolution3x3Test, UniformsKeepTheKernelOrderAndMeasureTheStepInOutputPixels)
{
    Convolution3x3::Settings s;
    s.kernel = {{1, 2, 3, 4, 5, 6, 7, 8, 9}};
    // Each texel size is the step divided by the output size on that axis: a step of 3 at 30 by 60
    // gives 3 / 30 = 0.1 and 3 / 60 = 0.05. A step of 0 passes through as 0 here, since the floor
    // of 1 belongs to the setter.
    const struct {
        int step;
        Vec2i size;
        float tx, ty;
    } cases[] = {{1, Vec2i(100, 50), 0.01f, 0.02f}, {3, Vec2i(30, 60), 0.1f, 0.05f}, {0, Vec2i(10, 10), 0, 0}};
    for (const auto& c : cases) {
        s.step = c.step;
        const Convolution3x3::Uniforms u = Convolution3x3::uniformsFor(s, c.size);
        EXPECT_EQ(u.matrix, s.kernel);
        EXPECT_FLOAT_EQ(u.texelSize.x, c.tx) << c.step;
        EXPECT_FLOAT_EQ(u.texelSize.y, c.ty) << c.step;
    }
}

TEST_F(Convolution3x3GLTest, TheIdentityKernelDrawsNothingAndLeavesTheDestination)
{
    Picture before(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The destination holds a gradient unlike the input's single white dot, so a stray
            // draw or clear would alter its bytes.
            before.set(x, y, 10 * x, 20 * y, 77, 200);
        }
    }
    const Texture held = upload(before);
    Picture input(width, height);
    input.set(4, 4, 255, 255, 255, 255);
    const Texture in = upload(input);
    // No weight is set, so this runs on the default kernel, the identity.
    Convolution3x3 effect(layer);
    destination->save();
    destination->setTexture(held);
    effect.prepareForFrame(time);
    const bool drew = effect.drawSelf(in, time);
    destination->restore();
    EXPECT_FALSE(drew);
    EXPECT_EQ(effecttest::readPicture(*held).bytes, before.bytes);
    EXPECT_TRUE(drawEffect(&effect, in).bytes.empty()) << "the layer keeps its image";
}

TEST_F(Convolution3x3GLTest, AWeightThatIsNotFiniteIsRefusedWithOneLogLine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Picture input(width, height);
    input.set(4, 4, 255, 255, 255, 255);
    const Texture in = upload(input);
    Convolution3x3 doubling(layer);
    setWeight(doubling, 1, 1, 2.0f);
    const Picture doubled = drawEffect(&doubling, in);
    // An empty reference would equal an empty output below and let the test pass without a single
    // pixel drawn.
    ASSERT_FALSE(doubled.bytes.empty());
    for (float bad : {nan, inf, -inf}) {
        SCOPED_TRACE(bad);
        Convolution3x3 effect(layer);
        setWeight(effect, 0, 2, bad);
        setWeight(effect, 1, 1, 2.0f);
        Picture out;
        // Both draws run inside one capture, so a message repeated for the second frame would
        // appear in the same log.
        const std::string log = nqtest::captureLog([&] {
            out = drawEffect(&effect, in);
            out = drawEffect(&effect, in);
        });
        EXPECT_EQ(out.bytes, doubled.bytes) << "the weight keeps its default, 0, instead of turning the layer black";
        // This has to come before the next check: with no message at all, find and rfind both
        // return npos and would compare equal.
        EXPECT_NE(log.find("not a finite number"), std::string::npos) << log;
        EXPECT_EQ(log.find("not a finite number"), log.rfind("not a finite number"))
            << "one line for frames alike: " << log;
    }
}

TEST_F(Convolution3x3GLTest, ACentreWeightOfTwoDoublesTheColourAndKeepsTheAlpha)
{
    Picture input(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Alpha runs from 60 to 220 and no colour exceeds half of it, so the doubled colour
            // stays within alpha and no clamping can hide a wrong weight.
            const int a = 60 + 20 * ((x + y) % 9);
            input.set(x, y, (x * 13) % (a / 2 + 1), (y * 11) % (a / 2 + 1), a / 3, a);
        }
    }
    Convolution3x3 effect(layer);
    setWeight(effect, 1, 1, 2.0f);
    const Picture out = drawEffect(&effect, upload(input));
    ASSERT_EQ(out.width, width);
    EXPECT_TRUE(effecttest::matches(
        out,
        [&](int x, int y, float o[4]) {
            const uint8_t* p = input.at(x, y);
            for (int k = 0; k < 3; ++k) {
                o[k] = 2.0f * p[k] / 255.0f;
            }
            o[3] = p[3] / 255.0f;
        },
        1));
}

// A one-hot kernel moves a one-pixel dot: weight (r, c) reads the neighbour (c - 1, 1 - r) steps away (y up), so
// the dot shows at the opposite offset. Row 0 therefore reads the row above and moves the dot down.
TEST_F(Convolution3x3GLTest, AOneHotKernelShowsWhichSideEachRowAndColumnReads)
{
    const int dotX = 4;
    const int dotY = 4;
    Picture input(width, height);
    input.set(dotX, dotY, 255, 255, 255, 255);
    const Texture in = upload(input);
    // From the centre of a 9 by 9 picture, a step of 2 moves the dot to 2 or 6 at most, still
    // inside.
    for (int step : {1, 2}) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                // A lone 1 in the centre is the identity, which draws nothing, so the width check
                // below would fail.
                if (r == 1 && c == 1) {
                    continue;
                }
                SCOPED_TRACE("step " + std::to_string(step) + " M" + std::to_string(r) + std::to_string(c));
                Convolution3x3 effect(layer);
                effect.setStep(step);
                // The centre defaults to 1 and would leave a second dot in place.
                setWeight(effect, 1, 1, 0.0f);
                setWeight(effect, r, c, 1.0f);
                const Picture out = drawEffect(&effect, in);
                ASSERT_EQ(out.width, width);
                // With step 2 and weight (0, 2) the dot is expected at (2, 2), because that pixel
                // reads two right and two up, which is (4, 4).
                const int wantX = dotX - (c - 1) * step;
                const int wantY = dotY - (1 - r) * step;
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        const int lit = (x == wantX && y == wantY) ? 255 : 0;
                        ASSERT_EQ(out.at(x, y)[0], lit) << x << ", " << y;
                    }
                }
                EXPECT_EQ(out.at(dotX, dotY)[3], 255) << "alpha comes from the centre";
            }
        }
    }
}

TEST_F(Convolution3x3GLTest, AZeroSumKernelKeepsAlphaAndBlackensFlatAreas)
{
    Picture input(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            input.set(x, y, 100, 150, 50, 200);
        }
    }
    Convolution3x3 effect(layer);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Eight times the centre minus eight equal neighbours is 0 on a flat picture.
            setWeight(effect, r, c, r == 1 && c == 1 ? 8.0f : -1.0f);
        }
    }
    const Picture out = drawEffect(&effect, upload(input));
    ASSERT_EQ(out.width, width);
    // The outermost pixels are skipped because their neighbours lie outside the picture.
    for (int y = 1; y < height - 1; ++y) {
        for (int x = 1; x < width - 1; ++x) {
            const uint8_t* p = out.at(x, y);
            ASSERT_LE(p[0] + p[1] + p[2], 3) << x << ", " << y;
            ASSERT_EQ(p[3], 200) << x << ", " << y;
        }
    }
}

TEST_F(Convolution3x3GLTest, AStepOfZeroWeighsTheCentreByTheKernelSum)
{
    Picture input(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            input.set(x, y, 20 * x, 20 * y, 40, 255);
        }
    }
    Convolution3x3 effect(layer);
    // A template may store a step of 0; the setter would make it 1.
    effecttest::setNumberStream(effect, "JX_Convolution3x3-0001", 0);
    // With no distance between samples, every weight falls on the same pixel, so the result is the
    // colour times 0.5 + 0.25 + 0.75 = 1.5. The brightest input, 160, becomes 240 and does not
    // clip.
    setWeight(effect, 0, 0, 0.5f);
    setWeight(effect, 2, 2, 0.25f);
    setWeight(effect, 1, 1, 0.75f);
    const Picture out = drawEffect(&effect, upload(input));
    ASSERT_EQ(out.width, width);
    EXPECT_TRUE(effecttest::matches(
        out,
        [&](int x, int y, float o[4]) {
            const uint8_t* p = input.at(x, y);
            for (int k = 0; k < 3; ++k) {
                o[k] = 1.5f * p[k] / 255.0f;
            }
            o[3] = 1.0f;
        },
        1));
}

// The step is in rendered pixels: at half resolution the neighbours are still step output pixels away.
TEST_F(Convolution3x3GLTest, AtHalfResolutionTheStepStaysInOutputPixels)
{
    resize(18, 18);
    settings->renderSettings()->setResolutionRatio(0.5f);
    Picture input(9, 9);
    input.set(4, 6, 255, 255, 255, 255);
    Convolution3x3 effect(layer);
    effect.setStep(2);
    setWeight(effect, 1, 1, 0.0f);
    // Row 0 reads two output pixels up, so the dot at y = 6 shows at y = 4. A step measured in
    // full-size pixels would shrink to one and put it at 5.
    setWeight(effect, 0, 1, 1.0f);
    const Picture out = drawEffect(&effect, upload(input));
    // The ratio is put back before the first ASSERT, which can leave the test early.
    settings->renderSettings()->setResolutionRatio(1.0f);
    ASSERT_EQ(out.width, 9) << "the chain works at half size";
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            ASSERT_EQ(out.at(x, y)[0], x == 4 && y == 4 ? 255 : 0) << x << ", " << y;
        }
    }
}
