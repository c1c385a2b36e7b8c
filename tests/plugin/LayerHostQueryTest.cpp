// Frame-by-frame transform sampling, zoom and time remap, and the layer host queries (names, markers).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Model/LayerModel.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";
using Record = LayerModel::NormalAnimationData;

// The sampling functions hand out raw records that the test must delete. sample() puts them into
// the shared list, and TearDown deletes what is left there before it looks at the host's counters.
class LayerQueryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/layer_queries.json", &error)) << error.toStdString();
    }
    void TearDown() override
    {
        for (Record* record : records) {
            delete record;
        }
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveStreamValues(), 0);
        EXPECT_EQ(host.liveMemHandles(), 0);
        EXPECT_EQ(host.liveMarkers(), 0);
        EXPECT_EQ(host.acquiredSuites(), 0);
    }
    AEGP_LayerH layer(int id) { return host.layerHandle(10, id); }

    // Returns the shared list itself, not a copy. Tests that sample more than once delete the
    // records and clear the list in between, so that each count starts from zero. Note the order
    // in the call: onlyFirst stands before the list, is3D and camera after it.
    std::vector<Record*>& sample(int id, bool is3D = false, bool camera = false, bool onlyFirst = false)
    {
        LayerModel::ReadNormalAnimation(host.pica(), 1, layer(id), onlyFirst, &records, is3D, camera);
        return records;
    }

    // Needs no fixture state, so it also writes lists built by hand. Numbers are cut to three
    // decimals.
    static std::string Json(const std::vector<Record*>& list, bool compact)
    {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        writer.SetMaxDecimalPlaces(3);
        LayerModel::AnimationDataToJson(writer, list, compact);
        return buffer.GetString();
    }

    FakeHost host;
    std::vector<Record*> records;
};

TEST_F(LayerQueryFixture, ExpressionSamplesEveryFrameToTheRoundedUpEndFrame)
{
    // 25 fps: end frames ceil(25 - 0.001) = 25, ceil(25.0005 - 0.001) = 25, ceil(25.025 - 0.001) = 26;
    // frames 0 to the end frame inclusive.
    const struct {
        // The subtracted 0.001 absorbs small excesses: 25.0005 would round up to 26 without it,
        // but 24.9995 gives 25. A real extra part of a frame, 25.025, still gives 26 and so 27
        // records.
        int layer;
        size_t records;
    } cases[] = {{2, 26}, {3, 26}, {4, 27}};
    for (const auto& c : cases) {
        sample(c.layer);
        EXPECT_EQ(records.size(), c.records) << "layer " << c.layer;
        for (Record* record : records) {
            delete record;
        }
        records.clear();
    }
    // Layer 2 moves by an expression, and that counts as animation just as the keys of layer 5 do.
    EXPECT_TRUE(LayerModel::HasNormalAnimation(host.pica(), 1, layer(2), false));
}

TEST_F(LayerQueryFixture, KeysSampleUpToTheLastKeyFrame)
{
    // Keys at 0 and 0.5 s: f = floor(0.5 * 25 + 0.001) = 12, n = 13, frames 0 to 13.
    sample(5);
    // Fatal, because records up to index 13 are read below.
    ASSERT_EQ(records.size(), 14u);
    EXPECT_DOUBLE_EQ(records[0]->positionX, 0);
    EXPECT_DOUBLE_EQ(records[5]->positionX, 20); // 0.2 s of a linear 0 -> 50 over 0.5 s
    // Frame 13 is at 0.52 s, just after the last key at 0.5 s, so it holds the final value.
    EXPECT_DOUBLE_EQ(records[13]->positionX, 50);
    EXPECT_TRUE(LayerModel::HasNormalAnimation(host.pica(), 1, layer(5), false));
    // Only the first frame on request.
    for (Record* record : records) {
        delete record;
    }
    records.clear();
    sample(5, false, false, true);
    EXPECT_EQ(records.size(), 1u);
}

