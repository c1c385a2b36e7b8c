// Capture of host layers for the older document format: layer types, frames, assets, sampled transforms,
// zoom and time remap, and the layer objects with their data files.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "FakeHost.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/LayerModel.h"
#include "PluginTestSupport.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

std::string Canonical(const std::string& text)
{
    return PluginTest::CanonicalJson(text, 6);
}

class Jx1LayerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/jx1_project.json", &error)) << error.toStdString();
        bin.clear();
        bin.setHost(host.pica(), 1);
        // A file written again under the same name replaces its entry, and the flag kept is that
        // of the last write only.
        dom.setDataFileWriter([this](const QString& text, const QString& name, bool toCache) {
            files[name.toStdString()] = text.toStdString();
            cached = toCache;
            return true;
        });
    }
    // The models are let go here and not left to the destructors, because the host's counts are
    // checked before the fixture is destroyed. Whatever a model still held would otherwise count
    // as a leak.
    void TearDown() override
    {
        dom.clear();
        main.reset();
        bin.clear();
        EXPECT_EQ(host.acquiredSuites(), 0);
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveStreamValues(), 0);
        EXPECT_EQ(host.liveEffectRefs(), 0);
        EXPECT_EQ(host.liveMemHandles(), 0);
    }
    // The options are set before the capture because they decide what is captured, such as the
    // type of a text layer. The fixture owns the returned composition: the pointer, and those of
    // its layers, are good until main is reset or load is called again.
    CompModel* load(int options)
    {
        dom.setExportOptions(options);
        AEGP_CompH comp = nullptr;
        // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(DOM::GetCompFromID(host.pica(), &comp, 1));
        main.reset(new CompModel(&bin, &dom, host.pica(), 1, comp));
        dom.setMainComp(main.get());
        main->loadLayers(host.pica(), 1, nullptr);
        return main.get();
    }
    // Gives null when no captured layer has the id, and also when the one that has it is not a
    // LayerModel.
    static LayerModel* layer(CompModel* comp, int id)
    {
        for (BaseLayerModel* candidate : comp->layers()) {
            if (candidate->aeID() == id) {
                return dynamic_cast<LayerModel*>(candidate);
            }
        }
        return nullptr;
    }
    template <typename Write> static std::string Json(Write&& write)
    {
        return PluginTest::JsonText(std::forward<Write>(write), 3);
    }

    // Members are destroyed in reverse order, so main goes before the document, the bin and the
    // host it was given pointers to. Keep the host first.
    FakeHost host;
    AssetsBin bin;
    DOM dom{kDOMTypeJX1};
    std::unique_ptr<CompModel> main;
    std::map<std::string, std::string> files;
    bool cached = false;
};

using PluginJx1Layer = Jx1LayerFixture;

std::string Golden(const QString& name)
{
    return Canonical(PluginTest::ReadFixture(name));
}

// The composition object of an export without advanced character animation, with every data file its layers
// wrote: a still (the in frame first in "range"), a video with a sampled transform, a camera with zoom
// samples, a time remap, text captured as an image, and a guide layer exported as a disabled null.
TEST_F(PluginJx1Layer, CompositionAndDataFilesEqualGolden)
{
    CompModel* comp = load(0);
    // Writing the composition is what fills the map of files, so it has to be finished before the
    // loop below reads the map.
    std::string all = "{\"composition\":" + Json([&](JsonWriter& w) { comp->toJson(w, false); }) + ",\"files\":{";
    for (const auto& file : files) {
        // The text ends in an opening brace only before the first file, which therefore gets no
        // comma; after it the text ends with a file's content and a comma is due.
        all += (all.back() == '{' ? "\"" : ",\"") + file.first + "\":" + file.second;
    }
    all += "}}";
    EXPECT_EQ(Canonical(all), Golden("jx1_layers.json"));
    EXPECT_EQ(comp->nonsupportLayers(), std::vector<int>({2, 16})) << "the light and the shape layer";
    EXPECT_EQ(comp->layers().size(), 9u) << "the audio-only layer is skipped";
}

