// The headless export of the stand-alone host restores the designer data kept in the host project, as the
// workspaces do after loading a composition.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QThread>

#include "ExportTestSupport.h"
#include "PluginTestSupport.h"

extern char** environ;

using PluginTest::ProjectWithEditData;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// The template document the stand-alone host exports from the project.
QJsonObject Exported(const QString& temp, const QString& name, const QJsonObject& project)
{
    const QString fixture = temp + "/" + name + ".json";
    PluginTest::WriteFile(fixture, QJsonDocument(project).toJson());
    const std::string out = (temp + "/" + name).toStdString();
    std::string output;
    EXPECT_EQ(PluginTest::RunCommand("QT_QPA_PLATFORM=offscreen XDG_DATA_DIRS=/nonexistent '"
                      + std::string(NQ_ZUDEZODA_HOST_TOOL) + "' '" + fixture.toStdString() + "' --export normal '"
                      + out + "' 2>&1",
                  &output),
        0)
        << output;
    QFile written(QString::fromStdString(out) + "/jx.json");
    EXPECT_TRUE(written.open(QIODevice::ReadOnly)) << output;
    return QJsonDocument::fromJson(written.readAll()).object();
}

// The editor group numbers of the document's assets, in order; 0 for an asset that is not editable.
std::vector<int> AssetGroups(const QJsonObject& document)
{
    std::vector<int> groups;
    for (const QJsonValue& asset : document.value("assets").toArray()) {
        groups.push_back(asset.toObject().value("ui").toObject().value("group").toInt());
    }
    return groups;
}

TEST(PluginHeadlessExport, TheDesignerDataOfTheProjectReachesTheExport)
{
    PluginTest::RunInChild([](const QString& temp) {
        const QString data = QStringLiteral(R"({"JX_ASSETS": [{"JX_AE_ID": 3, "JX_EDITABLE_TYPE": 1, "JX_GROUP": 1,
            "JX_GROUP_INDEX": 0, "JX_GROUP_EDITOR": {"EDITRECT": [0, 0, 64, 36]}}],
            "JX_GROUPS": [{"JX_GROUP_SIZE": [64, 36], "JX_GROUP_HIDDEN": false}]})");
        const QJsonObject plain = Exported(temp, "plain", ProjectWithEditData(QString()));
        EXPECT_TRUE(plain.value("ui_group").toArray().isEmpty()) << "no designer data: no editor group";
        EXPECT_EQ(AssetGroups(plain), (std::vector<int>{0, 0, 0, 0}));
        const QJsonObject edited = Exported(temp, "edited", ProjectWithEditData(data));
        EXPECT_EQ(edited.value("ui_group").toArray(), (QJsonArray{QJsonObject{{"size", QJsonArray{64, 36}}, {"v", false}}}));
        EXPECT_EQ(AssetGroups(edited), (std::vector<int>{1, 0, 0, 0})) << "the photo is editable in group 1";
    });
}

// What one run of the stand-alone host's export gave: its exit status (124 when a minute ran out), its
// standard error, and what it left in its own temporary folder.
struct ToolRun {
    int status = -1;
    std::string errors;
    QStringList leftInTemp;
};

ToolRun ExportHeadless(const QString& temp, const QString& name, const QJsonObject& project)
{
    const QString fixture = temp + "/" + name + ".json";
    PluginTest::WriteFile(fixture, QJsonDocument(project).toJson());
    const QString scratch = temp + "/" + name + "-tmp";
    QDir().mkpath(scratch);
    const QString errors = temp + "/" + name + ".stderr";
    const QString runtime = temp + "/runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ToolRun run;
    std::string output;
    run.status = PluginTest::RunCommand("TMPDIR='" + scratch.toStdString() + "' XDG_RUNTIME_DIR='"
            + runtime.toStdString() + "' QT_QPA_PLATFORM=offscreen XDG_DATA_DIRS=/nonexistent timeout 60 '" + NQ_ZUDEZODA_HOST_TOOL + "' '"
            + fixture.toStdString() + "' --export normal '" + (temp + "/" + name).toStdString() + "' 2>'"
            + errors.toStdString() + "' </dev/null",
        &output);
    QFile file(errors);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    run.errors = file.readAll().toStdString();
    run.leftInTemp = QDir(scratch).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    return run;
}

} // namespace

