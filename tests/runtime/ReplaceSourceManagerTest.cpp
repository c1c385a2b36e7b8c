/*
 * Tests ReplaceSourceManager on a one-segment dynamic template and on a small player built by
 * hand. It is used in two ways: getReplacedLayers resolves the document held by the Config into
 * entries that replace then applies, while replace_s takes JSON text and finds its targets by
 * ui_key. The entries point to layers of the context, so they are good only while it lives, and
 * the tests read the result through those same layers. Stills and templates go to a folder of this
 * process, while drawn text images go to a private folder and live as long as a source shows them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "media/AVSource.h"
#include "runtime/CatchEditable.h"
#include "runtime/DynamicSegmentComp.h"
#include "runtime/RenderContext.h"
#include "runtime/ReplaceSourceManager.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "template/ProcessUtil.h"
#include "text/TextSourceProvider.h"
#include "text/UserTextData.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;

namespace {

// Each test runs in its own process, in parallel with the others: one folder per process.
const std::string kWork
    = std::string(NQ_TEST_WORK_DIR) + "/replace_source_manager_" + std::to_string(getpid()) + "/";

// Lets the JSON below be written with single quotes. Every apostrophe is turned, also in paths
// joined into the text, so none of them may contain one.
std::string q(std::string text)
{
    for (char& c : text) {
        c = c == '\'' ? '"' : c;
    }
    return text;
}

std::string image(const std::string& colour, const std::string& size)
{
    const std::string path = kWork + colour + "_" + size + ".png";
    // Colour and size are both in the name, so a picture that exists is the right one and ffmpeg
    // runs once for each pair.
    if (!std::filesystem::exists(path)) {
        std::filesystem::create_directories(kWork);
        // EXPECT is used because ASSERT would need a function that returns void. The path is
        // therefore returned even when ffmpeg failed.
        EXPECT_EQ(nqtest::runProgram("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi",
                                                   "-i", "color=c=" + colour + ":s=" + size, "-frames:v", "1", path})
                      .status,
            0);
    }
    return path;
}

// A dynamic template: one segment showing one slot through a layer keyed dimgCover, with a solid text stand-in
// keyed dtextCover.1 beside it; the main composition gets a keyed layer from the foreground.
std::string writeTemplate()
{
    // The grey asset is a solid colour that also carries a text description with an area of 16 x
    // 8.
    const std::string main
        = "{'config_v': 3, 'type': 2, 'fps': 25, 'size': [64, 64], 'duration': 50,"
          " 'sources': [{'name': 'slot', 'fps': 25, 'duration': 50, 'size': [64, 64], 'layers': []}],"
          " 'segments': [{'name': 'seg', 'fps': 25, 'duration': 50, 'size': [64, 64], 'layers': ["
          "  {'l': 0, 'f': 7, 'a': 1, 's': 'cslot', 'r': [0, 0, 2], 'ui_key': 'dimgCover'},"
          "  {'l': 0, 'f': 7, 'a': 2, 's': 'grey', 'r': [0, 0, 2], 'ui_key': 'dtextCover.1'}]}],"
          " 'assets': [{'key': 'grey', 'type': 4, 'name': '#808080', 'size': [64, 64],"
          "  'ui': {'type': 2, 'area': [0, 0, 16, 8], 'default': 'hi'}},"
          "  {'key': 'cslot', 'type': 3, 'name': 'slot', 'size': [64, 64]}]}";
    const std::string folder = kWork + "template/";
    // Each call starts from an empty folder, so nothing from a former test is left beside jx.json.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "jx.json") << q(main);
    return folder;
}

// Adds nothing to GLTest; it groups the tests under a name of their own.
class ReplaceSourceManagerTest : public nqtest::GLTest {};

TEST_F(ReplaceSourceManagerTest, SegmentEntriesResolveTheLayersOfTheirFile)
{
    const std::string photo = image("red", "16x16");
    Config config(writeTemplate(), false);
    // The entries come out in document order. The file without a path gives entry 0 and no
    // segment; the photo gives entries 1 and 2 and the first segment copy; the last file gives
    // entry 3 and the second copy. That makes four entries for two copies.
    ASSERT_TRUE(config.setReplaceableConfig(
        q("[{'main_file': '', 'replaces': [{'d_key': ''}]}, {'main_file': '" + photo
            + "', 'replaces': [{'type': 1, 'file': '" + image("blue", "16x16") + "'}, {'type': 3, 'd_key_prefix': 'x'}]},"
              " {'main_file': 'other.png', 'replaces': [{'type': 3}]}]"),
        false));
    RenderContext context(&config, false, 0, -1);
    ASSERT_TRUE(context.isValid());
    ReplaceSourceManager manager(&context);
    std::vector<ReplaceableData> entries;
    // Resolving already reports the entries that find nothing. They stay in the list with found
    // set to false, so the indices keep matching the document.
    const std::string log = nqtest::captureLog([&] { entries = manager.getReplacedLayers(); });
    ASSERT_EQ(entries.size(), 4u);
    // The keyed entry with an empty key finds nothing.
    EXPECT_FALSE(entries[0].found);
    EXPECT_NE(log.find("Can not find [d_key] or [d_key] is empty!"), std::string::npos) << log;
    // The first segment entry is construct result 0: dimgCover searched as dtextCover.1 in the segment copy.
    ASSERT_TRUE(entries[1].found);
    ASSERT_EQ(entries[1].layers.size(), 1u);
    EXPECT_EQ(entries[1].layers[0]->uiKey(), "dtextCover.1");
    EXPECT_EQ(entries[1].comps[0], context.usedSegments()[0]);
    EXPECT_EQ(entries[1].mainFile, photo);
    EXPECT_EQ(entries[1].assetData.type, 1);
    // Another prefix: xCover.2 does not exist.
    EXPECT_FALSE(entries[2].found);
    EXPECT_NE(log.find("Can not find replaceable layer on " + photo + "!"), std::string::npos) << log;
    // The second file has a copy of the segment of its own.
    ASSERT_TRUE(entries[3].found);
    EXPECT_EQ(entries[3].comps[0], context.usedSegments()[1]);

    // The list goes in whole, including the two entries without a target, which must not disturb
    // the others.
    manager.replace(entries);
    // Read through the layer, because the replacement changes what the layer shows and not the
    // entry.
    AVSource* shown = entries[1].layers[0]->attachedSource();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isValid());
    // The entry asks for no size or fitting, so the layer shows the file directly.
    EXPECT_EQ(shown->sourceType(), AVSourceTypeFile);
}

// A text entry draws the text image into the private folder and shows it on the slot's layers.
TEST_F(ReplaceSourceManagerTest, TextEntriesShowTheirImageFromThePrivateFolder)
{
    Config config(writeTemplate(), false);
    ASSERT_TRUE(config.setReplaceableConfig(q("[{'main_file': '" + image("red", "16x16")
                                                + "', 'replaces': [{'type': 2, 'text': 'new', 'fill': '#FF0000'}]}]"),
        false));
    RenderContext context(&config, false, 0, -1);
    ASSERT_TRUE(context.isValid());
    ReplaceSourceManager manager(&context);
    std::vector<ReplaceableData> entries = manager.getReplacedLayers();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_TRUE(entries[0].found);
    manager.replace(entries);
    // The same route as for media: the drawn text reaches the layer as a file source.
    AVSource* shown = entries[0].layers[0]->attachedSource();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->sourceType(), AVSourceTypeFile);
    const std::string path = shown->getFullFilePath(0);
    EXPECT_EQ(path.find(kWork), std::string::npos) << path;
    // Each call of newTextImagePath yields a new name, so only the folders can be compared.
    EXPECT_EQ(std::filesystem::path(path).parent_path(),
        std::filesystem::path(ReplaceSourceManager::newTextImagePath()).parent_path());
    // The file already exists, empty or not, once its name is handed out, so its presence proves
    // nothing; only the size shows that an image was written.
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    EXPECT_TRUE(shown->isValid());
}

// A text image is deleted when the last source showing it goes, not before: not with the manager that drew it,
// not while a copy of its source still shows it.
TEST_F(ReplaceSourceManagerTest, TextImagesGoWithTheLastSourceShowingThem)
{
    Config config(writeTemplate(), false);
    ASSERT_TRUE(config.setReplaceableConfig(q("[{'main_file': '" + image("red", "16x16")
                                                + "', 'replaces': [{'type': 2, 'text': 'new', 'fill': '#FF0000'}]}]"),
        false));
    // The first round removes the sources by hand and watches the file after each step; the second
    // leaves them to the end of the context.
    for (const bool removeSources : {true, false}) {
        std::string path;
        {
            // This block ends the context before the last check. The path is declared outside so
            // that it can still be tested then.
            RenderContext context(&config, false, 0, -1);
            ASSERT_TRUE(context.isValid());
            std::string key;
            {
                // The inner block ends the manager while the context lives on, which shows that
                // the file does not belong to the manager.
                ReplaceSourceManager manager(&context);
                std::vector<ReplaceableData> entries = manager.getReplacedLayers();
                ASSERT_EQ(entries.size(), 1u);
                manager.replace(entries);
                AVSource* shown = entries[0].layers[0]->attachedSource();
                ASSERT_NE(shown, nullptr);
                path = shown->getFullFilePath(0);
                key = shown->key();
            }
            ASSERT_FALSE(path.empty());
            EXPECT_TRUE(std::filesystem::exists(path)) << "still shown after the manager went";
            // The copy shows the same image file instead of a duplicate, so the file now has two
            // users.
            const std::string copy = context.duplicateSource(key);
            ASSERT_FALSE(copy.empty());
            if (removeSources) {
                context.removeSource(key, true);
                EXPECT_TRUE(std::filesystem::exists(path)) << "the copy still shows it";
                context.removeSource(copy, true);
                EXPECT_FALSE(std::filesystem::exists(path)) << "no source shows it any more";
            }
        }
        EXPECT_FALSE(std::filesystem::exists(path)) << "gone with the player";
    }
}

TEST_F(ReplaceSourceManagerTest, BadReplacementTextIsReported)
{
    Config config(writeTemplate(), false);
    ASSERT_TRUE(config.setReplaceableConfig(q("[{'main_file': '" + image("red", "16x16") + "'}]"), false));
    RenderContext context(&config, false, 0, -1);
    ASSERT_TRUE(context.isValid());
    ReplaceSourceManager manager(&context);
    // No text, an object that breaks off, a complete object where an array is expected, and an
    // array that breaks off.
    for (const char* text : {"", "{", "{}", "[1, 2"}) {
        // Starts as true, so the false expected below has to come from the call.
        bool done = true;
        const std::string log = nqtest::captureLog([&] { done = manager.replace_s(text); });
        EXPECT_FALSE(done) << text;
        EXPECT_NE(log.find("[ERROR]"), std::string::npos) << text << ": " << log;
    }
    // An empty array is a valid document with nothing to do, and so a success.
    EXPECT_TRUE(manager.replace_s("[]"));
    // Elements of the wrong kind are passed over one by one: a source_type that is text, an
    // element that is no object, an unknown source_type. They do not fail the document as a whole.
    EXPECT_TRUE(manager.replace_s(q("[{'source_type': 'x'}, 3, {'source_type': 9}]")));
}

TEST_F(ReplaceSourceManagerTest, SizesFromReplacementTextAreCapped)
{
    Config config(writeTemplate(), false);
    ASSERT_TRUE(config.setReplaceableConfig(q("[{'main_file': '" + image("red", "16x16") + "'}]"), false));
    RenderContext context(&config, false, 0, -1);
    ASSERT_TRUE(context.isValid());
    ReplaceSourceManager manager(&context);
    RenderAVLayer* cover = nullptr;
    for (RenderLayer* layer : context.usedSegments()[0]->layers()) {
        cover = layer->uiKey() == "dtextCover.1" ? dynamic_cast<RenderAVLayer*>(layer) : cover;
    }
    ASSERT_NE(cover, nullptr);
    AVSource* before = cover->attachedSource();
    // One side at a time breaks the rule: far too wide, too high, zero, and negative.
    for (const char* size : {"[2000000000, 5]", "[5, 100000]", "[0, 5]", "[-4, 5]"}) {
        const std::string log = nqtest::captureLog([&] {
            manager.replace_s(q("[{'source_type': 0, 'main_file': '" + image("blue", "8x8")
                + "', 'ui_key': 'dtextCover.1', 'attr': {'size': " + size + "}}]"));
        });
        EXPECT_NE(log.find("Replacement size"), std::string::npos) << size << ": " << log;
        // A refused size leaves the layer with the source it had, not with an unfitted file.
        EXPECT_EQ(cover->attachedSource(), before) << size;
    }
    // The factory checks its sizes as well, so a direct call cannot get round the limit; kMaxSize
    // itself is the largest size allowed.
    EXPECT_EQ(manager.createCompToCrop(0, 10, before, ReplaceSourceManager::MediaAdaptFill), nullptr);
    EXPECT_EQ(manager.createCompToCrop(10, ReplaceSourceManager::kMaxSize + 1, before, ReplaceSourceManager::MediaAdaptFit),
        nullptr);

    // A size within the limits fits the file into a composition of that size.
    manager.replace_s(q("[{'source_type': 0, 'main_file': '" + image("blue", "8x8")
        + "', 'ui_key': 'dtextCover.1', 'attr': {'size': [32, 16], 'adapt_type': 1}}]"));
    AVSource* after = cover->attachedSource();
    ASSERT_NE(after, nullptr);
    ASSERT_NE(after->sourceComp(), nullptr);
    EXPECT_EQ(after->sourceComp()->compWidth(false), 32);
    // From 8 x 8 to 32 x 16 the ratios are 4 and 2, and fitting takes 2 so that nothing is cut.
    // The numbering differs from ReplaceSourceManager2, where adapt_type 1 fills.
    EXPECT_EQ(after->sourceComp()->layers().at(0)->scale().x, 2.0f) << "fit: the smaller ratio";
}

TEST_F(ReplaceSourceManagerTest, FittingCompositionsScaleByTheirAdaptType)
{
    Config config(writeTemplate(), false);
    ASSERT_TRUE(config.setReplaceableConfig(q("[{'main_file': '" + image("red", "192x108") + "'}]"), false));
    RenderContext context(&config, false, 0, -1);
    ASSERT_TRUE(context.isValid());
    AVSource* wide = context.dynamicConstructResult(0)->layers[0]->attachedSource();
    ASSERT_NE(wide, nullptr);
    AVSource* media = nullptr;
    for (const auto& entry : context.allSources()) {
        // The template works with 64 x 64 throughout, so the width of 192 singles out the source
        // of the still.
        media = entry.second->width(nullptr) == 192 ? entry.second : media;
    }
    ASSERT_NE(media, nullptr);
    ReplaceSourceManager manager(&context);
    struct Case {
        ReplaceSourceManager::MediaAdaptType adapt;
        float sx;
        float sy;
    };
    // From 192 x 108 to 108 x 192 the ratios are 108/192 = 0.5625 across and 192/108 = 1.7778
    // down. Fitting uses the smaller for both axes, filling the larger, and stretching gives each
    // axis its own. The value 3, cast into the enum, behaves like filling.
    for (const Case& c : {Case{ReplaceSourceManager::MediaAdaptFit, 0.5625f, 0.5625f},
             Case{ReplaceSourceManager::MediaAdaptFill, 1.7778f, 1.7778f},
             Case{static_cast<ReplaceSourceManager::MediaAdaptType>(3), 1.7778f, 1.7778f},
             Case{ReplaceSourceManager::MediaAdaptStretch, 0.5625f, 1.7778f}}) {
        RenderComp* crop = manager.createCompToCrop(108, 192, media, c.adapt);
        ASSERT_NE(crop, nullptr);
        const Vec3T<float> scale = crop->layers().at(0)->scale();
        EXPECT_NEAR(scale.x, c.sx, 1e-3) << c.adapt;
        EXPECT_NEAR(scale.y, c.sy, 1e-3) << c.adapt;
        // The length is counted at the composition's own rate: one frame is enough for a still.
        EXPECT_EQ(crop->compDuration().convertFrameByFps(crop->compDuration().fps()), 1) << "an image lasts forever";
    }
}

TEST_F(ReplaceSourceManagerTest, TextImagesGoToAPrivateFolderUnderNewNames)
{
    // The call creates the file along with the name, so the name is taken at once and the next
    // call cannot return it again.
    const std::string a = ReplaceSourceManager::newTextImagePath();
    const std::string b = ReplaceSourceManager::newTextImagePath();
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(std::filesystem::exists(a));
    const std::filesystem::path folder = std::filesystem::path(a).parent_path();
    EXPECT_EQ(folder, std::filesystem::path(b).parent_path());
    // The word struct is needed because a function of the same name hides the type.
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // The mask drops the bits for the file type. What remains must be 0700: access for the owner
    // and for nobody else.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(std::filesystem::path(a).extension(), ".png");
    EXPECT_EQ(a.find(kWork), std::string::npos) << "never beside the template";
}

// A normal 64 x 64 player with a 32 x 32 grey layer keyed "photo" under a parent moved by (8, 4), and a text
// layer keyed "title" whose text box starts at (20, 10).
struct KeyedPlayer {
    // Declared before the context, which receives its address, and therefore destroyed after it.
    Config config{64, 64, 25.0, 50, "main", TemplateTypeNormal};
    std::unique_ptr<RenderContext> context;
    RenderAVLayer* parent = nullptr;
    RenderAVLayer* photo = nullptr;
    RenderAVLayer* title = nullptr;

    KeyedPlayer()
    {
        context = std::make_unique<RenderContext>(&config, false, 0, -1);
        // A fully transparent solid: this layer is there for its offset and draws nothing visible.
        parent = add(context->createSolidSource(ColorT<float>(0, 0, 0, 0), 64, 64, "parent", ""), "");
        parent->setLayerId("parent");
        parent->setPosition(Vec3T<float>(8, 4, 0));
        photo = add(context->createSolidSource(ColorT<float>(0.5f, 0.5f, 0.5f, 1), 32, 32, "grey", ""), "photo");
        // Both ids are set before the link is made, since layers are linked by id.
        photo->setLayerId("photo");
        photo->setLinkedLayerID("parent");
        auto provider = std::make_shared<TextSourceProvider>(nullptr, 25.0);
        provider->getTextBuilder().boxX = 20;
        provider->getTextBuilder().boxY = 10;
        // The source is keyed "headline" and its layer "title", so a test can tell a search among
        // sources from a search among layers.
        title = add(context->createTextSource(provider, "text", q("{'ui_key':'headline'}")), "title");
    }
    ~KeyedPlayer()
    {
        // The destructor body runs before the members go, so the context is still there to release
        // the layers. The child photo goes before the parent it is linked to.
        for (RenderAVLayer* layer : {title, photo, parent}) {
            context->removeLayer(layer);
            delete layer;
        }
    }
    RenderAVLayer* add(const std::string& key, const std::string& uiKey)
    {
        // The player owns the layers made here; its destructor removes and deletes them.
        auto* layer = new RenderAVLayer(context.get());
        context->addLayer(layer, false, LayerGroupContent);
        layer->setSourceID(key, true);
        layer->setUIKey(uiKey);
        // Lets the layer last for the whole composition.
        layer->setLayerDuration(context->compDuration());
        return layer;
    }
    // Where the layer's anchor lands in the main composition.
    static Vec2T<float> anchorAt(RenderAVLayer* layer)
    {
        // The local origin is the layer's anchor only while the anchor itself is zero, which is
        // why the test below checks that too.
        const Vec4T<float> p
            = layer->getWorldAETransformNoCollapse(layer->layerInPoint(), true).mult(Vec4T<float>(0, 0, 0, 1));
        return Vec2T<float>(p.x, p.y);
    }
};

TEST_F(ReplaceSourceManagerTest, ReplaceSPlacesLayersAtTheirPositions)
{
    const std::string blue = image("blue", "32x32");
    // For text the corner of the box has to land on the position, so the anchor goes to (100, 50)
    // - (20, 10) = (80, 40). With the short array [7] the missing y counts as 0, giving 7 - 20 =
    // -13 and 0 - 10 = -10. ui_key_mode 1 looks among the sources, and the layer showing the found
    // source is moved.
    const struct {
        const char* label;
        std::string entry;
        bool text;
        float x, y;
    } cases[] = {
        {"media by layer",
            "{'source_type': 0, 'main_file': '" + blue + "', 'ui_key': 'photo', 'attr': {'position_ali': [30, 40]}}",
            false, 30, 40},
        // The text box's corner lands on the position.
        {"text by layer",
            "{'source_type': 2, 'ui_key': 'title', 'power_text': {'text': 'a', 'position_ali': [100, 50]}}", true, 80,
            40},
        {"text by source",
            "{'source_type': 2, 'ui_key': 'headline', 'ui_key_mode': 1, 'power_text': {'position_ali': [7]}}", true,
            -13, -10},
    };
    for (const auto& c : cases) {
        // A new player for each case, so no layer starts from a position set before.
        KeyedPlayer player;
        ReplaceSourceManager manager(player.context.get());
        ASSERT_TRUE(manager.replace_s(q("[" + c.entry + "]"))) << c.label;
        RenderAVLayer* layer = c.text ? player.title : player.photo;
        const Vec2T<float> at = KeyedPlayer::anchorAt(layer);
        EXPECT_NEAR(at.x, c.x, 1e-3) << c.label;
        EXPECT_NEAR(at.y, c.y, 1e-3) << c.label;
        EXPECT_EQ(layer->anchor().x, 0) << c.label;
        if (!c.text) {
            // The position is meant in the composition, so under a parent moved by 8 the layer
            // itself is set to 30 - 8 = 22.
            EXPECT_NEAR(layer->position().x, 22, 1e-3) << "under the parent's offset";
            ASSERT_NE(layer->attachedSource(), nullptr);
            EXPECT_EQ(layer->attachedSource()->sourceType(), AVSourceTypeFile) << c.label;
        }
    }
    // Without "position_ali" a layer keeps its place.
    KeyedPlayer player;
    ReplaceSourceManager(player.context.get())
        .replace_s(q("[{'source_type': 2, 'ui_key': 'title', 'power_text': {}}]"));
    // The title starts at x 0. If a missing position were taken as (0, 0), the box corner would be
    // moved there and the anchor would read -20.
    EXPECT_NEAR(KeyedPlayer::anchorAt(player.title).x, 0, 1e-3);
}

TEST_F(ReplaceSourceManagerTest, RenderManagerMakesItsHelpersOnFirstUse)
{
    KeyedPlayer player;
    ReplaceSourceManager* replacer = player.context->replaceSourceManager();
    ASSERT_NE(replacer, nullptr);
    // A second call gives the same object, so a pointer obtained earlier remains the current one.
    EXPECT_EQ(player.context->replaceSourceManager(), replacer);
    CatchEditable* queries = player.context->catchEditable();
    ASSERT_NE(queries, nullptr);
    EXPECT_EQ(player.context->catchEditable(), queries);
    // They work on this manager's tree.
    EXPECT_TRUE(replacer->replace_s(q("[{'source_type': 2, 'ui_key': 'title', 'power_text': {'text': 'new'}}]")));
    // The entry names the layer key "title", yet the new content arrives in the source called
    // "text" that this layer shows.
    ASSERT_NE(player.context->source("text")->getUserTextData(), nullptr);
    EXPECT_EQ(player.context->source("text")->getUserTextData()->getContent(), "new");
}

} // namespace
