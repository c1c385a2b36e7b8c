// Host effects exported by the definition-driven converter, written into a template of the older format and
// opened by the engine: each engine effect's streams hold the values the host had.
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "FakeHost.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/LayerModel.h"
#include "properties/KeyframeData.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "runtime/RenderContext.h"
#include "template/Config.h"
#include "tree/RenderEffect.h"
#include "tree/RenderLayer.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixture = QString(NQ_TEST_DATA_DIR) + "/plugin/effect_template.json";

bool WriteFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// The exported composition wrapped in the older format's "config.json", with its one solid asset.
std::string ConfigText(const rapidjson::Value& comp)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("config_v");
    w.Int(2);
    w.Key("type");
    w.Int(1);
    w.Key("fps");
    w.Int(25);
    w.Key("size");
    w.StartArray();
    w.Int(64);
    w.Int(36);
    w.EndArray();
    w.Key("duration");
    w.Int(50);
    w.Key("main");
    w.String(comp["name"].GetString());
    w.Key("version");
    w.String("1.4.0");
    w.Key("comps");
    w.StartArray();
    comp.Accept(w);
    w.EndArray();
    w.Key("assets");
    w.StartArray();
    w.StartObject();
    w.Key("key");
    w.String(comp["layers"][0]["source"].GetString());
    w.Key("type");
    w.Int(4);
    w.Key("name");
    w.String("#FF0000FF");
    w.Key("size");
    w.StartArray();
    w.Int(64);
    w.Int(36);
    w.EndArray();
    w.EndObject();
    w.EndArray();
    w.EndObject();
    return buffer.GetString();
}

std::shared_ptr<Core::KeyframeStream> Stream(Core::RenderEffect* effect, const char* name)
{
    return effect->rootStream()->getKeyframeStreamByName(name);
}

// Exports one composition of the fixture with the plug-in's document writer, data files into "datas" of a
// template folder, and opens the folder, with the composition wrapped in "config.json", in the engine.
class EffectTemplateFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath("datas"));
        QString error;
        ASSERT_TRUE(host.loadProject(kFixture, &error)) << error.toStdString();
    }
    void TearDown() override
    {
        EXPECT_EQ(host.acquiredSuites(), 0);
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveEffectRefs(), 0);
    }
    // The composition object of item compId, parsed into comp.
    void exportComp(int compId)
    {
        AssetsBin bin;
        bin.setHost(host.pica(), 1);
        DOM dom{kDOMTypeJX1};
        dom.setDataFileWriter([&](const QString& text, const QString& name, bool) {
            return WriteFile(folder.filePath("datas/" + name), text.toUtf8());
        });
        AEGP_CompH compHandle = nullptr;
        ASSERT_TRUE(DOM::GetCompFromID(host.pica(), &compHandle, compId));
        auto main = std::make_unique<CompModel>(&bin, &dom, host.pica(), 1, compHandle);
        dom.setMainComp(main.get());
        main->loadLayers(host.pica(), 1, nullptr);
        dom.captureEffectsAndStyles();
        rapidjson::StringBuffer exported;
        JsonWriter writer(exported);
        main->toJson(writer, false);
        dom.clear();
        main.reset();
        bin.clear();
        text = exported.GetString();
        comp.Parse(text.c_str());
        ASSERT_TRUE(comp.IsObject()) << text;
        ASSERT_EQ(comp["layers"].Size(), 1u);
    }
    // The effects of the template's one content layer, as the engine built them.
    std::vector<Core::RenderEffect*> load()
    {
        EXPECT_TRUE(WriteFile(folder.filePath("config.json"), QByteArray::fromStdString(ConfigText(comp))));
        config = std::make_unique<Core::Config>(folder.path().toStdString() + "/", false);
        context = std::make_unique<Core::RenderContext>(config.get(), false, 0, -1);
        EXPECT_TRUE(context->isValid());
        const std::vector<int> range = context->groupRange(Core::LayerGroupContent);
        if (range.size() != 2 || range[1] - range[0] != 1) {
            ADD_FAILURE() << "not one content layer";
            return {};
        }
        return context->layers()[range[0]]->effects();
    }

    QTemporaryDir folder;
    FakeHost host;
    std::string text;
    rapidjson::Document comp;
    std::unique_ptr<Core::Config> config;
    std::unique_ptr<Core::RenderContext> context;
};

