/*
 * Provides the blocking primitives for audio threads: a mutex, a spin lock and an event. The locks
 * need each successful enter or tryEnter paired with an exit, which ScopedLockOf does by scope.
 * The event keeps its flag under a mutex while threads sleep on a condition variable.
 */
#include "audio/AudioLocks.h"

#include <sched.h>

#include <chrono>

namespace NQVideoEngine {
namespace Audio {

CriticalSection::CriticalSection()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init(&mMutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

CriticalSection::~CriticalSection()
{
    pthread_mutex_destroy(&mMutex);
}

void CriticalSection::enter() const
{
    pthread_mutex_lock(&mMutex);
}

bool CriticalSection::tryEnter() const
{
    return pthread_mutex_trylock(&mMutex) == 0;
}

void CriticalSection::exit() const
{
    pthread_mutex_unlock(&mMutex);
}

// Not recursive: a thread that enters again while holding it spins forever. Acquire pairs with the
// release in exit.
bool SpinLock::tryEnter() const
{
    int expected = 0;
    return mLock.compare_exchange_strong(expected, 1, std::memory_order_acquire);
}

void SpinLock::enter() const
{
    for (int i = 0; i < 20; ++i) {
        if (tryEnter()) {
            return;
        }
    }
    while (!tryEnter()) {
        sched_yield();
    }
}

bool WaitableEvent::wait(int ms) const
{
    std::unique_lock<std::mutex> lock(mMutex);
    const auto triggered = [this] { return mTriggered.load(); };
    if (!triggered()) {
        if (ms < 0) {
            mCondition.wait(lock, triggered);
        } else if (!mCondition.wait_for(lock, std::chrono::milliseconds(ms), triggered)) {
            return false;
        }
    }
    if (!mManualReset) {
        mTriggered.store(false);
    }
    return true;
}

// Setting the flag under the mutex prevents a lost wake-up. All waiters wake, but an automatic
// event lets only the first through.
void WaitableEvent::signal() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    mTriggered.store(true);
    mCondition.notify_all();
}

} // namespace Audio
} // namespace NQVideoEngine
