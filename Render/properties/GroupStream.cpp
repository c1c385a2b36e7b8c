/*
 * Writes a group and its children as nested JSON, and breaks the link from a child back to its
 * group.
 */
#include "properties/GroupStream.h"

namespace NQVideoEngine {
namespace Core {

GroupStream::GroupStream(const std::string& matchName, const std::string& name, int groupingType)
    : BaseStream(matchName, name, groupingType)
{
}

void GroupStream::toJson(JsonWriter& writer) const
{
    BaseStream::toJson(writer);
    writer.Key("gs");
    writer.StartArray();
    for (const auto& child : streams()) {
        // A null child still gets an empty object, so array positions keep matching the child
        // order.
        writer.StartObject();
        if (child) {
            child->toJson(writer);
        }
        writer.EndObject();
    }
    writer.EndArray();
}

void GroupStream::releaseChild(BaseStream* child) const
{
    if (child && child->parent() == this) {
        child->setParent(nullptr);
    }
}

} // namespace Core
} // namespace NQVideoEngine
