// Byte sizes, the predictor, worker messages, the background thread, workers and the pool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "LoaderTestSupport.h"
#include "media/FileResourceManager.h"
#include "media/VideoResource.h"
#include "media/async/AsyncWorker.h"
#include "media/async/AsyncWorkerPool.h"
#include "media/async/ByteSize.h"
#include "media/async/CachePredictor.h"
#include "media/async/RenderThread.h"
#include "media/async/SourceFrame.h"
#include "media/async/WorkerMessage.h"

using namespace NQVideoEngine::Core;
using namespace loadertest;

namespace {

// Waits until every task queued so far has run (a synchronous call may overtake queued tasks).
void finishQueued(RenderThread& thread)
{
    Semaphore done(0);
    // Passing false keeps the task from being dropped by clearAsyncQueue(false). The semaphore
    // lives on this stack, so the function must not return before the task has signalled it.
    thread.async([&done] { done.signal(); }, false);
    done.wait();
}

// Pumps the worker until its count is 0 or a second has passed.
bool drain(AsyncWorker& worker)
{
    // Gives up after five seconds and returns false, which callers check.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        if (worker.flushMessageCallback()) {
            return true;
        }
        usleep(500);
    }
    return false;
}

std::shared_ptr<BaseWorkerMessage> requestOf(long long loaderId, std::vector<long long> timestamps, int type = 0)
{
    // The message's own timestamp stays 0; the times that matter are in the payload. Type 0 is a
    // frame request.
    return std::make_shared<WorkerMessage<std::vector<long long>>>(type, loaderId, 0, std::move(timestamps));
}

VideoSourceMetadata smallVideo()
{
    return videoMetadata(16, 16, 10, 10, 2);
}

} // namespace

TEST(ByteSizeTest, UnitsRoundUpAndArithmetic)
{
    // Whole bits drop the remainder, so 17 bits are 2 bytes and -9 bits are -1, while fractional
    // bytes round up, 2.1 to 3. Larger units are powers of 1024: 1.5 kilobytes are 1536 bytes.
    EXPECT_EQ(ByteSize::FromBits(-9).getBytes(), -1);
    EXPECT_EQ(ByteSize::FromBits(17).getBytes(), 2);
    EXPECT_EQ(ByteSize::FromBytes(2.1).getBytes(), 3);
    EXPECT_EQ(ByteSize::FromKiloBytes(1.5).getBytes(), 1536);
    EXPECT_EQ(ByteSize::FromMegaBytes(300).getBytes(), 314572800);
    EXPECT_EQ(ByteSize::FromGigaBytes(1).getBytes(), 1073741824LL);
    EXPECT_EQ(ByteSize::FromTeraBytes(1).getBytes(), 1099511627776LL);
    EXPECT_DOUBLE_EQ(ByteSize(1536).getKiloBytes(), 1.5);
    EXPECT_EQ(ByteSize(10).getBits(), 80);

    ByteSize size(10);
    size += ByteSize(5);
    size -= 3;
    EXPECT_EQ(size.getBytes(), 12);
    // Scaling rounds up and leaves size alone: 12 * 1.01 = 12.12 gives 13, and 12 / 5 = 2.4 gives
    // 3.
    EXPECT_EQ((size * 1.01).getBytes(), 13);
    EXPECT_EQ((size / 5.0).getBytes(), 3);
    EXPECT_EQ((size - ByteSize(12)).isZero(), true);
    EXPECT_TRUE(ByteSize(3) < ByteSize(4));
    EXPECT_TRUE(ByteSize(4) >= ByteSize(4));
}

TEST(CachePredictorTest, PredictsFromTheDirectionOfTheLastMove)
{
    struct Case {
        long long from; // -1: first call
        long long to;
        std::list<long long> expected;
    };
    // A first call, a repeated index and a forward move each predict six frames ahead, a step back
    // predicts two behind. A jump of 20 still predicts neighbours one apart, not further jumps.
    const std::vector<Case> cases = {
        {-1, 0, {1, 2, 3, 4, 5, 6}},
        {10, 9, {8, 7}},
        {10, 10, {11, 12, 13, 14, 15, 16}},
        {10, 11, {12, 13, 14, 15, 16, 17}},
        {10, 30, {31, 32, 33, 34, 35, 36}},
    };
    for (const Case& c : cases) {
        CachePredictor predictor;
        std::list<long long> out;
        if (c.from >= 0) {
            predictor.predict(c.from, out);
            out.clear();
        }
        predictor.predict(c.to, out);
        EXPECT_EQ(out, c.expected) << c.from << " -> " << c.to;
    }
    CachePredictor predictor;
    std::list<long long> out;
    predictor.predict(5, out);
    predictor.predict(3, out);
    // Going from 5 to 3 is a step of -2. A reset forgets the index but keeps that step.
    EXPECT_EQ(predictor.step(), -2);
    predictor.reset();
    EXPECT_EQ(predictor.currentIndex(), -1);
    EXPECT_EQ(predictor.step(), -2);
}

