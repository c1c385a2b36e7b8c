// Leaf properties of the stream tree: keyframes, eases, tangents, separated dimensions, baked expressions,
// roving keyframes and their JSON.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Model/Stream/BaseStream.h"
#include "Model/Stream/PropertyStream.h"
#include "PluginTestSupport.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

// Loads a project file into a fake host, captures a layer's streams into a BaseStream tree, and
// compares the tree's JSON with stored texts or its keyframes with worked-out numbers. Each test
// gets a fresh host from PropertyFixture; capture() builds the tree, Animation() and Tree() write
// it out, and Leaf() picks a single property. Capturing clears roving flags in the host's project
// for a while, so the roving tests also look at the project through hostKey() and at the host's
// call log. The conversion test works on plain numbers and needs no host.
const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

std::string Golden(const QString& name)
{
    return PluginTest::ReadFixture(name);
}

class PropertyFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        // A fatal failure in SetUp keeps the test body from running on an empty project.
        ASSERT_TRUE(host.loadProject(kFixtures + "/property_streams.json", &error)) << error.toStdString();
    }

    // Takes the layer's root stream, wraps it in a tree and loads it. The root reference is not
    // disposed of here: it goes with the tree, as the count of live references in the first test
    // shows. When loadStream throws, unique_ptr frees the half-loaded tree on the way out.
    std::unique_ptr<BaseStream> capture(int compId, int layerId)
    {
        AEGP_LayerH layer = host.layerHandle(compId, layerId);
        const void* suite = nullptr;
        host.pica()->AcquireSuite(kAEGPDynamicStreamSuite, 5, &suite);
        AEGP_StreamRefH root = nullptr;
        static_cast<const AEGP_DynamicStreamSuite5*>(suite)->AEGP_GetNewStreamRefForLayer(1, layer, &root);
        // Balances the acquire above; otherwise the check for 0 acquired suites could not hold.
        host.pica()->ReleaseSuite(kAEGPDynamicStreamSuite, 5);
        std::unique_ptr<BaseStream> tree(BaseStream::CreateStream(host.pica(), 1, nullptr, root, 0, layer));
        tree->loadStream(host.pica(), 1, 1.0);
        return tree;
    }

    // animationToJson adds elements to an array that is already open, so the brackets are written
    // here.
    static std::string Animation(BaseStream* root)
    {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        writer.StartArray();
        root->animationToJson(writer);
        writer.EndArray();
        return buffer.GetString();
    }

    static std::string Tree(BaseStream* node, bool keyframesInline)
    {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        node->toJson(writer, keyframesInline);
        return buffer.GetString();
    }

    // root must be a GroupStream, since the outer cast is used without a check. The result is
    // nullptr when the group name does not lead to a group or the match name does not lead to a
    // property.
    static PropertyStream* Leaf(BaseStream* root, const char* group, const char* matchName)
    {
        auto* g = dynamic_cast<GroupStream*>(dynamic_cast<GroupStream*>(root)->getStream(group));
        return g ? dynamic_cast<PropertyStream*>(g->getStream(matchName)) : nullptr;
    }

    // Takes positions from 0, not the ids that capture() takes: the roving tests capture layer id
    // 1 and look at layer 0. The reference points into the host's project, so it shows the state
    // at the moment of reading.
    HostStandIn::Keyframe& hostKey(int layer, int stream, int key)
    {
        return host.project().items[0].comp.layers[layer].streams.children[0].children[stream].keys[key];
    }

    FakeHost host;
};

using PluginPropertyStream = PropertyFixture;

} // namespace

TEST_F(PluginPropertyStream, LinearHoldBezierAndSpatialKeysEqualGolden)
{
    std::unique_ptr<BaseStream> root = capture(20, 1);
    EXPECT_EQ(Animation(root.get()), Golden("animation_keys.json"));
    // The tree holds references and values of the host, so it has to go before they are counted.
    root.reset();
    EXPECT_EQ(host.liveStreamRefs(), 0);
    EXPECT_EQ(host.liveStreamValues(), 0) << "tangent and key values are released";
    EXPECT_EQ(host.acquiredSuites(), 0);
}

TEST_F(PluginPropertyStream, SeparatedPositionLeaderAndFollowersEqualGolden)
{
    std::unique_ptr<BaseStream> root = capture(20, 2);
    auto* transform = dynamic_cast<GroupStream*>(root.get())->getStream("ADBE Transform Group");
    // Joins the transform group and the animation list into one text, so a keyframe written in the
    // wrong one of the two shows.
    EXPECT_EQ(Tree(transform, false) + "\n" + Animation(root.get()), Golden("separated_position.json"));
    EXPECT_FALSE(Leaf(root.get(), "ADBE Transform Group", "ADBE Position")->hasAnimation())
        << "the leader holds only its static value";
}

