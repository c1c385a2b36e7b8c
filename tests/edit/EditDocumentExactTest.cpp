// Editing documents read back exactly: what a save writes is what the edit holds, and a reload saves it again.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "MediaTrackTestSupport.h"
#include "edit/include/NQJXAdjustmentTrack.h"
#include "edit/include/NQJXAudioTrack.h"
#include "edit/include/NQJXGenericEffect.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXTextTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using nqtest::GLTest;

namespace {

std::unique_ptr<NQJXEditManager> newEdit()
{
    NQJXOptions options(320, 240, 25);
    options.setEnableAudio(true);
    auto edit = std::make_unique<NQJXEditManager>(options, false, 0, -1);
    edit->setDocumentFolder(edittest::scratchDir());
    return edit;
}

void grouped(NQJXEditManager& edit, NQJXTrack* track)
{
    ASSERT_NE(track, nullptr);
    edit.internal()->addGroupAtIndex(-1)->addTrack(track, 0.0);
}

// A closed path from (x, y) to (x + 40, y + 30) and back whose first segment is a cubic with the relative tangents
// given, set as they are (not derived from absolute control points).
NQJXSegmentPath tangentPath(float x, float y, float outX, float outY, float inX, float inY)
{
    NQJXSegmentPath path;
    path.moveTo(x, y);
    path.lineTo(x + 40.0f, y + 30.0f);
    path.lineTo(x, y + 30.0f);
    path.outTangents()[0] = NQJXVec2{outX, outY};
    path.inTangents()[1] = NQJXVec2{inX, inY};
    path.closePath(true);
    return path;
}

// Where two texts first differ, with some text around it; empty when they are equal.
std::string firstDifference(const std::string& a, const std::string& b)
{
    if (a == b) {
        return std::string();
    }
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    const size_t from = at > 60 ? at - 60 : 0;
    return "at " + std::to_string(at) + ": ..." + a.substr(from, 120) + "... against ..." + b.substr(from, 120) + "...";
}

NQJXShape shapeOf(const NQJXSegmentPath& path)
{
    NQJXShape shape;
    shape.addPath(path);
    return shape;
}

} // namespace

// Numbers the edit holds as floats were widened to double and cut to six decimals (a run's stroke width 3.3
// saved as 3.299999, then 3.299998), and relative tangents were read back through absolute points (a mask
// tangent 29.9 at x = 1000 came back 29.900024, a speed-curve tangent 0.3 at y = 1.7 was saved 0.299999).
TEST_F(GLTest, FloatMembersOfAnEditSaveAsSetAndTheSameAfterThreeReloads)
{
    std::unique_ptr<NQJXEditManager> edit = newEdit();
    NQEditManagerInternal* session = edit->internal();
    NQJX_ERROR_CODE error = NQJX_ERROR;

    NQJXTextTrack* text = session->createTextTrack(2.0, &error);
    grouped(*edit, text);
    text->setContent("Styled runs");
    NQJXTextStyle run;
    run.flags = NQJXTextStyleFlagStrokeWidth | NQJXTextStyleFlagBaselineShift;
    run.strokeWidth = 3.3f;
    run.baselineShift = 4.1f;
    text->applyStyledStyleRange(2, 6, run);

    NQJXMediaTrack* image
        = session->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, edittest::media("pic.png")), 2.0, &error);
    grouped(*edit, image);
    image->setMaskShape(shapeOf(tangentPath(1000.0f, 10.0f, 29.9f, 0.7f, -12.3f, 29.9f)));

    NQJXAdjustmentTrack* adjustment = session->createAdjustmentTrack(2.0, &error);
    grouped(*edit, adjustment);
    adjustment->setMaskShape(shapeOf(tangentPath(-700.25f, 3.5f, 29.9f, 1.1f, 0.3f, -29.9f)));

    NQJXMediaTrack* video
        = session->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, edittest::media("rgb.mp4")), 2.0, &error);
    grouped(*edit, video);
    NQJXSegmentPath curve;
    curve.moveTo(0.0f, 1.7f);
    curve.lineTo(1.0f, 1.1f);
    curve.outTangents()[0] = NQJXVec2{0.3f, 0.3f};
    curve.inTangents()[1] = NQJXVec2{-0.3f, 0.3f};
    video->setSpeedByCurve(curve, 1.0);
    ASSERT_TRUE(video->hasSpeedCurve());

    NQJXAudioTrack* audio
        = session->createAudioTrack(NQJXResource(NQJXResourceTypeAudio, edittest::media("tone.wav")), 1.0, &error);
    ASSERT_NE(audio, nullptr);
    audio->setStartTime(1.65);

    const std::string first = edit->toJson();
    for (const char* held : {R"("w":3.3,)", R"("bs":4.1)", "[29.9,0.7,-12.3,29.9,1040.0,40.0]",
             "[29.9,1.1,0.3,-29.9,-660.25,33.5]", "[0.3,0.3,-0.3,0.3,1.0,1.1]", R"("start":1.65,)"}) {
        EXPECT_NE(first.find(held), std::string::npos) << "the save holds " << held;
    }
    std::string previous = first;
    for (int round = 1; round <= 3; ++round) {
        std::unique_ptr<NQJXEditManager> again = newEdit();
        ASSERT_TRUE(again->loadFromJson(previous)) << "reload " << round;
        const std::string saved = again->toJson();
        EXPECT_EQ(firstDifference(saved, first), "") << "reload " << round;
        previous = saved;
    }
}

