#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/AudioReader.h"
#include "audio/AudioTrackManager.h"
#include "template/ProcessUtil.h"

using namespace NQVideoEngine::Audio;

namespace {

// A reader of a fixed format that counts its deletions.
class CountingReader : public AudioReader {
public:
    CountingReader(bool valid, int& deleted)
        : mValid(valid)
        , mDeleted(deleted)
    {
        mSampleRate = 1000;
        mLengthInSamples = 4000;
        mNumChannels = 2;
    }
    ~CountingReader() override { ++mDeleted; }
    bool valid() const override { return mValid; }
    bool readSamples(int** dest, int numDest, int offset, int64_t, int numSamples) override
    {
        for (int ch = 0; ch < numDest; ++ch) {
            if (dest[ch] != nullptr) {
                std::fill_n(dest[ch] + offset, numSamples, 0);
            }
        }
        return true;
    }

private:
    bool mValid;
    int& mDeleted;
};

std::string sine()
{
    const std::string path = std::string(NQ_TEST_WORK_DIR) + "/track_manager_sine_" + std::to_string(getpid()) + ".wav";
    if (!std::filesystem::exists(path)) {
        EXPECT_EQ(nqtest::runProgram("ffmpeg",
                      {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                          "sine=frequency=440:duration=1.5:sample_rate=8000", path})
                      .status,
            0);
    }
    return path;
}

} // namespace

// Which descriptions and readers give a track; a given reader belongs to the manager whatever happens.
TEST(AudioTrackManagerTest, AddTrackAcceptsValidDescriptionsAndOwnsTheReader)
{
    struct Case {
        const char* name;
        float start, in, clipStart, clipEnd;
        bool readerValid;
        bool added;
    };
    const std::vector<Case> cases = {
        {"defaults", 0, 0, -1, -1, true, true},
        {"origin before the in point", 1, 2, -1, -1, true, true},
        {"origin after the in point", 2, 1, -1, -1, true, false},
        {"clip end before its start", 0, 0, 2, 1, true, false},
        {"clip end at its start", 0, 0, 1, 1, true, false},
        {"clip end 0 means the source's end", 0, 0, 1, 0, true, true},
        {"unreadable source", 0, 0, -1, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int deleted = 0;
        {
            AudioTrackManager manager;
            AudioTrackInfo info;
            info.startTime = c.start;
            info.inPoint = c.in;
            info.subsectionStart = c.clipStart;
            info.subsectionEnd = c.clipEnd;
            const std::string id = manager.addTrack(info, new CountingReader(c.readerValid, deleted));
            EXPECT_EQ(!id.empty(), c.added);
            EXPECT_EQ(manager.allTracks().size(), c.added ? 1u : 0u);
            EXPECT_EQ(deleted, c.added ? 0 : 1);
            if (c.added) {
                const AudioTrack* track = manager.getTrackInfo(id);
                ASSERT_NE(track, nullptr);
                EXPECT_FLOAT_EQ(track->sourceDuration, 4);
                EXPECT_EQ(track->subsectionStartSample, c.clipStart < 0 ? 0 : 1000);
                EXPECT_EQ(track->subsectionLength, c.clipStart < 0 ? 4000 : 3000);
            }
        }
        EXPECT_EQ(deleted, 1) << "the manager deletes the reader of its tracks";
    }
}

// Without a reader the file of the description is opened; ids are kept or generated.
TEST(AudioTrackManagerTest, AddTrackOpensTheFileAndNamesTracks)
{
    AudioTrackManager manager;
    AudioTrackInfo info;
    info.filePath = sine();
    info.subsectionStart = 0.5f;
    info.subsectionEnd = 1.0f;
    const std::string generated = manager.addTrack(info, nullptr);
    ASSERT_FALSE(generated.empty());
    info.id = "mine";
    EXPECT_EQ(manager.addTrack(info, nullptr), "mine");
    AudioTrackInfo missing;
    missing.filePath = std::string(NQ_TEST_WORK_DIR) + "/no_such_track.wav";
    EXPECT_EQ(manager.addTrack(missing, nullptr), "");

    ASSERT_EQ(manager.allTracks().size(), 2u);
    const AudioTrack& first = *manager.allTracks()[0];
    EXPECT_EQ(first.id, generated);
    EXPECT_EQ(first.filePath, sine());
    EXPECT_NEAR(first.sourceDuration, 1.5, 0.01);
    EXPECT_EQ(first.subsectionStartSample, 4000);
    EXPECT_EQ(first.subsectionLength, 4000);
    ASSERT_TRUE(first.reader);
    EXPECT_DOUBLE_EQ(first.reader->sampleRate(), 8000);
    EXPECT_EQ(manager.getTrackInfo("mine"), manager.allTracks()[1].get());
    EXPECT_EQ(manager.getTrackInfo("other"), nullptr);
}