TEST_F(PluginPropertyStream, EnabledExpressionIsBakedOverTheLayersSpan)
{
    std::unique_ptr<BaseStream> root = capture(21, 3);
    PropertyStream* opacity = Leaf(root.get(), "ADBE Transform Group", "ADBE Opacity");
    ASSERT_NE(opacity, nullptr);
    // 10 fps, layer from 0.2 s for 0.3 s: ceil(0.5 / 0.1 - 0.001) = 5, samples at 0 to 0.5 s composition time.
    ASSERT_EQ(opacity->keyframes().size(), 6u);
    // Five steps make six keys because both ends of the span are sampled.
    EXPECT_EQ(Tree(opacity, true), Golden("baked_expression.json"));
}

TEST_F(PluginPropertyStream, RovingFlagIsRestoredAfterCapture)
{
    // Empties the log, so that the order checked below comes from the capture alone.
    host.clearCalls();
    std::unique_ptr<BaseStream> root = capture(20, 1);
    EXPECT_EQ(hostKey(0, 0, 1).flags, AEGP_KeyframeFlag_ROVING) << "the host key is roving again";
    // The ease has to be read between the two flag calls: the last argument 0 clears the roving
    // bit, 1 sets it again. The ease entry gives its call only up to the key index.
    EXPECT_TRUE(host.callsInOrder(
        {"AEGP_SetKeyframeFlag(\"ADBE Position\", 1, 16, 0) -> 0", "AEGP_GetKeyframeTemporalEase(\"ADBE Position\", 1",
            "AEGP_SetKeyframeFlag(\"ADBE Position\", 1, 16, 1) -> 0"}));
    EXPECT_NE(Animation(root.get()).find("\"f\":16"), std::string::npos) << "the written flags keep the roving bit";
}

TEST_F(PluginPropertyStream, RovingFlagIsRestoredWhenTheHostFailsMidCapture)
{
    // The host stops supplying the stream suite once the roving flag has been cleared.
    host.refuseSuiteAfterCall(kAEGPStreamSuite, "AEGP_SetKeyframeFlag");
    // Stays 0 if nothing is thrown, which the comparison with the error below then reports.
    int thrown = 0;
    try {
        capture(20, 1);
    } catch (int err) {
        thrown = err;
    }
    EXPECT_EQ(thrown, A_Err_MISSING_SUITE);
    // The capture has ended by an exception, so the flag must have been restored on the way out,
    // and without acquiring the stream suite, which the host refuses by then.
    EXPECT_EQ(hostKey(0, 0, 1).flags, AEGP_KeyframeFlag_ROVING) << "the project is left as it was";
    // Exactly one restoring call: none would leave the key changed, and a second would be a
    // needless edit of the project.
    EXPECT_EQ(host.countCalls("AEGP_SetKeyframeFlag(\"ADBE Position\", 1, 16, 1) -> 0"), 1);
    host.clearFailures();
}

TEST(PluginKeyframeEase, ConversionTable)
{
    // Influence 0.25 and speed 0 on both sides of a one-dimensional key between different values.
    AEGP_KeyframeEase flat = {0, 0.25};
    // The pair is influence / third argument, and influence x key speed / average speed: here 0.25
    // / 1 and 0.25 x 0 / 90.
    const std::pair<float, float> out = PropertyStream::GetBezierValue(&flat, 90, 1);
    EXPECT_FLOAT_EQ(out.first, 0.25f);
    EXPECT_FLOAT_EQ(out.second, 0.0f);
    // No segment before: the speed is 1, so y is influence x speed.
    AEGP_KeyframeEase fast = {2, 0.5};
    // 0.5 x 2 / 1 = 1.
    EXPECT_FLOAT_EQ(PropertyStream::GetBezierValue(&fast, 1, 1).second, 1.0f);
    EXPECT_FLOAT_EQ(PropertyStream::GetBezierValue(&fast, 0, 1).second, 1.0f) << "a speed of about 0 divides by 1";
    // 0.5 x 2 / 4 = 0.25, so a faster segment flattens the same key speed.
    EXPECT_FLOAT_EQ(PropertyStream::GetBezierValue(&fast, 4, 1).second, 0.25f);
    EXPECT_FLOAT_EQ(PropertyStream::GetBezierValue(&fast, 4, 100).first, 0.005f) << "a percentage becomes a fraction";

    using V = NQVideoEngine::Core::Vec3T<float>;
    EXPECT_FLOAT_EQ(PropertyStream::BezierLength(V(0, 0, 0), V(0, 0, 0), V(0, 0, 0), V(0, 0, 0)), 0.0f);
    // With zero tangents the curve is the straight segment, of length sqrt(9 + 16) = 5.
    EXPECT_NEAR(PropertyStream::BezierLength(V(0, 0, 0), V(3, 4, 0), V(0, 0, 0), V(0, 0, 0)), 5.0f, 1e-4);
    const float values[] = {1, 1, 1};
    EXPECT_FLOAT_EQ(PropertyStream::Hypotenuse(values, 3), std::sqrt(3.0f));
    // The count decides how many values are read, so 0 gives 0 even with an array behind it.
    EXPECT_EQ(PropertyStream::Hypotenuse(values, 0), 0.0f);

    EaseData data;
    // List a ends up in v[0], where 0.75 and 0.25 average to 0.5; d goes to v[3], and its single
    // entry stays as it is.
    data.a = {0.75f, 0.25f};
    data.d = {0.5f};
    EaseCurve curve;
    data.get(curve);
    EXPECT_FLOAT_EQ(curve.v[0], 0.5f);
    EXPECT_FLOAT_EQ(curve.v[1], 0.0f) << "an empty list gives 0";
    EXPECT_FLOAT_EQ(curve.v[3], 0.5f);
}

