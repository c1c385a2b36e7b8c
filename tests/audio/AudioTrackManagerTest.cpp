#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"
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

namespace {

using audiotest::FunctionReader;

constexpr int kBlock = AudioTrackManager::kInternalBlock;
constexpr double kRate = 44100;

float level(int64_t, int)
{
    return 0.25f;
}

float tenth(int64_t, int)
{
    return 0.1f;
}

float leftRight(int64_t, int channel)
{
    return channel == 0 ? 0.25f : -0.5f;
}

float sine440(int64_t i, int)
{
    return 0.3f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / kRate));
}

float sine660(int64_t i, int)
{
    return 0.3f * static_cast<float>(std::sin(2.0 * M_PI * 660.0 * static_cast<double>(i) / kRate));
}

float sine440At48k(int64_t i, int)
{
    return 0.3f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / 48000.0));
}

// A started manager at 44.1 kHz stereo.
struct Mix {
    AudioTrackManager manager;
    Mix()
    {
        manager.prepareToPlay(kBlock, kRate);
        manager.start();
    }
    std::string add(AudioTrackInfo info, int64_t length, FunctionReader::Value value, double rate = kRate)
    {
        return manager.addTrack(info, new FunctionReader(length, 2, rate, value));
    }
    std::vector<std::vector<float>> pull(int blocks)
    {
        return audiotest::pull(manager, 2, int64_t(blocks) * kBlock, kBlock);
    }
};

// Mean absolute value of samples [from, to) of block k.
double blockLevel(const std::vector<float>& samples, int k, int from = 300, int to = kBlock)
{
    double sum = 0;
    for (int i = from; i < to; ++i) {
        sum += std::fabs(samples[static_cast<size_t>(k * kBlock + i)]);
    }
    return sum / (to - from);
}

int firstHeardBlock(const std::vector<float>& samples)
{
    for (int k = 0; k * kBlock < static_cast<int>(samples.size()); ++k) {
        if (blockLevel(samples, k) > 0.1) {
            return k;
        }
    }
    return -1;
}

} // namespace

// A track is heard from the block of its in point when at least half of that block lies at or after it.
TEST(AudioTrackManagerTest, InPointInsideABlockFollowsTheHalfBlockRule)
{
    struct Case {
        int offset; // samples of the in point into block 2
        int firstBlock;
    };
    for (const Case c : {Case{0, 2}, Case{300, 2}, Case{500, 2}, Case{540, 3}, Case{1000, 3}}) {
        SCOPED_TRACE(c.offset);
        Mix mix;
        AudioTrackInfo info;
        info.inPoint = static_cast<float>((2 * kBlock + c.offset) / kRate);
        info.startTime = info.inPoint;
        mix.add(info, 44100, level);
        EXPECT_EQ(firstHeardBlock(mix.pull(6)[0]), c.firstBlock);
    }
}

// A non-looping track ends in the block in which P + N would reach its end sample; a looping one goes on
// until its out point.
TEST(AudioTrackManagerTest, TrackEndsAtItsEndSampleUnlessLooping)
{
    const int64_t length = 10 * kBlock + 300;
    {
        Mix mix;
        mix.add(AudioTrackInfo{}, length, level);
        const std::vector<float> left = mix.pull(14)[0];
        EXPECT_NEAR(blockLevel(left, 9), 0.25, 0.01);
        // Block 10 still had 300 samples of source; it only carries the transport's stop ramp.
        EXPECT_EQ(blockLevel(left, 10), 0.0);
        EXPECT_EQ(blockLevel(left, 12, 0), 0.0);
    }
    {
        Mix mix;
        AudioTrackInfo info;
        info.loop = true;
        info.outPoint = static_cast<float>(20 * kBlock / kRate);
        mix.add(info, length, level);
        const std::vector<float> left = mix.pull(24)[0];
        for (int k : {10, 11, 15, 18}) {
            EXPECT_NEAR(blockLevel(left, k, 0), 0.25, 0.01) << "block " << k;
        }
        EXPECT_EQ(blockLevel(left, 21, 0), 0.0);
    }
}

