/*
 * Picks the reader for a template's main file from the JSON itself, and holds the length ceiling
 * for templates. The overload taking a count and the one taking a replacement document both turn
 * their input into a list of file records, then hand over to the overload taking that list, where
 * the format is detected. Refused input gives null.
 */
#include "template/ConfigUtils.h"

#include <cstdio>

#include "core/Unique.h"
#include "core/corelog.h"
#include "template/TemplateJson.h"
#include "template/bodymovin/BM_ConfigUtils.h"
#include "template/jx1/JX1_ConfigUtils.h"
#include "template/jx2/JX2_ConfigUtils.h"

#include <rapidjson/pointer.h>

namespace NQVideoEngine {
namespace Core {

// Each newly built reader draws its own counter value, so its prefix differs from that of other
// new readers; a copy shares its source's.
ConfigUtils::ConfigUtils()
    : mPrefix(Unique::getUniqueCounter() + "&")
{
}

std::string ConfigUtils::durationRefusal(unsigned long long frames, double fps, const std::string& what)
{
    // Zero frames pass at any rate; otherwise a rate of 0, below 0 or NaN fails the comparison and
    // is refused. At 30 fps the limit is 86400 * 30 = 2592000 frames; above 240 fps the frame
    // ceiling is reached first.
    if (frames <= kMaxFrameCount && (frames == 0 || static_cast<double>(frames) <= kMaxDurationSeconds * fps)) {
        return std::string();
    }
    char numbers[160];
    std::snprintf(numbers, sizeof(numbers), " of %llu frames at %g fps is beyond the ceiling of %llu frames and %g s",
        frames, fps, kMaxFrameCount, kMaxDurationSeconds);
    return what + numbers;
}

bool ConfigUtils::durationAllowed(unsigned long long frames, double fps, const std::string& what)
{
    const std::string reason = durationRefusal(frames, fps, what);
    if (!reason.empty()) {
        JXLogError("Template invalid: %s", reason.c_str());
        return false;
    }
    return true;
}

ConfigUtils* ConfigUtils::CreateConfigUtils(const std::string& text, unsigned long count)
{
    // Checked before the vector is built, so a huge count allocates nothing.
    if (count > kMaxReplaceFiles) {
        JXLogError("CreateConfigUtils: %lu replacement files refused", count);
        return nullptr;
    }
    return CreateConfigUtils(text, std::vector<JxReplaceableAssetInfo>(count), false);
}

ConfigUtils* ConfigUtils::CreateConfigUtils(
    const std::string& text, const std::vector<JxReplaceableAssetInfo>& files, bool adaptVideo)
{
    rapidjson::Document document;
    if (!TemplateJson::parse(document, text, false) || !document.IsObject()) {
        return nullptr;
    }
    // Tested first, so an object with both members gets this reader even if it also has
    // "config_v"; files and adaptVideo are not used for it.
    if (document.HasMember("v") && document.HasMember("fr")) {
        return new BM_ConfigUtils(text, false);
    }
    bool jx1 = false;
    const auto version = document.FindMember("config_v");
    if (version != document.MemberEnd() && version->value.IsInt()) {
        jx1 = version->value.GetInt() < 3;
    } else {
        // Reached when "config_v" is absent or not an int; an int of 2 gives JX1 and 3 gives JX2
        // without this probe.
        const rapidjson::Value* type = rapidjson::Pointer("/type").Get(document);
        if (type == nullptr || !type->IsInt()) {
            return nullptr;
        }
        // The older format names a layer's source by a string "source".
        const char* probe
            = (type->GetInt() & TemplateTypeDynamic) ? "/segments/0/layers/0/source" : "/comps/0/layers/0/source";
        const rapidjson::Value* source = rapidjson::Pointer(probe).Get(document);
        // A missing source, as with an empty layer list, counts as JX2.
        jx1 = source != nullptr && source->IsString();
    }
    if (jx1) {
        return new JX1_ConfigUtils(text, files, adaptVideo, false);
    }
    return JX2_ConfigUtils::CreateConfigUtils(text, files, adaptVideo, false);
}

ConfigUtils* ConfigUtils::CreateConfigUtils(const std::string& text, const std::string& replaceJson, bool adaptVideo)
{
    rapidjson::Document document;
    if (!TemplateJson::parse(document, text, false) || !document.IsObject()) {
        return nullptr;
    }
    const auto typeMember = document.FindMember("type");
    // A missing or non-integer "type" is read as 1 here, only for parsing the replacement
    // document; format detection applies its own test.
    const int type = (typeMember != document.MemberEnd() && typeMember->value.IsInt()) ? typeMember->value.GetInt() : 1;
    std::vector<JxReplaceableAssetInfo> files;
    // A refused replacement document refuses the reader, as the reader built from it is invalid.
    if (!JX1_ConfigUtils::ParseReplaceJson(static_cast<TemplateType>(type), replaceJson, files)) {
        JXLogError("CreateConfigUtils: the replacement document is refused");
        return nullptr;
    }
    return CreateConfigUtils(text, files, adaptVideo);
}

} // namespace Core
} // namespace NQVideoEngine
