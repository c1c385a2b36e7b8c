// The document model's capture and export pipeline, with a writer of the test's own for the kind.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/document.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "FakeHost.h"
#include "Fennick.h"
#include "Helper/CacheUtils.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/DocumentFolders.h"
#include "Model/DocumentModel.h"
#include "Model/HeadlessExport.h"
#include "Model/GlobalSettingModel.h"
#include "Model/TemplateCheckModels.h"
#include "Model/TemplateValidCheck.h"
#include "Model/Zudezoda/BaseZudezoda.h"
#include "Model/Zudezoda/NormalTemplateZudezoda.h"
#include "Model/ZudezodaExtraData.h"
#include "PluginTestSupport.h"
#include "support/ProgramRun.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;
using PluginTest::Contents;
using PluginTest::EarlierExport;
using PluginTest::ReadOnlyFolder;
using PluginTest::WriteFile;

namespace {

// Runs the document model against a fake host and checks what reload, folder export, preview and
// the stand-alone host tool leave on disk. The test bodies run through RunInChild with a temporary
// folder, because the document model, the writer registry and the call counters are shared by the
// whole process. Most of the pipeline tests build a Loaded, which registers a small recording
// writer, resets the counters and reloads the model; they then set a failure switch or prepare the
// folder, export, and compare folder contents before and after. The last tests run the plug-in's
// own writers, first in process and then through the host tool's command line.
const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// Writes {"config_v", "keys": the main composition's layers' UI keys, "data": a data file it writes}, and
// counts what it is asked.
struct Calls {
    // Counts collectAssetFiles calls. The tests expect one for a whole export, even when that
    // export writes both documents, so the files are not copied twice.
    int collected = 0;
    // Counts animation documents written. An export of both formats is expected to make one, since
    // only the newer format has this document.
    int animations = 0;
    // Makes the writer emit a document with one closing brace too few, which then fails the parse
    // check on the written file.
    bool broken = false;
    bool outOfMemory = false; // the writer runs out of memory once it has written a data file
    int zeros = 0; // the document also holds an array of as many zeros
};
Calls gCalls;

// Stands in for a kind's writer with output small enough to predict. It keeps no state of its own:
// switches and counts are in gCalls, so a test can steer a writer that the registry's factory
// creates and that the test never holds.
class RecordingWriter final : public BaseZudezoda {
public:
    using BaseZudezoda::BaseZudezoda;
    // Reports progress 0, 0.5 and 1 in that order. The progress test matches the last values seen
    // against exactly these three per document, so another progress call here would shift its
    // expectations.
    void exportDocument(AssetsBin*, DOM* dom, JsonWriter& writer, bool preview, bool,
        const std::function<void(float)>& progress) override
    {
        progress(0.0f);
        writer.StartObject();
        writer.Key("config_v");
        // The version tells the two passes apart in the output: 3 for the newer DOM type, found in
        // jx.json, and 2 otherwise, found in config.json.
        writer.Int(dom->type() == kDOMTypeJX2 ? 3 : 2);
        writer.Key("keys");
        writer.StartArray();
        for (BaseLayerModel* layer : dom->mainComp()->layers()) {
            writer.String(layer->getUIKey().toUtf8().constData());
        }
        writer.EndArray();
        // The name comes from the DOM's numbering and not from a constant, because both passes
        // write into the same data folder and a fixed name would let the second overwrite the
        // first.
        const QString name = dom->getUniqueDataName();
        // The data file records which DOM type wrote it, so the older pass leaves {"by":1} and the
        // newer one {"by":2}, and a test can follow the name in either document back to the right
        // file.
        dom->writeDataFile(QString("{\"by\":%1}").arg(dom->type()), name, preview);
        // Thrown after the data file is written and while the root object is still open, so the
        // export has files to clear away when the exception passes through it.
        if (gCalls.outOfMemory) {
            throw std::bad_alloc();
        }
        writer.Key("data");
        writer.String(name.toUtf8().constData());
        progress(0.5f);
        if (gCalls.broken) {
            writer.Key("raw");
            // The writer takes the raw text as one finished value and does not count its brace as
            // a level. The EndObject below therefore closes this inner object in the text, and the
            // document ends as ..."raw":{} with the root never closed.
            writer.RawValue("{", 1, rapidjson::kObjectType);
        }
        if (gCalls.zeros > 0) {
            writer.Key("zeros");
            writer.StartArray();
            // In compact text a zero and its comma take two bytes, so 20,000,000 zeros come to
            // about 40 MB of text.
            for (int i = 0; i < gCalls.zeros; ++i) {
                writer.Int(0);
            }
            writer.EndArray();
        }
        writer.EndObject();
        progress(1.0f);
    }
    // Writes an empty object, so animation.json holds exactly "{}". The test of replaced files
    // compares against that text to tell it from the earlier export's animation document.
    void exportAnimationInfos(DOM*, JsonWriter& writer, bool) override
    {
        ++gCalls.animations;
        writer.StartObject();
        writer.EndObject();
    }
    // Only counts the call and returns true so that the export goes on. No asset is copied, which
    // is why tests with this writer find no new picture in the assets folder.
    bool collectAssetFiles(AssetsBin*, bool, DOMType) override
    {
        ++gCalls.collected;
        return true;
    }
};

// A file that cannot be opened adds a test failure. Text that does not parse, or whose root is no
// object, gives an empty object without one, so callers notice it by the defaults they read, such
// as 0 for a missing config_v.
QJsonObject ReadJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << path.toStdString() << " is missing";
        return QJsonObject();
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A saved project of the fixture in the child's temporary folder, loaded into the document model with the
// test's writer for the normal kind.
struct Loaded {
    // Brings the model to the state just after a successful reload. The order matters: the project
    // needs a path and a file on disk before reload accepts it, the host must be set before the
    // model reads from it, and init must come before reload because it drops a loaded composition.
    explicit Loaded(const QString& temp)
        : projectFolder(temp + "/project")
        , exportFolder(temp + "/out")
    {
        QDir().mkpath(projectFolder);
        QDir().mkpath(exportFolder);
        QString error;
        // EXPECT and not ASSERT, since ASSERT returns from the function and cannot be used in a
        // constructor. A failed load is reported and the construction goes on.
        EXPECT_TRUE(host.loadProject(kFixtures + "/export_pipeline.json", &error)) << error.toStdString();
        host.project().path = projectFolder + "/project.aep";
        // An empty file is enough. Reload needs the saved project to exist at this path, as the
        // test that removes it shows.
        QFile project(host.project().path);
        project.open(QIODevice::WriteOnly);
        project.close();
        // Clears switches and counts left by an earlier Loaded. A test must therefore set its
        // gCalls switches after it has built its Loaded, or they are lost here.
        gCalls = Calls();
        BaseZudezoda::Register(kTemplateNormal, [](ZudezodaExtraData* data) { return new RecordingWriter(data); });
        DocumentModel::AssetsBin()->setHost(host.pica(), 1);
        DocumentModel::Current()->init(ZudezodaExtraData::Data(kTemplateNormal));
        EXPECT_TRUE(DocumentModel::Current()->reload(nullptr, nullptr));
    }
    // The cache path the tests expect the model to derive from the project file's folder. The
    // preview writes here, and clear removes it.
    QString cache() const { return projectFolder + "/.jx"; }

