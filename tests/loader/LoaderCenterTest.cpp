// The loader centre with synthetic loaders: weights, eviction, readiness, cancelling, paths, teardown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "LoaderTestSupport.h"
#include "core/JxSeconds.h"
#include "media/FileResourceManager.h"
#include "media/VideoResource.h"
#include "media/async/AsyncWorker.h"
#include "media/async/SourceFrame.h"
#include "support/LogCapture.h"

using namespace NQVideoEngine::Core;
using namespace loadertest;

namespace {

// At ten frames a second, index n lies at n * 100000 microseconds, so index 3 is 0.3 s or 300000.
// The literal seconds and microseconds in the tests depend on this rate.
constexpr double kFps = 10.0;

// The 16 by 16 size matters to the size estimate at the end of the weights test, which counts 16 *
// 16 * 4 = 1024 bytes a picture.
VideoSourceMetadata smallVideo()
{
    return videoMetadata(16, 16, kFps, 100, 2);
}

// Loaders name their frames by microsecond timestamps while getDataFromManager() takes seconds.
// This gives the timestamp of an index: 3 / 10.0 = 0.3 s becomes 300000.
long long micro(long long frame)
{
    return JxSeconds2Micro(static_cast<double>(frame) / kFps);
}

// Fixture that owns the centre and holds the file resources made through file(). Each file() call
// adds one entry and so leads to one release, also when a name is asked for twice.
class CenterTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The centre goes first: its loaders were made with pointers to these resources and must
        // not outlive them.
        center.reset();
        for (FileResource* resource : resources) {
            FileResourceManager::shared()->releaseFileResource(resource);
        }
    }

    // Replaces the centre by an empty one whose factory builds fake loaders. frameBytes is
    // captured by value because the factory is called long after this function has returned.
    TestCenter& makeCenter(const ByteSize& budget, unsigned long frameBytes)
    {
        center.reset(new TestCenter(budget, kFps));
        center->factory = [frameBytes](AsyncLoaderCenter* owner, FileResource* file,
                              const VideoSourceMetadata& metadata, bool matting) {
            return new FakeLoader(owner, file, metadata, matting, frameBytes);
        };
        return *center;
    }

    // A video resource of a file that is never opened.
    FileResource* file(const std::string& name)
    {
        // The file on disk is empty; size and frame rate come from the metadata handed over with
        // the path, so no real video is needed.
        const std::string path = writeFile(name, "");
        FileResource* resource = FileResourceManager::shared()->createVideoResource(path, smallVideo());
        resources.push_back(resource);
        return resource;
    }

    FakeLoader* add(const std::string& key, FileResource* resource)
    {
        // The cast holds because the factory set in makeCenter() builds nothing but FakeLoader; a
        // null result stays null. Tests that expect a refusal call the centre directly.
        return static_cast<FakeLoader*>(center->addLoaderFromAVSource(key, AVSourceTypeFile, resource, false, 0));
    }

    // A small centre with one loader "a" whose decodes wait for the gate, asked for every frame from index 0.
    FakeLoader* gatedLoaderAtFirstFrame(Semaphore& gate)
    {
        // The gate has to be in place before setFrameIndex() queues decodes, or the first ones
        // would run past it. The semaphore lives in the test body and dies before TearDown()
        // destroys the centre, so a test must open the gate far enough and drain before it
        // returns.
        makeCenter(ByteSize::FromMegaBytes(1), 100);
        FakeLoader* loader = add("a", file("a.mp4"));
        loader->gate = &gate;
        center->times = everyFrame({"a"}, kFps);
        center->setFrameIndex(0);
        return loader;
    }

    // Flushes the callbacks on the calling thread until the pool reports that it is done. It gives
    // up after five seconds and returns false, so a stuck worker fails the test instead of hanging
    // it.
    bool drain()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!center->pool().flushMessageCallback()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            usleep(500);
        }
        return true;
    }

    // A second count, taken from the loaders themselves, to hold against the running total the
    // centre keeps in memoryInUse().
    ByteSize sumOfFrames() const
    {
        ByteSize total;
        for (const auto& entry : center->pathTable()) {
            total += entry.second->scanMemorySize();
        }
        return total;
    }

    std::unique_ptr<TestCenter> center;
    std::vector<FileResource*> resources;
};

} // namespace

