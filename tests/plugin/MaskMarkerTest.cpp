// Masks, mask outlines and markers of the captured stream tree.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Model/Stream/BaseStream.h"
#include "Model/Stream/MaskStream.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

// Checks how a layer's masks and markers are captured as a stream tree and written as JSON, and
// how mask outlines gain vertices. The fixture loads a project into a fake host, wraps one layer
// in a root stream and loads it, so its tests only navigate that tree and compare values or JSON
// fragments. Teardown destroys the tree first and then checks the host's counts for leaks. The
// last test needs no host: it calls the subdivision on hand-built outlines.
const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

class MaskFixture : public ::testing::Test {
protected:
    // A failed load ends this method early with root still null. GoogleTest then skips the test
    // body but still runs TearDown, which copes with a null root.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/masks_markers.json", &error)) << error.toStdString();
        AEGP_LayerH layer = host.layerHandle(30, 1);
        const void* suite = nullptr;
        // The version number must agree with the struct in the cast below, and with the release
        // call, since TearDown expects no suite to remain acquired.
        host.pica()->AcquireSuite(kAEGPDynamicStreamSuite, 5, &suite);
        AEGP_StreamRefH ref = nullptr;
        static_cast<const AEGP_DynamicStreamSuite5*>(suite)->AEGP_GetNewStreamRefForLayer(1, layer, &ref);
        host.pica()->ReleaseSuite(kAEGPDynamicStreamSuite, 5);
        // The new stream reference is handed over here and the fixture never disposes of it
        // itself. The zero count in TearDown therefore relies on the tree releasing it.
        root.reset(BaseStream::CreateStream(host.pica(), 1, nullptr, ref, 0, layer));
        root->loadStream(host.pica(), 1, 1.0);
    }

    void TearDown() override
    {
        // The tree has to go before the counts are read, while the host is still alive to report
        // them.
        root.reset();
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveEffectRefs(), 0) << "the mask references are disposed";
        EXPECT_EQ(host.liveMemHandles(), 0) << "the marker strings are freed";
        EXPECT_EQ(host.acquiredSuites(), 0);
    }

    // Looks the mask up by its zero-based position under the mask parade. The result is null if
    // the parade is not found or the child is not a group, and the tree keeps ownership.
    GroupStream* mask(int index)
    {
        auto* parade
            = dynamic_cast<GroupStream*>(dynamic_cast<GroupStream*>(root.get())->getStream("ADBE Mask Parade"));
        return parade ? dynamic_cast<GroupStream*>(parade->getStream(index)) : nullptr;
    }

    // The cast is unchecked, so pass only keys of a mask path. The pointer refers to the key's own
    // payload and is not a copy.
    static const MaskOutlineData* Outline(const KeyframeData* key)
    {
        return static_cast<const MaskOutlineData*>(key->value->payload.p);
    }

    static std::string Json(BaseStream* node)
    {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        node->toJson(writer, true);
        // The return type matters: the text is copied into a std::string before the local buffer
        // that holds it is destroyed.
        return buffer.GetString();
    }

    FakeHost host;
    // Declared after host, so it is also destroyed before it.
    std::unique_ptr<BaseStream> root;
};

using PluginMaskStream = MaskFixture;

// Sets positions only and leaves the tangents at their defaults. Tests that need a curve set the
// handles afterwards, relative to their vertex.
MaskOutlineData Straight(bool open, std::initializer_list<std::pair<double, double>> points)
{
    MaskOutlineData outline;
    outline.open = open;
    for (const auto& p : points) {
        VertexData v;
        v.x = p.first;
        v.y = p.second;
        outline.vertices.push_back(v);
    }
    return outline;
}

} // namespace

TEST_F(PluginMaskStream, KeysWithFourThenSixVerticesGainMidpoints)
{
    auto* path = dynamic_cast<MaskPropertyStream*>(mask(0)->getStream("ADBE Mask Shape"));
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->keyframes().size(), 2u);
    // One extra vertex in each of the first two segments of the four-vertex key, at the middle of each.
    const std::vector<std::pair<double, double>> expected
        = {{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}, {0, 100}};
    const MaskOutlineData* first = Outline(path->keyframes()[0]);
    // Must be a fatal check, because the loop below indexes the key's vertices by the expected
    // count.
    ASSERT_EQ(first->vertices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(first->vertices[i].x, expected[i].first) << i;
        EXPECT_DOUBLE_EQ(first->vertices[i].y, expected[i].second) << i;
        EXPECT_EQ(first->vertices[i].inX, 0.0) << "a straight segment's new vertices have zero tangents";
        EXPECT_EQ(first->vertices[i].outY, 0.0);
    }
    const MaskOutlineData* second = Outline(path->keyframes()[1]);
    ASSERT_EQ(second->vertices.size(), 6u);
    // This key already has six vertices, the larger of the two counts, so only the other key is
    // padded.
    EXPECT_DOUBLE_EQ(second->vertices[1].x, 60) << "the larger key is unchanged";
    EXPECT_FALSE(first->open);
}

