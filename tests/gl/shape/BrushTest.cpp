/*
 * Checks how the brush factories normalise their input and which shader a brush leads to. The
 * brush tests build objects through the factories and read back style, colours, stops, extent and
 * transform. The shader tests turn a brush into a feature mask with getBrushShaderFeatures, and
 * pass such masks to BrushShader::create to get source text or a linked program. The same eight
 * masks are written out in the mapping test and in the compile test, so a changed feature bit has
 * to be updated in both lists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gl/GLTexture.h"
#include "gl/shape/Brush.h"
#include "gl/shape/BrushShader.h"
#include "support/GLTestFixture.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;

namespace {

const ColorT<float> kRed(1, 0, 0, 1);
const ColorT<float> kBlue(0, 0, 1, 1);

// Returns the channels as a vector so that EXPECT_EQ can compare two colours exactly and print the
// four values when they differ.
std::vector<float> channels(const ColorT<float>& c)
{
    return {c.r, c.g, c.b, c.a};
}

} // namespace

// Sends each colour pair through the linear, radial and sweep factories, because the three must
// make the same decision. A pair that collapses keeps its first colour and drops the second.
TEST(BrushTest, TwoColourGradientsFallBackToSolidWithoutTwoColours)
{
    // Both colours have red -1 but differ in green, so plain equality would not collapse this
    // pair. Against kBlue, the same unset0 still gives a gradient.
    const ColorT<float> unset0(-1, 0, 0, 1);
    const ColorT<float> unset1(-1, -1, 0, 1);
    // In the third row 1 - 1e-7f is stored as about 0.99999988, a different float from 1, so the
    // row passes only if colours are compared with a tolerance.
    const struct {
        const char* label;
        ColorT<float> c0;
        ColorT<float> c1;
        bool solid;
    } colours[] = {
        {"two colours", kRed, kBlue, false},
        {"equal colours", kRed, kRed, true},
        {"nearly equal colours", kRed, ColorT<float>(1, 0, 0, 1 - 1e-7f), true},
        {"both unset", unset0, unset1, true},
        {"one unset", unset0, kBlue, false},
    };
    for (const auto& c : colours) {
        std::unique_ptr<Brush> brushes[] = {
            std::unique_ptr<Brush>(Brush::linearGradient(0, 0, 10, 0, c.c0, c.c1)),
            std::unique_ptr<Brush>(Brush::radialGradient(5, 5, 3, c.c0, c.c1)),
            std::unique_ptr<Brush>(Brush::sweepGradient(5, 5, c.c0, c.c1)),
        };
        // The index plus one is also the expected style value: linear 1, radial 2, sweep 3. The
        // order of the array must therefore follow the style numbers.
        for (int i = 0; i < 3; ++i) {
            const std::string label = std::string(c.label) + ", style " + std::to_string(i + 1);
            EXPECT_EQ(brushes[i]->getStyle(), c.solid ? Brush::StyleSolid : i + 1) << label;
            ASSERT_EQ(brushes[i]->getColors().size(), c.solid ? 1u : 2u) << label;
            EXPECT_EQ(channels(brushes[i]->getColors()[0]), channels(c.c0)) << label;
            ColorT<float> out;
            EXPECT_EQ(brushes[i]->getSolidColor(out), c.solid) << label;
            EXPECT_EQ(brushes[i]->getSimpleGradientEndColor(out), !c.solid) << label;
        }
    }
    // The extent of a linear gradient holds the end point itself, (3, 4), and not the distance
    // from the start, which would be (2, 2).
    std::unique_ptr<Brush> linear(Brush::linearGradient(1, 2, 3, 4, kRed, kBlue));
    EXPECT_EQ(linear->getComplexPoint(), Vec2T<float>(1, 2));
    EXPECT_EQ(linear->getExtent(), Vec2T<float>(3, 4));
    EXPECT_EQ(linear->getStops(), std::vector<float>({0, 1}));
}

TEST(BrushTest, ComplexGradientStopsAreClampedReplacedAndLimited)
{
    std::unique_ptr<Brush> brush(Brush::complexRadialGradient(1, 2, 3, 4, 5));
    EXPECT_EQ(brush->getStyle(), Brush::StyleComplexRadial);
    EXPECT_EQ(brush->getComplexPoint(), Vec2T<float>(1, 2));
    EXPECT_EQ(brush->getExtent(), Vec2T<float>(3, 4));
    EXPECT_EQ(brush->getRadius(), 5.0f);
    EXPECT_TRUE(brush->getColors().empty());

    // Stops are kept in the order they were added and are not sorted, so index 2 below is the stop
    // at 0.5 although index 1 is at 1.
    brush->complexGradientAddColorStop(kRed, 0.0f);
    brush->complexGradientAddColorStop(kBlue, 1.7f);
    brush->complexGradientAddColorStop(kBlue, 0.5f);
    EXPECT_EQ(brush->getStops(), std::vector<float>({0, 1, 0.5f})) << "insertion order, 1.7 clamped to 1";
    brush->complexGradientAddColorStop(kRed, 0.5f);
    EXPECT_EQ(brush->getStops().size(), 3u) << "an existing stop takes the new colour";
    EXPECT_EQ(channels(brush->getColors()[2]), channels(kRed));

    // The thirty stops run from 0.01 to 0.30 and miss 0, 0.5 and 1, so none of them replaces an
    // entry. Three are present already, eighteen fill the 21 records and the last twelve are
    // dropped.
    for (int i = 0; i < 30; ++i) {
        brush->complexGradientAddColorStop(kBlue, 0.01f * (i + 1));
    }
    EXPECT_EQ(brush->getStops().size(), Brush::kMaxColorRecords) << "at most 21 stops";

    float stop = -1;
    EXPECT_TRUE(brush->getStopForComplexGradientAtIndex(1, stop));
    EXPECT_EQ(stop, 1.0f);
    EXPECT_TRUE(brush->setStopForComplexGradientAtIndex(1, 0.75f));
    EXPECT_TRUE(brush->getStopForComplexGradientAtIndex(1, stop));
    EXPECT_EQ(stop, 0.75f);
    // Record 0 already sits at 0, so record 1 is moved onto a taken position. The call still
    // succeeds, but the number of indexed stops falls from 21 to 20.
    EXPECT_TRUE(brush->setStopForComplexGradientAtIndex(1, 0.0f)) << "a taken stop: the record loses its entry";
    EXPECT_EQ(brush->getStopIndexCount(), Brush::kMaxColorRecords - 1);
    EXPECT_FALSE(brush->getStopForComplexGradientAtIndex(30, stop));
    ColorT<float> out;
    EXPECT_FALSE(brush->getColorForComplexGradientAtIndex(30, out));

    std::unique_ptr<Brush> solid(Brush::solidColor(kRed));
    solid->complexGradientAddColorStop(kBlue, 0.5f);
    EXPECT_EQ(solid->getColors().size(), 1u) << "stops are for complex gradients only";
    EXPECT_FALSE(solid->setStopForComplexGradientAtIndex(0, 0.5f));
    EXPECT_TRUE(solid->setSolidColor(kBlue));
    EXPECT_TRUE(solid->getSolidColor(out));
    EXPECT_EQ(channels(out), channels(kBlue));
}

TEST(BrushTest, ImagePatternTakesTheRectangleOrTheWholeImage)
{
    // The image size is passed to the factory separately as 64 x 32, so a default texture is
    // enough here.
    auto image = std::make_shared<GLTexture>();
    // A width or height that is not positive discards the whole rectangle, origin included: (10,
    // 20) becomes (0, 0) and the extent becomes the image size. Alpha is clamped to 0..1, so 3
    // gives 1 and -2 gives 0.
    const struct {
        RectT<float> rect;
        float alpha;
        Vec2T<float> origin;
        Vec2T<float> extent;
        float storedAlpha;
    } cases[] = {
        {RectT<float>(10, 20, 0, 50), 3.0f, Vec2T<float>(0, 0), Vec2T<float>(64, 32), 1.0f},
        {RectT<float>(10, 20, 30, -1), -2.0f, Vec2T<float>(0, 0), Vec2T<float>(64, 32), 0.0f},
        {RectT<float>(10, 20, 30, 40), 0.5f, Vec2T<float>(10, 20), Vec2T<float>(30, 40), 0.5f},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Brush> brush(Brush::imagePattern(image, Vec2T<float>(64, 32), c.rect, 90.0f, c.alpha));
        EXPECT_EQ(brush->getStyle(), Brush::StyleImagePattern);
        EXPECT_EQ(brush->getImagePattern(), image);
        EXPECT_EQ(brush->getExtent(), c.extent);
        EXPECT_EQ(brush->getAlpha(), c.storedAlpha);
        const Mat4T<float>& m = brush->getXform();
        // The angle is in degrees and the matrix is column-major: cos 90 = 0 in m[0], sin 90 = 1
        // in m[1] and -1 in m[4]. The rotation leaves the translation in m[12] and m[13] alone, so
        // the origin can be compared exactly.
        EXPECT_NEAR(m.m[0], 0.0f, 1e-6f);
        EXPECT_NEAR(m.m[1], 1.0f, 1e-6f);
        EXPECT_NEAR(m.m[4], -1.0f, 1e-6f);
        EXPECT_EQ(Vec2T<float>(m.m[12], m.m[13]), c.origin);
    }
    std::unique_ptr<Brush> solid(Brush::solidColor(kRed));
    solid->setImagePattern(image);
    EXPECT_EQ(solid->getImagePattern(), nullptr) << "only image patterns hold an image";
}

TEST(BrushTest, ShaderFeaturesFollowStyleAndAntiAliasing)
{
    std::unique_ptr<Brush> brushes[] = {
        std::unique_ptr<Brush>(Brush::solidColor(kRed)),
        std::unique_ptr<Brush>(Brush::linearGradient(0, 0, 1, 0, kRed, kBlue)),
        std::unique_ptr<Brush>(Brush::radialGradient(0, 0, 1, kRed, kBlue)),
        std::unique_ptr<Brush>(Brush::sweepGradient(0, 0, kRed, kBlue)),
        std::unique_ptr<Brush>(Brush::complexLinearGradient(0, 0, 1, 0)),
        std::unique_ptr<Brush>(Brush::complexRadialGradient(0, 0, 0, 0, 1)),
        std::unique_ptr<Brush>(Brush::complexSweepGradient(0, 0)),
        std::unique_ptr<Brush>(Brush::imagePattern(nullptr, Vec2T<float>(1, 1), RectT<float>(), 0, 1)),
    };
    // These masks pair up with the brushes above by index. Anti-aliasing adds bit 0, so the radial
    // 0x604 becomes 0x605.
    const int expected[] = {0x300, 0x602, 0x604, 0x608, 0xA20, 0xA40, 0xA80, 0x1000};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(BrushShader::getBrushShaderFeatures(brushes[i].get(), false), expected[i]) << "style " << i;
        EXPECT_EQ(BrushShader::getBrushShaderFeatures(brushes[i].get(), true), expected[i] | 1) << "style " << i;
    }
}

// Every program a painter can make: the stencil program and each brush style with and without anti-aliasing.
TEST_F(GLTest, EveryBrushShaderVariantCompilesAndLinks)
{
    // One stencil program plus eight styles in two forms makes 17 programs.
    std::vector<int> variants = {BrushShader::FeatureStencil};
    for (int features : {0x300, 0x602, 0x604, 0x608, 0xA20, 0xA40, 0xA80, 0x1000}) {
        variants.push_back(features);
        variants.push_back(features | BrushShader::FeatureAntiAlias);
    }
    for (int features : variants) {
        std::unique_ptr<BrushShader> shader(BrushShader::create(features));
        EXPECT_TRUE(shader->buildShader()) << std::hex << "features 0x" << features << "\n" << shader->fragmentString();
        EXPECT_EQ(shader->getAttributeLocation("avertex"), 0);
        EXPECT_EQ(shader->getAttributeLocation("atcoord"), 1);
        EXPECT_EQ(shader->vertexString(), shader->vertexSource());
        EXPECT_EQ(shader->fragmentString(), shader->fragmentSource());
        // The stencil source has no ufrag, as the next test checks, so its location can't be asked
        // for here.
        if (features != BrushShader::FeatureStencil) {
            EXPECT_NE(shader->getUniformLocation("ufrag"), -1) << std::hex << features;
        }
        EXPECT_NE(shader->getUniformLocation("umvp"), -1) << std::hex << features;
    }
}

TEST(BrushTest, StencilShaderWritesWhiteWithoutPaintUniforms)
{
    // The text can be read without calling buildShader, so this test does not need the GL fixture.
    std::unique_ptr<BrushShader> stencil(BrushShader::create(BrushShader::FeatureStencil));
    const std::string text = stencil->fragmentString();
    EXPECT_EQ(text.find("ufrag"), std::string::npos);
    EXPECT_EQ(text.find("ucolors"), std::string::npos);
    // The search string includes the closing brace and the blank line, so a change of whitespace
    // in the generated source also fails here.
    EXPECT_NE(text.find("gl_FragColor = vec4(1.0);\n}\n\n"), std::string::npos);

    std::unique_ptr<BrushShader> image(BrushShader::create(0x1001));
    const std::string imageText = image->fragmentString();
    for (const char* line : {"uniform sampler2D tex;\nuniform lowp float flip_tex;\n", "uniform mat4 paintMat;\n",
             "vec2 pt = vpos;\n", "gl_FragColor = color * stroke_mask * alpha;\n"}) {
        EXPECT_NE(imageText.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(imageText.find("ucolors"), std::string::npos);
}
