// First-in first-out queue of tasks run one per host idle call.
#pragma once

#include <deque>
#include <functional>

namespace NQVideoEngine {
namespace Fennick {

class Semaphore;

class IdleQueue {
public:
    IdleQueue();
    virtual ~IdleQueue();
    IdleQueue(const IdleQueue&) = delete;
    IdleQueue& operator=(const IdleQueue&) = delete;

    void async(const std::function<void()>& task);
    // Runs at most one task, with the guard released while it runs.
    void updateQueue();
    bool hasTask();
    void clearAsyncQueue();

private:
    Semaphore* mGuard;
    std::deque<std::function<void()>> mTasks;
};

} // namespace Fennick
} // namespace NQVideoEngine
