// The export as capture, then write: every writer on a document built without a host, the headless export's
// options, and a definition file added to the definition folder reaching the older document.
#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "FakeHost.h"
#include "Fennick.h"
#include "Helper/CacheUtils.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/EditorDataLoader.h"
#include "Model/Effects/EffectRegistry.h"
#include "Model/GlobalSettingModel.h"
#include "Model/HeadlessExport.h"
#include "Model/StreamCoreVersionManager.h"
#include "Model/Zudezoda/BaseZudezoda.h"
#include "Model/ZudezodaExtraData.h"
#include "PluginTestSupport.h"
#include "RenderTestSupport.h"
#include "StartedPlugin.h"
#include "StubLayerModel.h"
#include "support/LogCapture.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;
using PluginTest::StubLayer;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

QJsonDocument ReadJson(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
}

// The plug-in started over a fixture saved as temp/project/project.aep, with its active composition as the
// host's active item.
struct StartedHost {
    StartedHost(const QString& temp, const QString& fixture)
    {
        QDir().mkpath(temp + "/project");
        PluginTest::StartPluginOverFixture(host, fixture, temp + "/project/project.aep");
    }
    FakeHost host;
};

// A layer of the given id showing the clip (item 3) for 4 s through a time remap keyed from 0 s at 0 s to `to` s at
// 2 s.
QJsonObject RemappedClipLayer(int id, double to)
{
    const QJsonArray remapKeys{QJsonObject{{"time", 0}, {"value", 0}}, QJsonObject{{"time", 2}, {"value", to}}};
    const QJsonObject remap{{"match_name", "ADBE Time Remapping"}, {"type", 5}, {"value", 0}, {"keys", remapKeys}};
    return QJsonObject{{"id", id}, {"name", "Clip"}, {"duration", 4}, {"flags", QJsonArray{"video"}},
        {"source_item", 3}, {"streams", QJsonArray{remap}}};
}

// A project whose main composition (id 1, 320 x 180, 4 s at 25 fps) holds the layers given, with a clip (item 3,
// 4 s of video at 25 fps, made with ffmpeg) made editable by the designer data the project keeps, as a host saves
// it, and the other items given. Its fixture file in folder.
QString ClipProject(const QString& folder, QJsonArray layers, const QJsonArray& others = {})
{
    const QString clip = folder + "/clip.mp4";
    std::string output;
    EXPECT_EQ(PluginTest::RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=64x36:rate=25 -t 4 -c:v libx264 "
                                     "-pix_fmt yuv420p '"
                      + clip.toStdString() + "' 2>&1",
                  &output),
        0)
        << output;
    const QString data = R"({"JX_ASSETS": [{"JX_AE_ID": 3, "JX_EDITABLE_TYPE": 1, "JX_GROUP": 1, "JX_GROUP_INDEX": 0,
        "JX_GROUP_EDITOR": {"EDITRECT": [0, 0, 64, 36]}}], "JX_GROUPS": [{"JX_GROUP_SIZE": [64, 36]}]})";
    layers.append(PluginTest::EditDataHolderLayer(data));
    const QJsonObject comp{{"frame_rate", 25}, {"duration", 4}, {"layers", layers}};
    const QJsonObject main{
        {"id", 1}, {"name", "Main"}, {"type", "comp"}, {"width", 320}, {"height", 180}, {"comp", comp}};
    const QJsonObject footage{
        {"id", 3}, {"name", "Clip"}, {"type", "footage"}, {"width", 64}, {"height", 36}, {"file", clip}, {"fps", 25}};
    QJsonArray items{main, footage};
    for (const QJsonValue& item : others) {
        items.append(item);
    }
    const QJsonObject project{{"path", "clip.aep"}, {"active_item", 1}, {"items", items}};
    const QString fixture = folder + "/clip.json";
    PluginTest::WriteFile(fixture, QJsonDocument(project).toJson());
    return fixture;
}

// One composition whose footage layer (id 12) shows the clip through a time remap keyed from 0 s at 0 s to 2 s at
// 2 s.
QString RemappedClipFixture(const QString& folder)
{
    return ClipProject(folder, {RemappedClipLayer(12, 2)});
}

// The "ui" objects of a written document's editable assets.
std::vector<QJsonObject> EditableAssets(const QJsonObject& document)
{
    std::vector<QJsonObject> found;
    for (const QJsonValue& asset : document.value("assets").toArray()) {
        if (asset.toObject().contains("ui")) {
            found.push_back(asset.toObject().value("ui").toObject());
        }
    }
    return found;
}

// The exported folder's one editable asset has that "duration" in both documents.
void ExpectEditableDuration(const QString& folder, int frames)
{
    for (const char* name : {"jx.json", "config.json"}) {
        SCOPED_TRACE(name);
        const std::vector<QJsonObject> editable = EditableAssets(ReadJson(folder + "/" + name).object());
        ASSERT_EQ(editable.size(), 1u);
        EXPECT_EQ(editable[0].value("duration").toInt(), frames);
    }
}

// The time remap of the clip's layer, keyed from 0 s to 2 s, is sampled by the load: doubling its key values in
// the host afterwards changes neither document's "duration" (50 frames of 25 fps, not 100).
TEST(PluginCapturedExport, AnEditableAssetsDurationIsWhatTheLoadSampled)
{
    PluginTest::RunInChild([](const QString& temp) {
        StartedHost started(temp, RemappedClipFixture(temp));
        DocumentModel::Current()->init(ZudezodaExtraData::Data(kTemplateNormal));
        ASSERT_TRUE(DocumentModel::Current()->reload(nullptr, nullptr));
        EditorDataLoader::LoadEditData(
            DocumentModel::AssetsBin(), DocumentModel::DOM(), started.host.pica(), Fennick::PluginId());
        HostStandIn::Layer& clip = started.host.project().items.front().comp.layers.front();
        ASSERT_EQ(clip.id, 12);
        ASSERT_EQ(clip.streams.children.front().matchName, "ADBE Time Remapping");
        for (HostStandIn::Keyframe& key : clip.streams.children.front().keys) {
            key.value[0] *= 2;
        }
        const QString out = temp + "/out";
        QDir().mkpath(out);
        ASSERT_TRUE(DocumentModel::Current()->exportDocumentToFolder(out, nullptr, 2, false))
            << DocumentModel::Current()->exportError().toStdString();
        ExpectEditableDuration(out, 50);
    });
}

