#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "core/Semaphore.h"
#include "media/AVTypes.h"
#include "media/async/RenderThread.h"

namespace NQVideoEngine {
namespace Core {

class AsyncLoaderCenter;
class AsyncSourceLoader;
struct BaseWorkerMessage;

// Decodes frames for its loaders off the render thread. The render thread posts messages and later runs the
// queued results (flushMessageCallback); the worker's own thread pushes one result callback per frame. The
// task count is what was accepted and has not yet been reported finished or dropped.
class AsyncWorker {
public:
    explicit AsyncWorker(AsyncLoaderCenter* center);

    // Starts the work a message asks for; returns how many tasks it adds.
    virtual int handleMessage(const std::shared_ptr<BaseWorkerMessage>& message) = 0;
    // Discards the results never delivered (frames they carry are deleted).
    virtual ~AsyncWorker();
    // False for null; an id already attached keeps its first loader.
    virtual bool attachLoader(AsyncSourceLoader* loader);
    virtual bool detachLoader(AsyncSourceLoader* loader);
    virtual bool acceptLoaderFileType(AVFileType type) = 0;

    AsyncWorker(const AsyncWorker&) = delete;
    AsyncWorker& operator=(const AsyncWorker&) = delete;

    unsigned long long id() const { return mId; }
    AsyncLoaderCenter* center() const { return mCenter; }
    // Detaches every loader and sets the task count to 0.
    void clearLoaders();
    size_t attachedLoaders() const { return mLoaders.size(); }
    AsyncSourceLoader* loader(long long id) const;

    bool postMessage(const std::shared_ptr<BaseWorkerMessage>& message);
    void postMessageInRenderThread(const std::shared_ptr<BaseWorkerMessage>& message);
    // Drops every queued task and lowers the task count by the number dropped.
    void removeAllTasks();
    int remainTasks() const { return mRemainingTasks.load(); }
    bool idle() const { return remainTasks() == 0; }

    // Worker thread: queues a result for the render thread.
    void pushMessageCallback(const std::function<int()>& callback);
    // Render thread: runs the queued results, oldest first, outside the lock; true when no task remains.
    bool flushMessageCallback();
    // Lowers the task count by n, not below 0; returns n.
    int cancelMessage(int n);
    size_t queuedCallbacks();

protected:
    AsyncLoaderCenter* mCenter;
    unsigned long long mId;
    std::atomic<int> mRemainingTasks{0};
    std::map<long long, AsyncSourceLoader*> mLoaders;
    Semaphore mCallbackLock{1};
    std::deque<std::function<int()>> mCallbacks;
};

// A worker for every file kind, with one background thread. Each requested timestamp is one task.
class ShareableWorker : public AsyncWorker {
public:
    explicit ShareableWorker(AsyncLoaderCenter* center);
    // Stops the thread first (it runs at most the task in hand), then discards the undelivered results.
    ~ShareableWorker() override;

    int handleMessage(const std::shared_ptr<BaseWorkerMessage>& message) override;
    bool acceptLoaderFileType(AVFileType) override { return true; }

    RenderThread* thread() { return mThread.get(); }

private:
    std::unique_ptr<RenderThread> mThread;
};

} // namespace Core
} // namespace NQVideoEngine
