/*
 * Writes small template folders to disk, loads them through Config and RenderContext or hands them
 * straight to JX2_TemplateConstructor, and checks the compositions, layers, sources and messages
 * that come out. Most tests go through nqtest::loadTemplate, which yields the config, the context,
 * the name prefix and the log together. Names from the template are looked up with that prefix in
 * front. The inputs mix valid records with malformed, repeated, cyclic or oversized ones, to tell
 * a skipped record from a refused template. The order is fixed: the folder must be complete before
 * the config reads it, and settings such as the texture budget must be set before the context is
 * built.
 */
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "LoadedTemplate.h"
#include "TemplateTestUtil.h"
#include "media/AVSource.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
#include "runtime/DynamicComp.h"
#include "runtime/DynamicEntranceComp.h"
#include "runtime/DynamicSegmentComp.h"
#include "runtime/DynamicSourceComp.h"
#include "runtime/RenderContext.h"
#include "runtime/RenderSettings.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "template/TemplateAsset.h"
#include "template/jx2/JX2_TemplateConstructor.h"
#include "text/TextSourceProvider.h"
#include "tree/LayerTimeExtendData.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderLayer.h"
#include "tree/RenderTextLayer.h"
#include "tree/TransformManager.h"

using namespace NQVideoEngine::Core;
using nqtest::q;

namespace {

// A template folder written by the test: "jx.json" and optional data files.
std::string writeTemplate(const std::string& name, const std::string& main, const std::string& animation = "")
{
    // The folder is wiped first, so an animation file left by an earlier run cannot leak into a
    // test that writes none. Two templates with the same name would overwrite each other, so each
    // caller needs its own name. The path ends in a slash, which callers rely on when they append
    // "assets".
    const std::string folder = std::string(NQ_TEST_WORK_DIR) + "/jx2ctor_" + name + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "datas");
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before a
    // test loads the folder.
    std::ofstream(folder + "jx.json") << q(main);
    if (!animation.empty()) {
        std::ofstream(folder + "datas/animation.json") << q(animation);
    }
    return folder;
}

std::string normalTemplate(const std::string& comps, int attr = 0)
{
    // These top-level values are what the main composition is checked against: 64 x 48 pixels, 25
    // frames per second and 50 frames. The comps text goes between brackets as it is, so it needs
    // its own commas.
    return "{'config_v': 3, 'type': 1, 'fps': 25, 'size': [64, 48], 'duration': 50, 'main': 'main', 'attr': "
        + std::to_string(attr) + ", 'comps': [" + comps + "], 'assets': []}";
}

namespace {

// The template's own layers of a player: its content group (the live-camera group below holds the player's
// camera layer).
std::vector<RenderLayer*> contentLayers(RenderComp& comp)
{
    // The range is half open: range[0] is the first content layer and range[1] is one past the
    // last. Both iterators come from one local vector, because iterators taken from two separate
    // calls of layers() might not belong to the same container.
    const std::vector<int> range = comp.groupRange(LayerGroupContent);
    const std::vector<RenderLayer*> all = comp.layers();
    return std::vector<RenderLayer*>(all.begin() + range[0], all.begin() + range[1]);
}

} // namespace

TEST(JX2TemplateConstructorTest, CompositionsAndLayersOfTheMainFile)
{
    // Of the four layer records in main, the one with kind 9 and the bare string are rejected,
    // which leaves "bottom" and "top". The composition list likewise holds a repeated name, a
    // record without a name and a number, and none of them may fail the load.
    const std::string folder = writeTemplate("comps",
        normalTemplate("{'name': 'main', 'id': 1, 'fps': 25, 'duration': 50, 'size': [64, 48], 'layers': ["
                       " {'l': 0, 'f': 3, 'a': 1, 'ui_key': 'bottom'}, {'l': 9, 'f': 3}, 'x',"
                       " {'l': 0, 'f': 3, 'a': 2, 'ui_key': 'top', 'r': [0, 0, 2]}]},"
                       "{'name': 'pre', 'id': 7.0, 'fps': 30, 'duration': 90, 'size': [10, 20],"
                       " 'layers': [{'l': 2, 'f': 3, 'a': 3}]},"
                       "{'name': 'twice', 'size': [1, 1]}, {'name': 'twice', 'size': [2, 2]}, {'id': 5}, 4"));
    nqtest::LoadedTemplate t = nqtest::loadTemplate(folder);
    ASSERT_TRUE(t.context->isValid()) << t.log;
    RenderContext& main = *t.context;
    ASSERT_EQ(contentLayers(main).size(), 2u) << "records the layer constructor rejects are skipped";
    EXPECT_EQ(contentLayers(main)[0]->uiKey(), "bottom") << "the first record ends at the bottom";
    EXPECT_EQ(contentLayers(main)[1]->uiKey(), "top");
    EXPECT_EQ(main.compWidth(false), 64);

    // This composition states its own rate, length and size, and those must win over the 25, 50
    // and 64 x 48 of the top level. It is reachable by name and has the main one as its parent
    // although no layer shows it.
    RenderComp* pre = main.comp(t.prefix + "pre");
    ASSERT_NE(pre, nullptr);
    EXPECT_DOUBLE_EQ(pre->frameRate(), 30.0);
    EXPECT_EQ(pre->durationFrame(), 90);
    EXPECT_EQ(pre->compWidth(false), 10);
    EXPECT_EQ(pre->compHeight(false), 20);
    EXPECT_EQ(pre->layerCount(), 1u);
    EXPECT_EQ(pre->parentComp(), &main);

    RenderComp* twice = main.comp(t.prefix + "twice");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->compWidth(false), 1) << "the render manager keeps the first of a name";
}

