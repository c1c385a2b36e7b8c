#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// Frames handed from the drawing thread to an encoding thread of their own, so that the next frame is drawn
// while the last ones are converted and encoded. Frames pass through a fixed set of slots: the caller takes a
// free slot, puts the frame's pixels in it (its own buffer, or memory it keeps valid, such as a mapped pixel
// buffer) and pushes it; the thread encodes the pushed slots in order and frees them again. Slots and their
// buffers are made once and reused, so at most slotCount frames wait and memory stays flat. The first failed
// encode stops the queue: take() gives -1 from then on and finish() says so. In serial mode (serial()) no
// thread is started and push() encodes the frame on the caller's thread.
class FFEncodeQueue {
public:
    // Encodes one frame (frames come in push order); false stops the queue.
    using Encode = std::function<bool(const unsigned char* pixels, long long index)>;

    // frameBytes: the size of a slot's own buffer, made when buffer() first asks for it.
    FFEncodeQueue(size_t slotCount, size_t frameBytes, Encode encode);
    // Abandons what is still queued.
    ~FFEncodeQueue();
    FFEncodeQueue(const FFEncodeQueue&) = delete;
    FFEncodeQueue& operator=(const FFEncodeQueue&) = delete;

    // Exports run one stage at a time (frames encoded as they are pushed, conversions on one thread, read-backs
    // waited for at once): set by setSerial, or by the environment variable NQ_SERIAL_EXPORT=1 at start.
    static bool serial();
    static void setSerial(bool serial);

    size_t count() const { return mSlots.size(); }
    // A free slot, waiting while every slot is queued or being encoded; -1 once the queue has stopped (a failed
    // encode, finish or abandon).
    int take();
    // The slot's own buffer of frameBytes; null when it cannot be allocated.
    unsigned char* buffer(int slot);
    // Queues a taken slot as frame `index` with pixels that stay valid until the slot is free again.
    void push(int slot, const unsigned char* pixels, long long index);
    // Hands a taken slot back unused.
    void giveBack(int slot);
    // Whether the slot's last frame is encoded (or it was never used): its pixels may be changed or released.
    bool isFree(int slot);
    bool failed();
    // Encodes every frame pushed and ends the thread; false when an encode failed.
    bool finish();
    // Drops the frames not yet encoded, waits for the one being encoded and ends the thread.
    void abandon();

private:
    enum class State { Free, Taken, Queued, Encoding };
    struct Slot {
        State state = State::Free;
        const unsigned char* pixels = nullptr;
        long long index = 0;
        std::unique_ptr<unsigned char[]> buffer;
    };

    void run();
    // The caller's encode, an exception taken as a failure.
    bool encodeOne(const unsigned char* pixels, long long index);
    void stop(bool drain);

    const size_t mFrameBytes;
    const Encode mEncode;
    const bool mSerial;
    std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<Slot> mSlots;
    std::deque<int> mQueue;
    bool mFailed = false;
    bool mClosing = false;
    bool mDropping = false;
    bool mStopped = false;
    std::thread mThread;
};

} // namespace Core
} // namespace NQVideoEngine
