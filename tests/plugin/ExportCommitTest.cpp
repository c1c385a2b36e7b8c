// How an export takes the place of what its folder held, against what happens to real exports: a second exporter
// at the same time, a kill at any move of the commit, a project's file where the export writes, a mount point
// inside the folder.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "FakeHost.h"
#include "Helper/CacheUtils.h"
#include "Model/HeadlessExport.h"
#include "PluginTestSupport.h"
#include "SmallDisk.h"
#include "StartedPlugin.h"

using NQVideoEngine::Fennick::ExportScratch;
using PluginTest::Contents;
using PluginTest::ToolRun;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

using Held = std::map<QString, QByteArray>;

// The designer-edit project with a caption saying caption (its picture is assets/a1.png, the photo's copy
// assets/a3.png), and the photo's file when given, written to temp/<name>.json; the fixture's path.
QString CaptionedProject(const QString& temp, const QString& name, const QString& caption, const QString& photo = {})
{
    QJsonObject project = PluginTest::ProjectWithEditData(QString());
    PluginTest::EditLayer(project, 1, 11,
        [&](QJsonObject& layer) { PluginTest::AddStream(layer, PluginTest::TextStream(caption, 40)); });
    if (!photo.isEmpty()) {
        PluginTest::EditItem(project, 3, [&](QJsonObject& item) { item["file"] = photo; });
    }
    const QString fixture = temp + "/" + name + ".json";
    PluginTest::WriteFile(fixture, QJsonDocument(project).toJson());
    return fixture;
}

// What a folder holds, the documents' own identifiers (new at every export) left out.
Held Holds(const QString& folder)
{
    static const QRegularExpression uuid("\"uuid\":\"[0-9a-f]{8}-[0-9a-f-]{27}\"");
    Held held = Contents(folder);
    for (auto& entry : held) {
        if (entry.first.endsWith(".json")) {
            entry.second = QString::fromUtf8(entry.second).replace(uuid, "\"uuid\":\"\"").toUtf8();
        }
    }
    return held;
}

// What an export that wrote written leaves in a folder that held before: its entries in place of those of the
// same names, every other music file gone, the designer's other files kept.
Held Replaced(Held before, const Held& written)
{
    for (auto entry = before.begin(); entry != before.end();) {
        entry = entry->first.startsWith("music.") ? before.erase(entry) : std::next(entry);
    }
    for (const auto& entry : written) {
        before[entry.first] = entry.second;
    }
    return before;
}

// The scratch folders of exports into out left beside it or inside it.
QStringList Scratches(const QString& out)
{
    const QDir::Filters every = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QFileInfo folder(out);
    QStringList found;
    for (const QString& beside : QDir(folder.absolutePath()).entryList(every)) {
        if (beside.startsWith("." + folder.fileName() + ".export-")) {
            found << beside;
        }
    }
    for (const QString& inside : QDir(out).entryList(every)) {
        if (inside.startsWith(".export-")) {
            found << out + "/" + inside;
        }
    }
    return found;
}

// Empties a folder (a mount point stays) and puts what an earlier export left in it.
void StartOver(const QString& out)
{
    QDir folder(out);
    for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(folder.filePath(entry)).isDir()) {
            QDir(folder.filePath(entry)).removeRecursively();
        } else {
            folder.remove(entry);
        }
    }
    PluginTest::EarlierExport(out);
}

// The moves of the commit in the child of ExportInChild: what its hook does at each.
int gStopAt = -1;
int gPausedPipe = -1;
int gGoPipe = -1;
int gMoves = 0;

void KillAtMove(int move)
{
    if (move == gStopAt) {
        std::raise(SIGKILL);
    }
}

// Says it waits, then waits for a byte.
void PauseAtMove(int move)
{
    if (move == gStopAt) {
        char byte = 'p';
        if (::write(gPausedPipe, &byte, 1) != 1 || ::read(gGoPipe, &byte, 1) != 1) {
            std::raise(SIGKILL);
        }
    }
}

void CountMoves(int move)
{
    gMoves = move + 1;
}