TEST_F(LayerQueryFixture, StillTwoDLayerWritesOneObject)
{
    // No animation is reported, yet sampling still returns records: the two answers are
    // independent.
    EXPECT_FALSE(LayerModel::HasNormalAnimation(host.pica(), 1, layer(1), false));
    sample(1);
    // n stays 1: frames 0 and 1, equal.
    ASSERT_EQ(records.size(), 2u);
    // Borrows the first pointer for writing; the record still belongs to the shared list and is
    // deleted once, in TearDown.
    std::vector<Record*> first(records.begin(), records.begin() + 1);
    // A list of one record in the plain form is a bare object without an array around it. The
    // compact form below keeps its wrapper even when one record remains.
    EXPECT_EQ(Json(first, false), R"({"p":[100.0,50.0],"a":[0.0,0.0],"s":[1.0,1.0],"t":1.0,"r":0.0})");
    EXPECT_EQ(Json(records, true), R"({"index":1,"value":[{"p":[100.0,50.0],"a":[0.0,0.0],"s":[1.0,1.0],"t":1.0,"r":0.0}]})");
}

TEST_F(LayerQueryFixture, ThreeDAndCameraRecords)
{
    // The rotation goes through single-precision quaternions: 90 degrees comes back within 0.01.
    sample(6, true, false, true);
    ASSERT_EQ(records.size(), 1u);
    Record* turned = records[0];
    // The depth parts are pointers, so they are checked before being read through.
    ASSERT_TRUE(turned->rotationX && turned->rotationY && turned->anchorZ && turned->positionZ && turned->scaleZ);
    EXPECT_NEAR(*turned->rotationX, 90, 0.01);
    EXPECT_NEAR(*turned->rotationY, 0, 0.01);
    EXPECT_NEAR(turned->rotation, 0, 0.01);
    *turned->rotationX = 90;
    // Now that the tolerance checks are done, exact values replace the computed ones, so that the
    // JSON can be compared as text.
    turned->rotation = 0;
    // With depth, "r" becomes an array in the order x, y, z, while a 2-D record writes a single
    // number.
    EXPECT_EQ(Json(records, false), R"({"p":[100.0,50.0,0.0],"a":[0.0,0.0,0.0],"s":[0.5,2.0,1.0],"t":1.0,"r":[90.0,0.0,0.0]})");
    for (Record* record : records) {
        delete record;
    }
    records.clear();
    sample(7, true, true, true);
    ASSERT_EQ(records.size(), 1u);
    // A camera's anchor is written as 0 and its scale as 1 whatever the host holds.
    *records[0]->rotationX = *records[0]->rotationY = records[0]->rotation = 0;
    EXPECT_EQ(Json(records, false), R"({"p":[640.0,360.0,-1000.0],"a":[0.0,0.0,0.0],"s":[1.0,1.0,1.0],"t":1.0,"r":[0.0,0.0,0.0]})");
}

