/*
 * Feeds edit times to NQComputeStickerTime and compares the sticker time it returns, then checks
 * the two placement helpers in the same table-driven way. The loop-part tests work in whole frames
 * at 25 fps: loopPart builds the settings, stickerFrame turns a frame into a TimeUnit and the
 * result back into a frame, and FrameCase rows hold the expected pairs. The default duration of 2
 * seconds makes a composition of 50 frames, on which the expected endings and wraps depend.
 */
#include <gtest/gtest.h>

#include "edit/NQStickerTrackTime.h"

using NQVideoEngine::Core::StickerData;
using NQVideoEngine::Core::TimeUnit;

namespace {

constexpr double kFps = 25.0;

// The loop part covers frames 10 to 29, because endTime is exclusive, and is followed by a gap of
// 5 frames where the interval applies.
StickerData loopPart(bool endless, int loopNum)
{
    StickerData data;
    data.loopType = 0;
    data.startTime = 10;
    data.endTime = 30;
    data.interval = 5;
    data.loop = endless;
    data.loopNum = loopNum;
    return data;
}

long long stickerFrame(long long frame, const StickerData& data, bool entrance, double duration = 2.0)
{
    return NQEdit::NQComputeStickerTime(TimeUnit(frame, kFps), kFps, duration, data, entrance).frame();
}

struct FrameCase {
    long long edit;
    long long sticker;
};

} // namespace

TEST(StickerTrackTime, WholeCompositionLoopRepeatsAfterDurationPlusInterval)
{
    StickerData data;
    data.loopType = 1;
    data.interval = 5;
    // The interval is 5 / 25 = 0.2 s, so a cycle lasts 2.2 s and 4.5 - 2 * 2.2 = 0.1. Inside the
    // gap the time runs on (2.1 stays 2.1), unlike the held frame of a loop part.
    const struct {
        double edit;
        double sticker;
    } cases[] = {{0.0, 0.0}, {1.0, 1.0}, {2.1, 2.1}, {2.2, 0.0}, {2.3, 0.1}, {4.5, 0.1}};
    for (const auto& c : cases) {
        const TimeUnit result = NQEdit::NQComputeStickerTime(TimeUnit(c.edit, kFps), kFps, 2.0, data, true);
        EXPECT_NEAR(result.seconds(), c.sticker, 1e-6) << "edit time " << c.edit;
    }
}

TEST(StickerTrackTime, EndlessLoopWithEntrancePlaysEntranceThenHoldsLastLoopFrameInInterval)
{
    const StickerData data = loopPart(true, 0);
    // A cycle is 20 loop frames plus 5 held ones, counted from frame 10: 35 - 10 = 25 starts the
    // second cycle and 60 - 10 = 50 the third.
    const FrameCase cases[] = {{0, 0}, {9, 9}, {10, 10}, {29, 29}, {30, 29}, {34, 29}, {35, 10}, {54, 29}, {60, 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(stickerFrame(c.edit, data, true), c.sticker) << "edit frame " << c.edit;
    }
}

TEST(StickerTrackTime, EndlessLoopWithoutEntranceStartsInLoopPart)
{
    const StickerData data = loopPart(true, 0);
    const FrameCase cases[] = {{0, 10}, {19, 29}, {20, 29}, {24, 29}, {25, 10}, {44, 29}};
    for (const auto& c : cases) {
        EXPECT_EQ(stickerFrame(c.edit, data, false), c.sticker) << "edit frame " << c.edit;
    }
}

TEST(StickerTrackTime, CountedLoopPlaysOneCycleThenEndingAndWraps)
{
    // Composition of 50 frames: entrance 0-9, loop 10-29, ending 30-49.
    const FrameCase withEntrance[] = {{0, 0}, {10, 10}, {20, 20}, {29, 29}, {30, 30}, {49, 49}, {50, 0}, {60, 10}};
    // Loop and ending take 40 frames, and the interval makes it 45 before frame 10 returns. With
    // the entrance the wrap comes at 50, without a gap.
    const FrameCase withoutEntrance[] = {{0, 10}, {19, 29}, {20, 30}, {45, 10}};
    for (int loopNum : {1, 3}) {
        const StickerData data = loopPart(false, loopNum);
        for (const auto& c : withEntrance) {
            EXPECT_EQ(stickerFrame(c.edit, data, true), c.sticker) << "loop_num " << loopNum << " frame " << c.edit;
        }
        for (const auto& c : withoutEntrance) {
            EXPECT_EQ(stickerFrame(c.edit, data, false), c.sticker) << "loop_num " << loopNum << " frame " << c.edit;
        }
    }
}

TEST(StickerTrackTime, EmptyLoopPartOrZeroRatePlaysAsIs)
{
    StickerData data = loopPart(true, 0);
    // An empty part without an interval gives a cycle of length 0, so there is nothing to wrap by.
    // The time passes through, even without the shift of 10 that leaving out the entrance
    // otherwise brings.
    data.endTime = data.startTime;
    data.interval = 0;
    EXPECT_EQ(stickerFrame(40, data, true), 40);
    EXPECT_EQ(stickerFrame(40, data, false), 40);
    EXPECT_EQ(stickerFrame(60, data, true), 49); // held on the last frame of the 50-frame composition
    // Counted loop whose whole run is empty (loop_num 0, loop part ending with the composition).
    StickerData counted = loopPart(false, 0);
    counted.endTime = 50;
    EXPECT_EQ(stickerFrame(20, counted, false), 20);
    EXPECT_EQ(stickerFrame(60, counted, false), 49);
    StickerData whole;
    whole.loopType = 1;
    whole.interval = 0;
    const TimeUnit result = NQEdit::NQComputeStickerTime(TimeUnit(1.5, kFps), kFps, 0.0, whole, true);
    EXPECT_NEAR(result.seconds(), 1.5, 1e-9);
    const TimeUnit noRate = NQEdit::NQComputeStickerTime(TimeUnit(1.5, kFps), 0.0, 2.0, whole, true);
    EXPECT_NEAR(noRate.seconds(), 1.5, 1e-9);
}

TEST(StickerTrackPlacement, AnchorNamesPointsOfThreeByThreeGrid)
{
    // Anchors count row by row: 5 is column (5 - 1) % 3 = 1 and row (5 - 1) / 3 = 1, each worth
    // half of 200.
    const struct {
        int anchor;
        float x;
        float y;
    } cases[] = {{1, 0, 0}, {2, 100, 0}, {3, 200, 0}, {4, 0, 100}, {5, 100, 100}, {9, 200, 200}};
    for (const auto& c : cases) {
        float x = -1;
        float y = -1;
        NQEdit::NQStickerAnchorOffset(c.anchor, 200, 200, x, y);
        EXPECT_FLOAT_EQ(x, c.x) << "anchor " << c.anchor;
        EXPECT_FLOAT_EQ(y, c.y) << "anchor " << c.anchor;
    }
}

TEST(StickerTrackPlacement, PositionIsPixelsWhenAbsoluteElsePercentOfComposite)
{
    StickerData data;
    data.positionX = 50;
    data.positionY = 25;
    data.absolute = true;
    float x = 0;
    float y = 0;
    NQEdit::NQStickerPosition(data, 1920, 1080, x, y);
    EXPECT_FLOAT_EQ(x, 50);
    EXPECT_FLOAT_EQ(y, 25);
    data.absolute = false;
    NQEdit::NQStickerPosition(data, 1920, 1080, x, y);
    EXPECT_FLOAT_EQ(x, 960);
    EXPECT_FLOAT_EQ(y, 270);
}
