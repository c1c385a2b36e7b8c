// Registration of effect converters by match name. A dedicated converter registers from its own file; the
// definition-driven converters come from the definition files of the definition folder, one row per file.
#pragma once

#include <map>
#include <string>

#include <QString>

#include "Model/Effects/EffectModel.h"
#include "Model/Effects/EffectModelManager.h"

namespace NQVideoEngine {
namespace Fennick {

// The creation function of a converter class constructed from (layer model, effect reference).
template <typename Converter> void* CreateEffectConverter(LayerModel* layerModel, AEGP_EffectRefH effect)
{
    return static_cast<EffectModel*>(new Converter(layerModel, effect));
}

// Registers Converter for the match name; for a file's static initialisation. Always true.
template <typename Converter> bool RegisterEffectConverter(const char* matchName)
{
    EffectModelManager::registerEffect(matchName, &CreateEffectConverter<Converter>);
    return true;
}

// Registers the engine streams of a dedicated converter's parameters, by host index, for the document that writes
// the host's parameter streams ("jx.json"): the engine's effect knows them under these names, not the host's. For a
// file's static initialisation. Always true.
bool RegisterParameterStreams(const char* matchName, std::map<int, std::string> streams);

// The engine streams of matchName's parameters, by host index: those a dedicated converter registered, else those
// of its definition (EffectDefinitions::ParameterStreams); null when neither names any.
const std::map<int, std::string>* ParameterStreamsOf(const std::string& matchName);

namespace EffectDefinitions {

// The folder of the definition files: the bundle's ":/effectDefines/effects/" unless another was set.
QString Folder();
// Reads the definitions from folder from now on (empty: the bundle's). The rows of the earlier folder's
// definitions are removed; the new folder's are entered at the registry's next use.
void SetFolder(const QString& folder);
// The definition file whose "match_name" is matchName; empty when none is.
QString Path(const std::string& matchName);
// The "core_version" of matchName's definition; false when no definition names it or it gives none.
bool CoreVersion(const std::string& matchName, std::string* version);
// The engine streams of matchName's parameters, by host index: the "match_name" of each parameter of the first
// definition that gives one; null when no definition names the effect or none of its parameters names a stream.
const std::map<int, std::string>* ParameterStreams(const std::string& matchName);
// The creation function of every definition-driven row: EffectModelManager::createEffect makes the converter of
// the match name's definition for it. Called directly it makes nothing.
void* CreateFromDefinition(LayerModel* layerModel, AEGP_EffectRefH effect);
// Enters a definition-driven row for every definition of the folder whose match name has no row; a match name
// with a dedicated converter keeps it. Nothing is entered again until the folder changes.
void AddRows(std::map<std::string, EffectModelManager::CreateFunc>& rows);

} // namespace EffectDefinitions

// Each effect's minimal engine version is kept in one place: the "core_version" of its definition file, or, for an
// effect without one (the dedicated converters' above all), its entry in the built-in table
// ":/streamCoreVersion/StreamCoreVersion.json".
namespace EffectVersions {

// The table's version of matchName; empty when the table has none.
std::string Listed(const std::string& matchName);
// The version of matchName: its definition's "core_version", else the table's, else "2.0.0", the oldest.
std::string Of(const std::string& matchName);
// The same for a converter that read its definition's "core_version" itself (defined; empty when it gives none).
std::string Of(const std::string& matchName, const std::string& defined);

} // namespace EffectVersions

} // namespace Fennick
} // namespace NQVideoEngine
