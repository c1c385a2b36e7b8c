// An edit whose frame or document runs out of memory, at any allocation (FailingAllocation.h).
#include "FailingAllocation.h"
#include "MediaTrackTestSupport.h"
#include "edit/NQAudioManager.h"
#include "edit/include/NQJXAudioTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "runtime/RenderSettings.h"
#include "support/GLTestFixture.h"
#include "support/LimitedRun.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace NQEdit;
using namespace mediatest;
using nqtest::GLTest;

namespace {

// The room of an edit in a process limited to 3 GB: what is left once the test program and its libraries are
// loaded (about 300 MB on Debian 12). Fixed, not 3 GB less what this process holds, which depends on the machine:
// a threaded BLAS that a media library loads takes buffers for every core as it loads (1.8 GB on 15 cores).
constexpr size_t kRoomUnderThreeGigabytes = size_t(2700000000);

std::vector<uint8_t> readBack(NQJXEditManager& edit)
{
    int width = 0;
    int height = 0;
    void* memory = edit.drawToMemory(width, height, true);
    if (memory == nullptr) {
        ADD_FAILURE() << "no frame";
        return {};
    }
    const auto* bytes = static_cast<const uint8_t*>(memory);
    std::vector<uint8_t> frame(bytes, bytes + static_cast<size_t>(width) * height * 4);
    std::free(memory);
    return frame;
}

NQJXMediaTrack* addTrack(NQJXEditManager& edit, const std::string& path, float scale)
{
    NQJXMediaTrack* track = edit.createMediaTrack(NQJXResource(NQJXResourceTypeMedia, path), 1.0);
    if (track == nullptr) {
        ADD_FAILURE() << path;
        return nullptr;
    }
    track->setTrackScale(scale, scale);
    edit.addGroupAtIndex(-1)->addTrack(track, 0.0);
    return track;
}

// 3,000 video tracks with sound, 1 ms each and never overlapping, as a document.
std::string disjointTracks(const std::string& clip, int count)
{
    std::string tracks;
    std::string ids;
    for (int i = 0; i < count; ++i) {
        const std::string id = "v" + std::to_string(i);
        tracks += std::string(i > 0 ? "," : "") + "{\"type\":0,\"base\":{\"id\":\"" + id
            + "\",\"t_sta\":" + std::to_string(i * 0.001) + ",\"t_dur\":0.001},\"media\":{\"pack\":\"clip\"}}";
        ids += std::string(i > 0 ? "," : "") + "\"" + id + "\"";
    }
    return "{\"options\":{\"width\":320,\"height\":240,\"fps\":30},\"composite\":[],\"base\":{\"name\":\"main\","
           "\"width\":320,\"height\":240,\"dur_f\":90,\"fps\":30.0,\"tracks\":["
        + tracks + "],\"groups\":[{\"id\":\"g\",\"enable\":true,\"au_enable\":true,\"tracks\":[" + ids
        + "]}]},\"resources\":[{\"type\":4,\"link_id\":\"clip\",\"path\":\"" + clip + "\"}]}";
}

// A 1 s grey clip of w x h with a 440 Hz tone.
std::string toneClip(int w, int h)
{
    return makeMedia("tone" + std::to_string(w) + ".mp4",
        "-f lavfi -i color=c=gray:s=" + std::to_string(w) + "x" + std::to_string(h)
            + ":r=30:d=1 -f lavfi -i sine=frequency=440:duration=1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p "
              "-c:a aac -shortest");
}

// In a child: its standard output (the engine's log) into file.
void logInto(const std::string& file)
{
    const int log = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (log >= 0) {
        dup2(log, STDOUT_FILENO);
    }
}

// The last lines of a long log.
std::string tail(const std::string& log)
{
    return log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// A failed frame left the tracks it had put in the session's composition listed there: the next frame drew them
// again, and deleting the edit went through a track already deleted (a crash in the composition's teardown). A
// frame that fails at any allocation leaves the list empty, the next frame is drawn as before, and the edit is
// deleted cleanly.
TEST_F(GLTest, AFrameOutOfMemoryAtAnyAllocationLeavesTheEditToDrawAgainAndToBeDeleted)
{
    auto edit = std::make_unique<MediaEdit>();
    NQJXEditManager& manager = edit->manager;
    manager.setDuration(1.0);
    addTrack(manager, solidVideo("grey.mp4", 320, 240), 1.0f);
    addTrack(manager, solidImage("red.png", "red", 160, 120), 1.0f);
    manager.setCurrentFrame(3);
    const std::vector<uint8_t> before = readBack(manager);
    NQVideoEngine::Core::RenderComp* comp = manager.internal()->renderComp();

    edittest::failAllocation(0);
    manager.setCurrentFrame(4);
    manager.draw();
    const long perFrame = edittest::allocationsSince();
    ASSERT_GT(perFrame, 0);
    int failed = 0;
    for (long n = 1; n <= perFrame; ++n) {
        manager.setCurrentFrame(n % 2 == 0 ? 4 : 5);
        const std::string log = nqtest::captureLog([&] {
            edittest::failAllocation(n);
            manager.draw();
            edittest::failAllocation(0);
        });
        if (log.find("could not be drawn: out of memory") != std::string::npos) {
            ++failed;
        }
        ASSERT_EQ(comp->layerCount(), 0u) << "after failing allocation " << n << " of " << perFrame << "\n" << log;
    }
    EXPECT_GT(failed, 0);
    manager.setCurrentFrame(3);
    EXPECT_EQ(readBack(manager), before);
    edit.reset();
}

// The edit reader ended the process on std::bad_alloc reading 3,000 disjoint video tracks with sound under a 3 GB
// address-space limit: each track held its sound's decoder open. Tracks that never overlap open their sound when
// it plays: the document loads under 3 GB and its sound plays to the end with few decoders open; with less room it
// is loaded whole or refused with the reason, and the edit is deleted cleanly either way.
TEST(EditOutOfMemory, ThreeThousandDisjointTracksWithSoundLoadOrAreRefusedWithTheReason)
{
    if (const char* reason = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << reason;
    }
    const std::string clip = toneClip(160, 120);
    const std::string text = disjointTracks(clip, 3000);
    const std::string folder = edittest::testDir();
    enum : int { kWhole = 10, kRefused = 11, kPartly = 12, kTooManyOpen = 13 };
    struct Case {
        size_t room;
        bool whole; // must load whole
    };
    const Case cases[] = {{size_t(8) << 20, false}, {size_t(32) << 20, false}, {size_t(128) << 20, false},
        {kRoomUnderThreeGigabytes, true}};
    int refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << (c.room >> 20) << " MiB");
        const std::string logFile = folder + "/log-" + std::to_string(c.room >> 20) + ".txt";
        // Made before the limit: what the room must hold is the document.
        auto edit = std::make_unique<MediaEdit>();
        edit->manager.addAllowedRoot(folder);
        const nqtest::LimitedRun end = nqtest::runWithRoom(c.room, [&]() {
            logInto(logFile);
            int status = kWhole;
            {
                const bool loaded = edit->manager.loadFromJson(text);
                if (!loaded) {
                    status = edit->manager.tracks().empty() ? kRefused : kPartly;
                } else if (auto* audio = edit->session()->existingEditAudioManager()) {
                    // The sound to its end, never more sources open than the bound.
                    audio->start(1024);
                    for (int block = 0; block < 200 && !audio->isStreamFinished(); ++block) {
                        for (float* plane : audio->getNextBlock(1024)) {
                            std::free(plane);
                        }
                        if (audio->openSoundCount() > NQAudioManagerImpl::kMaxOpenSounds) {
                            status = kTooManyOpen;
                        }
                    }
                    audio->stop();
                }
                edit.reset();
            }
            fflush(stdout);
            return status;
        });
        edit.reset();
        ASSERT_FALSE(end.killed);
        ASSERT_EQ(end.signal, 0) << tail(readFile(logFile));
        const std::string log = readFile(logFile);
        if (c.whole) {
            EXPECT_EQ(end.status, kWhole) << end.out << "\n" << tail(log);
            continue;
        }
        ASSERT_TRUE(end.status == kWhole || end.status == kRefused) << end.status << " " << end.out << "\n" << tail(log);
        if (end.status == kRefused) {
            ++refused;
            EXPECT_NE(log.find("the editing document is refused: out of memory reading it"), std::string::npos)
                << tail(log);
        }
    }
    EXPECT_GE(refused, 1);
}

