#pragma once

#include <cfloat>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <rapidjson/document.h>

#include "core/JsonText.h"
#include "edit/include/NQJXComposite.h"
#include "edit/include/NQJXErrorCode.h"

namespace NQVideoEngine {
namespace Core {
class AVSource;
class GLTexture;
class RenderAVLayer;
class RenderComp;
class RenderLayer;
class TimeUnit;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQAudioManagerImpl;
class NQAudioTrackImpl;
class NQSmartTrackImpl;

class NQEditManagerInternal;
class NQJXAudioTrack;
class NQRenderTrackImpl;

// The editable timeline behind NQJXComposite: draws through its own engine composition (the session's render
// root for the session itself, a CompositeComp for every other composite).
class NQCompositeImpl : public NQJXComposite {
public:
    // Where this composite's audio sits in its parent's timeline (seconds of the parent).
    struct NQAudioExtraData {
        double offset = 0.0;
        double begin = 0.0;
        double end = DBL_MAX;
        float speed = 1.0f;
        bool enabled = true;
    };

    NQCompositeImpl(NQEditManagerInternal* session, int width, int height, double fps, long long frames);
    // Size and rate of the session, following it.
    NQCompositeImpl(NQEditManagerInternal* session, long long frames);
    // No render comp until setCurrentComp.
    explicit NQCompositeImpl(NQEditManagerInternal* session);
    // A sub-composite read from its JSON object (loadFromJson); without a render comp when the object cannot
    // give it one.
    NQCompositeImpl(NQEditManagerInternal* session, const rapidjson::Value& object);
    // An independent copy of source: fields, follow flag, a new render comp of its size and length, copies of
    // its tracks and its groups rebuilt in order with the copies.
    NQCompositeImpl(NQEditManagerInternal* session, NQCompositeImpl* source);
    ~NQCompositeImpl() override;

    NQJXEditManager* editManager() override;
    int width() override;
    int height() override;
    int fps() override;
    long long frames() override;
    double duration() override;
    double contentMaxTime(bool flag) override;
    const std::string& uuid() override;
    void setDurationInFrame(long long frames) override;
    void setDuration(double seconds) override;
    void setCurrentTime(double seconds) override;
    bool setCurrentFrame(long long frame) override;
    bool isComeToEnd() override;
    void stepForward() override;
    long long currentFrame() override;
    void draw() override;
    void draw(bool force) override;
    unsigned int outputTexture() override;

    // Groups (under the group lock) and the track table (under the track lock).
    NQJXTrackGroup* addGroupAtIndex(int index) override;
    // The group of the id: the first made of those that carry it (found by id, not by a search).
    NQJXTrackGroup* group(const std::string& uuid) override;
    // Files a group of this composite under its new id, taking it from under previous.
    void groupRenamed(NQJXTrackGroup* group, const std::string& previous);
    NQJXTrackGroup* groupAtIndex(int index) override;
    void moveGroupTo(const std::string& uuid, int index) override;
    void deleteGroup(const std::string& uuid) override;
    const std::vector<NQJXTrackGroup*>& groups() override { return mGroups; }
    NQJXTrack* track(const std::string& id) override;
    const std::map<std::string, NQJXTrack*>& tracks() override { return mTracks; }
    NQJXTrack* hitTest(float x, float y) override;
    NQJXTrack* hitTest(float x, float y, NQJXTrackType type) override;
    std::vector<NQJXTrack*> hitTestEx(float x, float y) override;
    std::vector<NQJXTrack*> hitTestEx(float x, float y, NQJXTrackType type) override;

    // Track creation, copy and deletion.
    NQJXMediaTrack* createMediaTrack(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error) override;
    NQJXMediaTrack* createMediaTrack(const NQJXResource& resource, NQJX_ERROR_CODE* error) override;
    NQJXMediaTrack* createMediaTrack(const NQJXResource& resource, double duration) override;
    NQJXMediaTrack* createMediaTrack(const NQJXResource& resource) override;
    void deleteTrack(const std::string& id) override;
    NQJXTrack* cloneTrack(const std::string& id) override;
    // Puts a new track into the table under its id; the composite owns it from then on.
    void registerTrack(NQJXTrack* track);