TEST(WorkerMessageTest, TypeNamesAndSplitOfIds)
{
    const std::vector<std::pair<int, std::string>> names = {{0, "Request Frame"}, {1, "Attach Worker"},
        {2, "Detach Worker"}, {3, "Cancel Tasks"}, {4, "Cancel Frames"}, {7, ""}, {-1, ""}};
    for (const auto& entry : names) {
        EXPECT_EQ(BaseWorkerMessage(entry.first, 0, 0).typeName(), entry.second);
    }
    int high = 0;
    int low = 0;
    // 6442450944 is 4294967296 + 2147483648, so the high half is 1 and the low half has just its
    // top bit set, which reads as -2147483648 in an int. Combining must take the low half as
    // unsigned; sign extension would give 2147483648 instead.
    WorkerPoolSplitInt64(6442450944LL, high, low);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, -2147483648);
    EXPECT_EQ(WorkerPoolCombineInt32(1, -2147483648), 6442450944LL);
    for (long long value : {0LL, -1LL, 123456789012345LL, -987654321098LL}) {
        WorkerPoolSplitInt64(value, high, low);
        EXPECT_EQ(WorkerPoolCombineInt32(high, low), value);
    }
}

TEST(WorkerMessageTest, UndeliveredFrameResultDeletesItsFrame)
{
    // A frame that no loader took goes with its message.
    struct TrackedFrame : CPUVideoSourceFrame {
        explicit TrackedFrame(bool& deleted)
            : CPUVideoSourceFrame(2, 2, 16, false, ColorFormatRGBA, 0)
            , deleted(deleted)
        {
        }
        ~TrackedFrame() override { deleted = true; }
        bool& deleted;
    };
    bool deleted = false;
    auto frame = new TrackedFrame(deleted);
    frame->loadContent(malloc(16));
    // The cast makes the payload a PixelSourceFrame pointer, the type a loader's result carries,
    // so the deletion has to reach TrackedFrame through the base class.
    std::shared_ptr<BaseWorkerMessage> message
        = std::make_shared<WorkerMessage<PixelSourceFrame*>>(0, 1, 0, static_cast<PixelSourceFrame*>(frame));
    EXPECT_FALSE(deleted);
    message.reset();
    EXPECT_TRUE(deleted);
}

TEST(RenderThreadTest, RunsTasksInOrderAndSyncInline)
{
    RenderThread thread("");
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        thread.async([&order, i] { order.push_back(i); }, true);
    }
    bool nested = false;
    // A sync call from a task of the same thread runs inline instead of deadlocking.
    thread.async([&] { thread.sync([&] { nested = true; }); }, false);
    // order and nested are written on the other thread, so they are read after the queue has run.
    finishQueued(thread);
    pthread_t id = 0;
    thread.sync([&] { id = RenderThreadGetThreadID(); });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(nested);
    EXPECT_TRUE(pthread_equal(id, thread.getThreadID()));
    EXPECT_FALSE(pthread_equal(id, pthread_self()));
    EXPECT_FALSE(thread.hasTask());
}