// Layer ids are unique only within a composition: the main composition shows the clip through layer 12 (up to 2 s
// of its source, 50 frames) and a precomposition through a layer of its own (up to 4 s, 100 frames). Whether that
// layer's id is 14 or, as in the main composition, 12, both documents give the clip the duration of both layers.
TEST(PluginCapturedExport, AClipShownByTwoCompositionsThroughLayersOfOneIdHasTheDurationOfBoth)
{
    PluginTest::RunInChild([](const QString& temp) {
        for (const int inner : {14, 12}) {
            SCOPED_TRACE("the precomposition's layer " + std::to_string(inner));
            const QString folder = temp + "/" + QString::number(inner);
            QDir().mkpath(folder);
            const QJsonObject precomp{{"id", 4}, {"name", "Inner"}, {"type", "comp"}, {"width", 320}, {"height", 180},
                {"comp",
                    QJsonObject{
                        {"frame_rate", 25}, {"duration", 4}, {"layers", QJsonArray{RemappedClipLayer(inner, 4)}}}}};
            const QJsonObject shown{{"id", 13}, {"name", "Inner"}, {"duration", 4}, {"source_item", 4}};
            const QString fixture = ClipProject(folder, {RemappedClipLayer(12, 2), shown}, {precomp});
            std::string output;
            ASSERT_EQ(PluginTest::HeadlessExport(fixture.toStdString(), (folder + "/out").toStdString(), &output), 0)
                << output;
            ExpectEditableDuration(folder + "/out", 100);
        }
    });
}

// A footage layer whose fixture writes no time-remap node has the one a host gives it, switched off: the clip shown
// plainly for 3 s lasts 75 frames of 25 fps in both documents; shown by the main composition up to 1.2 s of its source
// through a remap and by a precomposition plainly for 1.5 s, it lasts 38 (37.5 rounded up), not the main layer's 30.
TEST(PluginCapturedExport, AnEditableClipWrittenWithoutARemapNodeHasTheDurationItShows)
{
    const auto plain = [](int id, double duration) {
        return QJsonObject{{"id", id}, {"name", "Clip"}, {"duration", duration}, {"source_item", 3}};
    };
    const QJsonObject precomp{{"id", 4}, {"name", "Inner"}, {"type", "comp"}, {"width", 320}, {"height", 180},
        {"comp", QJsonObject{{"frame_rate", 25}, {"duration", 4}, {"layers", QJsonArray{plain(12, 1.5)}}}}};
    const QJsonObject shown{{"id", 13}, {"name", "Inner"}, {"duration", 4}, {"source_item", 4}};
    const struct {
        const char* name;
        QJsonArray layers;
        QJsonArray others;
        int frames;
    } cases[] = {
        {"plain", {plain(12, 3)}, {}, 75},
        {"shared with a remapped layer", {RemappedClipLayer(12, 1.2), shown}, {precomp}, 38},
    };
    PluginTest::RunInChild([&](const QString& temp) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QString folder = temp + "/" + c.name;
            QDir().mkpath(folder);
            const QString fixture = ClipProject(folder, c.layers, c.others);
            std::string output;
            ASSERT_EQ(PluginTest::HeadlessExport(fixture.toStdString(), (folder + "/out").toStdString(), &output), 0)
                << output;
            ExpectEditableDuration(folder + "/out", c.frames);
        }
    });
}

// Writes a project of these items (item 1 active) into folder and exports it headless into folder/out: the host
// tool's status, with its output.
int ExportItems(const QString& folder, const QJsonArray& items, std::string* output)
{
    QDir().mkpath(folder);
    const QString fixture = folder + "/project.json";
    PluginTest::WriteFile(
        fixture, QJsonDocument(QJsonObject{{"path", "project.aep"}, {"active_item", 1}, {"items", items}}).toJson());
    return PluginTest::HeadlessExport(fixture.toStdString(), (folder + "/out").toStdString(), output);
}

// The UI keys of the layers of host id `layer` in every composition of a written document, by composition id (a
// layer's id is "a" in the newer document, "uuid" in the older one).
std::map<int, QString> LayerKeys(const QJsonObject& document, int layer)
{
    const auto number
        = [](const QJsonValue& value) { return value.isString() ? value.toString().toInt() : value.toInt(); };
    std::map<int, QString> keys;
    for (const QJsonValue& comp : document.value("comps").toArray()) {
        for (const QJsonValue& entry : comp.toObject().value("layers").toArray()) {
            const QJsonObject object = entry.toObject();
            if (number(object.contains("a") ? object.value("a") : object.value("uuid")) == layer) {
                keys[number(comp.toObject().value("id"))] = object.value("ui_key").toString();
            }
        }
    }
    return keys;
}

