#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/JsonText.h"
#include "core/RectT.h"
#include "edit/include/NQJXErrorCode.h"
#include "edit/include/NQJXResource.h"

namespace NQVideoEngine {
namespace Core {
class LostPictures;
class RenderLayer;
class StyleEffect;
class TextSourceProvider;
class TimeUnit;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQEditManagerInternal;
class NQJXTextAnimationEffect;
class NQPackage;
class NQTextTrackImpl;
class NQTextTrackSource;

// Bits of a text track's styler state, consumed at the next frame preparation.
enum NQTextStylerState : int {
    NQTextStylerAttach = 1, // styler data applied
    NQTextStylerDetach = 2, // style removed or reset
    NQTextStylerBubble = 4, // a bubble was set
};

// Takes the state (leaving 0) and moves the styler effect accordingly: attached at the end of the bubble's text
// layer's effects when there is one, else of the track layer's; detached (disabled and unprepared) from both.
// Nothing happens for a state of 0 or less.
void NQApplyTextStylerState(int& state, NQVideoEngine::Core::StyleEffect* styler,
    NQVideoEngine::Core::RenderLayer* trackLayer, NQVideoEngine::Core::RenderLayer* bubbleTextLayer);

// Checks a package resource handed to a text track: -201 (invalid) before -202 (another kind), each logged;
// success clears error.
bool NQCheckTextPackageResource(const NQJXResource& resource, NQJXResourceType kind, NQJX_ERROR_CODE* error);

// The part of a text track that holds its bubble and its text animations. The track checks every resource
// before handing it over.
class NQTextEffectsHolder {
public:
    using Writer = NQVideoEngine::Core::JsonTextWriter;

    virtual ~NQTextEffectsHolder() = default;
    // Takes the other track's bubble and copies of its text animations.
    virtual void copyFrom(NQTextEffectsHolder& other) = 0;

    // resource: a valid bubble resource; replaces any earlier bubble. False, keeping the earlier one, when no
    // usable bubble package could be made from it.
    virtual bool setBubble(const NQJXResource& resource) = 0;
    virtual void removeBubble() = 0;
    // Empty without a bubble.
    virtual NQJXResource bubbleResource() = 0;
    // The bubble's layer that shows the text; null without a built bubble.
    virtual NQVideoEngine::Core::RenderLayer* bubbleTextLayer() = 0;

    // resource: a valid text animation resource. Index 0 first, negative or past the end last. Null when no
    // valid animation could be made.
    virtual NQJXTextAnimationEffect* addAnimation(const NQJXResource& resource, double duration, int index) = 0;
    virtual NQJXTextAnimationEffect* addAnimationByCopy(NQJXTextAnimationEffect* effect, int index) = 0;
    virtual NQJXTextAnimationEffect* getAnimation(const std::string& id) = 0;
    virtual std::vector<NQJXTextAnimationEffect*> getAnimations() = 0;
    virtual bool removeAnimation(const std::string& id) = 0;
    // Each frame, with the time since the track's display start: prepares the animations for it and hands the
    // animator groups of the visible ones to the provider. True when those groups changed.
    virtual bool prepareForFrame(
        const NQVideoEngine::Core::TimeUnit& trackTime, NQVideoEngine::Core::TextSourceProvider& provider)
        = 0;

    // {"bubble": {"pack": link id}} when a bubble is set, then "t_anims": [...].
    virtual void toJson(Writer& writer, NQEditManagerInternal* session) = 0;
    virtual void loadFromJson(const rapidjson::Value& value, NQEditManagerInternal* session) = 0;

    // Each frame before prepareForFrame: takes a bubble set or removed since into use, making the track's plain
    // text when no bubble is shown. Bit 0 of the result: the source to show switched.
    virtual int prepareSource(const NQVideoEngine::Core::TimeUnit& trackTime, NQTextTrackSource& plainText);
    // While a bubble is shown (from prepareSource on): its text provider and its composition source key.
    virtual std::shared_ptr<NQVideoEngine::Core::TextSourceProvider> shownBubbleProvider() { return nullptr; }
    virtual std::string shownBubbleSourceId() { return std::string(); }
    // True, with the bubble's size at (0, 0), while a bubble is set.
    virtual bool bubbleRect(NQVideoEngine::Core::RectT<float>&) { return false; }
    virtual void unprepare() { }
    // Adds what the bubble draws from to an asking walk of lost pictures.
    virtual void addPictureSources(NQVideoEngine::Core::LostPictures&) { }
    virtual void updateTimeLine() { }
    virtual void generateSourceTime(const NQVideoEngine::Core::TimeUnit&, std::map<std::string, std::vector<double>>&)
    {
    }
};

// The holder used until one that builds bubble compositions and text animation effects is installed: it keeps
// the bubble package and its JSON, and makes no text animation (each attempt is logged). Text animation
// objects of a document are kept as read and written back unchanged.
class NQTextEffectsStore : public NQTextEffectsHolder {
public:
    void copyFrom(NQTextEffectsHolder& other) override;
    bool setBubble(const NQJXResource& resource) override;
    void removeBubble() override;
    NQJXResource bubbleResource() override;
    NQVideoEngine::Core::RenderLayer* bubbleTextLayer() override { return nullptr; }
    NQJXTextAnimationEffect* addAnimation(const NQJXResource& resource, double duration, int index) override;
    NQJXTextAnimationEffect* addAnimationByCopy(NQJXTextAnimationEffect* effect, int index) override;
    NQJXTextAnimationEffect* getAnimation(const std::string&) override { return nullptr; }
    std::vector<NQJXTextAnimationEffect*> getAnimations() override { return {}; }
    bool removeAnimation(const std::string&) override { return false; }
    bool prepareForFrame(const NQVideoEngine::Core::TimeUnit&, NQVideoEngine::Core::TextSourceProvider&) override
    {
        return false;
    }
    void toJson(Writer& writer, NQEditManagerInternal* session) override;
    void loadFromJson(const rapidjson::Value& value, NQEditManagerInternal* session) override;

private:
    // A text animation object of a document with the resources its link ids named.
    struct KeptAnimation {
        std::string json;
        std::vector<std::pair<std::string, NQJXResource>> resources;
    };
    std::shared_ptr<NQPackage> mBubble;
    std::vector<KeptAnimation> mKept;
};

// The hand-off to the holder: makes the holder of each new text track; without a factory, a store.
using NQTextEffectsHolderFactory = std::function<std::unique_ptr<NQTextEffectsHolder>()>;
void NQSetTextEffectsHolderFactory(NQTextEffectsHolderFactory factory);
std::unique_ptr<NQTextEffectsHolder> NQMakeTextEffectsHolder();

// The holder of a track: the factory above when one is set, else the track holder factory (installed by the
// bubble and animation holder), else a store.
using NQTextTrackHolderFactory = std::function<std::unique_ptr<NQTextEffectsHolder>(NQTextTrackImpl& track)>;
void NQSetTextTrackHolderFactory(NQTextTrackHolderFactory factory);
std::unique_ptr<NQTextEffectsHolder> NQMakeTextEffectsHolder(NQTextTrackImpl& track);

} // namespace NQEdit
