#pragma once

#include <string>
#include <utility>

namespace NQVideoEngine {
namespace Core {

// Kinds of the messages between the render thread and the preloader's workers.
enum WorkerMessageType {
    WorkerMessageRequestFrame = 0,
    WorkerMessageAttachWorker = 1,
    WorkerMessageDetachWorker = 2,
    WorkerMessageCancelTasks = 3,
    WorkerMessageCancelFrames = 4,
};

// A message about one loader; passed as std::shared_ptr<BaseWorkerMessage>.
struct BaseWorkerMessage {
    BaseWorkerMessage(int type, long long loaderId, long long timestamp)
        : type(type)
        , loaderId(loaderId)
        , timestamp(timestamp)
    {
    }

    // "Request Frame", "Attach Worker", "Detach Worker", "Cancel Tasks", "Cancel Frames"; empty for others.
    std::string typeName() const;

    int type;
    long long loaderId; // 0 for Cancel Tasks
    long long timestamp; // in frame results the timestamp the result answers, else 0
    bool retry = false; // a frame result without a frame for want of memory: asked for again, not failed
};

class PixelSourceFrame;

// What a message does with its payload when it is destroyed: a frame that was never taken is deleted.
template <class T> void releaseWorkerPayload(T&) { }
void releaseWorkerPayload(PixelSourceFrame*& frame);

template <class T> struct WorkerMessage : BaseWorkerMessage {
    WorkerMessage(int type, long long loaderId, long long timestamp, T payload)
        : BaseWorkerMessage(type, loaderId, timestamp)
        , payload(std::move(payload))
    {
    }

    ~WorkerMessage() { releaseWorkerPayload(payload); }
    WorkerMessage(const WorkerMessage&) = delete;
    WorkerMessage& operator=(const WorkerMessage&) = delete;

    T payload;
};

} // namespace Core
} // namespace NQVideoEngine