// A weight is the sum over the indices at which the loader has a time. A loader wanted at the
// current index and the six predicted ones gets 128 + 64 + 32 + 16 + 8 + 4 + 2 = 254.
TEST_F(CenterTest, WeightsFollowTheCurrentAndPredictedIndices)
{
    makeCenter(ByteSize::FromMegaBytes(10), 100);
    FakeLoader* everywhere = add("a", file("a.mp4"));
    FakeLoader* onlyAtThree = add("b", file("b.mp4"));
    FakeLoader* shared = add("c1", file("c.mp4"));
    // Two keys on one path must end in the same loader. Its weight below is still 254, so a second
    // key does not count an index twice.
    ASSERT_EQ(add("c2", file("c.mp4")), shared);
    ASSERT_NE(everywhere, nullptr);
    ASSERT_NE(onlyAtThree, nullptr);
    TestCenter::Times a = everyFrame({"a", "c1"}, kFps);
    center->times = [a](long long frame, std::map<std::string, std::vector<double>>& out) {
        a(frame, out);
        if (frame == 3) {
            out["b"].push_back(0.3);
        }
        if (frame >= 0) {
            // Half a second after "c1": at index 3 the shared loader is asked for 300000 and for
            // 800000.
            out["c2"].push_back(static_cast<double>(frame) / kFps + 0.5);
        }
    };

    struct Step {
        long long index;
        int everywhere;
        int onlyAtThree; // -1: no requests, so not in the weight table
        int shared;
    };
    // 128 for the current index, then 64, 32, 16, 8, 4, 2 for the predicted ones at distance 1 to 6.
    EXPECT_FALSE(center->isFrameReady(0));
    // The order of the steps matters, since the direction of the move decides what is predicted.
    // Index 9 comes after 10, so it is a step back and weighs 128 + 64 + 32 = 224. "b" has a time
    // at index 3 alone: distance 3 from index 0 gives 16, distance 2 from index 1 gives 32, and
    // from 10 or 9 it is out of reach.
    const std::vector<Step> steps = {
        {0, 254, 16, 254}, // the first index predicts 1 to 6
        {1, 254, 32, 254},
        {3, 254, 128, 254},
        {10, 254, 0, 254},
        {9, 224, 0, 224}, // moving back predicts 8 and 7
    };
    for (const Step& step : steps) {
        center->setFrameIndex(step.index);
        EXPECT_EQ(everywhere->weight(), step.everywhere) << step.index;
        EXPECT_EQ(shared->weight(), step.shared) << step.index;
        const auto& weights = center->weightTable();
        // Loaders of equal weight share one entry of the table, as the two with 254 at index 0 do,
        // so the loader is searched for within the list of its weight.
        auto listed = [&](int weight, AsyncPixelSourceLoader* loader) {
            auto it = weights.find(weight);
            return it != weights.end()
                && std::find(it->second.begin(), it->second.end(), loader) != it->second.end();
        };
        // Only loaders with requests at the index are in the weight table, under their weight.
        for (FakeLoader* loader : {everywhere, onlyAtThree, shared}) {
            // The check works both ways: a loader without requests must be missing from the table
            // even when its weight is not zero.
            EXPECT_EQ(listed(loader->weight(), loader), !loader->requestFrameTimeStamps().empty()) << step.index;
        }
        EXPECT_EQ(onlyAtThree->weight(), std::max(step.onlyAtThree, 0)) << step.index;
        // Two sources of one file: one loader, the union of their times.
        EXPECT_EQ(center->currentFrameTable().at(shared),
            (std::list<long long>{micro(step.index), micro(step.index) + 500000}));
        // Requests go out ascending and once each.
        std::list<long long> sorted = shared->requestFrameTimeStamps();
        // Sorting comes before unique(), which removes only neighbouring duplicates. If the copy
        // is unchanged by both, the original was strictly ascending.
        sorted.sort();
        sorted.unique();
        EXPECT_EQ(sorted, shared->requestFrameTimeStamps());
        ASSERT_TRUE(center->waitForCurrentFrame(5000));
        // With the predicted decodes finished too, the next step starts from a settled cache and
        // not from a race with the workers.
        ASSERT_TRUE(drain());
    }
    EXPECT_TRUE(center->isFrameReady(9));
    EXPECT_TRUE(center->setFrameIndex(9));
    // Three pictures of 1024 bytes, 3072 in all. The estimate follows the metadata and not the 100
    // bytes given to the fake frames.
    EXPECT_EQ(center->estimateSourceMemorySizeForCurrentFrame().getBytes(), 3 * 16 * 16 * 4);
}

