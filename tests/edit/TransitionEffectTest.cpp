/*
 * Covers the transition that a track owns: its timing, the frames it draws, the fit of its layer,
 * its JSON form and the inputs it refuses. A test picks the pairing type for its edit, gives the
 * first colour track a transition package and, where pictures matter, puts it in a group with a
 * second track. Progress from 0 to 1 then follows from the track's out point, the duration and the
 * pairing type. Refused calls report through an error code or the log and leave the earlier
 * transition in place.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>

#include "core/Unique.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQTransitionEffectImpl.h"
#include "edit/NQVisualTrack.h"
#include "edit/ResourceTestSupport.h"
#include "edit/TransitionTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "runtime/RenderManager.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "tree/RenderAVLayer.h"

using namespace NQEdit;
using namespace NQVideoEngine::Core;
using nqtest::GLTest;

namespace {

using edittest::transitionPackage;

struct Rgb {
    int r, g, b;
};

::testing::AssertionResult near(Rgb a, Rgb e, int tolerance = 3)
{
    // Channels are compared one by one, so small rounding differences from rendering pass while a
    // wrong colour does not.
    if (std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.r << "," << a.g << "," << a.b << ") expected (" << e.r << ","
                                         << e.g << "," << e.b << ")";
}

using edittest::addColourTrack;
using edittest::ColourTrack;

// Sets the pairing type and a 30 s duration before a test can add tracks, and keeps the latest
// drawn frame, so a test can draw repeatedly without handling memory.
struct Edit {
    Edit(NQJXTransitionType type, int width = 320, int height = 240)
        : manager(NQJXOptions(width, height, 30), false, 0, -1)
        , width(width)
        , height(height)
    {
        manager.internal()->options()->setTransitionType(type);
        manager.setDuration(30.0);
    }
    // The drawn frame is released with std::free, not delete; freeing null is harmless if nothing
    // was drawn.
    ~Edit() { std::free(frame); }

    Rgb draw(long long index)
    {
        // Drops the previous frame first, as the pointer is overwritten below and would otherwise
        // leak.
        std::free(frame);
        manager.setCurrentFrame(index);
        int w = 0;
        int h = 0;
        frame = static_cast<uint8_t*>(manager.drawToMemory(w, h, true));
        if (frame == nullptr || w != width || h != height) {
            // ADD_FAILURE records the failure but does not return, so a colour must still be
            // given; -1 is a value no real pixel has.
            ADD_FAILURE() << "no frame";
            return {-1, -1, -1};
        }
        // The centre pixel at four bytes each: for 320 x 240 the offset is (120 * 320 + 160) * 4 =
        // 154240.
        const uint8_t* p = frame + (static_cast<size_t>(height / 2) * width + width / 2) * 4;
        return {p[0], p[1], p[2]};
    }

    NQJXEditManager manager;
    int width;
    int height;
    uint8_t* frame = nullptr;
};

const ColorT<float> kRed(1, 0, 0, 1);
const ColorT<float> kBlue(0, 0, 1, 1);

} // namespace

// A red [0, 5) with a 1 s transition into B blue, which abuts it at 5 s or overlaps its last second.
TEST_F(GLTest, TransitionDrawsBothPicturesByItsProgressAroundTheCut)
{
    // Progress is the time into the window over its 1 s length: frame 141 is 4.7 s, which is 0.2
    // into a window from 4.5 s but 0.7 into one from 4 s. The template shows B first and A second,
    // so in the abutting rows the expected colour is the opposite of what the tracks alone would
    // show.
    const struct {
        NQJXTransitionType type;
        double bIn;
        long long frame;
        double progress;
        Rgb expected;
    } cases[] = {
        // Abutting: the template runs from 4.5 s to 5.5 s.
        {NQJXTransitionTypeAbut, 5.0, 141, 0.2, {0, 0, 255}}, // 4.7 s: first half shows the incoming B
        {NQJXTransitionTypeAbut, 5.0, 156, 0.7, {255, 0, 0}}, // 5.2 s: second half shows the outgoing A
        // Overlapping: the template runs over A's last second, 4 s to 5 s.
        {NQJXTransitionTypeOverlap, 4.0, 126, 0.2, {0, 0, 255}}, // 4.2 s
        {NQJXTransitionTypeOverlap, 4.0, 141, 0.7, {255, 0, 0}}, // 4.7 s: A although B is above it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        Edit edit(c.type);
        NQEditManagerInternal* s = edit.manager.internal();
        ColourTrack* a = addColourTrack(s, 0.0, 5.0, kRed);
        // B ends at 10 s in both pairings, whatever its in point.
        ColourTrack* b = addColourTrack(s, c.bIn, 10.0 - c.bIn, kBlue);
        NQJX_ERROR_CODE err = NQJX_ERROR;
        ASSERT_TRUE(a->setTransition(NQJXResource(NQJXResourceTypeTransition, transitionPackage("tr")), 1.0, &err));
        EXPECT_EQ(err, NQJX_NO_ERROR);
        ASSERT_TRUE(a->hasTransition());
        NQJXTrackGroup* group = s->addGroupAtIndex(-1);
        group->addTrack(a, 0.0);
        group->addTrack(b, c.bIn);
        EXPECT_NEAR(a->transitionEffect()->progress(c.frame / 30.0), c.progress, 1e-3);
        EXPECT_TRUE(near(edit.draw(c.frame), c.expected));
        // Outside the window each track shows itself.
        EXPECT_TRUE(near(edit.draw(60), {255, 0, 0}));
        // Frame 200 is 6.67 s, well after either window, so B is seen alone.
        EXPECT_TRUE(near(edit.draw(200), {0, 0, 255}));

        // The effect object can still be asked after removal, but its duration and start time are
        // back at 0.
        a->removeTransition();
        EXPECT_FALSE(a->hasTransition());
        EXPECT_DOUBLE_EQ(a->transitionDuration(), 0.0);
        EXPECT_DOUBLE_EQ(a->transitionEffect()->startTime(), 0.0);
    }
}

TEST_F(GLTest, TransitionProgressFollowsThePairingTypeAndNeverLeavesItsRange)
{
    // The out point is 10 s. With 2 s, abutting centres the window on it, 9 to 11, so 10 gives
    // 0.5. Overlapping ends the window there, 8 to 10, so 9 gives 0.5. Times outside are held at 0
    // or 1.
    const struct {
        NQJXTransitionType type;
        double duration;
        double t;
        double progress;
    } cases[] = {
        {NQJXTransitionTypeAbut, 2.0, 8.0, 0.0},
        {NQJXTransitionTypeAbut, 2.0, 9.0, 0.0},
        {NQJXTransitionTypeAbut, 2.0, 10.0, 0.5},
        {NQJXTransitionTypeAbut, 2.0, 11.0, 1.0},
        {NQJXTransitionTypeAbut, 2.0, 12.0, 1.0},
        {NQJXTransitionTypeOverlap, 2.0, 8.0, 0.0},
        {NQJXTransitionTypeOverlap, 2.0, 9.0, 0.5},
        {NQJXTransitionTypeOverlap, 2.0, 10.0, 1.0},
        // Without length there is no window to divide: before the out point 0, from it on 1.
        {NQJXTransitionTypeAbut, 0.0, 9.99, 0.0},
        {NQJXTransitionTypeAbut, 0.0, 10.0, 1.0},
        {NQJXTransitionTypeOverlap, 0.0, 10.0, 1.0},
    };
    for (const auto& c : cases) {
        Edit edit(c.type);
        ColourTrack* a = addColourTrack(edit.manager.internal(), 0.0, 10.0, kRed);
        // Progress needs neither a group nor a second track, just this track's times and the
        // pairing type.
        ASSERT_TRUE(a->setTransition(NQJXResource(NQJXResourceTypeTransition, transitionPackage("tp")), c.duration));
        const double p = a->transitionEffect()->progress(c.t);
        // A zero duration at the out point would be 0 / 0 if divided, and that is NaN.
        EXPECT_FALSE(std::isnan(p));
        EXPECT_NEAR(p, c.progress, 1e-9) << "type " << c.type << " d " << c.duration << " t " << c.t;
    }
}

TEST_F(GLTest, TransitionLayerIsStretchedFromTheTemplateSizeToTheComposition)
{
    Edit edit(NQJXTransitionTypeAbut, 1920, 1080);
    NQEditManagerInternal* s = edit.manager.internal();
    ColourTrack* a = addColourTrack(s, 0.0, 5.0, kRed);
    ColourTrack* b = addColourTrack(s, 5.0, 5.0, kBlue);
    ASSERT_TRUE(a->setTransition(NQJXResource(NQJXResourceTypeTransition, transitionPackage("big", 1280, 720)), 1.0));
    NQJXTrackGroup* group = s->addGroupAtIndex(-1);
    group->addTrack(a, 0.0);
    group->addTrack(b, 5.0);
    // Frame 141 is 4.7 s, inside the window from 4.5 s to 5.5 s, so the transition has been drawn
    // before its layer is examined.
    edit.draw(141);
    RenderAVLayer* layer = a->transitionEffect()->currentLayer();
    ASSERT_NE(layer, nullptr);
    // 1920 / 1280 and 1080 / 720 are both 1.5. The anchor is the template's centre (640, 360) and
    // lands on the composition's centre (960, 540).
    EXPECT_FLOAT_EQ(layer->scale().x, 1.5f);
    EXPECT_FLOAT_EQ(layer->scale().y, 1.5f);
    EXPECT_FLOAT_EQ(layer->anchor().x, 640.0f);
    EXPECT_FLOAT_EQ(layer->anchor().y, 360.0f);
    EXPECT_FLOAT_EQ(layer->position().x, 960.0f);
    EXPECT_FLOAT_EQ(layer->position().y, 540.0f);
    EXPECT_FLOAT_EQ(a->transitionEffect()->getCurrentRender()->resolutionRatio(false), 1.5f);

    // The edit shrinks to the template's size: the track tells its transition, which fits its layer again.
    ASSERT_TRUE(s->resetEditSize(1280, 720, false));
    // Asked for again instead of reusing the earlier pointer, so the checks hold even if the
    // resize put another layer in place.
    layer = a->transitionEffect()->currentLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->scale().x, 1.0f);
    EXPECT_FLOAT_EQ(layer->position().x, 640.0f);
    EXPECT_FLOAT_EQ(layer->position().y, 360.0f);
}

TEST_F(GLTest, TransitionRefusesOtherResourcesAndKeepsItsDuration)
{
    Edit edit(NQJXTransitionTypeAbut);
    ColourTrack* a = addColourTrack(edit.manager.internal(), 0.0, 5.0, kRed);
    ASSERT_TRUE(a->setTransition(NQJXResource(NQJXResourceTypeTransition, transitionPackage("keep")), 1.0));
    const std::string filterFolder = edittest::packageFolder("filter_pkg", 1024, 2);
    // Starts as success, so the code checked below must have been written by the refused call.
    NQJX_ERROR_CODE err = NQJX_NO_ERROR;
    const std::string log = nqtest::captureLog(
        [&] { EXPECT_FALSE(a->setTransition(NQJXResource(NQJXResourceTypeFilter, filterFolder), 3.0, &err)); });
    EXPECT_EQ(err, NQJX_INVALID_RESOURCE_TYPE);
    EXPECT_NE(log.find("Error Code: -202:"), std::string::npos) << log;
    // The refused call asked for 3 s; neither that duration nor its resource may replace what was
    // there.
    EXPECT_DOUBLE_EQ(a->transitionDuration(), 1.0);
    EXPECT_TRUE(a->hasTransition());
    // A default-constructed resource gives a different code from the wrong type above, so callers
    // can tell the two apart.
    EXPECT_FALSE(a->setTransition(NQJXResource(), 3.0, &err));
    EXPECT_EQ(err, NQJX_INVALID_RESOURCE);
}

TEST_F(GLTest, TransitionRoundTripsThroughTrackJson)
{
    Edit edit(NQJXTransitionTypeAbut);
    NQEditManagerInternal* s = edit.manager.internal();
    ColourTrack* a = addColourTrack(s, 0.0, 5.0, kRed);
    const std::string folder = transitionPackage("json");
    ASSERT_TRUE(a->setTransition(NQJXResource(NQJXResourceTypeTransition, folder), 1.25));
    const std::string text = a->toJsonString();
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    // The checks go from the outside in and stop at the first failure, because rapidjson must not
    // be asked for members of a value that is not an object. The outer "tran" is the transition,
    // the inner one its resource.
    ASSERT_TRUE(doc.IsObject() && doc.HasMember("base") && doc["base"].HasMember("tran")) << text;
    EXPECT_TRUE(doc["base"]["tran"]["tran"]["pack"].IsString()) << text;
    EXPECT_EQ(text.find(folder), std::string::npos) << "the package is written as a link id";

    ColourTrack* copy = addColourTrack(s, 0.0, 5.0, kBlue);
    ASSERT_TRUE(copy->setTransitionFromJson(doc["base"]["tran"]));
    EXPECT_TRUE(copy->hasTransition());
    EXPECT_DOUBLE_EQ(copy->transitionDuration(), 1.25);
    // The text holds an id instead of the folder, so equal paths show that reading turned the id
    // back into the same package.
    EXPECT_EQ(copy->transitionResource().resourcePath(), a->transitionResource().resourcePath());

    // Loading the whole track reads "tran" too; without a transition none is written.
    ColourTrack* loaded = addColourTrack(s, 0.0, 5.0, kBlue);
    loaded->loadTrackFromJson(doc);
    EXPECT_TRUE(loaded->hasTransition());
    a->removeTransition();
    // The quotes are part of the search, so a longer key that merely begins with the same letters
    // does not match.
    EXPECT_EQ(a->toJsonString().find("\"tran\""), std::string::npos);
}

// A transition runs inside the track that owns it: a duration that is not finite, is negative or outlasts the
// track is refused and the one before stays.
TEST_F(GLTest, TransitionDurationOutsideTheTrackIsRefused)
{
    Edit edit(NQJXTransitionTypeAbut);
    ColourTrack* a = addColourTrack(edit.manager.internal(), 0.0, 3.0, kRed);
    const NQJXResource resource(NQJXResourceTypeTransition, transitionPackage("within"));
    ASSERT_TRUE(a->setTransition(resource, 1.0));
    // A negative length, one longer than the 3 s track, a huge finite one and the two non-finite
    // kinds. NaN needs its own case because it compares false with everything and slips through a
    // plain range check.
    for (double d : {-1.0, 10.0, 1e308, std::nan(""), std::numeric_limits<double>::infinity()}) {
        NQJX_ERROR_CODE err = NQJX_NO_ERROR;
        const std::string log = nqtest::captureLog([&] {
            // Both ways in are tried. This one reports through its result and the code, while the
            // plain setter returns nothing and has to be judged by the unchanged duration.
            EXPECT_FALSE(a->setTransition(resource, d, &err)) << d;
            a->setTransitionDuration(d);
        });
        EXPECT_EQ(err, NQJX_ERROR) << d;
        EXPECT_NE(log.find("transition duration"), std::string::npos) << log;
        EXPECT_DOUBLE_EQ(a->transitionDuration(), 1.0) << d;
        EXPECT_TRUE(a->hasTransition());
    }
    // The limit itself is allowed: 3 s on a 3 s track. Zero is accepted below as well.
    a->setTransitionDuration(3.0);
    EXPECT_DOUBLE_EQ(a->transitionDuration(), 3.0) << "the whole track";
    EXPECT_TRUE(a->setTransition(resource, 0.0));
    EXPECT_DOUBLE_EQ(a->transitionDuration(), 0.0);
}

// A template that cannot be shown is refused with -201; the transition keeps the one it had.
TEST_F(GLTest, TransitionOfATemplateThatCannotBeLoadedIsRefused)
{
    Edit edit(NQJXTransitionTypeAbut);
    ColourTrack* a = addColourTrack(edit.manager.internal(), 0.0, 5.0, kRed);
    const std::string good = transitionPackage("good");
    ASSERT_TRUE(a->setTransition(NQJXResource(NQJXResourceTypeTransition, good), 1.0));
    const std::string broken = transitionPackage("broken");
    std::string text;
    {
        // The block closes the file before the same path is written again.
        std::ifstream in(broken + "/jx.json");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // 15 is the length of the text replaced, quotes and colon included. The package now names a
    // main composition it does not contain. If the text were not found, replace would throw.
    text.replace(text.find(R"("main":"broken")"), 15, R"("main":"absent")");
    ASSERT_TRUE(edittest::writeText(broken + "/jx.json", text));
    const NQJXResource resource(NQJXResourceTypeTransition, broken);
    // The package still passes as a resource, so the refusal below comes from loading the
    // template, not from the earlier validity check.
    ASSERT_TRUE(resource.isValid());

    NQJX_ERROR_CODE err = NQJX_NO_ERROR;
    const std::string log = nqtest::captureLog([&] { EXPECT_FALSE(a->setTransition(resource, 2.0, &err)); });
    EXPECT_EQ(err, NQJX_INVALID_RESOURCE);
    EXPECT_NE(log.find("transition template error"), std::string::npos) << log;
    // The old template and its 1 s stay together; the broken one must not leave its 2 s behind.
    EXPECT_EQ(a->transitionResource().resourcePath(), good);
    EXPECT_DOUBLE_EQ(a->transitionDuration(), 1.0);

    // A new track given only the broken template has no transition.
    ColourTrack* b = addColourTrack(edit.manager.internal(), 5.0, 5.0, kBlue);
    EXPECT_FALSE(b->setTransition(resource, 1.0, &err));
    EXPECT_EQ(err, NQJX_INVALID_RESOURCE);
    // With nothing earlier to keep, a failed first attempt must not leave a half-made transition
    // on the track.
    EXPECT_FALSE(b->hasTransition());
}
