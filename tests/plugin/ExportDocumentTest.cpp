// Exported documents of the real writers: whole documents against golden text (only the identifier and the
// version seams fixed), the stored render options, the time ranges of the editable assets against the engine's
// reading, and the project's music file.
#include <cstdlib>
#include <memory>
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
#include "Model/AssetsBin.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/EditorDataLoader.h"
#include "Model/GlobalSettingModel.h"
#include "Model/Zudezoda/BaseZudezoda.h"
#include "Model/ZudezodaExtraData.h"
#include "PluginTestSupport.h"
#include "StartedPlugin.h"
#include "support/LogCapture.h"
#include "template/ConfigUtils.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The plug-in started over the fixture, saved as temp/project/project.aep, with kind installed and the
// active composition loaded; exports go to temp/out.
struct Project {
    Project(const QString& temp, const QString& fixture, ZudezodaExtraData* kind)
        : folder(temp + "/project")
        , out(temp + "/out")
    {
        QDir().mkpath(folder);
        QDir().mkpath(out);
        PluginTest::StartPluginOverFixture(host, fixture, folder + "/project.aep");
        DocumentModel::Current()->init(kind);
        EXPECT_TRUE(DocumentModel::Current()->reload(nullptr, nullptr));
    }
    bool exportBoth() { return DocumentModel::Current()->exportDocumentToFolder(out, nullptr, 2, false); }
    QJsonObject document(const QString& name) const
    {
        return QJsonDocument::fromJson(ReadFile(out + "/" + name)).object();
    }

    FakeHost host;
    QString folder;
    QString out;
};

// The position of the first byte where the two texts differ, and a little of each from there.
std::string FirstDifference(const QByteArray& actual, const QByteArray& expected)
{
    int at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        ++at;
    }
    return "differs at byte " + std::to_string(at) + ": written \"" + actual.mid(at, 80).toStdString() + "\", golden \""
        + expected.mid(at, 80).toStdString() + "\"";
}

TEST(PluginExportDocument, DocumentsOfEachKindMatchTheirGoldenTextWithOnlyTheSeamsFixed)
{
    const struct {
        const char* fixture; // below tests/data/plugin
        int kind; // a template kind, or 1024 + module type
        const char* golden; // below tests/data/plugin/golden
    } cases[] = {
        {"export_pipeline.json", kTemplateNormal, "normal"},
        {"export_pipeline.json", kTemplateSticker, "sticker"},
        {"modules/transition.json", kTemplateEditSDK + kModuleVideoTransition, "module1_transition"},
        {"modules/filter.json", kTemplateEditSDK + kModuleFilter, "module2_filter"},
        {"modules/video_effect.json", kTemplateEditSDK + kModuleVideoEffect, "module3_video_effect"},
        {"modules/video_animation.json", kTemplateEditSDK + kModuleVideoAnimation, "module4_video_animation"},
        {"modules/track_animation.json", kTemplateEditSDK + kModuleTrackAnimation, "module5_track_animation"},
        {"modules/text_bubble.json", kTemplateEditSDK + kModuleTextBubble, "module6_text_bubble"},
        {"modules/text_style.json", kTemplateEditSDK + kModuleTextStyle, "module7_text_style"},
        {"modules/text_animation.json", kTemplateEditSDK + kModuleTextAnimation, "module8_text_animation"},
        {"modules/sticker.json", kTemplateEditSDK + kModuleSticker, "module66_sticker"},
    };
    // NQ_UPDATE_GOLDENS=1 writes the goldens from what is exported.
    const bool update = std::getenv("NQ_UPDATE_GOLDENS") != nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        PluginTest::RunInChild([&c, update](const QString& temp) {
            BaseZudezoda::SetUUIDSource([] { return QString("00000000-0000-4000-8000-000000000000"); });
            BaseZudezoda::SetOSVersionSource([] { return QString("Stand-in OS 1.0"); });
            ZudezodaExtraData* kind = c.kind > kTemplateEditSDK
                ? ZudezodaExtraData::EditZudezodaData(static_cast<ModuleType>(c.kind - kTemplateEditSDK))
                : ZudezodaExtraData::Data(static_cast<TemplateType>(c.kind));
            Project project(temp, kFixtures + "/" + c.fixture, kind);
            ASSERT_TRUE(project.exportBoth());
            for (const char* name : {"jx.json", "config.json", "datas/animation.json"}) {
                SCOPED_TRACE(name);
                const QString written = project.out + "/" + name;
                const QString golden = kFixtures + "/golden/" + c.golden + "." + QString(name).replace('/', '.');
                if (update) {
                    QFile::remove(golden);
                    if (QFile::exists(written)) {
                        QDir().mkpath(kFixtures + "/golden");
                        ASSERT_TRUE(QFile::copy(written, golden));
                    }
                    continue;
                }
                ASSERT_EQ(QFile::exists(written), QFile::exists(golden));
                const QByteArray actual = ReadFile(written);
                const QByteArray expected = ReadFile(golden);
                EXPECT_TRUE(actual == expected) << FirstDifference(actual, expected);
            }
        });
    }
}

