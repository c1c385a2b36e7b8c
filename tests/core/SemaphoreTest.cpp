/*
 * Checks a counting semaphore as a lock and as an event, with real threads that block in wait
 * until another thread calls signal. Progress that must happen is joined or polled for; progress
 * that must not happen gets a short sleep to show itself. A thread that is slow during that sleep
 * can hide an error but cannot raise a false one.
 */
#include "core/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using NQVideoEngine::Core::Semaphore;

namespace {
// Waits up to a generous bound for a condition another thread sets.
template <class Fn>
bool eventually(Fn fn)
{
    // 2000 sleeps of at least 1 ms each: the wait gives up after two seconds or more.
    for (int i = 0; i < 2000; ++i) {
        if (fn()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look, for a condition met during the final sleep.
    return fn();
}
} // namespace

TEST(SemaphoreTest, CountOneIsALock)
{
    Semaphore lock(1);
    lock.wait();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        lock.wait();
        entered = true;
        lock.signal(1);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered);
    lock.signal(1);
    other.join();
    EXPECT_TRUE(entered);
}

TEST(SemaphoreTest, CountZeroIsAnEventAndSignalNLetsNThrough)
{
    Semaphore event(0);
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&] {
            event.wait();
            ++passed;
        });
    }
    event.signal(0);
    event.signal(-1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(passed, 0);
    event.signal(3);
    EXPECT_TRUE(eventually([&] { return passed == 3; }));
    // A fourth waiter let through by mistake would show up in this pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(passed, 3);
    event.signal(1);
    for (auto& t : waiters) {
        t.join();
    }
    EXPECT_EQ(passed, 4);
}

TEST(SemaphoreTest, MutualExclusionUnderContentionAndHugeInitialCount)
{
    Semaphore lock(1);
    // Not atomic: increments lost through overlapping holders would leave the total below 40000.
    long long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                lock.wait();
                ++counter;
                lock.signal(1);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(counter, 40000);

    // Counts beyond what POSIX allows are clamped, never an invalid semaphore.
    Semaphore huge(0xFFFFFFFFFFull);
    huge.wait();
    huge.wait();
    EXPECT_NE(huge.getValue(), lock.getValue());
}
