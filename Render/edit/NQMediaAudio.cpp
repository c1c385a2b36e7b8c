/*
 * Passes a media clip's sound settings on to the audio track this object owns. Setters call
 * NQEditChanged before they forward the value, and getters read the track directly, so the
 * settings live in one place.
 */
#include "edit/include/NQMediaAudio.h"

#include <algorithm>

#include "edit/NQAudioTrack.h"
#include "edit/NQEditGeneration.h"

namespace NQEdit {

NQMediaAudio::NQMediaAudio(NQAudioTrackImpl* track)
    : mTrack(track)
{
}

NQMediaAudio::~NQMediaAudio()
{
    // The track is deleted with this wrapper, so its manager must have let go of it first;
    // releaseMediaAudio sees to that.
    delete mTrack;
}

void NQMediaAudio::setEnable(bool enable)
{
    NQEditChanged();
    mTrack->setEnable(enable);
}

void NQMediaAudio::setFadeInDuration(double seconds)
{
    NQEditChanged();
    mTrack->setFadeInDuration(seconds);
}

void NQMediaAudio::setFadeOutDuration(double seconds)
{
    NQEditChanged();
    mTrack->setFadeOutDuration(seconds);
}

void NQMediaAudio::setVolume(float volume)
{
    NQEditChanged();
    mTrack->setVolume(volume);
}

void NQMediaAudio::setPitch(float pitch)
{
    NQEditChanged();
    mTrack->setPitch(pitch);
}

void NQMediaAudio::setDenoiseEnabled(bool enable)
{
    NQEditChanged();
    mTrack->setDenoiseEnabled(enable);
}

bool NQMediaAudio::enabled()
{
    return mTrack->enabled();
}

double NQMediaAudio::fadeInDuration()
{
    return mTrack->fadeInDuration();
}

double NQMediaAudio::fadeOutDuration()
{
    return mTrack->fadeOutDuration();
}

float NQMediaAudio::volume()
{
    return mTrack->volume();
}

float NQMediaAudio::pitch()
{
    return mTrack->pitch();
}

bool NQMediaAudio::denoiseEnabled()
{
    return mTrack->denoiseEnabled();
}

void NQMediaAudio::copyToAnother(NQMediaAudio* other)
{
    if (other == nullptr || other == this) {
        return;
    }
    // Each fade is capped at half of this track's length, which keeps fade-in and fade-out from
    // overlapping: on a 4 s track a 3 s fade is copied as 2 s, a 1 s fade unchanged.
    const double half = 0.5 * mTrack->trackDuration();
    other->setEnable(enabled());
    other->setDenoiseEnabled(denoiseEnabled());
    other->setPitch(pitch());
    other->setVolume(volume());
    other->setFadeInDuration(std::min(fadeInDuration(), half));
    other->setFadeOutDuration(std::min(fadeOutDuration(), half));
}

} // namespace NQEdit
