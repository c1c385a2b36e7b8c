#pragma once

#include "NQJXAudio.h"

namespace NQEdit {

class NQAudioTrackImpl;

// The sound of a clip: forwards the user settings to the edit audio track it owns.
class NQMediaAudio : public NQJXAudio {
public:
    // Takes ownership of track (not null); the owner removes the track from the audio manager before deleting this.
    explicit NQMediaAudio(NQAudioTrackImpl* track);
    ~NQMediaAudio() override;

    void setEnable(bool enable) override;
    void setFadeInDuration(double seconds) override;
    void setFadeOutDuration(double seconds) override;
    void setVolume(float volume) override;
    void setPitch(float pitch) override;
    void setDenoiseEnabled(bool enable) override;
    bool enabled() override;
    double fadeInDuration() override;
    double fadeOutDuration() override;
    float volume() override;
    float pitch() override;
    bool denoiseEnabled() override;

    // Copies enable, noise removal, pitch and volume into other; fades are limited to half of this track's length.
    void copyToAnother(NQMediaAudio* other);
    NQAudioTrackImpl* audioTrack() const { return mTrack; }

private:
    NQAudioTrackImpl* mTrack;
};

} // namespace NQEdit