TEST_F(CenterTest, EvictionKeepsTheCacheWithinTheBudget)
{
    const unsigned long frameBytes = 1000;
    // Sixteen frames. Each of the two loaders wants at most seven at a time, the current one and
    // six predicted, so 14 wanted frames fit and it is the old ones that must go.
    const ByteSize budget(16 * frameBytes);
    makeCenter(budget, frameBytes);
    FakeLoader* main = add("a", file("a.mp4"));
    FakeLoader* burst = add("b", file("b.mp4"));
    TestCenter::Times a = everyFrame({"a"}, kFps);
    TestCenter::Times b = everyFrame({"b"}, kFps, 20, 25);
    center->times = [a, b](long long frame, std::map<std::string, std::vector<double>>& out) {
        a(frame, out);
        b(frame, out);
    };
    // Shows that memory was counted at all; a total stuck at zero would pass the budget check at
    // each index.
    ByteSize peak;
    for (long long index = 0; index < 60; ++index) {
        center->setFrameIndex(index);
        EXPECT_LE(center->memoryInUse(), budget) << index;
        ASSERT_TRUE(center->waitForCurrentFrame(5000)) << index;
        EXPECT_NE(center->getDataFromManager("a", static_cast<double>(index) / kFps), nullptr) << index;
        EXPECT_EQ(center->memoryInUse(), sumOfFrames()) << index;
        peak = std::max(peak, center->memoryInUse());
    }
    EXPECT_GT(peak.getBytes(), 0);
    // Frames before the current index are gone; the main file keeps at most its current and predicted ones.
    EXPECT_LE(main->frames().size(), 16u);
    // By the end the index is 59, so the frame at 1000000 lies far behind whatever is still
    // wanted.
    EXPECT_EQ(main->frame(micro(10)), nullptr);
    EXPECT_LE(burst->frames().size(), 7u);
    ASSERT_TRUE(drain());
}

// Eviction goes loader by loader from the lowest weight up and stops once the total is within the
// budget. A loader that is reached loses whatever is outside its keep list, not just as much as is
// needed.
TEST_F(CenterTest, OverBudgetLoadersLoseFramesLowestWeightFirst)
{
    // At index 0 the file "now" is needed at once (weight 254), "soon" at index 2 (32) and "late" at index 5
    // (4); all have requests. Budget 30 frames; the old frames are outside every keep list.
    struct Case {
        int now, soon, late;
        int nowAfter, soonAfter, lateAfter;
    };
    // Traced in frames: 11 + 10 + 10 = 31, and without the ten of "late" 21 remain. 29 + 1 + 1 =
    // 31 falls to exactly 30, which is within the budget, so "soon" keeps its frame. In the last
    // case dropping one of 31 would do, yet "now" loses them all.
    const std::vector<Case> cases = {
        {11, 10, 10, 11, 10, 0}, // 31: dropping "late" is enough
        {29, 1, 1, 29, 1, 0}, // 31 -> 30: the walk ends at the budget
        {30, 1, 1, 30, 0, 0}, // 32: both low weights go
        {31, 0, 0, 0, 0, 0}, // the heavy loader keeps only its keep list
    };
    const unsigned long frameBytes = 1000;
    for (const Case& c : cases) {
        makeCenter(ByteSize(30 * frameBytes), frameBytes);
        FakeLoader* now = add("now", file("now.mp4"));
        FakeLoader* soon = add("soon", file("soon.mp4"));
        FakeLoader* late = add("late", file("late.mp4"));
        // "soon" and "late" have a time at one index each, which puts them at distance 2 and 5
        // from index 0 and gives them different weights.
        center->times = [](long long frame, std::map<std::string, std::vector<double>>& out) {
            out["now"].push_back(static_cast<double>(frame) / kFps);
            if (frame == 2) {
                out["soon"].push_back(0.2);
            }
            if (frame == 5) {
                out["late"].push_back(0.5);
            }
        };
        for (int i = 0; i < c.now; ++i) {
            // Timestamps from 50 s on are far from the 0 to 0.6 s wanted at index 0, so these
            // frames are in no keep list.
            now->putFrame(50000000 + i);
        }
        for (int i = 0; i < c.soon; ++i) {
            soon->putFrame(50000000 + i);
        }
        for (int i = 0; i < c.late; ++i) {
            late->putFrame(50000000 + i);
        }
        center->setFrameIndex(0);
        EXPECT_EQ(now->weight(), 254);
        EXPECT_EQ(soon->weight(), 32);
        EXPECT_EQ(late->weight(), 4);
        // Sizes are read before drain(), so the frames requested at this index are not among them;
        // "now" can therefore show 0 although it is wanted.
        EXPECT_EQ(static_cast<int>(now->frames().size()), c.nowAfter) << c.now;
        EXPECT_EQ(static_cast<int>(soon->frames().size()), c.soonAfter) << c.now;
        EXPECT_EQ(static_cast<int>(late->frames().size()), c.lateAfter) << c.now;
        ASSERT_TRUE(drain());
        // Called by hand to give each case a new centre. The list must be cleared as well, or the
        // next TearDown(), in the end the one run by the test framework, would release the same
        // resources again.
        TearDown();
        resources.clear();
    }
}

