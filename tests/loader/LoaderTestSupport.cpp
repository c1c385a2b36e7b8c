/*
 * Makes scratch media with the ffmpeg command line and supplies a loader centre and a synthetic
 * loader that tests can steer. A centre's times function, often built by everyFrame, says which
 * media seconds a frame index needs, and its factory can put FakeLoader in place of the real
 * loaders. A FakeLoader turns a request into a result message on the worker side, and the base
 * class takes that message in when it is delivered. Live FakeLoader instances are kept in one
 * process-wide set under a mutex.
 */
#include "LoaderTestSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "core/JxSeconds.h"
#include "media/FileResourceManager.h"
#include "media/VideoResource.h"
#include "media/async/SourceFrame.h"
#include "media/async/WorkerMessage.h"

namespace loadertest {

namespace {

std::mutex gAliveLock;
std::set<const AsyncSourceLoader*> gAlive;
std::atomic<int> gResultsAfterFree{0};

// The process id in the path keeps test processes that run at the same time apart. Wiping the
// folder first removes leftovers of an earlier process that had the same id.
struct ScratchFolder {
    std::string path;
    ScratchFolder()
    {
        path = std::string(NQ_TEST_WORK_DIR) + "/loader-" + std::to_string(getpid());
        std::system(("rm -rf '" + path + "' && mkdir -p '" + path + "'").c_str());
    }
    ~ScratchFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
};

} // namespace

const std::string& workDir()
{
    static ScratchFolder folder;
    return folder.path;
}

bool run(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

std::string makeVideo(const std::string& name, int width, int height, int fps, int frames)
{
    const std::string path = workDir() + "/" + name;
    // An existing file is reused whatever its size or length, so a name has to go with one set of
    // parameters throughout a run.
    if (access(path.c_str(), F_OK) != 0) {
        run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=" + std::to_string(width) + "x"
            + std::to_string(height) + ":r=" + std::to_string(fps) + " -frames:v " + std::to_string(frames)
            + " -c:v libx264 -preset veryfast -g 5 -pix_fmt yuv420p '" + path + "'");
    }
    return path;
}

std::string writeFile(const std::string& name, const std::string& text)
{
    const std::string path = workDir() + "/" + name;
    FILE* file = fopen(path.c_str(), "wb");
    if (file != nullptr) {
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
    }
    return path;
}

VideoSourceMetadata videoMetadata(int width, int height, double fps, double duration, int format)
{
    VideoSourceMetadata metadata;
    metadata.hasVideo = true;
    metadata.width = width;
    metadata.height = height;
    metadata.fps = fps;
    metadata.duration = duration;
    metadata.format = format;
    return metadata;
}

FileResource* videoResource(const std::string& path)
{
    return FileResourceManager::shared()->createVideoResource(path);
}

void TestCenter::generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& out)
{
    if (times) {
        times(time.frame(false), out);
    }
}

AsyncPixelSourceLoader* TestCenter::createLoader(
    FileResource* resource, const VideoSourceMetadata& metadata, bool matting)
{
    return factory ? factory(this, resource, metadata, matting)
                   : AsyncLoaderCenter::createLoader(resource, metadata, matting);
}

TestCenter::Times everyFrame(const std::vector<std::string>& keys, double fps, long long first, long long last)
{
    // The arguments are captured by value because the function outlives this call. Both ends of
    // the range count: with fps 10 and last 19, frame 19 adds 1.9 to each key and frame 20 adds
    // nothing.
    return [keys, fps, first, last](long long frame, std::map<std::string, std::vector<double>>& out) {
        if (frame < first || frame > last) {
            return;
        }
        for (const std::string& key : keys) {
            out[key].push_back(static_cast<double>(frame) / fps);
        }
    };
}

FakeLoader::FakeLoader(AsyncLoaderCenter* center, FileResource* resource, const VideoSourceMetadata& metadata,
    bool matting, unsigned long frameBytes)
    : ShareSourceLoader(center, resource, metadata, matting)
    , mFrameBytes(frameBytes)
{
    std::lock_guard<std::mutex> lock(gAliveLock);
    gAlive.insert(this);
}

FakeLoader::~FakeLoader()
{
    // This body runs before the base class destructor, so the loader already counts as gone while
    // its base is being torn down.
    std::lock_guard<std::mutex> lock(gAliveLock);
    gAlive.erase(this);
}

bool FakeLoader::alive(const AsyncSourceLoader* loader)
{
    std::lock_guard<std::mutex> lock(gAliveLock);
    return gAlive.count(loader) != 0;
}

int FakeLoader::resultsAfterFree()
{
    return gResultsAfterFree.load();
}

std::shared_ptr<BaseWorkerMessage> FakeLoader::requestFrame(const std::shared_ptr<BaseWorkerMessage>& request)
{
    if (gate != nullptr) {
        gate->wait();
    }
    if (decodeMicroseconds > 0) {
        usleep(static_cast<useconds_t>(decodeMicroseconds));
    }
    // The cast is unchecked, so the request must carry a single timestamp here, not the list that
    // tests post to a worker.
    const long long timestamp = std::static_pointer_cast<WorkerMessage<long long>>(request)->payload;
    PixelSourceFrame* frame = nullptr;
    // A listed timestamp still yields a result message, but with a null frame, and it counts as
    // decoded too.
    if (failing.count(timestamp) == 0) {
        auto* made = new CPUVideoSourceFrame(1, 1, mFrameBytes, false, ColorFormatRGBA, timestamp);
        made->loadContent(calloc(1, mFrameBytes));
        frame = made;
    }
    ++decoded;
    return std::make_shared<WorkerMessage<PixelSourceFrame*>>(request->type, request->loaderId, timestamp, frame);
}

int FakeLoader::handleFrameMessage(const std::shared_ptr<BaseWorkerMessage>& result)
{
    if (!alive(this)) {
        ++gResultsAfterFree;
        return 1;
    }
    return ShareSourceLoader::handleFrameMessage(result);
}

void FakeLoader::putFrame(long long timestamp)
{
    auto* made = new CPUVideoSourceFrame(1, 1, mFrameBytes, false, ColorFormatRGBA, timestamp);
    made->loadContent(calloc(1, mFrameBytes));
    addFrame(timestamp, made);
}

} // namespace loadertest