// Host layer ids are unique per composition: layer 12 of the main composition and layer 12 of the precomposition
// it shows each keep the UI key the designer gave them, in both documents. Data saved before it named the
// composition still gives its key to every layer of the id.
TEST(PluginCapturedExport, LayersOfOneIdInTwoCompositionsKeepTheirOwnUIKeys)
{
    const auto solid = [](int id) {
        return QJsonObject{{"id", id}, {"name", QString("Solid %1").arg(id)}, {"source_item", 5}, {"duration", 2}};
    };
    const auto comp = [](int id, const char* name, const QJsonArray& layers) {
        return QJsonObject{{"id", id}, {"name", name}, {"type", "comp"}, {"width", 160}, {"height", 90},
            {"comp", QJsonObject{{"frame_rate", 25}, {"duration", 2}, {"layers", layers}}}};
    };
    const struct {
        const char* name;
        const char* layers; // JX_LAYERS of the designer data
        std::map<int, QString> keys; // by composition id
    } cases[] = {
        {"by composition",
            R"([{"JX_AE_ID": 12, "JX_COMP_ID": 1, "JX_COMP_UIKEY": "outer", "JX_COMP_EXTRA_DATA": ""},
                {"JX_AE_ID": 12, "JX_COMP_ID": 4, "JX_COMP_UIKEY": "inner", "JX_COMP_EXTRA_DATA": ""}])",
            {{1, "outer"}, {4, "inner"}}},
        {"saved without a composition", R"([{"JX_AE_ID": 12, "JX_COMP_UIKEY": "both", "JX_COMP_EXTRA_DATA": ""}])",
            {{1, "both"}, {4, "both"}}},
    };
    PluginTest::RunInChild([&](const QString& temp) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QString data = QString(R"({"JX_ASSETS": [], "JX_LAYERS": %1})").arg(c.layers);
            const QJsonObject shown{{"id", 13}, {"name", "Inner"}, {"source_item", 4}, {"duration", 2}};
            const QJsonArray items{comp(1, "Main", {solid(12), shown, PluginTest::EditDataHolderLayer(data)}),
                comp(4, "Inner", {solid(12)}),
                QJsonObject{{"id", 5}, {"name", "Grey"}, {"type", "solid"}, {"width", 160}, {"height", 90},
                    {"color", QJsonArray{0.5, 0.5, 0.5}}}};
            const QString folder = temp + "/" + c.name;
            std::string output;
            ASSERT_EQ(ExportItems(folder, items, &output), 0) << output;
            for (const char* name : {"jx.json", "config.json"}) {
                SCOPED_TRACE(name);
                EXPECT_EQ(LayerKeys(ReadJson(folder + "/out/" + name).object(), 12), c.keys);
            }
        }
    });
}

// Text style numbers past what a text holds are held at the end of their range with a line saying so, never
// wrapped: a font size of 70,000 was written 4464 and a leading of 1e30 as the int minimum. In range they pass.
// Bounds of 1e30 are held at a million pixels, and the text's picture, too wide for the engine, is refused.
TEST(PluginCapturedExport, TextStyleNumbersPastTheirRangeAreHeldWithTheReason)
{
    const struct {
        const char* name;
        QJsonObject style;
        const char* written; // the newer document's size, leading and tracking; null: the export is refused
        std::vector<const char*> logged;
        QJsonArray maskedBounds; // what the host gives the layer, when not empty
    } cases[] = {
        {"in range", {{"fontSize", 72}, {"leading", 80}, {"tracking", 50}}, R"("s":72,"lh":80,"cs":50)", {}},
        {"font size 70,000", {{"fontSize", 70000}}, R"("s":16384,)",
            {"fontSize: 70000 lies outside 0 to 16384; held at 16384"}},
        {"font size 5e9, leading 1e30, tracking -1e30", {{"fontSize", 5e9}, {"leading", 1e30}, {"tracking", -1e30}},
            R"("s":16384,"lh":16384,"cs":-16384)",
            {"fontSize: 5e+09 lies outside", "leading: 1e+30 lies outside", "characterSpace: -1e+30 lies outside"}},
        {"bounds of 1e30", {{"fontSize", 72}}, nullptr,
            {"text bounds: -1e+30 lies outside -1e+06 to 1e+06", "text bounds: 1e+30 lies outside -1e+06 to 1e+06"},
            {-1e30, -1e30, 1e30, 1e30}},
    };
    PluginTest::RunInChild([&](const QString& temp) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            QJsonObject document{
                {"fontFamily", "DejaVu Sans"}, {"applyFill", true}, {"fillColor", QJsonArray{1, 0, 0}}};
            for (auto entry = c.style.begin(); entry != c.style.end(); ++entry) {
                document.insert(entry.key(), entry.value());
            }
            QJsonObject text{{"id", 5}, {"name", "Title"}, {"object_type", "text"}, {"duration", 2},
                {"streams",
                    QJsonArray{QJsonObject{{"match_name", "ADBE Text Properties"},
                        {"children",
                            QJsonArray{QJsonObject{{"match_name", "ADBE Text Document"}, {"type", 12}, {"value", "Hi"},
                                {"document", document}}}}}}}};
            if (!c.maskedBounds.isEmpty()) {
                text.insert("masked_bounds", c.maskedBounds);
            }
            const QJsonArray items{
                QJsonObject{{"id", 1}, {"name", "Main"}, {"type", "comp"}, {"width", 320}, {"height", 240},
                    {"comp", QJsonObject{{"frame_rate", 25}, {"duration", 2}, {"layers", QJsonArray{text}}}}}};
            const QString folder = temp + "/" + c.name;
            std::string output;
            const int status = ExportItems(folder, items, &output);
            if (c.written) {
                ASSERT_EQ(status, 0) << output;
                QFile written(folder + "/out/jx.json");
                ASSERT_TRUE(written.open(QIODevice::ReadOnly));
                EXPECT_NE(written.readAll().toStdString().find(c.written), std::string::npos) << c.written;
            } else {
                EXPECT_NE(status, 0);
                EXPECT_NE(output.find("the text \"Title\" cannot be exported"), std::string::npos) << output;
            }
            for (const char* line : c.logged) {
                EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
            }
            EXPECT_EQ(c.logged.empty(), output.find("lies outside") == std::string::npos) << output;
        }
    });
}

