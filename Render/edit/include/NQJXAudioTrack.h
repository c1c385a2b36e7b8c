#pragma once

#include <string>

#include "NQJXResource.h"
#include "NQJXTrack.h"

namespace NQEdit {

// A sound track of a composite. Start, offset and duration setters take composite (edit) seconds; the track plays
// its source from the offset at its speed between its display time and display time + duration. A track is
// audible only while it belongs to a group.
class NQJXAudioTrack : public virtual NQJXTrack {
public:
    ~NQJXAudioTrack() override = default;

    virtual std::string toJsonString() = 0;
    virtual void setFadeInDuration(double seconds) = 0;
    virtual void setFadeOutDuration(double seconds) = 0;
    virtual void setVolume(float volume) = 0;
    // Values that are not finite or not above 0 are refused (logged, nothing changes).
    virtual void setPitch(float pitch) = 0;
    // Keeps the display time; the track ends earlier for speeds above 1. Refuses values as setPitch does.
    virtual void setSpeed(float speed) = 0;
    virtual void setDenoiseEnabled(bool enable) = 0;
    virtual double fadeInDuration() = 0;
    virtual double fadeOutDuration() = 0;
    virtual float volume() = 0;
    virtual float pitch() = 0;
    virtual float speed() = 0;
    virtual bool denoiseEnabled() = 0;
    // Plays another audio file, video or video sequence from the same place: false (logged, nothing changes)
    // for a resource without sound or whose sound is shorter than the track when it does not loop.
    virtual bool setResource(const NQJXResource& resource) = 0;
    // The resource the track plays; an invalid resource when it has none.
    virtual NQJXResource resource() = 0;
    virtual void setInternalEnable(bool enable) = 0;
    // A copy in the same composite with a new id, in no group.
    virtual NQJXAudioTrack* clone() = 0;
};

} // namespace NQEdit
