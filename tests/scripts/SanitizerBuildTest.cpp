#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QReadWriteLock>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "gl/GLContext.h"
#include "gl/GLTexture.h"
#include "media/FFMediaWriter.h"

#include "ProcessExit.h"
#include "support/LeakCheck.h"
#include "support/ProgramRun.h"
#include "support/Watchdog.h"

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

[[maybe_unused]] void FloatToIntOutOfRange()
{
    volatile double huge = 1e300;
    gSink = static_cast<int>(huge);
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
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        nqtest::watchChild(parent);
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

#if defined(__SANITIZE_THREAD__)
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

// Hand-offs that Qt does not order: another thread's write, then one of this thread, with nothing between them but
// what Qt does. The first thread tells the second that it is done through a relaxed atomic, which orders nothing.
std::atomic<bool> gFirstDone{false};

void waitForFirst()
{
    while (!gFirstDone.load(std::memory_order_relaxed)) {
        std::this_thread::yield();
    }
}

void firstDone() { gFirstDone.store(true, std::memory_order_relaxed); }

// A worker posts an unrelated event to an object of the main thread, then the main thread sends that object an
// event on its stack or on the heap, or gives it a child (which sends it ChildAdded), and writes.
enum class Sent { OnTheStack, OnTheHeap, ChildAdded };

void SentEventAfterAPost(Sent sent)
{
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    QObject receiver;
    std::thread worker([&receiver] {
        WriteShared(1);
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        firstDone();
    });
    waitForFirst();
    if (sent == Sent::ChildAdded) {
        QObject made(&receiver);
    } else if (sent == Sent::OnTheHeap) {
        const std::unique_ptr<QEvent> event(new QEvent(QEvent::User));
        QCoreApplication::sendEvent(&receiver, event.get());
    } else {
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&receiver, &event);
    }
    WriteShared(2);
    worker.join();
}

void SendEventAfterAWorkersPost() { SentEventAfterAPost(Sent::OnTheStack); }
void SendHeapEventAfterAWorkersPost() { SentEventAfterAPost(Sent::OnTheHeap); }
void ChildAddedAfterAWorkersPost() { SentEventAfterAPost(Sent::ChildAdded); }

// The main thread writes and posts an unrelated event to one of its objects, then a std::async thread, which has no
// event loop, does something that delivers events to it and writes: it makes a child object, or (withGL) an
// offscreen GL context through the engine, as text images are drawn.
void EventsOfAThreadWithoutALoopAfterAPost(bool withGL)
{
    int argc = 0;
    const std::unique_ptr<QCoreApplication> application(
        withGL ? new QGuiApplication(argc, nullptr) : new QCoreApplication(argc, nullptr));
    qAddPostRoutine(keepLoadedLibrariesUntilExit);
    QObject receiver;
    std::future<void> task = std::async(std::launch::async, [withGL] {
        waitForFirst();
        if (withGL) {
            void* context = NQVideoEngine::Core::GLContextGet(16, 16, nullptr);
            NQVideoEngine::Core::GLContextDoneUse(context);
        } else {
            QObject parent;
            QObject made(&parent);
        }
        WriteShared(2);
    });
    WriteShared(1);
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    firstDone();
    task.wait();
}

void ChildOnAThreadWithoutALoopAfterAPost() { EventsOfAThreadWithoutALoopAfterAPost(false); }
void GLContextOnAThreadWithoutALoopAfterAPost() { EventsOfAThreadWithoutALoopAfterAPost(true); }

