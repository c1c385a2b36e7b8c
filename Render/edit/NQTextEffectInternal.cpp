/*
 * Keeps a text track's bubble template and text animations, and applies both to the text at each
 * frame. Setting a bubble builds its render at once but leaves it pending; prepareSource later
 * makes it current and deletes the one it replaces. prepareForFrame then collects the animations
 * visible at the track time and hands their groups to the text provider when something changed. It
 * relies on mSwitched, so prepareSource has to run first in a frame. mRenderLock guards the bubble
 * and the pending render, mAnimationLock the animation list and its signature, and mChanged
 * announces a bubble change to the next frame.
 */
#include "edit/NQTextEffectInternal.h"

#include <rapidjson/pointer.h>

#include <algorithm>

#include "core/TimeUnit.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQJXPackage.h"
#include "edit/NQPackageEffectRender.h"
#include "edit/NQTextAnimationEffectImpl.h"
#include "edit/NQTextTrackImpl.h"
#include "edit/NQUtilTools.h"
#include "effects/stylize/AdobeLinearWipe.h"
#include "media/AVSource.h"
#include "properties/JsonMembers.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
#include "runtime/RenderManager.h"
#include "runtime/TemplateKindLoader.h"
#include "template/Config.h"
#include "template/ConfigType.h"
#include "template/jx1/JX1_ConfigUtils.h"
#include "template/jx2/JX2_ConfigUtils.h"
#include "text/TextAnimation.h"
#include "text/TextAnimator.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// Every text track gets this holder unless a holder factory of its own is set.
const bool kInstalled = [] {
    // The constant exists to run this registration during static initialisation; its value is not
    // used for anything else.
    NQSetTextTrackHolderFactory([](NQTextTrackImpl& track) { return std::make_unique<NQTextEffectInternal>(track); });
    return true;
}();

void setWipeDefault(AdobeLinearWipe* wipe, const char* name, float value)
{
    const auto& streams = wipe->rootStream();
    // A missing root stream or an unknown name is skipped silently and leaves the effect as it
    // was.
    if (std::shared_ptr<KeyframeStream> stream = streams ? streams->getKeyframeStreamByName(name) : nullptr) {
        stream->setDefaultValue(PropertyValue(static_cast<double>(value)));
    }
}

// True when the template's reader (JX1 or JX2) lists a text asset under key.
bool isTextAsset(const Config* config, const std::string& key)
{
    // The two readers store assets differently, JX2 by pointer and JX1 by value, so only this
    // branch has a null asset to rule out.
    if (const auto* jx2 = dynamic_cast<const JX2_ConfigUtils*>(config->configUtils())) {
        const auto asset = jx2->assets().find(key);
        return config->configType() == ConfigTypeJX2 && asset != jx2->assets().end() && asset->second
            && asset->second->type == TemplateAsset::kText;
    }
    if (const auto* jx1 = dynamic_cast<const JX1_ConfigUtils*>(config->configUtils())) {
        const auto asset = jx1->assets().find(key);
        return config->configType() == ConfigTypeJX1 && asset != jx1->assets().end()
            && asset->second.type == TemplateAsset::kText;
    }
    // A reader of neither kind, or none at all, ends here; createRender then looks at the
    // configuration type to choose its error message.
    return false;
}

} // namespace

NQTextEffectInternal::NQTextEffectInternal(NQTextTrackImpl& track)
    : mTrack(track)
{
    (void)kInstalled;
}

NQTextEffectInternal::~NQTextEffectInternal()
{
    // deleteRender reaches into the track and its render manager, so the track must still be
    // usable when the holder is destroyed.
    deleteRender(mCurrentRender);
    deleteRender(mPendingRender);
    mCurrentRender = nullptr;
    mPendingRender = nullptr;
    for (NQTextAnimationEffectImpl* animation : mAnimations) {
        delete animation;
    }
    mAnimations.clear();
    mBubble.reset();
}

void NQTextEffectInternal::copyFrom(NQTextEffectsHolder& other)
{
    // Adds to what this holder already has and clears nothing. The bubble is rebuilt from its
    // resource, so this track gets compositions and sources of its own instead of sharing the
    // other's.
    const NQJXResource bubble = other.bubbleResource();
    if (bubble.isValid()) {
        setBubble(bubble);
    }
    for (NQJXTextAnimationEffect* animation : other.getAnimations()) {
        addAnimationByCopy(animation, -1);
    }
}

// ---- bubble ----

