/*
 * Turns the JSON of a text animation package into a text animator group, two timing hints and an
 * optional linear wipe. The package constructor drives the work: it parses the configuration once,
 * builds the group from that document, then reads the hints and the wipe from it. The group loader
 * branches on the configuration type: JX1 animators pass one by one through a replaceable loader
 * function, while the other path hands the animators to the JX2 stream constructor. That loader
 * function sits in a single static slot, so setting it affects every group loaded afterwards.
 */
#include "edit/NQTextAnimationPackage.h"

#include <rapidjson/pointer.h>

#include <string>

#include "edit/NQTextStylePackage.h"
#include "effects/stylize/AdobeLinearWipe.h"
#include "media/FolderResource.h"
#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/ProgressInterpolator.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
#include "template/Config.h"
#include "template/jx1/JX1_TextConstructor.h"
#include "template/jx2/JX2_AnimationConstructor.h"
#include "template/jx2/JX2_StreamConstructor.h"
#include "template/jx2/JX2_ValueLoader.h"
#include "text/TextAnimation.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

constexpr const char* kTextDocument = "ADBE Text Document";

const rapidjson::Value* at(const rapidjson::Value& value, const char* pointer)
{
    // Gives null when the path does not resolve, so callers test for null before they test the
    // type.
    return rapidjson::Pointer(pointer).Get(value);
}

void loadJX1Animator(Config* config, TextAnimator* animator, const rapidjson::Value& value, float fps)
{
    JX1_TextConstructor::LoadTextAnimator(nullptr, config, animator, value, fps);
}

NQEditTextAnimatorGroup::JX1AnimatorLoader& loaderSlot()
{
    // Built on first use, so the slot is ready even when it is reached during static
    // initialisation.
    static NQEditTextAnimatorGroup::JX1AnimatorLoader loader = loadJX1Animator;
    return loader;
}

} // namespace

// ---- NQEditTextAnimatorGroup ----

NQEditTextAnimatorGroup::NQEditTextAnimatorGroup(Config* config, const rapidjson::Value& value)
{
    // The result is dropped on purpose of the contract: the JX2 path returns false even after it
    // has built its animators, so false does not mean that the group is unusable.
    loadFromJson(config, value);
}

void NQEditTextAnimatorGroup::setJX1AnimatorLoader(JX1AnimatorLoader loader)
{
    // An empty std::function would throw when called, so null puts the default loader back instead
    // of being stored.
    loaderSlot() = loader ? std::move(loader) : loadJX1Animator;
}

const NQEditTextAnimatorGroup::JX1AnimatorLoader& NQEditTextAnimatorGroup::jx1AnimatorLoader()
{
    return loaderSlot();
}

bool NQEditTextAnimatorGroup::loadFromJson(Config* config, const rapidjson::Value& value)
{
    if (!value.IsObject()) {
        return false;
    }
    const rapidjson::Value* description = at(value, "/description");
    if (description != nullptr && description->IsString()) {
        setName(std::string(description->GetString(), description->GetStringLength()));
    }
    float fps = 30.0f;
    const rapidjson::Value* rate = at(value, "/fps");
    if (rate != nullptr && rate->IsNumber()) {
        fps = static_cast<float>(rate->GetDouble());
    }
    const rapidjson::Value* duration = at(value, "/duration");
    if (duration != nullptr && duration->IsInt()) {
        // The duration is a frame count and becomes seconds here: 45 frames at 30 fps give 1.5. It
        // depends on the rate read just above, which stays at 30 when the JSON has none.
        setTotalDuration(static_cast<double>(static_cast<float>(duration->GetInt()) / fps));
    }

    if (config != nullptr && config->configType() == ConfigTypeJX1) {
        const rapidjson::Value* size = at(value, "/text_anim/text_property/size");
        if (size != nullptr && size->IsInt()) {
            setTextSize(size->GetInt());
        }
        const rapidjson::Value* animators = at(value, "/text_anim/animator");
        // The name, duration and text size set so far stay in the group even when this returns
        // false.
        if (animators == nullptr || !animators->IsArray() || animators->Empty()) {
            return false;
        }
        const JX1AnimatorLoader& loader = jx1AnimatorLoader();
        for (const rapidjson::Value& element : animators->GetArray()) {
            auto animator = std::make_shared<TextAnimator>();
            loader(config, animator.get(), element, fps);
            addTextAnimator(animator, -1);
        }
        return true;
    }

    const rapidjson::Value* kind = at(value, "/text_anim/m");
    const rapidjson::Value* children = at(value, "/text_anim/gs");
    // Both the kind and a non-empty child list are required before any child is read.
    if (kind == nullptr || !kind->IsString() || std::string(kind->GetString()) != "ADBE Text Properties"
        || children == nullptr || !children->IsArray() || children->Empty()) {
        return false;
    }
    for (const rapidjson::Value& element : children->GetArray()) {
        if (!element.IsObject()) {
            // A malformed child is skipped rather than ending the load, so its siblings still
            // count.
            continue;
        }
        const auto m = element.FindMember("m");
        if (m == element.MemberEnd() || !m->value.IsString()) {
            continue;
        }
        const std::string matchName(m->value.GetString(), m->value.GetStringLength());
        if (matchName == kTextDocument) {
            loadDocumentSize(element);
        } else if (matchName == "ADBE Text Animators") {
            JX2_StreamConstructor::ConstructIndexedStream(
                nullptr, rootStream(), element, static_cast<TextAnimatorGroup*>(this));
        }
    }
    return false;
}