// Fade gains: none gives exactly the track's level, a start gain lifts the first block, a fade shorter than a
// block never overshoots, and a fade-out ends at the end gain.
TEST(AudioTrackManagerTest, FadesShapeTheTrackGain)
{
    {
        Mix mix;
        AudioTrackInfo info;
        info.gain = 0.5f;
        mix.add(info, 44100, level);
        const std::vector<float> left = mix.pull(4)[0];
        for (size_t i = 0; i < left.size(); ++i) {
            ASSERT_NEAR(left[i], 0.125f, 1.0f / 32767) << i;
        }
    }
    {
        // Fade-in over 4 blocks from half level: the first block ends at 0.5 + 0.5 / 4.
        Mix mix;
        AudioTrackInfo info;
        info.fadeInTime = static_cast<float>(4 * kBlock / kRate) + 1e-5f;
        info.fadeInStartGain = 0.5f;
        mix.add(info, 44100, level);
        const std::vector<float> left = mix.pull(6)[0];
        EXPECT_NEAR(left[kBlock - 1], 0.25 * 0.625, 0.002);
        EXPECT_NEAR(left[2 * kBlock - 1], 0.25 * 0.75, 0.002);
        EXPECT_NEAR(left[5 * kBlock - 1], 0.25, 0.002);
    }
    {
        // 100 samples of fade-in: (P + N - S) / fin would be 10.24.
        Mix mix;
        AudioTrackInfo info;
        info.fadeInTime = static_cast<float>(100 / kRate);
        mix.add(info, 44100, tenth);
        const std::vector<float> left = mix.pull(3)[0];
        EXPECT_LE(*std::max_element(left.begin(), left.end()), 0.1f + 1.0f / 32767);
        EXPECT_NEAR(left[kBlock - 1], 0.1, 0.001);
    }
    {
        // Fade-out over the last 4 blocks of a 10-block track towards 0.
        Mix mix;
        AudioTrackInfo info;
        info.outPoint = static_cast<float>(10 * kBlock / kRate);
        info.fadeOutTime = static_cast<float>(4 * kBlock / kRate);
        mix.add(info, 44100, level);
        const std::vector<float> left = mix.pull(12)[0];
        // Block 6 starts exactly at E - fout; block 9 would reach E and is not played.
        EXPECT_NEAR(left[7 * kBlock - 1], 0.25, 0.002);
        EXPECT_NEAR(left[8 * kBlock - 1], 0.25 * 3 / 4.0, 0.003);
        EXPECT_NEAR(left[9 * kBlock - 1], 0.25 * 2 / 4.0, 0.003);
        EXPECT_EQ(blockLevel(left, 9), 0.0);
    }
}

// Volume ranges replace the track gain while the timeline is inside them; the last one added wins.
TEST(AudioTrackManagerTest, LastAddedVolumeRangeWins)
{
    Mix mix;
    AudioTrackInfo info;
    info.gain = 1.0f;
    const std::string id = mix.add(info, 44100, level);
    const float second = static_cast<float>(kBlock * 4 / kRate);
    mix.manager.setTrackVolumeRange(id, 0, 2 * second, 0.2f);
    mix.manager.setTrackVolumeRange(id, second, 2 * second, 0.6f);
    mix.manager.setTrackVolumeRange("no such track", 0, 2 * second, 0.0f);
    const std::vector<float> left = mix.pull(10)[0];
    EXPECT_NEAR(left[3 * kBlock - 1], 0.25 * 0.2, 0.001);
    EXPECT_NEAR(left[7 * kBlock - 1], 0.25 * 0.6, 0.001);
    EXPECT_NEAR(left[9 * kBlock - 1], 0.25, 0.001);
}