    // The document model is reached through static calls and outlives this object, while its
    // layers belong to this host. Code that destroys a Loaded and carries on in the same process
    // has to clear the model first.
    FakeHost host;
    QString projectFolder;
    QString exportFolder;
};

using PluginExportPipeline = ::testing::Test;

TEST_F(PluginExportPipeline, ReloadCapturesTheActiveCompositionBesideItsCacheAndDecorationFolders)
{
    PluginTest::RunInChild([](const QString& temp) {
        // Checked before Loaded is built, because its constructor calls init and would hide the
        // type the model reports at the start.
        EXPECT_EQ(DocumentModel::Current()->templateType(), 1) << "no kind installed";
        Loaded loaded(temp);
        DOM* dom = DocumentModel::DOM();
        ASSERT_NE(dom->mainComp(), nullptr);
        EXPECT_EQ(dom->mainComp()->aeID(), 1);
        EXPECT_EQ(dom->mainComp()->layers().size(), 3u);
        EXPECT_EQ(DocumentModel::AssetsBin()->numAssets(), 3);
        EXPECT_NE(dom->getModifyCheckData(), nullptr) << "the modification snapshot is taken";
        EXPECT_TRUE(QDir(loaded.cache()).exists());
        EXPECT_TRUE(QDir(loaded.projectFolder + "/_deco").exists());
        EXPECT_EQ(DocumentFolders::cacheFolder(), DocumentModel::FileBin()->getCacheFolder());
        EXPECT_EQ(DocumentFolders::decorationFolder(), loaded.projectFolder + "/_deco");
        // Written straight to the file bin first, so that if the DOM's write below fails while
        // this one passes, the fault lies in the link between the two and not in the bin.
        EXPECT_TRUE(DocumentModel::FileBin()->writeDataFile("x", "probe.json", true));
        EXPECT_TRUE(dom->writeDataFile("{}", "wired.json", true)) << "the DOM's data files go to the file bin";
        EXPECT_TRUE(QFile::exists(loaded.cache() + "/datas/wired.json"));

        // A check is put in by hand so that the group is known to be filled. Without it, finding
        // the group empty after clear would prove nothing.
        TemplateCheckManager::shared()->addCheck(kCheckGroupScan, new BackgroundMusicCheckModel("1"));
        ASSERT_FALSE(TemplateCheckManager::shared()->getChecks(kCheckGroupScan).empty());
        DocumentModel::Current()->clear();
        EXPECT_TRUE(TemplateCheckManager::shared()->getChecks(kCheckGroupScan).empty());
        EXPECT_EQ(DocumentModel::DOM()->mainComp(), nullptr);
        EXPECT_EQ(DocumentModel::AssetsBin()->numAssets(), 0);
        EXPECT_FALSE(QDir(loaded.cache()).exists()) << "clear removes the cache";
    });
}

// Bit 2 is on with and without a stored setting. A fresh store gives 2; with 8 | 16 = 24 stored,
// the options become 2 | 24 = 26.
TEST_F(PluginExportPipeline, ReloadTakesTheDesignersExportOptionsFromTheSettings)
{
    PluginTest::RunInChild([](const QString& temp) {
        {
            Loaded fresh(temp);
            EXPECT_EQ(DocumentModel::DOM()->exportOptions(), 2) << "a fresh store gives bit 2";
            // The document lets go of its host layers before that host goes.
            DocumentModel::Current()->clear();
        }
        // Stored before the second Loaded is built, because its constructor runs the init and
        // reload after which the options are read.
        GlobalSettingModel::SetValue("user/JXAttrSettings", 8 | 16);
        Loaded loaded(temp);
        EXPECT_EQ(DocumentModel::DOM()->exportOptions(), 2 | 8 | 16);
    });
}

// The constructor's reload has already succeeded, so the first failure here has to empty a model
// that was full, and not just leave an empty one alone.
TEST_F(PluginExportPipeline, ReloadFailsAndLeavesTheModelEmptyWithoutASavedProjectOrAComposition)
{
    PluginTest::RunInChild([](const QString& temp) {
        Loaded loaded(temp);
        loaded.host.project().activeItem = 2;
        EXPECT_FALSE(DocumentModel::Current()->reload(nullptr, nullptr)) << "the active item is a solid";
        EXPECT_EQ(DocumentModel::DOM()->mainComp(), nullptr);
        // The composition is made active again so that the missing project file is the only cause
        // left for the second failure.
        loaded.host.project().activeItem = 1;
        QFile::remove(loaded.host.project().path);
        EXPECT_FALSE(DocumentModel::Current()->reload(nullptr, nullptr)) << "no saved project";
        EXPECT_EQ(DocumentModel::DOM()->mainComp(), nullptr);
        EXPECT_EQ(DocumentModel::AssetsBin()->numAssets(), 0);
    });
}

// Changing the kind drops the captured composition, so code that calls init must reload before it
// can export. The tests further down that switch kinds do so.
TEST_F(PluginExportPipeline, InitReplacesTheSettingsAndClearsTheLoadedComposition)
{
    PluginTest::RunInChild([](const QString& temp) {
        Loaded loaded(temp);
        DocumentModel::Current()->init(ZudezodaExtraData::Data(kTemplateSticker));
        EXPECT_EQ(DocumentModel::Current()->templateType(), kTemplateSticker);
        EXPECT_EQ(DocumentModel::DOM()->mainComp(), nullptr);
    });
}

TEST_F(PluginExportPipeline, BothFormatsGoIntoOneFolderWithDistinctDataFilesAndFilesCopiedOnce)
{
    PluginTest::RunInChild([](const QString& temp) {
        Loaded loaded(temp);
        // The export captures the composition afresh, so keys set on these layers survive only if
        // they are carried over by layer id. Ids 11, 12 and 13 give key11, key12 and key13 in both
        // the loaded and the exported order.
        for (BaseLayerModel* layer : DocumentModel::DOM()->mainComp()->layers()) {
            layer->setUIKey(QString("key%1").arg(layer->aeID()));
        }
        ASSERT_TRUE(DocumentModel::Current()->exportDocumentToFolder(loaded.exportFolder, nullptr, 2, false));
        const QJsonObject older = ReadJson(loaded.exportFolder + "/config.json");
        const QJsonObject newer = ReadJson(loaded.exportFolder + "/jx.json");
        EXPECT_EQ(older.value("config_v").toInt(), 2);
        EXPECT_EQ(newer.value("config_v").toInt(), 3);
        EXPECT_EQ(older.value("keys").toArray(), QJsonArray({"key11", "key12", "key13"})) << "UI keys follow by layer id";
        const QString olderData = older.value("data").toString();
        const QString newerData = newer.value("data").toString();
        EXPECT_NE(olderData, newerData) << "one numbering for both passes";
        // Each document's own data name is followed to its file. Different names alone would not
        // show that the older document points at the older pass's data.
        EXPECT_EQ(ReadJson(loaded.exportFolder + "/datas/" + olderData).value("by").toInt(), 1);
        EXPECT_EQ(ReadJson(loaded.exportFolder + "/datas/" + newerData).value("by").toInt(), 2);
        EXPECT_TRUE(QFile::exists(loaded.exportFolder + "/datas/animation.json"));
        EXPECT_EQ(gCalls.animations, 1);
        EXPECT_EQ(gCalls.collected, 1);
        for (const char* folder : {"assets", "ui", "datas"}) {
            EXPECT_TRUE(QDir(loaded.exportFolder + "/" + folder).exists()) << folder;
        }
    });
}

// With one newer document the writer's values arrive unchanged. Format 0 maps them to 0.6 + 0.4p,
// so 0.5 becomes 0.8. Format 2 splits that last part in two: 0.6 + 0.2p for the first document and
// 0.8 + 0.2p for the second, so 0.5 becomes 0.7 and then 0.9.
TEST_F(PluginExportPipeline, ProgressOfEachFormatStaysInItsShare)
{
    PluginTest::RunInChild([](const QString& temp) {
        Loaded loaded(temp);
        const struct {
            int format;
            std::vector<float> writing; // the writer's 0, 0.5 and 1 as the caller sees them
        } cases[] = {
            {1, {0.0f, 0.5f, 1.0f}},
            {7, {0.0f, 0.5f, 1.0f}},
            {0, {0.6f, 0.8f, 1.0f}},
            {2, {0.6f, 0.7f, 0.8f, 0.8f, 0.9f, 1.0f}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.format);
            // The cases share one export folder, so the newer document of the case before must go
            // or the existence check at the end would see the old one.
            QFile::remove(loaded.exportFolder + "/jx.json");
            std::vector<float> seen;
            ASSERT_TRUE(DocumentModel::Current()->exportDocumentToFolder(
                loaded.exportFolder, [&seen](float p) { seen.push_back(p); }, c.format, false));
            ASSERT_GE(seen.size(), c.writing.size());
            // The number of capture values is not fixed, so the writer's values are counted from
            // the back: with 10 values seen in format 2, the first 4 belong to the capture. The
            // assertion above keeps this unsigned subtraction from wrapping around.
            const size_t capture = seen.size() - c.writing.size();
            for (size_t i = 0; i < capture; ++i) {
                EXPECT_GE(seen[i], 0.0f);
                EXPECT_LE(seen[i], 0.6f) << "capture value " << i;
            }
            for (size_t i = 0; i < c.writing.size(); ++i) {
                EXPECT_NEAR(seen[capture + i], c.writing[i], 1e-6) << "writing value " << i;
            }
            // Format 0 is the only case without a newer document; 7 behaves here as 1 does.
            EXPECT_EQ(QFile::exists(loaded.exportFolder + "/jx.json"), c.format != 0);
        }
    });
}

// The assets are still collected once, but the animation document belongs to the newer format and
// is not written.
TEST_F(PluginExportPipeline, OlderFormatAloneWritesNoNewerDocument)
{
    PluginTest::RunInChild([](const QString& temp) {
        Loaded loaded(temp);
        ASSERT_TRUE(DocumentModel::Current()->exportDocumentToFolder(loaded.exportFolder, nullptr, 0, false));
        EXPECT_TRUE(QFile::exists(loaded.exportFolder + "/config.json"));
        EXPECT_FALSE(QFile::exists(loaded.exportFolder + "/jx.json"));
        EXPECT_FALSE(QFile::exists(loaded.exportFolder + "/datas/animation.json"));
        EXPECT_EQ(gCalls.collected, 1);
    });
}

TEST_F(PluginExportPipeline, PreviewWritesOnlyTheNewerDocumentIntoTheEmptiedCache)
{
    PluginTest::RunInChild([](const QString& temp) {
        Loaded loaded(temp);
        ASSERT_TRUE(DocumentModel::Current()->exportDocumentToFolder(loaded.exportFolder, nullptr, 1, false));
        // A file is planted in the cache so that its absence afterwards shows that the preview
        // empties the cache before writing.
        QDir().mkpath(loaded.cache() + "/assets");
        QFile stale(loaded.cache() + "/assets/stale.png");
        stale.open(QIODevice::WriteOnly);
        stale.close();
        // Removed after the earlier export, so that finding it again would mean the preview had
        // written to the export folder.
        QFile::remove(loaded.exportFolder + "/jx.json");
        ASSERT_TRUE(DocumentModel::Current()->exportForPreview(nullptr));
        EXPECT_EQ(ReadJson(loaded.cache() + "/jx.json").value("config_v").toInt(), 3);
        EXPECT_FALSE(QFile::exists(loaded.cache() + "/config.json"));
        EXPECT_FALSE(QFile::exists(loaded.cache() + "/assets/stale.png"));
        EXPECT_TRUE(QFile::exists(loaded.cache() + "/datas/animation.json"));
        EXPECT_FALSE(QFile::exists(loaded.exportFolder + "/jx.json")) << "the export folder is not touched";
    });
}

// An export that fails for any reason leaves the export folder as an earlier export left it, leaves nothing
// beside it, and says why in one line.
TEST_F(PluginExportPipeline, AFailedExportLeavesTheFolderAsItWasAndSaysWhy)
{
    // The name also selects the setup in the chain of branches below, whose last branch takes any
    // name not listed before it. A new case needs a branch of its own, or it would run as the file
    // given for a folder.
    const struct {
        const char* name;
        int format;
        const char* reason; // in part
    } cases[] = {
        {"composition gone", 2, "the main composition is no longer in the project"},
        {"document that does not parse", 1, "the exported jx.json does not parse as JSON"},
        {"read-only folder", 2, "is not writable"},
        {"missing folder", 2, "does not exist"},
        {"a file for a folder", 2, "is not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A child process for each case, because the setups change the host project, the writer
        // switches and the rejected-document handler, and none of these is put back.
        PluginTest::RunInChild([&c](const QString& temp) {
            Loaded loaded(temp);
            QString folder = loaded.exportFolder;
            EarlierExport(folder);
            // Declared outside the branches so that the folder stays read-only through the export,
            // and is released by hand before the contents are read again.
            std::unique_ptr<ReadOnlyFolder> readOnly;
            const std::string name = c.name;
            if (name == "composition gone") {
                // No longer found by its id (the host objects themselves stay valid).
                ASSERT_EQ(loaded.host.project().items.front().id, 1);
                // Item 1 is the main composition. With its id changed to 99 the export's search
                // for id 1 finds nothing, although the model still holds the composition it
                // captured.
                loaded.host.project().items.front().id = 99;
            } else if (name == "document that does not parse") {
                gCalls.broken = true;
            } else if (name == "read-only folder") {
                readOnly.reset(new ReadOnlyFolder(folder));
                // Mode bits do not stop every process; one running as root, for instance, can
                // still write. The case would then test nothing, so it is skipped.
                if (!readOnly->holds()) {
                    GTEST_SKIP() << "no folder can be made read-only here";
                }
            } else if (name == "missing folder") {
                folder = temp + "/missing";
            } else {
                // The earlier export's folder holds notes.txt, a plain file, which serves as the
                // path given for a folder.
                folder = folder + "/notes.txt";
            }
            // Taken after the case's setup and over the whole temporary folder, so that something
            // left beside the export folder shows up as well as a change inside it.
            const std::map<QString, QByteArray> before = Contents(temp);
            int rejected = 0;
            DocumentModel::SetRejectedDocumentHandler([&rejected] { ++rejected; });
            EXPECT_FALSE(DocumentModel::Current()->exportDocumentToFolder(folder, nullptr, c.format, false));
            const QString reason = DocumentModel::Current()->exportError();
            EXPECT_TRUE(reason.contains(c.reason)) << reason.toStdString();
            EXPECT_FALSE(reason.contains('\n'));
            // The handler is meant for documents that fail the parse check. The other four
            // failures must not reach it.
            EXPECT_EQ(rejected, name == "document that does not parse" ? 1 : 0);
            readOnly.reset();
            ::chmod(QFile::encodeName(loaded.exportFolder).constData(), 0755);
            const std::map<QString, QByteArray> after = Contents(temp);
            EXPECT_TRUE(after == before) << "the folder and its parent are as they were";
            // The comparison above only says that something differs; this loop names the entries
            // that are new.
            for (const auto& entry : after) {
                EXPECT_EQ(before.count(entry.first), 1u) << "left behind: " << entry.first.toStdString();
            }
        });
    }
}

// A successful export replaces the entries of the names it writes (and every earlier music file) and keeps the
// designer's other files, also those inside the folders it writes into.
TEST_F(PluginExportPipeline, AnExportReplacesWhatItWritesAndKeepsTheDesignersOtherFiles)
{
    PluginTest::RunInChild([](const QString& temp) {
        Loaded loaded(temp);
        EarlierExport(loaded.exportFolder);
        // Files placed inside assets, datas and ui, the folders the export writes into. An export
        // that swapped those folders whole, and not entry by entry, would lose them.
        const std::map<QString, QByteArray> designers = {{"assets/my-logo.png", "logo"},
            {"assets/brand/mark.png", "mark"}, {"datas/readme.txt", "read me"}, {"ui/cover.png", "cover"}};
        for (const auto& file : designers) {
            WriteFile(loaded.exportFolder + "/" + file.first, file.second);
        }
        // Hidden and system entries are listed too, so that a working folder with a dot name
        // beside the export folder would not go unnoticed.
        const QDir::Filters every = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        const QStringList beside = QDir(temp).entryList(every);
        ASSERT_TRUE(DocumentModel::Current()->exportDocumentToFolder(loaded.exportFolder, nullptr, 2, false))
            << DocumentModel::Current()->exportError().toStdString();
        EXPECT_TRUE(DocumentModel::Current()->exportError().isEmpty());
        const std::map<QString, QByteArray> after = Contents(loaded.exportFolder);
        std::vector<QString> names;
        for (const auto& entry : after) {
            names.push_back(entry.first);
        }
        // The data file names come from the DOM's numbering, so they are read back from the
        // documents and not assumed.
        const QString older = ReadJson(loaded.exportFolder + "/config.json").value("data").toString();
        const QString newer = ReadJson(loaded.exportFolder + "/jx.json").value("data").toString();
        // The earlier export's picture stays too: the export writes no file of its name.
        std::vector<QString> expected = {"assets", "assets/brand", "assets/brand/mark.png", "assets/my-logo.png",
            "assets/old.png", "config.json", "datas", "datas/animation.json", "datas/" + older, "datas/" + newer,
            "datas/readme.txt", "jx.json", "notes.txt", "ui", "ui/cover.png"};
        // The names found come out of a map in key order. The expected list is sorted by the same
        // comparison, because where the two numbered data files fall among the others depends on
        // their names.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        EXPECT_EQ(after.at("notes.txt"), "the designer's");
        for (const auto& file : designers) {
            EXPECT_EQ(after.at(file.first), file.second) << file.first.toStdString();
        }
        EXPECT_EQ(after.at("datas/animation.json"), "{}") << "the earlier animation document is replaced";
        EXPECT_EQ(QDir(temp).entryList(every), beside) << "nothing is left beside the export folder";
    });
}

// Links the export folder holds where the export writes (the main documents, the data folder, the assets
// folder) are replaced by what the export writes; what they point at is not touched.
TEST_F(PluginExportPipeline, LinksInTheExportFolderAreReplacedNeverWrittenThrough)
{
    PluginTest::RunInChild([](const QString& temp) {
        Loaded loaded(temp);
        const QString elsewhere = temp + "/elsewhere";
        // Both main documents link to this one file. A write that followed either link would
        // change its text and show in the comparison of this folder.
        WriteFile(elsewhere + "/document.json", "not the export's");
        WriteFile(elsewhere + "/data/keep.txt", "not the export's");
        QDir().mkpath(elsewhere + "/files");
        const QString out = loaded.exportFolder;
        ASSERT_TRUE(QFile::link(elsewhere + "/document.json", out + "/jx.json"));
        ASSERT_TRUE(QFile::link(elsewhere + "/document.json", out + "/config.json"));
        ASSERT_TRUE(QFile::link(elsewhere + "/data", out + "/datas"));
        ASSERT_TRUE(QFile::link(elsewhere + "/files", out + "/assets"));
        const std::map<QString, QByteArray> before = Contents(elsewhere);
        ASSERT_TRUE(DocumentModel::Current()->exportDocumentToFolder(out, nullptr, 2, false))
            << DocumentModel::Current()->exportError().toStdString();
        EXPECT_TRUE(Contents(elsewhere) == before) << "nothing is written through a link";
        for (const char* name : {"jx.json", "config.json", "datas", "assets"}) {
            EXPECT_FALSE(QFileInfo(out + "/" + name).isSymLink()) << name;
        }
        EXPECT_EQ(ReadJson(out + "/jx.json").value("config_v").toInt(), 3);
        // The data folder was a link too. The file must now be found in a real folder at that
        // place, under the name the new document gives.
        EXPECT_TRUE(QFile::exists(out + "/datas/" + ReadJson(out + "/jx.json").value("data").toString()));
    });
}

// Out of memory while the documents are written: the exception goes to the document model's caller, and the
// headless export catches it and names it; either way the scratch folder goes with it and the export folder is
// as an earlier export left it.
TEST_F(PluginExportPipeline, RunningOutOfMemoryWhileWritingLeavesNothingBehind)
{
    for (const bool headless : {false, true}) {
        SCOPED_TRACE(headless ? "headless export" : "document model");
        PluginTest::RunInChild([headless](const QString& temp) {
            Loaded loaded(temp);
            if (headless) {
                // The plug-in started over the project, as the stand-alone host starts it, with the test's writer.
                AEGP_GlobalRefcon refcon = nullptr;
                // The headless export is expected to run on a started plug-in, so the entry point
                // is called first. The writer is registered again after it, so that the test's
                // writer is in effect whatever the start has installed.
                ASSERT_EQ(EntryPointFunc(loaded.host.pica(), 1, 0, 1, &refcon), A_Err_NONE);
                BaseZudezoda::Register(
                    kTemplateNormal, [](ZudezodaExtraData* data) { return new RecordingWriter(data); });
            }
            EarlierExport(loaded.exportFolder);
            const std::map<QString, QByteArray> before = Contents(loaded.exportFolder);
            const QDir::Filters every = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
            const QStringList beside = QDir(temp).entryList(every);
            // Set only now because Loaded's constructor resets the switches. The snapshots above
            // are taken first, so they show the folder before the failing export.
            gCalls.outOfMemory = true;
            const QByteArray out = loaded.exportFolder.toUtf8();
            if (headless) {
                EXPECT_EQ(ZudezodaExportTemplate("normal", out.constData()), 3);
                EXPECT_STREQ(ZudezodaExportError(), "the export ran out of memory");
            } else {
                // The model does not turn the exception into a false return, so its callers have
                // to expect std::bad_alloc as well as a failed result.
                EXPECT_THROW(DocumentModel::Current()->exportDocumentToFolder(loaded.exportFolder, nullptr, 2, false),
                    std::bad_alloc);
            }
            EXPECT_TRUE(Contents(loaded.exportFolder) == before);
            EXPECT_EQ(QDir(temp).entryList(every), beside) << "nothing is left beside the export folder";
            // The temporary folder's entries show that nothing is left on disk; this shows that
            // the process no longer holds a scratch folder as the current one either.
            EXPECT_TRUE(ExportScratch::Current().isEmpty());
        });
    }
}

// A written document of 20 million numbers is checked under a limit on the address space that its text fits in and
// a reader's copy of its tree does not: the check keeps nothing of the document, and the export writes it whole,
// with nothing left beside the export folder.
TEST_F(PluginExportPipeline, ADocumentWhoseTreeWouldNotFitIsCheckedAndExportedWhole)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // A sanitizer's allocator ends the process when an allocation does not fit, where the C library's returns null:
    // the test runs again in a process of its own whose sanitizer is told to return null too.
    if (std::getenv("NQ_OUT_OF_MEMORY_RUN") == nullptr) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
#if defined(__SANITIZE_ADDRESS__)
        const char* options = "ASAN_OPTIONS";
#else
        const char* options = "TSAN_OPTIONS";
#endif
        // The program starts itself with a filter for just this test. The variable passed along
        // makes the check above fail in the new process, which stops it from starting yet another
        // one.
        const nqtest::ProgramRun run = nqtest::runProgram("/proc/self/exe",
            {std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()}, true,
            {"NQ_OUT_OF_MEMORY_RUN=1", nqtest::withSanitizerOption(options, "allocator_may_return_null=1")});
        EXPECT_EQ(run.status, 0) << run.out;
        // A filter that matches no test also ends with status 0, so the output must say that one
        // test really passed.
        EXPECT_NE(run.out.find("[  PASSED  ] 1 test."), std::string::npos) << run.out;
        return;
    }
#endif
    PluginTest::RunInChild([](const QString& temp) {
        Loaded loaded(temp);
        EarlierExport(loaded.exportFolder);
        const QDir::Filters every = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        const QStringList beside = QDir(temp).entryList(every);
        gCalls.zeros = 20000000;
        QFile statm("/proc/self/statm");
        ASSERT_TRUE(statm.open(QIODevice::ReadOnly));
        // The first field of statm is the size of the process's address space in pages. It is read
        // before the limit is set, because the limit has to count what is already mapped.
        const long long pages = statm.readAll().split(' ').value(0).toLongLong();
        ASSERT_GT(pages, 0);
        rlimit unlimited{};
        ASSERT_EQ(::getrlimit(RLIMIT_AS, &unlimited), 0);
        rlimit limited = unlimited;
        // Leaves 200 MiB, or 209,715,200 bytes, above the present size. About 40 MB of text fits
        // in that, but a tree of 20,000,000 rapidjson values at 16 bytes each needs 320,000,000
        // bytes. Only the soft limit is lowered, as an ordinary process cannot raise a lowered
        // hard limit again.
        limited.rlim_cur = static_cast<rlim_t>(pages * ::sysconf(_SC_PAGESIZE) + (200ll << 20));
        ASSERT_EQ(::setrlimit(RLIMIT_AS, &limited), 0);
        // Starts as true so that an exception is reported once, through the text in thrown, and
        // not a second time as a failed export.
        bool exported = true;
        QString thrown;
        // The exception is caught here so that the old limit is restored on this path too, before
        // the checks and the parse below need memory.
        try {
            exported = DocumentModel::Current()->exportDocumentToFolder(loaded.exportFolder, nullptr, 1, false);
        } catch (const std::bad_alloc&) {
            thrown = "std::bad_alloc";
        }
        ASSERT_EQ(::setrlimit(RLIMIT_AS, &unlimited), 0);
        EXPECT_EQ(thrown, "") << "the exception reached the document model's caller";
        EXPECT_TRUE(exported) << DocumentModel::Current()->exportError().toStdString();
        QFile written(loaded.exportFolder + "/jx.json");
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // This parse builds the whole tree that must not fit during the export, so it can only run
        // after the limit is lifted.
        const QJsonObject document = QJsonDocument::fromJson(written.readAll()).object();
        EXPECT_EQ(document.value("zeros").toArray().size(), gCalls.zeros) << "the document is whole";
        EXPECT_EQ(QDir(temp).entryList(every), beside) << "nothing is left beside the export folder";
        EXPECT_TRUE(ExportScratch::Current().isEmpty());
    });
}

