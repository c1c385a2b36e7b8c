#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QImage>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QReadWriteLock>
#include <QSemaphore>
#include <QThread>
#include <QWaitCondition>

#include <climits>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ProcessExit.h"

namespace {

void* volatile gLost = nullptr;
char* volatile gFreed = nullptr;
volatile int gSink = 0;
volatile int gShared = 0;

[[maybe_unused]] void Leak()
{
    // Allocated on a thread that is gone by the check, so that no stack still holds the pointer.
    std::thread([] {
        gLost = std::malloc(64);
        gLost = nullptr;
    }).join();
}

[[maybe_unused]] void UseAfterFree()
{
    gFreed = new char[8];
    delete[] gFreed;
    gSink = gFreed[1];
}

[[maybe_unused]] void Overflow()
{
    volatile int big = INT_MAX;
    gSink = big + 1;
}

[[maybe_unused]] __attribute__((noinline)) void WriteShared(int value) { gShared = value; }

[[maybe_unused]] void Race()
{
    std::thread other([] { WriteShared(1); });
    WriteShared(2);
    other.join();
}

struct Case {
    const char* name;
    void (*run)();
    // What the report says.
    const char* report;
};

// Runs work in a child that then exits with status code, by exit() or by exitAtOnce; the child's wait status, and
// what it wrote to standard error in output.
int RunInChild(void (*work)(), int code, bool atOnce, std::string& output)
{
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDERR_FILENO);
        work();
        if (atOnce) {
            exitAtOnce(code);
        }
        std::exit(code);
    }
    close(fds[1]);
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid ? status : -1;
}

// Hand-offs between two threads that Qt orders.
volatile int gGuarded = 0;

void UnderQMutex()
{
    QMutex mutex;
    auto add = [&mutex] {
        for (int i = 0; i < 100; ++i) {
            QMutexLocker locker(&mutex);
            ++gGuarded;
        }
    };
    std::thread other(add);
    add();
    other.join();
}

void UnderQReadWriteLock()
{
    QReadWriteLock lock;
    std::thread writer([&lock] {
        for (int i = 0; i < 100; ++i) {
            lock.lockForWrite();
            ++gGuarded;
            lock.unlock();
        }
    });
    int seen = 0;
    for (int i = 0; i < 100; ++i) {
        lock.lockForRead();
        seen += gGuarded;
        lock.unlock();
    }
    writer.join();
    gSink = seen;
}

void ThroughQWaitCondition()
{
    QMutex mutex;
    QWaitCondition ready;
    bool done = false;
    std::thread producer([&] {
        gGuarded = 42;
        QMutexLocker locker(&mutex);
        done = true;
        ready.wakeOne();
    });
    {
        QMutexLocker locker(&mutex);
        while (!done) {
            ready.wait(&mutex);
        }
    }
    gSink = gGuarded;
    producer.join();
}

// Runs calls(worker, thread) with an application and a worker object living on a thread of its own that runs.
template <typename Calls>
void WithWorkerThread(Calls calls)
{
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    QThread thread;
    QObject worker;
    worker.moveToThread(&thread);
    thread.start();
    calls(worker, thread);
}

// A call queued to an object of a thread started just before, its result read once the thread has ended.
void QueuedCallThenThreadEnd()
{
    WithWorkerThread([](QObject& worker, QThread& thread) {
        gGuarded = 5;
        QMetaObject::invokeMethod(
            &worker,
            [&thread] {
                gSink = gGuarded;
                gGuarded = 6;
                thread.quit();
            },
            Qt::QueuedConnection);
        thread.wait();
        gSink = gGuarded;
    });
}

// A blocking queued call, its result read once it returns.
void BlockingQueuedCall()
{
    WithWorkerThread([](QObject& worker, QThread& thread) {
        QMetaObject::invokeMethod(
            &worker, [] { gGuarded = 8; }, Qt::BlockingQueuedConnection);
        gSink = gGuarded;
        thread.quit();
        thread.wait();
    });
}

void ThroughQSemaphore()
{
    QSemaphore handed;
    std::thread producer([&handed] {
        gGuarded = 7;
        handed.release();
    });
    handed.acquire();
    gSink = gGuarded;
    producer.join();
}

// Large images converted and smoothly scaled: Qt's image code runs their segments on its global thread pool.
void ImageWorkOnQtsPool()
{
    QImage picture(1024, 768, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QImage packed = picture.convertToFormat(QImage::Format_RGB888);
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const QImage scaled = picture.scaled(700, 500, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    gSink = qRed(scaled.pixel(350, 250)) + packed.constBits()[0] + grey.constBits()[0];
}

} // namespace

// A sanitizer's report ends the process with the sanitizers' status, never with the status the program then
// chooses (a tool's own failure is exit status 1), whether it leaves main with exit() or at once with exitAtOnce.
// The children's reports go to a pipe, not to the test's output.
TEST(SanitizerStatus, AReportEndsTheProcessWithTheSanitizersStatus)
{
    const std::vector<Case> faults = {
#if defined(__SANITIZE_ADDRESS__)
        {"leak", Leak, "ERROR: LeakSanitizer: detected memory leaks"},
        {"heap use after free", UseAfterFree, "ERROR: AddressSanitizer: heap-use-after-free"},
        {"signed overflow", Overflow, "runtime error: signed integer overflow"},
#endif
#if defined(__SANITIZE_THREAD__)
        {"data race", Race, "WARNING: ThreadSanitizer: data race"},
#endif
    };
    if (faults.empty()) {
        GTEST_SKIP() << "not a sanitizer build";
    }
    for (const Case& fault : faults) {
        for (const bool atOnce : {false, true}) {
            const std::string label = std::string(fault.name) + (atOnce ? ", exitAtOnce(1)" : ", exit(1)");
            std::string output;
            const int status = RunInChild(fault.run, 1, atOnce, output);
            EXPECT_NE(output.find(fault.report), std::string::npos) << label << ":\n" << output;
            ASSERT_TRUE(WIFEXITED(status)) << label;
            EXPECT_EQ(WEXITSTATUS(status), NQ_SANITIZER_STATUS) << label;
        }
    }
}

// In the ThreadSanitizer build the sanitizer sees the ordering that Qt's locks, its event queues and its threads'
// ends give the project's code, so none of these hand-offs is reported as a race.
TEST(TsanQt, WhatQtOrdersIsNoRace)
{
#if !defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "not a ThreadSanitizer build";
#endif
    const Case handOffs[] = {
        {"QMutex", UnderQMutex, ""},
        {"QReadWriteLock", UnderQReadWriteLock, ""},
        {"QWaitCondition", ThroughQWaitCondition, ""},
        {"QSemaphore", ThroughQSemaphore, ""},
        {"queued call, thread end", QueuedCallThenThreadEnd, ""},
        {"blocking queued call", BlockingQueuedCall, ""},
        {"image work on Qt's thread pool", ImageWorkOnQtsPool, ""},
    };
    for (const Case& handOff : handOffs) {
        std::string output;
        const int status = RunInChild(handOff.run, 0, false, output);
        EXPECT_EQ(output.find("ThreadSanitizer"), std::string::npos) << handOff.name << ":\n" << output;
        ASSERT_TRUE(WIFEXITED(status)) << handOff.name;
        EXPECT_EQ(WEXITSTATUS(status), 0) << handOff.name;
    }
}