// 1,000 video tracks at disjoint times, moved onto one time under a 3 GB address-space limit, ended the frame out
// of memory, and deleting the edit then crashed. Moved or lengthened onto one time, the tracks past the budget are
// refused with the reason; the frame there is drawn (or fails with the reason) and the edit is deleted cleanly.
TEST(EditOutOfMemory, AThousandTracksMovedOrLengthenedOntoOneTimeStayWithinTheBudgetUnderThreeGigabytes)
{
    if (const char* reason = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << reason;
    }
    const std::string clip = toneClip(640, 360);
    const int64_t perTrack = NQCompositeImpl::PictureBytes(NQJXResource(NQJXResourceTypeMedia, clip));
    const long long fit = NQVideoEngine::Core::RenderSettings::kDefaultTextureBudget / perTrack;
    constexpr int kTracks = 1000;
    enum : int { kDeleted = 20, kNoContext = 21, kNotMade = 22, kPastTheBudget = 23 };
    struct Case {
        const char* name;
        // Where track i goes; the time every moved track shows.
        std::function<void(NQJXMediaTrack*, int)> change;
        double shownAt;
    };
    const Case cases[] = {
        {"moved onto one time", [](NQJXMediaTrack* t, int) { t->moveToTime(0.0); }, 0.5},
        {"lengthened onto one time", [](NQJXMediaTrack* t, int i) { t->setDuration(kTracks + 1.0 - i); },
            kTracks + 0.5},
    };
    const std::string folder = edittest::testDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string logFile = folder + "/log-" + std::to_string(&c - cases) + ".txt";
        const nqtest::LimitedRun end = nqtest::runWithRoom(kRoomUnderThreeGigabytes, [&]() {
            logInto(logFile);
            if (!nqtest::GLEnvironment::ensure() || !nqtest::GLEnvironment::makeCurrent()) {
                return int(kNoContext);
            }
            int status = kDeleted;
            {
                auto edit = std::make_unique<NQJXEditManager>(NQJXOptions(640, 360, 30), false, 0, -1);
                edit->setDuration(kTracks + 2.0);
                NQJXTrackGroup* group = edit->addGroupAtIndex(-1);
                std::vector<NQJXMediaTrack*> tracks;
                for (int i = 0; i < kTracks; ++i) {
                    NQJXMediaTrack* track = edit->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, clip), 1.0);
                    if (track == nullptr || !group->addTrack(track, static_cast<double>(i))) {
                        return int(kNotMade);
                    }
                    tracks.push_back(track);
                }
                for (int i = 0; i < kTracks; ++i) {
                    c.change(tracks[static_cast<size_t>(i)], i);
                }
                long long shown = 0;
                for (NQJXMediaTrack* track : tracks) {
                    shown += track->visibleAtTime(c.shownAt) ? 1 : 0;
                }
                if (shown > fit) {
                    status = kPastTheBudget;
                }
                edit->setCurrentTime(c.shownAt);
                edit->draw();
                edit->setCurrentTime(c.shownAt + 0.1);
                edit->draw();
                fflush(stdout);
                edit.reset();
            }
            fflush(stdout);
            return status;
        });
        const std::string log = readFile(logFile);
        ASSERT_FALSE(end.killed);
        ASSERT_EQ(end.signal, 0) << tail(log);
        EXPECT_EQ(end.status, kDeleted) << end.out << "\n" << tail(log);
        EXPECT_NE(log.find("is refused: shown with the tracks beside it"), std::string::npos);
    }
}

