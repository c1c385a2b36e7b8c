/*
 * Drives an edit through its public interface and checks read-back buffers, time control,
 * composites, the edit's length and queued work. Setting a frame, queuing a task and deleting a
 * composite each take full effect only at the next draw(), which runs on the calling thread, so
 * several tests look at the state before and after it. Refused input is checked by the return
 * value or error code and, where a log is expected, by text caught with captureLog.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "edit/NQEditManagerInternal.h"
#include "edit/include/NQJXAdjustmentTrack.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "runtime/RenderManager.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using nqtest::GLTest;

namespace {

// Holds the expected bytes in memory order: for a BGRA read-back, r stands for the first byte,
// which is blue.
struct Pixel {
    int r, g, b, a;
};

// Counts the pixels farther than one step from the expected bytes in any channel.
int countOff(const void* memory, int width, int height, Pixel expected)
{
    const auto* p = static_cast<const uint8_t*>(memory);
    int off = 0;
    for (int i = 0; i < width * height; ++i, p += 4) {
        // The bytes are promoted to int before the subtraction, so a difference may be negative
        // and abs gives the distance. One step is allowed for rounding of colour values.
        if (std::abs(p[0] - expected.r) > 1 || std::abs(p[1] - expected.g) > 1 || std::abs(p[2] - expected.b) > 1
            || std::abs(p[3] - expected.a) > 1) {
            ++off;
        }
    }
    return off;
}

} // namespace

TEST_F(GLTest, EditBackgroundFillsEveryPixelInRgbaAndBgra)
{
    NQJXEditManager edit(NQJXOptions(320, 180, 30), false, 0, -1);
    edit.setBackgroundColor(NQJXColor{1.0f, 0.2f, 0.0f, 1.0f});
    edit.draw();
    struct Case {
        bool rgba;
        Pixel expected;
    };
    // 0.2 * 255 = 51 for green. Only the first and third bytes change places between the two
    // layouts.
    const Case cases[] = {{true, {255, 51, 0, 255}}, {false, {0, 51, 255, 255}}};
    for (const Case& c : cases) {
        // Starts at a value no frame can have, so the checks below prove that the call wrote the
        // size.
        int width = -1;
        int height = -1;
        void* memory = edit.drawToMemory(width, height, c.rgba);
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(width, 320);
        EXPECT_EQ(height, 180);
        EXPECT_EQ(countOff(memory, width, height, c.expected), 0) << (c.rgba ? "RGBA" : "BGRA");
        std::free(memory);
    }
}

TEST_F(GLTest, EditDrawToMemoryHandsOutIndependentBuffersThatTheCallerFrees)
{
    NQJXEditManager edit(NQJXOptions(64, 32, 30), false, 0, -1);
    // The string puts alpha first: FF alpha, 00 red, 00 green, FF blue. That is opaque blue, as
    // the byte check below expects.
    edit.setBackgroundColor(std::string("#FF0000FF"));
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    auto* first = static_cast<uint8_t*>(edit.drawToMemory(w1, h1, true));
    auto* second = static_cast<uint8_t*>(edit.drawToMemory(w2, h2, true));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(countOff(first, w1, h1, {0, 0, 255, 255}), 0);
    // If both calls returned views of one buffer, this write would show in the second one, whose
    // red byte must stay 0.
    first[0] = 7; // the caller's own memory
    EXPECT_EQ(second[0], 0);
    std::free(first);
    std::free(second);
}

// The outputs start at 123 and 456 to show that a failed read-back resets them to 0 and does not
// leave them as they were.
TEST_F(GLTest, EditDrawToMemoryOfAnInvalidRootIsNullWithZeroSize)
{
    NQJXEditManager edit(NQJXOptions(0, 0, 30), false, 0, -1);
    int width = 123;
    int height = 456;
    void* memory = nullptr;
    const std::string log = nqtest::captureLog([&] { memory = edit.drawToMemory(width, height, true); });
    EXPECT_EQ(memory, nullptr);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_NE(log.find("drawToMemory"), std::string::npos) << log;
}

TEST_F(GLTest, EditReadBackUsesThePreviewScaledSize)
{
    NQJXOptions options(1281, 720, 30);
    options.setPreviewScale(NQJXPreviewScale50);
    NQJXEditManager edit(options, false, 0, -1);
    edit.setBackgroundColor(NQJXColor{0.0f, 0.0f, 1.0f, 1.0f});
    int width = 0;
    int height = 0;
    void* memory = edit.drawToMemory(width, height, true);
    ASSERT_NE(memory, nullptr);
    // Half of 1281 is 640.5 and the fraction is dropped. The edit itself still reports 1281.
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 360);
    EXPECT_EQ(countOff(memory, width, height, {0, 0, 255, 255}), 0);
    std::free(memory);
    EXPECT_EQ(edit.width(), 1281) << "the edit keeps its unscaled size";
}

// setCurrentFrame returns whether the frame was inside the edit, but stores the nearest valid one
// either way.
TEST_F(GLTest, EditTimeControlClampsIntoTheEdit)
{
    NQJXEditManager edit(NQJXOptions(64, 64, 30), false, 0, -1);
    EXPECT_EQ(edit.frames(), 1) << "a new edit lasts one frame";
    EXPECT_FALSE(edit.setCurrentFrame(5));
    EXPECT_EQ(edit.currentFrame(), 0) << "a one-frame edit stays on frame 0";

    edit.setDuration(2.0);
    // 2 s at 30 fps is 60 frames, numbered 0 to 59. Frame 60 is thus the first one outside and is
    // stored as 59.
    ASSERT_EQ(edit.frames(), 60);
    struct Case {
        long long frame;
        bool inside;
        long long stored;
    };
    const Case cases[]
        = {{-5, false, 0}, {0, true, 0}, {10, true, 10}, {59, true, 59}, {60, false, 59}, {1000, false, 59}};
    for (const Case& c : cases) {
        EXPECT_EQ(edit.setCurrentFrame(c.frame), c.inside) << c.frame;
        EXPECT_EQ(edit.currentFrame(), c.stored) << c.frame;
    }
    edit.setCurrentTime(1.0);
    EXPECT_EQ(edit.currentFrame(), 30);
    edit.stepForward();
    EXPECT_EQ(edit.currentFrame(), 31);
    edit.setCurrentFrame(59);
    // Stepping from the last frame neither wraps round nor runs past the end.
    edit.stepForward();
    EXPECT_EQ(edit.currentFrame(), 59);
}

// Two times are involved: the one the edit stores at once, and the one the render root holds,
// which moves only when draw() passes the stored frame on.
TEST_F(GLTest, EditCompositeFollowsTheStoredFrameOnlyAtTheNextDraw)
{
    NQJXEditManager edit(NQJXOptions(64, 64, 30), false, 0, -1);
    edit.setDuration(2.0);
    NQEditManagerInternal* session = edit.internal();
    edit.setCurrentFrame(12);
    EXPECT_EQ(session->render()->currentLocalTime().frame(false), 0);
    edit.draw();
    EXPECT_EQ(session->render()->currentLocalTime().frame(false), 12);
    edit.draw(); // the same frame again redraws
    EXPECT_EQ(session->render()->currentLocalTime().frame(false), 12);
}

TEST_F(GLTest, EditCreateCompositeSizesAndFramesFromSeconds)
{
    NQJXEditManager edit(NQJXOptions(320, 180, 30), false, 0, -1);
    EXPECT_EQ(edit.editManager(), &edit);
    EXPECT_EQ(edit.internal()->editManager(), &edit);
    struct Case {
        double seconds;
        long long frames;
    };
    // Seconds become whole frames by dropping the fraction: 0.99 * 30 = 29.7 gives 29. Zero
    // seconds gives a composite of 0 frames, unlike a new edit, which has at least one.
    const Case cases[] = {{2.5, 75}, {0.99, 29}, {0.0, 0}};
    for (const Case& c : cases) {
        NQJXComposite* composite = edit.createComposite(1280, 720, c.seconds);
        ASSERT_NE(composite, nullptr);
        EXPECT_EQ(composite->frames(), c.frames) << c.seconds;
        EXPECT_EQ(composite->width(), 1280);
        EXPECT_EQ(composite->height(), 720);
        EXPECT_EQ(composite->fps(), 30);
        EXPECT_EQ(composite->editManager(), &edit);
        EXPECT_EQ(edit.composite(composite->uuid()), composite);
    }
    // This overload takes a frame count and no size. It uses the edit's 320x180 and its rate, so
    // 45 frames last 45 / 30 = 1.5 s.
    NQJXComposite* following = edit.createComposite(45, nullptr);
    ASSERT_NE(following, nullptr);
    EXPECT_EQ(following->width(), 320);
    EXPECT_EQ(following->height(), 180);
    EXPECT_DOUBLE_EQ(following->duration(), 1.5);
    EXPECT_EQ(edit.composite("no such uuid"), nullptr);
}

TEST_F(GLTest, EditCreateCompositeRefusesSecondsThatGiveNoFrameCount)
{
    NQJXEditManager edit(NQJXOptions(320, 180, 30), false, 0, -1);
    // NaN and infinity have no frame count, and 1e300 s at 30 fps is far beyond a 64-bit one. All
    // are refused before a composite is made.
    for (double seconds : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e300}) {
        NQJXComposite* composite = nullptr;
        const std::string log = nqtest::captureLog([&] { composite = edit.createComposite(64, 64, seconds); });
        EXPECT_EQ(composite, nullptr) << seconds;
        EXPECT_NE(log.find("is no length of a composite"), std::string::npos) << log;
    }
}

// Until a length is set the edit lasts as long as what its groups hold (one frame at least); its time and the
// render root follow.
TEST_F(GLTest, EditLastsAsLongAsItsContentUntilALengthIsSet)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    NQJXAdjustmentTrack* track = edit.createAdjustmentTrack(3.0);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(edit.frames(), 1) << "a track in no group is not drawn";
    // Only now does the track count towards the length: 3 s * 30 = 90 frames.
    ASSERT_TRUE(edit.addGroupAtIndex(-1)->addTrack(track, 0.0));
    EXPECT_EQ(edit.frames(), 90);
    EXPECT_DOUBLE_EQ(edit.duration(), 3.0);
    EXPECT_TRUE(edit.setCurrentFrame(80));
    edit.draw();
    EXPECT_EQ(edit.currentFrame(), 80);
    EXPECT_EQ(edit.internal()->render()->currentLocalTime().frame(false), 80);
    // The qualified name calls NQCompositeImpl's own version, without virtual dispatch, to see the
    // length stored there.
    EXPECT_EQ(edit.internal()->NQCompositeImpl::frames(), 90) << "the render root has the content's length";

    track->setDuration(4.5);
    EXPECT_EQ(edit.frames(), 135);
    track->moveToTime(1.0);
    // The end of the track counts, not its length: it now runs from 1.0 to 5.5 s, and 5.5 * 30 =
    // 165.
    EXPECT_EQ(edit.frames(), 165);

    // From here the set length wins, even over a track that grows to 10 s.
    edit.setDuration(2.0);
    EXPECT_EQ(edit.frames(), 60);
    track->setDuration(10.0);
    EXPECT_EQ(edit.frames(), 60) << "a length that was set stays";
}

// Frame numbers are 64-bit times: a long edit keeps frames beyond 32 bits.
TEST_F(GLTest, EditKeepsFrameNumbersBeyond32Bits)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    // Both this length and the frame set below exceed 4294967295, so a 32-bit value anywhere on
    // the way would change them.
    edit.setDurationInFrame(10000000000LL);
    ASSERT_EQ(edit.frames(), 10000000000LL);
    EXPECT_TRUE(edit.setCurrentFrame(5000000000LL));
    EXPECT_EQ(edit.currentFrame(), 5000000000LL);
    edit.stepForward();
    EXPECT_EQ(edit.currentFrame(), 5000000001LL);
    EXPECT_FALSE(edit.setCurrentFrame(20000000000LL));
    // Clamping works at this size too: the last frame is the length minus one.
    EXPECT_EQ(edit.currentFrame(), 9999999999LL);
}

TEST_F(GLTest, EditCreateCompositeOfNoSizeReportsError)
{
    NQJXEditManager edit(NQJXOptions(320, 180, 30), false, 0, -1);
    const std::pair<int, int> sizes[] = {{0, 10}, {10, 0}, {-3, 10}};
    for (const auto& size : sizes) {
        // Starts as no error, so the check below shows that the call itself reported the failure.
        NQJX_ERROR_CODE error = NQJX_NO_ERROR;
        NQJXComposite* composite = nullptr;
        const std::string log
            = nqtest::captureLog([&] { composite = edit.createComposite(size.first, size.second, 10, &error); });
        EXPECT_EQ(composite, nullptr);
        EXPECT_EQ(error, NQJX_ERROR);
        EXPECT_NE(log.find("Error Code: -1:ERROR"), std::string::npos) << log;
    }
}

TEST_F(GLTest, EditTasksFromAnotherThreadRunAtTheNextDrawInOrderOnTheDrawingThread)
{
    NQJXEditManager edit(NQJXOptions(64, 64, 30), false, 0, -1);
    NQEditManagerInternal* session = edit.internal();
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::thread producer([&] {
        for (int i = 0; i < 3; ++i) {
            // i is captured by value because the loop has moved on, and its thread has ended, by
            // the time the task runs. The two vectors outlive both draws and are captured by
            // reference.
            session->addContextSafeTask([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        }
    });
    // With the producer finished, all three tasks are known to be queued, and the vectors are
    // touched only by this thread.
    producer.join();
    EXPECT_TRUE(order.empty()) << "queued tasks wait for the draw";
    edit.draw();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (const std::thread::id& id : threads) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
    edit.draw();
    EXPECT_EQ(order.size(), 3u) << "a task runs once";
}

// A task may queue another while the queue is being run, and draw() carries on until that one has
// run as well.
TEST_F(GLTest, EditTaskThatQueuesAnotherRunsBothInTheSameDraw)
{
    NQJXEditManager edit(NQJXOptions(64, 64, 30), false, 0, -1);
    NQEditManagerInternal* session = edit.internal();
    std::vector<std::string> ran;
    session->addContextSafeTask([&] {
        ran.push_back("outer");
        session->addContextSafeTask([&] { ran.push_back("inner"); });
    });
    edit.draw();
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(GLTest, EditDeletedCompositeIsGoneAtOnceAndDestroyedAtTheNextDraw)
{
    NQJXEditManager edit(NQJXOptions(64, 64, 30), false, 0, -1);
    NQJXComposite* composite = edit.createComposite(32, 32, 1.0);
    ASSERT_NE(composite, nullptr);
    // Copied now, because the composite that holds it is destroyed before the last lookup.
    const std::string uuid = composite->uuid();
    NQVideoEngine::Core::RenderManager* root = edit.internal()->render();
    ASSERT_NE(root->comp(uuid), nullptr) << "the composite's comp is registered in the render root";
    // An unknown uuid is ignored and leaves the existing composite alone.
    edit.deleteComposite("no such uuid");
    edit.deleteComposite(uuid);
    // The edit's lookup and the render root's part ways here: the edit no longer finds the
    // composite, while its comp stays registered until draw().
    EXPECT_EQ(edit.composite(uuid), nullptr);
    EXPECT_NE(root->comp(uuid), nullptr) << "still alive until the next draw";
    edit.draw();
    EXPECT_EQ(root->comp(uuid), nullptr);
}
