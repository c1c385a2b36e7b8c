/*
 * Supplies made-up audio and simple measurements to the audio tests. A reader and a source compute
 * their samples from a formula, so the expected result is known without a file on disk. A helper
 * drains a source block by block into plain vectors, and two functions reduce such a vector to a
 * level or to a count of sign changes. The reader and the source count samples as they go, which
 * lets a test check how much was really asked for.
 */
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/AudioReader.h"
#include "audio/AudioSource.h"

namespace audiotest {

using NQVideoEngine::Audio::AudioBuffer;
using NQVideoEngine::Audio::AudioReader;
using NQVideoEngine::Audio::AudioSource;
using NQVideoEngine::Audio::AudioSourceChannelInfo;

// An in-memory reader: sample i of channel c is value(i, c); counts what it was asked for.
class FunctionReader : public AudioReader {
public:
    using Value = float (*)(int64_t, int);
    // Declares 32-bit float data, which is why readSamples treats the int pointers it is given as
    // float pointers.
    FunctionReader(int64_t length, unsigned channels, double rate, Value value)
        : mValue(value)
    {
        mLengthInSamples = length;
        mNumChannels = channels;
        mSampleRate = rate;
        mBitsPerSample = 32;
        mUsesFloatingPointData = true;
    }
    bool valid() const override { return true; }
    bool readSamples(int** dest, int numDest, int offset, int64_t start, int numSamples) override
    {
        // Counts the whole request, including positions outside the data and channels that are
        // skipped, so 0 proves no samples were asked for.
        samplesRead += numSamples;
        for (int ch = 0; ch < numDest; ++ch) {
            if (dest[ch] == nullptr) {
                continue;
            }
            auto* out = reinterpret_cast<float*>(dest[ch]) + offset;
            for (int i = 0; i < numSamples; ++i) {
                const int64_t p = start + i;
                // Positions before 0 or from the length on give silence without calling the value
                // function.
                out[i] = (p >= 0 && p < mLengthInSamples) ? mValue(p, ch) : 0.0f;
            }
        }
        return true;
    }
    int64_t samplesRead = 0;

private:
    Value mValue;
};

// A source of an endless sine wave; counts the samples it produced.
class SineSource : public AudioSource {
public:
    SineSource(double frequency, double rate, float amplitude = 0.5f)
        : mFrequency(frequency)
        , mRate(rate)
        , mAmplitude(amplitude)
    {
    }
    void prepareToPlay(int, double) override { }
    void releaseResources() override { }
    void getNextAudioBlock(const AudioSourceChannelInfo& info) override
    {
        for (int i = 0; i < info.numSamples; ++i) {
            // The phase comes from the absolute position, so one block joins the next without a
            // jump.
            const float v = mAmplitude
                * static_cast<float>(std::sin(2.0 * M_PI * mFrequency * static_cast<double>(mPosition + i) / mRate));
            for (int ch = 0; ch < info.buffer->getNumChannels(); ++ch) {
                // Channels other than the first get the inverted wave, so a swapped channel shows
                // up as a changed sign.
                info.buffer->getWritePointer(ch, info.startSample)[i] = ch == 0 ? v : -v;
            }
        }
        mPosition += info.numSamples;
    }
    int64_t produced() const { return mPosition; }

private:
    double mFrequency;
    double mRate;
    float mAmplitude;
    int64_t mPosition = 0;
};

// Pulls numSamples from a source in blocks into one channel-major vector of vectors.
inline std::vector<std::vector<float>> pull(AudioSource& source, int channels, int64_t numSamples, int block)
{
    std::vector<std::vector<float>> out(static_cast<size_t>(channels));
    AudioBuffer<float> buffer(channels, block);
    for (int64_t done = 0; done < numSamples; done += block) {
        // The last block may be shorter: 10 samples in blocks of 4 are pulled as 4, 4 and 2. The
        // block size must be above 0, or the loop would never advance.
        const int n = static_cast<int>(std::min<int64_t>(block, numSamples - done));
        source.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, n});
        for (int ch = 0; ch < channels; ++ch) {
            out[static_cast<size_t>(ch)].insert(
                out[static_cast<size_t>(ch)].end(), buffer.getReadPointer(ch), buffer.getReadPointer(ch) + n);
        }
    }
    return out;
}

// Skips the samples before from, such as a start-up ramp. With nothing left to measure the result
// is 0 instead of a division by zero.
inline double rms(const std::vector<float>& samples, size_t from = 0)
{
    double sum = 0;
    for (size_t i = from; i < samples.size(); ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return samples.size() > from ? std::sqrt(sum / static_cast<double>(samples.size() - from)) : 0.0;
}

// Zero counts as positive, so 1, 0, -1 is one crossing. A sine crosses twice per period: one
// second of 440 Hz gives about 880.
inline int zeroCrossings(const std::vector<float>& samples, size_t from = 0)
{
    int count = 0;
    for (size_t i = from + 1; i < samples.size(); ++i) {
        if ((samples[i - 1] < 0) != (samples[i] < 0)) {
            ++count;
        }
    }
    return count;
}

// A folder for the files of this test process.
inline std::string workFolder()
{
    // The process id keeps test programs that run at the same time out of each other's files.
    const std::string dir = std::string(NQ_TEST_WORK_DIR) + "/audio_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace audiotest
