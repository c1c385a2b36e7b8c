/*
 * Passes tasks from async to the idle call, its methods reaching the deque under a one-count
 * semaphore used as a mutex.
 */
#include "Helper/IdleQueue.h"

#include "Helper/Semaphore.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

class GuardLock {
public:
    explicit GuardLock(Semaphore* guard)
        : mGuard(guard)
    {
        mGuard->wait();
    }
    ~GuardLock() { mGuard->signal(); }

private:
    Semaphore* mGuard;
};

} // namespace

IdleQueue::IdleQueue()
    : mGuard(new Semaphore(1))
{
}

IdleQueue::~IdleQueue()
{
    delete mGuard;
}

void IdleQueue::async(const std::function<void()>& task)
{
    GuardLock lock(mGuard);
    mTasks.push_back(task);
}

void IdleQueue::updateQueue()
{
    {
        GuardLock lock(mGuard);
        if (mTasks.empty()) {
            return;
        }
    }
    std::function<void()> task;
    {
        GuardLock lock(mGuard);
        // Checked again because the queue may have been emptied while the guard was free.
        if (mTasks.empty()) {
            return;
        }
        task = mTasks.front();
        mTasks.pop_front();
    }
    // Run outside the guard, so a task can call async without waiting on itself; an empty function
    // is dropped, as calling it would throw.
    if (task) {
        task();
    }
}

bool IdleQueue::hasTask()
{
    GuardLock lock(mGuard);
    return !mTasks.empty();
}

void IdleQueue::clearAsyncQueue()
{
    GuardLock lock(mGuard);
    mTasks.clear();
}

} // namespace Fennick
} // namespace NQVideoEngine
