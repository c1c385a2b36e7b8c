/*
 * Writes template folders to disk, loads them through Config and RenderContext, and checks the
 * compositions, layers and sources that result, in some tests down to drawn pixels. A test first
 * builds its folder, then a Config on it, hands over user files if it has some, and creates the
 * RenderContext last, since that is when the template is built. Compositions and sources are
 * looked up under the config's prefix followed by their name or key. Tests that draw use the GL
 * fixture and release the returned pixel buffer with free. Each test uses folder names of its own
 * below the work directory, because writing a folder deletes the one that had its name.
 */
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../tree/DrawTestUtil.h"
#include "../ProcessUtil.h"
#include "../TemplateTestUtil.h"
#include "media/AVSource.h"
#include "properties/KeyframeData.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
#include "runtime/DynamicComp.h"
#include "runtime/DynamicEntranceComp.h"
#include "runtime/DynamicExitComp.h"
#include "runtime/DynamicSegmentComp.h"
#include "runtime/DynamicSourceComp.h"
#include "runtime/RenderContext.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "template/jx1/JX1_TemplateConstructor.h"
#include "text/TextAnimator.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"
#include "tree/RenderTextLayer.h"

using namespace NQVideoEngine::Core;
using nqtest::q;

namespace {

// A JX1 template folder written by the test: "config.json", data files and a blue PNG per asset file name.
std::string writeTemplate(const std::string& name, const std::string& main,
    const std::vector<std::pair<std::string, std::string>>& datas = {}, const std::vector<std::string>& images = {})
{
    // The path ends in a slash because callers append file names to it directly. The old folder is
    // removed first, so that files left by an earlier run cannot stand in for one the template
    // should be missing.
    const std::string folder = std::string(NQ_TEST_WORK_DIR) + "/jx1ctor_" + name + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "datas");
    std::filesystem::create_directories(folder + "assets");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a Config reads it. q is applied here, and callers pass single-quoted text.
    std::ofstream(folder + "config.json") << q(main);
    for (const auto& data : datas) {
        std::ofstream(folder + "datas/" + data.first) << q(data.second);
    }
    // Every asset image is the same 20 x 10 blue picture; tests tell files apart by name, not by
    // content.
    QImage image(20, 10, QImage::Format_RGBA8888);
    image.fill(Qt::blue);
    for (const std::string& file : images) {
        EXPECT_TRUE(image.save(QString::fromStdString(folder + "assets/" + file)));
    }
    return folder;
}

// The context is built on a raw pointer to the config. Members are destroyed in reverse order of
// declaration, so config has to stay declared before context to outlive it. Moving the struct is
// harmless, as the config object itself stays where it is on the heap.
struct Loaded {
    std::unique_ptr<Config> config;
    std::unique_ptr<RenderContext> context;
    std::string log;
    std::string prefix;
};

// The folder played, a dynamic template with the user files given.
Loaded load(const std::string& folder, const std::vector<std::string>& files = {})
{
    // The user files are set between the two constructions, because the context builds the
    // template from what the config holds at that moment. An empty list skips the call and leaves
    // the config as loaded.
    Loaded loaded;
    loaded.log = nqtest::captureLog([&] {
        loaded.config = std::make_unique<Config>(folder, false);
        if (!files.empty()) {
            loaded.config->setReplaceableFilePaths(files, false);
        }
        loaded.context = std::make_unique<RenderContext>(loaded.config.get(), false, 0, -1);
    });
    // Kept next to the context so that tests can form the lookup names without going back to the
    // config.
    loaded.prefix = loaded.config->prefix();
    return loaded;
}

// groupRange gives a begin and an end index into layers(), the end not included. Returning just
// this group keeps layers of other groups out of the counts and indexes in the tests.
std::vector<RenderLayer*> contentLayers(RenderComp& comp)
{
    const std::vector<int> range = comp.groupRange(LayerGroupContent);
    const std::vector<RenderLayer*> all = comp.layers();
    return std::vector<RenderLayer*>(all.begin() + range[0], all.begin() + range[1]);
}

// The comps and assets arguments are the inner texts of their arrays, without brackets. The
// version is a parameter because the treatment of a layer's collapse flag depends on it.
std::string normalTemplate(const std::string& version, const std::string& comps, const std::string& assets)
{
    return "{'config_v': 2, 'type': 1, 'fps': 25, 'size': [64, 48], 'duration': 50, 'main': 'main', 'version': '"
        + version + "', 'comps': [" + comps + "], 'assets': [" + assets + "]}";
}

