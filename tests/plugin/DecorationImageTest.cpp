// Decoration images: JSON form, compiling onto a canvas, the transform, loading from the selected layer
// through the idle queue, and which files a stored decoration may name.
#include <cmath>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "PluginTestSupport.h"
#include "Helper/IdleQueue.h"
#include "Model/DecorationImageModel.h"
#include "Model/DocumentFolders.h"
#include "support/LogCapture.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

using PluginTest::WriteFile;
using PluginTest::WriteImage;

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

std::string Json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

class DecorationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QString root = folder.path();
        DocumentFolders::install([root] { return root + "/cache"; }, [root] { return root + "/deco"; },
            [root] { return root + "/project"; });
        QDir().mkpath(root + "/cache");
    }
    void TearDown() override { DocumentFolders::install(nullptr, nullptr, nullptr); }
    QString path(const QString& name) const { return folder.path() + "/" + name; }

    QTemporaryDir folder;
};

// The bodies run in child processes: Qt reads the system locale once per process, and later tests set
// their own.
using PluginDecoration = DecorationFixture;

TEST_F(PluginDecoration, JsonRoundTripOfEmptyAndColourDecorations)
{
    PluginTest::RunInChild([&](const QString&) {
        DecorationImageModel empty;
        EXPECT_EQ(Json(empty.toJson()), R"({"I":0})");

        DecorationImageModel red;
        red.loadFromColor(QColor(255, 0, 0), QSize(100, 50), [] {});
        EXPECT_EQ(Json(red.toJson()), R"({"A":[0,0],"C":"#ff0000","I":2,"P":[0,0],"R":0,"S":[1,1],"T":1,"Z":[100,50]})");

        red.setTransform(QPointF(1.5, 2), QPointF(10, 20), QPointF(2, 0.5), 45);
        red.setOpacity(0.25);
        DecorationImageModel back;
        back.fromJson(red.toJson());
        EXPECT_EQ(Json(back.toJson()), Json(red.toJson()));

        back.fromJson(QJsonObject{{"C", "#00ff00"}, {"R", 90}});
        EXPECT_EQ(Json(back.toJson()), Json(red.toJson())) << "an object without \"I\" changes nothing";

        back.clear();
        EXPECT_EQ(Json(back.toJson()), R"({"I":0})");
        EXPECT_EQ(back.opacity(), 0.25) << "clear keeps the opacity";
    });
}

TEST_F(PluginDecoration, CompiledColourFillsExactlyItsScaledRectangle)
{
    PluginTest::RunInChild([&](const QString&) {
        DecorationImageModel red;
        red.loadFromColor(QColor(255, 0, 0), QSize(100, 50), [] {});
        red.setTransform(QPointF(0, 0), QPointF(10, 10), QPointF(2, 2), 0);
        ASSERT_TRUE(red.compileToPath(path("red.png"), 300, 200));
        const QImage image = QImage(path("red.png")).convertToFormat(QImage::Format_RGBA8888);
        ASSERT_EQ(image.size(), QSize(300, 200));
        int wrong = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 300; ++x) {
                const bool inside = x >= 10 && x < 210 && y >= 10 && y < 110;
                const QRgb want = inside ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 0, 0);
                const QColor got = image.pixelColor(x, y);
                if (got.rgba() != want && !(!inside && got.alpha() == 0)) {
                    if (++wrong < 5) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " is " << got.name(QColor::HexArgb).toStdString();
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0);

        DecorationImageModel none;
        ASSERT_TRUE(none.compileToPath(path("none.png"), 8, 4));
        const QImage blank = QImage(path("none.png")).convertToFormat(QImage::Format_RGBA8888);
        EXPECT_EQ(blank.size(), QSize(8, 4));
        EXPECT_EQ(blank.pixelColor(3, 2).alpha(), 0);
    });
}

