#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "EffectTestFixture.h"
#include "effects/stylize/SuperMosaic.h"
#include "runtime/RenderSettings.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

constexpr int kW = 40;
constexpr int kH = 30;

// Opaque and different in every pixel.
Picture ramp()
{
    Picture p(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            p.set(x, y, 10 + x * 6, 10 + y * 8, 90, 255);
        }
    }
    return p;
}

class SuperMosaicTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = kW;
        height = kH;
        EffectGLTest::SetUp();
        picture = ramp();
        input = upload(picture);
    }
    std::unique_ptr<RenderEffect> mosaic()
    {
        std::unique_ptr<RenderEffect> effect(RenderEffectManager::createEffect(SuperMosaic::kMatchName, layer));
        EXPECT_NE(dynamic_cast<SuperMosaic*>(effect.get()), nullptr);
        return effect;
    }
    static const SuperMosaic& typed(const std::unique_ptr<RenderEffect>& effect)
    {
        return static_cast<const SuperMosaic&>(*effect);
    }
    Picture picture;
    Texture input;
};

TEST_F(SuperMosaicTest, DefaultsDrawUniformTenPixelBlocks)
{
    auto effect = mosaic();
    const Picture out = drawEffect(effect.get(), input);
    ASSERT_EQ(out.width, kW);
    std::set<std::tuple<int, int, int>> blockColours;
    for (int by = 0; by < kH / 10; ++by) {
        for (int bx = 0; bx < kW / 10; ++bx) {
            const uint8_t* first = out.at(bx * 10, by * 10);
            for (int y = by * 10; y < by * 10 + 10; ++y) {
                for (int x = bx * 10; x < bx * 10 + 10; ++x) {
                    for (int c = 0; c < 4; ++c) {
                        ASSERT_EQ(out.at(x, y)[c], first[c]) << x << ", " << y << " channel " << c;
                    }
                }
            }
            EXPECT_EQ(first[3], 255);
            // The colour found at the block's centre.
            EXPECT_NEAR(first[0], picture.at(bx * 10 + 5, by * 10 + 5)[0], 4) << bx << ", " << by;
            EXPECT_NEAR(first[1], picture.at(bx * 10 + 5, by * 10 + 5)[1], 5) << bx << ", " << by;
            blockColours.insert({first[0], first[1], first[2]});
        }
    }
    EXPECT_EQ(blockColours.size(), 12u);
}

TEST_F(SuperMosaicTest, BlocksThatRoundToNothingAtHalfResolutionKeepThePicture)
{
    // Size 1 (and a ratio that rounds the width to nothing) at half resolution: blocks of one output pixel,
    // so the picture shows through instead of one flat colour.
    const struct {
        const char* name;
        double size, ratio;
    } cases[] = {{"size 1", 1, 1}, {"size 0", 0, 1}, {"ratio 0", 10, 0}};
    resize(2 * kW, 2 * kH);
    settings->renderSettings()->setResolutionRatio(0.5f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto effect = mosaic();
        setNumberStream(*effect, "JX_Super_Mosaic-0002", c.size);
        setNumberStream(*effect, "JX_Super_Mosaic-0003", c.ratio);
        const Picture out = drawEffect(effect.get(), input);
        ASSERT_EQ(out.width, kW);
        std::set<std::tuple<int, int, int>> colours;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                colours.insert({out.at(x, y)[0], out.at(x, y)[1], out.at(x, y)[2]});
            }
        }
        EXPECT_GT(colours.size(), 20u) << "not one flat colour";
    }
    settings->renderSettings()->setResolutionRatio(1.0f);
}

TEST_F(SuperMosaicTest, FullDissolveLeavesTheBackground)
{
    for (int useAlpha : {1, 0}) {
        auto effect = mosaic();
        setNumberStream(*effect, "JX_Super_Mosaic-0007", 100);
        setNumberStream(*effect, "JX_Super_Mosaic-0015", useAlpha);
        const Picture out = drawEffect(effect.get(), input);
        ASSERT_EQ(out.width, kW);
        if (useAlpha) {
            EXPECT_EQ(out.bytes, std::vector<uint8_t>(out.bytes.size(), 0));
        } else {
            EXPECT_EQ(out.bytes, picture.bytes);
        }
    }
}

