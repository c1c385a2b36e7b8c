#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/RectT.h"
#include "edit/NQTextTrackStyles.h"
#include "runtime/LostPictures.h"

namespace NQVideoEngine {
namespace Core {
class AVSource;
class RenderComp;
class RenderLayer;
class RenderManager;
class TextBuilder;
class TextSourceProvider;
class TimeUnit;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQTextAnimationEffectImpl;
class NQTextBubblePackage;
class NQTextTrackImpl;

// What a text track's layer shows and the track's text animations: a bubble template built into the track's
// render manager (its main composition a source "bubble_m_<n>", its text asset fed with the track's text), or
// the track's own plain text; and the ordered text animations whose animator groups go to the shown text each
// frame. Editing calls come from the application's thread; the frame calls run on the drawing thread.
class NQTextEffectInternal : public NQTextEffectsHolder {
public:
    // One built bubble template.
    struct TextRenderData {
        std::shared_ptr<NQTextBubblePackage> package;
        NQVideoEngine::Core::RenderComp* mainComp = nullptr;
        // What the template's loaders could make no source for.
        std::vector<NQVideoEngine::Core::LostPictures::Entry> unmadePictures;
        std::vector<std::string> compositionNames;
        // The template's sources, then the composition source.
        std::vector<std::string> sourceKeys;
        std::shared_ptr<NQVideoEngine::Core::TextBuilder> textBuilder;
        std::shared_ptr<NQVideoEngine::Core::TextSourceProvider> textProvider;
        NQVideoEngine::Core::RenderLayer* textLayer = nullptr;
        std::string sourceId;
        NQVideoEngine::Core::AVSource* source = nullptr;
    };

    explicit NQTextEffectInternal(NQTextTrackImpl& track);
    ~NQTextEffectInternal() override;
    NQTextEffectInternal(const NQTextEffectInternal&) = delete;
    NQTextEffectInternal& operator=(const NQTextEffectInternal&) = delete;

    // The other's bubble, then copies of its animations in order.
    void copyFrom(NQTextEffectsHolder& other) override;

    // Builds the bubble's template at once as the pending render; the next frame shows it. False, changing
    // nothing, when the resource is invalid, not a bubble, or its template cannot be built.
    bool setBubble(const NQJXResource& resource) override;
    // The next frame drops the bubble's render and shows the plain text again.
    void removeBubble() override;
    NQJXResource bubbleResource() override;
    bool hasBubble();
    std::shared_ptr<NQTextBubblePackage> bubblePackage();
    // The text layer of the render in use by the drawing thread; null without one.
    NQVideoEngine::Core::RenderLayer* bubbleTextLayer() override;

    NQJXTextAnimationEffect* addAnimation(const NQJXResource& resource, double duration, int index) override;
    NQJXTextAnimationEffect* addAnimationByCopy(NQJXTextAnimationEffect* effect, int index) override;
    NQJXTextAnimationEffect* addAnimationFromJson(const rapidjson::Value& object, int index);
    NQJXTextAnimationEffect* getAnimation(const std::string& id) override;
    std::vector<NQJXTextAnimationEffect*> getAnimations() override;
    size_t numAniamtions();
    // Unlinks at once; the animation is deleted by the edit's context-safe tasks at the next draw.
    bool removeAnimation(const std::string& id) override;

    // Drawing thread, each frame: takes a set or removed bubble into use, then hands the visible animations'
    // groups and the wipe to the shown provider.
    int prepareSource(const NQVideoEngine::Core::TimeUnit& trackTime, NQTextTrackSource& plainText) override;
    bool prepareForFrame(
        const NQVideoEngine::Core::TimeUnit& trackTime, NQVideoEngine::Core::TextSourceProvider& provider) override;
    std::shared_ptr<NQVideoEngine::Core::TextSourceProvider> shownBubbleProvider() override;
    std::string shownBubbleSourceId() override;
    bool bubbleRect(NQVideoEngine::Core::RectT<float>& rect) override;
    void unprepare() override;
    void updateTimeLine() override;
    void generateSourceTime(
        const NQVideoEngine::Core::TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes) override;
    // The shown and the pending bubble (NQTrackPictures.cpp).
    void addPictureSources(NQVideoEngine::Core::LostPictures& walk) override;

    // The uuids of the animations visible at the last frame, each followed by "|".
    std::string animationSignature();
    // Pending-or-current render while a bubble is set; null otherwise.
    TextRenderData* getCurrentBubbleData();

    void toJson(Writer& writer, NQEditManagerInternal* session) override;
    void loadFromJson(const rapidjson::Value& value, NQEditManagerInternal* session) override;

private:
    TextRenderData* createRender(const std::shared_ptr<NQTextBubblePackage>& package);
    void deleteRender(TextRenderData* render);
    NQJXTextAnimationEffect* insert(std::unique_ptr<NQTextAnimationEffectImpl> animation, int index);

    NQTextTrackImpl& mTrack;
    std::shared_ptr<NQTextBubblePackage> mBubble;
    std::atomic<bool> mChanged{true};
    TextRenderData* mCurrentRender = nullptr;
    TextRenderData* mPendingRender = nullptr;
    std::mutex mAnimationLock;
    std::mutex mRenderLock;
    std::vector<NQTextAnimationEffectImpl*> mAnimations;
    std::string mSignature;
    // Set by prepareSource when the shown source switched, taken by prepareForFrame.
    bool mSwitched = false;
};

} // namespace NQEdit