using PluginEffectTemplate = EffectTemplateFixture;

// Half tone (points, numbers, colours), glow (a keyed size, written to a data file) and magnify (host
// parameters 6 and 7 left out) on one solid layer.
TEST_F(PluginEffectTemplate, ExportedDefinitionEffectsLoadInTheEngineWithTheHostValues)
{
    ASSERT_NO_FATAL_FAILURE(exportComp(1));
    const rapidjson::Value& effects = comp["layers"][0]["effects"];
    ASSERT_EQ(effects.Size(), 3u) << text;
    ASSERT_TRUE(effects[1]["data"].IsString()) << "the keyed glow goes to a data file";
    std::vector<int> magnifyIndices;
    for (const auto& param : effects[2]["data"].GetArray()) {
        magnifyIndices.push_back(param["param_index"].GetInt());
    }
    EXPECT_EQ(magnifyIndices, (std::vector<int>{1, 2, 3, 4, 5, 8, 9, 10, 11, 12}));
    const std::vector<Core::RenderEffect*> loaded = load();
    ASSERT_EQ(loaded.size(), 3u);
    Core::RenderEffect* halfTone = loaded[0];
    Core::RenderEffect* glow = loaded[1];
    Core::RenderEffect* magnify = loaded[2];
    EXPECT_EQ(halfTone->matchName(), "JX_Half_Tone");
    EXPECT_EQ(glow->matchName(), "JX_Glow");
    EXPECT_EQ(magnify->matchName(), "ADBE Magnify");

    const struct {
        Core::RenderEffect* effect;
        const char* stream;
        double value;
    } numbers[] = {
        {halfTone, "Shape Size", 12},
        {halfTone, "Rotation", 30},
        {halfTone, "Affect Type", 2},
        {halfTone, "Affect Range", 60},
        {glow, "Threshold", 40},
        {glow, "Intensity", 70},
        {glow, "Blend Mode", 3},
        {magnify, "Size", 50},
        {magnify, "Magnification", 250},
        {magnify, "Feather", 5},
        {magnify, "Opacity", 80},
        {magnify, "Scaling", 2},
        {magnify, "Resize Layer", 1},
        {magnify, "Shape", 2},
        {magnify, "Link", 2},
        {magnify, "Blending Mode", 3},
    };
    for (const auto& n : numbers) {
        const auto stream = Stream(n.effect, n.stream);
        ASSERT_TRUE(stream) << n.stream;
        ASSERT_TRUE(stream->defaultValue()) << n.stream;
        EXPECT_DOUBLE_EQ(stream->defaultValue()->number(), n.value) << n.effect->matchName() << " " << n.stream;
    }
    EXPECT_EQ(Stream(halfTone, "Shape Center")->defaultValue()->vec2(), Core::Vec2T<float>(16, 9));
    EXPECT_EQ(Stream(magnify, "Center")->defaultValue()->vec2(), Core::Vec2T<float>(20, 10));
    // Colours arrive red, green, blue, alpha; the document keeps three decimal places (0.9f is written 0.899),
    // and the engine holds exactly what was written.
    const struct {
        const char* stream;
        float rgba[4];
    } colours[] = {{"Foreground", {0.8f, 0.1f, 0.2f, 1.0f}}, {"Background", {0.9f, 0.9f, 0.3f, 0.5f}}};
    for (const auto& c : colours) {
        const rapidjson::Value* written = nullptr;
        for (const auto& param : effects[0]["data"].GetArray()) {
            if (std::string(param["name"].GetString()) == c.stream) {
                written = &param["value"];
            }
        }
        ASSERT_TRUE(written && written->IsArray() && written->Size() == 4) << c.stream;
        const Core::ColorT<float> colour = Stream(halfTone, c.stream)->defaultValue()->color();
        const float held[] = {colour.r, colour.g, colour.b, colour.a};
        for (unsigned i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(held[i], static_cast<float>((*written)[i].GetDouble())) << c.stream << " " << i;
            EXPECT_NEAR(held[i], c.rgba[i], 1e-3) << c.stream << " " << i;
        }
    }
    // Keys at frames 0 (10) and 10 (30), sampled from frame 0 to frame 11, one key per frame.
    const auto size = Stream(glow, "Size");
    ASSERT_EQ(size->keyframeSize(), 12u);
    EXPECT_DOUBLE_EQ(size->keyframes().at(0)->value()->number(), 10);
    EXPECT_DOUBLE_EQ(size->keyframes().at(400)->value()->number(), 30);
    EXPECT_DOUBLE_EQ(size->keyframes().at(440)->value()->number(), 30);
}

