#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>

namespace NQVideoEngine {
namespace Core {

class AsyncLoaderCenter;
class AsyncSourceLoader;
class AsyncWorker;
struct BaseWorkerMessage;

// The decoding workers of a loader centre. Every loader is attached to every worker and its messages go to
// the first worker that accepts its file kind. Render thread only; no lock.
class AsyncWorkerPool {
public:
    struct IdleCallback {
        IdleCallback(const std::function<void()>& callback, bool once, long id)
            : id(id)
            , once(once)
            , callback(callback)
        {
        }
        long id;
        bool once; // removed after its first run
        std::function<void()> callback;
    };

    struct MessageTask {
        MessageTask(std::shared_ptr<BaseWorkerMessage> message, AsyncWorker* worker);
        int id; // low 32 bits of a fresh unique id
        std::shared_ptr<BaseWorkerMessage> message;
        AsyncWorker* worker;
    };

    static constexpr int kWorkerCount = 8;

    AsyncWorkerPool();
    // Destroys the workers (each stops and joins its thread), then the idle callbacks and tasks.
    ~AsyncWorkerPool();
    AsyncWorkerPool(const AsyncWorkerPool&) = delete;
    AsyncWorkerPool& operator=(const AsyncWorkerPool&) = delete;

    void startWorkerPool(AsyncLoaderCenter* center);
    AsyncWorker* worker(unsigned long long id) const;
    size_t workerCount() const { return mWorkers.size(); }
    const std::map<unsigned long long, std::unique_ptr<AsyncWorker>>& workers() const { return mWorkers; }
    // Each worker drops its queued tasks.
    void removeAllWorkerTasks();
    // Detaches every loader from every worker (task counts 0); the workers stay.
    void stopWorkerPool();
    // Destroys the workers: each stops and joins its thread, and results never delivered are discarded.
    void destroyWorkers();
    bool idle() const;
    int remainTasks() const;
    // Runs every worker's queued results, then the idle callbacks when that made the pool idle.
    bool flushMessageCallback();
    AsyncWorker* chooseWorkerForLoader(AsyncSourceLoader* loader) const;
    void assignLoaderToWorker(AsyncSourceLoader* loader, AsyncLoaderCenter* center);
    void addLoaderTask(AsyncSourceLoader* loader, const std::list<long long>& timestamps);
    void addCancelTask(AsyncSourceLoader* loader, const std::list<long long>& timestamps);
    bool postMessage(AsyncSourceLoader* loader, const std::shared_ptr<BaseWorkerMessage>& message);

    long pushIdleCallback(const std::function<void()>& callback, bool once);
    bool removeIdleCallback(long id);
    void clearIdleCallback();

    void addMessageTask(MessageTask* task);
    MessageTask* getMessageTaskWithId(int id) const;
    void removeTask(MessageTask* task);
    static void RunTaskInRenderThread(int, int, int) { }

private:
    std::map<unsigned long long, std::unique_ptr<AsyncWorker>> mWorkers;
    long mLastIdleId = 1;
    std::list<IdleCallback> mIdleCallbacks;
    std::map<int, MessageTask*> mMessageTasks;
};

void WorkerPoolSplitInt64(long long value, int& high, int& low);
long long WorkerPoolCombineInt32(int high, int low);

} // namespace Core
} // namespace NQVideoEngine
