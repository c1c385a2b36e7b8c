// Video files opened where the address space has no room left.
#include "media/FFVideoReader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "MediaTestSupport.h"
#include "media/AVSource.h"
#include "runtime/RenderContext.h"
#include "runtime/RenderSettings.h"
#include "support/DrawnFrame.h"
#include "support/GLTestFixture.h"
#include "support/LimitedRun.h"
#include "template/Config.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;

namespace {

std::string clipOf(const std::string& name, const std::string& size)
{
    const std::string path = mediatest::scratchPath(name);
    const bool made = mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=red:s=" + size
        + ":r=10:d=1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p " + path);
    return made ? path : std::string();
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lowers this process's address-space limit (its soft one) to room bytes beyond what it holds, or back to its
// hard limit when room is 0.
void limitRoom(size_t room)
{
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = room > 0 ? static_cast<rlim_t>(nqtest::currentAddressSpace() + room) : limit.rlim_max;
    setrlimit(RLIMIT_AS, &limit);
}

} // namespace

// A decoder whose threads or buffers found no room was taken for a file that is missing or not a video. Opened
// with less and less room, the reader either opens or gives an error for want of memory.
TEST(VideoOpenOutOfMemory, AReaderOpensOrFailsForWantOfMemory)
{
    if (const char* reason = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << reason;
    }
    const std::string clip = clipOf("room.mp4", "1920x1080");
    ASSERT_FALSE(clip.empty());
    enum : int { kOpened = 0, kOutOfMemory = 1, kOther = 2 };
    int refused = 0;
    for (size_t mib : {1, 2, 4, 8, 16, 32, 512}) {
        SCOPED_TRACE(std::to_string(mib) + " MiB of room");
        const nqtest::LimitedRun end = nqtest::runWithRoom(mib << 20, [&]() {
            FFVideoReader reader(clip, ColorFormatRGBA, 4);
            if (reader.validForDecode()) {
                return reader.openError() == 0 ? int(kOpened) : int(kOther);
            }
            return FFVideoReader::isOutOfMemory(reader.openError()) ? int(kOutOfMemory) : int(kOther);
        });
        ASSERT_FALSE(end.killed);
        ASSERT_EQ(end.signal, 0);
        if (mib == 512) {
            EXPECT_EQ(end.status, kOpened);
        } else {
            EXPECT_TRUE(end.status == kOpened || end.status == kOutOfMemory) << end.status;
        }
        refused += end.status == kOutOfMemory ? 1 : 0;
    }
    EXPECT_GT(refused, 0);
}

// Drawn where its decoder cannot open for want of memory, a video logged "Video not find or unsupport video
// format" and was never opened again. It now says why, and shows once there is room, drawn directly and through
// the source cache.
TEST(VideoOpenOutOfMemory, AVideoWithoutRoomSaysWhyAndShowsOnceThereIsRoom)
{
    if (const char* reason = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << reason;
    }
    const std::string clip = clipOf("shown.mp4", "16x16");
    const std::string warm = clipOf("warm.mp4", "16x16");
    ASSERT_FALSE(clip.empty() || warm.empty());
    enum : int { kShown = 0, kNoContext = 20, kNoSource = 21, kShownWithoutRoom = 22, kNotShown = 23 };
    for (const bool cache : {false, true}) {
        SCOPED_TRACE(cache ? "through the source cache" : "directly");
        const std::string logFile = mediatest::scratchPath(cache ? "cached.log" : "direct.log");
        const nqtest::LimitedRun end = nqtest::runWithRoom(size_t(2) << 30, [&]() {
            const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (log >= 0) {
                dup2(log, STDOUT_FILENO);
            }
            // The driver's threads would each take an arena of 64 MiB or more.
            mallopt(M_ARENA_MAX, 2);
            if (!nqtest::GLEnvironment::ensure() || !nqtest::GLEnvironment::makeCurrent()) {
                return int(kNoContext);
            }
            Config config{8, 8, 10.0, 10, "main", TemplateTypeNormal};
            config.setBackgroundColor(ColorT<float>(0, 0, 0, 0));
            config.getSettings()->enableSourceCache(cache);
            std::unique_ptr<RenderContext> context = cache
                ? std::make_unique<RenderContext>(
                    &config, static_cast<void*>(nqtest::GLEnvironment::context()), false, 0, -1)
                : std::make_unique<RenderContext>(&config, false, 0, -1);
            // Another clip is drawn first, with room: the driver's own work (its shaders) is done before the room
            // is taken.
            const std::string first = context->createAVFileSource(warm, "first", 0, "", true);
            const std::string key = context->createAVFileSource(clip, "clip", 0, "", true);
            if (context->source(key) == nullptr || !context->source(key)->isValid()) {
                return int(kNoSource);
            }
            auto* layer = new RenderAVLayer(context.get());
            context->addLayer(layer, false, LayerGroupContent);
            layer->setSourceID(first, true);
            layer->setLayerDuration(context->compDuration());
            const auto redAt = [&](double seconds) {
                context->setCurrentCompTime(TimeUnit(seconds, 10.0));
                const nqtest::DrawnFrame frame(*context);
                return frame.hasSize(8, 8) && frame.rgba(4, 4).r > 200;
            };
            if (!redAt(0.0)) {
                return int(kNotShown);
            }
            layer->setSourceID(key, true);
            int status = kShown;
            limitRoom(size_t(16) << 20);
            if (redAt(0.1)) {
                status = kShownWithoutRoom;
            }
            limitRoom(0);
            fflush(stdout);
            if (status == kShown && !redAt(0.2) && !redAt(0.3)) {
                status = kNotShown;
            }
            context->removeLayer(layer);
            delete layer;
            fflush(stdout);
            return status;
        });
        const std::string log = readFile(logFile);
        ASSERT_FALSE(end.killed);
        ASSERT_EQ(end.signal, 0) << log;
        EXPECT_EQ(end.status, kShown) << log;
        EXPECT_NE(log.find("could not be opened for want of memory"), std::string::npos) << log;
        EXPECT_EQ(log.find("Video not find"), std::string::npos) << log;
    }
}