namespace {

NQJXTextTrack* onlyTextTrack(NQJXEditManager& edit)
{
    for (const auto& entry : edit.tracks()) {
        if (auto* text = dynamic_cast<NQJXTextTrack*>(entry.second)) {
            return text;
        }
    }
    ADD_FAILURE() << "no text track";
    return nullptr;
}

} // namespace

// A run's field equal to the document's default style was dropped on reading ("sf": false gone after one
// reload), so that a later change of the track's stroke style reached the reloaded run but not the original.
TEST_F(GLTest, StyledRunFieldsEqualToTheDefaultStyleAreKeptThroughAReload)
{
    std::unique_ptr<NQJXEditManager> original = newEdit();
    NQJX_ERROR_CODE error = NQJX_ERROR;
    NQJXTextTrack* text = original->internal()->createTextTrack(2.0, &error);
    grouped(*original, text);
    text->setContent("Hello world");
    NQJXTextStyle fillOverStroke;
    fillOverStroke.flags = NQJXTextStyleFlagStrokeStyle | NQJXTextStyleFlagApplyFill;
    fillOverStroke.strokeStyle = NQJXTextStrokeStyleFillOverStroke;
    fillOverStroke.applyFill = true;
    text->applyStyledStyleRange(0, 5, fillOverStroke);

    const std::string saved = original->toJson();
    ASSERT_NE(saved.find(R"("sp":[{"l":5,"af":true,"sf":false},{"l":6}])"), std::string::npos) << saved;
    std::unique_ptr<NQJXEditManager> reloaded = newEdit();
    ASSERT_TRUE(reloaded->loadFromJson(saved));
    EXPECT_EQ(firstDifference(reloaded->toJson(), saved), "");

    NQJXTextTrack* again = onlyTextTrack(*reloaded);
    ASSERT_NE(again, nullptr);
    text->setStrokeStyle(NQJXTextStrokeStyleStrokeOverFill);
    again->setStrokeStyle(NQJXTextStrokeStyleStrokeOverFill);
    const NQJXTextStyledData before = text->styledText();
    const NQJXTextStyledData after = again->styledText();
    ASSERT_EQ(after.segments.size(), before.segments.size());
    for (size_t i = 0; i < before.segments.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after.segments[i].length, before.segments[i].length);
        EXPECT_EQ(after.segments[i].style.flags, before.segments[i].style.flags);
        EXPECT_EQ(after.segments[i].style.strokeStyle, before.segments[i].style.strokeStyle);
    }
    EXPECT_EQ(again->styledStyleAtCodepoint(1).strokeStyle, NQJXTextStrokeStyleFillOverStroke);
    EXPECT_EQ(firstDifference(reloaded->toJson(), original->toJson()), "");
}

// A save after an export wrote the keyframed transform of the export's last frame into "mat", where a save
// before it, and the reloaded edit's, wrote those of the current time: "mat" holds the track's own values.
TEST_F(GLTest, TrackTransformIsSavedAsTheTrackHoldsItWhateverFrameWasLastDrawn)
{
    std::unique_ptr<NQJXEditManager> edit = newEdit();
    NQJX_ERROR_CODE error = NQJX_ERROR;
    NQJXMediaTrack* image = edit->internal()->createMediaTrack(
        NQJXResource(NQJXResourceTypeMedia, edittest::media("pic.png")), 2.0, &error);
    grouped(*edit, image);
    image->setTrackPosition(100.0f, 80.0f);
    image->setTrackRotation(12.5f);
    ASSERT_TRUE(image->addKeyframeData(
        NQJXKeyframeTypePosition, 0, NQJXVariant(NQJXVec2{20.0f, 30.0f}), NQJXProgressInterpolatorLinear));
    ASSERT_TRUE(image->addKeyframeData(
        NQJXKeyframeTypePosition, 2000, NQJXVariant(NQJXVec2{300.0f, 200.0f}), NQJXProgressInterpolatorLinear));
    ASSERT_TRUE(image->addKeyframeData(NQJXKeyframeTypeOpacity, 0, NQJXVariant(0.25), NQJXProgressInterpolatorLinear));
    ASSERT_TRUE(
        image->addKeyframeData(NQJXKeyframeTypeOpacity, 2000, NQJXVariant(1.0), NQJXProgressInterpolatorLinear));
    edit->setDuration(2.0);
    edit->setCurrentFrame(10);
    int w = 0;
    int h = 0;
    std::free(edit->drawToMemory(w, h, true));

    const std::string before = edit->toJson();
    EXPECT_NE(before.find(R"("mat":[100.0,80.0,1.0,1.0,12.5,1.0])"), std::string::npos) << before;
    ASSERT_TRUE(edit->exportVideo(edittest::testDir() + "/edit.mp4", "", 0.25f));
    EXPECT_EQ(edit->currentFrame(), 10);
    EXPECT_EQ(firstDifference(edit->toJson(), before), "") << "saved after the export";

    std::unique_ptr<NQJXEditManager> reloaded = newEdit();
    ASSERT_TRUE(reloaded->loadFromJson(before));
    reloaded->setCurrentFrame(40);
    EXPECT_EQ(firstDifference(reloaded->toJson(), before), "") << "reloaded, at another frame";
}

