// The per-layer effect manager and the converter registry: which effects are exported, the effect objects,
// versions, installed effects, and lookups by match name.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "LoadedCompositionTest.h"
#include "Helper/StreamHelper.h"
#include "Helper/SuiteScoper.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/Effects/EffectModel.h"
#include "Model/Effects/EffectModelManager.h"
#include "Model/Effects/EffectRegistry.h"
#include "Model/LayerModel.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixture = QString(NQ_TEST_DATA_DIR) + "/plugin/effect_converters.json";

// The versions the probe converters report, by their template argument.
std::vector<std::string>& ProbeVersions()
{
    static std::vector<std::string> versions;
    return versions;
}

// The data-folder flag each probe converter's toJson was given, in call order.
std::vector<bool>& ProbeFlags()
{
    static std::vector<bool> flags;
    return flags;
}

// Reads parameter 1 at layer time 0 and writes {"amount": value, "display": the effect's display name}.
template <int Version> class ProbeEffect : public EffectModel {
public:
    using EffectModel::EffectModel;
    std::string effectMatchName() const override { return "Test Convert"; }
    std::string coreVersion() const override { return ProbeVersions()[Version]; }
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH) override
    {
        SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
        AEGP_StreamRefH stream = nullptr;
        streams->AEGP_GetNewEffectStreamByIndex(pluginId, mEffectRef, 1, &stream);
        if (stream) {
            A_Time time = {0, 1};
            StreamHelper::ReadStreamValue(suite, pluginId, stream, &time, AEGP_LTimeMode_LayerTime, &mAmount);
            streams->AEGP_DisposeStream(stream);
        }
    }
    void toJson(JsonWriter& writer, bool dataToCache) override
    {
        ProbeFlags().push_back(dataToCache);
        writer.StartObject();
        writer.Key("amount");
        writer.Double(mAmount);
        writer.Key("display");
        writer.String(mEffectName.c_str());
        writer.EndObject();
    }

private:
    float mAmount = 0;
};

class EffectConverterFixture : public PluginTest::LoadedCompositionTest {
protected:
    void SetUp() override
    {
        EffectModelManager::registerEffect("Test Convert", CreateEffectConverter<ProbeEffect<0>>);
        EffectModelManager::registerEffect("Test Newer", CreateEffectConverter<ProbeEffect<1>>);
        ProbeVersions() = {"2.2.9", "2.3.0"};
        loadComposition(kFixture);
    }
    void TearDown() override
    {
        EffectModelManager::constructors().erase("Test Convert");
        EffectModelManager::constructors().erase("Test Newer");
        LoadedCompositionTest::TearDown();
    }
    template <typename Write> static std::string Json(Write&& write)
    {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        write(writer);
        return buffer.GetString();
    }
    std::string effects(int id, bool toCache = false)
    {
        return Json([&](JsonWriter& w) { layer(id)->effects()->exportEffects(w, toCache); });
    }
};

using PluginEffectManager = EffectConverterFixture;

// Active, installed effects with a converter are exported in host order (both copies of one match name); an
// effect without a converter, a switched-off one and a missing one are not.
TEST_F(PluginEffectManager, ExportsActiveInstalledConvertedEffectsInHostOrder)
{
    EXPECT_EQ(effects(1),
        "[{\"name\":\"Test Convert\",\"effect_version\":\"2.2.9\",\"original_size\":[200,100],"
        "\"data\":{\"amount\":50.0,\"display\":\"Convert A\"}},"
        "{\"name\":\"Test Convert\",\"effect_version\":\"2.2.9\",\"original_size\":[200,100],"
        "\"data\":{\"amount\":75.0,\"display\":\"Convert A\"}},"
        "{\"name\":\"Test Newer\",\"effect_version\":\"2.3.0\",\"original_size\":[200,100],"
        "\"data\":{\"amount\":5.0,\"display\":\"Newer\"}}]");
}

TEST_F(PluginEffectManager, LayersWithoutExportableEffectsGiveAnEmptyArray)
{
    EXPECT_EQ(effects(2), "[]"); // no effects
    EXPECT_EQ(effects(3), "[]"); // switched off, and switched off and missing
    EffectModelManager::constructors().erase("Test Convert");
    EffectModelManager::constructors().erase("Test Newer");
    layer(1)->effects()->capture();
    EXPECT_EQ(effects(1), "[]"); // no converter
}

