#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LoaderTestSupport.h"
#include "core/Semaphore.h"
#include "core/Unique.h"
#include "media/AVSource.h"
#include "media/FileResourceManager.h"
#include "media/VideoResource.h"
#include "media/async/AsyncLoaderCenter.h"
#include "runtime/RenderContext.h"
#include "runtime/RenderSettings.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using namespace loadertest;

namespace {

constexpr double kFps = 25.0;

// A video layer over the whole composition from the start time for the duration (seconds).
std::string videoLayer(int id, const std::string& key, double start, double duration, int x, int y)
{
    return R"({"l": 0, "f": 7, "a": )" + std::to_string(id) + R"(, "s": ")" + key + R"(", "r": [)"
        + std::to_string(start) + ", 0, " + std::to_string(duration) + R"(],
        "ss": {"m": "ADBE AV Layer", "g": 1, "gs": [{"m": "ADBE Transform Group", "g": 1, "gs": [
        {"m": "ADBE Position", "g": 0, "t": 1, "v": [)"
        + std::to_string(x) + ", " + std::to_string(y) + ", 0]}]}]}}";
}

// A 64 x 48 template of two seconds with two videos made by ffmpeg: "a" (25 fps) over the whole frame from
// the start, "b" (30 fps, stored rotated by 90 degrees) from 0.3 s; "c" is a third clip for replacements.
const std::string& templateFolder()
{
    static const std::string folder = [] {
        const std::string dir = workDir() + "/playback/";
        run("mkdir -p '" + dir + "assets'");
        makeVideo("playback/assets/a.mp4", 64, 48, 25, 50);
        // The rotation tag becomes a display matrix only when the stream is copied.
        makeVideo("playback/b_upright.mp4", 32, 24, 30, 60);
        run("ffmpeg -hide_banner -loglevel error -nostdin -y -i '" + dir
            + "b_upright.mp4' -c copy"
              " -metadata:s:v:0 rotate=90 '"
            + dir + "assets/b.mp4'");
        run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i mandelbrot=s=64x48:r=25 -frames:v 50"
            " -c:v libx264 -preset veryfast -g 5 -pix_fmt yuv420p '"
            + dir + "assets/c.mp4'");
        const std::string main = R"({"config_v": 3, "type": 1, "fps": 25, "size": [64, 48], "duration": 50,
            "main": "main", "assets": [
              {"key": "va", "type": 1, "name": "a.mp4", "size": [64, 48]},
              {"key": "vb", "type": 1, "name": "b.mp4", "size": [24, 32]}],
            "comps": [{"name": "main", "id": 1, "fps": 25, "duration": 50, "size": [64, 48], "layers": [)"
            + videoLayer(1, "va", 0, 2, 32, 24) + ", " + videoLayer(2, "vb", 0.3, 1.7, 44, 20) + "]}]}";
        std::ofstream(dir + "jx.json") << main;
        return dir;
    }();
    return folder;
}

struct Player {
    std::unique_ptr<Config> config;
    std::unique_ptr<RenderContext> context;

    // The template with the source cache on or off.
    explicit Player(bool cache, long long budget = 0)
    {
        config = std::make_unique<Config>(templateFolder(), false);
        config->getSettings()->enableSourceCache(cache);
        if (budget > 0) {
            config->getSettings()->setSourceCacheSize(budget);
        }
        nqtest::captureLog([&] {
            context = std::make_unique<RenderContext>(
                config.get(), static_cast<void*>(nqtest::GLEnvironment::context()), false, 0, -1);
        });
    }

    // The frame at the time, RGBA rows from the top.
    std::vector<unsigned char> frameAt(double seconds)
    {
        context->setCurrentCompTime(TimeUnit(seconds, kFps));
        return frameAtCurrentTime();
    }

    std::vector<unsigned char> frameAtCurrentTime()
    {
        int width = 0;
        int height = 0;
        unsigned char* pixels = context->drawToMemory(width, height, true);
        std::vector<unsigned char> frame;
        if (pixels != nullptr) {
            frame.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
            free(pixels);
        }
        return frame;
    }

    // The source key of an asset of the loaded template.
    std::string key(const std::string& asset) const { return config->prefix() + asset; }

    RenderAVLayer* layerShowing(const std::string& key)
    {
        for (RenderLayer* layer : context->layers()) {
            auto* av = dynamic_cast<RenderAVLayer*>(layer);
            if (av != nullptr && av->sourceID() == key) {
                return av;
            }
        }
        return nullptr;
    }
};

// Pixels that differ by more than one step in any channel.
int differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    if (a.size() != b.size()) {
        return -1;
    }
    int count = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        for (size_t c = 0; c < 4; ++c) {
            if (std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c])) > 1) {
                ++count;
                break;
            }
        }
    }
    return count;
}

class TemplatePlaybackTest : public nqtest::GLTest { };

} // namespace

TEST_F(TemplatePlaybackTest, SourceCacheSettingsMakeTheLoaderCentre)
{
    Player off(false);
    ASSERT_TRUE(off.context->isValid());
    EXPECT_EQ(off.context->sourceManager(), nullptr);

    Player on(true);
    ASSERT_TRUE(on.context->isValid());
    ASSERT_NE(on.context->sourceManager(), nullptr);
    EXPECT_EQ(on.context->sourceManager()->capacity().getBytes(), RenderSettings::kDefaultSourceCacheSize);
    // One loader per video file, each known under its source key.
    EXPECT_EQ(on.context->sourceManager()->pathTable().size(), 2u);
    EXPECT_NE(on.context->sourceManager()->getAVSourceRelatedLoader(on.key("va")), nullptr);
    EXPECT_NE(on.context->sourceManager()->getAVSourceRelatedLoader(on.key("vb")), nullptr);
    EXPECT_EQ(on.context->sourceManager()->frameIndex(), 0);
    // Drawing at a time never set still preloads and waits for that frame.
    on.context->draw(std::shared_ptr<GLTexture>(), TimeUnit(30, kFps));
    EXPECT_EQ(on.context->sourceManager()->frameIndex(), 30);
    EXPECT_TRUE(on.context->sourceManager()->isCurrentFrameReady());

    Player small(true, 8 * 1024 * 1024);
    ASSERT_NE(small.context->sourceManager(), nullptr);
    EXPECT_EQ(small.context->sourceManager()->capacity().getBytes(), 8 * 1024 * 1024);
}

TEST_F(TemplatePlaybackTest, FramesWithTheCacheEqualFramesWithout)
{
    Player off(false);
    Player on(true);
    EXPECT_GT(differingPixels(off.frameAt(0.4), off.frameAt(1.0)), 100) << "the videos move";
    // Forward, a jump back, the rotated clip's first frame, the last frame.
    for (double t : {0.0, 0.04, 0.4, 0.32, 1.0, 1.52, 0.2, 0.28, 1.96, 0.84}) {
        const std::vector<unsigned char> expected = off.frameAt(t);
        const std::vector<unsigned char> got = on.frameAt(t);
        ASSERT_FALSE(expected.empty()) << t;
        EXPECT_EQ(differingPixels(expected, got), 0) << "at " << t << " s";
        EXPECT_TRUE(on.context->sourceManager()->isCurrentFrameReady()) << t;
    }
    AVSource* rotated = on.context->source(on.key("vb"));
    ASSERT_NE(rotated, nullptr);
    EXPECT_NE(rotated->rotationType(), 0) << "b.mp4 is stored rotated";
    EXPECT_EQ(rotated->width(nullptr), 24);
}

TEST_F(TemplatePlaybackTest, SmallBudgetStillDrawsTheSameFrames)
{
    Player off(false);
    // Room for a few frames only: the predicted frames are evicted again and again.
    Player on(true, 64 * 48 * 4 * 6);
    for (double t : {0.0, 0.4, 0.8, 0.44, 1.2, 0.0}) {
        EXPECT_EQ(differingPixels(off.frameAt(t), on.frameAt(t)), 0) << "at " << t << " s";
    }
    EXPECT_LE(on.context->sourceManager()->memoryInUse().getBytes(), 64 * 48 * 4 * 6 + 2 * 64 * 48 * 4);
}

// After the loaded frames are cleaned, a draw at the same index asks for its frames again and waits only for
// them.
TEST_F(TemplatePlaybackTest, CleanedFramesAreAskedForAgainAtTheSameIndex)
{
    Player off(false);
    Player on(true);
    const std::vector<unsigned char> expected = off.frameAt(0.4);
    ASSERT_EQ(differingPixels(expected, on.frameAt(0.4)), 0);
    AsyncLoaderCenter* center = on.context->sourceManager();
    center->cleanAllLoadedFrames();
    EXPECT_FALSE(center->isCurrentFrameReady());
    std::vector<unsigned char> again;
    const std::string log = nqtest::captureLog([&] { again = on.frameAtCurrentTime(); });
    EXPECT_EQ(log.find("Gave up waiting"), std::string::npos) << log;
    EXPECT_TRUE(center->isCurrentFrameReady());
    EXPECT_EQ(differingPixels(expected, again), 0);
}

// Sources swapped and deleted while the workers are decoding for them: the frames afterwards are those of the
// same edits without the cache, and nothing reaches a freed source or loader (run under ASan).
TEST_F(TemplatePlaybackTest, SourcesReplacedAndDeletedWhileLoadersAreBusy)
{
    Player off(false);
    Player on(true);
    const std::string c = templateFolder() + "assets/c.mp4";
    for (Player* player : {&off, &on}) {
        RenderContext& context = *player->context;
        player->frameAt(0.0);
        // Requests for the next frames are out.
        context.setCurrentCompTime(TimeUnit(0.8, kFps));
        const std::string made = context.createAVFileSource(c, Unique::GenerateID(), 0, "", false);
        ASSERT_FALSE(made.empty());
        context.replaceAVSource(context.source(player->key("va")), context.source(made));
        const std::string vb = player->key("vb");
        RenderAVLayer* b = player->layerShowing(vb);
        ASSERT_NE(b, nullptr);
        b->removeSource();
        context.removeSource(vb, true);
        EXPECT_EQ(context.source(vb), nullptr);
    }
    EXPECT_EQ(on.context->sourceManager()->getAVSourceRelatedLoader(on.key("vb")), nullptr);
    EXPECT_NE(on.context->sourceManager()->getAVSourceRelatedLoader(on.key("va")), nullptr);
    // Drawn at once, without setting the time again: the new source's frame is asked for and waited for.
    EXPECT_EQ(differingPixels(off.frameAtCurrentTime(), on.frameAtCurrentTime()), 0);
    for (double t : {0.8, 0.4, 1.2}) {
        const std::vector<unsigned char> expected = off.frameAt(t);
        EXPECT_EQ(differingPixels(expected, on.frameAt(t)), 0) << "at " << t << " s";
    }
    // Destroyed with decoding under way.
    on.context->setCurrentCompTime(TimeUnit(1.6, kFps));
    on.context.reset();
    on.config.reset();
}

// Another thread registers and forgets source keys of the preloader under the draw lock, as sticker edits do,
// while frames are drawn: the frame's preloading step must not run outside that lock (a thread sanitizer
// build reports the race otherwise), and the frames drawn afterwards are still right.
TEST_F(TemplatePlaybackTest, PreloaderEditsUnderTheDrawLockWhileFramesAreDrawn)
{
    Player off(false);
    Player on(true);
    RenderContext& context = *on.context;
    AsyncLoaderCenter* centre = context.sourceManager();
    ASSERT_NE(centre, nullptr);
    const std::string a = templateFolder() + "assets/a.mp4";
    const std::string c = templateFolder() + "assets/c.mp4";
    VideoResource* shared = FileResourceManager::shared()->createVideoResource(a);
    VideoResource* other = FileResourceManager::shared()->createVideoResource(c);
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(other, nullptr);

    std::atomic<bool> editing{true};
    std::thread editor([&] {
        Semaphore* lock = context.drawLock();
        for (int i = 0; i < 100; ++i) {
            const std::string key = "edit" + std::to_string(i % 3);
            lock->wait();
            centre->addLoaderFromAVSource(key, AVSourceTypeFile, i % 2 == 0 ? shared : other, false, 0);
            lock->signal();
            lock->wait();
            centre->unloadAVSourceRelatedLoader(key);
            lock->signal();
        }
        editing = false;
    });
    long long frame = 0;
    while (editing.load() || frame < 5) {
        context.draw(nullptr, TimeUnit(frame % 50, kFps));
        ++frame;
    }
    editor.join();

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(centre->getAVSourceRelatedLoader("edit" + std::to_string(i)), nullptr);
    }
    EXPECT_NE(centre->getAVSourceRelatedLoader(on.key("va")), nullptr);
    for (double t : {0.4, 1.2}) {
        const std::vector<unsigned char> expected = off.frameAt(t);
        EXPECT_EQ(differingPixels(expected, on.frameAt(t)), 0) << "at " << t << " s";
    }
    Resource::ReleaseResource(shared);
    Resource::ReleaseResource(other);
}
