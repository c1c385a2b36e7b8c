/*
 * Draws a handful of effects on one synthetic card and holds the results against stored PNG files,
 * so that a shift of a single channel value fails a test. The fixture uploads the card and opens a
 * work folder to the effects before a test body runs. A test then configures an effect, draws it
 * and hands the Picture to checkReference, which either writes the PNG or compares with it.
 * Picture rows run bottom first while image rows run top first, so fromImage and lookUpStrip flip
 * y.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "effects/EffectFileAccess.h"
#include "effects/color/ColorCurveEffect.h"
#include "effects/color/LookUpImageEffect.h"
#include "effects/color/LutEffect.h"
#include "effects/color/TrackMatteEffect.h"
#include "effects/stylize/AdobeLinearWipe.h"
#include "media/AVSourceTable.h"
#include "properties/ColorCurveProperty.h"
#include "properties/KeyframeStream.h"

// Effects drawn at 256 x 256 and compared byte for byte with the pictures stored in tests/data/goldens, which
// were drawn by the same effects before their drawing moved onto the GL layer's helpers. Run with
// NQ_UPDATE_GOLDENS=1 to write the pictures instead (only when a change of the output is intended).

using namespace NQVideoEngine::Core;
using effecttest::LayerTableGLTest;
using effecttest::Picture;
using effecttest::toImage;

namespace {

constexpr int kSide = 256;

std::string referencePath(const std::string& name)
{
    return std::string(NQ_TEST_DATA_DIR) + "/goldens/" + name + ".png";
}

// Only the exact text "1" switches to writing; an unset variable or any other value keeps the
// tests comparing. The null test has to come first, because getenv returns null for an unset
// variable and a std::string must not be built from null.
bool writingReferences()
{
    const char* flag = std::getenv("NQ_UPDATE_GOLDENS");
    return flag != nullptr && std::string(flag) == "1";
}

Picture fromImage(const QImage& loaded)
{
    // After the conversion a pixel is four bytes in the order R, G, B, A, whatever layout the PNG
    // was decoded to. The row copy of width * 4 bytes depends on that.
    const QImage image = loaded.convertToFormat(QImage::Format_RGBA8888);
    Picture picture(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        std::copy_n(image.constScanLine(y), image.width() * 4, picture.at(0, image.height() - 1 - y));
    }
    return picture;
}

// A premultiplied test card: colour ramps and rings, alpha from 0 to 255 in bands, a transparent corner.
Picture testCard()
{
    Picture picture(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float dx = x - 128.0f;
            const float dy = y - 128.0f;
            const float ring = 0.5f + 0.5f * std::cos(std::sqrt(dx * dx + dy * dy) / 9.0f);
            // The integer divisions make the bands: x / 16 reaches 15 and y / 32 reaches 7, so the
            // sum tops out at 22 and alpha at 40 + 215 = 255. At (128, 128) it is 40 + 12 * 215 /
            // 22 = 157.
            const int a = x < 32 && y < 32 ? 0 : 40 + (x / 16 + y / 32) * 215 / 22;
            const float r = x / 255.0f;
            const float g = y / 255.0f;
            const float b = ring;
            // r, g and b lie within 0 to 1, so after the multiplication no colour exceeds its
            // alpha, as premultiplied data requires.
            picture.set(x, y, int(std::lround(r * a)), int(std::lround(g * a)), int(std::lround(b * a)), a);
        }
    }
    return picture;
}

// A look-up image of 4 x 4 tiles of 16 pixels (one tile per blue level, tile rows from the top), holding a
// grade that swaps and bends the channels.
Picture lookUpStrip()
{
    const int k = 4;
    const int tile = 16;
    const int size = k * tile;
    Picture picture(size, size);
    for (int n = 0; n < k * k; ++n) {
        for (int gy = 0; gy < tile; ++gy) {
            for (int rx = 0; rx < tile; ++rx) {
                const float r = rx / float(tile - 1);
                const float g = gy / float(tile - 1);
                const float b = n / float(k * k - 1);
                // Tile n = 5 sits in column 1, row 1. Its entry rx = 3, gy = 2 gives x = 19 and
                // yFromTop = 18, stored in row 63 - 18 = 45. With r = 0.2, g = 2/15 and b = 1/3
                // the pixel becomes (34, 28, 204).
                const int x = (n % k) * tile + rx;
                const int yFromTop = (n / k) * tile + gy;
                picture.set(x, size - 1 - yFromTop, int(std::lround(g * 255)), int(std::lround(b * b * 255)),
                    int(std::lround((1 - r) * 255)), 255);
            }
        }
    }
    return picture;
}

// ".cube" text of n^3 entries, red fastest.
std::string gradeCube(int n)
{
    // n must be at least 2, since the entries are spaced by n - 1. With n = 9 there are 729
    // entries; r = 4, g = 8, b = 0 gives the line "0.6 1 0.25".
    std::ostringstream text;
    text << "LUT_3D_SIZE " << n << "\n";
    for (int b = 0; b < n; ++b) {
        for (int g = 0; g < n; ++g) {
            for (int r = 0; r < n; ++r) {
                const float fr = r / float(n - 1);
                const float fg = g / float(n - 1);
                const float fb = b / float(n - 1);
                text << 1 - fr * 0.8f << " " << fg * fg << " " << (fr + fb) / 2 << "\n";
            }
        }
    }
    return text.str();
}

ColorCurveProperty::SplineData spline(std::vector<Vec2T<double>> points)
{
    ColorCurveProperty::SplineData data;
    data.points = std::move(points);
    return data;
}

// Owns the work folder and the uploaded card for one test. The folder is allowed in SetUp and
// withdrawn in TearDown, so the permission does not outlast the test.
class EffectReferenceImage : public LayerTableGLTest {
protected:
    void SetUp() override
    {
        // The size is assigned before the base SetUp runs, so that whatever the base derives from
        // width and height matches the 256 pixel card.
        width = kSide;
        height = kSide;
        LayerTableGLTest::SetUp();
        // The process id keeps test processes running side by side out of each other's files.
        // mkdir creates one level at a time, hence the parent first; a folder that already exists
        // makes it return an error, which is harmless here.
        folder = std::string(NQ_TEST_WORK_DIR) + "/reference_" + std::to_string(getpid());
        mkdir(NQ_TEST_WORK_DIR, 0755);
        mkdir(folder.c_str(), 0755);
        EffectFileAccess::allowFolder(folder);
        layer->setLayerId("graded");
        layer->setLayerDuration(TimeUnit(10.0, 30.0));
        input = upload(testCard());
    }
    void TearDown() override
    {
        EffectFileAccess::disallowFolder(folder);
        LayerTableGLTest::TearDown();
    }

    std::string write(const std::string& name, const std::string& content)
    {
        const std::string path = folder + "/" + name;
        // The stream is a temporary, destroyed at the end of this statement, so the content is
        // flushed and the file closed before the path is handed to an effect.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        return path;
    }

    // Writes the picture as the reference, or compares it byte for byte with the stored one.
    void checkReference(const std::string& name, const Picture& got)
    {
        // A failed ASSERT leaves only this function, not the calling test, so the effects after it
        // are still drawn and compared. The size is checked before the writing branch, so a
        // picture of the wrong size never becomes a reference.
        ASSERT_EQ(got.width, kSide) << name << ": the effect drew nothing";
        ASSERT_EQ(got.height, kSide);
        if (writingReferences()) {
            mkdir((std::string(NQ_TEST_DATA_DIR) + "/goldens").c_str(), 0755);
            ASSERT_TRUE(toImage(got).save(QString::fromStdString(referencePath(name)), "PNG")) << name;
            return;
        }
        QImage stored;
        ASSERT_TRUE(stored.load(QString::fromStdString(referencePath(name)))) << referencePath(name);
        const Picture want = fromImage(stored);
        ASSERT_EQ(want.width, kSide);
        ASSERT_EQ(want.height, kSide);
        int differing = 0;
        int largest = 0;
        std::string first;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                for (int c = 0; c < 4; ++c) {
                    const int d = std::abs(int(got.at(x, y)[c]) - int(want.at(x, y)[c]));
                    // The increment runs only when d is not zero, so differing counts channels
                    // rather than pixels, and the text is built once, for the first difference in
                    // scan order from row 0.
                    if (d != 0 && differing++ == 0) {
                        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") channel " + std::to_string(c)
                            + ": " + std::to_string(got.at(x, y)[c]) + " instead of "
                            + std::to_string(want.at(x, y)[c]);
                    }
                    largest = std::max(largest, d);
                }
            }
        }
        EXPECT_EQ(differing, 0) << name << ": " << differing << " channels differ, at most by " << largest
                                << "; first " << first;
    }

    std::string folder;
    Texture input;
};

} // namespace

TEST_F(EffectReferenceImage, ColourEffectsDrawTheStoredPictures)
{
    {
        // Index 2 is not assigned, so the stored picture also depends on what a fresh Param holds
        // there.
        ColorCurveEffect curves(layer);
        ColorCurveEffect::Param param;
        param.curves.curves[0] = spline({{0, 1}, {0.25, 0.85}, {0.75, 0.1}, {1, 0}});
        param.curves.curves[1] = spline({{0, 0.7}, {0.5, 0.4}, {1, 0}});
        param.curves.curves[3] = spline({{0, 1}, {1, 0.3}});
        param.curves.curves[4] = spline({{0, 1}, {0.5, 0.3}, {1, 0}});
        param.intensity = 80;
        curves.setParam(param);
        checkReference("color_curve", drawEffect(&curves, input));
    }
    {
        LutEffect lut(layer);
        // This ASSERT stands in the test body itself: if the file cannot be loaded, the rest of
        // the test is skipped.
        ASSERT_TRUE(lut.setLutFile(write("grade.cube", gradeCube(9))));
        lut.setOpacity(70);
        checkReference("lut_3d", drawEffect(&lut, input));
    }
    {
        // The strip gets the name that the second stream carries below; the two strings must stay
        // equal.
        imageLayer(lookUpStrip(), "strip");
        LookUpImageEffect lookUp(layer);
        lookUp.rootStream()->getKeyframeStreamByMatchName("JX_Look_Up_Image-0001")->setDefaultValue(PropertyValue(2.0));
        lookUp.rootStream()
            ->getKeyframeStreamByMatchName("JX_Look_Up_Image-0002")
            ->setDefaultValue(PropertyValue(std::string("strip")));
        lookUp.rootStream()
            ->getKeyframeStreamByMatchName("JX_Look_Up_Image-0003")
            ->setDefaultValue(PropertyValue(75.0));
        checkReference("look_up_image", drawEffect(&lookUp, input));
    }
    {
        // A matte smaller than the layer: alpha rising to the right, stretched over the layer.
        QImage matte(64, 32, QImage::Format_RGBA8888);
        for (int y = 0; y < matte.height(); ++y) {
            for (int x = 0; x < matte.width(); ++x) {
                // x * 4 + y % 4 peaks at 63 * 4 + 3 = 255 and takes every alpha value from 0 up; x
                // = 10, y = 5 gives 41.
                matte.setPixelColor(x, y, QColor(255, 255, 255, x * 4 + y % 4));
            }
        }
        const std::string path = folder + "/matte.png";
        ASSERT_TRUE(matte.save(QString::fromStdString(path), "PNG"));
        TrackMatteEffect effect(layer);
        effect.setMatteFile(path);
        effect.setMatteType(2);
        checkReference("track_matte", drawEffect(&effect, input));
    }
}

TEST_F(EffectReferenceImage, StylizeEffectsDrawTheStoredPictures)
{
    {
        AdobeLinearWipe wipe(layer);
        effecttest::setNumberStream(wipe, "ADBE Linear Wipe-0001", 35);
        effecttest::setNumberStream(wipe, "ADBE Linear Wipe-0002", 30);
        effecttest::setNumberStream(wipe, "ADBE Linear Wipe-0003", 40);
        checkReference("linear_wipe", drawEffect(&wipe, input));
    }
    {
        // A standalone wipe of a rectangle moved by a matrix, as the text engine draws it.
        AdobeLinearWipe wipe(layer);
        wipe.setStandalone(true);
        effecttest::setNumberStream(wipe, "ADBE Linear Wipe-0001", 50);
        effecttest::setNumberStream(wipe, "ADBE Linear Wipe-0002", 200);
        effecttest::setNumberStream(wipe, "ADBE Linear Wipe-0003", 10);
        wipe.setRect(RectT<float>(40, 30, 150, 120));
        wipe.setMat(Mat4T<float>::translation(20, 35, 0));
        // draw is called directly from a callback here instead of through drawEffect. The target
        // is still kSide square, which checkReference demands.
        checkReference("linear_wipe_rect", drawInto(kSide, kSide, [&]() { return wipe.draw(input, time); }));
    }
}