// A text layer of id 5 in the main composition ("Hello", near the top) and one of the same id in a precomposition
// ("World", near the bottom): each is its own text asset, and both documents draw both texts.
TEST(PluginCapturedExport, TextLayersOfOneIdInTwoCompositionsKeepTheirOwnTexts)
{
    const auto text = [](const char* characters, int y) {
        const QJsonObject document{
            {"fontFamily", "DejaVu Sans"}, {"fontSize", 40}, {"applyFill", true}, {"fillColor", QJsonArray{1, 0, 0}}};
        return QJsonObject{{"id", 5}, {"name", characters}, {"object_type", "text"}, {"duration", 2},
            {"streams",
                QJsonArray{QJsonObject{{"match_name", "ADBE Text Properties"},
                               {"children",
                                   QJsonArray{QJsonObject{{"match_name", "ADBE Text Document"}, {"type", 12},
                                       {"value", characters}, {"document", document}}}}},
                    QJsonObject{{"match_name", "ADBE Transform Group"},
                        {"children",
                            QJsonArray{QJsonObject{
                                {"match_name", "ADBE Position"}, {"type", 3}, {"value", QJsonArray{160, y}}}}}}}}};
    };
    const auto comp = [](int id, const char* name, const QJsonArray& layers) {
        return QJsonObject{{"id", id}, {"name", name}, {"type", "comp"}, {"width", 320}, {"height", 240},
            {"comp", QJsonObject{{"frame_rate", 25}, {"duration", 2}, {"layers", layers}}}};
    };
    const QJsonObject shown{{"id", 6}, {"name", "Inner"}, {"source_item", 3}, {"duration", 2}};
    const QJsonArray items{comp(1, "Main", {text("Hello", 60), shown}), comp(3, "Inner", {text("World", 180)})};
    PluginTest::RunInChild([&](const QString& temp) {
        const QString fixture = temp + "/texts.json";
        PluginTest::WriteFile(
            fixture, QJsonDocument(QJsonObject{{"path", "texts.aep"}, {"active_item", 1}, {"items", items}}).toJson());
        const std::string out = (temp + "/out").toStdString();
        PluginTest::ExportAndPrepareGL(fixture.toStdString(), out);
        const QString older = PluginTest::OlderFormatOnly(QString::fromStdString(out), temp + "/older");
        for (const QString& folder : {QString::fromStdString(out), older}) {
            SCOPED_TRACE(folder.toStdString());
            const QString name = folder == older ? "config.json" : "jx.json";
            int texts = 0;
            for (const QJsonValue& asset : ReadJson(folder + "/" + name).object().value("assets").toArray()) {
                texts += asset.toObject().value("type").toInt() == 6;
            }
            EXPECT_EQ(texts, 2) << "a text asset of each layer";
            const PluginTest::Frame drawn = PluginTest::Draw(folder.toStdString(), 12);
            ASSERT_FALSE(drawn.pixels.empty());
            int red[2] = {0, 0}; // above and below the middle
            for (int y = 0; y < drawn.height; ++y) {
                for (int x = 0; x < drawn.width; ++x) {
                    red[y >= drawn.height / 2] += drawn.at(x, y, 0) > 150 && drawn.at(x, y, 1) < 100;
                }
            }
            EXPECT_GT(red[0], 300) << "Hello is drawn";
            EXPECT_GT(red[1], 300) << "World is drawn";
        }
    });
}

// A time remap that shows the clip up to 10^8 s (2.5 * 10^9 frames at 25 fps, past what a document's int duration
// holds) is refused with the reason on one line of standard error, and the folder is left as an earlier export left
// it; a remap up to 8 * 10^7 s (2 * 10^9 frames) is exported with that duration.
TEST(PluginCapturedExport, ARemapPastTheDurationsAnIntHoldsIsRefusedWithTheReason)
{
    PluginTest::RunInChild([](const QString& temp) {
        const struct {
            double to;
            int duration; // 0: refused
        } cases[] = {{1e8, 0}, {8e7, 2000000000}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.to);
            const QString folder = temp + "/" + QString::number(c.to, 'g', 3);
            QDir().mkpath(folder);
            const QString fixture = ClipProject(folder, {RemappedClipLayer(12, c.to)});
            const QString out = folder + "/out";
            PluginTest::EarlierExport(out);
            const std::map<QString, QByteArray> before = PluginTest::Contents(out);
            const QString runtime = folder + "/runtime";
            QDir().mkpath(runtime);
            QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            std::string output;
            const int status = PluginTest::RunCommand("XDG_RUNTIME_DIR='" + runtime.toStdString()
                    + "' QT_QPA_PLATFORM=offscreen XDG_DATA_DIRS=/nonexistent '" + std::string(NQ_ZUDEZODA_HOST_TOOL)
                    + "' '" + fixture.toStdString() + "' --export normal '" + out.toStdString() + "' 2>'"
                    + (folder + "/errors").toStdString() + "'",
                &output);
            QFile errorFile(folder + "/errors");
            ASSERT_TRUE(errorFile.open(QIODevice::ReadOnly));
            const std::string errors = errorFile.readAll().toStdString();
            if (c.duration == 0) {
                EXPECT_EQ(status, 5) << errors;
                EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
                EXPECT_NE(errors.find("the asset \"Clip\" cannot be exported: its layers show its source up to "
                                      "2500000000 frames at 25 fps, more than the 2147483647 a duration holds"),
                    std::string::npos)
                    << errors;
                EXPECT_TRUE(PluginTest::Contents(out) == before) << "the folder is as it was";
                continue;
            }
            ASSERT_EQ(status, 0) << errors;
            ExpectEditableDuration(out, c.duration);
        }
    });
}

