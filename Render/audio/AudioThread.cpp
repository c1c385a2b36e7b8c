/*
 * Runs subclass code on POSIX threads and, on top of that, a scheduler that serves many clients
 * from one thread. Starting creates the pthread, which waits in entry until its priority has been
 * applied and the start event is signalled; then run() begins. Stopping is cooperative: a flag and
 * an event ask run() to return, and mRunning going false tells waiters that it has. Nested calls
 * take mStartStopLock again, so it must be recursive. In the scheduler one lock guards the client
 * list and another is held during a client's call.
 */
#include "audio/AudioThread.h"

#include <cxxabi.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>

#include "core/corelog.h"

namespace NQVideoEngine {
namespace Audio {

namespace {

// Set by entry; stays null on threads that this class did not start.
thread_local Thread* tCurrentThread = nullptr;
std::atomic<bool> gRealtimeAllowed{true};

} // namespace

Thread::Thread(const std::string& name, size_t stackSize)
    : mThreadName(name)
    , mThreadStackSize(stackSize)
{
}

Thread::~Thread()
{
    if (isThreadRunning()) {
        // A subclass should have stopped it: its run() may still be using the subclass's members.
        JXLogError("audio thread \"%s\" destroyed while running; waiting for it to end", mThreadName.c_str());
        signalThreadShouldExit();
        waitForThreadToExit(-1);
    }
    reap();
}

void Thread::launch()
{
    // Joins an earlier run that has finished, before its handle is overwritten below.
    reap();
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (mThreadStackSize > 0) {
        pthread_attr_setstacksize(&attributes, mThreadStackSize);
    }
    // Set before the thread exists: set afterwards, it could overwrite the false stored by a
    // thread that had already ended.
    mRunning.store(true);
    pthread_t handle;
    if (pthread_create(&handle, &attributes, &Thread::entry, this) != 0) {
        mRunning.store(false);
        pthread_attr_destroy(&attributes);
        JXLogError("could not start audio thread \"%s\"", mThreadName.c_str());
        return;
    }
    pthread_attr_destroy(&attributes);
    mThreadId.store(handle);
    // A self-deleting object has nobody left to join its thread, so the thread is detached and
    // releases its own resources.
    if (mDeleteOnThreadEnd) {
        pthread_detach(handle);
    } else {
        mHandle = handle;
        mJoinable = true;
    }
}

// Joins a finished thread to release its resources. It does nothing while the thread runs, after
// an earlier join, or on the thread itself, which cannot join itself.
void Thread::reap()
{
    ScopedLock lock(mStartStopLock);
    if (mJoinable && !mRunning.load() && !pthread_equal(mHandle, pthread_self())) {
        pthread_join(mHandle, nullptr);
        mJoinable = false;
    }
}

void* Thread::entry(void* self)
{
    auto* thread = static_cast<Thread*>(self);
    tCurrentThread = thread;
    if (!thread->mThreadName.empty()) {
        setCurrentThreadName(thread->mThreadName);
    }
    // Holds the new thread back until launch has stored its handle and startThread has set the
    // priority. Without the signal within 10 seconds run() is skipped and the thread ends.
    if (thread->mStartSuspensionEvent.wait(10000)) {
        if (thread->mAffinityMask != 0) {
            setCurrentThreadAffinityMask(thread->mAffinityMask);
        }
        try {
            thread->run();
        } catch (abi::__forced_unwind&) {
            throw;
        } catch (...) {
            JXLogError("audio thread \"%s\" ended by an exception", thread->mThreadName.c_str());
        }
    }
    tCurrentThread = nullptr;
    thread->mThreadId.store(0);
    if (thread->mDeleteOnThreadEnd) {
        thread->mRunning.store(false);
        delete thread;
        return nullptr;
    }
    // The last touch of the object: a waiter may destroy it from here on.
    thread->mRunning.store(false);
    return nullptr;
}

void Thread::startThread()
{
    ScopedLock lock(mStartStopLock);
    // Cleared even when the thread still runs, which withdraws a pending request to exit. The
    // overload with a priority returns earlier for a running thread and leaves the request in
    // place.
    mShouldExit.store(0);
    if (!isThreadRunning()) {
        launch();
        if (isThreadRunning()) {
            // The result is ignored: if the system refuses the priority, the thread still runs
            // with its current scheduling.
            setThreadPriority(mThreadId.load(), mPriority);
            mStartSuspensionEvent.signal();
        }
    }
}

void Thread::startThread(int priority)
{
    ScopedLock lock(mStartStopLock);
    if (isThreadRunning()) {
        setPriority(priority);
        return;
    }
    mPriority = priority == -1 ? 9 : priority;
    startThread();
}

void Thread::signalThreadShouldExit()
{
    mShouldExit.store(1);
    // Wakes a run() that is blocked in wait(), so it can check the flag without sitting out its
    // timeout.
    mDefaultEvent.signal();
}

bool Thread::stopThread(int timeoutMs)
{
    ScopedLock lock(mStartStopLock);
    if (!isThreadRunning()) {
        reap();
        return true;
    }
    signalThreadShouldExit();
    // A thread stopping itself would wait forever for its own end, so it only gets the request.
    // True here does not mean that the thread has ended.
    if (timeoutMs == 0 || tCurrentThread == this) {
        return true;
    }
    if (!waitForThreadToExit(timeoutMs)) {
        JXLogError("audio thread \"%s\" did not stop within %d ms", mThreadName.c_str(), timeoutMs);
        return false;
    }
    reap();
    return true;
}

bool Thread::waitForThreadToExit(int timeoutMs) const
{
    const auto start = std::chrono::steady_clock::now();
    while (isThreadRunning()) {
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs)) {
            return false;
        }
        sleep(2);
    }
    return true;
}

