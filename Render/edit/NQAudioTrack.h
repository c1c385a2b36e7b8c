#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <rapidjson/document.h>

#include "audio/AudioTrackInfo.h"
#include "core/JsonText.h"
#include "edit/NQTrackGroupMember.h"
#include "edit/include/NQJXAudioTrack.h"
#include "edit/include/NQJXResource.h"

namespace NQEdit {

class NQCompositeImpl;
class NQPackage;

// An audio track of a composite, mirrored into the session's audio engine by NQAudioManagerImpl.
// Edit-time quantities are those of the engine description: start time (where source time 0 would play), in
// point (display time) and out point. `start` is kept as in point - offset (offset and duration are source
// seconds), the form written to and read from JSON, so a saved track reloads at the same in point at any speed.
// Setters take the track's own lock and mark it changed; the manager picks changes up before its next block.
class NQAudioTrackImpl : public virtual NQJXAudioTrack, public NQTrackGroupMember {
public:
    using Writer = NQVideoEngine::Core::JsonTextWriter;

    // A track of the sound of an audio file, a video or a video sequence; duration 0 means the whole source.
    // A resource that cannot be used leaves the track invalid (logged).
    NQAudioTrackImpl(NQCompositeImpl* composite, const NQJXResource& resource, double duration);
    // A copy: new id, silent until it joins a group, in no group.
    NQAudioTrackImpl(NQCompositeImpl* composite, NQAudioTrackImpl* other);
    // Read from an audio track object of the editing document; silent until it joins a group.
    NQAudioTrackImpl(NQCompositeImpl* composite, const rapidjson::Value& json);
    // Leaves the session's mix when still listed there (a reader that failed part way deletes it so).
    ~NQAudioTrackImpl() override;

    bool isValid() override;
    bool enabled() const override;
    void setEnable(bool enable) override;
    bool loop() const override;
    void setLoop(bool loop) override;
    void moveToTime(double time) override;
    void setStartTime(double time) override;
    void setOffsetTime(double offset) override;
    void setDuration(double duration) override;
    double trackStartTime() override;
    double trackDisplayTime() override;
    double trackOffsetTime() override;
    double trackDuration() override;
    double trackSourceDuration() override;
    bool visibleAtTime(double time) override;
    NQJXTrackType trackType() const override { return NQJXTrackTypeAudio; }
    const std::string& trackId() const override { return mId; }
    const std::string& groupId() const override { return mGroupId; }
    NQJXComposite* composite() const override;
    std::string toJsonString() override;
    void setFadeInDuration(double seconds) override;
    void setFadeOutDuration(double seconds) override;
    // A gain factor from 0 (silent) to kMaxVolume (+60 dB, past which a mix only clips); others are refused
    // (logged), by the setter and by the document reader alike.
    static constexpr double kMaxVolume = 1000.0;
    void setVolume(float volume) override;
    // Speed and pitch factors from a hundredth to a hundredfold, as a clip's speeds; others are refused (logged), by
    // the setters and by the document reader alike.
    static constexpr double kMinRate = 0.01;
    static constexpr double kMaxRate = 100.0;
    void setPitch(float pitch) override;
    void setSpeed(float speed) override;
    void setDenoiseEnabled(bool enable) override;
    double fadeInDuration() override;
    double fadeOutDuration() override;
    float volume() override;
    float pitch() override;
    float speed() override;
    bool denoiseEnabled() override;
    bool setResource(const NQJXResource& resource) override;
    NQJXResource resource() override;
    void setInternalEnable(bool enable) override;
    NQJXAudioTrack* clone() override;

    void addToGroup(const std::string& groupId) override;
    void removeFromGroup() override;

    NQCompositeImpl* compositeImpl() const { return mComposite; }
    // The group id copied under the track's lock, for other threads (groupId() hands out the field itself).
    std::string currentGroupId() const;
    // A copy of the engine description.
    NQVideoEngine::Audio::AudioTrackInfo audioTrackInfo() const;
    // The id the engine gave the track.
    void setTrackId(const std::string& id);
    // Speed for tracks that drive the description themselves; with rederive the start and out point follow as
    // in setSpeed.
    void setSpeedInternal(float speed, bool rederive);
    // The engine copy must be rebuilt.
    void setDirty();
    // When the track changed since the last call or audible differs from lastAudible: true with a copy of the
    // description in info, and the change mark cleared.
    bool takeChange(bool audible, bool lastAudible, NQVideoEngine::Audio::AudioTrackInfo& info);

    // "pack" is the link id of the track's resource in the session's table.
    void toJson(Writer& writer);

private:
    // What a resource gives a track: its package and the engine description of its sound.
    struct Source {
        std::shared_ptr<NQPackage> package;
        std::string path;
        double duration = 0.0;
        NQVideoEngine::Audio::AudioSequenceData sequence;
    };
    // False (logged, with word naming the package in the messages) when the resource gives no sound source.
    bool openSource(const NQJXResource& resource, const char* word, Source& source) const;
    void loadFromJson(const rapidjson::Value& json);
    void setSpeedLocked(float speed, bool rederive);

    NQCompositeImpl* mComposite;
    std::string mId;
    double mStart = 0.0;
    double mOffset = 0.0;
    double mDuration = 0.0;
    bool mUserEnabled = true;
    bool mGroupEnabled = false;
    bool mDirty = true;
    std::string mGroupId;
    NQVideoEngine::Audio::AudioTrackInfo mInfo;
    std::shared_ptr<NQPackage> mPackage;
    mutable std::mutex mLock;
};

} // namespace NQEdit