TEST_F(CenterTest, MemoryPredicates)
{
    TestCenter& c = makeCenter(ByteSize(100), 10);
    c.useMemory(ByteSize(100));
    // Go by the numbers and not by the name: with 100 bytes in use the answer is true for 100 and
    // false for 99.
    EXPECT_TRUE(c.memoryExceeds(ByteSize(100)));
    EXPECT_FALSE(c.memoryExceeds(ByteSize(99)));
    EXPECT_TRUE(c.isMemoryFull());
    EXPECT_FALSE(c.hasEnoughMemoryFor(ByteSize(1)));
    c.freeMemory(ByteSize(1));
    // An exact fit is enough: 99 bytes in use plus 1 make the capacity of 100.
    EXPECT_TRUE(c.hasEnoughMemoryFor(ByteSize(1)));
    EXPECT_FALSE(c.isMemoryFull());
    // Brings the hand-made count back to zero, as no frames stand behind it.
    c.freeMemory(ByteSize(99));
    EXPECT_EQ(AsyncLoaderCenter::kMinimumCapacity.getBytes(), 500LL * 1024 * 1024);
    EXPECT_EQ(c.asyncType(), 0);
}

// A failed decode has to count as settled. If it stayed pending, waiting for index 3 would run
// into its time limit; if it counted as a frame, it would never be told apart from a loaded one.
TEST_F(CenterTest, FailedDecodeDoesNotStayPending)
{
    makeCenter(ByteSize::FromMegaBytes(1), 100);
    FakeLoader* loader = add("a", file("a.mp4"));
    loader->failing = {micro(3)};
    center->times = everyFrame({"a"}, kFps);
    for (long long index = 0; index <= 3; ++index) {
        center->setFrameIndex(index);
        ASSERT_TRUE(center->waitForCurrentFrame(5000)) << index;
    }
    EXPECT_TRUE(center->isCurrentFrameReady());
    EXPECT_EQ(center->getDataFromManager("a", 0.3), nullptr);
    EXPECT_TRUE(loader->hasFailed(micro(3)));
    // With true as second argument hasFrame() also accepts a pending request, so this shows that
    // the timestamp is neither loaded nor still under way.
    EXPECT_FALSE(loader->hasFrame(micro(3), true));
    ASSERT_TRUE(drain());
    EXPECT_NE(center->getDataFromManager("a", 0.4), nullptr);

    // While it stays wanted the failure is not asked for again; once it has left the keep list it is tried
    // anew when wanted.
    const int decoded = loader->decoded.load();
    center->setFrameIndex(3);
    ASSERT_TRUE(center->waitForCurrentFrame(5000));
    ASSERT_TRUE(drain());
    EXPECT_EQ(loader->decoded.load(), decoded);
    center->setFrameIndex(2); // moving back keeps 2, 1 and 0 only
    EXPECT_FALSE(loader->hasFailed(micro(3)));
    ASSERT_TRUE(center->waitForCurrentFrame(5000));
    center->setFrameIndex(3);
    ASSERT_TRUE(center->waitForCurrentFrame(5000));
    EXPECT_TRUE(loader->hasFailed(micro(3)));
    ASSERT_TRUE(drain());
    // The one extra decode is the retry of frame 3. Frames 4 to 9 left the keep list at index 2 as
    // well, but ten frames of 100 bytes are far below 1 MB, so they were still cached and needed
    // no new decode.
    EXPECT_EQ(loader->decoded.load(), decoded + 1);
}

