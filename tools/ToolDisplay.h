// A display for the tools that draw with OpenGL: Qt's window system needs one, and without it Qt aborts the process.
// Header-only.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace nqtool {

inline bool hasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

// Returns when the process has a display. Without one it runs itself again under xvfb-run, as scripts/render runs
// its tool; when that cannot be done it names why on standard error and returns false.
inline bool ensureDisplay(int argc, char** argv, const char* tool)
{
    if (hasDisplay()) {
        return true;
    }
    const char* kAgain = "NQ_TOOL_UNDER_XVFB";
    if (std::getenv(kAgain) != nullptr) {
        std::fprintf(stderr, "%s: xvfb-run gave no display\n", tool);
        return false;
    }
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0) {
        std::fprintf(stderr, "%s: no display (DISPLAY is not set) and the program's own path is unknown\n", tool);
        return false;
    }
    self[length] = '\0';
    setenv(kAgain, "1", 1);
    std::vector<char*> command = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
        const_cast<char*>("-screen 0 1280x1024x24 -nolisten tcp"), self};
    for (int i = 1; i < argc; ++i) {
        command.push_back(argv[i]);
    }
    command.push_back(nullptr);
    execvp(command[0], command.data());
    std::fprintf(stderr, "%s: no display (DISPLAY is not set) and xvfb-run cannot be started: %s\n", tool,
        std::strerror(errno));
    return false;
}

} // namespace nqtool
