// Keyframe times as written: layers that show no time-based media count them from their in point.
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Model/Stream/BaseStream.h"
#include "Model/Stream/PropertyStream.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// Each test reads the same project through firstKey, which builds a stream tree from a host
// handle, writes one property as JSON and parses it back.
class PluginKeyframeTimes : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        // A fatal failure here makes GoogleTest skip the test body, so no layer handle is asked of
        // a project that did not load; TearDown still runs.
        ASSERT_TRUE(host.loadProject(kFixtures + "/key_times.json", &error)) << error.toStdString();
    }
    void TearDown() override
    {
        // The trees built by firstKey are gone by now, so a count above zero means that something
        // taken from the host while loading or writing was kept.
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveMemHandles(), 0);
        EXPECT_EQ(host.acquiredSuites(), 0);
    }

    // The first key of the layer's opacity as its animation record writes it: "t" and "k".
    std::pair<double, std::string> firstKey(int layerId, StreamTimeMode mode)
    {
        AEGP_LayerH layer = host.layerHandle(1, layerId);
        const void* suite = nullptr;
        host.pica()->AcquireSuite(kAEGPDynamicStreamSuite, 5, &suite);
        AEGP_StreamRefH ref = nullptr;
        static_cast<const AEGP_DynamicStreamSuite5*>(suite)->AEGP_GetNewStreamRefForLayer(1, layer, &ref);
        // The suite goes back at once, but ref is not disposed of here: the zero count of stream
        // references in TearDown holds only if the tree made from it gives it back.
        host.pica()->ReleaseSuite(kAEGPDynamicStreamSuite, 5);
        std::unique_ptr<BaseStream> root(BaseStream::CreateStream(host.pica(), 1, nullptr, ref, 0, layer));
        root->loadStream(host.pica(), 1, 1.0);
        auto* transform
            = dynamic_cast<GroupStream*>(dynamic_cast<GroupStream*>(root.get())->getStream("ADBE Transform Group"));
        auto* opacity = transform ? dynamic_cast<PropertyStream*>(transform->getStream("ADBE Opacity")) : nullptr;
        // ASSERT macros need a function that returns void. This one records the failure and
        // returns an empty pair, which then fails the comparisons too.
        EXPECT_NE(opacity, nullptr);
        if (!opacity) {
            return {};
        }
        // The mode must be set before writing, because it decides the clock on which the times are
        // written.
        opacity->setExportTimeMode(mode);
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        opacity->animationToJson(writer);
        rapidjson::Document json;
        json.Parse(buffer.GetString());
        EXPECT_TRUE(json.IsObject() && json.HasMember("k") && json["k"].Size() == 2) << buffer.GetString();
        if (!json.IsObject() || !json.HasMember("k") || json["k"].Empty()) {
            return {};
        }
        const rapidjson::Value& key = json["k"][0];
        // The text is copied into the returned string before json, which owns it, is destroyed.
        return {key["t"].GetDouble(), key["k"].GetString()};
    }

    FakeHost host;
};

} // namespace

TEST_F(PluginKeyframeTimes, LayersWithoutTimeBasedMediaCountKeysFromTheirInPoint)
{
    // Every layer has an opacity key at layer time 1.5 s and its in point at 1 s of the composition.
    struct Case {
        int layerId;
        const char* layer;
        StreamTimeMode mode;
        double t;
        const char* k;
    };
    // A solid gives 1.5 - 1 = 0.5. With a 2x stretch the in point lies at 1 / 2 = 0.5 s of layer
    // time, hence 1.5 - 0.5 = 1.0. In these rows "k" is the written time times 100000, except for
    // layer 3, where "t" moves by the offset (1.5 + 1 = 2.5) and "k" stays at 150000.
    const Case cases[] = {
        {1, "solid", StreamTimeModeLayer, 0.5, "50000"},
        {1, "solid, composition time", StreamTimeModeComp, 0.5, "50000"},
        {2, "video file (clip.MP4)", StreamTimeModeLayer, 1.5, "150000"},
        {3, "video file, offset 1 s, composition time: the stored key", StreamTimeModeComp, 2.5, "150000"},
        {4, "guide layer showing a video", StreamTimeModeLayer, 0.5, "50000"},
        {5, "still footage", StreamTimeModeLayer, 0.5, "50000"},
        {6, "image sequence", StreamTimeModeLayer, 1.5, "150000"},
        {7, "gif file", StreamTimeModeLayer, 1.5, "150000"},
        {8, "single image file", StreamTimeModeLayer, 0.5, "50000"},
        {9, "precomposition", StreamTimeModeLayer, 1.5, "150000"},
        {10, "solid stretched 2x", StreamTimeModeLayer, 1.0, "100000"},
        {11, "no source", StreamTimeModeLayer, 0.5, "50000"},
        {13, "text layer (not an AV layer)", StreamTimeModeLayer, 1.5, "150000"},
    };
    for (const Case& c : cases) {
        const std::pair<double, std::string> key = firstKey(c.layerId, c.mode);
        EXPECT_DOUBLE_EQ(key.first, c.t) << c.layer;
        EXPECT_EQ(key.second, c.k) << c.layer;
    }
}
