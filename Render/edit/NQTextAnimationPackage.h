#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <memory>

#include "edit/NQJXPackage.h"
#include "text/TextAnimator.h"

namespace NQVideoEngine {
namespace Core {
class AdobeLinearWipe;
class Config;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

// A text animator group that loads itself from a package configuration (JX1 or JX2 form).
class NQEditTextAnimatorGroup : public NQVideoEngine::Core::TextAnimatorGroup {
public:
    // Fills one JX1 text animator from its JSON at the given frame rate.
    using JX1AnimatorLoader = std::function<void(NQVideoEngine::Core::Config* config,
        NQVideoEngine::Core::TextAnimator* animator, const rapidjson::Value& value, float fps)>;

    NQEditTextAnimatorGroup(NQVideoEngine::Core::Config* config, const rapidjson::Value& value);

    // True only when JX1 animators were loaded.
    bool loadFromJson(NQVideoEngine::Core::Config* config, const rapidjson::Value& value);

    // The reader of JX1 animators: the JX1 text constructor's unless another is set; null sets it back.
    static void setJX1AnimatorLoader(JX1AnimatorLoader loader);
    static const JX1AnimatorLoader& jx1AnimatorLoader();

private:
    void loadDocumentSize(const rapidjson::Value& element);
};

// A per-character text animation read once from its package folder, with timing hints and an optional wipe.
class NQTextAnimationPackage : public NQConfigBasedPackage {
public:
    NQTextAnimationPackage(NQVideoEngine::Core::FolderResource* resource, const NQJXResourceUserData& userData);
    ~NQTextAnimationPackage() override;

    // Empty when the configuration did not parse.
    const std::shared_ptr<NQEditTextAnimatorGroup>& animation() const { return mAnimation; }
    int timeFollowType() const { return mTimeFollowType; }
    int timeExtendType() const { return mTimeExtendType; }
    const std::shared_ptr<NQVideoEngine::Core::AdobeLinearWipe>& linearWipe() const { return mLinearWipe; }

    // The folder is valid and its main file read as an object.
    bool isValid() const override;

private:
    std::shared_ptr<NQVideoEngine::Core::AdobeLinearWipe> mLinearWipe;
    std::shared_ptr<NQEditTextAnimatorGroup> mAnimation;
    int mTimeFollowType = -1;
    int mTimeExtendType = -1;
};

} // namespace NQEdit
