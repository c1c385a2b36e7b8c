#pragma once

#include "NQJXNoneCopyable.h"

namespace NQEdit {

// The user settings of a track's own sound.
class NQJXAudio : public NQJXNoneCopyable {
public:
    ~NQJXAudio() override = default;

    virtual void setEnable(bool enable) = 0;
    virtual void setFadeInDuration(double seconds) = 0;
    virtual void setFadeOutDuration(double seconds) = 0;
    virtual void setVolume(float volume) = 0;
    virtual void setPitch(float pitch) = 0;
    virtual void setDenoiseEnabled(bool enable) = 0;
    // The user's switch; the sound is heard only while its track also lets it play.
    virtual bool enabled() = 0;
    virtual double fadeInDuration() = 0;
    virtual double fadeOutDuration() = 0;
    virtual float volume() = 0;
    virtual float pitch() = 0;
    virtual bool denoiseEnabled() = 0;
};

} // namespace NQEdit