TEST(PluginCapturedExport, EveryWriterWritesACapturedDocumentWithNoHostPresent)
{
    PluginTest::RunInChild([](const QString&) {
        ASSERT_EQ(Fennick::Pica(), nullptr) << "no host is started in this process";
        AssetsBin bin;
        DOM dom(kDOMTypeJX2);
        bin.setDocument(&dom);
        CompModel::Values values;
        values.id = 1;
        values.displayName = "Main";
        values.width = 320;
        values.height = 240;
        values.frameRate = 25;
        values.duration = {4, 1};
        values.background = QColor(0x11, 0x22, 0x33);
        CompModel main(&bin, &dom, values);
        dom.setMainComp(&main);
        AssetModel* photo
            = bin.insertAsset(new AssetModel(&bin, AssetModel::kTypeFile, 90, "photo", "photo", "photo", "photo.png"));
        bin.setAssetToEditable(photo, true);
        StubLayer layer(&bin, &dom, 11, "Photo", "photo");
        layer.holder = &main;
        layer.outFrame = 100;
        main.appendLayer(&layer);
        // What the load samples of the host: the photo's layer shows it from 0.5 s to 2 s of its source.
        dom.setSourceTimes(1, 11, "photo", {2.0, 0.5, 1.25});
        dom.setExportOptions(2 | 8);
        dom.setRenderOptions(5);
        DOM::HostFacts facts;
        facts.hostVersion = "24.0x1";
        facts.versionMatchNames = {"ADBE Transform Group", "ADBE Effect Parade", "JX_Star_Glow"};
        facts.bottomLayerAdjusts = true;
        dom.setHostFacts(facts);

        const struct {
            const char* what;
            TemplateType kind; // kTemplateEditSDK: the module
            int module;
            bool versions; // the document carries the version keys
            bool assets = true; // and the assets
        } cases[] = {
            {"normal", kTemplateNormal, 0, true},
            {"filter", kTemplateFilter, 0, true},
            {"sticker", kTemplateSticker, 0, true},
            {"dynamic", kTemplateDynamic, 0, true},
            {"camera", kTemplateCamera, 0, true},
            {"transition", kTemplateEditSDK, kModuleVideoTransition, false},
            {"module filter", kTemplateEditSDK, kModuleFilter, false},
            {"video effect", kTemplateEditSDK, kModuleVideoEffect, false},
            {"video animation", kTemplateEditSDK, kModuleVideoAnimation, false},
            {"track animation", kTemplateEditSDK, kModuleTrackAnimation, false, false},
            {"text bubble", kTemplateEditSDK, kModuleTextBubble, false},
            {"text style", kTemplateEditSDK, kModuleTextStyle, false, false},
            {"text animation", kTemplateEditSDK, kModuleTextAnimation, false, false},
            {"module sticker", kTemplateEditSDK, kModuleSticker, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            std::unique_ptr<ZudezodaExtraData> data(c.kind == kTemplateEditSDK
                    ? ZudezodaExtraData::EditZudezodaData(static_cast<ModuleType>(c.module))
                    : ZudezodaExtraData::Data(c.kind));
            ASSERT_NE(data, nullptr);
            std::unique_ptr<BaseZudezoda> writer(BaseZudezoda::Zudezoda(data.get()));
            ASSERT_NE(writer, nullptr);
            const std::string text = PluginTest::JsonText(
                [&](JsonWriter& json) { writer->exportDocument(&bin, &dom, json, false, false, [](float) {}); }, 3);
            const QJsonObject document = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
            ASSERT_FALSE(document.isEmpty()) << text;
            EXPECT_EQ(document.value("settings").toObject(), QJsonObject({{"attr", 5}}));
            EXPECT_EQ(document.value("size").toArray(), QJsonArray({320, 240}));
            EXPECT_EQ(document.contains("ae_version"), c.versions);
            if (c.versions) {
                EXPECT_EQ(document.value("ae_version").toString(), "24.0x1");
                EXPECT_EQ(document.value("minimal_core_version").toString(),
                    QString::fromStdString(StreamCoreVersionManager::getCoreVersion("JX_Star_Glow")));
                EXPECT_EQ(document.value("minimal_core_version").toString(), "3.6.1");
            }
            if (c.module == kModuleSticker) {
                EXPECT_EQ(document.value("sticker").toObject(), QJsonObject({{"follow_host", true}}));
            }
            const std::string animation = PluginTest::JsonText(
                [&](JsonWriter& json) { writer->exportAnimationInfos(&dom, json, false); }, 5);
            EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(animation)).isArray()) << animation;
            // The editable photo's durations and time ranges, from the capture: the layer shows it over the
            // main composition's 4 s, and it uses 2 s of its source (50 frames at 25 fps).
            EXPECT_EQ(document.contains("assets"), c.assets);
            if (!c.assets) {
                continue;
            }
            const QJsonArray assets = document.value("assets").toArray();
            ASSERT_EQ(assets.size(), 1) << text;
            const QJsonObject ui = assets.at(0).toObject().value("ui").toObject();
            EXPECT_EQ(
                ui.value("range").toArray(), QJsonArray({QJsonObject({{"id", 11}, {"time", QJsonArray({0.5, 2.0})}})}))
                << text;
            EXPECT_EQ(ui.value("range_mct").toArray(),
                QJsonArray({QJsonObject({{"id", 11}, {"time", QJsonArray({0.0, 4.0})}})}))
                << text;
            EXPECT_EQ(ui.value("duration").toInt(), 50) << text;
        }
        EXPECT_EQ(Fennick::Pica(), nullptr);
        dom.setMainComp(nullptr);
    });
}

