#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/AudioLocks.h"

namespace NQVideoEngine {
namespace Audio {

// A named thread on POSIX threads. A thread is never cancelled: stopping signals it and waits, and the
// object outlives its run(). A subclass must stop the thread in its own destructor (run() is its code).
class Thread {
public:
    explicit Thread(const std::string& name, size_t stackSize = 0);
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    virtual void run() = 0;

    void startThread();
    // A running thread gets the priority, otherwise it is stored (-1 means 9) and the thread started.
    void startThread(int priority);
    // Asks the thread to exit and, unless timeoutMs is 0, waits (timeoutMs < 0: without limit). False when it
    // still runs after the timeout; it is then left running (still asked to exit), never cancelled.
    bool stopThread(int timeoutMs);
    // Waits, checking every 2 ms, until the thread has ended; false on timeout.
    bool waitForThreadToExit(int timeoutMs) const;

    void signalThreadShouldExit();
    bool threadShouldExit() const { return mShouldExit.load() != 0; }
    void notify() const { mDefaultEvent.signal(); }
    bool wait(int ms) const { return mDefaultEvent.wait(ms); }
    bool isThreadRunning() const { return mRunning.load(); }
    pthread_t getThreadId() const { return mThreadId.load(); }
    void setAffinityMask(uint32_t mask) { mAffinityMask = mask; }
    // -1 means 9. From the thread itself it is applied at once; false when re-prioritising fails.
    bool setPriority(int priority);
    int getPriority() const { return mPriority; }
    // The object deletes itself when run() returns; it must then be created with new and never deleted.
    void setDeleteOnThreadEnd(bool deleteOnEnd) { mDeleteOnThreadEnd = deleteOnEnd; }
    const std::string& getThreadName() const { return mThreadName; }

    static Thread* getCurrentThread();
    static bool currentThreadShouldExit();
    static pthread_t getCurrentThreadId() { return pthread_self(); }
    static void sleep(int ms);
    static void yield();
    static bool setCurrentThreadPriority(int priority);
    static void setCurrentThreadName(const std::string& name);
    static void setCurrentThreadAffinityMask(uint32_t) { }

    // Scheduling for a priority 0..10 (clamped): normal time-sharing for 0 or less, round-robin above,
    // with the policy's priority range spread over 0..10.
    static void schedulingFor(int priority, int& policy, int& schedPriority);
    // Off: every priority keeps the normal time-sharing policy (for test runs with real-time rights).
    static void setRealtimeSchedulingAllowed(bool allowed);
    static bool setThreadPriority(pthread_t handle, int priority);

private:
    static void* entry(void* self);
    void launch();
    void reap();

    std::string mThreadName;
    std::atomic<bool> mRunning{false};
    std::atomic<pthread_t> mThreadId{0};
    pthread_t mHandle{};
    bool mJoinable = false;
    CriticalSection mStartStopLock;
    WaitableEvent mStartSuspensionEvent;
    WaitableEvent mDefaultEvent;
    int mPriority = 5;
    size_t mThreadStackSize;
    uint32_t mAffinityMask = 0;
    bool mDeleteOnThreadEnd = false;
    std::atomic<int> mShouldExit{0};
};

// A client served by a TimeSliceThread.
class TimeSliceClient {
public:
    virtual ~TimeSliceClient() = default;
    // Milliseconds to wait before the next call, or a negative value to be removed from the thread.
    virtual int useTimeSlice() = 0;

private:
    friend class TimeSliceThread;
    int64_t mNextCallTime = 0;
};

// One thread calling many clients in turn, each when its next call time has come.
class TimeSliceThread : public Thread {
public:
    explicit TimeSliceThread(const std::string& name);
    // Stops the thread (2 s), then waits for it without limit if it has not ended.
    ~TimeSliceThread() override;

    void addTimeSliceClient(TimeSliceClient* client, int msBeforeStarting = 0);
    // Returns after a call of that client in progress has finished.
    void removeTimeSliceClient(TimeSliceClient* client);
    void removeAllClients();
    void moveToFrontOfQueue(TimeSliceClient* client);
    int getNumClients() const;
    TimeSliceClient* getClient(int index) const;
    bool contains(const TimeSliceClient* client) const;

    void run() override;

    // Milliseconds of a monotonic clock, the time base of the clients' next call times.
    static int64_t nowMs();

private:
    TimeSliceClient* nextClient(int index) const;

    CriticalSection mCallbackLock;
    CriticalSection mListLock;
    std::vector<TimeSliceClient*> mClients;
    TimeSliceClient* mClientBeingCalled = nullptr;
};

} // namespace Audio
} // namespace NQVideoEngine
