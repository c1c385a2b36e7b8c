#include "ExportTestSupport.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"

namespace PluginTest {

std::map<QString, QByteArray> Contents(const QString& folder)
{
    std::map<QString, QByteArray> found;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString name = QDir(folder).relativeFilePath(path);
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
    if (::access(mPath.constData(), W_OK) != 0) {
        return;
    }
    mFd = ::open(mPath.constData(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (mFd >= 0 && ::ioctl(mFd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags |= FS_IMMUTABLE_FL;
        ::ioctl(mFd, FS_IOC_SETFLAGS, &flags);
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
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

bool ReadOnlyFolder::holds() const
{
    return ::access(mPath.constData(), W_OK) != 0;
}

QJsonObject EditDataHolderLayer(const QString& data)
{
    const QJsonObject marker{{"time", 0}, {"value", QJsonObject{{"comment", data}, {"duration", 0}}}};
    return QJsonObject{{"id", 19}, {"name", "JX_EDIT_DATA_HOLDER"}, {"flags", QJsonArray{"null"}}, {"duration", 4},
        {"streams", QJsonArray{QJsonObject{{"match_name", "ADBE Marker"}, {"type", 8}, {"keys", QJsonArray{marker}}}}}};
}

QJsonObject ProjectWithEditData(const QString& data)
{
    const QString fixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";
    QFile file(fixtures + "/designer_edit.json");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject project = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray items = project.value("items").toArray();
    for (int i = 0; i < items.size(); ++i) {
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

ToolRun ExportFixture(
    const QString& temp, const QString& name, const QString& fixture, const QString& out, const QString& kind)
{
    const QString scratch = temp + "/" + name + "-tmp";
    QDir().mkpath(scratch);
    const QString errors = temp + "/" + name + ".stderr";
    const QString runtime = temp + "/runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ToolRun run;
    std::string output;
    run.status = RunCommand("TMPDIR='" + scratch.toStdString() + "' XDG_RUNTIME_DIR='" + runtime.toStdString()
            + "' QT_QPA_PLATFORM=offscreen XDG_DATA_DIRS=/nonexistent timeout 60 '" + NQ_ZUDEZODA_HOST_TOOL + "' '"
            + fixture.toStdString() + "' --export " + kind.toStdString() + " '" + out.toStdString() + "' 2>'"
            + errors.toStdString() + "' </dev/null",
        &output);
    QFile file(errors);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    run.errors = file.readAll().toStdString();
    run.leftInTemp = QDir(scratch).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    return run;
}

ToolRun ExportHeadless(const QString& temp, const QString& name, const QJsonObject& project, const QString& kind)
{
    const QString fixture = temp + "/" + name + ".json";
    WriteFile(fixture, QJsonDocument(project).toJson());
    return ExportFixture(temp, name, fixture, temp + "/" + name, kind);
}

} // namespace PluginTest
