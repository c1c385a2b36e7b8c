#pragma once

#include <pthread.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "core/Semaphore.h"

namespace NQVideoEngine {
namespace Core {

// A background thread running queued tasks one at a time, oldest first, and synchronous calls placed by other
// threads. The thread is not named.
class RenderThread {
public:
    // Starts the thread; throws std::system_error ("thread constructor failed") when it cannot be started.
    explicit RenderThread(std::string name);
    // Stops and joins the thread; at most one more queued task runs.
    virtual ~RenderThread();
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

    // Runs fn on the thread and returns once it has run; on the thread itself it runs at once.
    void sync(const std::function<void()>& fn);
    // Queues fn; a removable task is dropped by clearAsyncQueue.
    void async(const std::function<void()>& fn, bool removable);
    bool hasTask();
    bool hasAsyncTasks();
    // Drops the queued removable tasks; with waitRunning a running task finishes first. Returns how many.
    size_t clearAsyncQueue(bool waitRunning);
    // Drops every queued task after a running one has finished (a placed synchronous call still runs).
    // Returns how many were dropped.
    size_t clearAllTask();
    // After the thread has started.
    pthread_t getThreadID();
    void threadJoin();

private:
    struct StartRecord {
        std::atomic<bool> started{false};
        pthread_t threadId{};
        Semaphore startEvent{0};
        RenderThread* owner = nullptr;
    };
    using Task = std::pair<std::function<void()>, bool>;

    void run();
    void waitStarted();
    bool onThread() const;

    std::unique_ptr<StartRecord> mStart;
    std::unique_ptr<std::thread> mThread;
    Semaphore mSyncDone{0};
    Semaphore mSyncGate{1};
    Semaphore mSyncOrder{1};
    Semaphore mQueueLock{1};
    Semaphore mRunLock{1};
    Semaphore mWake{0};
    std::function<void()> mSyncSlot; // written by a caller holding the sync gate, emptied by the thread
    std::deque<Task> mTasks;
    std::atomic<bool> mStop{false};
};

// The calling thread's id.
pthread_t RenderThreadGetThreadID();

} // namespace Core
} // namespace NQVideoEngine