TEST_F(CenterTest, CurrentFrameIsRequestedWhenMemoryCannotBeFreed)
{
    // Not even one frame fits: every index still gets its own frames, the predicted ones wait.
    makeCenter(ByteSize(1), 1000);
    FakeLoader* a = add("a", file("a.mp4"));
    FakeLoader* b = add("b", file("b.mp4"));
    center->times = everyFrame({"a", "b"}, kFps);
    // Mixes single steps with jumps forward and back, so that frames kept from before are
    // sometimes of use and sometimes not.
    const std::vector<long long> indices = {0, 1, 2, 3, 10, 11, 5, 30, 31};
    for (long long index : indices) {
        center->setFrameIndex(index);
        // The condition is needed because an empty cache is not over budget even at one byte, as
        // at index 0; predicted frames may be requested then.
        if (center->memoryInUse() > center->capacity()) {
            // Over budget: only the current index was asked for.
            for (long long pending : a->pendingFrameTimeStamps()) {
                EXPECT_EQ(pending, micro(index)) << index;
            }
        }
        ASSERT_TRUE(center->waitForCurrentFrame(5000)) << index;
        EXPECT_NE(center->getDataFromManager("a", static_cast<double>(index) / kFps), nullptr) << index;
        EXPECT_NE(center->getDataFromManager("b", static_cast<double>(index) / kFps), nullptr) << index;
    }
    ASSERT_TRUE(drain());
    EXPECT_GT(a->decoded.load() + b->decoded.load(), 0);
}

TEST_F(CenterTest, CancellingTasksLowersTheTaskCount)
{
    Semaphore gate(0);
    FakeLoader* loader = gatedLoaderAtFirstFrame(gate);
    // The current index and six predicted ones. The gate is shut, so none of the seven can have
    // finished.
    EXPECT_EQ(center->pool().remainTasks(), 7);
    gate.signal();
    // One decode may pass at once, the next is held at the gate. The second signal comes from
    // another thread 20 ms later, so that decode can end even while cleanAllLoadedFrames()
    // occupies this thread.
    std::thread opener([&] { usleep(20000); gate.signal(); });
    center->cleanAllLoadedFrames();
    opener.join();
    // A bound and not an exact number, since it depends on timing how far the workers got. At
    // least five of the seven tasks are gone.
    EXPECT_LE(center->pool().remainTasks(), 2);
    EXPECT_TRUE(loader->pendingFrameTimeStamps().empty());
    ASSERT_TRUE(drain());
    // The pool must be idle before the gate is taken away below, as a running decode could still
    // be using it.
    EXPECT_TRUE(center->pool().idle());
    // Nothing dropped stays pending: the index is asked for again and becomes ready.
    loader->gate = nullptr;
    center->setFrameIndex(0);
    EXPECT_TRUE(center->waitForCurrentFrame(5000));
    ASSERT_TRUE(drain());
}

TEST_F(CenterTest, WaitingForAFrameHasABoundAndSaysSo)
{
    Semaphore gate(0);
    FakeLoader* loader = gatedLoaderAtFirstFrame(gate);
    // Starts as true so that the false expected below can only come from the call.
    bool ready = true;
    const auto start = std::chrono::steady_clock::now();
    const std::string log = nqtest::captureLog([&] { ready = center->waitForCurrentFrame(50); });
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(ready);
    EXPECT_GE(waited, 0.05);
    // The lower bound is the 50 ms asked for; the upper one is loose to leave room for a slow
    // machine.
    EXPECT_LT(waited, 2.0);
    EXPECT_NE(log.find("Gave up waiting for the frames of index 0"), std::string::npos) << log;
    // One signal for each of the seven decodes. With fewer, a worker would stay at the gate and
    // drain() would time out. Giving up did not cancel anything, so the same index can be waited
    // for again.
    gate.signal(7);
    EXPECT_TRUE(center->waitForCurrentFrame(5000));
    ASSERT_TRUE(drain());
}

