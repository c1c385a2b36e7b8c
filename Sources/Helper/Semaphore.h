// The plug-in's counting semaphore.
#pragma once

#include <condition_variable>
#include <mutex>

namespace NQVideoEngine {
namespace Fennick {

class Semaphore {
public:
    explicit Semaphore(unsigned int count);
    virtual ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Blocks until the count is positive, then decrements it.
    void wait();
    void signal();
    // Increments n times; 0 does nothing.
    void signal(unsigned int n);
    // Wakes every thread waiting at this moment.
    void signalAll();

private:
    std::mutex mMutex;
    std::condition_variable mCondition;
    unsigned long mCount;
    unsigned long mWaiting = 0;
};

} // namespace Fennick
} // namespace NQVideoEngine
