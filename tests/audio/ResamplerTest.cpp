/*
 * Pulls audio in blocks through a resampler and a read-ahead buffer and checks both the samples
 * delivered and how far each one advanced its source. Inputs are computed from the sample position
 * or are plain tones, so the expected output follows from arithmetic instead of stored recordings.
 * The resampler cases go from exact pass-through to rate conversion and ratio changes; the
 * buffering cases first fill the buffer by hand and then leave that to a background thread.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/AudioReaderSource.h"
#include "audio/AudioThread.h"
#include "audio/BufferingAudioSource.h"
#include "audio/ResamplingAudioSource.h"

using namespace NQVideoEngine::Audio;
using audiotest::FunctionReader;
using audiotest::SineSource;

namespace {

// The second channel is the negated first, so swapped or mixed channels cannot pass. Sample 250 is
// 0.25 on channel 0 and -0.25 on channel 1.
float ramp(int64_t p, int ch)
{
    return static_cast<float>(p % 1000) / 1000.0f * (ch == 0 ? 1.0f : -1.0f);
}
// The added one keeps position 0 distinct from silence. Floats hold whole numbers exactly up to
// 2^24, far above the positions read here, so results can be compared with equality.
float positionPlusOne(int64_t p, int)
{
    return static_cast<float>(p + 1);
}

} // namespace

TEST(Resampler, RatioOnePassesTheInputThroughReadingThreeAhead)
{
    FunctionReader reader(1 << 20, 2, 44100, ramp);
    AudioReaderSource source(&reader, false);
    ResamplingAudioSource resampler(&source, false, 2);
    resampler.setResamplingRatio(1.0);
    resampler.prepareToPlay(500, 44100);
    const auto out = audiotest::pull(resampler, 2, 1500, 500);
    for (int ch = 0; ch < 2; ++ch) {
        for (int64_t i = 0; i < 1500; ++i) {
            // Exact equality holds because at ratio 1 each output falls directly on an input
            // sample and nothing is blended between neighbours.
            ASSERT_EQ(out[static_cast<size_t>(ch)][static_cast<size_t>(i)], ramp(i, ch)) << ch << " " << i;
        }
    }
    // The ring holds the three samples read ahead for interpolation.
    EXPECT_EQ(source.getNextReadPosition(), 1503);
}

TEST(Resampler, UpsamplingKeepsAToneItsFrequencyAndLevel)
{
    SineSource tone(1000.0, 44100.0, 0.5f);
    ResamplingAudioSource resampler(&tone, false, 2);
    // The ratio is input samples per output sample, here 0.91875: 48480 outputs need about 44541
    // inputs. The tolerance at the end leaves room for read-ahead and rounding.
    resampler.setResamplingRatio(44100.0 / 48000.0);
    resampler.prepareToPlay(512, 48000);
    const auto out = audiotest::pull(resampler, 2, 48000 + 480, 512);
    for (size_t ch = 0; ch < 2; ++ch) {
        // One second after the filter has settled: 2000 zero crossings of a 1 kHz tone.
        std::vector<float> second(out[ch].begin() + 480, out[ch].end());
        EXPECT_NEAR(audiotest::zeroCrossings(second), 2000, 2) << ch;
        // A sine's RMS is its amplitude over the square root of two, about 0.354 here, and the
        // level may differ by 2 percent.
        EXPECT_NEAR(audiotest::rms(second), 0.5 / std::sqrt(2.0), 0.5 / std::sqrt(2.0) * 0.02) << ch;
    }
    EXPECT_NEAR(static_cast<double>(tone.produced()), 48480.0 * 44100.0 / 48000.0, 10.0);
}

TEST(Resampler, DecimationAttenuatesAToneAboveTheNewNyquistButNotOneBelow)
{
    const struct {
        double frequency;
        double minRatio;
        double maxRatio;
    } cases[] = {
        {20000.0, 0.0, 0.15}, // above the 12 kHz Nyquist of the 24 kHz output
        {1000.0, 0.95, 1.02},
    };
    for (const auto& c : cases) {
        SineSource tone(c.frequency, 48000.0, 0.5f);
        ResamplingAudioSource resampler(&tone, false, 2);
        resampler.setResamplingRatio(2.0);
        resampler.prepareToPlay(512, 24000);
        const auto out = audiotest::pull(resampler, 1, 24000, 512);
        // The first 1000 samples are left out so that the filter's start does not count towards
        // the level.
        const double ratio = audiotest::rms(out[0], 1000) / (0.5 / std::sqrt(2.0));
        EXPECT_GE(ratio, c.minRatio) << c.frequency;
        EXPECT_LE(ratio, c.maxRatio) << c.frequency;
    }
}

TEST(Resampler, RatioChangeBetweenBlocksTakesEffectOnTheNextBlock)
{
    SineSource tone(1000.0, 44100.0, 0.5f);
    ResamplingAudioSource resampler(&tone, false, 1);
    resampler.prepareToPlay(441, 44100);
    audiotest::pull(resampler, 1, 4410, 441);
    EXPECT_NEAR(static_cast<double>(tone.produced()), 4410 + 3, 1);
    // Zero and negative ratios leave the current one in place, which is the default of 1.0.
    resampler.setResamplingRatio(0.0); // ignored
    resampler.setResamplingRatio(-2.0);
    EXPECT_EQ(resampler.getResamplingRatio(), 1.0);
    resampler.setResamplingRatio(2.0);
    // Only consumption after this point counts: 4410 outputs at ratio 2 take 8820 inputs, give or
    // take the samples already read ahead.
    const int64_t before = tone.produced();
    audiotest::pull(resampler, 1, 4410, 441);
    EXPECT_NEAR(static_cast<double>(tone.produced() - before), 8820, 8);
}

TEST(ReadAhead, FillsInChunksAndRestartsAfterASeekOutsideTheValidRange)
{
    FunctionReader reader(1 << 20, 2, 44100, positionPlusOne);
    AudioReaderSource source(&reader, false);
    // No thread: the chunks are read by hand.
    BufferingAudioSource buffering(&source, nullptr, false, 8192, 2, false);
    buffering.prepareToPlay(512, 44100);
    EXPECT_TRUE(buffering.readNextBufferChunk());
    EXPECT_EQ(buffering.validStart(), 0);
    EXPECT_EQ(buffering.validEnd(), 2048);
    // Each call reads one chunk and returns false once there is nothing left to fill. The valid
    // range stops 4 samples short of the buffer's 8192.
    while (buffering.readNextBufferChunk()) { }
    EXPECT_EQ(buffering.validEnd(), 8192 - 4);

    AudioBuffer<float> buffer(2, 512);
    buffering.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, 512});
    EXPECT_EQ(buffer.getReadPointer(0)[0], 1.0f);
    EXPECT_EQ(buffer.getReadPointer(1)[511], 512.0f);
    EXPECT_EQ(buffering.getNextReadPosition(), 512);

    // The new position lies outside the valid range of 0 to 8188, so the next chunk discards that
    // range and starts again at 100000 instead of extending it.
    buffering.setNextReadPosition(100000);
    EXPECT_TRUE(buffering.readNextBufferChunk());
    EXPECT_EQ(buffering.validStart(), 100000);
    EXPECT_EQ(buffering.validEnd(), 100000 + 2048);
    buffering.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, 512});
    EXPECT_EQ(buffer.getReadPointer(0)[0], 100001.0f);

    // A block beyond the valid range is silent.
    buffering.setNextReadPosition(500000);
    // No chunk is read after this seek, so the block finds no valid data and must overwrite the
    // samples left in the buffer from the previous call.
    buffering.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, 512});
    EXPECT_EQ(buffer.getReadPointer(0)[0], 0.0f);
}

TEST(ReadAhead, TimeSliceThreadFillsTheBufferAhead)
{
    Thread::setRealtimeSchedulingAllowed(false);
    // Declared first and therefore destroyed last, the thread outlives the source it reads from
    // and the buffer registered with it.
    TimeSliceThread thread("audio buffer");
    thread.startThread();
    FunctionReader reader(1 << 20, 2, 44100, positionPlusOne);
    AudioReaderSource source(&reader, false);
    BufferingAudioSource buffering(&source, &thread, false, 16384, 2, true);
    buffering.prepareToPlay(512, 44100);
    // With the last constructor argument true, prepareToPlay returns only after a good part of the
    // buffer is filled, at least 7680 samples. The 4096 pulled next are thus already present and
    // the result does not depend on thread timing.
    EXPECT_GE(buffering.validEnd() - buffering.validStart(), 8192 - 512);
    const auto out = audiotest::pull(buffering, 2, 4096, 512);
    for (size_t i = 0; i < 4096; ++i) {
        ASSERT_EQ(out[0][i], static_cast<float>(i + 1)) << i;
    }
    // Releasing must take the buffer off the thread's client list, so that the thread no longer
    // calls into it.
    buffering.releaseResources();
    EXPECT_EQ(thread.getNumClients(), 0);
}
