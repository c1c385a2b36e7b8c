#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/Semaphore.h"
#include "media/async/AsyncLoaderCenter.h"
#include "media/async/ShareSourceLoader.h"

namespace loadertest {

using namespace NQVideoEngine::Core;

// This process's scratch folder, removed at exit.
const std::string& workDir();
// Runs a shell command; true when it exits with 0.
bool run(const std::string& command);
// A small H.264 clip made with ffmpeg in the scratch folder (once per name): size, frame rate, frames.
std::string makeVideo(const std::string& name, int width, int height, int fps, int frames);
// A file with the given text.
std::string writeFile(const std::string& name, const std::string& text);

// Metadata of a video stream: size, frame rate, duration in seconds and the colour format of its frames.
VideoSourceMetadata videoMetadata(int width, int height, double fps, double duration, int format = 0);
// A video resource of the file (one reference owned by the caller).
FileResource* videoResource(const std::string& path);

// A loader centre without a render manager: the test says which source times each frame index needs.
class TestCenter : public AsyncLoaderCenter {
public:
    using Times = std::function<void(long long frame, std::map<std::string, std::vector<double>>& times)>;
    using Factory = std::function<AsyncPixelSourceLoader*(
        AsyncLoaderCenter*, FileResource*, const VideoSourceMetadata&, bool)>;

    explicit TestCenter(const ByteSize& budget, double fps = 10.0)
        : AsyncLoaderCenter(nullptr, budget)
        , mFps(fps)
    {
    }

    double renderFrameRate() const override { return mFps; }
    Times times;
    Factory factory;
    float ratio = 1.0f;

protected:
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& out) override;
    float settingsResolutionRatio() const override { return ratio; }
    AsyncPixelSourceLoader* createLoader(
        FileResource* resource, const VideoSourceMetadata& metadata, bool matting) override;

private:
    double mFps;
};

// Every listed key needs the media second frame / fps at every index inside [first, last].
TestCenter::Times everyFrame(const std::vector<std::string>& keys, double fps, long long first = 0,
    long long last = 1000000);

// A loader that makes synthetic frames of a fixed size on the worker thread. Decoding of the listed
// timestamps fails; with a gate set each decode first waits for one signal of it. Every live instance is
// registered, and a result delivered to a loader that is no longer alive is counted.
class FakeLoader : public ShareSourceLoader {
public:
    FakeLoader(AsyncLoaderCenter* center, FileResource* resource, const VideoSourceMetadata& metadata, bool matting,
        unsigned long frameBytes);
    ~FakeLoader() override;

    std::shared_ptr<BaseWorkerMessage> requestFrame(const std::shared_ptr<BaseWorkerMessage>& request) override;
    int handleFrameMessage(const std::shared_ptr<BaseWorkerMessage>& result) override;

    // Adds a frame of the loader's size at the timestamp directly (render thread).
    void putFrame(long long timestamp);

    std::set<long long> failing;
    Semaphore* gate = nullptr;
    int decodeMicroseconds = 0;
    std::atomic<int> decoded{0};

    static bool alive(const AsyncSourceLoader* loader);
    static int resultsAfterFree();

private:
    unsigned long mFrameBytes;
};

} // namespace loadertest
