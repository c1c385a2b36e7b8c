/*
 * Hands video frames to an encoding callback through a fixed set of slots, normally on one worker
 * thread. A caller takes a slot, fills its buffer or supplies other pixels, and pushes it; the
 * worker encodes in push order and frees the slot. In serial mode, or when no thread could be
 * started, push encodes on the calling thread instead. mLock guards the slot states, the queue and
 * the flags, and mChanged wakes both sides when they change. finish encodes what is queued, while
 * abandon drops it.
 */
#include "media/FFEncodeQueue.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>

#include "core/corelog.h"

namespace NQVideoEngine {
namespace Core {

namespace {

std::atomic<bool>& serialSwitch()
{
    // The environment is read once, on first use; later changes come through setSerial.
    static std::atomic<bool> value([] {
        const char* text = std::getenv("NQ_SERIAL_EXPORT");
        return text != nullptr && std::strcmp(text, "1") == 0;
    }());
    return value;
}

} // namespace

bool FFEncodeQueue::serial()
{
    return serialSwitch().load(std::memory_order_relaxed);
}

void FFEncodeQueue::setSerial(bool serial)
{
    serialSwitch().store(serial, std::memory_order_relaxed);
}

FFEncodeQueue::FFEncodeQueue(size_t slotCount, size_t frameBytes, Encode encode)
    : mFrameBytes(frameBytes)
    , mEncode(std::move(encode))
    , mSerial(serial())
    , mSlots(slotCount > 0 ? slotCount : 1)
{
    if (mSerial) {
        return;
    }
    try {
        mThread = std::thread([this] { run(); });
    } catch (const std::system_error& error) {
        // mThread stays unjoinable, which is the test that take and push use for serial work, so
        // the queue still functions.
        JXLogError("Export: no encoding thread (%s): frames are encoded as they come", error.what());
    }
}

FFEncodeQueue::~FFEncodeQueue()
{
    // The worker uses the members, so it has to be joined before they are destroyed. After finish
    // this is harmless, as the thread is no longer joinable.
    abandon();
}

// Blocks while the slots are in use, which holds a fast producer to the encoder's pace. Returns -1
// once encoding failed or the queue is shutting down, so callers have to check the result.
int FFEncodeQueue::take()
{
    std::unique_lock<std::mutex> guard(mLock);
    for (;;) {
        if (mFailed || mStopped || mClosing || mDropping) {
            return -1;
        }
        for (size_t i = 0; i < mSlots.size(); ++i) {
            if (mSlots[i].state == State::Free) {
                mSlots[i].state = State::Taken;
                return static_cast<int>(i);
            }
        }
        if (!mThread.joinable()) {
            // Serial: a slot is free again as soon as it was pushed, so none free means all are taken.
            return -1;
        }
        mChanged.wait(guard);
    }
}

unsigned char* FFEncodeQueue::buffer(int slot)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (slot < 0 || static_cast<size_t>(slot) >= mSlots.size()) {
        return nullptr;
    }
    Slot& s = mSlots[static_cast<size_t>(slot)];
    if (!s.buffer && mFrameBytes > 0) {
        // Allocated on first request, so slots pushed with outside pixels cost no memory. A failed
        // allocation gives null instead of an exception.
        s.buffer.reset(new (std::nothrow) unsigned char[mFrameBytes]);
    }
    return s.buffer.get();
}

// The pixels are not copied: with a worker they must stay valid and unchanged until the slot is
// free again.
void FFEncodeQueue::push(int slot, const unsigned char* pixels, long long index)
{
    if (slot < 0 || static_cast<size_t>(slot) >= mSlots.size()) {
        return;
    }
    if (!mThread.joinable()) {
        bool encode = false;
        {
            // The lock covers the flags alone; encoding runs without it so that other calls are
            // not held up.
            std::lock_guard<std::mutex> guard(mLock);
            encode = !mFailed && !mStopped;
        }
        const bool ok = encode && encodeOne(pixels, index);
        std::lock_guard<std::mutex> guard(mLock);
        mSlots[static_cast<size_t>(slot)].state = State::Free;
        // A frame skipped because of an earlier failure or stop is not counted as a new failure.
        mFailed = mFailed || (encode && !ok);
        return;
    }
    std::lock_guard<std::mutex> guard(mLock);
    Slot& s = mSlots[static_cast<size_t>(slot)];
    s.state = State::Queued;
    s.pixels = pixels;
    s.index = index;
    mQueue.push_back(slot);
    mChanged.notify_all();
}

void FFEncodeQueue::giveBack(int slot)
{
    std::lock_guard<std::mutex> guard(mLock);
    // Only a taken slot can be returned; one that is queued or being encoded belongs to the
    // worker.
    if (slot >= 0 && static_cast<size_t>(slot) < mSlots.size() && mSlots[static_cast<size_t>(slot)].state == State::Taken) {
        mSlots[static_cast<size_t>(slot)].state = State::Free;
        mChanged.notify_all();
    }
}

bool FFEncodeQueue::isFree(int slot)
{
    std::lock_guard<std::mutex> guard(mLock);
    return slot >= 0 && static_cast<size_t>(slot) < mSlots.size()
        && mSlots[static_cast<size_t>(slot)].state == State::Free;
}

bool FFEncodeQueue::failed()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mFailed;
}

