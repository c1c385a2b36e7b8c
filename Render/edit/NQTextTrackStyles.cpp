/*
 * Gives a text track its look from style, bubble and text animation packages. The track methods
 * check a resource, make its package or hand it to the track's holder, and note in mStylerState
 * what must happen to the styler effect. NQApplyTextStylerState later turns those bits into
 * changes of the layers' effect lists and clears them. Bubbles and animations live in the holder,
 * which an installed factory makes; failing that, NQTextEffectsStore keeps the bubble package and
 * the animations' JSON so that a document can be written again. The factories share one mutex and
 * affect only holders made after they are installed.
 */
#include "edit/NQTextTrackStyles.h"

#include <rapidjson/pointer.h>

#include <mutex>

#include "core/JsonParse.h"
#include "core/corelog.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQErrorReport.h"
#include "edit/NQJXPackage.h"
#include "edit/NQTextStylePackage.h"
#include "edit/NQTextTrackImpl.h"
#include "edit/NQUtilTools.h"
#include "effects/blur/StyleEffect.h"
#include "media/FileResource.h"
#include "properties/JsonMembers.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderLayer.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// Removing first makes this a move: a styler already on the layer ends up last in the list instead
// of being listed twice.
void attachAtEnd(StyleEffect* styler, RenderLayer* layer)
{
    layer->removeEffect(styler, false);
    layer->addEffect(styler);
    styler->setParent(layer);
}

} // namespace

void NQApplyTextStylerState(int& state, StyleEffect* styler, RenderLayer* trackLayer, RenderLayer* bubbleTextLayer)
{
    // Without a styler the bits are left standing, so a later call that has one still acts on
    // them.
    if (state <= 0 || styler == nullptr) {
        return;
    }
    const int bits = state;
    state = 0;
    if ((bits & NQTextStylerAttach) != 0) {
        // Taken off the track layer even when the bubble's layer becomes the host, so that the
        // styler does not work on both layers.
        if (trackLayer != nullptr) {
            trackLayer->removeEffect(styler, false);
        }
        styler->rootStream()->setEnable(true);
        RenderLayer* host = bubbleTextLayer != nullptr ? bubbleTextLayer : trackLayer;
        if (host != nullptr) {
            attachAtEnd(styler, host);
        }
    } else if ((bits & NQTextStylerDetach) != 0) {
        // Disabling also decides the bubble step below, which asks whether the styler is enabled.
        // A state of 6, detach and bubble together, therefore detaches and does not put the styler
        // onto the bubble's layer again.
        styler->rootStream()->setEnable(false);
        styler->unprepare();
        if (trackLayer != nullptr) {
            trackLayer->removeEffect(styler, false);
        }
        if (bubbleTextLayer != nullptr) {
            bubbleTextLayer->removeEffect(styler, false);
        }
    }
    // Moved into a bubble set since; without a bubble layer the effect stays where it is, so the look is kept.
    if ((bits & NQTextStylerBubble) != 0 && styler->rootStream()->enabled() && bubbleTextLayer != nullptr) {
        // With a state of 4 alone, an enabled styler leaves the track layer and goes to the
        // bubble's text layer. With 5 the attach step has already put it there, and attachAtEnd
        // merely moves it to the end once more.
        if (trackLayer != nullptr) {
            trackLayer->removeEffect(styler, false);
        }
        attachAtEnd(styler, bubbleTextLayer);
    }
}

// Success is reported here before a package has been made. A caller that fails later has to write
// its own error over it, as setTextStyle and setBubble do.
bool NQCheckTextPackageResource(const NQJXResource& resource, NQJXResourceType kind, NQJX_ERROR_CODE* error)
{
    if (!resource.isValid()) {
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return false;
    }
    if (resource.resourceType() != kind) {
        NQReportError(error, NQJX_INVALID_RESOURCE_TYPE);
        return false;
    }
    NQReportSuccess(error);
    return true;
}

// ---- NQTextEffectsStore ----

