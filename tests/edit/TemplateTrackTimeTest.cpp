#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/TimeUnit.h"
#include "edit/NQTemplateTrackTime.h"
#include "template/StickerData.h"

using NQEdit::NQTemplateStickerComp;
using NQEdit::NQTemplateStickerTime;
using NQVideoEngine::Core::StickerData;
using NQVideoEngine::Core::TimeUnit;

namespace {

constexpr double kFps = 25.0;

StickerData settings(int loopType, int start, int end, int interval, int loopNum)
{
    StickerData data;
    data.loopType = loopType;
    data.startTime = start;
    data.endTime = end;
    data.interval = interval;
    data.loopNum = loopNum;
    data.remainLoopNum = loopNum;
    return data;
}

NQTemplateStickerComp comp(long long frames)
{
    NQTemplateStickerComp c;
    c.fps = kFps;
    c.durationFrames = frames;
    c.durationSeconds = static_cast<double>(frames) / kFps;
    return c;
}

// The composition frame shown at a track-local frame.
long long shown(const StickerData& data, long long frames, long long localFrame, double trackDuration = 1000.0)
{
    return NQTemplateStickerTime(TimeUnit(localFrame, kFps), comp(frames), trackDuration, data).frame();
}

struct Row {
    long long local;
    long long expected;
};

} // namespace

TEST(TemplateStickerTimeTest, WholeCompositionLoopsWithItsDurationAndInterval)
{
    const struct {
        int interval;
        Row rows[4];
    } cases[] = {
        {0, {{0, 0}, {29, 29}, {30, 0}, {65, 5}}},
        // An interval of 10 frames adds to the period; its frames run on past the composition's end.
        {10, {{29, 29}, {35, 35}, {40, 0}, {85, 5}}},
    };
    for (const auto& c : cases) {
        const StickerData data = settings(1, 0, 0, c.interval, 0);
        for (const Row& row : c.rows) {
            EXPECT_EQ(shown(data, 30, row.local), row.expected) << "interval " << c.interval << " at " << row.local;
        }
    }
}

// start 10, end 20, interval 5 (a cycle of 15 frames) in a composition of 30 frames.
TEST(TemplateStickerTimeTest, CyclesWithoutLoopCountHoldTheEndFrameOverTheInterval)
{
    const StickerData data = settings(0, 10, 20, 5, 0);
    const Row rows[] = {{0, 0}, {5, 5}, {10, 10}, {11, 11}, {19, 19}, {20, 20}, {24, 20}, {25, 10}, {26, 11}, {39, 20},
        {40, 10}, {100, 10 + (100 - 10) % 15}};
    for (const Row& row : rows) {
        EXPECT_EQ(shown(data, 30, row.local), row.expected) << "local frame " << row.local;
    }
}

TEST(TemplateStickerTimeTest, LoopCountPlaysTheCyclesThenTheEndingAndRepeatsTheWhole)
{
    const StickerData data = settings(0, 10, 20, 5, 2);
    // total = (2 - 1) x 15 + 30 = 45 frames, the ending from local frame 35.
    const Row rows[] = {{0, 0}, {10, 10}, {11, 11}, {24, 20}, {25, 10}, {34, 19}, {35, 20}, {36, 21}, {44, 29}, {45, 0},
        {56, 11}, {80, 20}, {81, 21}};
    for (const Row& row : rows) {
        EXPECT_EQ(shown(data, 30, row.local), row.expected) << "local frame " << row.local;
    }
    const StickerData once = settings(0, 10, 20, 5, 1);
    // One cycle: total 30, the ending from frame 20.
    EXPECT_EQ(shown(once, 30, 19), 19);
    EXPECT_EQ(shown(once, 30, 21), 21);
    EXPECT_EQ(shown(once, 30, 31), 1);
}

// Without a loop count the ending is aligned with the end of the track once it is due.
TEST(TemplateStickerTimeTest, EndingIsAlignedWithTheEndOfTheTrack)
{
    const StickerData data = settings(0, 10, 20, 5, 0);
    // The ending takes (30 - 20) / 25 = 0.4 s: on a 2.2 s track it is due from 1.8 s (frame 45).
    EXPECT_EQ(shown(data, 30, 44, 2.2), 14);
    EXPECT_EQ(shown(data, 30, 45, 2.2), 20);
    EXPECT_EQ(shown(data, 30, 47, 2.2), 22);
    EXPECT_EQ(shown(data, 30, 51, 2.2), 26);
    // A composition that ends on the end frame has no ending: it cycles to the last frame.
    EXPECT_EQ(shown(data, 20, 49, 2.0), std::min(20LL, 10LL + (49 - 10) % 15));
    // A composition shorter than the end frame counts as an ending that is always due.
    EXPECT_EQ(shown(settings(0, 2, 20, 0, 0), 10, 5, 2.0), TimeUnit(0.4 - (2.0 - 0.2), kFps).frame());
}

TEST(TemplateStickerTimeTest, NegativeTimesWrapIntoTheCycle)
{
    const StickerData data = settings(0, 10, 20, 5, 0);
    // -1 frame wraps to 14 of the 15-frame cycle, shown from the start frame and held at the end.
    EXPECT_EQ(shown(data, 30, -1), 20);
    EXPECT_EQ(shown(data, 30, -15), 10);
    EXPECT_EQ(shown(data, 30, -12), 13);
}

// Settings whose cycle or period is not positive play straight through and hold the end frame.
TEST(TemplateStickerTimeTest, ZeroOrNegativeCyclesNeverDivide)
{
    const struct {
        const char* what;
        StickerData data;
        long long frames;
        Row rows[3];
    } cases[] = {
        {"empty cycle", settings(0, 10, 10, 0, 0), 30, {{5, 5}, {10, 10}, {50, 10}}},
        {"negative cycle", settings(0, 20, 10, 0, 0), 30, {{5, 5}, {20, 20}, {90, 10}}},
        {"interval cancels the cycle", settings(0, 10, 20, -10, 3), 30, {{5, 5}, {15, 15}, {40, 20}}},
        {"no total", settings(0, 10, 20, 5, -5), 0, {{5, 5}, {15, 15}, {40, 20}}},
        {"empty composition", settings(1, 0, 0, 0, 0), 0, {{0, 0}, {7, 7}, {70, 70}}},
        {"negative interval", settings(1, 0, 0, -30, 0), 30, {{0, 0}, {7, 7}, {70, 70}}},
    };
    for (const auto& c : cases) {
        for (const Row& row : c.rows) {
            const TimeUnit t = NQTemplateStickerTime(TimeUnit(row.local, kFps), comp(c.frames), 10.0, c.data);
            ASSERT_TRUE(std::isfinite(t.seconds())) << c.what;
            EXPECT_EQ(t.frame(), row.expected) << c.what << " at " << row.local;
        }
    }
}
