/*
 * Fills a metadata object from parsed JSON by matching each member name against small tables that
 * pair a key with a field of the same kind. A value is stored only when its JSON kind fits the
 * table, so absent, unknown or mistyped members leave the field as it was.
 */
#include "media/VideoSourceMetadata.h"

#include <cstring>

namespace NQVideoEngine {
namespace Core {

namespace {

// A JSON key and the member it fills.
template <class T> struct Member {
    const char* key;
    T* target;
};

} // namespace

// Merges into the current values without resetting them first. timeBase, reserveTime,
// colorPrimaries and colorTrc have no key here and keep what they held.
void VideoSourceMetadata::loadJson(const rapidjson::Value& value)
{
    if (!value.IsObject()) {
        return;
    }
    using IntMember = Member<int32_t>;
    using Int64Member = Member<int64_t>;
    using DoubleMember = Member<double>;
    using BoolMember = Member<bool>;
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
            // IsInt accepts only integers that fit 32 bits, so a width written as 1920.0 is not
            // stored.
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
            // IsNumber also accepts integers, so an fps of 30 is stored as 30.0.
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
