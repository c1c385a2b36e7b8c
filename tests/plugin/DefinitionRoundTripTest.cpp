// Every definition-driven effect exported by the stand-alone host, one layer each with every parameter set to a
// value of its own, and opened by the engine from "jx.json" and from "config.json" alone: each engine stream
// that a parameter names holds the host's value, and no other stream of the effect moved. Every dedicated
// converter under the host's naming, drawn from each document alone: both draw alike, and unlike the layer without
// the effect.
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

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
using NQVideoEngine::Core::TimeUnit;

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
        for (const auto& slider : sliders->second) {
            EXPECT_TRUE(PluginTest::EditParameter(effect, slider.first, [&](QJsonObject& param) {
                param = QJsonObject{{"name", "Unlisted"}, {"type", 5}, {"value", slider.second}};
            }));
        }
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

// ---- every dedicated converter under the host's naming ----

constexpr int kWidth = 160;
constexpr int kHeight = 90;
constexpr int kRate = 25;
constexpr int kWindowFrames = 4; // each effect's layer is shown for this many frames of its own

// Host parameters, named by the host from their index.
QJsonObject Number(double value)
{
    return QJsonObject{{"type", 5}, {"value", value}};
}

QJsonObject Point(double x, double y)
{
    return QJsonObject{{"type", 3}, {"value", QJsonArray{x, y}}};
}

QJsonObject Colour(double r, double g, double b, double a = 1)
{
    return QJsonObject{{"type", 6}, {"value", QJsonArray{r, g, b, a}}};
}

QJsonObject LayerOf(int id)
{
    return QJsonObject{{"type", 9}, {"value", id}};
}

// A parameter the converter does not read (a group's start or a control without data).
QJsonObject Unread()
{
    return QJsonObject{{"type", 0}};
}

// Four coloured quadrants crossed by a dark grid, so that moved pixels show, every pixel 9 levels lighter or darker
// than its neighbours (which an edge-keeping blur smooths); the lower right quadrant half transparent.
void WritePicture(const QString& path)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, kWidth / 2, kHeight / 2, QColor(200, 40, 40));
    painter.fillRect(kWidth / 2, 0, kWidth / 2, kHeight / 2, QColor(40, 200, 60));
    painter.fillRect(0, kHeight / 2, kWidth / 2, kHeight / 2, QColor(50, 60, 200));
    painter.fillRect(kWidth / 2, kHeight / 2, kWidth / 2, kHeight / 2, QColor(220, 220, 180, 128));
    for (int x = 0; x < kWidth; x += 16) {
        painter.fillRect(x, 0, 3, kHeight, QColor(30, 30, 30));
    }
    for (int y = 0; y < kHeight; y += 16) {
        painter.fillRect(0, y, kWidth, 3, QColor(30, 30, 30));
    }
    painter.end();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d = (x + y) % 2 ? 9 : -9;
            image.setPixelColor(x, y, QColor(c.red() + d, c.green() + d, c.blue() + d, c.alpha()));
        }
    }
    ASSERT_TRUE(image.save(path));
}

// One effect with a value that shows: its host node, and the layers it refers to (drawn under its layer).
struct StrongEffect {
    StrongEffect(const QString& w, std::function<QJsonObject()> n, const QJsonArray& b = {})
        : what(w)
        , node(std::move(n))
        , below(b)
    {
    }
    QString what;
    std::function<QJsonObject()> node;
    QJsonArray below;
};

QJsonObject HostEffect(const QString& matchName, const QJsonArray& params)
{
    return QJsonObject{{"match_name", matchName}, {"grouping", "named"}, {"children", params}};
}

// A layer shown from frame kWindowFrames * window for kWindowFrames frames.
QJsonObject WindowLayer(QJsonObject layer, int window)
{
    const double start = static_cast<double>(kWindowFrames * window) / kRate;
    layer["in_point"] = start;
    layer["offset"] = start;
    layer["duration"] = static_cast<double>(kWindowFrames) / kRate;
    return layer;
}

// The project: window 0 empty, then each effect on the picture (item 2) in a window of its own, over the layers it
// refers to; without effects, the same layers bare.
QByteArray EffectsProject(const std::vector<StrongEffect>& effects, const QString& picture, bool withEffects)
{
    QJsonArray layers;
    int window = 1;
    for (const StrongEffect& effect : effects) {
        QJsonObject layer{{"id", 100 + window}, {"name", effect.what}, {"source_item", 2}};
        if (withEffects) {
            layer["streams"] = QJsonArray{QJsonObject{{"match_name", "ADBE Effect Parade"}, {"grouping", "indexed"},
                {"children", QJsonArray{effect.node()}}}};
        }
        layers.append(WindowLayer(layer, window));
        for (const QJsonValue& below : effect.below) {
            layers.append(WindowLayer(below.toObject(), window));
        }
        ++window;
    }
    const QJsonObject footage{{"id", 2}, {"name", "Picture"}, {"type", "footage"}, {"width", kWidth},
        {"height", kHeight}, {"file", picture}, {"item_flags", QJsonArray{"video", "still"}}};
    const QJsonObject yellow{{"id", 3}, {"name", "Yellow"}, {"type", "solid"}, {"width", kWidth}, {"height", kHeight},
        {"color", QJsonArray{1, 1, 0}}};
    const QJsonObject comp{{"id", 1}, {"name", "main"}, {"type", "comp"}, {"width", kWidth}, {"height", kHeight},
        {"comp",
            QJsonObject{{"frame_rate", kRate}, {"duration", static_cast<double>(kWindowFrames * window) / kRate},
                {"layers", layers}}}};
    return QJsonDocument(
        QJsonObject{{"path", "effects.aep"}, {"active_item", 1}, {"items", QJsonArray{footage, yellow, comp}}})
        .toJson();
}

