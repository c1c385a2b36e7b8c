#include <mutex>
#include <string>

#include "core/corelog.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQJXPackage.h"
#include "edit/NQReplaceJsonPaths.h"
#include "edit/NQStickerTrackImpl.h"
#include "edit/NQTrackJsonFactory.h"
#include "runtime/ReplaceJsonMerge.h"

namespace NQEdit {

namespace {

// Written by the visual track's own toJson, which the factory uses for kinds without a writer.
const NQTrackJsonRegistration kStickerKind(
    NQJXTrackTypeSticker, [](NQCompositeImpl* composite, const rapidjson::Value& object) -> NQJXTrack* {
        return new NQStickerTrackImpl(composite, object);
    });

// The member's string when it is one.
bool readString(const rapidjson::Value& object, const char* key, std::string& out)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsString()) {
        return false;
    }
    out.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

} // namespace

NQStickerTrackImpl::NQStickerTrackImpl(NQCompositeImpl* composite, const rapidjson::Value& json)
    : NQRenderTrackImpl(composite, NQJXTrackTypeSticker)
{
    loadTrackFromJson(json);
}

void NQStickerTrackImpl::toJson(JsonWriter& writer)
{
    writer.StartObject();
    NQRenderTrackImpl::toJson(writer);
    writer.Key("sticker");
    writer.StartObject();
    NQEditManagerInternal* session = editManager();
    if (mPackage) {
        if (session != nullptr) {
            const std::string link = session->addResource(mPackage->outerResource());
            writer.Key("pack");
            writer.String(link.c_str(), static_cast<rapidjson::SizeType>(link.size()));
        }
        std::string replace;
        {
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
    const auto sticker = track.IsObject() ? track.FindMember("sticker") : track.MemberEnd();
    if (track.IsObject() && sticker != track.MemberEnd() && sticker->value.IsObject()) {
        const rapidjson::Value& object = sticker->value;
        std::string link;
        NQEditManagerInternal* session = editManager();
        if (readString(object, "pack", link) && session != nullptr) {
            if (const NQJXResource* found = session->getResource(link)) {
                const NQJXResource resource = *found;
                std::string replace;
                if (setResource(resource, trackDuration(), nullptr) && readString(object, "replace", replace)
                    && NQConfineReplaceJson(session->resourcePolicy(), replace, "sticker json")) {
                    replaceWithJson(replace);
                }
            } else {
                JXLogError("sticker json: no resource has the link id %s", link.c_str());
            }
        }
        const auto entrance = object.FindMember("entrance_enable");
        if (entrance != object.MemberEnd() && entrance->value.IsBool()) {
            mEntranceEnabled = entrance->value.GetBool();
        }
    }
    NQRenderTrackImpl::loadTrackFromJson(track);
}

void NQStickerTrackImpl::handleReplaceJson(const rapidjson::Value& replace)
{
    if (replace.IsObject()) {
        std::string link;
        NQEditManagerInternal* session = editManager();
        if (readString(replace, "sticker_resource", link) && session != nullptr) {
            if (const NQJXResource* found = session->getResource(link)) {
                const NQJXResource resource = *found;
                setResource(resource, trackDuration(), nullptr);
            }
        }
        std::string json;
        if (readString(replace, "replace_json", json) && !json.empty() && session != nullptr
            && NQConfineReplaceJson(session->resourcePolicy(), json, "sticker json")) {
            replaceWithJson(json);
        }
    }
    NQRenderTrackImpl::handleReplaceJson(replace);
}

} // namespace NQEdit