// A host effect with fewer parameters than its definition: each missing one is logged and left out, the rest
// are exported and loaded.
TEST_F(PluginEffectTemplate, ParametersTheHostEffectLacksAreSkippedWithALogLine)
{
    testing::internal::CaptureStdout();
    ASSERT_NO_FATAL_FAILURE(exportComp(2));
    const std::string log = testing::internal::GetCapturedStdout();
    const char* const skipped[]
        = {"4 (Feather)", "5 (Opacity)", "8 (Scaling)", "9 (Resize Layer)", "10 (Shape)", "11 (Link)",
            "12 (Blending Mode)"};
    for (const char* parameter : skipped) {
        EXPECT_NE(log.find(std::string("effect parameter ") + parameter + " is not on the host effect; skipped"),
            std::string::npos)
            << parameter << "\n" << log;
    }
    const rapidjson::Value& magnify = comp["layers"][0]["effects"][0];
    ASSERT_TRUE(magnify["data"].IsArray()) << text;
    ASSERT_EQ(magnify["data"].Size(), 3u) << text;
    const char* const names[] = {"Center", "Size", "Magnification"};
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_STREQ(magnify["data"][i]["name"].GetString(), names[i]);
        EXPECT_EQ(magnify["data"][i]["frames"].GetInt(), 1);
    }
    EXPECT_TRUE(magnify.HasMember("define_version"));

    const std::vector<Core::RenderEffect*> loaded = load();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_DOUBLE_EQ(Stream(loaded[0], "Magnification")->defaultValue()->number(), 300);
    EXPECT_DOUBLE_EQ(Stream(loaded[0], "Size")->defaultValue()->number(), 40);
    EXPECT_DOUBLE_EQ(Stream(loaded[0], "Opacity")->defaultValue()->number(), 100) << "the engine's default stays";
}

// The built-in rows on their own: a static slider control gives the one parameter object of its file, with the
// version the table keeps for it, as its file gives none (the engine has no effect of that name and skips it); the
// radial blur reads "radial_blur.json", whose parameters
// carry the engine streams they set.
TEST_F(PluginEffectTemplate, BuiltInRowsOfAControlAndOfTheRadialBlur)
{
    ASSERT_NO_FATAL_FAILURE(exportComp(3));
    const std::string effects = text.substr(text.find("\"effects\":") + 10);
    EXPECT_EQ(effects.substr(0, effects.find("},{\"name\":\"CC Radial Blur\"") + 1),
        "[{\"name\":\"ADBE Slider Control\",\"effect_version\":\"3.0.0\",\"original_size\":[64,36],"
        "\"data\":[{\"name\":\"Slider\",\"match_name\":\"ADBE Slider Control-0001\",\"start_frame\":0,\"type\":5,"
        "\"param_index\":1,\"frames\":1,\"value\":50.0}],\"define_version\":1.0}");
    const rapidjson::Value& radial = comp["layers"][0]["effects"][1];
    EXPECT_STREQ(radial["effect_version"].GetString(), "2.2.9");
    ASSERT_EQ(radial["data"].Size(), 4u) << text;
    const char* const names[] = {"type", "amount", "quality", "center"};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_STREQ(radial["data"][i]["name"].GetString(), names[i]);
        EXPECT_EQ(radial["data"][i]["match_name"].GetString(), "CC Radial Blur-000" + std::to_string(i + 1));
    }

    const std::vector<Core::RenderEffect*> loaded = load();
    ASSERT_EQ(loaded.size(), 1u);
    ASSERT_EQ(loaded[0]->matchName(), "CC Radial Blur");
    EXPECT_DOUBLE_EQ(Stream(loaded[0], "type")->defaultValue()->number(), 2);
    EXPECT_DOUBLE_EQ(Stream(loaded[0], "amount")->defaultValue()->number(), 35);
    EXPECT_DOUBLE_EQ(Stream(loaded[0], "quality")->defaultValue()->number(), 20);
    EXPECT_EQ(Stream(loaded[0], "center")->defaultValue()->vec2(), Core::Vec2T<float>(32, 18));
}

} // namespace
