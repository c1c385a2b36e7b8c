#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace NQVideoEngine {
namespace Audio {

// A recursive mutex with priority inheritance.
class CriticalSection {
public:
    CriticalSection();
    virtual ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void enter() const;
    bool tryEnter() const;
    void exit() const;

private:
    mutable pthread_mutex_t mMutex;
};

// A lock for very short sections: 20 tries by compare-and-swap, then tries with a yield in between.
class SpinLock {
public:
    void enter() const;
    bool tryEnter() const;
    void exit() const { mLock.store(0, std::memory_order_release); }

private:
    mutable std::atomic<int> mLock{0};
};

// Holds a lock (CriticalSection or SpinLock) for one scope.
template <typename Lock> class ScopedLockOf {
public:
    explicit ScopedLockOf(const Lock& lock)
        : mLock(lock)
    {
        mLock.enter();
    }
    ~ScopedLockOf() { mLock.exit(); }
    ScopedLockOf(const ScopedLockOf&) = delete;
    ScopedLockOf& operator=(const ScopedLockOf&) = delete;

private:
    const Lock& mLock;
};
using ScopedLock = ScopedLockOf<CriticalSection>;
using ScopedSpinLock = ScopedLockOf<SpinLock>;

// An event a thread can wait for; an automatic event is cleared by the wait it ends.
class WaitableEvent {
public:
    explicit WaitableEvent(bool manualReset = false)
        : mManualReset(manualReset)
    {
    }
    WaitableEvent(const WaitableEvent&) = delete;
    WaitableEvent& operator=(const WaitableEvent&) = delete;

    // True when signalled; ms < 0 waits without limit, otherwise false after ms milliseconds.
    bool wait(int ms = -1) const;
    void signal() const;
    void reset() const { mTriggered.store(false); }

private:
    const bool mManualReset;
    mutable std::mutex mMutex;
    mutable std::condition_variable mCondition;
    mutable std::atomic<bool> mTriggered{false};
};

} // namespace Audio
} // namespace NQVideoEngine