TEST(JX2TemplateConstructorTest, AnimationFileAddsKeyframesThroughCompositionIds)
{
    // Layer number 12 exists in both main and pre, so the composition id in an animation path has
    // to decide which of them gets the keys.
    const std::string comps = "{'name': 'main', 'id': 3, 'layers': [{'l': 0, 'f': 3, 'a': 12, 'r': [0, 0, 2]}]},"
                              "{'name': 'pre', 'id': 7.0, 'layers': [{'l': 0, 'f': 3, 'a': 12}]},"
                              "{'name': 'other', 'id': 8, 'layers': [{'l': 0, 'f': 3, 'a': 4}]}";
    // A path is a composition id, a colon, a layer number, and then index:name steps separated by
    // $$. "003:12" must reach id 3, layer 12, so leading zeros do not matter, and "3:12-0" reaches
    // the same layer. "7:12" finds nothing because pre writes its id as 7.0, while "8:4" shows
    // that an integer id works for a composition other than main.
    const std::string animation
        = "[{'p': '003:12$$0:ADBE Transform Group$$1:ADBE Opacity', 'k': [{'t': 0, 'i': 2, 'v': 0,"
          "   'e': [0, 1, 0, 1]}, {'t': 1, 'i': 1, 'v': 100}]},"
          " {'p': '7:12$$0:ADBE Transform Group$$1:ADBE Opacity', 'k': [{'t': 0, 'i': 1, 'v': 0}]},"
          " {'p': '8:4$$0:ADBE Transform Group$$1:ADBE Opacity', 'k': [{'t': 0, 'i': 1, 'v': 0}]},"
          " {'p': '3:12$$0:ADBE Marker', 'k': [{'v': {'c': '$$jx_timeloop$$', 't': 1}}]},"
          // A two-dimensional layer's scale keys come as pairs, as the plug-in writes them.
          " {'p': '3:12-0$$0:ADBE Transform Group$$2:ADBE Scale', 'k': [{'t': 0, 'i': 1, 'v': [0, 100]},"
          "   {'t': 1, 'i': 1, 'v': [100, 100]}]}]";
    for (bool interpolate : {true, false}) {
        std::string main = normalTemplate(comps);
        // Position 1 is just behind the opening brace, so the new member becomes the first of the
        // object and brings its own trailing comma.
        main.insert(1, std::string("'interpolate_key': ") + (interpolate ? "true" : "false") + ", ");
        nqtest::LoadedTemplate t = nqtest::loadTemplate(writeTemplate(interpolate ? "anim_on" : "anim_off", main, animation));
        ASSERT_TRUE(t.context->isValid()) << t.log;
        const auto& opacity = contentLayers(*t.context)[0]->transformManager()->opacityStream();
        const auto keys = opacity->keyframes();
        ASSERT_EQ(keys.size(), 2u);
        // The key at time 0 has type 2 and an 'e' array, which gives a Bezier curve. With
        // interpolation switched off the same key turns into a hold key; the number of keys stays
        // at two either way.
        EXPECT_EQ(keys.at(0)->interpolatorType(), interpolate ? kInterpolatorBezier : kInterpolatorHold);
        // The marker entry of the animation file has to end in the same time-extend record that a
        // marker node inside the layer would produce.
        ASSERT_TRUE(contentLayers(*t.context)[0]->timeExtendData());
        EXPECT_EQ(contentLayers(*t.context)[0]->timeExtendData()->type, LayerTimeExtendData::TimeLoop);
        const auto& scale = contentLayers(*t.context)[0]->transformManager()->scaleStream();
        ASSERT_EQ(scale->keyframeSize(), 2u);
        EXPECT_FLOAT_EQ(scale->keyframes().rbegin()->second->value()->vec2().x, 100.0f);

        RenderComp* pre = t.context->comp(t.prefix + "pre");
        ASSERT_NE(pre, nullptr);
        EXPECT_EQ(pre->layers()[0]->transformManager()->opacityStream()->keyframeSize(), 0u)
            << "an id written as 7.0 is not an id";
        RenderComp* other = t.context->comp(t.prefix + "other");
        EXPECT_EQ(other->layers()[0]->transformManager()->opacityStream()->keyframeSize(), 1u);
    }
}

