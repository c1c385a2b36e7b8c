// The definition-driven effect converter: definition files, validation against the host effect, parameter
// objects by type, layer references, and animated parameters in a data file.
#include <limits>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "FakeHost.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/Effects/EffectModelManager.h"
#include "Model/Effects/GeneralEffect.h"
#include "Model/LayerModel.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixture = QString(NQ_TEST_DATA_DIR) + "/plugin/definition_effects.json";

// The names, the definitions and the creators in SetUp are matched by index: entry n is written to
// DefinitionPath(n) and read by CreateGeneral<n>. A new effect has to be added to all three at the
// same position, along with the size of the path array and the loops that stop at 6.
const char* const kMatchNames[]
    = {"ADBE Slider Control", "ADBE Color Control", "ADBE Layer Control", "Test Keyed", "Test Mismatch", "Test Short"};
// The entries differ in what they leave out. Only the colour definition has "core_version" and
// "define_version", only the slider lists version ranges, and the last three give their parameters
// no match name. The last two disagree with the host project on purpose: one has another type for
// parameter 1, the other a parameter 2 that the host effect lacks.
const char* const kDefinitions[] = {
    R"({"match_name": "ADBE Slider Control", "defines": [{"host_version": ["1", "2"], "plugin_version": ["1", "2"],
        "params": [{"name": "Slider", "match_name": "ADBE Slider Control-0001", "param_id": 1, "type": 5}]}]})",
    R"({"match_name": "ADBE Color Control", "core_version": "2.1.0", "defines": [{"define_version": 2,
        "params": [{"name": "Color", "match_name": "ADBE Color Control-0001", "param_id": 1, "type": 6}]}]})",
    R"({"match_name": "ADBE Layer Control", "defines": [{
        "params": [{"name": "Layer", "match_name": "ADBE Layer Control-0001", "param_id": 1, "type": 9}]}]})",
    R"({"match_name": "Test Keyed", "defines": [{"params": [{"name": "A", "param_id": 1, "type": 5},
        {"name": "B", "param_id": 2, "type": 5}]}]})",
    R"({"match_name": "Test Mismatch", "defines": [{"params": [{"name": "A", "param_id": 1, "type": 5}]}]})",
    R"({"match_name": "Test Short", "defines": [{"params": [{"name": "A", "param_id": 1, "type": 5},
        {"name": "B", "param_id": 2, "type": 5}]}]})",
};

// A creator receives just a layer and an effect, so the path of its definition file reaches it
// through this shared table. Returning a reference lets SetUp assign the paths. The index must lie
// in 0 to 5.
QString& DefinitionPath(int n)
{
    static QString paths[6];
    return paths[n];
}

// With the index as a template argument there are six distinct functions of one signature, which
// is what the creator table takes. The path is looked up when an effect is created, not when its
// creator is registered.
template <int N> void* CreateGeneral(LayerModel* layerModel, AEGP_EffectRefH effect)
{
    // The cast to the base class comes before the pointer turns into void*, because a void* may
    // only be cast back to the type it was made from, and the address of a base can differ from
    // that of the derived object.
    return static_cast<EffectModel*>(new GeneralEffect(layerModel, effect, DefinitionPath(N)));
}

class GeneralEffectFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        for (int n = 0; n < 6; ++n) {
            DefinitionPath(n) = folder.filePath(QString("def%1.json").arg(n));
            QFile file(DefinitionPath(n));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The file object leaves scope at the end of each pass, which flushes and closes it,
            // so the definition is complete on disk before an effect reads it.
            file.write(kDefinitions[n]);
        }
        using Create = EffectModelManager::CreateFunc;
        const Create creators[] = {
            CreateGeneral<0>, CreateGeneral<1>, CreateGeneral<2>, CreateGeneral<3>, CreateGeneral<4>, CreateGeneral<5>};
        for (int n = 0; n < 6; ++n) {
            // A null entry marks a name that had no creator before, which tells TearDown to erase
            // it instead of registering it again.
            saved[kMatchNames[n]] = EffectModelManager::constructors().count(kMatchNames[n])
                ? EffectModelManager::constructors()[kMatchNames[n]]
                : nullptr;
            // Registration has to come before the layers are loaded and captured below, or the
            // project's effects would not be made by these creators.
            EffectModelManager::registerEffect(kMatchNames[n], creators[n]);
        }
        QString error;
        ASSERT_TRUE(host.loadProject(kFixture, &error)) << error.toStdString();
        bin.clear();
        bin.setHost(host.pica(), 1);
        // Data files stay in memory, keyed by name, so a test can parse them without touching the
        // disk. The flag keeps the value passed with the last file written.
        dom.setDataFileWriter([this](const QString& text, const QString& name, bool toCache) {
            files[name.toStdString()] = text.toStdString();
            cached = toCache;
            return true;
        });
        AEGP_CompH comp = nullptr;
        ASSERT_TRUE(DOM::GetCompFromID(host.pica(), &comp, 1));
        main.reset(new CompModel(&bin, &dom, host.pica(), 1, comp));
        // The DOM gets a plain pointer while the fixture keeps ownership, hence the order in
        // TearDown: the DOM is cleared before the composition is destroyed.
        dom.setMainComp(main.get());
        main->loadLayers(host.pica(), 1, nullptr);
        dom.captureEffectsAndStyles();
    }
    void TearDown() override
    {
        // The creator table is reached through a static accessor and outlives the fixture, so
        // replaced entries would otherwise leak into later tests.
        for (const auto& entry : saved) {
            if (entry.second) {
                EffectModelManager::registerEffect(entry.first, entry.second);
            } else {
                EffectModelManager::constructors().erase(entry.first);
            }
        }
        dom.clear();
        main.reset();
        bin.clear();
        // The counters are read only after the models are gone, so they also cover whatever the
        // destructors had to give back. A nonzero count means a suite, stream, value or effect was
        // acquired without a matching release.
        EXPECT_EQ(host.acquiredSuites(), 0);
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveStreamValues(), 0);
        EXPECT_EQ(host.liveEffectRefs(), 0);
    }
    // Layer 1 carries the effects that these tests export. The result is null when the layer is
    // absent or is not a LayerModel, and callers use it without a check.
    LayerModel* controls()
    {
        for (BaseLayerModel* candidate : main->layers()) {
            if (candidate->aeID() == 1) {
                return dynamic_cast<LayerModel*>(candidate);
            }
        }
        return nullptr;
    }
    // The exported effect objects of the controls layer.
    rapidjson::Document exported(bool toCache = false)
    {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        controls()->effects()->exportEffects(writer, toCache);
        // The raw text is kept in the fixture for exact comparisons and failure messages, and each
        // call replaces it. The document copies its strings while parsing, so it stays valid after
        // the next export.
        text = buffer.GetString();
        rapidjson::Document document;
        document.Parse(text.c_str());
        // ASSERT macros work only in functions that return void, so a parse error is recorded here
        // and the caller still gets a document; callers check its shape themselves.
        EXPECT_FALSE(document.HasParseError()) << text;
        return document;
    }

    QTemporaryDir folder;
    std::map<std::string, EffectModelManager::CreateFunc> saved;
    FakeHost host;
    AssetsBin bin;
    DOM dom{kDOMTypeJX1};
    // Declared after the host, the bin and the DOM it was given, so member destruction would also
    // remove it before them.
    std::unique_ptr<CompModel> main;
    std::map<std::string, std::string> files;
    bool cached = false;
    std::string text;
};

using PluginGeneralEffect = GeneralEffectFixture;

// A definition without "core_version" writes the version the table keeps for its match name.
TEST_F(PluginGeneralEffect, StaticSliderGivesOneParameterObjectAndTheDefineVersion)
{
    exported();
    // The cut keeps the opening bracket and the whole first object: the search finds the brace
    // that closes it, and adding 1 includes that brace. If the text is not found, npos + 1 wraps
    // to 0 and the comparison fails on an empty string.
    const std::string slider = text.substr(0, text.find("},{\"name\":\"ADBE Color Control\"") + 1);
    EXPECT_EQ(slider,
        "[{\"name\":\"ADBE Slider Control\",\"effect_version\":\"3.0.0\",\"original_size\":[320,180],"
        "\"data\":[{\"name\":\"Slider\",\"match_name\":\"ADBE Slider Control-0001\",\"start_frame\":0,\"type\":5,"
        "\"param_index\":1,\"frames\":1,\"value\":50.0}],\"define_version\":1.0}");
}

