// The captured stream tree of a host layer: the factory, the group presets, paths and the "ss" JSON.
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Model/Stream/BaseStream.h"
#include "Model/Stream/GroupStreamPresets.h"
#include "Model/Stream/PropertyStream.h"
#include "PluginTestSupport.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

std::string Golden(const QString& name)
{
    return PluginTest::ReadFixture(name);
}

// Every test gets its own host, loaded afresh from stream_tree.json, so one test may edit the
// host's data without touching another. Trees are locals of the test body and are therefore gone
// before TearDown counts what is left in the host.
class StreamTreeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed load is fatal here, so gtest skips the test body instead of running it against
        // an empty project.
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/stream_tree.json", &error)) << error.toStdString();
    }

    void TearDown() override
    {
        // These counts are a leak check on the code under test as well as on the helpers: each
        // suite acquire needs its release, and each stream, value and memory handle taken during a
        // capture has to be given back.
        EXPECT_EQ(host.acquiredSuites(), 0);
        EXPECT_EQ(host.liveStreamRefs(), 0) << "the tree released every host stream";
        EXPECT_EQ(host.liveStreamValues(), 0);
        EXPECT_EQ(host.liveMemHandles(), 0);
    }

    // Hands back a new host reference that this helper does not release. The stream object built
    // from it has to do so, or the live reference count in TearDown stays above zero.
    AEGP_StreamRefH rootStream(int layerId)
    {
        const void* suite = nullptr;
        host.pica()->AcquireSuite(kAEGPDynamicStreamSuite, 5, &suite);
        AEGP_StreamRefH root = nullptr;
        // Item 12 is the composition that holds the layers used here, which is why the full paths
        // checked below begin with "12:".
        static_cast<const AEGP_DynamicStreamSuite5*>(suite)->AEGP_GetNewStreamRefForLayer(
            1, host.layerHandle(12, layerId), &root);
        host.pica()->ReleaseSuite(kAEGPDynamicStreamSuite, 5);
        return root;
    }

    // Builds the root through the factory, with no parent and index 0, then fills it with
    // loadStream at time 1.0. The order matters: the root has to exist before its children can be
    // read.
    std::unique_ptr<BaseStream> capture(int layerId)
    {
        std::unique_ptr<BaseStream> root(
            BaseStream::CreateStream(host.pica(), 1, nullptr, rootStream(layerId), 0, host.layerHandle(12, layerId)));
        // This expectation does not stop the helper, so the null test below is what keeps a failed
        // creation from being dereferenced.
        EXPECT_NE(root, nullptr);
        if (root) {
            root->loadStream(host.pica(), 1, 1.0);
        }
        return root;
    }

    // Returns the text by value, so the result outlives both the buffer and the tree. The root
    // must not be null, because it is dereferenced unchecked.
    static std::string Ss(BaseStream* root, bool keyframesInline = false)
    {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        root->toJson(writer, keyframesInline);
        return buffer.GetString();
    }

    // A member of the fixture, so it outlives the trees that a test body captures from it and is
    // still there for their releases.
    FakeHost host;
};

using PluginStreamTree = StreamTreeFixture;

} // namespace

TEST_F(PluginStreamTree, TextLayerTreeEqualsGolden)
{
    // The source text's style comes from the host script, which needs an application object to run.
    int argc = 0;
    // QCoreApplication keeps a reference to argc, so that variable has to live as long as the
    // application. Declared before the tree, the application is also destroyed after it.
    QCoreApplication application(argc, nullptr);
    std::unique_ptr<BaseStream> root = capture(7);
    ASSERT_NE(dynamic_cast<TextLayerStream*>(root.get()), nullptr) << "the root is the text layer preset";
    EXPECT_EQ(Ss(root.get()), Golden("ss_text_layer.json"));
}

TEST_F(PluginStreamTree, CameraLayerTreeEqualsGolden)
{
    std::unique_ptr<BaseStream> root = capture(8);
    ASSERT_NE(dynamic_cast<CameraLayerStream*>(root.get()), nullptr);
    EXPECT_EQ(Ss(root.get()), Golden("ss_camera_layer.json"));
}

