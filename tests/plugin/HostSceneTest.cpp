// One host project with every layer kind of the stand-in (solid, footage, precomposition, text, shape, null,
// camera, light, adjustment), visible solids under definition-driven effects whose parameters the host names by
// their host index, and one hidden layer per definition-driven effect, exported in every kind: each export draws in
// the engine like the same scene written by hand as a template (tests/data/plugin/scene_reference), each effect's
// tile too, and every exported effect parameter reads back as the host had it. As a dynamic template's opening,
// followed by the user's file, it draws the scene and then the user's file as the hand-written template of it
// (tests/data/plugin/scene_reference/user_file) does.
#include <cstdlib>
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
#include "tree/RenderLayer.h"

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

// A 30 x 24 solid of the scene under one definition-driven effect, centred at (x, y); the effect's parameters
// keep their defaults but for the values given and the one keyed.
struct Tile {
    const char* name;
    int solid; // the item id of its solid
    int x, y;
    const char* effect;
    std::map<QString, QJsonValue> values;
    QString keyed; // a parameter with keys, when not empty
    QJsonArray keys;
};

constexpr int kFirstDefinitionLayer = 1001;
constexpr int kTileWidth = 30;
constexpr int kTileHeight = 24;

const QJsonArray kWipeKeys{QJsonObject{{"time", 0}, {"value", 0}}, QJsonObject{{"time", 2}, {"value", 100}}};

// The tiles the hand-written scene draws: levels that take the output white to 140 (a parameter whose engine
// number is not its host index), channels shifted, a wipe over the two seconds, a fill colour and a hue turn.
const Tile kTiles[] = {
    {"levels", 7, 20, 105, "JX_Levels", {{"Output White", 140}}, {}, {}},
    {"shift", 9, 55, 105, "ADBE Shift Channels", {{"Take Red From", 4}, {"Take Blue From", 2}}, {}, {}},
    {"wipe", 8, 20, 135, "ADBE Linear Wipe", {}, "Progress", kWipeKeys},
    {"fill", 8, 55, 135, "JX_Fill", {{"Solid Color", QJsonArray{0, 1, 0, 1}}}, {}, {}},
    {"hue", 7, 265, 140, "JX_Hue_Saturation_New", {{"Master Hue", 120}}, {}, {}},
};

// The tiles' solids and layers, as the host gives them: every parameter of the effect at its host index.
void AddTiles(QJsonArray& items, QJsonArray& layers)
{
    const struct {
        int id;
        const char* name;
        QJsonArray color;
    } solids[] = {{7, "Tile red", {1, 0, 0}}, {8, "Tile white", {1, 1, 1}}, {9, "Tile orange", {1, 0.42, 0.208}}};
    for (const auto& solid : solids) {
        items.append(QJsonObject{{"id", solid.id}, {"name", solid.name}, {"type", "solid"}, {"width", kTileWidth},
            {"height", kTileHeight}, {"color", solid.color}});
    }
    int id = 40;
    QJsonArray tiles;
    for (const Tile& tile : kTiles) {
        const PluginTest::DefinitionFile definition = PluginTest::BuiltInDefinition(tile.effect);
        QJsonObject effect = PluginTest::EffectNode(definition, [&](const PluginTest::DefinitionParam& param, int) {
            const auto set = tile.values.find(param.name);
            return set != tile.values.end() ? set->second : param.defaultValue;
        });
        for (const PluginTest::DefinitionParam& param : definition.params) {
            if (param.name == tile.keyed) {
                EXPECT_TRUE(PluginTest::EditParameter(
                    effect, param.index, [&](QJsonObject& leaf) { leaf["keys"] = tile.keys; }));
            }
        }
        tiles.append(QJsonObject{{"id", id++}, {"name", tile.name}, {"source_item", tile.solid}, {"duration", 2},
            {"streams",
                QJsonArray{QJsonObject{{"match_name", "ADBE Effect Parade"}, {"grouping", "indexed"},
                               {"children", QJsonArray{effect}}},
                    QJsonObject{{"match_name", "ADBE Transform Group"}, {"grouping", "named"},
                        {"children", QJsonArray{QJsonObject{{"match_name", "ADBE Position"}, {"type", 1},
                                         {"value", QJsonArray{tile.x, tile.y, 0}}}}}}}}});
    }
    // Above the scene's own layers.
    for (const QJsonValue& layer : layers) {
        tiles.append(layer);
    }
    layers = tiles;
}

