// Properties the host gives as arbitrary-data blocks: colour wheels, curves and hue ranges.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "FakeHost.h"
#include "Model/Stream/ArbPropertyHandler.h"
#include "Model/Stream/BaseStream.h"
#include "Model/Stream/PropertyStream.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// Loads the project, lets the subclass change it, and only then builds and loads the stream tree
// of one layer. The tests work on that layer's first effect, and TearDown checks that everything
// borrowed from the host was given back.
class ArbFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        // A fatal failure in SetUp makes the test framework skip the test body, so tests can rely
        // on the effect being there.
        ASSERT_TRUE(host.loadProject(kFixtures + "/arbitrary_data.json", &error)) << error.toStdString();
        // This has to come before the tree is loaded: loading reads the blocks, so a later edit
        // would not reach the values under test.
        editProject(host.project());
        AEGP_LayerH layer = host.layerHandle(40, 1);
        const void* suite = nullptr;
        host.pica()->AcquireSuite(kAEGPDynamicStreamSuite, 5, &suite);
        AEGP_StreamRefH ref = nullptr;
        static_cast<const AEGP_DynamicStreamSuite5*>(suite)->AEGP_GetNewStreamRefForLayer(1, layer, &ref);
        // Each acquire needs its release, as TearDown expects the count of acquired suites to be
        // back at 0.
        host.pica()->ReleaseSuite(kAEGPDynamicStreamSuite, 5);
        // The reference is not disposed of here. TearDown requires no live references once the
        // tree is gone, so the tree has to release it.
        root.reset(BaseStream::CreateStream(host.pica(), 1, nullptr, ref, 0, layer));
        root->loadStream(host.pica(), 1, 1.0);
        // The layer's first group holds the effects and that group's first child is the effect.
        // The pointer does not own it and is valid only as long as root is.
        auto* parade = dynamic_cast<GroupStream*>(dynamic_cast<GroupStream*>(root.get())->getStream(0));
        effect = dynamic_cast<GroupStream*>(parade->getStream(0));
        ASSERT_NE(effect, nullptr);
    }

    // Does nothing by default, so the plain fixture tests the project as loaded. Overrides can
    // change anything the host will serve.
    virtual void editProject(HostStandIn::Project&) { }

    // The curves', the wheel's and the hue ranges' leaves keep no record of any key's block, and each is
    // written with a null value and no point.
    void expectEveryBlockRefused()
    {
        for (const char* matchName : {"JX_Color_Curve-0003", "JX_Color_Wheel-0001", "JX_Hue_Saturation_New-0002"}) {
            auto* leaf = dynamic_cast<PropertyStream*>(effect->getStream(matchName));
            ASSERT_NE(leaf, nullptr) << matchName;
            ASSERT_FALSE(leaf->keyframes().empty()) << matchName;
            for (const auto* key : leaf->keyframes()) {
                // A refused block still leaves a key with a value object; only the record inside
                // it is null. Code that walks the keys has to check the payload.
                ASSERT_NE(key->value, nullptr) << matchName;
                EXPECT_EQ(key->value->payload.p, nullptr) << matchName << ": no record is made of the block";
            }
            const std::string json = Json(leaf, true);
            EXPECT_NE(json.find("\"v\":null"), std::string::npos) << matchName << ": " << json;
            EXPECT_EQ(json.find("\"p\":"), std::string::npos) << matchName << ": " << json;
        }
    }

    // The tree is destroyed first because it may still hold host references and values; the counts
    // mean something only afterwards.
    void TearDown() override
    {
        root.reset();
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveStreamValues(), 0);
        EXPECT_EQ(host.lockedHandles(), 0) << "every block is unlocked";
        EXPECT_EQ(host.acquiredSuites(), 0);
    }

    static std::string Json(BaseStream* node, bool keyframesInline)
    {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        node->toJson(writer, keyframesInline);
        return buffer.GetString();
    }

    // Members are destroyed in reverse order, so the host declared here outlives the tree. That
    // matters when a test ends without a complete TearDown.
    FakeHost host;
    std::unique_ptr<BaseStream> root;
    GroupStream* effect = nullptr;
};

using PluginArbitraryData = ArbFixture;

// The effect's leaf of the match name in the fixture's only layer.
HostStandIn::StreamNode* EffectLeaf(HostStandIn::Project& project, const QString& matchName)
{
    // Follows the same path as SetUp, first group and then first effect, but in the host's project
    // data. The returned pointer refers into that data and is null when no leaf has the name.
    for (HostStandIn::StreamNode& leaf : project.items.front().comp.layers.front().streams.children.front()
                                             .children.front()
                                             .children) {
        if (leaf.matchName == matchName) {
            return &leaf;
        }
    }
    return nullptr;
}