TEST_F(LayerQueryFixture, CompactFormTrimsEqualRecordsAtBothEnds)
{
    // Equal for frames 0 to 10, changing from 11 to 20, equal to frame 20 afterwards.
    std::vector<Record*> list;
    for (int j = 0; j <= 30; ++j) {
        // The x position is 0 up to frame 10, rises by one per frame (frame 15 gives 5) and stays
        // at 10 from frame 20 on.
        const double x = j <= 10 ? 0 : j <= 20 ? j - 10 : 10;
        auto* record = new Record(0, 0, 0, x, 0, 0, 1, 1, 1, 0, 1, 0, 0);
        // Drops the depth parts, so positions are written with two numbers and the rotation with
        // one.
        record->make2D();
        list.push_back(record);
    }
    const std::string compact = Json(list, true);
    // The index is that of the last record in the equal run at the start, and this record is also
    // the first one written, so a reader holds it for the frames before.
    EXPECT_EQ(compact.rfind(R"({"index":10,"value":[{"p":[0.0,0.0])", 0), 0u) << compact;
    EXPECT_NE(compact.find(R"({"p":[10.0,0.0],"a":[0.0,0.0],"s":[1.0,1.0],"t":1.0,"r":0.0}]})"), std::string::npos);
    // Each record writes "p" once, so counting that key counts the records: 20 - 10 + 1 = 11.
    size_t count = 0;
    for (size_t at = compact.find("\"p\""); at != std::string::npos; at = compact.find("\"p\"", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 11u) << "frames 10 to 20";
    // A constant list of N records: index N - 1 and one record.
    std::vector<Record*> constant(list.begin(), list.begin() + 11);
    EXPECT_EQ(Json(constant, true), R"({"index":10,"value":[{"p":[0.0,0.0],"a":[0.0,0.0],"s":[1.0,1.0],"t":1.0,"r":0.0}]})");
    // 2-D and 3-D records differ; equal 3-D records are equal.
    Record a(1, 2, 3, 4, 5, 6, 1, 1, 1, 0, 1, 0, 0), b(a);
    EXPECT_TRUE(a.isEqual(b));
    b.make2D();
    EXPECT_FALSE(a.isEqual(b));
    // The shorter list above shares these pointers, so deleting through the full list frees each
    // record exactly once.
    for (Record* record : list) {
        delete record;
    }
}

TEST_F(LayerQueryFixture, ZoomAndTimeRemap)
{
    EXPECT_TRUE(LayerModel::HasFocalAnimation(host.pica(), 1, layer(7)));
    // A layer that has no such stream is an ordinary case and answers false.
    EXPECT_FALSE(LayerModel::HasFocalAnimation(host.pica(), 1, layer(1))) << "no zoom stream";
    std::vector<double> zoom;
    LayerModel::ReadFocalAnimation(host.pica(), 1, layer(7), false, &zoom);
    ASSERT_EQ(zoom.size(), 101u); // 4 s at 25 fps: frames 0 to 100
    EXPECT_DOUBLE_EQ(zoom[0], 800);
    // Frame 5 is at 5 / 25 = 0.2 s.
    EXPECT_DOUBLE_EQ(zoom[5], 1000);

    EXPECT_TRUE(LayerModel::IsTimeRemapped(host.pica(), 1, layer(10)));
    EXPECT_FALSE(LayerModel::IsTimeRemapped(host.pica(), 1, layer(1)));
    // The leading 99 shows that earlier contents do not stay in front: the first value must be 0
    // afterwards.
    std::vector<double> remap = {99};
    EXPECT_EQ(LayerModel::ReadTimeRemapAnimation(host.pica(), 1, layer(10), &remap), 0);
    ASSERT_GE(remap.size(), 25u);
    EXPECT_DOUBLE_EQ(remap[0], 0);
    // Frame 12 is at 0.48 s and the source time is twice that, 0.96. The tolerance allows for
    // rounding.
    EXPECT_NEAR(remap[12], 0.96, 1e-9);
}

TEST_F(LayerQueryFixture, LayerNameFallsBackToTheSourceName)
{
    EXPECT_EQ(LayerModel::GetLayerName(host.pica(), 1, layer(1)), "Still");
    EXPECT_EQ(LayerModel::GetLayerName(host.pica(), 1, layer(8)), "Footage Source");
}

TEST_F(LayerQueryFixture, SourceFilesComeBackWithForwardSlashes)
{
    // An image sequence gives one path per frame, in order. The ends of the paths are compared
    // because the folder before them depends on where the tests run.
    const QVector<QString> sequence = LayerModel::GetLayerSourceFiles(host.pica(), 1, layer(9));
    ASSERT_EQ(sequence.size(), 2);
    EXPECT_TRUE(sequence[0].endsWith("/media/frames/f0.png")) << sequence[0].toStdString();
    EXPECT_TRUE(sequence[1].endsWith("/media/frames/f1.png")) << sequence[1].toStdString();
    EXPECT_FALSE(sequence[0].contains('\\'));
    const QVector<QString> clip = LayerModel::GetItemSourceFiles(host.pica(), host.itemHandle(21));
    ASSERT_EQ(clip.size(), 1);
    EXPECT_TRUE(clip[0].endsWith("/media/clip.mp4"));
    // Items without a file of their own, and a null handle, give an empty list instead of an
    // error.
    EXPECT_TRUE(LayerModel::GetItemSourceFiles(host.pica(), host.itemHandle(22)).isEmpty()) << "a solid";
    EXPECT_TRUE(LayerModel::GetItemSourceFiles(host.pica(), host.itemHandle(10)).isEmpty()) << "a composition";
    EXPECT_TRUE(LayerModel::GetItemSourceFiles(host.pica(), nullptr).isEmpty());
    EXPECT_TRUE(LayerModel::GetLayerSourceFiles(host.pica(), 1, layer(1)).isEmpty()) << "no source";
}

TEST_F(LayerQueryFixture, MarkersGetSetAndAdd)
{
    AEGP_LayerH markers = layer(8);
    ASSERT_EQ(LayerModel::GetLayerNumMarkers(host.pica(), 1, markers), 2);
    EXPECT_EQ(LayerModel::GetLayerMarkerContentByIndex(host.pica(), 1, markers, 0), "first");
    EXPECT_EQ(LayerModel::GetLayerMarkerContentByIndex(host.pica(), 1, markers, 1), QString::fromUtf8("second \u00e9"));

    // Outside 0 .. count - 1: an empty comment, and nothing changes.
    for (int bad : {-1, 2}) {
        EXPECT_EQ(LayerModel::GetLayerMarkerContentByIndex(host.pica(), 1, markers, bad), "") << bad;
        EXPECT_FALSE(LayerModel::SetLayerMarkerContentByIndex(host.pica(), 1, markers, bad, "x")) << bad;
    }
    // Refers to the host's own keys instead of a copy, so the later checks see each change
    // directly and not through the functions under test.
    const auto& keys = host.layer(markers)->streams.children[0].keys;
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].marker.comment, "first");
    EXPECT_EQ(keys[1].marker.comment, QString::fromUtf8("second \u00e9"));

    // Marker comments can carry JSON, so quotes and characters beyond ASCII must come back
    // unchanged.
    EXPECT_TRUE(LayerModel::SetLayerMarkerContentByIndex(host.pica(), 1, markers, 1, "{\"k\": \"\u00fc\"}"));
    EXPECT_EQ(LayerModel::GetLayerMarkerContentByIndex(host.pica(), 1, markers, 1), QString::fromUtf8("{\"k\": \"\u00fc\"}"));
    EXPECT_EQ(keys[0].marker.comment, "first") << "only the indexed marker changes";

    // Added at composition time 2.0 s: layer time 1.5 s (the layer starts at 0.5 s), between the two markers.
    EXPECT_TRUE(LayerModel::AddNewMarkerAtLayerTime(host.pica(), 1, markers, FakeHost::ToTime(2.0), "added"));
    ASSERT_EQ(LayerModel::GetLayerNumMarkers(host.pica(), 1, markers), 3);
    // Markers are ordered by time, so the new one takes index 1 and the former second marker moves
    // to index 2. An index kept from before an insertion may then mean another marker.
    EXPECT_EQ(LayerModel::GetLayerMarkerContentByIndex(host.pica(), 1, markers, 1), "added");
    EXPECT_DOUBLE_EQ(keys[1].time, 1.5);
    EXPECT_TRUE(LayerModel::HasMarkerAtLayerTime(host.pica(), 1, markers, FakeHost::ToTime(2.0)));
    EXPECT_FALSE(LayerModel::HasMarkerAtLayerTime(host.pica(), 1, markers, FakeHost::ToTime(2.1)));
    // A time is a value divided by its scale, so a zero scale names no moment and must match no
    // marker.
    EXPECT_FALSE(LayerModel::HasMarkerAtLayerTime(host.pica(), 1, markers, A_Time{2, 0})) << "time scale 0";
    A_Time time = {0, 1};
    // The result is on the composition's clock, as are the times passed to the two functions
    // above: the marker's 2.0 s plus the layer's start of 0.5 s gives 2.5.
    EXPECT_TRUE(LayerModel::GetLayerMarkerLayerTimeByIndex(host.pica(), 1, markers, 2, &time));
    EXPECT_DOUBLE_EQ(FakeHost::Seconds(time), 2.5) << "layer time 2.0 s";

    // A layer without a marker stream.
    AEGP_LayerH none = layer(9);
    EXPECT_EQ(LayerModel::GetLayerNumMarkers(host.pica(), 1, none), 0);
    EXPECT_EQ(LayerModel::GetLayerMarkerContentByIndex(host.pica(), 1, none, 0), "");
    EXPECT_FALSE(LayerModel::SetLayerMarkerContentByIndex(host.pica(), 1, none, 0, "x"));
    EXPECT_FALSE(LayerModel::AddNewMarkerAtLayerTime(host.pica(), 1, none, FakeHost::ToTime(1.0), "x"));
    EXPECT_FALSE(LayerModel::GetLayerMarkerLayerTimeByIndex(host.pica(), 1, none, 0, &time));
}

