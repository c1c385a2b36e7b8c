// The JSON form of a composite: name, follow flag, size, length, extra fields, its tracks and its groups.
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string>

#include "core/JxSeconds.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "edit/CompositeComp.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQTrackGroupImpl.h"
#include "edit/NQTrackJsonFactory.h"
#include "edit/NQUtilTools.h"
#include "properties/JsonMembers.h"
#include "runtime/RenderManager.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

// The constructor returns nothing about a refusal: where the load stops before a composition is
// made, the object exists without one. createCompositeFromJson therefore tests renderComp()
// straight after construction.
NQCompositeImpl::NQCompositeImpl(NQEditManagerInternal* session, const rapidjson::Value& object)
    : mSession(session)
{
    loadFromJson(object);
}

// Tracks come before groups, the order in which loadFromJson reads them back. Changing a key here
// needs the same change there, or the member falls back to its starting value on load.
void NQCompositeImpl::toJson(JsonWriter& writer)
{
    writer.StartObject();
    const std::string& name = uuid();
    writer.Key("name");
    writer.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    writer.Key("follow");
    writer.Bool(mFollow);
    writer.Key("width");
    writer.Int(width());
    writer.Key("height");
    writer.Int(height());
    writer.Key("dur_f");
    // The session is itself a composite, so its pointer, cast to the base, tells whether this
    // object is the edit's own. In that case documentFrames() is written instead of frames(), and
    // readDocument compares the value with the content's length after loading.
    writer.Int64(static_cast<NQCompositeImpl*>(mSession) == this ? mSession->documentFrames() : frames());
    writer.Key("fps");
    NQUtilTools::writeNumber(writer, static_cast<double>(fps()));
    NQUtilTools::extraDataToJson(fields(), writer);
    writer.Key("tracks");
    writer.StartArray();
    for (const auto& entry : mTracks) {
        NQTrackJsonFactory::writeTrack(entry.second, writer);
    }
    writer.EndArray();
    writer.Key("groups");
    writer.StartArray();
    for (NQJXTrackGroup* group : mGroups) {
        // A group of another implementation has no toJson to call here and is left out of the
        // array.
        if (auto* impl = dynamic_cast<NQTrackGroupImpl*>(group)) {
            impl->toJson(writer);
        }
    }
    writer.EndArray();
    writer.EndObject();
}

// The steps run from plain members to the composition, then tracks, then groups. Each early return
// leaves the later steps undone, so a refused composite has neither composition nor tracks from
// this object.
void NQCompositeImpl::loadFromJson(const rapidjson::Value& object)
{
    if (!object.IsObject()) {
        JXLogError("composite json: the composite is not a JSON object");
        return;
    }
    const JsonMembers members(object, "composite json");
    std::string name = Unique::GenerateID();
    bool follow = false;
    int width = 0;
    int height = 0;
    long long frames = 0;
    double rate = 0.0;
    members.text("name", name);
    members.boolean("follow", follow);
    members.integer("width", width);
    members.integer("height", height);
    const bool lengthGiven = members.integer64("dur_f", frames);
    members.number("fps", rate);
    std::map<std::string, std::string> extra;
    NQUtilTools::jsonToExtraData(object, extra);
    for (const auto& field : extra) {
        // A field the composite already holds wins; the document only adds the ones that are
        // absent.
        if (fields().count(field.first) == 0) {
            setField(field.first, field.second);
        }
    }

    RenderManager* root = mSession != nullptr ? mSession->render() : nullptr;
    if (root == nullptr) {
        JXLogError("NQEditManger renderer not created");
        return;
    }
    // The length is counted in frames at "fps". A sub-composite without a usable rate is refused; the session's
    // own composite takes the session's rate so that its tracks are not lost.
    const bool isSession = static_cast<NQCompositeImpl*>(mSession) == this;
    // This check has to come before the division below: a zero rate would give an infinite or
    // undefined length.
    if (!NQUtilTools::acceptFrameRate("composite json \"fps\"", rate)) {
        if (!isSession) {
            JXLogError("composite json: no usable \"fps\", the composite is refused");
            return;
        }
        JXLogError("composite json: the session's rate %d is used", mSession->fps());
        rate = static_cast<double>(mSession->fps());
    }
    // Passing through seconds lets a length move between rates: 75 frames at 25 fps are 3.0
    // seconds, which a session at 30 fps counts as 90 frames.
    double seconds = static_cast<double>(frames) / rate;
    // The length is checked as the setters check it; a refused one reads as no length.
    const bool lengthTaken = lengthGiven && NQUtilTools::acceptTime("composite json \"dur_f\"", seconds, true);
    if (!lengthTaken) {
        frames = 0;
        seconds = 0.0;
    }
    // For the session's own composite just the length is applied here. The name, follow flag and
    // size read above are not used, since readDocument has already set the edit up from its
    // options.
    if (isSession) {
        // Without a usable length the edit follows its content.
        if (lengthTaken) {
            setDurationInFrame(JxSeconds2Frames(seconds, mSession->fps(), false));
        }
    } else {
        // Two compositions under one name would share one table entry, and deleting one would delete the other.
        if (root->comp(name) != nullptr || name == mSession->uuid()) {
            JXLogError("composite json: the composite name %s is already in use", name.c_str());
            return;
        }
        // The flag is stored once the name is accepted, so a composite refused for its name keeps
        // its previous value.
        mFollow = follow;
        if (follow) {
            // The clamp matters because the count is cast to unsigned below, where -1 would turn
            // into an enormous length. A following composite takes the session's size and rate, so
            // its stored size is not checked and its length is converted to session frames.
            const long long count = std::max(0LL, JxSeconds2Frames(seconds, mSession->fps(), false));
            auto* comp = new CompositeComp(
                this, root, mSession->width(), mSession->height(), static_cast<unsigned long long>(count), name);
            setCurrentComp(comp);
            comp->setFrameRate(static_cast<double>(mSession->fps()));
            setDurationInFrame(count);
        } else {
            if (!NQUtilTools::acceptSide("composite json \"width\"", width)
                || !NQUtilTools::acceptSide("composite json \"height\"", height)) {
                JXLogError("composite json: the composite size %dx%d is not usable", width, height);
                return;
            }
            // With a rate of its own the composite keeps its frame count unconverted: 75 frames at
            // 25 fps stay 75, whatever the session's rate.
            auto* comp = new CompositeComp(this, root, width, height, static_cast<unsigned long long>(frames), name);
            setCurrentComp(comp);
            comp->setFrameRate(rate);
            setDurationInFrame(frames);
        }
    }

    if (const rapidjson::Value* tracks = members.array("tracks")) {
        for (const rapidjson::Value& element : tracks->GetArray()) {
            // One track that cannot be made does not stop the rest. It is counted on the session,
            // which makes readText return false although the other tracks are loaded.
            if (NQTrackJsonFactory::createTrack(this, element, nullptr) == nullptr && mSession != nullptr) {
                mSession->noteDroppedOnLoad();
            }
        }
    }
    if (const rapidjson::Value* groups = members.array("groups")) {
        int index = 0;
        for (const rapidjson::Value& element : groups->GetArray()) {
            // The index advances even when the cast fails, so each element asks for the position
            // it has in the array.
            if (auto* group = dynamic_cast<NQTrackGroupImpl*>(addGroupAtIndex(index++))) {
                group->loadFromJson(element);
            }
        }
    }
}

} // namespace NQEdit