// Colours come out red, green, blue, alpha; layer references as the uuid of an exported layer, else "".
TEST_F(PluginGeneralEffect, ColoursAndLayerReferences)
{
    const rapidjson::Document effects = exported();
    ASSERT_TRUE(effects.IsArray());
    // The order is fixed by the project: 0 slider, 1 colour, 2 to 4 layer controls, 5 keyed, 6
    // mismatch, 7 short, 8 another layer control. Other tests index by these positions too.
    ASSERT_EQ(effects.Size(), 9u);
    const auto& colour = effects[1];
    EXPECT_STREQ(colour["effect_version"].GetString(), "2.1.0");
    EXPECT_EQ(colour["define_version"].GetDouble(), 2.0);
    const auto& rgba = colour["data"][0]["value"];
    ASSERT_TRUE(rgba.IsArray());
    ASSERT_EQ(rgba.Size(), 4u);
    const float expected[] = {0.2f, 0.4f, 0.6f, 1.0f};
    for (unsigned i = 0; i < 4; ++i) {
        // The values are narrowed to float first, since a float such as 0.2 does not equal the
        // double 0.2 once it is widened.
        EXPECT_FLOAT_EQ(static_cast<float>(rgba[i].GetDouble()), expected[i]) << i;
    }
    const struct {
        unsigned effect;
        const char* uuid;
        const char* what;
    } references[] = {{2, "2", "an exported layer"}, {3, "", "no layer"}, {4, "", "an id not in the composition"},
        {8, "", "a light, which is not exported"}};
    for (const auto& r : references) {
        EXPECT_STREQ(effects[r.effect]["data"][0]["value"].GetString(), r.uuid) << r.what;
    }
}

// Captured effects, layer references included, are written as the host gave them with every suite refused.
TEST_F(PluginGeneralEffect, CapturedEffectsAreWrittenWithNoHostCall)
{
    // Data files are numbered on from one export to the next.
    const auto numbered
        = [](const std::string& json) { return std::regex_replace(json, std::regex("data[0-9]+\\.json"), "data"); };
    exported();
    const std::string live = numbered(text);
    // Makes sure the comparison includes an effect with a data file: "data0.json" becomes "data"
    // after the replacement, so the keyed effect reads "data":"data".
    ASSERT_NE(live.find("\"data\":\"data\""), std::string::npos) << live;
    // Capturing again must happen while the suites are still available; the refusals below then
    // apply to the export alone.
    controls()->effects()->capture();
    for (const char* suite : {kAEGPEffectSuite, kAEGPStreamSuite, kAEGPDynamicStreamSuite, kAEGPLayerSuite,
             kAEGPKeyframeSuite, kAEGPCompSuite, kAEGPItemSuite}) {
        host.refuseSuite(suite);
    }
    // Counted after the refusals and before the export, so even a refused attempt to reach the
    // host would show as a difference.
    const size_t calls = host.calls().size();
    exported();
    EXPECT_EQ(numbered(text), live);
    EXPECT_EQ(host.calls().size(), calls) << host.calls().back();
}

// A keyed parameter sends every parameter into one data file; the static one is written there with one frame.
TEST_F(PluginGeneralEffect, AKeyedParameterGoesToADataFile)
{
    const rapidjson::Document effects = exported(true);
    ASSERT_GE(effects.Size(), 6u);
    const auto& keyed = effects[5];
    EXPECT_STREQ(keyed["name"].GetString(), "Test Keyed");
    ASSERT_TRUE(keyed["data"].IsString()) << text;
    EXPECT_STREQ(keyed["data"].GetString(), "data0.json");
    EXPECT_TRUE(keyed.HasMember("define_version"));
    EXPECT_TRUE(cached);
    rapidjson::Document file;
    // Indexing the map with a name that was not written gives an empty string, which does not
    // parse to an array, so the next assertion reports it.
    file.Parse(files["data0.json"].c_str());
    ASSERT_TRUE(file.IsArray()) << files["data0.json"];
    ASSERT_EQ(file.Size(), 2u);
    EXPECT_EQ(file[0]["start_frame"].GetInt(), 0);
    EXPECT_EQ(file[0]["frames"].GetInt(), 4);
    ASSERT_TRUE(file[0]["value"].IsArray());
    EXPECT_DOUBLE_EQ(file[0]["value"][1].GetDouble(), 10.0);
    // A parameter with one frame has a plain number as its value, where the keyed one has an array
    // with an entry per frame.
    EXPECT_EQ(file[1]["frames"].GetInt(), 1);
    EXPECT_DOUBLE_EQ(file[1]["value"].GetDouble(), 3.0);
}