void NQTextEffectsStore::copyFrom(NQTextEffectsHolder& other)
{
    // Another holder without a bubble changes nothing here: a bubble already held stays. The
    // package is made anew from the resource, not shared with the other holder.
    const NQJXResource bubble = other.bubbleResource();
    if (bubble.isValid()) {
        setBubble(bubble);
    }
    // Only a store has animations in the form of JSON, so a holder of another kind passes on just
    // its bubble. The entries are added behind those already kept.
    if (auto* store = dynamic_cast<NQTextEffectsStore*>(&other)) {
        mKept.insert(mKept.end(), store->mKept.begin(), store->mKept.end());
    }
}

bool NQTextEffectsStore::setBubble(const NQJXResource& resource)
{
    std::shared_ptr<NQPackage> package = NQPackage::createPackageFromResource(resource, nullptr);
    if (!package || !package->isValid()) {
        JXLogError("Text bubble package unusable: %s", resource.resourcePath().c_str());
        return false;
    }
    // Assigned only after the package proved valid, so a failed call leaves the earlier bubble in
    // place.
    mBubble = package;
    return true;
}

void NQTextEffectsStore::removeBubble()
{
    mBubble.reset();
}

NQJXResource NQTextEffectsStore::bubbleResource()
{
    return mBubble ? mBubble->outerResource() : NQJXResource();
}

NQJXTextAnimationEffect* NQTextEffectsStore::addAnimation(const NQJXResource& resource, double, int)
{
    JXLogError("Text animation not made (no text effects holder in this build): %s", resource.resourcePath().c_str());
    return nullptr;
}

NQJXTextAnimationEffect* NQTextEffectsStore::addAnimationByCopy(NQJXTextAnimationEffect*, int)
{
    JXLogError("Text animation not copied (no text effects holder in this build)");
    return nullptr;
}

namespace {

// A JSON pointer to the member "pack" inside "t_anim" of an animation object, where toJson writes
// the link id.
const char* const kAnimationPack = "/t_anim/pack";

} // namespace

void NQTextEffectsStore::toJson(Writer& writer, NQEditManagerInternal* session)
{
    writer.StartObject();
    // The link id comes from the session's resource table. Without a session there is no id to
    // write, so the bubble is left out.
    if (mBubble && session != nullptr) {
        const std::string id = session->addResource(mBubble->outerResource());
        writer.Key("bubble");
        writer.StartObject();
        writer.Key("pack");
        writer.String(id.c_str(), static_cast<rapidjson::SizeType>(id.size()));
        writer.EndObject();
    }
    writer.Key("t_anims");
    writer.StartArray();
    for (const KeptAnimation& kept : mKept) {
        // The kept text is parsed anew for each call and only this temporary copy gets new ids, so
        // writing a document does not alter what is kept.
        rapidjson::Document element;
        JsonParse::parse(element, kept.json, "text animation");
        // The link ids of this document's resource table.
        for (const auto& entry : kept.resources) {
            // Without a session the ids stay as they were read.
            if (session == nullptr) {
                break;
            }
            const std::string id = session->addResource(entry.second);
            // Set creates the members of the path if they are missing and copies the characters
            // into the element's allocator, so the local id may go away afterwards.
            rapidjson::Pointer(kAnimationPack).Set(element, id.c_str(), element.GetAllocator());
        }
        element.Accept(writer);
    }
    writer.EndArray();
    writer.EndObject();
}