// A slot of the thread's started signal that waits (a bounded while) for its starter to return from start, then
// writes, while the starter writes after start.
void StartedSlotWaitingForTheStarter()
{
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    QThread thread;
    QObject::connect(
        &thread, &QThread::started, &thread,
        [] {
            for (int i = 0; i < 2000 && !gFirstDone.load(std::memory_order_relaxed); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            WriteShared(1);
        },
        Qt::DirectConnection);
    thread.start();
    WriteShared(2);
    firstDone();
    thread.quit();
    thread.wait();
}

// A worker writes and queues work on one pool; then work queued on another pool writes.
void WorkOnOnePoolAfterQueuingOnAnother()
{
    QThreadPool first;
    QThreadPool second;
    std::thread worker([&first] {
        WriteShared(1);
        first.start(std::function<void()>([] {}));
        firstDone();
    });
    waitForFirst();
    second.start(std::function<void()>([] { WriteShared(2); }));
    second.waitForDone();
    first.waitForDone();
    worker.join();
}

// A worker writes; then a function the main thread queued to one of its own objects, which Qt calls from its event
// loop (inside libQt5Core, whose own intercepted calls the suppressions drop), writes.
void QueuedCallOfTheMainThreadAfterAWorker()
{
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    QObject receiver;
    std::thread worker([] {
        WriteShared(1);
        firstDone();
    });
    waitForFirst();
    QMetaObject::invokeMethod(
        &receiver,
        [] {
            WriteShared(2);
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    application.exec();
    worker.join();
}

// An event posted from a worker to an object of the main thread, its data read in the main thread's handler.
struct DataEvent : QEvent {
    DataEvent()
        : QEvent(QEvent::User)
    {
    }
};

class DataReceiver : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) {
            gSink = gGuarded;
            QCoreApplication::quit();
            return true;
        }
        return QObject::event(event);
    }
};

void PostedEventToTheMainThread()
{
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    DataReceiver receiver;
    std::thread worker([&receiver] {
        gGuarded = 9;
        QCoreApplication::postEvent(&receiver, new DataEvent);
    });
    application.exec();
    worker.join();
}

// A buffer of the project's that another thread fills, then handed to a library the sanitizer does not see into (the
// GL driver, FFmpeg): in order (the filling thread joined first), or out of order (it says it is done through a
// relaxed atomic, which orders nothing).
__attribute__((noinline)) void FillBuffer(unsigned char* buffer, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        buffer[i] = static_cast<unsigned char>(i * 7);
    }
}

template <typename Use>
void UseOfABufferAnotherThreadFills(bool ordered, size_t size, Use use)
{
    std::vector<unsigned char> buffer(size);
    std::thread filler([&buffer] {
        FillBuffer(buffer.data(), buffer.size());
        firstDone();
    });
    if (ordered) {
        filler.join();
    } else {
        waitForFirst();
    }
    use(buffer.data());
    if (!ordered) {
        filler.join();
    }
}

// The engine's upload of 64 x 64 RGBA pixels on a GL thread of its own, as the engine's threads upload pictures.
void UploadByTheEngine(bool ordered)
{
    int argc = 0;
    QGuiApplication application(argc, nullptr);
    // The GL driver, which the suppressions name, stays loaded when the application goes.
    qAddPostRoutine(keepLoadedLibrariesUntilExit);
    UseOfABufferAnotherThreadFills(ordered, 64 * 64 * 4, [](unsigned char* pixels) {
        std::thread([pixels] {
            void* context = NQVideoEngine::Core::GLContextGet(16, 16, nullptr);
            if (NQVideoEngine::Core::GLContextMakeCurrent(context)) {
                NQVideoEngine::Core::DeleteTexture(NQVideoEngine::Core::CreateTexture(64, 64, true, pixels));
            }
            NQVideoEngine::Core::GLContextDoneUse(context);
        }).join();
    });
}

void UploadOfABufferFilledInOrder() { UploadByTheEngine(true); }
void UploadOfARacedBuffer() { UploadByTheEngine(false); }

void CopyByFFmpeg(bool ordered)
{
    UseOfABufferAnotherThreadFills(ordered, 64 * 16, [](unsigned char* source) {
        std::vector<unsigned char> copy(64 * 16);
        av_image_copy_plane(copy.data(), 64, source, 64, 64, 16);
    });
}

void CopyOfABufferFilledInOrder() { CopyByFFmpeg(true); }
void CopyOfARacedBuffer() { CopyByFFmpeg(false); }

void ScaleByFFmpeg(bool ordered)
{
    UseOfABufferAnotherThreadFills(ordered, 64 * 16, [](unsigned char* source) {
        SwsContext* scaler = sws_getContext(
            64, 16, AV_PIX_FMT_GRAY8, 32, 8, AV_PIX_FMT_GRAY8, SWS_BILINEAR, nullptr, nullptr, nullptr);
        std::vector<unsigned char> scaled(32 * 8);
        const uint8_t* const from[4] = {source, nullptr, nullptr, nullptr};
        const int fromStride[4] = {64, 0, 0, 0};
        uint8_t* const to[4] = {scaled.data(), nullptr, nullptr, nullptr};
        const int toStride[4] = {32, 0, 0, 0};
        sws_scale(scaler, from, fromStride, 0, 16, to, toStride);
        sws_freeContext(scaler);
    });
}