// The asset files go to the file bin the asset bin is given, not to the plug-in's own; a bin given none copies
// nothing and says so.
TEST(PluginCapturedExport, AssetFilesAreCopiedIntoTheFileBinOfTheirBin)
{
    PluginTest::RunInChild([](const QString& temp) {
        ASSERT_EQ(Fennick::Pica(), nullptr) << "no host is started in this process";
        PluginTest::WriteImage(temp + "/photo.png");
        QDir().mkpath(temp + "/export");
        FileBin files;
        ASSERT_TRUE(files.prepareForExport(temp + "/export"));
        DOM dom(kDOMTypeJX2);
        std::unique_ptr<ZudezodaExtraData> data(ZudezodaExtraData::Data(kTemplateNormal));
        std::unique_ptr<BaseZudezoda> writer(BaseZudezoda::Zudezoda(data.get()));
        ASSERT_NE(writer, nullptr);

        AssetsBin bin;
        bin.setDocument(&dom);
        bin.setFileBin(&files);
        AssetModel* photo = bin.insertAsset(
            new AssetModel(&bin, AssetModel::kTypeFile, 90, "photo", "photo.png", "photo", temp + "/photo.png"));
        EXPECT_TRUE(writer->collectAssetFiles(&bin, false, kDOMTypeJX2));
        QFile source(temp + "/photo.png");
        QFile copy(temp + "/export/assets/" + photo->getName());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << copy.fileName().toStdString();
        EXPECT_EQ(copy.readAll(), source.readAll());
        EXPECT_TRUE(DocumentModel::FileBin()->getCacheFolder().isEmpty()) << "the plug-in's file bin was not used";

        AssetsBin without;
        without.setDocument(&dom);
        without.insertAsset(
            new AssetModel(&without, AssetModel::kTypeFile, 91, "other", "other.png", "other", temp + "/photo.png"));
        bool copied = true;
        const std::string log
            = nqtest::captureLog([&] { copied = writer->collectAssetFiles(&without, false, kDOMTypeJX2); });
        EXPECT_FALSE(copied);
        EXPECT_NE(log.find("has no file bin"), std::string::npos) << log;
    });
}

TEST(PluginCapturedExport, TheHeadlessExportWritesTheDefaultOptionsWhateverTheDesignerStored)
{
    PluginTest::RunInChild([](const QString& temp) {
        GlobalSettingModel::SetValue("user/AttrSettings", 5);
        GlobalSettingModel::SetValue("user/JXAttrSettings", 2 | 16);
        StartedHost started(temp, kFixtures + "/export_pipeline.json");
        QDir().mkpath(temp + "/out");
        ASSERT_EQ(ZudezodaExportTemplate("normal", (temp + "/out").toUtf8().constData()), 0) << ZudezodaExportError();
        for (const char* name : {"jx.json", "config.json"}) {
            EXPECT_EQ(ReadJson(temp + "/out/" + name).object().value("settings").toObject(), QJsonObject({{"attr", 0}}))
                << name;
        }
        EXPECT_EQ(DocumentModel::DOM()->exportOptions(), 2);
        // The main window still captures with what the designer stored.
        ASSERT_TRUE(DocumentModel::Current()->reload(nullptr, nullptr));
        EXPECT_EQ(DocumentModel::DOM()->exportOptions(), 2 | 16);
        EXPECT_EQ(DocumentModel::DOM()->renderOptions(), 5);
    });
}

// A text asset's animation, once captured, is written as the host gave it with every suite refused; forgotten,
// it is read from the host again.
TEST(PluginCapturedExport, CapturedTextAnimationsAreWrittenWithNoHostCall)
{
    PluginTest::RunInChild([](const QString& temp) {
        StartedHost started(temp, kFixtures + "/text_animators.json");
        started.host.project().activeItem = 1;
        DocumentModel::Current()->init(ZudezodaExtraData::Data(kTemplateNormal));
        ASSERT_TRUE(DocumentModel::Current()->reload(nullptr, nullptr));
        const auto written = [](AssetModel* asset) {
            return PluginTest::JsonText(
                [&](JsonWriter& json) {
                    json.StartObject();
                    asset->textAnimatorDataToJson(nullptr, json, false, true);
                    json.EndObject();
                },
                5);
        };
        std::vector<AssetModel*> texts;
        std::vector<std::string> live;
        for (AssetModel* asset : DocumentModel::AssetsBin()->assets(true)) {
            if (asset->getType() == AssetModel::kTypeText) {
                texts.push_back(asset);
                live.push_back(written(asset));
            }
        }
        ASSERT_FALSE(texts.empty());
        EXPECT_NE(live.front().find("\"animator\""), std::string::npos) << live.front();
        for (AssetModel* asset : texts) {
            asset->captureTextAnimation(true);
        }
        for (const char* suite : {kAEGPLayerSuite, kAEGPStreamSuite, kAEGPDynamicStreamSuite, kAEGPKeyframeSuite,
                 kAEGPTextDocumentSuite, kAEGPItemSuite, kAEGPCompSuite}) {
            started.host.refuseSuite(suite);
        }
        const size_t calls = started.host.calls().size();
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(written(texts[i]), live[i]) << i;
        }
        EXPECT_EQ(started.host.calls().size(), calls);
        texts.front()->captureTextAnimation(false);
        EXPECT_THROW(written(texts.front()), int) << "forgotten: the host is read again";
    });
}