TEST_F(PluginDecoration, TransformRotatesScalesAndMovesAboutTheAnchor)
{
    PluginTest::RunInChild([&](const QString&) {
        const struct {
            QPointF anchor, position, scale;
            double rotation;
            QPointF point, expected;
        } cases[] = {
            {{0, 0}, {0, 0}, {1, 1}, 90, {1, 0}, {0, 1}},
            {{10, 0}, {5, 5}, {2, 3}, 90, {11, 0}, {5, 7}},
            {{0, 0}, {10, 10}, {2, 2}, 0, {100, 50}, {210, 110}},
            {{50, 25}, {0, 0}, {1, 1}, 180, {50, 35}, {0, -10}},
        };
        for (const auto& c : cases) {
            const QPointF got = DecorationImageModel::ComposeTransformMatrix(c.anchor, c.position, c.scale, c.rotation)
                                    .map(c.point);
            EXPECT_NEAR(got.x(), c.expected.x(), 1e-9) << c.rotation;
            EXPECT_NEAR(got.y(), c.expected.y(), 1e-9) << c.rotation;
        }
        // The factor 0.017453292519943 leaves a trace of error at 90 degrees.
        const QPointF turned
            = DecorationImageModel::ComposeTransformMatrix({0, 0}, {0, 0}, {1, 1}, 90).map(QPointF(1, 0));
        EXPECT_NE(turned.x(), 0.0);
    });
}

TEST_F(PluginDecoration, CopyOfAFileDecorationRereadsTheFile)
{
    PluginTest::RunInChild([&](const QString&) {
        WriteImage(path("project/bg.png"));
        DecorationImageModel file;
        file.loadFromFile(path("project/bg.png"), {});
        EXPECT_EQ(file.contentType(), DecorationImageModel::kContentImage);
        EXPECT_EQ(file.size(), QSize(4, 3));
        DecorationImageModel copy(file);
        EXPECT_EQ(copy.size(), QSize(4, 3));
        QFile::remove(path("project/bg.png"));
        DecorationImageModel later(file);
        EXPECT_EQ(later.size(), QSize(-1, -1));
        EXPECT_TRUE(later.isEmpty());
    });
}

