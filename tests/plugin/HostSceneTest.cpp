// One host project with every layer kind of the stand-in (solid, footage, precomposition, text, shape, null,
// camera, light, adjustment) and one hidden layer per definition-driven effect, exported in every kind: each export
// draws in the engine like the same scene written by hand as a template (tests/data/plugin/scene_reference), and
// every exported effect parameter reads back as the host had it.
#include <map>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "DefinitionSceneSupport.h"
#include "PluginTestSupport.h"
#include "RenderTestSupport.h"
#include "runtime/RenderContext.h"
#include "support/LogCapture.h"
#include "template/Config.h"

using PluginTest::Frame;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";
constexpr double kMinimumPsnr = 30;

QJsonObject ReadJson(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The scene fixture with its photo at photo, the effect layers below its own layers (hidden: effects on, video
// off), written to path.
void WriteScene(const QString& path, const QString& photo, const std::vector<PluginTest::DefinitionFile>& definitions)
{
    QJsonObject project = ReadJson(kFixtures + "/scene.json");
    QJsonArray items = project["items"].toArray();
    for (int i = 0; i < items.size(); ++i) {
        QJsonObject item = items[i].toObject();
        if (item.contains("file")) {
            item["file"] = photo;
        }
        if (item["id"].toInt() == 1) {
            QJsonObject comp = item["comp"].toObject();
            QJsonArray layers = comp["layers"].toArray();
            const QJsonArray hidden{"effects"};
            for (const QJsonValue& layer : PluginTest::DefinitionLayers(definitions, 1001, 2, hidden)) {
                layers.append(layer);
            }
            for (const QJsonValue& layer : PluginTest::TargetLayers(2, hidden)) {
                layers.append(layer);
            }
            comp["layers"] = layers;
            item["comp"] = comp;
        }
        items[i] = item;
    }
    project["items"] = items;
    project["path"] = QFileInfo(path).absolutePath() + "/scene.aep";
    PluginTest::WriteFile(path, QJsonDocument(project).toJson());
}

// The scene as a dynamic template: its composition is the opening of a main composition, followed by a segment
// whose slot shows the user's file.
void WriteDynamicScene(const QString& scene, const QString& path)
{
    QJsonObject project = ReadJson(scene);
    QJsonArray items = project["items"].toArray();
    for (int i = 0; i < items.size(); ++i) {
        QJsonObject item = items[i].toObject();
        if (item["id"].toInt() == 1) {
            item["name"] = "entrance";
            items[i] = item;
        }
    }
    auto comp = [](int id, const char* name, double duration, const QJsonArray& layers) {
        return QJsonObject{{"id", id}, {"name", name}, {"type", "comp"}, {"width", 320}, {"height", 180},
            {"comp", QJsonObject{{"frame_rate", 25}, {"duration", duration}, {"layers", layers}}}};
    };
    auto layer = [](int id, const char* name, int source, double inPoint, double duration) {
        return QJsonObject{{"id", id}, {"name", name}, {"source_item", source}, {"in_point", inPoint},
            {"offset", inPoint}, {"duration", duration}};
    };
    items.append(comp(200, "source1", 2, QJsonArray{layer(201, "media", 2, 0, 2)}));
    items.append(comp(300, "segment1", 2, QJsonArray{layer(301, "slot", 200, 0, 2)}));
    items.append(comp(100, "main", 4, QJsonArray{layer(101, "segment", 300, 2, 2), layer(102, "entrance", 1, 0, 2)}));
    project["items"] = items;
    project["active_item"] = 100;
    PluginTest::WriteFile(path, QJsonDocument(project).toJson());
}

// The hand-written scene in folder, with the photo; without the shape layer when asked (the older format does not
// carry shape layers).
std::string WriteReference(const QString& folder, const QString& photo, bool withShapes)
{
    QJsonObject document = ReadJson(kFixtures + "/scene_reference/jx.json");
    if (!withShapes) {
        QJsonArray comps = document["comps"].toArray();
        QJsonObject scene = comps[0].toObject();
        QJsonArray kept;
        for (const QJsonValue& layer : scene["layers"].toArray()) {
            if (layer.toObject()["l"].toInt() != 4) {
                kept.append(layer);
            }
        }
        scene["layers"] = kept;
        comps[0] = scene;
        document["comps"] = comps;
    }
    PluginTest::WriteFile(folder + "/jx.json", QJsonDocument(document).toJson());
    QDir().mkpath(folder + "/assets");
    EXPECT_TRUE(QFile::copy(photo, folder + "/assets/photo.png"));
    return folder.toStdString();
}

// A PNG the render tool wrote, as a frame.
Frame FromImage(const QString& path)
{
    Frame frame;
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGBA8888);
    frame.width = image.width();
    frame.height = image.height();
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        frame.pixels.insert(frame.pixels.end(), row, row + image.width() * 4);
    }
    return frame;
}

