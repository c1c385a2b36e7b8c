// Every definition-driven effect exported by the stand-alone host, one layer each with every parameter set to a
// value of its own, and opened by the engine from "jx.json" and from "config.json" alone: each engine stream
// that a parameter names holds the host's value, and no other stream of the effect moved.
#include <map>
#include <memory>
#include <string>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "DefinitionSceneSupport.h"
#include "Model/Effects/EffectRegistry.h"
#include "PluginTestSupport.h"
#include "RenderTestSupport.h"
#include "runtime/RenderContext.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "template/VersionManager.h"

using NQVideoEngine::Core::Config;
using NQVideoEngine::Core::RenderContext;

namespace {

// Host index -> a slider's value, at host indices a definition leaves out, by effect match name.
using Unlisted = std::map<QString, std::map<int, double>>;

QJsonObject Project(const std::vector<PluginTest::DefinitionFile>& definitions, const Unlisted& unlisted = {})
{
    QJsonArray layers = PluginTest::DefinitionLayers(definitions, 1, 2);
    for (int i = 0; i < layers.size(); ++i) {
        QJsonObject layer = layers[i].toObject();
        const auto sliders = unlisted.find(layer["name"].toString());
        if (sliders == unlisted.end()) {
            continue;
        }
        QJsonArray streams = layer["streams"].toArray();
        QJsonObject parade = streams[0].toObject();
        QJsonArray effects = parade["children"].toArray();
        QJsonObject effect = effects[0].toObject();
        QJsonArray params = effect["children"].toArray();
        for (const auto& slider : sliders->second) {
            params[slider.first - 1] = QJsonObject{{"name", "Unlisted"}, {"type", 5}, {"value", slider.second}};
        }
        effect["children"] = params;
        effects[0] = effect;
        parade["children"] = effects;
        streams[0] = parade;
        layer["streams"] = streams;
        layers[i] = layer;
    }
    for (const QJsonValue& target : PluginTest::TargetLayers(2)) {
        layers.append(target);
    }
    const QJsonObject solid{{"id", 2}, {"name", "Red"}, {"type", "solid"}, {"width", 64}, {"height", 36},
        {"color", QJsonArray{1, 0, 0}}};
    const QJsonObject comp{{"id", 1}, {"name", "main"}, {"type", "comp"}, {"width", 64}, {"height", 36},
        {"comp", QJsonObject{{"frame_rate", 25}, {"duration", 1}, {"layers", layers}}}};
    return QJsonObject{{"path", "effects.aep"}, {"active_item", 1}, {"items", QJsonArray{solid, comp}}};
}

// The folder's template as the engine loads it; null (with a failure) when it does not.
std::unique_ptr<RenderContext> Load(const std::string& folder, std::unique_ptr<Config>& config)
{
    std::unique_ptr<RenderContext> context;
    const std::string log = nqtest::captureLog([&] {
        config = std::make_unique<Config>(folder, false);
        context = std::make_unique<RenderContext>(config.get(), false, 0, -1);
    });
    if (!context->isValid()) {
        ADD_FAILURE() << folder << " does not load: " << log;
        return nullptr;
    }
    return context;
}

// The project of every definition, exported by the stand-alone host into temp/out (empty, with a failure, when
// the export fails).
std::string ExportDefinitions(
    const QString& temp, const std::vector<PluginTest::DefinitionFile>& definitions, const Unlisted& unlisted = {})
{
    const QString fixture = temp + "/effects.json";
    PluginTest::WriteFile(fixture, QJsonDocument(Project(definitions, unlisted)).toJson());
    const std::string out = temp.toStdString() + "/out";
    std::string output;
    const int status = PluginTest::RunCommand("QT_QPA_PLATFORM=offscreen XDG_DATA_DIRS=/nonexistent '"
            + std::string(NQ_ZUDEZODA_HOST_TOOL) + "' '" + fixture.toStdString() + "' --export normal '" + out
            + "' 2>&1",
        &output);
    EXPECT_EQ(status, 0) << output;
    return status == 0 ? out : std::string();
}

// Every parameter of the definitions exported into out reads back from "jx.json" and from "config.json" alone
// (copied into temp/older): every effect the engine draws, every parameter with a stream of the engine's effect.
void ExpectReadBackInBothFormats(
    const QString& temp, const std::string& out, const std::vector<PluginTest::DefinitionFile>& definitions)
{
    const QString older = PluginTest::OlderFormatOnly(QString::fromStdString(out), temp + "/older");
    std::string reason;
    ASSERT_TRUE(nqtest::GLEnvironment::ensure(&reason)) << reason;
    ASSERT_TRUE(nqtest::GLEnvironment::makeCurrent());
    int drawn = 0;
    int streams = 0;
    PluginTest::EngineStreamsOf(definitions, &drawn, &streams);
    for (const std::string& folder : {out, older.toStdString()}) {
        std::unique_ptr<Config> config;
        const std::unique_ptr<RenderContext> context = Load(folder, config);
        ASSERT_NE(context, nullptr);
        int read = 0;
        int effects = 0;
        PluginTest::ExpectParametersReadBack(definitions, context->layers(), folder, &read, &effects);
        EXPECT_EQ(effects, drawn) << "every effect the engine draws";
        EXPECT_EQ(read, streams) << "every parameter with an engine stream";
    }
}

// The host names every parameter by the effect's match name and its host index; the engine finds each one under
// the stream its definition names, in both documents.
TEST(PluginDefinitionRoundTrip, EveryParameterOfEveryDefinitionEffectReachesItsEngineStreamInBothFormats)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::vector<PluginTest::DefinitionFile> definitions = PluginTest::BuiltInDefinitions();
        ASSERT_FALSE(definitions.empty());
        for (const auto& definition : definitions) {
            int k = 0;
            for (const auto& param : definition.params) {
                EXPECT_NE(PluginTest::ParameterValue(param, k++), param.defaultValue)
                    << definition.file.toStdString() << " " << param.name.toStdString() << ": set to its default";
            }
        }
        const std::string out = ExportDefinitions(temp, definitions);
        ASSERT_FALSE(out.empty());
        ExpectReadBackInBothFormats(temp, out, definitions);
    });
}