    // What a media track holds while it is shown, as measured (bench/editmemory.cpp: 10.9 MiB for a 640 x 360
    // video, 47 MiB at 1080p, 176 MiB at 3840 x 2160): a playing video its decoder's own working memory and 22
    // bytes a pixel of its size (5.5 RGBA pictures: the decoding threads' and reference frames, the converted
    // frame, the uploaded texture, the track's own picture); a still picture 16 (its decoded image, texture,
    // mipmap chain and picture).
    static constexpr int64_t kDecoderBytes = int64_t(6) << 20;
    static constexpr int64_t kVideoBytesPerPixel = 22;
    static constexpr int64_t kStillBytesPerPixel = 16;
    // The bytes a media track of resource holds while shown (RGBA pictures of its media's size); 0 for a resource
    // without a size.
    static int64_t PictureBytes(const NQJXResource& resource);
    // The bytes of pictures the track holds while shown; 0 for tracks whose pictures are bounded elsewhere (text,
    // stickers, templates, adjustments).
    static int64_t ShownPictureBytes(NQJXTrack* track);
    // The edit's texture budget in bytes: its render settings', as templates have it.
    int64_t textureBudget();
    // Where a visual track is shown, as the budget counts it: from start to end holding bytes of its own
    // pictures, with a transition into the track after it of transition seconds (0 for none), and for a track
    // showing a composite, that composite from its time shownStart at rate (0 when the composite's time is no
    // line of the track's, as with a speed curve, a loop, reverse play or a freeze: it then counts at its most).
    struct ShownPlace {
        double start = 0.0;
        double end = 0.0;
        int64_t bytes = 0;
        double transition = 0.0;
        NQCompositeImpl* shows = nullptr;
        double shownStart = 0.0;
        double rate = 1.0;
    };
    // Whether track may join the composite as it is: the most bytes of pictures that a frame holds at any time
    // the track is drawn stay within the texture budget. A frame holds every visual track drawn at its time, the
    // composites they show at the times they show them, and, in the abut transition mode, both tracks of a
    // transition pair while the transition draws them; a frame of every composite that shows this one is held
    // to it too. False, with the reason, otherwise.
    bool fitsTextureBudget(NQJXTrack* track, std::string& reason);
    // The same for track shown at place (its span, pictures or transition about to change); the other tracks are
    // counted where they are.
    bool spanFitsTextureBudget(NQJXTrack* track, const ShownPlace& place, std::string& reason);
    // Deletes a track that was built but is not kept, on the drawing thread when there is an edit (or with the
    // composite, when it goes first).
    void discardTrack(NQJXTrack* track);
    // Registers a track made here and owned by nothing else; one that cannot be registered (out of memory) is
    // discarded before the failure goes on.
    void keepTrack(NQJXTrack* track);
    // keepTrack for a track of the audio manager, which leaves its list too when it cannot be registered.
    void keepAudioTrack(NQAudioManagerImpl* audio, NQAudioTrackImpl* track);
    void discardOnDrawingThread(NQJXTrack* track);
    // The bodies of the public calls of the same names, which return null when an allocation fails.
    NQJXTrack* cloneTrackOf(NQJXTrack* track, bool withinBudget);
    NQJXMediaTrack* makeMediaTrack(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error);
    NQJXStickerTrack* makeStickerTrack(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error);
    NQJXTemplateTrack* makeTemplateTrack(
        const NQJXResource& resource, double duration, bool timeExtend, NQJX_ERROR_CODE* error);
    // A registered copy in no group of a track of any composite (an audio track through the session's audio
    // manager); null when it cannot be copied.
    NQJXTrack* cloneTrack(NQJXTrack* track) override;
    // The same; withinBudget false takes a copy the budget does not check (a split's part: the parts together
    // hold what the track held).
    NQJXTrack* cloneTrack(NQJXTrack* track, bool withinBudget);
    NQJXTrack* createTrackFromJson(const std::string& json, NQJX_ERROR_CODE* error) override;
    // The same from a parsed track object.
    NQJXTrack* createTrackFromJson(const rapidjson::Value& object, NQJX_ERROR_CODE* error);

    // The composite object {"name","follow","width","height","dur_f","fps"[,"extra_data"],"tracks","groups"}
    // as the writer's next value; takes no lock.
    using JsonWriter = NQVideoEngine::Core::JsonTextWriter;
    virtual void toJson(JsonWriter& writer);
    // Reads a composite object: the session keeps its name, size and rate and takes the length; a
    // sub-composite gets a new render comp. Tracks are made through their kinds' readers, then the groups.
    virtual void loadFromJson(const rapidjson::Value& object);

    virtual bool resetSize(int width, int height, bool force);

    NQEditManagerInternal* internalEditManager() const { return mSession; }
    NQVideoEngine::Core::RenderComp* renderComp() const { return mComp; }
    bool isEditManager();
    bool needRescale();
    bool followsSession() const { return mFollow; }