TEST(JX2TemplateConstructorTest, DynamicCompositionsAndOffsets)
{
    // The element lists come in two shapes here: foreground is an array, while background and
    // others are single objects, and both must be read. An offset is either a plain number or an
    // object with time and style. The offsets for "plain", which is not dynamic, and for
    // "nothing", which names no composition, must not spoil the load.
    const std::string main
        = "{'config_v': 3, 'type': 2, 'fps': 25, 'size': [64, 48], 'duration': 50, 'main': 'main',"
          " 'sources': [{'name': 'slot1', 'id': 1, 'size': [32, 32]}, {'name': 'slot2'}],"
          " 'entrance': {'name': 'intro', 'duration': 10}, 'segments': [{'name': 'seg', 'layers': []}],"
          " 'background': {'name': 'back'}, 'foreground': [{'name': 'front'}], 'others': {'name': 'plain'},"
          " 'offsets': {'intro': 12, 'seg': {'time': 5, 'style': 1}, 'plain': 3, 'nothing': 4}, 'assets': []}";
    nqtest::LoadedTemplate t = nqtest::loadTemplate(writeTemplate("dynamic", main));
    ASSERT_TRUE(t.config->isValid()) << t.log;
    RenderContext& context = *t.context;
    // No composition called main is defined in this file, so the 64 can come from nowhere but the
    // top-level size.
    EXPECT_EQ(context.compWidth(false), 64);
    auto* slot = dynamic_cast<DynamicSourceComp*>(context.comp(t.prefix + "slot1"));
    ASSERT_NE(slot, nullptr) << t.log;
    EXPECT_EQ(slot->dynamicElement(), DynamicElementSource);
    EXPECT_EQ(slot->compWidth(false), 32);
    EXPECT_NE(dynamic_cast<DynamicSourceComp*>(context.comp(t.prefix + "slot2")), nullptr);
    auto* intro = dynamic_cast<DynamicEntranceComp*>(context.comp(t.prefix + "intro"));
    ASSERT_NE(intro, nullptr);
    // The offset of 12 replaces the duration of 10 written in the entrance record.
    EXPECT_EQ(intro->entranceDuration(), 12);
    auto* seg = dynamic_cast<DynamicSegmentComp*>(context.comp(t.prefix + "seg"));
    ASSERT_NE(seg, nullptr);
    // Here the offset is an object, so its time becomes the entrance duration and its style the
    // dynamic style.
    EXPECT_EQ(seg->entranceDuration(), 5);
    EXPECT_EQ(seg->getDynamicStyle(), 1);
    auto* back = dynamic_cast<DynamicComp*>(context.comp(t.prefix + "back"));
    auto* front = dynamic_cast<DynamicComp*>(context.comp(t.prefix + "front"));
    ASSERT_TRUE(back && front);
    EXPECT_EQ(back->dynamicElement(), DynamicElementBackground);
    EXPECT_EQ(front->dynamicElement(), DynamicElementForeground);
    RenderComp* plain = context.comp(t.prefix + "plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->isDynamic());
}

TEST(JX2TemplateConstructorTest, AssetsBecomeSources)
{
    // The number in 'type' picks the kind of source: 4 is a solid whose name is its colour, 3
    // shows the composition called 'name', 1 is a media file or a numbered sequence, and 6 is
    // text. "lost" points to a composition that does not exist, and "orphan" is a text asset that
    // no layer uses; neither may get a source.
    const std::string main
        = "{'config_v': 3, 'type': 1, 'fps': 25, 'size': [64, 48], 'duration': 50, 'main': 'main', 'comps': ["
          " {'name': 'main', 'layers': [{'l': 0, 'f': 3, 'a': 1, 's': 'red'}, {'l': 0, 'f': 3, 'a': 2, 's': 'pre'},"
          "  {'l': 3, 'f': 3, 'a': 3, 's': 'title'}, {'l': 3, 'f': 3, 'a': 4, 's': 'plain'}]},"
          " {'name': 'pre', 'layers': []}],"
          " 'assets': [{'key': 'red', 'type': 4, 'name': '#ff0000', 'size': [100, 50]},"
          "  {'key': 'pre', 'type': 3, 'name': 'pre', 'size': [64, 48]},"
          "  {'key': 'lost', 'type': 3, 'name': 'nowhere', 'size': [64, 48]},"
          "  {'key': 'photo', 'type': 1, 'name': 'photo.jpg', 'size': [64, 48]},"
          "  {'key': 'still', 'type': 1, 'name': 'still.png', 'size': [64, 48]},"
          "  {'key': 'frames', 'type': 1, 'name': 'f.png', 'num': 2, 'fps': 10, 'size': [64, 48]},"
          "  {'key': 'title', 'type': 6, 'name': 'title', 'ui': {'max': 5, 'adapt': false}},"
          "  {'key': 'plain', 'type': 6, 'name': 'plain'}, {'key': 'orphan', 'type': 6, 'name': 'orphan'}]}";
    const std::string folder = writeTemplate("assets", main);
    std::filesystem::create_directories(folder + "assets");
    // The sequence asset "f.png" with 'num' 2 is read from f_0.png and f_1.png, so those names are
    // written here. No photo.jpg is written, since that asset is the case of an absent file.
    QImage still(20, 10, QImage::Format_RGBA8888);
    still.fill(Qt::blue);
    for (const char* name : {"still.png", "f_0.png", "f_1.png"}) {
        ASSERT_TRUE(still.save(QString::fromStdString(folder + "assets/" + name)));
    }
    nqtest::LoadedTemplate t = nqtest::loadTemplate(folder);
    ASSERT_TRUE(t.context->isValid()) << t.log;
    RenderContext& context = *t.context;
    AVSource* red = context.source(t.prefix + "red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->sourceType(), AVSourceTypeSolid);
    EXPECT_EQ(red->width(nullptr), 100);
    EXPECT_EQ(red->height(nullptr), 50);
    AVSource* pre = context.source(t.prefix + "pre");
    ASSERT_NE(pre, nullptr);
    // The source has to hold the very composition registered under the name, not a second one
    // built from the same record.
    EXPECT_EQ(pre->sourceComp(), context.comp(t.prefix + "pre"));
    EXPECT_EQ(context.source(t.prefix + "lost"), nullptr);
    AVSource* photo = context.source(t.prefix + "photo");
    ASSERT_NE(photo, nullptr) << "a missing file still gets its source";
    // An absent file costs the source its validity, not its existence, and the template as a whole
    // stays valid.
    EXPECT_FALSE(photo->isValid());
    AVSource* image = context.source(t.prefix + "still");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isValid());
    EXPECT_EQ(image->fileType(), AVFileTypeImage);
    AVSource* frames = context.source(t.prefix + "frames");
    ASSERT_NE(frames, nullptr);
    EXPECT_TRUE(frames->isValid());
    EXPECT_EQ(frames->fileType(), AVFileTypeImageSequence);
    EXPECT_EQ(context.source(t.prefix + "orphan"), nullptr) << "a text asset needs its text layer";

    // The layers keep the order of their records, so index 0 is the layer of the red solid, and
    // indexes 2 and 3 below are the two text layers.
    auto* redLayer = dynamic_cast<RenderAVLayer*>(contentLayers(context)[0]);
    ASSERT_NE(redLayer, nullptr);
    EXPECT_EQ(redLayer->layerSource(), red) << "layers find their sources when the content is loaded";

    // The lambda returns a value, and gtest's ASSERT macros work in functions returning void
    // alone, which is why the checks inside it are EXPECT ones. The null checks on the document
    // itself are done by the callers.
    const auto document = [&](size_t index) {
        auto* text = dynamic_cast<RenderTextLayer*>(contentLayers(context)[index]);
        EXPECT_NE(text, nullptr);
        EXPECT_NE(context.source(text->sourceID()), nullptr);
        return text->provider()->documentStream()->defaultValue()->document();
    };
    ASSERT_NE(document(2), nullptr);
    // Both values come from the 'ui' object of the title asset: 'max' sets the count limit and
    // 'adapt' switches off adapting, which is otherwise on, as the next layer shows.
    EXPECT_EQ(document(2)->maxCount, 5u);
    EXPECT_FALSE(document(2)->adaptive);
    ASSERT_NE(document(3), nullptr);
    EXPECT_TRUE(document(3)->adaptive) << "without UI settings the text adapts";
    EXPECT_FALSE(document(3)->standardLineSpace);
}

// main shows "pre" twice over (through the asset "cpre"); "pre" holds a red solid and, in the cyclic variant, a
// layer showing "pre" itself.
std::string compositionTemplate(const std::string& preLayers, const std::string& moreComps)
{
    // moreComps is pasted straight after the closing brace of "pre", so it must be empty or begin
    // with a comma. The asset key "cpre" differs from the composition name "pre", which keeps a
    // lookup of the source apart from a lookup of the composition.
    return "{'config_v': 3, 'type': 1, 'fps': 25, 'size': [64, 48], 'duration': 50, 'main': 'main', 'comps': ["
           " {'name': 'main', 'layers': [{'l': 0, 'f': 3, 'a': 1, 's': 'cpre'}]},"
           " {'name': 'pre', 'size': [64, 48], 'layers': ["
        + preLayers + "]}" + moreComps
        + "],"
          " 'assets': [{'key': 'red', 'type': 4, 'name': '#ff0000', 'size': [64, 48]},"
          "  {'key': 'cpre', 'type': 3, 'name': 'pre', 'size': [64, 48]}]}";
}

TEST(JX2TemplateConstructorTest, TheFirstCompositionOfANameIsBuiltAndLoaded)
{
    // The second "pre" is 8 x 8 and has no layers. A width of 64 and one layer therefore prove
    // that the first record was kept and that the later one did not overwrite any part of it.
    nqtest::LoadedTemplate t = nqtest::loadTemplate(writeTemplate("twice_loaded",
        compositionTemplate(
            "{'l': 0, 'f': 3, 'a': 2, 's': 'red'}", ", {'name': 'pre', 'size': [8, 8], 'layers': []}")));
    ASSERT_TRUE(t.context->isValid()) << t.log;
    EXPECT_NE(t.log.find("composition '" + t.prefix + "pre' appears more than once"), std::string::npos) << t.log;
    RenderComp* pre = t.context->comp(t.prefix + "pre");
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(pre->compWidth(false), 64);
    ASSERT_EQ(pre->layers().size(), 1u);
    auto* red = dynamic_cast<RenderAVLayer*>(pre->layers()[0]);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->layerSource(), t.context->source(t.prefix + "red")) << "the shown composition is loaded";
    // The comparison above would also hold if both pointers were null, so this line is what proves
    // that a source was found.
    EXPECT_NE(red->layerSource(), nullptr);
}