void ScaleOfABufferFilledInOrder() { ScaleByFFmpeg(true); }
void ScaleOfARacedBuffer() { ScaleByFFmpeg(false); }

// A packet of 16-bit PCM in the project's buffer, given to a decoder.
void DecodeByFFmpeg(bool ordered)
{
    UseOfABufferAnotherThreadFills(ordered, 4096, [](unsigned char* samples) {
        AVCodecContext* decoder = avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_PCM_S16LE));
        decoder->sample_rate = 48000;
        av_channel_layout_default(&decoder->ch_layout, 1);
        AVPacket* packet = av_packet_alloc();
        if (avcodec_open2(decoder, decoder->codec, nullptr) == 0 && packet != nullptr) {
            packet->data = samples;
            packet->size = 4096;
            avcodec_send_packet(decoder, packet);
            packet->data = nullptr;
            packet->size = 0;
        }
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
    });
}

void DecodeOfABufferFilledInOrder() { DecodeByFFmpeg(true); }
void DecodeOfARacedBuffer() { DecodeByFFmpeg(false); }
#endif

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
        {"float-to-int conversion out of range", FloatToIntOutOfRange,
            "runtime error: 1e+300 is outside the range of representable values of type 'int'"},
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

#if defined(__SANITIZE_ADDRESS__)
// A leak check that LeakSanitizer cannot finish (its tracer crashes on a root region that faults) is no verdict: the
// program ends with a status of its own, whatever status it chose, so that whoever ran it can tell it from a report
// (the sanitizers' status) and from its own failure.
TEST(SanitizerStatus, ALeakCheckWithoutAVerdictEndsWithAStatusOfItsOwn)
{
    for (const int code : {0, 1}) {
        for (const bool atOnce : {false, true}) {
            const std::string label =
                std::string(atOnce ? "exitAtOnce(" : "exit(") + std::to_string(code) + ")";
            std::string output;
            const int status = RunInChild(nqtest::crashLeakTracerFromNowOn, code, atOnce, output);
            EXPECT_NE(output.find("Tracer caught signal"), std::string::npos) << label << ":\n" << output;
            ASSERT_TRUE(WIFEXITED(status)) << label;
            EXPECT_EQ(WEXITSTATUS(status), nqtest::kNoLeakVerdictStatus) << label << ":\n" << output;
        }
    }
}

// A program run by a test whose leak check had no verdict runs again until one has, within the bound: the program
// here is this test executable, run to this test alone, whose tracer crashes at its exit in its first runs.
TEST(SanitizerStatus, AProgramWithoutALeakVerdictRunsAgain)
{
    if (const char* probe = std::getenv("NQ_NO_VERDICT_PROBE")) {
        // The program run below: the file that counts its runs, then after a colon how many of them crash.
        const std::string spec = probe;
        nqtest::crashLeakTracerInFirstRuns(
            spec.substr(0, spec.find(':')), std::atoi(spec.substr(spec.find(':') + 1).c_str()));
        return;
    }
    struct Case {
        int crashingRuns;
        int status;
        int runs;
    };
    for (const Case& c : {Case{1, 0, 2}, Case{100, nqtest::kNoLeakVerdictStatus, 1 + nqtest::kNoVerdictReruns}}) {
        char folder[] = "/tmp/nq-no-verdict-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        const std::string count = std::string(folder) + "/runs";
        const nqtest::ProgramRun run = nqtest::runProgram("/proc/self/exe",
            {"--gtest_filter=SanitizerStatus.AProgramWithoutALeakVerdictRunsAgain"}, true,
            {"NQ_NO_VERDICT_PROBE=" + count + ":" + std::to_string(c.crashingRuns)});
        const int runs = nqtest::countedRuns(count);
        std::remove(count.c_str());
        rmdir(folder);
        EXPECT_EQ(run.status, c.status) << c.crashingRuns << " crashing runs:\n" << run.out;
        EXPECT_EQ(runs, c.runs) << c.crashingRuns << " crashing runs";
    }
}