TEST_F(PluginJx1Layer, LayerTypeBits)
{
    const struct {
        int id;
        int type;
    } cases[] = {{1, 0x9}, {2, 0x10002}, {3, 0x10}, {4, 0x10004}, {5, 0x101}, {6, 0x81}, {7, 0x8001}, {9, 0x801}};
    for (const auto& c : cases) {
        AEGP_ItemH item = nullptr;
        AEGP_FootageInterp interp = {0, 0};
        // This static call knows no export options: text layer 1 gives 0x9 here, while a model
        // captured with options 0 reports 0x81.
        EXPECT_EQ(LayerModel::GetLayerType(host.pica(), host.layerHandle(1, c.id), &item, &interp), c.type) << c.id;
        if (c.id == 7) {
            EXPECT_EQ(item, host.itemHandle(2));
            EXPECT_EQ(interp.conform_fpsF, 25) << "the interpretation of a video";
        }
    }
}

// The names of the host blend modes that the engine draws otherwise; nothing for the others.
TEST_F(PluginJx1Layer, NamesOfBlendModesTheEngineDoesNotDraw)
{
    const struct {
        int mode;
        const char* name;
    } cases[] = {{0, ""}, {2, ""}, {3, "Dissolve"}, {5, ""}, {17, "Stencil Alpha"}, {26, "Difference"},
        {33, "Pin light"}, {38, "Divide"}, {39, ""}, {-1, ""}};
    for (const auto& c : cases) {
        // The mode is changed in the host's project itself and asked for anew in each round, so no
        // capture is needed.
        host.project().items[0].comp.layers[0].transferMode = c.mode;
        EXPECT_EQ(LayerModel::setNonsupportBlendModel(host.pica(), host.layerHandle(1, 1)), c.name) << c.mode;
    }
}

TEST_F(PluginJx1Layer, InFramesRoundUpPastAThousandthOfAFrame)
{
    // 25 fps: 1.0 s is frame 25, 1.00002 s (25.0005 frames) still 25, 1.001 s (25.025 frames) 26.
    CompModel* comp = load(2);
    const struct {
        int id;
        int inFrame;
    } cases[] = {{10, 25}, {11, 25}, {12, 26}};
    for (const auto& c : cases) {
        ASSERT_NE(layer(comp, c.id), nullptr);
        EXPECT_EQ(layer(comp, c.id)->getInPointInFrames(), c.inFrame) << c.id;
        EXPECT_EQ(layer(comp, c.id)->getStartTimeInFrames(), c.inFrame) << "a still starts at its in frame";
    }
    // The layer starts at 0.5 s, which is 12.5 frames at 25 fps and rounds up to 13; its in point
    // of 1.0 s would be frame 25.
    EXPECT_EQ(layer(comp, 7)->getStartTimeInFrames(), 13) << "a video keeps the layer's start";
    EXPECT_DOUBLE_EQ(layer(comp, 7)->inPoint(), 1.0);
    EXPECT_DOUBLE_EQ(layer(comp, 7)->outPoint(), 3.0);
    EXPECT_TRUE(layer(comp, 7)->hasAnimation("ADBE Transform Group"));
    EXPECT_FALSE(layer(comp, 6)->hasAnimation("ADBE Transform Group"));
}

TEST_F(PluginJx1Layer, TextIsCapturedAsAnImageUnlessAdvancedCharacterAnimationIsOn)
{
    EXPECT_EQ(layer(load(0), 1)->layerType(), 0x81);
    // Both captures use the same document and bin, so the first is cleared away, in the order of
    // TearDown, before the second begins. Layer pointers from the first are dead from here on.
    dom.clear();
    main.reset();
    bin.clear();
    EXPECT_EQ(layer(load(2), 1)->layerType(), 0x9);
}

