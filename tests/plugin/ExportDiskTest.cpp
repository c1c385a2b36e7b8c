// Exports of the stand-alone host onto small file systems of their own (a tmpfs each test mounts and fills): on
// a filling disk an export either leaves whole documents or fails naming the system's reason with the earlier
// export in place, an output folder that is a mount point takes an export, and a project on a full disk fails
// the export instead of shipping an empty picture. The mounts need root, as the tests and CI run.
#include <algorithm>
#include <map>
#include <string>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "PluginTestSupport.h"
#include "SmallDisk.h"

using PluginTest::Contents;
using PluginTest::ExportFixture;
using PluginTest::SmallDisk;
using PluginTest::ToolRun;

namespace {

const QString kTitleCard = QString(NQ_SOURCE_DIR) + "/examples/host_project/title_card.json";

// The size of every file below folder, by its path inside it.
std::map<QString, qint64> FileSizes(const QString& folder)
{
    std::map<QString, qint64> sizes;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        sizes[QDir(folder).relativeFilePath(path)] = QFileInfo(path).size();
    }
    return sizes;
}

// The files below folder named *.json that do not parse.
QStringList BrokenDocuments(const QString& folder)
{
    QStringList broken;
    QDirIterator it(folder, {"*.json"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QJsonParseError error;
        if (!file.open(QIODevice::ReadOnly) || (QJsonDocument::fromJson(file.readAll(), &error), error.error)) {
            broken << QDir(folder).relativeFilePath(file.fileName());
        }
    }
    return broken;
}

// Scratch folders of an export left beside out or inside it.
QStringList ScratchLeft(const QString& out)
{
    const QDir::Filters every = QDir::AllEntries | QDir::Hidden | QDir::System;
    QStringList left
        = QDir(QFileInfo(out).absolutePath()).entryList({"." + QFileInfo(out).fileName() + ".export-*"}, every);
    left << QDir(out).entryList({".export-*"}, every);
    return left;
}

void ExpectOneLineNaming(const ToolRun& run, const char* reason)
{
    EXPECT_EQ(run.status, 5) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_NE(run.errors.find(reason), std::string::npos) << run.errors;
}

} // namespace

// The title card is exported again and again onto a 400 KiB disk that holds an earlier export and is filled to
// leave from more than the export's files take down to nothing, a page less each time; the output folder lies on the
// disk or is the disk's mount point. Each export either exits 0 with every file of the size an export on a
// roomy disk gives and every document whole, or exits 5 naming the system's reason with the folder as it was.
TEST(PluginExportOnASmallDisk, AFillingDiskLeavesWholeDocumentsOrTheEarlierExportAndSaysWhy)
{
    PluginTest::RunInChild([](const QString& temp) {
        QString why;
        ASSERT_TRUE(PluginTest::PrivateMounts(&why)) << why.toStdString();
        const ToolRun reference = ExportFixture(temp, "reference", kTitleCard, temp + "/reference");
        ASSERT_EQ(reference.status, 0) << reference.errors;
        const std::map<QString, qint64> written = FileSizes(temp + "/reference");
        // The room the export's files take on a disk of 4 KiB pages.
        long long bytes = 0;
        for (const auto& file : written) {
            bytes += (file.second + 4095) / 4096 * 4096;
        }
        ASSERT_GT(bytes, 0);
        for (const bool mountPoint : {false, true}) {
            SCOPED_TRACE(mountPoint ? "the output folder is the disk" : "the output folder is on the disk");
            SmallDisk disk(temp + (mountPoint ? "/point" : "/disk"), 400 << 10);
            ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
            const QString out = mountPoint ? disk.path() : disk.path() + "/out";
            const QString fill = disk.path() + "/fill";
            const ToolRun earlier = ExportFixture(temp, "earlier", kTitleCard, out);
            ASSERT_EQ(earlier.status, 0) << earlier.errors;
            PluginTest::WriteFile(out + "/notes.txt", "the designer's");
            int whole = 0;
            int refused = 0;
            for (long long room = bytes + (16 << 10); room >= 0; room -= 4096) {
                SCOPED_TRACE(room);
                ASSERT_TRUE(disk.leaveFree(fill, room)) << disk.error().toStdString();
                const std::map<QString, QByteArray> before = Contents(out);
                const ToolRun run = ExportFixture(temp, "filling", kTitleCard, out);
                if (run.status == 0) {
                    ++whole;
                    const std::map<QString, qint64> sizes = FileSizes(out);
                    for (const auto& file : written) {
                        EXPECT_EQ(sizes.count(file.first) ? sizes.at(file.first) : -1, file.second)
                            << file.first.toStdString();
                    }
                    EXPECT_EQ(BrokenDocuments(out), QStringList());
                    EXPECT_EQ(Contents(out).at("notes.txt"), "the designer's");
                } else {
                    ++refused;
                    ExpectOneLineNaming(run, "No space left on device");
                    EXPECT_TRUE(Contents(out) == before) << "the earlier export is as it was";
                }
                EXPECT_EQ(ScratchLeft(out), QStringList());
                EXPECT_EQ(run.leftInTemp, QStringList());
            }
            EXPECT_GT(whole, 0);
            EXPECT_GT(refused, 0);
        }
    });
}

