/*
 * These tests write small sticker packages to disk, put them on a 320x240 edit as tracks and judge
 * the result by drawn pixels, template frame numbers and saved JSON. A Package describes the
 * template, writePackage turns it into a folder with a jx.json, and Edit owns the manager and the
 * last drawn frame. The usual path is to fill in a Package, pass it through stickerResource to
 * Edit::add, draw a frame, then read pixels or query the track. Drawing comes first wherever a
 * check depends on the state at a frame, such as the template's time, a replacement or a matrix.
 * Each package in a test needs its own name, since the name picks its folder.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "edit/NQStickerTrackImpl.h"
#include "edit/NQTrackJsonFactory.h"
#include "edit/ResourceTestSupport.h"
#include "edit/TrackTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "runtime/CatchEditable.h"
#include "runtime/CatchLayerProperty.h"
#include "runtime/CatchTextBox.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "tree/RenderComp.h"

using namespace NQEdit;
using namespace tracktest;
using nqtest::GLTest;
using NQVideoEngine::Core::RenderAVLayer;
using NQVideoEngine::Core::RenderComp;
using NQVideoEngine::Core::RenderLayer;

namespace {

// Channels are int although a frame holds bytes, so that near can subtract them and get a negative
// difference.
struct Rgb {
    int r, g, b;
};

::testing::AssertionResult near(Rgb a, Rgb e, int tolerance = 4)
{
    // Each channel has to be within the tolerance by itself; a large error in one is not averaged
    // away by the other two. With the default of 4, (251,4,0) still passes as red and (250,0,0)
    // does not.
    if (std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.r << "," << a.g << "," << a.b << ") expected (" << e.r << ","
                                         << e.g << "," << e.b << ")";
}

const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};

// One layer record of a w x h composition showing asset key at full size; flags 519 make an adjustment layer,
// effects is the contents of its effect parade.
std::string layerRecord(
    int id, const std::string& key, int w, int h, double seconds, int flags = 7, const std::string& effects = "")
{
    // Anchor point and position are both the middle of the composition, so the layer covers it
    // exactly: for 40 x 40 both are (20,20). The last number of "r" is the length in seconds,
    // while the composition's own duration is written in frames.
    std::ostringstream s;
    s << R"({"l":0,"f":)" << flags << R"(,"a":)" << id << R"(,"s":")" << key << R"(","r":[0,0,)" << seconds
      << R"(],"ss":{"m":"ADBE AV Layer","g":1,"gs":[{"m":"ADBE Transform Group","g":1,"gs":[)"
      << R"({"m":"ADBE Anchor Point","g":0,"t":1,"v":[)" << w / 2.0 << "," << h / 2.0 << ",0]},"
      << R"({"m":"ADBE Position","g":0,"t":1,"v":[)" << w / 2.0 << "," << h / 2.0 << ",0]}]}";
    // The parade goes in as a second group beside the transform group, which is why the text
    // starts with a comma. Without effects the group is left out altogether.
    if (!effects.empty()) {
        s << R"(,{"m":"ADBE Effect Parade","g":2,"gs":[)" << effects << "]}";
    }
    s << "]}}";
    return s.str();
}

// The defaults give a 40 x 40 template of 50 frames, which is 2 s at 25 fps, showing one green
// photo. The name serves as folder, uuid prefix and composition name, and it is also the first
// half of the layer keys that the queries report, as in "layers:1".
struct Package {
    std::string name;
    int width = 40;
    int height = 40;
    int frames = 50;
    // The "sticker" object; none when empty.
    std::string sticker = R"({"anchor":1,"position":[0,0],"loop":true})";
    // Written as the name of the photo's asset, so this is the colour a drawn sticker shows until
    // something replaces the photo.
    std::string colour = "#00ff00";
    // Layers from the top: a tinting adjustment layer over the replaceable "photo", or only one of them.
    bool photo = true;
    bool adjustment = false;
};

// A sticker package folder in the test's folder: a JX2 sticker template (type 128) at 25 fps.
std::string writePackage(const Package& p)
{
    // A package with a name already used in the same test lands in the same folder and replaces
    // the jx.json there. The result of mkdir is not looked at; a write that fails is reported by
    // the EXPECT_TRUE near the end.
    const std::string folder = edittest::testDir() + "/" + p.name;
    mkdir(folder.c_str(), 0700);
    // Dividing by 25.0 keeps the fraction: 50 frames give 2 s and 30 frames would give 1.2 s,
    // where an integer division would give 1.
    const double seconds = p.frames / 25.0;
    std::vector<std::string> layers;
    std::string assets;
    // The adjustment layer is pushed first because the list runs from the top layer down. The ids
    // are fixed, 2 here and 1 for the photo, so the photo's key ends in ":1" whether or not there
    // is an adjustment layer.
    if (p.adjustment) {
        layers.push_back(
            layerRecord(2, "adj", p.width, p.height, seconds, 519, R"({"m":"ADBE Tint","g":1,"i":0,"gs":[]})"));
        assets += R"({"key":"adj","type":4,"name":"#ffffff","size":[)" + std::to_string(p.width) + ","
            + std::to_string(p.height) + "]}";
    }
    if (p.photo) {
        layers.push_back(layerRecord(1, "photo", p.width, p.height, seconds));
        // The comma is needed only when the adjustment asset was written before this one; a
        // leading comma would make the JSON invalid.
        assets += std::string(assets.empty() ? "" : ",") + R"({"key":"photo","ui_key":"photo","type":4,"name":")"
            + p.colour + R"(","size":[)" + std::to_string(p.width) + "," + std::to_string(p.height)
            + R"(],"ui":{"type":1,"audio":0}})";
    }
    std::ostringstream s;
    s << R"({"config_v":3,"type":128,"uuid":")" << p.name << R"(-uuid","fps":25,"size":[)" << p.width << "," << p.height
      << R"(],"duration":)" << p.frames << R"(,"main":")" << p.name << R"(","comps":[{"name":")" << p.name
      << R"(","id":1,"fps":25,"duration":)" << p.frames << R"(,"size":[)" << p.width << "," << p.height
      << R"(],"layers":[)";
    for (size_t i = 0; i < layers.size(); ++i) {
        s << (i > 0 ? "," : "") << layers[i];
    }
    s << R"(]}],"assets":[)" << assets << "]";
    // An empty string leaves the member out entirely, which is different from writing an empty
    // "sticker" object.
    if (!p.sticker.empty()) {
        s << R"(,"sticker":)" << p.sticker;
    }
    s << "}";
    EXPECT_TRUE(edittest::writeText(folder + "/jx.json", s.str()));
    return folder;
}

NQJXResource stickerResource(const Package& p)
{
    return NQJXResource(NQJXResourceTypeSticker, writePackage(p));
}

// A png of one colour made with ffmpeg in the test's folder.
std::string image(const std::string& colour, int w, int h)
{
    // The file is named by colour alone, so a second image of the same colour but another size
    // overwrites the first within a test. ffmpeg has to be on the PATH. A failed run is reported
    // but does not stop the test, and the path is returned all the same.
    const std::string out = edittest::testDir() + "/" + colour + ".png";
    const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=" + colour
        + ":s=" + std::to_string(w) + "x" + std::to_string(h) + " -frames:v 1 '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return out;
}

// A 320x240 edit at 25 fps; with a red full-frame track at the bottom when asked.
struct Edit {
    // The red track goes in during construction because later groups are added on top. Any sticker
    // added afterwards through add therefore lies above it.
    explicit Edit(bool redBelow = false)
        : manager(NQJXOptions(320, 240, 25), false, 0, -1)
    {
        manager.setDuration(30.0);
        session()->setBackgroundColor(NQVideoEngine::Core::ColorT<float>(0, 0, 0, 1));
        if (redBelow) {
            SolidTrack* red = addSolid(session(), 320, 240, 0, 30, NQVideoEngine::Core::ColorT<float>(1, 0, 0, 1));
            session()->addGroupAtIndex(-1)->addTrack(red, 0.0);
        }
    }
    // The buffer from drawToMemory belongs to this struct and is released with free, here for the
    // last frame and in draw for the ones before.
    ~Edit() { std::free(frame); }

    NQEditManagerInternal* session() { return manager.internal(); }

    // A sticker track of the package in a new group on top; null on failure.
    NQStickerTrackImpl* add(const NQJXResource& resource, double duration = 10.0)
    {
        // A failed creation gives a null pointer, which the cast passes on as null, so callers
        // check the result with ASSERT_NE before using it. The code is only an EXPECT, so the test
        // goes on to that check. Each call opens a new group and starts the track at 0 s.
        NQJX_ERROR_CODE code = NQJX_NO_ERROR;
        auto* track = dynamic_cast<NQStickerTrackImpl*>(session()->createStickerTrack(resource, duration, &code));
        EXPECT_EQ(code, NQJX_NO_ERROR);
        if (track != nullptr) {
            session()->addGroupAtIndex(-1)->addTrack(track, 0.0);
        }
        return track;
    }

    // Index counts edit frames at 25 fps, so frame 25 is 1 s. The size is part of the result
    // because at() assumes rows of exactly 320 pixels; a frame of another size would be read at
    // the wrong places.
    bool draw(long long index)
    {
        std::free(frame);
        manager.setCurrentFrame(index);
        int width = 0;
        int height = 0;
        frame = static_cast<uint8_t*>(manager.drawToMemory(width, height, true));
        return frame != nullptr && width == 320 && height == 240;
    }
    // (x, y) from the top-left of the last frame.
    Rgb at(int x, int y) const
    {
        // Four bytes per pixel, the fourth ignored: (160,120) starts at (120 * 320 + 160) * 4 =
        // 154240. Nothing is checked here, so draw must have returned true, x must be in 0..319
        // and y in 0..239.
        const uint8_t* p = frame + (static_cast<size_t>(y) * 320 + x) * 4;
        return {p[0], p[1], p[2]};
    }

    NQJXEditManager manager;
    uint8_t* frame = nullptr;
};

// The template frame reached by the last draw, so a draw has to come first. Without a render the
// result is -1, which matches none of the expected frames and fails the comparison.
long long stickerFrame(NQStickerTrackImpl* track)
{
    RenderComp* comp = track->getCurrentRender();
    return comp != nullptr ? comp->currentLocalTime().frame() : -1;
}

} // namespace

TEST_F(GLTest, StickerTrackPlaysItsTemplateAtTheStickerTime)
{
    // Templates of 50 frames (2 s at 25 fps); the edit runs at 25 fps, so edit frames are track frames.
    const struct {
        const char* name;
        const char* sticker;
        bool entrance;
        // A cycle is the looped part plus the interval, and the interval holds the part's last
        // frame. The whole loop has 50 + 5 = 55 frames, so edit frame 52 still shows 49 and frame
        // 60 shows 5. The part from 10 to 30 has 20 + 5 = 25 frames: with the entrance, frames 0
        // to 9 play once and 35 is back at 10; without it the track starts at 10 and returns there
        // at edit frame 25.
        std::vector<std::pair<long long, long long>> frames; // edit frame -> template frame
    } cases[] = {
        {"whole loop with an interval", R"({"loop_type":1,"interval":5})", true,
            {{0, 0}, {49, 49}, {52, 49}, {55, 0}, {60, 5}, {110, 0}}},
        {"endless loop part", R"({"loop_type":0,"start_time":10,"end_time":30,"interval":5,"loop":true})", true,
            {{0, 0}, {9, 9}, {10, 10}, {29, 29}, {30, 29}, {34, 29}, {35, 10}, {60, 10}}},
        {"endless loop part without entrance",
            R"({"loop_type":0,"start_time":10,"end_time":30,"interval":5,"loop":true})", false,
            {{0, 10}, {19, 29}, {20, 29}, {25, 10}}},
        {"counted loop of three", R"({"loop_type":0,"start_time":10,"end_time":30,"interval":5,"loop_num":3})", true,
            {{0, 0}, {29, 29}, {30, 30}, {49, 49}, {55, 5}}},
        {"counted loop of one", R"({"loop_type":0,"start_time":10,"end_time":30,"interval":5,"loop_num":1})", true,
            {{0, 0}, {29, 29}, {30, 30}, {49, 49}, {55, 5}}},
        // Without a cycle to wrap on the template plays straight and holds its last frame.
        {"empty loop part", R"({"loop_type":0,"start_time":10,"end_time":10,"interval":0,"loop":true})", true,
            {{0, 0}, {10, 10}, {49, 49}, {80, 49}}},
        {"counted loop of zero", R"({"loop_type":0,"start_time":0,"end_time":50,"interval":0,"loop_num":0})", true,
            {{0, 0}, {49, 49}, {80, 49}}},
        {"whole loop without an interval", R"({"loop_type":1,"interval":0})", true, {{0, 0}, {49, 49}, {50, 0}}},
    };
    int index = 0;
    for (const auto& c : cases) {
        Edit edit;
        Package p;
        // A name per case keeps the packages apart, since all the cases share one test folder.
        p.name = "time" + std::to_string(index++);
        p.sticker = c.sticker;
        NQStickerTrackImpl* track = edit.add(stickerResource(p));
        ASSERT_NE(track, nullptr) << c.name;
        // Set before the first draw, so that no frame is worked out with the other setting.
        track->setStickerTemplateEntranceEnable(c.entrance);
        for (const auto& f : c.frames) {
            ASSERT_TRUE(edit.draw(f.first)) << c.name;
            EXPECT_EQ(stickerFrame(track), f.second) << c.name << ", edit frame " << f.first;
        }
    }
}

// The rows place anchor 1 at the top-left corner, 3 at the top-right, 5 at the centre, 7 at the
// bottom-left and 9 at the bottom-right. Positions that are not absolute are percentages of the
// edit: (50,25) is the point (160,60), and with the top-right corner there the sticker's top-left
// is (120,60).
TEST_F(GLTest, StickerTrackIsPlacedByItsAnchorAndPosition)
{
    // A 40 x 40 template on the 320 x 240 edit; the position is where the anchor point lands.
    const struct {
        const char* sticker;
        float x, y; // top-left of the sticker
    } cases[] = {
        {R"({"anchor":5,"absolute":true,"position":[100,100]})", 80, 80},
        {R"({"anchor":1,"absolute":true,"position":[100,100]})", 100, 100},
        {R"({"anchor":9,"absolute":true,"position":[100,100]})", 60, 60},
        {R"({"anchor":3,"absolute":false,"position":[50,25]})", 120, 60},
        {R"({"anchor":7,"absolute":false,"position":[10,100]})", 32, 200},
    };
    int index = 0;
    for (const auto& c : cases) {
        Edit edit;
        Package p;
        p.name = "place" + std::to_string(index++);
        p.sticker = c.sticker;
        NQStickerTrackImpl* track = edit.add(stickerResource(p));
        ASSERT_NE(track, nullptr) << c.sticker;
        const NQJXVec2 position = track->trackPosition();
        // The track's position is the middle of the sticker whatever anchor the package names,
        // hence half of 40 added to the top-left corner.
        EXPECT_FLOAT_EQ(position.x, c.x + 20) << c.sticker;
        EXPECT_FLOAT_EQ(position.y, c.y + 20) << c.sticker;
        ASSERT_TRUE(edit.draw(0));
        const int x = static_cast<int>(c.x);
        const int y = static_cast<int>(c.y);
        // The samples lie two or three pixels inside the corners or three and more outside the
        // edges, so blending along an edge cannot affect them while a shift of a few pixels still
        // shows.
        EXPECT_TRUE(near(edit.at(x + 2, y + 2), kGreen)) << c.sticker << ": inside the top-left corner";
        EXPECT_TRUE(near(edit.at(x + 37, y + 37), kGreen)) << c.sticker << ": inside the bottom-right corner";
        EXPECT_TRUE(near(edit.at(x + 43, y + 20), {0, 0, 0})) << c.sticker << ": right of the sticker";
        // Keeps the sample inside the frame, since at() does not check its coordinates; a row
        // placed against the top or left edge skips this check.
        if (x >= 3 && y >= 3) {
            EXPECT_TRUE(near(edit.at(x - 3, y - 3), {0, 0, 0})) << c.sticker << ": above and left of it";
        }
    }
}

TEST_F(GLTest, StickerTrackRefusesResourcesItCannotPlay)
{
    Edit edit;
    Package normal;
    normal.name = "normal";
    const std::string folder = writePackage(normal);
    // The same template marked as a normal template is no sticker package.
    Package plain = normal;
    // The new name gives the copy its own folder, so changing its jx.json leaves the sticker
    // package in "normal" intact for the checks further down.
    plain.name = "plain";
    const std::string plainFolder = writePackage(plain);
    {
        std::string text = "";
        std::ifstream in(plainFolder + "/jx.json");
        // With a NUL as the delimiter, which the JSON text does not contain, getline reads the
        // whole file at once.
        std::getline(in, text, '\0');
        // Ten is the length of the searched text. The first match is the template's own type, near
        // the start of the file; the assets' types are 4 and do not match.
        text.replace(text.find("\"type\":128"), 10, "\"type\":1");
        ASSERT_TRUE(edittest::writeText(plainFolder + "/jx.json", text));
    }
    const struct {
        const char* name;
        NQJXResource resource;
        NQJX_ERROR_CODE code;
    } cases[] = {
        {"a media resource", NQJXResource(NQJXResourceTypeMedia, edittest::media("pic.png")),
            NQJX_INVALID_RESOURCE_TYPE},
        {"a missing folder", NQJXResource(NQJXResourceTypeSticker, folder + "-missing"), NQJX_INVALID_RESOURCE},
        {"a normal template", NQJXResource(NQJXResourceTypeSticker, plainFolder), NQJX_INVALID_RESOURCE},
    };
    for (const auto& c : cases) {
        NQJX_ERROR_CODE code = NQJX_NO_ERROR;
        EXPECT_EQ(edit.session()->createStickerTrack(c.resource, 1.0, &code), nullptr) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
    }
    // A refused resource must leave nothing behind in the session, not even an invalid track.
    EXPECT_TRUE(edit.session()->tracks().empty());

    // A template resource never makes a sticker package: setting it fails and leaves the track as it was.
    NQStickerTrackImpl* track = edit.add(NQJXResource(NQJXResourceTypeSticker, folder));
    ASSERT_NE(track, nullptr);
    // Kept to compare addresses later: the same pointer after the failed call means the template
    // was not rebuilt.
    RenderComp* before = track->getCurrentRender();
    NQJX_ERROR_CODE code = NQJX_NO_ERROR;
    // The folder is the very one the track was made from and only the resource type differs, so
    // the refusal comes from the type and not from the package's content.
    EXPECT_FALSE(track->setResource(NQJXResource(NQJXResourceTypeTemplate, folder), 1.0, &code));
    EXPECT_EQ(code, NQJX_INVALID_RESOURCE);
    EXPECT_EQ(track->getCurrentRender(), before);
    // The expected path also goes through an NQJXResource, so whatever the class does to a path
    // applies to both sides.
    EXPECT_EQ(track->resource().resourcePath(), NQJXResource(NQJXResourceTypeSticker, folder).resourcePath());
    EXPECT_TRUE(edit.draw(0));
}

TEST_F(GLTest, StickerTrackAppliesAPendingReplacementAtTheNextFrameAndSavesIt)
{
    Edit edit;
    Package p;
    p.name = "replace";
    p.sticker = R"({"anchor":1,"position":[0,0],"loop":true})";
    NQStickerTrackImpl* track = edit.add(stickerResource(p));
    ASSERT_NE(track, nullptr);
    const std::string red = image("red", 40, 40);
    const std::string blue = image("blue", 40, 40);
    const std::string first = R"([{"type":1,"main_file":")" + red + R"(","attr":{"adapt_type":1}}])";
    track->replaceWithJson(first);

    // Saves the track afresh on each call, so it shows the state at that moment. A missing member
    // or one that is not a string comes back as "none", which equals no replacement used here.
    const auto saved = [&]() {
        rapidjson::Document document;
        document.Parse(track->toJsonString().c_str());
        EXPECT_TRUE(document.IsObject());
        const rapidjson::Value* replace = rapidjson::Pointer("/sticker/replace").Get(document);
        return replace != nullptr && replace->IsString() ? std::string(replace->GetString()) : std::string("none");
    };
    EXPECT_EQ(saved(), first) << "a replacement not applied yet is saved as it is";
    EXPECT_TRUE(track->mergedReplaceJson().empty());

    // This draw is what applies the replacement: before it the merged text is empty and the saved
    // text is exactly what was passed in; afterwards the saved text is only searched for the
    // image's path, as it need not be the same text any more.
    ASSERT_TRUE(edit.draw(0));
    EXPECT_TRUE(near(edit.at(20, 20), kRed)) << "applied at the first frame";
    EXPECT_FALSE(track->mergedReplaceJson().empty());
    EXPECT_NE(saved().find(red), std::string::npos);

    // A second replacement saved before a frame applies it keeps both.
    track->replaceWithJson(R"([{"type":1,"main_file":")" + blue + R"(","attr":{"adapt_type":1}}])");
    // No frame has been drawn since the second replacement, so this covers saving while one
    // replacement is applied and another is still waiting. The draw that follows then has to turn
    // the pixel blue.
    EXPECT_NE(saved().find(blue), std::string::npos) << saved();
    ASSERT_TRUE(edit.draw(1));
    EXPECT_TRUE(near(edit.at(20, 20), {0, 0, 255}));
    EXPECT_NE(saved().find(blue), std::string::npos) << saved();
}

TEST_F(GLTest, StickerTrackCloneKeepsPlaceAndStartsFresh)
{
    Edit edit;
    Package p;
    p.name = "clone";
    NQStickerTrackImpl* track = edit.add(stickerResource(p));
    ASSERT_NE(track, nullptr);
    // Entrance, replacement, position and loop are all moved off their defaults, so the checks can
    // tell what a copy takes over from what it resets. Position, duration and resource are
    // carried; entrance and loop are on again and the replacement is gone.
    track->setStickerTemplateEntranceEnable(false);
    track->replaceWithJson(R"([{"type":1,"main_file":")" + image("red", 40, 40) + R"("}])");
    track->setTrackPosition(200, 150);
    track->setLoop(false);

    auto* copy = dynamic_cast<NQStickerTrackImpl*>(edit.session()->cloneTrack(track->trackId()));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->trackId(), track->trackId());
    // The copy belongs to no group yet; it still has to be added to one by whoever cloned it.
    EXPECT_TRUE(copy->groupId().empty());
    EXPECT_TRUE(copy->isStickerTemplateEntranceEnabled());
    EXPECT_TRUE(copy->loop());
    EXPECT_EQ(copy->resource().resourcePath(), track->resource().resourcePath());
    EXPECT_DOUBLE_EQ(copy->trackDuration(), track->trackDuration());
    EXPECT_FLOAT_EQ(copy->trackPosition().x, 200.0f);
    EXPECT_FLOAT_EQ(copy->trackPosition().y, 150.0f);
    EXPECT_EQ(copy->toJsonString().find("\"replace\""), std::string::npos) << "no replacement in the copy";
    EXPECT_NE(copy->getCurrentRender(), track->getCurrentRender()) << "a template of its own";
}

TEST_F(GLTest, StickerTrackJsonReadsEveryMemberByItsType)
{
    Edit edit;
    Package p;
    p.name = "types";
    NQStickerTrackImpl* track = edit.add(stickerResource(p));
    ASSERT_NE(track, nullptr);
    rapidjson::Document document;
    document.Parse(track->toJsonString().c_str());
    ASSERT_TRUE(document.IsObject());
    // The link is taken from a saved track because it has to name a package the session knows; an
    // invented one makes the track invalid, as the "nothing" row shows.
    const std::string link = document["sticker"]["pack"].GetString();
    const std::string id = document["base"]["id"].GetString();

    const struct {
        const char* name;
        std::string sticker;
        bool valid;
        bool entrance;
    } cases[] = {
        {"the link and the switch", R"({"pack":")" + link + R"(","entrance_enable":false})", true, false},
        {"a number for the link", R"({"pack":5,"entrance_enable":false})", false, false},
        {"an unknown link", R"({"pack":"nothing"})", false, true},
        {"a text for the switch and a number for the replacement",
            R"({"pack":")" + link + R"(","entrance_enable":"no","replace":7})", true, true},
        {"an array for the sticker", R"([1,2])", false, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The counter gives every track built here an id of its own, different from that of the
        // track it was derived from.
        const std::string text = R"({"type":1,"base":{"id":")" + id + "-" + std::to_string(n++)
            + R"(","t_dur":4.0},"sticker":)" + c.sticker + "}";
        rapidjson::Document object;
        object.Parse(text.c_str());
        NQStickerTrackImpl made(edit.session(), object);
        // A member of the wrong type costs only itself. With a number for the link the track is
        // invalid, yet its switch is still read as false; a text for the switch leaves the default
        // true; an array for the sticker leaves both unread.
        EXPECT_EQ(made.isValid(), c.valid) << c.name;
        EXPECT_EQ(made.isStickerTemplateEntranceEnabled(), c.entrance) << c.name;
        EXPECT_DOUBLE_EQ(made.trackDuration(), 4.0) << c.name << ": the base is read in every case";
    }
    // The factory is stricter than the constructor used above: where that yields an invalid track,
    // this returns null and an error code.
    NQJX_ERROR_CODE code = NQJX_NO_ERROR;
    EXPECT_EQ(
        NQTrackJsonFactory::createTrack(edit.session(), std::string(R"({"type":1,"sticker":{"pack":[]}})"), &code),
        nullptr);
    EXPECT_EQ(code, NQJX_INVALID_JSON) << "a member of another kind refuses the track";
}

TEST_F(GLTest, StickerTrackSurvivesAnEditingDocumentRoundTrip)
{
    const std::string red = image("red", 40, 40);
    std::string text;
    {
        // The block ends the first edit before the second one starts, so all the reloaded edit has
        // to go on is the text and the files on disk.
        Edit edit;
        edit.manager.setDocumentFolder(edittest::scratchDir());
        Package p;
        p.name = "document";
        p.sticker = R"({"anchor":5,"position":[50,50],"absolute":false,"loop":true})";
        NQStickerTrackImpl* track = edit.add(stickerResource(p), 6.0);
        ASSERT_NE(track, nullptr);
        track->setStickerTemplateEntranceEnable(false);
        track->replaceWithJson(R"([{"type":1,"main_file":")" + red + R"(","attr":{"adapt_type":1}}])");
        track->setTrackRotation(12.5f);
        ASSERT_TRUE(track->addKeyframeData(
            NQJXKeyframeTypeScale, 500, NQJXVariant(NQJXVec2{2.0f, 2.0f}), NQJXProgressInterpolatorLinear));
        // Moved to 1 s, the track begins at edit frame 25. The draw at frame 30 therefore falls
        // inside it and applies the replacement before the document is saved.
        track->moveToTime(1.0);
        ASSERT_TRUE(edit.draw(30));
        text = edit.manager.toJson();
    }
    rapidjson::Document document;
    ASSERT_FALSE(document.Parse(text.c_str()).HasParseError());
    const rapidjson::Value& saved = document["base"]["tracks"][0];
    EXPECT_EQ(saved["type"].GetInt(), 1);
    EXPECT_TRUE(saved["sticker"]["pack"].IsString());
    EXPECT_FALSE(saved["sticker"]["entrance_enable"].GetBool());
    EXPECT_NE(std::string(saved["sticker"]["replace"].GetString()).find(red), std::string::npos);

    Edit reloaded;
    reloaded.manager.setDocumentFolder(edittest::scratchDir());
    ASSERT_TRUE(reloaded.manager.loadFromJson(text));
    ASSERT_EQ(reloaded.session()->tracks().size(), 1u);
    auto* track = dynamic_cast<NQStickerTrackImpl*>(reloaded.session()->tracks().begin()->second);
    ASSERT_NE(track, nullptr);
    EXPECT_FALSE(track->isStickerTemplateEntranceEnabled());
    EXPECT_DOUBLE_EQ(track->trackDisplayTime(), 1.0);
    EXPECT_DOUBLE_EQ(track->trackDuration(), 6.0);
    // Comparing the whole text catches any member that is lost, added or written differently on
    // the way. It is repeated after a draw, because applying the saved replacement again must not
    // change the document either.
    EXPECT_EQ(reloaded.manager.toJson(), text);
    // Frame 25 is the first one that shows the track. The sample is the middle of the edit, where
    // the anchor lands, so the rotation and the scale keyframe cannot move the sticker away from
    // it.
    ASSERT_TRUE(reloaded.draw(25));
    EXPECT_TRUE(near(reloaded.at(160, 120), kRed)) << "the saved replacement is applied again";
    EXPECT_EQ(reloaded.manager.toJson(), text);
}

TEST_F(GLTest, FollowHostStickerProcessesWhatLiesBeneathItsBox)
{
    Edit edit(true);
    Package p;
    p.name = "lens";
    // With only the adjustment layer in the package, the colour inside the box can come from
    // nowhere but the red track beneath.
    p.photo = false;
    p.adjustment = true;
    p.sticker = R"({"anchor":5,"absolute":true,"position":[160,120],"loop":true,"follow_host":true})";
    NQStickerTrackImpl* track = edit.add(stickerResource(p));
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->followsHost());
    EXPECT_FALSE(track->updatesSourceOnPrepare());
    ASSERT_TRUE(edit.draw(0));
    // The tint maps red to its grey.
    const Rgb inside = edit.at(160, 120);
    // Three nearly equal channels make a grey, and the range for r rules out both black and white.
    // The exact shade is left open; the pixel then serves as the reference for the later points.
    EXPECT_TRUE(
        std::abs(inside.r - inside.g) <= 4 && std::abs(inside.g - inside.b) <= 4 && inside.r > 20 && inside.r < 200)
        << inside.r << "," << inside.g << "," << inside.b;
    // The box is 40 x 40 about (160,120), so it spans x 140 to 180 and y 100 to 140. These two
    // points lie three or four pixels inside opposite corners, and the red ones four pixels
    // outside an edge.
    EXPECT_TRUE(near(edit.at(143, 103), inside)) << "the whole box";
    EXPECT_TRUE(near(edit.at(176, 136), inside));
    EXPECT_TRUE(near(edit.at(136, 120), kRed)) << "outside the box";
    EXPECT_TRUE(near(edit.at(184, 120), kRed));
    EXPECT_TRUE(near(edit.at(160, 96), kRed));

    // Rotated, the box stays upright: its corners are processed, points beyond its edges are not.
    track->setTrackRotation(30.0f);
    ASSERT_TRUE(edit.draw(1));
    // The points are chosen so that a rotated box would fail. (142,102) is 18 left of and above
    // the centre, and turned by 30 degrees that reaches 18 * (0.866 + 0.5) = 24.6, beyond the half
    // size of 20. (160,97) is 23 above it, which turns into 11.5 and 19.9, just inside a rotated
    // box but outside the upright one.
    EXPECT_TRUE(near(edit.at(142, 102), inside)) << "a corner of the upright box";
    EXPECT_TRUE(near(edit.at(177, 137), inside));
    EXPECT_TRUE(near(edit.at(160, 97), kRed)) << "above the upright box (inside the rotated one)";

    // Half off the edge: only the visible window is drawn.
    track->setTrackRotation(0.0f);
    // The box now spans x -20 to 20, so x = 5 is in its visible half and x = 25 is past its right
    // edge.
    track->setTrackPosition(0, 120);
    ASSERT_TRUE(edit.draw(2));
    EXPECT_TRUE(near(edit.at(5, 120), inside));
    EXPECT_TRUE(near(edit.at(25, 120), kRed));

    // Entirely off-screen: nothing is drawn.
    track->setTrackPosition(-500, -500);
    // Drawing has to succeed even with nothing of the box on screen. The points include the
    // middle, where the sticker was at first, and two opposite corners of the frame.
    ASSERT_TRUE(edit.draw(3));
    for (const auto& point : {std::make_pair(0, 0), std::make_pair(160, 120), std::make_pair(319, 239)}) {
        EXPECT_TRUE(near(edit.at(point.first, point.second), kRed)) << point.first << "," << point.second;
    }
}

TEST_F(GLTest, FollowHostMatrixIsUprightAboutTheAnchorPoint)
{
    Edit edit(true);
    Package plain;
    plain.name = "plain";
    Package lens = plain;
    lens.name = "lens";
    lens.photo = false;
    lens.adjustment = true;
    lens.sticker = R"({"anchor":5,"absolute":true,"position":[160,120],"follow_host":true})";
    NQStickerTrackImpl* normal = edit.add(stickerResource(plain));
    NQStickerTrackImpl* follower = edit.add(stickerResource(lens));
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(follower, nullptr);
    EXPECT_FALSE(normal->followsHost());
    EXPECT_TRUE(normal->updatesSourceOnPrepare());
    // Both tracks get the same rotation, so a difference between their matrices comes from
    // following the host and from nothing else.
    for (NQStickerTrackImpl* track : {normal, follower}) {
        track->setTrackRotation(30.0f);
    }
    ASSERT_TRUE(edit.draw(0));
    const auto m = follower->getCurrentWorldAETransformWithLocal();
    EXPECT_NEAR(m.at(1, 0), 0.0f, 1e-5f) << "no rotation left";
    EXPECT_NEAR(m.at(0, 1), 0.0f, 1e-5f);
    EXPECT_NEAR(m.at(0, 0), 1.0f, 1e-5f);
    // (20,20) is the centre of the 40 x 40 template and has to land on the sticker's position. A
    // matrix that merely dropped the rotation but kept a shift caused by it would pass the checks
    // above and fail here.
    const auto c = m.transformPoint(NQVideoEngine::Core::Vec3T<float>(20, 20, 0));
    EXPECT_NEAR(c.x, 160.0f, 1e-3f) << "turned about its anchor point";
    EXPECT_NEAR(c.y, 120.0f, 1e-3f);
    const auto n = normal->getCurrentWorldAETransformWithLocal();
    // At scale 1 this entry is the sine of the angle, 0.5 for 30 degrees.
    EXPECT_NEAR(n.at(1, 0), std::sin(30.0f * static_cast<float>(M_PI) / 180.0f), 1e-4f) << "an ordinary sticker turns";
}

TEST_F(GLTest, StickerLayersAreFoundThroughTheEditableLayerQueries)
{
    Edit edit;
    Package p;
    p.name = "layers";
    p.adjustment = true;
    p.sticker = R"({"anchor":1,"absolute":true,"position":[100,50]})";
    NQStickerTrackImpl* track = edit.add(stickerResource(p));
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(edit.draw(0));

    std::vector<NQVideoEngine::Core::CatchLayerProperty> hits;
    // Points are given in the edit's pixels: the sticker covers (100,50) to (140,90), so (120,70)
    // is its middle. (20,20) would be the middle in the template's own coordinates, yet it must
    // not hit.
    track->hitPointAVLayerFromTrack(120, 70, hits);
    ASSERT_EQ(hits.size(), 1u) << "the photo, never the adjustment layer";
    // Keys join the composition's name and the layer id; the photo has id 1 and the adjustment
    // layer id 2.
    EXPECT_EQ(hits[0].key, p.name + ":1");
    hits.clear();
    track->hitPointAVLayerFromTrack(20, 20, hits);
    EXPECT_TRUE(hits.empty()) << "outside the sticker";

    std::vector<NQVideoEngine::Core::CatchLayerProperty> visible;
    track->getCurrentAVLayerPropertyFromTrack(visible);
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0].key, p.name + ":1");

    const std::string path = NQVideoEngine::Core::CatchLayerGenerateLayerKey(track);
    std::vector<RenderAVLayer*> chain;
    RenderAVLayer* photo = track->parseLayerPath(p.name + ":1", path, chain);
    ASSERT_NE(photo, nullptr);
    // The chain names the layers passed on the way down to the result. The photo sits directly in
    // the sticker, so the track is the only one.
    EXPECT_EQ(chain, std::vector<RenderAVLayer*>{track});
    EXPECT_FALSE(photo->isAdjustmentLayer());
    chain.clear();
    EXPECT_EQ(track->parseLayerPath("nothing:9", path, chain), nullptr);

    std::vector<NQVideoEngine::Core::CatchLayerMatrix> matrices;
    NQVideoEngine::Core::RectT<float> rect;
    EXPECT_TRUE(track->getLayerMatrices(p.name + ":1", path, matrices, rect));
    EXPECT_FALSE(matrices.empty());

    // Two boxes and a size of 7 are there only to be recognised afterwards; a query that fails
    // must leave them as they were.
    std::vector<NQVideoEngine::Core::CatchTextBox> boxes(2);
    bool horizontal = true;
    bool trim = true;
    float size = 7.0f;
    EXPECT_FALSE(track->getTextLayerFinalBox(p.name + ":1", path, boxes, horizontal, trim, size));
    EXPECT_EQ(boxes.size(), 2u) << "a non-text layer leaves the output alone";
    EXPECT_FLOAT_EQ(size, 7.0f);
}

TEST_F(GLTest, FollowHostStickerRendersAtAResolutionTiedToItsOnScreenSize)
{
    Edit edit(true);
    Package p;
    p.name = "ratio";
    p.photo = false;
    p.adjustment = true;
    p.sticker = R"({"anchor":5,"absolute":true,"position":[160,120],"loop":true,"follow_host":true})";
    NQStickerTrackImpl* track = edit.add(stickerResource(p));
    ASSERT_NE(track, nullptr);
    // A 40 x 40 sticker on 320 x 240: the visible part over the sticker size, in steps of 0.25, at most 8.
    const struct {
        // Scale 0.6 gives 24 / 40 = 0.6, which goes up to the next step, 0.75, while 0.5 is
        // already on a step and stays. Scale 0.01 still gets one step. At scale 20 the sticker is
        // 800 pixels wide, of which 320 are visible: 320 / 40 = 8.
        float scale;
        float ratio;
    } cases[] = {{1.0f, 1.0f}, {0.5f, 0.5f}, {0.6f, 0.75f}, {0.01f, 0.25f}, {2.0f, 2.0f}, {20.0f, 8.0f}};
    long long frame = 0;
    for (const auto& c : cases) {
        track->setTrackScale(c.scale, c.scale);
        ASSERT_TRUE(edit.draw(frame++));
        EXPECT_FLOAT_EQ(track->getCurrentRender()->resolutionRatio(false), c.ratio) << "scale " << c.scale;
    }
}

TEST_F(GLTest, StickerTrackReplaceObjectSetsTheReplacementThenTheBase)
{
    Edit edit;
    Package p;
    p.name = "handle";
    Package other = p;
    other.name = "other";
    NQStickerTrackImpl* track = edit.add(stickerResource(p));
    // This track exists so that the session knows a second package, whose link the last case can
    // then switch to.
    NQStickerTrackImpl* source = edit.add(stickerResource(other));
    ASSERT_NE(track, nullptr);
    ASSERT_NE(source, nullptr);
    rapidjson::Document saved;
    saved.Parse(source->toJsonString().c_str());
    const std::string link = saved["sticker"]["pack"].GetString();
    const struct {
        std::string replace;
        bool replaced;
        float x;
        std::string path;
    } cases[] = {
        {R"({"replace_json":7,"sticker_resource":false,"p":[30,40]})", false, 30, p.name},
        {R"({"replace_json":"","sticker_resource":"nothing"})", false, 30, p.name},
        {R"({"replace_json":"[{\"type\":1}]","p":[50,60]})", true, 50, p.name},
        {R"({"sticker_resource":")" + link + R"(","p":[70,60]})", true, 70, other.name},
    };
    // The cases run on one track and build on each other, so their order matters. The second has
    // no "p" and keeps x = 30 from the first, and the last still reports the replacement set by
    // the third although it switches the package.
    for (const auto& c : cases) {
        rapidjson::Document replace;
        replace.Parse(c.replace.c_str());
        ASSERT_TRUE(replace.IsObject()) << c.replace;
        track->handleReplaceJson(replace);
        // The quotes in the search text make it match a member called exactly "replace".
        EXPECT_EQ(track->toJsonString().find("\"replace\"") != std::string::npos, c.replaced) << c.replace;
        EXPECT_FLOAT_EQ(track->trackPosition().x, c.x) << c.replace;
        const std::string path = track->resource().resourcePath();
        EXPECT_NE(path.find("/" + c.path), std::string::npos) << c.replace << ": " << path;
    }
}

TEST_F(GLTest, StickerTrackAsksForItsMediaAtTheStickerTime)
{
    Edit edit;
    Package p;
    p.name = "sourcetime";
    p.sticker = R"({"anchor":1,"position":[0,0],"loop_type":1,"interval":0})";
    NQStickerTrackImpl* track = edit.add(stickerResource(p));
    ASSERT_NE(track, nullptr);
    const std::string video = edittest::media("rgb.mp4");
    track->replaceWithJson(R"([{"type":1,"main_file":")" + video + R"("}])");
    // Applies the waiting replacement; until a frame does that, the photo is not yet the video.
    ASSERT_TRUE(edit.draw(0));
    // The template loops every 2 s: the replaced video is asked for at the template's time, not the edit's.
    const struct {
        double edit;
        // The cycle is 50 frames or 2 s without a pause, so 2.5 s falls to 0.5 and 4.4 s to 0.4.
        // 1.96 s is frame 49, the last one before the wrap.
        double video;
    } cases[] = {{0.2, 0.2}, {1.96, 1.96}, {2.5, 0.5}, {4.4, 0.4}};
    for (const auto& c : cases) {
        std::map<std::string, std::vector<double>> times;
        edit.session()->generateSourceTime(NQVideoEngine::Core::TimeUnit(c.edit, 25.0), times);
        std::vector<double> photo;
        for (const auto& entry : times) {
            const std::string suffix = "&photo";
            // The length is compared first because the subtraction on the next line is unsigned
            // and would wrap around for a key shorter than the suffix.
            if (entry.first.size() >= suffix.size()
                && entry.first.compare(entry.first.size() - suffix.size(), suffix.size(), suffix) == 0) {
                photo.insert(photo.end(), entry.second.begin(), entry.second.end());
            }
        }
        // Exactly one time from one source: a video asked for twice, or under two keys, fails
        // here.
        ASSERT_EQ(photo.size(), 1u) << c.edit;
        EXPECT_NEAR(photo[0], c.video, 1e-6) << c.edit;
    }
}

TEST_F(GLTest, StickerTrackReplacementOfADocumentStaysInsideTheAllowedFolders)
{
    Edit edit;
    // The packages and the red image are all written to this folder, so the image's path counts as
    // inside.
    edit.manager.setDocumentFolder(edittest::testDir());
    Package p;
    p.name = "confined";
    NQStickerTrackImpl* track = edit.add(stickerResource(p));
    ASSERT_NE(track, nullptr);
    rapidjson::Document saved;
    saved.Parse(track->toJsonString().c_str());
    const std::string link = saved["sticker"]["pack"].GetString();
    const std::string red = image("red", 8, 8);

    const struct {
        // The relative "red.png" is resolved against the document folder and saved as a full path,
        // and the customProvider_ name passes unchanged. The dropped rows put the path in
        // different places: main_file, a file inside "replaces", and a path in the metaData list.
        std::string replace;
        std::string kept; // the saved replacement, "" when it was dropped
    } cases[] = {
        {R"([{"type":1,"main_file":")" + red + R"("}])", R"([{"type":1,"main_file":")" + red + R"("}])"},
        {R"([{"type":1,"main_file":"red.png"}])", R"([{"type":1,"main_file":")" + red + R"("}])"},
        {R"([{"type":1,"main_file":"customProvider_cam"}])", R"([{"type":1,"main_file":"customProvider_cam"}])"},
        {R"([{"type":1,"main_file":"/etc/hostname"}])", ""},
        {R"([{"type":1,"main_file":"http://example.invalid/a.png"}])", ""},
        {R"([{"type":2,"replaces":[{"key":"photo","file":"../../x.png"}]}])", ""},
        {R"([{"type":1,"metaData":{"list":[{"path":"/etc/hostname"}]}}])", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Built member by member rather than as text, because the replacement is itself JSON
        // inside a string and its quotes would need escaping.
        rapidjson::Document object(rapidjson::kObjectType);
        auto& a = object.GetAllocator();
        rapidjson::Value base(rapidjson::kObjectType);
        // Passing the allocator makes the value copy the characters; the id is a temporary string
        // that is gone after this statement.
        base.AddMember("id", rapidjson::Value(("confined-" + std::to_string(n++)).c_str(), a), a);
        rapidjson::Value sticker(rapidjson::kObjectType);
        sticker.AddMember("pack", rapidjson::Value(link.c_str(), a), a);
        sticker.AddMember("replace", rapidjson::Value(c.replace.c_str(), a), a);
        object.AddMember("type", 1, a);
        object.AddMember("base", base, a);
        object.AddMember("sticker", sticker, a);
        std::string log;
        std::string written;
        // The track is built, saved and destroyed inside the capture, so messages from loading the
        // replacement end up in the log. No frame is drawn: the decision is already visible in the
        // saved text.
        log = nqtest::captureLog([&] {
            NQStickerTrackImpl made(edit.session(), object);
            rapidjson::Document out;
            out.Parse(made.toJsonString().c_str());
            const rapidjson::Value* replace = rapidjson::Pointer("/sticker/replace").Get(out);
            written = replace != nullptr && replace->IsString() ? replace->GetString() : "";
        });
        EXPECT_EQ(written, c.kept) << c.replace;
        if (c.kept.empty()) {
            EXPECT_NE(log.find("outside the allowed folders"), std::string::npos) << c.replace << "\n" << log;
        }
    }
}

TEST_F(GLTest, FollowHostWithoutAnAdjustmentEffectDrawsLikeAnyLayer)
{
    Edit edit(true);
    Package p;
    p.name = "nolens";
    p.sticker = R"({"anchor":1,"absolute":true,"position":[100,100],"follow_host":true})";
    NQStickerTrackImpl* track = nullptr;
    // The warning is expected while the track is being created, so the capture has to surround
    // add; a capture around the draw would be too late.
    const std::string log = nqtest::captureLog([&] { track = edit.add(stickerResource(p)); });
    ASSERT_NE(track, nullptr);
    EXPECT_NE(log.find("sticker follow_host: no adjustment layer with effects found in package"), std::string::npos)
        << log;
    // The package asks to follow the host but holds only a photo, so the request has no effect and
    // the track reports itself as an ordinary sticker.
    EXPECT_FALSE(track->followsHost());
    EXPECT_TRUE(track->updatesSourceOnPrepare());
    ASSERT_TRUE(edit.draw(0));
    // The sticker covers x and y from 100 to 140: the first point is its middle in its own green,
    // the second is 10 pixels to the left of it on the red track.
    EXPECT_TRUE(near(edit.at(120, 120), kGreen));
    EXPECT_TRUE(near(edit.at(90, 120), kRed));
}

TEST_F(GLTest, StickerTrackConfigUtilsReportTheReplaceableAssetAndAreKept)
{
    Edit edit;
    Package p;
    p.name = "configutils";
    NQStickerTrackImpl* track = edit.add(stickerResource(p));
    ASSERT_NE(track, nullptr);
    NQJXConfigUtils* utils = track->getConfigUtils();
    ASSERT_NE(utils, nullptr);
    // The same pointer on a second call shows the queries are kept by the track, so callers must
    // not delete them.
    EXPECT_EQ(track->getConfigUtils(), utils) << "the cached queries while the package stays";
    const std::vector<NQJXTemplateAsset> assets = utils->getReplaceableAsset();
    ASSERT_EQ(assets.size(), 1u);
    // The key is not the bare "photo" from the package; code that looks up an asset has to put the
    // prefix in front.
    EXPECT_EQ(assets[0].key, utils->getPrefix() + "photo") << "keys carry the template's prefix";
    ASSERT_TRUE(edit.draw(0));
    std::vector<NQVideoEngine::Core::AVSource*> sources;
    track->getReplaceableSources(sources);
    EXPECT_EQ(sources.size(), 1u) << "the photo's source, found through the queries";
}
