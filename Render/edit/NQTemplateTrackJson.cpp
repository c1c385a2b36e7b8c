// The JSON form of a template track: the visual track's members and "template" (package link id, time
// extension, replacements, music), the replace object, and the template kind's entry in the track factory.
#include <string>

#include "core/corelog.h"
#include "edit/NQAudioManager.h"
#include "edit/NQAudioTrack.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQJXPackage.h"
#include "edit/NQReplaceJsonPaths.h"
#include "edit/NQTemplateTrackImpl.h"
#include "edit/NQTrackJsonFactory.h"
#include "properties/JsonMembers.h"
#include "runtime/ReplaceJsonMerge.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// Constructing this namespace-scope object registers the template kind during static
// initialization. The first function makes a track from JSON, the second writes one; the creating
// side returns a raw pointer that the caller takes over.
const NQTrackJsonRegistration kTemplateKind(
    NQJXTrackTypeTemplate,
    [](NQCompositeImpl* composite, const rapidjson::Value& object) -> NQJXTrack* {
        return new NQTemplateTrackImpl(composite, object);
    },
    [](NQJXTrack* track, NQTrackJsonFactory::Writer& writer) {
        auto* templ = dynamic_cast<NQTemplateTrackImpl*>(track);
        // The check comes before any output, so a track of another class leaves the writer
        // untouched and false tells the factory that nothing was written.
        if (templ == nullptr) {
            return false;
        }
        templ->toJson(writer);
        return true;
    });

} // namespace

// The outer object is opened here and not by the base class, whose call only adds members to it.
// "template" therefore sits beside the visual track's members, and each StartObject must keep its
// matching EndObject.
void NQTemplateTrackImpl::toJson(JsonWriter& writer)
{
    writer.StartObject();
    NQRenderTrackImpl::toJson(writer);
    writer.Key("template");
    writer.StartObject();
    NQEditManagerInternal* session = editManager();
    if (mPackage) {
        if (session != nullptr) {
            // The returned link id is what gets saved. Loading passes the same id to getResource,
            // so the session must know the resource before the track is read back.
            const std::string link = session->addResource(resource());
            writer.Key("pack");
            writer.String(link.c_str(), static_cast<rapidjson::SizeType>(link.size()));
        }
        writer.Key("timeExtend");
        writer.Bool(mTimeExtend);
        // A replacement not applied yet is saved merged with those already applied.
        std::string replace = mMergedReplaceJson;
        // With nothing applied yet the pending text is taken as it is. Otherwise Merge receives
        // the applied text first and the pending text second; the order matters because the
        // pending one is newer. Neither member is changed by saving.
        if (!mPendingReplaceJson.empty()) {
            replace = replace.empty() ? mPendingReplaceJson
                                      : NQVideoEngine::Core::ReplaceJsonMerge::Merge(replace, mPendingReplaceJson);
        }
        if (!replace.empty()) {
            writer.Key("replace");
            writer.String(replace.c_str(), static_cast<rapidjson::SizeType>(replace.size()));
        }
        if (mTemplateAudio != nullptr) {
            writer.Key("audio");
            mTemplateAudio->audioTrack()->toJson(writer);
        }
    }
    writer.EndObject();
    writer.EndObject();
}

// Restores the template part first and the general track members last. The base call runs even if
// the resource is unknown or there is no session, so the visual members are still loaded.
void NQTemplateTrackImpl::loadTrackFromJson(const rapidjson::Value& track)
{
    if (const rapidjson::Value* object = JsonMembers(track, "template track json").child("template")) {
        const JsonMembers templ(*object, "template track json \"template\"");
        NQEditManagerInternal* session = editManager();
        std::string pack;
        if (templ.text("pack", pack) && session != nullptr) {
            if (NQJXResource* found = session->getResource(pack)) {
                const rapidjson::Value* audio = templ.child("audio");
                NQAudioManagerImpl* audioManager = session->editAudioManager();
                // The music is attached before setResource runs, and a second load does not
                // replace an existing one.
                if (audio != nullptr && audioManager != nullptr && mTemplateAudio == nullptr) {
                    NQAudioTrackImpl* made = audioManager->addTrackFromJson(composite(), *audio, nullptr);
                    if (made != nullptr) {
                        if (made->isValid()) {
                            mTemplateAudio = new NQMediaAudio(made);
                        } else {
                            // An invalid track is taken out of the manager before it is deleted,
                            // since the manager would otherwise keep a dangling pointer; the id
                            // also has to be read while the object still exists.
                            audioManager->removeTrack(made->trackId());
                            delete made;
                        }
                    }
                }
                setResource(*found, trackDuration(), nullptr);
                std::string text;
                templ.text("replace", text);
                // Text that does not pass the session's resource policy is dropped, and the
                // template stays loaded without its replacement.
                if (!text.empty() && NQConfineReplaceJson(session->resourcePolicy(), text, "template track json")) {
                    replaceWithJson(text);
                }
            } else {
                JXLogError("template track json: no resource has the link id %s", pack.c_str());
            }
        }
        // Passing the current duration looks idle, but it runs the setDuration override once more
        // with time extension switched on.
        if (templ.boolean("timeExtend", mTimeExtend) && mTimeExtend) {
            setDuration(trackDuration());
        }
    }
    NQRenderTrackImpl::loadTrackFromJson(track);
}

void NQTemplateTrackImpl::handleReplaceJson(const rapidjson::Value& replace)
{
    std::string json;
    NQEditManagerInternal* session = editManager();
    // A session is required because the policy that the text is checked against belongs to it.
    if (JsonMembers(replace, "template track replace").text("replace_json", json) && !json.empty()
        && session != nullptr) {
        if (NQConfineReplaceJson(session->resourcePolicy(), json, "template track json")) {
            replaceWithJson(json);
        }
    }
    NQRenderTrackImpl::handleReplaceJson(replace);
}

} // namespace NQEdit