TEST(RenderThreadTest, ClearingQueuesDropsOnlyWhatIsAsked)
{
    RenderThread thread("");
    Semaphore started(0);
    Semaphore release(0);
    // Holds the thread so that the tasks added next stay queued. Waiting for started makes sure
    // this task is running and is not itself counted among the queued ones.
    thread.async([&] { started.signal(); release.wait(); }, false);
    started.wait();
    std::vector<int> ran;
    thread.async([&] { ran.push_back(1); }, true);
    thread.async([&] { ran.push_back(2); }, false);
    thread.async([&] { ran.push_back(3); }, true);
    EXPECT_TRUE(thread.hasAsyncTasks());
    // Drops tasks 1 and 3, which were queued with true, and keeps task 2, queued with false.
    EXPECT_EQ(thread.clearAsyncQueue(false), 2u);
    release.signal();
    finishQueued(thread);
    EXPECT_EQ(ran, std::vector<int>{2});

    // clearAllTask waits for the running task, then drops every queued one and says how many.
    std::atomic<bool> finished{false};
    thread.async([&] { started.signal(); usleep(20000); finished = true; }, false);
    started.wait();
    thread.async([&] { ran.push_back(4); }, false);
    thread.async([&] { ran.push_back(5); }, true);
    // Tasks 4 and 5 are counted, the running one is not. finished being true shows that the call
    // waited out its 20 milliseconds.
    EXPECT_EQ(thread.clearAllTask(), 2u);
    EXPECT_TRUE(finished.load());
    finishQueued(thread);
    EXPECT_EQ(ran, std::vector<int>{2});
}

TEST(RenderThreadTest, DestroyingRunsAtMostOneQueuedTask)
{
    std::atomic<int> ran{0};
    Semaphore started(0);
    Semaphore release(0);
    {
        RenderThread thread("");
        thread.async([&] { started.signal(); release.wait(); }, true);
        started.wait();
        for (int i = 0; i < 5; ++i) {
            thread.async([&] { ++ran; }, true);
        }
        // Another thread has to release the blocked task, because this one goes straight into the
        // destructor of RenderThread while five tasks are still queued.
        std::thread releaser([&] { usleep(10000); release.signal(); });
        releaser.detach();
    }
    EXPECT_LE(ran.load(), 1);
}

class WorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counter gives each test a path of its own. No file is written there: the metadata is
        // passed in and FakeLoader makes its frames without reading anything.
        resource = FileResourceManager::shared()->createVideoResource(
            workDir() + "/worker-" + std::to_string(counter++) + ".mp4", smallVideo());
        ASSERT_NE(resource, nullptr);
        loader.reset(new FakeLoader(&center, resource, smallVideo(), false, 64));
        worker.reset(new ShareableWorker(&center));
        ASSERT_TRUE(worker->attachLoader(loader.get()));
    }
    void TearDown() override
    {
        // The worker goes before the loader attached to it, and the loader before the resource it
        // was built on.
        worker.reset();
        loader.reset();
        FileResourceManager::shared()->releaseFileResource(resource);
    }

    static int counter;
    // Declared first and so destroyed last, since the loader and the worker are both built with a
    // pointer to it.
    TestCenter center{ByteSize::FromMegaBytes(1)};
    FileResource* resource = nullptr;
    std::unique_ptr<FakeLoader> loader;
    std::unique_ptr<ShareableWorker> worker;
};

int WorkerTest::counter = 0;

TEST_F(WorkerTest, CountsOneTaskPerTimestamp)
{
    const auto id = static_cast<long long>(loader->id());
    EXPECT_TRUE(worker->postMessage(requestOf(id, {0, 100000, 200000})));
    EXPECT_EQ(worker->remainTasks(), 3);
    EXPECT_FALSE(worker->idle());
    ASSERT_TRUE(drain(*worker));
    EXPECT_TRUE(worker->idle());
    EXPECT_EQ(loader->frames().size(), 3u);

    // Cancel Frames, unknown loaders and Attach Worker add nothing.
    worker->postMessage(requestOf(id, {300000}, WorkerMessageCancelFrames));
    worker->postMessage(requestOf(id + 99999, {300000}));
    worker->postMessage(requestOf(id, {300000}, WorkerMessageAttachWorker));
    EXPECT_EQ(worker->remainTasks(), 0);

    // A detach is one task; its result reports one.
    worker->postMessage(std::make_shared<WorkerMessage<long long>>(WorkerMessageDetachWorker, id, 0, 0));
    EXPECT_EQ(worker->remainTasks(), 1);
    EXPECT_TRUE(drain(*worker));
}

