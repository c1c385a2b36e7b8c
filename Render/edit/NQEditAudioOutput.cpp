/*
 * Produces blocks of planar float samples for an edit and keeps time by counting the samples
 * handed out per channel. Both getNextBlock forms let mix() fill the planes at the current
 * position and then advance it, so currentTime() and isStreamFinished() follow from what was
 * pulled. A subclass can override mix() to supply sound and inherit the timing. Blocks are not
 * shortened at the duration, so the puller has to ask isStreamFinished().
 */
#include "edit/NQEditAudioOutput.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace NQEdit {

NQSilentAudioOutput::NQSilentAudioOutput(double sampleRate, int channels)
    : mRate(sampleRate > 0 ? sampleRate : 44100.0)
    , mChannels(channels > 0 ? channels : 2)
{
}

void NQSilentAudioOutput::setSpeed(float speed)
{
    mSpeed = speed;
}

void NQSilentAudioOutput::setDuration(double seconds)
{
    // NaN, infinity and negative lengths become 0, which isStreamFinished() reports as finished at
    // once.
    mDuration = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
}

void NQSilentAudioOutput::seek(double seconds)
{
    // Rounded to the nearest sample: 0.5 seconds at 44100 Hz is position 22050.
    mPosition = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(std::llround(seconds * mRate)) : 0;
}

double NQSilentAudioOutput::currentTime()
{
    return static_cast<double>(mPosition) / mRate;
}

void NQSilentAudioOutput::start(int)
{
    mStarted = true;
}

bool NQSilentAudioOutput::isStreamFinished()
{
    return static_cast<double>(mPosition) >= mDuration * mRate;
}

void NQSilentAudioOutput::stop()
{
    mStarted = false;
}

std::vector<float*> NQSilentAudioOutput::getNextBlock(size_t n)
{
    std::vector<float*> planes;
    for (int c = 0; c < mChannels; ++c) {
        // At least one float is requested, because calloc(0) may return null and would look like a
        // failed allocation.
        auto* plane = static_cast<float*>(std::calloc(n > 0 ? n : 1, sizeof(float)));
        if (plane == nullptr) {
            for (float* p : planes) {
                std::free(p);
            }
            return {};
        }
        planes.push_back(plane);
    }
    mix(n, planes);
    mPosition += static_cast<long long>(n);
    return planes;
}

int NQSilentAudioOutput::getNextBlock(size_t n, std::vector<float*>& planes)
{
    // The buffers are checked before mixing, so a refused call leaves the position unchanged.
    if (planes.size() != static_cast<size_t>(mChannels)) {
        return -1;
    }
    for (int c = 0; c < mChannels; ++c) {
        if (planes[c] == nullptr) {
            return -1;
        }
    }
    mix(n, planes);
    mPosition += static_cast<long long>(n);
    return 0;
}

void NQSilentAudioOutput::mix(unsigned long n, const std::vector<float*>& planes)
{
    for (int c = 0; c < mChannels; ++c) {
        std::memset(planes[c], 0, n * sizeof(float));
    }
}

} // namespace NQEdit