#if defined(__SANITIZE_ADDRESS__)
namespace {

// The engine's GL context (with its surface), made on a thread that is gone by the check and never released, holding
// a texture made through the engine's GL calls, whose storage the driver makes while the leak check looks away.
void LeakAGLContext()
{
    static int argc = 0;
    new QGuiApplication(argc, nullptr);
    std::thread([] {
        void* context = NQVideoEngine::Core::GLContextGet(16, 16, nullptr);
        nqtest::gLeakProbeLast = context;
        if (NQVideoEngine::Core::GLContextMakeCurrent(context)) {
            std::vector<unsigned char> pixels(64 * 64 * 4, 200);
            NQVideoEngine::Core::CreateTexture(64, 64, true, pixels.data());
        }
        nqtest::gLeakProbeLast = nullptr;
    }).join();
}

} // namespace
#endif

// The project's leak suppressions, and the blocks the sanitizer builds have LeakSanitizer ignore, hide no leak of the
// project's code through libdbus, fontconfig, x264 or the GL driver, nor a block of the project's that only such a
// leak holds: a GL context the engine never releases is reported from its own record, the storage of the textures
// it holds, made in the engine's GL calls, notwithstanding. Each leak is made in this test executable run again with
// the suppression file, as scripts/test runs the tests.
TEST(LsanSuppressions, ProjectLeaksThroughALibraryAreReported)
{
    if (const char* probe = std::getenv("NQ_LEAK_PROBE")) {
        const std::string name = probe;
        if (name == "GL context") {
            LeakAGLContext();
        } else if (name == "x264 encoder") {
            nqtest::leakAnX264Encoder();
        } else if (name.rfind("fontconfig", 0) == 0) {
            nqtest::leakAFontconfigPattern(name == "fontconfig held");
        } else {
            nqtest::leakADBusMessage(name == "held");
        }
        return;
    }
    struct Probe {
        const char* name;
        const char* reported;
    };
    for (const Probe& probe : {Probe{"message", "ERROR: LeakSanitizer: detected memory leaks"},
             Probe{"held", "Indirect leak of 48 byte(s)"},
             Probe{"fontconfig pattern", "ERROR: LeakSanitizer: detected memory leaks"},
             Probe{"fontconfig held", "Indirect leak of 4321 byte(s)"},
             Probe{"x264 encoder", "ERROR: LeakSanitizer: detected memory leaks"},
             Probe{"GL context", "in NQVideoEngine::Core::GLContextGet"}}) {
        const nqtest::ProgramRun run = nqtest::runProgram("/proc/self/exe",
            {"--gtest_filter=LsanSuppressions.ProjectLeaksThroughALibraryAreReported"}, true,
            {std::string("NQ_LEAK_PROBE=") + probe.name,
                nqtest::withSanitizerOption(
                    "LSAN_OPTIONS", "suppressions=" + std::string(NQ_SOURCE_DIR) + "/tests/lsan.supp")});
        EXPECT_EQ(run.status, NQ_SANITIZER_STATUS) << probe.name << ":\n" << run.out;
        EXPECT_NE(run.out.find(probe.reported), std::string::npos) << probe.name << ":\n" << run.out;
    }
}
#endif

#if defined(__SANITIZE_ADDRESS__)
// x264 leaves its copy of the parameters' strings behind when it refuses a size that 4:2:0 cannot take; the engine's
// video writer has LeakSanitizer ignore what it allocates in such an open, and only then: a width or a height that
// is odd, or both, is refused with no leak reported, in this test executable run again to open the writer alone.
TEST(LsanSuppressions, AnX264EncoderRefusedForAnOddSideLeavesNoReport)
{
    if (const char* probe = std::getenv("NQ_X264_PROBE")) {
        int width = 0;
        int height = 0;
        std::sscanf(probe, "%dx%d", &width, &height);
        const std::string path = std::string(NQ_TEST_WORK_DIR) + "/odd-" + probe + ".mp4";
        NQVideoEngine::Core::FFMediaWriter writer(path.c_str(), nullptr);
        int error = 0;
        if (writer.addVideoInput(width, height, 25, &error)) {
            std::fprintf(stderr, "the writer took %s\n", probe);
            std::exit(3);
        }
        return;
    }
    for (const char* size : {"65x48", "64x49", "65x49"}) {
        const nqtest::ProgramRun run = nqtest::runProgram("/proc/self/exe",
            {"--gtest_filter=LsanSuppressions.AnX264EncoderRefusedForAnOddSideLeavesNoReport"}, true,
            {std::string("NQ_X264_PROBE=") + size,
                nqtest::withSanitizerOption(
                    "LSAN_OPTIONS", "suppressions=" + std::string(NQ_SOURCE_DIR) + "/tests/lsan.supp")});
        EXPECT_EQ(run.status, 0) << size << ":\n" << run.out;
        EXPECT_EQ(run.out.find("LeakSanitizer"), std::string::npos) << size << ":\n" << run.out;
    }
}
#endif