// Removal in the middle of the work must leave no task, queued callback or attached loader behind,
// because each of them could reach a loader that has been freed.
TEST_F(CenterTest, RemoveAllLoadersLeavesNoLoaderToCallBack)
{
    makeCenter(ByteSize::FromMegaBytes(1), 100);
    FakeLoader* a = add("a", file("a.mp4"));
    FakeLoader* b = add("b", file("b.mp4"));
    // Two loaders with seven decodes of 2 ms need 28 ms one after another, so the 5 ms pause below
    // ends while work is still going on.
    a->decodeMicroseconds = 2000;
    b->decodeMicroseconds = 2000;
    center->times = everyFrame({"a", "b"}, kFps);
    center->setFrameIndex(0);
    usleep(5000); // some results queued, one decode running, the rest waiting
    center->removeAllLoaders();
    // From here on the two pointers serve only as addresses to ask about; following them would
    // read freed memory.
    EXPECT_FALSE(FakeLoader::alive(a));
    EXPECT_FALSE(FakeLoader::alive(b));
    EXPECT_EQ(center->pool().remainTasks(), 0);
    for (const auto& worker : center->pool().workers()) {
        EXPECT_EQ(worker.second->queuedCallbacks(), 0u);
        EXPECT_EQ(worker.second->attachedLoaders(), 0u);
    }
    EXPECT_TRUE(center->pathTable().empty());
    EXPECT_TRUE(center->keyTable().empty());
    EXPECT_TRUE(center->currentFrameTable().empty());
    EXPECT_EQ(center->memoryInUse().getBytes(), 0);
    // Keeps flushing for some 20 ms to give a late result the chance to turn up before the counter
    // is read.
    for (int i = 0; i < 20; ++i) {
        center->pool().flushMessageCallback();
        usleep(1000);
    }
    EXPECT_EQ(FakeLoader::resultsAfterFree(), 0);

    // The centre works again for sources added afterwards.
    FakeLoader* again = add("a", resources.front());
    ASSERT_NE(again, nullptr);
    center->setFrameIndex(4);
    EXPECT_TRUE(center->waitForCurrentFrame(5000));
    EXPECT_NE(center->getDataFromManager("a", 0.4), nullptr);
    ASSERT_TRUE(drain());
}