void NQTextEffectsStore::loadFromJson(const rapidjson::Value& value, NQEditManagerInternal* session)
{
    if (!value.IsObject()) {
        return;
    }
    std::string link;
    if (NQUtilTools::packageLink(value, "bubble", link) && session != nullptr) {
        NQJXResource* resource = session->getResource(link);
        // A link id can name a resource of a different kind in the table, so the kind is checked
        // before use. A wrong or unknown one leaves the bubble unset, and loading goes on with the
        // animations.
        if (resource != nullptr && NQCheckTextPackageResource(*resource, NQJXResourceTypeTextBubble, nullptr)) {
            setBubble(*resource);
        }
    }
    const rapidjson::Value* animations = JsonMembers(value, "text animations").array("t_anims");
    if (animations == nullptr) {
        return;
    }
    // An entry that is not an object or cannot be written as text is skipped; the ones after it
    // are still read.
    for (const rapidjson::Value& element : animations->GetArray()) {
        if (!jsonTake(element, JsonKind::Object, "text animations \"t_anims\"", nullptr)) {
            continue;
        }
        // A rapidjson value depends on the memory of its document. Kept as text, the animation can
        // outlive the document it was read from.
        KeptAnimation kept;
        if (!NQVideoEngine::Core::writeJsonText(
                kept.json, "text animation", [&element](Writer& text) { element.Accept(text); })) {
            continue;
        }
        // An animation whose link is missing or unknown is kept all the same, without a resource;
        // toJson then writes its link exactly as it was read.
        if (NQUtilTools::packageLink(element, "t_anim", link) && session != nullptr) {
            if (NQJXResource* resource = session->getResource(link)) {
                kept.resources.emplace_back(link, *resource);
            }
        }
        mKept.push_back(std::move(kept));
    }
    if (!mKept.empty()) {
        JXLogWarn("Text animations of the document are kept but not shown (no text effects holder in this build)");
    }
}

namespace {

// The lock and both slots are statics inside functions, made on first use. A factory can thus be
// installed during static initialisation of another source file without depending on the order of
// initialisation.
std::mutex& factoryLock()
{
    static std::mutex lock;
    return lock;
}

// To be read or written only while factoryLock is held, as is the track factory below.
NQTextEffectsHolderFactory& factorySlot()
{
    static NQTextEffectsHolderFactory factory;
    return factory;
}

NQTextTrackHolderFactory& trackFactorySlot()
{
    static NQTextTrackHolderFactory factory;
    return factory;
}

} // namespace

void NQSetTextEffectsHolderFactory(NQTextEffectsHolderFactory factory)
{
    std::lock_guard<std::mutex> guard(factoryLock());
    factorySlot() = std::move(factory);
}

// The default for a holder that shows no bubble of its own: the plain text is prepared, and its
// result is passed on unchanged.
int NQTextEffectsHolder::prepareSource(const TimeUnit& trackTime, NQTextTrackSource& plainText)
{
    return plainText.prepareForFrame(trackTime);
}

void NQSetTextTrackHolderFactory(NQTextTrackHolderFactory factory)
{
    std::lock_guard<std::mutex> guard(factoryLock());
    trackFactorySlot() = std::move(factory);
}

std::unique_ptr<NQTextEffectsHolder> NQMakeTextEffectsHolder(NQTextTrackImpl& track)
{
    NQTextEffectsHolderFactory factory;
    NQTextTrackHolderFactory trackFactory;
    {
        // The factories are copied under the lock and called after it is released. A factory that
        // itself installs a factory or makes a holder would otherwise lock the same mutex twice
        // and hang.
        std::lock_guard<std::mutex> guard(factoryLock());
        factory = factorySlot();
        trackFactory = trackFactorySlot();
    }
    // A factory may return null, and the choice then falls through: first the general factory,
    // then the one for tracks, last the store. The result is therefore never null.
    std::unique_ptr<NQTextEffectsHolder> holder = factory ? factory() : nullptr;
    if (!holder && trackFactory) {
        holder = trackFactory(track);
    }
    if (!holder) {
        holder = std::make_unique<NQTextEffectsStore>();
    }
    return holder;
}

// With no track at hand the track factory cannot be called, so the choice is between the general
// factory and the store.
std::unique_ptr<NQTextEffectsHolder> NQMakeTextEffectsHolder()
{
    NQTextEffectsHolderFactory factory;
    {
        std::lock_guard<std::mutex> guard(factoryLock());
        factory = factorySlot();
    }
    std::unique_ptr<NQTextEffectsHolder> holder = factory ? factory() : nullptr;
    if (!holder) {
        holder = std::make_unique<NQTextEffectsStore>();
    }
    return holder;
}

