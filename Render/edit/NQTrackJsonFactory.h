#pragma once

#include <functional>
#include <string>

#include <rapidjson/document.h>

#include "core/JsonText.h"
#include "edit/include/NQJXErrorCode.h"

namespace NQEdit {

class NQCompositeImpl;
class NQJXTrack;

// Track kinds by their JSON "type": each kind registers how a track of it is read from its object (and, when it
// is not a visual track, how it is written), so that a composite reads and writes tracks it knows nothing of.
class NQTrackJsonFactory {
public:
    using Writer = NQVideoEngine::Core::JsonTextWriter;
    // A new, unregistered track of the composite read from the object; null when none could be made.
    using Reader = std::function<NQJXTrack*(NQCompositeImpl* composite, const rapidjson::Value& object)>;
    // Writes the track's complete object as the writer's next value; false when nothing was written.
    using TrackWriter = std::function<bool(NQJXTrack* track, Writer& writer)>;

    // Replaces the kind's entry (an empty reader removes it) and returns the previous one.
    static Reader setReader(int type, Reader reader);
    static TrackWriter setWriter(int type, TrackWriter writer);

    // Reads "/type" and builds the track with its kind's reader. A valid track with an id not yet in the
    // composite is registered and returned (0 in error); otherwise -1 is reported, a track that was built is
    // deleted through the session's task list, and null is returned.
    static NQJXTrack* createTrack(NQCompositeImpl* composite, const rapidjson::Value& object, NQJX_ERROR_CODE* error);
    // The same from a text: -150 when it does not parse as JSON or its root is not an object, or when a member
    // of the track is of another kind than it is read as (the track is not made; a document's reader keeps
    // such a track and counts the member).
    static NQJXTrack* createTrack(NQCompositeImpl* composite, const std::string& json, NQJX_ERROR_CODE* error);
    // The track's object as the writer's next value: the kind's writer when one is registered, else the visual
    // track's own. False (nothing written) for a track that has neither.
    static bool writeTrack(NQJXTrack* track, Writer& writer);

private:
    // whole: a track one of whose members is refused is not made.
    static NQJXTrack* createTrack(
        NQCompositeImpl* composite, const rapidjson::Value& object, NQJX_ERROR_CODE* error, bool whole);
};

// Registers a kind's reader (and writer) for the life of the program: a static object of the kind's file.
struct NQTrackJsonRegistration {
    NQTrackJsonRegistration(int type, NQTrackJsonFactory::Reader reader, NQTrackJsonFactory::TrackWriter writer = {});
};

} // namespace NQEdit
