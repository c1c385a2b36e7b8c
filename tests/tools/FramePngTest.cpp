// Writing frames as PNG files where no thread can be started.
#include "FramePng.h"
#include "support/LimitedRun.h"

#include <QImage>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// render_frame waited forever in Qt's conversion of the read-back frame when the conversion's worker threads could
// not start. The frame is now converted on the calling thread: in a child whose address space leaves no room for a
// thread's stack, a picture large enough for Qt to split among threads is written, with its colours made straight.
TEST(FramePngTest, AFrameIsWrittenWhereNoThreadCanStart)
{
    if (const char* reason = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << reason;
    }
    const int width = 1024;
    const int height = 512;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Red at half alpha, premultiplied.
        pixels[i] = 128;
        pixels[i + 3] = 128;
    }
    const std::string path = std::string(NQ_TEST_WORK_DIR) + "/frame_png_no_threads.png";
    std::remove(path.c_str());
    const pid_t parent = getpid();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        nqtest::endWithParent(parent);
        // Room for the picture and the writer, not for an 8 MiB stack.
        const rlim_t room = static_cast<rlim_t>(nqtest::currentAddressSpace() + (6u << 20));
        const rlimit limit{room, room};
        setrlimit(RLIMIT_AS, &limit);
        // Stacks of threads that ended before the fork (a library's thread pool) are kept for reuse and need no new
        // room: threads that never end take them until none can start.
        int started = 0;
        for (; started < 256; ++started) {
            try {
                std::thread([] { pause(); }).detach();
            } catch (const std::exception&) {
                break;
            }
        }
        if (started == 256) {
            _exit(3); // threads still start: the set-up shows nothing
        }
        _exit(nqtool::SaveFramePng(pixels.data(), width, height, path) ? 0 : 1);
    }
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && !nqtest::pastTestDeadline()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the PNG writer waited for threads that never started";
    }
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    QImage written(QString::fromStdString(path));
    ASSERT_EQ(written.size(), QSize(width, height));
    const QColor c = written.pixelColor(100, 100);
    EXPECT_EQ(c.red(), 255);
    EXPECT_EQ(c.green(), 0);
    EXPECT_EQ(c.alpha(), 128);
}