// The frames of a template folder, one context for all.
std::vector<PluginTest::Frame> DrawFrames(const std::string& folder, const std::vector<long long>& frames)
{
    std::vector<PluginTest::Frame> out;
    std::unique_ptr<Config> config;
    const std::unique_ptr<RenderContext> context = Load(folder, config);
    if (!context) {
        return out;
    }
    for (long long frame : frames) {
        PluginTest::Frame drawn;
        context->setCurrentCompTime(TimeUnit(frame, config->frameRate()));
        unsigned char* pixels = nullptr;
        nqtest::captureLog([&] { pixels = context->drawToMemory(drawn.width, drawn.height, true); });
        if (pixels) {
            drawn.pixels.assign(pixels, pixels + static_cast<size_t>(drawn.width) * drawn.height * 4);
        }
        std::free(pixels);
        out.push_back(std::move(drawn));
    }
    return out;
}

// The dedicated converters, each with a value that changes the picture, as a host gives their parameters; and the
// levels, whose channels a host nests in groups.
std::vector<StrongEffect> StrongEffects()
{
    const auto host
        = [](const char* matchName, const QJsonArray& params) { return [=] { return HostEffect(matchName, params); }; };
    const QJsonArray pin{Point(20, 10), Point(150, 5), Point(5, 80), Point(120, 70)};
    const QJsonArray mesh{Point(0, 0), Point(53, 30), Point(107, 30), Point(160, 0), Point(150, 30), Point(150, 60),
        Point(160, 90), Point(107, 70), Point(53, 70), Point(0, 90), Point(10, 60), Point(10, 30)};
    QJsonArray powerPin{Unread()};
    QJsonArray extendedPin = pin;
    extendedPin.append(Number(0));
    QJsonArray systemMesh = mesh;
    systemMesh.append(Number(0));
    for (const QJsonValue& corner : pin) {
        powerPin.append(corner);
    }
    for (const QJsonValue& second : QJsonArray{Point(30, 20), Point(140, 15), Point(15, 70), Point(110, 60)}) {
        extendedPin.append(second);
    }
    for (const QJsonValue& extension : QJsonArray{Point(0, 0), Point(160, 0), Point(160, 90), Point(0, 90)}) {
        systemMesh.append(extension);
    }
    const QJsonObject lookUpSource{{"id", 201}, {"name", "Look-up"}, {"source_item", 3}};
    const QJsonObject frameLayer{{"id", 202}, {"name", "Frame"}, {"source_item", 3}};
    const QJsonObject contentLayer{{"id", 203}, {"name", "Content"}, {"source_item", 2}};
    return {
        {"ADBE Tint", host("ADBE Tint", {Colour(1, 0, 0), Colour(0, 0, 1), Number(100)})},
        {"ADBE Tritone",
            host("ADBE Tritone", {Colour(1, 1, 0), Colour(0, 1, 1), Colour(1, 0, 1), Number(0), Number(0)})},
        {"JX_Gamma", host("JX_Gamma", {Number(2.5)})},
        {"JX_Contrast", host("JX_Contrast", {Number(60), Number(30)})},
        {"JX_Hue_And_Saturation", host("JX_Hue_And_Saturation", {Number(120), Number(0.5)})},
        {"ADBE Remove Color Matting", host("ADBE Remove Color Matting", {Colour(1, 1, 1), Number(1)})},
        {"ADBE Fast Blur", host("ADBE Fast Blur", {Number(20)})},
        {"ADBE Box Blur2", host("ADBE Box Blur2", {Number(8)})},
        {"ADBE Gaussian Blur 2", host("ADBE Gaussian Blur 2", {Number(30)})},
        {"ADBE Gaussian Blur", host("ADBE Gaussian Blur", {Number(30)})},
        {"JX_Gaussian_Blur", host("JX_Gaussian_Blur", {Number(8)})},
        {"JX_Bilateral_Blur", host("JX_Bilateral_Blur", {Number(8)})},
        {"ADBE Motion Blur", host("ADBE Motion Blur", {Number(45), Number(20)})},
        {"JX_Look_Up_Image", host("JX_Look_Up_Image", {Number(1), LayerOf(201), Number(100)}), {lookUpSource}},
        {"JX_Vignette", host("JX_Vignette", {Point(80, 45), Colour(0, 0, 0), Number(20), Number(60)})},
        {"VIDEOCOPILOT VCReflect",
            host("VIDEOCOPILOT VCReflect",
                {Point(80, 60), Number(0), Number(100), Number(0.5), Number(0), Colour(1, 1, 1), Number(100), Number(1),
                    Number(0), Number(0), Number(0.5), Number(1)})},
        {"ADBE Venetian Blinds", host("ADBE Venetian Blinds", {Number(50), Number(0), Number(20), Number(0)})},
        {"JX_Super_Mosaic",
            host("JX_Super_Mosaic",
                {Number(1), Number(10), Number(1), Number(0), Number(1), Number(0), Number(0), Number(0), Number(1),
                    Number(0), Number(0), Number(0), Number(0), Number(0), Number(1)})},
        {"JX_Super_Glitch", host("JX_Super_Glitch", {Number(2), Number(1)})},
        {"ADBE Corner Pin", host("ADBE Corner Pin", pin)},
        {"CC Power Pin", host("CC Power Pin", powerPin)},
        {"JX_Corner_Pin", host("JX_Corner_Pin", extendedPin)},
        {"ADBE BEZMESH", host("ADBE BEZMESH", mesh)},
        {"JX_Bezier_Warp", host("JX_Bezier_Warp", systemMesh)},
        {"ADBE Tile",
            host("ADBE Tile",
                {Point(80, 45), Number(50), Number(50), Number(100), Number(100), Number(1), Number(30), Number(1)})},
        {"JX_Channel_Shift",
            host("JX_Channel_Shift",
                {Number(1), Number(30), Number(12), Number(0), Number(100), Number(100), Number(100), Number(0),
                    Number(0), Number(0), Number(0), Number(0)})},
        {"JX_Super_Frame",
            host("JX_Super_Frame",
                {Number(1), LayerOf(202), LayerOf(203), Number(0), Number(10), Number(10), Number(10), Number(10),
                    Number(0), Number(2), Number(0), Number(4), Number(4), Number(4), Number(4), Number(0), Number(1)}),
            {frameLayer, contentLayer}},
        {"JX_Levels, its red channel in the group a host nests it in",
            [] {
                // The red channel's output white at 40: little red is left.
                return PluginTest::EffectNode(
                    PluginTest::BuiltInDefinition("JX_Levels"), [](const PluginTest::DefinitionParam& param, int) {
                        return param.name == "Red Output White" ? QJsonValue(40) : param.defaultValue;
                    });
            }},
    };
}