// main: a photo, a nested composition over it, a solid, a text layer; "pre" (listed after main) holds an image
// sequence and has no fps and no size.
const std::string kComps
    = "{'name': 'main', 'fps': 25, 'duration': 50, 'size': [64, 48], 'layers': ["
      " {'type': 1, 'source': 'photo', 'ui_key': 'bottom', 'range': [0, 0, 50]},"
      " {'type': 1, 'source': 'cpre', 'ui_key': 'nested', 'range': [0, 0, 50]}, {'source': 'photo'},"
      " {'type': 1, 'source': 'red', 'ui_key': 'solid', 'range': [0, 0, 50]},"
      " {'type': 1, 'source': 'title', 'ui_key': 'text', 'range': [0, 0, 50]}]},"
      "{'name': 'pre', 'duration': 40, 'layers': [{'type': 1, 'source': 'frames', 'range': [0, 0, 40]}]}";
// 'frames' has two dots in its name, which shows that the sequence number goes before the last
// one: a.b.png becomes a.b_0.png. No layer shows 'orphan', and 'cpre' leads by its name to the
// composition "pre".
const std::string kAssets = "{'key': 'photo', 'type': 1, 'name': 'photo.png', 'size': [20, 10]},"
                            "{'key': 'cpre', 'type': 3, 'name': 'pre', 'size': [64, 48]},"
                            "{'key': 'red', 'type': 4, 'name': '#FFFF0000', 'size': [16, 8]},"
                            "{'key': 'frames', 'type': 1, 'name': 'a.b.png', 'num': 2, 'fps': 10},"
                            "{'key': 'title', 'type': 6, 'name': 'Title', 'text_anim': 'title.json'},"
                            "{'key': 'orphan', 'type': 6, 'name': 'orphan'}";
const std::string kTitle = "{'text_property': {'size': 30}, 'document': {'value': [{'index': 0, 'value': 'A'}]}}";

} // namespace

TEST(JX1TemplateConstructorTest, CompositionsLayersAndSourcesOfANormalTemplate)
{
    // The images written are the two numbered sequence files; a plain a.b.png does not exist, so
    // the sequence cannot load by falling back to it.
    const std::string folder = writeTemplate("normal", normalTemplate("1.4.0", kComps, kAssets),
        {{"title.json", kTitle}}, {"photo.png", "a.b_0.png", "a.b_1.png"});
    Loaded t = load(folder);
    ASSERT_TRUE(t.context->isValid()) << t.log;
    RenderContext& main = *t.context;
    EXPECT_EQ(main.compWidth(false), 64);
    // The order of this list is the stacking order, lowest first, and the tests below index into
    // it.
    const std::vector<RenderLayer*> layers = contentLayers(main);
    // "main" lists five layer elements, and {'source': 'photo'} is the one without a type.
    // Skipping it must not end the loop, since the solid and the text come after it.
    ASSERT_EQ(layers.size(), 4u) << "a layer without an integer type is skipped";
    EXPECT_EQ(layers[0]->uiKey(), "bottom") << "the first element stacks lowest";
    EXPECT_EQ(layers[1]->uiKey(), "nested");
    EXPECT_EQ(layers[2]->uiKey(), "solid");
    EXPECT_EQ(layers[3]->uiKey(), "text");

    RenderComp* pre = main.comp(t.prefix + "pre");
    ASSERT_NE(pre, nullptr) << "compositions live under their prefixed names";
    // "pre" names no fps in its own object, so the 25 has to come from the template.
    EXPECT_DOUBLE_EQ(pre->frameRate(), 25.0) << "without fps a composition takes the manager's";
    EXPECT_EQ(pre->durationFrame(), 40);
    EXPECT_EQ(pre->layerCount(), 1u) << "a composition without size still gets its layers";

    AVSource* photo = main.source(t.prefix + "photo");
    ASSERT_NE(photo, nullptr);
    EXPECT_TRUE(photo->isValid());
    EXPECT_EQ(photo->fileType(), AVFileTypeImage);
    AVSource* nested = main.source(t.prefix + "cpre");
    ASSERT_NE(nested, nullptr);
    // When "main" is built its nested layer refers to a composition that has not been read yet.
    // The source therefore has to be linked to "pre" whatever the order in the document.
    EXPECT_EQ(nested->sourceComp(), pre) << "a nested composition listed after its user is attached";
    // The layer and the table must hold the same source object, or a change made through one would
    // not reach the other.
    EXPECT_EQ(dynamic_cast<RenderAVLayer*>(layers[1])->layerSource(), nested);
    AVSource* red = main.source(t.prefix + "red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->sourceType(), AVSourceTypeSolid);
    EXPECT_EQ(red->width(nullptr), 16);
    AVSource* frames = main.source(t.prefix + "frames");
    ASSERT_NE(frames, nullptr);
    EXPECT_TRUE(frames->isValid()) << "a.b.png with num 2 reads a.b_0.png and a.b_1.png";
    EXPECT_EQ(frames->fileType(), AVFileTypeImageSequence);
    EXPECT_NE(main.source(t.prefix + "title"), nullptr);
    // Unlike a file or a solid, a text asset without a layer gets no source. 'title' above has a
    // layer and shows the other side.
    EXPECT_EQ(main.source(t.prefix + "orphan"), nullptr) << "a text asset needs its text layer";

    // Runs a second constructor over a context that is already filled. "pre" is in the table by
    // then, so it must not be counted as created again, and the composition the layers already use
    // stays in place.
    JX1_TemplateConstructor again(&main, t.config.get(), nullptr);
    EXPECT_EQ(again.createdComps().count(t.prefix + "pre"), 0u) << "the table keeps the first composition";
}

using JX1TemplateConstructorGLTest = nqtest::GLTest;

// The solid's colour is written alpha first: '#FFFF0000' has to come out as opaque red, so the
// centre pixel is checked for high red and alpha and low green and blue.
TEST_F(JX1TemplateConstructorGLTest, AFrameRenders)
{
    const std::string comps = "{'name': 'main', 'fps': 25, 'duration': 50, 'size': [64, 48], 'layers': ["
                              " {'type': 1, 'source': 'red', 'range': [0, 0, 50]}]}";
    const std::string folder = writeTemplate(
        "frame", normalTemplate("1.4.0", comps, "{'key': 'red', 'type': 4, 'name': '#FFFF0000', 'size': [64, 48]}"));
    Loaded t = load(folder);
    ASSERT_TRUE(t.context->isValid()) << t.log;
    // Frame 10 at 25 fps is 0.4 s, well inside the layer's 50 frames.
    t.context->setCurrentCompTime(TimeUnit(10ll, 25.0));
    int width = 0;
    int height = 0;
    unsigned char* pixels = nullptr;
    nqtest::captureLog([&] { pixels = t.context->drawToMemory(width, height, true); });
    ASSERT_NE(pixels, nullptr);
    // The size is asserted before the buffer is indexed, as the offset below is computed from
    // width.
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 48);
    // Four bytes per pixel: row 24 and column 32 of a 64 wide picture give (24 * 64 + 32) * 4 =
    // 6272.
    const unsigned char* centre = pixels + (24 * width + 32) * 4;
    EXPECT_GT(centre[0], 240);
    EXPECT_LT(centre[1], 15);
    EXPECT_LT(centre[2], 15);
    EXPECT_GT(centre[3], 240);
    // The buffer belongs to the caller after drawToMemory and is released with free, not delete.
    free(pixels);
}

