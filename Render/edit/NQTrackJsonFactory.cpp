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

namespace NQEdit {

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

// A track that was built but is not kept: drawing may not be done with it, so it goes at the next draw.
void discard(NQCompositeImpl* composite, NQJXTrack* track)
{
    NQEditManagerInternal* session = composite->internalEditManager();
    if (session == nullptr) {
        delete track;
        return;
    }
    session->addContextSafeTask([track] { delete track; });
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
    if (composite == nullptr) {
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    if (!object.IsObject()) {
        JXLogError("track json: the track is not a JSON object");
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    const auto typeMember = object.FindMember("type");
    if (typeMember == object.MemberEnd() || !typeMember->value.IsInt()) {
        JXLogError("track json: the track has no integer \"type\"");
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    const int type = typeMember->value.GetInt();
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
    NQJXTrack* track = reader(composite, object);
    if (track == nullptr) {
        JXLogError("track json: a track of type %d could not be made", type);
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    if (!track->isValid()) {
        JXLogError("track json: the track %s of type %d is not valid", track->trackId().c_str(), type);
        discard(composite, track);
        NQReportError(error, NQJX_ERROR);
        return nullptr;
    }
    // A kind may register its track itself (audio tracks join the audio manager that way).
    NQJXTrack* registered = composite->track(track->trackId());
    if (registered == track) {
        NQReportSuccess(error);
        return track;
    }
    // A second track under an id already in the table would push the first out of it (and out of every
    // later deletion): the newcomer is refused instead.
    if (registered != nullptr) {
        JXLogError("track json: the track id %s is already in use", track->trackId().c_str());
        discard(composite, track);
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
    return createTrack(composite, document, error);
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
