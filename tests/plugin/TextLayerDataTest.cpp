// The text layer snapshot: its copies own their outlines, the suggested character count, the matrix order.
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Model/TextLayerData.h"
#include "PluginTestSupport.h"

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
        const Case cases[]
            = {{"from a pointer", &fromPointer, false}, {"copy", &copied, true}, {"assignment", &assigned, true}};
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

// Fonts need a GUI application, which lives in a child process of its own.
TEST(PluginTextLayerData, SuggestedMaxCharCount)
{
    PluginTest::RunInChild([](const QString&) {
        int argc = 0;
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
    });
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

namespace {

class PluginTextOutline : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(host.loadProject(QString(NQ_TEST_DATA_DIR) + "/plugin/text_layers.json", &error))
            << error.toStdString();
    }

    void TearDown() override
    {
        EXPECT_EQ(host.acquiredSuites(), 0);
        EXPECT_EQ(host.liveTextOutlines(), 0) << "every outline record is disposed of";
        EXPECT_EQ(host.liveStreamRefs(), 0);
    }

    std::unique_ptr<QPainterPath> outline(int layerId)
    {
        return std::unique_ptr<QPainterPath>(
            TextLayerData::collectTextOutline(host.pica(), 1, host.layerHandle(3, layerId)));
    }

    HostStandIn::FakeHost host;
};

} // namespace

TEST_F(PluginTextOutline, FirstFrameWithGlyphsGivesClosedContoursInLayerSpace)
{
    const std::unique_ptr<QPainterPath> path = outline(10);
    EXPECT_EQ(path->fillRule(), Qt::WindingFill);
    // The square and the curved contour of the 1 s frame; the open and the two-vertex outlines are left out,
    // and the larger triangle of 2 s is not reached. Position 100, 50 and scale 200 % are mapped back.
    QVector<QPainterPath::ElementType> types;
    for (int i = 0; i < path->elementCount(); ++i) {
        types.push_back(path->elementAt(i).type);
    }
    using E = QPainterPath::ElementType;
    const QVector<E> expected = {E::MoveToElement, E::LineToElement, E::LineToElement, E::LineToElement,
        E::LineToElement, // the square, closed by a line back to its start
        // the curved contour: a curve where the first vertex has a tangent, lines where no end has one
        E::MoveToElement, E::CurveToElement, E::CurveToDataElement, E::CurveToDataElement, E::LineToElement,
        E::LineToElement};
    EXPECT_EQ(types, expected);
    EXPECT_EQ(path->elementAt(0).x, 0);
    EXPECT_EQ(path->elementAt(0).y, 0);
    EXPECT_EQ(path->elementAt(2).x, 10);
    EXPECT_EQ(path->elementAt(2).y, 10);
    // The out tangent of the curve's first vertex, a point 4 to its right: (144 - 100) / 2.
    EXPECT_EQ(path->elementAt(6).x, 22);
    EXPECT_EQ(path->elementAt(6).y, 0);
    EXPECT_EQ(path->boundingRect(), QRectF(0, 0, 25, 10));
}

TEST_F(PluginTextOutline, LayerThatNeverShowsGlyphsGivesAnEmptyPath)
{
    EXPECT_TRUE(outline(11)->isEmpty());
}

TEST_F(PluginTextOutline, ThreeDimensionalLayerIsOutlinedFromItsDuplicate)
{
    const size_t count = host.project().items[0].comp.layers.size();
    int nextId = 0;
    for (const HostStandIn::Layer& layer : host.project().items[0].comp.layers) {
        nextId = std::max(nextId, layer.id + 1);
    }
    const std::string fromCopy = "AEGP_GetNewTextOutlines(" + std::to_string(nextId) + ")";
    const size_t calls = host.calls().size();
    const std::unique_ptr<QPainterPath> path = outline(12);
    EXPECT_EQ(path->boundingRect(), QRectF(0, 0, 10, 10));
    EXPECT_EQ(host.project().items[0].comp.layers.size(), count) << "the duplicate is gone";
    bool fromDuplicate = false;
    for (size_t i = calls; i < host.calls().size(); ++i) {
        if (host.calls()[i].rfind("AEGP_GetNewTextOutlines(", 0) == 0) {
            EXPECT_EQ(host.calls()[i].rfind(fromCopy, 0), 0u) << host.calls()[i];
            fromDuplicate = true;
        }
    }
    EXPECT_TRUE(fromDuplicate);
}

TEST_F(PluginTextOutline, NullOutlinesGiveAnEmptyPath)
{
    const std::unique_ptr<QPainterPath> path(
        TextLayerData::convertTextOutlineToPath(host.pica(), nullptr, NQVideoEngine::Core::AffineT<float>()));
    EXPECT_TRUE(path->isEmpty());
    EXPECT_EQ(path->fillRule(), Qt::WindingFill);
}

TEST_F(PluginTextOutline, LoadTakesTheDocumentAndTheOutline)
{
    host.setScriptHandler([](const std::string&, std::string* out) {
        *out = "{\"fontSize\": 20}";
        return true;
    });
    TextLayerData data(nullptr, true);
    data.load(host.pica(), 1, host.layerHandle(3, 12));
    EXPECT_EQ(data.fontSize, 20);
    ASSERT_NE(data.outline(), nullptr);
    EXPECT_EQ(data.outline()->boundingRect(), QRectF(0, 0, 10, 10));
}