TEST(JX1TemplateConstructorTest, VersionsBelow140DropTheCollapseFlagOfFileLayers)
{
    // 0x20001: a footage layer with the collapse bit, showing a file that is not replaceable.
    const std::string comps = "{'name': 'main', 'fps': 25, 'duration': 50, 'size': [64, 48], 'layers': ["
                              " {'type': 131073, 'source': 'photo', 'range': [0, 0, 50]}]}";
    // There is no 'ui' object here, which is what makes the file not replaceable.
    const std::string assets = "{'key': 'photo', 'type': 1, 'name': 'photo.png', 'size': [20, 10]}";
    // The pair holds the version and whether the flag survives. 1.3.9 and 1.4.0 stand on either
    // side of the limit, and 1.4.0 itself already keeps the flag.
    for (const auto& version :
        {std::make_pair(std::string("1.3.9"), false), std::make_pair(std::string("1.4.0"), true)}) {
        // The version is part of the folder name, so the two rounds do not overwrite each other.
        const std::string folder = writeTemplate(
            "collapse" + version.first, normalTemplate(version.first, comps, assets), {}, {"photo.png"});
        Loaded t = load(folder);
        ASSERT_TRUE(t.context->isValid()) << t.log;
        const std::vector<RenderLayer*> layers = contentLayers(*t.context);
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_EQ(layers[0]->isCollapse(), version.second) << version.first;
    }
}