bool Thread::setPriority(int priority)
{
    if (priority == -1) {
        priority = 9;
    }
    // Takes no lock, because stopThread holds mStartStopLock while it waits for this very thread.
    // The priority is stored here even if applying it fails, whereas the path below stores it only
    // on success.
    if (tCurrentThread == this) {
        mPriority = priority;
        return setCurrentThreadPriority(priority);
    }
    ScopedLock lock(mStartStopLock);
    if (isThreadRunning() && !setThreadPriority(mThreadId.load(), priority)) {
        return false;
    }
    mPriority = priority;
    return true;
}

Thread* Thread::getCurrentThread()
{
    return tCurrentThread;
}

bool Thread::currentThreadShouldExit()
{
    const Thread* thread = getCurrentThread();
    return thread != nullptr && thread->threadShouldExit();
}

void Thread::sleep(int ms)
{
    if (ms <= 0) {
        return;
    }
    struct timespec time;
    // Splits the time as timespec requires, with nanoseconds below one second: 2500 ms becomes 2 s
    // and 500000000 ns.
    time.tv_sec = ms / 1000;
    time.tv_nsec = (ms % 1000) * 1000000L;
    nanosleep(&time, nullptr);
}

void Thread::yield()
{
    sched_yield();
}

bool Thread::setCurrentThreadPriority(int priority)
{
    return setThreadPriority(pthread_self(), priority);
}