TEST_F(CenterTest, LoaderListsAndReferences)
{
    makeCenter(ByteSize::FromMegaBytes(1), 100);
    FileResource* first = file("first.mp4");
    FileResource* second = file("second.mp4");
    FakeLoader* loader = add("k", first);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(center->getAVSourceRelatedLoader("k"), loader);

    // A frame never asked for is stored and reported as unexpected; a second one at its timestamp replaces
    // it and the memory counts only the new one.
    loader->putFrame(1000);
    EXPECT_EQ(center->memoryInUse().getBytes(), 100);
    auto* replacement = new CPUVideoSourceFrame(1, 1, 250, false, ColorFormatRGBA, 1000);
    replacement->loadContent(calloc(1, 250));
    EXPECT_FALSE(loader->addFrame(1000, replacement));
    // 250 and not 350: the 100 bytes of the replaced frame were taken off the total.
    EXPECT_EQ(center->memoryInUse().getBytes(), 250);
    EXPECT_EQ(loader->scanMemorySize().getBytes(), 250);

    // Fills the request list by hand, without setFrameIndex(). Queuing turns both entries into
    // pending ones, which hasFrame() reports only when asked to include them.
    loader->requestFrameTimeStamps() = {2000, 3000};
    loader->queueFrameRequests();
    EXPECT_FALSE(loader->hasFrame(2000, false));
    EXPECT_TRUE(loader->hasFrame(2000, true));
    // With an empty keep list no pending request is needed any more, so dequeuing takes out both
    // and returns their timestamps.
    loader->keepFrameTimeStamps().clear();
    EXPECT_EQ(loader->dequeueFramesUnneeded(), (std::list<long long>{2000, 3000}));
    EXPECT_TRUE(loader->pendingFrameTimeStamps().empty());

    // Exact timestamps only; unknown keys are logged.
    EXPECT_NE(center->getDataFromManager("k", 0.001), nullptr);
    // 0.001 s is the stored timestamp 1000; one microsecond more finds nothing, there is no
    // nearest match.
    EXPECT_EQ(center->getDataFromManager("k", 0.001001), nullptr);
    const std::string log = nqtest::captureLog([&] { EXPECT_EQ(center->getDataFromManager("nope", 0), nullptr); });
    EXPECT_NE(log.find("Not Find Key From Source"), std::string::npos);

    // The same key on the same file keeps loader and frames; moved to another file, the old frames stay.
    EXPECT_EQ(add("k", first), loader);
    EXPECT_EQ(loader->frames().size(), 1u);
    FakeLoader* other = add("k", second);
    ASSERT_NE(other, loader);
    EXPECT_EQ(loader->frames().size(), 1u);
    // Moving "k" took away the last reference of the old loader but neither its frame nor the
    // loader itself, unlike the explicit unload below.
    EXPECT_TRUE(loader->references().empty());
    // The last reference of a file unloads its frames.
    add("j", first);
    add("j2", first);
    // "j2" still refers to the file, so the frame stays until that key is unloaded too.
    center->unloadAVSourceRelatedLoader("j");
    EXPECT_EQ(loader->frames().size(), 1u);
    center->unloadAVSourceRelatedLoader("j2");
    EXPECT_TRUE(loader->frames().empty());
    EXPECT_EQ(center->memoryInUse().getBytes(), 0);
    // A key that was never added must be accepted without effect.
    center->unloadAVSourceRelatedLoader("never");

    // Only file sources of media kinds get loaders.
    EXPECT_EQ(center->addLoaderFromAVSource("s", AVSourceTypeSolid, first, false, 0), nullptr);
    EXPECT_EQ(center->addLoaderFromAVSource("n", AVSourceTypeFile, nullptr, false, 0), nullptr);
    FileResource* generic = FileResourceManager::shared()->createFileResource(writeFile("note.txt", "x"));
    // The manager decides on the type, so the refusal is checked only for a resource that exists
    // and is not a video.
    if (generic != nullptr && generic->fileType != AVFileTypeVideo) {
        EXPECT_EQ(center->addLoaderFromAVSource("g", AVSourceTypeFile, generic, false, 0), nullptr);
    }
    // Made without file(), hence not in the list that TearDown() releases.
    FileResourceManager::shared()->releaseFileResource(generic);
}

TEST(LoaderRotationTest, AnglesGiveRotationTypes)
{
    const std::vector<std::pair<double, int>> cases = {{0, 0}, {45.4, 0}, {45.5, 1}, {90, 1}, {135, 1}, {136, 2},
        {180, 2}, {225, 2}, {226, 3}, {-90, 3}, {270, 3}, {315, 3}, {316, 0}, {359.6, 0}, {450, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(AsyncPixelSourceLoader::RotationTypeForAngle(c.first), c.second) << c.first;
    }
}

// The suffix goes before the last dot of the last path component, or at the end if that has no
// dot. Dots in directories, as in "a.b", "." and "..", must not be taken for the start of an
// extension.
TEST(LoaderPathTest, ResolutionSuffixGoesOnTheFileNameOnly)
{
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"/m/clip.mp4", "_jx50", "/m/clip_jx50.mp4"},
        {"/m/a.b/clip", "_jx50", "/m/a.b/clip_jx50"},
        {"/m/clip", "_jx50", "/m/clip_jx50"},
        {"./clip.mp4", "_jx50", "./clip_jx50.mp4"},
        {"../x/c.mp4", "_jx75", "../x/c_jx75.mp4"},
        {"/m/a.b/c.d.mov", "_jx25", "/m/a.b/c.d_jx25.mov"},
        {"clip", "_jx25", "clip_jx25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AsyncLoaderCenter::AddResolutionSuffix(std::get<0>(c), std::get<1>(c)), std::get<2>(c));
    }
}

