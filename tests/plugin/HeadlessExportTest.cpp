// The headless export of the stand-alone host restores the designer data kept in the host project, as the
// workspaces do after loading a composition.
#include <algorithm>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// The designer edit-data fixture with a picture for its photo, its main composition active, and, when data is
// not empty, the data-holder layer whose first marker keeps data.
QJsonObject ProjectWithEditData(const QString& data)
{
    QFile file(kFixtures + "/designer_edit.json");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject project = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray items = project.value("items").toArray();
    for (int i = 0; i < items.size(); ++i) {
        QJsonObject item = items[i].toObject();
        if (item.contains("file")) {
            item["file"] = kFixtures + "/render_pixels.png";
        }
        if (item.value("id").toInt() == 1 && !data.isEmpty()) {
            QJsonObject comp = item.value("comp").toObject();
            QJsonArray layers = comp.value("layers").toArray();
            layers.append(QJsonObject{{"id", 19}, {"name", "JX_EDIT_DATA_HOLDER"}, {"flags", QJsonArray{"null"}},
                {"duration", 4},
                {"streams", QJsonArray{QJsonObject{{"match_name", "ADBE Marker"}, {"type", 8},
                                {"keys", QJsonArray{QJsonObject{{"time", 0},
                                             {"value", QJsonObject{{"comment", data}, {"duration", 0}}}}}}}}}});
            comp["layers"] = layers;
            item["comp"] = comp;
        }
        items[i] = item;
    }
    project["items"] = items;
    project["active_item"] = 1;
    project["path"] = QDir(kFixtures).absoluteFilePath("promo.aep");
    return project;
}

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
            {"overflowing", 1e308, 5, "an exported document does not parse as JSON"},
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