// stop() returns once the consumer's next block has ramped down; blocks after it are silent. Without a consumer
// stop() still returns.
TEST(AudioTrackManagerTest, StopRampsThenGivesSilence)
{
    Mix mix;
    mix.add(AudioTrackInfo{}, 10 * 44100, level);
    mix.pull(2);
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        mix.manager.stop();
        stopped = true;
    });
    std::vector<std::vector<float>> blocks;
    while (!stopped.load()) {
        blocks.push_back(mix.pull(1)[0]);
    }
    stopper.join();
    blocks.push_back(mix.pull(1)[0]);
    blocks.push_back(mix.pull(1)[0]);
    EXPECT_FALSE(mix.manager.isStarted());
    // The ramp block is the last one with sound.
    size_t ramp = 0;
    for (size_t k = 0; k < blocks.size(); ++k) {
        if (std::fabs(blocks[k][0]) > 0.1f) {
            ramp = k;
        }
    }
    ASSERT_LT(ramp + 1, blocks.size());
    const std::vector<float>& block = blocks[ramp];
    EXPECT_NEAR(block[0], 0.25, 0.001);
    EXPECT_NEAR(block[128], 0.125, 0.003);
    for (size_t i = 256; i < block.size(); ++i) {
        ASSERT_EQ(block[i], 0.0f) << i;
    }
    for (size_t k = ramp + 1; k < blocks.size(); ++k) {
        EXPECT_EQ(*std::max_element(blocks[k].begin(), blocks[k].end()), 0.0f) << "block " << k;
    }

    AudioTrackManager idle;
    idle.start();
    idle.stop();
    EXPECT_FALSE(idle.isStarted());
}

// A stop() from the thread that pulls the blocks (an export at its end) does not wait for a block it would
// have to pull itself; the next block it pulls still ramps down.
TEST(AudioTrackManagerTest, StopFromTheConsumerThreadReturnsAtOnce)
{
    Mix mix;
    mix.add(AudioTrackInfo{}, 10 * 44100, level);
    mix.pull(2);
    const auto before = std::chrono::steady_clock::now();
    mix.manager.stop();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_LT(waited, 0.5) << "stop waited for a block nobody else pulls";
    EXPECT_FALSE(mix.manager.isStarted());
    const std::vector<float> left = mix.pull(3)[0];
    EXPECT_NEAR(left[0], 0.25, 0.001);
    for (size_t i = 256; i < left.size(); ++i) {
        ASSERT_EQ(left[i], 0.0f) << i;
    }
}

// Ids that match no track: getters give their defaults, setters and edits change nothing.
TEST(AudioTrackManagerTest, UnknownIdsGiveDefaults)
{
    Mix mix;
    const std::string id = mix.add(AudioTrackInfo{}, 44100, level);
    const std::string none = "no such track";
    EXPECT_FLOAT_EQ(mix.manager.getTrackPitch(none), 1.0f);
    EXPECT_FLOAT_EQ(mix.manager.getTrackSpeed(none), 0.0f);
    EXPECT_FLOAT_EQ(mix.manager.getTrackGain(none), 0.0f);
    EXPECT_FLOAT_EQ(mix.manager.getTrackFadeInTime(none), 0.0f);
    EXPECT_FLOAT_EQ(mix.manager.getTrackFadeOutTime(none), 0.0f);
    EXPECT_FALSE(mix.manager.getTrackLoop(none));
    EXPECT_EQ(mix.manager.getTrackInfo(none), nullptr);
    AudioTrackInfo info;
    EXPECT_FALSE(mix.manager.updateTrackInfo(none, info));
    EXPECT_FALSE(mix.manager.setTrackSpeed(none, 2));
    EXPECT_EQ(mix.manager.splitTrack(none, 0.1f), "");
    EXPECT_EQ(mix.manager.copyTrack(none), "");
    mix.manager.setTrackGain(none, 0);
    mix.manager.removeTrack(none);
    ASSERT_EQ(mix.manager.allTracks().size(), 1u);
    EXPECT_FLOAT_EQ(mix.manager.getTrackGain(id), 1.0f);
    EXPECT_FLOAT_EQ(mix.manager.getTrackSpeed(id), 1.0f);
}