    // Clears a comp already set first.
    void setCurrentComp(NQVideoEngine::Core::RenderComp* comp);
    // Deletes groups and tracks, the temporary layers and (for a sub-composite) the render comp.
    void clear();
    void unprepare();

    // Under the group lock: the first visual track of the groups whose layer id is id; null when none (no
    // group holds tracks yet).
    NQVideoEngine::Core::RenderLayer* trackLayer(const std::string& id);

    // A copy taken under its lock: the audio thread reads it while the edit changes it.
    NQAudioExtraData audioExtraData() const;
    void setAudioExtraData(const NQAudioExtraData& data);

    // Registered in no group: -500 when the session has no audio manager, otherwise the manager's codes.
    NQJXAudioTrack* createAudioTrack(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error) override;
    using NQJXComposite::createAudioTrack;
    NQJXAdjustmentTrack* createAdjustmentTrack(double duration, NQJX_ERROR_CODE* error) override;
    NQJXAdjustmentTrack* createAdjustmentTrack(
        unsigned width, unsigned height, double duration, NQJX_ERROR_CODE* error) override;
    using NQJXComposite::createAdjustmentTrack;
    // Registered in no group: -202 for a resource of another kind, -201 for an invalid one.
    NQJXStickerTrack* createStickerTrack(
        const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error) override;
    using NQJXComposite::createStickerTrack;
    NQJXTemplateTrack* createTemplateTrack(
        const NQJXResource& resource, double duration, bool timeExtend, NQJX_ERROR_CODE* error) override;
    NQJXTextTrack* createTextTrack(double duration, NQJX_ERROR_CODE* error) override;
    using NQJXComposite::createTextTrack;
    NQJXSmartTrack* createSmartTrack(NQJXSmartTrackType type, const std::string& attributes, unsigned width,
        unsigned height, double duration, NQJX_ERROR_CODE* error) override;
    NQJXSmartTrack* createSmartTrack(
        NQJXSmartTrackType type, const std::string& attributes, double duration, NQJX_ERROR_CODE* error) override;
    using NQJXComposite::createSmartTrack;
    // Marks every audio track changed so the audio engine rebuilds it with the current placement.
    void markAudioTracksChanged();
    // Under the group lock: the group exists, is enabled and has its audio on. Lets the audio thread ask without
    // holding a group pointer that deleteGroup may free meanwhile.
    bool groupAudible(const std::string& uuid);
    // Media tracks: their own sound is marked changed; a nested composite gets its placement again, derived
    // from this composite's when derive is true, else through the track's timeline.
    void markMediaAudioChanged(bool derive);

    // The full-frame texture layers of the frame passes: slot 0 the bottom, slot 1 the top; made on first use.
    NQVideoEngine::Core::RenderAVLayer* getTempLayer(int index);
    NQVideoEngine::Core::AVSource* getTempLayerSource(int index);
    void removeTempLayer();

    // One pass: bottom texture, then the layers, then the top texture; the comp's output texture.
    std::shared_ptr<NQVideoEngine::Core::GLTexture> drawOnceForTemp(
        const std::vector<NQVideoEngine::Core::RenderAVLayer*>& layers,
        const std::shared_ptr<NQVideoEngine::Core::GLTexture>& top,
        const std::shared_ptr<NQVideoEngine::Core::GLTexture>& bottom, bool finalAllowed, bool isFinal);

    // One drawn track of a frame; partner is the other track of a transition pair, isFirst tells whether track
    // is the outgoing one.
    struct NQJXRenderTrackData {
        NQRenderTrackImpl* track = nullptr;
        NQRenderTrackImpl* partner = nullptr;
        bool isFirst = true;
    };
    // The track drawn alone into a full-frame picture of the composite at time.
    std::shared_ptr<NQVideoEngine::Core::GLTexture> drawToFullScreen(
        NQVideoEngine::Core::RenderComp* comp, NQRenderTrackImpl* track, const NQVideoEngine::Core::TimeUnit& time);
    // The source times the frame at time needs, by source key.
    void generateSourceTime(
        const NQVideoEngine::Core::TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes);

protected:
    // Counts a change for a sub-composite, whose time and drawing change what its clips show; the session's own
    // time is the frame it draws.
    void noteSubCompositeChange();