TEST_F(PluginStreamTree, PresetsChooseTheChildrenTheyAdmit)
{
    std::unique_ptr<BaseStream> root = capture(7);
    auto* group = dynamic_cast<GroupStream*>(root.get());
    ASSERT_NE(group, nullptr);
    // The text root admits six names; the audio and geometry groups are not among them.
    EXPECT_EQ(group->numProperties(), 6);
    // Lookup by match name gives null for a child that was not admitted, so these checks look at
    // the captured tree and not at the host's own streams.
    EXPECT_EQ(group->getStream("ADBE Audio Group"), nullptr);
    EXPECT_EQ(group->getStream("ADBE Plane Options Group"), nullptr);

    auto* transform = dynamic_cast<GroupStream*>(group->getStream("ADBE Transform Group"));
    ASSERT_NE(dynamic_cast<TransformGroupStream*>(transform), nullptr);
    EXPECT_EQ(transform->getStream("ADBE Rotate Z"), nullptr) << "a hidden transform child is dropped";
    EXPECT_EQ(transform->getStream("ADBE Skew"), nullptr) << "not in the allow-list";
    // Fatal, because the next check calls a method on the result.
    ASSERT_NE(transform->getStream("ADBE Opacity"), nullptr);
    EXPECT_EQ(transform->getStream("ADBE Opacity")->name(), "Opacity") << "the first child of a name is admitted";
    // A lookup by number uses the child's index in the host, not its place among the kept
    // children. The duplicate at index 6 therefore leaves a gap, and no later child moves up into
    // it.
    EXPECT_EQ(transform->getStream(6), nullptr) << "the second child of the same name is not";
    EXPECT_EQ(transform->numProperties(), 4);

    auto* effects = dynamic_cast<GroupStream*>(group->getStream("ADBE Effect Parade"));
    ASSERT_NE(dynamic_cast<IndexedGroupStream*>(effects), nullptr);
    auto* blur = dynamic_cast<GroupStream*>(effects->getStream("ADBE Gaussian Blur 2"));
    ASSERT_NE(blur, nullptr);
    // Hiding has the opposite effect here from the transform group above: the effect's hidden
    // parameter stays in the tree.
    EXPECT_NE(blur->getStream("ADBE Gaussian Blur 2-0002"), nullptr) << "a hidden effect parameter is kept";

    // Full paths: the root is "item:layer-index"; children add "$$index:match name".
    EXPECT_EQ(root->streamFullPath(), "12:7-0");
    // Layer 7 of item 12 as a root with index 0 gives "12:7-0". The transform, at index 4, appends
    // "$$4:ADBE Transform Group", and its position child, at index 1, appends its own part to
    // that.
    EXPECT_EQ(transform->streamFullPath(), "12:7-0$$4:ADBE Transform Group");
    EXPECT_EQ(
        transform->getStream("ADBE Position")->streamFullPath(), "12:7-0$$4:ADBE Transform Group$$1:ADBE Position");
}

TEST_F(PluginStreamTree, EffectSizeComesFromTheSourceItemOrTheComposition)
{
    // The temporary tree lives until the end of the full expression, long enough for Ss to copy
    // the JSON out.
    const std::string text = Ss(capture(7).get());
    EXPECT_NE(text.find("\"m\":\"ADBE Gaussian Blur 2\",\"i\":0,\"d\":2,\"f\":1,\"g\":1,\"s\":[1920,1080]"),
        std::string::npos)
        << "a text layer's effect has its composition's size";
    const std::string clip = Ss(capture(9).get());
    EXPECT_NE(clip.find("\"m\":\"ADBE Fill\",\"i\":0,\"d\":2,\"f\":1,\"g\":1,\"s\":[640,360]"), std::string::npos)
        << "a footage layer's effect has its footage's size: " << clip;
}