TEST(JX1TemplateConstructorTest, AFileSetForTheAssetWinsOverTheReplacementList)
{
    const std::string comps = "{'name': 'main', 'fps': 25, 'duration': 50, 'size': [64, 48], 'layers': ["
                              " {'type': 1, 'source': 'photo', 'ui_key': 'photo', 'range': [0, 0, 50]}]}";
    const std::string assets
        = "{'key': 'photo', 'ui_key': 'photo', 'type': 1, 'name': 'photo.png', 'size': [20, 10], 'ui': {'type': 1}}";
    // Three candidates exist on disk: the template's own photo.png, one for the replacement list
    // and one set for the asset. Since all are present, the outcome depends on precedence and not
    // on a missing file.
    const std::string folder
        = writeTemplate("assigned", normalTemplate("1.4.0", comps, assets), {}, {"photo.png", "listed.png", "set.png"});
    std::unique_ptr<Config> config;
    nqtest::captureLog([&] { config = std::make_unique<Config>(folder, false); });
    // Has to hold before the next lines, which take the prefix from the config.
    ASSERT_TRUE(config->isValid());
    config->setReplaceableFilePaths({folder + "assets/listed.png"}, false);
    // The asset is addressed by its prefixed key, the same form the context uses for sources. Both
    // calls come before the context is created, because the files are chosen while it is built.
    config->setFileForAsset(config->prefix() + "photo", folder + "assets/set.png");
    std::unique_ptr<RenderContext> context;
    nqtest::captureLog([&] { context = std::make_unique<RenderContext>(config.get(), false, 0, -1); });
    ASSERT_TRUE(context->isValid());
    AVSource* source = context->source(config->prefix() + "photo");
    ASSERT_NE(source, nullptr);
    // Compares the end of the name by search, since the file may be held with its full path.
    EXPECT_NE(source->mainFile().find("set.png"), std::string::npos) << source->mainFile();
}

TEST(JX1TemplateConstructorTest, TemplateNamesStayInsideTheAssetFolder)
{
    const std::string comps = "{'name': 'main', 'fps': 25, 'duration': 50, 'size': [64, 48], 'layers': ["
                              " {'type': 1, 'source': 'escape', 'range': [0, 0, 50]}]}";
    // One name climbs out of the folder with "..", the other is an absolute path. Neither may be
    // turned into a file source.
    const std::string assets = "{'key': 'escape', 'type': 1, 'name': '../../outside.png', 'size': [20, 10]},"
                               "{'key': 'absolute', 'type': 1, 'name': '/etc/passwd', 'size': [20, 10]}";
    const std::string folder = writeTemplate("escape", normalTemplate("1.4.0", comps, assets));
    Loaded t = load(folder);
    // An asset without a usable file costs its source but not the template: the context stays
    // valid, and the log carries the reason.
    ASSERT_TRUE(t.context->isValid()) << t.log;
    EXPECT_EQ(t.context->source(t.prefix + "escape"), nullptr);
    EXPECT_EQ(t.context->source(t.prefix + "absolute"), nullptr);
    EXPECT_NE(t.log.find("no file to open"), std::string::npos) << t.log;
}

TEST(JX1TemplateConstructorTest, TextAssetsGetTheirDataAndAdaptOnlyWithoutUi)
{
    // "plain" has no "ui" object, "edit" has one; two layers show "plain".
    const std::string comps = "{'name': 'main', 'fps': 25, 'duration': 50, 'size': [64, 48], 'layers': ["
                              " {'type': 1, 'source': 'plain', 'ui_key': 'first', 'range': [0, 0, 50]},"
                              " {'type': 1, 'source': 'plain', 'ui_key': 'second', 'range': [0, 0, 50]},"
                              " {'type': 1, 'source': 'edit', 'ui_key': 'edit', 'range': [0, 0, 50]}]}";
    const std::string assets
        = "{'key': 'plain', 'type': 6, 'name': 'Plain', 'text_anim': 'text.json'},"
          "{'key': 'edit', 'type': 6, 'name': 'Edit', 'text_anim': 'text.json', 'ui': {'type': 3}}";
    // Two keyframes, at 0 and 25, so a change that reaches just the first document of a stream
    // would be noticed.
    const std::string data = "{'document': {'value': [{'index': 0, 'value': 'A'}, {'index': 25, 'value': 'B'}]}}";
    const std::string folder = writeTemplate("texts", normalTemplate("1.4.0", comps, assets), {{"text.json", data}});
    Loaded t = load(folder);
    ASSERT_TRUE(t.context->isValid()) << t.log;
    const std::vector<RenderLayer*> layers = contentLayers(*t.context);
    ASSERT_EQ(layers.size(), 3u);
    // Returns an empty map when the layer is no text layer, so the failure is reported and the
    // size assertion after the call ends the test instead of a null pointer being followed.
    const auto documents = [&](size_t index) {
        auto* text = dynamic_cast<RenderTextLayer*>(layers[index]);
        EXPECT_NE(text, nullptr);
        return text != nullptr ? text->provider()->documentStream()->keyframes() : KeyframeStream::KeyframeMap();
    };
    // Index 1 is the second layer that shows "plain". Checking this one makes sure that the text
    // data and the flags reach a later user of a shared asset too.
    const KeyframeStream::KeyframeMap plain = documents(1);
    ASSERT_EQ(plain.size(), 2u);
    for (const auto& key : plain) {
        // Without 'ui' the text is made adaptive and loses the standard line spacing, on both
        // keyframes.
        EXPECT_TRUE(key.second->value()->document()->adaptive) << key.first;
        EXPECT_FALSE(key.second->value()->document()->standardLineSpace) << key.first;
    }
    const KeyframeStream::KeyframeMap edit = documents(2);
    ASSERT_EQ(edit.size(), 2u);
    // "edit" reads the same data file as "plain", so the 'ui' object is the one difference that
    // can explain the other result.
    EXPECT_FALSE(edit.begin()->second->value()->document()->adaptive) << "with ui the flags stay as the data set them";
}