    NQAudioExtraData mAudioExtraData;
    mutable std::mutex mAudioExtraLock;
    NQEditManagerInternal* mSession;
    NQVideoEngine::Core::RenderComp* mComp = nullptr;
    bool mFollow = false;
    std::mutex mGroupLock;
    std::mutex mTrackLock;
    // Tracks discarded and not deleted yet; the deletions queued on the session reach them through a weak pointer.
    struct DiscardedTracks {
        std::mutex lock;
        std::set<NQJXTrack*> tracks;
    };
    std::shared_ptr<DiscardedTracks> mDiscarded = std::make_shared<DiscardedTracks>();
    // Under mGroupLock: the group of the id, and a group taken out of the index under uuid.
    NQJXTrackGroup* indexedGroup(const std::string& uuid) const;
    void unindexGroup(NQJXTrackGroup* group, const std::string& uuid);

    std::vector<NQJXTrackGroup*> mGroups;
    // The groups by id, each list in the order the groups were made: the first is the group of the id.
    std::unordered_map<std::string, std::vector<NQJXTrackGroup*>> mGroupsById;
    std::map<std::string, NQJXTrack*> mTracks;
    NQVideoEngine::Core::RenderAVLayer* mTempLayers[2] = {nullptr, nullptr};
    NQVideoEngine::Core::AVSource* mTempSources[2] = {nullptr, nullptr};
    std::string mTempSourceKeys[2];

private:
    void init(int width, int height, double fps, long long frames);
    // Groups from the top, tracks of each from the last: the enabled visual tracks hit at (x, y), of one type
    // when type is 0 or more; stops at the first when first is set.
    std::vector<NQJXTrack*> hitWalk(float x, float y, int type, bool first);
    // A registered copy of an audio track through the session's audio manager; null without one.
    NQJXTrack* cloneAudioTrack(NQJXTrack* track);
    // Registers a valid smart track; an invalid one is deleted through the task list (-1).
    NQJXSmartTrack* keepSmartTrack(NQSmartTrackImpl* track, NQJX_ERROR_CODE* error);
    // The visual track with its transition pair for index j of a group's list at now (mode 1 pair rules);
    // advances j past an outgoing partner.
    NQJXRenderTrackData pairAt(const std::vector<NQJXTrack*>& list, size_t& j, double now, double frameTime);
    // The picture of a track with a video animation at now; empty without one or for an adjustment track.
    std::shared_ptr<NQVideoEngine::Core::GLTexture> animationPicture(NQRenderTrackImpl* track, double now, bool limit);

    // The budget's count. A track to be counted at a place of its own (track null for none).
    struct BudgetChange {
        NQJXTrack* track = nullptr;
        NQCompositeImpl* composite = nullptr;
        ShownPlace place;
    };
    // Bytes held by holder (a track, or a composite counted at its most) from `from` to `to` (from == to: at that
    // time only).
    struct HeldSpan {
        double from;
        double to;
        int64_t bytes;
        const void* holder;
    };
    // One count's walk through the composites shown: those being counted, how many it has walked into, and
    // whether that passed the most it may.
    struct BudgetWalk {
        std::vector<const NQCompositeImpl*> stack;
        long visits = 0;
        bool tooMany = false;
    };
    // A visual track at its place, drawn from `from` to `to`.
    struct DrawnTrack {
        NQJXTrack* track;
        ShownPlace place;
        double from;
        double to;
    };
    // Under the track lock: the visual tracks at their places, change's at its own (added when it is not
    // registered yet), each drawn over its span, and in the abut mode over the part of a transition pair's
    // transition that lies outside it. A pair is any track with a transition and a track that starts within a
    // frame of its end (the group's order is not asked, which can only count more).
    std::vector<DrawnTrack> drawnTracks(const BudgetChange& change);
    // Appends what the drawn tracks hold from `from` to `to`, each composite a track shows counted at the times
    // it shows it; the walk's stack holds the composites being counted, so that one shown inside itself ends the
    // count.
    static void appendHeld(const std::vector<DrawnTrack>& drawn, double from, double to, const BudgetChange& change,
        std::vector<HeldSpan>& out, BudgetWalk& walk);
    // The most bytes held at once by spans, each holder counted once at a time (spans is reordered).
    static int64_t mostHeld(std::vector<HeldSpan>& spans);
    // Whether every frame of the composites that show this one, at the times they show its from..to, stays
    // within the budget with change; up through the composites that show those (depth of them). False also when
    // the walk passes the most it may.
    bool framesShowingFit(
        const BudgetChange& change, double from, double to, int depth, BudgetWalk& walk, std::string& reason);
    // The reason a frame of `frame` from..to holding bytes refuses change's track.
    std::string refusal(const BudgetChange& change, double start, double end, int64_t bytes,
        const NQCompositeImpl* frame, double from, double to);
};

} // namespace NQEdit