// A definition file put beside copies of the bundled ones, and the definition folder pointed at them: the
// older document converts the effect it names, with its parameters and version, and nothing else changed.
TEST(PluginCapturedExport, ADefinitionFileAddedToTheFolderIsExportedWithNoOtherFileTouched)
{
    PluginTest::RunInChild([](const QString& temp) {
        const QString bundle = temp + "/bundle";
        ASSERT_TRUE(QDir().mkpath(bundle));
        const QDir bundled(EffectDefinitions::Folder());
        const QStringList files = bundled.entryList({"*.json"}, QDir::Files);
        ASSERT_FALSE(files.isEmpty());
        for (const QString& name : files) {
            ASSERT_TRUE(QFile::copy(bundled.filePath(name), bundle + "/" + name)) << name.toStdString();
        }
        PluginTest::WriteFile(bundle + "/JX_Test_Ripple.json",
            R"({"match_name": "JX_Test_Ripple", "core_version": "3.7.0", "defines": [{
                "host_version": ["0.0", "9999.99"], "plugin_version": ["0.0", "9999.99"], "define_version": 1,
                "params": [{"name": "Amount", "match_name": "JX_Test_Ripple-0001", "param_id": 1, "type": 5},
                           {"name": "Centre", "match_name": "JX_Test_Ripple-0002", "param_id": 2, "type": 3}]}]})");
        EXPECT_EQ(EffectModelManager::createEffect(nullptr, "JX_Test_Ripple", nullptr), nullptr)
            << "the bundle does not convert it";
        EffectDefinitions::SetFolder(bundle);
        EXPECT_EQ(EffectDefinitions::Path("JX_Test_Ripple"), bundle + "/JX_Test_Ripple.json");
        EXPECT_EQ(EffectDefinitions::Path("JX_Glow"), bundle + "/JX_Glow.json");
        EXPECT_EQ(StreamCoreVersionManager::getCoreVersion("JX_Test_Ripple"), "3.7.0");

        StartedHost started(temp, kFixtures + "/bundle_effect.json");
        DocumentModel::Current()->init(ZudezodaExtraData::Data(kTemplateNormal));
        ASSERT_TRUE(DocumentModel::Current()->reload(nullptr, nullptr));
        QDir().mkpath(temp + "/out");
        ASSERT_TRUE(DocumentModel::Current()->exportDocumentToFolder(temp + "/out", nullptr, 0, false));
        const QJsonObject document = ReadJson(temp + "/out/config.json").object();
        EXPECT_EQ(document.value("minimal_core_version").toString(), "3.7.0");
        const QJsonArray layers
            = document.value("comps").toArray().at(0).toObject().value("layers").toArray();
        ASSERT_EQ(layers.size(), 1) << QJsonDocument(document).toJson().toStdString();
        const QJsonArray effects = layers.at(0).toObject().value("effects").toArray();
        ASSERT_EQ(effects.size(), 1) << QJsonDocument(layers.at(0).toObject()).toJson().toStdString();
        const QJsonObject effect = effects.at(0).toObject();
        EXPECT_EQ(effect.value("name").toString(), "JX_Test_Ripple");
        EXPECT_EQ(effect.value("effect_version").toString(), "3.7.0");
        const QJsonArray params = effect.value("data").toArray();
        ASSERT_EQ(params.size(), 2) << QJsonDocument(effect).toJson().toStdString();
        EXPECT_EQ(params.at(0).toObject().value("name").toString(), "Amount");
        EXPECT_EQ(params.at(0).toObject().value("value").toDouble(), 42);
        EXPECT_EQ(params.at(1).toObject().value("name").toString(), "Centre");
        EXPECT_EQ(params.at(1).toObject().value("value").toArray(), QJsonArray({160, 120}));

        // Back to the bundle: the added effect is no longer converted.
        EffectDefinitions::SetFolder(QString());
        EXPECT_EQ(EffectModelManager::createEffect(nullptr, "JX_Test_Ripple", nullptr), nullptr);
        EXPECT_EQ(EffectDefinitions::Path("JX_Glow"), ":/effectDefines/effects/JX_Glow.json");
    });
}

// The load captures both documents from one host state: what changes in the host after it (the composition's
// length, the host's version) reaches neither document, and the two agree.
TEST(PluginCapturedExport, BothDocumentsAreWrittenFromTheHostStateTheLoadCaptured)
{
    PluginTest::RunInChild([](const QString& temp) {
        StartedHost started(temp, kFixtures + "/export_pipeline.json");
        DocumentModel::Current()->init(ZudezodaExtraData::Data(kTemplateNormal));
        ASSERT_TRUE(DocumentModel::Current()->reload(nullptr, nullptr));
        started.host.project().items.front().comp.duration = 2;
        started.host.setHostVersion("25.0");
        const QString out = temp + "/out";
        QDir().mkpath(out);
        ASSERT_TRUE(DocumentModel::Current()->exportDocumentToFolder(out, nullptr, 2, false));
        for (const char* name : {"jx.json", "config.json"}) {
            SCOPED_TRACE(name);
            const QJsonObject document = ReadJson(out + "/" + name).object();
            EXPECT_EQ(document.value("duration").toInt(), 100);
            EXPECT_EQ(document.value("comps").toArray().first().toObject().value("duration").toInt(), 100);
            EXPECT_EQ(document.value("ae_version").toString(), "24.0");
        }
    });
}