TEST_F(PluginPropertyStream, EaseOfKeysFromTheHost)
{
    std::unique_ptr<BaseStream> root = capture(20, 1);
    struct Case {
        const char* group;
        const char* matchName;
        size_t key;
        int interpolation;
        float ease[4]; // as written: in x, in y, out x, out y
        const char* what;
    };
    // The in side is mirrored: influence 0.25 and speed 0 give (0.25, 0) going out, but (1 - 0.25,
    // 1 - 0) = (0.75, 1) coming in. Linear and hold keys both have (0, 0) and (1, 1).
    const Case cases[] = {
        {"ADBE Transform Group", "ADBE Rotate X", 1, 2, {0.75f, 1, 0.25f, 0}, "influence 25 %, speed 0"},
        {"ADBE Transform Group", "ADBE Rotate X", 0, 1, {0, 0, 1, 1}, "linear keeps its ease"},
        {"ADBE Transform Group", "ADBE Rotate Z", 0, 3, {0, 0, 1, 1}, "hold"},
    };
    for (const Case& c : cases) {
        PropertyStream* leaf = Leaf(root.get(), c.group, c.matchName);
        ASSERT_NE(leaf, nullptr) << c.what;
        const KeyframeData* key = leaf->keyframes()[c.key];
        EXPECT_EQ(key->interpolation, c.interpolation) << c.what;
        EXPECT_FLOAT_EQ(key->ease.v[0], c.ease[0]) << c.what;
        // The curve stores both x values before both y values, while the table lists in before
        // out, so the indexes 1 and 2 cross over here.
        EXPECT_FLOAT_EQ(key->ease.v[2], c.ease[1]) << c.what;
        EXPECT_FLOAT_EQ(key->ease.v[1], c.ease[2]) << c.what;
        EXPECT_FLOAT_EQ(key->ease.v[3], c.ease[3]) << c.what;
    }

    // A colour from black to white in 1 s has the speed 255 x sqrt(3); one that does not change has none.
    auto* effects = dynamic_cast<GroupStream*>(dynamic_cast<GroupStream*>(root.get())->getStream("ADBE Effect Parade"));
    // Found by position: the first property of the first effect.
    auto* colour = dynamic_cast<PropertyStream*>(dynamic_cast<GroupStream*>(effects->getStream(0))->getStream(0));
    ASSERT_NE(colour, nullptr);
    std::vector<float> speeds, lengths;
    float duration = 0;
    PropertyStream::GetAverageSpeed(colour, 0, 1, speeds, lengths, duration);
    // One speed for the whole colour, not one for each channel: the three changes of 255 count as
    // one vector, of length 255 x sqrt(3), covered in 1 s.
    ASSERT_EQ(speeds.size(), 1u);
    EXPECT_FLOAT_EQ(speeds[0], 255 * std::sqrt(3.0f));
    EXPECT_FLOAT_EQ(duration, 1.0f);
    // Out side of the first key: x = 0.5, y = 0.5 x 0 / speed = 0; no segment before: x = 0.5, y = 0.
    const KeyframeData* first = colour->keyframes()[0];
    EXPECT_FLOAT_EQ(first->ease.v[1], 0.5f);
    EXPECT_FLOAT_EQ(first->ease.v[3], 0.0f);
    EXPECT_FLOAT_EQ(first->ease.v[0], 0.5f) << "1 - influence, with the speed 1 of no segment";
    EXPECT_FLOAT_EQ(first->ease.v[2], 1.0f) << "1 - influence x speed 0";
}
