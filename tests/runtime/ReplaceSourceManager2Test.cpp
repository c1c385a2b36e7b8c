/*
 * Drives ReplaceSourceManager2 on real templates and judges it by drawn pixels, by the sources and
 * compositions left in the context, and by the log. ffmpeg makes the stills and the clip while the
 * tests run. A typical case builds a Template, takes a manager over the keys its context holds at
 * that moment, calls replace with a JSON array, then draws one frame and probes it. Array entries
 * meet the template's replaceable assets by position, while entries nested under "replaces" look
 * up their target by key or through their user file's segment. The manager works through raw
 * pointers to the context and config, so it has to go before them. The table of fitting
 * compositions is shared by the whole process, so contexts alive at the same time affect each
 * other there.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/FileManager.h"
#include "gl/GLTexture.h"
#include "media/AVSource.h"
#include "runtime/DynamicSegmentComp.h"
#include "runtime/RenderContext.h"
#include "runtime/ReplaceSourceManager2.h"
#include "support/DrawnFrame.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "template/TemplateAsset.h"
#include "template/TemplateJson.h"
#include "template/jx2/JX2_TemplateConstructor.h"
#include "text/TextSourceProvider.h"
#include "text/UserTextData.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;
using nqtest::Rgba;

namespace {

::testing::AssertionResult near(const Rgba& got, const Rgba& want)
{
    // The 8 is the slack given to the shared comparison, so small shifts from scaling and colour
    // conversion do not fail a probe.
    return nqtest::near(got, want, 8);
}

const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kGreen{0, 255, 0, 255};
// What an uncovered spot of the cleared background reads as. It differs from the opaque black of
// the text picture only in alpha, so alpha has to be part of the comparison.
const Rgba kNone{0, 0, 0, 0};

std::string scratch(const std::string& name)
{
    // The process id keeps test processes that run side by side from writing to each other's
    // files. Within one process the same name gives the same path again.
    return std::string(NQ_TEST_WORK_DIR) + "/replace-" + std::to_string(getpid()) + "-" + name;
}

bool run(const std::string& command)
{
    // The command passes through the shell, which is why callers put output paths and filters in
    // single quotes. Zero means that the command ran and succeeded.
    return std::system(command.c_str()) == 0;
}

// A still of the given size: a red frame of the given width around a blue inside.
std::string borderedImage(int width, int height, int border)
{
    // The name holds the size but not the border, and ffmpeg runs with -y, so a second call with
    // the same size overwrites the first picture. The tests keep to one border for each size.
    const std::string out = scratch("bordered-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    char filter[160];
    // For a 40 x 40 still with border 4 the blue box is 32 x 32 at (4, 4), which leaves red in
    // pixels 0 to 3 and 36 to 39 on both axes.
    std::snprintf(filter, sizeof filter, "drawbox=x=%d:y=%d:w=%d:h=%d:color=blue:t=fill", border, border,
        width - 2 * border, height - 2 * border);
    const bool ok = run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=red:s="
        + std::to_string(width) + "x" + std::to_string(height) + " -vf '" + filter + "' -frames:v 1 '" + out + "'");
    // An empty path stands for a failed ffmpeg run; callers check for it before they use the
    // picture.
    return ok ? out : std::string();
}

std::string colourImage(const std::string& colour, int width, int height)
{
    // Only the colour is in the name, so two sizes of one colour would share a file.
    const std::string out = scratch("plain-" + colour + ".png");
    const bool ok = run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=" + colour + ":s="
        + std::to_string(width) + "x" + std::to_string(height) + " -frames:v 1 '" + out + "'");
    return ok ? out : std::string();
}

std::string shortVideo()
{
    // Two seconds at 10 fps give 20 frames, long enough for the clip range 0.5 to 1.5 used below.
    // The sides are even, as yuv420p with libx264 requires.
    const std::string out = scratch("clip.mp4");
    const bool ok = run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=blue:s=32x32:r=10:d=2 "
                        "-c:v libx264 -pix_fmt yuv420p '"
        + out + "'");
    return ok ? out : std::string();
}

// The replacement fixture: a 64 x 64 template at 10 fps with a placeholder "slot" (64 x 40, green, at the top),
// a text picture "title" (32 x 16, at x 16..48, y 44..60) and a silent placeholder "mute" (8 x 8).
struct Template {
    // The order of these members matters: they are destroyed from the last to the first, so the
    // context goes while the config it was given a pointer to still exists.
    std::unique_ptr<Config> config;
    std::unique_ptr<RenderContext> context;
    nqtest::DrawnFrame frame;

    explicit Template(const std::string& json = std::string())
    {
        // Registered before the config and the context are built, so that the loader is known by
        // the time the template is read. It runs again for every Template, so repeated
        // registration has to stay harmless.
        JX2_TemplateConstructor::RegisterLoader();
        config.reset(new Config(std::string(NQ_TEST_DATA_DIR) + "/templates/replace", false));
        // A transparent background lets a probe tell an uncovered spot, with alpha 0, from a black
        // picture.
        config->setBackgroundColor(ColorT<float>(0, 0, 0, 0));
        // Used by tests that let the context apply the document through handleConfigReplaceJson;
        // it has to be in the config before the context is built from it. The other tests leave it
        // empty and hand their JSON to a manager.
        if (!json.empty()) {
            config->setReplaceableConfig(json, false);
        }
        context.reset(new RenderContext(config.get(), false, 0, -1));
    }
    // A source of the template by its asset key.
    AVSource* source(const std::string& assetKey) const { return context->source(config->prefix() + assetKey); }
    // A snapshot of the source table. Sources that a test adds itself must exist before manager()
    // is called, or their keys are not in the list the manager receives.
    std::vector<std::string> keys() const
    {
        std::vector<std::string> out;
        for (const auto& entry : context->allSources()) {
            out.push_back(entry.first);
        }
        return out;
    }
    // The returned manager must not outlive this Template, whose context and config it points to.
    // With the default null painter the engine draws text pictures itself.
    std::unique_ptr<ReplaceSourceManager2> manager(ReplaceSourceManager2::TextPainter painter = nullptr)
    {
        return std::make_unique<ReplaceSourceManager2>(context.get(), keys(), config.get(), std::move(painter));
    }
    void draw()
    {
        // The integer argument counts frames, so this is frame 0 at the template's 10 fps. The
        // time is set before the frame is taken.
        context->setCurrentCompTime(TimeUnit(0LL, 10.0));
        // The pixels are kept, so at() can probe many points of one drawing. Changes made after
        // this call show only after another draw(). For a frame that is not 64 x 64, at() answers
        // -1 in all channels.
        frame = nqtest::DrawnFrame(*context);
    }
    // Row 0 is the top of the composition.
    Rgba at(int x, int y) const { return frame.hasSize(64, 64) ? frame.rgba(x, y) : Rgba{-1, -1, -1, -1}; }
};

// Builds an array with a single entry, which therefore meets the first replaceable asset, "slot".
// The attr text is inserted without quotes, so it has to be a complete JSON value, and the file
// name is not escaped.
std::string mediaEntry(const std::string& file, const std::string& attr)
{
    return "[{\"type\":1,\"main_file\":\"" + file + "\",\"attr\":" + attr + "}]";
}

} // namespace

// Baseline for the tests below: these are the colours that a failed or skipped replacement leaves
// on screen.
TEST_F(GLTest, TemplateShowsItsPlaceholdersBeforeReplacement)
{
    Template t;
    ASSERT_TRUE(t.context->isValid());
    ASSERT_NE(t.source("slot"), nullptr);
    t.draw();
    EXPECT_TRUE(near(t.at(2, 2), kGreen));
    // Row 38 is still inside the 40 rows of the placeholder, while row 42 lies in the gap above
    // the text picture, which starts at row 44.
    EXPECT_TRUE(near(t.at(32, 38), kGreen));
    EXPECT_TRUE(near(t.at(2, 42), kNone));
    EXPECT_TRUE(near(t.at(32, 52), Rgba{0, 0, 0, 255}));
}

// A 40 x 40 still with a 4-pixel red frame replaces the 64 x 40 placeholder.
TEST_F(GLTest, MediaIsFittedByFillFitStretchAndTransform)
{
    const std::string image = borderedImage(40, 40, 4);
    ASSERT_FALSE(image.empty());
    // The probes are chosen so that the modes cannot be confused. Filling takes the larger of
    // 64/40 = 1.6 and 40/40 = 1, so the picture spans y -12 to 52, its top frame is cut off, and
    // its side frame is 4 * 1.6 = 6.4 pixels wide. At (14, 20) this gives blue, whereas fitting
    // starts the picture at x 12 and still shows its red frame there. Stretching keeps the top
    // frame at y 0 to 4, so (32, 2) turns red where filling shows blue.
    const struct {
        const char* label;
        std::string attr;
        std::vector<std::pair<std::pair<int, int>, Rgba>> probes;
    } cases[] = {
        // Scale 1.6: covers 64 x 64 around (32, 20); the side frames show, top and bottom are cut.
        {"fill", "{\"adapt_type\":1}", {{{2, 20}, kRed}, {{32, 2}, kBlue}, {{32, 20}, kBlue}, {{14, 20}, kBlue}}},
        // Scale 1: 40 x 40 at x 12..52, nothing beside it.
        {"fit", "{\"adapt_type\":2}", {{{2, 20}, kNone}, {{32, 2}, kRed}, {{32, 20}, kBlue}, {{14, 20}, kRed}}},
        // 1.6 across, 1 down.
        {"stretch", "{\"adapt_type\":3}", {{{2, 20}, kRed}, {{32, 2}, kRed}, {{32, 20}, kBlue}, {{14, 20}, kBlue}}},
        // Half size at (10, 5): x 10..30, y 5..25 with a 2-pixel frame.
        {"transform", "{\"adapt_type\":4,\"transform\":[0.5,0,10,0,0.5,5]}",
            {{{2, 2}, kNone}, {{11, 15}, kRed}, {{20, 15}, kBlue}, {{40, 15}, kNone}}},
        // Any unknown adapt type fills.
        {"unknown type", "{\"adapt_type\":7}", {{{2, 20}, kRed}, {{32, 2}, kBlue}}},
    };
    for (const auto& c : cases) {
        // Every case gets a fresh context, so that it starts from the placeholder and not from the
        // replacement of the case before.
        Template t;
        auto manager = t.manager();
        manager->replace(mediaEntry(image, c.attr));
        // The 40 x 40 still does not match the 64 x 40 placeholder, so exactly one composition is
        // needed to fit it.
        ASSERT_EQ(manager->getNewComps().size(), 1u) << c.label;
        RenderComp* comp = t.context->comp(manager->getNewComps()[0]);
        ASSERT_NE(comp, nullptr) << c.label;
        // The composition takes the size of the placeholder, not of the still, so the layers that
        // show the slot need no change.
        EXPECT_EQ(comp->width(false), 64) << c.label;
        EXPECT_EQ(comp->height(false), 40) << c.label;
        // The table is looked up by the prefixed key of the replaced source, not by the key of the
        // new composition. Entries of earlier cases went with their contexts, so a hit here comes
        // from this replacement.
        EXPECT_TRUE(ReplaceSourceManager2::HasAdaptTempComp(t.config->prefix() + "slot")) << c.label;
        t.draw();
        for (const auto& probe : c.probes) {
            EXPECT_TRUE(near(t.at(probe.first.first, probe.first.second), probe.second))
                << c.label << " at " << probe.first.first << ", " << probe.first.second;
        }
        // The untouched text picture below still shows.
        EXPECT_TRUE(near(t.at(32, 52), Rgba{0, 0, 0, 255})) << c.label;
    }
}

// When the still already has the placeholder's size, the file goes straight into the slot's
// source, with neither a fitting composition nor an extra media source.
TEST_F(GLTest, MediaOfTheTargetSizeNeedsNoFittingComposition)
{
    const std::string image = borderedImage(64, 40, 4);
    ASSERT_FALSE(image.empty());
    Template t;
    auto manager = t.manager();
    manager->replace(mediaEntry(image, "{\"adapt_type\":1}"));
    EXPECT_TRUE(manager->getNewComps().empty());
    EXPECT_TRUE(manager->getNewSources().empty());
    // Looked up after the replacement, since the object behind the key may have changed.
    AVSource* source = t.source("slot");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->sourceComp(), nullptr);
    EXPECT_EQ(source->mainFile(), image);
    t.draw();
    // Nothing is scaled here, so the red frame keeps its 4 pixels and x 1 lies inside it.
    EXPECT_TRUE(near(t.at(1, 20), kRed));
    EXPECT_TRUE(near(t.at(32, 20), kBlue));
}

// Each fitted replacement creates a composition and a media source. Without removal of the earlier
// pair, every further replacement would leave two more objects in the context.
TEST_F(GLTest, ReplacingAgainRemovesThePreviousFittingCompositionAndMedia)
{
    const std::string first = borderedImage(40, 40, 4);
    const std::string second = borderedImage(20, 20, 2);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    Template t;
    auto manager = t.manager();
    manager->replace(mediaEntry(first, "{\"adapt_type\":2}"));
    ASSERT_EQ(manager->getNewComps().size(), 1u);
    ASSERT_EQ(manager->getNewSources().size(), 1u);
    // The keys are copied because they are used again after the second replacement, when the
    // objects they name should be gone.
    const std::string oldComp = manager->getNewComps()[0];
    const std::string oldMedia = manager->getNewSources()[0];
    ASSERT_NE(t.context->comp(oldComp), nullptr);
    AVSource* media = t.context->source(oldMedia);
    ASSERT_NE(media, nullptr);
    // The layer inside the fitting composition is the media's one user, so the media is free to go
    // together with that composition.
    EXPECT_EQ(media->passesUseThisSource().size(), 1u);
    // Taken with the first pair in place. An equal count after the second replacement shows that
    // one source went for each one that came.
    const size_t sources = t.context->allSources().size();

    manager->replace(mediaEntry(second, "{\"adapt_type\":1}"));
    // The list grows over the calls and keeps the names of removed compositions: index 0 still
    // names the old one, index 1 the current one. A name in this list is therefore no proof that
    // the composition exists.
    ASSERT_EQ(manager->getNewComps().size(), 2u);
    EXPECT_EQ(t.context->comp(oldComp), nullptr);
    EXPECT_EQ(t.context->source(oldMedia), nullptr);
    EXPECT_NE(t.context->comp(manager->getNewComps()[1]), nullptr);
    EXPECT_EQ(t.context->allSources().size(), sources);
    EXPECT_TRUE(ReplaceSourceManager2::HasAdaptTempComp(t.config->prefix() + "slot"));
    t.draw();
    // 20 x 20 filled into 64 x 40: scale 3.2, the side frames 6.4 pixels wide.
    EXPECT_TRUE(near(t.at(2, 20), kRed));
    EXPECT_TRUE(near(t.at(32, 20), kBlue));

    // Any render manager's destruction empties the process-wide table.
    Template other;
    // Only the second context goes here. The first is alive and still shows its fitting
    // composition, yet the count drops to 0, so a missing table entry does not prove that a
    // composition is gone.
    other.context.reset();
    EXPECT_EQ(ReplaceSourceManager2::AdaptTempCompCount(), 0u);
}

// Here the document travels inside the config, and the context applies it itself instead of a
// manager made by the test.
TEST_F(GLTest, MediaAttributesReachTheNewSource)
{
    const std::string video = shortVideo();
    ASSERT_FALSE(video.empty());
    const std::string attr = "{\"clip_start\":0.5,\"clip_end\":1.5,\"offset\":0.25,\"matting\":true}";
    Template t("[{\"type\":1,\"main_file\":\"" + video + "\",\"volume\":0.5,\"loop\":1,\"attr\":" + attr
        + "},{},{\"type\":1,\"main_file\":\"" + video + "\",\"volume\":0.8}]");
    // The entries go by position: the first reaches "slot", the empty object leaves "title" alone,
    // and the third reaches "mute".
    t.context->handleConfigReplaceJson(nullptr);
    AVSource* source = t.source("slot");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->mainFile(), video);
    EXPECT_FALSE(source->sizeFromConfig());
    // The description of the placeholder passes to the new source, so a later entry can still find
    // it by its ui_key.
    EXPECT_NE(source->getConfigJson().find("\"ui_key\""), std::string::npos);
    const JxReplaceableAssetInfo& info = source->sourceExtraAttribute();
    // This attr has no volume of its own, so the 0.5 of the entry applies. Clip range, offset and
    // matting come from attr.
    EXPECT_FLOAT_EQ(info.volume, 0.5f);
    EXPECT_EQ(info.loop, 1);
    EXPECT_DOUBLE_EQ(info.clipStart, 0.5);
    EXPECT_DOUBLE_EQ(info.clipEnd, 1.5);
    EXPECT_DOUBLE_EQ(info.startOffset, 0.25);
    EXPECT_TRUE(info.matting);
    // The placeholder without sound makes its media silent whatever the entry says.
    AVSource* mute = t.source("mute");
    ASSERT_NE(mute, nullptr);
    EXPECT_EQ(mute->mainFile(), video);
    EXPECT_FLOAT_EQ(mute->sourceExtraAttribute().volume, 0.0f);
    // The attribute's own volume wins over the entry's.
    Template u(mediaEntry(video, "{\"volume\":0.2}"));
    u.context->handleConfigReplaceJson(nullptr);
    EXPECT_FLOAT_EQ(u.source("slot")->sourceExtraAttribute().volume, 0.2f);
}

// A document can ask for any size, so a huge one has to be refused before a composition is made
// for it.
TEST_F(GLTest, SizesFromTheDocumentAreCapped)
{
    const std::string image = borderedImage(40, 40, 4);
    ASSERT_FALSE(image.empty());
    Template t;
    auto manager = t.manager();
    std::string log = nqtest::captureLog([&] {
        // Two oversized requests at once: 100000 x 100000 as the target in attr, and 1000000 x 20
        // as the custom size of the entry.
        manager->replace("[{\"type\":1,\"main_file\":\"" + image
            + "\",\"use_custom_size\":true,\"custom_width\":1000000,\"custom_height\":20,"
              "\"attr\":{\"adapt_type\":1,\"size\":[100000,100000]}}]");
    });
    EXPECT_NE(log.find("refused"), std::string::npos) << log;
    // The refused size falls back to the placeholder's own 64 x 40; the custom size does not apply.
    ASSERT_EQ(manager->getNewComps().size(), 1u);
    RenderComp* comp = t.context->comp(manager->getNewComps()[0]);
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->width(false), 64);
    EXPECT_EQ(comp->height(false), 40);
    AVSource* media = t.context->source(manager->getNewSources()[0]);
    ASSERT_NE(media, nullptr);
    // The media source keeps the 40 pixels of the file; neither request reached it.
    EXPECT_EQ(media->width(nullptr), 40);

    // The factory itself refuses sizes outside 1..8192.
    ReplaceSourceManager2::MediaAttr attr;
    // Filling is a valid mode, so the size is the one reason left for a refusal in the loop below.
    attr.adaptType = MediaAdaptTypeFill;
    // One pair for each way out of the range: above the upper limit, zero, and negative. The other
    // side is 10 each time and thus valid.
    for (const auto& size : std::vector<std::pair<int, int>>{{9000, 10}, {10, 0}, {-5, 10}}) {
        RenderComp* made = nullptr;
        log = nqtest::captureLog([&] {
            made = ReplaceSourceManager2::createCompToCrop(t.context.get(), size.first, size.second, media, attr, false);
        });
        EXPECT_EQ(made, nullptr) << size.first << " x " << size.second;
        EXPECT_NE(log.find("refused"), std::string::npos) << log;
    }
    // The size is valid this time, but with no adapt type there is nothing to fit, so the result
    // is null as well. A caller has to handle null for both reasons.
    EXPECT_EQ(ReplaceSourceManager2::createCompToCrop(t.context.get(), 64, 40, media, MediaAdaptTypeNone), nullptr);
}

// Sets two kinds of useless input apart: text that fails to parse as an array is logged and still
// runs the clean-up, while an empty text returns before it.
TEST_F(GLTest, MalformedDocumentsAreLoggedAndReplaceNothing)
{
    const std::string image = borderedImage(40, 40, 4);
    // Valid JSON that is not an array, an array that breaks off, and text that is no JSON at all
    // all end in the same message.
    for (const char* json : {"{\"type\":1}", "[{\"type\":1,", "not json"}) {
        Template t;
        // Kept to compare the object itself: the slot must not even be recreated with equal
        // content.
        AVSource* slot = t.source("slot");
        // A marked source nobody uses is cleared even when the document is refused.
        const std::string marked = t.context->createSolidSource(ColorT<float>(1, 0, 0, 1), 4, 4, "left-over", "");
        // The mark makes the source a candidate for the clean-up, and since no layer shows it, the
        // next run may delete it.
        t.context->source(marked)->setReplacementMark(true);
        auto manager = t.manager();
        const std::string log = nqtest::captureLog([&] { manager->replace(json); });
        EXPECT_NE(log.find("replace json parse error!"), std::string::npos) << json << ": " << log;
        EXPECT_EQ(t.source("slot"), slot) << json;
        EXPECT_EQ(t.context->source(marked), nullptr) << json;
        EXPECT_TRUE(manager->getNewComps().empty());
    }
    // An empty text does nothing at all.
    Template t;
    const std::string marked = t.context->createSolidSource(ColorT<float>(1, 0, 0, 1), 4, 4, "kept", "");
    t.context->source(marked)->setReplacementMark(true);
    // The manager lives for this statement only. The marked source is checked afterwards, so
    // neither the empty text nor the end of a manager clears it.
    t.manager()->replace("");
    EXPECT_NE(t.context->source(marked), nullptr);
}

TEST_F(GLTest, PreciseMediaEntriesFindSourcesByKeyAndLayersByUIKey)
{
    const std::string image = borderedImage(40, 40, 4);
    ASSERT_FALSE(image.empty());
    // Without key_mode the d_key is compared with the ui_key of sources; with key_mode 2 or 0 it
    // is compared with the keys of layers, as the two different messages show. A type given as
    // text does not count as type 1, so that entry changes nothing. A null log means that the
    // messages are not checked for that case.
    const struct {
        const char* label;
        std::string replaces;
        bool replaced;
        const char* log;
    } cases[] = {
        {"source ui_key", "{\"type\":1,\"d_key\":\"slot\",\"file\":\"" + image + "\",\"attr\":{\"adapt_type\":3}}", true,
            nullptr},
        {"layer ui key", "{\"type\":1,\"d_key\":\"slotLayer\",\"key_mode\":2,\"file\":\"" + image
                + "\",\"attr\":{\"adapt_type\":3}}",
            true, nullptr},
        {"unknown source", "{\"type\":1,\"d_key\":\"nothing\",\"file\":\"" + image + "\"}", false,
            "Can't find source with key 'nothing'!"},
        {"unknown layer", "{\"type\":1,\"d_key\":\"nothing\",\"key_mode\":0,\"file\":\"" + image + "\"}", false,
            "Can't find replaceable layer with key 'nothing'!"},
        {"missing file", "{\"type\":1,\"d_key\":\"slot\",\"file\":\"/no/such.png\"}", false,
            "file:/no/such.png is not exist!"},
        {"type as text", "{\"type\":\"1\",\"d_key\":\"slot\",\"file\":\"" + image + "\"}", false, nullptr},
    };
    for (const auto& c : cases) {
        // Carried by an entry that replaces nothing itself (a text entry past the last asset).
        Template t;
        auto manager = t.manager();
        // The three empty objects pass over slot, title and mute, so only the nested entry can
        // change the picture.
        const std::string log = nqtest::captureLog(
            [&] { manager->replace("[{},{},{},{\"type\":2,\"replaces\":[" + c.replaces + "]}]"); });
        if (c.log != nullptr) {
            EXPECT_NE(log.find(c.log), std::string::npos) << c.label << ": " << log;
        }
        t.draw();
        // Stretched: frame at both sides and the top.
        EXPECT_TRUE(near(t.at(2, 20), c.replaced ? kRed : kGreen)) << c.label;
        EXPECT_TRUE(near(t.at(32, 20), c.replaced ? kBlue : kGreen)) << c.label;
    }
}

TEST_F(GLTest, TextPicturesComeFromThePainterOrTheEngine)
{
    // The same 32 x 16 as the text picture, so it can be shown without fitting.
    const std::string yellow = colourImage("yellow", 32, 16);
    ASSERT_FALSE(yellow.empty());
    const std::string saved = scratch("painted.PNG");
    // Removes a leftover of an earlier process with the same id; otherwise the existence check at
    // the end could pass without any drawing.
    std::remove(saved.c_str());
    const struct {
        const char* label;
        bool painter;
        // What the painter answers: a path, and whether it has already drawn the picture there.
        // With false the engine draws the text and saves it under that path, here with an
        // upper-case extension.
        std::pair<std::string, bool> painted;
        Rgba shown;
    } cases[] = {
        {"painter draws", true, {yellow, true}, Rgba{255, 255, 0, 255}},
        // Red and blue differ, so that a swap of the two channels shows.
        {"engine draws for the painter", true, {saved, false}, Rgba{255, 128, 0, 255}},
        {"engine draws into a texture", false, {"", false}, Rgba{255, 128, 0, 255}},
    };
    for (const auto& c : cases) {
        Template t;
        std::vector<std::string> seen;
        ReplaceSourceManager2::TextPainter painter;
        if (c.painter) {
            painter = [&](const rapidjson::Value& description) {
                // Stored as text at once, because the description is changed after the painter
                // returns and a kept reference would show the later state.
                seen.push_back(TemplateJson::write(description));
                return c.painted;
            };
        }
        auto manager = t.manager(painter);
        // The empty object leaves the slot alone, which the green probe at the end of the loop
        // confirms. The fill #FF8000 is red 255, green 128, blue 0.
        manager->replace("[{},{\"type\":2,\"attr\":{\"text\":\"new\",\"fill\":\"#FF8000\"}}]");
        if (c.painter) {
            ASSERT_EQ(seen.size(), 1u) << c.label;
            // The painter sees the description before the replacement values are written in.
            EXPECT_NE(seen[0].find("\"default\":\"hi\""), std::string::npos) << seen[0];
        }
        AVSource* title = t.source("title");
        ASSERT_NE(title, nullptr) << c.label;
        // The mark hands the new picture to the clean-up of a later replacement, should no layer
        // show it by then.
        EXPECT_TRUE(title->replacementMark()) << c.label;
        EXPECT_NE(title->getConfigJson().find("\"ui_key\":\"title\""), std::string::npos) << c.label;
        t.draw();
        // Any answer from a painter ends in a file source, whoever drew the picture; without a
        // painter the text stays in a texture and no file is written.
        EXPECT_EQ(title->sourceType(), c.painter ? AVSourceTypeFile : AVSourceTypeTexture) << c.label;
        EXPECT_EQ(title->width(nullptr), 32) << c.label;
        EXPECT_EQ(title->height(nullptr), 16) << c.label;
        EXPECT_EQ(title->passesUseThisSource().size(), 1u) << c.label;
        EXPECT_TRUE(near(t.at(32, 52), c.shown)) << c.label;
        EXPECT_TRUE(near(t.at(2, 20), kGreen)) << c.label;
    }
    // Only the case in which the engine draws for the painter writes to this path.
    EXPECT_TRUE(FileManager::exist(saved));
}

TEST_F(GLTest, TextPicturesAreLimitedTo4096Pixels)
{
    // The size comes from the root "size", from "editSize", or from the last two numbers of
    // "area". 4096 itself is still drawn and 4097 on either side is not; an empty area or a "ui"
    // that is no object gives no picture either. A width of 0 in this table stands for such a
    // refusal.
    const struct {
        const char* description;
        int width;
        int height;
    } cases[] = {
        {"{\"size\":[300,100],\"ui\":{\"type\":2}}", 300, 100},
        {"{\"size\":[5000,100],\"ui\":{\"type\":2}}", 0, 0},
        {"{\"ui\":{\"type\":2,\"editSize\":[4096,4096]}}", 4096, 4096},
        {"{\"ui\":{\"type\":2,\"editSize\":[4097,10]}}", 0, 0},
        {"{\"ui\":{\"type\":2,\"area\":[0,0,10,4097]}}", 0, 0},
        {"{\"ui\":{\"type\":2,\"area\":[0,0,0,0]}}", 0, 0},
        {"{\"ui\":3}", 0, 0},
    };
    for (const auto& c : cases) {
        rapidjson::Document description;
        description.Parse(c.description);
        ReplaceSourceManager2::TextAttr attr;
        std::shared_ptr<ReplaceSourceManager2::TextImage> image
            = ReplaceSourceManager2::DrawTextImageData(description, attr);
        if (c.width == 0) {
            EXPECT_EQ(image, nullptr) << c.description;
            continue;
        }
        ASSERT_NE(image, nullptr) << c.description;
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
    }
    // The root size becomes the canvas and the text box.
    rapidjson::Document description;
    description.Parse("{\"size\":[300,100],\"ui\":{\"type\":2,\"fill\":\"#00FF00\"}}");
    rapidjson::Document attrJson;
    attrJson.Parse("{\"line_h_s\":true,\"text\":\"x\"}");
    ReplaceSourceManager2::TextAttr attr(attrJson);
    ASSERT_NE(ReplaceSourceManager2::DrawTextImageData(description, attr), nullptr);
    // The call writes into the description it is given, so it is compared after drawing. The root
    // size lands in "canvas" and in places 2 and 3 of "area"; places 0 and 1 were never set and
    // stay null. The long number is the float 1.2 widened to a double.
    EXPECT_EQ(TemplateJson::write(description["ui"]),
        "{\"type\":2,\"fill\":\"#00FF00\",\"canvas\":[300,100],\"area\":[null,null,300,100],\"default\":\"x\","
        "\"line_h_r\":1.2000000476837159}");

    // Through the manager: a 5000-pixel text is not drawn, and the next match still is.
    Template t;
    // Both sources share the ui_key "caption", so one entry matches both, and the refusal of one
    // must not end the search.
    t.context->createSolidSource(ColorT<float>(0, 0, 0, 1), 8, 8, "a-wide",
        "{\"ui_key\":\"caption\",\"size\":[5000,100],\"ui\":{\"type\":2}}");
    t.context->createSolidSource(ColorT<float>(0, 0, 0, 1), 8, 8, "b-small",
        "{\"ui_key\":\"caption\",\"size\":[30,10],\"ui\":{\"type\":2}}");
    // Shown, so that the unused-source clean-up keeps them.
    std::vector<std::unique_ptr<RenderAVLayer>> layers;
    for (const char* key : {"a-wide", "b-small"}) {
        layers.emplace_back(new RenderAVLayer(t.context.get()));
        layers.back()->setSourceID(key, true);
    }
    auto manager = t.manager();
    const std::string log = nqtest::captureLog([&] {
        manager->replace("[{},{},{},{\"type\":2,\"replaces\":[{\"type\":2,\"d_key\":\"caption\",\"attr\":{}}]}]");
    });
    EXPECT_NE(log.find("draw text failed!"), std::string::npos) << log;
    ASSERT_NE(t.context->source("a-wide"), nullptr);
    // A source whose text could not be drawn stays as it was, without a mark.
    EXPECT_FALSE(t.context->source("a-wide")->replacementMark());
    ASSERT_NE(t.context->source("b-small"), nullptr);
    EXPECT_TRUE(t.context->source("b-small")->replacementMark());
    // The width of 30 comes from the source's own description; the solid was created 8 pixels
    // wide.
    EXPECT_EQ(t.context->source("b-small")->width(nullptr), 30);
    for (auto& layer : layers) {
        // The layers let go of their sources while the context they point to still exists.
        layer->setSourceID("", true);
    }
}

TEST_F(GLTest, PowerTextReachesTheTextSource)
{
    Template t;
    auto provider = std::make_shared<TextSourceProvider>(nullptr, 10.0);
    // The source is called "live", but the entry below finds it by the ui_key "headline" from its
    // description.
    const std::string key = t.context->createTextSource(provider, "live", "{\"ui_key\":\"headline\"}");
    ASSERT_FALSE(key.empty());
    auto manager = t.manager();
    manager->replace("[{},{},{},{\"type\":2,\"replaces\":[{\"type\":3,\"d_key\":\"headline\",\"attr\":{\"text\":"
                     "\"Hello\",\"size\":30,\"fill\":\"#FF0000\",\"adapt\":true,\"enable\":false}}]}]");
    AVSource* source = t.context->source(key);
    ASSERT_NE(source, nullptr);
    UserTextData* data = source->getUserTextData();
    ASSERT_NE(data, nullptr);
    // The changed flags tell values set by the user from values left as they are: content and fill
    // are given and flagged, while the stroke is absent from attr and stays unflagged.
    EXPECT_TRUE(data->contentChanged());
    EXPECT_EQ(data->getContent(), "Hello");
    EXPECT_EQ(data->getFontSize(), 30);
    EXPECT_TRUE(data->fillColorChanged());
    EXPECT_FLOAT_EQ(data->getFillColor().r, 1.0f);
    EXPECT_EQ(data->adapt(), 1);
    EXPECT_FALSE(data->strokeColorChanged());
    // "enable" acts on the source itself, whereas the other attributes are stored in its user text
    // data.
    EXPECT_FALSE(source->enabled());
}

TEST_F(GLTest, ReplacedLayerIsPlacedAtAPositionUnderARotatedParent)
{
    Template t;
    // addLayer does not take ownership here: the test removes both layers and deletes them itself.
    auto* parent = new RenderAVLayer(t.context.get());
    auto* child = new RenderAVLayer(t.context.get());
    t.context->addLayer(parent, false, LayerGroupContent);
    t.context->addLayer(child, false, LayerGroupContent);
    parent->setTransform(Vec3T<float>(0, 0, 0), Vec3T<float>(20, 10, 0), Vec3T<float>(0, 0, 30), Vec3T<float>(2, 2, 1));
    child->setLayerId("child");
    parent->setLayerId("parent");
    // The link goes by layer id, so the parent needs its id before this call.
    ASSERT_TRUE(child->setLinkedLayerID("parent"));
    // The position is meant in the composition, not in the parent's space, so the parent's move,
    // turn and scale have to be undone for the child. Its rotation becomes -30 and its scale 1/2,
    // which cancels the parent's 30 and 2.
    ReplaceSourceManager2::placeLayerAt(child, 40, 30);
    const Mat4T<float> world = child->getWorldAETransformNoCollapse(child->layerInPoint(), true);
    const Vec4T<float> anchor = world.mult(Vec4T<float>(0, 0, 0, 1));
    EXPECT_NEAR(anchor.x, 40, 1e-3);
    EXPECT_NEAR(anchor.y, 30, 1e-3);
    EXPECT_NEAR(child->rotation().z, -30, 1e-3);
    EXPECT_NEAR(child->scale().x, 0.5, 1e-4);
    // Both layers leave the context before they are deleted, so it keeps no pointer to freed
    // memory; the child goes before the parent it is linked to.
    t.context->removeLayer(child);
    t.context->removeLayer(parent);
    delete child;
    delete parent;
}

namespace {

// A dynamic template of 64 x 64 at 25 fps: one 2-second segment whose slot layer is keyed dimgCover, under a grey
// stand-in keyed dtextCover.1 that slot entries replace.
std::string writeDynamicTemplate()
{
    // Durations count frames: 50 at 25 fps are the 2 seconds of the segment.
    std::string main = "{'config_v': 3, 'type': 2, 'fps': 25, 'size': [64, 64], 'duration': 50,"
                       " 'sources': [{'name': 'slot', 'fps': 25, 'duration': 50, 'size': [64, 64], 'layers': []}],"
                       " 'segments': [{'name': 'seg', 'fps': 25, 'duration': 50, 'size': [64, 64], 'layers': ["
                       "  {'l': 0, 'f': 7, 'a': 1, 's': 'cslot', 'r': [0, 0, 2], 'ui_key': 'dimgCover'},"
                       "  {'l': 0, 'f': 7, 'a': 2, 's': 'grey', 'r': [0, 0, 2], 'ui_key': 'dtextCover.1'}]}],"
                       " 'assets': [{'key': 'grey', 'type': 4, 'name': '#808080', 'size': [64, 64]},"
                       "  {'key': 'cslot', 'type': 3, 'name': 'slot', 'size': [64, 64]}]}";
    for (char& c : main) {
        // Single quotes keep the literal readable and become double quotes here, so no value in it
        // may contain an apostrophe.
        c = c == '\'' ? '"' : c;
    }
    const std::string folder = scratch("dynamic") + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the folder is handed to a Config.
    std::ofstream(folder + "jx.json") << main;
    return folder;
}

} // namespace

// The second user file's slot entry replaces the stand-in of its own segment copy only.
TEST_F(GLTest, SlotEntriesReplaceTheLayersOfTheirUserFile)
{
    const std::string red = colourImage("red", 16, 16);
    const std::string lime = colourImage("lime", 16, 16);
    const std::string blue = colourImage("blue", 16, 16);
    ASSERT_FALSE(red.empty() || lime.empty() || blue.empty());
    // The nested entry has no d_key. Its target follows from the user file it stands under, and
    // the first file has no nested entries at all.
    const std::string json = "[{\"main_file\":\"" + red + "\",\"replaces\":[]},{\"main_file\":\"" + lime
        + "\",\"replaces\":[{\"type\":1,\"file\":\"" + blue + "\",\"attr\":{\"adapt_type\":1}}]}]";
    JX2_TemplateConstructor::RegisterLoader();
    Config config(writeDynamicTemplate(), false);
    config.setBackgroundColor(ColorT<float>(0, 0, 0, 0));
    ASSERT_TRUE(config.setReplaceableConfig(json, false));
    RenderContext context(&config, false, 0, -1);
    ASSERT_TRUE(context.isValid());
    // The template has one segment and the document two files, so the segment is copied for each
    // file.
    ASSERT_EQ(context.usedSegments().size(), 2u);
    const auto standIn = [&](size_t segment) {
        std::vector<RenderLayer*> found;
        context.usedSegments()[segment]->digLayersByUIKey("dtextCover.1", found);
        auto* layer = found.empty() ? nullptr : dynamic_cast<RenderAVLayer*>(found.front());
        return layer != nullptr ? layer->layerSource() : nullptr;
    };
    AVSource* firstBefore = standIn(0);
    ASSERT_NE(firstBefore, nullptr);
    ASSERT_EQ(firstBefore->sourceType(), AVSourceTypeSolid);

    ReplaceSourceManager2 manager(&context, nullptr);
    const std::string log = nqtest::captureLog([&] { manager.replace(config.replaceJson()); });
    EXPECT_EQ(log.find("Can't find replaceable layer"), std::string::npos) << log;
    EXPECT_EQ(standIn(0), firstBefore);
    AVSource* second = standIn(1);
    ASSERT_NE(second, nullptr);
    // The 16 x 16 still does not match the 64 x 64 target, so the layer shows a fitting
    // composition and not the file itself.
    EXPECT_EQ(second->sourceType(), AVSourceTypeComposition) << "the blue still, filled into 64 x 64";
    EXPECT_EQ(manager.getNewComps().size(), 1u);

    const auto pixel = [&](double seconds) {
        // A floating-point argument means seconds, unlike the frame count in Template::draw. The
        // copies play one after the other for 2 seconds each, so 1.0 and 3.0 are their midpoints.
        context.setCurrentCompTime(TimeUnit(seconds, 25.0));
        const nqtest::DrawnFrame frame(context);
        return frame.hasSize(64, 64) ? frame.rgba(32, 32) : Rgba{-1, -1, -1, -1};
    };
    EXPECT_TRUE(near(pixel(1.0), Rgba{128, 128, 128, 255})) << "the first file's segment keeps its stand-in";
    EXPECT_TRUE(near(pixel(3.0), kBlue)) << "the second file's segment shows the replacement";
}

// The loader puts the template's instance prefix before every asset key; the replaceable assets name their sources
// by those table keys, so positional entries reach the sources directly.
TEST_F(GLTest, ReplaceableAssetsCarryTheSourceTableKeys)
{
    Template t;
    const std::vector<TemplateAsset> assets = t.config->replaceableAssets();
    ASSERT_EQ(assets.size(), 3u);
    for (const TemplateAsset& asset : assets) {
        // The comparison covers only the length of the prefix and yields 0 when the key starts
        // with it.
        EXPECT_EQ(asset.key.compare(0, t.config->prefix().size(), t.config->prefix()), 0) << asset.key;
        EXPECT_NE(t.context->source(asset.key), nullptr) << asset.key;
    }
}

// The player's map of replaceable sources follows the source table, so it never hands out a deleted source.
TEST_F(GLTest, ReplaceSourceMapFollowsTheSourceTable)
{
    const std::string image = borderedImage(40, 40, 4);
    ASSERT_FALSE(image.empty());
    Template t;
    const std::string slot = t.config->prefix() + "slot";
    const std::map<std::string, AVSource*>& before = t.context->getReplaceSourceMap();
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(before.count(slot), 1u);
    EXPECT_EQ(before.at(slot), t.context->source(slot));

    t.context->removeSource(slot, true);
    const std::map<std::string, AVSource*>& after = t.context->getReplaceSourceMap();
    // The key stays in the map with a null value, so a caller has to test the pointer and not just
    // the presence of the key.
    EXPECT_EQ(after.at(slot), nullptr) << "a deleted source is not handed out";
    // A new source under the old key fills the entry again.
    t.context->createAVFileSource(image, slot, 0.0, "", true);
    EXPECT_EQ(t.context->getReplaceSourceMap().at(slot), t.context->source(slot));
    // Needed beside the comparison above, which would also hold if both sides were null.
    EXPECT_NE(t.context->source(slot), nullptr);
}
