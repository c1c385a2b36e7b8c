// The preview player playing a 1080p template (the title card at 1920 x 1080) in a window whose label changes with
// every frame, as the preview dialog's does: the GUI thread's longest wait for the players' GL lock, which it takes
// for every paint and repaint of such a window, against the time the render thread takes for one frame. Counters:
// gui_longest_wait_ms, frame_median_ms, and wait_per_frame, their ratio: the figure to keep far below 1 (a GUI
// thread that waits for whole frames is at 1 or above). Of the render thread's holds of the lock while it draws a
// frame: render_longest_hold_ms, and blocked_holds_per_frame, the holds in which it blocked (a driver waiting for
// drawing inside a call under the lock), per frame. Needs a display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include "View/TemplateSDK/GLVideoPlayer.h"
#include "View/TemplateSDK/PlayerSurface.h"
#include "View/TemplateSDK/TemplateGLVideoPlayerHandler.h"
#include "gl/GLCallGate.h"
#include "template/Config.h"

using NQVideoEngine::Fennick::GLVideoPlayer;
using NQVideoEngine::Fennick::PlayerGLLock;
using NQVideoEngine::Fennick::TemplateGLVideoPlayerHandler;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The title card with its main composition at 1920 x 1080, in folder.
bool WriteTemplate(const QString& folder)
{
    QFile in(QStringLiteral(NQ_SOURCE_DIR "/examples/title_card/jx.json"));
    if (!in.open(QIODevice::ReadOnly)) {
        return false;
    }
    QJsonObject document = QJsonDocument::fromJson(in.readAll()).object();
    const QJsonArray full{1920, 1080};
    document["size"] = full;
    QJsonArray comps = document["comps"].toArray();
    for (int i = 0; i < comps.size(); ++i) {
        QJsonObject comp = comps[i].toObject();
        if (comp["size"].toArray() == QJsonArray{1280, 720}) {
            comp["size"] = full;
        }
        comps[i] = comp;
    }
    document["comps"] = comps;
    QFile out(folder + "/jx.json");
    return out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(document).toJson()) > 0;
}

// The voluntary context switches of the calling thread so far: it blocked (waited for another thread) that often;
// a thread that the scheduler takes the core from under load counts none.
long Blocked()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// The render thread's gate lock while it draws a frame, timing each hold and counting the holds in which the
// thread blocked (the driver waiting for drawing inside a call).
class WatchedLock : public NQVideoEngine::Core::GLCallLock {
public:
    explicit WatchedLock(NQVideoEngine::Core::GLCallLock* inner)
        : mInner(inner)
    {
    }
    void lock() override
    {
        mInner->lock();
        mStart = Clock::now();
        mBlockedAtStart = Blocked();
    }
    void unlock() override
    {
        longest = std::max(longest, Ms(Clock::now() - mStart));
        blocked += Blocked() > mBlockedAtStart ? 1 : 0;
        mInner->unlock();
    }
    double longest = 0;
    long blocked = 0;

private:
    NQVideoEngine::Core::GLCallLock* mInner;
    Clock::time_point mStart;
    long mBlockedAtStart = 0;
};

// Times each frame the render thread draws, and the holds of the GL lock in it.
class TimedHandler : public TemplateGLVideoPlayerHandler {
public:
    using TemplateGLVideoPlayerHandler::TemplateGLVideoPlayerHandler;
    void render() override
    {
        using NQVideoEngine::Core::GLCallGate;
        NQVideoEngine::Core::GLCallLock* gate = GLCallGate::ForThisThread();
        WatchedLock watched(gate);
        GLCallGate::SetForThisThread(&watched);
        const Clock::time_point start = Clock::now();
        TemplateGLVideoPlayerHandler::render();
        const double took = Ms(Clock::now() - start);
        GLCallGate::SetForThisThread(gate);
        std::lock_guard<std::mutex> lock(mutex);
        frames.push_back(took);
        holds.push_back(watched.longest);
        blocked.push_back(watched.blocked);
    }
    std::mutex mutex;
    std::vector<double> frames;
    std::vector<double> holds;
    std::vector<long> blocked;
};

void BM_GuiWaitDuringPlayback(benchmark::State& state)
{
    QTemporaryDir folder;
    if (!folder.isValid() || !WriteTemplate(folder.path())) {
        state.SkipWithError("the 1080p template could not be written");
        return;
    }
    const int frames = static_cast<int>(state.range(0));
    double longestWait = 0;
    double longestHold = 0;
    long blockedHolds = 0;
    std::vector<double> rendered;
    for (auto _ : state) {
        NQVideoEngine::Core::Config config(folder.path().toStdString(), false);
        TimedHandler handler(&config);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* player = new GLVideoPlayer(&window);
        auto* label = new QLabel(QStringLiteral("Current frame: -"), &window);
        layout->addWidget(player, 1);
        layout->addWidget(label);
        window.resize(960, 600);
        window.show();
        long shown = -1;
        QObject::connect(player, &GLVideoPlayer::playFrameFinished, label, [&](long frame) {
            shown = frame;
            label->setText(QString("Current frame: %1").arg(frame + 1));
        });
        player->startRendering(&handler);
        // The GUI thread goes on delivering events (each frame repaints the window) and takes the GL lock between
        // them as a paint does, timing each wait.
        while (shown + 1 < frames) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const Clock::time_point start = Clock::now();
            PlayerGLLock().lock();
            const double waited = Ms(Clock::now() - start);
            PlayerGLLock().unlock();
            if (shown >= 1) {
                longestWait = std::max(longestWait, waited);
            }
        }
        player->stopRendering();
        std::lock_guard<std::mutex> lock(handler.mutex);
        // The first frames build the engine's caches.
        const size_t warm = std::min<size_t>(2, handler.frames.size());
        rendered.insert(rendered.end(), handler.frames.begin() + warm, handler.frames.end());
        for (size_t i = warm; i < handler.frames.size(); ++i) {
            longestHold = std::max(longestHold, handler.holds[i]);
            blockedHolds += handler.blocked[i];
        }
    }
    std::sort(rendered.begin(), rendered.end());
    const double median = rendered.empty() ? 0 : rendered[rendered.size() / 2];
    state.counters["gui_longest_wait_ms"] = longestWait;
    state.counters["frame_median_ms"] = median;
    state.counters["wait_per_frame"] = median > 0 ? longestWait / median : 0;
    state.counters["render_longest_hold_ms"] = longestHold;
    state.counters["blocked_holds_per_frame"]
        = rendered.empty() ? 0 : static_cast<double>(blockedHolds) / static_cast<double>(rendered.size());
}
BENCHMARK(BM_GuiWaitDuringPlayback)->Arg(60)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "no DISPLAY: run under xvfb-run\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
