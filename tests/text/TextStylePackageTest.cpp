/*
 * Checks how a text style package, a folder with a jx.json descriptor, is read into a list of
 * styles and turned into per-character decorations. stylePackage loads a folder through
 * TextSourceRender and remembers the outcome, including failures, while loadStyleJson fills a
 * caller's list directly from one file. The styles come out in reverse descriptor order, so index
 * 0 is the last layer written. createShapeFromStyle then combines one style with animation data, a
 * character index and a size, here 40, into a shape, an offset and a blur.
 */
#include "TextTestSupport.h"
#include "support/LogCapture.h"

#include "core/TimeUnit.h"
#include "shapes/PLBrush.h"
#include "shapes/PLShape.h"
#include "text/TextAnimation.h"
#include "text/TextSourceRender.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;
using Style = TextSourceRender::CustomTextStyleData;

namespace {
// A package folder holding jx.json with the given bytes.
std::string package(const std::string& name, const std::string& descriptor)
{
    // Tests reuse folder names, so a later call overwrites the descriptor there; a renderer that
    // has already loaded the folder keeps its earlier result.
    const std::string folder = nqtext::workFolder("style-" + name);
    // Binary mode keeps the bytes as given, which matters for the byte-order mark. The temporary
    // stream closes at the end of this statement, so the file is complete before the path is
    // returned.
    std::ofstream(folder + "/jx.json", std::ios::binary) << descriptor;
    return folder;
}

const char* kTwoLayers = R"({"style_s": [
  {"bt": 1, "pt": 0, "bl": 20, "of": 10, "ag": 90, "si": 3, "attr": {"a": 0.5, "c": ["#FF0000", "#00FF00", "#0000FF"]}},
  {"bt": 0, "pt": 0, "attr": {"c": ["#FFFF00"], "w": 5}}
]})";

// The cast is unchecked, so this may be used only on decorations made from a solid fill layer.
ColorT<float> fillColor(const TextSourceRender::Decoration& d)
{
    return static_cast<const PLSolidFillBrush&>(*std::get<0>(d)->brush()).color();
}
} // namespace

TEST(TextStylePackageTest, ValidPackageListsLayersBottomFirst)
{
    TextSourceRender render(nullptr);
    // A leading UTF-8 byte-order mark is not part of JSON, so the loader has to step over it to
    // get the same result.
    for (const std::string& prefix : {std::string(), std::string("\xEF\xBB\xBF")}) {
        const std::string folder = package(prefix.empty() ? "valid" : "bom", prefix + kTwoLayers);
        std::vector<Style>* styles = render.stylePackage(folder);
        ASSERT_NE(styles, nullptr) << (prefix.empty() ? "plain" : "with byte-order mark");
        ASSERT_EQ(styles->size(), 2u);
        const Style& stroke = (*styles)[0];
        const Style& fill = (*styles)[1];
        EXPECT_EQ(stroke.brush->brushType(), PLBrushStroke);
        EXPECT_FLOAT_EQ(stroke.strokeWidth, 5.0f);
        ASSERT_EQ(stroke.colors.size(), 1u);
        EXPECT_EQ(fill.brush->brushType(), PLBrushFill);
        EXPECT_EQ(fill.brush->patternType(), PLPatternSolid);
        // Units change on loading: the alpha of 0.5 becomes an opacity of 50, and the 90 degrees
        // become pi / 2 radians.
        EXPECT_FLOAT_EQ(fill.brush->opacity(), 50.0f);
        EXPECT_EQ(fill.blur, 20);
        EXPECT_FLOAT_EQ(fill.offset, 10.0f);
        EXPECT_NEAR(fill.angle, 1.5707963f, 1e-6);
        EXPECT_EQ(fill.span, 3);
        EXPECT_EQ(fill.colors.size(), 3u);
        // The same folder is served from the cache.
        EXPECT_EQ(render.stylePackage(folder), styles);
    }
}