// In the ThreadSanitizer build the sanitizer sees the ordering that Qt's locks, its event queues and its threads'
// ends give the project's code, so none of the first hand-offs is reported as a race; and it sees no more than Qt
// orders, so the races of the others (project code on both sides, nothing ordering them but what Qt does not
// order), and those of the project's code that Qt's libraries call, are still reported, each by a report that names
// the row's own frames (both writes, the row's function and the variable). A buffer of the project's that the GL
// driver or FFmpeg reads, whose calls the suppressions drop, is reported when another thread filled it unordered,
// and not when it was handed over in order. Each case runs in this test executable run again with the project's
// suppression file, as scripts/test runs the tests, so that the cases test the annotations and the suppressions
// together.
TEST(TsanQt, WhatQtOrdersIsNoRace)
{
#if !defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "not a ThreadSanitizer build";
#else
    struct Row {
        const char* name;
        void (*run)();
        // What the report names, each as often as listed; none for a hand-off that must not be reported.
        std::vector<std::string> reported;
    };
    // A race of two WriteShared calls on gShared, the second in the row's function.
    const auto shared = [](const char* function) {
        return std::vector<std::string>{"WriteShared", "WriteShared", function, "gShared"};
    };
    const std::vector<std::string> none;
    const Row handOffs[] = {
        {"QMutex", UnderQMutex, none},
        {"QReadWriteLock", UnderQReadWriteLock, none},
        {"QWaitCondition", ThroughQWaitCondition, none},
        {"QSemaphore", ThroughQSemaphore, none},
        {"queued call, thread end", QueuedCallThenThreadEnd, none},
        {"blocking queued call", BlockingQueuedCall, none},
        {"image work on Qt's thread pool", ImageWorkOnQtsPool, none},
        {"event posted to the main thread", PostedEventToTheMainThread, none},
        {"a buffer filled in order, uploaded by the engine", UploadOfABufferFilledInOrder, none},
        {"a buffer filled in order, copied by FFmpeg", CopyOfABufferFilledInOrder, none},
        {"a buffer filled in order, scaled by FFmpeg", ScaleOfABufferFilledInOrder, none},
        {"a buffer filled in order, decoded by FFmpeg", DecodeOfABufferFilledInOrder, none},
        {"a worker's post, then an event on the stack sent on the main thread", SendEventAfterAWorkersPost,
            shared("SentEventAfterAPost")},
        {"a worker's post, then an event on the heap sent on the main thread", SendHeapEventAfterAWorkersPost,
            shared("SentEventAfterAPost")},
        {"a worker's post, then a child made on the main thread", ChildAddedAfterAWorkersPost,
            shared("SentEventAfterAPost")},
        {"a post, then a child made on a thread without a loop", ChildOnAThreadWithoutALoopAfterAPost,
            shared("EventsOfAThreadWithoutALoopAfterAPost")},
        {"a post, then the engine's GL context on a thread without a loop", GLContextOnAThreadWithoutALoopAfterAPost,
            shared("EventsOfAThreadWithoutALoopAfterAPost")},
        {"a started slot waiting for its starter", StartedSlotWaitingForTheStarter,
            shared("StartedSlotWaitingForTheStarter")},
        {"work on one pool after queuing on another", WorkOnOnePoolAfterQueuingOnAnother,
            shared("WorkOnOnePoolAfterQueuingOnAnother")},
        {"a worker, then a function Qt's event loop calls", QueuedCallOfTheMainThreadAfterAWorker,
            shared("QueuedCallOfTheMainThreadAfterAWorker")},
        // The driver's line of the suppressions.
        {"a buffer another thread fills, uploaded by the engine's CreateTexture", UploadOfARacedBuffer,
            {"FillBuffer", "NQVideoEngine::Core::CreateTexture"}},
        // FFmpeg's lines: libavutil, libswscale, libavcodec.
        {"a buffer another thread fills, copied by av_image_copy_plane", CopyOfARacedBuffer,
            {"FillBuffer", "av_image_copy_plane", "CopyByFFmpeg"}},
        {"a buffer another thread fills, scaled by sws_scale", ScaleOfARacedBuffer,
            {"FillBuffer", "sws_scale", "ScaleByFFmpeg"}},
        {"a buffer another thread fills, decoded by avcodec_send_packet", DecodeOfARacedBuffer,
            {"FillBuffer", "avcodec_send_packet", "DecodeByFFmpeg"}},
    };
    if (const char* probe = std::getenv("NQ_TSAN_PROBE")) {
        handOffs[std::atoi(probe)].run();
        return;
    }
    const std::string suppressions = "suppressions=" + std::string(NQ_SOURCE_DIR) + "/tests/tsan.supp";
    for (size_t i = 0; i < std::size(handOffs); ++i) {
        const Row& handOff = handOffs[i];
        const nqtest::ProgramRun run = nqtest::runProgramOnce("/proc/self/exe",
            {"--gtest_filter=TsanQt.WhatQtOrdersIsNoRace"}, true,
            {"NQ_TSAN_PROBE=" + std::to_string(i), nqtest::withSanitizerOption("TSAN_OPTIONS", suppressions)});
        if (handOff.reported.empty()) {
            EXPECT_EQ(run.out.find("ThreadSanitizer"), std::string::npos) << handOff.name << ":\n" << run.out;
            EXPECT_EQ(run.status, 0) << handOff.name;
            continue;
        }
        // The first report, which the sanitizer's status ends the process after.
        const size_t begin = run.out.find("WARNING: ThreadSanitizer: data race");
        EXPECT_EQ(run.status, NQ_SANITIZER_STATUS) << handOff.name;
        if (begin == std::string::npos) {
            ADD_FAILURE() << handOff.name << ": no race reported\n" << run.out;
            continue;
        }
        const size_t end = run.out.find("SUMMARY: ThreadSanitizer", begin);
        const std::string report = run.out.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        for (const std::string& frame : handOff.reported) {
            const auto listed = std::count(handOff.reported.begin(), handOff.reported.end(), frame);
            size_t found = 0;
            for (size_t at = report.find(frame); at != std::string::npos; at = report.find(frame, at + 1)) {
                ++found;
            }
            EXPECT_GE(found, static_cast<size_t>(listed)) << handOff.name << ": " << frame << "\n" << report;
        }
    }
#endif
}

