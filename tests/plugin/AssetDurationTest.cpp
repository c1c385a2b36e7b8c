// How much of an asset's source the layers of an export show: sampled source times per layer, the
// engine's time ranges, and the durations in frames of the main composition.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "PluginTestSupport.h"
#include "StubLayerModel.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine;
using namespace NQVideoEngine::Fennick;
using PluginTest::StubLayer;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

class AssetDurationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/durations.json", &error)) << error.toStdString();
        bin.setHost(host.pica(), 1);
    }
    void TearDown() override
    {
        dom.clear();
        delete main;
    }
    void useMain(int itemId)
    {
        AEGP_CompH comp = nullptr;
        const void* suite = nullptr;
        host.pica()->AcquireSuite(kAEGPCompSuite, 18, &suite);
        static_cast<const AEGP_CompSuite18*>(suite)->AEGP_GetCompFromItem(host.itemHandle(itemId), &comp);
        host.pica()->ReleaseSuite(kAEGPCompSuite, 18);
        main = new CompModel(&bin, &dom, host.pica(), 1, comp);
        dom.setMainComp(main);
    }
    StubLayer* layer(int id, const QString& asset, double in, double length, double stretch = 1, double start = 0)
    {
        layers.emplace_back(new StubLayer(&bin, &dom, id, "layer", asset));
        StubLayer* stub = layers.back().get();
        stub->in = in;
        stub->length = length;
        stub->stretch = stretch;
        stub->start = start;
        main->appendLayer(stub);
        return stub;
    }
    AssetModel* asset(const QString& file, double sourceDuration = 0)
    {
        AssetModel* made = bin.insertAsset(new AssetModel(&bin, AssetModel::kTypeFile, 2, "ak1", "a1", "Clip", file));
        made->setSourceDuration(sourceDuration);
        return made;
    }
    // Captures the source times of the document's layers, then writes what they give.
    std::string durations(AssetModel* of)
    {
        bin.captureSourceTimes(&dom);
        return PluginTest::JsonText(
            [&](JsonWriter& writer) {
                writer.StartObject();
                bin.exportAssetDurationData(&dom, writer, of);
                writer.EndObject();
            },
            3);
    }
    // Every stream, value and suite taken from the host is given back.
    void expectReleased()
    {
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveStreamValues(), 0);
        EXPECT_EQ(host.acquiredSuites(), 0);
    }

    FakeHost host;
    AssetsBin bin;
    DOM dom{kDOMTypeJX2};
    CompModel* main = nullptr;
    std::vector<std::unique_ptr<StubLayer>> layers;
};

// The bodies run in child processes: Qt reads the system locale once per process, and later tests set
// their own.
using PluginAssetDuration = AssetDurationFixture;

TEST_F(PluginAssetDuration, LayersGiveTheSourceTimesTheyShow)
{
    const struct {
        const char* name;
        const char* file;
        int layerId;
        double in, length, stretch;
        const char* expected;
    } cases[] = {
        {"video without remap keys plays from its in to its out point", "clip.mp4", 21, 1, 5, 1,
            R"({"range":[{"id":21,"time":[1.0,6.0]}],"duration_o":0,"duration":180})"},
        {"a still shows from 0 for its duration", "still.png", 21, 1, 5, 1,
            R"({"range":[{"id":21,"time":[0.0,5.0]}],"duration_o":0,"duration":150})"},
        {"keys only before the in point give the remapped time there", "clip.mp4", 22, 1, 3, 1,
            R"({"range":[{"id":22,"time":[2.0,2.0]}],"duration_o":0,"duration":60})"},
        {"text at stretch 2", "clip.mp4", 23, 0, 4, 2,
            R"({"range":[{"id":23,"time":[0.0,2.0]}],"duration_o":0,"duration":60})"},
        {"an expression is sampled per frame inside the layer", "clip.mp4", 24, 0.41, 0.28, 1,
            R"({"range":[{"id":24,"time":[0.866,1.333]}],"duration_o":0,"duration":40})"},
        {"negative stretch measures from the out to the in point", "clip.mp4", 25, 6, -4, -1,
            R"({"range":[{"id":25,"time":[2.0,6.0]}],"duration_o":0,"duration":180})"},
        {"a remap switched on without keys holds its static value", "clip.mp4", 27, 0, 4, 1,
            R"({"range":[{"id":27,"time":[1.5,1.5]}],"duration_o":0,"duration":45})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PluginTest::RunInChild([&](const QString&) {
            useMain(1);
            dom.setExportOptions(8);
            AssetModel* shown = asset(c.file);
            layer(c.layerId, "ak1", c.in, c.length, c.stretch);
            layer(99, "ak7", 0, 10); // another asset's layer
            EXPECT_EQ(durations(shown), c.expected);
            expectReleased();
        });
    }
}

TEST_F(PluginAssetDuration, WithoutOptionBitEightOnlyTheDurationIsWritten)
{
    PluginTest::RunInChild([&](const QString&) {
        useMain(1);
        dom.setExportOptions(2 | 16);
        AssetModel* shown = asset("clip.mp4", 2.0);
        layer(21, "ak1", 1, 5);
        EXPECT_EQ(durations(shown), R"({"duration":180})");
        expectReleased();
    });
}

// A layer whose fixture writes no remap node has the one a host gives every footage layer, switched off: it shows
// its source from its in to its out point. A layer the host does not hold is left out.
TEST_F(PluginAssetDuration, AnUnwrittenRemapPlaysTheLayersRangeAndALayerNotInTheProjectIsLeftOut)
{
    PluginTest::RunInChild([&](const QString&) {
        useMain(1);
        dom.setExportOptions(8);
        AssetModel* shown = asset("clip.mp4");
        layer(26, "ak1", 0, 9); // no time-remap node written
        layer(21, "ak1", 1, 2);
        layer(77, "ak1", 0, 9); // not in the project
        EXPECT_EQ(durations(shown),
            R"({"range":[{"id":26,"time":[0.0,9.0]},{"id":21,"time":[1.0,3.0]}],"duration_o":0,"duration":270})");
        expectReleased();
    });
}

TEST_F(PluginAssetDuration, OwnDurationAndTimeRangesOfTheAsset)
{
    PluginTest::RunInChild([&](const QString&) {
        useMain(4); // 29.97 frames per second
        dom.setExportOptions(8);
        AssetModel* shown = asset("clip.mp4", 2.0);
        Core::TemplateAssetTimeRange mine;
        mine.asset.key = "ak1";
        mine.ranges = {{0.5, 2.25, "21"}, {3, 4, "x"}};
        Core::TemplateAssetTimeRange other;
        other.asset.key = "ak2";
        other.ranges = {{0, 1, "5"}};
        bin.setTimeRanges({other, mine});
        EXPECT_EQ(durations(shown),
            R"({"range":[],"range_mct":[{"id":21,"time":[0.5,2.25]},{"id":0,"time":[3.0,4.0]}],)"
            R"("duration_o":60,"duration":0})");
    });
}

} // namespace
