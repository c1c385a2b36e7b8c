/*
 * Checks how audio flows from a reader through a looping source, a transport and a mixer into a
 * caller's buffer, and how that buffer handles its own memory. Test readers yield values that
 * depend on position or stay constant, so each expected output sample can be worked out by hand.
 * Many tests first fill the buffer with a value the source cannot produce, which tells a written
 * zero apart from an untouched sample. Sources are linked by raw pointer, so readers and sources
 * are declared before the transport that uses them and are destroyed after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/AudioReaderSource.h"
#include "audio/AudioTransportSource.h"
#include "audio/MixerAudioSource.h"

using namespace NQVideoEngine::Audio;
using audiotest::FunctionReader;

namespace {

// The offset of one keeps the sample at position 0 different from silence. Positions used here are
// small enough for a float to hold exactly, so tests compare with equality rather than a
// tolerance.
float positionPlusOne(int64_t p, int)
{
    return static_cast<float>(p + 1);
}
float half(int64_t, int)
{
    return 0.5f;
}
float pointEight(int64_t, int)
{
    return 0.8f;
}

// Writes whole channels, including samples outside the region a test later asks for, which lets
// those samples act as guards.
void fill(AudioBuffer<float>& buffer, float value)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch) {
        std::fill_n(buffer.getWritePointer(ch), buffer.getNumSamples(), value);
    }
}

// Records where it was asked to write and writes a constant there.
class ConstantSource : public AudioSource {
public:
    explicit ConstantSource(float value)
        : mValue(value)
    {
    }
    void prepareToPlay(int block, double rate) override
    {
        preparedBlock = block;
        preparedRate = rate;
    }
    void releaseResources() override { }
    void getNextAudioBlock(const AudioSourceChannelInfo& info) override
    {
        lastBuffer = info.buffer;
        lastStart = info.startSample;
        for (int ch = 0; ch < info.buffer->getNumChannels(); ++ch) {
            // Overwrites the region rather than adding to it, on every channel of the buffer. A
            // mixer that sums several inputs therefore cannot hand them all the same destination.
            std::fill_n(info.buffer->getWritePointer(ch, info.startSample), info.numSamples, mValue);
        }
    }
    AudioBuffer<float>* lastBuffer = nullptr;
    // Starts at -1 so that a source that was never asked for a block differs from one asked to
    // start at sample 0.
    int lastStart = -1;
    int preparedBlock = 0;
    double preparedRate = 0;

private:
    float mValue;
};

} // namespace

TEST(ReaderSourceLooping, FillsTheWholeRegionWrappingAsOftenAsNeeded)
{
    const struct {
        int64_t length;
        int64_t start;
        int region;
    } cases[] = {
        {100, 10, 30}, // inside the reader
        {100, 90, 30}, // wraps once
        {100, 70, 30}, // ends exactly at the reader's end
        {10, 3, 25}, // region longer than the reader: several loops
        {1, 0, 7}, // a one-sample reader repeats its sample
        {100, 250, 8}, // a position beyond the length starts at position mod length
    };
    for (const auto& c : cases) {
        FunctionReader reader(c.length, 2, 1000, positionPlusOne);
        AudioReaderSource source(&reader, false);
        source.setLooping(true);
        source.setNextReadPosition(c.start);
        // The region starts at sample 2 and the buffer is four samples longer, which leaves two
        // guard samples on each side. The nearest ones, at 1 and region + 2, must keep -9.
        AudioBuffer<float> buffer(2, c.region + 4);
        fill(buffer, -9.0f);
        source.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 2, c.region});
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(buffer.getReadPointer(ch)[1], -9.0f);
            EXPECT_EQ(buffer.getReadPointer(ch)[c.region + 2], -9.0f);
            for (int i = 0; i < c.region; ++i) {
                // With length 10, start 3 and region 25, the first sample is 4, the eighth wraps
                // to 1, and the position ends at 28 % 10 = 8. With start 250 and length 100, the
                // first sample is 51 and the position ends at 58.
                ASSERT_EQ(buffer.getReadPointer(ch)[2 + i], static_cast<float>((c.start + i) % c.length + 1))
                    << "length " << c.length << " start " << c.start << " sample " << i;
            }
        }
        EXPECT_EQ(source.getNextReadPosition(), (c.start + c.region) % c.length);
    }
}

// Wrapping a position by a length of zero would divide by zero, so this case needs its own path:
// the region is zeroed and the reader is not asked for samples.
TEST(ReaderSourceLooping, EmptyReaderGivesSilence)
{
    FunctionReader reader(0, 2, 1000, positionPlusOne);
    AudioReaderSource source(&reader, false);
    source.setLooping(true);
    AudioBuffer<float> buffer(2, 64);
    fill(buffer, 3.0f);
    source.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, 64});
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 64; ++i) {
            ASSERT_EQ(buffer.getReadPointer(ch)[i], 0.0f);
        }
    }
    EXPECT_EQ(reader.samplesRead, 0);
}

TEST(ReaderSourceNotLooping, ZeroFillsPastTheEndAndStillAdvances)
{
    FunctionReader reader(50, 1, 1000, positionPlusOne);
    AudioReaderSource source(&reader, false);
    source.setNextReadPosition(30);
    AudioBuffer<float> buffer(2, 40);
    fill(buffer, 5.0f);
    source.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, 40});
    for (int i = 0; i < 40; ++i) {
        // From position 30 of 50, twenty samples remain, with values 31 to 50; the other twenty
        // are zeros. The position still moves by the full block, to 70, beyond the total length.
        const float expected = i < 20 ? static_cast<float>(31 + i) : 0.0f;
        ASSERT_EQ(buffer.getReadPointer(0)[i], expected) << i;
        // A mono reader plays on both sides.
        ASSERT_EQ(buffer.getReadPointer(1)[i], expected) << i;
    }
    EXPECT_EQ(source.getNextReadPosition(), 70);
    EXPECT_EQ(source.getTotalLength(), 50);
}

TEST(Transport, RampsDownWhenPlayingEndsDuringABlockThenStaysSilent)
{
    // Over a million samples, far more than the three blocks requested, so reaching the end of the
    // input cannot be what ends playing.
    FunctionReader reader(1 << 20, 2, 44100, half);
    AudioReaderSource source(&reader, false);
    AudioTransportSource transport;
    transport.setSource(&source);
    transport.prepareToPlay(512, 44100);
    transport.setFadeGain(1.0f);
    transport.start();
    AudioBuffer<float> buffer(2, 512);
    transport.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, 512});
    EXPECT_NEAR(buffer.getReadPointer(0)[100], 0.5f, 1e-4f);

    // Re-attaching the source ends playing without a stop(): the next block ramps.
    transport.setSource(&source);
    transport.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, 512});
    for (int ch = 0; ch < 2; ++ch) {
        const float* samples = buffer.getReadPointer(ch);
        for (int i = 0; i < 256; ++i) {
            // The ramp covers 256 samples however long the block is: 0.5 at sample 0, 0.25 at
            // sample 128, and exact zeros from sample 256 on.
            ASSERT_NEAR(samples[i], 0.5f * (1.0f - static_cast<float>(i) / 256.0f), 1e-3f) << i;
        }
        for (int i = 256; i < 512; ++i) {
            ASSERT_EQ(samples[i], 0.0f) << i;
        }
    }
    // The buffer already ends in zeros from the ramp, so it is refilled to show that a stopped
    // transport writes silence instead of leaving the block alone.
    fill(buffer, 2.0f);
    transport.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, 512});
    EXPECT_EQ(buffer.getReadPointer(0)[0], 0.0f);
    EXPECT_EQ(buffer.getReadPointer(1)[511], 0.0f);
    EXPECT_FALSE(transport.isPlaying());
}

TEST(Transport, StopsAtTheEndOfItsInputAndPlaysAgainAfterANewPositionAndStart)
{
    FunctionReader reader(3000, 2, 44100, half);
    AudioReaderSource source(&reader, false);
    AudioTransportSource transport;
    transport.setSource(&source);
    transport.prepareToPlay(512, 44100);
    transport.setFadeGain(1.0f);
    transport.start();
    AudioBuffer<float> buffer(2, 512);
    int blocks = 0;
    // The 3000 samples run out during the sixth block of 512. The limit of 100 only keeps a
    // transport that never stops from hanging the test.
    while (transport.isPlaying() && blocks < 100) {
        transport.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, 512});
        ++blocks;
    }
    EXPECT_FALSE(transport.isPlaying());
    EXPECT_TRUE(transport.hasStreamFinished());
    EXPECT_LT(blocks, 12);
    fill(buffer, 2.0f);
    transport.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, 512});
    EXPECT_EQ(buffer.getReadPointer(0)[0], 0.0f);

    transport.start(); // the position still lies past the end
    transport.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, 512});
    EXPECT_FALSE(transport.isPlaying());

    // Moving the position clears the finished state but does not resume playing; start() has to
    // follow.
    transport.setPosition(0.0);
    EXPECT_FALSE(transport.hasStreamFinished());
    EXPECT_EQ(transport.getNextReadPosition(), 0);
    transport.start();
    fill(buffer, 2.0f);
    transport.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, 512});
    EXPECT_TRUE(transport.isPlaying());
    EXPECT_NEAR(buffer.getReadPointer(0)[0], 0.5f, 1e-4f);
    EXPECT_NEAR(buffer.getReadPointer(1)[511], 0.5f, 1e-4f);
}

TEST(Transport, GainThenFadeGainWhichClampsUnlessItIsOne)
{
    // In the third case 0.8 * 2 = 1.6 is clamped to 1 and then halved to 0.5; scaling without the
    // clamp would give 0.8. In the fourth, 0.8 * 0.5 * 0.5 = 0.2 never reaches the limit.
    const struct {
        float gain;
        float fadeGain;
        float expected;
    } cases[] = {
        {1.0f, 1.0f, 0.8f}, {2.0f, 1.0f, 1.6f}, // a fade gain of 1 leaves samples above 1
        {2.0f, 0.5f, 0.5f}, // any other fade gain clamps to 1 first
        {0.5f, 0.5f, 0.2f}, {0.0f, 0.7f, 0.0f}, {1.0f, 0.0f, 0.0f}, // the fade gain starts at 0: silent until it is set
    };
    for (const auto& c : cases) {
        FunctionReader reader(1 << 20, 2, 44100, pointEight);
        AudioReaderSource source(&reader, false);
        AudioTransportSource transport;
        transport.setSource(&source);
        transport.prepareToPlay(256, 44100);
        transport.setGain(c.gain);
        transport.setFadeGain(c.fadeGain);
        transport.start();
        AudioBuffer<float> buffer(2, 256);
        transport.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, 256});
        // Checking an early and a late sample shows that gains set before start() hold for the
        // whole first block, with no ramp towards them.
        EXPECT_NEAR(buffer.getReadPointer(0)[10], c.expected, 1e-3f) << c.gain << " " << c.fadeGain;
        EXPECT_NEAR(buffer.getReadPointer(1)[200], c.expected, 1e-3f) << c.gain << " " << c.fadeGain;
    }
}

TEST(Transport, RefusesSpeedAndPitchThatAreNotPositiveAndFinite)
{
    FunctionReader reader(1000, 2, 44100, half);
    AudioReaderSource source(&reader, false);
    AudioTransportSource transport;
    transport.setSource(&source);
    // NaN compares false with everything, so a plain "not above zero" test written as value <= 0
    // would let it through.
    for (const float bad : {0.0f, -1.0f, NAN, INFINITY, -INFINITY}) {
        EXPECT_FALSE(transport.setSpeed(bad)) << bad;
        EXPECT_FALSE(transport.setPitch(bad)) << bad;
    }
    // A refused value leaves the previous setting in place, here the initial 1.
    EXPECT_EQ(transport.getSpeed(), 1.0f);
    EXPECT_EQ(transport.getPitch(), 1.0f);
    EXPECT_TRUE(transport.setSpeed(1.5f));
    EXPECT_EQ(transport.getSpeed(), 1.5f);
}

TEST(Transport, SourceRateIsCorrectedToTheOutputRate)
{
    FunctionReader reader(22050, 2, 22050, half);
    AudioReaderSource source(&reader, false);
    AudioTransportSource transport;
    transport.setSource(&source, 0, nullptr, 22050.0, 2);
    transport.prepareToPlay(512, 44100);
    // One second of input at 22050 Hz counts as 44100 samples at the output rate. The transport
    // reports positions in output samples while the source counts its own, so half a second is
    // 22050 for one and 11025 for the other.
    EXPECT_EQ(transport.getTotalLength(), 44100);
    EXPECT_NEAR(transport.getLengthInSeconds(), 1.0, 1e-9);
    transport.setPosition(0.5);
    EXPECT_EQ(source.getNextReadPosition(), 11025);
    EXPECT_EQ(transport.getNextReadPosition(), 22050);
}

TEST(Mixer, OneInputWritesStraightIntoTheConsumersBuffer)
{
    MixerAudioSource mixer;
    auto* only = new ConstantSource(0.25f);
    mixer.addInputSource(only, false);
    mixer.prepareToPlay(128, 48000);
    EXPECT_EQ(only->preparedBlock, 128);
    AudioBuffer<float> buffer(2, 200);
    mixer.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 30, 128});
    // The same buffer pointer and start sample show that a single input renders in place, with no
    // intermediate buffer.
    EXPECT_EQ(only->lastBuffer, &buffer);
    EXPECT_EQ(only->lastStart, 30);
    EXPECT_EQ(buffer.getReadPointer(1)[30], 0.25f);
}

TEST(Mixer, FurtherInputsAreAddedAndInputsJoiningLateArePrepared)
{
    MixerAudioSource mixer;
    mixer.addInputSource(new ConstantSource(0.25f), true);
    mixer.prepareToPlay(64, 44100);
    auto* late = new ConstantSource(0.5f);
    mixer.addInputSource(late, true);
    // The mixer has to remember the block size and rate from its own prepareToPlay to pass them to
    // an input added afterwards.
    EXPECT_EQ(late->preparedBlock, 64);
    EXPECT_EQ(late->preparedRate, 44100);
    mixer.addInputSource(new ConstantSource(-0.125f), true);
    EXPECT_EQ(mixer.getNumInputs(), 3);
    AudioBuffer<float> buffer(2, 64);
    mixer.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, 64});
    // 0.25 + 0.5 - 0.125 = 0.625; taking out the 0.5 input later leaves 0.125.
    EXPECT_FLOAT_EQ(buffer.getReadPointer(0)[0], 0.625f);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(1)[63], 0.625f);
    mixer.removeInputSource(late);
    EXPECT_EQ(mixer.getNumInputs(), 2);
    mixer.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, 64});
    EXPECT_FLOAT_EQ(buffer.getReadPointer(0)[5], 0.125f);

    MixerAudioSource empty;
    // The buffer still holds 0.125 from the previous mix, so a zero here means that a mixer
    // without inputs clears the region.
    empty.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, 64});
    EXPECT_EQ(buffer.getReadPointer(0)[5], 0.0f);
}

TEST(AudioBufferSizing, SetSizeKeepsOrClearsSamplesAsAsked)
{
    AudioBuffer<float> buffer(2, 10);
    for (int i = 0; i < 10; ++i) {
        buffer.getWritePointer(0)[i] = static_cast<float>(i);
        buffer.getWritePointer(1)[i] = static_cast<float>(-i);
    }
    buffer.setSize(2, 20, true, true);
    EXPECT_EQ(buffer.getNumSamples(), 20);
    EXPECT_EQ(buffer.getReadPointer(0)[9], 9.0f);
    EXPECT_EQ(buffer.getReadPointer(1)[9], -9.0f);
    EXPECT_EQ(buffer.getReadPointer(0)[15], 0.0f);
    EXPECT_EQ(buffer.getArrayOfReadPointers()[2], nullptr);
    // Allocated: channels rounded to 4 samples, the pointer table to 16 bytes, and 32 bytes of slack.
    EXPECT_EQ(buffer.getAllocatedBytes(), 2u * 20 * sizeof(float) + 32 + 32);

    buffer.clear();
    EXPECT_TRUE(buffer.hasBeenCleared());
    // The buffer cannot see writes made through a raw pointer, so handing out a write pointer is
    // what must drop the cleared state.
    buffer.getWritePointer(0)[3] = 1.0f;
    EXPECT_FALSE(buffer.hasBeenCleared());
    buffer.clear(0, 19);
    EXPECT_FALSE(buffer.hasBeenCleared()); // not the whole buffer
    buffer.clear(0, 20);
    EXPECT_TRUE(buffer.hasBeenCleared());
}

// A buffer over the caller's channels writes into them and allocates nothing; a copy or a resize has its own.
TEST(AudioBufferSizing, ReferringBufferWritesIntoTheCallersChannels)
{
    std::vector<float> left(8, 1.0f);
    std::vector<float> right(8, 1.0f);
    float* planes[] = {left.data(), right.data()};
    // The buffer uses the vectors' storage directly, so they must outlive it and must not
    // reallocate while it refers to them.
    AudioBuffer<float> buffer(planes, 2, 8);
    EXPECT_EQ(buffer.getNumChannels(), 2);
    EXPECT_EQ(buffer.getNumSamples(), 8);
    EXPECT_EQ(buffer.getAllocatedBytes(), 0u);
    // The planes array has only two entries, so the closing null must come from a pointer table
    // the buffer keeps itself.
    EXPECT_EQ(buffer.getArrayOfReadPointers()[2], nullptr);
    buffer.getWritePointer(1)[3] = 5.0f;
    buffer.clear(0, 0, 8);
    EXPECT_EQ(right[3], 5.0f);
    EXPECT_EQ(left[7], 0.0f);

    AudioBuffer<float> copy(buffer);
    copy.getWritePointer(1)[3] = 7.0f;
    EXPECT_EQ(right[3], 5.0f);
    buffer.setSize(2, 16);
    buffer.getWritePointer(0)[0] = 9.0f;
    // The resize moved the buffer to its own storage, so left still holds the zero from the
    // earlier clear, not 9.
    EXPECT_EQ(left[0], 0.0f);
}