TEST_F(PluginJx1Layer, OldMaskFormatWritesTheMaskInline)
{
    const struct {
        int options;
        // Only the beginning of the member is compared: the name of a data file with options 0,
        // the outline itself from its first point with 4.
        const char* mask;
    } cases[] = {{0, R"("mask":"data)"}, {4, R"("mask":[[{"hole":false,"open":false,"lines":[[[10.0,10.0],)"}};
    for (const auto& c : cases) {
        dom.clear();
        main.reset();
        bin.clear();
        files.clear();
        CompModel* comp = load(c.options);
        const std::string json = Json([&](JsonWriter& w) { layer(comp, 6)->toJson(w, true); });
        EXPECT_NE(json.find(c.mask), std::string::npos) << json;
        EXPECT_EQ(files.size(), c.options & 4 ? 0u : 1u) << "a data file only for the newer mask form";
        // The true passed to toJson must arrive at the writer. With option 4 no file is written,
        // so there is no flag to check.
        EXPECT_TRUE(c.options & 4 || cached) << "data files go where the flag says";
    }
}

TEST_F(PluginJx1Layer, LayerTimeToCompositionTime)
{
    CompModel* comp = load(2);
    A_Time compTime = {0, 1};
    // Layer 7 starts at 0.5 s in its composition.
    EXPECT_TRUE(DOM::ConvertLayerTimeToCompTime(host.pica(), nullptr, layer(comp, 7), FakeHost::ToTime(1), &compTime));
    EXPECT_DOUBLE_EQ(FakeHost::Seconds(compTime), 1.5);
    // Checked while the models are still alive: neither they nor the conversion may keep a suite.
    EXPECT_EQ(host.acquiredSuites(), 0);
}

TEST_F(PluginJx1Layer, APrecompositionWhoseLoadingFailedStaysWithTheDocument)
{
    // The second solid of the inner composition cannot build its mask model: the first, complete, is a user
    // of the solid's asset and must outlive the failed capture.
    host.refuseSuiteAfterCall(kAEGPLayerMaskSuite, "AEGP_IsStreamLegal");
    AEGP_CompH holder = nullptr;
    ASSERT_TRUE(DOM::GetCompFromID(host.pica(), &holder, 5));
    // Built by hand because load captures composition 1; this capture starts at 5, which holds
    // composition 6, the one that fails.
    main.reset(new CompModel(&bin, &dom, host.pica(), 1, holder));
    EXPECT_THROW(main->loadLayers(host.pica(), 1, nullptr), int);
    CompModel* inner = dom.comp("6");
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->layers().size(), 1u);
    AssetModel* solid = bin.getAsset(inner->layers()[0]->asset());
    ASSERT_NE(solid, nullptr);
    ASSERT_EQ(solid->getLayerModel().size(), 1u);
    // The asset points to the very layer object in the composition's list. Had the composition
    // been destroyed with the exception, this pointer would dangle.
    EXPECT_EQ(solid->getLayerModel()[0], inner->layers()[0]);
}

TEST_F(PluginJx1Layer, CompactTransformFormOfTheSampledRecords)
{
    // Frames 0 to 28: still up to frame 25, moving on 26 and 27, still again on 28.
    CompModel* comp = load(2);
    ASSERT_EQ(layer(comp, 7)->transformRecords().size(), 29u);
    // Frames 0 to 25 are alike, so only the last of them is kept, as the first value at index 25.
    // Frames 26 and 27 follow, and frame 28 is left out because it repeats 27.
    EXPECT_EQ(Json([&](JsonWriter& w) { layer(comp, 7)->animationDataToJson(w, true); }),
        R"({"index":25,"value":[{"p":[0.0,0.0],"a":[0.0,0.0],"s":[1.0,1.0],"t":1.0,"r":0.0},)"
        R"({"p":[4.0,2.0],"a":[0.0,0.0],"s":[1.0,1.0],"t":1.0,"r":0.0},)"
        R"({"p":[8.0,4.0],"a":[0.0,0.0],"s":[1.0,1.0],"t":1.0,"r":0.0}]})");
    EXPECT_EQ(Json([&](JsonWriter& w) { layer(comp, 6)->animationDataToJson(w, false); }),
        R"({"p":[100.0,50.0],"a":[0.0,0.0],"s":[1.0,1.0],"t":1.0,"r":0.0})")
        << "a single record is an object";
}

TEST_F(PluginJx1Layer, EachWriteNamesNewDataFiles)
{
    CompModel* comp = load(0);
    const std::string first = Json([&](JsonWriter& w) { layer(comp, 7)->toJson(w, false); });
    const std::string second = Json([&](JsonWriter& w) { layer(comp, 7)->toJson(w, false); });
    // The first write gets number 0, so the capture itself has written no file; the count then
    // runs on from one write to the next.
    EXPECT_NE(first.find(R"("transform":"data0.json")"), std::string::npos) << first;
    EXPECT_NE(second.find(R"("transform":"data1.json")"), std::string::npos) << second;
    EXPECT_EQ(files["data0.json"], files["data1.json"]);
}

} // namespace
