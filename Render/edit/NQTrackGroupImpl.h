#pragma once

#include <list>
#include <mutex>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/JsonText.h"
#include "edit/NQEditGeneration.h"
#include "edit/include/NQJXTrackGroup.h"

namespace NQEdit {

class NQCompositeImpl;

// A lane of a composite: lists tracks of that composite (owned by its track table) in lane order.
class NQTrackGroupImpl : public NQJXTrackGroup {
public:
    using Writer = NQVideoEngine::Core::JsonTextWriter;

    explicit NQTrackGroupImpl(NQCompositeImpl* composite);
    // Takes every member out of the group; the tracks survive.
    ~NQTrackGroupImpl() override;

    bool addTrack(const std::string& trackId, double time) override;
    bool addTrack(NQJXTrack* track, double time) override;
    bool removeTrack(const std::string& trackId) override;
    void clearTracks() override;
    bool moveTrackTo(const std::string& trackId, int index) override;
    NQJXTrack* findNextTrack(const std::string& trackId) override;
    NQJXTrack* findPreviousTrack(const std::string& trackId) override;
    NQJXTrack* track(const std::string& trackId) override;
    NQJXTrack* splitTrack(const std::string& trackId, double time) override;
    std::vector<NQJXTrack*> tracks() override;
    double duration(bool withoutAudio) override;
    const std::string& uuid() override { return mUuid; }
    bool enabled() override { return mEnabled; }
    void setEnable(bool enable) override
    {
        NQEditChanged();
        mEnabled = enable;
    }
    bool audioEnabled() override { return mAudioEnabled; }
    void setAudioEnable(bool enable) override
    {
        NQEditChanged();
        mAudioEnabled = enable;
    }
    void arrangeTracks(bool withTransitions) override;
    void sortTracks() override;
    NQJXComposite* composite() const override;

    NQCompositeImpl* compositeImpl() const { return mComposite; }

    // {"id","enable","au_enable","tracks"[,"extra_data"]} as the writer's next value.
    void toJson(Writer& writer);
    // Tracks are attached by id at their own display time; unknown ids and members of another type are skipped.
    void loadFromJson(const rapidjson::Value& value);

private:
    void sortLocked();

    NQCompositeImpl* mComposite;
    std::string mUuid;
    bool mEnabled = true;
    bool mAudioEnabled = true;
    std::list<NQJXTrack*> mTracks;
    std::mutex mLock;
};

} // namespace NQEdit