// An output folder that is a mount point (the disk's own root) takes an export, and the designer's files there,
// also inside the folders the export writes into, stay.
TEST(PluginExportOnASmallDisk, AnOutputFolderThatIsAMountPointTakesTheExportAndKeepsTheDesignersFiles)
{
    PluginTest::RunInChild([](const QString& temp) {
        QString why;
        ASSERT_TRUE(PluginTest::PrivateMounts(&why)) << why.toStdString();
        SmallDisk disk(temp + "/out", 4 << 20);
        ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
        const std::map<QString, QByteArray> designers = {{"notes.txt", "notes"}, {"assets/my-logo.png", "logo"},
            {"datas/readme.txt", "read me"}, {"ui/cover.png", "cover"}};
        for (const auto& file : designers) {
            PluginTest::WriteFile(disk.path() + "/" + file.first, file.second);
        }
        for (const char* run : {"first", "second"}) {
            SCOPED_TRACE(run);
            const ToolRun exported = ExportFixture(temp, run, kTitleCard, disk.path());
            EXPECT_EQ(exported.status, 0) << exported.errors;
            EXPECT_TRUE(QFile::exists(disk.path() + "/jx.json"));
            EXPECT_TRUE(QFile::exists(disk.path() + "/config.json"));
            EXPECT_EQ(BrokenDocuments(disk.path()), QStringList());
            const std::map<QString, QByteArray> after = Contents(disk.path());
            for (const auto& file : designers) {
                EXPECT_EQ(after.count(file.first) ? after.at(file.first) : "(gone)", file.second)
                    << file.first.toStdString();
            }
            EXPECT_EQ(ScratchLeft(disk.path()), QStringList());
        }
    });
}

// The project (and the plug-in's cache beside it) on a disk with room for the project file only: the title's
// picture cannot be written, and the export fails naming it instead of shipping an empty file.
TEST(PluginExportOnASmallDisk, AProjectOnAFullDiskFailsTheExportNamingThePictureItCouldNotWrite)
{
    PluginTest::RunInChild([](const QString& temp) {
        QString why;
        ASSERT_TRUE(PluginTest::PrivateMounts(&why)) << why.toStdString();
        // The tool keeps the project in its temporary folder, temp/<name>-tmp.
        SmallDisk disk(temp + "/full-tmp", 1 << 20);
        ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
        const qint64 project = QFileInfo(kTitleCard).size();
        ASSERT_TRUE(disk.leaveFree(disk.path() + "/fill", (project + 4095) / 4096 * 4096))
            << disk.error().toStdString();
        const QString out = temp + "/out";
        PluginTest::EarlierExport(out);
        const std::map<QString, QByteArray> before = Contents(out);
        const ToolRun run = ExportFixture(temp, "full", kTitleCard, out);
        ExpectOneLineNaming(run, "No space left on device");
        EXPECT_NE(run.errors.find("title"), std::string::npos) << run.errors;
        EXPECT_TRUE(Contents(out) == before) << "the earlier export is as it was";
        EXPECT_EQ(ScratchLeft(out), QStringList());
        EXPECT_EQ(run.leftInTemp, QStringList{"fill"});
    });
}