TEST(LoaderPathTest, VariantsAreChosenByRatioAndCachedUnderDistinctKeys)
{
    // The dot in the directory name is deliberate: a search for the extension in the whole path
    // would go wrong here.
    const std::string dir = workDir() + "/media.v2";
    ASSERT_TRUE(run("mkdir -p '" + dir + "'"));
    const std::string full = dir + "/clip.mp4";
    writeFile("media.v2/clip.mp4", "full");
    writeFile("media.v2/clip_jx50.mp4", "half");
    writeFile("media.v2/only_jx75.mp4", "three quarters");
    writeFile("media.v2/x_jx75.mp4", "x");

    float ratio = 0;
    std::string path = dir + "/only.mp4";
    // Both arguments are also results: on success they hold the ratio and path of the variant
    // found. On failure the path is left as it was.
    EXPECT_TRUE(AsyncLoaderCenter::FileExist(ratio, path));
    EXPECT_EQ(path, dir + "/only_jx75.mp4");
    EXPECT_FLOAT_EQ(ratio, 0.75f);
    path = dir + "/none.mp4";
    EXPECT_FALSE(AsyncLoaderCenter::FileExist(ratio, path));
    EXPECT_EQ(path, dir + "/none.mp4");
    // Half size is asked for but only the 75 % variant exists, and it is used in its place. The
    // next two calls have the full file to fall back on and a 50 % variant to pick.
    EXPECT_EQ(AsyncLoaderCenter::GetPathWithResolutionScale(dir + "/only.mp4", 0.5f), dir + "/only_jx75.mp4");
    EXPECT_EQ(AsyncLoaderCenter::GetPathWithResolutionScale(full, 0.9f), full);
    EXPECT_EQ(AsyncLoaderCenter::GetPathWithResolutionScale(full, 0.5f), dir + "/clip_jx50.mp4");

    TestCenter center(ByteSize::FromMegaBytes(1));
    center.ratio = 0.5f;
    // A changed ratio is followed by setFrameIndex() throughout this test before paths are looked
    // up with it.
    center.setFrameIndex(0);
    const std::string& half = center.pathWithResolution(full);
    EXPECT_EQ(half, dir + "/clip_jx50.mp4");
    // The same address, not just equal text, shows that the second lookup is answered from the
    // cache.
    EXPECT_EQ(&center.pathWithResolution(full), &half);
    EXPECT_NE(AsyncLoaderCenter::PathCacheKey(full, 0.5f).find("50"), std::string::npos);

    // "x.mp4" at 75 % and "x.mp47" at 5 % would both be "x.mp475" without a separator.
    EXPECT_NE(AsyncLoaderCenter::PathCacheKey(dir + "/x.mp4", 0.75f),
        AsyncLoaderCenter::PathCacheKey(dir + "/x.mp47", 0.05f));
    center.ratio = 0.75f;
    center.setFrameIndex(0);
    EXPECT_EQ(center.pathWithResolution(dir + "/x.mp4"), dir + "/x_jx75.mp4");
    center.ratio = 0.05f;
    center.setFrameIndex(0);
    // No 5 % variant exists, so the path comes back unchanged. Had the keys collided, the cached
    // "x_jx75.mp4" would be returned instead.
    EXPECT_EQ(center.pathWithResolution(dir + "/x.mp47"), dir + "/x.mp47");
}

TEST(LoaderPathTest, WorkersAndTheRenderThreadShareThePathCache)
{
    TestCenter center(ByteSize::FromMegaBytes(1));
    std::vector<std::thread> threads;
    // The threads only count, and the single check follows after the join. The counter is atomic
    // because four threads may raise it at once.
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&center, &mismatches, t] {
            for (int i = 0; i < 200; ++i) {
                // Seventeen paths for 200 rounds, shifted by the thread number, make the threads
                // insert and read the same entries at the same time. No such file exists, so each
                // path must come back as itself.
                const std::string path = "/no/such/" + std::to_string((i + t) % 17) + ".mp4";
                if (center.pathWithResolution(path) != path) {
                    ++mismatches;
                }
            }
        });
    }
    for (int i = 0; i < 50; ++i) {
        // Moves the index while the lookups run, so that changes on this thread overlap with the
        // use of the cache on the others.
        center.setFrameIndex(i);
    }
    for (auto& thread : threads) {
        // Needed before the function returns: the threads use the centre and the counter by
        // reference, and destroying a thread that is still joinable ends the program.
        thread.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
}