// Invalid descriptions are refused by addTrack and updateTrackInfo, and speeds or pitches that are not above 0
// by every setter.
TEST(AudioTrackManagerTest, InvalidTrackInfosAndRatesAreRefused)
{
    Mix mix;
    const std::string id = mix.add(AudioTrackInfo{}, 44100, level);
    struct Case {
        const char* name;
        void (*edit)(AudioTrackInfo&);
    };
    const std::vector<Case> cases = {
        {"origin after the in point", [](AudioTrackInfo& i) { i.startTime = 2, i.inPoint = 1; }},
        {"clip end at its start", [](AudioTrackInfo& i) { i.subsectionStart = 1, i.subsectionEnd = 1; }},
        {"speed 0", [](AudioTrackInfo& i) { i.speed = 0; }},
        {"negative speed", [](AudioTrackInfo& i) { i.speed = -1; }},
        {"pitch 0", [](AudioTrackInfo& i) { i.pitch = 0; }},
        {"speed not finite", [](AudioTrackInfo& i) { i.speed = NAN; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioTrackInfo info;
        c.edit(info);
        EXPECT_EQ(mix.add(info, 44100, level), "");
        EXPECT_FALSE(mix.manager.updateTrackInfo(id, info));
    }
    EXPECT_EQ(mix.manager.allTracks().size(), 1u);
    for (float bad : {0.0f, -2.0f, INFINITY}) {
        EXPECT_FALSE(mix.manager.setTrackSpeed(id, bad));
        EXPECT_FALSE(mix.manager.setTrackPitch(id, bad));
        EXPECT_FALSE(mix.manager.setSpeed(bad));
    }
    EXPECT_FLOAT_EQ(mix.manager.getTrackSpeed(id), 1.0f);
    EXPECT_FLOAT_EQ(mix.manager.getTrackPitch(id), 1.0f);
    // The mix still runs at the old speed.
    EXPECT_NEAR(blockLevel(mix.pull(2)[0], 1), 0.25, 0.01);
}

// Two sines of amplitude 0.3 sum to an RMS of 0.3; a 48 kHz track played at 44.1 kHz keeps its frequency.
TEST(AudioTrackManagerTest, MixesTracksAndCorrectsTheSourceRate)
{
    {
        Mix mix;
        mix.add(AudioTrackInfo{}, 44100, sine440);
        mix.add(AudioTrackInfo{}, 44100, sine660);
        const std::vector<float> left = mix.pull(40)[0];
        EXPECT_NEAR(audiotest::rms(left, 1024), 0.3, 0.005);
    }
    {
        Mix mix;
        mix.add(AudioTrackInfo{}, 48000 * 2, sine440At48k, 48000);
        const std::vector<float> left = mix.pull(46)[0];
        const std::vector<float> second(left.begin() + 1024, left.begin() + 1024 + 44100);
        EXPECT_NEAR(audiotest::zeroCrossings(second), 880, 4);
        EXPECT_NEAR(audiotest::rms(second), 0.3 / std::sqrt(2.0), 0.005);
    }
}

// A new file that cannot be read fails the update and leaves the track on its old file and settings.
TEST(AudioTrackManagerTest, UpdateToAnUnreadableFileKeepsTheTrack)
{
    AudioTrackManager manager;
    AudioTrackInfo info;
    info.filePath = sine();
    info.gain = 0.5f;
    const std::string id = manager.addTrack(info, nullptr);
    ASSERT_FALSE(id.empty());
    const AudioReader* reader = manager.getTrackInfo(id)->reader;
    AudioTrackInfo moved = info;
    moved.filePath = std::string(NQ_TEST_WORK_DIR) + "/no_such_update.wav";
    moved.gain = 0.25f;
    moved.startTime = -2;
    EXPECT_FALSE(manager.updateTrackInfo(id, moved));
    const AudioTrack* track = manager.getTrackInfo(id);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->filePath, sine());
    EXPECT_EQ(track->reader, reader);
    EXPECT_FLOAT_EQ(track->gain, 0.5f);
    EXPECT_FLOAT_EQ(track->startTime, 0.0f);
    EXPECT_NEAR(track->sourceDuration, 1.5, 0.01);
}

// Split and copied tracks are new tracks with their own ids; the split keeps the timing of both halves.
TEST(AudioTrackManagerTest, SplitAndCopiedTracksGetFreshIds)
{
    AudioTrackManager manager;
    AudioTrackInfo info;
    info.filePath = sine();
    info.id = "original";
    info.startTime = 1;
    info.inPoint = 1;
    info.outPoint = 2.5f;
    ASSERT_EQ(manager.addTrack(info, nullptr), "original");
    EXPECT_EQ(manager.splitTrack("original", 0), "");
    EXPECT_EQ(manager.splitTrack("original", 1.5f), "");
    const std::string split = manager.splitTrack("original", 0.5f);
    const std::string copy = manager.copyTrack("original");
    ASSERT_FALSE(split.empty());
    ASSERT_FALSE(copy.empty());
    EXPECT_NE(split, "original");
    EXPECT_NE(copy, "original");
    EXPECT_NE(copy, split);
    ASSERT_EQ(manager.allTracks().size(), 3u);
    const AudioTrack* first = manager.getTrackInfo("original");
    const AudioTrack* second = manager.getTrackInfo(split);
    ASSERT_TRUE(first && second);
    EXPECT_FLOAT_EQ(first->outPoint, 1.5f);
    EXPECT_FLOAT_EQ(second->inPoint, 1.5f);
    EXPECT_FLOAT_EQ(second->outPoint, 2.5f);
    EXPECT_FLOAT_EQ(second->startTime, 1.0f);
    EXPECT_FLOAT_EQ(manager.getTrackInfo(copy)->outPoint, 1.5f);
}

// The block goes into the channels the consumer's buffer has: left into a mono buffer, stereo into the first
// two channels of a wider one, whose other channels are cleared.
TEST(AudioTrackManagerTest, OutputBlocksWriteOnlyTheBuffersChannels)
{
    for (int channels : {1, 2, 3}) {
        SCOPED_TRACE(channels);
        Mix mix;
        mix.add(AudioTrackInfo{}, 44100, leftRight);
        AudioBuffer<float> buffer(channels, 2 * kBlock);
        for (int ch = 0; ch < channels; ++ch) {
            std::fill_n(buffer.getWritePointer(ch), 2 * kBlock, 9.0f);
        }
        mix.manager.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 100, kBlock});
        EXPECT_EQ(buffer.getReadPointer(0)[99], 9.0f);
        EXPECT_NEAR(buffer.getReadPointer(0)[600], 0.25f, 0.001);
        EXPECT_EQ(buffer.getReadPointer(0)[100 + kBlock], 9.0f);
        if (channels > 1) {
            EXPECT_NEAR(buffer.getReadPointer(1)[600], -0.5f, 0.001);
        }
        if (channels > 2) {
            EXPECT_EQ(buffer.getReadPointer(2)[600], 0.0f);
        }
    }
}

