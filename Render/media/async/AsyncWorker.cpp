/*
 * Turns messages into background tasks and brings their results back as callbacks. postMessage
 * adds the number of tasks that handleMessage started. Each task runs a loader method on the
 * thread and pushes a callback, and flushMessageCallback runs those callbacks and takes what they
 * finished off the count. Loaders are held and captured as plain pointers, so a loader must
 * outlive its queued tasks and callbacks.
 */
#include "media/async/AsyncWorker.h"

#include <algorithm>
#include <vector>

#include "core/Unique.h"
#include "media/async/AsyncSourceLoader.h"
#include "media/async/WorkerMessage.h"

namespace NQVideoEngine {
namespace Core {

AsyncWorker::AsyncWorker(AsyncLoaderCenter* center)
    : mCenter(center)
    , mId(static_cast<unsigned long long>(Unique::getUniqueID()))
{
}

AsyncWorker::~AsyncWorker() = default;

bool AsyncWorker::attachLoader(AsyncSourceLoader* loader)
{
    if (loader == nullptr) {
        return false;
    }
    // The worker does not own the loader. The result is true even when the id was already
    // attached.
    mLoaders.emplace(static_cast<long long>(loader->id()), loader);
    return true;
}

bool AsyncWorker::detachLoader(AsyncSourceLoader* loader)
{
    if (loader == nullptr) {
        return false;
    }
    return mLoaders.erase(static_cast<long long>(loader->id())) != 0;
}

void AsyncWorker::clearLoaders()
{
    mLoaders.clear();
    mRemainingTasks.store(0);
}

AsyncSourceLoader* AsyncWorker::loader(long long id) const
{
    auto it = mLoaders.find(id);
    return it != mLoaders.end() ? it->second : nullptr;
}

bool AsyncWorker::postMessage(const std::shared_ptr<BaseWorkerMessage>& message)
{
    // Adding after the tasks are queued works because a task that finishes early only queues a
    // callback; its count comes off in a later flush on the render thread.
    mRemainingTasks += handleMessage(message);
    return true;
}

void AsyncWorker::postMessageInRenderThread(const std::shared_ptr<BaseWorkerMessage>& message)
{
    postMessage(message);
}

void AsyncWorker::removeAllTasks()
{
    // The loader id of 0 does not matter, as ShareableWorker handles this type before it checks
    // the loader.
    postMessage(std::make_shared<WorkerMessage<long long>>(WorkerMessageCancelTasks, 0, 0, 0));
}

void AsyncWorker::pushMessageCallback(const std::function<int()>& callback)
{
    mCallbackLock.wait();
    mCallbacks.push_back(callback);
    mCallbackLock.signal();
}

bool AsyncWorker::flushMessageCallback()
{
    std::deque<std::function<int()>> callbacks;
    mCallbackLock.wait();
    // Swapping the queue out lets the worker thread push while callbacks run, and lets a callback
    // push without deadlock. Results pushed meanwhile wait for the next flush.
    callbacks.swap(mCallbacks);
    mCallbackLock.signal();
    for (auto& callback : callbacks) {
        const int finished = callback();
        cancelMessage(finished);
    }
    return remainTasks() == 0;
}

int AsyncWorker::cancelMessage(int n)
{
    mCallbackLock.wait();
    // The floor covers results that arrive after clearLoaders has reset the count: 0 minus 1 stays
    // 0.
    mRemainingTasks.store(std::max(0, mRemainingTasks.load() - n));
    mCallbackLock.signal();
    return n;
}

size_t AsyncWorker::queuedCallbacks()
{
    mCallbackLock.wait();
    const size_t count = mCallbacks.size();
    mCallbackLock.signal();
    return count;
}

ShareableWorker::ShareableWorker(AsyncLoaderCenter* center)
    : AsyncWorker(center)
    , mThread(new RenderThread(""))
{
}

ShareableWorker::~ShareableWorker()
{
    // A running task still pushes its callback through this object, so the thread has to end
    // before the queue is emptied.
    mThread.reset();
    mCallbackLock.wait();
    mCallbacks.clear();
    mCallbackLock.signal();
}

int ShareableWorker::handleMessage(const std::shared_ptr<BaseWorkerMessage>& message)
{
    if (!message) {
        return 0;
    }
    AsyncSourceLoader* target = loader(message->loaderId);
    if (message->type == WorkerMessageCancelTasks) {
        // Dropped tasks never report back: they are taken off the count here.
        cancelMessage(static_cast<int>(mThread->clearAllTask()));
        return 0;
    }
    // A message for a loader that is not attached adds no task, so the count does not wait for a
    // result that cannot come.
    if (target == nullptr) {
        return 0;
    }
    if (message->type == WorkerMessageDetachWorker) {
        mThread->async(
            [this, target, message] {
                std::shared_ptr<BaseWorkerMessage> result = target->detachLoader(message);
                pushMessageCallback([target, result] { return target->handleDetachMessage(result); });
            },
            true);
        return 1;
    }
    if (message->type != WorkerMessageRequestFrame) {
        return 0;
    }
    // The cast is unchecked: a frame request must carry a vector of long long, as
    // AsyncWorkerPool::addLoaderTask builds it.
    const auto& timestamps = std::static_pointer_cast<WorkerMessage<std::vector<long long>>>(message)->payload;
    for (long long timestamp : timestamps) {
        // One task per timestamp lets a cancel drop those not yet started. The lambda copies the
        // timestamp and holds the message, so neither depends on the caller's variables.
        mThread->async(
            [this, target, message, timestamp] {
                auto request = std::make_shared<WorkerMessage<long long>>(
                    message->type, message->loaderId, 0, timestamp);
                std::shared_ptr<BaseWorkerMessage> result = target->requestFrame(request);
                pushMessageCallback([target, result] { return target->handleFrameMessage(result); });
            },
            true);
    }
    return static_cast<int>(timestamps.size());
}

} // namespace Core
} // namespace NQVideoEngine
