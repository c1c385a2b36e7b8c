// A display for the tools that draw with OpenGL. Qt's window system needs an X server for the xcb and offscreen
// platforms (the offscreen one makes its GL contexts through GLX) and aborts the process when none answers; a tool
// without one starts an Xvfb server of its own, which it stops when it ends. The server's output never reaches the
// tool's standard error: the tool's own reason and status stay the last word. Header-only; open() runs before the
// QGuiApplication is made.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <QGuiApplication>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TemplateRender.h"

namespace nqtool {

class ToolDisplay {
public:
    ToolDisplay() = default;
    ToolDisplay(const ToolDisplay&) = delete;
    ToolDisplay& operator=(const ToolDisplay&) = delete;
    ~ToolDisplay() { stop(); }

    // Gives the process a display on which Qt can make a GL context: the environment's when its X server answers
    // (or when the Qt platform needs no X server), else a server of the tool's own. False with one line on
    // standard error saying why.
    bool open(int argc, char** argv, const char* tool)
    {
        mTool = tool;
        mArguments.assign(argv, argv + argc);
        if (std::getenv(kOwnServer) == nullptr) {
            if (!platformNeedsX()) {
                return true;
            }
            const char* display = std::getenv("DISPLAY");
            if (display != nullptr && *display != '\0') {
                if (answers()) {
                    return true;
                }
                std::fprintf(stderr, "%s: the display %s does not answer: drawing on an X server of the tool's own\n",
                    tool, display);
            }
        }
        return startServer();
    }

    // After the display gave no GL context: runs the program again, from the start, on a server of its own, unless
    // it is on one already (then, or when that cannot be done, it returns). Call before standard output is moved.
    void runAgainOnOwnServer()
    {
        if (mServer > 0 || std::getenv(kOwnServer) != nullptr || mArguments.empty()) {
            return;
        }
        std::vector<char*> argv;
        for (std::string& a : mArguments) {
            argv.push_back(&a[0]);
        }
        argv.push_back(nullptr);
        setenv(kOwnServer, "1", 1);
        std::fflush(stdout);
        std::fflush(stderr);
        execv("/proc/self/exe", argv.data());
        unsetenv(kOwnServer);
    }

private:
    static constexpr const char* kOwnServer = "NQ_TOOL_OWN_DISPLAY";
    // Far beyond the second a server takes to start on a busy machine: only a server that hangs meets it.
    static constexpr int kStartSeconds = 120;

    // The platform Qt picks (QT_QPA_PLATFORM, without its options; xcb when unset) needs an X server.
    static bool platformNeedsX()
    {
        const char* value = std::getenv("QT_QPA_PLATFORM");
        std::string platform = value != nullptr ? value : "";
        platform = platform.substr(0, platform.find(':'));
        return platform.empty() || platform == "xcb" || platform == "offscreen";
    }

    // The X server of DISPLAY accepts a connection. The connection is kept while the tool runs: a server that resets
    // when its last client leaves (as xvfb-run starts it) would otherwise reset between this one and Qt's, and
    // refuse Qt's.
    bool answers()
    {
        mProbe = xcb_connect(nullptr, nullptr);
        if (mProbe != nullptr && xcb_connection_has_error(mProbe) == 0) {
            return true;
        }
        if (mProbe != nullptr) {
            xcb_disconnect(mProbe);
            mProbe = nullptr;
        }
        return false;
    }

    bool fail(const std::string& reason)
    {
        std::fprintf(stderr, "%s: no display: %s\n", mTool, reason.c_str());
        stop();
        return false;
    }

    // An authority file of one cookie that serves any display number (family "wild"), as xauth writes it.
    bool writeAuthority()
    {
        unsigned char cookie[16];
        std::ifstream random("/dev/urandom", std::ios::binary);
        if (!random.read(reinterpret_cast<char*>(cookie), sizeof(cookie))) {
            return false;
        }
        std::string entry;
        const auto field = [&entry](const void* data, size_t size) {
            entry += static_cast<char>(size >> 8);
            entry += static_cast<char>(size & 0xff);
            entry.append(static_cast<const char*>(data), size);
        };
        entry += "\xff\xff"; // FamilyWild
        field("", 0); // address
        field("", 0); // display number: any
        field("MIT-MAGIC-COOKIE-1", 18);
        field(cookie, sizeof(cookie));
        mAuthority = mFolder + "/Xauthority";
        const int fd = ::open(mAuthority.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            return false;
        }
        const bool written = write(fd, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size());
        return close(fd) == 0 && written;
    }

