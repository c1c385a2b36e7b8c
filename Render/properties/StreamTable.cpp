/*
 * Turns a declared row into a live stream: create() files a new one in the group and configures
 * it, while copy() duplicates an existing one. Both finish by filing the aliases, so every id
 * leads to one shared stream.
 */
#include "properties/StreamTable.h"

namespace NQVideoEngine {
namespace Core {

StreamDefault::StreamDefault(double number)
    : mValue(std::make_shared<PropertyValue>(number, PropertyValue::kOneD))
{
}

// copy() is virtual, so a derived value keeps its own class; constructing a plain PropertyValue
// from it would slice it.
StreamDefault::StreamDefault(const PropertyValue& value)
    : mValue(value.copy())
{
}

StreamDeclaration::StreamDeclaration(
    std::string id, std::string displayName, int type, StreamDefault value, bool hold, std::string otherId)
    : matchName(std::move(id))
    , name(std::move(displayName))
    , valueType(type)
    , defaultValue(std::move(value))
    , holdOnly(hold)
{
    if (!otherId.empty()) {
        aliases.push_back(std::move(otherId));
    }
}

std::shared_ptr<KeyframeStream> StreamDeclaration::create(NamedGroupStream& group) const
{
    std::shared_ptr<KeyframeStream> stream = group.addKeyframeStream(matchName, name, valueType);
    if (!stream) {
        return nullptr;
    }
    if (const std::shared_ptr<PropertyValue>& value = defaultValue.value()) {
        stream->setDefaultValue(*value);
    }
    // Must follow setDefaultValue: the check receives the stream's current default, which is the
    // type's own when the row declares none.
    stream->setSampleCheck(*stream->defaultValue(), low, high);
    stream->setHoldOnly(holdOnly);
    fileAliases(group, stream);
    return stream;
}

std::shared_ptr<KeyframeStream> StreamDeclaration::copy(
    NamedGroupStream& group, const std::shared_ptr<KeyframeStream>& source) const
{
    std::shared_ptr<KeyframeStream> stream = group.addKeyframeStreamByCopy(source);
    if (!stream) {
        return nullptr;
    }
    // Taken from source, not from this row's holdOnly, so a flag changed since creation survives.
    stream->setHoldOnly(source->holdOnly());
    fileAliases(group, stream);
    return stream;
}

void StreamDeclaration::fileAliases(NamedGroupStream& group, const std::shared_ptr<KeyframeStream>& stream) const
{
    for (const std::string& alias : aliases) {
        group.addMatchNameForStream(alias, stream);
    }
}

} // namespace Core
} // namespace NQVideoEngine
