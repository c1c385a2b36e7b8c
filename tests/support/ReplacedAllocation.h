// The global allocation functions of one test program, every plain, array and nothrow form (so that whatever a
// library frees matches how it was allocated), through the program's own nqtest::replacedAllocation, which gives
// null to refuse; a refusal then goes to the new handler, as the standard's forms do. Include in exactly one
// source of the program, which defines that function.
#pragma once

#include <cstdlib>
#include <new>

namespace nqtest {

void* replacedAllocation(std::size_t size) noexcept;

} // namespace nqtest

namespace nqtest {

// As the standard forms do: a refused allocation calls the new handler and tries again, and throws without one.
inline void* allocateOrThrow(std::size_t size)
{
    for (;;) {
        if (void* p = replacedAllocation(size)) {
            return p;
        }
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

inline void* allocateOrNull(std::size_t size) noexcept
{
    try {
        return allocateOrThrow(size);
    } catch (...) {
        return nullptr;
    }
}

} // namespace nqtest

void* operator new(std::size_t size)
{
    return nqtest::allocateOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return nqtest::allocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return nqtest::allocateOrNull(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return nqtest::allocateOrNull(size);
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
