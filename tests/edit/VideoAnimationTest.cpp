/*
 * Draws a red full-frame track with video animations on it and reads pixels back to see which
 * animation shaped the picture. The packages are written as JSON text at run time, with layers
 * that place the track's picture left, right or half outside an 8x8 template. A small helper owns
 * the edit manager and the last drawn frame, so a test draws a frame index first and samples
 * pixels after. The last test leaves drawing aside and checks refused resources and the way
 * through track JSON.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "edit/NQAnimationEffectImpl.h"
#include "edit/NQAnimationManager.h"
#include "edit/ResourceTestSupport.h"
#include "edit/TrackJsonTestSupport.h"
#include "edit/TrackTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "support/GLTestFixture.h"

using namespace NQEdit;
using namespace tracktest;
using nqtest::GLTest;
using trackjsontest::JsonTrack;

namespace {

// Signed channels let differences go below zero without wrapping when two colours are compared.
struct Rgb {
    int r, g, b;
};

::testing::AssertionResult near(Rgb a, Rgb e, int tolerance = 3)
{
    if (std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.r << "," << a.g << "," << a.b << ") expected (" << e.r << ","
                                         << e.g << "," << e.b << ")";
}

// A layer of the 8x8 template showing the track picture "pic" centred at x for [in, in + duration) seconds.
std::string picLayer(int id, double x, double in, double duration)
{
    // The anchor at 4,4 is the centre of the 8x8 picture, so x says where that centre lands: 4
    // would fill the frame, 2 shifts it left by a quarter and 0 leaves only its right half
    // visible.
    std::ostringstream s;
    s << R"({"l":0,"f":7,"a":)" << id << R"(,"s":"pic","r":[0,)" << in << "," << in + duration
      << R"(],"ss":{"m":"ADBE AV Layer","g":1,"gs":[{"m":"ADBE Transform Group","g":1,"gs":[)"
      << R"({"m":"ADBE Anchor Point","g":0,"t":1,"v":[4,4,0]},{"m":"ADBE Position","g":0,"t":1,"v":[)" << x
      << ",4,0]}]}]}}";
    return s.str();
}

// A video animation package of a 1 s, 8x8 template whose replaceable asset "pic" receives the track's picture.
std::string animationPackage(const std::string& main, const std::string& layers)
{
    // The name serves as folder, composition name and uuid stem, so packages that are used
    // together need different names. The length of 25 frames at 25 fps makes the template last 1
    // s.
    const std::string folder = edittest::testDir() + "/" + main;
    mkdir(folder.c_str(), 0700);
    std::ostringstream s;
    s << R"({"config_v":3,"type":1024,"mod_type":4,"uuid":")" << main
      << R"(-uuid","description":"animation","version":"1.0","fps":25,"size":[8,8],"duration":25,"main":")" << main
      << R"(","comps":[{"name":")" << main << R"(","id":1,"fps":25,"duration":25,"size":[8,8],"layers":[)" << layers
      << R"(]}],"assets":[{"key":"pic","type":4,"name":"#ffffff","size":[8,8]}],"videoanim":{"asset":"pic"}})";
    EXPECT_TRUE(edittest::writeText(folder + "/jx.json", s.str()));
    return folder;
}

// The picture shifted left by a quarter of the frame during the first half second, right during the second.
NQJXResource slide(const std::string& name)
{
    // Two layers share the asset and follow each other in time, centred at 2 for the first half
    // second and at 6 for the second. On a 320 px frame that is 80 px to either side.
    return NQJXResource(NQJXResourceTypeVideoAnimation,
        animationPackage(name, picLayer(1, 2.0, 0.0, 0.5) + "," + picLayer(2, 6.0, 0.5, 0.5)));
}

// The picture shown only in the left half of the frame.
NQJXResource leftHalf(const std::string& name)
{
    return NQJXResource(NQJXResourceTypeVideoAnimation, animationPackage(name, picLayer(1, 0.0, 0.0, 1.0)));
}

struct Edit {
    // The track is solid red, covers the frame and lasts 10 s. At 30 fps, frame n is shown at n /
    // 30 s, which is how the tests pick their moments.
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
        manager.setDuration(30.0);
        NQEditManagerInternal* s = manager.internal();
        track = addSolid(s, 320, 240, 0, 10, ColorT<float>(1, 0, 0, 1));
        s->addGroupAtIndex(-1)->addTrack(track, 0.0);
    }
    ~Edit() { std::free(frame); }

    // Frees the previous frame before drawing the next, since the caller owns the memory that
    // drawToMemory returns. The result is false on a null frame or an unexpected size, and the
    // pixel reader below relies on that having been checked.
    bool draw(long long index)
    {
        std::free(frame);
        manager.setCurrentFrame(index);
        int w = 0;
        int h = 0;
        frame = static_cast<uint8_t*>(manager.drawToMemory(w, h, true));
        return frame != nullptr && w == 320 && h == 240;
    }
    Rgb at(int x, int y) const
    {
        // Rows are 320 pixels of four bytes, so the pixel at 20,120 starts at byte (120 * 320 +
        // 20) * 4 = 153680. The fourth byte is not looked at.
        const uint8_t* p = frame + (static_cast<size_t>(y) * 320 + x) * 4;
        return {p[0], p[1], p[2]};
    }

    NQJXEditManager manager;
    SolidTrack* track = nullptr;
    uint8_t* frame = nullptr;
};

const Rgb kRed{255, 0, 0};
const Rgb kBlack{0, 0, 0};

} // namespace

TEST_F(GLTest, VideoAnimationMovesThePictureOverItsWindow)
{
    Edit edit;
    // Starts as an error so that success has to be reported explicitly.
    NQJX_ERROR_CODE err = NQJX_ERROR;
    NQJXAnimationEffect* animation = edit.track->addAnimation(slide("slide"), 1.0, -1, &err);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(err, NQJX_NO_ERROR);
    EXPECT_TRUE(edit.track->hasVideoAnimationAtTime(0.5));
    EXPECT_FALSE(edit.track->hasVideoAnimationAtTime(1.5));

    // Shifted left, the picture covers x from 0 to 240, which leaves the sample at 300 black.
    // Shifted right it covers 80 to 320, which leaves the one at 20 black.
    ASSERT_TRUE(edit.draw(6)); // 0.2 s: shifted left by 80 px
    EXPECT_TRUE(near(edit.at(20, 120), kRed));
    EXPECT_TRUE(near(edit.at(300, 120), kBlack));
    ASSERT_TRUE(edit.draw(21)); // 0.7 s: shifted right
    EXPECT_TRUE(near(edit.at(20, 120), kBlack));
    EXPECT_TRUE(near(edit.at(300, 120), kRed));
    ASSERT_TRUE(edit.draw(60)); // 2 s: past the animation, the track is itself again
    EXPECT_TRUE(near(edit.at(20, 120), kRed));
    EXPECT_TRUE(near(edit.at(300, 120), kRed));
}

TEST_F(GLTest, VideoAnimationOnlyTheLaterVisibleOneDrawsAndIdleOnesLeaveThePicture)
{
    Edit edit;
    NQJXAnimationEffect* first = edit.track->addAnimation(slide("first"), 1.0, -1);
    // Both animations cover the same second, but at frame 21, 0.7 s, they give opposite pictures:
    // the slide leaves the left side black, this one the right side. Two samples therefore tell
    // which of them was drawn.
    NQJXAnimationEffect* later = edit.track->addAnimation(leftHalf("later"), 1.0, -1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(later, nullptr);
    ASSERT_TRUE(edit.draw(21));
    EXPECT_TRUE(near(edit.at(20, 120), kRed)) << "the later animation's left half";
    EXPECT_TRUE(near(edit.at(300, 120), kBlack)) << "the earlier animation is not drawn";
    auto* earlier = dynamic_cast<NQAnimationEffectImpl*>(first);
    ASSERT_NE(earlier->currentRender(), nullptr);

    // Disabled or without length, the later one stands aside; with both idle the picture is left alone.
    const struct {
        const char* label;
        bool disableLater;
        double laterDuration;
        bool disableFirst;
        Rgb left, right;
    } cases[] = {
        {"later disabled", true, 1.0, false, kBlack, kRed},
        {"later without length", false, 0.0, false, kBlack, kRed},
        {"both idle", true, 1.0, true, kRed, kRed},
    };
    // Advancing the frame for each case gives 22 to 24, or 0.73 to 0.8 s, which stays within the
    // slide's second half, so the expected sides do not change.
    long long frame = 21;
    for (const auto& c : cases) {
        // All three settings are assigned in each pass, so no case depends on what the previous
        // one left behind.
        later->enabled = !c.disableLater;
        later->setDuration(c.laterDuration);
        first->enabled = !c.disableFirst;
        ASSERT_TRUE(edit.draw(++frame)) << c.label;
        EXPECT_TRUE(near(edit.at(20, 120), c.left)) << c.label;
        EXPECT_TRUE(near(edit.at(300, 120), c.right)) << c.label;
    }
    // The last case left both disabled, so the query is false although 0.7 s lies inside both
    // windows.
    EXPECT_FALSE(edit.track->hasVideoAnimationAtTime(0.7));
}

TEST_F(GLTest, VideoAnimationRefusesOtherResourcesAndRoundTripsThroughTrackJson)
{
    Edit edit;
    const std::string filter = edittest::packageFolder("filter_pkg", 1024, 2);
    // Starts as success so that the refusal has to overwrite it. A resource of the wrong type and
    // an empty resource report different codes, and neither adds an animation.
    NQJX_ERROR_CODE err = NQJX_NO_ERROR;
    EXPECT_EQ(edit.track->addAnimation(NQJXResource(NQJXResourceTypeFilter, filter), 1.0, -1, &err), nullptr);
    EXPECT_EQ(err, NQJX_INVALID_RESOURCE_TYPE);
    EXPECT_EQ(edit.track->addAnimation(NQJXResource(), 1.0, -1, &err), nullptr);
    EXPECT_EQ(err, NQJX_INVALID_RESOURCE);
    EXPECT_EQ(edit.track->numAnimations(), 0u);

    JsonTrack track(edit.manager.internal(), 320, 240);
    NQJXAnimationEffect* animation = track.addAnimation(slide("json"), 0.75, -1);
    ASSERT_NE(animation, nullptr);
    const std::string text = track.toJsonString();
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    ASSERT_TRUE(doc.IsObject() && doc["base"].HasMember("va_eff")) << text;
    EXPECT_TRUE(doc["base"]["va_eff"]["anims"][0]["anim"]["pack"].IsString()) << text;
    // The copy is built from the parsed document alone, so the duration and the package path it
    // lists must have come through the JSON.
    JsonTrack copy(edit.manager.internal(), doc);
    std::vector<NQJXAnimationEffect*> listed;
    copy.getAnimations(listed);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_DOUBLE_EQ(listed[0]->duration(), 0.75);
    EXPECT_EQ(listed[0]->resource().resourcePath(), animation->resource().resourcePath());
}