// The region of a frame a tile covers.
Frame TileOf(const Frame& frame, const Tile& tile)
{
    Frame out;
    out.width = kTileWidth;
    out.height = kTileHeight;
    if (frame.pixels.empty()) {
        return out;
    }
    for (int y = tile.y - kTileHeight / 2; y < tile.y + kTileHeight / 2; ++y) {
        for (int x = tile.x - kTileWidth / 2; x < tile.x + kTileWidth / 2; ++x) {
            for (int c = 0; c < 4; ++c) {
                out.pixels.push_back(static_cast<unsigned char>(frame.at(x, y, c)));
            }
        }
    }
    return out;
}

// The frame and each tile of it draw as the expected frame does.
void ExpectSameScene(const Frame& drawn, const Frame& expected)
{
    EXPECT_GE(PluginTest::Psnr(drawn, expected), kMinimumPsnr);
    for (const Tile& tile : kTiles) {
        EXPECT_GE(PluginTest::Psnr(TileOf(drawn, tile), TileOf(expected, tile)), kMinimumPsnr) << tile.name;
    }
}

// The scene fixture with its photo at photo and its effect tiles, the effect layers below its own layers (hidden:
// effects on, video off), written to path.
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
            AddTiles(items, layers);
            const QJsonArray hidden{"effects"};
            for (const QJsonValue& layer : PluginTest::DefinitionLayers(definitions, kFirstDefinitionLayer, 2, hidden)) {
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

// A hand-written template (the scene unless another document is named) in folder, with the photo; without the
// shape layer when asked (the older format does not carry shape layers).
std::string WriteReference(const QString& folder, const QString& photo, bool withShapes,
    const char* source = "/scene_reference/jx.json")
{
    QJsonObject document = ReadJson(kFixtures + source);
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
                ExpectSameScene(PluginTest::Draw(out, frame), PluginTest::Draw(reference, frame));
            }
        }

        // The older format on its own, against the scene it can carry.
        const QString older = PluginTest::OlderFormatOnly(QString::fromStdString(folders["normal"]), temp + "/older");
        for (long long frame : frames) {
            SCOPED_TRACE(frame);
            ExpectSameScene(
                PluginTest::Draw(older.toStdString(), frame), PluginTest::Draw(referenceWithoutShapes, frame));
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
            std::vector<NQVideoEngine::Core::RenderLayer*> definitionLayers;
            for (NQVideoEngine::Core::RenderLayer* layer : context->layers()) {
                if (std::atoi(layer->layerID().c_str()) >= kFirstDefinitionLayer) {
                    definitionLayers.push_back(layer);
                }
            }
            int read = 0;
            int effects = 0;
            PluginTest::ExpectParametersReadBack(definitions, definitionLayers, folder, &read, &effects);
            int drawn = 0;
            int streams = 0;
            PluginTest::EngineStreamsOf(definitions, &drawn, &streams);
            EXPECT_EQ(effects, drawn) << folder;
            EXPECT_EQ(read, streams) << folder;
        }

        // The scene as the opening of a dynamic template, drawn by the render tool with the user's file.
        const QString dynamicFixture = temp + "/dynamic.json";
        WriteDynamicScene(fixture, dynamicFixture);
        const std::string dynamic = temp.toStdString() + "/dynamic";
        PluginTest::ExportAndPrepareGL(dynamicFixture.toStdString(), dynamic, "dynamic");
        // The opening draws the scene, then the segment the user's file, as the hand-written template of it does.
        const std::string userFile = WriteReference(temp + "/user_file", photo, true, "/scene_reference/user_file/jx.json");
        const struct {
            const char* seconds;
            bool scene; // else the user's file
            const char* atInReference;
        } samples[] = {{"0.2", true, "0.2"}, {"1", true, "1"}, {"1.8", true, "1.8"}, {"2.2", false, "0.2"},
            {"3", false, "1"}, {"3.8", false, "1.8"}};
        for (const auto& sample : samples) {
            SCOPED_TRACE(sample.seconds);
            const Frame drawn
                = RenderWithTool(dynamic, sample.seconds, temp.toStdString() + "/dynamic.png", {photo.toStdString()});
            const Frame expected = RenderWithTool(sample.scene ? reference : userFile, sample.atInReference,
                temp.toStdString() + "/reference.png");
            if (sample.scene) {
                ExpectSameScene(drawn, expected);
            } else {
                EXPECT_GE(PluginTest::Psnr(drawn, expected), kMinimumPsnr);
            }
        }
    });
}

} // namespace