TEST_F(PluginExportPipeline, KindWithoutAWriterOrDocumentThatDoesNotParseIsReported)
{
    PluginTest::RunInChild([](const QString& temp) {
        Loaded loaded(temp);
        int rejected = 0;
        DocumentModel::SetRejectedDocumentHandler([&rejected] { ++rejected; });
        // A good export runs first to show that the handler stays quiet for it. The single call
        // counted later then belongs to the broken document.
        EXPECT_TRUE(DocumentModel::Current()->exportDocumentToFolder(loaded.exportFolder, nullptr, 1, false));
        EXPECT_EQ(rejected, 0) << "a complete document parses";
        gCalls.broken = true;
        EXPECT_FALSE(DocumentModel::Current()->exportDocumentToFolder(loaded.exportFolder, nullptr, 1, false))
            << "a document that does not parse fails the export";
        EXPECT_EQ(rejected, 1);

        // A null factory stands for a missing writer. Init and reload still work for such a kind;
        // only the export fails, and its message gives the kind's number, 256 for the camera.
        BaseZudezoda::Register(kTemplateCamera, nullptr); // the camera kind left without a writer
        DocumentModel::Current()->init(ZudezodaExtraData::Data(kTemplateCamera));
        ASSERT_TRUE(DocumentModel::Current()->reload(nullptr, nullptr));
        EXPECT_FALSE(DocumentModel::Current()->exportDOM(DocumentModel::DOM(), nullptr, false, true));
        EXPECT_FALSE(DocumentModel::Current()->exportDocumentToFolder(loaded.exportFolder, nullptr, 1, false));
        EXPECT_EQ(DocumentModel::Current()->exportError().toStdString(), "template kind 256 has no exporter");
    });
}