bool NQTextEffectInternal::setBubble(const NQJXResource& resource)
{
    if (!resource.isValid()) {
        return false;
    }
    auto package = std::dynamic_pointer_cast<NQTextBubblePackage>(
        NQPackage::createPackageFromResource(resource, mTrack.editManager()));
    if (!package || !package->isValid()) {
        JXLogError("Text bubble package unusable: %s", resource.resourcePath().c_str());
        return false;
    }
    // Built before any lock is taken, so a slow template load does not block the other users of
    // mRenderLock.
    TextRenderData* render = createRender(package);
    if (render == nullptr) {
        // Keeps the bubble in use, if any, rather than showing a package without a render.
        return false;
    }
    TextRenderData* retired = nullptr;
    {
        // The package and its render change together, so no reader sees the new package paired
        // with an older pending render. If A and then B are set before a frame comes, A's render
        // is retired here and was never current; the render in use is left for prepareSource to
        // replace.
        std::lock_guard<std::mutex> lock(mRenderLock);
        mBubble = package;
        retired = mPendingRender;
        mPendingRender = render;
    }
    // Runs outside the lock because it calls into the track and the render manager.
    deleteRender(retired);
    {
        std::lock_guard<std::mutex> lock(mAnimationLock);
        for (NQTextAnimationEffectImpl* animation : mAnimations) {
            animation->updateTimeLine();
        }
    }
    // Raised last, once the render is pending. If it were raised earlier, a frame could consume
    // the flag, find nothing to swap in, and leave the new render waiting for the next change.
    mChanged = true;
    return true;
}

void NQTextEffectInternal::removeBubble()
{
    TextRenderData* retired = nullptr;
    {
        std::lock_guard<std::mutex> lock(mRenderLock);
        // Only the pending render is deleted here. The current one may still be in use, so
        // prepareSource retires it when it finds the flag raised and no bubble.
        mBubble.reset();
        retired = mPendingRender;
        mPendingRender = nullptr;
    }
    deleteRender(retired);
    mChanged = true;
}

NQJXResource NQTextEffectInternal::bubbleResource()
{
    std::shared_ptr<NQTextBubblePackage> package = bubblePackage();
    return package ? package->outerResource() : NQJXResource();
}

bool NQTextEffectInternal::hasBubble()
{
    std::shared_ptr<NQTextBubblePackage> package = bubblePackage();
    return package && package->isValid();
}

std::shared_ptr<NQTextBubblePackage> NQTextEffectInternal::bubblePackage()
{
    // The copy of the shared pointer keeps the package alive for the caller even if the bubble is
    // removed straight afterwards.
    std::lock_guard<std::mutex> lock(mRenderLock);
    return mBubble;
}

RenderLayer* NQTextEffectInternal::bubbleTextLayer()
{
    // Answers for the current render and not for a pending one, so it is null until prepareSource
    // has swapped in the first bubble.
    return mCurrentRender != nullptr ? mCurrentRender->textLayer : nullptr;
}

NQTextEffectInternal::TextRenderData* NQTextEffectInternal::getCurrentBubbleData()
{
    std::lock_guard<std::mutex> lock(mRenderLock);
    // After removeBubble this is null at once, although the current render lives on until the next
    // prepareSource. The returned pointer stays owned by the holder and dies when deleteRender
    // retires it.
    if (!mBubble) {
        return nullptr;
    }
    return mPendingRender != nullptr ? mPendingRender : mCurrentRender;
}

std::shared_ptr<TextSourceProvider> NQTextEffectInternal::shownBubbleProvider()
{
    return mCurrentRender != nullptr ? mCurrentRender->textProvider : nullptr;
}

std::string NQTextEffectInternal::shownBubbleSourceId()
{
    return mCurrentRender != nullptr ? mCurrentRender->sourceId : std::string();
}

bool NQTextEffectInternal::bubbleRect(RectT<float>& rect)
{
    std::lock_guard<std::mutex> lock(mRenderLock);
    // Repeats the choice made in getCurrentBubbleData instead of calling it, because that method
    // takes the same non-recursive mutex.
    TextRenderData* render = !mBubble ? nullptr : (mPendingRender != nullptr ? mPendingRender : mCurrentRender);
    if (render == nullptr || !render->package) {
        return false;
    }
    // The rectangle is the package's own size placed at the origin; rect is left untouched when
    // there is no bubble.
    rect = RectT<float>(0.0f, 0.0f, static_cast<float>(render->package->resourceWidth()),
        static_cast<float>(render->package->resourceHeight()));
    return true;
}