#if defined(__SANITIZE_THREAD__)
namespace {

class CountingThread : public QThread {
public:
    int finishedReceivers() const { return receivers(SIGNAL(finished())); }
};

std::vector<std::string>* gQtMessages = nullptr;

void KeepQtMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    gQtMessages->push_back(message.toStdString());
}

} // namespace
#endif

// The TSan build's hook on a thread's end is no object of the thread's: started three times, from the thread that
// owns the thread object or from another, a thread has no child, no warning is given, and its finished signal has
// as many receivers after the third start as after the first.
TEST(TsanQt, AThreadsEndHookIsNoChildOfTheThread)
{
#if !defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "not a ThreadSanitizer build";
#else
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    std::vector<std::string> messages;
    gQtMessages = &messages;
    const QtMessageHandler kept = qInstallMessageHandler(KeepQtMessage);
    for (const bool fromAnother : {false, true}) {
        SCOPED_TRACE(fromAnother ? "started from another thread" : "started from the owning thread");
        CountingThread thread;
        // Each run ends at once, on the thread itself.
        QObject::connect(&thread, &QThread::started, &thread, [&thread] { thread.quit(); }, Qt::DirectConnection);
        std::vector<int> receivers;
        for (int start = 0; start < 3; ++start) {
            if (fromAnother) {
                std::thread([&thread] { thread.start(); }).join();
            } else {
                thread.start();
            }
            ASSERT_TRUE(thread.wait());
            receivers.push_back(thread.finishedReceivers());
            EXPECT_TRUE(thread.children().isEmpty()) << thread.children().size() << " children";
        }
        EXPECT_EQ(receivers.front(), receivers.back()) << "a connection more per start";
    }
    qInstallMessageHandler(kept);
    gQtMessages = nullptr;
    for (const std::string& message : messages) {
        ADD_FAILURE() << message;
    }
#endif
}