// Exports the fixture into out as the plug-in does in a process of its own (a child, started over the fixture's
// project, its log in temp/<name>.log), hook set first; the child's pid. The child's status is the export's result,
// or with CountMoves 100 + the moves it made.
pid_t StartExportInChild(const QString& temp, const QString& name, const QString& fixture, const QString& out,
    ExportScratch::MoveHook hook)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const QByteArray log = QFile::encodeName(temp + "/" + name + ".log");
    const QByteArray folder = QFile::encodeName(out);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int error = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (error < 0 || ::dup2(error, 2) < 0) {
            ::_exit(126);
        }
        HostStandIn::FakeHost host;
        QDir().mkpath(temp + "/" + name + "-project");
        PluginTest::StartPluginOverFixture(host, fixture, temp + "/" + name + "-project/project.aep");
        ExportScratch::SetMoveHook(hook);
        const int result = ZudezodaExportTemplate("normal", folder.constData());
        std::fprintf(stderr, "export result %d: %s\n", result, ZudezodaExportError());
        std::fflush(stderr);
        ::_exit(hook == CountMoves && result == 0 ? 100 + gMoves : result);
    }
    EXPECT_GT(pid, 0);
    return pid;
}

// The wait status of StartExportInChild's child.
int ExportInChild(const QString& temp, const QString& name, const QString& fixture, const QString& out,
    ExportScratch::MoveHook hook = nullptr)
{
    const pid_t pid = StartExportInChild(temp, name, fixture, out, hook);
    int status = -1;
    ::waitpid(pid, &status, 0);
    return status;
}

// The moves an export of fixture into a folder holding what EarlierExport leaves makes (its journal's included).
int MovesOfTheCommit(const QString& temp, const QString& fixture, const QString& out)
{
    StartOver(out);
    const int status = ExportInChild(temp, "counted", fixture, out, CountMoves);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) > 100) << status;
    return WIFEXITED(status) ? WEXITSTATUS(status) - 100 : 0;
}

std::string Log(const QString& temp, const QString& name)
{
    QFile file(temp + "/" + name + ".log");
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

} // namespace

// One export is paused in the middle of its commit, at its first, a middle and its last move, while the stand-alone
// host exports another project into the same folder: the second is refused naming the other export, and the first
// then leaves its own export whole. Then pairs of stand-alone hosts export at once: each ends 0 or is refused, and
// the folder holds one of the two exports whole.
TEST(PluginExportCommit, TwoExportsIntoOneFolderAtOnceNeverLeaveAMixedTemplate)
{
    PluginTest::RunInChild([](const QString& temp) {
        const QString alpha = CaptionedProject(temp, "alpha", "Alpha");
        const QString bravo = CaptionedProject(temp, "bravo", "Bravo");
        QDir().mkpath(temp + "/refA");
        const int reference = ExportInChild(temp, "refA", alpha, temp + "/refA");
        ASSERT_TRUE(WIFEXITED(reference) && WEXITSTATUS(reference) == 0) << Log(temp, "refA");
        ASSERT_EQ(PluginTest::ExportFixture(temp, "refB", bravo, temp + "/refB").status, 0);
        const Held a = Holds(temp + "/refA");
        const Held b = Holds(temp + "/refB");
        ASSERT_NE(a, b);
        const QString out = temp + "/out";
        QDir().mkpath(out);
        const int moves = MovesOfTheCommit(temp, alpha, out);
        ASSERT_GT(moves, 4);
        for (const int at : {1, moves / 2, moves - 1}) {
            SCOPED_TRACE("paused at move " + std::to_string(at));
            StartOver(out);
            const Held before = Holds(out);
            int paused[2], go[2];
            ASSERT_EQ(::pipe(paused), 0);
            ASSERT_EQ(::pipe(go), 0);
            gStopAt = at;
            gPausedPipe = paused[1];
            gGoPipe = go[0];
            const pid_t first = StartExportInChild(temp, "first", alpha, out, PauseAtMove);
            char byte = 0;
            ASSERT_EQ(::read(paused[0], &byte, 1), 1) << "the first export did not reach the move";
            const ToolRun second = PluginTest::ExportFixture(temp, "second", bravo, out);
            EXPECT_EQ(second.status, 5) << second.errors;
            EXPECT_NE(second.errors.find("another export is writing into"), std::string::npos) << second.errors;
            EXPECT_TRUE(second.leftInTemp.isEmpty());
            ASSERT_EQ(::write(go[1], &byte, 1), 1);
            int status = -1;
            ASSERT_EQ(::waitpid(first, &status, 0), first);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << Log(temp, "first");
            EXPECT_TRUE(Holds(out) == Replaced(before, a)) << "the first export is whole";
            EXPECT_EQ(Scratches(out), QStringList());
            for (const int fd : {paused[0], paused[1], go[0], go[1]}) {
                ::close(fd);
            }
        }
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            StartOver(out);
            const Held before = Holds(out);
            PluginTest::ToolProcess first(temp, "raceA", alpha, out);
            PluginTest::ToolProcess second(temp, "raceB", bravo, out);
            const ToolRun runs[] = {first.wait(), second.wait()};
            for (const ToolRun& run : runs) {
                EXPECT_TRUE(run.status == 0
                    || (run.status == 5 && run.errors.find("another export is writing into") != std::string::npos))
                    << run.status << " " << run.errors;
                EXPECT_TRUE(run.leftInTemp.isEmpty());
            }
            ASSERT_TRUE(runs[0].status == 0 || runs[1].status == 0);
            const Held now = Holds(out);
            const bool wholeA = now == Replaced(before, a);
            const bool wholeB = now == Replaced(before, b);
            EXPECT_TRUE((wholeA && runs[0].status == 0) || (wholeB && runs[1].status == 0))
                << "the folder holds the whole export of a run that ended 0";
            EXPECT_EQ(Scratches(out), QStringList());
        }
    });
}