TEST(LayerModelBlend, HostModesMapToEngineModesAndTheSupportedMask)
{
    using namespace NQVideoEngine::Core;
    // Several host modes may share one engine mode, as 0 and 2 do for Normal and 7 and 24 for
    // Overlay, so the mapping cannot be turned round.
    const struct {
        int host;
        BlendMode engine;
    } mapped[] = {{0, BlendNormal}, {2, BlendNormal}, {4, BlendAdd}, {5, BlendMultiply}, {6, BlendScreen},
        {7, BlendOverlay}, {8, BlendSoftLight}, {9, BlendHardLight}, {10, BlendDarken}, {11, BlendLighten},
        {13, BlendHue}, {14, BlendSaturation}, {15, BlendColor}, {16, BlendLuminosity}, {24, BlendOverlay},
        {25, BlendExclusion}, {26, BlendDifference}, {27, BlendColorDodge}, {28, BlendColorBurn},
        {29, BlendLinearDodge}, {30, BlendLinearBurn}, {31, BlendLinearLight}, {32, BlendVividLight},
        {33, BlendPinLight}, {34, BlendHardMix}, {37, BlendSubtract}};
    for (const auto& m : mapped) {
        // Starts as false, so the function has to set it for the check to pass.
        bool supported = false;
        EXPECT_EQ(LayerModel::ConvertAEBlendToJX(m.host, &supported), m.engine) << m.host;
        EXPECT_TRUE(supported) << m.host;
    }
    // Host modes 0 to 38: supported exactly where the mask 0x27FF01EFF5 has a bit; the rest give Normal.
    const unsigned long long mask = 0x27FF01EFF5ull;
    // One step beyond the range at each end. The lowest bits of the mask, 0xEFF5, stand for 0, 2,
    // 4 to 11 and 13 to 15; mode 12 has no bit, so it must give Normal and be reported as
    // unsupported.
    for (int host = -1; host <= 38; ++host) {
        // Starts as the opposite of the expected answer, so a mode for which nothing is written
        // fails. The range is tested before the shift, because shifting by -1 is undefined.
        bool supported = !(host >= 0 && host < 38 && ((mask >> host) & 1));
        const BlendMode engine = LayerModel::ConvertAEBlendToJX(host, &supported);
        EXPECT_EQ(supported, host >= 0 && host < 38 && ((mask >> host) & 1) != 0) << host;
        if (!supported) {
            EXPECT_EQ(engine, BlendNormal) << host;
        }
    }
    // A caller that does not care about support may pass null and still gets the mode.
    EXPECT_EQ(LayerModel::ConvertAEBlendToJX(6, nullptr), BlendScreen);
}

} // namespace
