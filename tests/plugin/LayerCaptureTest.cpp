// Capture of host layers for the newer document format: the layer models a composition loads, the assets
// they register, the compositions their sources bring in, and the composition and layer objects.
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
#include "Model/Jx2LayerModel.h"
#include "PluginTestSupport.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// JSON text rewritten by the document's writer (three decimal places), so that layout does not count.
std::string Canonical(const std::string& text)
{
    // Json below writes with the same three places; if the two numbers differed, equal documents
    // would compare as different.
    return PluginTest::CanonicalJson(text, 3);
}

// Fixture text takes the same path as the text under test, so a golden file may be indented
// freely.
std::string Golden(const QString& name)
{
    return Canonical(PluginTest::ReadFixture(name));
}

// The bin and the DOM are shared by all the composition models of a test, which get pointers to
// them. Most tests call loadMain first and then read from the composition, the DOM or the bin; the
// tests of failing loads repeat its steps by hand to catch the exception.
class LayerCaptureFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/jx2_project.json", &error)) << error.toStdString();
        bin.clear();
        bin.setHost(host.pica(), 1);
    }
    void TearDown() override
    {
        // The fixture's members live until its destructor, which runs after TearDown. They are
        // emptied here so that the streams and values they hold are back with the host before the
        // counts are read.
        dom.clear();
        main.reset();
        bin.clear();
        EXPECT_EQ(host.acquiredSuites(), 0);
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveStreamValues(), 0);
        EXPECT_EQ(host.liveMemHandles(), 0);
    }
    // The caller owns the returned model; each use puts it straight into a unique_ptr. An unknown
    // item id records a failure without stopping, since a function that returns a value cannot use
    // ASSERT.
    CompModel* model(int itemId)
    {
        AEGP_CompH comp = nullptr;
        EXPECT_TRUE(DOM::GetCompFromID(host.pica(), &comp, itemId));
        return new CompModel(&bin, &dom, host.pica(), 1, comp);
    }
    // The main composition with its layers loaded.
    CompModel* loadMain(const std::function<void(float)>& progress = nullptr)
    {
        // The DOM is told of the main composition before its layers load, and the tests that do
        // this by hand keep the same order. The DOM gets a plain pointer while ownership stays
        // with main.
        main.reset(model(1));
        dom.setMainComp(main.get());
        main->loadLayers(host.pica(), 1, progress);
        return main.get();
    }
    // Looks a layer up by its host id, not by its position in the list. An unknown id records a
    // failure and gives null, and so does not stop the test by itself.
    static LayerModel2* layer(CompModel* comp, int id)
    {
        for (BaseLayerModel* candidate : comp->layers()) {
            if (candidate->aeID() == id) {
                return dynamic_cast<LayerModel2*>(candidate);
            }
        }
        ADD_FAILURE() << "no layer " << id;
        return nullptr;
    }
    // Runs the given function on a fresh writer and returns the text with numbers cut to three
    // decimals.
    template <typename Write> static std::string Json(Write&& write)
    {
        return PluginTest::JsonText(std::forward<Write>(write), 3);
    }

    // Members are destroyed in reverse order, so the host outlives the bin, the DOM and the main
    // model, which work with pointers taken from it.
    FakeHost host;
    AssetsBin bin;
    // The type picks the layer class: layers loaded under this DOM are LayerModel2 objects, which
    // the cast in layer() relies on.
    DOM dom{kDOMTypeJX2};
    std::unique_ptr<CompModel> main;
};

using Jx2LayerCapture = LayerCaptureFixture;

// Every composition the main one reaches, in the document's order: layers bottom first, the upper enabled
// camera named, "lt" on the light only, a guide footage layer without an asset, and the first element of
// "r" the in point for a still or solid asset but the start time for video, compositions and text.
TEST_F(Jx2LayerCapture, CompositionObjectsWithTheirLayersEqualGolden)
{
    // The returned model is not needed here, because loading also fills the DOM with the
    // compositions reached through layer sources.
    loadMain();
    const std::string all = Json([&](JsonWriter& w) {
        w.StartArray();
        for (CompModel* comp : dom.comps()) {
            comp->toJson(w, false);
        }
        w.EndArray();
    });
    EXPECT_EQ(all, Golden("jx2_compositions.json"));
}