TEST(TextStylePackageTest, BrokenAndMissingPackagesAnswerNullOnce)
{
    struct Case {
        const char* name;
        const char* descriptor;
        const char* log;
    };
    const Case cases[] = {
        {"broken", "{\"style_s\": [", "Text style json error."},
        {"array-root", "[1, 2]", "Text style json error."},
        {"no-key", "{\"styles\": []}", "Text style json dose not has key:style_s"},
        {"not-array", "{\"style_s\": {}}", "Text style json dose not has key:style_s"},
    };
    for (const Case& c : cases) {
        TextSourceRender render(nullptr);
        const std::string folder = package(c.name, c.descriptor);
        // Starts from a bogus non-null pointer, so a null afterwards can come only from the call.
        // It is never dereferenced.
        std::vector<Style>* styles = reinterpret_cast<std::vector<Style>*>(1);
        const std::string first = nqtest::captureLog([&] { styles = render.stylePackage(folder); });
        EXPECT_EQ(styles, nullptr) << c.name;
        EXPECT_NE(first.find(c.log), std::string::npos) << c.name << ": " << first;
        const std::string second = nqtest::captureLog([&] { styles = render.stylePackage(folder + "/"); });
        EXPECT_EQ(styles, nullptr) << c.name;
        const std::string third = nqtest::captureLog([&] { styles = render.stylePackage(folder); });
        // The failure is remembered: the folder still answers null, but the message is not
        // repeated for each piece of text that uses it.
        EXPECT_EQ(third.find(c.log), std::string::npos) << c.name << " logs again: " << third;
    }

    // No package at all is not an error in the descriptor, so neither call may write a style
    // message.
    TextSourceRender render(nullptr);
    std::string log = nqtest::captureLog([&] {
        EXPECT_EQ(render.stylePackage(""), nullptr);
        EXPECT_EQ(render.stylePackage(nqtext::workFolder("style-none") + "/absent"), nullptr);
    });
    EXPECT_EQ(log.find("Text style"), std::string::npos) << log;
}

TEST(TextStylePackageTest, InvalidLayersAreSkippedAndKeysTyped)
{
    // The first four entries are dropped: an unknown bt, a missing pt, an element that is no
    // object and an unknown pt. In the fifth, values of the wrong type fall back to defaults, so
    // "9" and "3" become 0, a span of 2.5 becomes 1 and the colour 12 is passed over.
    const std::string folder = package("skips", R"({"style_s": [
      {"bt": 2, "pt": 0},
      {"bt": 1},
      7,
      {"bt": 1, "pt": 5},
      {"bt": 1, "pt": 0, "bl": "9", "of": "3", "si": 2.5, "attr": {"c": [12, "#112233"]}},
      {"bt": 1, "pt": 0, "attr": {}}
    ]})");
    std::vector<Style> styles;
    const std::string log = nqtest::captureLog([&] { TextSourceRender::loadStyleJson(folder + "/jx.json", styles); });
    ASSERT_EQ(styles.size(), 2u);
    // Last element first: the layer without colours turned white with a log line.
    ASSERT_EQ(styles[0].colors.size(), 1u);
    EXPECT_FLOAT_EQ(styles[0].colors[0].r, 1.0f);
    EXPECT_NE(log.find("There is no color, use white instead"), std::string::npos) << log;
    EXPECT_EQ(styles[1].blur, 0);
    EXPECT_FLOAT_EQ(styles[1].offset, 0.0f);
    EXPECT_EQ(styles[1].span, 1);
    ASSERT_EQ(styles[1].colors.size(), 1u);
    EXPECT_NEAR(styles[1].colors[0].r, 0x11 / 255.0f, 1e-6);
}

