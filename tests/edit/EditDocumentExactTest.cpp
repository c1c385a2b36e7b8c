// Editing documents read back exactly: what a save writes is what the edit holds, and a reload saves it again.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "MediaTrackTestSupport.h"
#include "edit/include/NQJXAdjustmentTrack.h"
#include "edit/include/NQJXAudioTrack.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXTextTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "support/GLTestFixture.h"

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
    ASSERT_TRUE(
        image->addKeyframeData(NQJXKeyframeTypeOpacity, 0, NQJXVariant(0.25), NQJXProgressInterpolatorLinear));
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