TEST_F(Jx2LayerCapture, LayerObjectsFollowTheirSourceAndKind)
{
    CompModel* comp = loadMain();
    // The last element of "r" is out point minus in point. Layer 111 runs from frame 25 to 75 at
    // 25 fps, so 3.0 - 1.0 = 2.0, and as a video it opens with its start time, 0.5. Layer 107
    // starts at 1.0 but is a solid, so its first element repeats the in point, 2.0.
    struct Case {
        int id;
        const char* expected;
    };
    // The keys up to "r" (the stream trees are the stream capture's business).
    const Case cases[] = {
        {102, R"({"a":102,"i":1,"ui_key":"","ui_extra":"","s":"","l":1,"f":2049,"lt":2,"p":-1,"e":1.0,)"},
        {108, R"({"a":108,"i":7,"ui_key":"","ui_extra":"","s":"","l":0,"f":262145,"p":-1,"e":1.0,)"},
        {110,
            R"({"a":110,"i":9,"ui_key":"","ui_extra":"","s":"ak10","l":0,"f":1,"p":-1,"e":1.0,"t":[0,0,0],)"
            R"("r":[2.0,2.0,3.0],)"},
        {111,
            R"({"a":111,"i":10,"ui_key":"","ui_extra":"","s":"ak8","l":0,"f":1,"p":-1,"e":0.5,"t":[0,0,1],)"
            R"("r":[0.5,1.0,2.0],)"},
        {107,
            R"({"a":107,"i":6,"ui_key":"","ui_extra":"","s":"ak6","l":0,"f":1,"p":-1,"e":1.0,"t":[5,0,0],)"
            R"("r":[2.0,2.0,8.0],)"},
        {101,
            R"({"a":101,"i":0,"ui_key":"K","ui_extra":"X","s":"ak0","l":3,"f":1,"p":109,"e":1.0,"t":[0,0,0],)"
            R"("r":[0.0,0.0,10.0],)"},
    };
    // Both values must be set before the loop writes the layers; the other cases show the empty
    // strings of a layer that was given neither.
    layer(comp, 101)->setUIKey("K");
    layer(comp, 101)->setExtraData("X");
    for (const Case& c : cases) {
        LayerModel2* model = layer(comp, c.id);
        const std::string json = Json([&](JsonWriter& w) { model->toJson(w, false); });
        // Compares just the beginning. The expected texts end in a comma, so the last number is
        // matched in full: "e":1.0, would not accept 1.05. If the JSON is shorter than the
        // expected text, substr returns what there is and the comparison fails.
        EXPECT_EQ(json.substr(0, std::string(c.expected).size()), c.expected) << "layer " << c.id;
        // Searches the whole object, streams included, so the key must be absent everywhere in the
        // other layers.
        EXPECT_EQ(json.find("\"lt\"") != std::string::npos, c.id == 102) << "layer " << c.id;
    }
}

TEST_F(Jx2LayerCapture, LayerQueriesAnswerFromTheCapture)
{
    CompModel* comp = loadMain();
    struct Case {
        int id;
        const char* layerName;
        const char* sourceName;
        const char* displayName;
        int width, height;
        bool solid, matte, usedAsMatte, camera;
        int inFrame, outFrame, startFrame;
    };
    // Frames are seconds times 25. Layer 111 starts at 0.5 s, which is 12.5 and becomes 13. A
    // source name is held only where the layer has no name of its own, as for 105, and then also
    // serves as the display name.
    const Case cases[] = {
        {101, "Title", "", "Title", 1280, 720, false, false, false, false, 0, 250, 0},
        {103, "Upper Camera", "", "Upper Camera", 1280, 720, false, false, false, true, 0, 250, 0},
        {105, "", "Pre B", "Pre B", 320, 240, false, false, false, false, 0, 50, 0},
        {107, "Backdrop", "", "Backdrop", 1280, 720, true, false, false, false, 50, 250, 25},
        {109, "Controller", "", "Controller", 1280, 720, false, false, false, false, 0, 250, 0},
        {110, "Still", "", "Still", 200, 100, false, false, true, false, 50, 125, 13},
        {111, "Video", "", "Video", 320, 240, false, true, false, false, 25, 75, 13},
    };
    for (const Case& c : cases) {
        LayerModel2* model = layer(comp, c.id);
        SCOPED_TRACE(c.id);
        EXPECT_EQ(model->layerName(), c.layerName);
        EXPECT_EQ(model->sourceName(), c.sourceName);
        EXPECT_EQ(model->displayName(), c.displayName);
        EXPECT_EQ(model->width(), c.width);
        EXPECT_EQ(model->height(), c.height);
        EXPECT_EQ(model->isSolidLayer(), c.solid);
        EXPECT_EQ(model->hasMatte(), c.matte);
        EXPECT_EQ(model->usedAsMatte(), c.usedAsMatte);
        EXPECT_EQ(model->isCameraLayer(), c.camera);
        EXPECT_EQ(model->getInPointInFrames(), c.inFrame);
        EXPECT_EQ(model->getOutPointInFrames(), c.outFrame);
        EXPECT_EQ(model->getStartTimeInFrames(), c.startFrame) << "halves round away from zero";
        // The path is the composition id, a colon, the layer id, a dash and the index. The index
        // is read from the model itself, so this checks the layout and not the index.
        EXPECT_EQ(model->modelPath(), "1:" + std::to_string(c.id) + "-" + std::to_string(model->layerIndex()));
        EXPECT_EQ(model->getComp(), comp);
        EXPECT_EQ(model->domType(), kDOMTypeJX2);
    }
    EXPECT_EQ(layer(comp, 108)->asset(), "") << "a guide layer registers no asset";
    EXPECT_EQ(layer(comp, 108)->width(), 0);
}