TEST(PluginHeadlessExport, RunEndsWithAStatusOneErrorLineAtMostAndNothingLeftBehind)
{
    PluginTest::RunInChild([](const QString& temp) {
        struct Case {
            const char* name;
            double x; // the photo's position at its first key, which leaves along the x axis
            int status;
            const char* error; // the one line on standard error, in part; empty for none
        };
        const Case cases[] = {
            {"plain", 320, 0, ""},
            // The key's tangent overflows on its way into the animation document, which then does not parse:
            // no dialog waits for an answer.
            {"overflowing", 1e308, 5, "the exported animation.json does not parse as JSON"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            QJsonObject project = ProjectWithEditData(QString());
            QJsonArray items = project.value("items").toArray();
            QJsonObject main = items[0].toObject();
            ASSERT_EQ(main.value("id").toInt(), 1);
            QJsonObject comp = main.value("comp").toObject();
            QJsonArray layers = comp.value("layers").toArray();
            QJsonObject photo = layers[1].toObject();
            ASSERT_EQ(photo.value("name").toString(), "Photo");
            QJsonArray streams = photo.value("streams").toArray();
            const QJsonArray keys{QJsonObject{{"time", 0}, {"value", QJsonArray{c.x, 180}}, {"interp", "bezier"},
                                      {"in_interp", "bezier"}, {"out_tangent", QJsonArray{c.x, 0, 0}}},
                QJsonObject{{"time", 1}, {"value", QJsonArray{0, 0}}, {"interp", "bezier"}, {"in_interp", "bezier"}}};
            streams.append(QJsonObject{{"match_name", "ADBE Transform Group"}, {"grouping", "named"},
                {"children",
                    QJsonArray{QJsonObject{{"match_name", "ADBE Position"}, {"type", 3}, {"value", QJsonArray{0, 0}},
                        {"keys", keys}}}}});
            photo["streams"] = streams;
            layers[1] = photo;
            comp["layers"] = layers;
            main["comp"] = comp;
            items[0] = main;
            project["items"] = items;

            const ToolRun run = ExportHeadless(temp, c.name, project);
            EXPECT_EQ(run.status, c.status) << run.errors;
            if (*c.error) {
                EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
                EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
            } else {
                EXPECT_EQ(run.errors, "");
            }
            EXPECT_TRUE(run.leftInTemp.isEmpty()) << run.leftInTemp.join(", ").toStdString();
        }
        // Neither run stored a setting: reading one writes nothing.
        const QStringList stored = QDir(temp + "/config").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QString& folder : stored) {
            QDir dir(temp + "/config/" + folder);
            for (const QString& file : dir.entryList(QDir::Files)) {
                QFile settings(dir.filePath(file));
                ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
                const QByteArray text = settings.readAll();
                EXPECT_FALSE(text.contains("JXAttrSettings")) << text.toStdString();
                EXPECT_FALSE(text.contains("UILanguage")) << text.toStdString();
            }
        }
    });
}

