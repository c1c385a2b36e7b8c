// The definition-driven rows of the converter registry, read from the definition files themselves: every *.json
// file of the folder with a "match_name" is the converter of that match name, in file-name order (a later file
// of the same match name replaces an earlier one).
#include "Model/Effects/EffectRegistry.h"

#include <iterator>
#include <utility>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Model/Effects/GeneralEffect.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The leading ":/" addresses Qt's resource system, not the disk.
const char kBundledFolder[] = ":/effectDefines/effects/";
const char kOldestVersion[] = "2.0.0";

struct Definition {
    QString path;
    std::string coreVersion; // empty: the file gives none
    std::map<int, std::string> streams; // host index -> engine stream, of the parameters that name one
};

// The two flags are separate because a path or version query needs the parsed files but not their
// rows in the converter registry. SetFolder clears both.
struct Definitions {
    QString folder; // empty: the bundle's
    bool read = false;
    bool rowsEntered = false;
    std::map<std::string, Definition> byMatchName;
};

Definitions& State()
{
    static Definitions state;
    return state;
}

const std::map<std::string, Definition>& ReadDefinitions()
{
    Definitions& state = State();
    if (state.read) {
        return state.byMatchName;
    }
    // Set before the files are parsed, so a folder with unreadable files is not tried again until
    // SetFolder clears the flag.
    state.read = true;
    // Frees the definitions of the previous folder: pointers handed out by ParameterStreams must
    // not be kept across SetFolder and the next read.
    state.byMatchName.clear();
    const QDir folder(EffectDefinitions::Folder());
    for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            JXLogError("the effect definition %s could not be read", path.toUtf8().constData());
            continue;
        }
        QJsonParseError error;
        // Text that fails to parse gives an empty object, so the lookups below stay valid and the
        // check after them rejects the file.
        const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &error).object();
        const QString matchName = root.value("match_name").toString();
        if (error.error != QJsonParseError::NoError || matchName.isEmpty()) {
            JXLogError("the effect definition %s has no match name: it converts no effect", path.toUtf8().constData());
            continue;
        }
        Definition definition{path, root.value("core_version").toString().toStdString(), {}};
        // Only the first element of "defines" is used. A missing level yields an empty value at
        // each step, so the loop simply does not run.
        const QJsonArray params = root.value("defines").toArray().at(0).toObject().value("params").toArray();
        for (const QJsonValue& value : params) {
            const QJsonObject param = value.toObject();
            const QString stream = param.value("match_name").toString();
            if (!stream.isEmpty()) {
                // An id that is absent or not a number counts as 0, and a later parameter with the
                // same id replaces the earlier one.
                definition.streams[param.value("param_id").toInt()] = stream.toLocal8Bit().toStdString();
            }
        }
        // The converter compares match names in the host's 8-bit form.
        state.byMatchName[matchName.toLocal8Bit().toStdString()] = std::move(definition);
    }
    return state.byMatchName;
}

// Built on first use, because converters' source files register their streams during static
// initialisation.
std::map<std::string, std::map<int, std::string>>& DedicatedStreams()
{
    static std::map<std::string, std::map<int, std::string>> streams;
    return streams;
}

} // namespace

// Replaces the whole map of an earlier call for the match name. The constant result lets the call
// initialise a namespace-scope constant, as the corner pins do.
bool RegisterParameterStreams(const char* matchName, std::map<int, std::string> streams)
{
    DedicatedStreams()[matchName] = std::move(streams);
    return true;
}

// A dedicated map hides the definition's completely; the two are not merged. For "JX_Corner_Pin",
// index 1 gives "ADBE Corner Pin-0001" and index 6 has no entry. Null means that neither source
// names a stream.
const std::map<int, std::string>* ParameterStreamsOf(const std::string& matchName)
{
    const auto& dedicated = DedicatedStreams();
    const auto found = dedicated.find(matchName);
    return found != dedicated.end() ? &found->second : EffectDefinitions::ParameterStreams(matchName);
}