TEST_F(Jx2LayerCapture, SourceCompositionsAreModelledDepthFirstAndLinked)
{
    CompModel* comp = loadMain();
    // These are fatal checks, because the lines below call methods on the returned models.
    ASSERT_NE(dom.comp("2"), nullptr);
    ASSERT_NE(dom.comp("3"), nullptr);
    ASSERT_NE(dom.comp("4"), nullptr) << "the composition inside a precomposition";
    EXPECT_EQ(dom.comp("4")->layers().size(), 1u);
    // Keys are drawn in capture order: the nested composition's solid (ak6) before Pre B (ak7).
    EXPECT_EQ(layer(dom.comp("4"), 401)->asset(), "ak6");
    EXPECT_EQ(layer(comp, 105)->asset(), "ak7");
    // Layer 401, captured first inside composition 4, registered this asset; layer 107 of the main
    // composition then found it and drew no new key. The asset therefore lists two layer models,
    // one from each composition.
    EXPECT_EQ(layer(comp, 107)->asset(), "ak6") << "two layers of one solid share its asset";
    EXPECT_EQ(bin.getAsset("ak6")->getLayerModel().size(), 2u);
    EXPECT_EQ(bin.getAsset("ak6")->getName(), "#ff0000");
    EXPECT_EQ(bin.getAsset("ak8")->getName(), "a9.mp4");
    EXPECT_EQ(bin.getAsset("ak8")->fps(), 25.0);
    EXPECT_EQ(bin.getAsset("ak2")->getName(), "2");

    std::vector<CompModel*> parents;
    dom.comp("4")->parentComps(parents);
    EXPECT_EQ(parents, std::vector<CompModel*>({dom.comp("2")}));
    // The vector still holds the first answer when it is passed in again, so the next line passes
    // only if parentComps replaces the contents instead of adding to them.
    dom.comp("2")->parentComps(parents);
    EXPECT_EQ(parents, std::vector<CompModel*>({comp}));
    EXPECT_EQ(layer(comp, 101)->parentAEID(), 109);
    EXPECT_EQ(layer(comp, 102)->parentAEID(), -1);
}

TEST_F(Jx2LayerCapture, ProgressAfterEveryIndexAndNeverForAnEmptyComposition)
{
    std::vector<float> calls;
    loadMain([&](float f) { calls.push_back(f); });
    ASSERT_EQ(calls.size(), 11u);
    // The value is the share of layers done after each one: 1/11 after the first and 11/11 = 1
    // after the last, so zero is never reported.
    EXPECT_FLOAT_EQ(calls.front(), 1.0f / 11);
    EXPECT_FLOAT_EQ(calls.back(), 1.0f);

    // Composition 8 is a second model beside main and is not handed to the DOM as the main one. It
    // is released at the end of the test body, before TearDown counts.
    std::unique_ptr<CompModel> empty(model(8));
    calls.clear();
    empty->loadLayers(host.pica(), 1, [&](float f) { calls.push_back(f); });
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Json([&](JsonWriter& w) { empty->toJson(w, false); }),
        R"({"name":"8","id":8,"duration":25,"fps":25,"size":[100,100],"bg":"#ff000000","layers":[]})");
}