namespace {

// Changes the item of that id in the project through edit.
void EditItem(QJsonObject& project, int id, const std::function<void(QJsonObject&)>& edit)
{
    QJsonArray items = project.value("items").toArray();
    for (int at = 0; at < items.size(); ++at) {
        QJsonObject item = items[at].toObject();
        if (item.value("id").toInt() == id) {
            edit(item);
            items[at] = item;
        }
    }
    project["items"] = items;
}

// The scratch folders an export may have left beside the folder named name in temp.
QStringList ScratchBeside(const QString& temp, const QString& name)
{
    return QDir(temp).entryList({"." + name + ".export-*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

} // namespace

// A run that fails says why on its one line of standard error, and leaves the export folder as an earlier
// export left it, with nothing beside it and nothing in its temporary folder.
TEST(PluginHeadlessExport, AFailedRunNamesTheReasonAndLeavesTheFolderAsItWas)
{
    PluginTest::RunInChild([](const QString& temp) {
        const struct {
            const char* name;
            const char* reason; // in part
        } cases[] = {
            {"empty", "its size 0 x 0 is outside 1 to 16384 pixels a side"},
            {"readonly", "is not writable"},
            {"folder", "is a folder, not a file"},
            {"slow", "lasts no whole frame"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string name = c.name;
            QJsonObject project = ProjectWithEditData(QString());
            if (name == "empty") {
                EditItem(project, 1, [](QJsonObject& main) {
                    main["width"] = 0;
                    main["height"] = 0;
                });
            } else if (name == "folder") {
                QDir().mkpath(temp + "/clips");
                EditItem(project, 3, [&temp](QJsonObject& photo) { photo["file"] = temp + "/clips"; });
            } else if (name == "slow") {
                EditItem(project, 1, [](QJsonObject& main) {
                    QJsonObject comp = main.value("comp").toObject();
                    comp["frame_rate"] = 1e-9;
                    main["comp"] = comp;
                });
            }
            const QString out = temp + "/" + c.name;
            PluginTest::EarlierExport(out);
            std::unique_ptr<PluginTest::ReadOnlyFolder> readOnly;
            if (name == "readonly") {
                readOnly.reset(new PluginTest::ReadOnlyFolder(out));
                ASSERT_TRUE(readOnly->holds());
            }
            const std::map<QString, QByteArray> before = PluginTest::Contents(out);
            const ToolRun run = ExportHeadless(temp, c.name, project);
            readOnly.reset();
            EXPECT_EQ(run.status, 5) << run.errors;
            EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
            EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
            EXPECT_TRUE(PluginTest::Contents(out) == before) << "the folder is as it was";
            EXPECT_TRUE(ScratchBeside(temp, c.name).isEmpty()) << ScratchBeside(temp, c.name).join(", ").toStdString();
            EXPECT_TRUE(run.leftInTemp.isEmpty()) << run.leftInTemp.join(", ").toStdString();
        }
    });
}

// Stopped by a signal in the middle of its export (the photo's file is a pipe that no one writes, so copying
// it waits), the tool removes its scratch folders, says so and ends with the shell's status for the signal.
TEST(PluginHeadlessExport, AStoppedRunRemovesItsScratchFolders)
{
    PluginTest::RunInChild([](const QString& temp) {
        for (const int stop : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(stop);
            const QString name = QString("stopped%1").arg(stop);
            const QString pipe = temp + "/" + name + ".png";
            ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
            QJsonObject project = ProjectWithEditData(QString());
            EditItem(project, 3, [&pipe](QJsonObject& photo) { photo["file"] = pipe; });
            const QString fixture = temp + "/" + name + ".json";
            PluginTest::WriteFile(fixture, QJsonDocument(project).toJson());
            const QString out = temp + "/" + name;
            PluginTest::EarlierExport(out);
            const std::map<QString, QByteArray> before = PluginTest::Contents(out);
            const QString scratch = temp + "/" + name + "-tmp";
            QDir().mkpath(scratch);
            const QString errors = temp + "/" + name + ".stderr";

            const std::vector<std::string> args
                = {NQ_ZUDEZODA_HOST_TOOL, fixture.toStdString(), "--export", "normal", out.toStdString()};
            const QString runtime = temp + "/runtime";
            QDir().mkpath(runtime);
            QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            std::vector<std::string> env = {"TMPDIR=" + scratch.toStdString(),
                "XDG_RUNTIME_DIR=" + runtime.toStdString(), "QT_QPA_PLATFORM=offscreen", "XDG_DATA_DIRS=/nonexistent"};
            for (char** e = environ; *e; ++e) {
                const std::string entry = *e;
                const std::string key = entry.substr(0, entry.find('=') + 1);
                if (std::none_of(
                        env.begin(), env.end(), [&key](const std::string& set) { return set.rfind(key, 0) == 0; })) {
                    env.push_back(entry);
                }
            }
            std::vector<char*> argv, envp;
            for (const std::string& a : args) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            argv.push_back(nullptr);
            for (const std::string& e : env) {
                envp.push_back(const_cast<char*>(e.c_str()));
            }
            envp.push_back(nullptr);
            // The tool goes with the test's process, whatever ends it.
            const QByteArray errorPath = QFile::encodeName(errors);
            const pid_t tool = ::fork();
            ASSERT_GE(tool, 0);
            if (tool == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                const int input = ::open("/dev/null", O_RDONLY);
                const int error = ::open(errorPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (input < 0 || error < 0 || ::dup2(input, 0) < 0 || ::dup2(error, 2) < 0) {
                    ::_exit(127);
                }
                ::execve(argv[0], argv.data(), envp.data());
                ::_exit(127);
            }
            struct Reaped {
                pid_t pid;
                bool done = false;
                ~Reaped()
                {
                    if (!done) {
                        ::kill(pid, SIGKILL);
                        ::waitpid(pid, nullptr, 0);
                    }
                }
            } reaped{tool};

            // Waits for the export to be writing: its scratch folder beside the export folder, and the tool's
            // project in its temporary folder.
            int status = 0;
            while (ScratchBeside(temp, name).isEmpty() || QDir(scratch).isEmpty()) {
                if (::waitpid(tool, &status, WNOHANG) == tool) {
                    reaped.done = true;
                    FAIL() << "the tool ended before its export was writing";
                }
                QThread::msleep(10);
            }
            ASSERT_EQ(::kill(tool, stop), 0);
            ASSERT_EQ(::waitpid(tool, &status, 0), tool);
            reaped.done = true;
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 128 + stop);
            QFile file(errors);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const std::string text = file.readAll().toStdString();
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
            EXPECT_NE(text.find("stopped by signal " + std::to_string(stop)), std::string::npos) << text;
            EXPECT_TRUE(ScratchBeside(temp, name).isEmpty());
            EXPECT_TRUE(QDir(scratch).isEmpty())
                << QDir(scratch)
                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                       .join(", ")
                       .toStdString();
            EXPECT_TRUE(PluginTest::Contents(out) == before) << "the folder is as it was";
        }
    });
}