TEST(JX2TemplateConstructorTest, RepeatedNamesInADynamicTemplateAreSkipped)
{
    // One name is repeated inside the sources, one inside the segments, and the entrance reuses
    // the name of a source. Names are thus unique across all element kinds, not just within one
    // list.
    const std::string main
        = "{'config_v': 3, 'type': 2, 'fps': 25, 'size': [64, 48], 'duration': 50,"
          " 'sources': [{'name': 'slot', 'size': [32, 32]}, {'name': 'slot', 'size': [8, 8]}],"
          " 'entrance': {'name': 'slot'}, 'segments': [{'name': 'seg'}, {'name': 'seg'}, {'name': 'other'}],"
          " 'assets': []}";
    const std::string folder = writeTemplate("dynamic_twice", main);
    std::unique_ptr<Config> config;
    // The messages of the config are captured apart and dropped, so the log searched at the end
    // holds what the constructor wrote and nothing else.
    nqtest::captureLog([&] { config = std::make_unique<Config>(folder, false); });
    ASSERT_TRUE(config->isValid());
    // The manager is declared before the constructor's scope and outlives it, because the last
    // check asks it for a composition after the constructor is gone.
    RenderManager manager(config.get(), false, 0, -1);
    std::string log;
    {
        // The constructor is used directly here, since its lists of created compositions are what
        // is under test. The enclosing block ends its life before the final check.
        std::unique_ptr<JX2_TemplateConstructor> constructor;
        log = nqtest::captureLog(
            [&] { constructor = std::make_unique<JX2_TemplateConstructor>(&manager, config.get(), nullptr); });
        ASSERT_TRUE(constructor->valid());
        const std::string prefix = config->prefix();
        ASSERT_EQ(constructor->sourceComps().size(), 1u);
        EXPECT_EQ(constructor->sourceComps()[0], manager.comp(prefix + "slot"));
        // A width of 32 identifies the first "slot"; the rejected one is 8 wide.
        EXPECT_EQ(constructor->sourceComps()[0]->compWidth(false), 32);
        EXPECT_EQ(constructor->entranceComp(), nullptr) << "the name is taken by a source";
        // Three segment records give two segments: the second "seg" is dropped, and "other" behind
        // it is still built and keeps its place.
        ASSERT_EQ(constructor->segmentComps().size(), 2u);
        EXPECT_EQ(constructor->segmentComps()[0], manager.comp(prefix + "seg"));
        EXPECT_EQ(constructor->segmentComps()[1], manager.comp(prefix + "other"));
        // A rejected duplicate must not remain in the created map: each entry has to be the same
        // object the manager returns for that name.
        for (const auto& entry : constructor->createdComps()) {
            EXPECT_EQ(entry.second, manager.comp(entry.first)) << entry.first;
        }
    }
    EXPECT_NE(log.find("appears more than once"), std::string::npos) << log;
    // Everything handed out is still alive after the constructor went.
    EXPECT_EQ(manager.comp(config->prefix() + "slot")->compWidth(false), 32);
}

