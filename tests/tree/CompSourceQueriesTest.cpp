/*
 * Checks the queries that walk from a composition through its layers into the sources they show:
 * time spans, source times, visible layers, hits and dynamic slots. The fixture fills one source
 * table with a solid, two compositions and a video, and each test places layers on them by key.
 * Nested results are mapped back to the time of the outer composition and cut to what the
 * enclosing layer shows. Each composition keeps its own current time, so tests of visibility and
 * hits set it on every composition involved.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "media/AVSource.h"
#include "media/AVSourceTable.h"
#include "media/FileResourceManager.h"
#include "media/Resource.h"
#include "media/VideoResource.h"
#include "media/VideoSourceMetadata.h"
#include "runtime/DynamicSourceComp.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/TimeData.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr double kFps = 25.0;

TimeUnit sec(double s)
{
    return TimeUnit(s, kFps);
}

// Compositions of one source table, with layers that show its sources.
class CompSourceQueriesTest : public testing::Test {
protected:
    void SetUp() override
    {
        main.setSourceTable(table);
        // The third-from-last arguments of these calls give the size or the composition; the
        // strings "solid", "inner" and "slot" are the keys that show() takes.
        table->createSolidSource(ColorT<float>(1, 0, 0, 1), 20, 20, "solid", "");
        table->createCompSource(&inner, "inner", "");
        table->createCompSource(&slot, "slot", "");
        // A video of 10 s at 25 fps known by its metadata alone (its times need no file).
        VideoSourceMetadata metadata;
        metadata.hasVideo = true;
        metadata.width = 16;
        metadata.height = 16;
        metadata.fps = kFps;
        metadata.duration = 10;
        metadata.frameCount = 250;
        Resource* resource
            = FileResourceManager::shared()->createVideoResource("/nonexistent/comp-source-queries.mp4", metadata);
        video = new AVSource("video", nullptr, resource);
        // Gives back the reference obtained on creation; from here the test reaches the resource
        // through the AVSource.
        Resource::ReleaseResource(resource);
        ASSERT_TRUE(table->insert(video));
    }
    // Start time and in point coincide, so the source begins at its time 0 when the layer appears.
    // Tests that need an offset move the start time afterwards.
    RenderAVLayer* show(RenderComp& comp, const std::string& key, double in = 0, double duration = 10)
    {
        auto* layer = new RenderAVLayer(&comp);
        layer->setLayerStartTime(sec(in));
        layer->setLayerInPoint(sec(in));
        layer->setLayerDuration(sec(duration));
        comp.addLayer(layer, false, LayerGroupContent);
        layer->setSourceID(key, true);
        return layer;
    }

    // Declared first so that it is destroyed last, after the compositions that use it; inner and
    // slot likewise go before their parent main.
    std::shared_ptr<AVSourceTable> table = std::make_shared<AVSourceTable>();
    RenderComp main{nullptr, 100, 100, 250, "main"};
    RenderComp inner{&main, 100, 100, 250, "inner"};
    DynamicSourceComp slot{&main, "slot"};
    AVSource* video = nullptr;
};

TEST_F(CompSourceQueriesTest, SourceTimeRangesFollowNestedCompositions)
{
    // The composition layer starts at 0 s and is shown from 3 s to 5 s.
    RenderAVLayer* pre = show(main, "inner", 3, 2);
    // With the start at 0, times in inner equal times in main, while the visible part stays 3 s to
    // 5 s.
    pre->setLayerStartTime(sec(0));
    RenderAVLayer* footage = show(inner, "solid", 2, 4);
    show(inner, "solid", 0, 0.005);
    // The outer window that limits the walk, here up to 10 s.
    TimeData top;
    top.outPoint = 10;
    std::map<std::string, std::vector<TimeData>> spans;
    // The fourth argument leaves out disabled layers and the last one says that the parent is
    // muted.
    main.sourceTimeRange(spans, top, nullptr, true, false);
    ASSERT_EQ(spans["inner"].size(), 1u);
    ASSERT_EQ(spans["solid"].size(), 1u) << "a span of 0.005 s is not recorded";
    const TimeData& span = spans["solid"][0];
    EXPECT_DOUBLE_EQ(span.inPoint, 3);
    EXPECT_DOUBLE_EQ(span.outPoint, 5);
    // The footage runs from 2 s to 6 s in inner and is cut to 3 s to 5 s, so 3 - 2 = 1 s of it has
    // passed when it is first seen.
    EXPECT_NEAR(span.startOffset, 1, 1e-9);
    EXPECT_FLOAT_EQ(span.volume, 1.0f);
    EXPECT_FALSE(span.extendData);

    pre->setAudioEnabled(false);
    footage->setEnabled(false);
    spans.clear();
    main.sourceTimeRange(spans, top, nullptr, true, false);
    EXPECT_TRUE(spans["solid"].empty()) << "disabled layers are left out";
    spans.clear();
    // With the filter off, the disabled footage is listed again, and its volume shows the mute
    // inherited from pre.
    main.sourceTimeRange(spans, top, nullptr, false, false);
    ASSERT_EQ(spans["solid"].size(), 1u);
    EXPECT_FLOAT_EQ(spans["inner"][0].volume, 0.0f);
    EXPECT_FLOAT_EQ(spans["solid"][0].volume, 0.0f) << "inside a muted layer everything is muted";
}

TEST_F(CompSourceQueriesTest, CyclesEndTheWalks)
{
    RenderAVLayer* outer = show(main, "inner");
    // Makes inner contain itself.
    RenderAVLayer* self = show(inner, "inner");
    show(inner, "video");
    TimeData top;
    top.outPoint = 10;
    std::map<std::string, std::vector<TimeData>> spans;
    main.sourceTimeRange(spans, top, nullptr, true, false);
    // One span for the layer in main and one for the layer inside inner; the second is recorded
    // but not followed.
    EXPECT_EQ(spans["inner"].size(), 2u);
    main.setCurrentCompTime(sec(1));
    inner.setCurrentCompTime(sec(1));
    std::vector<RenderAVLayer*> visible;
    main.visibleAtCurrentTimeLayers(visible);
    // The two composition layers and the video layer inside inner, each once.
    EXPECT_EQ(visible.size(), 3u);
    std::vector<RenderAVLayer*> hits;
    main.hitPoint(50, 50, hits);
    EXPECT_EQ(hits, (std::vector<RenderAVLayer*>{outer, self})) << "the composition shown inside itself is cut";
    std::map<std::string, std::vector<double>> times;
    main.generateSourceTime(sec(1), times);
    ASSERT_EQ(times.size(), 1u) << "compositions give the times of their footage, not their own";
    ASSERT_EQ(times["video"].size(), 1u) << "the footage is reached once, not again through the cycle";
    // Both layers on the way start at 0 s, so 1 s in main is 1 s in the video.
    EXPECT_NEAR(times["video"][0], 1.0, 1e-9);
}

TEST_F(CompSourceQueriesTest, SpansCarryTheClipLoopAndVolumeOfTheirSource)
{
    JxReplaceableAssetInfo attribute;
    // A clip of 3 s under layers of 6 s. The clip is reported as it stands and the span is not
    // shortened to it.
    attribute.clipStart = 1;
    attribute.clipEnd = 4;
    attribute.loop = 1;
    attribute.volume = 0.3f;
    video->setSourceExtraAttribute(attribute);
    show(main, "video", 0, 6);
    RenderAVLayer* silent = show(main, "video", 0, 6);
    silent->setAudioEnabled(false);
    show(main, "solid", 0, 6);

    TimeData top;
    top.outPoint = 10;
    std::map<std::string, std::vector<TimeData>> spans;
    main.sourceTimeRange(spans, top, nullptr, true, false);
    ASSERT_EQ(spans["video"].size(), 2u);
    // A reference into spans, valid only until the clear() further down. Spans of one source
    // follow layer order, so index 0 is the audible layer and 1 the silent one.
    const TimeData& heard = spans["video"][0];
    EXPECT_DOUBLE_EQ(heard.clipStart, 1);
    EXPECT_DOUBLE_EQ(heard.clipEnd, 4);
    EXPECT_TRUE(heard.loop);
    EXPECT_FLOAT_EQ(heard.volume, 0.3f);
    EXPECT_FLOAT_EQ(spans["video"][1].volume, 0.0f) << "a layer with audio off is muted";
    EXPECT_DOUBLE_EQ(spans["video"][1].clipEnd, 4) << "a muted span keeps its clip";

    ASSERT_EQ(spans["solid"].size(), 1u);
    EXPECT_DOUBLE_EQ(spans["solid"][0].clipStart, -1) << "a source without clip attributes";
    EXPECT_FALSE(spans["solid"][0].loop);
    EXPECT_FLOAT_EQ(spans["solid"][0].volume, 1.0f);

    spans.clear();
    main.sourceTimeRange(spans, top, nullptr, true, true);
    // The source volume of 0.3 gives way to the mute passed in from outside.
    EXPECT_FLOAT_EQ(spans["video"][0].volume, 0.0f) << "inside a muted parent";
}

TEST_F(CompSourceQueriesTest, VisibleLayersAndHits)
{
    RenderAVLayer* pre = show(main, "inner", 0, 4);
    RenderAVLayer* later = show(main, "solid", 5, 2);
    RenderAVLayer* box = show(inner, "solid", 0, 10);
    // Puts the middle of the 20 x 20 solid at (50, 50), so it covers 40 to 60 on both axes.
    box->setAnchor(Vec3T<float>(10, 10, 0));
    box->setPosition(Vec3T<float>(50, 50, 0));
    main.setCurrentCompTime(sec(1));
    inner.setCurrentCompTime(sec(1));
    // Hit testing needs the layer transforms of this time, and each composition prepares only its
    // own here.
    main.prepareDataForTime(sec(1));
    inner.prepareDataForTime(sec(1));

    std::vector<RenderAVLayer*> visible;
    main.visibleAtCurrentTimeLayers(visible);
    // The enclosing layer precedes its contents. The solid that starts at 5 s is missing at 1 s.
    EXPECT_EQ(visible, (std::vector<RenderAVLayer*>{pre, box}));
    (void)later;

    std::vector<RenderAVLayer*> hits;
    main.hitPoint(50, 50, hits);
    EXPECT_EQ(hits, (std::vector<RenderAVLayer*>{pre, box}));
    hits.clear();
    main.hitPoint(10, 10, hits);
    // The point (10, 10) lies within the 100 x 100 composition but outside the box.
    EXPECT_EQ(hits, (std::vector<RenderAVLayer*>{pre}));

    std::vector<RenderAVLayer*> chain;
    std::vector<std::vector<Vec2T<float>>> polygons;
    std::vector<float> scales;
    std::vector<std::vector<RenderAVLayer*>> chains;
    hits.clear();
    main.hitPoint(chain, 50, 50, hits, polygons, scales, chains);
    ASSERT_EQ(hits, (std::vector<RenderAVLayer*>{pre, box}));
    ASSERT_EQ(chains.size(), 2u);
    EXPECT_TRUE(chains[0].empty());
    // Each chain lists the layers around the hit, without the hit itself: none for pre, and pre
    // for box.
    EXPECT_EQ(chains[1], (std::vector<RenderAVLayer*>{pre}));
    EXPECT_EQ(polygons.size(), 2u);
    // The walk uses this vector as a stack of the enclosing layers and must leave it as it was
    // given.
    EXPECT_TRUE(chain.empty());
}

TEST_F(CompSourceQueriesTest, DynamicSlotsAreListedOnceWithTheirFirstLayer)
{
    RenderAVLayer* first = show(main, "slot");
    show(main, "inner");
    // A second use of the slot, reached through inner, that must not produce another entry.
    show(inner, "slot");
    std::vector<DynamicSourceComp*> comps;
    std::vector<RenderAVLayer*> layers;
    main.digCompForDynamicSources(comps, layers);
    EXPECT_EQ(comps, (std::vector<DynamicSourceComp*>{&slot}));
    // Entry i of this list belongs to entry i of comps, so both have to grow together.
    EXPECT_EQ(layers, (std::vector<RenderAVLayer*>{first}));
}

} // namespace