// A collapsed layer reports its composition's size; a layer without an asset has no "original_size".
TEST_F(PluginEffectManager, OriginalSizeFollowsTheAssetAndTheCollapseSwitch)
{
    EXPECT_NE(effects(4).find("\"original_size\":[640,360]"), std::string::npos) << effects(4);
    EXPECT_EQ(effects(5).find("original_size"), std::string::npos) << effects(5);
    EXPECT_NE(effects(5).find("\"name\":\"Test Convert\""), std::string::npos) << effects(5);
}

TEST_F(PluginEffectManager, ExportEffectWritesTheFirstMatchOrAnEmptyObject)
{
    LayerModel* mixed = layer(1);
    const auto one = [&](const char* name) { return Json([&](JsonWriter& w) { mixed->effectToJson(w, name); }); };
    EXPECT_EQ(one("Test Convert"),
        "{\"name\":\"Test Convert\",\"effect_version\":\"2.2.9\",\"original_size\":[200,100],"
        "\"data\":{\"amount\":50.0,\"display\":\"Convert A\"}}");
    EXPECT_EQ(one("Test Plain"), "{}"); // on the layer, no converter
    EXPECT_EQ(one("Test Absent"), "{}"); // not on the layer
    EXPECT_EQ(one("test convert"), "{}"); // byte for byte
}

TEST_F(PluginEffectManager, HasEffectAndNumEffects)
{
    const struct {
        int layer;
        const char* matchName;
        bool has;
    } cases[] = {
        {1, "Test Plain", true}, // active, no converter needed
        {1, "Test Convert", true},
        {1, "test convert", false}, // case-sensitive
        {1, "Test_Convert", false},
        {3, "Test Convert", false}, // only switched off or missing
        {2, "Test Convert", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layer(c.layer)->hasEffect(c.matchName), c.has) << c.layer << " " << c.matchName;
    }
    EXPECT_EQ(layer(1)->numEffects(), 6); // switched-off and missing ones counted
    EXPECT_EQ(layer(3)->numEffects(), 2);
    EXPECT_EQ(layer(2)->numEffects(), 0);
}

TEST_F(PluginEffectManager, FindUnsupportEffectsListsActiveUnconvertedEffects)
{
    EXPECT_EQ(layer(1)->effects()->findUnsupportEffects(true), std::vector<QString>{"Test Plain"});
    EXPECT_EQ(layer(1)->effects()->findUnsupportEffects(false), std::vector<QString>{"Plain"});
    EXPECT_TRUE(layer(3)->effects()->findUnsupportEffects(true).empty());
}

// Components compare as numbers; the greatest version of the converted effects wins, "2.0.0" without any.
TEST_F(PluginEffectManager, MaximumVersionComparesComponentsAsNumbers)
{
    const struct {
        const char* first;
        const char* second;
        const char* greatest;
    } cases[] = {
        {"2.2.9", "2.3.0", "2.3.0"},
        {"2.3.0", "2.2.9", "2.3.0"},
        {"2.2.9", "2.2.10", "2.2.10"},
        {"2.2.10", "2.2.9", "2.2.10"},
        {"1.9.0", "1.0.0", "2.0.0"},
    };
    for (const auto& c : cases) {
        ProbeVersions() = {c.first, c.second};
        EXPECT_EQ(layer(1)->effects()->maximumVersion(), c.greatest) << c.first << " " << c.second;
        EXPECT_EQ(EffectModelManager::ExportEffectMaximumVersion(&dom), c.greatest) << c.first << " " << c.second;
    }
    EXPECT_EQ(layer(2)->effects()->maximumVersion(), "2.0.0");
    EffectModelManager::constructors().erase("Test Convert");
    EffectModelManager::constructors().erase("Test Newer");
    dom.captureEffectsAndStyles();
    EXPECT_EQ(EffectModelManager::ExportEffectMaximumVersion(&dom), "2.0.0");
}

// exportEffects hands its data-folder flag to every converter; exportEffect always hands false.
TEST_F(PluginEffectManager, TheDataFolderFlagReachesTheConverters)
{
    for (bool toCache : {true, false}) {
        ProbeFlags().clear();
        effects(1, toCache);
        EXPECT_EQ(ProbeFlags(), std::vector<bool>(3, toCache)) << toCache;
    }
    ProbeFlags().clear();
    Json([&](JsonWriter& w) { layer(1)->effectToJson(w, "Test Newer"); });
    EXPECT_EQ(ProbeFlags(), std::vector<bool>{false});
}