// Blocks the host gives shorter than their records: the curves' keys hold 8 bytes, the wheel's value 23 (one
// short of six floats), the hue ranges' block is empty.
class PluginArbitraryDataShortBlocks : public ArbFixture {
protected:
    void editProject(HostStandIn::Project& project) override
    {
        HostStandIn::StreamNode* curves = EffectLeaf(project, "JX_Color_Curve-0003");
        HostStandIn::StreamNode* wheel = EffectLeaf(project, "JX_Color_Wheel-0001");
        HostStandIn::StreamNode* ranges = EffectLeaf(project, "JX_Hue_Saturation_New-0002");
        ASSERT_TRUE(curves && wheel && ranges);
        ASSERT_FALSE(curves->keys.empty());
        // Every key is cut, because the shared check expects each key of the leaf to be refused,
        // not just the first.
        for (HostStandIn::Keyframe& key : curves->keys) {
            key.bytes.resize(8);
        }
        // Pins the full size first: six floats of 4 bytes are 24. Dropping one byte leaves five
        // whole floats and three stray bytes, the closest miss there is.
        ASSERT_EQ(wheel->bytes.size(), 24u);
        wheel->bytes.resize(23);
        ranges->bytes.clear();
    }
};

// Blocks that hold numbers the JSON writer has no text for: a NaN in the wheel's third value, an infinite
// coordinate in a point each curve key holds, a NaN in the first hue range, an infinite range end as well.
class PluginArbitraryDataNonFiniteBlocks : public ArbFixture {
protected:
    void editProject(HostStandIn::Project& project) override
    {
        const auto put = [](std::vector<unsigned char>& bytes, size_t at, const std::vector<unsigned char>& value) {
            // The copy below does not grow the block, so an offset that is too large has to be
            // stopped here before it writes past the end.
            ASSERT_LE(at + value.size(), bytes.size());
            std::copy(value.begin(), value.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        };
        const std::vector<unsigned char> floatNaN = {0x00, 0x00, 0xc0, 0x7f};
        const std::vector<unsigned char> doubleInf = {0, 0, 0, 0, 0, 0, 0xf0, 0x7f};
        const std::vector<unsigned char> doubleNaN = {0, 0, 0, 0, 0, 0, 0xf8, 0x7f};
        HostStandIn::StreamNode* curves = EffectLeaf(project, "JX_Color_Curve-0003");
        HostStandIn::StreamNode* wheel = EffectLeaf(project, "JX_Color_Wheel-0001");
        HostStandIn::StreamNode* ranges = EffectLeaf(project, "JX_Hue_Saturation_New-0002");
        ASSERT_TRUE(curves && wheel && ranges);
        // Byte 8 is where the third 4-byte float starts.
        put(wheel->bytes, 8, floatNaN);
        ASSERT_FALSE(curves->keys.empty());
        for (HostStandIn::Keyframe& key : curves->keys) {
            // The first 8 bytes come before the points and the next 16 are the first point's two
            // doubles, so byte 24 starts the second point.
            put(key.bytes, 8 + 16, doubleInf); // the first curve's second point, inside its count
        }
        put(ranges->bytes, 0, doubleNaN);
        // Each of the six ranges takes four doubles, 32 bytes. Byte 5 * 32 + 24 = 184 is therefore
        // the last double of the last range, so a check that stops at the first ranges or fields
        // would miss it if it stood alone.
        put(ranges->bytes, 5 * 32 + 24, doubleInf);
    }
};

} // namespace

TEST_F(PluginArbitraryData, BlocksGiveTheirJson)
{
    struct Case {
        const char* matchName;
        const char* value;
    };
    const Case cases[] = {
        {"JX_Color_Wheel-0001", "\"v\":[0.25,-0.5,1.0,0.0,0.125,2.0]"},
        {"JX_Color_Curve-0003",
            "\"v\":{\"s\":[{\"p\":[[0.0,0.0],[0.5,0.75],[1.0,1.0]]},{\"p\":[[0.0,0.0],[1.0,1.0]]},{\"p\":[]},"
            "{\"p\":[]},{\"p\":[]}]}"},
        {"JX_Hue_Saturation_New-0002",
            "\"v\":{\"r\":{\"s\":1.0,\"i\":2.0,\"o\":3.0,\"e\":4.0},\"y\":{\"s\":11.0,\"i\":12.0,\"o\":13.0,\"e\":14.0}"
            ","
            "\"g\":{\"s\":21.0,\"i\":22.0,\"o\":23.0,\"e\":24.0},\"c\":{\"s\":31.0,\"i\":32.0,\"o\":33.0,\"e\":34.0},"
            "\"b\":{\"s\":41.0,\"i\":42.0,\"o\":43.0,\"e\":44.0},\"m\":{\"s\":51.0,\"i\":52.0,\"o\":53.0,\"e\":54.0}}"},
    };
    for (const Case& c : cases) {
        BaseStream* leaf = effect->getStream(c.matchName);
        ASSERT_NE(leaf, nullptr) << c.matchName;
        const std::string json = Json(leaf, false);
        // The closing brace is part of the searched text, so nothing may follow the value in the
        // object. The part before it pins the type and the flags that all three leaves share.
        EXPECT_NE(json.find(std::string("\"t\":7,") + "\"s\":false,\"lp\":false,\"fp\":false," + c.value + "}"),
            std::string::npos)
            << json;
    }
    EXPECT_EQ(effect->getStream("JX_Unknown-0001"), nullptr) << "a block without a handler is not captured";
}