namespace {

// The picture at frame of a template folder; empty when nothing was drawn.
drawtest::Picture frameOf(const std::string& folder, long long frame, std::string& log)
{
    // Loads the folder anew for each picture, so nothing drawn before can influence it. The log is
    // filled before the first return, which lets a caller print why a picture is empty.
    Loaded t = load(folder);
    log = t.log;
    drawtest::Picture picture;
    if (!t.context->isValid()) {
        return picture;
    }
    t.context->setCurrentCompTime(TimeUnit(frame, 25.0));
    int width = 0;
    int height = 0;
    unsigned char* pixels = nullptr;
    log += nqtest::captureLog([&] { pixels = t.context->drawToMemory(width, height, true); });
    if (pixels == nullptr) {
        return picture;
    }
    // drawToMemory gives the top row first, a picture holds the bottom row first.
    picture.width = width;
    // rgba is still empty at this point; callers recognise a failed draw by that.
    picture.height = height;
    picture.rgba.resize(static_cast<size_t>(width) * height * 4);
    // Row y of the buffer goes to row height - 1 - y: with 48 rows, row 0 lands in row 47. The
    // casts come first in each product so that it is computed in the wide type and not in int.
    for (int y = 0; y < height; ++y) {
        std::copy(pixels + static_cast<size_t>(y) * width * 4, pixels + static_cast<size_t>(y + 1) * width * 4,
            picture.rgba.begin() + static_cast<std::ptrdiff_t>(height - 1 - y) * width * 4);
    }
    // The rows have been copied by now, so the picture does not depend on the buffer.
    free(pixels);
    return picture;
}

} // namespace