// ---- text track: style packages, bubbles and text animations ----

namespace {

NQJXColor toColor(const ColorT<float>& color)
{
    return NQJXColor{color.r, color.g, color.b, color.a};
}

// Empty when the package's resource is not a file. Passed to applyStylePackage, an empty path
// clears the package from the style.
std::string folderOf(const NQPackage& package)
{
    auto* file = dynamic_cast<FileResource*>(package.resource());
    return file != nullptr ? file->filePath() : std::string();
}

} // namespace

bool NQTextTrackImpl::setTextStyle(const NQJXResource& resource, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    if (!NQCheckTextPackageResource(resource, NQJXResourceTypeTextStyle, error)) {
        return false;
    }
    // The cast gives null both when no package could be made and when it is of another class, so
    // one test covers the two cases. Until that test has passed, the previous style is untouched.
    auto package
        = std::dynamic_pointer_cast<NQTextStylePackage>(NQPackage::createPackageFromResource(resource, editManager()));
    if (!package || !package->isValid()) {
        JXLogError("Text style package unusable: %s", resource.resourcePath().c_str());
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return false;
    }
    mStylePackage = package;
    auto* styler = dynamic_cast<StyleEffect*>(mStyler);
    // The conversion to unsigned sends negative types this way as well: -1 becomes 4294967295,
    // which is above 1. Only types 0 and 1 take the branch with separate colours and stroke.
    if (static_cast<unsigned>(package->styleType()) > 1) {
        // A style package of the text engine (a negative type too, as the package reads it): the engine reads the
        // look from the folder.
        if (styler != nullptr) {
            styler->rootStream()->setEnable(false);
        }
        applyStylePackage(folderOf(*package));
    } else {
        setFillColor(toColor(package->getFillColor()));
        setStrokeColor(toColor(package->getStrokeColor()));
        setStrokeWidth(package->getStrokeWidth());
        setStrokeStyle(static_cast<NQJXTextStrokeStyle>(package->getStrokeStyle()));
        // Clears the folder of an earlier engine style, which would otherwise stay in the style
        // beside the colours just set.
        applyStylePackage(std::string());
        if (package->hasStyler() && styler != nullptr) {
            package->applyStylerData(styler);
            // Only noted here; the effect lists of the layers are changed when
            // NQApplyTextStylerState consumes the bit.
            mStylerState |= NQTextStylerAttach;
        } else if (styler != nullptr) {
            styler->rootStream()->setEnable(false);
        }
    }
    NQReportSuccess(error);
    return true;
}

bool NQTextTrackImpl::setTextStyle(const NQJXResource& resource)
{
    NQEditChanged();
    return setTextStyle(resource, nullptr);
}

// Goes further than removeTextStyle: fill and stroke become opaque white and the stroke width 0,
// in addition to dropping the package and detaching the styler.
void NQTextTrackImpl::resetTextStyle()
{
    NQEditChanged();
    setFillColor(NQJXColor{1.0f, 1.0f, 1.0f, 1.0f});
    setStrokeColor(NQJXColor{1.0f, 1.0f, 1.0f, 1.0f});
    setStrokeWidth(0.0f);
    setStrokeStyle(NQJXTextStrokeStyleFillOverStrokeAll);
    applyStylePackage(std::string());
    mStylePackage.reset();
    mStylerState |= NQTextStylerDetach;
}

// The colours and stroke that the package had set stay on the text; only the package folder, the
// package and the styler go.
void NQTextTrackImpl::removeTextStyle()
{
    NQEditChanged();
    applyStylePackage(std::string());
    mStylePackage.reset();
    mStylerState |= NQTextStylerDetach;
}

NQJXResource NQTextTrackImpl::styleResource()
{
    return mStylePackage ? mStylePackage->outerResource() : NQJXResource();
}

