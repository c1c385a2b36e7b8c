#pragma once

#include <string>

#include "NQJXNoneCopyable.h"
#include "NQJXTypes.h"

namespace NQEdit {

class NQJXRenderTrack;

// The public handle of an effect attached to a visual track. Times are seconds local to the track. The field
// table is the effect's extra data.
class NQJXBaseEffect : public NQJXNoneCopyable {
public:
    ~NQJXBaseEffect() override = default;

    virtual bool isValid() = 0;
    virtual NQJXEffectType type() = 0;
    virtual NQJXRenderTrack* track() = 0;
    virtual double startTime() const = 0;
    virtual double duration() const = 0;
    virtual NQJXEffectTimeFollowType followType() = 0;
    virtual NQJXEffectTimeExtendType extendType() = 0;
    virtual std::string uuid() const = 0;
    virtual void setStartTime(double seconds) = 0;
    virtual void setDuration(double seconds) = 0;
    virtual void setEffectFollowType(NQJXEffectTimeFollowType type) = 0;
    virtual void setEffectExtendType(NQJXEffectTimeExtendType type) = 0;
    virtual void setSpeed(float speed) = 0;
    virtual void setDurationOfOneCycle(double seconds) = 0;
    virtual float speed() const = 0;
    virtual double durationOfOneCycle() = 0;

    // Only enabled effects are drawn; the library never clears it.
    bool enabled = true;
};

} // namespace NQEdit
