#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace nqtest {

// Runs fn with standard output (where the engine log goes) captured and returns what was written.
template <class Fn> std::string captureLog(Fn fn)
{
    fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

} // namespace nqtest
