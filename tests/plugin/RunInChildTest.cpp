#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "PluginTestSupport.h"

namespace {

void* volatile gLost = nullptr;

} // namespace

// A child process's leak fails the test that ran it, although the child ends with _exit.
TEST(PluginRunInChild, ALeakInTheChildFailsTheTest)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not an AddressSanitizer build";
#endif
    EXPECT_NONFATAL_FAILURE(PluginTest::RunInChild([](const QString&) {
        // Allocated on a thread that is gone by the check, so that no stack still holds the pointer.
        std::thread([] {
            gLost = std::malloc(64);
            gLost = nullptr;
        }).join();
    }),
        "a sanitizer reported in the child process");
}