TEST_F(WorkerTest, AttachKeepsTheFirstLoaderAndCancelStopsAtZero)
{
    FakeLoader other(&center, resource, smallVideo(), false, 64);
    EXPECT_FALSE(worker->attachLoader(nullptr));
    EXPECT_TRUE(worker->attachLoader(loader.get()));
    EXPECT_EQ(worker->attachedLoaders(), 1u);
    EXPECT_EQ(worker->loader(static_cast<long long>(loader->id())), loader.get());
    EXPECT_FALSE(worker->detachLoader(&other));

    Semaphore gate(0);
    loader->gate = &gate;
    worker->postMessage(requestOf(static_cast<long long>(loader->id()), {0, 1, 2}));
    // The return value is the number asked for, although three tasks remain; the count stops at 0
    // instead of going to -2.
    EXPECT_EQ(worker->cancelMessage(5), 5);
    EXPECT_EQ(worker->remainTasks(), 0);
    // One signal per timestamp, so that no decode is left blocked on the gate, which is local to
    // this test and ends before TearDown.
    gate.signal(3);
    worker->removeAllTasks();
}

TEST_F(WorkerTest, CancellingTasksLowersTheCount)
{
    Semaphore gate(0);
    loader->gate = &gate;
    std::vector<long long> timestamps;
    for (int i = 0; i < 8; ++i) {
        timestamps.push_back(i * 100000LL);
    }
    worker->postMessage(requestOf(static_cast<long long>(loader->id()), timestamps));
    EXPECT_EQ(worker->remainTasks(), 8);
    // Let one decode through, then cancel while the second may be waiting on the gate.
    gate.signal();
    // The second signal comes from another thread because removeAllTasks may have to wait for a
    // decode that is itself waiting on the gate.
    std::thread opener([&] { usleep(20000); gate.signal(); });
    worker->removeAllTasks();
    opener.join();
    // Two signals let at most two decodes through. Their results count as tasks until they are
    // delivered, so up to 2 can remain before the drain.
    EXPECT_LE(worker->remainTasks(), 2);
    ASSERT_TRUE(drain(*worker));
    EXPECT_EQ(worker->remainTasks(), 0);
    EXPECT_LE(loader->decoded.load(), 2);
}

TEST(WorkerPoolTest, StartsEightIdleWorkersAndRunsIdleCallbacksOnTransitions)
{
    TestCenter center(ByteSize::FromMegaBytes(1));
    AsyncWorkerPool& pool = center.pool();
    EXPECT_EQ(pool.workerCount(), 8u);
    EXPECT_TRUE(pool.idle());
    EXPECT_EQ(pool.remainTasks(), 0);

    AsyncWorkerPool empty;
    EXPECT_TRUE(empty.flushMessageCallback());
    // Callback ids start at 2 in a new pool and go up by one.
    EXPECT_EQ(empty.pushIdleCallback([] {}, true), 2);
    EXPECT_EQ(empty.pushIdleCallback([] {}, true), 3);
    EXPECT_FALSE(empty.removeIdleCallback(42));
    EXPECT_TRUE(empty.removeIdleCallback(3));

    FileResource* resource = FileResourceManager::shared()->createVideoResource(workDir() + "/pool.mp4", smallVideo());
    // Puts synthetic loaders in place of real ones, so pool.mp4 need not exist.
    center.factory = [](AsyncLoaderCenter* owner, FileResource* file, const VideoSourceMetadata& metadata, bool) {
        return new FakeLoader(owner, file, metadata, false, 64);
    };
    AsyncPixelSourceLoader* loader = center.addLoaderFromAVSource("k", AVSourceTypeFile, resource, false, 0);
    ASSERT_NE(loader, nullptr);
    AsyncWorker* first = pool.chooseWorkerForLoader(loader);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->attachedLoaders(), 1u);

    int once = 0;
    int every = 0;
    pool.pushIdleCallback([&] { ++once; }, true);
    pool.pushIdleCallback([&] { ++every; }, false);
    for (int round = 0; round < 2; ++round) {
        // Each round adds four tasks: 0, 1, 2 and 7 first, then 1000000, 1000001, 1000002 and 7
        // again. The repeated 7 is still counted as a task.
        pool.addLoaderTask(loader, {round * 1000000LL, round * 1000000LL + 1, round * 1000000LL + 2, 7});
        EXPECT_EQ(pool.remainTasks(), 4);
        EXPECT_FALSE(pool.idle());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!pool.flushMessageCallback() && std::chrono::steady_clock::now() < end) {
            usleep(500);
        }
        EXPECT_TRUE(pool.idle());
        // A flush that starts idle runs no callback.
        pool.flushMessageCallback();
    }
    // The pool went from busy to idle twice. The callback pushed with true ran the first time and
    // was then gone; the one pushed with false ran both times.
    EXPECT_EQ(once, 1);
    EXPECT_EQ(every, 2);
    FileResourceManager::shared()->releaseFileResource(resource);
}
