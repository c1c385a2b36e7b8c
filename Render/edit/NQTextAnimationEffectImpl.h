#pragma once

#include <rapidjson/document.h>

#include <memory>
#include <mutex>

#include "edit/NQBaseEffectImpl.h"
#include "edit/NQEditGeneration.h"
#include "edit/include/NQJXTextAnimationEffect.h"

namespace NQVideoEngine {
namespace Core {
class TextAnimatorGroup;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQTextAnimationPackage;

// A text animation of a text track. It draws nothing: it owns a copy of its package's animator group, timed by
// the effect, which the track's text holder hands to the text provider each frame, and samples the package's
// linear wipe for the holder.
class NQTextAnimationEffectImpl : public virtual NQJXTextAnimationEffect, public NQBaseEffectImpl {
public:
    explicit NQTextAnimationEffectImpl(NQRenderTrackImpl* track);
    NQTextAnimationEffectImpl(NQRenderTrackImpl* track, NQTextAnimationEffectImpl* other);
    NQTextAnimationEffectImpl(NQRenderTrackImpl* track, const rapidjson::Value& json);
    ~NQTextAnimationEffectImpl() override;

    bool setResource(const NQJXResource& resource, NQJX_ERROR_CODE* error) override;
    bool setResource(const NQJXResource& resource) override
    {
        NQEditChanged();
        return setResource(resource, nullptr);
    }
    NQJXResource resource() override;
    std::shared_ptr<NQPackage> package() override;
    // The base's timing, then the group's window, loop and speed.
    void updateTimeLine() override;
    void loadFromJson(const rapidjson::Value& json) override;
    void toJson(Writer& writer) override;

    // Drawing thread: takes a group made by setResource into use; true when it did.
    bool prepare();
    // The pending group when there is one, else the current one; may be null.
    std::shared_ptr<NQVideoEngine::Core::TextAnimatorGroup> getCurrentGroup();
    bool hasLinearWipe();
    // Samples the package's wipe at the track-local time (seconds).
    void prepareLinearEffect(double seconds);
    void unprepare() { }
    float wipePercent();
    float wipeAngle();
    float wipeEmergence();

protected:
    bool packageResourceInfo(bool& valid, double& resourceDuration) override;

private:
    std::shared_ptr<NQTextAnimationPackage> mPackage;
    std::mutex mLock;
    std::shared_ptr<NQVideoEngine::Core::TextAnimatorGroup> mCurrentGroup;
    std::shared_ptr<NQVideoEngine::Core::TextAnimatorGroup> mPendingGroup;
    float mWipePercent = 0.0f;
    float mWipeAngle = 0.0f;
    float mWipeEmergence = 0.0f;
};

} // namespace NQEdit