TEST(PluginExportDocument, SettingsAttrIsTheStoredRenderOptionBits)
{
    const struct {
        int stored; // -1: nothing stored
        int attr;
    } cases[] = {{-1, 0}, {1, 1}, {5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        PluginTest::RunInChild([&c](const QString& temp) {
            if (c.stored >= 0) {
                GlobalSettingModel::SetValue("user/AttrSettings", c.stored);
                GlobalSettingModel::SetValue("user/JXAttrSettings", 64);
            }
            Project project(temp, kFixtures + "/export_pipeline.json", ZudezodaExtraData::Data(kTemplateNormal));
            ASSERT_TRUE(project.exportBoth());
            for (const char* name : {"jx.json", "config.json"}) {
                EXPECT_EQ(project.document(name).value("settings").toObject(), QJsonObject({{"attr", c.attr}})) << name;
            }
        });
    }
}

// The designer data fixture with its red solid editable: shown by a layer of the main composition from 0.5 s for
// 3 s, and for the scene's 4 s inside the scene, which the main composition shows at twice its length from 1 s,
// with the scene's time 0 at 0.5 s, so that the scene's layer reaches past the main composition's end.
QJsonObject NestedEditableSolid()
{
    QJsonObject project = PluginTest::ProjectWithEditData(
        R"({"JX_ASSETS": [{"JX_AE_ID": 5, "JX_EDITABLE_TYPE": 1, "JX_GROUP": 1, "JX_GROUP_INDEX": 0,
        "JX_GROUP_EDITOR": {"EDITRECT": [0, 0, 100, 50]}}], "JX_GROUPS": [{"JX_GROUP_SIZE": [100, 50]}]})");
    QJsonArray items = project.value("items").toArray();
    QJsonObject main = items[0].toObject();
    QJsonObject comp = main.value("comp").toObject();
    QJsonArray layers = comp.value("layers").toArray();
    for (int i = 0; i < layers.size(); ++i) {
        QJsonObject layer = layers[i].toObject();
        if (layer.value("name") == "Backdrop") {
            layer["in_point"] = 0.5;
            layer["duration"] = 3;
        } else if (layer.value("name") == "Scene") {
            layer["offset"] = 0.5;
            layer["in_point"] = 1;
            layer["duration"] = 1.5;
            layer["stretch"] = 2;
        }
        layers[i] = layer;
    }
    comp["layers"] = layers;
    main["comp"] = comp;
    items[0] = main;
    project["items"] = items;
    return project;
}

// The spans a document gives an asset: its "range_mct", as the engine's records.
std::vector<NQVideoEngine::Core::TemplateAssetTimeRange::TimeRange> WrittenRanges(const QJsonObject& asset)
{
    std::vector<NQVideoEngine::Core::TemplateAssetTimeRange::TimeRange> ranges;
    for (const QJsonValue& range : asset.value("ui").toObject().value("range_mct").toArray()) {
        const QJsonArray time = range.toObject().value("time").toArray();
        ranges.push_back(
            {time.at(0).toDouble(), time.at(1).toDouble(), std::to_string(range.toObject().value("id").toInt())});
    }
    return ranges;
}

