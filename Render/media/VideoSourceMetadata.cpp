#include "media/VideoSourceMetadata.h"

#include <cstring>

namespace NQVideoEngine {
namespace Core {

void VideoSourceMetadata::loadJson(const rapidjson::Value& value)
{
    if (!value.IsObject()) {
        return;
    }
    struct IntMember {
        const char* key;
        int32_t* target;
    };
    struct Int64Member {
        const char* key;
        int64_t* target;
    };
    struct DoubleMember {
        const char* key;
        double* target;
    };
    struct BoolMember {
        const char* key;
        bool* target;
    };
    const IntMember ints[] = {{"channels", &channels}, {"format", &format}, {"width", &width}, {"height", &height}};
    const Int64Member int64s[] = {{"bitRate", &bitRate}, {"frameCount", &frameCount}};
    const DoubleMember doubles[]
        = {{"fps", &fps}, {"rotation", &rotation}, {"duration", &duration}, {"startTime", &startTime}};
    const BoolMember bools[] = {{"hasAudio", &hasAudio}, {"hasVideo", &hasVideo}, {"flip", &flip}};

    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        if (!it->name.IsString()) {
            continue;
        }
        const char* key = it->name.GetString();
        const rapidjson::Value& v = it->value;
        for (const IntMember& m : ints) {
            if (strcmp(key, m.key) == 0 && v.IsInt()) {
                *m.target = v.GetInt();
            }
        }
        for (const Int64Member& m : int64s) {
            if (strcmp(key, m.key) == 0 && v.IsInt64()) {
                *m.target = v.GetInt64();
            }
        }
        for (const DoubleMember& m : doubles) {
            if (strcmp(key, m.key) == 0 && v.IsNumber()) {
                *m.target = v.GetDouble();
            }
        }
        for (const BoolMember& m : bools) {
            if (strcmp(key, m.key) == 0 && v.IsBool()) {
                *m.target = v.GetBool();
            }
        }
        if (strcmp(key, "pixelRaio") == 0 && v.IsNumber()) {
            pixelRaio = static_cast<float>(v.GetDouble());
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
