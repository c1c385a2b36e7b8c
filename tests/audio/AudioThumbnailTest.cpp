/*
 * Tests waveform thumbnails, which reduce each run of source samples to a minimum and maximum byte
 * per channel, and the cache that keeps finished ones by hash. Thumbnails are filled in three
 * ways: from a reader scanned in the background, from a sample buffer, and from ready-made pairs.
 * Tests that use files must wait until the scan is finished and the cache holds the result before
 * they look at either. Comparing the saved bytes of two thumbnails serves as the test for
 * equality.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/AudioFFmpegReader.h"
#include "audio/AudioThread.h"
#include "audio/AudioThumbnail.h"
#include "audio/ByteStreams.h"
#include "template/ProcessUtil.h"

using namespace NQVideoEngine::Audio;

namespace {

// Source samples that make up one thumbnail sample in most of these tests.
constexpr int kPerThumb = 512;

// A WAV file made with the ffmpeg CLI in this process's folder.
std::string wav(const std::string& name, const std::string& source, int samples)
{
    const std::string path = audiotest::workFolder() + "/" + name;
    // The generated sources have no end of their own, so atrim sets the exact length, and -y
    // replaces a file left from before. EXPECT is used because the fatal ASSERT macros cannot
    // appear in a function that returns a value.
    EXPECT_EQ(nqtest::runProgram("ffmpeg",
                  {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i", source, "-af",
                      "atrim=end_sample=" + std::to_string(samples), "-c:a", "pcm_s16le", path})
                  .status,
        0);
    return path;
}

// Waits (bounded) until the background thread has filled the thumbnail and the cache holds it.
bool waitUntilStored(AudioThumbnail& thumb, AudioThumbnailCache& cache, int64_t hash)
{
    // Sleeps at most 2000 times for 5 ms, about 10 seconds in all.
    for (int i = 0; i < 2000; ++i) {
        if (thumb.getNumSamplesFinished() >= thumb.getTotalSamples() && cache.contains(hash)) {
            return true;
        }
        Thread::sleep(5);
    }
    return false;
}

float silence(int64_t, int)
{
    return 0.0f;
}

std::vector<uint8_t> saved(AudioThumbnail& thumb)
{
    MemoryOutputStream out;
    thumb.saveTo(out);
    const auto* data = static_cast<const uint8_t*>(out.getData());
    // Copies the bytes out, because the stream and its buffer end with this function.
    return std::vector<uint8_t>(data, data + out.getDataSize());
}

// A two-channel thumbnail of 5 samples with known values.
void fill(AudioThumbnail& thumb)
{
    // The length is 2148 source samples: four full blocks of 512 and a rest of 100 that needs a
    // fifth pair. At i = 4 the left pair is (-40, 41) and the right pair (-124, 123).
    thumb.reset(2, 44100, 4 * kPerThumb + 100);
    std::vector<MinMaxValue> left(5);
    std::vector<MinMaxValue> right(5);
    for (int i = 0; i < 5; ++i) {
        left[static_cast<size_t>(i)].minValue = static_cast<int8_t>(-10 * i);
        left[static_cast<size_t>(i)].maxValue = static_cast<int8_t>(10 * i + 1);
        right[static_cast<size_t>(i)].minValue = static_cast<int8_t>(-128 + i);
        right[static_cast<size_t>(i)].maxValue = static_cast<int8_t>(127 - i);
    }
    const MinMaxValue* values[] = {left.data(), right.data()};
    thumb.setLevels(values, 0, 2, 5);
}

} // namespace

TEST(AudioThumbnailTest, HashCodeAndByteConversion)
{
    EXPECT_EQ(HashCode(""), 0);
    // The hash multiplies by 101 before adding the next character, so "ab" gives 97 * 101 + 98 =
    // 9895.
    EXPECT_EQ(HashCode("ab"), 97 * 101 + 98);
    EXPECT_EQ(HashCode("\xff"), -1) << "bytes count as signed chars";
    EXPECT_EQ(HashCode("/a/b.wav"), HashCode(std::string("/a/b.wav")));
    EXPECT_NE(HashCode("/a/b.wav"), HashCode("/a/c.wav"));

    struct Case {
        float lo, hi;
        int minValue, maxValue;
    };
    for (const Case& c : {Case{0, 0, 0, 1}, Case{1, 1, 126, 127}, Case{-2, 2, -128, 127}, Case{-0.5f, 0.25f, -64, 32},
             Case{0.3f, 0.3f, 38, 39}}) {
        // Levels are scaled by 127, rounded and held within a signed byte: -0.5 gives -63.5 and so
        // -64, while -2 stops at -128. Equal ends are forced one step apart, upwards as in 38 and
        // 39, or downwards when the maximum is already 127.
        const MinMaxValue v(Range<float>{c.lo, c.hi});
        EXPECT_EQ(v.minValue, c.minValue) << c.lo;
        EXPECT_EQ(v.maxValue, c.maxValue) << c.hi;
    }
}

// A file of exactly one thumbnail block gives one thumbnail sample; a silent file gives pairs (0, 1).
TEST(AudioThumbnailTest, FilesAreScannedInTheBackground)
{
    AudioThumbnailCache cache(4);
    {
        // 512 samples at 8000 Hz hold 64 full periods of the 1000 Hz tone, so the single pair sees
        // both its peak and its trough.
        const std::string path = wav("thumb_512.wav", "sine=frequency=1000:sample_rate=8000", kPerThumb);
        AudioThumbnail thumb(kPerThumb, cache);
        int changes = 0;
        thumb.setChangeListener([&](AudioThumbnail&) { ++changes; });
        ASSERT_TRUE(thumb.setReader(new AudioFFmpegReader(path.c_str()), HashCode(path)));
        ASSERT_TRUE(waitUntilStored(thumb, cache, HashCode(path)));
        EXPECT_EQ(thumb.getTotalSamples(), kPerThumb);
        EXPECT_EQ(thumb.getNumSamplesFinished(), kPerThumb);
        EXPECT_TRUE(thumb.isFullyLoaded());
        EXPECT_EQ(thumb.getHashCode(), HashCode(path));
        EXPECT_DOUBLE_EQ(thumb.getTotalLength(), kPerThumb / 8000.0);
        const MinMaxValue first = thumb.getValue(0, 0);
        EXPECT_NEAR(first.minValue, -16, 2) << "the sine's trough (1/8 x 127)";
        EXPECT_NEAR(first.maxValue, 16, 2);
        // An index past the computed data gives a default pair.
        EXPECT_EQ(thumb.getValue(0, 1), MinMaxValue()) << "only one thumbnail sample is computed";
        EXPECT_GT(changes, 0);
        EXPECT_NEAR(thumb.getApproximatePeak(), 16 / 127.0, 0.02);
    }
    {
        const std::string path = wav("thumb_silent.wav", "anullsrc=r=8000:cl=stereo", 4 * kPerThumb);
        AudioThumbnail thumb(kPerThumb, cache);
        ASSERT_TRUE(thumb.setReader(new AudioFFmpegReader(path.c_str()), HashCode(path)));
        ASSERT_TRUE(waitUntilStored(thumb, cache, HashCode(path)));
        ASSERT_EQ(thumb.getNumChannels(), 2);
        for (int ch = 0; ch < 2; ++ch) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(thumb.getValue(ch, i).minValue, 0) << ch << " " << i;
                EXPECT_EQ(thumb.getValue(ch, i).maxValue, 1) << ch << " " << i;
            }
        }
        float lo = 0;
        float hi = 0;
        // The file lasts only 2048 / 8000 = 0.256 seconds, far less than the 100 asked for. Stored
        // bytes are divided by 128 on the way out, so the silent pair (0, 1) reads as 0 and 1/128.
        thumb.getApproximateMinMax(0, 100, 0, lo, hi);
        EXPECT_FLOAT_EQ(lo, 0);
        EXPECT_FLOAT_EQ(hi, 1 / 128.0f) << "a range beyond the data is cut to its last index";
    }
}

// A second thumbnail of the same hash is taken from the cache without reading its reader.
TEST(AudioThumbnailTest, SecondThumbnailOfAPathComesFromTheCache)
{
    AudioThumbnailCache cache(4);
    const std::string path = wav("thumb_cached.wav", "sine=frequency=440:sample_rate=8000", 10 * kPerThumb);
    AudioThumbnail first(kPerThumb, cache);
    ASSERT_TRUE(first.setReader(new AudioFFmpegReader(path.c_str()), HashCode(path)));
    ASSERT_TRUE(waitUntilStored(first, cache, HashCode(path)));

    // Its length and rate differ from the cached file's on purpose: had the thumbnail kept this
    // reader's format, the rate below would be 1000 and not 8000.
    auto* reader = new audiotest::FunctionReader(100, 1, 1000, silence);
    AudioThumbnail second(kPerThumb, cache);
    ASSERT_TRUE(second.setReader(reader, HashCode(path)));
    EXPECT_EQ(reader->samplesRead, 0);
    EXPECT_TRUE(second.isFullyLoaded());
    EXPECT_EQ(second.getTotalSamples(), first.getTotalSamples());
    EXPECT_DOUBLE_EQ(second.getSampleRate(), 8000);
    EXPECT_EQ(saved(second), saved(first));
    EXPECT_EQ(second.getHashCode(), HashCode(path));
}

// saveTo writes the "jatm" layout; loadFrom reads it back and refuses other data, leaving the thumbnail as it was.
TEST(AudioThumbnailTest, BinaryFormRoundTripsAndRefusesOtherData)
{
    AudioThumbnailCache cache(1);
    AudioThumbnail thumb(kPerThumb, cache);
    fill(thumb);
    const std::vector<uint8_t> bytes = saved(thumb);
    // A 52-byte header is followed by 2 channels of 5 pairs of 2 bytes, 72 bytes in all. The pairs
    // are interleaved by channel: sample i of channel c starts at 52 + (2 * i + c) * 2, so sample
    // 1 of the right channel is at 58.
    ASSERT_EQ(bytes.size(), 52u + 2 * 5 * 2);
    auto int32At = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    // Copying with memcpy matters here, since the 64-bit fields at 36 and 44 do not lie on
    // multiples of 8.
    auto int64At = [&](size_t at) {
        int64_t v;
        std::memcpy(&v, &bytes[at], 8);
        return v;
    };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "jatm");
    EXPECT_EQ(int32At(4), kPerThumb);
    // fill() asked for 2148 samples, but five whole blocks count as 5 * 512 = 2560 finished ones,
    // and the total is raised to match.
    EXPECT_EQ(int64At(8), 5 * kPerThumb) << "the finished count lifts the total";
    EXPECT_EQ(int64At(16), 5 * kPerThumb);
    EXPECT_EQ(int32At(24), 5);
    EXPECT_EQ(int32At(28), 2);
    EXPECT_EQ(int32At(32), 44100);
    EXPECT_EQ(int64At(36), 0);
    EXPECT_EQ(int64At(44), 0);
    // Sample 1: left (-10, 11), right (-127, 126).
    EXPECT_EQ(static_cast<int8_t>(bytes[56]), -10);
    EXPECT_EQ(static_cast<int8_t>(bytes[57]), 11);
    EXPECT_EQ(static_cast<int8_t>(bytes[58]), -127);
    EXPECT_EQ(static_cast<int8_t>(bytes[59]), 126);

    AudioThumbnail copy(kPerThumb, cache);
    MemoryInputStream input(bytes.data(), bytes.size(), false);
    ASSERT_TRUE(copy.loadFrom(input));
    EXPECT_EQ(saved(copy), bytes);
    EXPECT_EQ(copy.getValue(1, 4).maxValue, 123);

    struct Case {
        const char* name;
        std::vector<uint8_t> data;
    };
    std::vector<uint8_t> badMagic = bytes;
    badMagic[3] = 'x';
    // The header stays whole, but only 17 of the 20 bytes of pairs are left.
    const std::vector<uint8_t> truncated(bytes.begin(), bytes.end() - 3);
    std::vector<uint8_t> absurd = bytes;
    // With 5 pairs per channel this count would call for 10 GiB, so it has to be refused from the
    // header, not by trying to allocate it.
    const int32_t channels = 1 << 30;
    std::memcpy(&absurd[28], &channels, 4);
    for (const Case& c : {Case{"bad magic", badMagic}, Case{"truncated", truncated}, Case{"absurd channels", absurd},
             Case{"empty", {}}}) {
        SCOPED_TRACE(c.name);
        // The copy already holds good data, so a load that changed something before failing would
        // show in the comparison below.
        MemoryInputStream bad(c.data.data(), c.data.size(), false);
        EXPECT_FALSE(copy.loadFrom(bad));
        EXPECT_EQ(saved(copy), bytes) << "the thumbnail is unchanged";
    }
}

// addBlock turns each block of N samples (the last one shorter) into one pair per channel.
TEST(AudioThumbnailTest, AddBlockComputesPairsFromABuffer)
{
    AudioThumbnailCache cache(1);
    AudioThumbnail thumb(4, cache);
    thumb.reset(2, 1000, 10);
    AudioBuffer<float> buffer(2, 12);
    const float left[] = {9, 0.5f, -0.25f, 0, 0.1f, 1, 1, 1, 1, -1, 0, 0};
    for (int i = 0; i < 12; ++i) {
        buffer.getWritePointer(0)[i] = left[i];
        buffer.getWritePointer(1)[i] = 0;
    }
    // Starts at buffer index 1 and takes 10 samples, so the 9 at the front and the last 0 are left
    // out. In blocks of 4 the left channel is read as (0.5, -0.25, 0, 0.1), (1, 1, 1, 1) and (-1,
    // 0).
    thumb.addBlock(0, buffer, 1, 10);
    EXPECT_EQ(thumb.getValue(0, 0).minValue, -32);
    EXPECT_EQ(thumb.getValue(0, 0).maxValue, 64);
    EXPECT_EQ(thumb.getValue(0, 1).minValue, 126) << "equal values are drawn one step apart";
    EXPECT_EQ(thumb.getValue(0, 1).maxValue, 127);
    EXPECT_EQ(thumb.getValue(0, 2).minValue, -127) << "the short last block";
    EXPECT_EQ(thumb.getValue(0, 2).maxValue, 0);
    EXPECT_EQ(thumb.getValue(1, 1).minValue, 0);
    EXPECT_EQ(thumb.getValue(1, 1).maxValue, 1);
    // Finished samples are counted in whole blocks: three pairs of 4 give 12, although only 10
    // samples were added.
    EXPECT_EQ(thumb.getNumSamplesFinished(), 12);
    EXPECT_TRUE(thumb.isFullyLoaded());
    float lo = 0;
    float hi = 0;
    // At 1000 Hz, 0.004 s is sample 4, which falls in the second pair. That pair is included, so
    // the maximum comes from it and the minimum from the first.
    thumb.getApproximateMinMax(0, 0.004, 0, lo, hi);
    EXPECT_FLOAT_EQ(lo, -32 / 128.0f);
    EXPECT_FLOAT_EQ(hi, 127 / 128.0f);
}

// A full cache replaces its least recently used entry; a load counts as a use.
TEST(AudioThumbnailTest, CacheReplacesTheLeastRecentlyUsedEntry)
{
    AudioThumbnailCache cache(2);
    AudioThumbnail thumb(kPerThumb, cache);
    fill(thumb);
    // The same thumbnail is stored under each hash, since only the order of use matters here.
    cache.storeThumb(thumb, 1);
    // The pauses keep the uses apart in time, so that their order is clear.
    Thread::sleep(3);
    cache.storeThumb(thumb, 2);
    Thread::sleep(3);
    AudioThumbnail reader(kPerThumb, cache);
    ASSERT_TRUE(cache.loadThumb(reader, 1));
    Thread::sleep(3);
    // The uses so far were 1, 2 and then 1 again, so entry 2 is the oldest and gives way to 3.
    cache.storeThumb(thumb, 3);
    EXPECT_EQ(cache.getNumThumbs(), 2);
    EXPECT_TRUE(cache.contains(1));
    EXPECT_FALSE(cache.contains(2));
    EXPECT_TRUE(cache.contains(3));
    EXPECT_FALSE(cache.loadThumb(reader, 2));
    cache.removeThumb(1);
    EXPECT_FALSE(cache.contains(1));
    EXPECT_EQ(cache.getNumThumbs(), 1);
}