// One composition written in both formats: a red solid under a nested composition (a green solid over half the
// frame and a blue image), a video that turns from yellow to magenta after one second, and a white text. Frames
// 0 and 25 match their goldens, and the JX2 form draws the same pixels.
TEST_F(JX1TemplateConstructorGLTest, TheSameCompositionRendersAsInJX2)
{
    // The layers are listed bottom to top: the red solid, the nested composition, the video, the
    // text. The green solid and the photo sit in "pre", so their colours reach the picture only
    // through the nested composition.
    const std::string jx1 = normalTemplate("1.4.0",
        "{'name': 'main', 'fps': 25, 'duration': 50, 'size': [64, 48], 'layers': ["
        " {'type': 1, 'source': 'red', 'range': [0, 0, 50]}, {'type': 4097, 'source': 'cpre', 'range': [0, 0, 50]},"
        " {'type': 1, 'source': 'clip', 'range': [0, 0, 50]}, {'type': 1, 'source': 'title', 'range': [0, 0, 50],"
        " 'transform': {'a': [0, 0], 'p': [8, 40]}}]},"
        "{'name': 'pre', 'fps': 25, 'duration': 50, 'size': [64, 48], 'layers': ["
        " {'type': 1, 'source': 'green', 'range': [0, 0, 50]}, {'type': 1, 'source': 'photo', 'range': [0, 0, 50]}]}",
        "{'key': 'red', 'type': 4, 'name': '#FFFF0000', 'size': [64, 48]},"
        "{'key': 'green', 'type': 4, 'name': '#FF00FF00', 'size': [32, 48]},"
        "{'key': 'photo', 'type': 1, 'name': 'photo.png', 'size': [20, 10]},"
        "{'key': 'clip', 'type': 1, 'name': 'clip.mp4', 'size': [16, 16]},"
        "{'key': 'title', 'type': 6, 'name': 'title', 'text_anim': 'title.json'},"
        "{'key': 'cpre', 'type': 3, 'name': 'pre', 'size': [64, 48]}");
    // The JX1 form keeps size, fill and text in a data file of its own; the JX2 document below
    // carries the same three values inside the text layer.
    const std::string title
        = "{'text_property': {'size': 16, 'fill': '#FFFFFFFF'}, 'document': {'value': [{'index': 0, 'value': 'T'}]}}";
    // Must stay equal in content to the JX1 text above: a position, size or range changed in one
    // form has to be changed in the other, or the pixel comparison fails. The position [8, 40]
    // appears here with a third component of 0, and the solids are written without alpha.
    const std::string jx2
        = "{'config_v': 3, 'type': 1, 'fps': 25, 'size': [64, 48], 'duration': 50, 'main': 'main', 'comps': ["
          " {'name': 'main', 'fps': 25, 'duration': 50, 'size': [64, 48], 'layers': ["
          "  {'l': 0, 'f': 3, 'a': 1, 's': 'red', 'r': [0, 0, 50]}, {'l': 0, 'f': 3, 'a': 2, 's': 'cpre', 'r': [0, 0, "
          "50]}, {'l': 0, 'f': 3, 'a': 5, 's': 'clip', 'r': [0, 0, 50]},"
          "  {'l': 3, 'f': 3, 'a': 6, 's': 'title', 'r': [0, 0, 50], 'ss': {'m': 'ADBE Text Layer', 'g': 1, 'gs': ["
          "   {'m': 'ADBE Transform Group', 'g': 1, 'gs': [{'m': 'ADBE Anchor Point', 'g': 0, 't': 1, 'v': [0, 0, 0]},"
          "    {'m': 'ADBE Position', 'g': 0, 't': 1, 'v': [8, 40, 0]}]},"
          "   {'m': 'ADBE Text Properties', 'g': 1, 'gs': [{'m': 'ADBE Text Document', 'g': 0, 't': 12,"
          "    'v': {'c': 'T', 's': 16, 'fi': '#FFFFFFFF'}}]}]}}]},"
          " {'name': 'pre', 'fps': 25, 'duration': 50, 'size': [64, 48], 'layers': ["
          "  {'l': 0, 'f': 3, 'a': 3, 's': 'green', 'r': [0, 0, 50]}, {'l': 0, 'f': 3, 'a': 4, 's': 'photo', 'r': [0, "
          "0, 50]}]}],"
          " 'assets': [{'key': 'red', 'type': 4, 'name': '#ff0000', 'size': [64, 48]},"
          "  {'key': 'green', 'type': 4, 'name': '#00ff00', 'size': [32, 48]},"
          "  {'key': 'photo', 'type': 1, 'name': 'photo.png', 'size': [20, 10]},"
          "  {'key': 'clip', 'type': 1, 'name': 'clip.mp4', 'size': [16, 16]},"
          "  {'key': 'title', 'type': 6, 'name': 'title', 'size': [64, 48]},"
          "  {'key': 'cpre', 'type': 3, 'name': 'pre', 'size': [64, 48]}]}";
    const std::string folder1 = writeTemplate("same_jx1", jx1, {{"title.json", title}}, {"photo.png"});
    // Two seconds of 16 x 16 video: yellow, then magenta from 1 s on.
    const nqtest::ProgramRun video = nqtest::runProgram("ffmpeg",
        {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
            "color=c=yellow:s=16x16:r=25:d=2,drawbox=c=magenta:t=fill:enable='gte(t,1)'", "-c:v", "mpeg4", "-q:v", "1",
            folder1 + "assets/clip.mp4"},
        true);
    // The clip is generated by the ffmpeg program, so the test needs it on the machine and stops
    // here with its output when the run fails. The file is written into the first folder, which
    // writeTemplate has already created.
    ASSERT_EQ(video.status, 0) << video.out;
    // Built by hand because writeTemplate writes the JX1 layout. The JX2 folder has its document
    // in jx.json and needs no data files.
    const std::string folder2 = std::string(NQ_TEST_WORK_DIR) + "/jx1ctor_same_jx2/";
    std::filesystem::remove_all(folder2);
    std::filesystem::create_directories(folder2 + "assets");
    std::ofstream(folder2 + "jx.json") << q(jx2);
    // Copies the very files of the first folder, so that a difference between the pictures cannot
    // come from a second encoding of the video.
    for (const char* file : {"photo.png", "clip.mp4"}) {
        std::filesystem::copy_file(folder1 + "assets/" + file, folder2 + "assets/" + file);
    }
    // Frame 25 at 25 fps is exactly 1 s, the first moment at which the clip is magenta; frame 0
    // shows it yellow.
    const struct {
        long long frame;
        const char* golden;
        int videoColour[3];
    } frames[] = {{0, "jx1_template_0.png", {255, 255, 0}}, {25, "jx1_template_25.png", {255, 0, 255}}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.golden);
        std::string log1;
        std::string log2;
        const drawtest::Picture a = frameOf(folder1, f.frame, log1);
        const drawtest::Picture b = frameOf(folder2, f.frame, log2);
        ASSERT_FALSE(a.rgba.empty()) << log1;
        // The loop below indexes both pictures with one counter, so their sizes have to match
        // first.
        ASSERT_EQ(a.rgba.size(), b.rgba.size()) << log2;
        EXPECT_TRUE(drawtest::matchesGolden(a, f.golden, 3));
        int worst = 0;
        // Keeps the largest difference over all bytes, alpha included. A single wrong pixel is
        // enough to fail, where an average would hide it.
        for (size_t i = 0; i < a.rgba.size(); ++i) {
            worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
        }
        // The small allowance covers rounding between the two forms, not a visible difference.
        EXPECT_LE(worst, 3) << "the JX2 form draws the same pixels";
        // Every source shows: red and green solids, the blue image, the video's colour of the moment, white text.
        const auto seen = [&](int r, int g, int bl) {
            // Walks pixel by pixel, four bytes at a time, and accepts a difference below 40 per
            // channel, which leaves room for video compression while the expected colours stay far
            // apart.
            for (size_t i = 0; i < a.rgba.size(); i += 4) {
                if (std::abs(a.rgba[i] - r) < 40 && std::abs(a.rgba[i + 1] - g) < 40
                    && std::abs(a.rgba[i + 2] - bl) < 40) {
                    return true;
                }
            }
            return false;
        };
        // Agreement between the two forms would also hold if both left out the same source.
        // Finding each colour in the first picture rules that out, and the second is within 3 of
        // it.
        EXPECT_TRUE(seen(255, 0, 0)) << "red";
        EXPECT_TRUE(seen(0, 255, 0)) << "green";
        EXPECT_TRUE(seen(0, 0, 255)) << "blue";
        EXPECT_TRUE(seen(f.videoColour[0], f.videoColour[1], f.videoColour[2])) << "video";
        EXPECT_TRUE(seen(255, 255, 255)) << "text";
    }
}