// The member names of a JSON object, in the order they are written, and the last member's value as compact text.
std::vector<std::string> KeysInOrder(const QString& path, std::string* lastValue = nullptr)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray text = file.readAll();
    rapidjson::Document document;
    document.Parse(text.constData(), text.size());
    std::vector<std::string> keys;
    // On a parse error or another kind of root the failure is recorded, the list comes back empty
    // and lastValue keeps what it held.
    if (document.HasParseError() || !document.IsObject()) {
        ADD_FAILURE() << path.toStdString() << " is no JSON object";
        return keys;
    }
    // Read with rapidjson because it keeps members in the order of the text. QJsonObject sorts its
    // keys, so the order under test would be lost.
    for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it) {
        keys.push_back(it->name.GetString());
    }
    // An object without members has no last one, and stepping back from its end would leave the
    // array, so the count is checked first.
    if (lastValue && document.MemberCount() > 0) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        (document.MemberEnd() - 1)->value.Accept(writer);
        *lastValue = buffer.GetString();
    }
    return keys;
}

TEST_F(PluginExportPipeline, EachKindsWriterPutsTheKeysInItsOrder)
{
    PluginTest::RunInChild([](const QString& temp) {
        // The sixteen keys that all four kinds write first, in this order. A kind's own list
        // follows, which makes 19 keys for normal and filter and 20 for sticker and camera.
        const std::vector<std::string> common = {"settings", "description", "config_v", "version", "uuid", "size",
            "duration", "fps", "type", "tags", "minimal_core_version", "zudezoda_version", "ae_version",
            "os_version", "main", "ui_version"};
        // No asset is editable: "ui_group" is empty.
        const struct {
            TemplateType kind;
            std::vector<std::string> rest;
            const char* last; // the last member's value
        } cases[] = {
            {kTemplateNormal, {"comps", "assets", "ui_group"}, "[]"},
            {kTemplateFilter, {"comps", "assets", "ui_group"}, "[]"},
            {kTemplateSticker, {"assets", "comps", "ui_group", "sticker"},
                R"({"absolute":false,"anchor":5,"position":[50.0,50.0],"loop_type":1,"start_time":0,"end_time":0,)"
                R"("loop_num":10,"loop":true,"interval":0})"},
            {kTemplateCamera, {"assets", "comps", "ui_group", "camera"},
                R"({"filling":0,"loop_type":1,"start_time":0,"end_time":0,"loop_num":10,"loop":true,"camera_Key":"",)"
                R"("interval":0})"},
        };
        Loaded loaded(temp);
        AEGP_GlobalRefcon refcon = nullptr;
        ASSERT_EQ(EntryPointFunc(loaded.host.pica(), 1, 0, 1, &refcon), A_Err_NONE);
        // The normal kind's own writer in place of the test's.
        BaseZudezoda::Register(
            kTemplateNormal, [](ZudezodaExtraData* data) { return new NormalTemplateZudezoda(data); });
        for (const auto& c : cases) {
            SCOPED_TRACE(c.kind);
            // Init drops the composition captured for the previous kind, so the reload has to be
            // repeated in each round. The rounds share one export folder, where each export
            // replaces the documents of the one before.
            DocumentModel::Current()->init(ZudezodaExtraData::Data(c.kind));
            ASSERT_TRUE(DocumentModel::Current()->reload(nullptr, nullptr));
            ASSERT_TRUE(DocumentModel::Current()->exportDocumentToFolder(loaded.exportFolder, nullptr, 2, false));
            std::string last;
            const std::vector<std::string> keys = KeysInOrder(loaded.exportFolder + "/jx.json", &last);
            std::vector<std::string> expected = common;
            expected.insert(expected.end(), c.rest.begin(), c.rest.end());
            EXPECT_EQ(keys, expected);
            EXPECT_EQ(last, c.last);
            const QJsonObject newer = ReadJson(loaded.exportFolder + "/jx.json");
            const QJsonObject older = ReadJson(loaded.exportFolder + "/config.json");
            EXPECT_EQ(newer.value("config_v").toInt(), 3);
            EXPECT_EQ(older.value("config_v").toInt(), 2);
            EXPECT_EQ(newer.value("type").toInt(), c.kind);
            EXPECT_EQ(newer.value("fps").toInt(), 25);
            EXPECT_EQ(newer.value("duration").toInt(), 100);
            EXPECT_EQ(newer.value("size").toArray(), QJsonArray({320, 240}));
            // The usual text form of a UUID: 32 hexadecimal digits and 4 hyphens.
            EXPECT_EQ(newer.value("uuid").toString().size(), 36);
            EXPECT_NE(newer.value("uuid"), older.value("uuid")) << "a new identifier for every document";
            EXPECT_EQ(newer.value("zudezoda_version").toString(), "3.6.4.release");
            EXPECT_EQ(newer.value("minimal_core_version").toString(), "3.0.0");
            EXPECT_EQ(older.value("minimal_core_version").toString(), "2.0.0");
            EXPECT_EQ(newer.value("description").toString(), "Main");
            EXPECT_EQ(newer.value("tags").toArray(), QJsonArray());
            const QJsonArray assets = newer.value("assets").toArray();
            EXPECT_EQ(assets.size(), 3);
            // Counts the pictures checked. Without it the loop would also pass if no asset had a
            // .png name and no file was ever looked for.
            int copied = 0;
            for (const QJsonValue& asset : assets) {
                const QString name = asset.toObject().value("name").toString();
                if (name.endsWith(".png")) {
                    EXPECT_TRUE(QFile::exists(loaded.exportFolder + "/assets/" + name)) << name.toStdString();
                    ++copied;
                }
            }
            EXPECT_EQ(copied, 1);
            EXPECT_EQ(newer.value("comps").toArray().size(), 1);
            QFile animation(loaded.exportFolder + "/datas/animation.json");
            ASSERT_TRUE(animation.open(QIODevice::ReadOnly));
            // The plug-in's own writers produce an array here, unlike the test's writer with its
            // empty object.
            EXPECT_TRUE(QJsonDocument::fromJson(animation.readAll()).isArray());
        }
    });
}

} // namespace

