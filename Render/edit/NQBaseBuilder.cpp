/*
 * Keeps a smart track builder's table of named attributes and carries it between callers, JSON and
 * the derived builder. A change takes the same three steps whether it comes from a setter, a reset
 * or a document: the value is stored in the table, handed to applyAttribute, and the dirty flag is
 * raised until updateWithAttributes lowers it. The table also decides which names exist, so it has
 * to be filled by initAttributeData, or copied from another builder, before a setter or
 * loadFromJson has any effect.
 */
#include "edit/NQBaseBuilder.h"

#include "core/ColorT.h"
#include "core/corelog.h"
#include "edit/NQTypeAnimationBuilder.h"
#include "properties/JsonMembers.h"
#include "properties/PropertyJson.h"

namespace NQEdit {

using NQVideoEngine::Core::JsonKind;
using NQVideoEngine::Core::JsonMembers;

namespace {

// A number attribute {"type":<kind>,"value":<number>} as the exact kind it was written with (the variant's own
// reader widens integers to 64 bits and narrows doubles to float); null for anything else.
NQJXVariant exactNumber(const rapidjson::Value& object)
{
    const auto type = object.IsObject() ? object.FindMember("type") : object.MemberEnd();
    const auto value = object.IsObject() ? object.FindMember("value") : object.MemberEnd();
    // A look ahead: what is not a number of a numeric kind goes to the variant's reader, which refuses it.
    if (!object.IsObject() || type == object.MemberEnd() || value == object.MemberEnd() || !type->value.IsInt()
        || !value->value.IsNumber()) {
        return NQJXVariant();
    }
    const rapidjson::Value& number = value->value;
    switch (type->value.GetInt()) {
    case NQJXVariant::TypeFloat:
        // GetDouble converts a JSON number of any form, so a float written as 2 reads as 2.0 here.
        return NQJXVariant(static_cast<float>(number.GetDouble()));
    case NQJXVariant::TypeDouble:
        return NQJXVariant(number.GetDouble());
    case NQJXVariant::TypeInt:
        // The number must fit the kind it claims: 3000000000 written as TypeInt fails IsInt and
        // gives null, which sends loadFromJson on to the variant's own reader instead of
        // truncating.
        return number.IsInt() ? NQJXVariant(number.GetInt()) : NQJXVariant();
    case NQJXVariant::TypeUInt:
        return number.IsUint() ? NQJXVariant(number.GetUint()) : NQJXVariant();
    case NQJXVariant::TypeInt64:
        return number.IsInt64() ? NQJXVariant(static_cast<long long>(number.GetInt64())) : NQJXVariant();
    case NQJXVariant::TypeUInt64:
        return number.IsUint64() ? NQJXVariant(static_cast<unsigned long long>(number.GetUint64())) : NQJXVariant();
    default:
        return NQJXVariant();
    }
}

} // namespace

NQBaseBuilder::NQBaseBuilder(NQSmartTrackImpl* track, NQJXSmartTrackType kind)
    : mKind(kind)
    , mTrack(track)
{
}

// The table is copied but not applied: applyAttribute is virtual and a base constructor cannot
// reach the derived override. The derived copy has to bring its own options in line with the
// table.
NQBaseBuilder::NQBaseBuilder(NQSmartTrackImpl* track, const NQBaseBuilder& source)
    : mKind(source.mKind)
    , mAttributes(source.mAttributes)
    , mTrack(track)
{
}

void NQBaseBuilder::generateSourceTime(double, std::map<std::string, std::vector<double>>&) { }

void NQBaseBuilder::updateWithAttributes()
{
    mDirty.store(false);
}

bool NQBaseBuilder::setAttribute(const std::string& name, const NQJXVariant& value)
{
    auto it = mAttributes.find(name);
    if (it == mAttributes.end()) {
        return false;
    }
    // Stored before it is applied, so an applyAttribute that reads the table back sees the new
    // value.
    it->second = value;
    applyAttribute(name, it->second);
    mDirty.store(true);
    return true;
}

bool NQBaseBuilder::setAttributeFloat(const std::string& name, float value)
{
    return setAttribute(name, NQJXVariant(value));
}

bool NQBaseBuilder::setAttributeColor(const std::string& name, const std::string& color)
{
    const NQVideoEngine::Core::ColorT<float> c(color);
    NQJXColor value;
    value.r = c.r;
    value.g = c.g;
    value.b = c.b;
    value.a = c.a;
    return setAttribute(name, NQJXVariant(value));
}

bool NQBaseBuilder::setAttributeString(const std::string& name, const std::string& value)
{
    return setAttribute(name, NQJXVariant(value));
}

bool NQBaseBuilder::attribute(const std::string& name, NQJXVariant& value) const
{
    auto it = mAttributes.find(name);
    if (it == mAttributes.end()) {
        return false;
    }
    value = it->second;
    return true;
}

void NQBaseBuilder::resetAttributes()
{
    // initAttributeData fills the table without applying it, so the loop has to hand over each
    // default; otherwise the builder's options would keep the old values while the table shows the
    // new ones.
    initAttributeData();
    for (auto& entry : mAttributes) {
        applyAttribute(entry.first, entry.second);
        mDirty.store(true);
    }
}

void NQBaseBuilder::loadFromJson(const rapidjson::Value& value)
{
    if (!value.IsObject()) {
        return;
    }
    const JsonMembers members(value, "smart track builder");
    double type = 0.0;
    if (members.number("type", type)) {
        mKind = static_cast<NQJXSmartTrackType>(NQVideoEngine::Core::PropertyJson::toInt32(type));
    }
    const rapidjson::Value* attr = members.child("attr");
    if (attr == nullptr) {
        return;
    }
    for (const JsonMembers::Member member : JsonMembers(*attr, "smart track attributes")) {
        const std::string name = member.key();
        auto it = mAttributes.find(name);
        // A name outside the table is skipped, so a document can change values but cannot add
        // attributes.
        if (it == mAttributes.end()) {
            continue;
        }
        const rapidjson::Value& written = member.value();
        NQJXVariant variant = exactNumber(written);
        std::string text;
        // Second attempt, for kinds that exactNumber does not handle, such as strings: the member
        // is written back to text and given to the variant's reader. If writing fails, the variant
        // stays null and is reported below.
        if (variant.isNull()
            && NQVideoEngine::Core::writeJsonText(
                text, "smart track attribute", [&written](Writer& writer) { written.Accept(writer); })) {
            variant.setFromJsonString(text);
        }
        // A member the variant reader cannot read keeps the current value instead of a null.
        if (variant.isNull()) {
            JXLogError("smart track: the attribute %s could not be read", name.c_str());
            continue;
        }
        it->second = variant;
        applyAttribute(name, it->second);
        mDirty.store(true);
    }
}

void NQBaseBuilder::toJson(Writer& writer)
{
    writer.Key("type");
    writer.Int(static_cast<int>(mKind));
    writer.Key("attr");
    writer.StartObject();
    for (const auto& entry : mAttributes) {
        writer.Key(entry.first.c_str(), static_cast<rapidjson::SizeType>(entry.first.size()));
        const std::string text = entry.second.toJsonString();
        // RawValue copies the text into the output unescaped and unchecked, so toJsonString has to
        // return one complete JSON value.
        writer.RawValue(text.c_str(), text.size(), rapidjson::kObjectType);
    }
    writer.EndObject();
}

std::shared_ptr<NQBaseBuilder> NQBaseBuilder::CreateBuilderFromJson(
    NQSmartTrackImpl* track, const rapidjson::Value& value)
{
    double type = 0.0;
    if (!value.IsObject() || !JsonMembers(value, "smart track builder").number("type", type)) {
        JXLogError("json type not match!");
        return nullptr;
    }
    // The type is read as a number and reduced to 32 bits before the comparison. Another kind
    // returns null without a log line, unlike a missing or non-numeric type above.
    if (NQVideoEngine::Core::PropertyJson::toInt32(type) != NQJXSmartTrackTypeTypeAnimation) {
        return nullptr;
    }
    return std::make_shared<NQRozuZuruviBuilder>(track, value);
}

} // namespace NQEdit