namespace {

// A dynamic template of 64 x 64 at 25 fps: a red entrance of 25 frames, one segment of 50 frames showing the
// slot composition "src" (where the user's file goes), a blue exit of 25 frames, a foreground, a background and a
// plain composition "other". The segment starts 5 frames late and beneath, the exit 3 frames late; the offsets
// entry of "other" names a composition that is not dynamic.
const std::string kDynamic
    = "{'config_v': 2, 'type': 2, 'fps': 25, 'size': [64, 64], 'expand': 1,"
      " 'offsets': {'seg': {'time': 5, 'style': 1}, 'out': 3, 'other': {'time': 7, 'style': 1}},"
      " 'sources': [{'name': 'src', 'size': [64, 64], 'duration': 50, 'layers': []}],"
      " 'others': [{'name': 'other', 'size': [64, 64], 'duration': 50, 'layers': []}],"
      " 'entrance': {'name': 'in', 'size': [64, 64], 'duration': 25, 'layers': ["
      "  {'type': 1, 'source': 'red', 'range': [0, 0, 25]}]},"
      " 'segments': [{'name': 'seg', 'size': [64, 64], 'duration': 50, 'layers': ["
      "  {'type': 4097, 'source': 'slot', 'range': [0, 0, 50]}]}],"
      " 'exit': {'name': 'out', 'size': [64, 64], 'duration': 25, 'layers': ["
      "  {'type': 1, 'source': 'blue', 'range': [0, 0, 25]}]},"
      " 'foreground': {'name': 'fg', 'size': [64, 64], 'duration': 50, 'layers': []},"
      " 'background': {'name': 'bg', 'size': [64, 64], 'duration': 50, 'layers': []},"
      " 'assets': [{'key': 'red', 'type': 4, 'name': '#FFFF0000', 'size': [64, 64]},"
      "  {'key': 'blue', 'type': 4, 'name': '#FF0000FF', 'size': [64, 64]},"
      "  {'key': 'slot', 'type': 3, 'name': 'src', 'size': [64, 64], 'ui': {'type': 1}}]}";

} // namespace