TEST_F(PluginMaskStream, MaskGroupWritesModeInversionAndIdBeforeItsStreams)
{
    const std::string json = Json(mask(0));
    // One contiguous fragment is searched for, so a changed key order or a field inserted between
    // these would fail the test as well as a wrong value.
    EXPECT_NE(json.find("\"g\":1,\"mid\":7,\"mm\":3,\"mi\":true,\"gs\":["), std::string::npos) << json;
    EXPECT_EQ(json.find("ADBE Mask Offset"), std::string::npos) << "a hidden child of a mask is not captured";
    // Points are flattened as x, y pairs, so six vertices give twelve numbers per array. The pairs
    // 50,0 and 100,50 are the added midpoints, which shows that the padded outline is what gets
    // written.
    EXPECT_NE(json.find("\"v\":{\"c\":true,\"v\":[0.0,0.0,50.0,0.0,100.0,0.0,100.0,50.0,100.0,100.0,0.0,100.0],"
                        "\"i\":[0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0],"
                        "\"o\":[0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0]}"),
        std::string::npos)
        << json;
    const std::string open = Json(mask(1));
    EXPECT_NE(open.find("\"mid\":8,\"mm\":1,\"mi\":false"), std::string::npos);
    // Tangents use the same pairing: -5.0 is the x of the second vertex's in-tangent and 5.0 the x
    // of the first vertex's out-tangent.
    EXPECT_NE(open.find("{\"c\":false,\"v\":[0.0,0.0,10.0,10.0,20.0,0.0],\"i\":[0.0,0.0,-5.0,0.0,0.0,0.0],"
                        "\"o\":[5.0,0.0,0.0,0.0,0.0,0.0]}"),
        std::string::npos)
        << "a mask path without keyframes is written unchanged: " << open;
}

TEST_F(PluginMaskStream, MarkersCarryCommentDurationAndTime)
{
    BaseStream* marker = dynamic_cast<GroupStream*>(root.get())->getStream("ADBE Marker");
    ASSERT_NE(marker, nullptr);
    const std::string json = Json(marker);
    EXPECT_NE(json.find("\"v\":{\"c\":\"intro \xc3\xa9\",\"d\":0.5,\"t\":1.0}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"v\":{\"c\":\"\",\"d\":0.0,\"t\":2.0}"), std::string::npos) << "an empty comment";
}

TEST(PluginMaskOutline, SubdivisionRules)
{
    // An open outline: n - 1 segments; its last vertex never receives extras and keeps its out-tangent.
    MaskOutlineData open = Straight(true, {{0, 0}, {10, 0}, {10, 10}});
    open.vertices[2].outX = 3;
    // The second argument is the wanted total, not the number to add. Going from 3 to 5 puts one
    // vertex in each segment: (5,0) lands at index 1 and (10,5) at index 3, which moves the old
    // last vertex to index 4.
    MaskPropertyStream::addVertices(&open, 5);
    ASSERT_EQ(open.vertices.size(), 5u);
    EXPECT_DOUBLE_EQ(open.vertices[1].x, 5);
    EXPECT_DOUBLE_EQ(open.vertices[3].y, 5);
    EXPECT_DOUBLE_EQ(open.vertices[4].x, 10);
    EXPECT_DOUBLE_EQ(open.vertices[4].outX, 3);

    // A curved segment: the new vertex is the curve's point at the parameter's middle, with split tangents.
    MaskOutlineData curved = Straight(true, {{0, 0}, {100, 0}});
    curved.vertices[0].outY = 40;
    curved.vertices[1].inY = 40;
    // The control points are (0,0), (0,40), (100,40) and (100,0). Halving gives (0,20), (50,40),
    // (100,20), then (25,30) and (75,30), and finally the new vertex (50,30). Its handles are
    // stored as offsets from it, hence -25 and 25 in x.
    MaskPropertyStream::addVertices(&curved, 3);
    ASSERT_EQ(curved.vertices.size(), 3u);
    EXPECT_DOUBLE_EQ(curved.vertices[1].x, 50);
    EXPECT_DOUBLE_EQ(curved.vertices[1].y, 30);
    EXPECT_DOUBLE_EQ(curved.vertices[0].outY, 20) << "the first half's handle";
    EXPECT_DOUBLE_EQ(curved.vertices[1].inX, -25);
    EXPECT_DOUBLE_EQ(curved.vertices[1].outX, 25);

    // More extra vertices than the step table covers (896 per segment): the last step repeats.
    MaskOutlineData many = Straight(true, {{0, 0}, {1000, 0}, {1000, 1000}});
    // The total is the 3 original vertices, 896 extras for each of the two segments, and 501 more
    // that force the repeat.
    MaskPropertyStream::addVertices(&many, 3 + 2 * 896 + 501);
    ASSERT_EQ(many.vertices.size(), static_cast<size_t>(3 + 2 * 896 + 501));
    // The original end point must still come last, however many vertices are inserted before it.
    EXPECT_DOUBLE_EQ(many.vertices.back().y, 1000);

    // Without a segment there is nothing to subdivide: vertices at the origin follow the one there is.
    MaskOutlineData single = Straight(true, {{7, 7}});
    single.open = true;
    MaskPropertyStream::addVertices(&single, 3);
    ASSERT_EQ(single.vertices.size(), 3u);
    EXPECT_DOUBLE_EQ(single.vertices[0].x, 7);
    EXPECT_DOUBLE_EQ(single.vertices[2].x, 0);
}
