/*
 * Owns the workers, routes each loader's requests to one that accepts its file type, and delivers
 * the results. A loader has to go through assignLoaderToWorker before addLoaderTask, because a
 * worker ignores requests for loaders it does not know. flushMessageCallback then drives the way
 * back: it runs the workers' queued results and, once the last task is done, the idle callbacks. A
 * separate table owns message tasks by id.
 */
#include "media/async/AsyncWorkerPool.h"

#include <cstdio>
#include <vector>

#include "core/Unique.h"
#include "media/async/AsyncSourceLoader.h"
#include "media/async/AsyncWorker.h"
#include "media/async/WorkerMessage.h"

namespace NQVideoEngine {
namespace Core {

AsyncWorkerPool::MessageTask::MessageTask(std::shared_ptr<BaseWorkerMessage> message, AsyncWorker* worker)
    : id(static_cast<int>(static_cast<uint32_t>(Unique::getUniqueID() & 0xFFFFFFFFLL)))
    , message(std::move(message))
    , worker(worker)
{
}

AsyncWorkerPool::AsyncWorkerPool() = default;

AsyncWorkerPool::~AsyncWorkerPool()
{
    // Workers go first, which ends their threads before the rest of the pool is taken down.
    destroyWorkers();
    mIdleCallbacks.clear();
    for (auto& entry : mMessageTasks) {
        delete entry.second;
    }
    mMessageTasks.clear();
}

void AsyncWorkerPool::startWorkerPool(AsyncLoaderCenter* center)
{
    // Each worker has a fresh id, so a second call adds more workers instead of replacing the
    // first ones.
    for (int i = 0; i < kWorkerCount; ++i) {
        std::unique_ptr<AsyncWorker> made(new ShareableWorker(center));
        const unsigned long long id = made->id();
        mWorkers.emplace(id, std::move(made));
    }
}

void AsyncWorkerPool::destroyWorkers()
{
    mWorkers.clear();
}

AsyncWorker* AsyncWorkerPool::worker(unsigned long long id) const
{
    auto it = mWorkers.find(id);
    return it != mWorkers.end() ? it->second.get() : nullptr;
}

void AsyncWorkerPool::removeAllWorkerTasks()
{
    for (auto& entry : mWorkers) {
        entry.second->removeAllTasks();
    }
}

// The workers and their threads stay alive. Until loaders are assigned again, frame requests are
// accepted but start nothing.
void AsyncWorkerPool::stopWorkerPool()
{
    for (auto& entry : mWorkers) {
        entry.second->clearLoaders();
    }
}

bool AsyncWorkerPool::idle() const
{
    for (const auto& entry : mWorkers) {
        if (!entry.second->idle()) {
            return false;
        }
    }
    return true;
}

int AsyncWorkerPool::remainTasks() const
{
    int total = 0;
    for (const auto& entry : mWorkers) {
        total += entry.second->remainTasks();
    }
    return total;
}

bool AsyncWorkerPool::flushMessageCallback()
{
    const int before = remainTasks();
    for (auto& entry : mWorkers) {
        entry.second->flushMessageCallback();
    }
    const int after = remainTasks();
    // Idle callbacks run only when this flush takes the count from above 0 to 0, not on each flush
    // of an idle pool. A fall from 2 to 0 runs them; the next flush, 0 to 0, does not.
    if (after == 0 && before > 0) {
        for (auto it = mIdleCallbacks.begin(); it != mIdleCallbacks.end();) {
            it->callback();
            // The entry is used again after its callback returns, so a callback must not remove
            // its own entry.
            it = it->once ? mIdleCallbacks.erase(it) : std::next(it);
        }
    }
    // This is the count from before the idle callbacks, so work they post is not reflected in the
    // result.
    return after == 0;
}

AsyncWorker* AsyncWorkerPool::chooseWorkerForLoader(AsyncSourceLoader* loader) const
{
    if (loader == nullptr) {
        return nullptr;
    }
    // The first match wins. ShareableWorker accepts every type, so a loader keeps getting the same
    // worker while the set of workers is unchanged.
    for (const auto& entry : mWorkers) {
        if (entry.second->acceptLoaderFileType(loader->sourceType())) {
            return entry.second.get();
        }
    }
    return nullptr;
}

void AsyncWorkerPool::assignLoaderToWorker(AsyncSourceLoader* loader, AsyncLoaderCenter*)
{
    // Attaching to every worker means that whichever one is chosen later can find the loader by
    // id.
    for (auto& entry : mWorkers) {
        entry.second->attachLoader(loader);
    }
}

void AsyncWorkerPool::addLoaderTask(AsyncSourceLoader* loader, const std::list<long long>& timestamps)
{
    if (loader == nullptr) {
        return;
    }
    // The timestamps are copied into the message, so the loader's own lists may change while the
    // request is queued.
    postMessage(loader,
        std::make_shared<WorkerMessage<std::vector<long long>>>(WorkerMessageRequestFrame,
            static_cast<long long>(loader->id()), 0, std::vector<long long>(timestamps.begin(), timestamps.end())));
}

void AsyncWorkerPool::addCancelTask(AsyncSourceLoader* loader, const std::list<long long>& timestamps)
{
    if (loader == nullptr) {
        return;
    }
    postMessage(loader,
        std::make_shared<WorkerMessage<std::vector<long long>>>(WorkerMessageCancelFrames,
            static_cast<long long>(loader->id()), 0, std::vector<long long>(timestamps.begin(), timestamps.end())));
}

bool AsyncWorkerPool::postMessage(AsyncSourceLoader* loader, const std::shared_ptr<BaseWorkerMessage>& message)
{
    AsyncWorker* chosen = chooseWorkerForLoader(loader);
    if (chosen == nullptr) {
        fputs("No valid worker\n", stdout);
        fflush(stdout);
        return false;
    }
    // True means a worker took the message, not that it started a task.
    return chosen->postMessage(message);
}

long AsyncWorkerPool::pushIdleCallback(const std::function<void()>& callback, bool once)
{
    const long id = ++mLastIdleId;
    mIdleCallbacks.emplace_back(callback, once, id);
    return id;
}

bool AsyncWorkerPool::removeIdleCallback(long id)
{
    for (auto it = mIdleCallbacks.begin(); it != mIdleCallbacks.end(); ++it) {
        if (it->id == id) {
            mIdleCallbacks.erase(it);
            return true;
        }
    }
    return false;
}

void AsyncWorkerPool::clearIdleCallback()
{
    mIdleCallbacks.clear();
}

// The pool takes ownership. A different task under the same id is deleted and replaced, while
// adding the same pointer again changes nothing.
void AsyncWorkerPool::addMessageTask(MessageTask* task)
{
    if (task == nullptr) {
        return;
    }
    auto it = mMessageTasks.find(task->id);
    if (it != mMessageTasks.end() && it->second != task) {
        delete it->second;
    }
    mMessageTasks[task->id] = task;
}

AsyncWorkerPool::MessageTask* AsyncWorkerPool::getMessageTaskWithId(int id) const
{
    auto it = mMessageTasks.find(id);
    return it != mMessageTasks.end() ? it->second : nullptr;
}

void AsyncWorkerPool::removeTask(MessageTask* task)
{
    if (task == nullptr) {
        return;
    }
    auto it = mMessageTasks.find(task->id);
    // The table entry goes only if it is this very task, so another one with the same id survives.
    // The task is deleted even when it was not in the table, and the caller's pointer is dead
    // afterwards.
    if (it != mMessageTasks.end() && it->second == task) {
        mMessageTasks.erase(it);
    }
    delete task;
}

void WorkerPoolSplitInt64(long long value, int& high, int& low)
{
    // Working on unsigned bits keeps the sign out of the shift: 4294967301 splits into high 1 and
    // low 5, and -2 into high -1 and low -2.
    const auto bits = static_cast<unsigned long long>(value);
    high = static_cast<int>(static_cast<uint32_t>(bits >> 32));
    low = static_cast<int>(static_cast<uint32_t>(bits & 0xFFFFFFFFull));
}

long long WorkerPoolCombineInt32(int high, int low)
{
    // low goes through uint32_t first, because a negative int would be sign-extended over the high
    // half. High 1 with low -1 gives 8589934591; without that cast it would give -1.
    const unsigned long long bits
        = (static_cast<unsigned long long>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low);
    return static_cast<long long>(bits);
}

} // namespace Core
} // namespace NQVideoEngine