TEST_F(PluginArbitraryData, KeyedCurveWritesEachKeysBlock)
{
    auto* curves = dynamic_cast<PropertyStream*>(effect->getStream("JX_Color_Curve-0003"));
    ASSERT_NE(curves, nullptr);
    ASSERT_EQ(curves->keyframes().size(), 2u);
    EXPECT_TRUE(curves->hasAnimation());
    // The searched key, at time 1.0, has a first curve through (0.25, 0.5), while the stream's
    // value in the test above goes through (0.5, 0.75). Writing the wrong block for a key would
    // therefore be noticed.
    const std::string json = Json(curves, true);
    EXPECT_NE(json.find("\"t\":1.0,\"k\":\"100000\",\"f\":0,\"i\":3,\"v\":{\"s\":[{\"p\":[[0.0,0.0],[0.25,0.5],[1.0,"
                        "1.0]]},{\"p\":[[0.0,0.0],[1.0,1.0]]},{\"p\":[[0.0,1.0],[1.0,0.0]]},{\"p\":[]},{\"p\":[]}]}}"),
        std::string::npos)
        << json;
}

TEST_F(PluginArbitraryData, BakingWithAHandlerThatSuppliesNoValuesFallsBackToTheKeys)
{
    auto* wheel = dynamic_cast<PropertyStream*>(effect->getStream("JX_Color_Studio-0106"));
    ASSERT_NE(wheel, nullptr);
    // The stream itself asks for baking, but its handler reports no support for it, as the
    // registry test checks. The handler's answer must win, leaving one key that is not marked as
    // baked.
    EXPECT_TRUE(wheel->shouldBakeExpression()) << "the expression is enabled";
    ASSERT_EQ(wheel->keyframes().size(), 1u) << "the stream's own value, not one empty sample per frame";
    EXPECT_FALSE(wheel->keyframes()[0]->baked);
    EXPECT_NE(Json(wheel, false).find("\"v\":[0.25,-0.5,1.0,0.0,0.125,2.0]"), std::string::npos);
}

TEST(PluginArbitraryDataRegistry, HandlersAreRegisteredByMatchName)
{
    for (const char* name : {"JX_Color_Curve-0003", "JX_Color_Studio-0014", "JX_Color_Wheel-0001",
             "JX_Color_Studio-0106", "JX_Hue_Saturation_New-0002"}) {
        EXPECT_TRUE(ArbPropertyHandlerFactory::Support(name)) << name;
        // Get() hands over a new handler that the caller has to delete, hence the unique_ptr. For
        // an unknown name it gives null, in step with Support().
        std::unique_ptr<ArbPropertyHandler> handler(ArbPropertyHandlerFactory::Get(name));
        ASSERT_NE(handler, nullptr) << name;
        EXPECT_FALSE(handler->supportBakingExpression());
    }
    EXPECT_FALSE(ArbPropertyHandlerFactory::Support("JX_Unknown-0001"));
    EXPECT_EQ(ArbPropertyHandlerFactory::Get("JX_Unknown-0001"), nullptr);
}

TEST_F(PluginArbitraryDataShortBlocks, BlockShorterThanItsRecordIsRefusedNotReadPastItsEnd)
{
    expectEveryBlockRefused();
    // A full block beside them is read as before.
    const std::string whole = Json(effect->getStream("JX_Color_Studio-0106"), false);
    EXPECT_NE(whole.find("\"v\":[0.25,-0.5,1.0,0.0,0.125,2.0]"), std::string::npos) << whole;
    // Checked while the tree still exists, unlike in TearDown: a refused block has to be unlocked
    // at once and not only when its stream is destroyed.
    EXPECT_EQ(host.lockedHandles(), 0);
}

TEST_F(PluginArbitraryDataNonFiniteBlocks, ABlockHoldingANumberThatIsNotFiniteIsRefusedAndTheJsonParses)
{
    expectEveryBlockRefused();
    // The whole effect, as the document carries it, is JSON, and the finite block beside them is kept.
    const std::string whole = Json(effect, true);
    // JSON has no text for NaN or infinity, and a member name written without its value would
    // break the document. Parsing the whole effect shows that the refused blocks left complete
    // members behind, with null in place of the value.
    rapidjson::Document parsed;
    parsed.Parse(whole.c_str());
    EXPECT_FALSE(parsed.HasParseError()) << whole;
    EXPECT_NE(whole.find("\"v\":[0.25,-0.5,1.0,0.0,0.125,2.0]"), std::string::npos) << whole;
}
