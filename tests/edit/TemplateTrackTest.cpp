/*
 * Follows template tracks from creation through drawing to saving and loading. The tests write
 * small template folders, add them to an edit and judge the result by pixels, by the track's JSON
 * or by the compositions the engine has loaded. A replacement for a template's media is first kept
 * as pending and joins the merged ones when a frame is drawn, so many checks depend on whether a
 * draw has come before them. Resources that can't be used must give an error code, add no track
 * and leave an existing track as it was.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TemplateTrackTestSupport.h"
#include "edit/NQTrackJsonFactory.h"
#include "runtime/RenderManager.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "tree/RenderComp.h"

using namespace NQEdit;
using namespace templatetest;
using nqtest::GLTest;

namespace {

class TemplateTrackTest : public GLTest {
protected:
    // Gives access to the engine's own list of compositions, so a test can check by name what a
    // track has loaded or released.
    NQVideoEngine::Core::RenderManager* render() { return edit.session()->render(); }
    Edit edit;
};

} // namespace

TEST_F(TemplateTrackTest, FirstFrameShowsTheTemplate)
{
    NQTemplateTrackImpl* track = edit.add(writeTemplate("red", redTemplateJson()));
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->isValid());
    ASSERT_TRUE(edit.draw(0));
    EXPECT_EQ(track->trackWidth(), 64) << "the track has the template's size";
    EXPECT_EQ(track->trackHeight(), 48);
    // The two sample points lie on different layers, the red fill and the green square in the
    // corner, so both must have been drawn.
    EXPECT_TRUE(near(edit.at(40, 30), {255, 0, 0}));
    EXPECT_TRUE(near(edit.at(8, 8), {0, 255, 0}));
}

namespace {

// A colour still of w x h in this test's folder.
std::string still(const std::string& name, const std::string& colour, int w, int h)
{
    const std::string out = edittest::testDir() + "/" + name;
    // EXPECT is used because gtest's ASSERT macros can't return from a function with a result. If
    // ffmpeg fails, the failure is recorded and the path is returned all the same.
    EXPECT_TRUE(runFfmpeg("-f lavfi -i color=c=" + colour + ":s=" + std::to_string(w) + "x" + std::to_string(h)
        + " -frames:v 1 '" + out + "'"));
    return out;
}

// One element of a replacement array; its index in the array picks the slot it fills. The file
// name goes into the JSON unescaped, so it must not contain quotes or backslashes.
std::string mediaEntry(const std::string& file)
{
    return "{\"type\":1,\"main_file\":\"" + file + "\",\"attr\":{\"adapt_type\":1}}";
}

// Both solids replaceable: "fill" first, then "dot".
std::string twoSlotTemplate()
{
    // The order of the two assets gives the slot order. The fill, centred on (32,24), covers the
    // whole 64 x 48 frame and the dot, centred on (8,8), covers 0..16 in both directions. So
    // (40,30) shows the first slot and (8,8) the second.
    return templateJson(1, 64, 48, 25, 50,
        {layer(1, "fill", 64, 48, 32, 24, 0, 2), layer(2, "dot", 16, 16, 8, 8, 0, 2)},
        {solid("fill", "#ff0000", 64, 48, R"(,"ui_key":"fill","ui":{"type":1})"),
            solid("dot", "#00ff00", 16, 16, R"(,"ui_key":"dot","ui":{"type":1})")});
}

std::string trackJson(NQTemplateTrackImpl* track)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQRenderTrackImpl::JsonWriter writer(buffer);
    track->toJson(writer);
    // The text is copied into the returned string, as the buffer ends with this function.
    return buffer.GetString();
}

rapidjson::Document parse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    // Reports a parse error together with the text, but still returns the document, so a caller
    // that goes on to index it may hit a rapidjson assertion.
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

} // namespace

TEST_F(TemplateTrackTest, DurationOfZeroOrLessTakesTheTemplates)
{
    const std::string folder = writeTemplate("red", redTemplateJson());
    // A positive duration is taken as it is, whether longer (3.5) or shorter (0.5) than the
    // template's 2 seconds; 0 and -1 fall back to those 2 seconds.
    const struct {
        double given;
        double expected;
    } cases[] = {{0.0, 2.0}, {-1.0, 2.0}, {3.5, 3.5}, {0.5, 0.5}};
    for (const auto& c : cases) {
        NQTemplateTrackImpl* track = edit.add(folder, c.given);
        ASSERT_NE(track, nullptr);
        EXPECT_NEAR(track->trackDuration(), c.expected, 1e-3) << c.given;
        // The source duration describes the template, so the duration given to the track doesn't
        // change it.
        EXPECT_NEAR(track->trackSourceDuration(), 2.0, 1e-3);
    }
}

TEST_F(TemplateTrackTest, SecondResourceBeforeAFrameReplacesThePendingRender)
{
    NQTemplateTrackImpl* track = edit.add(writeTemplate("red", redTemplateJson()));
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->getRenderData(), nullptr);
    // Copies the names, because the render data they come from is replaced by setResource below.
    const std::vector<std::string> firstComps = track->getRenderData()->compIds;
    ASSERT_FALSE(firstComps.empty());
    const std::string blue = writeTemplate("blue",
        templateJson(1, 64, 48, 25, 50, {layer(1, "fill", 64, 48, 32, 24, 0, 2)}, {solid("fill", "#0000ff", 64, 48)}));
    // No frame has been drawn yet, so the first template's render is still waiting when the second
    // one arrives.
    EXPECT_TRUE(track->setResource(NQJXResource(NQJXResourceTypeTemplate, blue), 0.0, nullptr));
    for (const std::string& name : firstComps) {
        // Looks the old names up in the engine itself: a composition that stayed loaded would
        // otherwise go unnoticed, as the track no longer refers to it.
        EXPECT_EQ(render()->comp(name), nullptr) << name << " of the first render is still loaded";
    }
    ASSERT_NE(track->getRenderData(), nullptr);
    for (const std::string& name : track->getRenderData()->compIds) {
        EXPECT_NE(render()->comp(name), nullptr) << name;
    }
    ASSERT_TRUE(edit.draw(0));
    // The first template is green at this point, so blue shows both that the second is drawn and
    // that nothing of the first lies over it.
    EXPECT_TRUE(near(edit.at(8, 8), {0, 0, 255})) << "only the second template is shown";
}

TEST_F(TemplateTrackTest, ReplacementsApplyAtTheNextFrameAndAccumulate)
{
    NQTemplateTrackImpl* track = edit.add(writeTemplate("slots", twoSlotTemplate()));
    ASSERT_NE(track, nullptr);
    const std::string blue = still("blue.png", "blue", 64, 48);
    const std::string yellow = still("yellow.png", "yellow", 16, 16);
    ASSERT_TRUE(edit.draw(0));

    // The array has one element, so it addresses the first slot and leaves the dot alone.
    track->replaceWithJson("[" + mediaEntry(blue) + "]");
    EXPECT_TRUE(track->mergedReplaceJson().empty()) << "nothing is applied before the frame";
    ASSERT_TRUE(edit.draw(1));
    EXPECT_TRUE(near(edit.at(40, 30), {0, 0, 255}));
    EXPECT_TRUE(near(edit.at(8, 8), {0, 255, 0}));
    // The frame has moved the replacement from pending to merged, so it isn't applied a second
    // time.
    EXPECT_TRUE(track->pendingReplaceJson().empty());

    // The empty object holds the place of slot 0, which moves the yellow still to slot 1 without
    // touching the blue one.
    track->replaceWithJson("[{}," + mediaEntry(yellow) + "]");
    ASSERT_TRUE(edit.draw(2));
    EXPECT_TRUE(near(edit.at(40, 30), {0, 0, 255})) << "the first replacement stays";
    EXPECT_TRUE(near(edit.at(8, 8), {255, 255, 0}));
    // The merged text must describe both slots and not just the latest call, since it is the
    // track's record of what has been applied.
    const std::string merged = track->mergedReplaceJson();
    EXPECT_NE(merged.find("blue.png"), std::string::npos) << merged;
    EXPECT_NE(merged.find("yellow.png"), std::string::npos) << merged;
}

// A replacement stored just before a save is written with the applied ones.
TEST_F(TemplateTrackTest, JsonCarriesAPendingReplacementWithTheAppliedOnes)
{
    NQTemplateTrackImpl* track = edit.add(writeTemplate("slots", twoSlotTemplate()));
    ASSERT_NE(track, nullptr);
    const std::string blue = still("blue.png", "blue", 64, 48);
    const std::string yellow = still("yellow.png", "yellow", 16, 16);

    track->replaceWithJson("[" + mediaEntry(blue) + "]");
    // The parsed document is a temporary that lives until the end of this statement, so the text
    // has to be copied into a string here.
    std::string replace = parse(trackJson(track))["template"]["replace"].GetString();
    EXPECT_NE(replace.find("blue.png"), std::string::npos) << "pending only: " << replace;

    ASSERT_TRUE(edit.draw(0));
    // Blue has been applied by the draw and yellow is still pending, so the saved text has to
    // combine the two states.
    track->replaceWithJson("[{}," + mediaEntry(yellow) + "]");
    replace = parse(trackJson(track))["template"]["replace"].GetString();
    EXPECT_NE(replace.find("blue.png"), std::string::npos) << replace;
    EXPECT_NE(replace.find("yellow.png"), std::string::npos) << replace;
}

TEST_F(TemplateTrackTest, CloneStartsWithoutReplacements)
{
    NQTemplateTrackImpl* track = edit.add(writeTemplate("slots", twoSlotTemplate()));
    ASSERT_NE(track, nullptr);
    track->replaceWithJson("[" + mediaEntry(still("blue.png", "blue", 64, 48)) + "]");
    ASSERT_TRUE(edit.draw(0));
    ASSERT_FALSE(track->mergedReplaceJson().empty());
    // The original now has one applied and one pending replacement, so finding both texts empty in
    // the copy below means something.
    track->replaceWithJson("[{}," + mediaEntry(still("yellow.png", "yellow", 16, 16)) + "]");

    auto* copy = dynamic_cast<NQTemplateTrackImpl*>(edit.session()->cloneTrack(track->trackId()));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->mergedReplaceJson().empty());
    EXPECT_TRUE(copy->pendingReplaceJson().empty());
    EXPECT_EQ(copy->resource().resourcePath(), track->resource().resourcePath());
    // Without any replacement the member is left out altogether and not written as an empty
    // string.
    EXPECT_FALSE(parse(trackJson(copy))["template"].HasMember("replace"));
    // The copy, on top in its own group, shows the template as it came.
    ASSERT_TRUE(edit.session()->addGroupAtIndex(-1)->addTrack(copy, 0.0));
    ASSERT_TRUE(edit.draw(1));
    // The original shows blue here, so red can only come from the copy above it.
    EXPECT_TRUE(near(edit.at(40, 30), {255, 0, 0}));
}

TEST_F(TemplateTrackTest, TimeExtensionStretchesTheCompositionToOutMinusStart)
{
    const std::string folder = writeTemplate("red", redTemplateJson());
    // Both settings go through the same steps; without extension the composition has to stay at
    // the template's 2 seconds throughout.
    for (bool extend : {false, true}) {
        SCOPED_TRACE(extend ? "extended" : "not extended");
        NQTemplateTrackImpl* track = edit.add(folder, 0.0, extend);
        ASSERT_NE(track, nullptr);
        // The pointer is fetched once and used after each change, so the composition is expected
        // to be stretched in place and not rebuilt.
        NQVideoEngine::Core::RenderComp* main = track->getRenderData()->mainComp;
        EXPECT_NEAR(main->duration(), 2.0, 1e-3);
        // With the start at 0 the out point is now 3, giving 3.0. The offset of 0.5 then moves it
        // to 3.5, and a start of 1.0 moves it on to 4.5, which minus the start is again 3.5.
        track->setDuration(3.0);
        EXPECT_NEAR(main->duration(), extend ? 3.0 : 2.0, 1e-3);
        // A later display start moves the out point: the composition covers out point minus start.
        track->setOffsetTime(0.5);
        EXPECT_NEAR(main->duration(), extend ? 3.5 : 2.0, 1e-3);
        track->setStartTime(1.0);
        EXPECT_NEAR(main->duration(), extend ? 3.5 : 2.0, 1e-3) << "moving the track keeps out minus start";
    }
}

TEST_F(TemplateTrackTest, CompositeCreatesOnlyNormalAndStickerTemplates)
{
    const std::string red = writeTemplate("red", redTemplateJson());
    const std::string sticker = writeTemplate("sticker",
        templateJson(129, 16, 16, 25, 25, {layer(1, "fill", 16, 16, 8, 8, 0, 1)}, {solid("fill", "#ff0000", 16, 16)},
            R"(,"sticker":{"absolute":true,"position":[32,24],"anchor":5})"));
    const std::string filter = writeTemplate("filter",
        templateJson(4, 16, 16, 25, 25, {layer(1, "fill", 16, 16, 8, 8, 0, 1)}, {solid("fill", "#ff0000", 16, 16)}));
    // Apart from the plain and the sticker template, the cases tell two errors apart: a resource
    // that isn't valid in itself, and a valid one of a kind that this call doesn't take.
    const struct {
        const char* what;
        NQJXResource resource;
        NQJX_ERROR_CODE expected;
    } cases[] = {
        {"normal", NQJXResource(NQJXResourceTypeTemplate, red), NQJX_NO_ERROR},
        {"sticker", NQJXResource(NQJXResourceTypeTemplate, sticker), NQJX_NO_ERROR},
        {"invalid", NQJXResource(), NQJX_INVALID_RESOURCE},
        {"missing folder", NQJXResource(NQJXResourceTypeTemplate, edittest::testDir() + "/none"),
            NQJX_INVALID_RESOURCE},
        {"another kind", NQJXResource(NQJXResourceTypeMedia, still("pic.png", "red", 16, 16)),
            NQJX_INVALID_RESOURCE_TYPE},
        // A folder is a template resource only when its template is of the normal kind.
        {"filter template", NQJXResource(NQJXResourceTypeTemplate, filter), NQJX_INVALID_RESOURCE},
    };
    for (const auto& c : cases) {
        // Starts as success, so the refused cases pass only if the call really writes its code.
        NQJX_ERROR_CODE error = NQJX_NO_ERROR;
        NQJXTemplateTrack* track = edit.session()->createTemplateTrack(c.resource, 0.0, false, &error);
        EXPECT_EQ(error, c.expected) << c.what;
        EXPECT_EQ(track != nullptr, c.expected == NQJX_NO_ERROR) << c.what;
        if (track != nullptr) {
            // A created track can be found by its id at once, although it hasn't been put into a
            // group yet.
            EXPECT_EQ(edit.session()->track(track->trackId()), track) << c.what;
            EXPECT_EQ(track->trackType(), NQJXTrackTypeTemplate);
        }
    }
}

// Sticker placement on a 1920 x 1080 edit of a 20 x 10 sticker: percentages become pixels, the anchor grid
// point of the sticker lands on the position.
TEST_F(TemplateTrackTest, StickerIsPlacedByPositionAndAnchor)
{
    // Uses an edit of its own instead of the fixture's, so that the percentages refer to a known
    // size.
    Edit big(1920, 1080);
    // Anchors 1 to 9 run row by row, so column = (anchor - 1) % 3 and row = (anchor - 1) / 3, and
    // x drops by 10 per column and y by 5 per row. Anchor 6 is column 2, row 1: (100 - 20, 200 -
    // 5). In the first case 50 percent gives (960,540), and anchor 5 takes off (10,5). A missing
    // anchor counts as 0; integer division rounds -1 / 3 to 0, hence column -1 in row 0.
    const struct {
        const char* settings;
        float x, y; // expected before the track's anchor point is added
    } cases[] = {
        {R"("absolute":false,"position":[50,50],"anchor":5)", 960 - 10, 540 - 5},
        {R"("absolute":false,"position":[50,50],"anchor":1)", 960, 540},
        {R"("absolute":false,"position":[25,10],"anchor":3)", 480 - 20, 108},
        {R"("absolute":true,"position":[100,200],"anchor":9)", 100 - 20, 200 - 10},
        {R"("absolute":true,"position":[100,200],"anchor":8)", 100 - 10, 200 - 10},
        {R"("absolute":true,"position":[100,200],"anchor":4)", 100, 200 - 5},
        {R"("absolute":true,"position":[100,200],"anchor":2)", 100 - 10, 200},
        {R"("absolute":true,"position":[100,200],"anchor":6)", 100 - 20, 200 - 5},
        {R"("absolute":true,"position":[100,200],"anchor":7)", 100, 200 - 10},
        // No anchor given: column -1 of row 0.
        {R"("absolute":true,"position":[100,200])", 100 + 10, 200},
    };
    // Numbers the folders so that each case gets a template of its own.
    int index = 0;
    for (const auto& c : cases) {
        const std::string folder = writeTemplate("sticker" + std::to_string(index++),
            templateJson(129, 20, 10, 25, 25, {layer(1, "fill", 20, 10, 10, 5, 0, 1)},
                {solid("fill", "#ff0000", 20, 10)}, std::string(R"(,"sticker":{)") + c.settings + "}"));
        NQTemplateTrackImpl* track = big.add(folder);
        ASSERT_NE(track, nullptr) << c.settings;
        // The expected values are the sticker's top left corner, while a track's position is where
        // its anchor point lies, so the anchor point is added before comparing.
        const NQVideoEngine::Core::Vec2T<float> p = track->trackAnchorPoint();
        const NQJXVec2 position = track->trackPosition();
        EXPECT_NEAR(position.x, c.x + p.x, 0.01) << c.settings;
        EXPECT_NEAR(position.y, c.y + p.y, 0.01) << c.settings;
    }
}

// A sticker template is drawn through its own texture: its first frame shows it where it was placed.
TEST_F(TemplateTrackTest, StickerShowsOnTheFirstFrameAtItsPlace)
{
    // The template runs 25 frames at 25 fps, which is 1 second, but the track is given 3 seconds,
    // so what the later frame shows depends on the loop.
    NQTemplateTrackImpl* track = edit.add(
        writeTemplate("sticker",
            templateJson(129, 16, 16, 25, 25, {layer(1, "fill", 16, 16, 8, 8, 0, 1)},
                {solid("fill", "#ff0000", 16, 16)},
                R"(,"sticker":{"absolute":true,"position":[32,24],"anchor":5,"start_time":0,"end_time":25,"loop_type":1})")),
        3.0);
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(edit.draw(0));
    EXPECT_TRUE(near(edit.at(32, 24), {255, 0, 0}));
    EXPECT_FALSE(near(edit.at(4, 4), {255, 0, 0})) << "the sticker covers 24..40 x 16..32 only";
    ASSERT_TRUE(edit.draw(40));
    EXPECT_TRUE(near(edit.at(32, 24), {255, 0, 0})) << "loop type 1 repeats the sticker";
}

TEST_F(TemplateTrackTest, JsonRoundTripKeepsPackageExtensionAndReplacement)
{
    // The replacement names a file of the document's folder.
    edit.manager.setDocumentFolder(edittest::testDir());
    const std::string folder = writeTemplate("slots", twoSlotTemplate());
    NQTemplateTrackImpl* track = edit.add(folder, 3.0, true);
    ASSERT_NE(track, nullptr);
    const std::string blue = still("blue.png", "blue", 64, 48);
    // No frame is drawn before saving, so the replacement goes into the JSON from its pending
    // state.
    track->replaceWithJson("[" + mediaEntry(blue) + "]");
    // Taken while the track still exists, as it is deleted before the text is read back.
    const std::string json = trackJson(track);
    const rapidjson::Document document = parse(json);
    ASSERT_TRUE(document["template"]["pack"].IsString());
    EXPECT_TRUE(document["template"]["timeExtend"].GetBool());

    // The same id may be read back once the track is gone.
    edit.session()->deleteTrack(track->trackId());
    // Starts as an error, so success has to be written by the factory and can't be left over.
    NQJX_ERROR_CODE error = NQJX_ERROR;
    auto* loaded = dynamic_cast<NQTemplateTrackImpl*>(NQTrackJsonFactory::createTrack(edit.session(), json, &error));
    EXPECT_EQ(error, NQJX_NO_ERROR);
    ASSERT_NE(loaded, nullptr);
    // The package is stored as text of its own under "pack"; loading has to turn it back into the
    // folder the track came from.
    EXPECT_EQ(loaded->resource().resourcePath(), folder);
    EXPECT_TRUE(loaded->timeExtend());
    EXPECT_NEAR(loaded->trackDuration(), 3.0, 1e-3);
    EXPECT_NEAR(loaded->getRenderData()->mainComp->duration(), 3.0, 1e-3);
    // A loaded replacement is pending again, because it is applied when a frame is drawn and none
    // has been drawn for this track.
    EXPECT_NE(loaded->pendingReplaceJson().find("blue.png"), std::string::npos);
}

TEST_F(TemplateTrackTest, JsonWithoutPackageGivesATrackWithoutPackage)
{
    // A package that can't be found is treated like a missing one. The number 1 isn't a boolean,
    // so it doesn't switch time extension on.
    const struct {
        const char* templ;
        bool timeExtend;
    } cases[] = {{"{}", false}, {R"({"timeExtend":true})", true}, {R"({"pack":"nothing","timeExtend":false})", false},
        {R"({"timeExtend":1})", false}};
    for (const auto& c : cases) {
        const rapidjson::Document document
            = parse(std::string(R"({"type":4,"base":{"t_dur":2.0},"template":)") + c.templ + "}");
        // The track is built directly on the stack and goes away at the end of each round, so the
        // session's factory plays no part here.
        NQTemplateTrackImpl track(edit.session(), document);
        EXPECT_FALSE(track.isValid()) << c.templ;
        EXPECT_FALSE(track.resource().isValid()) << c.templ;
        EXPECT_EQ(track.trackSourceDuration(), 0.0) << c.templ;
        EXPECT_EQ(track.timeExtend(), c.timeExtend) << c.templ;
        // Without a package the object is written empty, even when time extension was read as
        // true, so that setting doesn't survive a save in this state.
        EXPECT_TRUE(parse(trackJson(&track))["template"].ObjectEmpty()) << c.templ;
    }
}

// Files named by the replacement of a template track read from a document stay inside the allowed folders.
TEST_F(TemplateTrackTest, ReplacementOfADocumentStaysInsideTheAllowedFolders)
{
    edit.manager.setDocumentFolder(edittest::testDir());
    NQTemplateTrackImpl* track = edit.add(writeTemplate("slots", twoSlotTemplate()));
    ASSERT_NE(track, nullptr);
    // Takes the package text from a saved track, so the objects built below name a package that
    // can really be loaded and differ in their replacement alone.
    const std::string link = parse(trackJson(track))["template"]["pack"].GetString();
    const std::string inside = still("blue.png", "blue", 64, 48);
    // The file lies beside the test folder and not in it; the process id keeps test runs that
    // share the parent folder from using the same name.
    const std::string outside = edittest::testDir() + "/../outside-" + std::to_string(getpid()) + ".png";
    // The file really exists, so when its replacement is dropped the reason is where it lies and
    // not that it is missing.
    ASSERT_TRUE(runFfmpeg("-f lavfi -i color=c=blue:s=64x48 -frames:v 1 '" + outside + "'"));

    // A relative name is resolved against the document folder and kept as a full path, so
    // "blue.png" ends up the same as the absolute name. One that climbs out of the folder with
    // ".." is dropped like an absolute path elsewhere.
    const struct {
        std::string replace;
        std::string kept; // the replacement the track keeps, "" when it was dropped
    } cases[] = {
        {"[" + mediaEntry(inside) + "]", "[" + mediaEntry(inside) + "]"},
        {"[" + mediaEntry("blue.png") + "]", "[" + mediaEntry(inside) + "]"},
        {"[" + mediaEntry(outside) + "]", ""},
        {"[" + mediaEntry("../../blue.png") + "]", ""},
        {"[" + mediaEntry("/etc/hostname") + "]", ""},
    };
    int n = 0;
    // A template track object of the document, with a replacement when one is given.
    auto object = [&](const std::string& replace) {
        // rapidjson values don't own an allocator, so strings are copied into this document's own
        // one. The c_str() of a temporary would otherwise dangle as soon as its statement ended.
        rapidjson::Document document(rapidjson::kObjectType);
        auto& a = document.GetAllocator();
        rapidjson::Value base(rapidjson::kObjectType);
        // The counter gives each object a different id, as two tracks are built per case while the
        // first is still alive.
        base.AddMember("id", rapidjson::Value(("confined-" + std::to_string(n++)).c_str(), a), a);
        rapidjson::Value templ(rapidjson::kObjectType);
        templ.AddMember("pack", rapidjson::Value(link.c_str(), a), a);
        if (!replace.empty()) {
            templ.AddMember("replace", rapidjson::Value(replace.c_str(), a), a);
        }
        document.AddMember("type", 4, a);
        document.AddMember("base", base, a);
        document.AddMember("template", templ, a);
        return document;
    };
    for (const auto& c : cases) {
        // Declared outside the lambda because both tracks are destroyed when it ends; the texts
        // are compared after the log has been captured.
        std::string loaded;
        std::string replaced;
        const std::string log = nqtest::captureLog([&] {
            // First way in: the replacement is part of the track's own object and is checked while
            // the track is being built.
            NQTemplateTrackImpl made(edit.session(), object(c.replace));
            loaded = made.pendingReplaceJson();
            // The replace dialect of a document is held to the same folders.
            NQTemplateTrackImpl plain(edit.session(), object(""));
            rapidjson::Document dialect(rapidjson::kObjectType);
            dialect.AddMember(
                "replace_json", rapidjson::Value(c.replace.c_str(), dialect.GetAllocator()), dialect.GetAllocator());
            // Second way in: the track starts without a replacement and is handed one afterwards.
            // Both ways must keep or drop the same text.
            plain.handleReplaceJson(dialect);
            replaced = plain.pendingReplaceJson();
        });
        EXPECT_EQ(loaded, c.kept) << c.replace;
        EXPECT_EQ(replaced, c.kept) << c.replace;
        if (c.kept.empty()) {
            EXPECT_NE(log.find("template track json: the replacement is dropped"), std::string::npos)
                << c.replace << "\n"
                << log;
        }
    }
    // Removed by hand, since it doesn't lie inside the test's own folder.
    std::remove(outside.c_str());
}

// A template whose composition cannot be built is refused with -201, and a track given one keeps its own.
TEST_F(TemplateTrackTest, TemplateThatCannotBeLoadedIsRefused)
{
    std::string broken = redTemplateJson();
    // The text searched for is 13 characters long, hence the 13. The config now names a main
    // composition that it doesn't contain.
    broken.replace(broken.find(R"("main":"main")"), 13, R"("main":"gone")");
    const std::string folder = writeTemplate("broken", broken);
    const NQJXResource resource(NQJXResourceTypeTemplate, folder);
    // The resource itself passes as valid, so the refusal below has to come from loading the
    // template and not from the check of the resource.
    ASSERT_TRUE(resource.isValid());

    NQJX_ERROR_CODE error = NQJX_NO_ERROR;
    NQJXTemplateTrack* made = nullptr;
    // Counted before the call to show that the failed attempt leaves no track in the session.
    const size_t before = edit.session()->tracks().size();
    const std::string log
        = nqtest::captureLog([&] { made = edit.session()->createTemplateTrack(resource, 0.0, false, &error); });
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(error, NQJX_INVALID_RESOURCE);
    EXPECT_NE(log.find("sticker template error"), std::string::npos) << log;
    EXPECT_EQ(edit.session()->tracks().size(), before);

    NQTemplateTrackImpl* track = edit.add(writeTemplate("red", redTemplateJson()));
    ASSERT_NE(track, nullptr);
    // Reset, because the failed creation above has already stored the same code that is expected
    // next.
    error = NQJX_NO_ERROR;
    EXPECT_FALSE(track->setResource(resource, 0.0, &error));
    EXPECT_EQ(error, NQJX_INVALID_RESOURCE);
    // The failed call must not have taken over the new path, or the track would name one template
    // and show another.
    EXPECT_NE(track->resource().resourcePath(), folder);
    ASSERT_TRUE(edit.draw(0));
    EXPECT_TRUE(near(edit.at(40, 30), {255, 0, 0})) << "the track still shows its template";
}

// A template its loader refuses (a composition above the texture budget) used to give a track that drew nothing,
// with error code 0: templates of either format and of either kind a track takes are refused with -201 and leave
// no track.
TEST_F(TemplateTrackTest, TemplateItsLoaderRefusesGivesNoTrack)
{
    // Added to the config for type 129 only, so the sticker cases have a placement and fail for no
    // other reason than the size.
    const std::string sticker = R"(,"sticker":{"absolute":true,"position":[32,24],"anchor":5})";
    // Builds a config whose main composition has a normal size but shows a second one, "big",
    // through an asset. The 16384 x 16384 of that nested composition is what exceeds the budget,
    // although it has no layers of its own.
    const auto jx2 = [&](int type) {
        return R"({"config_v":3,"type":)" + std::to_string(type)
            + R"(,"fps":25,"size":[64,48],"duration":50,"main":"main","comps":[{"name":"main","id":1,"fps":25,)"
              R"("duration":50,"size":[64,48],"layers":[)"
            + layer(1, "cbig", 64, 48, 32, 24, 0, 2)
            + R"(]},{"name":"big","id":2,"fps":25,"duration":50,"size":[16384,16384],"layers":[]}],)"
              R"("assets":[{"key":"cbig","type":3,"name":"big","size":[64,48]}])"
            + (type == 129 ? sticker : "") + "}";
    };
    // The same arrangement in the other format, where a layer names its asset by "source" and the
    // compositions have no ids.
    const auto jx1 = [&](int type) {
        return R"({"config_v":2,"type":)" + std::to_string(type)
            + R"(,"fps":25,"size":[64,48],"duration":50,"main":"main","comps":[{"name":"main","fps":25,)"
              R"("duration":50,"size":[64,48],"layers":[{"type":4097,"source":"cbig","range":[0,0,50]}]},)"
              R"({"name":"big","fps":25,"duration":50,"size":[20000,20000],"layers":[]}],)"
              R"("assets":[{"key":"cbig","type":3,"name":"big","size":[64,48]}])"
            + (type == 129 ? sticker : "") + "}";
    };
    NQTemplateTrackImpl* kept = edit.add(writeTemplate("kept", redTemplateJson()));
    ASSERT_NE(kept, nullptr);
    const struct {
        const char* what;
        const char* mainFile;
        std::string json;
    } cases[] = {
        {"jx1 normal", "config.json", jx1(1)},
        {"jx1 sticker", "config.json", jx1(129)},
        {"jx2 normal", "jx.json", jx2(1)},
        {"jx2 sticker", "jx.json", jx2(129)},
    };
    int index = 0;
    for (const auto& c : cases) {
        // The folder is made here instead of with writeTemplate, because the name of the main file
        // differs between the two formats.
        const std::string folder = edittest::testDir() + "/refused" + std::to_string(index++);
        mkdir(folder.c_str(), 0700);
        ASSERT_TRUE(edittest::writeText(folder + "/" + c.mainFile, c.json));
        const NQJXResource resource(NQJXResourceTypeTemplate, folder);
        // Again the resource is valid, so the refusal comes from the loader.
        ASSERT_TRUE(resource.isValid()) << c.what;
        NQJX_ERROR_CODE error = NQJX_NO_ERROR;
        NQJXTemplateTrack* made = nullptr;
        const size_t before = edit.session()->tracks().size();
        const std::string log
            = nqtest::captureLog([&] { made = edit.session()->createTemplateTrack(resource, 0.0, false, &error); });
        EXPECT_EQ(made, nullptr) << c.what;
        EXPECT_EQ(error, NQJX_INVALID_RESOURCE) << c.what;
        EXPECT_NE(log.find("above its texture budget"), std::string::npos) << c.what << log;
        EXPECT_EQ(edit.session()->tracks().size(), before) << c.what;

        error = NQJX_NO_ERROR;
        // Tries the same template on a track that already has one. The same track is used for all
        // four cases, so it has to withstand repeated refusals.
        nqtest::captureLog([&] { EXPECT_FALSE(kept->setResource(resource, 0.0, &error)) << c.what; });
        EXPECT_EQ(error, NQJX_INVALID_RESOURCE) << c.what;
    }
    // Drawn once after all the cases: any of the failed calls that damaged the kept track would
    // show here.
    ASSERT_TRUE(edit.draw(0));
    EXPECT_TRUE(near(edit.at(40, 30), {255, 0, 0})) << "the track still shows its own template";
}

// A 640 x 480 template shown at a quarter of its size in a 320 x 240 edit is drawn at a quarter of its resolution,
// and its picture is still in place: a green square over a red fill, the square's edges where they belong.
TEST_F(GLTest, TemplateShownSmallIsDrawnAtTheResolutionOfItsOnScreenSize)
{
    Edit small(320, 240);
    const std::string json = templateJson(1, 640, 480, 25, 50,
        {layer(1, "fill", 640, 480, 320, 240, 0, 2), layer(2, "dot", 160, 160, 160, 160, 0, 2)},
        {solid("fill", "#ff0000", 640, 480), solid("dot", "#00ff00", 160, 160)});
    NQTemplateTrackImpl* track = small.add(writeTemplate("big", json));
    ASSERT_NE(track, nullptr);
    // The template is centred in the 320 x 240 edit. At scale 0.25 it measures 160 x 120 on
    // screen, and that is the composition size expected below.
    track->setTrackPosition(160.0f, 120.0f);
    track->setTrackScale(0.25f, 0.25f);
    ASSERT_TRUE(small.draw(0));
    ASSERT_TRUE(small.draw(1));
    ASSERT_NE(track->getRenderData(), nullptr);
    NQVideoEngine::Core::RenderComp* comp = track->getRenderData()->mainComp;
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->compWidth(true), 160);
    EXPECT_EQ(comp->compHeight(true), 120);

    // On screen the template spans [80, 240) x [60, 180), the square [100, 140) x [80, 120).
    const struct {
        int x, y;
        Rgb expected;
    } samples[] = {
        {120, 100, {0, 255, 0}},
        {102, 82, {0, 255, 0}},
        {137, 117, {0, 255, 0}},
        {97, 100, {255, 0, 0}},
        {143, 100, {255, 0, 0}},
        {120, 77, {255, 0, 0}},
        {120, 123, {255, 0, 0}},
        {200, 150, {255, 0, 0}},
        {82, 62, {255, 0, 0}},
        {237, 177, {255, 0, 0}},
        {76, 120, {0, 0, 0}},
        {244, 120, {0, 0, 0}},
        {160, 56, {0, 0, 0}},
        {160, 184, {0, 0, 0}},
    };
    for (const auto& s : samples) {
        EXPECT_TRUE(near(small.at(s.x, s.y), s.expected)) << s.x << "," << s.y;
    }

    // Filling the edit it is drawn at the edit's resolution.
    track->setTrackScale(0.5f, 0.5f);
    // At scale 0.5 the 640 x 480 template fills the edit exactly, so its corner is at (0,0) and
    // the square covers 40..120 in both directions. That puts (80,80) inside it and (200,160) on
    // the fill.
    ASSERT_TRUE(small.draw(2));
    ASSERT_TRUE(small.draw(3));
    // Read through the pointer fetched earlier: the composition is expected to change its
    // resolution while staying the same object.
    EXPECT_EQ(comp->compWidth(true), 320);
    EXPECT_TRUE(near(small.at(80, 80), {0, 255, 0}));
    EXPECT_TRUE(near(small.at(200, 160), {255, 0, 0}));
}
