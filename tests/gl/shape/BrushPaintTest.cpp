#include <cmath>
#include <string>

#include "ShapeCanvas.h"
#include "core/geometry/Shape.h"
#include "gl/shape/Brush.h"

using namespace shapetest;

namespace {

const ColorT<float> kRed(1, 0, 0, 1);
const ColorT<float> kGreen(0, 1, 0, 1);
const ColorT<float> kBlue(0, 0, 1, 1);

struct ColorProbe {
    int x;
    int y;
    std::array<int, 4> rgba;
};

void expectColors(const Picture& p, const std::vector<ColorProbe>& probes, const std::string& label, int tolerance)
{
    for (const ColorProbe& probe : probes) {
        const std::array<int, 4> got = p.at(probe.x, probe.y);
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(got[c], probe.rgba[c], tolerance)
                << label << " at (" << probe.x << ", " << probe.y << ") channel " << c;
        }
    }
}

Brush* withStops(Brush* brush)
{
    brush->complexGradientAddColorStop(kRed, 0.0f);
    brush->complexGradientAddColorStop(kGreen, 0.5f);
    brush->complexGradientAddColorStop(kBlue, 1.0f);
    return brush;
}

// A premultiplied texture whose texel (x, r) of GL row r is (4x, 4r, 128, 255).
std::shared_ptr<GLTexture> rampTexture(int size)
{
    std::vector<unsigned char> pixels;
    for (int r = 0; r < size; ++r) {
        for (int x = 0; x < size; ++x) {
            pixels.insert(
                pixels.end(), {static_cast<unsigned char>(4 * x), static_cast<unsigned char>(4 * r), 128, 255});
        }
    }
    return std::make_shared<GLTexture>(CreateTexture(size, size, true, pixels.data()));
}

} // namespace

// Every brush style over the whole canvas, probed where its colour is known. Positions are in pixels of the
// canvas (y down); a probe at pixel (x, y) samples its centre (x + 0.5, y + 0.5).
TEST_F(ShapeCanvasTest, GradientBrushesPaintTheirColoursWhereTheyShould)
{
    const std::array<int, 4> red{255, 0, 0, 255};
    const std::array<int, 4> green{0, 255, 0, 255};
    const std::array<int, 4> blue{0, 0, 255, 255};
    const std::array<int, 4> half{128, 0, 128, 255};
    const struct {
        const char* label;
        Brush* brush;
        std::vector<ColorProbe> probes;
    } cases[] = {
        {"solid", Brush::solidColor(kGreen), {{3, 3, green}, {60, 50, green}}},
        {"linear", Brush::linearGradient(0, 32, 64, 32, kRed, kBlue), {{0, 10, red}, {63, 50, blue}, {31, 5, half}}},
        {"radial", Brush::radialGradient(32, 32, 32, kRed, kBlue), {{32, 32, red}, {0, 32, blue}, {63, 0, blue}}},
        {"sweep", Brush::sweepGradient(32, 32, kRed, kBlue), {{60, 32, red}, {3, 32, half}}},
        {"complex linear", withStops(Brush::complexLinearGradient(0, 32, 64, 32)),
            {{0, 5, red}, {31, 40, green}, {63, 20, blue}}},
        {"complex radial", withStops(Brush::complexRadialGradient(32, 32, 32, 32, 32)),
            {{32, 32, red}, {48, 32, green}, {0, 32, blue}}},
        {"complex sweep", withStops(Brush::complexSweepGradient(32, 32)), {{60, 32, red}, {3, 32, green}}},
    };
    std::unique_ptr<Shape> full(Shape::createRect(-4, -4, 72, 72));
    for (const auto& c : cases) {
        std::unique_ptr<Brush> brush(c.brush);
        auto shape = makeShape(true, full.get(), brush.get());
        expectColors(frame(*shape), c.probes, c.label, 8);
    }
}

TEST_F(ShapeCanvasTest, ImagePatternMasksTheTextureInPlace)
{
    std::shared_ptr<GLTexture> texture = rampTexture(kSize);
    std::unique_ptr<Shape> leftHalf(Shape::createRect(0, 0, 32, 64));
    for (bool flipped : {false, true}) {
        for (bool inverse : {false, true}) {
            texture->flipped = flipped;
            // As masks set it up: anti-aliased, the whole texture at the layer's size, no rotation.
            std::unique_ptr<Brush> brush(
                Brush::imagePattern(nullptr, Vec2T<float>(kSize, kSize), RectT<float>(), 0.0f, 1.0f));
            brush->setImagePattern(texture, Vec2T<float>(kSize, kSize), RectT<float>(), 0.0f, 1.0f);
            auto shape = makeShape(true, leftHalf.get(), brush.get());
            shape->setShapeInverse(inverse);
            const Picture p = frame(*shape, texture);
            const std::string label = std::string(flipped ? "flipped" : "upright") + (inverse ? ", inverse" : "");
            // Rows and columns two pixels or more from the outline, clear of the soft edge.
            for (int r = 2; r < kSize - 2; r += 7) {
                // GL row r of the output shows the texture's row r, or its mirror row for a flipped texture.
                const int source = flipped ? kSize - 1 - r : r;
                const unsigned char* row = p.glRow(r);
                for (int x : {2, 20, 29, 34, 45, 61}) {
                    const bool inside = (x < 32) != inverse;
                    const std::array<int, 4> want
                        = inside ? std::array<int, 4>{4 * x, 4 * source, 128, 255} : std::array<int, 4>{0, 0, 0, 0};
                    for (int c = 0; c < 4; ++c) {
                        EXPECT_NEAR(row[x * 4 + c], want[c], 1)
                            << label << " at GL row " << r << ", x " << x << ", channel " << c;
                    }
                }
            }
        }
    }
    texture->flipped = false;
    DeleteTexture(*texture);
}
