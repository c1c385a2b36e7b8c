// The built-in effect definitions as host effects of a fixture: one layer per definition-driven effect, every
// parameter set to a value of its own, and the engine-side check that each value reached its stream.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace NQVideoEngine {
namespace Core {
class RenderLayer;
}
} // namespace NQVideoEngine

namespace PluginTest {

struct DefinitionParam {
    QString name;
    QString matchName; // the engine stream it sets; empty when the definition names none
    int index = 0; // host index
    int type = 0;
    QJsonValue defaultValue; // undefined when the definition gives none
};

struct DefinitionFile {
    QString file;
    QString matchName;
    std::vector<DefinitionParam> params;
};

// The definition files of the plug-in's resources, in file-name order.
std::vector<DefinitionFile> BuiltInDefinitions();

// Layers that the layer parameters refer to: ids kFirstTargetLayer to kFirstTargetLayer + kTargetLayers - 1.
constexpr int kFirstTargetLayer = 901;
constexpr int kTargetLayers = 9;

// A group in which a host nests parameters of an effect: the group is the parameter of host index `index`, the
// parameters after it up to `last` are its children, and its end takes the index after `last`.
struct HostGroup {
    int index;
    int last;
    QString name;
};
// The groups of an effect as a host gives them (the levels' channels); none for most effects.
std::vector<HostGroup> HostGroups(const QString& matchName);

// The value parameter k of an effect is set to: distinct from every other parameter of the effect and from the
// parameter's default; a layer parameter names target layer k modulo kTargetLayers.
QJsonValue ParameterValue(const DefinitionParam& param, int k);

// The host effect node of a definition: every parameter at its host index with its ParameterValue (or with
// what value gives for it and its position), inside the groups a host nests it in (HostGroups), the host indices
// the definition leaves out as leaves without data; the stand-in names every parameter as a host does, by the
// effect's match name and the host index.
QJsonObject EffectNode(const DefinitionFile& definition);
QJsonObject EffectNode(
    const DefinitionFile& definition, const std::function<QJsonValue(const DefinitionParam&, int)>& value);
// Edits the parameter of host index `index` of an effect node (numbered as a host numbers them, groups included);
// false when the node has none.
bool EditParameter(QJsonObject& effect, int index, const std::function<void(QJsonObject&)>& edit);
// The built-in definition of a match name (a test failure when there is none).
DefinitionFile BuiltInDefinition(const QString& matchName);

// Fixture layers: the target layers (solids of item solidId), and one layer per definition (ids from firstId,
// solids of item solidId) carrying that definition's effect.
// flags, when given, are the layers' "flags" (else the host's default for a new layer).
QJsonArray TargetLayers(int solidId, const QJsonValue& flags = QJsonValue(QJsonValue::Undefined));
QJsonArray DefinitionLayers(const std::vector<DefinitionFile>& definitions, int firstId, int solidId,
    const QJsonValue& flags = QJsonValue(QJsonValue::Undefined));

// Of the definitions, the number the engine draws (effects) and the number of their parameters that name a stream
// of the engine's effect (streams): what ExpectParametersReadBack reads back when nothing is lost.
void EngineStreamsOf(const std::vector<DefinitionFile>& definitions, int* effects, int* streams);

// Checks every engine effect of the layers that a definition names: each parameter whose engine stream exists
// holds its ParameterValue, and every other stream of the effect still holds the engine's default. The number
// of parameters read back goes to read, the effects found to effects.
void ExpectParametersReadBack(const std::vector<DefinitionFile>& definitions,
    const std::vector<NQVideoEngine::Core::RenderLayer*>& layers, const std::string& what, int* read, int* effects);

} // namespace PluginTest
