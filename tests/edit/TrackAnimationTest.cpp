/*
 * Checks track animations from the package on disk to the drawn pixel. Helpers write small JX2
 * packages whose transform moves, scales, turns or fades a solid track, and the tests add them
 * either through the track's public calls or directly through its NQTrackAnimationManager. The
 * effect loads the package's transform, keeps it as the original and derives a rescaled copy in
 * track pixels; updateTrackAnimation() then picks one effect, maps the track time into the package
 * cycle and writes the result to the animate layer. That layer hangs on a parent layer carrying
 * the track's own placement. Further tests cover copying, saving, refused resources and removal.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "MediaTrackTestSupport.h"
#include "core/TimeUnit.h"
#include "edit/NQTrackAnimationEffectImpl.h"
#include "edit/NQTrackAnimationManager.h"
#include "edit/ResourceTestSupport.h"
#include "edit/TrackTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTexture.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "tree/DrawTestUtil.h"
#include "tree/RenderNullLayer.h"
#include "tree/TransformManager.h"

using namespace NQEdit;
using namespace tracktest;
using nqtest::GLTest;
using NQVideoEngine::Core::RenderNullLayer;
using NQVideoEngine::Core::TimeUnit;
using NQVideoEngine::Core::Vec3T;

namespace {

using Keys = std::vector<std::pair<double, std::string>>;

// A leaf of a JX2 transform group with linear keyframes at seconds.
std::string keyed(const std::string& match, int valueType, const Keys& keys)
{
    std::ostringstream s;
    s << R"({"m":")" << match << R"(","g":0,"t":)" << valueType << R"(,"k":[)";
    for (size_t i = 0; i < keys.size(); ++i) {
        // The value goes in as raw JSON text, so the caller passes "[100,50,0]" for a vector and
        // "90" for a number.
        s << (i > 0 ? "," : "") << R"({"t":)" << keys[i].first << R"(,"i":1,"v":)" << keys[i].second << "}";
    }
    s << "]}";
    return s.str();
}

// A leaf of a JX2 transform group with a value and no keyframes.
std::string fixed(const std::string& match, int valueType, const std::string& value)
{
    return R"({"m":")" + match + R"(","g":0,"t":)" + std::to_string(valueType) + R"(,"v":)" + value + "}";
}

std::string group(const std::vector<std::string>& leaves)
{
    // Only the given leaves are written, so a test can leave out streams it does not care about.
    std::string s = R"({"m":"ADBE Transform Group","g":1,"gs":[)";
    for (size_t i = 0; i < leaves.size(); ++i) {
        s += (i > 0 ? "," : "") + leaves[i];
    }
    return s + "]}";
}

// A track animation package folder of the test: a JX2 main file of width x height pixels and frames at 25 fps
// with "transform" and "trackanim" members when given.
NQJXResource package(const std::string& name, const std::string& transform, const std::string& trackanim = "",
    int width = 200, int height = 100, int frames = 50)
{
    // The name serves as folder and as part of the uuid, so packages that must stay distinct
    // within a test need different names; reusing a name overwrites the earlier jx.json.
    const std::string folder = edittest::testDir() + "/" + name;
    // The result is not looked at, as the folder may already exist; a folder that cannot be used
    // shows up when the file is written below.
    mkdir(folder.c_str(), 0700);
    std::ostringstream s;
    s << R"({"config_v":3,"type":1024,"mod_type":5,"uuid":")" << name
      << R"(-uuid","description":"track animation","version":"1.0","fps":25,"size":[)" << width << "," << height
      << R"(],"duration":)" << frames << R"(,"main":"main","comps":[{"name":"main","duration":)" << frames
      << R"(,"layers":[]}],"assets":[])";
    // Empty text leaves the member out altogether, while other text is inserted unchecked. That
    // lets a test write a transform that is not an object, such as "\"up\"", or one nested too
    // deeply.
    if (!transform.empty()) {
        s << R"(,"transform":)" << transform;
    }
    if (!trackanim.empty()) {
        s << R"(,"trackanim":)" << trackanim;
    }
    s << "}";
    EXPECT_TRUE(edittest::writeText(folder + "/jx.json", s.str()));
    return NQJXResource(NQJXResourceTypeTrackAnimation, folder);
}

// Over one second: from the package centre to one package width right, to half size, a quarter turn and
// half opacity.
std::string slideGroup()
{
    // The x run from 100 to 300 is 200 pixels, the default package width, and the fixed anchor at
    // the package centre makes scale and rotation act about the middle.
    return group(
        {fixed("ADBE Anchor Point", 1, "[100,50,0]"), keyed("ADBE Position", 1, {{0, "[100,50,0]"}, {1, "[300,50,0]"}}),
            keyed("ADBE Scale", 2, {{0, "[100,100,100]"}, {1, "[50,50,100]"}}),
            keyed("ADBE Rotate Z", 5, {{0, "0"}, {1, "90"}}), keyed("ADBE Opacity", 5, {{0, "100"}, {1, "50"}})});
}

// The same as a sample list at 25 fps: frame 25 is 1 s.
std::string slideSamples()
{
    // The 24 empty samples key nothing but use up frames 1 to 24, which puts the last sample on
    // frame 25. Scale and opacity are factors here (0.5), where the stream group has percent (50).
    std::string s = R"({"index":0,"value":[{"p":[100,50],"a":[100,50],"s":[1,1],"r":0,"t":1})";
    for (int i = 1; i < 25; ++i) {
        s += ",{}";
    }
    return s + R"(,{"p":[300,50],"a":[100,50],"s":[0.5,0.5],"r":90,"t":0.5}]})";
}

// Position x running from 100 to 300 package pixels over the two seconds of the package: with a track as wide
// as the package, the animate layer's x is 100 times the cycle time.
std::string rampGroup(const char* from = "[100,50,0]", const char* to = "[300,50,0]")
{
    // The anchor is the package centre, so x 100 rescales to 0 and x 300 to 200, reached at 2 s:
    // 100 pixels per second.
    return group({fixed("ADBE Anchor Point", 1, "[100,50,0]"), keyed("ADBE Position", 1, {{0, from}, {2, to}})});
}

// Holds the edit manager for the length of a test. The composites and tracks that tests reach
// through it are raw pointers, so it is declared before them.
struct Edit {
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
    }
    NQCompositeImpl* composite(int width, int height)
    {
        return manager.internal()->createComposite(width, height, 300, nullptr);
    }
    NQJXEditManager manager;
};

// Draws only the given track, without going through the edit's own draw. The current time is set
// first, and the global settings are updated before and after the draw with the same time. If no
// texture comes back, the expectation fails and an empty picture is returned, so a caller should
// check the width before reading pixels.
drawtest::Picture drawAt(NQCompositeImpl* comp, NQRenderTrackImpl* track, double seconds)
{
    comp->setCurrentTime(seconds);
    const TimeUnit t(seconds, 30.0);
    std::shared_ptr<NQVideoEngine::Core::GLGlobalSettings> settings = comp->renderComp()->glGlobalSettings();
    settings->updateBeforeDraw(t);
    std::shared_ptr<NQVideoEngine::Core::GLTexture> out = comp->drawOnceForTemp({track}, nullptr, nullptr, true, true);
    settings->updateAfterDraw(t);
    EXPECT_TRUE(out != nullptr);
    return out ? drawtest::Picture::of(*out) : drawtest::Picture();
}

// Reaches calls the tests need from the implementation, such as parseJX1Json() and package(). The
// cast gives null for any other kind of effect, and callers use the result unchecked.
NQTrackAnimationEffectImpl* impl(NQJXTrackAnimationEffect* effect)
{
    return dynamic_cast<NQTrackAnimationEffectImpl*>(effect);
}

// Marker put on an animate layer before an update. The animations here never lead to x = -1, so
// finding it afterwards shows that nothing was written.
const Vec3T<float> kUntouched(-1.0f, -1.0f, 0.0f);

// A solid track whose content has no width.
class NarrowTrack : public SolidTrack {
public:
    explicit NarrowTrack(NQCompositeImpl* composite)
        : SolidTrack(composite, 10, 10)
    {
    }
    // The solid itself is 10 x 10; only the reported width is 0. This makes the rescale factor 0 /
    // 200 = 0 while the height stays above zero.
    int trackWidthInner() override { return 0; }
};

} // namespace

TEST_F(GLTest, TrackAnimationPlacesTheTrackThroughParentAnimateAndTrackLayers)
{
    struct Form {
        const char* name;
        bool samples;
    };
    // Both forms describe the same movement, so one set of pixel checks serves for both and shows
    // that the two parsers agree.
    for (const Form form : {Form{"stream group", false}, Form{"sample list", true}}) {
        SCOPED_TRACE(form.name);
        Edit edit;
        NQCompositeImpl* comp = edit.composite(320, 240);
        SolidTrack* track = addSolid(comp, 20, 10, 0.0, 10.0, ColorT<float>(1, 0, 0, 1));
        // The solid is 20 x 10; scaled by 2 it covers x 80..120 and y 110..130 around (100, 120).
        track->setTrackPosition(100, 120);
        track->setTrackScale(2, 2);
        NQJX_ERROR_CODE err = NQJX_ERROR;
        const std::string name = form.samples ? "samples" : "streams";
        NQJXTrackAnimationEffect* effect
            = track->addTrackAnimation(package(name, form.samples ? "" : slideGroup()), 2.0, -1, &err);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(err, NQJX_NO_ERROR);
        // The package of this form has no transform, so the samples are parsed straight into the
        // effect. Drawing uses the rescaled copy, which has to be generated again once the
        // original has changed.
        if (form.samples) {
            rapidjson::Document samples;
            samples.Parse(slideSamples().c_str());
            impl(effect)->parseJX1Json(samples);
            impl(effect)->generateRescaleTransform();
        }

        // At the start the animation is at rest: 40 x 20 on (100, 120), placed by the parent layer.
        drawtest::Picture p = drawAt(comp, track, 0.0);
        ASSERT_EQ(p.width, 320);
        EXPECT_TRUE(track->trackAnimationActive());
        // The first two points lie just inside opposite corners of the rectangle; the next two lie
        // just outside its right and top edges, on the white background.
        EXPECT_TRUE(drawtest::pixelNear(p, 82, 112, 255, 0, 0, 255, 2));
        EXPECT_TRUE(drawtest::pixelNear(p, 118, 128, 255, 0, 0, 255, 2));
        EXPECT_TRUE(drawtest::pixelNear(p, 124, 120, 255, 255, 255, 255, 2));
        EXPECT_TRUE(drawtest::pixelNear(p, 100, 106, 255, 255, 255, 255, 2));

        // After 1 s: moved by one track width in the parent's scale (40 px), halved, turned upright (10 x 20)
        // and at half opacity.
        p = drawAt(comp, track, 1.0);
        // The centre is now x 100 + 20 x 2 = 140. The 40 x 20 rectangle is halved to 20 x 10 and
        // turned by 90 degrees, so it covers x 135..145 and y 110..130. Red at half opacity over
        // white gives 255, 128, 128.
        EXPECT_TRUE(drawtest::pixelNear(p, 140, 112, 255, 128, 128, 255, 3));
        EXPECT_TRUE(drawtest::pixelNear(p, 140, 128, 255, 128, 128, 255, 3));
        EXPECT_TRUE(drawtest::pixelNear(p, 132, 120, 255, 255, 255, 255, 2));
        EXPECT_TRUE(drawtest::pixelNear(p, 148, 120, 255, 255, 255, 255, 2));
        EXPECT_TRUE(drawtest::pixelNear(p, 100, 120, 255, 255, 255, 255, 2));

        // Past the animation the track is drawn by its own transform again.
        p = drawAt(comp, track, 3.0);
        EXPECT_FALSE(track->trackAnimationActive());
        // While the animation is active the track is linked to the animate layer. The empty ID
        // shows that the link is undone; otherwise the last animated placement would go on moving
        // the track.
        EXPECT_EQ(track->linkedLayerID(), "");
        EXPECT_TRUE(drawtest::pixelNear(p, 82, 112, 255, 0, 0, 255, 2));
        EXPECT_TRUE(drawtest::pixelNear(p, 118, 128, 255, 0, 0, 255, 2));
        EXPECT_TRUE(drawtest::pixelNear(p, 140, 120, 255, 255, 255, 255, 2));
    }
}

TEST_F(GLTest, TrackAnimationRescalesPackagePixelsIntoTheTrack)
{
    // Worked through for a track 20 wide: the anchor becomes (300 - 100) x 20 / 200 = 20 and (150
    // - 50) x 0.1 = 10, the position (200 - 100) x 0.1 = 10 and (100 - 50) x 0.1 = 5. The z of 7
    // passes through unscaled.
    const std::string joint
        = group({keyed("ADBE Anchor Point", 1, {{0, "[300,150,7]"}}), fixed("ADBE Position", 1, "[200,100,7]")});
    // The same anchor, but the position is split into one stream per axis. Here x is 300 at 0 s
    // and 100 at 1 s, so both the offset and the factor must be applied to each single-number
    // stream by its axis.
    const std::string separate = group(
        {keyed("ADBE Anchor Point", 1, {{0, "[300,150,7]"}}), keyed("ADBE Position_0", 5, {{0, "300"}, {1, "100"}}),
            fixed("ADBE Position_1", 5, "150"), fixed("ADBE Position_2", 5, "7")});
    struct Case {
        const char* name;
        std::string transform;
        std::string trackanim;
        int trackWidth;
        // Expected values after rescaling. An asset size of 400 x 200 moves only the offset, to
        // (200, 100): anchor x is (300 - 200) x 20 / 200 = 10, with the factor still taken from
        // the package width of 200. For track width 0 both x and y come out as 0, since one factor
        // serves both axes.
        Vec3T<float> anchor;
        Vec3T<float> position;
    };
    // The package is 200 x 100: the offset is half the reference size, the factor track width / 200.
    const std::vector<Case> cases = {
        {"resource size", joint, "", 20, {20, 10, 7}, {10, 5, 7}},
        {"asset size", joint, R"({"asset_size":[400,200]})", 20, {10, 5, 7}, {0, 0, 7}},
        {"a zero asset side falls back to the resource size", joint, R"({"asset_size":[400,0]})", 20, {20, 10, 7},
            {10, 5, 7}},
        {"track width 0", joint, "", 0, {0, 0, 7}, {0, 0, 7}},
        {"separate dimensions", separate, "", 20, {20, 10, 7}, {20, 10, 7}},
    };
    Edit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The narrow track is constructed by hand, so it also has to be registered with the
        // composite here.
        SolidTrack* track = c.trackWidth > 0 ? addSolid(comp, c.trackWidth, 10) : new NarrowTrack(comp);
        if (c.trackWidth == 0) {
            comp->registerTrack(track);
        }
        // The running index gives each case its own package folder.
        NQTrackAnimationEffectImpl* effect = track->trackAnimationManager()->addTrackAnimation(
            package("rescale" + std::to_string(index++), c.transform, c.trackanim), 2.0, -1);
        ASSERT_NE(effect, nullptr);
        NQVideoEngine::Core::TransformManager* rescaled = effect->rescaleTransform();
        // An assertion rather than an expectation, because the next line dereferences the first
        // keyframe.
        ASSERT_EQ(rescaled->anchorStream()->keyframeSize(), 1u);
        const Vec3T<float> anchor = rescaled->anchorStream()->keyframes().begin()->second->value()->vec3();
        EXPECT_FLOAT_EQ(anchor.x, c.anchor.x);
        EXPECT_FLOAT_EQ(anchor.y, c.anchor.y);
        EXPECT_FLOAT_EQ(anchor.z, c.anchor.z);
        const Vec3T<float> position = rescaled->positionAtTime(TimeUnit(0.0, 25.0));
        EXPECT_FLOAT_EQ(position.x, c.position.x);
        EXPECT_FLOAT_EQ(position.y, c.position.y);
        EXPECT_FLOAT_EQ(position.z, c.position.z);
        // The loaded transform keeps the package's own values.
        const Vec3T<float> loaded
            = effect->originalTransform()->anchorStream()->keyframes().begin()->second->value()->vec3();
        // Still 300 and not 20: rescaling writes to a separate transform, so it can be repeated
        // without applying the factor twice.
        EXPECT_FLOAT_EQ(loaded.x, 300.0f);
        if (c.transform == separate) {
            EXPECT_TRUE(rescaled->separateDimensions());
            EXPECT_FLOAT_EQ(rescaled->positionAtTime(TimeUnit(1.0, 25.0)).x, 0.0f) << "(100 - 100) x 0.1";
        }
    }
}

// Worked from the start at 0.5 s with a 2 s cycle. Loop with speed 2 at 1.9 s: 1.4 x 2 = 2.8,
// wrapped to 0.8. Plain loop at 3 s: 2.5, wrapped to 0.5. Stretch over a 4 s window at 2.5 s: 2 x
// 2 / 4 = 1. Once at 3 s: 2.5, held at the cycle end of 2.
TEST_F(GLTest, TrackAnimationExtendTypesMapTrackTimeIntoOneCycle)
{
    struct Case {
        const char* name;
        int extend;
        float speed;
        double duration;
        double t;
        double cycle; // negative: nothing written
    };
    // The effect starts at 0.5 s; the package cycle is 2 s.
    const std::vector<Case> cases = {
        {"loop with speed", 0, 2.0f, 1.0, 1.0, 1.0},
        {"loop with speed wraps", 0, 2.0f, 2.0, 1.9, 0.8},
        {"loop", 1, 1.0f, 3.0, 3.0, 0.5},
        {"stretch of a one second window", 2, 1.0f, 1.0, 1.0, 1.0},
        {"stretch of a four second window", 2, 1.0f, 4.0, 2.5, 1.0},
        {"once", 3, 1.0f, 3.0, 1.4, 0.9},
        {"once holds the end of the cycle", 3, 1.0f, 3.0, 3.0, 2.0},
        {"another kind writes nothing", 7, 1.0f, 3.0, 1.0, -1.0},
    };
    Edit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    // As wide as the package, so the rescale factor is 1 and the animate layer's x can be read
    // directly as time.
    SolidTrack* track = addSolid(comp, 200, 20);
    NQTrackAnimationManager* manager = track->trackAnimationManager();
    NQTrackAnimationEffectImpl* effect = manager->addTrackAnimation(package("ramp", rampGroup()), 1.0, -1);
    ASSERT_NE(effect, nullptr);
    effect->setStartTime(0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kind comes from a plain number so that the table can also pass 7, a value the
        // mapping does not handle.
        effect->setEffectExtendType(static_cast<NQJXEffectTimeExtendType>(c.extend));
        effect->setSpeed(c.speed);
        effect->setDuration(c.duration);
        // Set again for each case, since the x left by the case before could otherwise pass for a
        // fresh result.
        manager->animateLayer()->setPosition(kUntouched);
        // True means that an effect was visible and chosen, not that something was written: the
        // unhandled kind returns true as well and leaves the marker in place.
        EXPECT_TRUE(manager->updateTrackAnimation(c.t));
        const float x = manager->animateLayer()->position().x;
        if (c.cycle < 0) {
            EXPECT_FLOAT_EQ(x, kUntouched.x);
        } else {
            EXPECT_NEAR(x / 100.0, c.cycle, 2e-3);
        }
    }
}

TEST_F(GLTest, TrackAnimationOfAZeroLengthPackageStaysAtItsStart)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    SolidTrack* track = addSolid(comp, 200, 20);
    NQTrackAnimationManager* manager = track->trackAnimationManager();
    // Zero frames give a cycle of 0, although the keyframes still run to 2 s. The ramp starts at x
    // 150, which rescales to 150 - 100 = 50, so the expected value differs from both 0 and the
    // marker.
    NQTrackAnimationEffectImpl* effect = manager->addTrackAnimation(
        package("instant", rampGroup("[150,50,0]", "[300,50,0]"), "", 200, 100, 0), 2.0, -1);
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->cycleDuration(), 0.0);
    // Wrapping or stretching into a cycle of length 0 would divide by zero and could put NaN on
    // the layer. For the four kinds the time has to stay at the start of the cycle instead.
    for (int extend : {0, 1, 2, 3}) {
        SCOPED_TRACE(extend);
        effect->setEffectExtendType(static_cast<NQJXEffectTimeExtendType>(extend));
        manager->animateLayer()->setPosition(kUntouched);
        bool applied = false;
        const std::string log = nqtest::captureLog([&] { applied = manager->updateTrackAnimation(1.0); });
        EXPECT_TRUE(applied);
        EXPECT_FLOAT_EQ(manager->animateLayer()->position().x, 50.0f) << "the first keyframe";
        // The position alone would not reveal a non-finite value that was computed and then
        // rejected with a message, so the log is searched too.
        EXPECT_EQ(log.find("non-finite"), std::string::npos) << log;
    }
}

TEST_F(GLTest, TrackAnimationTheLastVisibleEnabledOneApplies)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    SolidTrack* track = addSolid(comp, 200, 20);
    NQTrackAnimationManager* manager = track->trackAnimationManager();
    RenderNullLayer* animate = manager->animateLayer();
    animate->setPosition(kUntouched);
    EXPECT_FALSE(manager->updateTrackAnimation(0.5)) << "an empty list";
    EXPECT_FLOAT_EQ(animate->position().x, kUntouched.x);

    // Index -1 appends and index 0 inserts at the front, so adding forward, backward and front
    // gives the list order front, forward, backward.
    NQTrackAnimationEffectImpl* forward = manager->addTrackAnimation(package("forward", rampGroup()), 2.0, -1);
    NQTrackAnimationEffectImpl* backward
        = manager->addTrackAnimation(package("backward", rampGroup("[300,50,0]", "[100,50,0]")), 2.0, -1);
    NQTrackAnimationEffectImpl* front = manager->addTrackAnimation(package("front", rampGroup()), 2.0, 0);
    ASSERT_NE(forward, nullptr);
    ASSERT_NE(backward, nullptr);
    ASSERT_NE(front, nullptr);
    // Starts with a null entry to show that getTrackAnimations() replaces the contents of the
    // vector rather than appending to them.
    std::vector<NQTrackAnimationEffectImpl*> listed{nullptr};
    manager->getTrackAnimations(listed);
    EXPECT_EQ(listed, (std::vector<NQTrackAnimationEffectImpl*>{front, forward, backward}));

    EXPECT_TRUE(manager->updateTrackAnimation(0.5));
    // At 0.5 s the backward ramp is a quarter of the way from 300 to 100, at 250, which gives 250
    // - 100 = 150. The forward ramp would be at 150 and give 50, the value expected once backward
    // is disabled.
    EXPECT_NEAR(animate->position().x, 150.0f, 0.2f) << "the last in list order";
    backward->enabled = false;
    EXPECT_TRUE(manager->updateTrackAnimation(0.5));
    EXPECT_NEAR(animate->position().x, 50.0f, 0.2f) << "a disabled one is passed over";

    animate->setPosition(kUntouched);
    // The effects start at 0 and last 2 s, so at 2.5 s none covers the time. The result is false
    // and the layer keeps what it had.
    EXPECT_FALSE(manager->updateTrackAnimation(2.5)) << "none visible";
    EXPECT_FLOAT_EQ(animate->position().x, kUntouched.x);

    // One keyframe per stream animates nothing: applied, but nothing is written.
    SolidTrack* still = addSolid(comp, 200, 20);
    NQTrackAnimationManager* stillManager = still->trackAnimationManager();
    ASSERT_NE(
        stillManager->addTrackAnimation(
            package("still",
                group({keyed("ADBE Position", 1, {{0.5, "[300,50,0]"}}), keyed("ADBE Opacity", 5, {{0.5, "50"}})})),
            2.0, -1),
        nullptr);
    stillManager->animateLayer()->setPosition(kUntouched);
    // The effect covers 0.5 s, so it is chosen and the call returns true, but the single keys at
    // that very time (x 300, opacity 50) do not reach the layer: position and alpha keep their
    // earlier values.
    EXPECT_TRUE(stillManager->updateTrackAnimation(0.5));
    EXPECT_FLOAT_EQ(stillManager->animateLayer()->position().x, kUntouched.x);
    EXPECT_FLOAT_EQ(stillManager->animateLayer()->alpha(), 1.0f);

    EXPECT_TRUE(manager->removeTrackAnimation(forward->uuid()));
    EXPECT_FALSE(manager->removeTrackAnimation("no such uuid"));
    // Front and backward are left; a disabled effect stays in the list and is counted.
    EXPECT_EQ(manager->numTrackAnimations(), 2u);
    EXPECT_EQ(manager->getTrackAnimation(front->uuid()), front);
    EXPECT_EQ(manager->getTrackAnimation("no such uuid"), nullptr);
}

TEST_F(GLTest, TrackAnimationRefusalsKeepNothing)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    SolidTrack* track = addSolid(comp, 20, 20);
    // A package folder of another module, used in two ways: offered as a filter it is refused for
    // its declared type, and offered as a track animation it is refused for its contents, with a
    // different code.
    const std::string otherKind = edittest::packageFolder("filter_pkg", 1024, 2);
    struct Case {
        const char* name;
        NQJXResource resource;
        NQJX_ERROR_CODE code;
    };
    const std::vector<Case> cases = {
        {"no resource", NQJXResource(), NQJX_INVALID_RESOURCE},
        {"another kind", NQJXResource(NQJXResourceTypeFilter, otherKind), NQJX_INVALID_RESOURCE_TYPE},
        {"a folder of another module", NQJXResource(NQJXResourceTypeTrackAnimation, otherKind), NQJX_INVALID_RESOURCE},
        {"a missing folder", NQJXResource(NQJXResourceTypeTrackAnimation, edittest::testDir() + "/missing"),
            NQJX_INVALID_RESOURCE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as "no error" so that the refusal has to write its code. Tests of successful
        // calls start from NQJX_ERROR for the same reason.
        NQJX_ERROR_CODE err = NQJX_NO_ERROR;
        NQJXTrackAnimationEffect* effect = nullptr;
        const std::string log
            = nqtest::captureLog([&] { effect = track->addTrackAnimation(c.resource, 1.0, -1, &err); });
        EXPECT_EQ(effect, nullptr);
        EXPECT_EQ(err, c.code);
        EXPECT_NE(log.find("Error Code: " + std::to_string(c.code)), std::string::npos) << log;
        // The check runs after each refusal, so an effect left in the list by a failed load would
        // show at the case that caused it.
        EXPECT_EQ(track->numTrackAnimationEffects(), 0u);
    }
    NQJX_ERROR_CODE err = NQJX_NO_ERROR;
    // A missing source effect is reported with the same code as a missing resource.
    EXPECT_EQ(track->addTrackAnimationByCopy(nullptr, -1, &err), nullptr);
    EXPECT_EQ(err, NQJX_INVALID_RESOURCE);

    // A refused resource leaves an effect's package as it was.
    NQJXTrackAnimationEffect* effect = track->addTrackAnimation(package("kept", rampGroup()), 1.0, -1);
    ASSERT_NE(effect, nullptr);
    // Remembered before the two refused calls; the path and validity checked afterwards show that
    // loading does not clear the old package before the new one is accepted.
    const std::string path = effect->resource().resourcePath();
    EXPECT_FALSE(effect->setResource(NQJXResource(NQJXResourceTypeTrackAnimation, otherKind), &err));
    EXPECT_EQ(err, NQJX_INVALID_RESOURCE);
    EXPECT_FALSE(effect->setResource(NQJXResource(NQJXResourceTypeFilter, otherKind), &err));
    EXPECT_EQ(err, NQJX_INVALID_RESOURCE_TYPE);
    EXPECT_EQ(effect->resource().resourcePath(), path);
    EXPECT_TRUE(effect->isValid());
}

TEST_F(GLTest, TrackAnimationCopiesAreIndependentAndTakeThePackageTimingAgain)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    SolidTrack* track = addSolid(comp, 200, 20);
    // This package brings its own timing (follow the end, loop), which the effect takes over
    // because no caller has set one yet.
    NQJXTrackAnimationEffect* timed
        = track->addTrackAnimation(package("timed", rampGroup(), R"({"follow_type":2,"time_extend":1})"), 1.5, -1);
    NQJXTrackAnimationEffect* plain = track->addTrackAnimation(package("plain", rampGroup()), 2.0, -1);
    ASSERT_NE(timed, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(timed->followType(), NQJXEffectTimeFollowEnd) << "the package's own timing";
    EXPECT_EQ(timed->extendType(), NQJXEffectTimeExtendLoop);
    // An explicit choice wins over the package's timing on this effect. The start time is changed
    // as well, to tell apart what a copy carries over (start and duration) from what it reads
    // again from the package (the extend type).
    timed->setEffectExtendType(NQJXEffectTimeExtendOnce);
    timed->setStartTime(0.25);

    // The clone is not yet part of the composite, so it is registered before its effects are used.
    auto* copy = static_cast<SolidTrack*>(track->clone());
    comp->registerTrack(copy);
    std::vector<NQJXTrackAnimationEffect*> copies;
    copy->getTrackAnimations(copies);
    ASSERT_EQ(copies.size(), 2u);
    // Copies get uuids of their own, while the package path is the same as the original's.
    EXPECT_NE(copies[0]->uuid(), timed->uuid());
    EXPECT_EQ(copies[0]->resource().resourcePath(), timed->resource().resourcePath());
    EXPECT_EQ(copies[1]->resource().resourcePath(), plain->resource().resourcePath());
    EXPECT_EQ(copies[0]->track(), copy);
    EXPECT_DOUBLE_EQ(copies[0]->startTime(), 0.25);
    EXPECT_DOUBLE_EQ(copies[0]->duration(), 1.5);
    EXPECT_EQ(copies[0]->extendType(), NQJXEffectTimeExtendLoop) << "the copy's explicit mark starts clear";
    EXPECT_EQ(timed->extendType(), NQJXEffectTimeExtendOnce);

    NQTrackAnimationManager* original = track->existingTrackAnimationManager();
    NQTrackAnimationManager* copied = copy->existingTrackAnimationManager();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied->animateLayer(), original->animateLayer());
    EXPECT_NE(copied->parentLayer(), original->parentLayer());
    // The copied animate layer has to hang on the copied parent. A link taken over from the
    // original would place the copy by the other track's position and scale.
    EXPECT_EQ(copied->animateLayer()->linkedLayerID(), copied->parentLayer()->layerID());

    // Changes to one side stay on it.
    original->animateLayer()->setPosition(kUntouched);
    // Both copied effects cover 1 s, the first from 0.25 to 1.75 s and the second from 0 to 2 s.
    // The second is later in the list and applies: its ramp is at 100 after one second.
    EXPECT_TRUE(copied->updateTrackAnimation(1.0));
    EXPECT_FLOAT_EQ(original->animateLayer()->position().x, kUntouched.x);
    EXPECT_NEAR(copied->animateLayer()->position().x, 100.0f, 0.2f);
    // One side removes an effect and the other shortens one, so the counts of 1 and 2 and the
    // unchanged 1.5 s show that neither list nor effects are shared.
    EXPECT_TRUE(track->removeTrackAnimation(plain->uuid()));
    copies[0]->setDuration(0.5);
    EXPECT_EQ(track->numTrackAnimationEffects(), 1u);
    EXPECT_EQ(copy->numTrackAnimationEffects(), 2u);
    EXPECT_DOUBLE_EQ(timed->duration(), 1.5);

    // A copy into another track.
    SolidTrack* other = addSolid(comp, 20, 20);
    NQJX_ERROR_CODE err = NQJX_ERROR;
    NQJXTrackAnimationEffect* added = other->addTrackAnimationByCopy(timed, 0, &err);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(err, NQJX_NO_ERROR);
    EXPECT_EQ(added->track(), other);
    // A copy made across tracks also drops the explicit "once" and goes back to the package's
    // loop.
    EXPECT_EQ(added->extendType(), NQJXEffectTimeExtendLoop);
    EXPECT_EQ(track->numTrackAnimationEffects(), 1u);
}

TEST_F(GLTest, TrackAnimationRoundTripsThroughTheEditingDocument)
{
    NQJXEditManager edit(NQJXOptions(320, 240, 30), false, 0, -1);
    // Both sessions get the same document folder, set before the text is written or read.
    edit.setDocumentFolder(edittest::scratchDir());
    NQEditManagerInternal* session = edit.internal();
    NQMediaTrackImpl* track = mediatest::addMedia(session, edittest::media("pic.png"), 3.0);
    ASSERT_NE(track, nullptr);
    NQJXResource resource = package("document", rampGroup());
    // Interpolation is switched off so that the reload has to restore this flag from the document.
    resource.setInterpolatorEnable(false);
    NQJXTrackAnimationEffect* effect = track->addTrackAnimation(resource, 1.0, -1);
    ASSERT_NE(effect, nullptr);
    effect->setStartTime(0.5);
    effect->setEffectExtendType(NQJXEffectTimeExtendOnce);
    const std::string text = edit.toJson();

    rapidjson::Document document;
    ASSERT_FALSE(document.Parse(text.c_str()).HasParseError());
    // Track animations are stored below the track's "base", in the "t_anims" list of "ta_eff". An
    // entry does not hold the package itself but a string in "pack" that links to the document's
    // resource table.
    const rapidjson::Value& written = document["base"]["tracks"][0]["base"]["ta_eff"]["t_anims"][0];
    ASSERT_TRUE(written["t_anim"]["pack"].IsString());
    EXPECT_EQ(written["base"]["type"].GetInt(), NQJXEffectTypeTrackAnimation);

    NQJXEditManager reloaded(NQJXOptions(320, 240, 30), false, 0, -1);
    reloaded.setDocumentFolder(edittest::scratchDir());
    ASSERT_TRUE(reloaded.loadFromJson(text));
    // Looked up by the old track's ID, so this also checks that track IDs survive the reload. The
    // cast gives null if the track is missing or of another kind.
    auto* back = dynamic_cast<NQRenderTrackImpl*>(reloaded.track(track->trackId()));
    ASSERT_NE(back, nullptr);
    std::vector<NQJXTrackAnimationEffect*> effects;
    back->getTrackAnimations(effects);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->uuid(), effect->uuid());
    EXPECT_TRUE(effects[0]->isValid());
    EXPECT_EQ(effects[0]->resource().resourcePath(), resource.resourcePath());
    EXPECT_FALSE(effects[0]->resource().isInterpolatorEnabled());
    EXPECT_DOUBLE_EQ(effects[0]->startTime(), 0.5);
    EXPECT_DOUBLE_EQ(effects[0]->duration(), 1.0);
    EXPECT_EQ(effects[0]->extendType(), NQJXEffectTimeExtendOnce);
    // Writing the reloaded session again has to give the same text, which catches a lost or
    // altered member that the checks above do not name.
    EXPECT_EQ(reloaded.toJson(), text);

    // A link the document's resource table does not hold keeps an effect that never applies.
    rapidjson::Document unknown;
    unknown.Parse(R"({"base":{"uuid":"lost","type":7,"start":0,"dur":1},"t_anim":{"pack":"no such link"}})");
    NQTrackAnimationManager* manager = back->trackAnimationManager();
    NQTrackAnimationEffectImpl* lost = manager->addTrackAnimationFromJson(unknown, -1);
    // An unknown link does not drop the effect: it is listed and counted, only not valid.
    ASSERT_NE(lost, nullptr);
    EXPECT_FALSE(lost->isValid());
    EXPECT_EQ(back->numTrackAnimationEffects(), 2u);
    // The valid effect covers 0.5 s too and would be applied. Once it is removed, the false below
    // can come only from the invalid effect being passed over.
    ASSERT_TRUE(back->removeTrackAnimation(effects[0]->uuid()));
    EXPECT_FALSE(manager->updateTrackAnimation(0.5));
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQTrackAnimationEffectImpl::Writer writer(buffer);
    lost->toJson(writer);
    // Without a package there is no link to write, so "t_anim" is saved as an empty object.
    EXPECT_NE(std::string(buffer.GetString()).find(R"("t_anim":{})"), std::string::npos) << buffer.GetString();
}

TEST_F(GLTest, TrackAnimationANewPackageReplacesTheTransformAndOneWithoutTransformKeepsIt)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    SolidTrack* track = addSolid(comp, 200, 20);
    NQTrackAnimationEffectImpl* effect
        = track->trackAnimationManager()->addTrackAnimation(package("first", rampGroup()), 2.0, -1);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->rescaleTransform()->positionStream()->keyframeSize(), 2u);

    // Merged with the first package's keys at 0 and 2 s, these keys at 0, 0.5 and 1 s would make
    // four, so the count of 3 below proves a replacement.
    const std::string three = group({fixed("ADBE Anchor Point", 1, "[100,50,0]"),
        keyed("ADBE Position", 1, {{0, "[100,50,0]"}, {0.5, "[110,50,0]"}, {1, "[120,50,0]"}})});
    ASSERT_TRUE(effect->setResource(package("second", three)));
    EXPECT_EQ(effect->originalTransform()->positionStream()->keyframeSize(), 3u) << "the first package's keys are gone";
    // The rescaled copy has to follow the new package: (120 - 100) x 200 / 200 = 20.
    EXPECT_FLOAT_EQ(effect->rescaleTransform()->positionAtTime(TimeUnit(1.0, 25.0)).x, 20.0f);

    struct Case {
        const char* name;
        std::string transform;
    };
    const std::vector<Case> cases = {{"no transform", ""}, {"a transform that is not an object", "\"up\""}};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NQJXResource resource = package("without" + std::to_string(index++), c.transform);
        // The resource is accepted and its path changes, but the transform of the second package
        // stays in use, in both its original and its rescaled form.
        ASSERT_TRUE(effect->setResource(resource));
        EXPECT_EQ(effect->resource().resourcePath(), resource.resourcePath());
        EXPECT_EQ(effect->originalTransform()->positionStream()->keyframeSize(), 3u);
        EXPECT_FLOAT_EQ(effect->rescaleTransform()->positionAtTime(TimeUnit(1.0, 25.0)).x, 20.0f);
    }

    // A main file nested too deeply to read is refused as a resource; the effect keeps what it had.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // A copy taken before the failing call, to compare with afterwards.
    const NQJXResource before = effect->resource();
    NQJX_ERROR_CODE err = NQJX_NO_ERROR;
    EXPECT_FALSE(effect->setResource(package("deep", deep), &err));
    EXPECT_EQ(err, NQJX_INVALID_RESOURCE);
    EXPECT_EQ(effect->resource().resourcePath(), before.resourcePath());
    EXPECT_EQ(effect->originalTransform()->positionStream()->keyframeSize(), 3u);
}

TEST_F(GLTest, TrackAnimationMovesATrackInTheFramesOfTheEdit)
{
    NQJXEditManager manager(NQJXOptions(320, 240, 30), false, 0, -1);
    manager.setDuration(10.0);
    NQEditManagerInternal* session = manager.internal();
    // A 40 x 40 solid in the middle of the 320 x 240 frame covers x 140..180, so (145, 120) is
    // inside it and (195, 120) is outside.
    SolidTrack* track = addSolid(session, 40, 40, 0.0, 10.0, ColorT<float>(1, 0, 0, 1));
    session->addGroupAtIndex(-1)->addTrack(track, 0.0);
    // 40 px wide: the ramp moves the track from its place to 40 px right over two seconds.
    ASSERT_NE(track->addTrackAnimation(package("ramp", rampGroup()), 2.0, -1), nullptr);
    // Draws one frame through the edit and returns the colour of one pixel. The result stays at
    // -1, -1, -1 if the draw fails or the size is wrong, which matches no colour, so the
    // comparison fails without reading outside the buffer.
    auto rgbAt = [&](long long frame, int x, int y) {
        manager.setCurrentFrame(frame);
        int w = 0;
        int h = 0;
        auto* pixels = static_cast<uint8_t*>(manager.drawToMemory(w, h, true));
        EXPECT_TRUE(pixels != nullptr && w == 320 && h == 240);
        std::vector<int> rgb{-1, -1, -1};
        if (pixels != nullptr && w == 320 && h == 240) {
            // Rows of 320 pixels with 4 bytes each: (145, 120) starts at byte (120 x 320 + 145) x
            // 4 = 154180. The product is formed in size_t.
            const uint8_t* p = pixels + (static_cast<size_t>(y) * 320 + x) * 4;
            rgb = {p[0], p[1], p[2]};
        }
        // The lambda releases the buffer of each draw itself; a null pointer is allowed here.
        std::free(pixels);
        return rgb;
    };
    const std::vector<int> red{255, 0, 0};
    const std::vector<int> black{0, 0, 0};
    EXPECT_EQ(rgbAt(0, 145, 120), red); // x 140..180
    EXPECT_EQ(rgbAt(0, 195, 120), black);
    // Frame 30 at 30 fps is 1 s. The ramp is then at x 200, which gives (200 - 100) x 40 / 200 =
    // 20 pixels to the right: the left point is uncovered and the right one covered.
    EXPECT_EQ(rgbAt(30, 145, 120), black); // 1 s: x 160..200
    EXPECT_EQ(rgbAt(30, 195, 120), red);
    // Frame 90 is 3 s, past the 2 s of the animation, so the track is back at its own place.
    EXPECT_EQ(rgbAt(90, 145, 120), red) << "after the animation";
}

TEST_F(GLTest, TrackAnimationModeKeepsRotationFlipsAndOpacityOnTheTrackLayer)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    // The position rests on the package centre and rescales to 0, so only the opacity is animated,
    // from 100 to 50 percent over one second.
    const std::string fade = group({fixed("ADBE Anchor Point", 1, "[100,50,0]"),
        fixed("ADBE Position", 1, "[100,50,0]"), keyed("ADBE Opacity", 5, {{0, "100"}, {1, "50"}})});
    struct Case {
        const char* name;
        NQJXTrackType type;
        // Expected x scale of the track layer after a horizontal flip: the sticker shows the flip
        // as a negative scale, while the media track's scale stays at 1.
        float flipScale;
    };
    int index = 0;
    for (const Case& c : {Case{"sticker", NQJXTrackTypeSticker, -1.0f}, Case{"media", NQJXTrackTypeMedia, 1.0f}}) {
        SCOPED_TRACE(c.name);
        auto* track = new SolidTrack(comp, 20, 10, ColorT<float>(1, 0, 0, 1), c.type);
        comp->registerTrack(track);
        track->setTrackPosition(50, 60);
        track->setTrackScale(2, 3);
        track->setTrackRotation(30);
        track->setTrackOpacity(0.5f);
        track->setTrackHorizontalFlip(true);
        ASSERT_NE(track->addTrackAnimation(package("fade" + std::to_string(index++), fade), 2.0, -1), nullptr);
        // Prepares the layers for a frame without drawing, so the split between them can be read
        // directly.
        track->preparePropertyForFrame(TimeUnit(0.5, 30.0));
        ASSERT_TRUE(track->trackAnimationActive());
        NQTrackAnimationManager* manager = track->existingTrackAnimationManager();
        EXPECT_EQ(track->linkedLayerID(), manager->animateLayer()->layerID());
        // While an animation is active the track layer gives up its position and size: scale 1
        // apart from the flip, position 0 and the anchor at half of 20 x 10. Rotation and opacity
        // stay on it, while the parent layer takes the position (50, 60) and the scale (2, 3).
        EXPECT_FLOAT_EQ(track->scale().x, c.flipScale);
        EXPECT_FLOAT_EQ(track->scale().y, 1.0f);
        EXPECT_FLOAT_EQ(track->anchor().x, 10.0f);
        EXPECT_FLOAT_EQ(track->anchor().y, 5.0f);
        EXPECT_FLOAT_EQ(track->position().x, 0.0f);
        EXPECT_FLOAT_EQ(track->rotation().z, 30.0f);
        // At 0.5 s the fade is halfway between 100 and 50 percent, so the alpha is 0.5 x 0.75 =
        // 0.375.
        EXPECT_NEAR(track->alpha(), 0.5f * 0.75f, 1e-3f) << "its opacity times the animation's";
        RenderNullLayer* parent = manager->parentLayer();
        EXPECT_FLOAT_EQ(parent->position().x, 50.0f);
        EXPECT_FLOAT_EQ(parent->position().y, 60.0f);
        EXPECT_FLOAT_EQ(parent->scale().x, 2.0f);
        EXPECT_FLOAT_EQ(parent->scale().y, 3.0f);
        EXPECT_FLOAT_EQ(parent->anchor().x, 0.0f);

        // The opacity follows the animation on every frame, not only when the track's transform changed.
        track->preparePropertyForFrame(TimeUnit(1.0, 30.0));
        // Nothing was set on the track since the last frame, yet the alpha has to move on to 0.5 x
        // 0.5 = 0.25.
        EXPECT_NEAR(track->alpha(), 0.25f, 1e-3f);
    }
}

// A removed animation leaves the list at once and is destroyed at the next draw, so a frame drawn meanwhile on
// another thread never meets it freed.
TEST_F(GLTest, TrackAnimationRemovedIsGoneAtOnceAndDestroyedAtTheNextDraw)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    SolidTrack* track = addSolid(comp, 20, 20);
    NQJXTrackAnimationEffect* effect = track->addTrackAnimation(package("removed", rampGroup()), 1.0, -1);
    ASSERT_NE(effect, nullptr);
    // Copied first, because the effect pointer must not be used once the animation is removed.
    const std::string uuid = effect->uuid();
    // The weak pointer watches the package that the effect holds without keeping it alive, so it
    // tells when the effect is destroyed. From here on the variable hides the helper package().
    std::weak_ptr<NQPackage> package = impl(effect)->package();
    ASSERT_FALSE(package.expired());

    EXPECT_TRUE(track->removeTrackAnimation(uuid));
    // A second removal finds nothing, which shows that the animation has left the list although
    // its object still exists.
    EXPECT_FALSE(track->removeTrackAnimation(uuid));
    EXPECT_EQ(track->getTrackAnimation(uuid), nullptr);
    EXPECT_EQ(track->numTrackAnimationEffects(), 0u);
    EXPECT_FALSE(package.expired()) << "the animation lives until the next draw";
    // The draw is where removed animations are let go; without it the package would still be held
    // here.
    edit.manager.draw();
    EXPECT_TRUE(package.expired());
}
