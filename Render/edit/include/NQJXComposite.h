#pragma once

#include <map>
#include <string>
#include <vector>

#include "NQJXErrorCode.h"
#include "NQJXNoneCopyable.h"
#include "NQJXResource.h"
#include "NQJXTypes.h"

namespace NQEdit {

class NQJXAdjustmentTrack;
class NQJXAudioTrack;
class NQJXEditManager;
class NQJXMediaTrack;
class NQJXStickerTrack;
class NQJXTemplateTrack;
class NQJXTextTrack;
class NQJXSmartTrack;
class NQJXTrack;
class NQJXTrackGroup;

// An editable timeline of a fixed size, frame rate and length. Times are seconds of the composite.
class NQJXComposite : public NQJXNoneCopyable {
public:
    ~NQJXComposite() override = default;

    virtual NQJXEditManager* editManager() = 0;
    virtual int width() = 0;
    virtual int height() = 0;
    virtual int fps() = 0;
    virtual long long frames() = 0;
    virtual double duration() = 0;
    virtual double contentMaxTime(bool flag) = 0;
    virtual const std::string& uuid() = 0;
    // Groups: index 0 is the bottom of the stack. An index outside the list appends.
    virtual NQJXTrackGroup* addGroupAtIndex(int index) = 0;
    virtual NQJXTrackGroup* group(const std::string& uuid) = 0;
    virtual NQJXTrackGroup* groupAtIndex(int index) = 0;
    // Index 0 or below: the bottom; past the end: the top.
    virtual void moveGroupTo(const std::string& uuid, int index) = 0;
    // Its tracks stay in the composite, ungrouped.
    virtual void deleteGroup(const std::string& uuid) = 0;
    // The list itself, unlocked: do not iterate it while another thread edits the groups.
    virtual const std::vector<NQJXTrackGroup*>& groups() = 0;
    virtual void setDurationInFrame(long long frames) = 0;
    virtual void setDuration(double seconds) = 0;
    virtual void setCurrentTime(double seconds) = 0;
    virtual bool setCurrentFrame(long long frame) = 0;
    virtual bool isComeToEnd() = 0;
    virtual void stepForward() = 0;
    virtual long long currentFrame() = 0;
    virtual void draw() = 0;
    virtual void draw(bool force) = 0;
    virtual unsigned int outputTexture() = 0;
    // A new track of a media (4), texture (1) or composite (2) resource, registered but in no group: -201 for an
    // invalid resource, -202 for another kind or media that cannot be shown. A duration of 0 means the media's
    // own (3 s for a still image).
    virtual NQJXMediaTrack* createMediaTrack(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error) = 0;
    virtual NQJXMediaTrack* createMediaTrack(const NQJXResource& resource, NQJX_ERROR_CODE* error)
    {
        return createMediaTrack(resource, 0.0, error);
    }
    virtual NQJXMediaTrack* createMediaTrack(const NQJXResource& resource, double duration)
    {
        return createMediaTrack(resource, duration, nullptr);
    }
    virtual NQJXMediaTrack* createMediaTrack(const NQJXResource& resource)
    {
        return createMediaTrack(resource, 0.0, nullptr);
    }
    // A new track of a sticker resource (type 5), registered but in no group: -202 for another kind, -201 for an
    // invalid resource or a package whose template cannot be built. A duration of 0 means the template's own.
    virtual NQJXStickerTrack* createStickerTrack(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error)
        = 0;
    virtual NQJXStickerTrack* createStickerTrack(const NQJXResource& resource, NQJX_ERROR_CODE* error)
    {
        return createStickerTrack(resource, 0.0, error);
    }
    virtual NQJXStickerTrack* createStickerTrack(const NQJXResource& resource, double duration)
    {
        return createStickerTrack(resource, duration, nullptr);
    }
    virtual NQJXStickerTrack* createStickerTrack(const NQJXResource& resource)
    {
        return createStickerTrack(resource, 0.0, nullptr);
    }
    // A new, empty text track of the duration, registered but in no group; 0 in error.
    virtual NQJXTextTrack* createTextTrack(double duration, NQJX_ERROR_CODE* error) = 0;
    virtual NQJXTextTrack* createTextTrack(double duration) { return createTextTrack(duration, nullptr); }
    // An audio track of an audio resource, a video or a video sequence (duration 0: the whole source), in no
    // group; null with -500 when the edit has no audio, -201 for an invalid resource, -202 for a resource
    // without sound, -1 when its sound cannot be played.
    virtual NQJXAudioTrack* createAudioTrack(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error) = 0;
    virtual NQJXAudioTrack* createAudioTrack(const NQJXResource& resource, NQJX_ERROR_CODE* error)
    {
        return createAudioTrack(resource, 0.0, error);
    }
    virtual NQJXAudioTrack* createAudioTrack(const NQJXResource& resource, double duration)
    {
        return createAudioTrack(resource, duration, nullptr);
    }
    virtual NQJXAudioTrack* createAudioTrack(const NQJXResource& resource)
    {
        return createAudioTrack(resource, 0.0, nullptr);
    }
    // An adjustment track, registered but in no group: of the composite's size, following it when the composite
    // is resized, or of a fixed size. error, when given, receives 0.
    virtual NQJXAdjustmentTrack* createAdjustmentTrack(double duration, NQJX_ERROR_CODE* error) = 0;
    virtual NQJXAdjustmentTrack* createAdjustmentTrack(
        unsigned width, unsigned height, double duration, NQJX_ERROR_CODE* error)
        = 0;
    virtual NQJXAdjustmentTrack* createAdjustmentTrack(double duration)
    {
        return createAdjustmentTrack(duration, nullptr);
    }
    virtual NQJXAdjustmentTrack* createAdjustmentTrack(unsigned width, unsigned height, double duration)
    {
        return createAdjustmentTrack(width, height, duration, nullptr);
    }
    // A track playing a template package (15) of the normal or sticker kind, registered but in no group: -201 for
    // an invalid resource or a template that cannot be loaded, -202 for another kind, -1 for another template
    // kind. A duration of 0 means the template's own; with timeExtend the template is stretched along its
    // extension markers to the track.
    virtual NQJXTemplateTrack* createTemplateTrack(
        const NQJXResource& resource, double duration, bool timeExtend, NQJX_ERROR_CODE* error)
        = 0;
    // A track showing a composition generated from the attribute text (a JSON object), registered but in no
    // group: -1 when the track is not valid (no subtitles, not JSON, an unknown type). A duration of 0 takes the
    // generated content's; without a size the composition follows the composite's.
    virtual NQJXSmartTrack* createSmartTrack(NQJXSmartTrackType type, const std::string& attributes, unsigned width,
        unsigned height, double duration, NQJX_ERROR_CODE* error)
        = 0;
    virtual NQJXSmartTrack* createSmartTrack(
        NQJXSmartTrackType type, const std::string& attributes, double duration, NQJX_ERROR_CODE* error)
        = 0;
    virtual NQJXSmartTrack* createSmartTrack(
        NQJXSmartTrackType type, const std::string& attributes, unsigned width, unsigned height, NQJX_ERROR_CODE* error)
    {
        return createSmartTrack(type, attributes, width, height, 0.0, error);
    }
    virtual NQJXSmartTrack* createSmartTrack(NQJXSmartTrackType type, const std::string& attributes)
    {
        NQJX_ERROR_CODE error = NQJX_NO_ERROR;
        return createSmartTrack(type, attributes, 0.0, &error);
    }
    // A registered track, in no group, read from a track object of the editing document: -150 when the text is
    // not a JSON object, -1 when no valid track of a known "type" can be made from it or its id is in use.
    virtual NQJXTrack* createTrackFromJson(const std::string& json, NQJX_ERROR_CODE* error) = 0;
    // Gone from the table and its group at once; a visual track is destroyed at the start of the next draw.
    virtual void deleteTrack(const std::string& id) = 0;
    // A registered copy with a new id in no group; null for an unknown id.
    virtual NQJXTrack* cloneTrack(const std::string& id) = 0;
    // A registered copy in this composite of a track of any composite, in no group; null when it cannot be copied.
    virtual NQJXTrack* cloneTrack(NQJXTrack* source) = 0;
    virtual NQJXTrack* track(const std::string& id) = 0;
    // The table itself, unlocked: do not iterate it while another thread adds or deletes tracks.
    virtual const std::map<std::string, NQJXTrack*>& tracks() = 0;
    // The topmost enabled visual track of a group hit at (x, y) (composite pixels); null when none.
    virtual NQJXTrack* hitTest(float x, float y) = 0;
    virtual NQJXTrack* hitTest(float x, float y, NQJXTrackType type) = 0;
    // Every such track, topmost first.
    virtual std::vector<NQJXTrack*> hitTestEx(float x, float y) = 0;
    virtual std::vector<NQJXTrack*> hitTestEx(float x, float y, NQJXTrackType type) = 0;
};

} // namespace NQEdit