TEST(TextStylePackageTest, SpanPicksColoursByCharacter)
{
    struct Case {
        int si;
        int colours;
        size_t index;
        int expectedColour;
    };
    // Colours are red, green, blue, ... by position.
    const Case cases[] = {
        {0, 3, 2, 0},
        {-4, 3, 5, 0},
        {3, 3, 3, 0},
        {3, 3, 4, 1},
        {5, 3, 3, 2},
        {5, 3, 4, 2},
        {5, 3, 6, 1},
        // A span past one byte must not wrap to 0 (index modulo 0).
        {256, 3, 300, 2},
        {1000, 3, 1, 1},
    };
    const char* palette[] = {"#FF0000", "#00FF00", "#0000FF"};
    for (const Case& c : cases) {
        std::string colours;
        for (int i = 0; i < c.colours; ++i) {
            colours += std::string(i ? "," : "") + "\"" + palette[i] + "\"";
        }
        const std::string folder = package("span" + std::to_string(c.si),
            "{\"style_s\": [{\"bt\": 1, \"pt\": 0, \"si\": " + std::to_string(c.si) + ", \"attr\": {\"c\": [" + colours
                + "]}}]}");
        // A new renderer per case avoids the cache, since cases with the same span share a folder
        // name.
        TextSourceRender render(nullptr);
        std::vector<Style>* styles = render.stylePackage(folder);
        ASSERT_NE(styles, nullptr);
        // The span is a divisor later on, so it must be at least 1 before a decoration is built.
        ASSERT_GE((*styles)[0].span, 1);
        TextBuilder::LayoutData3 character;
        const auto decoration = render.createShapeFromStyle((*styles)[0], AnimationData(), character, c.index, 40);
        const ColorT<float> color = fillColor(decoration);
        const float expected[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        EXPECT_FLOAT_EQ(color.r, expected[c.expectedColour][0]) << "si " << c.si << " index " << c.index;
        EXPECT_FLOAT_EQ(color.g, expected[c.expectedColour][1]) << "si " << c.si << " index " << c.index;
        EXPECT_FLOAT_EQ(color.b, expected[c.expectedColour][2]) << "si " << c.si << " index " << c.index;
    }
}

TEST(TextStylePackageTest, DecorationOffsetBlurAndStroke)
{
    const std::string folder = package("offset", R"({"style_s": [
      {"bt": 1, "pt": 0, "bl": 50, "of": 10, "ag": 90, "attr": {"c": ["#FFFFFF"]}},
      {"bt": 0, "pt": 0, "attr": {"w": 10, "c": ["#00FF00"]}},
      {"bt": 0, "pt": 0, "attr": {"w": -50}}
    ]})");
    TextSourceRender render(nullptr);
    std::vector<Style>* styles = render.stylePackage(folder);
    ASSERT_NE(styles, nullptr);
    ASSERT_EQ(styles->size(), 3u);
    TextBuilder::LayoutData3 character;
    AnimationData animation;
    animation.strokeWidth = 1.5;

    // Offset and blur are percentages of the size: 10 percent of 40 is 4, turned by 90 degrees to
    // (0, 4), and a blur of 50 gives 20.
    const auto fill = render.createShapeFromStyle((*styles)[2], animation, character, 0, 40);
    EXPECT_NEAR(std::get<1>(fill).x, 0.0f, 1e-5);
    EXPECT_NEAR(std::get<1>(fill).y, 4.0f, 1e-5);
    EXPECT_FLOAT_EQ(std::get<2>(fill), 20.0f);
    EXPECT_EQ(static_cast<const PLFillBrush&>(*std::get<0>(fill)->brush()).fillRule(), PLFillRuleNonZero);
    // Sharing the style's brush would let one character's colour or animation spill over to the
    // others.
    EXPECT_NE(std::get<0>(fill)->brush(), (*styles)[2].brush) << "each character gets its own brush";

    const auto stroke = render.createShapeFromStyle((*styles)[1], animation, character, 0, 40);
    const auto& strokeBrush = static_cast<const PLSolidStrokeBrush&>(*std::get<0>(stroke)->brush());
    // The layer's width is a percentage of the size and the animation's is added as it is: 4 + 1.5
    // = 5.5.
    EXPECT_FLOAT_EQ(strokeBrush.strokeWidth(), 40.0f / 100.0f * 10.0f + 1.5f);
    EXPECT_FLOAT_EQ(strokeBrush.miterLimit(), 2.0f);
    EXPECT_EQ(strokeBrush.joinStyle(), 2);
    EXPECT_FLOAT_EQ(strokeBrush.color().g, 1.0f);

    const auto thin = render.createShapeFromStyle((*styles)[0], animation, character, 0, 40);
    // A width of -50 gives -20 + 1.5 = -18.5, which is held at 0.
    EXPECT_FLOAT_EQ(static_cast<const PLStrokeBrush&>(*std::get<0>(thin)->brush()).strokeWidth(), 0.0f);
}