TEST(JX2TemplateConstructorTest, OnlyTheLayerClosingACycleLosesItsSource)
{
    // main shows "cpre", which is the composition "pre", and the second layer of "pre" shows
    // "cpre" again. That inner layer closes the cycle. The red layer beside it and the layer in
    // main are not part of the loop, so both must keep their sources.
    nqtest::LoadedTemplate t = nqtest::loadTemplate(writeTemplate("self",
        compositionTemplate("{'l': 0, 'f': 3, 'a': 2, 's': 'red'}, {'l': 0, 'f': 3, 'a': 3, 's': 'cpre'}", "")));
    ASSERT_TRUE(t.context->isValid()) << t.log;
    EXPECT_NE(t.log.find("cyclic composition '" + t.prefix + "pre'"), std::string::npos) << t.log;
    RenderComp* pre = t.context->comp(t.prefix + "pre");
    ASSERT_NE(pre, nullptr);
    auto* shown = dynamic_cast<RenderAVLayer*>(contentLayers(*t.context)[0]);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->layerSource(), nullptr) << "the main composition still shows the composition";
    EXPECT_EQ(shown->layerSource()->sourceComp(), pre);
    ASSERT_EQ(pre->layers().size(), 2u);
    auto* red = dynamic_cast<RenderAVLayer*>(pre->layers()[0]);
    auto* self = dynamic_cast<RenderAVLayer*>(pre->layers()[1]);
    ASSERT_TRUE(red && self);
    EXPECT_NE(red->layerSource(), nullptr);
    // The layer itself stays in the composition, which still counts two layers; just its source is
    // taken away.
    EXPECT_EQ(self->layerSource(), nullptr) << "the composition is not shown inside itself";
}

