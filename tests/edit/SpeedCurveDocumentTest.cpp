// Speed curves in the editing document: a saved curve reloads to the same document and plays at the same speed.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MediaTrackTestSupport.h"
#include "edit/include/NQJXMediaTrack.h"
#include "support/GLTestFixture.h"

using namespace NQEdit;
using nqtest::GLTest;
using NQVideoEngine::Core::TimeUnit;

namespace {

struct Case {
    const char* name;
    NQJXSegmentPath curve;
    double ratio;
    double duration; // of the clip, 0 for the whole source
    double offset; // into the source, before the curve is set
};

NQJXSegmentPath polyline(const std::vector<std::pair<float, float>>& points)
{
    NQJXSegmentPath path;
    path.moveTo(points[0].first, points[0].second);
    for (size_t i = 1; i < points.size(); ++i) {
        path.lineTo(points[i].first, points[i].second);
    }
    return path;
}

std::vector<Case> cases()
{
    NQJXSegmentPath bezier;
    bezier.moveTo(0.0f, 0.5f);
    bezier.bezierTo(0.3f, 3.0f, 0.6f, 0.1f, 1.0f, 1.7f);
    return {
        // Points the document holds exactly; the speed and span derived from them are not.
        {"rising", polyline({{0.0f, 1.0f}, {1.0f, 2.0f}}), 1.0, 0.0, 0.0},
        {"falling, ratio 0.37", polyline({{0.0f, 3.0f}, {0.5f, 0.7f}, {1.0f, 1.3f}}), 0.37, 0.0, 0.0},
        // Floats whose six-decimal cut reads back as a float below it (0.333333 -> 0.333332...).
        {"points near the cut",
            polyline({{0.0f, 1.1234567f}, {0.3333333f, 0.9999999f}, {0.7777777f, 2.0000001f}, {1.0f, 0.4f}}), 1.0, 0.0,
            0.0},
        {"wide span, ratio 1/3", polyline({{-2.5f, 0.25f}, {3.1415927f, 1.4142136f}}), 1.0 / 3.0, 0.0, 0.0},
        {"bezier, ratio 0.5", bezier, 0.5, 0.0, 0.0},
        // A clip span and an offset of more than six decimals.
        {"clip of 1.2345678 s at 0.3333333 s", polyline({{0.0f, 1.0f}, {1.0f, 2.0f}}), 1.0, 1.2345678, 0.3333333},
    };
}

struct Saved {
    std::string json;
    double speed = 0.0;
    std::vector<double> played; // source time at each of kPlayed composite times
};

const double kPlayed[] = {0.05, 0.3, 0.61, 0.9, 1.2};

std::vector<double> played(NQMediaTrackImpl* track)
{
    // The stream is taken on the next frame or source-time walk.
    std::map<std::string, std::vector<double>> times;
    std::set<std::string> visited;
    track->generateSourceTime(TimeUnit(0.0, 30.0), times, visited);
    std::vector<double> out;
    for (double t : kPlayed) {
        out.push_back(track->parentTimeToSourceTime(TimeUnit(t, 30.0)).seconds());
    }
    return out;
}

NQJXEditManager* newEdit()
{
    auto* edit = new NQJXEditManager(NQJXOptions(320, 240, 30), false, 0, -1);
    edit->setDocumentFolder(edittest::scratchDir());
    return edit;
}

Saved saveNew(const Case& c)
{
    std::unique_ptr<NQJXEditManager> edit(newEdit());
    NQEditManagerInternal* session = edit->internal();
    NQJX_ERROR_CODE error = NQJX_ERROR;
    NQJXMediaTrack* track = session->createMediaTrack(
        NQJXResource(NQJXResourceTypeMedia, edittest::media("rgb.mp4")), c.duration, &error);
    EXPECT_NE(track, nullptr) << c.name;
    if (track == nullptr) {
        return {};
    }
    session->addGroupAtIndex(-1)->addTrack(track, 0.0);
    if (c.offset > 0.0) {
        track->setOffsetTime(c.offset);
    }
    track->setSpeedByCurve(c.curve, c.ratio);
    EXPECT_TRUE(track->hasSpeedCurve()) << c.name;
    return {edit->toJson(), track->speed(), played(mediatest::impl(track))};
}

Saved reload(const std::string& json, const char* name)
{
    std::unique_ptr<NQJXEditManager> edit(newEdit());
    EXPECT_TRUE(edit->loadFromJson(json)) << name;
    for (const auto& entry : edit->tracks()) {
        if (auto* media = dynamic_cast<NQJXMediaTrack*>(entry.second)) {
            EXPECT_TRUE(media->hasSpeedCurve()) << name;
            return {edit->toJson(), media->speed(), played(mediatest::impl(media))};
        }
    }
    ADD_FAILURE() << name << ": no media track read back";
    return {};
}

} // namespace

// The speed and span derived from a curve were written cut to six decimals and derived again on load, and
// points were cut below the float they read back as: each save moved a speed, a span or a point by one last
// digit (a rising curve saved speed 1.414426, its reload 1.414427).
TEST_F(GLTest, SpeedCurveDocumentSavesTheSameAfterReloads)
{
    for (const Case& c : cases()) {
        const Saved first = saveNew(c);
        ASSERT_FALSE(first.json.empty()) << c.name;
        Saved previous = first;
        for (int round = 1; round <= 3; ++round) {
            const Saved again = reload(previous.json, c.name);
            EXPECT_EQ(again.json, previous.json) << c.name << ", reload " << round;
            // Played as saved, within the document's precision.
            EXPECT_NEAR(again.speed, first.speed, 1e-6 * first.speed) << c.name << ", reload " << round;
            ASSERT_EQ(again.played.size(), first.played.size());
            for (size_t i = 0; i < first.played.size(); ++i) {
                EXPECT_NEAR(again.played[i], first.played[i], 1e-5)
                    << c.name << ", reload " << round << ", at " << kPlayed[i] << " s";
            }
            previous = again;
        }
    }
}
