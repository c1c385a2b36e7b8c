/*
 * Runs work on one background thread that sleeps on a wake semaphore, signalled once for each
 * queued task or synchronous call. A wake handles at most one item, and a synchronous call goes
 * before the queue. The queue lock guards the queue and the slot, and the run lock is held while a
 * queued task runs. Code needing several of them takes the sync gate first, then the queue lock,
 * then the run lock; another order could deadlock.
 */
#include "media/async/RenderThread.h"

#include <system_error>

namespace NQVideoEngine {
namespace Core {

RenderThread::RenderThread(std::string)
    : mStart(new StartRecord)
{
    mStart->owner = this;
    try {
        mThread.reset(new std::thread([this] { run(); }));
    } catch (const std::system_error& error) {
        throw std::system_error(error.code(), "thread constructor failed");
    }
}

RenderThread::~RenderThread()
{
    mStop.store(true);
    // Signalled after the flag is set, so that a sleeping thread wakes up and sees the stop.
    mWake.signal();
    threadJoin();
    mTasks.clear();
    mSyncSlot = nullptr;
}

void RenderThread::run()
{
    // Written before the flag, so that a caller who sees the thread started can read the id.
    mStart->threadId = pthread_self();
    mStart->started.store(true);
    mStart->startEvent.signal();
    while (!mStop.load()) {
        mWake.wait();
        if (mStop.load()) {
            break;
        }
        mQueueLock.wait();
        if (mSyncSlot) {
            std::function<void()> call = std::move(mSyncSlot);
            mSyncSlot = nullptr;
            // Released before the call runs, so that the call can queue tasks itself. The gate
            // opens only after the call has finished.
            mQueueLock.signal();
            call();
            mSyncDone.signal();
            mSyncGate.signal();
            continue;
        }
        // A wake can find nothing to do: clearing the queue leaves the signals of the dropped
        // tasks behind.
        if (mTasks.empty()) {
            mQueueLock.signal();
            continue;
        }
        Task task = std::move(mTasks.front());
        mTasks.pop_front();
        // Taken before the queue lock is let go, so that a caller clearing the queue either finds the task
        // queued or waits until it has run.
        mRunLock.wait();
        mQueueLock.signal();
        task.first();
        // Destroys the captures while the run lock is still held, so they are gone before a
        // waiting clear call goes on.
        task.first = nullptr;
        mRunLock.signal();
    }
}

void RenderThread::waitStarted()
{
    if (mStart->started.load()) {
        return;
    }
    // The start event is signalled once; every waiter passes it on.
    mStart->startEvent.wait();
    mStart->startEvent.signal();
}

bool RenderThread::onThread() const
{
    return mThread && std::this_thread::get_id() == mThread->get_id();
}

void RenderThread::sync(const std::function<void()>& fn)
{
    // Waiting here would block the very thread that has to run fn.
    if (onThread()) {
        fn();
        return;
    }
    waitStarted();
    // Held until the call is done. The thread reopens the gate itself, so without this a second
    // caller could consume the first one's done signal.
    mSyncOrder.wait();
    mSyncGate.wait();
    mQueueLock.wait();
    // An empty function would look like a free slot, so fn must have a target.
    mSyncSlot = fn;
    mQueueLock.signal();
    mWake.signal();
    mSyncDone.wait();
    mSyncOrder.signal();
}

void RenderThread::async(const std::function<void()>& fn, bool removable)
{
    mQueueLock.wait();
    mTasks.emplace_back(fn, removable);
    mQueueLock.signal();
    mWake.signal();
}

bool RenderThread::hasTask()
{
    mQueueLock.wait();
    const bool any = !mTasks.empty();
    mQueueLock.signal();
    return any;
}

bool RenderThread::hasAsyncTasks()
{
    return hasTask();
}

size_t RenderThread::clearAsyncQueue(bool waitRunning)
{
    waitStarted();
    // Declared outside the locked section: the dropped tasks are destroyed on return, when their
    // destructors can use the queue again.
    std::deque<Task> dropped;
    auto filter = [this, &dropped] {
        std::deque<Task> kept;
        for (Task& task : mTasks) {
            (task.second ? dropped : kept).push_back(std::move(task));
        }
        mTasks.swap(kept);
    };
    const bool self = onThread();
    mQueueLock.wait();
    // The thread itself holds the run lock while it runs a task.
    if (waitRunning && !self) {
        mRunLock.wait();
    }
    filter();
    if (waitRunning && !self) {
        mRunLock.signal();
    }
    mQueueLock.signal();
    return dropped.size();
}

size_t RenderThread::clearAllTask()
{
    waitStarted();
    std::deque<Task> dropped;
    // A queued task running now already holds the run lock, so waiting for it here would never
    // end.
    if (onThread()) {
        // A synchronous call placed meanwhile stays in its slot and runs.
        mQueueLock.wait();
        dropped.swap(mTasks);
        mQueueLock.signal();
        return dropped.size();
    }
    // Waits for a synchronous call already placed to finish.
    mSyncGate.wait();
    mQueueLock.wait();
    mRunLock.wait();
    dropped.swap(mTasks);
    mRunLock.signal();
    mQueueLock.signal();
    mSyncGate.signal();
    return dropped.size();
}

pthread_t RenderThread::getThreadID()
{
    waitStarted();
    return mStart->threadId;
}

void RenderThread::threadJoin()
{
    // A thread cannot join itself, and after one join it is no longer joinable, so a repeated call
    // does nothing.
    if (mThread && mThread->joinable() && !onThread()) {
        mThread->join();
    }
}

pthread_t RenderThreadGetThreadID()
{
    return pthread_self();
}

} // namespace Core
} // namespace NQVideoEngine
