// The audio track manager mixing 16 stereo tracks of 60 s at 44.1 kHz (gains, fades, a volume range, every
// fourth track looping from a 10 s source) into 1024-sample blocks, as the export loop pulls them. The counter
// gives the mixed seconds per second of work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio/AudioReader.h"
#include "audio/AudioTrackManager.h"

using namespace NQVideoEngine::Audio;

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 60;
constexpr int kTracks = 16;
constexpr int kBlock = 1024;

// A tone per track, computed on the fly.
class ToneReader : public AudioReader {
public:
    ToneReader(double frequency, int64_t length)
        : mFrequency(frequency)
    {
        mSampleRate = kRate;
        mNumChannels = 2;
        mLengthInSamples = length;
        mBitsPerSample = 32;
        mUsesFloatingPointData = true;
    }
    bool valid() const override { return true; }
    bool readSamples(int** dest, int numDest, int offset, int64_t start, int numSamples) override
    {
        for (int ch = 0; ch < numDest; ++ch) {
            if (dest[ch] == nullptr) {
                continue;
            }
            auto* out = reinterpret_cast<float*>(dest[ch]) + offset;
            for (int i = 0; i < numSamples; ++i) {
                const int64_t p = start + i;
                // Positions before the start or past the end are silent, so the reader accepts any
                // range.
                out[i] = p >= 0 && p < mLengthInSamples
                    ? static_cast<float>(0.5 * std::sin(2 * M_PI * mFrequency * static_cast<double>(p) / kRate))
                    : 0.0f;
            }
        }
        return true;
    }

private:
    double mFrequency;
};

void BM_Mix16Tracks60s(benchmark::State& state)
{
    const int64_t total = int64_t(kRate) * kSeconds;
    for (auto _ : state) {
        // Building the manager and its tracks stays outside the measured time; only the mixing
        // loop is meant to count.
        state.PauseTiming();
        auto manager = std::make_unique<AudioTrackManager>();
        for (int t = 0; t < kTracks; ++t) {
            // Tracks 0, 4, 8 and 12 loop. Their readers hold 441,000 samples, so they wrap several
            // times within the 60 s.
            const bool loop = t % 4 == 0;
            AudioTrackInfo info;
            // Sixteen tones with a peak of 0.5, each scaled by 1/16, add up to no more than 0.5.
            info.gain = 1.0f / kTracks;
            info.fadeInTime = 1;
            info.fadeOutTime = 2;
            info.loop = loop;
            info.outPoint = kSeconds;
            const std::string id
                = manager->addTrack(info, new ToneReader(220.0 + 55.0 * t, loop ? int64_t(kRate) * 10 : total));
            manager->setTrackVolumeRange(id, 20, 30, 0.5f / kTracks);
        }
        manager->setTotalLength(kSeconds);
        manager->prepareToPlay(kBlock, kRate);
        manager->start();
        AudioBuffer<float> buffer(2, kBlock);
        state.ResumeTiming();
        // Every request is a full block, so the last of the 2584 blocks ends 16 samples past the
        // 60 s.
        for (int64_t done = 0; done < total; done += kBlock) {
            manager->getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, kBlock});
            benchmark::DoNotOptimize(buffer.getReadPointer(0)[kBlock - 1]);
        }
        state.PauseTiming();
        // Destroyed here while the timer is paused; left to the end of the scope, the teardown
        // would be timed.
        manager.reset();
        state.ResumeTiming();
    }
    // The rate divides all the mixed seconds by the measured time: three iterations are 180 s of
    // audio, so 0.9 s of work would show 200.
    state.counters["x_realtime"]
        = benchmark::Counter(static_cast<double>(kSeconds) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_Mix16Tracks60s)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
