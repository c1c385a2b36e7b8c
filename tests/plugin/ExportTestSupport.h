// What an export folder holds, before and after an export, a folder made read-only, and host projects that keep
// the designer's data as a host saves it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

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

// The stand-alone host's export of ExportFixture, started and not waited for, its environment also holding the
// entries of environment (which replace those of the same names); it goes with the test's process, whatever ends
// that.
class ToolProcess {
public:
    ToolProcess(const QString& temp, const QString& name, const QString& fixture, const QString& out,
        const QString& kind = "normal", const std::vector<std::string>& environment = {});
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    bool started() const { return mPid > 0; }
    // Not ended yet.
    bool running();
    bool signal(int number);
    // The signal sent to the main thread alone, as a fault there raises it.
    bool signalMainThread(int number);
    // Waits for the end: the exit status (128 + the signal for a run a signal ended, as the shell gives it).
    ToolRun wait();

private:
    int mPid = -1;
    int mStatus = -1;
    QString mScratch;
    QString mErrors;
};

// Changes the item of that id in the project through edit.
void EditItem(QJsonObject& project, int id, const std::function<void(QJsonObject&)>& edit);
// Changes the layer of that id in the composition of that id through edit.
void EditLayer(QJsonObject& project, int comp, int id, const std::function<void(QJsonObject&)>& edit);
// Appends a stream node to a layer.
void AddStream(QJsonObject& layer, const QJsonObject& stream);

// The source text of a text layer: text in DejaVu Sans at size pixels.
QJsonObject TextStream(const QString& text, int size);

} // namespace PluginTest
