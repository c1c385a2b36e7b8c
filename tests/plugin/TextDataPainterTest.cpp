// Text images from captured glyph outlines: fill and stroke order, the background's colour, clipping to the
// requested area, and what gives an empty image.
#include <memory>

#include <QGraphicsScene>
#include <QImage>

#include <gtest/gtest.h>

#include "Model/TextDataPainter.h"
#include "Model/TextLayerData.h"
#include "PluginTestSupport.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

namespace {

// A 40 x 40 square outline at (20, 20) filled red; the stroke blue at the given width.
std::unique_ptr<TextLayerData> Square(float strokeWidth, bool strokeOverFill)
{
    auto data = std::make_unique<TextLayerData>(nullptr, true);
    data->text = "A";
    data->font = "Sans";
    data->fillColor = QColor(255, 0, 0);
    data->strokeColor = QColor(0, 0, 255);
    data->strokeWidth = strokeWidth;
    data->strokeOverFill = strokeOverFill;
    auto* path = new QPainterPath;
    path->addRect(20, 20, 40, 40);
    data->setOutline(path);
    return data;
}

QImage Paint(const QRect& rect, TextLayerData* data)
{
    std::unique_ptr<QImage> image(TextDataPainter::paintTextData(rect, data));
    return image ? *image : QImage();
}

} // namespace

TEST(TextDataPainter, StrokeOrderDecidesWhetherTheFillCoversTheStrokesInnerHalf)
{
    RunInChild([](const QString&) {
        MakeApplication();
        const QRect area(0, 0, 80, 80);
        const QRgb red = qRgba(255, 0, 0, 255), blue = qRgba(0, 0, 255, 255);
        const struct {
            const char* name;
            float width;
            bool over;
            QRgb outside, inside; // one pixel beyond the edge, one pixel inside it
            QRgb background;       // colour of the transparent ground, alpha 0
        } cases[] = {
            {"below one pixel: fill only", 0.5f, true, 0, red, qRgba(0, 0, 255, 0)},
            {"stroke under the fill", 4.f, false, blue, red, qRgba(0, 0, 255, 0)},
            {"stroke over the fill", 4.f, true, blue, blue, qRgba(0, 0, 255, 0)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            auto data = Square(c.width, c.over);
            const QImage image = Paint(area, data.get());
            ASSERT_EQ(image.size(), QSize(80, 80));
            EXPECT_EQ(image.pixel(40, 40), red) << "the middle is filled";
            EXPECT_EQ(image.pixel(40, 20), c.inside);
            if (c.outside)
                EXPECT_EQ(image.pixel(40, 18), c.outside);
            else
                EXPECT_EQ(qAlpha(image.pixel(40, 18)), 0);
            const QColor ground = image.pixelColor(2, 2);
            EXPECT_EQ(ground.alpha(), 0);
            EXPECT_EQ(qRgba(ground.red(), ground.green(), ground.blue(), 0), c.background);
        }
        // Without a stroke the ground takes the fill's colour.
        auto unstroked = Square(0, true);
        const QColor ground = Paint(area, unstroked.get()).pixelColor(2, 2);
        EXPECT_EQ(ground.red(), 255);
        EXPECT_EQ(ground.blue(), 0);
    });
}

TEST(TextDataPainter, TheRequestedAreaBecomesTheImageAndClipsTheOutline)
{
    RunInChild([](const QString&) {
        MakeApplication();
        auto data = Square(0, true);
        // The area's top left at (30, 30): the square covers the image's first 30 x 30 pixels.
        const QImage image = Paint(QRect(30, 30, 60, 50), data.get());
        ASSERT_EQ(image.size(), QSize(60, 50));
        EXPECT_EQ(image.pixel(0, 0), qRgba(255, 0, 0, 255));
        EXPECT_EQ(image.pixel(28, 28), qRgba(255, 0, 0, 255));
        EXPECT_EQ(qAlpha(image.pixel(32, 32)), 0);
        // A second painting leaves the first untouched and nothing behind.
        const QImage again = Paint(QRect(30, 30, 60, 50), data.get());
        EXPECT_EQ(again, image);
    });
}

TEST(TextDataPainter, NoTextFontOrDataGivesATransparentImageAndAnEmptyAreaANullOne)
{
    RunInChild([](const QString&) {
        MakeApplication();
        auto noText = Square(2, true);
        noText->text.clear();
        auto noFont = Square(2, true);
        noFont->font.clear();
        for (TextLayerData* data : {noText.get(), noFont.get(), static_cast<TextLayerData*>(nullptr)}) {
            const QImage image = Paint(QRect(0, 0, 80, 80), data);
            ASSERT_EQ(image.size(), QSize(80, 80));
            for (const QPoint& p : {QPoint(40, 40), QPoint(20, 20), QPoint(2, 2)})
                EXPECT_EQ(qAlpha(image.pixel(p)), 0);
        }
        EXPECT_TRUE(Paint(QRect(0, 0, 0, 10), noText.get()).isNull());
    });
}