namespace {

// An edit of a video clip with sound, a crop, a feathered mask, a speed curve and keyframes, a text track with
// styled runs, an adjustment track with a blur and an audio track, each in a group of its own.
std::unique_ptr<NQJXEditManager> everyMemberEdit()
{
    std::unique_ptr<NQJXEditManager> edit = newEdit();
    NQEditManagerInternal* session = edit->internal();
    NQJX_ERROR_CODE error = NQJX_ERROR;
    NQJXMediaTrack* video
        = session->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, edittest::media("rgb.mp4")), 2.0, &error);
    grouped(*edit, video);
    video->setCropData(160, 120, NQJXAffine{1.0f, 0.0f, 0.0f, 1.0f, 4.0f, 2.0f});
    video->setMaskShape(shapeOf(tangentPath(10.0f, 10.0f, 5.0f, 0.0f, 0.0f, 5.0f)));
    video->setMaskFeather(3.5f);
    NQJXSegmentPath curve;
    curve.moveTo(0.0f, 1.0f);
    curve.lineTo(0.5f, 2.0f);
    curve.lineTo(1.0f, 1.5f);
    video->setSpeedByCurve(curve, 1.0);
    video->mediaAudio()->setVolume(0.5f);
    EXPECT_TRUE(video->addKeyframeData(
        NQJXKeyframeTypePosition, 0, NQJXVariant(NQJXVec2{40.0f, 30.0f}), NQJXProgressInterpolatorLinear));
    EXPECT_TRUE(video->addKeyframeData(
        NQJXKeyframeTypePosition, 1000, NQJXVariant(NQJXVec2{80.0f, 60.0f}), NQJXProgressInterpolatorLinear));
    NQJXTextTrack* text = session->createTextTrack(2.0, &error);
    grouped(*edit, text);
    text->setContent("Runs");
    NQJXTextStyle run;
    run.flags = NQJXTextStyleFlagStrokeStyle | NQJXTextStyleFlagStrokeWidth;
    run.strokeStyle = NQJXTextStrokeStyleFillOverStroke;
    run.strokeWidth = 2.0f;
    text->applyStyledStyleRange(1, 3, run);
    NQJXAdjustmentTrack* adjustment = session->createAdjustmentTrack(2.0, &error);
    grouped(*edit, adjustment);
    EXPECT_NE(adjustment->addGenericEffect(NQJXGenericEffectGaussianBlur, 2.0, -1, &error), nullptr);
    EXPECT_NE(session->createAudioTrack(NQJXResource(NQJXResourceTypeAudio, edittest::media("tone.wav")), 1.0, &error),
        nullptr);
    return edit;
}

// The track object of the kind in the document's "base" composite.
rapidjson::Value* trackOfType(rapidjson::Document& document, int type)
{
    for (rapidjson::Value& track : document["base"]["tracks"].GetArray()) {
        if (track["type"].GetInt() == type) {
            return &track;
        }
    }
    return nullptr;
}