// Builds a bubble's template in the track's render manager and finds the text source that the
// track's text will fill. The cheap checks on the configuration, main file and asset come first,
// so a bad package is refused before anything is built. The caller owns the result and must
// release it with deleteRender, which also takes the compositions and sources out of the manager.
NQTextEffectInternal::TextRenderData* NQTextEffectInternal::createRender(
    const std::shared_ptr<NQTextBubblePackage>& package)
{
    Config* config = package ? package->configObject() : nullptr;
    RenderManager* render = mTrack.manager();
    if (config == nullptr || !config->isValid() || render == nullptr) {
        JXLogError("text bubble template error: invalid template");
        return nullptr;
    }
    rapidjson::Document main;
    if (!NQParseTemplateMain(config, main)) {
        JXLogError("text bubble template error: main file does not parse");
        return nullptr;
    }
    const rapidjson::Value* source = rapidjson::Pointer("/bubble/text_source").Get(main);
    if (source == nullptr || !source->IsString() || source->GetStringLength() == 0) {
        JXLogError("text bubble template error: no \"/bubble/text_source\"");
        return nullptr;
    }
    // Assets are listed under the prefixed name: with the prefix "p_", a text source "title" is
    // looked up as "p_title".
    const std::string key = config->prefix() + std::string(source->GetString(), source->GetStringLength());
    if (!isTextAsset(config, key)) {
        if (config->configType() != ConfigTypeJX1 && config->configType() != ConfigTypeJX2) {
            JXLogError(
                "text bubble template error: template kind %d cannot be built", static_cast<int>(config->configType()));
        } else {
            JXLogError("text bubble template error: no text asset %s", key.c_str());
        }
        return nullptr;
    }

    LoadedTemplateKind loaded;
    // Taken before the load, so that the call to unmadePictures below can start from this count
    // and leave out earlier entries.
    const size_t unmadeBefore = render->unmadePictureCount();
    // The counter makes the name different at each load, which keeps two tracks using the same
    // bubble apart in the one render manager.
    if (!NQLoadPackageTemplate(render, config, package->resourceUserData(),
            "text bubble template error: template not built", loaded, "bubble_m_" + Unique::getUniqueCounter())) {
        return nullptr;
    }
    // From here on a failure has to go through deleteRender, since a plain delete would leave the
    // loaded compositions and sources in the manager.
    auto* data = new TextRenderData;
    data->package = package;
    data->mainComp = loaded.mainComp;
    data->unmadePictures = render->unmadePictures(unmadeBefore);
    for (const auto& entry : loaded.comps) {
        data->compositionNames.push_back(entry.first);
    }
    data->sourceKeys = loaded.sourceKeys;
    NQFinishLoadedTemplate(config, loaded);

    for (const std::string& sourceKey : loaded.sourceKeys) {
        // Only the key named by the package is fetched; every other key yields null and is
        // skipped.
        AVSource* text = sourceKey == key ? render->source(sourceKey) : nullptr;
        if (text == nullptr || text->sourceType() != AVSourceTypeText) {
            continue;
        }
        std::shared_ptr<TextSourceProvider> provider = text->getTextProvider();
        if (!provider) {
            continue;
        }
        const std::shared_ptr<AnimateDocument>& animator = provider->documentAnimator();
        const std::shared_ptr<KeyframeStream> documents = animator ? animator->documentStream() : nullptr;
        if (documents && documents->keyframeSize() > 0) {
            // The track's text replaces the template's: one fixed document instead of keyframes.
            const auto first = documents->keyframes().begin()->second;
            const TextDocument* document = first && first->value() ? first->value()->document() : nullptr;
            if (document != nullptr) {
                // Copied first because document points into the keyframes that setContent is about
                // to replace.
                const TextDocument fixed = *document;
                animator->setContent(fixed);
            }
        }
        const std::set<RenderAVLayer*> users = text->passesUseThisSource();
        if (!users.empty()) {
            // One layer is enough for the render, even when several use this text. The set is
            // ordered by pointer, so which of them comes first is not fixed.
            data->textLayer = *users.begin();
        }
        data->textProvider = provider;
    }
    data->sourceId = loaded.mainSourceKey;
    // Added to the list so that deleteRender removes the main source along with the others.
    data->sourceKeys.push_back(loaded.mainSourceKey);
    data->source = render->source(data->sourceId);
    // Without a provider the track's text has nowhere to go, so the whole render is given up.
    if (!data->textProvider) {
        JXLogError("text bubble template error: no text source %s is built", key.c_str());
        deleteRender(data);
        return nullptr;
    }
    data->textBuilder = data->textProvider->textBuilder();
    return data;
}

