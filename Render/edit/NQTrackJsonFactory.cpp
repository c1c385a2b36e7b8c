#include "edit/NQTrackJsonFactory.h"

#include <map>
#include <mutex>
#include <string>

#include "core/JsonParse.h"
#include "core/corelog.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQErrorReport.h"
#include "edit/NQVisualTrack.h"
#include "edit/include/NQJXTrack.h"
#include "properties/JsonMembers.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

struct Kinds {
    std::mutex lock;
    std::map<int, NQTrackJsonFactory::Reader> readers;
    std::map<int, NQTrackJsonFactory::TrackWriter> writers;
};

// Function-local, so that kinds registering from static objects of other files never meet it unbuilt.
Kinds& kinds()
{
    static Kinds instance;
    return instance;
}

template <class Map, class Entry> Entry replaceEntry(Map& map, int type, Entry entry)
{
    Entry previous;
    auto it = map.find(type);
    if (it != map.end()) {
        previous = std::move(it->second);
        map.erase(it);
    }
    if (entry) {
        map.emplace(type, std::move(entry));
    }
    return previous;
}

// The id the track's JSON gives it, as its kind reads it: an audio track its own "id", a visual track the last
// string "id" of its "base"; empty when it gives none (the track is then given a new one). A look ahead: the
// kind's reader refuses an id of another kind.
std::string declaredId(int type, const rapidjson::Value& object)
{
    std::string id;
    for (const JsonMembers::Member member : JsonMembers(object, "track json")) {
        if (type == NQJXTrackTypeAudio && member.named("id") && jsonIs(member.value(), JsonKind::String)) {
            return member.text();
        }
        if (type != NQJXTrackTypeAudio && member.named("base") && jsonIs(member.value(), JsonKind::Object)) {
            for (const JsonMembers::Member field : JsonMembers(member.value(), "track base")) {
                if (field.named("id") && jsonIs(field.value(), JsonKind::String)) {
                    id = field.text();
                }
            }
            return id;
        }
    }
    return id;
}

} // namespace

NQTrackJsonFactory::Reader NQTrackJsonFactory::setReader(int type, Reader reader)
{
    Kinds& k = kinds();
    std::lock_guard<std::mutex> lock(k.lock);
    return replaceEntry(k.readers, type, std::move(reader));
}

NQTrackJsonFactory::TrackWriter NQTrackJsonFactory::setWriter(int type, TrackWriter writer)
{
    Kinds& k = kinds();
    std::lock_guard<std::mutex> lock(k.lock);
    return replaceEntry(k.writers, type, std::move(writer));
}

NQJXTrack* NQTrackJsonFactory::createTrack(
    NQCompositeImpl* composite, const rapidjson::Value& object, NQJX_ERROR_CODE* error)
{
    return createTrack(composite, object, error, false);
}

NQJXTrack* NQTrackJsonFactory::createTrack(
    NQCompositeImpl* composite, const rapidjson::Value& object, NQJX_ERROR_CODE* error, bool whole)
{
    if (composite == nullptr) {
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    if (!object.IsObject()) {
        JXLogError("track json: the track is not a JSON object");
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    int type = 0;
    if (!JsonMembers(object, "track json").integer("type", type)) {
        JXLogError("track json: the track has no integer \"type\"");
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    Reader reader;
    {
        Kinds& k = kinds();
        std::lock_guard<std::mutex> lock(k.lock);
        auto it = k.readers.find(type);
        if (it != k.readers.end()) {
            reader = it->second;
        }
    }
    if (!reader) {
        JXLogError("track json: no track kind reads type %d", type);
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    // A second track under an id already in the table would push the first out of it (and out of every later
    // deletion): the newcomer is refused, before its media is opened.
    const std::string id = declaredId(type, object);
    if (!id.empty() && composite->track(id) != nullptr) {
        JXLogError("track json: the track id %s is already in use", id.c_str());
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    JsonRefusals refusals;
    NQJXTrack* track = reader(composite, object);
    if (track == nullptr) {
        JXLogError("track json: a track of type %d could not be made", type);
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    if (whole && refusals.count() > 0) {
        JXLogError("track json: the track %s of type %d is refused: %d of its members are of another kind than "
                   "they are read as",
            track->trackId().c_str(), type, refusals.count());
        // A kind that registered its track (audio) takes it out of the mix as well.
        if (composite->track(track->trackId()) == track) {
            composite->deleteTrack(track->trackId());
        } else {
            composite->discardTrack(track);
        }
        NQReportError(error, NQJX_INVALID_JSON);
        return nullptr;
    }
    if (!track->isValid()) {
        JXLogError("track json: the track %s of type %d is not valid", track->trackId().c_str(), type);
        composite->discardTrack(track);
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    // A kind may register its track itself (audio tracks join the audio manager that way).
    NQJXTrack* registered = composite->track(track->trackId());
    if (registered == track) {
        NQReportSuccess(error);
        return track;
    }
    // An id the JSON did not declare as the kind read it (an empty one) may still be taken.
    if (registered != nullptr) {
        JXLogError("track json: the track id %s is already in use", track->trackId().c_str());
        composite->discardTrack(track);
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    std::string reason;
    if (!composite->fitsTextureBudget(track, reason)) {
        JXLogError("track json: %s", reason.c_str());
        composite->discardTrack(track);
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    composite->registerTrack(track);
    NQReportSuccess(error);
    return track;
}

NQJXTrack* NQTrackJsonFactory::createTrack(NQCompositeImpl* composite, const std::string& json, NQJX_ERROR_CODE* error)
{
    rapidjson::Document document;
    if (!NQVideoEngine::Core::JsonParse::parse(document, json, "track json") || !document.IsObject()) {
        JXLogError("track json: the text is not a JSON object");
        NQReportError(error, NQJX_INVALID_JSON);
        return nullptr;
    }
    return createTrack(composite, document, error, true);
}

bool NQTrackJsonFactory::writeTrack(NQJXTrack* track, Writer& writer)
{
    if (track == nullptr) {
        return false;
    }
    TrackWriter kindWriter;
    {
        Kinds& k = kinds();
        std::lock_guard<std::mutex> lock(k.lock);
        auto it = k.writers.find(static_cast<int>(track->trackType()));
        if (it != k.writers.end()) {
            kindWriter = it->second;
        }
    }
    if (kindWriter) {
        return kindWriter(track, writer);
    }
    if (track->trackType() != NQJXTrackTypeAudio) {
        if (auto* visual = dynamic_cast<NQRenderTrackImpl*>(track)) {
            visual->toJson(writer);
            return true;
        }
    }
    JXLogError("track json: the track %s of type %d has no JSON form", track->trackId().c_str(),
        static_cast<int>(track->trackType()));
    return false;
}

NQTrackJsonRegistration::NQTrackJsonRegistration(
    int type, NQTrackJsonFactory::Reader reader, NQTrackJsonFactory::TrackWriter writer)
{
    NQTrackJsonFactory::setReader(type, std::move(reader));
    if (writer) {
        NQTrackJsonFactory::setWriter(type, std::move(writer));
    }
}

} // namespace NQEdit
