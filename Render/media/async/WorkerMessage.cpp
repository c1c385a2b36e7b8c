/*
 * Names message kinds for display and disposes of frames left in a message.
 */
#include "media/async/WorkerMessage.h"

#include "media/async/SourceFrame.h"

namespace NQVideoEngine {
namespace Core {

std::string BaseWorkerMessage::typeName() const
{
    switch (type) {
    case WorkerMessageRequestFrame:
        return "Request Frame";
    case WorkerMessageAttachWorker:
        return "Attach Worker";
    case WorkerMessageDetachWorker:
        return "Detach Worker";
    case WorkerMessageCancelTasks:
        return "Cancel Tasks";
    case WorkerMessageCancelFrames:
        return "Cancel Frames";
    default:
        return "";
    }
}

// Overload resolution prefers this to the empty template for frame pointers, so a receiver that
// keeps the frame must null the payload first.
void releaseWorkerPayload(PixelSourceFrame*& frame)
{
    delete frame;
    frame = nullptr;
}

} // namespace Core
} // namespace NQVideoEngine
