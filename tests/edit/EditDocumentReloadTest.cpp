/*
 * Checks that an edit saved with toJson comes back unchanged when another NQJXEditManager reads
 * the text, and that unusable sizes, numbers and JSON are turned down. The helpers write small
 * package folders to disk and decorate the tracks that fillEveryKind creates. The tests then save,
 * load into a fresh session through the constructor or loadFromJson, and compare texts, track
 * counts or drawn pixels. A session must know its document folder or allowed root before it reads
 * text that names files. The last test needs no session and calls the path rewriting directly.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "MediaTrackTestSupport.h"
#include "EveryTrackKind.h"
#include "SmartTrackTestSupport.h"
#include "edit/NQJXPackage.h"
#include "edit/NQJXResourceImpl.h"
#include "edit/NQTrackJsonFactory.h"
#include "edit/TransitionTestSupport.h"
#include "edit/include/NQJXAdjustmentTrack.h"
#include "edit/include/NQJXAudioTrack.h"
#include "edit/include/NQJXFilterEffect.h"
#include "edit/include/NQJXGenericEffect.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXSmartTrack.h"
#include "edit/include/NQJXStickerTrack.h"
#include "edit/include/NQJXTemplateTrack.h"
#include "edit/include/NQJXTextTrack.h"
#include "edit/include/NQJXTrackAnimationEffect.h"
#include "edit/include/NQJXTrackGroup.h"
#include "edit/include/NQJXVideoEffect.h"
#include "edit/include/NQMediaAudio.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using nqtest::GLTest;
using edittest::EveryKind;
using edittest::fillEveryKind;

namespace {

// Both values survive the cast to float, so the same loop can feed the double and the float
// setters.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Every session runs at 25 fps with audio on. No document folder or allowed root is set here, so a
// test that needs one adds it to the returned options or to the manager. A size of 0x0 is passed
// on as it is, which the size test relies on.
NQJXOptions editOptions(int w, int h)
{
    NQJXOptions o(w, h, 25);
    o.setEnableAudio(true);
    return o;
}

// The track objects of a document: those of "base" and of every "composite".
size_t documentTracks(const std::string& text)
{
    // gtest's ASSERT macros return without a value and so cannot be used in a function returning
    // size_t. A parse failure is therefore recorded with ADD_FAILURE, and the count falls back to
    // 0.
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) {
        ADD_FAILURE() << "the document does not parse";
        return 0;
    }
    // rapidjson's operator[] requires the member to exist, so a document passed in must have
    // "base" with "tracks" and an array "composite", even if that array is empty. A base of 9
    // tracks and one composite of 1 would give 10.
    size_t count = document["base"]["tracks"].Size();
    for (const rapidjson::Value& composite : document["composite"].GetArray()) {
        count += composite["tracks"].Size();
    }
    return count;
}

// A JX2 package folder of the test's folder, 8x8 at 25 fps for 25 frames, showing its picture asset: type 1024,
// the module type given and the package member naming it (such as "videoeff").
NQJXResource picturePackage(const std::string& name, NQJXResourceType type, int moduleType, const char* member)
{
    const std::string folder = edittest::testDir() + "/" + name;
    // The result is not checked because a folder that already exists serves just as well; its
    // jx.json is written again below.
    mkdir(folder.c_str(), 0700);
    std::ostringstream s;
    // The name serves three times: as the stem of the uuid, as "main" and as the name of the one
    // composition, and the last two have to agree for "main" to refer to it. Packages with
    // different names therefore also get different uuids. The name goes into the JSON unescaped,
    // so it must not contain quotes or backslashes.
    s << R"({"config_v":3,"type":1024,"mod_type":)" << moduleType << R"(,"uuid":")" << name
      << R"(-uuid","description":"package","version":"1.0","fps":25,"size":[8,8],"duration":25,"main":")" << name
      << R"(","comps":[{"name":")" << name << R"(","id":1,"fps":25,"duration":25,"size":[8,8],"layers":[)"
      << R"({"l":0,"f":7,"a":1,"s":"pic","r":[0,0,1],"ss":{"m":"ADBE AV Layer","g":1,"gs":[{"m":"ADBE Transform )"
      << R"(Group","g":1,"gs":[{"m":"ADBE Anchor Point","g":0,"t":1,"v":[4,4,0]},{"m":"ADBE Position","g":0,"t":1,)"
      << R"("v":[2,4,0]}]}]}}]}],"assets":[{"key":"pic","type":4,"name":"#ffffff","size":[8,8]}],")" << member
      << R"(":{"asset":"pic"}})";
    EXPECT_TRUE(edittest::writeText(folder + "/jx.json", s.str()));
    return NQJXResource(type, folder);
}

// A track animation package of a sample list: over one second to the right, half size, a quarter turn and half
// opacity.
NQJXResource trackAnimationPackage(const std::string& name)
{
    const std::string folder = edittest::testDir() + "/" + name;
    mkdir(folder.c_str(), 0700);
    // The first and last samples carry the whole change: x goes from 100 to 300, scale from 1 to
    // 0.5, "r" from 0 to 90 and "t" from 1 to 0.5. The one between them is an empty object, so the
    // list also covers a sample without values.
    const std::string samples = R"({"index":0,"value":[{"p":[100,50],"a":[100,50],"s":[1,1],"r":0,"t":1},{},)"
                                R"({"p":[300,50],"a":[100,50],"s":[0.5,0.5],"r":90,"t":0.5}]})";
    EXPECT_TRUE(edittest::writeText(folder + "/jx.json",
        std::string(R"({"config_v":3,"type":1024,"mod_type":5,"uuid":")") + name
            + R"(-uuid","description":"track animation","version":"1.0","fps":25,"size":[200,100],"duration":50,)"
              R"("main":"main","comps":[{"name":"main","duration":50,"layers":[]}],"assets":[],"trackanim":)"
            + samples + "}"));
    return NQJXResource(NQJXResourceTypeTrackAnimation, folder);
}

// A closed path of a line and a cubic, for masks.
NQJXShape curvedMask()
{
    NQJXShape shape;
    shape.moveTo(4.0f, 2.0f);
    shape.lineTo(36.0f, 2.5f);
    shape.bezierTo(40.0f, 10.0f, 30.0f, 28.0f, 6.25f, 24.0f);
    shape.closePath();
    return shape;
}

// Every kind of fillEveryKind, each with what its document holds besides: keyframes of every channel and both
// interpolator forms, masks, a crop, a transition, video effects, animations, built-in effects and track
// animations, a constant speed, sound settings, styled text runs, a text bubble and extra fields.
void decorateEveryKind(const EveryKind& k)
{
    // Shared by the calls below that report through a pointer. It starts as an error and is not
    // read here; the returned pointers decide whether a call worked.
    NQJX_ERROR_CODE error = NQJX_ERROR;
    for (NQJXRenderTrack* track : k.visual()) {
        // A failed ASSERT leaves only this function, not the test that called it. The caller goes
        // on with tracks that are decorated in part, and the test is still marked as failed.
        ASSERT_NE(track, nullptr);
        EXPECT_TRUE(
            track->addKeyframeData(NQJXKeyframeTypeOpacity, 0, NQJXVariant(1.0), NQJXProgressInterpolatorLinear));
        EXPECT_TRUE(
            track->addKeyframeData(NQJXKeyframeTypeOpacity, 1000, NQJXVariant(0.3), NQJXProgressInterpolatorHold));
        EXPECT_TRUE(track->addKeyframeData(
            NQJXKeyframeTypePosition, 200, NQJXVariant(NQJXVec2{40.0f, 30.0f}), NQJXProgressInterpolatorLinear));
        EXPECT_TRUE(track->addKeyframeData(
            NQJXKeyframeTypePosition, 1200, NQJXVariant(NQJXVec2{120.5f, 60.25f}), NQJXProgressInterpolatorLinear));
        // Addresses the position keyframe added at 200 above and gives it two control points in
        // place of its linear interpolator. The keyframe at 1200 stays linear, so one channel
        // holds both forms.
        EXPECT_TRUE(track->setKeyframeInterpolator(
            NQJXKeyframeTypePosition, 200, NQJXVec2{0.25f, 0.1f}, NQJXVec2{0.75f, 0.9f}));
        EXPECT_TRUE(track->addKeyframeData(
            NQJXKeyframeTypeScale, 400, NQJXVariant(NQJXVec2{1.5f, 0.5f}), NQJXProgressInterpolatorLinear));
        EXPECT_TRUE(
            track->addKeyframeData(NQJXKeyframeTypeRotation, 600, NQJXVariant(30.0), NQJXProgressInterpolatorLinear));
        // The quotes in the value have to be escaped in the document. A writer that copied them
        // raw would end the string early and break the reload.
        track->setField("note", "\"kind\" " + std::to_string(track->trackType()));
    }
    if (k.image != nullptr) {
        k.image->setMaskShape(curvedMask());
        k.image->setMaskFeather(3.5f);
        k.image->setMaskTransform(NQJXAffine{1.0f, 0.0f, 0.0f, 1.0f, 6.0f, 3.0f});
        k.image->setCropData(48, 36, NQJXAffine{1.0f, 0.0f, 0.0f, 1.0f, 4.0f, 2.0f});
        k.image->setBackgroundEnable(true);
        k.image->setBackgroundBlurAmount(20);
        k.image->setTrackHorizontalFlip(true);
        EXPECT_TRUE(k.image->setTransition(
            NQJXResource(NQJXResourceTypeTransition, edittest::transitionPackage("reload-transition")), 0.5));
        NQJXGenericEffect* adjust = k.image->addGenericEffect(NQJXGenericEffectColorAdjustment, 1.5, -1, &error);
        ASSERT_NE(adjust, nullptr);
        EXPECT_TRUE(adjust->setAttributeFloat("brightness", 0.25f));
        EXPECT_NE(k.image->addTrackAnimation(trackAnimationPackage("reload-slide"), 1.0, -1, &error), nullptr);
    }
    if (k.video != nullptr) {
        k.video->setSpeed(1.5);
        k.video->mediaAudio()->setVolume(0.5f);
        k.video->mediaAudio()->setPitch(1.25f);
        k.video->mediaAudio()->setFadeInDuration(0.25);
        k.video->mediaAudio()->setFadeOutDuration(0.5);
        NQJXVideoEffect* effect = k.video->addVideoEffect(
            picturePackage("reload-effect", NQJXResourceTypeVideoEffect, 3, "videoeff"), 1.0, -1, &error);
        ASSERT_NE(effect, nullptr);
        effect->setStartTime(0.25);
        effect->setEffectFollowType(NQJXEffectTimeFollowEnd);
        effect->setEffectExtendType(static_cast<NQJXEffectTimeExtendType>(1));
        effect->setSpeed(2.0f);
        EXPECT_NE(k.video->addAnimation(
                      picturePackage("reload-animation", NQJXResourceTypeVideoAnimation, 4, "videoanim"), 0.75, -1),
            nullptr);
    }
    if (k.adjustment != nullptr) {
        EXPECT_NE(k.adjustment->addGenericEffect(NQJXGenericEffectGaussianBlur, 2.0, -1, &error), nullptr);
        k.adjustment->setMaskTransform(NQJXAffine{0.5f, 0.0f, 0.0f, 0.5f, 10.0f, 5.0f});
    }
    if (k.audio != nullptr) {
        k.audio->setVolume(0.75f);
        k.audio->setPitch(0.8f);
        k.audio->setSpeed(1.25f);
        k.audio->setFadeInDuration(0.125);
        k.audio->setFadeOutDuration(0.25);
    }
    if (k.text != nullptr) {
        k.text->setTextType(NQJXTextTypeBox);
        k.text->setBoxSize(240, 80);
        k.text->setAlignment(NQJXTextAlignmentCenter);
        k.text->setStrokeColor("#FF00FF00");
        k.text->setStrokeWidth(1.5f);
        k.text->setFauxBold(true);
        NQJXTextStyle big;
        // Each member assigned to this run has its flag here, and the members left alone have
        // none. The second run below keeps to the same pairing, which matters most for its
        // strokeStyle of 0 and applyFill of false: those values alone could not show that they
        // were set on purpose.
        big.flags = NQJXTextStyleFlagSize | NQJXTextStyleFlagFillColor | NQJXTextStyleFlagTracking
            | NQJXTextStyleFlagBaselineShift;
        big.fontSize = 44.0f;
        big.fillColor = "#C0FF8000";
        big.tracking = 120;
        big.baselineShift = -3.5f;
        k.text->applyStyledStyleRange(1, 3, big);
        NQJXTextStyle outlined;
        outlined.flags = NQJXTextStyleFlagStrokeColor | NQJXTextStyleFlagStrokeWidth | NQJXTextStyleFlagStrokeStyle
            | NQJXTextStyleFlagFauxItalic | NQJXTextStyleFlagApplyFill;
        outlined.strokeColor = "#FF0000FF";
        outlined.strokeWidth = 2.25f;
        outlined.strokeStyle = 0;
        outlined.fauxItalic = true;
        outlined.applyFill = false;
        k.text->applyStyledStyleRange(2, 5, outlined);
        // The two ranges start at 1 and 2 and overlap at character 2. That yields at least four
        // runs: the start before 1 without either style, a part with the first style only, a part
        // with both, and a part with the second only.
        EXPECT_GE(k.text->styledText().segments.size(), 4u);
        EXPECT_TRUE(
            k.text->setBubble(NQJXResource(NQJXResourceTypeTextBubble, edittest::bubbleFolder("reload-bubble"))));
    }
}

} // namespace

// Saved, reloaded in a new session and saved again, an edit of every track kind and of everything its document
// holds gives the same text, and the reloaded edit draws as the first (its kinetic-typography track aside).
TEST_F(GLTest, EditDocumentOfEveryKindWithEffectsKeyframesMasksAndRunsSavesTheSameTextAfterAReload)
{
    // Declared ahead of the sessions, so it is destroyed after them and outlives every track they
    // hold.
    smarttest::SmartScene scene;
    const std::string folder = edittest::scratchDir();
    NQJXEditManager first(editOptions(320, 240), false, 0, -1);
    first.setDocumentFolder(folder);
    const EveryKind kinds = fillEveryKind(first);
    decorateEveryKind(kinds);
    // Two seconds at 25 fps are 50 frames, so the frames 0, 12 and 30 compared below all lie
    // inside the edit.
    first.setDuration(2.0);
    const std::string text = first.toJson();

    NQJXEditManager second(editOptions(320, 240), false, 0, -1);
    second.setDocumentFolder(folder);
    ASSERT_TRUE(second.loadFromJson(text));
    EXPECT_EQ(second.tracks().size(), first.tracks().size());
    // An exact text match is stricter than the track count above: member order, number formatting,
    // ids and resource entries all have to come out the same after the reload.
    EXPECT_EQ(second.toJson(), text);
    // The kinetic-typography track draws its styles and colours at random whenever it is built: left out here.
    first.deleteTrack(kinds.smart->trackId());
    second.deleteTrack(kinds.smart->trackId());
    for (long long frame : {0LL, 12LL, 30LL}) {
        first.setCurrentFrame(frame);
        second.setCurrentFrame(frame);
        int w1 = 0;
        int h1 = 0;
        int w2 = 0;
        int h2 = 0;
        // drawToMemory writes the picture's size into its first two arguments and hands over a
        // buffer the caller has to release with free, as done at the end of each pass.
        auto* a = static_cast<uint8_t*>(first.drawToMemory(w1, h1, true));
        auto* b = static_cast<uint8_t*>(second.drawToMemory(w2, h2, true));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // The comparison below reads both buffers over the first one's length, so equal pixel
        // counts have to be settled first.
        ASSERT_EQ(w1 * h1, w2 * h2);
        // Four bytes a pixel are compared with no tolerance. Casting w1 first makes the whole
        // product a size_t; a 320x240 picture comes to 307200 bytes.
        EXPECT_EQ(std::memcmp(a, b, static_cast<size_t>(w1) * h1 * 4), 0) << "frame " << frame;
        std::free(a);
        std::free(b);
    }
    // At another current frame both save the same again: keyframed values are the ones of the current time.
    EXPECT_EQ(second.toJson(), first.toJson());
}

// Three sessions form a chain. The first writes the text, the second reads it through the
// constructor and writes it again, and the third reads that second text through loadFromJson. Both
// ways of loading have to end at the first text, so a change that builds up from save to save
// would show.
TEST_F(GLTest, EditDocumentOfEveryTrackKindReloadsInANewSessionAndSavesTheSameText)
{
    smarttest::SmartScene scene;
    const std::string folder = edittest::scratchDir();
    NQJXEditManager first(editOptions(320, 240), false, 0, -1);
    first.setDocumentFolder(folder);
    const EveryKind kinds = fillEveryKind(first);
    const std::string text = first.toJson();
    const size_t tracks = documentTracks(text);
    EXPECT_EQ(tracks, 10u) << "nine kinds, one of them in the sub-composite";

    // Written next to the folder, the document names its files relative to it.
    rapidjson::Document document;
    ASSERT_FALSE(document.Parse(text.c_str()).HasParseError());
    int relative = 0;
    for (const rapidjson::Value& resource : document["resources"].GetArray()) {
        // Resources without a "path" member are passed over, so the count covers only entries that
        // name a file or folder.
        if (resource.HasMember("path")) {
            const std::string path = resource["path"].GetString();
            EXPECT_NE(path.front(), '/') << path;
            relative += path.front() != '/' ? 1 : 0;
        }
    }
    // The checks inside the loop would also pass if no resource had a path at all. The fixed count
    // rules that out, and it has to be adjusted when fillEveryKind uses more or fewer files.
    EXPECT_EQ(relative, 7) << "media, image, GIF, sound, sticker, template and filter";

    // A new session knows the folder before it reads.
    NQJXOptions options = editOptions(320, 240);
    options.setDocumentFolder(folder);
    NQJXEditManager second(options, text, false, 0, -1);
    EXPECT_EQ(second.tracks().size(), first.tracks().size());
    const std::string again = second.toJson();
    EXPECT_EQ(documentTracks(again), tracks);
    EXPECT_EQ(again, text);

    NQJXEditManager third(editOptions(320, 240), false, 0, -1);
    third.setDocumentFolder(folder);
    EXPECT_TRUE(third.loadFromJson(again));
    EXPECT_EQ(third.toJson(), text);
}

// No document folder is set on the first session, which is what makes it write absolute paths. The
// same text is then read twice, once with the files' folder allowed and once without, so the
// difference in outcome comes from the allowed root alone.
TEST_F(GLTest, EditDocumentOfAbsolutePathsReloadsWithAnAllowedRootAndReportsTracksItDrops)
{
    smarttest::SmartScene scene;
    NQJXEditManager first(editOptions(320, 240), false, 0, -1);
    fillEveryKind(first);
    const std::string text = first.toJson();
    EXPECT_NE(text.find("\"path\":\"" + edittest::scratchDir()), std::string::npos) << "no folder: absolute paths";

    NQJXOptions allowed = editOptions(320, 240);
    // The root goes into the options because this constructor reads the document at once; adding
    // it to the finished manager would come too late for that load.
    allowed.addAllowedRoot(edittest::scratchDir());
    NQJXEditManager second(allowed, text, false, 0, -1);
    EXPECT_EQ(second.toJson(), text);

    // Without a folder allowed the files are refused, and the load says so.
    NQJXEditManager third(editOptions(320, 240), false, 0, -1);
    std::string log;
    // Starts as true so that the check below can pass only if loadFromJson ran and returned false.
    bool loaded = true;
    log = nqtest::captureLog([&] { loaded = third.loadFromJson(text); });
    EXPECT_FALSE(loaded);
    EXPECT_NE(log.find("could not be loaded"), std::string::npos) << log;
    // A refused file costs its own track and not the whole document: the load returns false, yet
    // tracks that need no refused file may remain. Hence the test for fewer tracks instead of
    // none.
    EXPECT_LT(third.tracks().size(), first.tracks().size());
}

TEST_F(GLTest, EditDocumentOptionsAcceptWholeDoublesAndAnEditWithoutSizeIsRefusedAtConstruction)
{
    NQJXEditManager first(editOptions(320, 240), false, 0, -1);
    first.setDocumentFolder(edittest::scratchDir());
    ASSERT_NE(mediatest::addMedia(first.internal(), edittest::media("pic.png"), 2.0), nullptr);
    const std::string text = first.toJson();
    // Relies on the writer putting width and height side by side, in this order and without
    // spaces. The assertion below stops the test if that changes, before replace is called with a
    // position that was not found.
    const std::string integral = "\"width\":320,\"height\":240,";
    ASSERT_NE(text.find(integral), std::string::npos);

    struct Case {
        const char* what;
        std::string document;
        // The size expected of an edit that starts without one: the document's 320x240 where it
        // states a size, and 0 where it does not.
        int width;
        int height;
    };
    std::string doubles = text;
    doubles.replace(doubles.find(integral), integral.size(), "\"width\":320.0,\"height\":240.0,");
    std::string noOptions = text;
    const size_t open = noOptions.find("\"options\":{");
    // Cuts from the key up to the first closing brace and the comma after it, which works because
    // the options hold no nested object and are not the last member. In
    // {"options":{"w":1},"base":... the key starts at 1 and the brace is at 17, so 17 + 2 - 1 = 18
    // characters go and {"base":... is left.
    noOptions.erase(open, noOptions.find('}', open) + 2 - open);
    const Case cases[] = {
        {"whole doubles", doubles, 320, 240},
        {"no options: the caller's size", noOptions, 0, 0},
    };
    for (const Case& c : cases) {
        // Differs from the document's 320x240 on purpose: the checks below show that a size given
        // by the caller wins over the one in the document.
        NQJXOptions options = editOptions(200, 100);
        options.setDocumentFolder(edittest::scratchDir());
        NQJXEditManager edit(options, c.document, false, 0, -1);
        EXPECT_EQ(edit.tracks().size(), 1u) << c.what;
        EXPECT_EQ(edit.width(), 200) << c.what;
        EXPECT_EQ(edit.height(), 100) << c.what;
        NQJXEditManager sizeless(editOptions(0, 0), false, 0, -1);
        sizeless.setDocumentFolder(edittest::scratchDir());
        // Without a size from either side nothing can be made, and the load says so.
        EXPECT_EQ(sizeless.loadFromJson(c.document), c.width > 0) << c.what;
        EXPECT_EQ(sizeless.width(), c.width) << c.what;
        EXPECT_EQ(sizeless.height(), c.height) << c.what;
    }

    // The refusal is reported through the log while the manager still comes into being. That is
    // why the sizeless edit above can be constructed first and get its size from a document
    // afterwards.
    const std::string log = nqtest::captureLog([] { NQJXEditManager none(editOptions(0, 0), false, 0, -1); });
    EXPECT_NE(log.find("the edit size 0x0 is refused"), std::string::npos) << log;
}

TEST_F(GLTest, NonFiniteAndNegativeTimesAreRefusedAndSavedDocumentsStillParse)
{
    smarttest::SmartScene scene;
    const std::string folder = edittest::scratchDir();
    NQJXEditManager edit(editOptions(320, 240), false, 0, -1);
    edit.setDocumentFolder(folder);
    const EveryKind k = fillEveryKind(edit);
    ASSERT_NE(k.audio, nullptr);
    ASSERT_NE(k.filter, nullptr);
    ASSERT_NE(k.adjustment, nullptr);
    // Taken after all tracks exist and before any bad value, so that one text comparison can cover
    // every setter called below.
    const std::string before = edit.toJson();

    for (double bad : {kNaN, kInf, -kInf}) {
        const float f = static_cast<float>(bad);
        for (NQJXRenderTrack* t : k.visual()) {
            ASSERT_NE(t, nullptr);
            t->setStartTime(bad);
            t->moveToTime(bad);
            t->setOffsetTime(bad);
            t->setDuration(bad);
            t->setTrackOpacity(f);
            // Only one component is bad here and in the scale, transform and mask calls. The call
            // has to be refused as a whole, since storing the good component alone could already
            // change the saved text.
            t->setTrackPosition(f, 0.0f);
            t->setTrackScale(1.0f, f);
            t->setTrackRotation(f);
            t->setTrackTransform(NQJXAffine{f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f});
        }
        k.audio->setStartTime(bad);
        k.audio->moveToTime(bad);
        k.audio->setOffsetTime(bad);
        k.audio->setDuration(bad);
        k.audio->setFadeInDuration(bad);
        k.audio->setFadeOutDuration(bad);
        k.audio->setVolume(f);
        k.filter->setStartTime(bad);
        k.filter->setDuration(bad);
        k.filter->setSpeed(f);
        k.adjustment->setMaskFeather(f);
        k.adjustment->setMaskTransform(NQJXAffine{1.0f, 0.0f, 0.0f, 1.0f, f, 0.0f});
    }
    // Lengths are not negative.
    for (NQJXRenderTrack* t : k.visual()) {
        t->setDuration(-1.0);
    }
    k.audio->setDuration(-1.0);
    k.audio->setFadeInDuration(-1.0);
    k.audio->setFadeOutDuration(-1.0);
    k.filter->setDuration(-1.0);
    k.filter->setSpeed(-1.0f);
    k.adjustment->setMaskFeather(-1.0f);
    EXPECT_EQ(edit.toJson(), before) << "every value was refused";

    // A value that reaches a writer anyway is written as a number.
    const std::string log = nqtest::captureLog([&] {
        // These setters are not required to refuse the value. What counts is the text written
        // afterwards: JSON has no notation for NaN or infinity, and rapidjson rejects both by
        // default, so a single one written raw would make the whole document unreadable.
        k.text->setFontSize(static_cast<float>(kNaN));
        k.text->setStrokeWidth(static_cast<float>(kInf));
        k.text->setLineHeightScale(static_cast<float>(kNaN));
    });
    const std::string after = edit.toJson();
    rapidjson::Document document;
    EXPECT_FALSE(document.Parse(after.c_str()).HasParseError()) << after;
    NQJXOptions options = editOptions(320, 240);
    options.setDocumentFolder(folder);
    NQJXEditManager reloaded(options, after, false, 0, -1);
    // Track counts are compared instead of texts, because the font size, stroke width or line
    // height may differ from before.
    EXPECT_EQ(documentTracks(reloaded.toJson()), documentTracks(before)) << log;
}

TEST_F(GLTest, DeeplyNestedJsonIsRefusedWhereverAnEditReadsIt)
{
    smarttest::SmartScene scene;
    // A parser that calls itself for each bracket needs one stack frame per level, and 200000
    // levels can exhaust the stack. This text is balanced, so only its depth speaks against it,
    // while the next one never closes.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const std::string open(200000, '[');
    NQJXEditManager edit(editOptions(320, 240), false, 0, -1);
    edit.setDocumentFolder(edittest::scratchDir());
    NQMediaTrackImpl* track = mediatest::addMedia(edit.internal(), edittest::media("pic.png"), 2.0);
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(
        track->addKeyframeData(NQJXKeyframeTypeOpacity, 500, NQJXVariant(0.5f), NQJXProgressInterpolatorLinear));
    const std::string text = edit.toJson();
    const std::string value = "\"value\":\"";
    const size_t at = text.find(value);
    ASSERT_NE(at, std::string::npos) << text;
    // The keyframe value is JSON stored inside a string, as in "value":"{...}". The search finds
    // its closing brace followed by the closing quote, and adding 1 makes end the position of that
    // quote. The range from at + value.size() to end is thus exactly the content of the string.
    const size_t end = text.find("}\"", at + value.size()) + 1;
    // The keyframe's value text as a string holding the deep array.
    std::string deepKeyframe = text;
    // The inner quotes are escaped because the text stays inside a JSON string. The outer document
    // is therefore shallow and parses as usual; the depth appears only when the string is parsed
    // on its own.
    deepKeyframe.replace(at + value.size(), end - at - value.size(), "{\\\"type\\\":2,\\\"value\\\":" + deep + "}");

    for (const std::string& bad : {deep, open, "{\"base\":" + deep + "}"}) {
        NQJXEditManager fromText(editOptions(320, 240), bad, false, 0, -1);
        EXPECT_TRUE(fromText.tracks().empty());
        EXPECT_FALSE(edit.loadFromJson(bad));
        edit.replaceWithJson(bad);
        // Set back on each pass, so the code checked below must come from this call and not from
        // the pass before.
        NQJX_ERROR_CODE error = NQJX_NO_ERROR;
        EXPECT_EQ(NQTrackJsonFactory::createTrack(edit.internal(), bad, &error), nullptr);
        EXPECT_EQ(error, NQJX_INVALID_JSON);
        // The variant starts with a known value, so a parse that fails halfway would show if it
        // had already overwritten it.
        NQJXVariant variant(1.5f);
        variant.setFromJsonString("{\"type\":2,\"value\":" + bad + "}");
        EXPECT_FLOAT_EQ(variant.getFloat(), 1.5f) << "left unchanged";
        EXPECT_EQ(edit.createSmartTrack(NQJXSmartTrackTypeTypeAnimation, bad, 2.0, &error), nullptr);
    }
    // Every pass tried loadFromJson and replaceWithJson on this edit. The picture track must still
    // be there, so a document has to be found readable before the current content is given up.
    EXPECT_EQ(edit.tracks().size(), 1u) << "the refused documents left the edit as it was";

    NQJXOptions options = editOptions(320, 240);
    options.setDocumentFolder(edittest::scratchDir());
    std::string log;
    log = nqtest::captureLog([&] {
        NQJXEditManager keyed(options, deepKeyframe, false, 0, -1);
        EXPECT_EQ(keyed.tracks().size(), 1u) << "the track stays, its unreadable keyframe value does not";
    });
    EXPECT_NE(log.find("variant json: JSON nested deeper than"), std::string::npos) << log;
}

TEST_F(GLTest, PackageFoldersSharingAUuidKeepTheirOwnLinkIdsThroughADocument)
{
    NQJXEditManager edit(editOptions(320, 240), false, 0, -1);
    edit.setDocumentFolder(edittest::scratchDir());
    // Two filter folders declaring one uuid, one red and one blue.
    const std::string red = edittest::packageFolder("red", 1024, 2);
    const std::string blue = edittest::packageFolder("blue", 1024, 2);
    for (const std::string& folder : {red, blue}) {
        std::ifstream in(folder + "/jx.json");
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration. The file is read completely here, before it is written again under the same
        // path.
        std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = folder == red ? "\"red-uuid\"" : "\"blue-uuid\"";
        json.replace(json.find(name), name.size(), "\"shared-uuid\"");
        ASSERT_TRUE(edittest::writeText(folder + "/jx.json", json));
    }
    NQEditManagerInternal* session = edit.internal();
    // Built only after both files were rewritten, so that the shared uuid is the one they read.
    // The assertion below confirms it, as the rest of the test would prove little with two
    // different uuids.
    const NQJXResource redFilter(NQJXResourceTypeFilter, red);
    const NQJXResource blueFilter(NQJXResourceTypeFilter, blue);
    ASSERT_EQ(redFilter.packageUUid(), blueFilter.packageUUid());
    const std::string redId = session->addResource(redFilter);
    const std::string blueId = session->addResource(blueFilter);
    EXPECT_NE(redId, blueId);
    // Adding the same folder again gives back its first id, so an id stands for the folder and not
    // for the call.
    EXPECT_EQ(session->addResource(redFilter), redId);
    EXPECT_EQ(session->addResource(blueFilter), blueId);
    EXPECT_EQ(session->getResource(redId)->resourcePath(), redFilter.resourcePath());
    EXPECT_EQ(session->getResource(blueId)->resourcePath(), blueFilter.resourcePath());
    // Drops the entries registered by hand, so the document saved below lists what the tracks
    // themselves use.
    session->clearResources();

    NQMediaTrackImpl* a = mediatest::addMedia(session, edittest::media("pic.png"), 2.0);
    NQMediaTrackImpl* b = mediatest::addMedia(session, edittest::media("pic.png"), 2.0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a->addFilter(redFilter, 2.0, -1), nullptr);
    ASSERT_NE(b->addFilter(blueFilter, 2.0, -1), nullptr);
    NQJXOptions options = editOptions(320, 240);
    options.setDocumentFolder(edittest::scratchDir());
    NQJXEditManager reloaded(options, edit.toJson(), false, 0, -1);
    ASSERT_EQ(reloaded.tracks().size(), 2u);
    // Finds the reloaded counterpart by the original's id, which therefore has to survive the
    // document. A missing track, one of another type, or one with a number of filters other than
    // one yields no path, and the comparison below fails.
    auto filterPath = [&reloaded](NQJXTrack* original) {
        auto* track = dynamic_cast<NQJXRenderTrack*>(reloaded.track(original->trackId()));
        std::vector<NQJXFilterEffect*> filters;
        if (track != nullptr) {
            track->getFilters(filters);
        }
        return filters.size() == 1 ? filters[0]->resource().resourcePath() : std::string();
    };
    EXPECT_EQ(filterPath(a), redFilter.resourcePath());
    EXPECT_EQ(filterPath(b), blueFilter.resourcePath());
}

TEST(EditDocumentPathTest, PathsInsideTheDocumentFolderAreWrittenRelativeToIt)
{
    NQResourcePathPolicy policy;
    // The base ends with a slash, and exactly that prefix is taken off: /doc/folder/packs/red
    // becomes packs/red. A path that climbs out again with .. keeps its full form although it
    // starts with the same text, and one that is already relative is not touched. In a JSON list
    // each path is judged by itself, so one entry can be shortened while its neighbour stays
    // absolute.
    policy.baseFolder = "/doc/folder/";
    const struct {
        NQJXResourceType type;
        std::string path;
        std::string written;
    } cases[] = {
        {NQJXResourceTypeMedia, "/doc/folder/clip.mp4", "clip.mp4"},
        {NQJXResourceTypeFilter, "/doc/folder/packs/red", "packs/red"},
        {NQJXResourceTypeMedia, "/doc/folder/../elsewhere/clip.mp4", "/doc/folder/../elsewhere/clip.mp4"},
        {NQJXResourceTypeMedia, "/doc/other/clip.mp4", "/doc/other/clip.mp4"},
        {NQJXResourceTypeMedia, "clip.mp4", "clip.mp4"},
        {NQJXResourceTypeMedia, R"({"list":[{"path":"/doc/folder/a.mp4"},{"path":"/doc/b.mp4"}]})",
            R"({"list":[{"path":"a.mp4"},{"path":"/doc/b.mp4"}]})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NQPackage::documentPath(c.type, c.path, policy), c.written) << c.path;
    }
    policy.baseFolder.clear();
    EXPECT_EQ(NQPackage::documentPath(NQJXResourceTypeMedia, "/doc/folder/clip.mp4", policy), "/doc/folder/clip.mp4")
        << "without a document folder paths stay as they are";
}
