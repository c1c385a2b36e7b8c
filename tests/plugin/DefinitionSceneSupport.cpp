/*
 * Builds layer and effect JSON from the effect definitions in the Qt resources, and checks what
 * the engine made of it. BuiltInDefinitions parses the definitions, ParameterValue derives a test
 * value from a parameter's position, and EffectNode lays the values out as a tree in host index
 * order, which DefinitionLayers wraps in one layer per definition. ExpectParametersReadBack then
 * derives the same values again and compares them with the loaded effects' streams. No table of
 * expected values is passed between the two sides, so both have to count parameters in the same
 * order. HostGroups is the shared source of the nesting, and EditParameter finds a leaf by the
 * numbering that this nesting implies.
 */
#include "DefinitionSceneSupport.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "tree/RenderEffect.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

using NQVideoEngine::Core::KeyframeStream;
using NQVideoEngine::Core::PropertyValue;
using NQVideoEngine::Core::RenderEffect;
using NQVideoEngine::Core::RenderEffectManager;

namespace PluginTest {

namespace {

const QString kPrefix = QStringLiteral(":/effectDefines/effects/");

// A parameter leaf the stand-in names as a host does, by the effect's match name and the parameter's index.
QJsonObject Leaf(const QString& name, int type, const QJsonValue& value)
{
    QJsonObject leaf{{"name", name}, {"type", type}};
    // An undefined value leaves the key out altogether, whereas a JSON null would be stored as a
    // value.
    if (!value.isUndefined()) {
        leaf.insert("value", value);
    }
    return leaf;
}

QJsonObject Solid(int id, const QString& name, int solidId, const QJsonValue& flags)
{
    QJsonObject layer{{"id", id}, {"name", name}, {"source_item", solidId}, {"duration", 1}};
    if (!flags.isUndefined()) {
        layer.insert("flags", flags);
    }
    return layer;
}

std::vector<double> Numbers(const QJsonValue& value)
{
    // A value that is neither an array nor a number gives an empty list. Components returns at
    // least one number, so Near then fails on the size instead of comparing with a made-up zero.
    std::vector<double> out;
    if (value.isArray()) {
        for (const QJsonValue& v : value.toArray()) {
            out.push_back(v.toDouble());
        }
    } else if (value.isDouble()) {
        out.push_back(value.toDouble());
    }
    return out;
}

// The components of a stream value, as the definition's type lays them out.
std::vector<double> Components(const PropertyValue& value, int type)
{
    switch (type) {
    case 1: {
        const auto v = value.vec3();
        return {v.x, v.y, v.z};
    }
    case 3: {
        const auto v = value.vec2();
        return {v.x, v.y};
    }
    case 6: {
        const auto c = value.color();
        return {c.r, c.g, c.b, c.a};
    }
    default:
        return {value.number()};
    }
}

// Equal up to the writer's three decimal places (it drops the digits after them: 0.65f is written 0.649).
bool Near(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // The tolerance is absolute up to 1 and relative to b beyond that, so b should be the
        // reference value. 0.649 against 0.65 differs by 0.001 and passes under 0.0015; around
        // 14.5 the allowance is about 0.022, still far below the step of 1 between neighbouring
        // parameters.
        if (std::fabs(a[i] - b[i]) > 1.5e-3 * std::max(1.0, std::fabs(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string Text(const std::vector<double>& v)
{
    std::string out = "[";
    for (double d : v) {
        // Only the opening bracket is present before the first number, so a size above 1 means a
        // separator is due.
        out += (out.size() > 1 ? ", " : "") + std::to_string(d);
    }
    return out + "]";
}

// Whether two values of one stream are the same (a layer reference as its text or its number).
bool SameValue(const PropertyValue& a, const PropertyValue& b)
{
    if (a.type() != b.type()) {
        return false;
    }
    if (a.type() == PropertyValue::kText) {
        return a.text() == b.text();
    }
    // The value's own type number goes in where Components takes a definition's type, so the two
    // numberings have to agree for the vector and colour cases.
    return Near(Components(a, a.type()), Components(b, b.type()));
}

} // namespace

std::vector<DefinitionFile> BuiltInDefinitions()
{
    std::vector<DefinitionFile> out;
    // Sorting by name keeps the order of the definitions stable, and with it the layer ids that
    // DefinitionLayers hands out.
    for (const QString& file : QDir(kPrefix).entryList(QDir::Files, QDir::Name)) {
        QFile resource(kPrefix + file);
        // A failed open is recorded but does not stop the loop: the file then parses to an empty
        // object and still adds a definition, with no match name and no parameters.
        EXPECT_TRUE(resource.open(QIODevice::ReadOnly)) << file.toStdString();
        const QJsonObject document = QJsonDocument::fromJson(resource.readAll()).object();
        DefinitionFile definition;
        definition.file = file;
        definition.matchName = document.value("match_name").toString();
        // Only the first entry of "defines" is read. If there is none, at(0) is undefined and the
        // chain ends in an empty array.
        const QJsonArray params
            = document.value("defines").toArray().at(0).toObject().value("params").toArray();
        for (const QJsonValue& value : params) {
            const QJsonObject p = value.toObject();
            DefinitionParam param;
            param.name = p.value("name").toString();
            param.matchName = p.value("match_name").toString();
            param.index = p.value("param_id").toInt();
            param.type = p.value("type").toInt();
            param.defaultValue = p.value("default");
            definition.params.push_back(param);
        }
        out.push_back(definition);
    }
    return out;
}

// The result depends only on the type and on k, the parameter's position in the definition's list,
// not its host index. EffectNode and ExpectParametersReadBack both rely on this to arrive at the
// same value independently.
QJsonValue ParameterValue(const DefinitionParam& param, int k)
{
    if (param.type == 9) {
        // Layer references cycle through the ids that TargetLayers creates, so two parameters
        // kTargetLayers positions apart name the same layer.
        return kFirstTargetLayer + k % kTargetLayers;
    }
    // Numbers k + 10.5 on, which no default is; colours with channels apart by k.
    const double base = 10 + k + 0.5;
    switch (param.type) {
    case 1:
        return QJsonArray{base, base + 0.25, base + 0.75};
    case 3:
        return QJsonArray{base, base + 0.25};
    case 6:
        // Each channel takes one decimal digit of k, lowest first, and stays between 0.05 and
        // 0.95. For k = 123 the colour is 0.35, 0.25, 0.15 with alpha 1; colours repeat after 1000
        // positions.
        return QJsonArray{0.05 + 0.1 * (k % 10), 0.05 + 0.1 * ((k / 10) % 10), 0.05 + 0.1 * ((k / 100) % 10), 1};
    default:
        return base;
    }
}

QJsonObject EffectNode(const DefinitionFile& definition)
{
    return EffectNode(definition, ParameterValue);
}

DefinitionFile BuiltInDefinition(const QString& matchName)
{
    // Each call parses all the definitions again. A miss is a non-fatal test failure and returns
    // an empty definition, for which EffectNode builds a node without children.
    for (const DefinitionFile& definition : BuiltInDefinitions()) {
        if (definition.matchName == matchName) {
            return definition;
        }
    }
    ADD_FAILURE() << "no definition of " << matchName.toStdString();
    return DefinitionFile();
}

QJsonObject EffectNode(
    const DefinitionFile& definition, const std::function<QJsonValue(const DefinitionParam&, int)>& value)
{
    std::map<int, QJsonObject> byIndex;
    int last = 0;
    int k = 0;
    for (const DefinitionParam& param : definition.params) {
        // k advances for each listed parameter, even one that never reaches the tree, such as one
        // with index 0. If two parameters share an index, the later one replaces the earlier.
        byIndex[param.index] = Leaf(param.name, param.type, value(param, k++));
        last = std::max(last, param.index);
    }
    // Gaps in the indices are filled with valueless leaves so that later parameters keep their
    // place. With indices 1, 2 and 4, the third child becomes "unexported 3"; without it,
    // parameter 4 would be counted as 3.
    const auto leaf = [&](int index) {
        auto found = byIndex.find(index);
        return found != byIndex.end() ? found->second
                                      : Leaf(QString("unexported %1").arg(index), 0, QJsonValue(QJsonValue::Undefined));
    };
    std::map<int, HostGroup> groups;
    for (const HostGroup& group : HostGroups(definition.matchName)) {
        groups.emplace(group.index, group);
    }
    QJsonArray children;
    for (int index = 1; index <= last; ++index) {
        const auto group = groups.find(index);
        if (group == groups.end()) {
            children.append(leaf(index));
            continue;
        }
        QJsonArray nested;
        for (int inner = index + 1; inner <= group->second.last; ++inner) {
            nested.append(leaf(inner));
        }
        children.append(QJsonObject{{"name", group->second.name}, {"grouping", "named"}, {"children", nested}});
        // The loop's own increment then steps past the end marker. For the group 10 to 15, the
        // leaves 11 to 15 are nested, index becomes 16 and the next child is 17.
        index = group->second.last + 1; // the group's end
    }
    return QJsonObject{
        {"match_name", definition.matchName}, {"name", definition.matchName}, {"grouping", "named"},
        {"children", children}};
}

namespace {

// Numbers the parameters of children from *next on as a host does; edits the one of host index `index`.
bool EditIn(QJsonArray& children, int* next, int index, const std::function<void(QJsonObject&)>& edit)
{
    for (int i = 0; i < children.size(); ++i) {
        QJsonObject child = children[i].toObject();
        const int own = (*next)++;
        if (own == index) {
            edit(child);
            // toObject and toArray return copies, so an edit has to be stored back at each level
            // on the way out, or it would be lost.
            children[i] = child;
            return true;
        }
        if (!child.contains("children")) {
            continue;
        }
        QJsonArray nested = child["children"].toArray();
        const bool found = EditIn(nested, next, index, edit);
        ++*next; // the group's end
        if (found) {
            child["children"] = nested;
            children[i] = child;
            return true;
        }
    }
    return false;
}

} // namespace

// Indices count from 1. When none matches, edit is not called and effect stays unchanged.
bool EditParameter(QJsonObject& effect, int index, const std::function<void(QJsonObject&)>& edit)
{
    QJsonArray children = effect["children"].toArray();
    int next = 1;
    if (!EditIn(children, &next, index, edit)) {
        return false;
    }
    effect["children"] = children;
    return true;
}

std::vector<HostGroup> HostGroups(const QString& matchName)
{
    if (matchName == "JX_Levels") {
        // index is the group's own number and last is that of its final child. The end takes last
        // + 1, so a following group can start at last + 2 at the earliest: 15, then 17.
        return {{10, 15, "Red"}, {17, 22, "Green"}, {24, 29, "Blue"}, {31, 36, "Alpha"}};
    }
    return {};
}

QJsonArray TargetLayers(int solidId, const QJsonValue& flags)
{
    QJsonArray layers;
    for (int i = 0; i < kTargetLayers; ++i) {
        layers.append(Solid(kFirstTargetLayer + i, QString("target %1").arg(i), solidId, flags));
    }
    return layers;
}

QJsonArray DefinitionLayers(
    const std::vector<DefinitionFile>& definitions, int firstId, int solidId, const QJsonValue& flags)
{
    QJsonArray layers;
    int id = firstId;
    for (const DefinitionFile& definition : definitions) {
        // Ids run on from firstId in the order of the definitions: with firstId 100, three
        // definitions get 100, 101 and 102.
        QJsonObject layer = Solid(id++, definition.matchName, solidId, flags);
        layer.insert("streams",
            QJsonArray{QJsonObject{{"match_name", "ADBE Effect Parade"}, {"grouping", "indexed"},
                {"children", QJsonArray{EffectNode(definition)}}}});
        layers.append(layer);
    }
    return layers;
}

// Counts by the same two tests as ExpectParametersReadBack, whether createEffect gives an effect
// and whether the match name finds a stream, but on fresh effects. The totals can therefore serve
// as the expected read and effects counts.
void EngineStreamsOf(const std::vector<DefinitionFile>& definitions, int* effects, int* streams)
{
    *effects = 0;
    *streams = 0;
    for (const DefinitionFile& definition : definitions) {
        std::unique_ptr<RenderEffect> fresh(RenderEffectManager::createEffect(definition.matchName.toStdString(), nullptr));
        if (!fresh) {
            continue;
        }
        ++*effects;
        for (const DefinitionParam& param : definition.params) {
            *streams += fresh->rootStream()->getKeyframeStreamByMatchName(param.matchName.toStdString()) ? 1 : 0;
        }
    }
}

void ExpectParametersReadBack(const std::vector<DefinitionFile>& definitions,
    const std::vector<NQVideoEngine::Core::RenderLayer*>& layers, const std::string& what, int* read, int* effects)
{
    // Effects are looked up by match name across all layers, so if one occurs twice the last one
    // is checked.
    std::map<std::string, RenderEffect*> loaded;
    for (NQVideoEngine::Core::RenderLayer* layer : layers) {
        for (RenderEffect* effect : layer->effects()) {
            loaded[effect->matchName()] = effect;
        }
    }
    *read = 0;
    *effects = 0;
    for (const DefinitionFile& definition : definitions) {
        const std::string matchName = definition.matchName.toStdString();
        std::unique_ptr<RenderEffect> fresh(RenderEffectManager::createEffect(matchName, nullptr));
        if (!fresh) {
            continue; // the engine draws no such effect
        }
        SCOPED_TRACE(what + ": " + matchName);
        auto found = loaded.find(matchName);
        if (found == loaded.end()) {
            ADD_FAILURE() << "the engine built no effect";
            continue;
        }
        ++*effects;
        RenderEffect* effect = found->second;
        std::set<std::string> reached;
        int k = 0;
        for (const DefinitionParam& param : definition.params) {
            // k has to advance before the skip below, since EffectNode counted the parameters
            // without a stream too. Otherwise all later expectations would shift by one.
            const QJsonValue set = ParameterValue(param, k++);
            const std::shared_ptr<KeyframeStream> stream
                = effect->rootStream()->getKeyframeStreamByMatchName(param.matchName.toStdString());
            if (!stream) {
                continue; // no engine stream: the engine does not use the parameter
            }
            reached.insert(param.matchName.toStdString());
            // Declared outside the call so that anything valueAt stores in it lives as long as the
            // reference is used.
            std::shared_ptr<PropertyValue> made;
            const PropertyValue& value = stream->valueAt(0, made);
            // A layer reference may come back as text or as a number, so it is compared as an id
            // in whichever form the stream holds.
            if (param.type == 9) {
                const std::string id = std::to_string(set.toInt());
                const bool same = value.type() == PropertyValue::kText ? value.text() == id
                                                                        : std::lround(value.number()) == set.toInt();
                EXPECT_TRUE(same) << param.name.toStdString() << " (" << param.index << "): layer " << id;
            } else {
                EXPECT_TRUE(Near(Components(value, param.type), Numbers(set)))
                    << param.name.toStdString() << " (" << param.index << "): "
                    << Text(Components(value, param.type)) << ", set " << Text(Numbers(set));
            }
            ++*read;
        }
        // Nothing else of the effect changed.
        for (const auto& child : fresh->rootStream()->streams()) {
            // Only the direct children of the root that are keyframe streams are compared; those
            // already checked against a set value are left out. An untouched stream must keep the
            // fresh effect's default and have no keyframes.
            const auto original = std::dynamic_pointer_cast<KeyframeStream>(child);
            if (!original || reached.count(original->matchName())) {
                continue;
            }
            const auto now = effect->rootStream()->getKeyframeStreamByMatchName(original->matchName());
            if (!now || !original->defaultValue() || !now->defaultValue()) {
                continue;
            }
            EXPECT_TRUE(SameValue(*now->defaultValue(), *original->defaultValue()) && now->keyframes().empty())
                << original->matchName() << " (" << original->name() << ") was set by another parameter";
        }
    }
}

} // namespace PluginTest
