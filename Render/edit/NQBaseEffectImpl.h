#pragma once

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "core/JsonText.h"
#include "edit/include/NQJXBaseEffect.h"

namespace NQEdit {

class NQPackage;
class NQRenderTrackImpl;

// Shared part of every track effect: the owning track, the kind, the uuid and the timing relative to the track.
class NQBaseEffectImpl : public virtual NQJXBaseEffect {
public:
    using Writer = NQVideoEngine::Core::JsonTextWriter;

    NQBaseEffectImpl(NQRenderTrackImpl* track, NQJXEffectType type);
    // A copy for track: kind, speed and timing of other, a new uuid, both explicit marks clear, other's fields.
    NQBaseEffectImpl(NQRenderTrackImpl* track, NQBaseEffectImpl* other);
    ~NQBaseEffectImpl() override;

    NQJXRenderTrack* track() override;
    // Called after every timing change.
    virtual void updateTimeLine();
    virtual bool visibleAtTime(const double& seconds);
    // Reads the "base" member of an effect object, setting the fields directly.
    virtual void loadFromJson(const rapidjson::Value& json);
    // Writes "base": {...} into the open effect object.
    virtual void toJson(Writer& writer);
    virtual std::shared_ptr<NQPackage> package() = 0;
    bool isValid() override;
    NQJXEffectType type() override { return mType; }
    double startTime() const override;
    double duration() const override;
    NQJXEffectTimeFollowType followType() override { return mFollowType; }
    NQJXEffectTimeExtendType extendType() override { return mExtendType; }
    std::string uuid() const override { return mUuid; }
    void setStartTime(double seconds) override;
    void setDuration(double seconds) override;
    void setEffectFollowType(NQJXEffectTimeFollowType type) override;
    void setEffectExtendType(NQJXEffectTimeExtendType type) override;
    void setSpeed(float speed) override;
    // Speed = resource duration / seconds; nothing without a package or for a non-positive cycle.
    void setDurationOfOneCycle(double seconds) override;
    float speed() const override { return mSpeed; }
    // Resource duration / speed; 0 without a package or at speed 0.
    double durationOfOneCycle() override;

    // The follow type its setters and its document take: below 1 is held at 1, any other value kept.
    static NQJXEffectTimeFollowType heldFollowType(long long type);
    void setEffectFollowType(NQJXEffectTimeFollowType type, bool explicitMark);
    void setEffectExtendType(NQJXEffectTimeExtendType type, bool explicitMark);
    bool followTypeExplicit() const { return mFollowTypeExplicit; }
    bool extendTypeExplicit() const { return mExtendTypeExplicit; }
    // The window in track-local seconds by the follow type.
    double rawStartTime();
    double rawDuration();
    NQRenderTrackImpl* renderTrack() const { return mTrack; }

protected:
    // The package's validity and resource duration (seconds); false without a package. Kinds with a package
    // answer for it.
    virtual bool packageResourceInfo(bool& valid, double& resourceDuration);

private:
    double trackDuration() const;

    NQRenderTrackImpl* mTrack;
    NQJXEffectType mType;
    float mSpeed = 1.0f;
    std::string mUuid;
    double mStart = 0.0;
    double mDuration = 0.0;
    NQJXEffectTimeFollowType mFollowType = NQJXEffectTimeFollowStart;
    bool mFollowTypeExplicit = false;
    NQJXEffectTimeExtendType mExtendType = NQJXEffectTimeExtendStretch;
    bool mExtendTypeExplicit = false;
};

} // namespace NQEdit
