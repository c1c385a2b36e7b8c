#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "media/FFEncodeQueue.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr size_t kBytes = 64;

// What an encoder saw: the frames in call order, whether each one's pixels were its own, the buffers and the
// threads it ran on.
struct Seen {
    std::mutex lock;
    std::vector<long long> frames;
    std::set<const unsigned char*> buffers;
    std::set<std::thread::id> threads;
    bool intact = true;

    bool note(const unsigned char* pixels, long long n)
    {
        std::lock_guard<std::mutex> guard(lock);
        frames.push_back(n);
        buffers.insert(pixels);
        threads.insert(std::this_thread::get_id());
        for (size_t i = 0; i < kBytes; ++i) {
            intact = intact && pixels[i] == static_cast<unsigned char>(n + i);
        }
        return true;
    }
};

// Fills a slot's buffer with the pattern of frame n.
void fill(FFEncodeQueue& queue, int slot, long long n)
{
    unsigned char* buffer = queue.buffer(slot);
    ASSERT_NE(buffer, nullptr);
    for (size_t i = 0; i < kBytes; ++i) {
        buffer[i] = static_cast<unsigned char>(n + i);
    }
}

// A gate the encoder waits at until the test opens it.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    void wait()
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [this] { return open; });
    }
    void release()
    {
        std::lock_guard<std::mutex> guard(lock);
        open = true;
        changed.notify_all();
    }
};

} // namespace

// Frames reach the encoder in push order with their own pixels, through the queue's few buffers, on a thread
// of the queue's own; in serial mode on the caller's thread, each one as it is pushed.
TEST(EncodeQueue, FramesArriveInOrderThroughReusedBuffersOnTheQueuesThreadOrInline)
{
    for (bool serial : {false, true}) {
        SCOPED_TRACE(serial ? "serial" : "threaded");
        FFEncodeQueue::setSerial(serial);
        Seen seen;
        {
            FFEncodeQueue queue(3, kBytes, [&](const unsigned char* p, long long n) { return seen.note(p, n); });
            for (long long n = 0; n < 200; ++n) {
                const int slot = queue.take();
                ASSERT_GE(slot, 0);
                fill(queue, slot, n);
                queue.push(slot, queue.buffer(slot), n);
                if (serial) {
                    std::lock_guard<std::mutex> guard(seen.lock);
                    ASSERT_EQ(seen.frames.size(), static_cast<size_t>(n + 1)) << "encoded as it was pushed";
                }
            }
            EXPECT_TRUE(queue.finish());
            EXPECT_EQ(queue.take(), -1) << "a finished queue takes no frame";
        }
        ASSERT_EQ(seen.frames.size(), 200u);
        for (long long n = 0; n < 200; ++n) {
            EXPECT_EQ(seen.frames[static_cast<size_t>(n)], n);
        }
        EXPECT_TRUE(seen.intact) << "a buffer was refilled before its frame was encoded";
        EXPECT_LE(seen.buffers.size(), serial ? 1u : 3u);
        ASSERT_EQ(seen.threads.size(), 1u);
        EXPECT_EQ(*seen.threads.begin() == std::this_thread::get_id(), serial);
    }
    FFEncodeQueue::setSerial(false);
}

// While the encoder holds a frame, the caller can take only the slots left: the queue never holds more frames
// than slots, and a slot becomes free only once its frame is encoded.
TEST(EncodeQueue, CallerWaitsWhileEverySlotHoldsAFrame)
{
    FFEncodeQueue::setSerial(false);
    Gate gate;
    std::atomic<int> encoded{0};
    FFEncodeQueue queue(3, kBytes, [&](const unsigned char*, long long) {
        gate.wait();
        ++encoded;
        return true;
    });
    std::vector<int> slots;
    for (int n = 0; n < 3; ++n) {
        const int slot = queue.take();
        ASSERT_GE(slot, 0);
        slots.push_back(slot);
        queue.push(slot, queue.buffer(slot), n);
    }
    EXPECT_EQ(std::set<int>(slots.begin(), slots.end()).size(), 3u);
    for (int slot : slots) {
        EXPECT_FALSE(queue.isFree(slot)) << "queued or being encoded";
    }
    // The fourth take returns only after a frame was encoded.
    int fourth = -1;
    int encodedBefore = -1;
    std::thread taker([&] {
        fourth = queue.take();
        encodedBefore = encoded.load();
    });
    gate.release();
    taker.join();
    EXPECT_GE(fourth, 0);
    EXPECT_GE(encodedBefore, 1);
    queue.giveBack(fourth);
    EXPECT_TRUE(queue.finish());
    EXPECT_EQ(encoded.load(), 3);
}

// A failed encode (false or an exception) stops the queue: nothing after it is encoded, take() gives -1 and
// finish() says so. abandon() drops what is still queued. Neither leaves the queue's thread running.
TEST(EncodeQueue, FailureAndAbandonStopTheQueue)
{
    struct Case {
        const char* what;
        bool serial;
        bool throws;
    };
    const Case cases[] = {{"threaded, false", false, false}, {"threaded, throws", false, true},
        {"serial, false", true, false}, {"serial, throws", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FFEncodeQueue::setSerial(c.serial);
        std::vector<long long> frames;
        FFEncodeQueue queue(2, kBytes, [&](const unsigned char*, long long n) {
            frames.push_back(n);
            if (n == 5) {
                if (c.throws) {
                    throw std::runtime_error("refused");
                }
                return false;
            }
            return true;
        });
        long long pushed = 0;
        for (long long n = 0; n < 100; ++n) {
            const int slot = queue.take();
            if (slot < 0) {
                break;
            }
            queue.push(slot, queue.buffer(slot), n);
            ++pushed;
        }
        EXPECT_FALSE(queue.finish());
        EXPECT_TRUE(queue.failed());
        EXPECT_EQ(frames.back(), 5) << "nothing encoded after the failure";
        EXPECT_LE(pushed, 5 + 1 + 2) << "the caller was stopped within a queue's length";
    }
    FFEncodeQueue::setSerial(false);

    Gate gate;
    std::atomic<int> encoded{0};
    FFEncodeQueue queue(4, kBytes, [&](const unsigned char*, long long) {
        gate.wait();
        ++encoded;
        return true;
    });
    for (int n = 0; n < 4; ++n) {
        const int slot = queue.take();
        ASSERT_GE(slot, 0);
        queue.push(slot, queue.buffer(slot), n);
    }
    std::thread abandoning([&] { queue.abandon(); });
    // Every slot is taken: this take returns once the queue is being abandoned.
    EXPECT_EQ(queue.take(), -1);
    gate.release();
    abandoning.join();
    EXPECT_LE(encoded.load(), 1) << "only the frame being encoded when abandoned";
    EXPECT_EQ(queue.take(), -1);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_TRUE(queue.isFree(slot)) << "every buffer may be released";
    }
}
