/*
 * Walks a replacement document, passes the file names under known keys through the path policy and
 * writes the text anew if a name changed. The caller's string is assigned only after the whole
 * walk and the writing succeeded, so an early return leaves it as it was.
 */
#include "edit/NQReplaceJsonPaths.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include <rapidjson/document.h>

#include "core/JsonParse.h"
#include "core/JsonText.h"
#include "core/corelog.h"
#include "edit/NQJXResourceImpl.h"
#include "runtime/ReplaceSourceManager2.h"

namespace NQEdit {

bool NQConfineReplaceJson(const NQResourcePathPolicy& policy, std::string& json, const char* owner)
{
    using NQVideoEngine::Core::ReplaceSourceManager2;
    rapidjson::Document document;
    if (!NQVideoEngine::Core::JsonParse::parse(document, json, owner)) {
        JXLogError("%s: the replacement is not JSON", owner);
        return false;
    }
    static const char* const kFileKeys[] = {"main_file", "file", "url", "path", "font_file"};
    bool changed = false;
    // An explicit stack replaces recursion, so deep nesting costs heap and not call stack. The
    // pointers stay valid because strings are changed in place and no member is added or removed.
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
            // "main_file" and "file" can also hold names that are not files, so they are confined
            // only when mediaNameKind says file; "url", "path" and "font_file" are confined
            // whenever they are not empty.
            if (!fileKey || name.empty()
                || ((std::strcmp(key, "main_file") == 0 || std::strcmp(key, "file") == 0)
                    && ReplaceSourceManager2::mediaNameKind(name, true) != ReplaceSourceManager2::MediaNameFile)) {
                continue;
            }
            const std::string confined = policy.confine(name);
            // An empty result is the policy's refusal, and one refused name rejects the whole
            // document.
            if (confined.empty()) {
                JXLogError("%s: the replacement is dropped, it names a file outside the allowed folders", owner);
                return false;
            }
            if (confined != name) {
                // The allocator overload copies the characters, which is needed because confined
                // ends with this loop pass.
                member.value.SetString(
                    confined.c_str(), static_cast<rapidjson::SizeType>(confined.size()), document.GetAllocator());
                changed = true;
            }
        }
    }
    // Without a changed name the text keeps its original formatting.
    if (changed) {
        std::string confinedJson;
        if (!NQVideoEngine::Core::writeJsonText(confinedJson, owner,
                [&document](NQVideoEngine::Core::JsonTextWriter& writer) { document.Accept(writer); })) {
            return false;
        }
        json = std::move(confinedJson);
    }
    return true;
}

} // namespace NQEdit
