#pragma once

#include "properties/IndexedStreamCollector.h"
#include "properties/NamedStreamCollector.h"
#include "text/TextAnimation.h"
#include "text/TextBuilder.h"
#include "text/TextSelector.h"

#include <cfloat>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class NamedGroupStream;
class TimeUnit;

// One selector mixer paired with at most one animation property of each type.
class TextAnimator : public NamedStreamCollector {
public:
    TextAnimator();
    // Copies the mixer and every animation.
    TextAnimator(const TextAnimator& other);
    TextAnimator& operator=(const TextAnimator&) = delete;
    ~TextAnimator() override = default;

    // Replaces an animation of the same type; returns the type.
    BaseAnimation::AnimationType addAnimation(const std::shared_ptr<BaseAnimation>& animation);
    void removeAnimation(BaseAnimation::AnimationType type);
    std::shared_ptr<BaseAnimation> getAnimation(BaseAnimation::AnimationType type) const;
    const std::map<BaseAnimation::AnimationType, std::shared_ptr<BaseAnimation>>& animations() const
    {
        return mAnimations;
    }
    const std::shared_ptr<SelectorMixer>& selectorMixer() const { return mMixer; }
    const std::shared_ptr<NamedGroupStream>& properties() const { return mProperties; }
    int32_t typeMask() const { return mTypeMask; }
    bool isValid() const { return !mAnimations.empty(); }
    void prepareForFrame(const TimeUnit& time);
    bool changed() const;

private:
    std::shared_ptr<SelectorMixer> mMixer;
    std::shared_ptr<NamedGroupStream> mProperties;
    std::map<BaseAnimation::AnimationType, std::shared_ptr<BaseAnimation>> mAnimations;
    int32_t mTypeMask = 0;
};

// An ordered list of animators with optional user-data timing: a display window, a local clock with start,
// speed, total duration and loop, and a size ratio against the text size the offsets were authored for.
class TextAnimatorGroup : public IndexedStreamCollector {
public:
    TextAnimatorGroup();
    TextAnimatorGroup(const TextAnimatorGroup& other);
    TextAnimatorGroup& operator=(const TextAnimatorGroup&) = delete;
    ~TextAnimatorGroup() override = default;

    // Appends when index is negative or past the end, else inserts at index; returns the animator's type mask.
    int32_t addTextAnimator(const std::shared_ptr<TextAnimator>& animator, int index = -1);
    std::vector<std::shared_ptr<TextAnimator>> animations() const { return mAnimators; }
    size_t animationSize() const { return mAnimators.size(); }
    bool isValid() const;
    bool isVisible() const { return mVisible; }
    const std::string& name() const { return mName; }
    void setName(const std::string& name) { mName = name; }
    int textSize() const { return mTextSize; }
    void setTextSize(int size) { mTextSize = size; }
    bool userDataEnabled() const { return mUserDataEnable; }
    void setUserDataEnable(bool on) { mUserDataEnable = on; }
    void setStartTime(double seconds) { mStartTime = seconds; }
    void setDisplayDuration(double seconds) { mDisplayDuration = seconds; }
    void setSpeed(float speed) { mSpeed = speed; }
    void setLoop(bool on) { mLoop = on; }
    void setTotalDuration(double seconds);
    void resetUserData();
    double startTime() const { return mStartTime; }
    double displayDuration() const { return mDisplayDuration; }
    double totalDuration() const { return mTotalDuration; }
    float speed() const { return mSpeed; }
    bool loop() const { return mLoop; }
    int32_t typeMask() const { return mTypeMask; }
    // The local time of the last preparation, in seconds.
    double localTime() const { return mLocalTime; }
    bool isVisibleAtTime(double seconds) const;
    void prepareForFrame(const TimeUnit& time);
    bool changed() const;

private:
    bool mVisible = false;
    std::string mName;
    int32_t mTextSize = 0;
    std::vector<std::shared_ptr<TextAnimator>> mAnimators;
    bool mUserDataEnable = false;
    double mTotalDuration = DBL_MAX;
    double mStartTime = 0;
    double mDisplayDuration = DBL_MAX;
    float mSpeed = 1.0f;
    bool mLoop = false;
    int32_t mTypeMask = 0;
    double mLocalTime = 0;
};

// Prepares every valid group at the frame time; returns whether one of them changed and gives the OR of their
// type masks.
bool PrepareTextAnimatorGroups(
    const std::vector<std::shared_ptr<TextAnimatorGroup>>& groups, const TimeUnit& time, int32_t* typeMask);

// Makes one default record per character of the layout and applies the visible groups to them in order.
// fontSize is the builder's font size (for the size ratio of user-data groups). Returns the change marks
// (BaseAnimation::kMarkLayout, kMarkData) the application sets.
int ApplyTextAnimatorGroups(const std::vector<std::shared_ptr<TextAnimatorGroup>>& groups,
    const std::vector<TextBuilder::LayoutData3>& layout, float fontSize, std::vector<AnimationData>& records);

} // namespace Core
} // namespace NQVideoEngine
