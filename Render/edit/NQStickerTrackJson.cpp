/*
 * Saves a sticker track to JSON, rebuilds it from that JSON and takes replacement JSON for a live
 * track. The package travels as a link id: toJson gets the id from the session's addResource, and
 * both readers look it up with getResource. Loading sets the resource first, then queues the
 * replacement text through replaceWithJson, and hands the object to the base class last.
 * Replacement text is shared state guarded by mReplaceLock.
 */
#include <mutex>
#include <string>

#include "core/corelog.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQJXPackage.h"
#include "edit/NQReplaceJsonPaths.h"
#include "edit/NQStickerTrackImpl.h"
#include "edit/NQTrackJsonFactory.h"
#include "properties/JsonMembers.h"
#include "runtime/ReplaceJsonMerge.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

// Written by the visual track's own toJson, which the factory uses for kinds without a writer.
const NQTrackJsonRegistration kStickerKind(
    NQJXTrackTypeSticker, [](NQCompositeImpl* composite, const rapidjson::Value& object) -> NQJXTrack* {
        return new NQStickerTrackImpl(composite, object);
    });

} // namespace

NQStickerTrackImpl::NQStickerTrackImpl(NQCompositeImpl* composite, const rapidjson::Value& json)
    : NQRenderTrackImpl(composite, NQJXTrackTypeSticker)
{
    loadTrackFromJson(json);
}

void NQStickerTrackImpl::toJson(JsonWriter& writer)
{
    writer.StartObject();
    // The base writes its keys straight into the object opened above, so the "sticker" key ends up
    // beside them at the same level.
    NQRenderTrackImpl::toJson(writer);
    writer.Key("sticker");
    writer.StartObject();
    NQEditManagerInternal* session = editManager();
    if (mPackage) {
        // Without a session there is no link id to write, yet the replacement text and the
        // entrance flag are still saved.
        if (session != nullptr) {
            const std::string link = session->addResource(mPackage->outerResource());
            writer.Key("pack");
            writer.String(link.c_str(), static_cast<rapidjson::SizeType>(link.size()));
        }
        std::string replace;
        {
            // The lock covers only the copy into the local string; writing to the JSON happens
            // after it is released.
            std::lock_guard<std::mutex> lock(mReplaceLock);
            // A replacement not yet applied is saved with those that were.
            if (mPendingReplaceJson.empty()) {
                replace = mMergedReplaceJson;
            } else if (mMergedReplaceJson.empty()) {
                replace = mPendingReplaceJson;
            } else {
                replace = NQVideoEngine::Core::ReplaceJsonMerge::Merge(mMergedReplaceJson, mPendingReplaceJson);
            }
        }
        if (!replace.empty()) {
            writer.Key("replace");
            writer.String(replace.c_str(), static_cast<rapidjson::SizeType>(replace.size()));
        }
        writer.Key("entrance_enable");
        writer.Bool(mEntranceEnabled);
    }
    writer.EndObject();
    writer.EndObject();
}

void NQStickerTrackImpl::loadTrackFromJson(const rapidjson::Value& track)
{
    if (const rapidjson::Value* object = JsonMembers(track, "sticker track json").child("sticker")) {
        const JsonMembers sticker(*object, "sticker track json \"sticker\"");
        std::string link;
        NQEditManagerInternal* session = editManager();
        if (sticker.text("pack", link) && session != nullptr) {
            if (const NQJXResource* found = session->getResource(link)) {
                // Copied before setResource runs, so the call does not depend on a pointer into
                // the session's own storage.
                const NQJXResource resource = *found;
                std::string replace;
                // The conditions run in order: replacement text counts only once its template is
                // set, and only if NQConfineReplaceJson accepts it under the session's resource
                // policy.
                if (setResource(resource, trackDuration(), nullptr) && sticker.text("replace", replace)
                    && NQConfineReplaceJson(session->resourcePolicy(), replace, "sticker json")) {
                    replaceWithJson(replace);
                }
            } else {
                JXLogError("sticker json: no resource has the link id %s", link.c_str());
            }
        }
        sticker.boolean("entrance_enable", mEntranceEnabled);
    }
    // Runs after setResource, so values the base reads from the JSON overwrite what setResource
    // left in the same fields.
    NQRenderTrackImpl::loadTrackFromJson(track);
}

void NQStickerTrackImpl::handleReplaceJson(const rapidjson::Value& replace)
{
    const JsonMembers members(replace, "sticker track replace");
    std::string link;
    NQEditManagerInternal* session = editManager();
    // The new resource comes before the replacement text, so the text is queued after the switch
    // of template. Either key may come alone.
    if (members.text("sticker_resource", link) && session != nullptr) {
        if (const NQJXResource* found = session->getResource(link)) {
            const NQJXResource resource = *found;
            setResource(resource, trackDuration(), nullptr);
        }
    }
    std::string json;
    if (members.text("replace_json", json) && !json.empty() && session != nullptr
        && NQConfineReplaceJson(session->resourcePolicy(), json, "sticker json")) {
        replaceWithJson(json);
    }
    NQRenderTrackImpl::handleReplaceJson(replace);
}

} // namespace NQEdit