TEST_F(PluginDecoration, StoredImageMustBeAnImageInsideTheProjectOrDecorationFolder)
{
    PluginTest::RunInChild([&](const QString&) {
        WriteImage(path("project/media/bg.png"));
        WriteImage(path("deco/fg.png"));
        WriteImage(path("outside/x.png"));
        WriteFile(path("project/notes.png"), "not an image");
        ASSERT_TRUE(QFile::link(path("outside/x.png"), path("project/link.png")));
        const struct {
            const char* name;
            QString stored;
            QString content; // empty: refused
        } cases[] = {
            {"in the project folder", path("project/media/bg.png"), path("project/media/bg.png")},
            {"in the decoration folder", path("deco/fg.png"), path("deco/fg.png")},
            {"moved into the decoration folder", "/gone/away/fg.png", path("deco/fg.png")},
            {"outside both", path("outside/x.png"), ""},
            {"climbing out", path("project/../outside/x.png"), ""},
            {"a link out of the project", path("project/link.png"), ""},
            {"not an image", path("project/notes.png"), ""},
            {"a system file", "/etc/passwd", ""},
            {"missing everywhere", "/gone/away/none.png", ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            DecorationImageModel decoration;
            const QJsonObject stored{{"I", 1}, {"C", c.stored}, {"Z", QJsonArray{4, 3}}};
            const std::string log = nqtest::captureLog([&] { decoration.fromJson(stored); });
            if (c.content.isEmpty()) {
                EXPECT_EQ(decoration.contentType(), DecorationImageModel::kContentNone);
                EXPECT_TRUE(decoration.content().isEmpty());
                EXPECT_NE(log.find("decoration image refused"), std::string::npos) << log;
            } else {
                EXPECT_EQ(decoration.contentType(), DecorationImageModel::kContentImage);
                EXPECT_EQ(decoration.content(), c.content);
                EXPECT_EQ(log.find("refused"), std::string::npos) << log;
            }
        }
        DecorationImageModel colour;
        colour.fromJson(QJsonObject{{"I", 2}, {"C", "#ff0000"}, {"Z", QJsonArray{10, 10}}});
        EXPECT_EQ(colour.content(), "#ff0000") << "colour names pass through";
    });
}

class DecorationLayerFixture : public DecorationFixture {
protected:
    void SetUp() override
    {
        DecorationFixture::SetUp();
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/decorations.json", &error)) << error.toStdString();
    }
    void select(int layerId)
    {
        for (auto& layer : host.project().items[0].comp.layers) {
            layer.selected = layer.id == layerId;
        }
    }

    FakeHost host;
    IdleQueue queue;
};

using PluginDecorationLayer = DecorationLayerFixture;

TEST_F(PluginDecorationLayer, SelectedLayerLoadsOnTheNextIdleCall)
{
    PluginTest::RunInChild([&](const QString&) {
        const struct {
            const char* name;
            int layer;
            int type;
            QSize size;
        } cases[] = {
            {"solid", 11, DecorationImageModel::kContentColor, {100, 50}},
            {"composition", 12, DecorationImageModel::kContentImage, {3, 2}},
            {"still", 13, DecorationImageModel::kContentImage, {3, 2}},
            {"text", 14, DecorationImageModel::kContentNone, {0, 0}},
            {"nothing selected", 0, DecorationImageModel::kContentNone, {0, 0}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            select(c.layer);
            DecorationImageModel decoration;
            decoration.loadFromColor(QColor(1, 2, 3), QSize(7, 7), [] {});
            int done = 0;
            decoration.loadFromLayer(&queue, host.pica(), 1, [&] { ++done; });
            EXPECT_EQ(decoration.contentType(), DecorationImageModel::kContentNone) << "cleared at once";
            EXPECT_EQ(done, 0);
            queue.updateQueue();
            EXPECT_EQ(done, 1);
            EXPECT_EQ(decoration.contentType(), c.type);
            if (c.type != DecorationImageModel::kContentNone) {
                EXPECT_EQ(decoration.size(), c.size);
            }
            EXPECT_EQ(host.acquiredSuites(), 0);
            EXPECT_EQ(host.liveCollections(), 0);
            if (c.layer == 11) {
                EXPECT_EQ(decoration.content(), "#0000ff");
                EXPECT_EQ(decoration.anchor(), QPointF(50, 25));
                EXPECT_EQ(decoration.position(), QPointF(40, 30));
                EXPECT_EQ(decoration.scale(), QPointF(2, 2));
                EXPECT_DOUBLE_EQ(decoration.opacity(), 0.5);
            } else if (c.layer == 12) {
                const QFileInfo file(decoration.content());
                EXPECT_EQ(file.absolutePath(), path("cache"));
                EXPECT_TRUE(file.fileName().startsWith("Deco_")) << file.fileName().toStdString();
                EXPECT_EQ(file.fileName().size(), int(std::string("Deco_yyMMddhhmmsszzz.png").size()));
                EXPECT_EQ(QImage(decoration.content()).size(), QSize(3, 2));
            } else if (c.layer == 13) {
                EXPECT_EQ(decoration.content(), kFixtures + "/render_pixels.png");
            }
        }
    });
}

TEST_F(PluginDecorationLayer, TaskOfADestroyedDecorationIsSkipped)
{
    PluginTest::RunInChild([&](const QString&) {
        select(11);
        int done = 0;
        {
            DecorationImageModel decoration;
            decoration.loadFromLayer(&queue, host.pica(), 1, [&] { ++done; });
        }
        DecorationImageModel other; // may reuse the freed storage
        host.clearCalls();
        const std::string log = nqtest::captureLog([&] { queue.updateQueue(); });
        EXPECT_FALSE(queue.hasTask());
        EXPECT_EQ(done, 0);
        EXPECT_EQ(other.contentType(), DecorationImageModel::kContentNone);
        EXPECT_EQ(host.countCalls("AEGP_GetNewCollectionFromCompSelection"), 0);
        EXPECT_NE(log.find("destroyed before its layer was loaded"), std::string::npos) << log;
    });
}

TEST(PluginDecorationHost, PluginQueueLoadsTheSelectionAndTheHostProjectFolderHoldsStoredImages)
{
    PluginTest::RunInChild([](const QString& temp) {
        FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/decorations.json", &error)) << error.toStdString();
        host.project().path = temp + "/project/decorations.aep";
        WriteFile(host.project().path, "project");
        WriteImage(temp + "/project/bg.png");
        ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
        for (auto& layer : host.project().items[0].comp.layers) {
            layer.selected = layer.id == 11;
        }

        DecorationImageModel decoration;
        bool done = false;
        decoration.loadFromLayer([&] { done = true; });
        EXPECT_FALSE(done);
        host.pumpIdle(1);
        EXPECT_TRUE(done);
        EXPECT_EQ(decoration.content(), "#0000ff");

        DecorationImageModel stored;
        stored.fromJson(QJsonObject{{"I", 1}, {"C", temp + "/project/bg.png"}});
        EXPECT_EQ(stored.contentType(), DecorationImageModel::kContentImage);
        stored.fromJson(QJsonObject{{"I", 1}, {"C", kFixtures + "/render_pixels.png"}});
        EXPECT_EQ(stored.contentType(), DecorationImageModel::kContentNone) << "outside the host project's folder";
    });
}

} // namespace
