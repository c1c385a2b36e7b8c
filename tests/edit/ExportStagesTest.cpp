#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CrossFadePackageText.h"
#include "EveryTrackKind.h"
#include "MediaTestSupport.h"
#include "edit/RandomTool.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "media/FFEncodeQueue.h"
#include "support/GLTestFixture.h"

using namespace NQEdit;
using NQVideoEngine::Core::FFEncodeQueue;
namespace fs = std::filesystem;

namespace {

// The threads of this process.
std::set<long> threadIds()
{
    std::set<long> ids;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.') {
                ids.insert(std::atol(entry->d_name));
            }
        }
        closedir(dir);
    }
    return ids;
}

// The threads alive now that were not before. A joined thread leaves the list a moment after its join returns:
// those are waited for, for as long as it takes, up to a bound far above that.
std::set<long> threadsLeft(const std::set<long>& before)
{
    std::set<long> left;
    for (int round = 0; round < 20000; ++round) {
        left.clear();
        for (long id : threadIds()) {
            if (before.count(id) == 0) {
                left.insert(id);
            }
        }
        if (left.empty()) {
            break;
        }
        std::this_thread::yield();
    }
    return left;
}

// Serial or pipelined for the scope.
struct Stages {
    explicit Stages(bool serial) { FFEncodeQueue::setSerial(serial); }
    ~Stages() { FFEncodeQueue::setSerial(false); }
};

// What an exported file decodes to.
struct Decoded {
    std::vector<uint8_t> video; // yuv420p frames, as the encoder took them
    std::vector<uint8_t> audio; // float samples
    long long frames = 0;
};

class ExportStagesTest : public nqtest::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        mDir = edittest::testDir();
    }
    std::string path(const std::string& name) const { return mDir + "/" + name; }
    // Names in the test's folder with the given ending (the export's part files start with a dot).
    std::vector<std::string> outputs() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(mDir)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".mp4") != std::string::npos) {
                names.push_back(name);
            }
        }
        return names;
    }

    // Builds a fresh edit with build, draws its first frame (its media opened) and exports it one stage at a time
    // or pipelined; the decoded file.
    Decoded exportWith(bool serial, int width, int height, const std::function<void(NQJXEditManager&)>& build,
        const std::string& name)
    {
        Stages stages(serial);
        // The smart track's animations draw random numbers: both exports draw the same ones.
        NQVideoEngine::Tindra::RandomSeed seed;
        seed.engine.seed(1234);
        NQVideoEngine::Tindra::RandomTool::SetSharedSeed(&seed);
        struct Unseed {
            ~Unseed() { NQVideoEngine::Tindra::RandomTool::SetSharedSeed(nullptr); }
        } unseed;
        NQJXOptions options(width, height, 30);
        options.setEnableAudio(true);
        NQJXEditManager edit(options, false, 0, -1);
        build(edit);
        const std::string file = path(name);
        NQJX_ERROR_CODE error = NQJX_ERROR;
        EXPECT_TRUE(edit.exportVideo(file, "", 0.25f, 0, -1, true, &error)) << name;
        EXPECT_EQ(error, NQJX_NO_ERROR);
        Decoded decoded;
        decoded.video = mediatest::decodeRaw(file, "yuv420p");
        decoded.audio = mediatest::decodeAudioRaw(file);
        decoded.frames = static_cast<long long>(decoded.video.size() / (static_cast<size_t>(width) * height * 3 / 2));
        return decoded;
    }

    // The pipelined export decodes to exactly the frames and samples of the serial one, which are not blank.
    void expectSameExport(int width, int height, long long frames,
        const std::function<void(NQJXEditManager&)>& build, bool withSound = true)
    {
        const Decoded serial = exportWith(true, width, height, build, "serial.mp4");
        const Decoded pipelined = exportWith(false, width, height, build, "pipelined.mp4");
        EXPECT_EQ(serial.frames, frames);
        ASSERT_FALSE(serial.video.empty());
        const size_t frameBytes = serial.video.size() / static_cast<size_t>(std::max(1LL, serial.frames));
        EXPECT_NE(std::vector<uint8_t>(serial.video.begin(), serial.video.begin() + frameBytes),
            std::vector<uint8_t>(serial.video.end() - frameBytes, serial.video.end()))
            << "the picture changes over the export";
        EXPECT_TRUE(pipelined.video == serial.video) << "decoded frames differ";
        EXPECT_EQ(pipelined.frames, serial.frames);
        if (withSound) {
            EXPECT_GT(serial.audio.size(), 44100u * 4) << "about a second of sound or more";
        }
        EXPECT_TRUE(pipelined.audio == serial.audio) << "decoded samples differ";
    }

    std::string mDir;
};

