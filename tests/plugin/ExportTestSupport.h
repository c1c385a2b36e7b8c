// What an export folder holds, before and after an export, a folder made read-only, and host projects that keep
// the designer's data as a host saves it.
#pragma once

#include <map>
#include <string>

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace PluginTest {

// Every entry below folder, by its path inside it: "link -> target" for a link (never followed), "folder/" for
// a folder, else the file's bytes.
std::map<QString, QByteArray> Contents(const QString& folder);

// What an earlier export left in folder (main documents, animation document, an asset, a music file), and a
// file of the designer's own beside it, "notes.txt".
void EarlierExport(const QString& folder);

// Makes a folder unwritable for this process, also for root (for whom a mode is not enough: the folder is
// made immutable), until it goes.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    // False when neither could be had here.
    bool holds() const;

private:
    QByteArray mPath;
    int mFd = -1;
};

// The hidden null layer "JX_EDIT_DATA_HOLDER" (id 19, 4 s) whose first marker's comment keeps data.
QJsonObject EditDataHolderLayer(const QString& data);

// The designer edit-data fixture with a picture for its photo, its main composition active, and, when data is
// not empty, the data-holder layer keeping data.
QJsonObject ProjectWithEditData(const QString& data);

// What one run of the stand-alone host's export gave: its exit status (124 when a minute ran out), its
// standard error, and what it left in its own temporary folder.
struct ToolRun {
    int status = -1;
    std::string errors;
    QStringList leftInTemp;
};

// Exports the fixture file as kind into out with the stand-alone host, its temporary folder being
// temp/<name>-tmp and its standard error temp/<name>.stderr.
ToolRun ExportFixture(const QString& temp, const QString& name, const QString& fixture, const QString& out,
    const QString& kind = "normal");

// The same for a project written to temp/<name>.json, into temp/<name>.
ToolRun ExportHeadless(
    const QString& temp, const QString& name, const QJsonObject& project, const QString& kind = "normal");

} // namespace PluginTest
