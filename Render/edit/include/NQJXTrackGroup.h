#pragma once

#include <string>
#include <vector>

#include "NQJXNoneCopyable.h"

namespace NQEdit {

class NQJXComposite;
class NQJXTrack;

// One lane of a composite's timeline: an ordered list of tracks of that composite (not owned). A track is in
// at most one group; only tracks of enabled groups are drawn.
class NQJXTrackGroup : public NQJXNoneCopyable {
public:
    ~NQJXTrackGroup() override = default;

    // Appends the composite's track (leaving its previous group) and moves it to time; a member only moves.
    // False for an unknown id or a track of another composite.
    virtual bool addTrack(const std::string& trackId, double time) = 0;
    virtual bool addTrack(NQJXTrack* track, double time) = 0;
    virtual bool removeTrack(const std::string& trackId) = 0;
    virtual void clearTracks() = 0;
    // An index below 0 or past the end appends.
    virtual bool moveTrackTo(const std::string& trackId, int index) = 0;
    virtual NQJXTrack* findNextTrack(const std::string& trackId) = 0;
    virtual NQJXTrack* findPreviousTrack(const std::string& trackId) = 0;
    virtual NQJXTrack* track(const std::string& trackId) = 0;
    // Cuts a member time seconds after its display time: the new copy (the part before the cut, without
    // transition) is placed just before it. Null for a non-member or a cut outside the track.
    virtual NQJXTrack* splitTrack(const std::string& trackId, double time) = 0;
    virtual std::vector<NQJXTrack*> tracks() = 0;
    // The latest end time of the members (audio members left out when withoutAudio); 0 when empty.
    virtual double duration(bool withoutAudio) = 0;
    virtual const std::string& uuid() = 0;
    virtual bool enabled() = 0;
    virtual void setEnable(bool enable) = 0;
    virtual bool audioEnabled() = 0;
    virtual void setAudioEnable(bool enable) = 0;
    // Sorts by display time and lays the visual members back to back from 0; with transitions (and the
    // overlapping arrangement of the edit's options) each next track starts earlier by the transition.
    virtual void arrangeTracks(bool withTransitions) = 0;
    virtual void sortTracks() = 0;
    virtual NQJXComposite* composite() const = 0;
};

} // namespace NQEdit