namespace {

TEST(PluginHostToolExport, WritesATemplateFolderOfEachKindAndFailsForAnUnknownKind)
{
    PluginTest::RunInChild([](const QString& temp) {
        // The offscreen platform lets the tool run without a display, and the data path that does
        // not exist keeps it from picking up shared data installed on the machine. Paths stand in
        // single quotes, so they must not contain one themselves.
        const std::string tool = "QT_QPA_PLATFORM=offscreen XDG_DATA_DIRS=/nonexistent '"
            + std::string(NQ_ZUDEZODA_HOST_TOOL) + "' '" + kFixtures.toStdString() + "/export_pipeline.json'";
        const struct {
            const char* kind;
            int type;
            const char* first; // of "assets" and "comps"
        } cases[] = {
            {"normal", 1, "comps"}, {"filter", 4, "comps"}, {"sticker", 128, "assets"}, {"camera", 256, "assets"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.kind);
            // The folder is not made here, so the tool has to provide it; the document model
            // itself refuses a folder that does not exist.
            const QString out = temp + "/" + c.kind;
            std::string output;
            ASSERT_EQ(PluginTest::RunCommand(tool + " --export " + c.kind + " '" + out.toStdString() + "' 2>&1", &output), 0)
                << output;
            const QJsonObject document = ReadJson(out + "/jx.json");
            EXPECT_EQ(document.value("type").toInt(), c.type);
            EXPECT_EQ(ReadJson(out + "/config.json").value("config_v").toInt(), 2);
            const std::vector<std::string> keys = KeysInOrder(out + "/jx.json");
            const auto comps = std::find(keys.begin(), keys.end(), "comps");
            const auto assets = std::find(keys.begin(), keys.end(), "assets");
            // Both keys must be present before their positions are compared, since a missing one
            // would count as coming last and could still give the expected answer.
            ASSERT_TRUE(comps != keys.end() && assets != keys.end());
            EXPECT_EQ(comps < assets ? "comps" : "assets", std::string(c.first));
        }
        // The tool works on the fixture file where it lies, so a cache placed beside the project
        // would end up in the test data.
        EXPECT_FALSE(QDir(kFixtures + "/.jx").exists()) << "no cache beside the fixture";
        std::string output;
        // The host tool's status for a failed export (a sanitizer's report has a status of its own).
        EXPECT_EQ(PluginTest::RunCommand(tool + " --export poster '" + (temp + "/x").toStdString() + "' 2>&1", &output), 5);
        EXPECT_NE(output.find("the export failed (1)"), std::string::npos) << output;
    });
}

// The stand-alone host reads and writes names in the file system's encoding: a folder or fixture name that the
// encoding cannot hold (the byte 0xff is no UTF-8) is refused by name, and nothing is written under another name.
TEST(PluginHostToolExport, ANameTheFileSystemsEncodingCannotHoldIsRefused)
{
    PluginTest::RunInChild([](const QString& temp) {
        const QByteArray folder = QFile::encodeName(temp);
        // The space after \xff ends the escape. Written together with "dir", the d would be read
        // as one more hexadecimal digit and the byte would be a different one.
        const QByteArray odd = folder + "/in\xff dir";
        // This folder and the file in it are made with the C library's calls on raw bytes, because
        // a QString cannot carry the byte 0xff through to the file system.
        ASSERT_EQ(::mkdir(odd.constData(), 0755), 0);
        QFile source(kFixtures + "/export_pipeline.json");
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray fixture = source.readAll();
        const QByteArray oddFixture = odd + "/project.json";
        FILE* written = std::fopen(oddFixture.constData(), "wb");
        ASSERT_NE(written, nullptr);
        ASSERT_EQ(std::fwrite(fixture.constData(), 1, static_cast<size_t>(fixture.size()), written),
            static_cast<size_t>(fixture.size()));
        std::fclose(written);
        const QDir::Filters every = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        // Listed after the odd folder is made, so that this folder is in both lists and only
        // something the tool makes would differ.
        const QStringList before = QDir(temp).entryList(every);
        const struct {
            const char* name;
            QByteArray fixture, out;
        } cases[] = {
            {"export folder", QFile::encodeName(kFixtures + "/export_pipeline.json"), folder + "/out\xff dir"},
            {"fixture", oddFixture, folder + "/out"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            std::string output;
            // The order of the redirections matters: standard error goes to the captured output
            // first, and only then is standard output dropped, so the message must come on
            // standard error.
            const int status = PluginTest::RunCommand("QT_QPA_PLATFORM=offscreen XDG_DATA_DIRS=/nonexistent '"
                    + std::string(NQ_ZUDEZODA_HOST_TOOL) + "' '" + c.fixture.toStdString() + "' --export normal '"
                    + c.out.toStdString() + "' 2>&1 >/dev/null",
                &output);
            // Status 2 marks a refused name and differs from the 5 of a failed export, so the tool
            // must have stopped before exporting.
            EXPECT_EQ(status, 2) << output;
            EXPECT_NE(output.find("is not valid in the file system's encoding"), std::string::npos) << output;
            EXPECT_EQ(QDir(temp).entryList(every), before) << "nothing is made";
        }
        // Qt cannot name the folder to remove it with the child's temporary folder.
        EXPECT_EQ(::unlink(oddFixture.constData()), 0);
        // rmdir only removes an empty folder. Its success after project.json is gone also shows
        // that the tool left nothing beside the odd fixture.
        EXPECT_EQ(::rmdir(odd.constData()), 0);
    });
}

} // namespace