void plainClip(NQJXEditManager& edit)
{
    NQJXMediaTrack* track = edit.createMediaTrack(NQJXResource(NQJXResourceTypeMedia, edittest::media("scene.mp4")));
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(edit.addGroupAtIndex(0)->addTrack(track, 0.0));
}

} // namespace

TEST_F(ExportStagesTest, PlainClipExportsTheFramesAndSamplesOfTheSerialExport)
{
    expectSameExport(640, 360, 60, plainClip);
}

TEST_F(ExportStagesTest, CrossFadeExportsTheFramesAndSamplesOfTheSerialExport)
{
    const std::string package = path("crossfade");
    fs::create_directories(package);
    std::ofstream(package + "/jx.json") << edittest::crossFadePackageText(640, 360, 30);
    expectSameExport(640, 360, 90, [&](NQJXEditManager& edit) {
        edit.setDuration(3.0);
        NQJXMediaTrack* first
            = edit.createMediaTrack(NQJXResource(NQJXResourceTypeMedia, edittest::media("scene.mp4")));
        NQJXMediaTrack* second
            = edit.createMediaTrack(NQJXResource(NQJXResourceTypeMedia, edittest::media("bars.mp4")));
        NQJXTrackGroup* group = edit.addGroupAtIndex(0);
        ASSERT_TRUE(first != nullptr && second != nullptr && group != nullptr);
        ASSERT_TRUE(group->addTrack(first, 0.0));
        ASSERT_TRUE(group->addTrack(second, 1.0));
        ASSERT_TRUE(first->setTransition(NQJXResource(NQJXResourceTypeTransition, package), 1.0));
    });
}

TEST_F(ExportStagesTest, EditOfEveryTrackKindExportsTheFramesAndSamplesOfTheSerialExport)
{
    smarttest::SmartScene scene;
    expectSameExport(320, 240, 60, [](NQJXEditManager& edit) { edittest::fillEveryKind(edit); });
}

// A cancel at half way and a disk that fills up mid-export end the pipelined export as the serial one ends: the
// reason reported, no file at the path or beside it, and no thread of the export left behind.
TEST_F(ExportStagesTest, CancelAndFullDiskEndLikeTheSerialExportWithNoThreadLeft)
{
    enum Ending { Cancel, FullDisk };
    struct Case {
        const char* what;
        Ending ending;
        bool serial;
        NQJX_ERROR_CODE error;
    };
    const Case cases[] = {{"cancel at 50 %, serial", Cancel, true, NQJX_TASK_CANCELED},
        {"cancel at 50 %, pipelined", Cancel, false, NQJX_TASK_CANCELED},
        {"full disk at 30 %, serial", FullDisk, true, NQJX_ENCODE_VIDEO_FAIL},
        {"full disk at 30 %, pipelined", FullDisk, false, NQJX_ENCODE_VIDEO_FAIL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stages stages(c.serial);
        NQJXOptions options(640, 360, 30);
        options.setEnableAudio(true);
        NQJXEditManager edit(options, false, 0, -1);
        plainClip(edit);
        edit.draw(); // the clip's decoder and its threads are the edit's, before the export
        const std::set<long> before = threadIds();
        bool filled = false;
        float last = 0.0f;
        edit.setExportVideoCallback([&](float progress, NQJXExportVideoState state) {
            if (state != NQJXExportVideoStateInProgress) {
                return false;
            }
            last = progress;
            if (c.ending == Cancel) {
                return progress >= 50.0f;
            }
            if (progress >= 30.0f && !filled) {
                // From now on every write of the part file fails as on a full disk (ENOSPC).
                filled = true;
                const int full = open("/dev/full", O_WRONLY);
                EXPECT_GE(full, 0);
                for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
                    std::error_code ec;
                    const fs::path target = fs::read_symlink(entry.path(), ec);
                    if (!ec && target.string().find(mDir) == 0 && target.string().find(".part-") != std::string::npos) {
                        EXPECT_GE(dup2(full, std::atoi(entry.path().filename().c_str())), 0);
                    }
                }
                close(full);
            }
            return false;
        });
        const std::string file = path("ended.mp4");
        NQJX_ERROR_CODE error = NQJX_NO_ERROR;
        EXPECT_FALSE(edit.exportVideo(file, "", 0.25f, 0, -1, true, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(outputs().empty()) << "no file and no part file";
        if (c.ending == FullDisk) {
            EXPECT_TRUE(filled);
            EXPECT_LT(last, 100.0f) << "the failure ended the export before its last frame";
        }
        EXPECT_TRUE(threadsLeft(before).empty()) << threadsLeft(before).size() << " threads left";
    }
}
