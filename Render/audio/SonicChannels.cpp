/*
 * Converts between separate float channels and the interleaved 16-bit samples that sonic reads and
 * writes, and rebuilds a stream with its settings intact. Writing clamps and interleaves into a
 * scratch vector before passing it on; reading does the reverse for the number of frames sonic
 * returned. The scratch vectors are per thread and keep their capacity, so repeated calls of
 * similar size do not allocate them again.
 */
#include "audio/SonicChannels.h"

#include <cmath>
#include <vector>

namespace NQVideoEngine {
namespace Audio {

short sonicFloatToShort(float sample)
{
    // NaN would pass both range checks below and reach the integer cast, which is undefined for
    // it.
    if (std::isnan(sample)) {
        return 0;
    }
    // Shifting to a non-negative range first makes the cast round down throughout: 0.5 gives 49152
    // and then 16384, -1 gives -32768, and 1.0 gives 65536, which is clamped to 32767.
    const double shifted = (static_cast<double>(sample) + 1.0) * 32768.0;
    if (shifted < 0) {
        return -32768;
    }
    if (shifted >= 65535.0) {
        return 32767;
    }
    const int v = static_cast<int>(shifted);
    return static_cast<short>(v - 32768);
}

float sonicShortToFloat(short sample)
{
    // The divisor makes 32767 exactly 1.0, so -32768 comes out slightly below -1.
    return static_cast<float>(sample) / 32767.0f;
}

int sonicWriteChannelsToStream(sonicStream stream, const float* left, const float* right, int numSamples)
{
    if (stream == nullptr) {
        return 0;
    }
    if (numSamples <= 0 || left == nullptr) {
        return sonicWriteShortToStream(stream, nullptr, 0);
    }
    const int channels = sonicGetNumChannels(stream);
    thread_local std::vector<short> interleaved;
    interleaved.resize(static_cast<size_t>(numSamples) * static_cast<size_t>(channels));
    if (channels == 1) {
        for (int i = 0; i < numSamples; ++i) {
            interleaved[static_cast<size_t>(i)] = sonicFloatToShort(left[i]);
        }
    } else {
        const float* second = right != nullptr ? right : left;
        for (int i = 0; i < numSamples; ++i) {
            short* frame = &interleaved[static_cast<size_t>(i) * static_cast<size_t>(channels)];
            frame[0] = sonicFloatToShort(left[i]);
            frame[1] = sonicFloatToShort(second[i]);
            // The scratch can still hold samples of earlier calls, so further channels are zeroed
            // explicitly.
            for (int c = 2; c < channels; ++c) {
                frame[c] = 0;
            }
        }
    }
    return sonicWriteShortToStream(stream, interleaved.data(), numSamples);
}

int sonicReadChannelsFromStream(sonicStream stream, float* left, float* right, int maxSamples)
{
    if (stream == nullptr || maxSamples <= 0 || left == nullptr) {
        return 0;
    }
    const int channels = sonicGetNumChannels(stream);
    thread_local std::vector<short> interleaved;
    interleaved.resize(static_cast<size_t>(maxSamples) * static_cast<size_t>(channels));
    const int got = sonicReadShortFromStream(stream, interleaved.data(), maxSamples);
    for (int i = 0; i < got; ++i) {
        const short* frame = &interleaved[static_cast<size_t>(i) * static_cast<size_t>(channels)];
        left[i] = sonicShortToFloat(frame[0]);
        if (right != nullptr) {
            right[i] = channels > 1 ? sonicShortToFloat(frame[1]) : left[i];
        }
    }
    return got;
}

sonicStream sonicResetStream(sonicStream stream)
{
    if (stream == nullptr) {
        return nullptr;
    }
    // The old stream must outlive the copying because its settings are read from it. It is
    // destroyed afterwards even when no new one was made, so the caller must not use the old
    // pointer again.
    sonicStream fresh = sonicCreateStream(sonicGetSampleRate(stream), sonicGetNumChannels(stream));
    if (fresh != nullptr) {
        sonicSetSpeed(fresh, sonicGetSpeed(stream));
        sonicSetPitch(fresh, sonicGetPitch(stream));
        sonicSetRate(fresh, sonicGetRate(stream));
        sonicSetVolume(fresh, sonicGetVolume(stream));
        sonicSetQuality(fresh, sonicGetQuality(stream));
        sonicSetChordPitch(fresh, sonicGetChordPitch(stream));
    }
    sonicDestroyStream(stream);
    return fresh;
}

} // namespace Audio
} // namespace NQVideoEngine