// A type the host does not have gives empty data and no "define_version"; a parameter the host effect lacks is
// skipped and the rest exported.
TEST_F(PluginGeneralEffect, MismatchedAndMissingParameters)
{
    // The message about the skipped parameter is printed while capturing, not while exporting, so
    // the output is recorded around capture() alone.
    testing::internal::CaptureStdout();
    controls()->effects()->capture();
    const std::string log = testing::internal::GetCapturedStdout();
    const rapidjson::Document effects = exported();
    EXPECT_NE(log.find("effect parameter 2 (B) is not on the host effect; skipped"), std::string::npos) << log;
    ASSERT_EQ(effects.Size(), 9u) << text;
    const auto& mismatch = effects[6];
    EXPECT_STREQ(mismatch["name"].GetString(), "Test Mismatch");
    ASSERT_TRUE(mismatch["data"].IsArray());
    EXPECT_EQ(mismatch["data"].Size(), 0u);
    EXPECT_FALSE(mismatch.HasMember("define_version"));
    const auto& shortened = effects[7];
    ASSERT_TRUE(shortened["data"].IsArray()) << text;
    ASSERT_EQ(shortened["data"].Size(), 1u) << text;
    EXPECT_STREQ(shortened["data"][0]["name"].GetString(), "A");
    EXPECT_TRUE(shortened.HasMember("define_version"));
}

// One sample by type; a type without a value still gives a JSON value, and a number that is not finite 0.
TEST_F(PluginGeneralEffect, SamplesAreWrittenByType)
{
    // Four different components make it visible how many a type uses and in which order: type 3
    // takes the first two and gives [1.0,2.0], type 6 takes all four. Type 9, the layer reference,
    // is checked in ColoursAndLayerReferences.
    ParameterValue value;
    value.f[0] = 1;
    value.f[1] = 2;
    value.f[2] = 3;
    value.f[3] = 4;
    const struct {
        int type;
        const char* json;
    } cases[] = {
        {1, "[1.0,2.0,3.0]"},
        {2, "[1.0,2.0,3.0]"},
        {3, "[1.0,2.0]"},
        {4, "[1.0,2.0]"},
        {5, "1.0"},
        {6, "[1.0,2.0,3.0,4.0]"},
        {0, "null"},
        {7, "null"},
        {12, "null"},
    };
    for (const auto& c : cases) {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        GeneralEffectParam1::ValueToJson(&dom, host.pica(), nullptr, value, c.type, writer);
        EXPECT_STREQ(buffer.GetString(), c.json) << c.type;
    }
    // JSON has no literal for infinity, so writing it through would leave the document unreadable.
    value.f[0] = std::numeric_limits<float>::infinity();
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    GeneralEffectParam1::ValueToJson(&dom, host.pica(), nullptr, value, 5, writer);
    EXPECT_STREQ(buffer.GetString(), "0.0");
}

// Definitions that cannot be used: "data" is an empty array without "define_version".
TEST_F(PluginGeneralEffect, UnusableDefinitionsGiveEmptyData)
{
    // An empty "params" list is still a usable definition, so that case alone keeps
    // "define_version". In the last case the second definition would fit the slider with type 5,
    // but the first one has type 3 and decides the result.
    const struct {
        const char* json;
        bool defineVersion;
        const char* what;
    } cases[] = {
        {"", false, "an empty file"},
        {"{not json", false, "not JSON"},
        {R"({"match_name": "ADBE Slider Control", "defines": []})", false, "no definition"},
        {R"({"defines": [{"define_version": 3}]})", false, "no \"params\""},
        {R"({"defines": [{"params": [{"param_id": 1, "type": 5}]}]})", false, "a parameter without a name"},
        {R"({"defines": [{"params": []}]})", true, "no parameters"},
        {R"({"defines": [{"params": [{"name": "A", "param_id": 1, "type": 3}]},
            {"params": [{"name": "A", "param_id": 1, "type": 5}]}]})",
            false, "only the first definition counts"},
    };
    for (const auto& c : cases) {
        QFile file(DefinitionPath(0));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.json);
        // Closed explicitly because the object is still in scope when capture() reads the file;
        // buffered text might not be on disk yet.
        file.close();
        // Without a new capture the export would write what was captured from the previous
        // definition.
        controls()->effects()->capture();
        const rapidjson::Document effects = exported();
        ASSERT_TRUE(effects.IsArray() && effects.Size() > 0) << c.what;
        const auto& slider = effects[0];
        EXPECT_STREQ(slider["name"].GetString(), "ADBE Slider Control") << c.what;
        ASSERT_TRUE(slider["data"].IsArray()) << c.what;
        EXPECT_EQ(slider["data"].Size(), 0u) << c.what;
        EXPECT_EQ(slider.HasMember("define_version"), c.defineVersion) << c.what;
    }
    // Built directly with no layer or effect: a definition file that does not exist must leave an
    // object that can still be queried, with an empty match name and no definition.
    GeneralEffect missing(nullptr, nullptr, folder.filePath("absent.json"));
    EXPECT_EQ(missing.effectMatchName(), "");
    EXPECT_EQ(missing.validDefine(), nullptr);
}

} // namespace