// A track's sound opens when the mix reaches it, during an export: an allocation that failed there ended the
// export (std::bad_alloc out of the block pull). At any allocation of the block that opens it, the block is mixed
// without the sound or not given (logged, as the export fails on it), and the mix goes on: a track that opens
// later plays.
TEST(EditOutOfMemory, ABlockOpeningASoundOutOfMemoryIsGivenOrRefusedWithTheReasonAndTheMixGoesOn)
{
    const std::string clip = toneClip(160, 120);
    long perBlock = 0;
    for (long n = 0; n == 0 || n <= perBlock; ++n) {
        MediaEdit edit;
        NQJXEditManager& manager = edit.manager;
        manager.setDuration(2.0);
        NQJXAudioTrack* first = manager.createAudioTrack(NQJXResource(NQJXResourceTypeAudio, clip), 0.5, nullptr);
        NQJXAudioTrack* later = manager.createAudioTrack(NQJXResource(NQJXResourceTypeAudio, clip), 0.5, nullptr);
        ASSERT_TRUE(first != nullptr && later != nullptr);
        manager.addGroupAtIndex(-1)->addTrack(first->trackId(), 0.5);
        manager.addGroupAtIndex(-1)->addTrack(later->trackId(), 1.2);
        NQAudioManagerImpl* audio = edit.session()->existingEditAudioManager();
        ASSERT_NE(audio, nullptr);
        audio->seek(0.0);
        audio->start(1024);
        auto pull = [&] {
            for (float* plane : audio->getNextBlock(1024)) {
                std::free(plane);
            }
        };
        // To just before the first track's sound.
        while (audio->currentTime() < 0.4) {
            pull();
        }
        ASSERT_EQ(audio->openSoundCount(), 0u);
        bool threw = false;
        bool given = false;
        const std::string log = nqtest::captureLog([&] {
            edittest::failAllocation(n);
            try {
                std::vector<float*> planes = audio->getNextBlock(1024);
                given = !planes.empty();
                for (float* plane : planes) {
                    std::free(plane);
                }
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            edittest::failAllocation(0);
        });
        EXPECT_FALSE(threw) << "allocation " << n << "\n" << log;
        if (!given) {
            EXPECT_NE(log.find("out of memory mixing 1024 samples"), std::string::npos) << n << "\n" << log;
        }
        if (n == 0) {
            perBlock = edittest::allocationsSince();
            ASSERT_GT(perBlock, 0);
        }
        // The later track opens and plays whatever became of the first.
        while (audio->currentTime() < 1.3) {
            pull();
        }
        EXPECT_EQ(audio->openSoundCount(), 1u) << "allocation " << n << "\n" << log;
        audio->stop();
    }
}
