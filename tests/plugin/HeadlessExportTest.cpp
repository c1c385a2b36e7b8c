// The headless export of the stand-alone host restores the designer data kept in the host project, as the
// workspaces do after loading a composition.
#include <algorithm>
#include <cerrno>
#include <cstring>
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
#include <sys/fanotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "ExportTestSupport.h"
#include "FileGate.h"
#include "PluginTestSupport.h"

using PluginTest::ExportHeadless;
using PluginTest::AddStream;
using PluginTest::EditItem;
using PluginTest::EditLayer;
using PluginTest::TextStream;
using PluginTest::ProjectWithEditData;
using PluginTest::ToolRun;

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

// The effects of the arbitrary-data fixture's layer, its colour wheel's second number NaN as a host keeps it.
QJsonObject EffectsWithANaNColourWheel()
{
    QFile file(kFixtures + "/arbitrary_data.json");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject layer = fixture.value("items")
                                  .toArray()[0]
                                  .toObject()
                                  .value("comp")
                                  .toObject()
                                  .value("layers")
                                  .toArray()[0]
                                  .toObject();
    QJsonObject parade = layer.value("streams").toArray()[0].toObject();
    QJsonObject effect = parade.value("children").toArray()[0].toObject();
    QJsonArray params = effect["children"].toArray();
    QJsonObject wheel = params[0].toObject();
    EXPECT_EQ(wheel["match_name"].toString(), "JX_Color_Wheel-0001");
    QString hex = wheel["value"].toString();
    hex.replace(8, 8, "0000c07f");
    wheel["value"] = hex;
    params[0] = wheel;
    effect["children"] = params;
    parade["children"] = QJsonArray{effect};
    return parade;
}

// A listening local socket at path; false when it cannot be made.
bool MakeSocket(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.size() >= static_cast<int>(sizeof(address.sun_path))) {
        return false;
    }
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    return fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(fd, 1) == 0;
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
            const char* kind;
        } cases[] = {
            {"empty", "its size 0 x 0 is outside 1 to 16384 pixels a side", "normal"},
            {"readonly", "is not writable", "normal"},
            {"folder", "is a folder, not a file", "normal"},
            {"slow", "lasts no whole frame", "normal"},
            // Footage that is no file: a device, a pipe no one writes, a socket.
            {"device", "the source /dev/zero is a character device, not a file", "normal"},
            {"pipe", "is a pipe, not a file", "normal"},
            {"socket", "is a socket, not a file", "normal"},
            // A text whose picture PNG cannot hold (1.9 M pixels wide), and one wider than the engine draws.
            {"long text", "is wider than the engine's largest side of 16384 pixels", "normal"},
            {"wide text", "is wider than the engine's largest side of 16384 pixels", "normal"},
            {"colour wheel", "holds a number that is not finite", "normal"},
            {"no segment", "no segment composition is placed in it", "dynamic"},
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
            } else if (name == "device" || name == "pipe" || name == "socket") {
                QString file = "/dev/zero";
                if (name == "pipe") {
                    file = temp + "/clip.png";
                    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
                } else if (name == "socket") {
                    file = temp + "/socket.png";
                    ASSERT_TRUE(MakeSocket(file));
                }
                EditItem(project, 3, [&file](QJsonObject& photo) { photo["file"] = file; });
            } else if (name == "long text" || name == "wide text") {
                const QString text = name == "long text" ? QString(65535, 'W') : QString(700, 'W');
                EditLayer(project, 1, 11, [&](QJsonObject& caption) { AddStream(caption, TextStream(text, 40)); });
            } else if (name == "colour wheel") {
                EditLayer(project, 1, 12, [](QJsonObject& photo) { AddStream(photo, EffectsWithANaNColourWheel()); });
            }
            const QString out = temp + "/" + c.name;
            PluginTest::EarlierExport(out);
            std::unique_ptr<PluginTest::ReadOnlyFolder> readOnly;
            if (name == "readonly") {
                readOnly.reset(new PluginTest::ReadOnlyFolder(out));
                ASSERT_TRUE(readOnly->holds());
            }
            const std::map<QString, QByteArray> before = PluginTest::Contents(out);
            const ToolRun run = ExportHeadless(temp, c.name, project, c.kind);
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

// Stopped by a signal in the middle of its export (the opening of the photo's file for its copy is held), the
// tool removes its scratch folders, says so and ends with the shell's status for the signal: a stop signal, or the
// signal of a fault (as a library that cannot go on sends itself, or the processor raises).
TEST(PluginHeadlessExport, AStoppedRunRemovesItsScratchFolders)
{
    PluginTest::RunInChild([](const QString& temp) {
        const struct {
            int signal;
            bool fault;
        } stops[] = {{SIGTERM, false}, {SIGINT, false}, {SIGSEGV, true}, {SIGBUS, true}, {SIGABRT, true}};
        for (const auto& [stop, fault] : stops) {
            SCOPED_TRACE(stop);
            const QString name = QString("stopped%1").arg(stop);
            const QString photoFile = temp + "/" + name + ".png";
            ASSERT_TRUE(QFile::copy(kFixtures + "/render_pixels.png", photoFile));
            PluginTest::FileGate gate(photoFile, FAN_OPEN_PERM);
            ASSERT_EQ(gate.error(), "") << "the copy of the photo cannot be held";
            QJsonObject project = ProjectWithEditData(QString());
            EditItem(project, 3, [&photoFile](QJsonObject& photo) { photo["file"] = photoFile; });
            const QString fixture = temp + "/" + name + ".json";
            PluginTest::WriteFile(fixture, QJsonDocument(project).toJson());
            const QString out = temp + "/" + name;
            PluginTest::EarlierExport(out);
            const std::map<QString, QByteArray> before = PluginTest::Contents(out);
            const QString scratch = temp + "/" + name + "-tmp";
            PluginTest::ToolProcess tool(temp, name, fixture, out);
            ASSERT_TRUE(tool.started());

            // Waits for the export to be writing, its scratch folder beside the export folder and the tool's
            // project in its temporary folder, and to be opening the photo for its copy.
            while (!gate.holding()) {
                ASSERT_TRUE(tool.running()) << "the tool ended before its export was writing";
                gate.serve([&] { return !ScratchBeside(temp, name).isEmpty() && !QDir(scratch).isEmpty(); });
            }
            if (fault) {
                // The fault comes to the thread that copies as its held opening goes on.
                ASSERT_TRUE(tool.signalMainThread(stop));
                gate.release();
                while (tool.running()) {
                    gate.serve([] { return false; });
                }
            } else {
                ASSERT_TRUE(tool.signal(stop));
            }
            const ToolRun run = tool.wait();
            EXPECT_EQ(run.status, 128 + stop);
            const std::string& text = run.errors;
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
