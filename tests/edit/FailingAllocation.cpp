// Replaces the global allocation functions of test_edit (FailingAllocation.h).
#include "FailingAllocation.h"

#include "support/ReplacedAllocation.h"

namespace {

thread_local long tCountdown = 0;
thread_local long tCounted = 0;
thread_local bool tFailed = false;

} // namespace

void* nqtest::replacedAllocation(std::size_t size) noexcept
{
    ++tCounted;
    if (tCountdown > 0 && --tCountdown == 0) {
        tFailed = true;
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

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
