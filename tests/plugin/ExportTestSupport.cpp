/*
 * Builds project JSON for the host tool, runs its export as a separate process and collects what
 * the run leaves behind. ExportHeadless writes a project to a file and hands it to ExportFixture,
 * which blocks until the tool ends; ToolProcess starts the same export but lets the test poll,
 * signal and wait for it. Both finish in Ended, which reads the exit status, standard error and
 * leftovers of the scratch folder. They derive their paths from temp and name, so two runs in one
 * temp need different names, while the runtime folder is shared. Contents taken before and after a
 * run shows what it changed in a folder.
 */
#include "ExportTestSupport.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"

extern char** environ;

namespace PluginTest {

// Keys are paths relative to the folder, so trees in different places can be compared. Folders get
// an entry too, which makes an empty one count, and hidden files and broken links are listed as
// well.
std::map<QString, QByteArray> Contents(const QString& folder)
{
    std::map<QString, QByteArray> found;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString name = QDir(folder).relativeFilePath(path);
        // Must come before isDir, which follows links: a link to a folder would otherwise be
        // recorded as a folder.
        if (info.isSymLink()) {
            found[name] = "link -> " + info.symLinkTarget().toUtf8();
        } else if (info.isDir()) {
            found[name] = "folder/";
        } else {
            QFile file(path);
            found[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
        }
    }
    return found;
}

// The contents are short fixed strings, so comparing Contents before and after shows every one of
// these files that was replaced or removed.
void EarlierExport(const QString& folder)
{
    WriteFile(folder + "/jx.json", R"({"earlier": true})");
    WriteFile(folder + "/config.json", R"({"earlier": true})");
    WriteFile(folder + "/datas/animation.json", "[]");
    WriteFile(folder + "/assets/old.png", "png");
    WriteFile(folder + "/music.aac", "sound");
    WriteFile(folder + "/notes.txt", "the designer's");
}

ReadOnlyFolder::ReadOnlyFolder(const QString& folder)
    : mPath(QFile::encodeName(folder))
{
    ::chmod(mPath.constData(), 0555);
    // Root passes this check whatever the mode says, and then the immutable flag below has to do
    // the work. For other users the mode is enough; mFd keeps its initial value, and the
    // destructor takes a negative one to mean there is no flag to clear.
    if (::access(mPath.constData(), W_OK) != 0) {
        return;
    }
    mFd = ::open(mPath.constData(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // The flags are read first so that setting the immutable one keeps the others. A file system
    // without such flags fails here without a message, which is why holds() exists.
    if (mFd >= 0 && ::ioctl(mFd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags |= FS_IMMUTABLE_FL;
        ::ioctl(mFd, FS_IOC_SETFLAGS, &flags);
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // The flag has to go before the chmod below, because an immutable folder refuses a change of
    // mode, and its entries could not be deleted either.
    if (mFd >= 0) {
        int flags = 0;
        if (::ioctl(mFd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(mFd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(mFd);
    }
    ::chmod(mPath.constData(), 0755);
}

// Asks the system again instead of remembering what the constructor did, so a test can find out
// whether writing is really refused before relying on it.
bool ReadOnlyFolder::holds() const
{
    return ::access(mPath.constData(), W_OK) != 0;
}

// The data travels as the comment of a marker at time 0. The fixed id 19 lets EditLayer reach this
// layer.
QJsonObject EditDataHolderLayer(const QString& data)
{
    const QJsonObject marker{{"time", 0}, {"value", QJsonObject{{"comment", data}, {"duration", 0}}}};
    return QJsonObject{{"id", 19}, {"name", "JX_EDIT_DATA_HOLDER"}, {"flags", QJsonArray{"null"}}, {"duration", 4},
        {"streams", QJsonArray{QJsonObject{{"match_name", "ADBE Marker"}, {"type", 8}, {"keys", QJsonArray{marker}}}}}};
}

// With empty data the project gets no holder layer; the file paths, active item and project path
// are set either way.
QJsonObject ProjectWithEditData(const QString& data)
{
    const QString fixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";
    QFile file(fixtures + "/designer_edit.json");
    // EXPECT because gtest's ASSERT macros work only in functions that return void.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject project = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray items = project.value("items").toArray();
    for (int i = 0; i < items.size(); ++i) {
        // Qt's JSON getters return copies, so each changed level must be stored back: layers into
        // comp, comp into item, item into items, items into project.
        QJsonObject item = items[i].toObject();
        if (item.contains("file")) {
            item["file"] = fixtures + "/render_pixels.png";
        }
        if (item.value("id").toInt() == 1 && !data.isEmpty()) {
            QJsonObject comp = item.value("comp").toObject();
            QJsonArray layers = comp.value("layers").toArray();
            layers.append(EditDataHolderLayer(data));
            comp["layers"] = layers;
            item["comp"] = comp;
        }
        items[i] = item;
    }
    project["items"] = items;
    project["active_item"] = 1;
    project["path"] = QDir(fixtures).absoluteFilePath("promo.aep");
    return project;
}

namespace {

// Changes the object of that id in the array object[key] through edit.
void EditEntry(QJsonObject& object, const char* key, int id, const std::function<void(QJsonObject&)>& edit)
{
    // A missing key reads as an empty array and is then stored as one. An id that matches nothing
    // changes nothing and reports nothing, and every entry with the id is edited.
    QJsonArray entries = object.value(key).toArray();
    for (int at = 0; at < entries.size(); ++at) {
        QJsonObject entry = entries[at].toObject();
        if (entry.value("id").toInt() == id) {
            edit(entry);
            entries[at] = entry;
        }
    }
    object[key] = entries;
}

// The tool's standard error and temporary folder of ExportFixture.
ToolRun Ended(int status, const QString& errors, const QString& scratch)
{
    ToolRun run;
    run.status = status;
    QFile file(errors);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    run.errors = file.readAll().toStdString();
    // Hidden entries count, so a temporary file with a leading dot is also reported as left
    // behind.
    run.leftInTemp = QDir(scratch).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    return run;
}

} // namespace

ToolRun ExportFixture(
    const QString& temp, const QString& name, const QString& fixture, const QString& out, const QString& kind)
{
    // A scratch folder of its own per run, passed as TMPDIR, so that whatever remains in it came
    // from this run.
    const QString scratch = temp + "/" + name + "-tmp";
    QDir().mkpath(scratch);
    const QString errors = temp + "/" + name + ".stderr";
    const QString runtime = temp + "/runtime";
    QDir().mkpath(runtime);
    // Qt prints a warning when the runtime folder is open to others, and that would end up in the
    // errors the tests read.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    std::string output;
    // The paths are put between single quotes for the shell, so none may contain one. timeout ends
    // a tool that hangs after 60 seconds.
    const int status = RunCommand("TMPDIR='" + scratch.toStdString() + "' XDG_RUNTIME_DIR='" + runtime.toStdString()
            + "' QT_QPA_PLATFORM=offscreen XDG_DATA_DIRS=/nonexistent timeout 60 '" + NQ_ZUDEZODA_HOST_TOOL + "' '"
            + fixture.toStdString() + "' --export " + kind.toStdString() + " '" + out.toStdString() + "' 2>'"
            + errors.toStdString() + "' </dev/null",
        &output);
    return Ended(status, errors, scratch);
}

ToolProcess::ToolProcess(const QString& temp, const QString& name, const QString& fixture, const QString& out,
    const QString& kind, const std::vector<std::string>& environment)
    : mScratch(temp + "/" + name + "-tmp")
    , mErrors(temp + "/" + name + ".stderr")
{
    QDir().mkpath(mScratch);
    const QString runtime = temp + "/runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const std::vector<std::string> args
        = {NQ_ZUDEZODA_HOST_TOOL, fixture.toStdString(), "--export", kind.toStdString(), out.toStdString()};
    std::vector<std::string> env = {"TMPDIR=" + mScratch.toStdString(), "XDG_RUNTIME_DIR=" + runtime.toStdString(),
        "QT_QPA_PLATFORM=offscreen", "XDG_DATA_DIRS=/nonexistent"};
    // An entry of the caller replaces the default of the same name. The key includes the '=', so
    // "TMPDIR=" does not match "TMPDIR2=x"; every entry therefore needs an '='.
    for (const std::string& entry : environment) {
        const std::string key = entry.substr(0, entry.find('=') + 1);
        env.erase(std::remove_if(env.begin(), env.end(), [&key](const std::string& set) { return set.rfind(key, 0) == 0; }),
            env.end());
        env.push_back(entry);
    }
    // Inherited variables come last and only fill gaps: with TMPDIR already set above, the test's
    // own TMPDIR is skipped.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(env.begin(), env.end(), [&key](const std::string& set) { return set.rfind(key, 0) == 0; })) {
            env.push_back(entry);
        }
    }
    // These point into args and env, so neither vector may change from here on. All strings are
    // prepared before the fork, leaving the child with plain system calls only, which matters if
    // another thread held the allocator's lock at that moment.
    std::vector<char*> argv, envp;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    for (const std::string& e : env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    const QByteArray errorPath = QFile::encodeName(mErrors);
    mPid = ::fork();
    EXPECT_GE(mPid, 0);
    // The child asks to be killed when its parent dies, so an aborted test leaves no tool running.
    // It leaves through _exit, which skips the parent's exit handlers and buffered output; 127 is
    // also what a shell reports for a command it cannot find.
    if (mPid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int input = ::open("/dev/null", O_RDONLY);
        const int error = ::open(errorPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int output = ::open("/dev/null", O_WRONLY);
        if (input < 0 || error < 0 || output < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0
            || ::dup2(error, 2) < 0) {
            ::_exit(127);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

ToolProcess::~ToolProcess()
{
    // running() collects a tool that has already ended, so the kill cannot hit a process that has
    // since been given the same number. The waitpid after it keeps a zombie from remaining.
    if (running()) {
        ::kill(mPid, SIGKILL);
        ::waitpid(mPid, nullptr, 0);
    }
}

bool ToolProcess::running()
{
    if (mPid <= 0 || mStatus >= 0) {
        return false;
    }
    int status = 0;
    // WNOHANG makes this a poll. The call that finds the tool ended also reaps it, which works
    // once only, so the status is kept in mStatus for later calls and for wait().
    if (::waitpid(mPid, &status, WNOHANG) != mPid) {
        return true;
    }
    // Death by a signal is reported as a shell does: SIGKILL, number 9, gives 137.
    mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
}

bool ToolProcess::signal(int number)
{
    return running() && ::kill(mPid, number) == 0;
}

bool ToolProcess::signalMainThread(int number)
{
    // The main thread's id equals the process id, hence mPid twice. A plain kill could be
    // delivered to any thread that does not block the signal.
    return running() && ::syscall(SYS_tgkill, mPid, mPid, number) == 0;
}

ToolRun ToolProcess::wait()
{
    // Skipped when running() has already reaped the tool, as a second waitpid would find no child.
    // Otherwise it blocks without a time limit.
    if (mPid > 0 && mStatus < 0) {
        int status = 0;
        if (::waitpid(mPid, &status, 0) == mPid) {
            mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
    return Ended(mStatus, mErrors, mScratch);
}

void EditItem(QJsonObject& project, int id, const std::function<void(QJsonObject&)>& edit)
{
    EditEntry(project, "items", id, edit);
}

void EditLayer(QJsonObject& project, int comp, int id, const std::function<void(QJsonObject&)>& edit)
{
    // Two nested edits: EditEntry changes the layer inside a copy of the comp, which must be put
    // back into the item before EditItem stores the item in the project.
    EditItem(project, comp, [&](QJsonObject& item) {
        QJsonObject body = item.value("comp").toObject();
        EditEntry(body, "layers", id, edit);
        item["comp"] = body;
    });
}

void AddStream(QJsonObject& layer, const QJsonObject& stream)
{
    // A layer without streams gets the array here, since a missing value reads as an empty one.
    QJsonArray streams = layer.value("streams").toArray();
    streams.append(stream);
    layer["streams"] = streams;
}

// The text sits one level down, as the single child of a named group; size goes into the
// document's fontSize.
QJsonObject TextStream(const QString& text, int size)
{
    const QJsonObject document{{"font", "DejaVuSans"}, {"fontFamily", "DejaVu Sans"}, {"fontStyle", "Book"},
        {"fontSize", size}, {"applyFill", true}, {"fillColor", QJsonArray{1, 1, 1}}, {"applyStroke", false},
        {"justification", "LEFT_JUSTIFY"}};
    return QJsonObject{{"match_name", "ADBE Text Properties"}, {"grouping", "named"},
        {"children",
            QJsonArray{QJsonObject{
                {"match_name", "ADBE Text Document"}, {"type", 12}, {"value", text}, {"document", document}}}}};
}

ToolRun ExportHeadless(const QString& temp, const QString& name, const QJsonObject& project, const QString& kind)
{
    // The fixture, the output folder and the run's scratch folder and error file share the name
    // and differ by suffix, so they lie side by side in temp.
    const QString fixture = temp + "/" + name + ".json";
    WriteFile(fixture, QJsonDocument(project).toJson());
    return ExportFixture(temp, name, fixture, temp + "/" + name, kind);
}

} // namespace PluginTest