TEST_F(PluginEffectManager, InstalledEffectsAreFrozenAfterTheFirstNonEmptyAnswer)
{
    EffectModelManager::kInstalledEffects.clear();
    FakeHost::clearInstalledEffects();
    std::vector<QString> out = {"stale"};
    EffectModelManager::GetInstalledEffect(host.pica(), 1, out);
    EXPECT_TRUE(out.empty()); // nothing installed: asked again next time
    FakeHost::installEffect("ADBE Tint");
    FakeHost::installEffect("JX_Glow");
    EffectModelManager::GetInstalledEffect(host.pica(), 1, out);
    EXPECT_EQ(out, (std::vector<QString>{"ADBE Tint", "JX_Glow"}));
    FakeHost::installEffect("JX_Fill");
    EffectModelManager::GetInstalledEffect(host.pica(), 1, out);
    EXPECT_EQ(out, (std::vector<QString>{"ADBE Tint", "JX_Glow"}));
    EffectModelManager::kInstalledEffects.clear();
}

// A refused Effect suite throws the host's error out of the capture, with nothing left acquired; the queries and
// writers go on giving the earlier capture without asking the host.
TEST_F(PluginEffectManager, ARefusedEffectSuiteThrowsOutOfTheCaptureAndTheEarlierCaptureStays)
{
    const std::string captured = effects(1);
    host.refuseSuite(kAEGPEffectSuite);
    EffectModelManager* manager = layer(1)->effects();
    try {
        manager->capture();
        ADD_FAILURE() << "no exception";
    } catch (int err) {
        EXPECT_EQ(err, 13);
    }
    EXPECT_EQ(host.acquiredSuites(), 0);
    const size_t calls = host.calls().size();
    EXPECT_EQ(effects(1), captured);
    EXPECT_EQ(manager->numEffects(), 6);
    EXPECT_EQ(manager->maximumVersion(), "2.3.0");
    EXPECT_TRUE(manager->hasEffect("Test Convert"));
    EXPECT_EQ(host.calls().size(), calls) << "a query asked the host";
}

// A failed host call at the capture leaves its output as set before the call: no count, no reference, no
// flags, no name.
TEST_F(PluginEffectManager, FailedHostCallsSkipTheEffects)
{
    for (const char* call : {"AEGP_GetLayerNumEffects", "AEGP_GetLayerEffectByIndex", "AEGP_GetEffectFlags",
             "AEGP_GetInstalledKeyFromLayerEffect", "AEGP_GetEffectMatchName"}) {
        host.clearFailures();
        host.failCall(call, 1);
        layer(1)->effects()->capture();
        EXPECT_EQ(effects(1), "[]") << call;
        EXPECT_FALSE(layer(1)->hasEffect("Test Convert")) << call;
        EXPECT_EQ(host.liveEffectRefs(), 0) << call;
    }
    host.clearFailures();
    host.failCall("AEGP_GetEffectName", 1);
    layer(1)->effects()->capture();
    EXPECT_NE(effects(1).find("\"display\":\"\""), std::string::npos) << effects(1);
}

// A converter whose suite is refused mid-capture: the exception leaves, the effect reference is disposed.
TEST_F(PluginEffectManager, AConverterExceptionDisposesTheEffectReference)
{
    host.refuseSuite(kAEGPStreamSuite);
    EXPECT_THROW(layer(1)->effects()->capture(), int);
    EXPECT_EQ(host.liveEffectRefs(), 0);
}

using PluginEffectRegistry = EffectConverterFixture;

TEST_F(PluginEffectRegistry, LookupIsExactAndTheLastRegistrationWins)
{
    const size_t count = EffectModelManager::constructors().size();
    for (const char* name : {"test convert", "TEST CONVERT", "Test_Convert", "Test Convert ", "TestConvert"}) {
        EXPECT_EQ(EffectModelManager::createEffect(nullptr, name, nullptr), nullptr) << name;
    }
    std::unique_ptr<EffectModel> first(EffectModelManager::createEffect(nullptr, "Test Convert", nullptr));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->coreVersion(), "2.2.9");
    EffectModelManager::registerEffect("Test Convert", CreateEffectConverter<ProbeEffect<1>>);
    EXPECT_EQ(EffectModelManager::constructors().size(), count);
    std::unique_ptr<EffectModel> second(EffectModelManager::createEffect(nullptr, "Test Convert", nullptr));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->coreVersion(), "2.3.0");
    std::unique_ptr<EffectModel> third(EffectModelManager::createEffect(nullptr, "Test Convert", nullptr));
    EXPECT_NE(second.get(), third.get()); // a new object per call
    EffectModelManager::registerEffect("Test Convert", nullptr);
    EXPECT_EQ(EffectModelManager::createEffect(nullptr, "Test Convert", nullptr), nullptr);
}

} // namespace
