#pragma once

#include <cstdint>

namespace NQVideoEngine {
namespace Core {

// Counting semaphore over a POSIX semaphore: a lock with count 1, an event with count 0.
class Semaphore {
public:
    explicit Semaphore(unsigned long long initialCount);
    virtual ~Semaphore();

    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Blocks until the count is positive, then decrements it.
    void wait();
    // Increments the count n times, waking one waiter each; n below 1 does nothing.
    void signal(int n = 1);
    // A stable number naming this semaphore (not its count).
    uint32_t getValue() const;

private:
    struct Handle;
    Handle* mHandle;
};

} // namespace Core
} // namespace NQVideoEngine
