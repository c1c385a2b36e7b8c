/*
 * Checks the colour curve effect from the spline outwards: first the sampled points, then the
 * five-row table of 256 entries built from them, then drawn pixels, and last a whole picture
 * against FFmpeg's curves filter. Anchors run from 0 to 1 on both axes with y pointing down, so y
 * = 1 stands for output level 0 and the default curve falls from (0, 1) to (1, 0). Row 0 is the
 * master, rows 1 to 3 are red, green and blue, and row 4 is alpha. The effect keeps its table
 * texture from one frame to the next until unprepare, so a curve change needs that call before it
 * shows, while intensity follows each frame.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "effects/color/ColorCurveEffect.h"
#include "effects/color/ColorCurveSplineBuilder.h"
#include "properties/ColorCurveProperty.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

using Points = std::vector<Vec2T<double>>;

ColorCurveProperty::SplineData curve(Points points)
{
    ColorCurveProperty::SplineData data;
    data.points = std::move(points);
    return data;
}

// The textbook natural cubic spline (coefficients a, b, c, d per segment) through sorted points, at x.
double naturalSpline(const Points& p, double x)
{
    const size_t n = p.size() - 1;
    std::vector<double> h(n), alpha(n + 1, 0), l(n + 1, 1), mu(n + 1, 0), z(n + 1, 0), c(n + 1, 0), b(n), d(n);
    for (size_t i = 0; i < n; ++i) {
        h[i] = p[i + 1].x - p[i].x;
    }
    for (size_t i = 1; i < n; ++i) {
        alpha[i] = 3 / h[i] * (p[i + 1].y - p[i].y) - 3 / h[i - 1] * (p[i].y - p[i - 1].y);
    }
    // Forward elimination of the tridiagonal system for c; each step uses mu and z of the step
    // before, so the order is fixed. With two points the loop does not run, all c stay 0 and the
    // curve is a straight line.
    for (size_t i = 1; i < n; ++i) {
        l[i] = 2 * (p[i + 1].x - p[i - 1].x) - h[i - 1] * mu[i - 1];
        mu[i] = h[i] / l[i];
        z[i] = (alpha[i] - h[i - 1] * z[i - 1]) / l[i];
    }
    // Back substitution from the last segment to the first, since c[j] depends on c[j + 1]. c[n]
    // and c[0] both come out as 0, which is the natural end condition. The condition tests j
    // before decrementing it, so the unsigned counter stops at 0 without wrapping.
    for (size_t j = n; j-- > 0;) {
        c[j] = z[j] - mu[j] * c[j + 1];
        b[j] = (p[j + 1].y - p[j].y) / h[j] - h[j] * (c[j + 1] + 2 * c[j]) / 3;
        d[j] = (c[j + 1] - c[j]) / (3 * h[j]);
    }
    size_t i = 0;
    // Stops at the last segment, so x equal to the final anchor is still evaluated inside the
    // arrays.
    while (i + 1 < n && x >= p[i + 1].x) {
        ++i;
    }
    const double t = x - p[i].x;
    return p[i].y + b[i] * t + c[i] * t * t + d[i] * t * t * t;
}

// The table row of anchors at integral scaled positions: entry i = 255 - trunc(y(i)) clamped, the last entry
// repeating the value at 254.
std::vector<int> expectedRow(const Points& unitAnchors)
{
    Points scaled;
    for (const auto& a : unitAnchors) {
        scaled.push_back(Vec2T<double>(a.x * 255, a.y * 255));
    }
    std::vector<int> row(256);
    for (int i = 0; i < 255; ++i) {
        const double y = std::min(std::max(naturalSpline(scaled, i), 0.0), 255.0);
        // The tiny offset keeps a value that should be whole but was computed a hair low, such as
        // 204.9999999999, from being truncated to the level below.
        row[i] = 255 - static_cast<int>(std::trunc(y + 1e-9));
    }
    row[255] = row[254];
    return row;
}

// Cuts row k, from 0 to 4, out of the full table. The table is held in a local so that both
// iterators belong to the same vector.
std::vector<int> tableRow(const ColorCurveProperty::ArbData& curves, int k)
{
    const std::vector<uint8_t> table = ColorCurveEffect::BuildTable(curves);
    return std::vector<int>(table.begin() + k * 256, table.begin() + (k + 1) * 256);
}

} // namespace

TEST(ColorCurveTable, DefaultCurvesAreTheIdentityUpTo254)
{
    const ColorCurveProperty::ArbData curves;
    for (int k = 0; k < 5; ++k) {
        const std::vector<int> row = tableRow(curves, k);
        for (int i = 0; i < 255; ++i) {
            ASSERT_EQ(row[i], i) << "row " << k;
        }
        // x = 255 is not sampled and takes the value at 254, so white comes out as 254 even with
        // the default curves.
        EXPECT_EQ(row[255], 254);
    }
}

TEST(ColorCurveTable, RowsFollowTheNaturalSpline)
{
    struct Case {
        const char* name;
        Points anchors;
    };
    // Inner anchors are written as fractions of 255 so that they fall on whole table positions,
    // which expectedRow relies on. The overshooting case swings beyond the valid range and so
    // exercises the clamp.
    const std::vector<Case> cases = {
        {"straight half line", {{0, 1}, {1, 0.5}}},
        {"s-curve", {{0, 1}, {51 / 255.0, 0.9}, {204 / 255.0, 0.1}, {1, 0}}},
        {"lifted shadows", {{0, 0.8}, {102 / 255.0, 0.3}, {1, 0}}},
        {"inverted", {{0, 0}, {1, 1}}},
        {"overshooting", {{0, 1}, {25 / 255.0, 0.2}, {50 / 255.0, 0.9}, {1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorCurveProperty::ArbData curves;
        curves.curves[2] = curve(c.anchors);
        const std::vector<int> row = tableRow(curves, 2);
        const std::vector<int> want = expectedRow(c.anchors);
        for (int i = 0; i < 256; ++i) {
            ASSERT_NEAR(row[i], want[i], 1) << "entry " << i;
        }
        EXPECT_EQ(tableRow(curves, 1)[100], 100) << "other rows keep their own curve";
    }
    // Steps of 0.5 are exact in floating point, so this line is compared without tolerance.
    // Truncating y rounds the entry up: i = 3 gives 255 - trunc(253.5) = 2.
    ColorCurveProperty::ArbData half;
    half.curves[0] = curve({{0, 1}, {1, 0.5}});
    const std::vector<int> row = tableRow(half, 0);
    for (int i = 0; i < 255; ++i) {
        ASSERT_EQ(row[i], 255 - static_cast<int>(std::trunc(255 - 0.5 * i))) << i;
    }
}

TEST(ColorCurveTable, SplinePassesThroughItsAnchorsWithNaturalEnds)
{
    Points anchors = {{0, 200}, {60, 150}, {130, 40}, {255, 10}};
    Points points;
    ColorCurveSplineBuilder::BuildSpline(anchors, points);
    // One sample for each x from 0 to 254. The final anchor at 255 is therefore not among the
    // samples, and the loop below checks the first three.
    ASSERT_EQ(points.size(), 255u);
    for (const auto& a : {anchors[0], anchors[1], anchors[2]}) {
        EXPECT_NEAR(points[static_cast<size_t>(a.x)].y, a.y, 1e-9);
    }
    // With samples one unit apart, this difference approximates the second derivative. It is taken
    // one or two units inside the ends, where the derivative is already slightly off zero, hence
    // the tolerance of 0.02.
    const auto second = [&](size_t i) { return points[i + 1].y - 2 * points[i].y + points[i - 1].y; };
    EXPECT_NEAR(second(1), 0, 0.02) << "natural start";
    EXPECT_NEAR(second(253), 0, 0.02) << "natural end";
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].y, naturalSpline(anchors, points[i].x), 1e-9);
    }
}

TEST(ColorCurveTable, NonIntegralAnchorSamplesTwiceAndOrderDoesNotMatter)
{
    ColorCurveSplineBuilder builder;
    const ColorCurveProperty::SplineData three = curve({{0, 1}, {0.5, 0.25}, {1, 0}});
    builder.update(&three, 255);
    // The anchor at 0.5 scales to 127.5. The first segment gives 0..127 and the second 127..254,
    // 128 samples each, and the end point makes 257.
    EXPECT_EQ(builder.points().size(), 257u) << "X = 127 from both segments, plus the appended end";
    EXPECT_EQ(builder.points()[127].x, 127);
    EXPECT_EQ(builder.points()[128].x, 127);

    ColorCurveProperty::ArbData sorted, shuffled;
    sorted.curves[1] = curve({{0, 1}, {0.3, 0.5}, {0.7, 0.4}, {1, 0}});
    shuffled.curves[1] = curve({{0.7, 0.4}, {1, 0}, {0, 1}, {0.3, 0.5}});
    // Equal tables for the sorted and shuffled lists mean callers may pass anchors in whatever
    // order they were added.
    EXPECT_EQ(ColorCurveEffect::BuildTable(sorted), ColorCurveEffect::BuildTable(shuffled));

    ColorCurveProperty::SplineData back;
    builder.update(&sorted.curves[1], 255);
    builder.anchors(&back);
    ASSERT_EQ(back.points.size(), 4u);
    EXPECT_NEAR(back.points[1].x, 0.3, 1e-12);
    // More anchors than the write-back limit: anchors(&back) stops at 20, while the mapped version
    // below returns all 31.
    Points many;
    for (int i = 0; i <= 30; ++i) {
        many.push_back(Vec2T<double>(i / 30.0, 1 - i / 30.0));
    }
    const ColorCurveProperty::SplineData thirtyOne = curve(many);
    builder.update(&thirtyOne, 255);
    builder.anchors(&back);
    EXPECT_EQ(back.points.size(), 20u) << "at most 20 anchors are written back";
    std::vector<Vec2T<float>> mapped;
    // The rectangle is read as x, y, width, height. The last anchor (1, 0) maps to 10 + 1 * 100 =
    // 110 and 20 + 0 * 50 = 20.
    builder.anchors(RectT<float>(10, 20, 100, 50), mapped);
    ASSERT_EQ(mapped.size(), 31u);
    EXPECT_FLOAT_EQ(mapped.back().x, 110);
    EXPECT_FLOAT_EQ(mapped.back().y, 20);
}

TEST(ColorCurveTable, DegenerateCurvesFillEveryEntryWithoutFaulting)
{
    struct Case {
        const char* name;
        Points anchors;
        // The check returns void, as the fatal ASSERT macros require. A failing ASSERT leaves just
        // the lambda, so the remaining cases still run.
        std::function<void(const std::vector<int>&)> check;
    };
    const std::vector<Case> cases = {
        {"no anchors is the identity", {},
            [](const std::vector<int>& row) {
                // The fallback identity reaches 255 at the last entry, unlike the default
                // two-anchor curve, which ends at 254.
                for (int i = 0; i < 256; ++i) {
                    ASSERT_EQ(row[i], i);
                }
            }},
        {"one anchor is the identity", {{0.5, 0.5}}, [](const std::vector<int>& row) { EXPECT_EQ(row[200], 200); }},
        {"equal x keeps the first of them", {{0, 1}, {0.5, 0.2}, {0.5, 0.9}, {1, 0}},
            [](const std::vector<int>& row) {
                // The first anchor, y = 0.2, scales to 51 and gives entry 204. Had the second one,
                // y = 0.9, been kept, the entry would be near 25.
                EXPECT_NEAR(row[127], 204, 2);
                for (int v : row) {
                    ASSERT_GE(v, 0);
                }
            }},
        {"all anchors at one x", {{0.4, 0.1}, {0.4, 0.9}}, [](const std::vector<int>& row) { EXPECT_EQ(row[17], 17); }},
        {"a short list holds its end values by x", {{0.2, 0.8}, {0.6, 0.3}},
            [](const std::vector<int>& row) {
                // (0, y0), X = 51 .. 152 on the line through (51, 204) and (153, 76.5), (255, y at 152).
                for (int i = 0; i <= 51; ++i) {
                    ASSERT_EQ(row[i], 255 - 204) << i;
                }
                for (int i = 51; i <= 152; ++i) {
                    ASSERT_NEAR(row[i], 255 - (204 - 1.25 * (i - 51)), 1) << i;
                }
                // Past the last anchor the row repeats its value at 152, where y = 204 - 1.25 *
                // 101 = 77.75 truncates to 77 and the entry is 178.
                for (int i = 152; i <= 255; ++i) {
                    ASSERT_EQ(row[i], row[152]) << i;
                }
            }},
        {"anchors outside the unit square are held to it", {{-5, 1}, {1e12, 0}},
            [](const std::vector<int>& row) { EXPECT_EQ(row[40], 40); }},
        {"non-finite anchors are dropped", {{0, 1}, {NAN, 0.5}, {1, 0}, {INFINITY, 0.1}},
            [](const std::vector<int>& row) { EXPECT_EQ(row[40], 40); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorCurveProperty::ArbData curves;
        curves.curves[3] = curve(c.anchors);
        c.check(tableRow(curves, 3));
    }
    Points none, out;
    ColorCurveSplineBuilder::BuildSpline(none, out);
    EXPECT_TRUE(out.empty());
    ColorCurveSplineBuilder builder;
    // A null curve is accepted and leaves the builder empty.
    builder.update(nullptr, 255);
    EXPECT_TRUE(builder.empty());
}

namespace {

class CurveDrawing : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = 256;
        height = 2;
        EffectGLTest::SetUp();
        input = Picture(256, 2);
        for (int x = 0; x < 256; ++x) {
            input.set(x, 0, x, 255 - x, (x * 5) % 256, 255);
            // Row 1 is premultiplied with alpha between 255 and 128. Its straight colours are kept
            // within 0..200, so none goes negative or exceeds its alpha. At x = 200 alpha is 155,
            // and straight red 100 is stored as 60.
            const int a = 255 - x / 2;
            input.set(x, 1, (x / 2) * a / 255, (200 - x / 2) * a / 255, (x % 64) * a / 255, a);
        }
        texture = upload(input);
    }
    // Replaces curves and intensity together; intensity is a percentage. The record reaches the
    // effect's drawing state at the next preparation, and the curves not before a new table is
    // built.
    void setCurves(ColorCurveEffect& effect, const ColorCurveProperty::ArbData& curves, float intensity = 100)
    {
        ColorCurveEffect::Param p;
        p.curves = curves;
        p.intensity = intensity;
        effect.setParam(p);
    }
    Picture input;
    Texture texture;
};

} // namespace

TEST_F(CurveDrawing, EachChannelGoesThroughItsRowThenTheMasterRow)
{
    // All five rows get different curves, so reading a wrong row or swapping two channels changes
    // the picture.
    ColorCurveProperty::ArbData curves;
    curves.curves[0] = curve({{0, 0.9}, {1, 0.1}});
    curves.curves[1] = curve({{0, 1}, {51 / 255.0, 0.5}, {1, 0}});
    curves.curves[2] = curve({{0, 0}, {1, 1}});
    curves.curves[3] = curve({{0, 1}, {153 / 255.0, 0.8}, {1, 0}});
    curves.curves[4] = curve({{0, 1}, {1, 0.3}});
    const std::vector<uint8_t> table = ColorCurveEffect::BuildTable(curves);
    // Looks up the nearest entry, as for a table sampled without blending between neighbours. The
    // index is capped at 255 to stay inside the row.
    const auto entry = [&](int row, float v) {
        const int i = std::min(static_cast<int>(std::lround(v * 255)), 255);
        return table[static_cast<size_t>(row) * 256 + i] / 255.0f;
    };
    for (float intensity : {100.0f, 50.0f}) {
        SCOPED_TRACE(intensity);
        ColorCurveEffect effect(layer);
        setCurves(effect, curves, intensity);
        const Picture got = drawEffect(&effect, texture);
        ASSERT_EQ(got.width, 256);
        const float k = intensity / 100;
        const Expected formula = [&](int x, int y, float out[4]) {
            float in[4];
            for (int c = 0; c < 4; ++c) {
                in[c] = input.channel(x, y, c);
            }
            const float a = entry(4, in[3]);
            float result[4];
            for (int c = 0; c < 3; ++c) {
                // Colour is divided by the old alpha, sent through its own row and then the
                // master, and multiplied by the new alpha. The cap at 1 absorbs a quotient that
                // lands slightly above it.
                result[c] = entry(0, entry(c + 1, std::min(in[c] / in[3], 1.0f))) * a;
            }
            result[3] = a;
            for (int c = 0; c < 4; ++c) {
                // Intensity mixes the premultiplied input with the premultiplied result, alpha
                // included; at 50 each contributes half.
                out[c] = in[c] + (result[c] - in[c]) * k;
            }
        };
        EXPECT_TRUE(matches(got, formula, 2));
    }
}

TEST_F(CurveDrawing, DefaultsMapWhiteTo254AndIntensityZeroKeepsTheInput)
{
    std::unique_ptr<RenderEffect> created(RenderEffectManager::createEffect("JX_Color_Curve", layer));
    auto* effect = dynamic_cast<ColorCurveEffect*>(created.get());
    ASSERT_TRUE(effect);
    const Picture got = drawEffect(effect, texture);
    ASSERT_EQ(got.width, 256);
    EXPECT_EQ(got.at(255, 0)[3], 254) << "the alpha curve maps 1 to 254/255";
    // White maps to 254 in its own row and stays 254 in the master row, then 254 * 254 / 255 is
    // about 253. Level 100 becomes 99.6 and still rounds to 100.
    EXPECT_EQ(got.at(255, 0)[0], 253) << "254/255, premultiplied with the new alpha";
    EXPECT_EQ(got.at(100, 0)[0], 100);
    EXPECT_EQ(effect->intensity(), 1.0f);

    // Since y points down, the line from (0, 0) to (1, 1) inverts. With all five rows inverted,
    // alpha too, an intensity of 0 must still return the input byte for byte.
    ColorCurveProperty::ArbData inverted;
    for (auto& c : inverted.curves) {
        c = curve({{0, 0}, {1, 1}});
    }
    ColorCurveEffect zero(layer);
    setCurves(zero, inverted, 0);
    EXPECT_EQ(drawEffect(&zero, texture).bytes, input.bytes);
}

TEST_F(CurveDrawing, TableIsBuiltOncePerPreparation)
{
    ColorCurveEffect effect(layer);
    ColorCurveProperty::ArbData inverted;
    inverted.curves[0] = curve({{0, 0}, {1, 1}});
    const Picture plain = drawEffect(&effect, texture);
    // The texture name is nonzero once a frame has been drawn and goes back to 0 after unprepare,
    // which makes it a way to see whether a table exists.
    const unsigned int first = effect.curveTexture();
    EXPECT_NE(first, 0u);
    setCurves(effect, inverted, 100);
    EXPECT_EQ(drawEffect(&effect, texture).bytes, plain.bytes) << "the curve change waits for unprepare";
    // The default curves passed here cannot explain the result, since they would turn white into
    // 254; exact input bytes come from the intensity of 0.
    setCurves(effect, ColorCurveProperty::ArbData(), 0);
    EXPECT_EQ(drawEffect(&effect, texture).bytes, input.bytes) << "the intensity follows every frame";
    setCurves(effect, inverted, 100);
    // Drops the old table so that the next draw builds one from the inverted curves. Red 10 stays
    // 10 in its own row, becomes 245 in the master, and alpha 254 takes it to about 244.
    effect.unprepare();
    EXPECT_EQ(effect.curveTexture(), 0u);
    const Picture changed = drawEffect(&effect, texture);
    ASSERT_EQ(changed.width, 256);
    EXPECT_NEAR(changed.at(10, 0)[0], 245, 1);

    std::shared_ptr<KeyframeStream> stream = effect.rootStream()->getKeyframeStreamByMatchName("JX_Color_Curve-0003");
    // Puts a plain number where the stream holds curves. unprepare is needed again, otherwise the
    // existing table would stay in use and hide the case.
    stream->setDefaultValue(PropertyValue(2.0));
    effect.unprepare();
    const Picture without = drawEffect(&effect, texture);
    EXPECT_EQ(effect.curveTexture(), 0u) << "a value of another kind builds no table";
    EXPECT_EQ(without.width, 256);
    EXPECT_FALSE(effect.drawSelf(nullptr, time));
}

namespace {

// Runs through the shell and is true when the command exits with 0. -nostdin keeps it from waiting
// for input and -y lets it overwrite an existing output file. Callers quote the paths inside the
// arguments.
bool runFfmpeg(const std::string& arguments)
{
    const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y " + arguments;
    return std::system(command.c_str()) == 0;
}

// A file that cannot be opened gives an empty vector, so callers compare the size before indexing.
std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Twenty anchors of a curve given as output level of input level (both 0..1), in the effect's inverted y and in
// FFmpeg's "x/y" list.
struct TwentyAnchors {
    Points effect;
    std::string ffmpeg;
};

template <class F> TwentyAnchors twentyAnchors(F f)
{
    TwentyAnchors out;
    for (int k = 0; k < 20; ++k) {
        // Dividing by 19 puts the first and last of the twenty anchors exactly on 0 and 1, so both
        // implementations cover the full range without extending the curve.
        const double x = k / 19.0;
        const double y = f(x);
        out.effect.push_back(Vec2T<double>(x, 1.0 - y));
        char pair[64];
        // 17 significant digits reproduce a double exactly, so both sides interpolate the same
        // anchors. The text is at most about 50 characters and fits the buffer.
        std::snprintf(pair, sizeof(pair), "%s%.17g/%.17g", k == 0 ? "" : " ", x, y);
        out.ffmpeg += pair;
    }
    return out;
}

class CurvePicture : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = 256;
        height = 64;
        EffectGLTest::SetUp();
    }
};

} // namespace

// The same curves through FFmpeg's curves filter (natural spline) and the effect, on a test picture that holds
// every level: an identity through twenty anchors and two bent curves.
TEST_F(CurvePicture, TwentyAnchorCurvesMatchFfmpegCurvesOnAPicture)
{
    const int w = 256;
    const int h = 64;
    // The process id in the name keeps parallel test runs from overwriting each other's files.
    const std::string base = std::string(NQ_TEST_WORK_DIR) + "/curves_" + std::to_string(getpid());
    const std::string source = base + "_in.rgba";
    // The upper 32 rows are a test pattern and the lower 32 a black-to-white ramp across all 256
    // columns, stacked into one 256 by 64 frame of raw RGBA.
    ASSERT_TRUE(runFfmpeg("-f lavfi -i testsrc2=s=256x32:d=1 -f lavfi -i \"gradients=s=256x32:c0=black:c1=white:"
                          "x0=0:y0=0:x1=255:y1=0:d=1\" -filter_complex vstack,format=rgba -frames:v 1 -f rawvideo '"
        + source + "'"));
    const std::vector<uint8_t> in = readBytes(source);
    ASSERT_EQ(in.size(), static_cast<size_t>(w * h * 4));
    // FFmpeg's rows run from the top; the picture's from the bottom.
    Picture picture(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &in[(static_cast<size_t>(y) * w + x) * 4];
            // Alpha is forced to 255, so premultiplied and straight colour are equal and the
            // effect sees the same levels as the filter.
            picture.set(x, h - 1 - y, p[0], p[1], p[2], 255);
        }
    }
    const Texture texture = upload(picture);

    const TwentyAnchors identity = twentyAnchors([](double x) { return x; });
    const TwentyAnchors gamma = twentyAnchors([](double x) { return std::pow(x, 0.6); });
    const TwentyAnchors sCurve = twentyAnchors([](double x) { return 0.5 - 0.5 * std::cos(M_PI * x); });
    // Rows 1, 2 and 3 correspond to the filter's r, g and b options below. Master and alpha keep
    // their defaults, so alpha 254 scales the colours by 254/255, at most one level of the
    // tolerance.
    ColorCurveProperty::ArbData curves;
    curves.curves[1] = curve(identity.effect);
    curves.curves[2] = curve(gamma.effect);
    curves.curves[3] = curve(sCurve.effect);
    ColorCurveEffect effect(layer);
    ColorCurveEffect::Param param;
    param.curves = curves;
    param.intensity = 100;
    effect.setParam(param);
    const Picture got = drawEffect(&effect, texture);
    ASSERT_EQ(got.width, w);

    const std::string filtered = base + "_out.rgba";
    ASSERT_TRUE(runFfmpeg("-f rawvideo -pix_fmt rgba -s 256x64 -i '" + source + "' -vf \"curves=r='" + identity.ffmpeg
        + "':g='" + gamma.ffmpeg + "':b='" + sCurve.ffmpeg + "',format=rgba\" -f rawvideo '" + filtered + "'"));
    const std::vector<uint8_t> want = readBytes(filtered);
    ASSERT_EQ(want.size(), in.size());
    std::remove(source.c_str());
    std::remove(filtered.c_str());
    int worst[3] = {0, 0, 0};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                // The effect's row is flipped back to FFmpeg's top-down order. Both bytes are
                // promoted to int before the subtraction, so a negative difference survives until
                // abs.
                const int d = std::abs(got.at(x, h - 1 - y)[c] - want[(static_cast<size_t>(y) * w + x) * 4 + c]);
                worst[c] = std::max(worst[c], d);
            }
        }
    }
    // The effect truncates the spline where FFmpeg rounds it, and maps white through the value at 254.
    EXPECT_LE(worst[0], 2) << "identity through twenty anchors";
    EXPECT_LE(worst[1], 2) << "gamma 0.6";
    EXPECT_LE(worst[2], 2) << "s-curve";
}