// Each dedicated converter, its parameters as a host names and lays them out, exported by the stand-alone host: the
// frame drawn from "jx.json" alone and the one from "config.json" alone agree, and the effect changes the picture.
TEST(PluginConverterRoundTrip, EveryDedicatedConverterDrawsAlikeFromBothDocumentsAndChangesTheFrame)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::vector<StrongEffect> effects = StrongEffects();
        const QString picture = temp + "/picture.png";
        WritePicture(picture);
        std::string folders[2];
        for (const bool withEffects : {true, false}) {
            const QString name = withEffects ? "effects" : "plain";
            const QString fixture = temp + "/" + name + ".json";
            PluginTest::WriteFile(fixture, EffectsProject(effects, picture, withEffects));
            std::string output;
            const std::string out = (temp + "/" + name).toStdString();
            ASSERT_EQ(PluginTest::HeadlessExport(fixture.toStdString(), out, &output), 0) << output;
            folders[withEffects ? 0 : 1] = out;
        }
        const std::string older
            = PluginTest::OlderFormatOnly(QString::fromStdString(folders[0]), temp + "/older").toStdString();
        std::string reason;
        ASSERT_TRUE(nqtest::GLEnvironment::ensure(&reason)) << reason;
        ASSERT_TRUE(nqtest::GLEnvironment::makeCurrent());
        std::vector<long long> frames;
        for (size_t i = 0; i < effects.size(); ++i) {
            frames.push_back(kWindowFrames * static_cast<long long>(i + 1) + kWindowFrames / 2);
        }
        const std::vector<PluginTest::Frame> newer = DrawFrames(folders[0], frames);
        const std::vector<PluginTest::Frame> old = DrawFrames(older, frames);
        const std::vector<PluginTest::Frame> plain = DrawFrames(folders[1], frames);
        ASSERT_EQ(newer.size(), effects.size());
        ASSERT_EQ(old.size(), effects.size());
        ASSERT_EQ(plain.size(), effects.size());
        for (size_t i = 0; i < effects.size(); ++i) {
            SCOPED_TRACE(effects[i].what.toStdString());
            ASSERT_EQ(newer[i].pixels.size(), static_cast<size_t>(kWidth) * kHeight * 4);
            const double agree = PluginTest::Psnr(newer[i], old[i]);
            const double bare = PluginTest::Psnr(newer[i], plain[i]);
            EXPECT_GE(agree, 40) << "the documents draw alike (dB)";
            EXPECT_LE(bare, 35) << "the effect changes the frame (dB against the layer without it)";
        }
    });
}

} // namespace
