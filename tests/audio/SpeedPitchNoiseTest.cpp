/*
 * Tests three stages of an audio chain: sample conversion and channel access around sonic streams,
 * a source that changes speed and pitch with them, and a noise suppressor working on fixed frames.
 * The stages hold samples back between blocks, so many checks count what the input source produced
 * rather than only looking at the output. Those counts show when buffered samples are used up,
 * carried over or dropped. Sound itself is judged by level and zero crossings, since processed
 * samples have no simple exact values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/RnNoiseAudioSource.h"
#include "audio/SonicAudioSource.h"
#include "audio/SonicChannels.h"

using namespace NQVideoEngine::Audio;
using audiotest::SineSource;

namespace {

// Deterministic white noise of the given amplitude, counting the samples it produced.
class NoiseSource : public AudioSource {
public:
    explicit NoiseSource(float amplitude)
        : mAmplitude(amplitude)
    {
    }
    void prepareToPlay(int, double) override { }
    void releaseResources() override { }
    void getNextAudioBlock(const AudioSourceChannelInfo& info) override
    {
        for (int i = 0; i < info.numSamples; ++i) {
            // The state wraps modulo 2^32 and starts from a fixed seed, so each instance yields
            // the same sequence.
            mState = mState * 1664525u + 1013904223u;
            // The upper 24 bits run from 0 to 2^24 - 1; dividing by 2^23 and subtracting 1 maps
            // them to the range from -1 up to but not including 1. A shifted state of 8388608
            // gives 0. The low bits are dropped because they repeat with short periods in such a
            // generator.
            const float v = mAmplitude * (static_cast<float>(mState >> 8) / 8388608.0f - 1.0f);
            for (int ch = 0; ch < info.buffer->getNumChannels(); ++ch) {
                info.buffer->getWritePointer(ch, info.startSample)[i] = v;
            }
        }
        // Counts sample frames, not values: a block of 480 adds 480 however many channels it has.
        produced += info.numSamples;
    }
    int64_t produced = 0;

private:
    float mAmplitude;
    uint32_t mState = 12345;
};

} // namespace

TEST(SonicConversion, SampleConversionsAtTheLimits)
{
    // The values fit a scale of 32768 with clamping: 0.5 gives 16384, while 1.0 would give 32768,
    // one more than a short can hold, and ends at 32767. NaN needs a rule of its own, since
    // converting it to an integer is undefined in C++.
    const struct {
        float in;
        short asShort;
    } cases[] = {
        {1.0f, 32767},
        {-1.0f, -32768},
        {0.0f, 0},
        {0.5f, 16384},
        {-0.5f, -16384},
        {2.0f, 32767},
        {-3.0f, -32768},
        {0.99999f, 32767},
        {NAN, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sonicFloatToShort(c.in), c.asShort) << c.in;
    }
    EXPECT_EQ(sonicShortToFloat(32767), 1.0f);
    // The way back divides by 32767, so full positive scale is exactly 1.0 and the lowest short
    // lands slightly below -1.
    EXPECT_NEAR(sonicShortToFloat(-32768), -1.0000305f, 1e-7f);
    EXPECT_EQ(sonicShortToFloat(0), 0.0f);
}

TEST(SonicChannelAccess, PlanarStereoAndMonoRoundTripAtSpeedOne)
{
    sonicStream stereo = sonicCreateStream(44100, 2);
    std::vector<float> left(1000, 0.25f);
    std::vector<float> right(1000, -0.5f);
    EXPECT_NE(sonicWriteChannelsToStream(stereo, left.data(), right.data(), 1000), 0);
    EXPECT_NE(sonicWriteChannelsToStream(stereo, nullptr, nullptr, 0), 0); // only processes
    // The filler of 9 marks samples the read did not touch. 1200 are requested and 1000 exist, so
    // index 1000 must still hold it.
    std::vector<float> outLeft(1200, 9.0f);
    std::vector<float> outRight(1200, 9.0f);
    EXPECT_EQ(sonicReadChannelsFromStream(stereo, outLeft.data(), outRight.data(), 1200), 1000);
    // The tolerance covers the trip through 16 bits: 0.25 becomes 8192 and returns as 8192 /
    // 32767, about 0.250008.
    EXPECT_NEAR(outLeft[0], 0.25f, 1e-4f);
    EXPECT_NEAR(outRight[999], -0.5f, 1e-4f);
    EXPECT_EQ(outLeft[1000], 9.0f);
    EXPECT_EQ(sonicReadChannelsFromStream(stereo, outLeft.data(), outRight.data(), 10), 0);
    sonicDestroyStream(stereo);

    sonicStream mono = sonicCreateStream(8000, 1);
    // A mono stream takes its input from the left channel alone. Mixing in the right one at -0.5
    // would give -0.125 instead of 0.25.
    EXPECT_NE(sonicWriteChannelsToStream(mono, left.data(), right.data(), 500), 0);
    EXPECT_EQ(sonicReadChannelsFromStream(mono, outLeft.data(), outRight.data(), 500), 500);
    EXPECT_NEAR(outLeft[10], 0.25f, 1e-4f);
    EXPECT_EQ(outRight[10], outLeft[10]); // a mono stream copies its channel
    sonicDestroyStream(mono);
}

TEST(SonicChannelAccess, ResetDropsPendingSamplesAndKeepsTheSettings)
{
    sonicStream stream = sonicCreateStream(44100, 2);
    sonicSetSpeed(stream, 2.0f);
    sonicSetPitch(stream, 0.75f);
    sonicSetVolume(stream, 0.5f);
    std::vector<float> samples(20000, 0.1f);
    sonicWriteChannelsToStream(stream, samples.data(), samples.data(), 20000);
    // Makes sure there is something to drop; otherwise the check for an empty stream after the
    // reset would prove nothing.
    ASSERT_GT(sonicSamplesAvailable(stream), 0);
    // The returned handle replaces the old one and must be used from here on, including for the
    // final destroy.
    stream = sonicResetStream(stream);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(sonicSamplesAvailable(stream), 0);
    EXPECT_EQ(sonicGetSpeed(stream), 2.0f);
    EXPECT_EQ(sonicGetPitch(stream), 0.75f);
    EXPECT_EQ(sonicGetVolume(stream), 0.5f);
    EXPECT_EQ(sonicGetSampleRate(stream), 44100);
    EXPECT_EQ(sonicGetNumChannels(stream), 2);
    sonicDestroyStream(stream);
}

TEST(SpeedSource, ConsumesSpeedTimesTheOutputAndDeliversFullBlocks)
{
    for (const float speed : {0.5f, 1.0f, 1.5f, 2.0f}) {
        for (const int channels : {1, 2}) {
            SineSource tone(440.0, 44100.0, 0.5f);
            SonicAudioSource sonic(&tone, false, channels);
            sonic.prepareToPlay(512, 44100);
            ASSERT_TRUE(sonic.setSpeed(speed));
            const int64_t output = 512 * 200;
            const auto out = audiotest::pull(sonic, channels, output, 512);
            const double consumed = static_cast<double>(tone.produced());
            // Up to one 1024-sample piece and sonic's own look-ahead may be held back.
            EXPECT_NEAR(consumed, speed * static_cast<double>(output), 4096.0) << speed << " " << channels;
            // Full blocks of sound: the tone's level holds to the end.
            std::vector<float> tail(out[0].end() - 4096, out[0].end());
            // The tone's RMS is about 0.354. Gaps of silence in the last 4096 samples would pull
            // it down towards the limit of 0.25.
            EXPECT_GT(audiotest::rms(tail), 0.25) << speed << " " << channels;
        }
    }
}

TEST(SpeedSource, PitchChangesTheFrequencyNotTheConsumption)
{
    for (const int channels : {1, 2}) {
        for (const float pitch : {2.0f, 0.5f}) {
            SineSource tone(440.0, 44100.0, 0.5f);
            SonicAudioSource sonic(&tone, false, channels);
            sonic.prepareToPlay(512, 44100);
            ASSERT_TRUE(sonic.setPitch(pitch));
            const auto out = audiotest::pull(sonic, channels, 44100 + 4410, 512);
            for (int ch = 0; ch < channels; ++ch) {
                // Skips the first tenth of a second and keeps exactly one second, so crossings
                // equal twice the frequency: 880 at 440 Hz, 1760 at pitch 2 and 440 at pitch 0.5.
                std::vector<float> second(
                    out[static_cast<size_t>(ch)].begin() + 4410, out[static_cast<size_t>(ch)].end());
                EXPECT_NEAR(audiotest::zeroCrossings(second), 880 * pitch, 880 * pitch * 0.05)
                    << channels << " " << pitch;
            }
            // The speed is still 1, so input and output lengths match whatever the pitch.
            EXPECT_NEAR(static_cast<double>(tone.produced()), 44100.0 + 4410.0, 4096.0) << channels << " " << pitch;
        }
    }
}

TEST(SpeedSource, RefusesFactorsThatAreNotPositiveAndFinite)
{
    SineSource tone(440.0, 44100.0);
    SonicAudioSource sonic(&tone, false, 2);
    // NaN is listed separately because it fails every ordered comparison, so a plain "less than or
    // equal to zero" test would let it through.
    for (const float bad : {0.0f, -0.5f, NAN, INFINITY}) {
        EXPECT_FALSE(sonic.setSpeed(bad)) << bad;
        EXPECT_FALSE(sonic.setPitch(bad)) << bad;
    }
    EXPECT_EQ(sonic.getSpeed(), 1.0f);
    EXPECT_EQ(sonic.getPitch(), 1.0f);
}

TEST(SpeedSource, FlushDropsEverythingBufferedBeforeASeek)
{
    SineSource tone(440.0, 44100.0, 0.5f);
    SonicAudioSource sonic(&tone, false, 2);
    sonic.prepareToPlay(100, 44100);
    audiotest::pull(sonic, 2, 100, 100); // 1024 read, 924 left in the stream
    sonic.flushBuffers();
    const int64_t before = tone.produced();
    // Had the 924 samples survived the flush, they would have served this block and the source
    // would not have been read at all.
    audiotest::pull(sonic, 2, 100, 100);
    EXPECT_EQ(tone.produced() - before, 1024); // nothing old was left to serve the block
}

TEST(NoiseSource, DisabledPassesTheInputThrough)
{
    SineSource tone(440.0, 48000.0, 0.5f);
    RnNoiseAudioSource noise(&tone);
    noise.prepareToPlay(256, 48000);
    const auto out = audiotest::pull(noise, 2, 1000, 256);
    // A second source with the same settings starts at the same phase, so the outputs can be
    // compared exactly, sample by sample.
    SineSource reference(440.0, 48000.0, 0.5f);
    const auto expected = audiotest::pull(reference, 2, 1000, 256);
    EXPECT_EQ(out, expected);
}

TEST(NoiseSource, EnabledProcessesWholeFramesAndCarriesThePartialOneOver)
{
    NoiseSource input(0.05f);
    RnNoiseAudioSource noise(&input);
    noise.prepareToPlay(100, 48000);
    noise.setEnabled(true);
    // Frames hold 480 samples. The first covers four blocks and 80 samples of the fifth, which
    // then needs a second frame; 960 - 500 = 460 stay pending.
    audiotest::pull(noise, 2, 500, 100);
    EXPECT_EQ(input.produced, 960); // two frames for five blocks of 100

    // Switched off: the 460 processed samples still pending come first, then the input directly.
    noise.setEnabled(false);
    audiotest::pull(noise, 2, 500, 500);
    EXPECT_EQ(input.produced, 960 + 40);

    // A flush drops pending samples: switched on again, the next block starts a fresh frame.
    noise.setEnabled(true);
    // One new frame is read for these 100 samples, which leaves 380 pending for the flush to drop.
    audiotest::pull(noise, 2, 100, 100);
    EXPECT_EQ(input.produced, 1000 + 480);
    noise.flush();
    noise.setEnabled(false);
    // All 100 samples come straight from the input. Without the flush the 380 pending ones would
    // have covered the block and the count would have stayed at 1480.
    audiotest::pull(noise, 2, 100, 100);
    EXPECT_EQ(input.produced, 1480 + 100);
}

TEST(NoiseSource, SuppressesSteadyNoise)
{
    NoiseSource input(0.05f);
    RnNoiseAudioSource noise(&input);
    noise.prepareToPlay(480, 48000);
    noise.setEnabled(true);
    const auto out = audiotest::pull(noise, 1, 48000 * 2, 480);
    // Noise spread evenly between -a and a has an RMS of a over the square root of three, about
    // 0.029 here, so the output must stay below roughly 0.0144.
    const double inputRms = 0.05 / std::sqrt(3.0);
    // After a second of adaptation the noise is well below its input level, make-up gain included.
    EXPECT_LT(audiotest::rms(out[0], 48000), inputRms * 0.5);
}