// A host parameter that the definition leaves out but whose host name is the engine stream of a parameter it lists
// (host index 14 of the camera blur is named as "Blur Focal Distance"'s stream, 12 of the bevel as "Edge Feather"'s)
// is not written over that stream: every listed parameter still reads back, in both documents.
TEST(PluginDefinitionRoundTrip, AParameterTheDefinitionLeavesOutDoesNotSetAListedParametersStream)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::vector<PluginTest::DefinitionFile> definitions
            = {PluginTest::BuiltInDefinition("JX_Camera_Blur"), PluginTest::BuiltInDefinition("JX_3D_Bevel")};
        const std::string out
            = ExportDefinitions(temp, definitions, {{"JX_Camera_Blur", {{14, 999}}}, {"JX_3D_Bevel", {{12, 999}}}});
        ASSERT_FALSE(out.empty());
        ExpectReadBackInBothFormats(temp, out, definitions);
    });
}

// Each effect object of the older format carries the version kept for its effect, a definition's own or, for one
// without "core_version", the table's; the document's minimal version is the highest of them.
TEST(PluginDefinitionRoundTrip, EveryDefinitionEffectWritesTheVersionKeptForIt)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::vector<PluginTest::DefinitionFile> definitions = PluginTest::BuiltInDefinitions();
        const std::string out = ExportDefinitions(temp, definitions);
        ASSERT_FALSE(out.empty());
        QFile file(QString::fromStdString(out) + "/config.json");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
        std::map<std::string, std::string> written;
        for (const QJsonValue& comp : document.value("comps").toArray()) {
            for (const QJsonValue& layer : comp.toObject().value("layers").toArray()) {
                for (const QJsonValue& effect : layer.toObject().value("effects").toArray()) {
                    written[effect.toObject().value("name").toString().toStdString()]
                        = effect.toObject().value("effect_version").toString().toStdString();
                }
            }
        }
        std::string highest = "2.0.0";
        for (const auto& definition : definitions) {
            const std::string name = definition.matchName.toStdString();
            SCOPED_TRACE(name);
            ASSERT_EQ(written.count(name), 1u) << "not exported";
            EXPECT_EQ(written[name], NQVideoEngine::Fennick::EffectVersions::Of(name));
            EXPECT_FALSE(written[name].empty());
            if (NQVideoEngine::Core::VersionManager::compareVersion(highest, written[name], true) == -1) {
                highest = written[name];
            }
        }
        EXPECT_EQ(written.at("JX_Relief"), "3.6.2") << "a definition without \"core_version\"";
        EXPECT_EQ(written.at("JX_Glow"), "2.2.11") << "a definition's own";
        EXPECT_EQ(document.value("minimal_core_version").toString().toStdString(), highest);
    });
}

} // namespace