void NQEditTextAnimatorGroup::loadDocumentSize(const rapidjson::Value& element)
{
    // A scratch document, dropped on return: it lets the ordinary stream loaders parse the element
    // when just the font size is wanted.
    AnimateDocument document;
    const std::shared_ptr<KeyframeStream>& stream = document.documentStream();
    JX2_StreamConstructor::SetStreamFlags(stream, element);
    const auto t = element.FindMember("t");
    // The integer in "t" is passed to both loaders below as the value type, so nothing can be read
    // without it.
    if (t == element.MemberEnd() || !t->value.IsInt()) {
        return;
    }
    const auto k = element.FindMember("k");
    // An array in "k" is read as keyframes. Otherwise the single value in "v" becomes one keyframe
    // at 0, so the code below handles both forms alike.
    if (k != element.MemberEnd() && k->value.IsArray()) {
        JX2_AnimationConstructor::AddKeyframes(stream, t->value.GetInt(), k->value, kTextDocument, false);
    } else {
        const auto v = element.FindMember("v");
        if (v != element.MemberEnd()) {
            std::shared_ptr<PropertyValue> loaded
                = JX2_ValueLoader::LoadStreamValue(t->value.GetInt(), v->value, kTextDocument);
            if (loaded) {
                stream->addKeyframe(0, *loaded, kInterpolatorLinear);
            }
        }
    }
    if (stream->keyframeSize() == 0) {
        return;
    }
    // Only the first keyframe sets the text size; later size changes in the document have no
    // effect on it.
    const auto first = stream->keyframes().begin()->second;
    const TextDocument* text = first && first->value() ? first->value()->document() : nullptr;
    if (text != nullptr) {
        setTextSize(text->styledText.defaultStyle.fontSize);
    }
}

// ---- NQTextAnimationPackage ----

NQTextAnimationPackage::NQTextAnimationPackage(FolderResource* resource, const NQJXResourceUserData& userData)
    : NQConfigBasedPackage(resource, userData, false)
{
    // Each early return leaves mAnimation null, which is what makes isValid report false.
    if (mResource == nullptr || !mResource->isValid() || mConfig == nullptr) {
        return;
    }
    rapidjson::Document document;
    if (!NQParsePackageConfig(mConfig, document, "Text animation")) {
        return;
    }
    mAnimation = std::make_shared<NQEditTextAnimatorGroup>(mConfig, document);
    mAnimation->setUserDataEnable(true);
    // Must follow the construction of the group: it replaces the duration that the group took from
    // its own JSON with the one of the resource.
    mAnimation->setTotalDuration(resourceDuration(mResource));

    const rapidjson::Value* follow = at(document, "/textanim/follow_type");
    if (follow != nullptr && follow->IsInt()) {
        // A missing or non-integer hint keeps its initial -1, and the same goes for the extend
        // hint below.
        mTimeFollowType = follow->GetInt();
    }
    const rapidjson::Value* extend = at(document, "/textanim/time_extend");
    if (extend != nullptr && extend->IsInt()) {
        mTimeExtendType = extend->GetInt();
    }
    if (mConfig->configType() == ConfigTypeJX2) {
        const rapidjson::Value* wipe = at(document, "/l_wipe");
        const rapidjson::Value* m = wipe != nullptr && wipe->IsObject() ? at(*wipe, "/m") : nullptr;
        // The match name is checked before anything is built, so an "l_wipe" entry of another kind
        // is ignored and linearWipe() stays null.
        if (m != nullptr && m->IsString() && std::string(m->GetString()) == AdobeLinearWipe::kMatchName) {
            mLinearWipe = std::make_shared<AdobeLinearWipe>(nullptr);
            JX2_StreamConstructor::ConstructNamedStream(nullptr, mLinearWipe->rootStream(), *wipe, nullptr);
        }
    }
}

NQTextAnimationPackage::~NQTextAnimationPackage() = default;

bool NQTextAnimationPackage::isValid() const
{
    // mAnimation is set only in the constructor, so this part of the answer never changes
    // afterwards.
    return NQConfigBasedPackage::isValid() && mAnimation != nullptr;
}

} // namespace NQEdit