// Speed changes keep the in point and scale the audible length; a whole file added by path spans the file.
TEST(AudioTrackManagerTest, SpeedKeepsTheInPointAndPathTracksSpanTheFile)
{
    AudioTrackManager manager;
    const std::string id = manager.addTrack(sine(), 0.5f);
    ASSERT_FALSE(id.empty());
    const AudioTrack* track = manager.getTrackInfo(id);
    EXPECT_FLOAT_EQ(track->inPoint, 0.5f);
    EXPECT_NEAR(track->outPoint, 2.0f, 0.01);
    EXPECT_NEAR(manager.getDuration(), 2.0, 0.01);
    ASSERT_TRUE(manager.setTrackSpeed(id, 2));
    EXPECT_FLOAT_EQ(track->inPoint, 0.5f);
    EXPECT_FLOAT_EQ(track->startTime, 0.5f);
    EXPECT_NEAR(track->outPoint, 1.25f, 0.01);
    manager.setTotalLength(3);
    EXPECT_DOUBLE_EQ(manager.getDuration(), 3.0);
    EXPECT_NEAR(manager.getMaxOutPoint(), 1.25, 0.01);
    EXPECT_EQ(manager.addTrack(std::string(NQ_TEST_WORK_DIR) + "/no_such_file.wav", 0), "");
}