namespace {

// A kill (SIGKILL) at each move of a commit into out, whose folder held what EarlierExport leaves: the next export
// into the folder, one that fails once it has begun (its photo is a pipe), leaves the folder as it was before the
// killed export, and no scratch folder; at the first and the last move the next export is one that succeeds, and
// leaves its export whole. A kill in the middle of undoing a commit is undone by the export after it.
void KillAtEveryMove(const QString& temp, const QString& out)
{
    const QString alpha = CaptionedProject(temp, "alpha", "Alpha");
    const QString pipe = temp + "/photo.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString failing = CaptionedProject(temp, "failing", "Failing", pipe);
    QDir().mkpath(temp + "/refA");
    const int reference = ExportInChild(temp, "refA", alpha, temp + "/refA");
    ASSERT_TRUE(WIFEXITED(reference) && WEXITSTATUS(reference) == 0) << Log(temp, "refA");
    const Held a = Holds(temp + "/refA");
    const int moves = MovesOfTheCommit(temp, alpha, out);
    ASSERT_GT(moves, 4);
    int mixed = 0;
    for (int at = 0; at < moves; ++at) {
        SCOPED_TRACE("killed at move " + std::to_string(at));
        StartOver(out);
        const Held before = Holds(out);
        gStopAt = at;
        const int killed = ExportInChild(temp, "killed", alpha, out, KillAtMove);
        ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << killed << Log(temp, "killed");
        const Held left = Holds(out);
        mixed += left != before && left != Replaced(before, a) ? 1 : 0;
        const bool succeeds = at == 0 || at == moves - 1;
        const int next = ExportInChild(temp, "next", succeeds ? alpha : failing, out);
        ASSERT_TRUE(WIFEXITED(next)) << next;
        if (succeeds) {
            EXPECT_EQ(WEXITSTATUS(next), 0) << Log(temp, "next");
            EXPECT_TRUE(Holds(out) == Replaced(before, a)) << "the next export is whole";
        } else {
            EXPECT_EQ(WEXITSTATUS(next), 3);
            EXPECT_NE(Log(temp, "next").find("is a pipe, not a file"), std::string::npos) << Log(temp, "next");
            EXPECT_TRUE(Holds(out) == before) << "the folder is as before the killed export";
        }
        EXPECT_EQ(Scratches(out), QStringList());
        QFile::remove(temp + "/next.log");
    }
    EXPECT_GT(mixed, 0) << "no kill left the folder between the two exports";
    // Killed at its last move, then the export that undoes it killed at its second undoing move.
    StartOver(out);
    const Held before = Holds(out);
    gStopAt = moves - 1;
    const int killed = ExportInChild(temp, "killed", alpha, out, KillAtMove);
    ASSERT_TRUE(WIFSIGNALED(killed)) << killed;
    gStopAt = 1;
    const int undoing = ExportInChild(temp, "undoing", failing, out, KillAtMove);
    ASSERT_TRUE(WIFSIGNALED(undoing)) << undoing << Log(temp, "undoing");
    const int next = ExportInChild(temp, "next", failing, out);
    EXPECT_TRUE(WIFEXITED(next) && WEXITSTATUS(next) == 3) << next << Log(temp, "next");
    EXPECT_TRUE(Holds(out) == before) << "the folder is as before the killed export";
    EXPECT_EQ(Scratches(out), QStringList());
}

} // namespace

