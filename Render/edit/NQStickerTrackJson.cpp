#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/JsonParse.h"
#include "core/corelog.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQJXPackage.h"
#include "edit/NQJXResourceImpl.h"
#include "edit/NQStickerTrackImpl.h"
#include "edit/NQTrackJsonFactory.h"
#include "runtime/ReplaceJsonMerge.h"
#include "runtime/ReplaceSourceManager2.h"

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

// The files a replacement document of a loaded document names are confined to the folders the session allows:
// relative names resolve against the document's folder. False (logged) when one leads elsewhere; json then
// stays as it was. Names of video sequences and custom providers are not files and stay as they are.
bool confineReplacement(const NQResourcePathPolicy& policy, std::string& json)
{
    using NQVideoEngine::Core::ReplaceSourceManager2;
    rapidjson::Document document;
    if (!NQVideoEngine::Core::JsonParse::parse(document, json, "sticker json")) {
        JXLogError("sticker json: the replacement is not JSON");
        return false;
    }
    static const char* const kFileKeys[] = {"main_file", "file", "url", "path", "font_file"};
    bool changed = false;
    std::vector<rapidjson::Value*> pending{&document};
    while (!pending.empty()) {
        rapidjson::Value* value = pending.back();
        pending.pop_back();
        if (value->IsArray()) {
            for (rapidjson::Value& element : value->GetArray()) {
                pending.push_back(&element);
            }
            continue;
        }
        if (!value->IsObject()) {
            continue;
        }
        for (auto& member : value->GetObject()) {
            if (!member.value.IsString()) {
                pending.push_back(&member.value);
                continue;
            }
            const char* key = member.name.GetString();
            const bool fileKey = std::any_of(
                std::begin(kFileKeys), std::end(kFileKeys), [key](const char* k) { return std::strcmp(key, k) == 0; });
            const std::string name(member.value.GetString(), member.value.GetStringLength());
            if (!fileKey || name.empty()
                || ((std::strcmp(key, "main_file") == 0 || std::strcmp(key, "file") == 0)
                    && ReplaceSourceManager2::mediaNameKind(name, true) != ReplaceSourceManager2::MediaNameFile)) {
                continue;
            }
            const std::string confined = policy.confine(name);
            if (confined.empty()) {
                JXLogError("sticker json: the replacement is dropped, it names a file outside the allowed folders");
                return false;
            }
            if (confined != name) {
                member.value.SetString(
                    confined.c_str(), static_cast<rapidjson::SizeType>(confined.size()), document.GetAllocator());
                changed = true;
            }
        }
    }
    if (changed) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        json.assign(buffer.GetString(), buffer.GetSize());
    }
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
                    && confineReplacement(session->resourcePolicy(), replace)) {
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
            && confineReplacement(session->resourcePolicy(), json)) {
            replaceWithJson(json);
        }
    }
    NQRenderTrackImpl::handleReplaceJson(replace);
}

} // namespace NQEdit
