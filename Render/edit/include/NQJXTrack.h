#pragma once

#include <string>

#include "NQJXNoneCopyable.h"
#include "NQJXTypes.h"

namespace NQEdit {

class NQJXComposite;

// A track of a composite. Times are seconds of the composite: the start time is where the track's own time is 0,
// the display time (in point) where it becomes visible, the offset their difference; it stays visible for its
// duration.
class NQJXTrack : public NQJXNoneCopyable {
public:
    ~NQJXTrack() override = default;

    // Whether the track has usable content.
    virtual bool isValid() = 0;
    virtual bool enabled() const = 0;
    virtual void setEnable(bool enable) = 0;
    virtual bool loop() const = 0;
    virtual void setLoop(bool loop) = 0;
    // Keeps the offset; time becomes the display time.
    virtual void moveToTime(double time) = 0;
    // Keeps the offset; the track moves.
    virtual void setStartTime(double time) = 0;
    // Keeps the start; the display time becomes start + offset.
    virtual void setOffsetTime(double offset) = 0;
    virtual void setDuration(double duration) = 0;
    virtual double trackStartTime() = 0;
    virtual double trackDisplayTime() = 0;
    virtual double trackOffsetTime() = 0;
    virtual double trackDuration() = 0;
    // Length of the track's own material in seconds.
    virtual double trackSourceDuration() = 0;
    virtual bool visibleAtTime(double time) = 0;
    virtual NQJXTrackType trackType() const = 0;
    virtual const std::string& trackId() const = 0;
    // Uuid of the group holding the track; empty when none.
    virtual const std::string& groupId() const = 0;
    virtual NQJXComposite* composite() const = 0;
};

} // namespace NQEdit