// Into a folder named as designers name them, with a space and brackets.
TEST(PluginExportCommit, AKillAtAnyMoveOfTheCommitIsUndoneByTheNextExport)
{
    PluginTest::RunInChild([](const QString& temp) {
        QDir().mkpath(temp + "/Promo [final]");
        KillAtEveryMove(temp, temp + "/Promo [final]");
    });
}

// The same into a folder that is a mount point, whose scratch folder lies inside it.
TEST(PluginExportCommit, AKillAtAnyMoveOfTheCommitIntoAMountPointIsUndoneByTheNextExport)
{
    PluginTest::RunInChild([](const QString& temp) {
        QString why;
        ASSERT_TRUE(PluginTest::PrivateMounts(&why)) << why.toStdString();
        PluginTest::SmallDisk disk(temp + "/out", 16 << 20);
        ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
        KillAtEveryMove(temp, disk.path());
    });
}

// A project's file that lies where the export writes (the caption's picture, or the photo's own copy) is refused
// before anything is moved, and stays; one elsewhere in the export folder is exported and stays.
TEST(PluginExportCommit, AProjectFileWhereTheExportWritesIsRefusedAndStays)
{
    PluginTest::RunInChild([](const QString& temp) {
        const struct {
            const char* name;
            const char* photo; // in the export folder
            bool refused;
        } cases[] = {
            {"caption picture", "assets/a1.png", true},
            {"photo copy", "assets/a3.png", true},
            {"elsewhere", "media/photo.png", false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QString out = temp + "/" + QString(c.name).replace(' ', '_');
            PluginTest::EarlierExport(out);
            const QString photo = out + "/" + c.photo;
            QDir().mkpath(QFileInfo(photo).absolutePath());
            ASSERT_TRUE(QFile::copy(kFixtures + "/render_pixels.png", photo));
            const Held before = Contents(out);
            const QString fixture = CaptionedProject(temp, QFileInfo(out).fileName(), "Alpha", photo);
            const ToolRun run = PluginTest::ExportFixture(temp, QFileInfo(out).fileName() + "-run", fixture, out);
            const Held after = Contents(out);
            EXPECT_EQ(after.at(c.photo), before.at(c.photo)) << "the project's file stays";
            if (c.refused) {
                EXPECT_EQ(run.status, 5) << run.errors;
                EXPECT_NE(run.errors.find("lies where the export writes"), std::string::npos) << run.errors;
                EXPECT_TRUE(after == before) << "the folder is as it was";
            } else {
                EXPECT_EQ(run.status, 0) << run.errors;
                EXPECT_EQ(after.at("assets/a3.png"), before.at(c.photo)) << "the photo is exported";
            }
            EXPECT_EQ(Scratches(out), QStringList());
        }
    });
}

// A folder the export writes into that is a mount point of its own fails the export naming the mount, before
// anything is moved.
TEST(PluginExportCommit, AMountPointWhereTheExportWritesIsNamed)
{
    PluginTest::RunInChild([](const QString& temp) {
        QString why;
        ASSERT_TRUE(PluginTest::PrivateMounts(&why)) << why.toStdString();
        const QString out = temp + "/out";
        PluginTest::EarlierExport(out);
        const QByteArray old = Contents(out).at("assets/old.png");
        PluginTest::SmallDisk assets(out + "/assets", 4 << 20);
        ASSERT_TRUE(assets.mounted()) << assets.error().toStdString();
        PluginTest::WriteFile(out + "/assets/old.png", old);
        const Held before = Contents(out);
        const ToolRun run = PluginTest::ExportFixture(temp, "run", CaptionedProject(temp, "alpha", "Alpha"), out);
        EXPECT_EQ(run.status, 5) << run.errors;
        EXPECT_NE(run.errors.find(out.toStdString() + "/assets is a mount point"), std::string::npos) << run.errors;
        EXPECT_TRUE(Contents(out) == before) << "the folder is as it was";
        EXPECT_EQ(Scratches(out), QStringList());
    });
}
