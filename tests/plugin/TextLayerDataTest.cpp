// The text layer snapshot: its copies own their outlines, the suggested character count, the matrix order.
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "Model/TextLayerData.h"

using namespace NQVideoEngine::Fennick;

namespace {

QPainterPath* Square()
{
    auto* path = new QPainterPath();
    path->setFillRule(Qt::WindingFill);
    path->addRect(0, 0, 10, 10);
    return path;
}

TextLayerData Filled(bool withOutline)
{
    TextLayerData data(nullptr, true);
    data.text = "Hello";
    data.font = "DejaVuSans";
    data.fontSize = 30;
    data.fillColor = QColor(1, 2, 3);
    data.boxText = true;
    data.boxSize = {300, 200};
    data.adapt = false;
    if (withOutline) {
        data.setOutline(Square());
    }
    return data;
}

} // namespace

TEST(PluginTextLayerData, FreshSnapshotHasDefaultsAndNoOutline)
{
    const TextLayerData data(nullptr, true);
    EXPECT_TRUE(data.origin());
    EXPECT_TRUE(data.adapt);
    EXPECT_EQ(data.outline(), nullptr);
    EXPECT_EQ(data.maxCharacters, 100);
    EXPECT_EQ(data.boxSize.width, -1);
    EXPECT_FALSE(TextLayerData(nullptr, false).origin());
}

TEST(PluginTextLayerData, EveryCopyOwnsItsOutlineOrHasNone)
{
    for (bool withOutline : {true, false}) {
        const TextLayerData source = Filled(withOutline);
        TextLayerData assigned(nullptr, false);
        assigned.setOutline(Square()); // replaced by the assignment
        assigned = source;
        const TextLayerData fromPointer(&source, false);
        const TextLayerData copied(source);
        struct Case {
            const char* name;
            const TextLayerData* copy;
            bool origin;
        };
        const Case cases[] = {{"from a pointer", &fromPointer, false}, {"copy", &copied, true},
            {"assignment", &assigned, true}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withOutline ? " with outline" : " without outline"));
            EXPECT_EQ(c.copy->text, "Hello");
            EXPECT_EQ(c.copy->font, "DejaVuSans");
            EXPECT_EQ(c.copy->fontSize, 30);
            EXPECT_EQ(c.copy->fillColor, QColor(1, 2, 3));
            EXPECT_EQ(c.copy->boxSize.width, 300);
            EXPECT_FALSE(c.copy->adapt);
            EXPECT_EQ(c.copy->origin(), c.origin);
            if (withOutline) {
                ASSERT_NE(c.copy->outline(), nullptr);
                EXPECT_NE(c.copy->outline(), source.outline()) << "a deep copy";
                EXPECT_EQ(*c.copy->outline(), *source.outline());
            } else {
                EXPECT_EQ(c.copy->outline(), nullptr);
            }
        }
    }
}

TEST(PluginTextLayerData, SuggestedMaxCharCount)
{
    int argc = 0;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, nullptr);
    TextLayerData data(nullptr, true);
    data.fontSize = 40;
    QFont font;
    font.setPixelSize(40);
    const int h = QFontMetrics(font).height();
    ASSERT_GT(h, 0);

    // A size of 10 x 4 lines holds 40 characters; a part of a line does not count.
    EXPECT_EQ(data.getSuggestedMaxCharCount(QSize(10 * h, 4 * h)), 40);
    EXPECT_EQ(data.getSuggestedMaxCharCount(QSize(10 * h + h / 2, 4 * h)), 42);
    // An empty size on point text is 1000 x 1000.
    EXPECT_EQ(data.getSuggestedMaxCharCount(QSize()), data.getSuggestedMaxCharCount(QSize(1000, 1000)));
    EXPECT_EQ(data.getSuggestedMaxCharCount(QSize(0, 500)), data.getSuggestedMaxCharCount(QSize(1000, 1000)));
    // ... and the box on box text.
    data.boxText = true;
    data.boxSize = {3.0 * h, 2.0 * h};
    EXPECT_EQ(data.getSuggestedMaxCharCount(QSize()), 6);
    // A text already longer than the count gets its length + 10; one as long gets the count.
    data.text = QString(6, 'x');
    EXPECT_EQ(data.getSuggestedMaxCharCount(QSize()), 6);
    data.text = QString(7, 'x');
    EXPECT_EQ(data.getSuggestedMaxCharCount(QSize()), 17);
}

TEST(PluginTextLayerData, HostMatrixKeepsItsElementOrder)
{
    A_Matrix4 matrix;
    for (int i = 0; i < 16; ++i) {
        matrix.mat[i / 4][i % 4] = i + 0.5;
    }
    const auto converted = TextLayerData::ConvertAEMatrixToJXMatrix(matrix);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(converted.m[i], i + 0.5f) << i;
    }
}
