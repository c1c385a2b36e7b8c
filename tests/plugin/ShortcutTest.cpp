// Entry of the menu-command shortcut into the host's shortcut files.
#include <sys/resource.h>

#include <csignal>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "Helper/RegisterShortcut.h"
#include "PluginTestSupport.h"

using NQVideoEngine::Fennick::RegisterShortcut;
using PluginTest::RunInChild;

namespace {

QString ShortcutFolder(const QString& version)
{
    return QDir::homePath() + "/Library/Preferences/Adobe/After Effects/" + version + "/aeks";
}

QString Write(const QString& file, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(content);
    return file;
}

QByteArray Read(const QString& file)
{
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    return in.readAll();
}

} // namespace

TEST(PluginShortcut, FindsTextFilesOfEveryVersionFolderWithShortcuts)
{
    RunInChild([](const QString&) {
        const QString a = Write(ShortcutFolder("23.0") + "/Shortcuts.txt", "x");
        const QString b = Write(ShortcutFolder("24.0") + "/Mine.txt", "x");
        Write(ShortcutFolder("24.0") + "/notes.md", "x");
        QDir().mkpath(QDir::homePath() + "/Library/Preferences/Adobe/After Effects/25.0");
        EXPECT_EQ(RegisterShortcut::getAEShortTxtFile(), (QStringList{a, b}));
    });
}

TEST(PluginShortcut, EntryReplacesOldBindingOfTheKeyAndKeepsOtherBindings)
{
    RunInChild([](const QString&) {
        struct Case {
            const char* name;
            QByteArray before;
            QByteArray after;
        };
        const Case cases[] = {
            {"with the header",
                "[\"Main\"]\n\t\"Open\" = \"(Cmd+O)\"\n\t\"Other\" = \"(Cmd+K)\"\n[\"NIMCmd\"]\n\t\"Keep\" = "
                "\"(Opt+Cmd+K)\"\n"
                "\t\"DO Vezuderu\" = \"(Cmd+J)\"\n",
                "[\"Main\"]\n\t\"Open\" = \"(Cmd+O)\"\n[\"NIMCmd\"]\n\n\t\"DO Vezuderu\" = \"(Cmd+K)\"\n"
                "\t\"Keep\" = \"(Opt+Cmd+K)\"\n"},
            {"without the header", "[\"Main\"]\n\t\"Open\" = \"(Cmd+O)\"\n\t\"Other\" = \"(Cmd+K)\"\n",
                "[\"Main\"]\n\t\"Open\" = \"(Cmd+O)\"\n\n[\"NIMCmd\"]\n\t\"DO Vezuderu\" = \"(Cmd+K)\"\n"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const QString file = Write(ShortcutFolder("24.0") + "/Shortcuts.txt", c.before);
            ASSERT_TRUE(RegisterShortcut::writerAEShort(file));
            EXPECT_EQ(Read(file), c.after);
        }
        EXPECT_FALSE(RegisterShortcut::writerAEShort(ShortcutFolder("24.0") + "/missing.txt"));
        EXPECT_FALSE(QFileInfo::exists(ShortcutFolder("24.0") + "/missing.txt"));
    });
}

// The old file stays whole when the new content cannot be written (here: a file-size limit below the new
// content's size).
TEST(PluginShortcut, FailedWriteKeepsTheOldFile)
{
    RunInChild([](const QString&) {
        const QByteArray before = "[\"NIMCmd\"]\n\t\"Other\" = \"(Cmd+K)\"\n";
        const QString file = Write(ShortcutFolder("24.0") + "/Shortcuts.txt", before);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        EXPECT_FALSE(RegisterShortcut::writerAEShort(file));
        EXPECT_EQ(Read(file), before);
        EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), QStringList{"Shortcuts.txt"})
            << "no temporary file is left";
    });
}

TEST(PluginShortcut, LinesInGbkAreDecoded)
{
    const QByteArray gbk("\xc9\xe8\xd6\xc3", 4); // "设置" in GBK, invalid as UTF-8
    EXPECT_EQ(RegisterShortcut::GetCorrectUnicode(gbk), QString::fromUtf8("设置"));
    EXPECT_EQ(RegisterShortcut::GetCorrectUnicode(QByteArray("\xe8\xae\xbe\xe7\xbd\xae")), QString::fromUtf8("设置"));
}