// Direction 0: the edge runs along the height from the left; at 50 % the cells whose centres lie in the left
// half vanish.
TEST_F(SuperMosaicTest, LinearTransitionAtHalfRemovesTheLeftHalf)
{
    auto effect = mosaic();
    setNumberStream(*effect, "JX_Super_Mosaic-0010", 50);
    const Picture out = drawEffect(effect.get(), input);
    ASSERT_EQ(out.width, kW);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            EXPECT_EQ(out.at(x, y)[3], x < kW / 2 ? 0 : 255) << x << ", " << y;
        }
    }
}

TEST_F(SuperMosaicTest, FeatherSwitchesTheProgramAndACloneBuildsItsOwnCache)
{
    auto effect = mosaic();
    const Picture plain = drawEffect(effect.get(), input);
    ASSERT_EQ(plain.width, kW);
    EXPECT_EQ(typed(effect).shaderCache().size(), 1u);
    setNumberStream(*effect, "JX_Super_Mosaic-1010", 1);
    drawEffect(effect.get(), input);
    EXPECT_TRUE(typed(effect).renderParam().feather);
    EXPECT_EQ(typed(effect).shaderCache().size(), 2u);
    setNumberStream(*effect, "JX_Super_Mosaic-1010", 0);
    EXPECT_EQ(drawEffect(effect.get(), input).bytes, plain.bytes);
    EXPECT_EQ(typed(effect).shaderCache().size(), 2u) << "the first program is used again";

    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(effect.get(), layer));
    ASSERT_NE(dynamic_cast<SuperMosaic*>(clone.get()), nullptr);
    EXPECT_EQ(typed(clone).shaderCache().size(), 0u);
    EXPECT_EQ(drawEffect(clone.get(), input).bytes, plain.bytes);
    EXPECT_EQ(typed(clone).shaderCache().size(), 1u);
    EXPECT_EQ(typed(effect).shaderCache().size(), 2u);
}

// Shape types without cell code draw the background alone, never a program that fails to build.
TEST_F(SuperMosaicTest, ShapeTypesWithoutCellsDrawTheBackground)
{
    for (double shape : {0.0, 3.0, 4.0, 6.0, 7.0}) {
        for (int useAlpha : {1, 0}) {
            auto effect = mosaic();
            setNumberStream(*effect, "JX_Super_Mosaic-0001", shape);
            setNumberStream(*effect, "JX_Super_Mosaic-0015", useAlpha);
            const Picture out = drawEffect(effect.get(), input);
            ASSERT_EQ(out.width, kW) << shape;
            if (useAlpha) {
                EXPECT_EQ(out.bytes, std::vector<uint8_t>(out.bytes.size(), 0)) << shape;
            } else {
                EXPECT_EQ(out.bytes, picture.bytes) << shape;
            }
        }
    }
}

TEST_F(SuperMosaicTest, TrianglesAndRandomSizesDraw)
{
    auto triangles = mosaic();
    setNumberStream(*triangles, "JX_Super_Mosaic-0001", 2);
    const Picture out = drawEffect(triangles.get(), input);
    ASSERT_EQ(out.width, kW);
    EXPECT_NE(out.bytes, drawEffect(mosaic().get(), input).bytes);
    auto random = mosaic();
    setNumberStream(*random, "JX_Super_Mosaic-0004", 100);
    setNumberStream(*random, "JX_Super_Mosaic-0005", 2);
    setNumberStream(*random, "JX_Super_Mosaic-0006", 7);
    const Picture sized = drawEffect(random.get(), input);
    ASSERT_EQ(sized.width, kW);
    for (size_t i = 3; i < sized.bytes.size(); i += 4) {
        ASSERT_EQ(sized.bytes[i], 255);
    }
}

} // namespace
