// A GL test program started while its X server is away (one started without -noreset refuses connections for a
// moment whenever its last client leaves) waits for it and gives a verdict, and names the display when none comes:
// Qt alone aborts the program without one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* const kChildTest = "GLTest.TrackAnimationCopiesAreIndependentAndTakeThePackageTimingAgain";
const char* const kWaiting = "does not answer yet";

// A child process with its standard output and error in one pipe.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string text;

    // Reads until the text holds what, or the output ends; true when it holds what.
    bool readUntil(const std::string& what)
    {
        while (text.find(what) == std::string::npos) {
            pollfd p{out, POLLIN, 0};
            if (poll(&p, 1, -1) < 0) {
                return false;
            }
            char buffer[4096];
            const ssize_t n = read(out, buffer, sizeof(buffer));
            if (n <= 0) {
                return false;
            }
            text.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }

    // Reads the rest of the output, then gives the exit status (-signal when a signal ended it).
    int wait()
    {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(out, buffer, sizeof(buffer))) > 0 || (n < 0 && errno == EINTR)) {
            if (n > 0) {
                text.append(buffer, static_cast<size_t>(n));
            }
        }
        close(out);
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) {
            return -1000;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
};

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& environment, int* out)
{
    int fds[2] = {-1, -1};
    if (out != nullptr && pipe2(fds, O_CLOEXEC) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out != nullptr) {
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (out != nullptr) {
        close(fds[1]);
        if (failed != 0) {
            close(fds[0]);
            return -1;
        }
        *out = fds[0];
    }
    return failed == 0 ? pid : -1;
}

// This environment with DISPLAY and NQ_TEST_DISPLAY_WAIT replaced.
std::vector<std::string> childEnvironment(int display, const std::string& wait)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (text.rfind("DISPLAY=", 0) != 0 && text.rfind("NQ_TEST_DISPLAY_WAIT=", 0) != 0
            && text.rfind("QT_QPA_PLATFORM=", 0) != 0) {
            environment.push_back(text);
        }
    }
    environment.push_back("DISPLAY=:" + std::to_string(display));
    environment.push_back("NQ_TEST_DISPLAY_WAIT=" + wait);
    return environment;
}

bool exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A display number no server has: neither its lock file nor its socket exists.
int freeDisplay(int from)
{
    for (int n = from; n < from + 2000; ++n) {
        const std::string number = std::to_string(n);
        if (!exists("/tmp/.X" + number + "-lock") && !exists("/tmp/.X11-unix/X" + number)) {
            return n;
        }
    }
    return -1;
}

Child runChild(int display, const std::string& wait)
{
    Child child;
    child.pid = spawn({"/proc/self/exe", std::string("--gtest_filter=") + kChildTest},
        childEnvironment(display, wait), &child.out);
    return child;
}

} // namespace

TEST(DisplayWait, AGLTestStartedBeforeItsXServerWaitsForItAndPasses)
{
    const int display = freeDisplay(2000 + static_cast<int>(getpid() % 10000));
    ASSERT_GT(display, 0);
    Child child = runChild(display, "240");
    ASSERT_GT(child.pid, 0);
    const bool waited = child.readUntil(kWaiting);
    pid_t server = -1;
    if (waited) {
        server = spawn({"Xvfb", ":" + std::to_string(display), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                           "-noreset"},
            childEnvironment(display, "0"), nullptr);
    }
    const int status = child.wait();
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    EXPECT_TRUE(waited) << "the program did not wait for the X server:\n" << child.text;
    ASSERT_GT(server, 0) << "Xvfb did not start";
    EXPECT_EQ(status, 0) << child.text;
    EXPECT_NE(child.text.find("[  PASSED  ] 1 test"), std::string::npos) << child.text;
}

TEST(DisplayWait, AGLTestWhoseXServerNeverAnswersFailsNamingTheDisplay)
{
    const int display = freeDisplay(14000 + static_cast<int>(getpid() % 10000));
    ASSERT_GT(display, 0);
    Child child = runChild(display, "0");
    ASSERT_GT(child.pid, 0);
    const int status = child.wait();
    EXPECT_EQ(status, 1) << "a failed test, not a signal:\n" << child.text;
    EXPECT_NE(child.text.find("the X server of DISPLAY=:" + std::to_string(display) + " does not answer"),
        std::string::npos)
        << child.text;
    EXPECT_NE(child.text.find("[  FAILED  ] " + std::string(kChildTest)), std::string::npos) << child.text;
}