void NQTextEffectInternal::deleteRender(TextRenderData* render)
{
    if (render == nullptr) {
        return;
    }
    // The styler effect comes from the track, so it is taken off the layer before the layer's
    // composition is removed.
    if (render->textLayer != nullptr && mTrack.stylerEffect() != nullptr) {
        render->textLayer->removeEffect(mTrack.stylerEffect(), false);
    }
    // The track lets go of the source before the manager removes it. The id is compared first,
    // because the track may already be using the source of a newer render, which must stay.
    if (!render->sourceId.empty() && mTrack.sourceID() == render->sourceId) {
        mTrack.setAVSource(nullptr);
    }
    if (RenderManager* manager = mTrack.manager()) {
        // Compositions go before sources, as their layers are what use those sources.
        for (const std::string& name : render->compositionNames) {
            manager->removeComp(name, true);
        }
        for (const std::string& key : render->sourceKeys) {
            manager->removeSource(key, true);
        }
    }
    render->textProvider.reset();
    render->textBuilder.reset();
    delete render;
}

// ---- animations ----

NQJXTextAnimationEffect* NQTextEffectInternal::insert(std::unique_ptr<NQTextAnimationEffectImpl> animation, int index)
{
    // An animation that did not load is destroyed here with its unique_ptr, so the add methods can
    // pass one on without checking it.
    if (!animation || !animation->isValid()) {
        return nullptr;
    }
    // The list holds raw pointers but owns them: each is freed by removeAnimation or by the
    // destructor.
    NQTextAnimationEffectImpl* made = animation.release();
    std::lock_guard<std::mutex> lock(mAnimationLock);
    // A negative index or one past the end appends. With three animations, index 1 puts the new
    // one second, while 3 and -1 both put it last.
    if (index < 0 || static_cast<size_t>(index) >= mAnimations.size()) {
        mAnimations.push_back(made);
    } else {
        mAnimations.insert(mAnimations.begin() + index, made);
    }
    return made;
}

NQJXTextAnimationEffect* NQTextEffectInternal::addAnimation(const NQJXResource& resource, double duration, int index)
{
    auto animation = std::make_unique<NQTextAnimationEffectImpl>(&mTrack);
    // The result is not tested here, since the validity check in insert decides whether the
    // animation is kept.
    animation->setResource(resource);
    animation->setDuration(duration);
    return insert(std::move(animation), index);
}

NQJXTextAnimationEffect* NQTextEffectInternal::addAnimationByCopy(NQJXTextAnimationEffect* effect, int index)
{
    // A null effect also yields null from the cast and takes the same error path.
    auto* other = dynamic_cast<NQTextAnimationEffectImpl*>(effect);
    if (other == nullptr) {
        JXLogError("Text animation not copied: not a text animation");
        return nullptr;
    }
    return insert(std::make_unique<NQTextAnimationEffectImpl>(&mTrack, other), index);
}

NQJXTextAnimationEffect* NQTextEffectInternal::addAnimationFromJson(const rapidjson::Value& object, int index)
{
    return insert(std::make_unique<NQTextAnimationEffectImpl>(&mTrack, object), index);
}

NQJXTextAnimationEffect* NQTextEffectInternal::getAnimation(const std::string& id)
{
    std::lock_guard<std::mutex> lock(mAnimationLock);
    for (NQTextAnimationEffectImpl* animation : mAnimations) {
        if (animation->uuid() == id) {
            // The holder keeps ownership, so the pointer is good only until the animation is
            // removed.
            return animation;
        }
    }
    return nullptr;
}

std::vector<NQJXTextAnimationEffect*> NQTextEffectInternal::getAnimations()
{
    std::lock_guard<std::mutex> lock(mAnimationLock);
    // A snapshot in list order: callers walk it without the lock, and later additions or removals
    // do not show in it.
    return std::vector<NQJXTextAnimationEffect*>(mAnimations.begin(), mAnimations.end());
}

size_t NQTextEffectInternal::numAniamtions()
{
    std::lock_guard<std::mutex> lock(mAnimationLock);
    return mAnimations.size();
}