// The time ranges of an editable asset come from the capture, with no host call, and are the ones the engine
// finds in the document written: the layer of the main composition, and the layer of the scene seen through
// the scene's layer, cut at the main composition's end.
TEST(PluginExportDocument, TheEditableAssetsTimeRangesAreTheEnginesForTheWrittenDocument)
{
    PluginTest::RunInChild([](const QString& temp) {
        GlobalSettingModel::SetValue("user/JXAttrSettings", 2 | 8);
        const QString fixture = temp + "/nested.json";
        PluginTest::WriteFile(fixture, QJsonDocument(NestedEditableSolid()).toJson());
        Project project(temp, fixture, ZudezodaExtraData::Data(kTemplateNormal));
        EditorDataLoader::LoadEditData(
            DocumentModel::AssetsBin(), DocumentModel::DOM(), project.host.pica(), Fennick::PluginId());
        const size_t calls = project.host.calls().size();
        DocumentModel::AssetsBin()->getReplaceableAssetTimeRange(DocumentModel::DOM());
        EXPECT_EQ(project.host.calls().size(), calls) << "the ranges are found from the capture";
        ASSERT_TRUE(project.exportBoth());
        for (const char* name : {"jx.json", "config.json"}) {
            SCOPED_TRACE(name);
            const QByteArray text = ReadFile(project.out + "/" + name);
            std::unique_ptr<NQVideoEngine::Core::ConfigUtils> reader(
                NQVideoEngine::Core::ConfigUtils::CreateConfigUtils(text.toStdString(), 0));
            ASSERT_NE(reader, nullptr);
            const auto engine = reader->getReplaceableAssetTimeRange();
            ASSERT_EQ(engine.size(), 1u);
            QJsonObject solid;
            for (const QJsonValue& asset : QJsonDocument::fromJson(text).object().value("assets").toArray()) {
                if (asset.toObject().contains("ui")) {
                    solid = asset.toObject();
                }
            }
            // In the documents' order, the bottom layer first: the scene's, then the backdrop's (whose in point
            // the older document gives in whole frames, 13 of 25 fps).
            const auto written = WrittenRanges(solid);
            ASSERT_EQ(written.size(), 2u) << QJsonDocument(solid).toJson().toStdString();
            const double in = name == std::string("jx.json") ? 0.5 : 0.52;
            EXPECT_DOUBLE_EQ(written[0].start, 1.0);
            EXPECT_DOUBLE_EQ(written[0].end, 4.0);
            EXPECT_EQ(written[0].layerId, "21");
            EXPECT_DOUBLE_EQ(written[1].start, in);
            EXPECT_DOUBLE_EQ(written[1].end, in + 3);
            EXPECT_EQ(written[1].layerId, "13");
            ASSERT_EQ(engine[0].ranges.size(), written.size());
            for (size_t i = 0; i < written.size(); ++i) {
                EXPECT_NEAR(engine[0].ranges[i].start, written[i].start, 1e-3) << i;
                EXPECT_NEAR(engine[0].ranges[i].end, written[i].end, 1e-3) << i;
                EXPECT_EQ(engine[0].ranges[i].layerId, written[i].layerId) << i;
            }
        }
    });
}

TEST(PluginExportDocument, OnlyAnAudioFileInsideTheProjectFolderIsExportedAsTheMusic)
{
    PluginTest::RunInChild([](const QString& temp) {
        Project project(temp, kFixtures + "/export_pipeline.json", ZudezodaExtraData::Data(kTemplateNormal));
        QDir().mkpath(temp + "/elsewhere");
        QDir().mkpath(project.folder + "/sound");
        for (const QString& file :
            {temp + "/elsewhere/song.mp3", project.folder + "/sound/song.mp3", project.folder + "/sound/song.WAV",
                project.folder + "/sound/notes.txt", project.folder + "/sound/song.m4a"}) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("sound");
        }
        ASSERT_TRUE(QFile::link(temp + "/elsewhere/song.mp3", project.folder + "/sound/linked.mp3"));
        const struct {
            QString music;
            const char* written; // the music file of the export, or nullptr for none
        } cases[] = {
            {project.folder + "/sound/song.mp3", "music.mp3"},
            {project.folder + "/sound/song.WAV", "music.WAV"},
            {QString(), nullptr},
            {temp + "/elsewhere/song.mp3", nullptr},
            {project.folder + "/../elsewhere/song.mp3", nullptr},
            {project.folder + "/sound/linked.mp3", nullptr},
            {project.folder + "/sound/notes.txt", nullptr},
            {project.folder + "/sound/song.m4a", nullptr},
            {project.folder + "/sound/missing.mp3", nullptr},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.music.toStdString());
            // An earlier export's music is never left behind by an export, and a refused music fails the export,
            // which leaves the folder as it was.
            QFile old(project.out + "/music.aac");
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.close();
            QFile::remove(project.out + "/jx.json");
            DocumentModel::AssetsBin()->setAudioFile(c.music);
            bool exported = false;
            const std::string log = nqtest::captureLog([&] { exported = project.exportBoth(); });
            const bool refused = !c.written && !c.music.isEmpty();
            EXPECT_EQ(exported, !refused) << log;
            EXPECT_EQ(log.find("is refused") != std::string::npos, refused) << log;
            EXPECT_EQ(DocumentModel::Current()->exportError().contains("is refused"), refused);
            const QStringList music = QDir(project.out).entryList({"music.*"}, QDir::Files);
            EXPECT_EQ(music,
                refused         ? QStringList({"music.aac"})
                    : c.written ? QStringList({c.written})
                                : QStringList());
            EXPECT_EQ(QFile::exists(project.out + "/jx.json"), !refused);
        }
    });
}

} // namespace