TEST(JX2TemplateConstructorTest, SizesFromTheTemplateAreCapped)
{
    // Each side is capped by itself, so 2147483647 x 5 becomes 16384 x 5 and the short side is
    // left alone. One side stays small in each record on purpose of the budget: at four bytes a
    // pixel 16384 x 5 needs 320 KiB, far below the limit tested further down, and the template
    // still loads.
    const std::string main
        = "{'config_v': 3, 'type': 1, 'fps': 25, 'size': [64, 48], 'duration': 50, 'main': 'main', 'comps': ["
          " {'name': 'main', 'layers': []}, {'name': 'pre', 'size': [2147483647, 5], 'layers': []}],"
          " 'assets': [{'key': 'long', 'type': 4, 'name': '#ff0000', 'size': [7, 2147483647]},"
          "  {'key': 'fits', 'type': 4, 'name': '#ff0000', 'size': [16384, 7]}]}";
    nqtest::LoadedTemplate t = nqtest::loadTemplate(writeTemplate("capped", main));
    ASSERT_TRUE(t.context->isValid()) << t.log;
    EXPECT_NE(t.log.find("composition '" + t.prefix + "pre': side 2147483647 capped to 16384"), std::string::npos)
        << t.log;
    EXPECT_NE(t.log.find("asset '" + t.prefix + "long': side 2147483647 capped to 16384"), std::string::npos) << t.log;
    RenderComp* pre = t.context->comp(t.prefix + "pre");
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(pre->compWidth(false), 16384);
    EXPECT_EQ(pre->compHeight(false), 5);
    AVSource* capped = t.context->source(t.prefix + "long");
    ASSERT_NE(capped, nullptr);
    EXPECT_EQ(capped->width(nullptr), 7);
    EXPECT_EQ(capped->height(nullptr), 16384);
    // A side of exactly 16384 is on the allowed end of the range and passes unchanged.
    AVSource* fits = t.context->source(t.prefix + "fits");
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->width(nullptr), 16384);
    EXPECT_EQ(fits->height(nullptr), 7);
}

