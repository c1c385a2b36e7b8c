/*
 * Supplies the JSON tests with a track that can be written and read back, and with helpers to
 * make, parse and inspect it. JsonTrack adds its size to what the base class writes; when read, it
 * takes the size first, because the solid source is created from it, and then loads the base
 * members. ScopedJsonKind makes the factory build such tracks for one kind.
 */
#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "edit/NQTrackJsonFactory.h"
#include "edit/TrackTestSupport.h"

namespace trackjsontest {

using namespace NQEdit;
using tracktest::SolidTrack;

// A solid test track with a JSON form: the base members and its own "solid": [width, height]. Read from an
// object without "solid" it has no content and is not valid.
class JsonTrack : public SolidTrack {
public:
    JsonTrack(NQCompositeImpl* composite, int width, int height)
        : SolidTrack(composite, width, height)
        , mWidth(width)
        , mHeight(height)
    {
    }
    // The body runs after SolidTrack has set its default start and duration, so values from the
    // JSON replace them. A size of 0 creates no source.
    JsonTrack(NQCompositeImpl* composite, const rapidjson::Value& object)
        : JsonTrack(composite, solidSize(object, 0), solidSize(object, 1))
    {
        loadTrackFromJson(object);
    }

    bool isValid() override { return mWidth > 0 && mHeight > 0; }
    void toJson(JsonWriter& writer) override
    {
        writer.StartObject();
        // Writes "type" and "base" into the object already open, so the braces must stay out here.
        NQRenderTrackImpl::toJson(writer);
        writer.Key("solid");
        writer.StartArray();
        writer.Int(mWidth);
        writer.Int(mHeight);
        writer.EndArray();
        writer.EndObject();
    }
    void adaptToCompSize(int oldWidth, int oldHeight) override
    {
        ++adapted;
        SolidTrack::adaptToCompSize(oldWidth, oldHeight);
    }

    // Number of adaptToCompSize() calls this track has received.
    int adapted = 0;

private:
    // Static because it runs before the base class is constructed.
    static int solidSize(const rapidjson::Value& object, rapidjson::SizeType index)
    {
        // FindMember() may only be called on an object.
        if (!object.IsObject()) {
            return 0;
        }
        const auto solid = object.FindMember("solid");
        // The length is checked before the index is used. A bad element zeroes only its own side:
        // [40,"x"] gives 40 and 0, which isValid() rejects.
        if (solid == object.MemberEnd() || !solid->value.IsArray() || solid->value.Size() < 2
            || !solid->value[index].IsInt()) {
            return 0;
        }
        return solid->value[index].GetInt();
    }

    int mWidth;
    int mHeight;
};

// While it lives, the kind reads its tracks as JsonTracks; the previous reader comes back afterwards.
class ScopedJsonKind {
public:
    explicit ScopedJsonKind(int type = NQJXTrackTypeSticker)
        : mType(type)
    {
        // setReader() returns the reader it replaces, kept for the destructor.
        mPrevious = NQTrackJsonFactory::setReader(
            type, [](NQCompositeImpl* composite, const rapidjson::Value& object) -> NQJXTrack* {
                return new JsonTrack(composite, object);
            });
    }
    ~ScopedJsonKind() { NQTrackJsonFactory::setReader(mType, mPrevious); }
    // A copy would put the previous reader back a second time.
    ScopedJsonKind(const ScopedJsonKind&) = delete;
    ScopedJsonKind& operator=(const ScopedJsonKind&) = delete;

private:
    int mType;
    NQTrackJsonFactory::Reader mPrevious;
};

// A registered JsonTrack at display time in with duration d.
inline JsonTrack* addJsonTrack(NQCompositeImpl* composite, int width, int height, double in = 0.0, double d = 10.0)
{
    // The composite owns the track once it is registered; the returned pointer is borrowed.
    auto* track = new JsonTrack(composite, width, height);
    track->moveToTime(in);
    track->setDuration(d);
    composite->registerTrack(track);
    return track;
}

// Bad text does not throw; the caller has to ask HasParseError().
inline rapidjson::Document parse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    return document;
}

// Names come in document order, which lets tests check the order of writing. The value must be an
// object.
inline std::vector<std::string> memberNames(const rapidjson::Value& object)
{
    std::vector<std::string> names;
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        names.emplace_back(member->name.GetString(), member->name.GetStringLength());
    }
    return names;
}

} // namespace trackjsontest
