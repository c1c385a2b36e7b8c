// Helpers of the player tests: a GL-capable application on the test display, and a plain wait.
#pragma once

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "support/UiTestKit.h"

namespace PluginTest {

// Runs body in a child with an application on the X display, skipping without one.
inline void RunWithDisplay(const std::function<void(const QString& folder)>& body)
{
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) {
        GTEST_SKIP() << "the players need an X display";
    }
    RunInChild([&](const QString& folder) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        MakeApplication();
        body(folder);
    });
}

// Delivers events for ms milliseconds.
inline void Wait(int ms)
{
    ProcessEventsUntil([] { return false; }, ms);
}

} // namespace PluginTest
