/*
 * Tries to connect to the X server every 20 ms until it answers or the time is up, and stores the
 * successful connection in a process-wide pointer that makes later calls return at once. The
 * environment decides beforehand whether a server is needed at all. One mutex covers the whole
 * call, so concurrent callers wait for the attempt in progress.
 */
#include "support/DisplayHold.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace nqtest {

namespace {

// 1: the platform connects to DISPLAY and aborts without it; 0: it needs no X server; -1: offscreen.
int platformNeedsX()
{
    const char* value = std::getenv("QT_QPA_PLATFORM");
    std::string platform = value != nullptr ? value : "";
    // Drops the plugin's options: "offscreen:x" becomes "offscreen". Without a colon, find() gives
    // npos and the whole value stays.
    platform = platform.substr(0, platform.find(':'));
    if (platform == "offscreen") {
        return -1;
    }
    return platform.empty() || platform == "xcb" ? 1 : 0;
}

double waitSeconds()
{
    const char* value = std::getenv("NQ_TEST_DISPLAY_WAIT");
    char* end = nullptr;
    const double seconds = value != nullptr ? std::strtod(value, &end) : 0.0;
    // The whole value must be a number from 0 to 3600: "5" gives 5, while "5s", "-1", "nan" and an
    // empty value give 60.
    return value != nullptr && end != value && *end == '\0' && seconds >= 0.0 && seconds <= 3600.0 ? seconds : 60.0;
}

// Kept for the life of the process (never closed: the server must not reset beneath Qt's connection either).
xcb_connection_t* gHeld = nullptr;

} // namespace

bool holdDisplay(std::string* reason, bool offscreenGL)
{
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    const int needs = platformNeedsX();
    const char* display = std::getenv("DISPLAY");
    const bool hasDisplay = display != nullptr && *display != '\0';
    if (gHeld != nullptr || needs == 0 || (needs < 0 && (!offscreenGL || !hasDisplay))) {
        return true;
    }
    if (!hasDisplay) {
        if (reason != nullptr) {
            *reason = "no DISPLAY: run the GL tests under xvfb-run";
        }
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now()
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(waitSeconds()));
    bool told = false;
    for (;;) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        if (connection != nullptr && xcb_connection_has_error(connection) == 0) {
            gHeld = connection;
            return true;
        }
        // A failed xcb_connect still returns an object, which has to be released before the next
        // try.
        if (connection != nullptr) {
            xcb_disconnect(connection);
        }
        // Tested after the attempt, so a wait of 0 seconds still tries once.
        if (std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        if (!told) {
            std::fprintf(stderr, "the X server of DISPLAY=%s does not answer yet: waiting for it\n", display);
            told = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (reason != nullptr) {
        *reason = std::string("the X server of DISPLAY=") + display + " does not answer";
    }
    return false;
}

} // namespace nqtest
