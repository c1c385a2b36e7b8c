/*
 * Checks how user files are spread over the slots and segments of a dynamic template, using small
 * templates generated for each test. A Shape becomes a jx.json on disk, a Config loads that folder
 * and receives the file paths, and a RenderContext built on the Config does the placing. The tests
 * then read back used segments, construct results, layers and pixels. Segment lengths double as
 * identities: template segment i lasts 125 + i frames, so a used segment can be traced back to its
 * origin. Test media are made with ffmpeg and kept in the process's work folder, where later tests
 * reuse them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effects/blur/GaussianBlurEffect.h"
#include "media/AVSource.h"
#include "runtime/DynamicSegmentComp.h"
#include "runtime/DynamicSourceComp.h"
#include "runtime/RenderContext.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "template/ProcessUtil.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;

namespace {

// Tests run in parallel processes: one folder per process.
const std::string kWork = std::string(NQ_TEST_WORK_DIR) + "/dynamic_template_" + std::to_string(getpid()) + "/";

// Lets the JSON below be written with single quotes, which are swapped for double quotes in one
// pass over the finished text. No name or value may therefore contain an apostrophe, as it would
// become a quote and break the JSON.
std::string q(std::string text)
{
    for (char& c : text) {
        c = c == '\'' ? '"' : c;
    }
    return text;
}

// A layer record showing an asset for the given seconds.
std::string layer(int id, const std::string& asset, double seconds, const std::string& uiKey = "")
{
    // The ui_key entry is left out altogether when the key is empty. Seconds are printed with six
    // decimals, so 5 becomes 5.000000.
    return "{'l': 0, 'f': 7, 'a': " + std::to_string(id) + ", 's': '" + asset + "', 'r': [0, 0, "
        + std::to_string(seconds) + "]" + (uiKey.empty() ? "" : ", 'ui_key': '" + uiKey + "'") + "}";
}

// The layers argument is pasted between the brackets as it stands: records already joined by
// commas, or nothing for a composition without layers.
std::string comp(const std::string& name, int frames, const std::string& layers, int width = 64, int height = 64)
{
    return "{'name': '" + name + "', 'fps': 25, 'duration': " + std::to_string(frames) + ", 'size': ["
        + std::to_string(width) + ", " + std::to_string(height) + "], 'layers': [" + layers + "]}";
}

// A section showing slots 0..n-1 for 5 s each.
std::string section(const std::string& name, int slotCount, int frames)
{
    std::string layers;
    for (int j = 0; j < slotCount; ++j) {
        // Layer ids start at 1 while slots count from 0. The asset keys cslot0, cslot1 and so on
        // must match those declared in writeTemplate, which stops at cslot3, so a section can show
        // four slots at most.
        layers += (j > 0 ? ", " : "") + layer(j + 1, "cslot" + std::to_string(j), 5);
    }
    return comp(name, frames, layers);
}

// Tests fill this by position, so the order of the fields matters: {{2}, 1, 1} means one segment
// of two slots, an entrance with one slot and an exit with one slot.
struct Shape {
    std::vector<int> segments; // slots of each segment; segment i lasts 125 + i frames
    // Zero differs from -1: it writes an entrance that has a length but no slots, while -1 leaves
    // the entry out of the template.
    int entrance = -1; // slots, -1 none
    int exit = -1;
    // Length of each slot composition at 25 fps, so 125 is 5 s. The sections show their slots for
    // 5 s whatever this value is.
    int slotFrames = 125;
    std::string offsets = "{}";
    int fill = 0;
    bool placeholder = true; // slots hold a "_dynamic_img_" layer
};

// Writes a dynamic template of that shape and returns its folder.
std::string writeTemplate(const std::string& name, const Shape& shape)
{
    std::string sources;
    // All four slots are written even when the sections use fewer, so each cslot asset declared
    // below has a composition to refer to.
    for (int j = 0; j < 4; ++j) {
        sources += (j > 0 ? ", " : "")
            + comp("slot" + std::to_string(j), shape.slotFrames,
                shape.placeholder ? layer(1, "ph", shape.slotFrames / 25.0, "_dynamic_img_") : "");
    }
    std::string segments;
    for (size_t i = 0; i < shape.segments.size(); ++i) {
        // The extra i frames make each segment's length unique, which origin() relies on to
        // recognise it.
        segments += (i > 0 ? ", " : "") + section("seg" + std::to_string(i), shape.segments[i], 125 + int(i));
    }
    std::string assets = "{'key': 'ph', 'type': 4, 'name': '#808080', 'size': [64, 64]}";
    for (int j = 0; j < 4; ++j) {
        assets += ", {'key': 'cslot" + std::to_string(j) + "', 'type': 3, 'name': 'slot" + std::to_string(j)
            + "', 'size': [64, 64]}";
    }
    std::string main = "{'config_v': 3, 'type': 2, 'fps': 25, 'size': [64, 64], 'duration': 50, 'expand': "
        + std::to_string(shape.fill) + ", 'offsets': " + shape.offsets + ", 'sources': [" + sources
        + "], 'segments': [" + segments + "]";
    // The entrance lasts 50 frames and the exit 75, both shorter than any segment.
    if (shape.entrance >= 0) {
        main += ", 'entrance': " + section("intro", shape.entrance, 50);
    }
    if (shape.exit >= 0) {
        main += ", 'exit': " + section("outro", shape.exit, 75);
    }
    main += ", 'assets': [" + assets + "]}";
    const std::string folder = kWork + name + "/";
    // Clears what an earlier call with the same name left behind, so the folder holds nothing but
    // the new template.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before the folder is returned.
    std::ofstream(folder + "jx.json") << q(main);
    return folder;
}

// Returns true when ffmpeg exits with status 0. The leading options keep it from waiting for
// input: -nostdin stops it reading the terminal and -y overwrites without asking.
bool ffmpeg(const std::vector<std::string>& args)
{
    std::vector<std::string> all{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    all.insert(all.end(), args.begin(), args.end());
    return nqtest::runProgram("ffmpeg", all).status == 0;
}

// Coloured user files made once per test process.
std::string image(const std::string& colour, const std::string& size = "16x16")
{
    // Colour and size form the file name, so equal arguments give the same path and the file is
    // generated just once. A failed ffmpeg run marks the test as failed, yet the path is still
    // returned.
    const std::string path = kWork + colour + "_" + size + ".png";
    if (!std::filesystem::exists(path)) {
        std::filesystem::create_directories(kWork);
        EXPECT_TRUE(ffmpeg({"-f", "lavfi", "-i", "color=c=" + colour + ":s=" + size, "-frames:v", "1", path}));
    }
    return path;
}

// Thirty seconds long so that 5 s slots divide it evenly into six pieces; 16 x 16 pixels at 5 fps
// keeps encoding quick.
std::string video30()
{
    const std::string path = kWork + "green_30s.mp4";
    if (!std::filesystem::exists(path)) {
        std::filesystem::create_directories(kWork);
        EXPECT_TRUE(ffmpeg({"-f", "lavfi", "-i", "color=c=green:s=16x16:r=5:d=30", "-c:v", "mpeg4", path}));
    }
    return path;
}

// The context is built on a raw pointer to the config. Members are destroyed in reverse order, so
// config must stay declared before context in order to outlive it.
struct Player {
    std::unique_ptr<Config> config;
    std::unique_ptr<RenderContext> context;
    std::string log;
};

// Loading, setting the files and building the context all run inside the capture, so messages from
// each step end up in the log. The files must be set before the context is made, because its
// construction places them. Moving the returned Player is harmless to the context's pointer, as
// the Config itself stays where it is on the heap.
Player play(const std::string& folder, const std::vector<std::string>& files, bool adaptVideo = false)
{
    Player p;
    p.log = nqtest::captureLog([&] {
        p.config = std::make_unique<Config>(folder, false);
        p.config->setReplaceableFilePaths(files, adaptVideo);
        p.context = std::make_unique<RenderContext>(p.config.get(), false, 0, -1);
    });
    return p;
}

// The template segment a used segment is (s<i>, by its length), or its entrance ("E") or exit ("X").
std::string origin(RenderContext& context, DynamicSegmentComp* used)
{
    // Entrance and exit are recognised by pointer first, since their lengths lie below 125 and
    // would give a negative number. Otherwise the length decides: 126 frames gives 126 - 125 = 1,
    // so "s1".
    if (used == context.entranceComp()) {
        return "E";
    }
    if (used == context.exitComp()) {
        return "X";
    }
    return "s" + std::to_string(used->compDuration().convertFrameByFps(25) - 125);
}

// Joins the origins in placing order, for example "E,s0,X". A template segment used twice appears
// twice.
std::string placedSegments(RenderContext& context)
{
    std::string out;
    for (DynamicSegmentComp* used : context.usedSegments()) {
        out += (out.empty() ? "" : ",") + origin(context, used);
    }
    return out;
}

// For each construct result: the position of its first segment among the used segments.
std::vector<int> fileSegments(RenderContext& context)
{
    std::vector<int> out;
    // Indexes run until the context returns null for one past the last result, so there is one
    // entry per construct result and an empty vector when nothing was constructed.
    for (size_t i = 0; DynamicConstructResult* result = context.dynamicConstructResult(i); ++i) {
        // Stays -1 when a result has no segments or its first one is not among the used segments.
        int at = -1;
        for (size_t k = 0; k < context.usedSegments().size(); ++k) {
            at = !result->segments.empty() && context.usedSegments()[k] == result->segments.front() ? int(k) : at;
        }
        out.push_back(at);
    }
    return out;
}

class DynamicTemplateTest : public nqtest::GLTest {};

TEST_F(DynamicTemplateTest, FilesAreDistributedOverSlotsAndSegments)
{
    struct Case {
        const char* name;
        Shape shape;
        int files;
        const char* placed;
        std::vector<int> segmentOfFile;
    };
    // Each row gives slots per segment, the file count, the expected segments and, per file, a
    // position among them. With 3, 3 and 1 slots and 4 files, s0 takes three and the last file
    // goes to s2, whose slot count matches, rather than to s1. Seven files over 2 and 3 slots
    // start again at s0 for the last two. One file with no one-slot segment places nothing, though
    // the context stays valid. An entrance without slots does not count as a used segment, hence
    // no "E" in the last row.
    const Case cases[] = {
        {"two_then_three", {{2, 3}}, 5, "s0,s1", {0, 0, 1, 1, 1}},
        {"last_by_slot_count", {{3, 3, 1}}, 4, "s0,s2", {0, 0, 0, 1}},
        {"more_files_than_slots", {{2, 3}}, 7, "s0,s1,s0", {0, 0, 1, 1, 1, 2, 2}},
        {"fewer_files_exact_segment", {{3, 2}}, 2, "s1", {0, 0}},
        {"fewer_files_one_by_one", {{3, 1}}, 2, "s1,s1", {0, 1}},
        {"fewer_files_no_fit", {{2, 3}}, 1, "", {}},
        {"first_of_equal_counts", {{2, 1, 1}}, 3, "s0,s1", {0, 0, 1}},
        {"entrance_and_exit", {{2}, 1, 1}, 4, "E,s0,X", {0, 1, 1, 2}},
        {"exit_takes_the_last", {{1}, 0, 2}, 3, "s0,X", {0, 1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> files;
        for (int i = 0; i < c.files; ++i) {
            // The two colours alternate, so paths repeat within a list. The expected positions
            // therefore go by file index and not by path.
            files.push_back(image(i % 2 == 0 ? "red" : "blue"));
        }
        Player p = play(writeTemplate(c.name, c.shape), files);
        ASSERT_TRUE(p.context->isValid()) << c.name << "\n" << p.log;
        EXPECT_EQ(placedSegments(*p.context), c.placed) << c.name;
        EXPECT_EQ(fileSegments(*p.context), c.segmentOfFile) << c.name;
    }
}

TEST_F(DynamicTemplateTest, LookupsFindTheSegmentsOfFiles)
{
    // Five different colours give five different paths, so a lookup by path has just one right
    // answer.
    const std::vector<std::string> files{image("red"), image("blue"), image("yellow"), image("white"), image("black")};
    Player p = play(writeTemplate("lookups", {{2, 3}}), files);
    ASSERT_TRUE(p.context->isValid()) << p.log;
    RenderContext& context = *p.context;
    ASSERT_EQ(context.usedSegments().size(), 2u);
    DynamicSegmentComp* first = context.usedSegments()[0];
    DynamicSegmentComp* second = context.usedSegments()[1];
    for (int i : {0, 1}) {
        EXPECT_EQ(context.segmentThatUsesFileAt(i), first) << i;
    }
    for (int i : {2, 3, 4}) {
        EXPECT_EQ(context.segmentThatUsesFileAt(i), second) << i;
    }
    EXPECT_EQ(context.segmentThatUsesFileAt(5), nullptr);
    EXPECT_EQ(context.segmentThatUsesFileAt(-1), nullptr);
    EXPECT_EQ(context.segmentThatUsesFile(files[3]), second);
    EXPECT_EQ(context.segmentThatUsesFile(""), nullptr);
    ASSERT_NE(context.sourceCompThatUsesFile(files[3]), nullptr);
    EXPECT_EQ(context.sourceCompThatUsesFile(files[3])->sourceFile(), files[3]);
    // Just one template segment has three slots, so even a random choice has a single possible
    // outcome. The result is the template's own segment, not the copy that was placed.
    EXPECT_EQ(context.getRandomSegmentSupportNumOfSource(3), context.availableSegments()[1]);
    EXPECT_EQ(context.getRandomSegmentSupportNumOfSource(4), nullptr);
    EXPECT_EQ(context.dynamicConstructResult(5), nullptr);
    DynamicConstructResult* third = context.dynamicConstructResult(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->info.path, files[2]);
    ASSERT_EQ(third->layers.size(), 1u);
    EXPECT_EQ(third->layers[0], second->getLayerForFile(files[2]));
    std::vector<RenderAVLayer*> users;
    second->getLayerForFile(files[2], users);
    EXPECT_EQ(users.size(), 1u) << "the layer of the copy showing the slot";
    // The copies have slots of their own: the template's segments keep theirs empty.
    EXPECT_EQ(context.availableSegments()[1]->getSourceForFile(files[2]), nullptr);
    // 125 + 126 frames of the two copies.
    EXPECT_EQ(context.compDuration().convertFrameByFps(25), 251);
}

TEST_F(DynamicTemplateTest, EntranceSegmentsAndExitArePlacedInTime)
{
    // One slot per segment and two files make s0 appear twice. Entrance and exit have no slots, so
    // they take no file but still occupy time.
    Shape shape{{1}, 0, 0};
    // Offsets are in frames, written either as an object with a time or as a bare number. The
    // first copy starts at 50 - 25 = 25 and ends at 150, the second at 150 - 25 = 125 and ends at
    // 250, and the exit at 250 + 10 = 260.
    shape.offsets = "{'seg0': {'time': -25, 'style': 1}, 'outro': 10}";
    Player p = play(writeTemplate("timing", shape), {image("red"), image("blue")});
    ASSERT_TRUE(p.context->isValid()) << p.log;
    RenderContext& context = *p.context;
    // Opening 0-50, copies at 25-150 and 125-250 (each one second early, beneath what is placed), exit at 260.
    std::map<long long, RenderAVLayer*> byStart;
    // This list keeps the context's stacking order, while the map sorts by start time. Two layers
    // with the same start would merge in the map and make the comparison of starts fail.
    std::vector<RenderLayer*> layers;
    for (RenderLayer* l : context.layers()) {
        if (context.layerGroup(l->layerID()) == LayerGroupContent) {
            layers.push_back(l);
        }
    }
    ASSERT_EQ(layers.size(), 4u);
    for (RenderLayer* l : layers) {
        byStart[l->layerStartTime().convertFrameByFps(25)] = dynamic_cast<RenderAVLayer*>(l);
    }
    const std::vector<long long> starts{0, 25, 125, 260};
    std::vector<long long> got;
    for (const auto& entry : byStart) {
        got.push_back(entry.first);
    }
    EXPECT_EQ(got, starts);
    // The exit starts at 260 and lasts 75 frames, which gives 335.
    EXPECT_EQ(context.compDuration().convertFrameByFps(25), 335);
    // Bottom to top: the second copy, the first copy, the opening, the exit.
    EXPECT_EQ(layers[0], byStart[125]);
    EXPECT_EQ(layers[1], byStart[25]);
    EXPECT_EQ(layers[2], byStart[0]);
    EXPECT_EQ(layers[3], byStart[260]);
    EXPECT_EQ(byStart[0]->attachedSource()->sourceComp(), context.entranceComp());
    EXPECT_EQ(byStart[260]->attachedSource()->sourceComp(), context.exitComp());
}

TEST_F(DynamicTemplateTest, FillTypesScaleTheMedia)
{
    // Media 200 x 100 in a slot of 100 x 200: the width ratio 0.5, the height ratio 2.
    struct Case {
        DynamicSourceFillType type;
        float scale;
        bool blurred;
    };
    // A scale of 2 turns the media into 400 x 200, which covers the slot; 0.5 gives 100 x 50,
    // which fits the width and leaves bands above and below. Type 7 keeps the original size. Type
    // 6 reports a blurred background even though its media covers the slot.
    const Case cases[] = {{0, 2, false}, {1, 0.5f, true}, {2, 0.5f, false}, {3, 0.5f, false}, {4, 0.5f, true},
        {5, 2, false}, {6, 2, true}, {7, 1, false}};
    for (const Case& c : cases) {
        float sx = 0;
        float sy = 0;
        // The slot's size comes first, then the media's.
        DynamicSourceComp::fillScale(c.type, 100, 200, 200, 100, sx, sy);
        EXPECT_FLOAT_EQ(sx, c.scale) << c.type;
        EXPECT_FLOAT_EQ(sy, c.scale) << c.type;
        EXPECT_EQ(DynamicSourceComp::fillHasBlurredBackground(c.type), c.blurred) << c.type;
    }
}

TEST_F(DynamicTemplateTest, FittedMediaLiesOverABlurredCopy)
{
    Shape shape{{1}};
    shape.fill = 1;
    // Without the placeholder the slot has no layers of its own, so the two found below are those
    // made for the file.
    shape.placeholder = false;
    Player p = play(writeTemplate("fit_blur", shape), {image("red", "32x16")});
    ASSERT_TRUE(p.context->isValid()) << p.log;
    ASSERT_EQ(p.context->usedSegments().size(), 1u);
    DynamicSourceComp* slot = p.context->usedSegments()[0]->getSources().at(0);
    const std::vector<RenderLayer*> layers = slot->layers();
    ASSERT_EQ(layers.size(), 2u);
    // The image fits the width (2x); the copy beneath covers the slot (4x) and is blurred.
    EXPECT_FLOAT_EQ(layers[1]->scale().x, 2);
    // Position 32 is the middle of the 64 pixel slot and anchor 16 the middle of the 32 pixel
    // image, which centres it horizontally.
    EXPECT_FLOAT_EQ(layers[1]->position().x, 32);
    EXPECT_FLOAT_EQ(layers[1]->anchor().x, 16);
    EXPECT_FLOAT_EQ(layers[0]->scale().x, 4);
    EXPECT_NE(layers[0]->getEffectByName(GaussianBlurEffect::kMatchName), nullptr);
    // Both layers show one shared source, so the image is not attached as two separate sources.
    EXPECT_EQ(dynamic_cast<RenderAVLayer*>(layers[0])->attachedSource(),
        dynamic_cast<RenderAVLayer*>(layers[1])->attachedSource());

    int width = 0;
    int height = 0;
    unsigned char* pixels = p.context->drawToMemory(width, height, true);
    ASSERT_NE(pixels, nullptr);
    // Red has no green; the white background has.
    const auto at = [&](int x, int y) { return pixels + (static_cast<size_t>(y) * 64 + x) * 4; };
    // At scale 2 the image is 64 x 32 and covers rows 16 to 48, so row 32 lies inside it and row 8
    // in the band where just the copy shows. The green limit is looser there, because blurring may
    // mix in some of the white background.
    EXPECT_GT(at(32, 32)[0], 250) << "the fitted image in the middle";
    EXPECT_LT(at(32, 32)[1], 5);
    EXPECT_GT(at(32, 8)[0], 250) << "the blurred copy above it";
    EXPECT_LT(at(32, 8)[1], 100);
    // The caller owns the returned buffer and must release it with free().
    free(pixels);
}

TEST_F(DynamicTemplateTest, AdaptedVideoIsSplitOverOneSlotSegments)
{
    // A picture, the 30 s video and a picture over one-slot segments of 5 s slots.
    const std::vector<std::string> files{image("red"), video30(), image("blue")};
    Player p = play(writeTemplate("split", {{1}}), files, true);
    ASSERT_TRUE(p.context->isValid()) << p.log;
    RenderContext& context = *p.context;
    // One segment for the first picture, 30 / 5 = 6 for the video and one for the last picture
    // make eight.
    EXPECT_EQ(placedSegments(context), "s0,s0,s0,s0,s0,s0,s0,s0");
    ASSERT_NE(context.dynamicConstructResult(1), nullptr);
    const DynamicConstructResult& video = *context.dynamicConstructResult(1);
    EXPECT_EQ(video.info.path, files[1]);
    ASSERT_EQ(video.segments.size(), 6u);
    ASSERT_EQ(video.layers.size(), 6u);
    // Piece i continues where the one before ended, so the clips start at 0, 5, 10, 15, 20 and 25
    // s.
    for (size_t i = 0; i < 6; ++i) {
        AVSource* source = video.layers[i]->attachedSource();
        ASSERT_NE(source, nullptr);
        DynamicSourceComp* slot = video.segments[i]->getSources().at(0);
        RenderAVLayer* shown = slot->getReplaceableLayer();
        ASSERT_NE(shown, nullptr);
        EXPECT_DOUBLE_EQ(shown->attachedSource()->sourceExtraAttribute().clipStart, 5.0 * i) << i;
        EXPECT_TRUE(slot->isMoving());
    }
    // The last piece runs from 25 to 30 s and ends exactly with the video, so nothing has to be
    // repeated to fill its slot.
    EXPECT_EQ(video.segments[5]->getSources().at(0)->getReplaceableLayer()->attachedSource()->sourceExtraAttribute().loop,
        0);
    // Results count files and not pieces: the picture after the video is still number 2 despite
    // the six segments between.
    EXPECT_EQ(context.dynamicConstructResult(2)->info.path, files[2]);
    EXPECT_EQ(context.dynamicConstructResult(3), nullptr);
}

TEST_F(DynamicTemplateTest, SplittingStopsAtASlotWithoutLength)
{
    Shape shape{{1}};
    // A slot of no length uses up none of the video, so advancing by slot length would never reach
    // its end. The expected outcome is one segment and a logged message instead of endless
    // splitting.
    shape.slotFrames = 0;
    Player p = play(writeTemplate("split_zero", shape), {video30()}, true);
    ASSERT_TRUE(p.context->isValid()) << p.log;
    EXPECT_EQ(p.context->usedSegments().size(), 1u);
    EXPECT_NE(p.log.find("shows no time of video"), std::string::npos) << p.log;
}

TEST_F(DynamicTemplateTest, ConstructionNeedsFilesAndSegments)
{
    Player none = play(writeTemplate("no_files", {{1}}), {});
    EXPECT_FALSE(none.context->isValid());
    EXPECT_EQ(none.context->durationFrame(), 0);
    EXPECT_NE(none.log.find("cannot be played: no file was given"), std::string::npos) << none.log;
    // The inner braces give an empty segment list, and the defaults leave out entrance and exit as
    // well.
    Player noSegments = play(writeTemplate("no_segments", {{}}), {image("red")});
    EXPECT_FALSE(noSegments.context->isValid());
    EXPECT_NE(noSegments.log.find("cannot be played: it has no segment to place the files in"), std::string::npos)
        << noSegments.log;

    // An unknown custom provider and a missing file leave their slots without the file; the rest is placed.
    Player odd = play(writeTemplate("odd_files", {{1}}), {"customProvider_none", kWork + "missing.png", image("red")});
    ASSERT_TRUE(odd.context->isValid()) << odd.log;
    EXPECT_EQ(odd.context->usedSegments().size(), 3u);
    // The third segment belongs to the red image, showing that the two unusable entries before it
    // neither shift nor block it.
    DynamicSourceComp* last = odd.context->usedSegments()[2]->getSources().at(0);
    ASSERT_NE(last->getReplaceableLayer(), nullptr);
    EXPECT_TRUE(last->getReplaceableLayer()->attachedSource()->isValid());
}

} // namespace
