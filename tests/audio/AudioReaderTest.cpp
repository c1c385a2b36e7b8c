/*
 * Checks the audio readers by generating small media files with the ffmpeg command line, reading
 * them back and comparing the samples with known values or with FFmpeg's own decode of the same
 * file. makeMedia builds a file in a shared work folder, a reader opens it, and readAll pulls the
 * samples out through a two-channel buffer. ffmpegDecode, peakNear and bestLag then supply the
 * reference, the position of a click or the shift between two signals. The simpler channel and
 * window tests use in-memory readers whose sample values are computed from position and channel.
 * Files are shared between tests by name, so tests that use the same name must ask for the same
 * content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/AudioFFmpegReadWithFilter.h"
#include "audio/AudioFFmpegReader.h"
#include "audio/AudioReader.h"
#include "audio/AudioSequenceReader.h"
#include "template/ProcessUtil.h"

using namespace NQVideoEngine::Audio;
using audiotest::FunctionReader;

namespace {

// Makes a file with the ffmpeg command line once per test process.
std::string makeMedia(const std::string& name, const std::vector<std::string>& args)
{
    // The name alone decides whether a file is reused: the arguments are not compared. Tests that
    // share a name, such as mono.wav or late.mkv, must pass identical arguments, or the result
    // depends on which test ran first.
    const std::string path = audiotest::workFolder() + "/" + name;
    if (!std::filesystem::exists(path)) {
        // -nostdin stops ffmpeg from reading the test process's input, and -y stops it from asking
        // before it overwrites. The output path has to be the last argument, after the caller's
        // inputs, filters and codec options.
        std::vector<std::string> all = {"-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
        all.insert(all.end(), args.begin(), args.end());
        all.push_back(path);
        // EXPECT is used because ASSERT needs a function that returns void. A failed run is
        // recorded and the path is still returned, so the calling test goes on with a file that
        // may not exist.
        EXPECT_EQ(nqtest::runProgram("ffmpeg", all).status, 0) << name;
    }
    return path;
}

// A sine of amplitude 0.5 (the generator's own amplitude is 1/8).
std::vector<std::string> sine(double frequency, double seconds, int rate)
{
    // The list holds the input and its filter but no codec, so callers can append codec options to
    // it before makeMedia adds the output path. A sine of amplitude 0.5 has an rms of 0.5 /
    // sqrt(2), about 0.354, which is the level the tests look for.
    return {"-f", "lavfi", "-i",
        "sine=frequency=" + std::to_string(frequency) + ":duration=" + std::to_string(seconds)
            + ":sample_rate=" + std::to_string(rate),
        "-af", "volume=4"};
}

// Reads count samples from start into a two-channel buffer with both sides requested, then returns
// one side, so channel must be 0 or 1. A count beyond the end of the sound is allowed, and the
// extra samples come back as zeros. A failed read is recorded but does not stop the caller.
std::vector<float> readAll(AudioReader& reader, int channel, int64_t count, int64_t start = 0)
{
    AudioBuffer<float> buffer(2, static_cast<int>(count));
    EXPECT_TRUE(reader.read(&buffer, 0, static_cast<int>(count), start, true, true));
    return std::vector<float>(buffer.getReadPointer(channel), buffer.getReadPointer(channel) + count);
}

// The magnitude is the sample's position and the sign is its channel, so one value shows where it
// came from: -5 is position 5 of the right channel. Position 0 cannot be told from silence.
float stereoPair(int64_t p, int ch)
{
    return ch == 0 ? static_cast<float>(p) : -static_cast<float>(p);
}
// 2^30 scaled by 2^-31 is exactly 0.5, so the converted floats can be compared for equality. The
// position plays no part.
int32_t intValue(int64_t, int ch)
{
    return ch == 0 ? (1 << 30) : -(1 << 30);
}

// An integer reader: samples are 32-bit integers to be scaled by 2^-31.
class IntReader : public AudioReader {
public:
    // Two channels are declared, fewer than the three destinations that the channel test passes,
    // so that test also covers what happens to the surplus one.
    IntReader()
    {
        mLengthInSamples = 100;
        mNumChannels = 2;
        mSampleRate = 1000;
    }
    bool valid() const override { return true; }
    // A null destination marks a channel that is not wanted and is skipped. Writing begins at
    // offset within each destination, while start counts in the source.
    bool readSamples(int** dest, int numDest, int offset, int64_t start, int numSamples) override
    {
        for (int ch = 0; ch < numDest; ++ch) {
            for (int i = 0; dest[ch] != nullptr && i < numSamples; ++i) {
                dest[ch][offset + i] = intValue(start + i, ch);
            }
        }
        return true;
    }
};

// FFmpeg's own decode of a file's first audio stream: one channel (after the given channel layout, mixed down
// with the normalised weights swresample gives integer output by default) as 32-bit floats at the file's rate.
std::vector<float> ffmpegDecode(const std::string& path, const std::string& layout = "", int channel = 0)
{
    // With a layout, the sound is first mixed to it with weights scaled so that no output sums to
    // more than 1. pan then keeps the one channel asked for. Without a layout nothing is mixed and
    // the channel is taken straight from the file.
    const std::string filter
        = (layout.empty() ? "" : "aresample=rematrix_maxval=1,aformat=channel_layouts=" + layout + ",")
        + "pan=mono|c0=c" + std::to_string(channel);
    const nqtest::ProgramRun run = nqtest::runProgram("ffmpeg",
        {"-hide_banner", "-loglevel", "error", "-nostdin", "-i", path, "-map", "0:a:0", "-af", filter, "-f", "f32le",
            "-"});
    EXPECT_EQ(run.status, 0) << path;
    // The program's output is raw little-endian floats, copied as they are, which relies on a host
    // of the same byte order. Empty output gives an empty vector, so callers check the size first:
    // a loop over no samples would pass without testing anything.
    std::vector<float> samples(run.out.size() / sizeof(float));
    std::memcpy(samples.data(), run.out.data(), samples.size() * sizeof(float));
    return samples;
}

// Single-sample clicks of 0.8 at these positions of a 1 s, 44.1 kHz signal.
const int64_t kClicks[] = {4410, 20000, 33333};

// Builds a sum of eq() terms, each 1 at one sample number and 0 elsewhere, so the signal is 0.8 at
// the clicks and 0 between them. The backslash keeps the filter parser from taking the comma
// inside eq(n,4410) as the end of the filter.
std::string clickExpression()
{
    std::string sum;
    for (const int64_t click : kClicks) {
        sum += (sum.empty() ? "" : "+") + std::string("eq(n\\,") + std::to_string(click) + ")";
    }
    return "aevalsrc=0.8*(" + sum + "):s=44100:d=1";
}

// The position of the largest magnitude within radius of around.
int64_t peakNear(const std::vector<float>& samples, int64_t around, int64_t radius)
{
    // Starting the level below zero lets even a silent sample win, so -1 comes back only when the
    // window lies wholly outside the signal. The strict comparison keeps the earliest of equal
    // peaks.
    int64_t best = -1;
    float level = -1.0f;
    for (int64_t i = std::max<int64_t>(0, around - radius);
         i < std::min<int64_t>(static_cast<int64_t>(samples.size()), around + radius + 1); ++i) {
        if (std::fabs(samples[static_cast<size_t>(i)]) > level) {
            level = std::fabs(samples[static_cast<size_t>(i)]);
            best = i;
        }
    }
    return best;
}

} // namespace

// The two flags at the end of the buffer form of read ask for the left and right source channels.
// When only one is asked for, its samples go to both sides of the buffer.
TEST(ReaderChannels, BufferFormsPickAndCopyChannels)
{
    FunctionReader stereo(100, 2, 1000, stereoPair);
    AudioBuffer<float> buffer(2, 10);
    ASSERT_TRUE(stereo.read(&buffer, 0, 10, 5, false, true)); // only the right channel: it plays on both
    EXPECT_EQ(buffer.getReadPointer(0)[0], -5.0f);
    EXPECT_EQ(buffer.getReadPointer(1)[0], -5.0f);
    ASSERT_TRUE(stereo.read(&buffer, 0, 10, 5, true, false));
    // The read starts at 5, so index 3 is position 8. The positive sign shows that the right side
    // was given the left channel.
    EXPECT_EQ(buffer.getReadPointer(1)[3], 8.0f);
    // Starting at -3 puts position 0 at index 3. Index 2 is position -1 and must be zero, and
    // index 4 is position 1, the first whose value differs from silence.
    ASSERT_TRUE(stereo.read(&buffer, 0, 10, -3, true, true)); // zeros before sample 0
    EXPECT_EQ(buffer.getReadPointer(0)[2], 0.0f);
    EXPECT_EQ(buffer.getReadPointer(0)[4], 1.0f);
    EXPECT_EQ(buffer.getReadPointer(1)[4], -1.0f);

    IntReader ints;
    // Reading an integer source into a float buffer must also convert it: 2^30 becomes 0.5 on the
    // left and -2^30 becomes -0.5 on the right.
    ASSERT_TRUE(ints.read(&buffer, 0, 10, 0, true, true));
    EXPECT_EQ(buffer.getReadPointer(0)[0], 0.5f);
    EXPECT_EQ(buffer.getReadPointer(1)[9], -0.5f);
    AudioBuffer<float> wide(3, 4);
    ASSERT_TRUE(ints.read(wide.getArrayOfWritePointers(), 3, 0, 4));
    EXPECT_EQ(wide.getReadPointer(1)[0], -0.5f);
    EXPECT_EQ(wide.getReadPointer(2)[0], 0.0f); // beyond the reader's channels
    int a[4];
    int b[4];
    int c[4];
    int* raw[] = {a, b, c};
    // This form hands back the raw integers unscaled. The final true asks for destinations beyond
    // the reader's two channels to be filled with a copy instead of being left silent.
    ASSERT_TRUE(ints.read(raw, 3, 0, 4, true));
    EXPECT_EQ(c[3], -(1 << 30)); // a copy of the last channel read
}

// A window of 50 from position 80 of a 100-sample source can hold only 20 samples. Reading 30 from
// window position 10 gives source positions 90 to 99 at indices 0 to 9, and zeros from index 10
// on. A later window of 5 from position 10 fits and keeps its full length.
TEST(ReaderSubsection, WindowIsCutToTheSourceAndClearsPastItsEnd)
{
    auto* source = new FunctionReader(100, 2, 1000, stereoPair);
    AudioSubsectionReader window(source, 80, 50, true);
    EXPECT_EQ(window.lengthInSamples(), 20);
    AudioBuffer<float> buffer(2, 30);
    ASSERT_TRUE(window.read(&buffer, 0, 30, 10, true, true));
    EXPECT_EQ(buffer.getReadPointer(0)[0], 90.0f);
    EXPECT_EQ(buffer.getReadPointer(1)[9], -99.0f);
    EXPECT_EQ(buffer.getReadPointer(0)[10], 0.0f);
    window.setStartSampleAndLength(10, 5);
    EXPECT_EQ(window.lengthInSamples(), 5);
}

// Half a second at 8000 Hz is 4000 samples. The 440 Hz tone completes 220 cycles in that time and
// crosses zero twice in each, which gives the 440 crossings expected.
TEST(FFmpegReader, MonoFileIntoStereoPlaysTheSameSamplesOnBothSides)
{
    const std::string path = makeMedia("mono.wav", sine(440, 0.5, 8000));
    AudioFFmpegReader reader(path.c_str());
    ASSERT_TRUE(reader.valid());
    EXPECT_EQ(reader.numChannels(), 1u);
    EXPECT_EQ(reader.sampleRate(), 8000);
    EXPECT_EQ(reader.lengthInSamples(), 4000);
    const auto left = readAll(reader, 0, 4000);
    const auto right = readAll(reader, 1, 4000);
    EXPECT_EQ(left, right);
    EXPECT_NEAR(audiotest::rms(left), 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(audiotest::zeroCrossings(left), 440, 2);
}

TEST(FFmpegReader, ReadsPastTheEndGiveSilenceAndTrue)
{
    const std::string path = makeMedia("short.wav", sine(440, 0.25, 8000));
    AudioFFmpegReader reader(path.c_str());
    ASSERT_TRUE(reader.valid());
    const int64_t length = reader.lengthInSamples();
    // The file holds 0.25 s at 8000 Hz, about 2000 samples. Starting 300 before the end, the first
    // half of this 600-sample read is tone and the second half must be exact zeros, with the read
    // still reporting success.
    AudioBuffer<float> buffer(2, 600);
    // Across the end: sound, then silence.
    ASSERT_TRUE(reader.read(&buffer, 0, 600, length - 300, true, true));
    EXPECT_GT(audiotest::rms(std::vector<float>(buffer.getReadPointer(0), buffer.getReadPointer(0) + 300)), 0.3);
    for (int i = 300; i < 600; ++i) {
        ASSERT_EQ(buffer.getReadPointer(0)[i], 0.0f) << i;
    }
    // Entirely past the end, after a seek.
    ASSERT_TRUE(reader.read(&buffer, 0, 600, length + 5000, true, true));
    for (int i = 0; i < 600; ++i) {
        ASSERT_EQ(buffer.getReadPointer(1)[i], 0.0f) << i;
    }
}

// The tone's pitch rises steadily, so each stretch of it differs from the others and a misplaced
// seek cannot match by chance, as it could with a steady sine. FLAC is lossless, which allows the
// tight tolerance.
TEST(FFmpegReader, SeekingReadsTheSamplesASequentialReadGives)
{
    const std::string path
        = makeMedia("seek.flac", {"-f", "lavfi", "-i", "aevalsrc=0.5*sin(2*PI*(t*t*400)):s=16000:d=1"});
    AudioFFmpegReader reader(path.c_str());
    ASSERT_TRUE(reader.valid());
    const auto all = readAll(reader, 0, 16000);
    // The order mixes jumps back and forward. The full read before it has left the reader at the
    // end, so the first of these already goes backwards.
    for (const int64_t start : {12000, 3001, 0, 7777}) {
        const auto part = readAll(reader, 0, 500, start);
        for (size_t i = 0; i < part.size(); ++i) {
            ASSERT_NEAR(part[i], all[static_cast<size_t>(start) + i], 1e-6f) << start << " " << i;
        }
    }
}

// The reader gives the samples FFmpeg's own decode gives, from the first one: clicks at known positions stay
// where they were put, in sequence and after seeks.
TEST(FFmpegReader, SamplesMatchFFmpegDecodeWithClicksInPlace)
{
    struct Case {
        std::string name;
        std::vector<std::string> codec;
        int64_t clickTolerance; // samples a lossy codec may move a click's peak
        int64_t delay = 0; // priming samples that the container does not record
    };
    // Noise substitution is turned off for AAC because a decoder fills such bands with generated
    // noise, which need not be the same after a seek as in a straight decode. The sample-by-sample
    // comparison would then fail.
    const Case cases[] = {
        {"clicks.wav", {"-c:a", "pcm_s16le"}, 0},
        {"clicks.mp4", {"-c:a", "aac", "-aac_pns", "0", "-b:a", "192k"}, 2},
        {"clicks-video.mp4",
            {"-f", "lavfi", "-i", "color=size=32x32:rate=25:duration=1", "-c:v", "mpeg4", "-c:a", "aac",
                "-aac_pns", "0", "-b:a", "192k", "-shortest"},
            2},
        // Raw ADTS records no priming: FFmpeg's decode keeps the encoder's 1,024 priming samples, as the reader.
        {"clicks.aac", {"-c:a", "aac", "-aac_pns", "0", "-b:a", "192k"}, 2, 1024},
        {"clicks.mp3", {"-c:a", "libmp3lame", "-b:a", "192k"}, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-f", "lavfi", "-i", clickExpression()};
        args.insert(args.end(), c.codec.begin(), c.codec.end());
        const std::string path = makeMedia(c.name, args);
        const std::vector<float> reference = ffmpegDecode(path);
        // One second is 44100 samples. The check rules out an empty or badly cut reference, with
        // which the loops below would prove little.
        ASSERT_GT(reference.size(), 40000u) << c.name;
        AudioFFmpegReader reader(path.c_str());
        ASSERT_TRUE(reader.valid()) << c.name;
        ASSERT_EQ(reader.sampleRate(), 44100) << c.name;
        const int64_t count = static_cast<int64_t>(reference.size());
        const auto samples = readAll(reader, 0, count);
        for (int64_t i = 0; i < count; ++i) {
            ASSERT_NEAR(samples[static_cast<size_t>(i)], reference[static_cast<size_t>(i)], 1e-5f)
                << c.name << " sample " << i;
        }
        // The search radius of 1500 is far less than the 13333 samples between the closest clicks,
        // so a window never holds two of them. For the raw AAC file the first click is looked for
        // at 4410 + 1024 = 5434.
        for (const int64_t click : kClicks) {
            EXPECT_NEAR(static_cast<double>(peakNear(samples, click + c.delay, 1500)), static_cast<double>(click + c.delay),
                static_cast<double>(c.clickTolerance))
                << c.name;
        }
        // The starts are chosen around the clicks: from 19700 the click at 20000 lies at index 300
        // of the part, and from 4409 the click at 4410 is the second sample read. An error of a
        // single sample in the seek then shows as a large difference.
        for (const int64_t start : {int64_t(20000 - 300), int64_t(0), int64_t(4410 - 1)}) {
            const auto part = readAll(reader, 0, 600, start);
            for (size_t i = 0; i < part.size(); ++i) {
                ASSERT_NEAR(part[i], reference[static_cast<size_t>(start) + i], 1e-5f)
                    << c.name << " from " << start << " sample " << i;
            }
        }
    }
}

// A 5.1 source is mixed down to stereo as FFmpeg's decode to 16-bit stereo mixes it, with normalised weights,
// whether the decoder gives planar float (AAC) or not (PCM): sound only in the centre is heard on both sides,
// and sound at -6 dBFS on every channel stays below full scale (summed, the sides would reach 1.2).
TEST(FFmpegReader, SurroundSourcesAreMixedDownToStereoWithoutClipping)
{
    const std::string tone = "0.5*sin(2*PI*440*t)";
    struct Case {
        const char* name;
        std::string channels;
    };
    // The six expressions follow the order front left, front right, centre, low frequency, and the
    // two surrounds. Each side takes its front channel at 1 and the centre and one surround at
    // 0.707, 2.414 in all, and normalising divides by that sum. The centre alone then peaks near
    // 0.5 * 0.707 / 2.414 = 0.146, and the loud case stays near 0.5.
    const Case cases[] = {{"centre", "0|0|" + tone + "|0|0|0"},
        {"loud", tone + "|" + tone + "|" + tone + "|" + tone + "|" + tone + "|" + tone}};
    for (const Case& c : cases) {
        for (const std::string suffix : {".wav", ".m4a"}) {
            const std::string name = c.name + suffix;
            std::vector<std::string> args = {"-f", "lavfi", "-i", "aevalsrc=" + c.channels + ":c=5.1:s=44100:d=1"};
            if (suffix == ".m4a") {
                args.insert(args.end(), {"-c:a", "aac", "-aac_pns", "0", "-b:a", "256k"});
            }
            const std::string path = makeMedia(name, args);
            AudioFFmpegReader reader(path.c_str());
            ASSERT_TRUE(reader.valid()) << name;
            EXPECT_EQ(reader.numChannels(), 6u) << name;
            // The second pass starts again from sample 0 after the first has read to the end, so
            // the reader also has to go back correctly while mixing down.
            for (int ch = 0; ch < 2; ++ch) {
                const std::vector<float> reference = ffmpegDecode(path, "stereo", ch);
                ASSERT_GT(reference.size(), 40000u) << name;
                const int64_t count = static_cast<int64_t>(reference.size());
                const auto samples = readAll(reader, ch, count);
                // A tenth of a second is dropped at each end so that codec edges do not affect the
                // level. The centre-only case has an rms of about 0.10, above the 0.05 required.
                std::vector<float> middle(samples.begin() + 4410, samples.end() - 4410);
                EXPECT_GT(audiotest::rms(middle), 0.05) << name << " channel " << ch;
                float peak = 0.0f;
                for (int64_t i = 0; i < count; ++i) {
                    peak = std::max(peak, std::fabs(samples[static_cast<size_t>(i)]));
                    ASSERT_NEAR(samples[static_cast<size_t>(i)], reference[static_cast<size_t>(i)], 1e-5f)
                        << name << " channel " << ch << " sample " << i;
                }
                EXPECT_LT(peak, 0.9f) << name << " channel " << ch;
            }
        }
    }
}

// An ADTS frame of this AAC stream decodes to 1024 samples, so the length is the frame count times
// 1024. One second at 44100 Hz needs just over 43 frames, and the tolerance of three frames leaves
// room for priming and padding.
TEST(FFmpegReader, AdtsLengthComesFromTheFrameCount)
{
    const std::string path = makeMedia("tone.aac", sine(440, 1.0, 44100));
    const int64_t frames = AudioFFmpegReader::countAdtsFrames(path);
    ASSERT_GT(frames, 40);
    AudioFFmpegReader reader(path.c_str());
    ASSERT_TRUE(reader.valid());
    EXPECT_EQ(reader.lengthInSamples(), frames * 1024);
    EXPECT_NEAR(static_cast<double>(reader.lengthInSamples()), 44100.0, 3 * 1024.0);

    // A file that is not ADTS has no frame count.
    const std::string wav = makeMedia("mono.wav", sine(440, 0.5, 8000));
    EXPECT_EQ(AudioFFmpegReader::countAdtsFrames(wav), 0);
}

// An MPEG program stream starts at about 0.5 s; its length is the whole sound, not that less the start.
TEST(FFmpegReader, ProgramStreamLengthIsItsWholeSound)
{
    const std::string path = makeMedia("tone.mpg",
        {"-f", "lavfi", "-i", "color=size=32x32:rate=25:duration=6", "-f", "lavfi", "-i",
            "sine=frequency=440:duration=6:sample_rate=44100", "-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob"});
    AudioFFmpegReader reader(path.c_str());
    ASSERT_TRUE(reader.valid());
    // Taking the 0.5 s start off the length would give about 5.5 s and fail. The tolerance of 0.05
    // s still leaves room for a padded MP2 frame, 1152 samples or about 26 ms.
    EXPECT_NEAR(static_cast<double>(reader.lengthInSamples()) / 44100.0, 6.0, 0.05);
}

// A WAV header may claim any rate: only 8 kHz to 384 kHz give a reader (a 4 KB file at 1 Hz would be a
// 2,000 s track).
TEST(FFmpegReader, SampleRatesOutsideTheSupportedRangeAreRefused)
{
    // Writes a mono 16-bit WAV byte by byte, so that the header can state any rate without an
    // encoder having to accept it. The 4000 data bytes are 2000 samples, whatever the rate says.
    const auto wav = [](const std::string& name, uint32_t rate) {
        const std::string path = audiotest::workFolder() + "/" + name;
        const uint32_t dataBytes = 4000;
        std::vector<uint8_t> bytes;
        // Copies exactly four characters, so each tag must have that length. This is why "fmt "
        // carries its trailing space.
        const auto text = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
        // Shifting the bytes out lowest first gives the little-endian order WAV needs on any host.
        const auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
            }
        };
        const auto u16 = [&](uint16_t v) {
            bytes.push_back(static_cast<uint8_t>(v));
            bytes.push_back(static_cast<uint8_t>(v >> 8));
        };
        text("RIFF");
        // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8
        // for the data chunk's header make 36, plus the data.
        u32(36 + dataBytes);
        text("WAVE");
        text("fmt ");
        u32(16);
        u16(1); // PCM
        u16(1); // mono
        u32(rate);
        // Bytes per second: one channel of two bytes per sample. The next field is the size of one
        // sample across all channels, also 2.
        u32(rate * 2);
        u16(2);
        u16(16);
        text("data");
        u32(dataBytes);
        for (uint32_t i = 0; i < dataBytes; ++i) {
            bytes.push_back(static_cast<uint8_t>(i % 7 == 0 ? 40 : 0));
        }
        FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file != nullptr) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return path;
    };
    struct Case {
        uint32_t rate;
        bool valid;
    };
    // The rates sit on both sides of each limit: 7999 and 8000 at the lower end, 384000 and 384001
    // at the upper, so a limit that is off by one is caught.
    for (const Case c : {Case{1, false}, Case{7999, false}, Case{8000, true}, Case{384000, true},
             Case{384001, false}, Case{1000000, false}}) {
        const std::string path = wav("rate" + std::to_string(c.rate) + ".wav", c.rate);
        AudioFFmpegReader reader(path.c_str());
        EXPECT_EQ(reader.valid(), c.valid) << c.rate;
        if (c.valid) {
            EXPECT_NEAR(static_cast<double>(reader.lengthInSamples()), 2000.0, 1.0) << c.rate;
        }
        AudioSequenceData data;
        // A sequence that names the file as its only segment has to agree with the reader about
        // whether it can be used.
        data.segments = {{0.5, path}};
        EXPECT_EQ(data.isValid(), c.valid) << c.rate;
    }
}

// A truncated MP3 reports what its bytes hold, not its header's duration.
TEST(FFmpegReader, TruncatedMp3ReportsWhatItHolds)
{
    for (const std::string mode : {"cbr", "vbr"}) {
        std::vector<std::string> args = sine(440, 4.0, 44100);
        if (mode == "cbr") {
            args.insert(args.end(), {"-c:a", "libmp3lame", "-b:a", "128k"});
        } else {
            args.insert(args.end(), {"-c:a", "libmp3lame", "-q:a", "4"});
        }
        const std::string whole = makeMedia("whole-" + mode + ".mp3", args);
        // The cut is made on a copy under another name, because the whole file is kept for reuse
        // and is still needed for the full-length check below.
        const std::string cut = audiotest::workFolder() + "/cut-" + mode + ".mp3";
        std::filesystem::copy_file(whole, cut, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file(cut, std::filesystem::file_size(whole) / 2);
        const std::vector<float> decodable = ffmpegDecode(cut);
        ASSERT_GT(decodable.size(), 44100u) << mode;
        AudioFFmpegReader full(whole.c_str());
        ASSERT_TRUE(full.valid()) << mode;
        EXPECT_NEAR(static_cast<double>(full.lengthInSamples()) / 44100.0, 4.0, 0.1) << mode;
        AudioFFmpegReader reader(cut.c_str());
        ASSERT_TRUE(reader.valid()) << mode;
        // Half of a 4 s file decodes to about 2 s. The allowance is 4410 samples, 0.1 s, so
        // reporting the length of the whole file would miss by around twenty times that.
        EXPECT_NEAR(static_cast<double>(reader.lengthInSamples()), static_cast<double>(decodable.size()), 0.1 * 44100)
            << mode;
    }
}

// -itsoffset delays the input after it, here the sound, by 0.5 s against the pictures. At 8000 Hz
// this is 4000 samples of silence, and the tolerance of 8 samples is 1 ms.
TEST(FFmpegReader, LateStartingStreamIsPrecededBySilence)
{
    const std::string path = makeMedia("late.mkv",
        {"-f", "lavfi", "-i", "color=size=32x32:rate=10:duration=1.5", "-itsoffset", "0.5", "-f", "lavfi", "-i",
            "sine=frequency=440:duration=1:sample_rate=8000", "-af", "volume=4", "-c:v", "mpeg4", "-c:a", "pcm_s16le"});
    AudioFFmpegReader reader(path.c_str());
    ASSERT_TRUE(reader.valid());
    EXPECT_NEAR(static_cast<double>(reader.leadingSilence()), 4000.0, 8.0);
    const auto samples = readAll(reader, 0, 8000);
    for (int64_t i = 0; i < reader.leadingSilence(); ++i) {
        ASSERT_EQ(samples[static_cast<size_t>(i)], 0.0f) << i;
    }
    // The level is measured from 4100, a little after the sound begins, so the silence and its
    // small tolerance stay out of the rms.
    std::vector<float> sound(samples.begin() + 4100, samples.end());
    EXPECT_NEAR(audiotest::rms(sound), 0.5 / std::sqrt(2.0), 0.02);
}

// The huge starting error lets the first shift measured replace it. If no shift fits inside the
// reference it stays, and the caller's limit on meanError fails.
struct SampleLag {
    long samples = 0;
    double meanError = 1e9;
};

// The shift of part (read from start) against reference within radius samples that matches best, by the mean
// absolute difference over the part's middle half.
SampleLag bestLag(const std::vector<float>& part, const std::vector<float>& reference, int64_t start, long radius)
{
    SampleLag best;
    const size_t from = part.size() / 4;
    const size_t to = part.size() * 3 / 4;
    for (long lag = -radius; lag <= radius; ++lag) {
        // Shifts that would read outside the reference are skipped. Only the compared middle half
        // has to fit: for a part of 4000 samples that is indices 1000 to 2999.
        if (start + lag + static_cast<long>(from) < 0
            || start + lag + static_cast<long>(to) > static_cast<long>(reference.size())) {
            continue;
        }
        double sum = 0;
        for (size_t i = from; i < to; ++i) {
            sum += std::fabs(part[i] - reference[static_cast<size_t>(start + lag + static_cast<long>(i))]);
        }
        const double mean = sum / static_cast<double>(to - from);
        if (mean < best.meanError) {
            best = {lag, mean};
        }
    }
    return best;
}

// A camcorder's transport stream (AC-3 priming) and a WebM (Opus pre-skip) carry sound from before their first
// picture: the clip starts at its first picture, and its sound at any position is what FFmpeg decodes at the
// same distance after that picture (the sound keeps its offset to the pictures), from the start and after a seek.
TEST(FFmpegReader, SoundStartingBeforeTheFirstPictureIsTimedFromThePicture)
{
    const std::vector<std::string> sources = {"-f", "lavfi", "-i", "color=size=32x32:rate=30:duration=2", "-f", "lavfi",
        "-i", "sine=frequency=440:duration=2:sample_rate=48000:beep_factor=4", "-af", "volume=4"};
    struct Case {
        const char* name;
        std::vector<std::string> codecs;
        // One millisecond at 48000 Hz is 48 samples, so rounding to the nearest stamp moves a
        // packet by at most 24. The transport stream's steps are finer than one sample, hence 0.
        int stampSamples; // half the container's time stamp step
    };
    const Case cases[] = {{"camera.mts", {"-c:v", "mpeg2video", "-c:a", "ac3", "-f", "mpegts"}, 0},
        {"web.webm", {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-c:a", "libopus"}, 24}};
    for (const Case& c : cases) {
        std::vector<std::string> args = sources;
        args.insert(args.end(), c.codecs.begin(), c.codecs.end());
        const std::string path = makeMedia(c.name, args);
        const nqtest::ProgramRun probe = nqtest::runProgram("ffprobe",
            {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=start_time", "-of", "csv=p=0", path});
        // The start time stays text so that it goes into the filter below exactly as it was
        // printed. Cutting at the first comma or line end leaves only the number.
        const std::string videoStart = probe.out.substr(0, probe.out.find_first_of(",\n"));
        const nqtest::ProgramRun audioProbe = nqtest::runProgram("ffprobe",
            {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=start_time", "-of", "csv=p=0", path});
        // This is the condition the test depends on: if the sound did not start before the
        // picture, there would be nothing to trim and the checks below would not exercise it.
        ASSERT_LT(std::stod(audioProbe.out), std::stod(videoStart)) << c.name << ": the sound starts first";
        // -copyts keeps the file's own time stamps, so the trim point is on the same clock as the
        // start time ffprobe gave. Otherwise ffmpeg would shift the input towards zero and cut at
        // the wrong place.
        const nqtest::ProgramRun run = nqtest::runProgram("ffmpeg",
            {"-hide_banner", "-loglevel", "error", "-nostdin", "-copyts", "-i", path, "-map", "0:a:0", "-af",
                "atrim=start=" + videoStart + ",pan=mono|c0=c0", "-f", "f32le", "-"});
        std::vector<float> reference(run.out.size() / sizeof(float));
        std::memcpy(reference.data(), run.out.data(), reference.size() * sizeof(float));
        ASSERT_GT(reference.size(), 90000u) << c.name;

        AudioFFmpegReader reader(path.c_str());
        ASSERT_TRUE(reader.valid()) << c.name;
        EXPECT_EQ(reader.leadingSilence(), 0) << c.name;
        // 1536 samples is one AC-3 frame, so the reported length may differ from the decoded one
        // by a frame at most.
        EXPECT_NEAR(static_cast<double>(reader.lengthInSamples()), static_cast<double>(reference.size()), 1536)
            << c.name;
        const auto first = readAll(reader, 0, 4000);
        for (size_t i = 0; i < first.size(); ++i) {
            ASSERT_NEAR(first[i], reference[i], 1e-5f) << c.name << " sample " << i;
        }
        // After a seek the sound is placed by its packets' time stamps, which Matroska rounds to 1 ms (24 samples).
        for (const int64_t start : {int64_t(60000), int64_t(2000)}) {
            const auto part = readAll(reader, 0, 4000, start);
            // The reader has just read samples 0 to 3999, so 60000 is a jump forward and 2000 a
            // jump back. A match one period of the tone away would be about 109 samples off, well
            // beyond the allowed 24.
            const SampleLag lag = bestLag(part, reference, start, 600);
            EXPECT_LE(std::abs(lag.samples), c.stampSamples) << c.name << " from " << start;
            EXPECT_LT(lag.meanError, 1e-3) << c.name << " from " << start;
        }
    }
}

TEST(FFmpegReader, ReadMaxLevelsOfAHalfSine)
{
    const std::string path = makeMedia("stereo.wav",
        {"-f", "lavfi", "-i", "sine=frequency=440:duration=1:sample_rate=22050", "-af",
            "volume=4,pan=stereo|c0=c0|c1=c0"});
    AudioFFmpegReader reader(path.c_str());
    ASSERT_TRUE(reader.valid());
    Range<float> levels[2];
    reader.readMaxLevels(0, reader.lengthInSamples(), levels, 2);
    for (const auto& level : levels) {
        EXPECT_NEAR(level.end, 0.5f, 0.01f);
        EXPECT_NEAR(level.start, -0.5f, 0.01f);
    }
    // An empty range must give zero levels. The array still holds about -0.5 and 0.5 from the call
    // before, so leaving it untouched would fail.
    reader.readMaxLevels(100, 0, levels, 2);
    EXPECT_EQ(levels[0].end, 0.0f);
    EXPECT_EQ(levels[1].start, 0.0f);
}

TEST(FFmpegReader, FramesLargerThanTheDeclaredSizeDecodeEverySample)
{
    struct Case {
        std::string name;
        int rate;
        std::vector<std::string> codec;
    };
    const Case cases[] = {
        // 120 ms Opus frames.
        {"tone.opus", 48000, {"-c:a", "libopus", "-frame_duration", "120", "-b:a", "96k"}},
        // FLAC blocks of 60000 samples: more than the 32768 samples kept when a stream declares no frame size.
        {"bigblocks.flac", 44100, {"-c:a", "flac", "-frame_size", "60000"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = sine(1000, 2.0, c.rate);
        args.insert(args.end(), c.codec.begin(), c.codec.end());
        const std::string path = makeMedia(c.name, args);
        AudioFFmpegReader reader(path.c_str());
        ASSERT_TRUE(reader.valid()) << c.name;
        EXPECT_EQ(reader.sampleRate(), c.rate) << c.name;
        const int64_t length = 2 * c.rate;
        EXPECT_NEAR(static_cast<double>(reader.lengthInSamples()), static_cast<double>(length), c.rate / 50.0);
        const auto samples = readAll(reader, 0, length);
        // The first 40 ms are left out of the checks while the codec settles. At 48000 Hz, 94080
        // samples remain, in which the 1000 Hz tone crosses zero 3920 times. Losing a single 120
        // ms frame would cost about 240 crossings, far more than the 40 allowed.
        const int64_t settle = c.rate / 25;
        // The tone runs to the end: no frame was cut short.
        EXPECT_NEAR(audiotest::zeroCrossings(samples, static_cast<size_t>(settle)),
            2.0 * 1000 * static_cast<double>(length - settle) / c.rate, 40)
            << c.name;
        const int64_t window = c.rate / 10;
        // Steps through the tone in windows of 0.1 s and stops 0.05 s before the end, where an
        // encoder may fade or pad. A full window has an rms of about 0.354, so one with a sizeable
        // gap falls below 0.3.
        for (int64_t from = settle; from + window <= length - c.rate / 20; from += window) {
            std::vector<float> part(samples.begin() + from, samples.begin() + from + window);
            ASSERT_GT(audiotest::rms(part), 0.3) << c.name << " " << from;
        }
    }
}

TEST(FFmpegReader, UnreadableFilesGiveInvalidReaders)
{
    const std::string folder = audiotest::workFolder();
    // The text begins with RIFF, so the file passes for a WAV by its first four bytes and has to
    // be refused by what follows them.
    const std::string garbage = folder + "/garbage.wav";
    {
        FILE* file = std::fopen(garbage.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("RIFF this is not audio at all", file);
        std::fclose(file);
    }
    // Covers a file that does not exist, one that cannot be parsed and an empty path. Each must
    // give a reader that can still be called, with read returning false.
    for (const std::string& path : {folder + "/missing.wav", garbage, std::string()}) {
        AudioFFmpegReader reader(path.c_str());
        EXPECT_FALSE(reader.valid()) << path;
        AudioBuffer<float> buffer(2, 16);
        EXPECT_FALSE(reader.read(&buffer, 0, 16, 0, true, true));
        EXPECT_FALSE(AudioFFmpegReader::isAudioValid(path));
    }
    EXPECT_TRUE(AudioFFmpegReader::isAudioValid(makeMedia("mono.wav", sine(440, 0.5, 8000))));
}

TEST(SequenceReader, ReportsItsTotalLengthAndSkipsEmptySegments)
{
    AudioSequenceData data;
    // Each segment is a duration in seconds and a path. The middle one lasts 0 s, so its missing
    // file neither makes the sequence invalid nor counts as a segment. The others give 4000 + 2000
    // = 6000 samples.
    data.segments = {{0.5, makeMedia("mono.wav", sine(440, 0.5, 8000))}, {0.0, "/nonexistent.wav"},
        {0.25, makeMedia("short.wav", sine(440, 0.25, 8000))}};
    ASSERT_TRUE(data.isValid());
    // The test never sets the rate or the channel count: after isValid they hold the values of the
    // segment files.
    EXPECT_EQ(data.sampleRate, 8000);
    EXPECT_EQ(data.numChannels, 1);
    AudioSequenceReader1 reader(data);
    ASSERT_TRUE(reader.valid());
    EXPECT_EQ(reader.numSegments(), 2);
    EXPECT_EQ(reader.lengthInSamples(), 6000);
    const auto samples = readAll(reader, 0, 6000);
    EXPECT_NEAR(audiotest::rms(samples), 0.5 / std::sqrt(2.0), 0.01);

    AudioSequenceData empty;
    EXPECT_FALSE(empty.isValid());
    // A sequence whose segments all have zero length is as invalid as one with no segments.
    empty.segments = {{0.0, "a.wav"}};
    EXPECT_FALSE(empty.isValid());
}

TEST(SequenceReader, SegmentsOfOtherCodecRateAndFormatAreConverted)
{
    AudioSequenceData data;
    data.segments = {{0.5, makeMedia("mono.wav", sine(440, 0.5, 8000))},
        {0.5, makeMedia("other.flac", sine(440, 0.5, 22050))}, {0.5, makeMedia("other.mp3", sine(440, 0.5, 44100))}};
    AudioSequenceReader1 reader(data);
    ASSERT_TRUE(reader.valid());
    // The sequence runs at the rate of its first segment, so the 22050 Hz and 44100 Hz files are
    // converted to 8000 Hz and each fills 4000 samples.
    EXPECT_EQ(reader.sampleRate(), 8000);
    const auto samples = readAll(reader, 0, 12000);
    for (int segment = 0; segment < 3; ++segment) {
        // The middle of each segment: the tone at its own frequency and level.
        std::vector<float> part(samples.begin() + segment * 4000 + 1000, samples.begin() + segment * 4000 + 3000);
        // The part is 2000 samples, a quarter of a second, in which 440 Hz crosses zero 220 times.
        // Sound played at its file's own rate without conversion would miss this count.
        EXPECT_NEAR(audiotest::zeroCrossings(part), 220, 3) << segment;
        EXPECT_NEAR(audiotest::rms(part), 0.5 / std::sqrt(2.0), 0.03) << segment;
    }

    // Jumping into the second segment.
    const auto part = readAll(reader, 0, 1000, 5000);
    std::vector<float> same(samples.begin() + 5000, samples.begin() + 6000);
    EXPECT_NEAR(audiotest::rms(part), audiotest::rms(same), 0.02);
}

// Each segment plays its stated duration whether its file is longer, shorter or an AAC clip, and reading in
// order gives what seeking gives: a click 400 samples into each file is heard 400 samples into its segment.
TEST(SequenceReader, SegmentsPlayTheirStatedDurations)
{
    const auto clicked = [](double seconds) {
        return std::vector<std::string>{
            "-f", "lavfi", "-i", "aevalsrc=0.8*eq(n\\,400):s=8000:d=" + std::to_string(seconds)};
    };
    std::vector<std::string> aac = clicked(0.5);
    aac.insert(aac.end(), {"-c:a", "aac", "-aac_pns", "0", "-b:a", "64k"});
    AudioSequenceData data;
    // The first file holds 4800 samples and is cut to 4000. The second holds 2400 and must be
    // filled up to 4000, or the third segment's click would come too early.
    data.segments = {{0.5, makeMedia("click-long.wav", clicked(0.6))},
        {0.5, makeMedia("click-short.wav", clicked(0.3))}, {0.5, makeMedia("click-aac.mp4", aac)}};
    AudioSequenceReader1 reader(data);
    ASSERT_TRUE(reader.valid());
    ASSERT_EQ(reader.sampleRate(), 8000);
    ASSERT_EQ(reader.lengthInSamples(), 12000);
    const auto samples = readAll(reader, 0, 12000);
    for (int segment = 0; segment < 3; ++segment) {
        // The clicks are expected at 400, 4400 and 8400. They lie 4000 apart, so a radius of 1900
        // covers only one. The lossless segments must match exactly, while the AAC one may move by
        // 2 samples.
        EXPECT_NEAR(static_cast<double>(peakNear(samples, segment * 4000 + 400, 1900)), segment * 4000 + 400.0,
            segment == 2 ? 2.0 : 0.0)
            << segment;
    }
    // The short file's segment ends in silence.
    for (int i = 4000 + 2400; i < 8000; ++i) {
        ASSERT_EQ(samples[static_cast<size_t>(i)], 0.0f) << i;
    }
    // Each read covers 300 samples. 4300 and 8200 take in a click, 3990 crosses from the first
    // segment into the second, and 7900 goes from the short file's silence into the AAC segment.
    for (const int64_t start : {int64_t(4300), int64_t(8200), int64_t(3990), int64_t(100), int64_t(7900)}) {
        const auto part = readAll(reader, 0, 300, start);
        for (size_t i = 0; i < part.size(); ++i) {
            ASSERT_NEAR(part[i], samples[static_cast<size_t>(start) + i], 1e-5f) << start << " " << i;
        }
    }
}

// The rate and channel count are set by hand, since the absent file cannot supply them. The reader
// still counts as valid, and the missing file shows only when its samples are read.
TEST(SequenceReader, MissingSegmentFailsTheRead)
{
    AudioSequenceData data;
    data.sampleRate = 8000;
    data.numChannels = 1;
    data.segments = {{0.5, audiotest::workFolder() + "/absent.wav"}};
    AudioSequenceReader1 reader(data);
    ASSERT_TRUE(reader.valid());
    AudioBuffer<float> buffer(1, 100);
    // A value is planted in the buffer to show that a failed read also clears it, so a caller that
    // ignores the result plays silence and not old data.
    buffer.getWritePointer(0)[7] = 3.0f;
    EXPECT_FALSE(reader.read(&buffer, 0, 100, 0, true, true));
    EXPECT_EQ(buffer.getReadPointer(0)[7], 0.0f);
}

// Each entry of levels describes one frame on the 16-bit scale: first its largest magnitude, then
// its smallest. An amplitude of 0.5 is 0.5 * 32768 = 16384.
TEST(FilterWaveform, LevelsOfEachFilteredFrameOverTheRange)
{
    const std::string path = makeMedia("stereo.wav",
        {"-f", "lavfi", "-i", "sine=frequency=440:duration=1:sample_rate=22050", "-af",
            "volume=4,pan=stereo|c0=c0|c1=c0"});
    AudioFFmpegReadWithFilter reader(path);
    ASSERT_TRUE(reader.valid());
    EXPECT_FALSE(reader.hasVideo());
    EXPECT_EQ(reader.numChannels(), 2u);
    EXPECT_EQ(reader.lengthInSamples(), 22050);
    std::vector<std::pair<int, int>> levels;
    ASSERT_TRUE(reader.waveDetect(levels, 0.0, 10.0)); // clamped to the file
    ASSERT_FALSE(levels.empty());
    // The first and last entries are left out, as a frame at either edge need not hold a full
    // stretch of the tone.
    for (size_t i = 1; i + 1 < levels.size(); ++i) {
        // A 0.5 sine: peaks near half the 16-bit range, each frame passing near zero.
        EXPECT_NEAR(levels[i].first, 16384, 400) << i;
        EXPECT_LT(levels[i].second, 400) << i;
    }
    std::vector<std::pair<int, int>> none;
    // A range that ends before it starts is refused, and the output list stays empty.
    EXPECT_FALSE(reader.waveDetect(none, 2.0, 1.0));
    EXPECT_TRUE(none.empty());

    const std::string late = makeMedia("late.mkv",
        {"-f", "lavfi", "-i", "color=size=32x32:rate=10:duration=1.5", "-itsoffset", "0.5", "-f", "lavfi", "-i",
            "sine=frequency=440:duration=1:sample_rate=8000", "-af", "volume=4", "-c:v", "mpeg4", "-c:a", "pcm_s16le"});
    EXPECT_TRUE(AudioFFmpegReadWithFilter(late).hasVideo());
}
