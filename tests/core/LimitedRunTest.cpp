// The child a test runs under an address-space limit (support/LimitedRun.h).
#include "support/LimitedRun.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// Uses bytes of stack below the caller's frame, in frames of 16 KiB; the number of frames.
__attribute__((noinline)) int useStack(size_t bytes)
{
    volatile char frame[16 << 10];
    for (size_t at = 0; at < sizeof(frame); at += 512) {
        frame[at] = 1;
    }
    const int below = bytes > sizeof(frame) ? useStack(bytes - sizeof(frame)) : 0;
    return below + frame[512];
}

} // namespace

// A body that used up its room and then called deeper than the process had been before faulted on the stack
// (SIGSEGV): how deep a process already reached depends on the machine (its libraries, fonts, drivers). The stack a
// body needs is in place before the limit.
TEST(LimitedRun, ABodyThatUsedUpItsRoomStillHasItsStack)
{
    if (const char* reason = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << reason;
    }
    const nqtest::LimitedRun run = nqtest::runWithRoom(size_t(1) << 20, [] {
        if (!nqtest::useUpTheHeap()) {
            return 2;
        }
        return useStack(size_t(512) << 10) == 32 ? 0 : 3;
    });
    EXPECT_EQ(run.signal, 0) << "the body faulted";
    EXPECT_EQ(run.status, 0) << "2: memory was still given";
}

// A body that threw went on in the child as the test that called it: the child ran the rest of the test and the
// tests after it, and the parent took that run's result for the body's. The child ends with what was thrown.
TEST(LimitedRun, ABodyThatThrowsEndsItsChildWithWhatItThrew)
{
    if (const char* reason = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << reason;
    }
    const struct {
        const char* name;
        std::function<int()> body;
        const char* said;
    } cases[] = {
        {"out of memory", []() -> int { throw std::bad_alloc(); }, "the body threw: std::bad_alloc"},
        {"a runtime error", []() -> int { throw std::runtime_error("no frame"); }, "the body threw: no frame"},
        {"no std::exception", []() -> int { throw 7; }, "the body threw: an exception that is no std::exception"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const nqtest::LimitedRun run = nqtest::runWithRoom(size_t(64) << 20, c.body);
        EXPECT_EQ(run.signal, 0);
        EXPECT_TRUE(run.threw);
        EXPECT_EQ(run.status, nqtest::kBodyThrewStatus);
        EXPECT_EQ(run.out, c.said);
    }
    const nqtest::LimitedRun returned = nqtest::runWithRoom(size_t(64) << 20, [] { return 4; });
    EXPECT_FALSE(returned.threw);
    EXPECT_EQ(returned.status, 4);
    EXPECT_EQ(returned.out, "");
}
