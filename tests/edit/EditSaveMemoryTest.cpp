// Saving an edit when memory runs out: the document comes back whole, or empty with the reason logged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <rapidjson/document.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "ResourceTestSupport.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "support/GLTestFixture.h"
#include "support/LimitedRun.h"

using namespace NQEdit;
using nqtest::GLTest;

namespace {

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr int kSavedNothing = 10;
constexpr int kSavedText = 11;
constexpr int kCouldNotWriteFile = 12;

} // namespace

// The writers' buffer left a null buffer on a failed allocation and wrote through it: an edit saved under memory
// pressure crashed, or could come back cut short. An edit whose document is 32 MiB (the extra data of one track)
// is saved in children whose address space may grow by 8 MiB to 1 GiB: each save gives the whole document, or an
// empty one with the reason logged.
TEST_F(GLTest, EditSavedUnderAnAddressSpaceLimitIsWholeOrEmptyWithTheReason)
{
    if (const char* reason = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << reason;
    }
    NQJXEditManager edit(NQJXOptions(64, 48, 25), false, 0, -1);
    NQJX_ERROR_CODE error = NQJX_ERROR;
    NQJXMediaTrack* track
        = edit.createMediaTrack(NQJXResource(NQJXResourceTypeMedia, edittest::media("pic.png")), 2.0, &error);
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(edit.internal()->addGroupAtIndex(-1)->addTrack(track, 0.0));
    const size_t blob = size_t(32) << 20;
    track->setField("blob", std::string(blob, 'x'));

    const std::string dir = edittest::testDir();
    int failed = 0;
    int whole = 0;
    for (size_t room : {size_t(8) << 20, size_t(64) << 20, size_t(128) << 20, size_t(256) << 20, size_t(1) << 30}) {
        SCOPED_TRACE(testing::Message() << "room " << (room >> 20) << " MiB");
        const std::string textFile = dir + "/saved-" + std::to_string(room >> 20) + ".json";
        const std::string logFile = dir + "/log-" + std::to_string(room >> 20) + ".txt";
        const nqtest::LimitedRun end = nqtest::runWithRoom(room, [&]() {
            // The log of the save, to a file: the child's standard output is the test's.
            const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (log >= 0) {
                dup2(log, STDOUT_FILENO);
            }
            const std::string text = edit.toJson();
            fflush(stdout);
            if (text.empty()) {
                return kSavedNothing;
            }
            const int out = open(textFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            return out >= 0 && writeAll(out, text) && close(out) == 0 ? kSavedText : kCouldNotWriteFile;
        });
        ASSERT_FALSE(end.killed) << "the save did not end";
        ASSERT_EQ(end.signal, 0) << "the save crashed";
        if (end.status == kSavedNothing) {
            ++failed;
            EXPECT_NE(readFile(logFile).find("editing document: no room to write its JSON text"), std::string::npos)
                << readFile(logFile);
            continue;
        }
        ASSERT_EQ(end.status, kSavedText);
        ++whole;
        const std::string text = readFile(textFile);
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        ASSERT_FALSE(document.HasParseError()) << "a cut document of " << text.size() << " bytes";
        ASSERT_TRUE(document.IsObject());
        EXPECT_TRUE(document.HasMember("options"));
        EXPECT_TRUE(document.HasMember("resources"));
        const rapidjson::Value& tracks = document["base"]["tracks"];
        ASSERT_TRUE(tracks.IsArray() && tracks.Size() == 1);
        EXPECT_EQ(tracks[0]["base"]["extra_data"]["blob"].GetStringLength(), blob);
        unlink(textFile.c_str());
    }
    // Both ends are reached: no room at the smallest limit, the whole document at the largest.
    EXPECT_GE(failed, 1);
    EXPECT_GE(whole, 1);
    // The session itself still saves.
    EXPECT_GT(edit.toJson().size(), blob);
}