TEST_F(JX1TemplateConstructorGLTest, ADynamicTemplateIsBuiltFromItsPartsAndDrawnWithAFile)
{
    const std::string folder = writeTemplate("dynamic", kDynamic);
    // Yellow occurs nowhere in the template itself, so a yellow frame can only come from the
    // user's file.
    QImage image(64, 64, QImage::Format_RGBA8888);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(QString::fromStdString(folder + "user.png")));
    Loaded t = load(folder, {folder + "user.png"});
    ASSERT_TRUE(t.context->isValid()) << t.log;
    RenderContext* context = t.context.get();
    const std::string& p = t.prefix;

    // A comp found under the right name is not enough: the casts check that each part was created
    // as the class for its role.
    auto* source = dynamic_cast<DynamicSourceComp*>(context->comp(p + "src"));
    ASSERT_NE(source, nullptr) << "a source is a source composition";
    EXPECT_EQ(source->fillType(), 1) << "with the template's fill type";
    EXPECT_NE(dynamic_cast<DynamicEntranceComp*>(context->comp(p + "in")), nullptr);
    EXPECT_NE(dynamic_cast<DynamicExitComp*>(context->comp(p + "out")), nullptr);
    auto* segment = dynamic_cast<DynamicSegmentComp*>(context->comp(p + "seg"));
    ASSERT_NE(segment, nullptr);
    // The segment's offset is given as an object, {'time': 5, 'style': 1}, and both values have to
    // arrive.
    EXPECT_EQ(segment->entranceDuration(), 5);
    EXPECT_EQ(segment->getDynamicStyle(), 1);
    EXPECT_EQ(context->exitComp()->entranceDuration(), 3) << "an integer offset is the time alone";
    EXPECT_EQ(context->exitComp()->getDynamicStyle(), 0);
    // The entrance has no entry in 'offsets' and starts without a delay.
    EXPECT_EQ(context->entranceComp()->entranceDuration(), 0);
    auto* foreground = dynamic_cast<DynamicComp*>(context->comp(p + "fg"));
    auto* background = dynamic_cast<DynamicComp*>(context->comp(p + "bg"));
    ASSERT_TRUE(foreground && background);
    EXPECT_EQ(foreground->dynamicElement(), DynamicElementForeground);
    EXPECT_EQ(background->dynamicElement(), DynamicElementBackground);
    RenderComp* other = context->comp(p + "other");
    ASSERT_NE(other, nullptr);
    // The offsets entry for "other" asks for 7 frames and style 1, yet the composition has to stay
    // a plain one.
    EXPECT_FALSE(other->isDynamic()) << "others are plain compositions, which offsets do not reach";
    EXPECT_EQ(dynamic_cast<DynamicComp*>(other), nullptr);

    // The entrance over [0, 25), the segment with the file over [30, 80), the exit over [83, 108).
    EXPECT_EQ(context->durationFrame(), 108);
    // One frame from inside each part, away from the gaps: 50 is 20 frames into the segment and 95
    // is 12 frames into the exit.
    const struct {
        long long frame;
        int rgb[3];
    } frames[] = {{10, {255, 0, 0}}, {50, {255, 255, 0}}, {95, {0, 0, 255}}};
    // The frames are drawn from one context, moving its time forward, unlike frameOf, which loads
    // again for each picture.
    for (const auto& f : frames) {
        context->setCurrentCompTime(TimeUnit(f.frame, 25.0));
        int width = 0;
        int height = 0;
        unsigned char* pixels = nullptr;
        nqtest::captureLog([&] { pixels = context->drawToMemory(width, height, true); });
        ASSERT_NE(pixels, nullptr);
        // The centre of the 64 x 64 frame, (32 * 64 + 32) * 4 = 8320 bytes in. Each part fills the
        // whole frame, so one pixel is enough to tell them apart.
        const unsigned char* centre = pixels + (32 * width + 32) * 4;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(centre[i], f.rgb[i], 8) << "frame " << f.frame << " channel " << i;
        }
        // A new buffer is returned for each frame and has to be released in each round.
        free(pixels);
    }
}

// A dynamic template used to be checked against the texture budget only when drawn: it is refused at load like
// a normal one.
TEST(JX1TemplateConstructorTest, ADynamicTemplateAboveTheTextureBudgetIsRefusedAtLoad)
{
    // Both sizes run through the same steps, so the normal one shows that the template and its
    // file load, and the size alone decides the refusal.
    for (const char* size : {"[64, 64]", "[100000, 100000]"}) {
        std::string main = kDynamic;
        // Replaces the first match, which is the template's own size, as it stands before the
        // parts; those keep 64 x 64. The 16 is the length of the searched text "'size': [64, 64]",
        // so the two have to change together.
        main.replace(main.find("'size': [64, 64]"), 16, std::string("'size': ") + size);
        const std::string folder = writeTemplate("dynamic_budget", main, {}, {"user.png"});
        Loaded t = load(folder, {folder + "assets/user.png"});
        const bool huge = std::string(size) != "[64, 64]";
        // The config accepts the document at either size. The refusal comes when the context is
        // built, so a caller has to check the context as well.
        EXPECT_TRUE(t.config->isValid()) << size;
        EXPECT_EQ(t.context->isValid(), !huge) << size << t.log;
        // Compares the presence of the message with huge, so it has to appear for the large size
        // and must be absent for the normal one.
        EXPECT_EQ(t.log.find("jx1 template refused: above its texture budget") != std::string::npos, huge) << t.log;
    }
}
