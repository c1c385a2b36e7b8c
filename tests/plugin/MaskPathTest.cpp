// Masks as outlines: combining masks by mode per sampled frame, splitting areas into paths, and the
// segment JSON of the older document format.
#include <memory>
#include <string>

#include <QPainterPath>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Model/MaskPathModel.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

// Checks mask outlines by building a MaskModel on a layer of a fake host and comparing either its
// JSON or the filled area of its shapes. The fixture loads the project afresh for each test,
// capture() gives the JSON, model() gives the object itself, and Area() turns a shape into one
// path whose points can be tested. Models made by a test must be destroyed before TearDown(),
// which counts the handles still held.
const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";
const QRect kContent(0, 0, 200, 100); // the layer content, 200 x 100

class MaskPathFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/mask_paths.json", &error)) << error.toStdString();
    }
    // Runs after the test body's locals are gone, so a model kept in a local has already released
    // what it took. A model stored in the fixture would still be alive here and could fail the
    // counts.
    void TearDown() override
    {
        EXPECT_EQ(host.acquiredSuites(), 0);
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveEffectRefs(), 0) << "every mask released";
        EXPECT_EQ(host.liveStreamValues(), 0);
    }
    std::string capture(int layerId, bool oldFormat = false, QVector2D* offset = nullptr)
    {
        MaskModel model(host.pica(), 1, host.layerHandle(1, layerId), kContent, oldFormat);
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        writer.SetMaxDecimalPlaces(3);
        model.toJson(writer, offset, false);
        return buffer.GetString();
    }

    std::unique_ptr<MaskModel> model(int layerId, bool oldFormat = false)
    {
        return std::unique_ptr<MaskModel>(
            new MaskModel(host.pica(), 1, host.layerHandle(1, layerId), kContent, oldFormat));
    }

    FakeHost host;
};

using PluginMaskPath = MaskPathFixture;

// The filled area of a shape (its paths with the odd-even rule).
QPainterPath Area(const ShapeModel* shape)
{
    QPainterPath area;
    // Odd-even filling makes a path inside another one a hole, whatever its direction.
    area.setFillRule(Qt::OddEvenFill);
    for (const PathModel* path : shape->paths()) {
        area.addPath(*path->path());
    }
    return area;
}

const char* const kSquare10To60 = R"([{"hole":false,"open":false,"lines":[[[10.0,10.0],[60.0,10.0]],)"
                                  R"([[60.0,10.0],[60.0,60.0]],[[60.0,60.0],[10.0,60.0]],[[10.0,60.0],[10.0,10.0]]]}])";

TEST_F(PluginMaskPath, StraightOutlinesGiveLinesAndCurvedVerticesCubics)
{
    EXPECT_EQ(capture(1), std::string(R"({"index":0,"data":[)") + kSquare10To60 + "]}");
    // The first vertex has an out tangent: its segment has four points, the others two.
    EXPECT_EQ(capture(2),
        R"({"index":0,"data":[[{"hole":false,"open":false,"lines":[)"
        R"([[0.0,0.0],[20.0,0.0],[100.0,0.0],[100.0,0.0]],[[100.0,0.0],[100.0,100.0]],)"
        R"([[100.0,100.0],[0.0,100.0]],[[0.0,100.0],[0.0,0.0]]]}]]})");
    QVector2D offset(-10, 5);
    // With the offset -10, 5 the first corner 10, 10 becomes 0, 15 and the second, 60, 10, becomes
    // 50, 15. Comparing the start of the text is enough to see both.
    const std::string shifted = R"({"index":0,"data":[[{"hole":false,"open":false,"lines":[[[0.0,15.0],[50.0,15.0]],)";
    EXPECT_EQ(capture(1, false, &offset).substr(0, shifted.size()), shifted) << "points shifted by the offset";
}

TEST_F(PluginMaskPath, SubtractCutsTheMaskOutOfTheContent)
{
    auto mask = model(3);
    ASSERT_EQ(mask->shapes().size(), 1u);
    const ShapeModel* shape = mask->shapes()[0];
    ASSERT_EQ(shape->paths().size(), 2u) << "the content rectangle and the hole";
    const QPainterPath area = Area(shape);
    EXPECT_TRUE(area.contains(QPointF(5, 5)));
    EXPECT_TRUE(area.contains(QPointF(195, 95)));
    // The point lies within both paths, so the odd-even rule counts two and leaves it out; 5, 5
    // lies in the content rectangle alone.
    EXPECT_FALSE(area.contains(QPointF(30, 30))) << "inside the subtracted mask";
    EXPECT_FALSE(area.contains(QPointF(205, 50))) << "outside the content";
}

