/*
 * Checks the size, anchor, hit test and layout answers of a text track, mostly without drawing.
 * The Edit helper returns tracks that belong to no group, which is enough for measuring; tests
 * that hit through the manager or need a drawn frame add the group themselves. Measurements follow
 * the setters at once, so each query reflects the content, size and box set just before it. JSON
 * answers go through parse, and the last case compares captured log text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include <rapidjson/document.h>

#include "edit/NQEditManagerInternal.h"
#include "edit/NQTextTrackImpl.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "runtime/RenderSettings.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using nqtest::GLTest;

namespace {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Edit {
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
        NQVideoEngine::Core::RenderSettings::LoadSystemFont();
        manager.setDuration(10.0);
    }
    NQTextTrackImpl* text(const std::string& content)
    {
        auto* track = dynamic_cast<NQTextTrackImpl*>(manager.createTextTrack(10.0));
        track->setFontFile(kDejaVuSans);
        track->setContent(content);
        return track;
    }
    NQJXEditManager manager;
};

// Malformed text raises no exception: the document stays null and carries a parse error, so
// callers check IsObject or HasParseError first. Parse copies the strings, so a temporary argument
// is fine.
rapidjson::Document parse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    return document;
}

} // namespace

TEST_F(GLTest, TextTrackSizeIsTheTextOrTheBox)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text("");
    EXPECT_EQ(track->trackWidth(), 0);
    EXPECT_EQ(track->trackHeight(), 0);
    EXPECT_FLOAT_EQ(track->trackAnchorPoint().x, 0.0f);
    EXPECT_FLOAT_EQ(track->trackAnchorPoint().y, 0.0f);

    track->setContent("Hello");
    const int width = track->trackWidth();
    const int height = track->trackHeight();
    EXPECT_GT(width, 60);
    EXPECT_GT(height, 20);
    EXPECT_LT(height, 80);
    const NQVideoEngine::Core::RectT<float> rect = track->computeTextRectWithoutAnim();
    EXPECT_FLOAT_EQ(track->trackAnchorPoint().x, rect.x + rect.width / 2.0f);
    EXPECT_FLOAT_EQ(track->trackAnchorPoint().y, rect.y + rect.height / 2.0f);
    // The reported width is the rectangle's width with its fraction cut off.
    EXPECT_EQ(width, static_cast<int>(rect.width));

    // A larger size is laid out again; box text reports its box whatever the content.
    track->setFontSize(80.0f);
    // Doubling the size from 40 to 80 should roughly double the width; asking for more than 1.5
    // times leaves room for rounding.
    EXPECT_GT(track->trackWidth(), width * 3 / 2);
    track->setTextType(NQJXTextTypeBox);
    EXPECT_EQ(track->trackWidth(), 200);
    EXPECT_EQ(track->trackHeight(), 200);
    track->setBoxSize(123, 45);
    EXPECT_EQ(track->trackWidth(), 123);
    EXPECT_EQ(track->trackHeight(), 45);
    // The anchor is half the box and is not rounded: 123 / 2 = 61.5.
    EXPECT_FLOAT_EQ(track->trackAnchorPoint().x, 61.5f);
}

TEST_F(GLTest, TextTrackHitTestFollowsTheRotatedBox)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text("Hello");
    track->setTextType(NQJXTextTypeBox);
    // Centred on (160, 120), the box covers x from 60 to 260 and y from 110 to 130. At 45 degrees
    // (210, 170) lies about 71 along the long axis, within its 100, while (210, 70) lies as far
    // across it, beyond the 10 allowed.
    track->setBoxSize(200, 20);
    track->setTrackPosition(160.0f, 120.0f);
    NQJXTrackGroup* group = edit.manager.addGroupAtIndex(-1);
    group->addTrack(track, 0.0);
    const struct {
        float rotation;
        float x, y;
        bool inside;
    } cases[] = {
        {0.0f, 250.0f, 120.0f, true},
        {0.0f, 160.0f, 140.0f, false},
        {0.0f, 265.0f, 120.0f, false},
        // Turned upright the long side runs down the frame.
        {90.0f, 250.0f, 120.0f, false},
        {90.0f, 160.0f, 210.0f, true},
        {45.0f, 210.0f, 170.0f, true},
        {45.0f, 210.0f, 70.0f, false},
    };
    for (const auto& c : cases) {
        track->setTrackRotation(c.rotation);
        EXPECT_EQ(track->trackHitTest(c.x, c.y), c.inside) << c.rotation << " at " << c.x << "," << c.y;
        // The manager must find the same track as the track's own test, which is why it was added
        // to a group.
        EXPECT_EQ(edit.manager.hitTest(c.x, c.y) == track, c.inside) << c.rotation << " at " << c.x << "," << c.y;
    }
    // Not visible at the current time: never hit.
    track->setTrackRotation(0.0f);
    // Confirms a hit first, so the miss after the move can only be due to time: the track now
    // starts at 3 s while the edit is still at 0.
    EXPECT_TRUE(track->trackHitTest(160.0f, 120.0f));
    track->moveToTime(3.0);
    EXPECT_FALSE(track->trackHitTest(160.0f, 120.0f));
}

TEST_F(GLTest, TextTrackLayoutJsonListsTheMinimumBoxAndCharacters)
{
    Edit edit;
    NQTextTrackImpl* point = edit.text("Hi");
    rapidjson::Document layout = parse(point->getTextLayoutWithWidth(300));
    ASSERT_TRUE(layout.IsObject());
    const char* keys[] = {"width", "height", "fontSize", "trimEnd", "isHorizontal", "layout"};
    int i = 0;
    for (auto it = layout.MemberBegin(); it != layout.MemberEnd(); ++it, ++i) {
        // Stops before keys is read past its end when there are extra members; the count after the
        // loop catches missing ones. Member order is part of the check.
        ASSERT_LT(i, 6);
        EXPECT_STREQ(it->name.GetString(), keys[i]);
    }
    EXPECT_EQ(i, 6);
    // Point text: the track size and no characters.
    EXPECT_EQ(layout["width"].GetDouble(), static_cast<double>(point->trackWidth()));
    EXPECT_EQ(layout["height"].GetDouble(), static_cast<double>(point->trackHeight()));
    EXPECT_EQ(layout["fontSize"].GetDouble(), 40.0);
    EXPECT_FALSE(layout["trimEnd"].GetBool());
    EXPECT_TRUE(layout["isHorizontal"].GetBool());
    EXPECT_EQ(layout["layout"].Size(), 0u);

    NQTextTrackImpl* box = edit.text("Hello world again");
    box->setTextType(NQJXTextTypeBox);
    box->setFontSize(30.0f);
    // Only box text uses the given width: the point text above answered with its own size although
    // 300 was passed.
    layout = parse(box->getTextLayoutWithWidth(120));
    ASSERT_TRUE(layout.IsObject());
    EXPECT_GT(layout["width"].GetDouble(), 0.0);
    EXPECT_LE(layout["width"].GetDouble(), 120.0);
    EXPECT_GT(layout["height"].GetDouble(), 30.0);
    const rapidjson::Value& chars = layout["layout"];
    ASSERT_GT(chars.Size(), 10u);
    EXPECT_STREQ(chars[0]["char"].GetString(), "H");
    EXPECT_EQ(chars[0]["line"].GetUint(), 0u);
    EXPECT_EQ(chars[0]["index"].GetUint(), 0u);
    EXPECT_EQ(chars[0]["font_s"].GetInt(), 30);
    // A box 120 wide breaks the text over several lines.
    EXPECT_GT(chars[chars.Size() - 1]["line"].GetUint(), 0u);

    // A wider limit puts more characters on a line and needs fewer lines, so the minimum box grows
    // in x and shrinks in y.
    const NQJXVec2 wide = box->getTextMinBoxWithWidth(300);
    const NQJXVec2 narrow = box->getTextMinBoxWithWidth(120);
    EXPECT_GT(wide.x, narrow.x);
    EXPECT_LT(wide.y, narrow.y);
    EXPECT_GT(box->getTextMinBoxWithHeight(200).x, 0.0f);
    box->setContent("");
    EXPECT_FLOAT_EQ(box->getTextMinBoxWithWidth(300).x, 0.0f);
    EXPECT_FLOAT_EQ(box->getTextMinBoxWithWidth(300).y, 0.0f);
}

TEST_F(GLTest, TextTrackScreenQueriesAnswerForAShownTrack)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text("Hello");
    NQJXTrackGroup* group = edit.manager.addGroupAtIndex(-1);
    group->addTrack(track, 0.0);
    int width = 0;
    int height = 0;
    void* frame = edit.manager.drawToMemory(width, height, true);
    ASSERT_NE(frame, nullptr);
    // The pixels are not needed; the frame is drawn only so that the track has been shown before
    // the queries.
    std::free(frame);
    const rapidjson::Document matrices = parse(track->getTextLayerMatrices());
    // An empty string is a parse error too, so this also rules out an empty answer.
    EXPECT_FALSE(matrices.HasParseError());
    EXPECT_FALSE(track->getTextBox().empty());
    EXPECT_FLOAT_EQ(track->layerRect().width, track->computeTextRectWithoutAnim().width);
}

TEST_F(GLTest, TextTrackUserTextReachesLogsOnlyAsText)
{
    Edit edit;
    // These are printf conversions: if the content served as a format string, they would be
    // interpreted instead of appearing in the log.
    NQTextTrackImpl* track = edit.text("%n%s%n");
    track->setTextType(NQJXTextTypeBox);
    // With size 0 there is nothing to lay out, so the query answers (0, 0) and logs the text with
    // its size.
    track->setFontSize(0.0f);
    // Starts at (1, 1), so the zeros checked below must come from the call.
    NQJXVec2 size{1.0f, 1.0f};
    const std::string log = nqtest::captureLog([&] { size = track->getTextMinBoxWithWidth(300); });
    EXPECT_FLOAT_EQ(size.x, 0.0f);
    EXPECT_FLOAT_EQ(size.y, 0.0f);
    EXPECT_NE(log.find("text:%n%s%n font_size:0"), std::string::npos) << log;
}