// Path and presence flag always change together, so the flag is set exactly when there is a folder
// to read. An empty path means no package.
void NQTextTrackImpl::applyStylePackage(const std::string& path)
{
    PerCharStyle& s = mData.style();
    if (path.empty()) {
        s.presenceFlags &= ~static_cast<uint32_t>(PerCharStyle::kStylePackage);
        s.stylePackage.clear();
    } else {
        s.stylePackage = path;
        s.presenceFlags |= PerCharStyle::kStylePackage;
    }
    markChanged(kMarkShape, true);
}

bool NQTextTrackImpl::setBubble(const NQJXResource& resource, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    if (!NQCheckTextPackageResource(resource, NQJXResourceTypeTextBubble, error)) {
        return false;
    }
    // On failure the track is not marked as changed and no styler bit is set, since the holder
    // still has its earlier bubble.
    if (!mTextHolder->setBubble(resource)) {
        NQReportError(error, NQJX_INVALID_RESOURCE);
        return false;
    }
    markChanged(kMarkShape, true);
    // Asks for the styler to move to the bubble's text layer. If it is disabled at that time, the
    // bit is consumed without effect.
    mStylerState |= NQTextStylerBubble;
    return true;
}

bool NQTextTrackImpl::setBubble(const NQJXResource& resource)
{
    NQEditChanged();
    return setBubble(resource, nullptr);
}

void NQTextTrackImpl::removeBubble()
{
    NQEditChanged();
    mTextHolder->removeBubble();
    // Cancels a move that has not been carried out yet. Setting and removing a bubble between two
    // frames thus leaves no request to move to a layer that is gone.
    mStylerState &= ~static_cast<int>(NQTextStylerBubble);
    // A styler in use goes back onto the track's layer once the bubble's render is gone.
    if (mStyler != nullptr && mStyler->rootStream()->enabled()) {
        mStylerState |= NQTextStylerAttach;
    }
    markChanged(kMarkShape, true);
}

NQJXResource NQTextTrackImpl::bubbleResource()
{
    return mTextHolder->bubbleResource();
}

NQJXTextAnimationEffect* NQTextTrackImpl::addTextAnimation(
    const NQJXResource& resource, double duration, int index, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    if (!NQCheckTextPackageResource(resource, NQJXResourceTypeTextAnimation, error)) {
        return nullptr;
    }
    NQJXTextAnimationEffect* animation = mTextHolder->addAnimation(resource, duration, index);
    // The resource check has already reported success, so only a failure needs reporting here.
    if (animation == nullptr) {
        NQReportError(error, NQJX_INVALID_RESOURCE);
    }
    return animation;
}

NQJXTextAnimationEffect* NQTextTrackImpl::addTextAnimation(const NQJXResource& resource, double duration, int index)
{
    NQEditChanged();
    return addTextAnimation(resource, duration, index, nullptr);
}

NQJXTextAnimationEffect* NQTextTrackImpl::addTextAnimationByCopy(
    NQJXTextAnimationEffect* effect, int index, NQJX_ERROR_CODE* error)
{
    NQEditChanged();
    // A null effect does not reach the holder and is reported like a copy that failed.
    NQJXTextAnimationEffect* animation = effect != nullptr ? mTextHolder->addAnimationByCopy(effect, index) : nullptr;
    if (animation == nullptr) {
        NQReportError(error, NQJX_INVALID_RESOURCE);
    } else {
        // No resource check runs on this path, so success has to be reported here.
        NQReportSuccess(error);
    }
    return animation;
}

NQJXTextAnimationEffect* NQTextTrackImpl::getTextAnimation(const std::string& id)
{
    return mTextHolder->getAnimation(id);
}

std::vector<NQJXTextAnimationEffect*> NQTextTrackImpl::getTextAnimations()
{
    return mTextHolder->getAnimations();
}

// Counts the effect objects the holder offers. With an NQTextEffectsStore this is 0 even if it
// keeps animations of a document as JSON.
size_t NQTextTrackImpl::numTextAnimations()
{
    return mTextHolder->getAnimations().size();
}

bool NQTextTrackImpl::removeTextAnimation(const std::string& id)
{
    NQEditChanged();
    return mTextHolder->removeAnimation(id);
}

} // namespace NQEdit
