// How the stand-alone host's export ends when memory runs out or no display is there, and the removal of scratch
// folders that needs no memory.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "Helper/TreeRemoval.h"
#include "PluginTestSupport.h"
#include "support/LimitedRun.h"

using PluginTest::ToolRun;

namespace {

// The designer-edit project with the photo's position keyed 100,000 times, written to temp/keys.json.
QString ManyKeysProject(const QString& temp)
{
    QJsonObject project = PluginTest::ProjectWithEditData(QString());
    QJsonArray keys;
    for (int i = 0; i < 100000; ++i) {
        keys.append(QJsonObject{{"time", i * 0.00004}, {"value", QJsonArray{i % 640, 180}}});
    }
    const QJsonObject position{{"match_name", "ADBE Position"}, {"type", 3}, {"value", QJsonArray{0, 0}}, {"keys", keys}};
    PluginTest::EditLayer(project, 1, 12, [&](QJsonObject& photo) {
        PluginTest::AddStream(photo,
            QJsonObject{{"match_name", "ADBE Transform Group"}, {"grouping", "named"}, {"children", QJsonArray{position}}});
    });
    const QString fixture = temp + "/keys.json";
    PluginTest::WriteFile(fixture, QJsonDocument(project).toJson(QJsonDocument::Compact));
    return fixture;
}

bool Parses(const QString& path)
{
    QFile file(path);
    QJsonParseError error;
    return file.open(QIODevice::ReadOnly) && !QJsonDocument::fromJson(file.readAll(), &error).isNull()
        && error.error == QJsonParseError::NoError;
}

} // namespace

// The 100,000-key project exported under address-space limits where memory runs out in the stand-in's capture
// (which ends the run through std::terminate) and in the check of the written documents: each run ends 0 with whole
// documents or fails naming the reason with nothing written, and what it says of its scratch folders is so.
TEST(PluginHostToolEnd, RunningOutOfMemoryFailsWithAReasonAndLeavesNothing)
{
    if (const char* why = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << why;
    }
    PluginTest::RunInChild([](const QString& temp) {
        const QString fixture = ManyKeysProject(temp);
        const QString runtime = temp + "/runtime";
        QDir().mkpath(runtime);
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime).constData(), 1);
        ::setenv("XDG_DATA_DIRS", "/nonexistent", 1);
        // Where memory runs out depends on what the process holds: no display's driver is loaded.
        ::unsetenv("DISPLAY");
        int endings[3] = {0, 0, 0}; // exported, refused, ended by std::terminate
        // Where memory runs out moves a little from run to run; these limits hold the terminations seen here.
        for (const int kilobytes : {470000, 480000, 550000, 560000, 570000, 580000, 590000, 600000, 610000}) {
            SCOPED_TRACE(kilobytes);
            const QString scratch = QString("%1/tmp%2").arg(temp).arg(kilobytes);
            const QString out = QString("%1/out%2").arg(temp).arg(kilobytes);
            QDir().mkpath(scratch);
            QDir().mkpath(out);
            ::setenv("TMPDIR", QFile::encodeName(scratch).constData(), 1);
            const nqtest::LimitedRun run = nqtest::runLimited(NQ_ZUDEZODA_HOST_TOOL,
                {fixture.toStdString(), "--export", "normal", out.toStdString()}, size_t(kilobytes) * 1024);
            const QStringList left = QDir(scratch).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            const QStringList written = QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            if (run.status == 0) {
                ++endings[0];
                for (const char* document : {"jx.json", "config.json", "datas/animation.json"}) {
                    EXPECT_TRUE(Parses(out + "/" + document)) << document;
                }
            } else if (run.status == 5) {
                ++endings[1];
                EXPECT_NE(run.out.find("out of memory"), std::string::npos) << run.out;
                EXPECT_EQ(written, QStringList()) << "nothing is written";
            } else {
                ++endings[2];
                EXPECT_EQ(run.status, -1) << run.out;
                EXPECT_EQ(run.signal, SIGABRT) << run.out;
                EXPECT_EQ(written, QStringList()) << "nothing is written";
                const bool saysRemoved = run.out.find("stopped by std::terminate; the scratch folders are removed")
                    != std::string::npos;
                EXPECT_TRUE(saysRemoved || run.out.find("could not be removed") != std::string::npos) << run.out;
                EXPECT_EQ(saysRemoved, left.isEmpty()) << run.out << left.join(", ").toStdString();
            }
            EXPECT_EQ(left, QStringList()) << run.out;
        }
        EXPECT_GT(endings[0] + endings[1], 0);
    });
}

// With no memory left at all (the address space at its limit and the heap used up), a folder tree is removed whole.
TEST(PluginHostToolEnd, ScratchFoldersAreRemovedWithNoMemoryLeft)
{
    if (const char* why = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << why;
    }
    PluginTest::RunInChild([](const QString& temp) {
        const QString tree = temp + "/scratch";
        for (int i = 0; i < 40; ++i) {
            PluginTest::WriteFile(QString("%1/project/.jx/datas/deep/er/data%2.json").arg(tree).arg(i), "{}");
            PluginTest::WriteFile(QString("%1/assets/a%2.png").arg(tree).arg(i), "png");
        }
        ASSERT_EQ(::symlink("/nonexistent", QFile::encodeName(tree + "/assets/link").constData()), 0);
        const QByteArray path = QFile::encodeName(tree);
        const nqtest::LimitedRun run = nqtest::runWithRoom(size_t(1) << 20, [&path] {
            // The stack takes the room it may need first; then the heap is used up: blocks of every size, each
            // holding the previous one, until none is given.
            volatile char stack[256 << 10];
            for (size_t at = 0; at < sizeof(stack); at += 4096) {
                stack[at] = 0;
            }
            void* blocks = nullptr;
            for (size_t size = size_t(1) << 24; size >= sizeof(void*); size /= 2) {
                while (void* block = std::malloc(size)) {
                    *static_cast<void**>(block) = blocks;
                    blocks = block;
                }
            }
            if (std::malloc(16) != nullptr) {
                return 2;
            }
            const bool removed = NQVideoEngine::Fennick::RemoveTree(path.constData());
            struct stat info;
            return removed && ::lstat(path.constData(), &info) != 0 && errno == ENOENT ? 0 : 1;
        });
        EXPECT_EQ(run.status, 0) << "1: the tree stayed; 2: memory was still given";
    });
}

// Without a display, and without a platform named in the environment, a headless export still writes its template.
TEST(PluginHostToolEnd, AHeadlessExportNeedsNoDisplay)
{
    PluginTest::RunInChild([](const QString& temp) {
        const QString fixture = temp + "/project.json";
        PluginTest::WriteFile(fixture, QJsonDocument(PluginTest::ProjectWithEditData(QString())).toJson());
        std::string output;
        const int status = PluginTest::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
                                                  "XDG_DATA_DIRS=/nonexistent '"
                + std::string(NQ_ZUDEZODA_HOST_TOOL) + "' '" + fixture.toStdString() + "' --export normal '"
                + (temp + "/out").toStdString() + "' 2>&1",
            &output);
        EXPECT_EQ(status, 0) << output;
        EXPECT_TRUE(Parses(temp + "/out/jx.json")) << output;
        EXPECT_TRUE(Parses(temp + "/out/config.json")) << output;
    });
}
