// The global allocation functions of one test program, every plain, array and nothrow form (so that whatever a
// library frees matches how it was allocated), through the program's own nqtest::replacedAllocation, which gives
// null to refuse. Include in exactly one source of the program, which defines that function.
#pragma once

#include <cstdlib>
#include <new>

namespace nqtest {

void* replacedAllocation(std::size_t size) noexcept;

} // namespace nqtest

void* operator new(std::size_t size)
{
    if (void* p = nqtest::replacedAllocation(size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    if (void* p = nqtest::replacedAllocation(size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return nqtest::replacedAllocation(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return nqtest::replacedAllocation(size);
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
