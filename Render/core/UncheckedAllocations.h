// Sanitizer builds only: LeakSanitizer never reports the blocks allocated on this thread while an active guard lives,
// nor any block that only they hold. For the blocks a library leaves behind for good in a call of the project's that
// no suppression can name (the library's stacks end at its first frame). Nothing in other builds.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define NQ_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NQ_LEAK_CHECKED 1
#endif
#endif

#if defined(NQ_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

namespace NQVideoEngine {
namespace Core {

class UncheckedAllocations {
public:
#if defined(NQ_LEAK_CHECKED)
    explicit UncheckedAllocations(bool active)
        : mActive(active)
    {
        if (mActive) {
            __lsan_disable();
        }
    }
    ~UncheckedAllocations()
    {
        if (mActive) {
            __lsan_enable();
        }
    }

private:
    bool mActive;

public:
#else
    explicit UncheckedAllocations(bool) {}
#endif
    UncheckedAllocations(const UncheckedAllocations&) = delete;
    UncheckedAllocations& operator=(const UncheckedAllocations&) = delete;
};

} // namespace Core
} // namespace NQVideoEngine