TEST_F(Jx2LayerCapture, EffectsOfTheCapturedTree)
{
    CompModel* comp = loadMain();
    LayerModel2* backdrop = layer(comp, 107);
    EXPECT_TRUE(backdrop->hasEffect("ADBE Gaussian Blur 2"));
    EXPECT_FALSE(backdrop->hasEffect("ADBE Fill"));
    EXPECT_EQ(backdrop->numEffects(), 1);
    // Two kinds of nothing: a layer that has effects but not this one writes an empty object,
    // while the title below, with no effect group, writes nothing at all. A caller that has
    // already written a key must allow for the second case.
    EXPECT_EQ(Json([&](JsonWriter& w) { backdrop->effectToJson(w, "ADBE Fill"); }), "{}");
    const std::string blur = Json([&](JsonWriter& w) { backdrop->effectToJson(w, "ADBE Gaussian Blur 2"); });
    // rfind with start position 0 matches only at the very beginning, so this is a test for a
    // prefix.
    EXPECT_EQ(blur.rfind(R"({"n":"Gaussian Blur","m":"ADBE Gaussian Blur 2")", 0), 0u) << blur;
    EXPECT_NE(blur.find("\"k\""), std::string::npos) << "keyframes inline: " << blur;

    LayerModel2* title = layer(comp, 101);
    EXPECT_EQ(title->numEffects(), 0);
    EXPECT_FALSE(title->hasEffect("ADBE Gaussian Blur 2"));
    EXPECT_EQ(Json([&](JsonWriter& w) { title->effectToJson(w, "ADBE Fill"); }), "") << "no effect group";
    EXPECT_TRUE(title->hasAnimation("ADBE Transform Group"));
    // The backdrop does have keys, but they belong to its blur; the answer concerns the named
    // group alone.
    EXPECT_FALSE(backdrop->hasAnimation("ADBE Transform Group"));
}

TEST_F(Jx2LayerCapture, EditDataHolderLayerKeepsOnlyItsTransform)
{
    // Both layers have a transform and an effect; the holder of the designer's data is known by its source
    // name, which it keeps since it has no name of its own.
    std::unique_ptr<CompModel> data(model(10));
    data->loadLayers(host.pica(), 1, nullptr);
    LayerModel2* holder = layer(data.get(), 1001);
    LayerModel2* ordinary = layer(data.get(), 1002);
    EXPECT_EQ(holder->layerName(), "");
    EXPECT_EQ(holder->sourceName(), "JX_EDIT_DATA_HOLDER");
    // The ordinary layer is the control: it has the same kinds of stream in the project and keeps
    // its effect, so the zero here comes from the special source name.
    EXPECT_EQ(holder->numEffects(), 0);
    EXPECT_EQ(ordinary->numEffects(), 1);
    EXPECT_NE(holder->layerStream()->getStream("ADBE Transform Group"), nullptr);
}

TEST_F(Jx2LayerCapture, AnimationComesFromTheNewerFormatsLayersInListOrder)
{
    CompModel* comp = loadMain();
    const std::string all = Json([&](JsonWriter& w) {
        w.StartArray();
        comp->animationToJson(w);
        w.EndArray();
    });
    // Writes the layers one after another into a single array, so equal texts show that the
    // composition adds nothing, drops nothing and keeps the list order. The check for "[]" below
    // rules out two empty results that happen to agree.
    const std::string parts = Json([&](JsonWriter& w) {
        w.StartArray();
        for (BaseLayerModel* model : comp->layers()) {
            dynamic_cast<LayerModel2*>(model)->animtionToJson(w);
        }
        w.EndArray();
    });
    EXPECT_EQ(all, parts);
    EXPECT_NE(all, "[]") << "the title's position keys";
}

TEST_F(Jx2LayerCapture, ASuiteRefusedMidwayStopsLoadingWithoutLeaks)
{
    // The refusal has to be arranged before loading. Layer 101 at index 0 is then complete, and
    // reading the light, 102 at index 1, fails and throws an int, which leaves one layer in the
    // list.
    host.refuseSuiteAfterCall(kAEGPDynamicStreamSuite, "AEGP_GetLightType");
    main.reset(model(1));
    dom.setMainComp(main.get());
    EXPECT_THROW(main->loadLayers(host.pica(), 1, nullptr), int);
    // TearDown adds the second half of this test: after the exception, no stream, value, handle or
    // suite may remain with the host.
    EXPECT_EQ(main->layers().size(), 1u) << "the layer above the light was kept";
}

TEST_F(Jx2LayerCapture, AnAssetForgetsTheLayerWhoseCaptureFailed)
{
    // The nested composition's solid layer registers its asset, then its property tree cannot be read.
    host.refuseSuiteAfterCall(kAEGPDynamicStreamSuite, "AEGP_GetSolidFootageColor");
    main.reset(model(1));
    dom.setMainComp(main.get());
    EXPECT_THROW(main->loadLayers(host.pica(), 1, nullptr), int);
    AssetModel* solid = bin.getAsset("ak6");
    // The asset itself stays in the bin after the failure, under the key it gets in a complete
    // load; only its list of layer models must be empty.
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->getType(), AssetModel::kTypeSolid);
    EXPECT_TRUE(solid->getLayerModel().empty()) << "no pointer to the released layer model";
}

} // namespace