TEST(TextStylePackageTest, GradientStopsAndGeometry)
{
    const std::string folder = package("gradient", R"({"style_s": [
      {"bt": 1, "pt": 2, "si": 2, "attr": {"gr": {"t": 0, "d": 0, "c": ["#FF0000", "#00FF00", "#0000FF"], "cs": [0, 0.5]}}},
      {"bt": 1, "pt": 2, "si": 2, "attr": {"gr": {"t": 1, "c": ["#FF0000"]}}}
    ]})");
    TextSourceRender render(nullptr);
    std::vector<Style>* styles = render.stylePackage(folder);
    ASSERT_NE(styles, nullptr);
    ASSERT_EQ(styles->size(), 2u);
    TextBuilder::LayoutData3 character;

    const auto linear = render.createShapeFromStyle((*styles)[1], AnimationData(), character, 1, 40);
    auto& linearBrush = static_cast<PLGradientFillBrush&>(*std::get<0>(linear)->brush());
    EXPECT_EQ(linearBrush.gradientType(), PLGradientLinear);
    // The brush samples its points and stops for a time, so they are read only after this call.
    linearBrush.prepareForTime(TimeUnit(0.0, 30.0));
    // The gradient stretches over the whole span, 2 * 40 = 80. Character 1 is the second in it, so
    // the start lies one size to its left and the end at 80 - 40 = 40.
    EXPECT_FLOAT_EQ(linearBrush.startPoint().x, -40.0f);
    EXPECT_FLOAT_EQ(linearBrush.endPoint().x, 40.0f);
    ASSERT_EQ(linearBrush.colorStops().size(), 3u);
    EXPECT_NEAR(linearBrush.colorStops()[1], 0.5f, 1e-4);
    EXPECT_NEAR(linearBrush.colorStops()[2], 1.0f, 1e-4) << "a colour without a stop sits at the end";

    const auto radial = render.createShapeFromStyle((*styles)[0], AnimationData(), character, 0, 40);
    auto& radialBrush = static_cast<PLGradientFillBrush&>(*std::get<0>(radial)->brush());
    EXPECT_EQ(radialBrush.gradientType(), PLGradientRadial);
    radialBrush.prepareForTime(TimeUnit(0.0, 30.0));
    // The centre sits halfway across the 80 wide span, and the end point at x = 0 puts the rim at
    // the start of the span.
    EXPECT_FLOAT_EQ(radialBrush.startPoint().x, 40.0f);
    EXPECT_FLOAT_EQ(radialBrush.startPoint().y, -12.0f);
    EXPECT_FLOAT_EQ(radialBrush.endPoint().x, 0.0f);
}

TEST(TextStylePackageTest, ImageNamesStayInsideThePackage)
{
    struct Case {
        const char* name;
        bool accepted;
    };
    // Names that climb out through "..", absolute names and an empty name are refused. The doubled
    // backslashes shrink twice, in the C++ literal and in the JSON string, so the loader sees a
    // single one.
    const Case cases[] = {
        {"img/pattern.png", true},
        {"pattern.png", true},
        {"../pattern.png", false},
        {"img/../../pattern.png", false},
        {"/etc/passwd", false},
        {"..\\\\pattern.png", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const std::string folder = package(
            "image", std::string(R"({"style_s": [{"bt": 1, "pt": 1, "attr": {"im": {"f": ")") + c.name + "\"}}}]}");
        std::vector<Style> styles;
        const std::string log
            = nqtest::captureLog([&] { TextSourceRender::loadStyleJson(folder + "/jx.json", styles); });
        // A refused image does not remove its layer; the style stays in the list with an empty
        // path and a log line.
        ASSERT_EQ(styles.size(), 1u) << c.name;
        if (c.accepted) {
            // Acceptance depends on the name alone: the test writes no image file, only the
            // descriptor.
            EXPECT_EQ(styles[0].imagePath, folder + "/" + c.name);
            EXPECT_EQ(log.find("outside its package"), std::string::npos) << log;
        } else {
            EXPECT_TRUE(styles[0].imagePath.empty()) << c.name << " -> " << styles[0].imagePath;
            EXPECT_NE(log.find("outside its package"), std::string::npos) << c.name << ": " << log;
        }
    }
}