// The older document's effects and layer styles are read by the load: written again with every suite refused,
// it asks the host nothing and gives the same text.
TEST(PluginCapturedExport, TheOlderDocumentIsWrittenFromTheLoadWithNoHostCall)
{
    PluginTest::RunInChild([](const QString& temp) {
        StartedHost started(temp, kFixtures + "/geometry_converters.json");
        BaseZudezoda::SetUUIDSource([] { return QString("00000000-0000-4000-8000-000000000000"); });
        DocumentModel::Current()->init(ZudezodaExtraData::Data(kTemplateNormal));
        AEGP_CompH comp = nullptr;
        ASSERT_TRUE(DOM::GetCompFromID(started.host.pica(), &comp, 1));
        ASSERT_TRUE(DocumentModel::Current()->reload(nullptr, comp));
        DOM* older = DocumentModel::Current()->olderDOM();
        ASSERT_NE(older, nullptr);
        std::unique_ptr<BaseZudezoda> writer(BaseZudezoda::Zudezoda(DocumentModel::Current()->zudezodaData()));
        ASSERT_NE(writer, nullptr);
        // Data files are numbered on from one document to the next.
        const auto written = [&] {
            const std::string text = PluginTest::JsonText(
                [&](JsonWriter& json) {
                    writer->exportDocument(DocumentModel::AssetsBin(), older, json, true, false, [](float) {});
                },
                3);
            return std::regex_replace(text, std::regex("data[0-9]+\\.json"), "data");
        };
        const std::string loaded = written();
        EXPECT_NE(loaded.find("\"name\":\"solidFill/enabled\""), std::string::npos) << "a layer style";
        EXPECT_NE(loaded.find("\"name\":\"ADBE Tile\""), std::string::npos) << "an effect";
        for (const char* suite : {kAEGPEffectSuite, kAEGPStreamSuite, kAEGPDynamicStreamSuite, kAEGPLayerSuite,
                 kAEGPKeyframeSuite, kAEGPCompSuite, kAEGPItemSuite, kAEGPLayerMaskSuite, kAEGPMaskOutlineSuite, kAEGPFootageSuite, kAEGPLightSuite,
                 kAEGPTextDocumentSuite, kAEGPTextLayerSuite, kAEGPMarkerSuite, kAEGPProjSuite, kAEGPUtilitySuite}) {
            started.host.refuseSuite(suite);
        }
        const size_t calls = started.host.calls().size();
        EXPECT_EQ(written(), loaded);
        EXPECT_EQ(started.host.calls().size(), calls) << started.host.calls().back();
    });
}

// After the load, an export of both documents asks the host one thing: whether its composition is still in the
// project. Animated layers, layer styles, effects, text animators, time-stretched layers and editable assets
// (every asset that can be, and a clip with a time remap that the project's designer data makes editable) are
// in the cases; both documents carry every editable asset with its durations.
TEST(PluginCapturedExport, AnExportAsksTheHostOnlyWhetherItsCompositionIsStillThere)
{
    const std::set<std::string> lookup = {"AEGP_GetProjectByIndex", "AEGP_GetFirstProjItem", "AEGP_GetNextProjItem",
        "AEGP_GetItemType", "AEGP_GetItemID", "AEGP_GetCompFromItem", "AcquireSuite", "ReleaseSuite"};
    const struct {
        const char* fixture;
        int kind; // a template kind, or kTemplateEditSDK + module type
        bool assets = true; // the documents of the kind carry the assets
    } cases[] = {
        {"geometry_converters.json", kTemplateNormal}, {"geometry_converters.json", kTemplateSticker},
        {"stretch_eases.json", kTemplateNormal}, {"dynamic_head_trimmed.json", kTemplateNormal},
        {"text_animators.json", kTemplateNormal},
        {"modules/text_animation.json", kTemplateEditSDK + kModuleTextAnimation, false},
        {"modules/text_style.json", kTemplateEditSDK + kModuleTextStyle, false},
        {"clip", kTemplateNormal}, // RemappedClipFixture: an editable clip with a time remap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + std::to_string(c.kind));
        PluginTest::RunInChild([&c, &lookup](const QString& temp) {
            StartedHost started(
                temp, c.fixture == std::string("clip") ? RemappedClipFixture(temp) : kFixtures + "/" + c.fixture);
            DocumentModel::Current()->init(c.kind > kTemplateEditSDK
                    ? ZudezodaExtraData::EditZudezodaData(static_cast<ModuleType>(c.kind - kTemplateEditSDK))
                    : ZudezodaExtraData::Data(static_cast<TemplateType>(c.kind)));
            AEGP_CompH comp = nullptr;
            ASSERT_TRUE(DOM::GetCompFromID(started.host.pica(), &comp, 1));
            ASSERT_TRUE(DocumentModel::Current()->reload(nullptr, comp));
            // As the headless export runs it: the designer data the project keeps. Then every asset that can be
            // is made editable, as a designer may before exporting.
            AssetsBin* bin = DocumentModel::AssetsBin();
            EditorDataLoader::LoadEditData(bin, DocumentModel::DOM(), started.host.pica(), Fennick::PluginId());
            for (AssetModel* asset : bin->assets(true)) {
                if (asset->canBeChangedToEdited()) {
                    bin->setAssetToEditable(asset, true);
                }
            }
            int editable = 0;
            for (AssetModel* asset : bin->assets(true)) {
                editable += asset->isAssetEditable() ? 1 : 0;
            }
            ASSERT_GT(editable, 0);
            const QString out = temp + "/out";
            QDir().mkpath(out);
            const size_t before = started.host.calls().size();
            EXPECT_TRUE(DocumentModel::Current()->exportDocumentToFolder(out, nullptr, 2, false))
                << DocumentModel::Current()->exportError().toStdString();
            const std::vector<std::string>& calls = started.host.calls();
            for (size_t i = before; i < calls.size(); ++i) {
                EXPECT_EQ(lookup.count(calls[i].substr(0, calls[i].find('('))), 1u) << calls[i];
            }
            for (const char* name : {"jx.json", "config.json"}) {
                SCOPED_TRACE(name);
                const std::vector<QJsonObject> written = EditableAssets(ReadJson(out + "/" + name).object());
                EXPECT_EQ(static_cast<int>(written.size()), c.assets ? editable : 0);
                for (const QJsonObject& ui : written) {
                    EXPECT_TRUE(ui.contains("duration")) << QJsonDocument(ui).toJson().toStdString();
                }
            }
        });
    }
}

} // namespace