namespace EffectDefinitions {

QString Folder()
{
    return State().folder.isEmpty() ? QString::fromLatin1(kBundledFolder) : State().folder;
}

void SetFolder(const QString& folder)
{
    Definitions& state = State();
    auto& rows = EffectModelManager::constructors();
    for (auto it = rows.begin(); it != rows.end();) {
        // Removes only the definition-driven rows; dedicated converters stay. erase returns the
        // following row, which keeps the iterator valid.
        it = it->second == &CreateFromDefinition ? rows.erase(it) : std::next(it);
    }
    // Nothing is read here: the next query or constructors() call loads the new folder.
    state.folder = folder;
    state.read = false;
    state.rowsEntered = false;
}

QString Path(const std::string& matchName)
{
    const auto& definitions = ReadDefinitions();
    const auto it = definitions.find(matchName);
    return it == definitions.end() ? QString() : it->second.path;
}

// Leaves *version untouched when it returns false; EffectVersions::Of relies on that and passes
// its empty string on.
bool CoreVersion(const std::string& matchName, std::string* version)
{
    const auto& definitions = ReadDefinitions();
    const auto it = definitions.find(matchName);
    if (it == definitions.end() || it->second.coreVersion.empty()) {
        return false;
    }
    *version = it->second.coreVersion;
    return true;
}

const std::map<int, std::string>* ParameterStreams(const std::string& matchName)
{
    const auto& definitions = ReadDefinitions();
    const auto it = definitions.find(matchName);
    return it == definitions.end() || it->second.streams.empty() ? nullptr : &it->second.streams;
}

// Stands in the registry as a marker that createEffect recognises by address and handles itself.
void* CreateFromDefinition(LayerModel*, AEGP_EffectRefH)
{
    return nullptr;
}

void AddRows(std::map<std::string, EffectModelManager::CreateFunc>& rows)
{
    Definitions& state = State();
    if (state.rowsEntered) {
        return;
    }
    state.rowsEntered = true;
    for (const auto& entry : ReadDefinitions()) {
        // emplace keeps an existing row, so a dedicated converter registered earlier wins over a
        // definition file of the same match name.
        rows.emplace(entry.first, &CreateFromDefinition);
    }
}

} // namespace EffectDefinitions

namespace EffectVersions {

std::string Listed(const std::string& matchName)
{
    // Filled once, on the first call. If the file cannot be opened, the table stays empty for the
    // rest of the run and lookups give an empty string.
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> versions;
        QFile file(QStringLiteral(":/streamCoreVersion/StreamCoreVersion.json"));
        if (!file.open(QIODevice::ReadOnly)) {
            JXLogError("the table of minimal engine versions could not be read");
            return versions;
        }
        const QJsonArray data = QJsonDocument::fromJson(file.readAll()).object().value("data").toArray();
        for (const QJsonValue& element : data) {
            const QJsonObject entry = element.toObject();
            // Only the first key of each element counts, and only with a string value. Of two
            // elements with the same key the first is kept, since emplace does not overwrite.
            if (!entry.isEmpty() && entry.begin().value().isString()) {
                versions.emplace(entry.begin().key().toStdString(), entry.begin().value().toString().toStdString());
            }
        }
        return versions;
    }();
    const auto it = table.find(matchName);
    return it == table.end() ? std::string() : it->second;
}

// The definition's own version comes first, then the listed one, then the oldest: with defined
// "2.3.0" the table is not consulted, and with neither the result is "2.0.0".
std::string Of(const std::string& matchName, const std::string& defined)
{
    if (!defined.empty()) {
        return defined;
    }
    const std::string listed = Listed(matchName);
    return listed.empty() ? kOldestVersion : listed;
}

std::string Of(const std::string& matchName)
{
    std::string defined;
    EffectDefinitions::CoreVersion(matchName, &defined);
    return Of(matchName, defined);
}

} // namespace EffectVersions

} // namespace Fennick
} // namespace NQVideoEngine
