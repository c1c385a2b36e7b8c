/*
 * Wraps an unnamed POSIX semaphore in a heap handle that lives as long as the object, and gives
 * each one a number from a shared atomic counter.
 */
#include "core/Semaphore.h"

#include "core/corelog.h"

#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <climits>

namespace NQVideoEngine {
namespace Core {

struct Semaphore::Handle {
    sem_t sem;
    uint32_t name;
};

namespace {
std::atomic<uint32_t> gSemaphoreNames{1};
}

Semaphore::Semaphore(unsigned long long initialCount) : mHandle(new Handle)
{
    // POSIX limits the initial value to SEM_VALUE_MAX.
    unsigned long long count = initialCount & 0xFFFFFFFFull;
    // A larger initial value would make sem_init fail.
    if (count > static_cast<unsigned long long>(SEM_VALUE_MAX)) {
        count = static_cast<unsigned long long>(SEM_VALUE_MAX);
    }
    // The 0 shares the semaphore between threads of this process only.
    if (sem_init(&mHandle->sem, 0, static_cast<unsigned>(count)) != 0) {
        JXLogError("Semaphore: sem_init failed (%d)", errno);
    }
    mHandle->name = gSemaphoreNames.fetch_add(1);
}

Semaphore::~Semaphore()
{
    if (mHandle != nullptr) {
        // No thread may still be waiting here.
        sem_destroy(&mHandle->sem);
        delete mHandle;
        mHandle = nullptr;
    }
}

void Semaphore::wait()
{
    // A signal handler can interrupt the wait without a decrement, so it is repeated.
    while (sem_wait(&mHandle->sem) != 0 && errno == EINTR) {
    }
}

void Semaphore::signal(int n)
{
    for (int i = 0; i < n; ++i) {
        sem_post(&mHandle->sem);
    }
}

uint32_t Semaphore::getValue() const
{
    return mHandle != nullptr ? mHandle->name : 0;
}

} // namespace Core
} // namespace NQVideoEngine
