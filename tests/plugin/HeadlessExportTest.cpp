// The headless export of the stand-alone host restores the designer data kept in the host project, as the
// workspaces do after loading a composition.
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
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

} // namespace
