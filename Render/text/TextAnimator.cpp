/*
 * Builds text animators and turns a frame time into one AnimationData record per character. A
 * TextAnimator pairs a selector mixer with animations keyed by type, and a TextAnimatorGroup holds
 * an ordered list of animators behind one local clock. For a frame, PrepareTextAnimatorGroups
 * samples the groups first; ApplyTextAnimatorGroups then folds the sampled values into the
 * records, weighted by the mixer's amount for each character. The second step relies on the
 * visibility, values and change flags the first one left in the objects. Type masks are gathered
 * as animations and animators are added.
 */
#include "text/TextAnimator.h"

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"

#include <cmath>

namespace NQVideoEngine {
namespace Core {

namespace {
// The cast is unchecked, so the caller must pick T from the animation's own type tag. The copy
// constructor of T then makes the new object.
template <class T> std::shared_ptr<BaseAnimation> copyAs(const BaseAnimation& animation)
{
    return std::make_shared<T>(static_cast<const T&>(animation));
}

// Finds the concrete class from the type tag, since BaseAnimation has no virtual copy. A new
// AnimationType needs a case here: without one the result is null and the TextAnimator copy
// constructor leaves that animation out.
std::shared_ptr<BaseAnimation> copyAnimation(const BaseAnimation& animation)
{
    switch (animation.type()) {
    case BaseAnimation::kDocument:
        return copyAs<AnimateDocument>(animation);
    case BaseAnimation::kAnchor:
        return copyAs<AnimateAnchor>(animation);
    case BaseAnimation::kPosition:
        return copyAs<AnimatePosition>(animation);
    case BaseAnimation::kScale:
        return copyAs<AnimateScale>(animation);
    case BaseAnimation::kSkew:
        return copyAs<AnimateSkew>(animation);
    case BaseAnimation::kRotation:
        return copyAs<AnimateRotation>(animation);
    case BaseAnimation::kOpacity:
        return copyAs<AnimateOpacity>(animation);
    case BaseAnimation::kFillColor:
        return copyAs<AnimateFillColor>(animation);
    case BaseAnimation::kStrokeColor:
        return copyAs<AnimateStrokeColor>(animation);
    case BaseAnimation::kStrokeWidth:
        return copyAs<AnimateStrokeWidth>(animation);
    case BaseAnimation::kTracking:
        return copyAs<AnimateTracking>(animation);
    case BaseAnimation::kLineSpace:
        return copyAs<AnimateLineSpace>(animation);
    }
    return nullptr;
}
} // namespace

// Animator.

TextAnimator::TextAnimator()
    : NamedStreamCollector("ADBE Text Animator", "")
    , mMixer(std::make_shared<SelectorMixer>())
    , mProperties(std::make_shared<NamedGroupStream>("ADBE Text Animator Properties", "Properties"))
{
    rootStream()->addStream(mMixer->rootStream());
    rootStream()->addStream(mProperties);
}

// The copy gets its own mixer, property group and animations, so preparing one animator leaves the
// other's sampled values alone. The type mask is not copied: it starts at 0 and addAnimation sets
// the bits again for each animation taken over.
TextAnimator::TextAnimator(const TextAnimator& other)
    : NamedStreamCollector(other)
    , mMixer(std::make_shared<SelectorMixer>(*other.mMixer))
    , mProperties(std::make_shared<NamedGroupStream>(*other.mProperties))
{
    rootStream()->addStream(mMixer->rootStream());
    rootStream()->addStream(mProperties);
    for (const auto& entry : other.mAnimations) {
        std::shared_ptr<BaseAnimation> copy = copyAnimation(*entry.second);
        if (copy != nullptr) {
            addAnimation(copy);
        }
    }
}

// The animation must not be null. Its streams are also entered in the property group, so the map
// and the group have to change together.
BaseAnimation::AnimationType TextAnimator::addAnimation(const std::shared_ptr<BaseAnimation>& animation)
{
    const BaseAnimation::AnimationType type = animation->type();
    // The old animation has to leave before the new streams arrive. Streams are removed by match
    // name, and two animations of one type can share those names, so a later removal could hit the
    // new ones.
    removeAnimation(type);
    mAnimations[type] = animation;
    for (const std::shared_ptr<KeyframeStream>& stream : animation->streams()) {
        mProperties->addStream(stream);
    }
    mTypeMask |= static_cast<int32_t>(type);
    return type;
}

// A type that is not present is ignored. The streams are taken out of the property group before
// the erase, because the list being walked belongs to the map entry.
void TextAnimator::removeAnimation(BaseAnimation::AnimationType type)
{
    auto found = mAnimations.find(type);
    if (found == mAnimations.end()) {
        return;
    }
    for (const std::shared_ptr<KeyframeStream>& stream : found->second->streams()) {
        mProperties->removeStream(stream->matchName());
    }
    mAnimations.erase(found);
}

std::shared_ptr<BaseAnimation> TextAnimator::getAnimation(BaseAnimation::AnimationType type) const
{
    auto found = mAnimations.find(type);
    return found == mAnimations.end() ? nullptr : found->second;
}

void TextAnimator::prepareForFrame(const TimeUnit& time)
{
    for (const auto& entry : mAnimations) {
        entry.second->prepareForFrame(time);
    }
    mMixer->prepareForFrame(time);
}

bool TextAnimator::changed() const
{
    bool any = false;
    for (const auto& entry : mAnimations) {
        // The call stands left of the ||, so each animation is asked even after one has reported a
        // change.
        any = entry.second->changed() || any;
    }
    return mMixer->changed() || any;
}

// Animator group.

TextAnimatorGroup::TextAnimatorGroup()
    : IndexedStreamCollector("ADBE Text Animators", "Animators")
{
}

// Animators are deep copies added through addTextAnimator, which also fills the root stream and
// rebuilds the type mask. The local time is not taken over and stays 0 until the copy is prepared.
TextAnimatorGroup::TextAnimatorGroup(const TextAnimatorGroup& other)
    : IndexedStreamCollector(other)
    , mVisible(other.mVisible)
    , mName(other.mName)
    , mTextSize(other.mTextSize)
    , mUserDataEnable(other.mUserDataEnable)
    , mTotalDuration(other.mTotalDuration)
    , mStartTime(other.mStartTime)
    , mDisplayDuration(other.mDisplayDuration)
    , mSpeed(other.mSpeed)
    , mLoop(other.mLoop)
{
    for (const std::shared_ptr<TextAnimator>& animator : other.mAnimators) {
        addTextAnimator(std::make_shared<TextAnimator>(*animator));
    }
}

// A null animator adds nothing and gives 0. The root stream receives the animator at the same
// place as mAnimators, which keeps both orders equal: with two animators, index 1 inserts between
// them and index 2 appends. The animator's mask is read once, here, so its animations should be in
// it before this call.
int32_t TextAnimatorGroup::addTextAnimator(const std::shared_ptr<TextAnimator>& animator, int index)
{
    if (animator == nullptr) {
        return 0;
    }
    if (index < 0 || static_cast<size_t>(index) >= mAnimators.size()) {
        mAnimators.push_back(animator);
        rootStream()->addStream(animator->rootStream());
    } else {
        mAnimators.insert(mAnimators.begin() + index, animator);
        rootStream()->addStream(animator->rootStream(), static_cast<unsigned>(index));
    }
    mTypeMask |= animator->typeMask();
    return animator->typeMask();
}

// One enabled animator holding at least one animation is enough; an empty group is not valid.
bool TextAnimatorGroup::isValid() const
{
    for (const std::shared_ptr<TextAnimator>& animator : mAnimators) {
        if (animator->rootStream()->enabled() && animator->isValid()) {
            return true;
        }
    }
    return false;
}

// Display duration and speed are overwritten too, so setDisplayDuration and setSpeed have to come
// after this call. Start time and loop are kept.
void TextAnimatorGroup::setTotalDuration(double seconds)
{
    mTotalDuration = seconds;
    mDisplayDuration = seconds;
    mSpeed = 1.0f;
}

// The total duration, the loop flag and the user-data switch survive the reset.
void TextAnimatorGroup::resetUserData()
{
    mStartTime = 0;
    mDisplayDuration = mTotalDuration;
    mSpeed = 1.0f;
}

// Without user data a group has no window and is visible at any time. With it, start 2 and display
// duration 3 show the group at 3.5 and hide it at 6. The time is the frame time, before speed and
// loop are applied.
bool TextAnimatorGroup::isVisibleAtTime(double seconds) const
{
    if (!mUserDataEnable) {
        return true;
    }
    return JxSecondsGEqualThan(seconds, mStartTime, true)
        && JxSecondsLessThan(seconds, mStartTime + mDisplayDuration, true);
}

// With user data, start 2, speed 2 and total duration 4, frame time 5 gives (5 - 2) * 2 = 6;
// looping wraps that to 2, otherwise it is held at 4. Without user data the frame time is used
// unchanged.
void TextAnimatorGroup::prepareForFrame(const TimeUnit& time)
{
    const double seconds = time.seconds();
    double local = seconds;
    if (mUserDataEnable) {
        mVisible = isVisibleAtTime(seconds);
        if (!mVisible) {
            // A hidden group returns before its animators are touched, so they and the local time
            // keep the state of the last visible frame.
            return;
        }
        local = (seconds - mStartTime) * static_cast<double>(mSpeed);
        if (mLoop) {
            // With the default total duration of DBL_MAX the remainder is the time itself, so
            // looping has no effect until a duration is set.
            local = std::fmod(local, mTotalDuration);
        } else if (local > mTotalDuration) {
            local = mTotalDuration;
        }
    } else {
        mVisible = true;
    }
    mLocalTime = local;
    const TimeUnit localTime(local, 1.0);
    for (const std::shared_ptr<TextAnimator>& animator : mAnimators) {
        if (animator->rootStream()->enabled()) {
            animator->prepareForFrame(localTime);
        }
    }
}

// A hidden group reports no change, whatever flags its animators still hold. The same goes for a
// group that was never prepared, as mVisible starts false.
bool TextAnimatorGroup::changed() const
{
    if (!mVisible) {
        return false;
    }
    for (const std::shared_ptr<TextAnimator>& animator : mAnimators) {
        if (animator->rootStream()->enabled() && animator->changed()) {
            return true;
        }
    }
    return false;
}

bool PrepareTextAnimatorGroups(
    const std::vector<std::shared_ptr<TextAnimatorGroup>>& groups, const TimeUnit& time, int32_t* typeMask)
{
    bool changed = false;
    int32_t mask = 0;
    for (const std::shared_ptr<TextAnimatorGroup>& group : groups) {
        if (group == nullptr || !group->isValid()) {
            continue;
        }
        // Preparation must precede changed(), which reads the flags and the visibility set by it.
        // The mask also takes in groups that are hidden at this time.
        group->prepareForFrame(time);
        changed = group->changed() || changed;
        mask |= group->typeMask();
    }
    if (typeMask != nullptr) {
        *typeMask = mask;
    }
    return changed;
}

// Records are reset first, so nothing accumulates from one call to the next, while groups and
// animators within a call build on each other's results. Record i belongs to layout entry i.
int ApplyTextAnimatorGroups(const std::vector<std::shared_ptr<TextAnimatorGroup>>& groups,
    const std::vector<TextBuilder::LayoutData3>& layout, float fontSize, std::vector<AnimationData>& records)
{
    records.assign(layout.size(), AnimationData());
    int marks = 0;
    bool mixerChanged = false;
    for (const std::shared_ptr<TextAnimatorGroup>& group : groups) {
        if (group == nullptr || !group->isVisible()) {
            continue;
        }
        const std::vector<std::shared_ptr<TextAnimator>> animators = group->animations();
        for (const std::shared_ptr<TextAnimator>& animator : animators) {
            if (!animator->rootStream()->enabled()) {
                continue;
            }
            for (const auto& entry : animator->animations()) {
                BaseAnimation& animation = *entry.second;
                // Kept for the whole call: after one mixer reports a change, the remaining mixers
                // are not asked, and later tracking or line-space animations mark the layout even
                // if their own values stayed the same.
                if (!mixerChanged) {
                    mixerChanged = animator->selectorMixer()->changed();
                }
                // Scales values made for the group's text size to the real font size: font size 60
                // against text size 40 gives 1.5. A text size of 0 leaves the ratio at 1.
                float ratio = 1.0f;
                if (group->userDataEnabled() && group->textSize() > 0) {
                    ratio = fontSize / static_cast<float>(group->textSize());
                }
                const std::vector<float> amounts = animator->selectorMixer()->readValue(layout);
                const bool changed = animation.changed();
                // Tracking and line spacing are the types that ask for a new layout. The default
                // case looks at the animation's own change alone, because a mixer change is added
                // after the loops.
                switch (animation.type()) {
                case BaseAnimation::kTracking:
                case BaseAnimation::kLineSpace:
                    if (changed || mixerChanged) {
                        marks |= BaseAnimation::kMarkLayout;
                    }
                    break;
                case BaseAnimation::kFillColor:
                case BaseAnimation::kStrokeColor:
                case BaseAnimation::kStrokeWidth:
                    if (changed || mixerChanged) {
                        marks |= BaseAnimation::kMarkData;
                    }
                    break;
                case BaseAnimation::kDocument:
                    break;
                default:
                    if (changed) {
                        marks |= BaseAnimation::kMarkData;
                    }
                    break;
                }
                for (size_t i = 0; i < layout.size() && i < amounts.size(); ++i) {
                    // Code point 10 is the line feed. Its record keeps the defaults, and the index
                    // still advances so that records stay aligned with the layout.
                    if (layout[i].codepoint == 10) {
                        continue;
                    }
                    // The mark returned by applyTo is not used; the switch has already settled the
                    // marks once for the whole animation.
                    animation.applyTo(records[i], amounts[i], ratio, layout[i].style);
                }
            }
        }
    }
    if (mixerChanged) {
        marks |= BaseAnimation::kMarkData;
    }
    return marks;
}

} // namespace Core
} // namespace NQVideoEngine
