#include "Helper/Semaphore.h"

namespace NQVideoEngine {
namespace Fennick {

Semaphore::Semaphore(unsigned int count)
    : mCount(count)
{
}

Semaphore::~Semaphore() = default;

void Semaphore::wait()
{
    std::unique_lock<std::mutex> lock(mMutex);
    ++mWaiting;
    mCondition.wait(lock, [this] { return mCount > 0; });
    --mWaiting;
    --mCount;
}

void Semaphore::signal()
{
    signal(1);
}

void Semaphore::signal(unsigned int n)
{
    if (n == 0) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCount += n;
    }
    if (n == 1) {
        mCondition.notify_one();
    } else {
        mCondition.notify_all();
    }
}

void Semaphore::signalAll()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Enough for every thread waiting now; those already let through by the count are not counted twice.
        if (mWaiting > mCount) {
            mCount = mWaiting;
        }
    }
    mCondition.notify_all();
}

} // namespace Fennick
} // namespace NQVideoEngine
