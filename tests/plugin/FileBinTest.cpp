// The folders of an export: the side folders of the saved project, the template folder's sub-folders, data
// files, asset, decoration and music copies, and clearing the cache.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Helper/CacheUtils.h"
#include "Model/DOM.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class PluginFileBin : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        root = QDir(temp.path());
        ASSERT_TRUE(root.mkpath("project") && root.mkpath("out") && root.mkpath("media"));
        projectFile = root.filePath("project/project.aep");
        ASSERT_TRUE(WriteFile(projectFile, "project"));
        host.project().path = projectFile;
    }

    bool initForProject()
    {
        return bin.initForCurrentProject([this] { return DOM::ProjectRootFolder(host.pica()); });
    }

    QString media(const QString& name, const QByteArray& bytes)
    {
        const QString path = root.filePath("media/" + name);
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }

    QTemporaryDir temp;
    QDir root;
    QString projectFile;
    FakeHost host;
    FileBin bin;
};

} // namespace

TEST_F(PluginFileBin, SideFoldersAreCreatedBesideTheSavedProjectAndKeepTheirContents)
{
    ASSERT_TRUE(initForProject());
    const QString project = root.filePath("project");
    EXPECT_EQ(bin.getCacheFolder(), project + "/.jx");
    EXPECT_EQ(bin.getDecorationFolder(), project + "/_deco");
    EXPECT_TRUE(QFileInfo(project + "/.jx/datas").isDir());
    EXPECT_TRUE(QFileInfo(project + "/_deco").isDir());
    ASSERT_TRUE(WriteFile(project + "/.jx/datas/keep.json", "{}"));
    ASSERT_TRUE(WriteFile(project + "/_deco/keep.png", "png"));
    ASSERT_TRUE(initForProject());
    EXPECT_TRUE(QFile::exists(project + "/.jx/datas/keep.json"));
    EXPECT_TRUE(QFile::exists(project + "/_deco/keep.png"));
}

TEST_F(PluginFileBin, UnsavedProjectIsSavedFirstOrFails)
{
    host.project().path.clear();
    EXPECT_FALSE(initForProject());
    EXPECT_EQ(bin.getCacheFolder(), QString());
    EXPECT_EQ(bin.configPath(2, true), QString());

    int prompts = 0;
    EXPECT_TRUE(bin.initForCurrentProject([this] { return DOM::ProjectRootFolder(host.pica()); },
        [&] {
            ++prompts;
            host.project().path = projectFile;
        }));
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(bin.getCacheFolder(), root.filePath("project/.jx"));
}

TEST_F(PluginFileBin, MainDocumentPathsByTypeAndPreview)
{
    ASSERT_TRUE(initForProject());
    EXPECT_EQ(bin.configPath(2, false), QString()) << "no export prepared";
    ASSERT_TRUE(bin.prepareForExport(root.filePath("out")));
    for (const char* folder : {"assets", "ui", "datas"}) {
        EXPECT_TRUE(QFileInfo(root.filePath("out/") + folder).isDir()) << folder;
    }
    struct Case {
        int type;
        bool preview;
        QString path;
    };
    const Case cases[] = {
        {1, false, root.filePath("out/config.json")},
        {2, false, root.filePath("out/jx.json")},
        {2, true, root.filePath("project/.jx/jx.json")},
        {1, true, root.filePath("project/.jx/config.json")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bin.configPath(c.type, c.preview), c.path) << c.type << " " << c.preview;
    }
    EXPECT_EQ(bin.getUIAssetFile("u.png"), root.filePath("out/ui/u.png"));
}

TEST_F(PluginFileBin, DataFilesGoToTheCacheOrTheExportFolder)
{
    ASSERT_TRUE(initForProject());
    EXPECT_FALSE(bin.writeDataFile("{}", "data0.json", false)) << "no export prepared";
    ASSERT_TRUE(bin.prepareForExport(root.filePath("out")));
    EXPECT_TRUE(bin.writeDataFile("{\"a\":1}", "data0.json", true));
    EXPECT_TRUE(bin.writeDataFile("{}", "data0.json", false));
    EXPECT_EQ(ReadFile(root.filePath("project/.jx/datas/data0.json")), "{\"a\":1}");
    EXPECT_EQ(ReadFile(root.filePath("out/datas/data0.json")), "{}");
    EXPECT_TRUE(bin.writeDataFile("[]", "data0.json", true));
    EXPECT_EQ(ReadFile(root.filePath("project/.jx/datas/data0.json")), "[]") << "truncated";
}

TEST_F(PluginFileBin, SequenceCopiesAreNumberedOverEveryEntry)
{
    ASSERT_TRUE(bin.prepareForExport(root.filePath("out")));
    bin.copyAssetFiles({media("f1.png", "one"), QString(), media("f3.png", "three")}, "seq");
    const QDir assets(root.filePath("out/assets"));
    EXPECT_EQ(assets.entryList(QDir::Files), QStringList({"seq_0.png", "seq_2.png"}));
    EXPECT_EQ(ReadFile(assets.filePath("seq_2.png")), "three");
}