TEST(JX2TemplateConstructorTest, TemplatesPastTheTextureBudgetAreRefused)
{
    // The area of one texture, after the sides are capped, is held against the budget of the template's settings.
    struct Case {
        // A budget of 0 means the test leaves the settings as they are, and the messages then name
        // 512 MiB. The sizes in the messages count four bytes a pixel: 16384 x 16384 x 4 is 1024
        // MiB, and 1024 x 1024 x 4 is 4 MiB, which exceeds the 2 << 20 bytes, or 2 MiB, of the
        // last case. The main composition appears in its message without a prefix.
        const char* name;
        const char* size;
        const char* comps;
        const char* assets;
        int64_t budget;
        const char* message;
    } cases[] = {
        {"sub-composition", "[64, 48]", "{'name': 'pre', 'size': [100000, 100000], 'layers': []}", "", 0,
            "composition 'PREFIXpre' of 16384 x 16384 pixels needs 1024 MiB of texture, above the budget of 512 MiB"},
        {"solid", "[64, 48]", "", "{'key': 'huge', 'type': 4, 'name': '#ff0000', 'size': [2147483647, 2147483647]}", 0,
            "solid 'PREFIXhuge' of 16384 x 16384 pixels needs 1024 MiB of texture, above the budget of 512 MiB"},
        {"main composition", "[16384, 16384]", "", "", 0,
            "composition 'main' of 16384 x 16384 pixels needs 1024 MiB of texture, above the budget of 512 MiB"},
        {"settable budget", "[64, 48]", "{'name': 'pre', 'size': [1024, 1024], 'layers': []}", "", 2 << 20,
            "composition 'PREFIXpre' of 1024 x 1024 pixels needs 4 MiB of texture, above the budget of 2 MiB"},
    };
    for (const Case& c : cases) {
        // The separating comma is added for a non-empty text alone; a comma with nothing behind it
        // would not be valid JSON.
        const std::string comps = std::string(*c.comps != 0 ? ", " : "") + c.comps;
        const std::string main = "{'config_v': 3, 'type': 1, 'fps': 25, 'size': " + std::string(c.size)
            + ", 'duration': 50, 'main': 'main', 'comps': [{'name': 'main', 'layers': []}" + comps + "], 'assets': ["
            + c.assets + "]}";
        // The folder is named after the first two letters of the case, here su, so, ma and se. A
        // new case needs a different pair or it shares a folder with an old one.
        const std::string folder = writeTemplate(std::string("budget_") + c.name[0] + c.name[1], main);
        // The steps are written out here because the budget has to be set between reading the
        // config and building the context. Both run inside one capture, so the log covers the
        // whole load.
        nqtest::LoadedTemplate t;
        t.log = nqtest::captureLog([&] {
            t.config = std::make_unique<Config>(folder, false);
            if (c.budget > 0) {
                t.config->getSettings()->setTextureBudget(c.budget);
            }
            t.context = std::make_unique<RenderContext>(t.config.get(), false, 0, -1);
        });
        // The prefix is known once the config exists, so the expected text is completed here. A
        // message without the word PREFIX is compared as it stands.
        std::string message = c.message;
        const size_t at = message.find("PREFIX");
        if (at != std::string::npos) {
            message.replace(at, 6, t.config->prefix());
        }
        EXPECT_FALSE(t.context->isValid()) << c.name;
        EXPECT_NE(t.log.find(message), std::string::npos) << c.name << ": " << t.log;
        // Besides the line about the single texture there must be one saying that the whole
        // template was refused, which sets this apart from capping a side or skipping a record.
        EXPECT_NE(t.log.find("jx2 template refused: above its texture budget"), std::string::npos) << c.name;
    }
}

TEST(JX2TemplateConstructorTest, ANegativeDurationIsAFailedLoad)
{
    // The negative count is placed once at the top level and once in the main composition, with a
    // valid 50 in the other spot. Either one alone has to invalidate the config.
    for (const std::string where : {"top", "main"}) {
        const std::string main = "{'config_v': 3, 'type': 1, 'fps': 25, 'size': [64, 48], 'duration': "
            + std::string(where == "top" ? "-50" : "50") + ", 'main': 'main', 'comps': [{'name': 'main', 'duration': "
            + std::string(where == "main" ? "-50" : "50") + ", 'layers': []}], 'assets': []}";
        nqtest::LoadedTemplate t = nqtest::loadTemplate(writeTemplate("negative_" + where, main));
        EXPECT_FALSE(t.config->isValid()) << where;
        EXPECT_FALSE(t.context->isValid()) << where;
        // The context can still be built from the invalid config, and it must report 0 frames
        // instead of passing on the -50.
        EXPECT_EQ(t.context->durationFrame(), 0) << where;
        EXPECT_NE(t.log.find("Template invalid: duration -50"), std::string::npos) << where << ": " << t.log;
    }
}