void Thread::setCurrentThreadName(const std::string& name)
{
    // The kernel keeps at most 15 characters.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

void Thread::schedulingFor(int priority, int& policy, int& schedPriority)
{
    policy = priority <= 0 || !gRealtimeAllowed.load() ? SCHED_OTHER : SCHED_RR;
    const int low = sched_get_priority_min(policy);
    const int high = sched_get_priority_max(policy);
    // On Linux round-robin priorities span 1 to 99, so 5 gives 1 + 98 * 5 / 10 = 50 and 9 gives
    // 89. Time-sharing has only 0.
    schedPriority = low + (high - low) * std::clamp(priority, 0, 10) / 10;
}

void Thread::setRealtimeSchedulingAllowed(bool allowed)
{
    // Affects priorities applied from now on; threads already scheduled keep their policy.
    gRealtimeAllowed.store(allowed);
}

bool Thread::setThreadPriority(pthread_t handle, int priority)
{
    struct sched_param parameters;
    int currentPolicy = 0;
    if (pthread_getschedparam(handle, &currentPolicy, &parameters) != 0) {
        return false;
    }
    int policy = SCHED_OTHER;
    schedulingFor(priority, policy, parameters.sched_priority);
    return pthread_setschedparam(handle, policy, &parameters) == 0;
}

TimeSliceThread::TimeSliceThread(const std::string& name)
    : Thread(name, 0)
{
}

// Must stop the thread here, because run() uses the list and locks that are destroyed before the
// base destructor runs.
TimeSliceThread::~TimeSliceThread()
{
    if (!stopThread(2000)) {
        waitForThreadToExit(-1);
    }
}

int64_t TimeSliceThread::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Adding a client already in the list only reschedules it. The list keeps the bare pointer and
// never deletes it, so a client must be removed before it is destroyed.
void TimeSliceThread::addTimeSliceClient(TimeSliceClient* client, int msBeforeStarting)
{
    if (client == nullptr) {
        return;
    }
    {
        ScopedLock lock(mListLock);
        client->mNextCallTime = nowMs() + msBeforeStarting;
        if (std::find(mClients.begin(), mClients.end(), client) == mClients.end()) {
            mClients.push_back(client);
        }
    }
    // Wakes run(), which may be waiting for a later due time.
    notify();
}

void TimeSliceThread::removeTimeSliceClient(TimeSliceClient* client)
{
    mListLock.enter();
    if (mClientBeingCalled == client) {
        // Lock order: the callback lock before the list lock.
        mListLock.exit();
        // The thread holds this lock throughout a client's call, so acquiring it from another
        // thread means that the call has returned.
        ScopedLock callback(mCallbackLock);
        ScopedLock list(mListLock);
        mClients.erase(std::remove(mClients.begin(), mClients.end(), client), mClients.end());
        return;
    }
    mClients.erase(std::remove(mClients.begin(), mClients.end(), client), mClients.end());
    mListLock.exit();
}

void TimeSliceThread::removeAllClients()
{
    for (;;) {
        // The list lock is released between rounds, so clients added meanwhile are removed too,
        // and each removal waits for a call in progress.
        TimeSliceClient* client = getClient(0);
        if (client == nullptr) {
            return;
        }
        removeTimeSliceClient(client);
    }
}

void TimeSliceThread::moveToFrontOfQueue(TimeSliceClient* client)
{
    bool found = false;
    {
        ScopedLock lock(mListLock);
        if (std::find(mClients.begin(), mClients.end(), client) != mClients.end()) {
            client->mNextCallTime = nowMs();
            found = true;
        }
    }
    if (found) {
        notify();
    }
}

int TimeSliceThread::getNumClients() const
{
    ScopedLock lock(mListLock);
    return static_cast<int>(mClients.size());
}

TimeSliceClient* TimeSliceThread::getClient(int index) const
{
    ScopedLock lock(mListLock);
    return index >= 0 && index < static_cast<int>(mClients.size()) ? mClients[static_cast<size_t>(index)] : nullptr;
}

bool TimeSliceThread::contains(const TimeSliceClient* client) const
{
    ScopedLock lock(mListLock);
    return std::find(mClients.begin(), mClients.end(), client) != mClients.end();
}

// Needs mListLock held by the caller. The scan starts at index and only an earlier time replaces
// the best, so ties go to the first one scanned: with three equal times and index 2 the order is
// 2, 0, 1 and client 2 wins. An empty list gives null.
TimeSliceClient* TimeSliceThread::nextClient(int index) const
{
    TimeSliceClient* best = nullptr;
    const size_t count = mClients.size();
    for (size_t i = 0; i < count; ++i) {
        TimeSliceClient* client = mClients[(static_cast<size_t>(index) + i) % count];
        if (best == nullptr || client->mNextCallTime < best->mNextCallTime) {
            best = client;
        }
    }
    return best;
}

void TimeSliceThread::run()
{
    int index = 0;
    while (!threadShouldExit()) {
        TimeSliceClient* next = nullptr;
        int64_t dueTime = 0;
        {
            ScopedLock lock(mListLock);
            if (!mClients.empty()) {
                // Moving the start on each round lets clients with equal times take turns.
                index = (index + 1) % static_cast<int>(mClients.size());
                next = nextClient(index);
                dueTime = next->mNextCallTime;
            }
        }
        if (next == nullptr) {
            wait(500);
            continue;
        }
        const int64_t now = nowMs();
        if (dueTime > now) {
            // Sleeps until the client is due, at most 500 ms at a time; a notify ends the wait
            // early and the choice is made afresh.
            wait(static_cast<int>(std::min<int64_t>(dueTime - now, 500)));
            continue;
        }
        {
            ScopedLock callback(mCallbackLock);
            {
                ScopedLock lock(mListLock);
                // Chosen again because the list may have changed since its lock was released.
                // Setting the pointer under the list lock lets removeTimeSliceClient see which
                // call is in progress.
                mClientBeingCalled = mClients.empty() ? nullptr : nextClient(index);
            }
            if (mClientBeingCalled != nullptr) {
                // Called without the list lock, so other threads can add or look up clients during
                // a long call.
                const int ms = mClientBeingCalled->useTimeSlice();
                ScopedLock lock(mListLock);
                if (ms < 0) {
                    mClients.erase(std::remove(mClients.begin(), mClients.end(), mClientBeingCalled), mClients.end());
                } else {
                    mClientBeingCalled->mNextCallTime = nowMs() + ms;
                }
                mClientBeingCalled = nullptr;
            }
        }
        // Pauses briefly once per pass over the list, so clients that return 0 do not keep the
        // thread spinning. With a single client the index is always 0 and the pause follows each
        // call.
        if (index == 0) {
            wait(1);
        }
    }
}

} // namespace Audio
} // namespace NQVideoEngine