bool FFEncodeQueue::encodeOne(const unsigned char* pixels, long long index)
{
    // An exception leaving the worker thread would end the process, so standard exceptions become
    // a failed frame.
    try {
        return mEncode(pixels, index);
    } catch (const std::exception& error) {
        JXLogError("Export: frame %lld could not be encoded: %s", index, error.what());
        return false;
    }
}

void FFEncodeQueue::run()
{
    for (;;) {
        int slot = -1;
        const unsigned char* pixels = nullptr;
        long long index = 0;
        {
            std::unique_lock<std::mutex> guard(mLock);
            mChanged.wait(guard, [this] { return !mQueue.empty() || mClosing || mDropping || mFailed; });
            // Closing alone does not end the loop while frames are queued: with two left, both are
            // encoded and the third pass exits. Dropping or a failure ends it at once.
            if (mDropping || mFailed || mQueue.empty()) {
                // Frames left behind are dropped: their slots are free for the caller to release.
                for (int queued : mQueue) {
                    mSlots[static_cast<size_t>(queued)].state = State::Free;
                }
                mQueue.clear();
                mChanged.notify_all();
                return;
            }
            slot = mQueue.front();
            mQueue.pop_front();
            Slot& s = mSlots[static_cast<size_t>(slot)];
            // The slot is not free yet, because the encoder still reads its pixels after the lock
            // is released.
            s.state = State::Encoding;
            pixels = s.pixels;
            index = s.index;
        }
        const bool ok = encodeOne(pixels, index);
        std::lock_guard<std::mutex> guard(mLock);
        mSlots[static_cast<size_t>(slot)].state = State::Free;
        mFailed = mFailed || !ok;
        // Wakes a producer waiting in take, either for the freed slot or to learn of the failure.
        mChanged.notify_all();
    }
}

// Can be called repeatedly. Without draining, a frame already being encoded is still completed,
// since the worker checks the flags between frames.
void FFEncodeQueue::stop(bool drain)
{
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (drain) {
            mClosing = true;
        } else {
            mDropping = true;
        }
        mChanged.notify_all();
    }
    if (mThread.joinable()) {
        // Joined without the lock, which the worker needs to finish its last frame.
        mThread.join();
    }
    std::lock_guard<std::mutex> guard(mLock);
    mStopped = true;
    for (Slot& s : mSlots) {
        // Taken slots stay with the caller, who can still return them through giveBack.
        if (s.state != State::Taken) {
            s.state = State::Free;
        }
    }
    mQueue.clear();
}

bool FFEncodeQueue::finish()
{
    stop(true);
    // Read after the worker has ended, so a failure in the last frame is included.
    return !failed();
}

void FFEncodeQueue::abandon()
{
    stop(false);
}

} // namespace Core
} // namespace NQVideoEngine