    // The last line the server wrote, for the reason it did not start.
    std::string serverLog() const
    {
        std::ifstream in(mFolder + "/server.log");
        std::string line;
        std::string last;
        while (std::getline(in, line)) {
            if (!line.empty()) {
                last = line;
            }
        }
        return last.empty() ? std::string() : " (" + last + ")";
    }

    // Starts Xvfb on a display number it picks itself (-displayfd: no race with other servers starting beside it),
    // without resets (a reset when the last client leaves races with the end of the tool), and points DISPLAY and
    // XAUTHORITY at it.
    bool startServer()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/nq-display-XXXXXX";
        if (mkdtemp(&folder[0]) == nullptr) {
            return fail(std::string("cannot make a folder for the X server: ") + std::strerror(errno));
        }
        mFolder = folder;
        if (!writeAuthority()) {
            return fail("cannot write the X server's authority file in " + mFolder);
        }
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) {
            return fail(std::string("no pipe: ") + std::strerror(errno));
        }
        const std::string log = mFolder + "/server.log";
        const char* args[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
            "-noreset", "-auth", mAuthority.c_str(), nullptr};
        const pid_t parent = getpid();
        const pid_t child = fork();
        if (child == 0) {
            // Only calls that are safe after fork. The server ends with the tool, however the tool ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) {
                _exit(127);
            }
            const int devNull = ::open("/dev/null", O_RDWR);
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (devNull < 0 || out < 0 || dup2(devNull, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0
                || dup2(out, STDERR_FILENO) < 0 || dup2(ready[1], 3) < 0) {
                _exit(127);
            }
            execvp(args[0], const_cast<char* const*>(args));
            _exit(127);
        }
        close(ready[1]);
        if (child < 0) {
            close(ready[0]);
            return fail(std::string("cannot start Xvfb: ") + std::strerror(errno));
        }
        mServer = child;
        std::string number;
        bool ended = false;
        for (int waited = 0; waited < kStartSeconds * 10 && !ended;) {
            pollfd wait{ready[0], POLLIN, 0};
            const int polled = poll(&wait, 1, 100);
            if (polled < 0 && errno == EINTR) {
                continue;
            }
            if (polled == 0) {
                ++waited;
                continue;
            }
            char c = 0;
            const ssize_t n = polled > 0 ? read(ready[0], &c, 1) : -1;
            if (n == 1 && c >= '0' && c <= '9' && number.size() < 9) {
                number += c;
            } else {
                ended = true;
            }
        }
        close(ready[0]);
        if (number.empty()) {
            int status = 0;
            if (!ended) {
                kill(mServer, SIGKILL);
            }
            waitpid(mServer, &status, 0);
            mServer = -1;
            if (!ended) {
                return fail("Xvfb did not start within " + std::to_string(kStartSeconds) + " s");
            }
            return fail(WIFEXITED(status) && WEXITSTATUS(status) == 127
                    ? std::string("Xvfb cannot be run (the xvfb package is missing?)")
                    : "Xvfb did not start" + serverLog());
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        setenv("XAUTHORITY", mAuthority.c_str(), 1);
        return true;
    }

    // Stops the tool's own server and removes its files.
    void stop()
    {
        if (mProbe != nullptr) {
            xcb_disconnect(mProbe);
            mProbe = nullptr;
        }
        if (mServer > 0) {
            kill(mServer, SIGTERM);
            int status = 0;
            while (waitpid(mServer, &status, 0) < 0 && errno == EINTR) {
            }
            mServer = -1;
        }
        if (!mFolder.empty()) {
            unlink(mAuthority.c_str());
            unlink((mFolder + "/server.log").c_str());
            rmdir(mFolder.c_str());
            mFolder.clear();
        }
    }

    const char* mTool = "";
    std::vector<std::string> mArguments;
    pid_t mServer = -1;
    xcb_connection_t* mProbe = nullptr;
    std::string mFolder;
    std::string mAuthority;
};

// What a drawing tool starts with: a display, the application and a current OpenGL context, ended in that order's
// reverse.
class ToolGL {
public:
    // False with one line on standard error saying why. argc must outlive the object.
    bool start(int& argc, char** argv, const char* tool)
    {
        if (!mDisplay.open(argc, argv, tool)) {
            return false;
        }
        mApp = std::make_unique<QGuiApplication>(argc, argv);
        mGL = std::make_unique<OffscreenGL>();
        std::string error;
        if (!mGL->create(error)) {
            mDisplay.runAgainOnOwnServer();
            std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
            return false;
        }
        return true;
    }
    QOpenGLContext* context() { return mGL->context(); }

private:
    ToolDisplay mDisplay;
    std::unique_ptr<QGuiApplication> mApp;
    std::unique_ptr<OffscreenGL> mGL;
};

} // namespace nqtool
