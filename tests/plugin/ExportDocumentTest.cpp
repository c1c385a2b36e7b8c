// Exported documents of the real writers: whole documents against golden text (only the identifier and the
// version seams fixed), the stored render options, the engine's time ranges computed during an export, and the
// project's music file.
#include <cstdlib>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "Model/AssetsBin.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/GlobalSettingModel.h"
#include "Model/Zudezoda/BaseZudezoda.h"
#include "Model/ZudezodaExtraData.h"
#include "PluginTestSupport.h"
#include "StartedPlugin.h"
#include "support/LogCapture.h"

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

// Writes a document whose one asset has editor data, so that the engine counts it as replaceable: shown by layer
// 11 from 1 s for 2 s.
class ReplaceableAssetWriter final : public BaseZudezoda {
public:
    using BaseZudezoda::BaseZudezoda;
    void exportDocument(AssetsBin*, DOM*, JsonWriter& writer, bool, bool, const std::function<void(float)>&) override
    {
        const char text[] = R"({"config_v":3,"type":1,"fps":25,"size":[320,240],"duration":100,"main":"Main",)"
                            R"("comps":[{"name":"Main","id":1,"fps":25,"duration":100,"size":[320,240],"layers":[)"
                            R"({"l":0,"f":7,"a":11,"s":"k1","r":[0.0,1.0,2.0]}]}],)"
                            R"("assets":[{"key":"k1","type":4,"name":"#ff0000","size":[320,240],"ui":{"type":1}}]})";
        writer.RawValue(text, sizeof(text) - 1, rapidjson::kObjectType);
    }
};

TEST(PluginExportDocument, AnExportAsksTheEngineForTheReplaceableAssetsTimeRangesAndAPreviewDoesNot)
{
    PluginTest::RunInChild([](const QString& temp) {
        Project project(temp, kFixtures + "/export_pipeline.json", ZudezodaExtraData::Data(kTemplateNormal));
        AssetsBin* bin = DocumentModel::AssetsBin();
        const auto stale = [bin] {
            NQVideoEngine::Core::TemplateAssetTimeRange record;
            record.asset.key = "stale";
            record.ranges.push_back({0.0, 1.0, "1"});
            bin->setTimeRanges({record});
        };
        stale();
        ASSERT_TRUE(DocumentModel::Current()->exportForPreview(nullptr));
        ASSERT_EQ(bin->timeRanges().size(), 1u) << "a preview does not ask";
        ASSERT_TRUE(project.exportBoth());
        for (const auto& record : bin->timeRanges()) {
            EXPECT_NE(record.asset.key, "stale") << "the export replaced the ranges by the engine's answer";
        }

        // The answer for a document with a replaceable asset: the span of the layer that shows it.
        BaseZudezoda::Register(
            kTemplateNormal, [](ZudezodaExtraData* data) { return new ReplaceableAssetWriter(data); });
        stale();
        bin->getReplaceableAssetTimeRange(DocumentModel::DOM());
        ASSERT_EQ(bin->timeRanges().size(), 1u);
        EXPECT_EQ(bin->timeRanges()[0].asset.key, "k1");
        ASSERT_EQ(bin->timeRanges()[0].ranges.size(), 1u);
        EXPECT_DOUBLE_EQ(bin->timeRanges()[0].ranges[0].start, 1.0);
        EXPECT_DOUBLE_EQ(bin->timeRanges()[0].ranges[0].end, 3.0);
        EXPECT_EQ(bin->timeRanges()[0].ranges[0].layerId, "11");

        stale();
        DOM empty(kDOMTypeJX2);
        bin->getReplaceableAssetTimeRange(&empty);
        EXPECT_EQ(bin->timeRanges()[0].asset.key, "stale") << "a document without a main composition changes nothing";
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
            // An earlier export's music is never left behind.
            QFile old(project.out + "/music.aac");
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.close();
            DocumentModel::AssetsBin()->setAudioFile(c.music);
            bool exported = false;
            const std::string log = nqtest::captureLog([&] { exported = project.exportBoth(); });
            const bool refused = !c.written && !c.music.isEmpty();
            EXPECT_EQ(exported, !refused) << log;
            EXPECT_EQ(log.find("is refused") != std::string::npos, refused) << log;
            const QStringList music = QDir(project.out).entryList({"music.*"}, QDir::Files);
            EXPECT_EQ(music, c.written ? QStringList({c.written}) : QStringList());
            EXPECT_TRUE(QFile::exists(project.out + "/jx.json")) << "the documents are written all the same";
        }
    });
}

} // namespace
