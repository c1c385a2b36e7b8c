/*
 * Builds gradient patterns, pattern shaders and brushes directly and compares what they hold with
 * literal values. The shader compile test runs on the GL fixture; the others need no fixture, as
 * they look at source text, factory results or evaluated properties. Patterns and brushes share
 * one sequence: setters and streams take a value, prepareForTime evaluates it at kTime, and the
 * accessors then read the cached result. Several tests read an accessor before that call on
 * purpose, to pin what a fresh or copied object holds until it is evaluated.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <set>
#include <string>

#include "core/TimeUnit.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "properties/GradientProperty.h"
#include "properties/KeyframeStream.h"
#include "shapes/PLBrush.h"
#include "shapes/PLPattern.h"
#include "support/GLTestFixture.h"

using namespace NQVideoEngine::Core;

namespace {

// No stream still has keyframes when it is evaluated in these tests, so the expected values do not
// depend on this particular time.
const TimeUnit kTime(0.5, 30.0);

bool hasStream(const PLBrush& brush, const std::string& matchName)
{
    return brush.rootStream()->getKeyframeStreamByMatchName(matchName) != nullptr;
}

} // namespace

using PatternShaderTest = nqtest::GLTest;

TEST_F(PatternShaderTest, EveryPatternProgramCompilesAndLinksWithAndWithoutDepth)
{
    auto settings = std::make_shared<GLGlobalSettings>(nullptr);
    settings->updateBeforeDraw(kTime);
    // The loop walks the enum by number, from the red kind to the image kind. It covers a new kind
    // only if that kind's value lies between these two.
    for (int type = PLPatternShaderRed; type <= PLPatternShaderImage; ++type) {
        for (bool depth : {false, true}) {
            PLPatternShader shader(static_cast<PLPatternShaderType>(type), depth);
            EXPECT_TRUE(shader.useProgram()) << "type " << type << " depth " << depth;
            EXPECT_NE(shader.program(), 0u) << "type " << type << " depth " << depth;
            // Unbinding here keeps one iteration's program from being current while the next
            // shader is built.
            shader.unuseProgram();
        }
    }
}

TEST(PatternShaderSource, DepthOutputPrecedesTheMaskLineAndFactoriesRefuseUnknownKinds)
{
    const std::string solid = PLPatternShader::FragmentSource(PLPatternShaderSolid, true);
    EXPECT_NE(solid.find("layout(location=1) out float jx_depth;"), std::string::npos);
    // The searched text has no break between the depth write and the mask declaration, so this one
    // search pins both that the write exists and that it stands directly before the mask line.
    EXPECT_NE(solid.find("jx_depth = gl_FragCoord.z;float stroke_mask_a"), std::string::npos);
    EXPECT_EQ(PLPatternShader::FragmentSource(PLPatternShaderSolid, false).find("jx_depth"), std::string::npos);

    // The two factories number their kinds independently: 1 is an image for the pattern factory
    // but a linear gradient for the gradient factory. The pattern factory refuses 2, and the
    // gradient factory refuses 0, so neither falls back to a default shader.
    struct Case {
        int kind;
        bool gradient;
        int expected; // -1: no shader
    } cases[] = {{0, false, PLPatternShaderSolid}, {1, false, PLPatternShaderImage}, {2, false, -1}, {-3, false, -1},
        {1, true, PLPatternShaderLinear}, {2, true, PLPatternShaderRadial}, {3, true, PLPatternShaderSweep},
        {0, true, -1}, {4, true, -1}, {99, true, -1}};
    for (const Case& c : cases) {
        auto shader = c.gradient ? PLPatternShader::CreateShaderByGradient(c.kind, false)
                                 : PLPatternShader::CreateShaderByPattern(c.kind, false);
        if (c.expected < 0) {
            EXPECT_EQ(shader, nullptr) << c.kind << " gradient " << c.gradient;
        } else {
            // This must be an ASSERT, because the next line dereferences the shader.
            ASSERT_NE(shader, nullptr) << c.kind << " gradient " << c.gradient;
            EXPECT_EQ(shader->shaderType(), c.expected);
        }
    }
}

TEST(GradientPattern, NewPatternEvaluatesToWhiteToBlackLinear)
{
    PLGradientPattern pattern;
    pattern.prepareForTime(kTime);
    ASSERT_EQ(pattern.colors().size(), 2u);
    EXPECT_FLOAT_EQ(pattern.colors()[0].r, 1);
    EXPECT_FLOAT_EQ(pattern.colors()[1].g, 0);
    EXPECT_EQ(pattern.colorStops(), (std::vector<float>{0, 1}));
    EXPECT_EQ(pattern.opacities(), (std::vector<float>{1, 1}));
    EXPECT_EQ(pattern.gradientType(), PLGradientLinear);
    EXPECT_FLOAT_EQ(pattern.endPoint().x, 100);
}

// The focal point is the highlight length laid off at the angle in degrees: length 50 at 90
// degrees gives (50 cos 90, 50 sin 90) = (0, 50). The radius stays 100 whatever the highlight, and
// the tolerance absorbs the rounding of the sine and cosine.
TEST(GradientPattern, RadialFocalPointFollowsHighlightLengthAndAngle)
{
    struct Case {
        float angle;
        float fx;
        float fy;
    } cases[] = {{0, 50, 0}, {90, 0, 50}, {180, -50, 0}};
    for (const Case& c : cases) {
        PLGradientPattern pattern;
        pattern.setGradientType(PLGradientRadial);
        pattern.setHighlightLength(50);
        pattern.setHighlightAngle(c.angle);
        pattern.prepareForTime(kTime);
        EXPECT_NEAR(pattern.focalPoint().x, c.fx, 1e-4) << c.angle;
        EXPECT_NEAR(pattern.focalPoint().y, c.fy, 1e-4) << c.angle;
        EXPECT_NEAR(pattern.radius(), 100, 1e-9);
    }
}

// More stops than the shader's arrays hold were cut to the first 21 without a word (1,000 stops drew the colour of
// the 21st). Every stop is kept, and such a gradient is drawn from its ramp, which mixes the stops as the arrays do.
TEST(GradientPattern, EmptyStopsFallBackAndStopsPastTheShaderArraysAreDrawnFromTheRamp)
{
    PLGradientPattern empty;
    // A pattern without stops must still give the shader something to draw with, so evaluation
    // supplies a single opaque black colour and one opacity of 1.
    empty.clearStops();
    empty.prepareForTime(kTime);
    ASSERT_EQ(empty.colors().size(), 1u);
    EXPECT_FLOAT_EQ(empty.colors()[0].r, 0);
    EXPECT_FLOAT_EQ(empty.colors()[0].a, 1);
    EXPECT_EQ(empty.opacities(), std::vector<float>{1});
    EXPECT_FALSE(empty.usesRamp());

    // 41 colour stops from red at 0.1 to blue at 0.9, and opacity 50 % up to 0.5, then 100 %.
    PLGradientPattern many;
    many.clearStops();
    // Stop positions count in ten-thousandths: i = 0 lands on 1000, which is 0.1, and i = 40 on
    // 9000, which is 0.9.
    for (unsigned i = 0; i <= 40; ++i) {
        const float f = static_cast<float>(i) / 40;
        many.addColorStop(1000 + i * 200, 1 - f, 0, f);
    }
    // The two opacity stops are one position apart, which makes the change from 50 to 100
    // practically a step just after the middle.
    many.addOpacityStop(5000, 50);
    many.addOpacityStop(5001, 100);
    many.prepareForTime(kTime);
    EXPECT_EQ(many.colors().size(), 41u);
    EXPECT_EQ(many.colorStops().size(), 41u);
    ASSERT_TRUE(many.usesRamp());
    const std::vector<float>& ramp = many.ramp();
    ASSERT_EQ(ramp.size(), static_cast<size_t>(PLGradientPattern::kRampTexels) * 4);
    // Finds the ramp entry nearest to t. Scaling by the texel count less one puts t = 1 on the
    // last texel rather than one past it, and each texel takes four consecutive floats.
    const auto texel = [&](double t) {
        const size_t i = static_cast<size_t>(std::lround(t * (PLGradientPattern::kRampTexels - 1)));
        return std::vector<float>(ramp.begin() + 4 * i, ramp.begin() + 4 * i + 4);
    };
    // Expected colours are already multiplied by opacity. At t = 0.3 the position between the end
    // stops is (0.3 - 0.1) / 0.8 = 0.25, so red is 0.75 and blue 0.25; half opacity makes them
    // 0.375 and 0.125. At 0.7 the fraction is 0.75 and opacity is full.
    struct Case {
        double t;
        std::vector<float> premultiplied;
    } cases[] = {
        {0.0, {0.5f, 0, 0, 0.5f}}, // before the first stop: its colour
        {0.3, {0.375f, 0, 0.125f, 0.5f}},
        {0.7, {0.25f, 0, 0.75f, 1}},
        {1.0, {0, 0, 1, 1}}, // after the last: its colour
    };
    for (const Case& c : cases) {
        const std::vector<float> got = texel(c.t);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(got[k], c.premultiplied[k], 2e-3) << "t " << c.t << " channel " << k;
        }
    }
    // Back within the arrays, the ramp is given up.
    many.clearStops();
    // The same pattern object is reused, so this also shows that the ramp from the previous
    // evaluation is emptied and not merely flagged as unused.
    many.addColorStop(0, 1, 1, 1);
    many.prepareForTime(kTime);
    EXPECT_FALSE(many.usesRamp());
    EXPECT_TRUE(many.ramp().empty());
}

TEST(GradientPattern, AddingAStopDropsColourKeyframesAndAWrongValueEmptiesTheColours)
{
    PLGradientPattern pattern;
    GradientPropertyData data;
    data.colorStops[0] = ColorT<float>(0, 1, 0, 1);
    pattern.colorStream()->addKeyframe(0, GradientProperty(data), ProgressInterpolatorType(0));
    pattern.colorStream()->addKeyframe(1000, GradientProperty(data), ProgressInterpolatorType(0));
    // A stop added by hand replaces the animation: both keyframes go, and the new stop joins two
    // existing ones, which gives the three colours checked below.
    pattern.addColorStop(5000, 0, 0, 1);
    EXPECT_EQ(pattern.colorStream()->keyframeSize(), 0u);
    pattern.prepareForTime(kTime);
    EXPECT_EQ(pattern.colors().size(), 3u);

    // A plain number is no gradient value. It leaves the colour list empty, unlike cleared stops,
    // which fall back to black; the shape drawing tests use this state to get a brush that draws
    // nothing.
    pattern.colorStream()->setDefaultValue(PropertyValue(3.0));
    pattern.prepareForTime(kTime);
    EXPECT_TRUE(pattern.colors().empty());
}

TEST(Brushes, EveryStreamHasItsExactMatchName)
{
    PLSolidStrokeBrush solidStroke(1, 0, 0);
    PLSolidFillBrush solidFill(1, 0, 0);
    PLGradientStrokeBrush gradientStroke;
    PLGradientFillBrush gradientFill;
    PLImageStrokeBrush imageStroke(nullptr);
    PLImageFillBrush imageFill(nullptr);
    const std::set<std::string> brush = {"ADBE Vector Composite Order", "ADBE Vector Blend Mode"};
    const std::set<std::string> stroke = {"ADBE Vector Stroke Opacity", "ADBE Vector Stroke Width",
        "ADBE Vector Stroke Line Cap", "ADBE Vector Stroke Line Join", "ADBE Vector Stroke Miter Limit"};
    const std::set<std::string> fill = {"ADBE Vector Fill Opacity", "ADBE Vector Fill Rule"};
    const std::set<std::string> gradient
        = {"ADBE Vector Grad Colors", "ADBE Vector Grad Start Pt", "ADBE Vector Grad End Pt",
            "ADBE Vector Grad HiLite Length", "ADBE Vector Grad HiLite Angle", "ADBE Vector Grad Type"};
    // The second parameter is taken by value and doubles as the accumulator, so the caller's
    // shared sets are not modified.
    auto join = [](std::initializer_list<std::set<std::string>> parts, std::set<std::string> extra) {
        for (const auto& p : parts) {
            extra.insert(p.begin(), p.end());
        }
        return extra;
    };
    struct Case {
        const PLBrush* brush;
        const char* matchName;
        std::set<std::string> streams;
    } cases[] = {
        {&solidStroke, "ADBE Vector Graphic - Stroke", join({brush, stroke}, {"ADBE Vector Stroke Color"})},
        {&solidFill, "ADBE Vector Graphic - Fill", join({brush, fill}, {"ADBE Vector Fill Color"})},
        {&gradientStroke, "ADBE Vector Graphic - G-Stroke", join({brush, stroke, gradient}, {})},
        {&gradientFill, "ADBE Vector Graphic - G-Fill", join({brush, fill, gradient}, {})},
        {&imageStroke, "JX_Image_Strike_Brush", join({brush, stroke}, {})},
        {&imageFill, "JX_Image_Fill_Brush", join({brush, fill}, {})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.brush->rootStream()->matchName(), c.matchName);
        std::set<std::string> found;
        for (const auto& s : c.brush->rootStream()->streams()) {
            found.insert(s->matchName());
        }
        // Comparing whole sets catches a surplus stream as well as a missing one, and does not
        // depend on the order in which a brush creates its streams.
        EXPECT_EQ(found, c.streams) << c.matchName;
        EXPECT_FALSE(hasStream(*c.brush, "ADBE Vector Opacity")) << c.matchName;
    }
}

TEST(Brushes, DefaultsValidityNamesAndCopies)
{
    PLSolidStrokeBrush stroke(0, 0, 1);
    // The first round reads the values set by the constructor, the second those read back from the
    // streams after prepareForTime. Both must agree, so a stroke's defaults are the same before
    // and after its first evaluation.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FLOAT_EQ(stroke.strokeWidth(), 2);
        EXPECT_EQ(stroke.capStyle(), 1);
        EXPECT_EQ(stroke.joinStyle(), 1);
        EXPECT_FLOAT_EQ(stroke.miterLimit(), 4);
        EXPECT_FLOAT_EQ(stroke.opacity(), 100);
        EXPECT_EQ(stroke.compositeOrder(), 2);
        EXPECT_EQ(stroke.blendMode(), 0);
        stroke.prepareForTime(kTime);
    }
    EXPECT_TRUE(stroke.valid());
    stroke.setWidth(0);
    // The zero width counts at once, without another prepareForTime.
    EXPECT_FALSE(stroke.valid());

    PLSolidFillBrush fill(1, 1, 1);
    // Unlike the stroke's values, this one changes on evaluation: 2 from the constructor, 0 once
    // the stream has been read. Drawing treats 0 as even-odd.
    EXPECT_EQ(fill.fillRule(), 2);
    fill.prepareForTime(kTime);
    EXPECT_EQ(fill.fillRule(), 0) << "a fill rule that was never set reads 0";
    fill.setOpacity(0);
    EXPECT_FALSE(fill.valid());
    EXPECT_FALSE(PLImageFillBrush(nullptr).valid());

    PLSolidStrokeBrush source(1, 0, 0);
    source.setWidth(7);
    std::shared_ptr<PLBrush> copy = source.copy();
    // The copy comes back as a base pointer, and the cast proves that the concrete brush type
    // survived.
    auto* copied = dynamic_cast<PLSolidStrokeBrush*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copy->name(), source.name());
    EXPECT_NE(PLSolidStrokeBrush(0, 0, 0).name(), PLSolidStrokeBrush(0, 0, 0).name());
    // Copying carries over the streams but not the evaluated width, so a copy must go through
    // prepareForTime before its accessors are used.
    EXPECT_FLOAT_EQ(copied->strokeWidth(), 0) << "cached values wait for the first evaluation";
    copy->prepareForTime(kTime);
    EXPECT_FLOAT_EQ(copied->strokeWidth(), 7);
    EXPECT_FLOAT_EQ(copied->color().r, 1);
}