TEST_F(PluginFileBin, CopiesReplaceFilesOfTheSameName)
{
    ASSERT_TRUE(initForProject());
    ASSERT_TRUE(bin.prepareForExport(root.filePath("out")));
    const QString first = media("a.png", "first");
    const QString second = media("b.png", "second");
    EXPECT_TRUE(bin.copyAssetFile(first, "x.png"));
    EXPECT_TRUE(bin.copyAssetFile(second, "x.png"));
    EXPECT_EQ(ReadFile(root.filePath("out/assets/x.png")), "second");
    EXPECT_TRUE(bin.copyUIAssetFile(first, "u.png"));
    EXPECT_EQ(ReadFile(root.filePath("out/ui/u.png")), "first");
    EXPECT_TRUE(bin.copyDecorationFile(second, "d.png"));
    EXPECT_EQ(ReadFile(root.filePath("project/_deco/d.png")), "second");
    EXPECT_FALSE(bin.copyAssetFile(root.filePath("media/missing.png"), "m.png"));
}

TEST_F(PluginFileBin, CopyFileToPathTreatsSlashFormsAsOnePath)
{
    EXPECT_TRUE(FileBin::CopyFileToPath("C:\\x\\a.png", "C:/x/a.png", true));
    EXPECT_FALSE(QFile::exists("C:/x/a.png"));

    const QString source = media("s.png", "new");
    const QString target = media("t.png", "old");
    EXPECT_FALSE(FileBin::CopyFileToPath(source, target, false)) << "a copy onto an existing file fails";
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_TRUE(FileBin::CopyFileToPath(QString(source).replace('/', '\\'), target, true));
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_FALSE(FileBin::CopyFileToPath(root.filePath("media/none.png"), target, true));
    EXPECT_EQ(ReadFile(target), "new");
}

TEST_F(PluginFileBin, EveryEarlierMusicFileIsReplaced)
{
    ASSERT_TRUE(bin.prepareForExport(root.filePath("out")));
    const QDir out(root.filePath("out"));
    ASSERT_TRUE(bin.exportAudioFile(media("song.mp3", "mp3")));
    EXPECT_EQ(out.entryList({"music.*"}, QDir::Files), QStringList({"music.mp3"}));
    ASSERT_TRUE(bin.exportAudioFile(media("song.wav", "wav 1")));
    EXPECT_EQ(out.entryList({"music.*"}, QDir::Files), QStringList({"music.wav"}));
    ASSERT_TRUE(bin.exportAudioFile(media("other.wav", "wav 2")));
    EXPECT_EQ(ReadFile(out.filePath("music.wav")), "wav 2");
    EXPECT_TRUE(bin.exportAudioFile(QString())) << "no music: the old one is only removed";
    EXPECT_TRUE(out.entryList({"music.*"}, QDir::Files).isEmpty());
}

TEST_F(PluginFileBin, MissingExportFolderFailsInsteadOfWritingIntoTheLastOne)
{
    ASSERT_TRUE(bin.prepareForExport(root.filePath("out")));
    EXPECT_FALSE(bin.prepareForExport(root.filePath("gone")));
    EXPECT_EQ(bin.configPath(2, false), QString());
    EXPECT_EQ(bin.getUIAssetFile("u.png"), QString());
    EXPECT_FALSE(bin.copyAssetFile(media("a.png", "a"), "a.png"));
    EXPECT_FALSE(bin.writeDataFile("{}", "data0.json", false));
    EXPECT_FALSE(bin.exportAudioFile(media("song.mp3", "mp3")));
    const QDir out(root.filePath("out"));
    EXPECT_TRUE(QDir(out.filePath("assets")).isEmpty());
    EXPECT_TRUE(QDir(out.filePath("datas")).isEmpty());
    EXPECT_TRUE(out.entryList(QDir::Files).isEmpty());
}

TEST_F(PluginFileBin, ClearingThePreviewCacheKeepsTheMainFile)
{
    ASSERT_TRUE(initForProject());
    const QString cache = bin.getCacheFolder();
    ASSERT_TRUE(bin.prepareForExport(cache));
    ASSERT_TRUE(WriteFile(bin.configPath(2, true), "{}"));
    ASSERT_TRUE(bin.copyAssetFile(media("a.png", "a"), "a.png"));
    ASSERT_TRUE(bin.writeDataFile("{}", "data0.json", true));
    bin.clearPreviewCache();
    EXPECT_TRUE(QFile::exists(cache + "/jx.json"));
    for (const char* folder : {"assets", "ui", "datas"}) {
        EXPECT_FALSE(QFileInfo(cache + "/" + folder).exists()) << folder;
    }
    bin.clearCache();
    EXPECT_FALSE(QFileInfo(cache).exists());
    EXPECT_EQ(bin.getCacheFolder(), cache) << "the handles keep their paths";
    EXPECT_TRUE(QFile::exists(projectFile));
}
