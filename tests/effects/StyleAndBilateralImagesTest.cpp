/*
 * Renders the layer styler and the bilateral blur on synthetic pictures and compares each result
 * with a stored PNG. The tests build an input in memory, set the effect up through its numbered
 * streams or a setter, draw it, and pass the picture to a shared matcher. That matcher saves the
 * drawn image, then either rewrites the reference or reports the worst channel difference and
 * where it lies.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/blur/BilateralBlurEffect.h"
#include "effects/blur/StyleEffect.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

// Whole 256 x 256 pictures of the layer styler and the bilateral blur against committed reference images. With
// NQ_UPDATE_GOLDENS set the references are written instead.
namespace {

constexpr int kSide = 256;

::testing::AssertionResult matchesReference(const Picture& p, const std::string& name, int tolerance)
{
    // The size check comes first because the loops below read a full kSide square, which a draw
    // without output does not provide.
    if (p.width != kSide || p.height != kSide) {
        return ::testing::AssertionFailure() << name << ": nothing drawn";
    }
    QImage drawn(p.width, p.height, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // Picture rows start at the bottom and QImage rows at the top, so image row 0 is read
            // from picture row 255.
            const uint8_t* v = p.at(x, p.height - 1 - y);
            drawn.setPixel(x, y, qRgba(v[0], v[1], v[2], v[3]));
        }
    }
    // The result is saved before any comparison, so a failing test still leaves its image in the
    // work directory to look at.
    drawn.save(QString::fromStdString(std::string(NQ_TEST_WORK_DIR) + "/" + name));
    const QString reference = QString::fromStdString(std::string(NQ_TEST_DATA_DIR) + "/goldens/" + name);
    // Only the presence of the variable counts, not its value. In this mode nothing is compared
    // and the test passes.
    if (std::getenv("NQ_UPDATE_GOLDENS") != nullptr) {
        drawn.save(reference);
        return ::testing::AssertionSuccess();
    }
    QImage expected;
    // A reference that cannot be loaded fails the test, so a new image test needs one update run
    // first.
    if (!expected.load(reference)) {
        return ::testing::AssertionFailure() << "no reference " << reference.toStdString();
    }
    // A loaded PNG may arrive in another pixel format; converting it makes both sides hold
    // premultiplied values before they are compared.
    expected = expected.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (expected.size() != drawn.size()) {
        return ::testing::AssertionFailure() << "reference size differs";
    }
    int worst = 0;
    int wx = 0;
    int wy = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            // The difference of a pixel is that of its worst channel: (10, 20, 30, 255) against
            // (12, 20, 27, 255) gives 3.
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            // The strict comparison keeps the first pixel, in row order, that reaches the largest
            // difference.
            if (d > worst) {
                worst = d;
                wx = x;
                wy = y;
            }
        }
    }
    if (worst > tolerance) {
        return ::testing::AssertionFailure()
            << name << " differs from its reference by up to " << worst << " at (" << wx << ", " << wy << ")";
    }
    return ::testing::AssertionSuccess();
}

std::shared_ptr<KeyframeStream> stream(RenderEffect& effect, const std::string& prefix, int number)
{
    return effect.rootStream()->getKeyframeStreamByMatchName(numberedStreamName(prefix, number));
}

void set(RenderEffect& effect, const std::string& prefix, int number, const PropertyValue& value)
{
    std::shared_ptr<KeyframeStream> s = stream(effect, prefix, number);
    // A failure here leaves only this helper; the test goes on to draw without the setting and
    // will probably miss its reference too.
    ASSERT_TRUE(s) << number;
    s->setDefaultValue(value);
}

PropertyValue number(double v)
{
    return PropertyValue(v, PropertyValue::kOneD);
}

PropertyValue colour(float r, float g, float b)
{
    return PropertyValue(ColorT<float>(r, g, b, 1));
}

// An opaque white disc and a bar beside it, so that strokes and shadows meet corners and curves.
Picture shapes()
{
    Picture p(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float dx = x + 0.5f - 100.0f;
            const float dy = y + 0.5f - 128.0f;
            // Distances are taken from pixel centres. The disc spans columns 40 to 159 and the bar
            // starts at 180, which leaves 20 empty columns for strokes and shadows to spread into.
            const bool disc = dx * dx + dy * dy <= 60.0f * 60.0f;
            const bool bar = x >= 180 && x < 220 && y >= 40 && y < 216;
            if (disc || bar) {
                p.set(x, y, 255, 255, 255, 255);
            }
        }
    }
    return p;
}

// Smooth colour ramps cut by a sharp diagonal step, with a half-transparent corner.
Picture ramps()
{
    Picture p(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool high = x + y > kSide;
            const int r = (high ? 150 : 20) + x / 3;
            const int g = (high ? 160 : 30) + y / 3;
            // The remainder adds a fine pattern of 0 to 22 levels to the blue channel, small
            // beside the diagonal step of 160 levels.
            const int b = (high ? 40 : 200) + ((x * 7 + y * 13) % 23);
            const int a = x < 32 && y < 32 ? 128 : 255;
            // Colours are stored premultiplied: pixel (0, 0) starts as (20, 30, 200) with alpha
            // 128 and becomes (10, 15, 100, 128).
            p.set(x, y, r * a / 255, g * a / 255, std::min(b, 255) * a / 255, a);
        }
    }
    return p;
}

class StyleAndBilateralImages : public EffectGLTest {
protected:
    void SetUp() override
    {
        // As the matcher accepts only kSide squares, the fixture takes that size before the base
        // SetUp runs.
        width = kSide;
        height = kSide;
        EffectGLTest::SetUp();
    }
};

const char* const kStyler = "JX_Layer_Styler";

TEST_F(StyleAndBilateralImages, StylerLinearGradientWithStrokesAndBothShadowsMatchesItsReference)
{
    StyleEffect effect(layer);
    set(effect, kStyler, 1, number(2));
    set(effect, kStyler, 3, number(4));
    set(effect, kStyler, 7, PropertyValue(Vec2T<float>(40, 60), true));
    set(effect, kStyler, 8, PropertyValue(Vec2T<float>(220, 200), true));
    set(effect, kStyler, 13, number(2));
    // Each row holds a colour and, last, the number for the third stream of its group.
    const float stops[3][4] = {{1, 0.2f, 0.1f, 0}, {0.1f, 0.9f, 0.3f, 45}, {0.2f, 0.3f, 1, 100}};
    // The groups lie five streams apart: n = 2 fills streams 20, 21 and 22 with the colour, 70 and
    // 45. Streams 18 and 19, between two groups, are not set and keep their defaults.
    for (int n = 1; n <= 3; ++n) {
        set(effect, kStyler, 10 + 5 * n, colour(stops[n - 1][0], stops[n - 1][1], stops[n - 1][2]));
        set(effect, kStyler, 11 + 5 * n, number(n == 2 ? 70 : 100));
        set(effect, kStyler, 12 + 5 * n, number(stops[n - 1][3]));
    }
    set(effect, kStyler, 36, number(6));
    set(effect, kStyler, 39, colour(1, 1, 0));
    set(effect, kStyler, 40, number(100));
    set(effect, kStyler, 50, number(14));
    set(effect, kStyler, 51, number(30));
    set(effect, kStyler, 52, number(4));
    set(effect, kStyler, 53, colour(0.5f, 0, 0.8f));
    set(effect, kStyler, 54, number(80));
    set(effect, kStyler, 57, number(12));
    set(effect, kStyler, 58, number(-45));
    set(effect, kStyler, 59, number(10));
    set(effect, kStyler, 60, colour(0, 0, 0));
    set(effect, kStyler, 61, number(20));
    set(effect, kStyler, 62, number(75));
    set(effect, kStyler, 63, number(30));
    set(effect, kStyler, 66, number(9));
    set(effect, kStyler, 67, number(120));
    set(effect, kStyler, 68, number(3));
    set(effect, kStyler, 69, colour(0, 0.2f, 0.4f));
    set(effect, kStyler, 70, number(10));
    set(effect, kStyler, 71, number(90));
    const Picture drawn = drawEffect(&effect, upload(shapes()));
    // One level of difference per channel is allowed, which leaves room for rounding but not for a
    // visible change.
    EXPECT_TRUE(matchesReference(drawn, "styler_linear_strokes_shadows.png", 1));
}

TEST_F(StyleAndBilateralImages, StylerRadialFocalGradientWithOneStrokeMatchesItsReference)
{
    // A new effect starts from the default values, so the streams not set below also shape the
    // picture; changing a default can make this reference out of date.
    StyleEffect effect(layer);
    set(effect, kStyler, 3, number(5));
    set(effect, kStyler, 9, number(90));
    set(effect, kStyler, 10, PropertyValue(Vec2T<float>(110, 120), true));
    set(effect, kStyler, 11, number(30));
    set(effect, kStyler, 12, number(40));
    set(effect, kStyler, 13, number(1));
    set(effect, kStyler, 15, colour(1, 1, 1));
    set(effect, kStyler, 16, number(100));
    set(effect, kStyler, 17, number(0));
    set(effect, kStyler, 20, colour(0.9f, 0.1f, 0.4f));
    set(effect, kStyler, 21, number(100));
    set(effect, kStyler, 22, number(100));
    set(effect, kStyler, 43, number(8));
    set(effect, kStyler, 44, number(0));
    set(effect, kStyler, 45, number(0));
    set(effect, kStyler, 46, colour(0.1f, 0.1f, 0.1f));
    set(effect, kStyler, 47, number(100));
    const Picture drawn = drawEffect(&effect, upload(shapes()));
    EXPECT_TRUE(matchesReference(drawn, "styler_radial_stroke.png", 1));
}

TEST_F(StyleAndBilateralImages, BilateralBlurOfRampsAndAStepMatchesItsReference)
{
    BilateralBlurEffect effect(layer);
    // The scale goes in through the setter rather than a stream. The reference was named for this
    // value, so changing it calls for a new image.
    effect.setBlurScale(9);
    const Picture drawn = drawEffect(&effect, upload(ramps()));
    EXPECT_TRUE(matchesReference(drawn, "bilateral_ramps_9.png", 1));
}

} // namespace
