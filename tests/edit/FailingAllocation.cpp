// Replaces the global allocation functions of test_edit (FailingAllocation.h).
#include "FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace {

thread_local long tCountdown = 0;
thread_local long tCounted = 0;
thread_local bool tFailed = false;

void* allocate(std::size_t size) noexcept
{
    ++tCounted;
    if (tCountdown > 0 && --tCountdown == 0) {
        tFailed = true;
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size)
{
    if (void* p = allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

namespace edittest {

void failAllocation(long n)
{
    tCountdown = n;
    tCounted = 0;
    tFailed = false;
}

bool allocationFailed()
{
    return tFailed;
}

long allocationsSince()
{
    return tCounted;
}

} // namespace edittest

// Every plain, array and nothrow form, so that whatever a library frees matches how it was allocated.
void* operator new(std::size_t size)
{
    return allocateOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return allocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