// The render tool's frame of a template folder at a time, with the user's files.
Frame RenderWithTool(const std::string& folder, const std::string& seconds, const std::string& out,
    const std::vector<std::string>& files = {})
{
    // Run as a user runs it, on the test display (the child's offscreen platform leaks its screen in Qt itself).
    std::string command = "QT_QPA_PLATFORM=xcb '" + std::string(NQ_RENDER_FRAME_TOOL) + "' '" + folder + "' " + seconds
        + " '" + out + "'";
    for (const std::string& file : files) {
        command += " --file '" + file + "'";
    }
    std::string output;
    EXPECT_EQ(PluginTest::RunCommand(command + " 2>&1", &output), 0) << output;
    return FromImage(QString::fromStdString(out));
}

TEST(PluginHostScene, EveryExportKindDrawsTheHandWrittenSceneAndEveryEffectParameterReadsBack)
{
    PluginTest::RunInChild([](const QString& temp) {
        const QString photo = temp + "/photo.png";
        std::string output;
        ASSERT_EQ(PluginTest::RunCommand("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi "
                                         "-i testsrc=size=64x36:rate=1 -frames:v 1 '"
                              + photo.toStdString() + "' 2>&1",
                      &output),
            0)
            << output;
        const std::vector<PluginTest::DefinitionFile> definitions = PluginTest::BuiltInDefinitions();
        const QString fixture = temp + "/scene.json";
        WriteScene(fixture, photo, definitions);
        const std::string reference = WriteReference(temp + "/reference", photo, true);
        const std::string referenceWithoutShapes = WriteReference(temp + "/reference_2d", photo, false);
        const long long frames[] = {5, 25, 45};

        // The template kinds and the module packages whose document holds the composition.
        const struct {
            const char* kind;
            const char* extra;
        } exports[] = {{"normal", ""}, {"filter", ""}, {"sticker", ""}, {"camera", ""},
            {"module", "--module filter"}, {"module", "--module video-effect"},
            {"module", "--module video-animation"}, {"module", "--module sticker"}};
        std::map<std::string, std::string> folders;
        for (const auto& e : exports) {
            const std::string name = std::string(e.kind) + (*e.extra ? std::string("_") + (e.extra + 9) : "");
            SCOPED_TRACE(name);
            const std::string out = temp.toStdString() + "/" + name;
            PluginTest::ExportAndPrepareGL(fixture.toStdString(), out, e.kind, e.extra);
            folders[name] = out;
            for (long long frame : frames) {
                SCOPED_TRACE(frame);
                const Frame drawn = PluginTest::Draw(out, frame);
                const Frame expected = PluginTest::Draw(reference, frame);
                EXPECT_GE(PluginTest::Psnr(drawn, expected), kMinimumPsnr);
            }
        }

        // The older format on its own, against the scene it can carry.
        const QString older = PluginTest::OlderFormatOnly(QString::fromStdString(folders["normal"]), temp + "/older");
        for (long long frame : frames) {
            SCOPED_TRACE(frame);
            EXPECT_GE(PluginTest::Psnr(PluginTest::Draw(older.toStdString(), frame),
                          PluginTest::Draw(referenceWithoutShapes, frame)),
                kMinimumPsnr);
        }

        // Every effect parameter of the normal export, from both documents.
        for (const std::string& folder : {folders["normal"], older.toStdString()}) {
            std::unique_ptr<NQVideoEngine::Core::Config> config;
            std::unique_ptr<NQVideoEngine::Core::RenderContext> context;
            nqtest::captureLog([&] {
                config = std::make_unique<NQVideoEngine::Core::Config>(folder, false);
                context = std::make_unique<NQVideoEngine::Core::RenderContext>(config.get(), false, 0, -1);
            });
            ASSERT_TRUE(context->isValid()) << folder;
            int read = 0;
            int effects = 0;
            PluginTest::ExpectParametersReadBack(definitions, context->layers(), folder, &read, &effects);
            EXPECT_EQ(effects, 45) << folder;
            EXPECT_EQ(read, 916) << folder;
        }

        // The scene as the opening of a dynamic template, drawn by the render tool with the user's file.
        const QString dynamicFixture = temp + "/dynamic.json";
        WriteDynamicScene(fixture, dynamicFixture);
        const std::string dynamic = temp.toStdString() + "/dynamic";
        PluginTest::ExportAndPrepareGL(dynamicFixture.toStdString(), dynamic, "dynamic");
        for (const char* seconds : {"0.2", "1", "1.8"}) {
            SCOPED_TRACE(seconds);
            const Frame drawn
                = RenderWithTool(dynamic, seconds, temp.toStdString() + "/dynamic.png", {photo.toStdString()});
            const Frame expected = RenderWithTool(reference, seconds, temp.toStdString() + "/reference.png");
            EXPECT_GE(PluginTest::Psnr(drawn, expected), kMinimumPsnr);
        }
    });
}

} // namespace