TEST_F(PluginStreamTree, EditDataLayerRootKeepsOnlyTheTransform)
{
    // Constructed directly, since the factory would pick the text layer preset for layer 7. The
    // same host layer thus yields one child here and six there.
    std::unique_ptr<SimpleAVLayerStream> root(
        new SimpleAVLayerStream(host.pica(), 1, nullptr, rootStream(7), 0, host.layerHandle(12, 7)));
    root->loadStream(host.pica(), 1, 1.0);
    ASSERT_EQ(root->numProperties(), 1);
    // The transform is the only child and is still found under 4, its index in the host.
    EXPECT_STREQ(root->getStream(4)->matchName(), "ADBE Transform Group");
}

TEST_F(PluginStreamTree, ExportTimeModeIsInheritedFromTheNearestAncestor)
{
    std::unique_ptr<BaseStream> root = capture(7);
    auto* group = dynamic_cast<GroupStream*>(root.get());
    auto* transform = dynamic_cast<GroupStream*>(group->getStream("ADBE Transform Group"));
    BaseStream* position = transform->getStream("ADBE Position");
    EXPECT_EQ(position->exportTimeMode(true), StreamTimeModeLayer) << "no ancestor sets a mode";
    transform->setExportTimeMode(StreamTimeModeComp);
    // With true the mode is resolved by walking up: position has none of its own, so it takes the
    // one just set on the transform. With false only its own setting is returned, which is still
    // Inherit. The root is unaffected, as modes pass downwards only.
    EXPECT_EQ(position->exportTimeMode(true), StreamTimeModeComp);
    EXPECT_EQ(position->exportTimeMode(false), StreamTimeModeInherit);
    EXPECT_EQ(root->exportTimeMode(true), StreamTimeModeLayer);
}

TEST_F(PluginStreamTree, EmptyGroupsAreLeftOutButAnEmptyRootIsWritten)
{
    const std::string text = Ss(capture(7).get());
    EXPECT_EQ(text.find("ADBE Mask Parade"), std::string::npos) << "an empty group is left out of its parent";
    EXPECT_EQ(text.find("ADBE Text Animators"), std::string::npos);

    // The edit has to come before the capture, because the children are read from the host while
    // the tree loads.
    HostStandIn::Layer& camera = host.project().items[0].comp.layers[1];
    camera.streams.children.clear();
    std::unique_ptr<BaseStream> root = capture(8);
    EXPECT_EQ(
        Ss(root.get()), "{\"n\":\"Camera 1\",\"m\":\"ADBE Camera Layer\",\"i\":0,\"d\":0,\"f\":0,\"g\":1,\"gs\":[]}");
}

TEST_F(PluginStreamTree, LaterRegistrationReplacesTheCreationFunction)
{
    auto& registry = BaseStream::NamedStreamConstructors();
    // The registry is shared by the whole process, so the earlier function is copied here and put
    // back below. Otherwise later tests would build their transform groups with the counting one.
    const auto saved = registry.at("ADBE Transform Group");
    // Static storage lets the lambda below use the counter without a capture.
    static int calls = 0;
    BaseStream::RegNamedStream("ADBE Transform Group",
        [](SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index,
            AEGP_LayerH layer) -> NamedGroupStream* {
            ++calls;
            return NamedGroupStream::CreatDefaultNamedGroupStream(suite, pluginId, parent, stream, index, layer);
        });
    std::unique_ptr<BaseStream> root = capture(8);
    // Restored before the assertions, so that a fatal failure further down cannot leave the
    // replacement registered.
    BaseStream::RegNamedStream("ADBE Transform Group", saved);
    EXPECT_EQ(calls, 1);
    auto* transform = dynamic_cast<GroupStream*>(dynamic_cast<GroupStream*>(root.get())->getStream(1));
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(dynamic_cast<TransformGroupStream*>(transform), nullptr) << "the later function built the group";
    // Built without the transform preset, the group has no allow-list to narrow its children.
    EXPECT_EQ(transform->numProperties(), 6) << "a plain named group drops only its hidden child";
    // Registering a name that is already present overwrites its entry, so the count is the same
    // after two registrations.
    EXPECT_EQ(BaseStream::NamedStreamConstructors().size(), 16u);
}
