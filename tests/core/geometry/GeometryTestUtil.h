/*
 * Shared helpers for the geometry tests: tolerant comparisons that explain a mismatch, owners for
 * the raw pointers that geometry calls return, and a capture of printed output. The list
 * comparison builds on the one for single points.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Vec2T.h"

namespace geomtest {

using Vec2 = NQVideoEngine::Core::Vec2T<float>;

// The tolerance applies to each axis separately, so a diagonal offset may be slightly longer than
// tol. A NaN coordinate makes the comparison false and therefore fails.
inline ::testing::AssertionResult near(const Vec2& actual, const Vec2& expected, float tol = 1e-4f)
{
    if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not within " << tol << " of ("
                                         << expected.x << ", " << expected.y << ")";
}

inline ::testing::AssertionResult near(
    const std::vector<Vec2>& actual, const std::vector<Vec2>& expected, float tol = 1e-4f)
{
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure() << actual.size() << " points instead of " << expected.size();
    }
    for (size_t i = 0; i < actual.size(); ++i) {
        ::testing::AssertionResult r = near(actual[i], expected[i], tol);
        if (!r) {
            return r << " at point " << i;
        }
    }
    return ::testing::AssertionSuccess();
}

// Owns the objects of a result list.
template <class T> struct OwnedList {
    std::vector<T*> list;
    // Each entry must be a distinct heap object that nothing else deletes.
    ~OwnedList()
    {
        for (T* p : list) {
            delete p;
        }
    }
};

// Owns both parts of a split.
template <class T> struct OwnedPair {
    std::unique_ptr<T> first;
    std::unique_ptr<T> second;
    explicit OwnedPair(std::pair<T*, T*> p)
        : first(p.first)
        , second(p.second)
    {
    }
};

// Runs fn with standard output captured and returns what it wrote.
template <class Fn> std::string captureStdout(Fn fn)
{
    // Pushes out text buffered earlier, which would otherwise land in the capture.
    fflush(stdout);
    ::testing::internal::CaptureStdout();
    fn();
    // Text still in the buffer would be missing from the result. Captures cannot be nested, so fn
    // must not start another.
    fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

} // namespace geomtest