bool NQTextEffectInternal::removeAnimation(const std::string& id)
{
    NQTextAnimationEffectImpl* removed = nullptr;
    {
        std::lock_guard<std::mutex> lock(mAnimationLock);
        const auto it = std::find_if(mAnimations.begin(), mAnimations.end(),
            [&](NQTextAnimationEffectImpl* animation) { return animation->uuid() == id; });
        if (it == mAnimations.end()) {
            return false;
        }
        removed = *it;
        // Taken off the list under the lock, so no later frame can pick it up; only the deletion
        // is put off.
        mAnimations.erase(it);
    }
    // The drawing thread may still be using it: deleted at its next draw.
    if (NQEditManagerInternal* edit = mTrack.editManager()) {
        edit->addContextSafeTask([removed] { delete removed; });
    } else {
        // With no edit manager there is nowhere to queue the deletion, so it happens at once.
        delete removed;
    }
    return true;
}

void NQTextEffectInternal::updateTimeLine()
{
    std::lock_guard<std::mutex> lock(mAnimationLock);
    for (NQTextAnimationEffectImpl* animation : mAnimations) {
        animation->updateTimeLine();
    }
}

std::string NQTextEffectInternal::animationSignature()
{
    std::lock_guard<std::mutex> lock(mAnimationLock);
    // Holds the ids of the animations last handed to the provider, each followed by a bar, as in
    // "a|b|".
    return mSignature;
}

// ---- frame ----

int NQTextEffectInternal::prepareSource(const TimeUnit& trackTime, NQTextTrackSource& plainText)
{
    // Tested before the swap below. On the frame that brings in the first bubble the plain source
    // is therefore still kept, and the following call releases it.
    if (mCurrentRender != nullptr && plainText.plainProvider()) {
        plainText.release();
    }
    TextRenderData* retired = nullptr;
    // Reads and clears the flag in one step, so a change made after this point raises it again and
    // is handled by the next frame.
    const bool changed = mChanged.exchange(false);
    if (changed) {
        std::lock_guard<std::mutex> lock(mRenderLock);
        if (!mBubble) {
            retired = mCurrentRender;
            mCurrentRender = nullptr;
        } else if (mPendingRender != nullptr) {
            // With a bubble set but nothing pending, the current render stays. That happens when a
            // change landed between the exchange above and the lock: its render was taken then,
            // and the flag it raised finds nothing left to swap.
            retired = mCurrentRender;
            mCurrentRender = mPendingRender;
        }
        mPendingRender = nullptr;
    }
    // Waits until mCurrentRender no longer points at the old render and the lock is free.
    deleteRender(retired);
    int result = changed ? 1 : 0;
    if (mCurrentRender == nullptr) {
        // Bit 1 means that the source changed. Only that bit is taken from the plain text, which
        // is prepared just when no bubble is current.
        result |= plainText.prepareForFrame(trackTime) & 1;
    }
    // Carries the switch over to prepareForFrame, which must hand the animators over again.
    mSwitched = result != 0;
    return result;
}

bool NQTextEffectInternal::prepareForFrame(const TimeUnit& trackTime, TextSourceProvider& provider)
{
    const double t = trackTime.seconds();
    int result = 0;
    std::vector<std::shared_ptr<TextAnimatorGroup>> groups;
    NQTextAnimationEffectImpl* wipe = nullptr;
    std::shared_ptr<TextAnimatorGroup> wipeGroup;
    std::string signature;
    {
        std::lock_guard<std::mutex> lock(mAnimationLock);
        for (NQTextAnimationEffectImpl* animation : mAnimations) {
            // Called for hidden animations too, so a new group is taken into use even outside its
            // window. Bit 2 marks a change of animators.
            if (animation->prepare()) {
                result |= 2;
            }
            std::shared_ptr<TextAnimatorGroup> group = animation->getCurrentGroup();
            // A visible wipe counts even if its group is not valid, unlike the branch below. When
            // several wipes are visible, the last one in the list is the one applied.
            if (animation->hasLinearWipe() && group && group->isVisibleAtTime(t)) {
                animation->prepareLinearEffect(t);
                wipe = animation;
                wipeGroup = group;
                signature += animation->uuid() + "|";
                groups.push_back(group);
            } else if (group && group->isValid() && group->isVisibleAtTime(t)) {
                signature += animation->uuid() + "|";
                groups.push_back(group);
            } else {
                animation->unprepare();
            }
        }
        // Catches animations entering or leaving their window and changes of order. When "a" ends,
        // "a|b|" becomes "b|" and the groups are sent again.
        if (signature != mSignature) {
            result |= 2;
        }
        // After a source switch the groups are sent again even if the signature is the same,
        // because the provider may be a different one.
        if (mSwitched) {
            result |= 1;
        }
        if (result > 0) {
            mSignature = signature;
        }
    }
    mSwitched = false;
    // An unchanged frame leaves the provider's animators alone; the wipe and the time below are
    // still updated on every call.
    if (result > 0) {
        provider.setAnimators(groups);
    }
    if (wipe == nullptr) {
        provider.disableLinerWipeEffect();
    } else if (AdobeLinearWipe* effect = AdobeLinearWipe::effectOf(provider.enableLinerWipeEffect())) {
        float emergence = wipe->wipeEmergence();
        const float size = mTrack.fontSize();
        // A track without a font size keeps the package's emergence unscaled.
        if (size > 0.0f && wipeGroup) {
            // Emergence is scaled from the package's text size to the track's: a value of 10 with
            // a package size of 50 and a track size of 100 becomes 5.
            emergence = emergence * static_cast<float>(wipeGroup->textSize()) / size;
        }
        setWipeDefault(effect, "Percent", wipe->wipePercent());
        setWipeDefault(effect, "Angle", wipe->wipeAngle());
        setWipeDefault(effect, "Emergence", emergence);
    }
    // Pins the provider to the same time that was used above to choose the visible groups.
    provider.mUseFixedTime = true;
    provider.mFixedTime = t;
    // Reports only a change of animators; the source switch was already in the result of
    // prepareSource.
    return (result & 2) != 0;
}

