/*
 * Tests how audio threads start, stop and take priorities, and how a time-slice thread treats its
 * clients. Small helper threads and clients publish their progress through atomic flags, which the
 * test thread polls with a time limit instead of relying on fixed delays. Several tests hold a
 * thread inside a call on purpose, then release it and check that the stopping or removing side
 * really waited. Real-time scheduling is switched off before the tests run, and the one test that
 * allows it switches it off again before starting a thread.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "audio/AudioThread.h"

using namespace NQVideoEngine::Audio;

namespace {

// Tests run as a user who may hold real-time rights: keep every audio thread on normal scheduling.
class NormalSchedulingEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Thread::setRealtimeSchedulingAllowed(false); }
};
// Registered during static initialisation, so it is in place before the tests run. GoogleTest
// takes ownership of the object and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new NormalSchedulingEnvironment);

// Polls up to 2000 times with 2 ms between checks, so it gives up after roughly 4 seconds. The
// last check catches a condition that came true during the final sleep.
bool eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 2000; ++i) {
        if (condition()) {
            return true;
        }
        Thread::sleep(2);
    }
    return condition();
}

class PoliteThread : public Thread {
public:
    PoliteThread()
        : Thread("polite")
    {
    }
    // The thread must end here, while the derived part of the object still exists, because run()
    // reads and writes it.
    ~PoliteThread() override { stopThread(-1); }
    void run() override
    {
        seenSelf = getCurrentThread() == this;
        // Waking up alone does not end run(): the exit flag is checked again after each wait.
        while (!threadShouldExit()) {
            wait(-1);
        }
    }
    std::atomic<bool> seenSelf{false};
};

// Ignores every request to exit until released; records when its run() has really returned.
class StubbornThread : public Thread {
public:
    // The flags belong to the test and are held by reference, so they must outlive the thread.
    StubbornThread(std::atomic<bool>& release, std::atomic<bool>& finished)
        : Thread("stubborn")
        , mRelease(release)
        , mFinished(finished)
    {
    }
    void run() override
    {
        while (!mRelease.load()) {
            sleep(1);
        }
        // Leaves a gap between release and finish. A wait that returned too early would find
        // mFinished still false.
        sleep(20);
        mFinished.store(true);
    }

private:
    std::atomic<bool>& mRelease;
    std::atomic<bool>& mFinished;
};

class CountingClient : public TimeSliceClient {
public:
    explicit CountingClient(int dropAfter)
        : mDropAfter(dropAfter)
    {
    }
    // Asks to be dropped on call number mDropAfter: with 3 the results are 0, 0, -1.
    int useTimeSlice() override { return ++calls >= mDropAfter ? -1 : 0; }
    std::atomic<int> calls{0};

private:
    int mDropAfter;
};

// Holds the calling thread inside useTimeSlice until the test sets release. The test waits for
// entered to know the call is under way, and left tells whether the call had finished when another
// operation returned.
class BlockingClient : public TimeSliceClient {
public:
    int useTimeSlice() override
    {
        entered.store(true);
        while (!release.load()) {
            Thread::sleep(1);
        }
        Thread::sleep(20);
        left.store(true);
        return 10;
    }
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::atomic<bool> left{false};
};

} // namespace

TEST(AudioThreadStop, StopSignalsAndWaitsForTheThreadToEnd)
{
    PoliteThread thread;
    // The test's own thread was not started through Thread, so it has no current Thread object.
    EXPECT_EQ(Thread::getCurrentThread(), nullptr);
    thread.startThread();
    EXPECT_TRUE(thread.isThreadRunning());
    ASSERT_TRUE(eventually([&] { return thread.seenSelf.load(); }));
    EXPECT_TRUE(thread.stopThread(2000));
    EXPECT_FALSE(thread.isThreadRunning());

    // Restartable; a stop with no timeout only signals and returns at once.
    thread.startThread();
    // True here does not mean that the thread has ended, so the wait below is needed before
    // checking that it no longer runs.
    EXPECT_TRUE(thread.stopThread(0));
    EXPECT_TRUE(thread.threadShouldExit());
    EXPECT_TRUE(thread.waitForThreadToExit(4000));
    EXPECT_FALSE(thread.isThreadRunning());
}

TEST(AudioThreadStop, ThreadThatIgnoresTheRequestIsLeftRunningNotCancelled)
{
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    // Declared after the two flags, so it is destroyed before them.
    StubbornThread thread(release, finished);
    thread.startThread();
    // The 30 ms run out while run() is still waiting for release, so the stop reports failure and
    // the thread lives on.
    EXPECT_FALSE(thread.stopThread(30));
    EXPECT_TRUE(thread.isThreadRunning());
    EXPECT_TRUE(thread.threadShouldExit());
    EXPECT_FALSE(thread.waitForThreadToExit(10));
    release.store(true);
    EXPECT_TRUE(thread.waitForThreadToExit(4000));
    EXPECT_TRUE(finished.load()); // run() went to its end: it was never cut short
}

TEST(AudioThreadStop, TimeSliceThreadOutlivingItsStopTimeoutIsWaitedForNotDestroyed)
{
    BlockingClient client;
    auto thread = std::make_unique<TimeSliceThread>("time slices");
    thread->addTimeSliceClient(&client);
    thread->startThread();
    ASSERT_TRUE(eventually([&] { return client.entered.load(); }));
    // The call outlasts the destructor's 2 s stop timeout.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2300));
        client.release.store(true);
    });
    thread.reset();
    // The client sets left only after its release at 2300 ms, past the 2 s timeout. Finding it
    // true right after reset() shows that the destructor waited for the call to end.
    EXPECT_TRUE(client.left.load());
    releaser.join();
}

TEST(AudioThreadPriority, PrioritiesMapOntoThePolicyRange)
{
    // Only the mapping is computed while real-time scheduling is allowed; it is forbidden again
    // before a thread is started.
    Thread::setRealtimeSchedulingAllowed(true);
    const int rrMin = sched_get_priority_min(SCHED_RR);
    const int rrMax = sched_get_priority_max(SCHED_RR);
    const int otherMin = sched_get_priority_min(SCHED_OTHER);
    const struct {
        int priority;
        int policy;
        int schedPriority;
    } cases[] = {
        {-4, SCHED_OTHER, otherMin},
        {0, SCHED_OTHER, otherMin},
        {1, SCHED_RR, rrMin + (rrMax - rrMin) / 10},
        {5, SCHED_RR, rrMin + (rrMax - rrMin) * 5 / 10},
        {10, SCHED_RR, rrMax},
        {42, SCHED_RR, rrMax},
    };
    // On Linux the SCHED_RR range is 1 to 99, so priority 1 maps to 1 + 98 / 10 = 10 and priority
    // 5 to 1 + 490 / 10 = 50. Values above 10 are held at the top, and 0 or less means normal
    // scheduling.
    for (const auto& c : cases) {
        int policy = -1;
        int schedPriority = -1;
        Thread::schedulingFor(c.priority, policy, schedPriority);
        EXPECT_EQ(policy, c.policy) << c.priority;
        EXPECT_EQ(schedPriority, c.schedPriority) << c.priority;
    }
    Thread::setRealtimeSchedulingAllowed(false);
    int policy = -1;
    int schedPriority = -1;
    Thread::schedulingFor(7, policy, schedPriority);
    EXPECT_EQ(policy, SCHED_OTHER);

    PoliteThread thread;
    EXPECT_EQ(thread.getPriority(), 5);
    // A priority of -1 is not stored as such: it reads back as 9.
    EXPECT_TRUE(thread.setPriority(-1));
    EXPECT_EQ(thread.getPriority(), 9);
    thread.startThread(3);
    EXPECT_EQ(thread.getPriority(), 3);
    EXPECT_TRUE(thread.setPriority(0));
    EXPECT_EQ(thread.getPriority(), 0);
}

TEST(TimeSliceThreadClients, ClientAskingToBeDroppedIsRemoved)
{
    TimeSliceThread thread("time slices");
    CountingClient dropped(3);
    CountingClient kept(1000000);
    thread.addTimeSliceClient(&dropped);
    thread.addTimeSliceClient(&kept);
    thread.addTimeSliceClient(&kept); // added once only
    EXPECT_EQ(thread.getNumClients(), 2);
    thread.startThread();
    ASSERT_TRUE(eventually([&] { return !thread.contains(&dropped); }));
    EXPECT_EQ(thread.getNumClients(), 1);
    // The remaining client moves up to index 0, and an index past the end gives null.
    EXPECT_EQ(thread.getClient(0), &kept);
    EXPECT_EQ(thread.getClient(1), nullptr);
    const int callsAtRemoval = dropped.calls.load();
    // More than 20 calls to the other client give the thread ample chance to call the dropped one
    // again, which would raise its count above 3.
    ASSERT_TRUE(eventually([&] { return kept.calls.load() > 20; }));
    EXPECT_EQ(callsAtRemoval, 3);
    EXPECT_EQ(dropped.calls.load(), 3);
}

TEST(TimeSliceThreadClients, RemovingTheClientBeingCalledWaitsForTheCall)
{
    TimeSliceThread thread("time slices");
    BlockingClient client;
    thread.addTimeSliceClient(&client);
    thread.startThread();
    ASSERT_TRUE(eventually([&] { return client.entered.load(); }));
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        client.release.store(true);
    });
    // The client is declared after the thread and so is destroyed first; it must be off the list
    // by then. The removal starts while useTimeSlice is still running, so left can only be true
    // afterwards if the removal waited for that call.
    thread.removeTimeSliceClient(&client);
    EXPECT_TRUE(client.left.load());
    EXPECT_EQ(thread.getNumClients(), 0);
    releaser.join();
}