// Below the top level a negative frame count refuses only its composition.
TEST(JX2TemplateConstructorTest, ANegativeDurationOfAnInnerCompositionSkipsIt)
{
    // The record sits between two good ones: main must still load, and "ok" behind it must still
    // be built with its 10 frames, while the layer inside "pre" goes with its composition.
    nqtest::LoadedTemplate t = nqtest::loadTemplate(writeTemplate("inner_negative",
        normalTemplate("{'name': 'main', 'duration': 50, 'layers': []},"
                       "{'name': 'pre', 'duration': -10, 'layers': [{'l': 2, 'f': 3}]},"
                       "{'name': 'ok', 'duration': 10, 'layers': []}")));
    ASSERT_TRUE(t.context->isValid()) << t.log;
    EXPECT_EQ(t.context->comp(t.prefix + "pre"), nullptr);
    ASSERT_NE(t.context->comp(t.prefix + "ok"), nullptr);
    EXPECT_EQ(t.context->comp(t.prefix + "ok")->durationFrame(), 10);
    EXPECT_NE(t.log.find("composition '" + t.prefix + "pre': duration -10 is negative: this record is skipped"),
        std::string::npos)
        << t.log;
}

TEST(JX2TemplateConstructorTest, MediaFilesStayInTheAssetFolder)
{
    // The template text is passed in directly, and the jx.json in the folder is just an empty
    // object. MediaFiles works out paths without needing the files, since none of the media named
    // below is created.
    Config config(q(normalTemplate("{'name': 'main'}")), writeTemplate("media", "{}"), ConfigTypeJX2);
    const std::string assets = config.assetFolder();
    // The first four members are the input and the last two the expected result.
    struct Case {
        const char* name;
        int num;
        std::vector<std::string> preset;
        std::string replacement;
        std::vector<std::string> files;
        bool sequence;
    };
    // The frame number goes before the extension, so img.png with three frames gives img_0.png to
    // img_2.png, and at the end when there is no extension. A preset list wins over both
    // replacement and name, and with a count of 1 its first entry is used. A replacement wins over
    // the name and may be an absolute path. A name or preset that leads out of the asset folder
    // gives an empty list, even if another preset is fine, and so does a count of 1000000.
    const Case cases[] = {
        {"photo.jpg", 1, {}, "", {assets + "photo.jpg"}, false},
        {"img.png", 3, {}, "", {assets + "img_0.png", assets + "img_1.png", assets + "img_2.png"}, true},
        {"img", 2, {}, "", {assets + "img_0", assets + "img_1"}, true},
        {"photo.jpg", 1, {"p/a.mp4", "p/b.mp4"}, "/user/file.mp4", {assets + "p/a.mp4"}, false},
        {"photo.jpg", 2, {"p/a.png", "p/b.png"}, "", {assets + "p/a.png", assets + "p/b.png"}, true},
        {"photo.jpg", 1, {}, "/user/file.mp4", {"/user/file.mp4"}, false},
        {"../../etc/passwd", 1, {}, "", {}, false},
        {"photo.jpg", 1, {"/home/u/.ssh/id_rsa"}, "", {}, false},
        {"a.png", 2, {"ok.png", "../x.png"}, "", {}, true},
        {"../img.png", 3, {}, "", {}, true},
        {"big.png", 1000000, {}, "", {}, false},
    };
    for (const Case& c : cases) {
        TemplateAsset asset;
        asset.key = "k";
        asset.type = TemplateAsset::kMedia;
        asset.name = c.name;
        asset.num = c.num;
        asset.preset = c.preset;
        // The flag is an output argument of MediaFiles. It starts as false in each round, so a
        // result from the previous case cannot carry over.
        bool sequence = false;
        std::vector<std::string> files;
        nqtest::captureLog(
            [&] { files = JX2_TemplateConstructor::MediaFiles(config, asset, c.replacement, sequence); });
        EXPECT_EQ(files, c.files) << c.name << " " << c.num;
        // With no files there is nothing the flag could describe, so its value is left unchecked
        // and the 'sequence' column of those cases has no effect.
        if (!c.files.empty()) {
            EXPECT_EQ(sequence, c.sequence) << c.name << " " << c.num;
        }
    }
}

TEST(JX2TemplateConstructorTest, UnreadableMainFileIsAFailedLoad)
{
    // The first constructor gets a good config and shows that the setup itself works. The failure
    // is then provoked by passing a null config, which must leave the constructor invalid and
    // write an error to the log instead of crashing.
    Config config(q(normalTemplate("{'name': 'main'}")), writeTemplate("text", "{}"), ConfigTypeJX2);
    RenderManager manager(&config, false, 0, -1);
    std::string log = nqtest::captureLog([&] {
        JX2_TemplateConstructor ok(&manager, &config, nullptr);
        EXPECT_TRUE(ok.valid());
        JX2_TemplateConstructor none(&manager, nullptr, nullptr);
        EXPECT_FALSE(none.valid());
    });
    EXPECT_NE(log.find("Error jx2 template constructor"), std::string::npos) << log;
}

} // namespace