void NQTextEffectInternal::unprepare()
{
    if (mCurrentRender != nullptr && mCurrentRender->mainComp != nullptr) {
        mCurrentRender->mainComp->unprepare();
    }
    // The pending render can be replaced by setBubble or removeBubble, so it is reached only under
    // the lock.
    std::lock_guard<std::mutex> lock(mRenderLock);
    if (mPendingRender != nullptr && mPendingRender->mainComp != nullptr) {
        mPendingRender->mainComp->unprepare();
    }
}

void NQTextEffectInternal::generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& out)
{
    std::lock_guard<std::mutex> lock(mRenderLock);
    // Prefers the pending render, so the times gathered belong to the source that the next swap
    // will show.
    TextRenderData* render = !mBubble ? nullptr : (mPendingRender != nullptr ? mPendingRender : mCurrentRender);
    if (render != nullptr && render->source != nullptr) {
        render->source->generateSourceTime(&mTrack, mTrack.parentTimeToSourceTime(time), out);
    }
}

// ---- JSON ----

void NQTextEffectInternal::toJson(Writer& writer, NQEditManagerInternal* session)
{
    writer.StartObject();
    std::shared_ptr<NQTextBubblePackage> package = bubblePackage();
    // Without a session there is no resource id to write, so the bubble is left out while the
    // animations are still written.
    if (package && session != nullptr) {
        const std::string id = session->addResource(package->outerResource());
        writer.Key("bubble");
        writer.StartObject();
        writer.Key("pack");
        writer.String(id.c_str(), static_cast<rapidjson::SizeType>(id.size()));
        writer.EndObject();
    }
    writer.Key("t_anims");
    writer.StartArray();
    {
        // The list stays locked while it is written, so no animation can be removed halfway
        // through.
        std::lock_guard<std::mutex> lock(mAnimationLock);
        for (NQTextAnimationEffectImpl* animation : mAnimations) {
            animation->toJson(writer);
        }
    }
    writer.EndArray();
    writer.EndObject();
}

void NQTextEffectInternal::loadFromJson(const rapidjson::Value& value, NQEditManagerInternal* session)
{
    if (!value.IsObject()) {
        return;
    }
    std::string link;
    // A bubble that is missing, unknown to the session or of the wrong resource type is passed
    // over, and the animations below still load.
    if (NQUtilTools::packageLink(value, "bubble", link) && session != nullptr) {
        NQJXResource* resource = session->getResource(link);
        if (resource != nullptr && NQCheckTextPackageResource(*resource, NQJXResourceTypeTextBubble, nullptr)) {
            setBubble(*resource);
        }
    }
    const rapidjson::Value* animations = JsonMembers(value, "text animations").array("t_anims");
    if (animations == nullptr) {
        return;
    }
    for (const rapidjson::Value& element : animations->GetArray()) {
        // Elements that are not objects are skipped. The others are appended in turn, which keeps
        // the saved order after any animations already present.
        if (jsonTake(element, JsonKind::Object, "text animations \"t_anims\"", nullptr)) {
            addAnimationFromJson(element, -1);
        }
    }
}

} // namespace NQEdit