TEST_F(PluginMaskPath, AddThenDifferenceGivesTheExclusiveOr)
{
    auto mask = model(4);
    ASSERT_EQ(mask->shapes().size(), 1u);
    const QPainterPath area = Area(mask->shapes()[0]);
    // The first three points run down the diagonal and have to read in, out, in; the last two lie
    // off it and stay empty.
    const struct {
        QPointF point;
        bool inside;
    } cases[] = {{{25, 25}, true}, {{75, 75}, false}, {{125, 125}, true}, {{175, 25}, false}, {{25, 125}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(area.contains(c.point), c.inside) << c.point.x() << ", " << c.point.y();
    }
}

TEST_F(PluginMaskPath, InvertedLightenAndOpenMasksAreIgnored)
{
    EXPECT_EQ(capture(5), capture(1));
}

TEST_F(PluginMaskPath, AnimatedMasksSpanTheFramesAroundTheirKeys)
{
    // Keys at frames 5 and 12 of a layer that starts at frame 0: frames 4 to 13.
    auto mask = model(6);
    EXPECT_EQ(mask->firstFrame(), 4);
    // One frame is taken on either side of the keys: 5 - 1 = 4 and 12 + 1 = 13, so there are ten
    // shapes, and shape i belongs to frame 4 + i.
    ASSERT_EQ(mask->shapes().size(), 10u);
    EXPECT_TRUE(Area(mask->shapes()[7]).contains(QPointF(5, 5)));
    EXPECT_FALSE(Area(mask->shapes()[7]).contains(QPointF(15, 15))) << "frame 11 still has the first outline";
    EXPECT_TRUE(Area(mask->shapes()[8]).contains(QPointF(15, 15))) << "frame 12 has the second";

    // The old format: four copies of frame 4's area first, so that positions are frame numbers.
    auto old = model(6, true);
    ASSERT_EQ(old->shapes().size(), 14u);
    const std::string json = capture(6, true);
    EXPECT_EQ(json.front(), '[') << "a bare array";
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Area(old->shapes()[i]), Area(old->shapes()[4])) << i;
    }
}

TEST_F(PluginMaskPath, FrameWithoutAContributingMaskKeepsItsPlace)
{
    // Frames 8 to 11 have a two-vertex outline: no area. Frame 12 must stay at position 12 - 4.
    auto mask = model(7);
    EXPECT_EQ(mask->firstFrame(), 4);
    ASSERT_EQ(mask->shapes().size(), 10u);
    // Shapes 4 to 7 are frames 8 to 11. They are present but have no paths; dropping them would
    // move frame 12 from position 8 to 4.
    for (size_t i = 4; i < 8; ++i) {
        EXPECT_TRUE(mask->shapes()[i]->paths().empty()) << "frame " << i + 4;
    }
    EXPECT_TRUE(Area(mask->shapes()[8]).contains(QPointF(45, 45)));
    EXPECT_FALSE(mask->empty());
}

TEST_F(PluginMaskPath, LayerMaskQueriesAndRemoval)
{
    AEGP_LayerH plain = host.layerHandle(1, 8);
    EXPECT_FALSE(MaskModel::DoesLayerHasMasks(host.pica(), 1, plain));
    EXPECT_TRUE(model(8)->empty());
    EXPECT_EQ(capture(8), R"({"index":0,"data":[]})");

    // Starts as false, so the true below can come only from the call. The last query passes null
    // for it: the output is optional.
    bool hasMasks = false;
    EXPECT_FALSE(MaskModel::MasksHaveAnimation(host.pica(), 1, host.layerHandle(1, 5), &hasMasks));
    EXPECT_TRUE(hasMasks);
    EXPECT_TRUE(MaskModel::MasksHaveAnimation(host.pica(), 1, host.layerHandle(1, 6), nullptr));

    AEGP_LayerH ignored = host.layerHandle(1, 5);
    MaskModel::RemoveLayerMasks(host.pica(), 1, ignored);
    EXPECT_FALSE(MaskModel::DoesLayerHasMasks(host.pica(), 1, ignored));
    // The deletions cover masks the model leaves out of its outlines: capture() of this layer
    // gives one square, yet four masks are removed.
    EXPECT_EQ(host.countCalls("AEGP_DeleteMaskFromLayer"), 4);
}

} // namespace