std::string printed(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

// A member of another kind than its reader takes became its default with no log line and the load reported
// success (a group's "tracks" a string lost its clip and photo; "t_sta", "feather", "sample_rate" of the wrong
// kind read as their defaults). Now it is refused with a line naming it, and the load fails; the rest loads.
TEST_F(GLTest, MembersOfAnotherKindThanTheirReaderTakesAreRefusedAndFailTheLoad)
{
    const std::string saved = everyMemberEdit()->toJson();
    {
        std::unique_ptr<NQJXEditManager> whole = newEdit();
        ASSERT_TRUE(whole->loadFromJson(saved)) << "the edit as saved loads";
        ASSERT_EQ(whole->tracks().size(), 4u);
    }
    constexpr int kDocument = -1;
    constexpr int kGroup = -2;
    struct Case {
        int track; // the track type whose object the pointer starts from, or kDocument, kGroup
        const char* pointer;
        const char* wrong;
        const char* named; // what the log line names
        size_t tracks; // the tracks the edit still holds
    };
    const Case cases[] = {
        {kDocument, "/options/sample_rate", R"("44100")", "\"sample_rate\" is a string", 4},
        {kDocument, "/options/width", R"("320")", "\"width\" is a string", 4},
        {kDocument, "/bg", "0", "\"bg\" is a number", 4},
        {kDocument, "/base/tracks", R"("all")", "\"tracks\" is a string", 0},
        {kDocument, "/base/tracks", "{}", "\"tracks\" is an object", 0},
        {kDocument, "/base/dur_f", "true", "\"dur_f\" is a boolean", 4},
        {kDocument, "/resources/0/path", "7", "\"path\" is a number", 3},
        {kGroup, "/tracks", R"("track")", "\"tracks\" is a string", 4},
        {kGroup, "/tracks/0", "1", "an element is a number", 4},
        {kGroup, "/enable", "1", "\"enable\" is a number", 4},
        {NQJXTrackTypeMedia, "/base/t_sta", R"("0.5")", "\"t_sta\" is a string", 4},
        {NQJXTrackTypeMedia, "/base/t_dur", "null", "\"t_dur\" is null", 4},
        {NQJXTrackTypeMedia, "/base/mat", R"({"x":1})", "\"mat\" is an object", 4},
        {NQJXTrackTypeMedia, "/base/mat/5", R"("1")", "an element is a string", 4},
        {NQJXTrackTypeMedia, "/base/keyframe/1/map/0/value", R"("{\"type\":4,\"value\":0.5}")",
            "the value is of another kind", 4},
        {NQJXTrackTypeMedia, "/base/keyframe/1/map/0/time", "true", "\"time\" is a boolean", 4},
        {NQJXTrackTypeMedia, "/media/crop/width", R"("600")", "\"width\" is a string", 4},
        {NQJXTrackTypeMedia, "/media/mask/feather", R"("3.5")", "\"feather\" is a string", 4},
        {NQJXTrackTypeMedia, "/media/mask/shape/0/points/1", R"([1,"2"])", "an element is a string", 4},
        {NQJXTrackTypeMedia, "/media/speed_c/points/1/0", R"("0.5")", "an element is a string", 4},
        {NQJXTrackTypeMedia, "/media/audio/vol", "true", "\"vol\" is a boolean", 4},
        {NQJXTrackTypeText, "/text_o/t_attr/s_style", R"("1")", "\"s_style\" is a string", 4},
        {NQJXTrackTypeText, "/text_o/t_attr/styled/sp/1/sf", R"("false")", "\"sf\" is a string", 4},
        {NQJXTrackTypeText, "/text_o/t_attr/styled/sp/1/w", "[2]", "\"w\" is an array", 4},
        {NQJXTrackTypeAdjustment, "/base/g_eff/gens/0/base/dur", R"("2")", "\"dur\" is a string", 4},
        {NQJXTrackTypeAdjustment, "/base/g_eff/gens", "{}", "\"gens\" is an object", 4},
        {NQJXTrackTypeAdjustment, "/base/g_eff/gens/0/gen/attr/radius", R"({"type":128,"value":"9"})",
            "the attribute radius is of another kind", 4},
        {NQJXTrackTypeAudio, "/vol", "true", "\"vol\" is a boolean", 4},
        {NQJXTrackTypeAudio, "/start", "[]", "\"start\" is an array", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pointer) + " = " + c.wrong);
        rapidjson::Document document;
        document.Parse(saved.c_str(), saved.size());
        ASSERT_FALSE(document.HasParseError());
        rapidjson::Value* from = &document;
        if (c.track == kGroup) {
            from = &document["base"]["groups"][0];
        } else if (c.track != kDocument) {
            from = trackOfType(document, c.track);
        }
        ASSERT_NE(from, nullptr);
        ASSERT_NE(rapidjson::Pointer(c.pointer).Get(*from), nullptr) << "the saved edit holds the member";
        rapidjson::Document wrong;
        wrong.Parse(c.wrong);
        ASSERT_FALSE(wrong.HasParseError());
        rapidjson::Pointer(c.pointer).Set(*from, wrong, document.GetAllocator());

        std::unique_ptr<NQJXEditManager> edit = newEdit();
        bool loaded = true;
        const std::string log = nqtest::captureLog([&] { loaded = edit->loadFromJson(printed(document)); });
        EXPECT_FALSE(loaded);
        EXPECT_NE(log.find(c.named), std::string::npos) << log;
        EXPECT_NE(log.find("refused"), std::string::npos) << log;
        EXPECT_EQ(edit->tracks().size(), c.tracks);
    }
}
