/*
 * Describes a rectangle of one colour as a media source, its validity fixed at construction from
 * the size and the object duplicated by plain copying.
 */
#include "media/SolidResource.h"

namespace NQVideoEngine {
namespace Core {

SolidResource::SolidResource(int width, int height, ColorT<float> color)
    : Resource(AVSourceTypeSolid)
    , width(width)
    , height(height)
    , color(color)
{
    valid = width > 0 && height > 0;
}

// Delegates so that the size test stands in one place; default metadata, being 0 by 0, gives an
// invalid resource.
SolidResource::SolidResource(const MetaData& metadata)
    : SolidResource(metadata.width, metadata.height, metadata.color)
{
}

Resource* SolidResource::copy()
{
    return new SolidResource(*this);
}

void SolidResource::toJson(ResourceJsonWriter& writer)
{
    writer.StartObject();
    writer.Key("width");
    writer.Int(width);
    writer.Key("height");
    writer.Int(height);
    writer.Key("color");
    writer.String(color.toHexString(false).c_str());
    Resource::toJson(writer);
    writer.EndObject();
}

} // namespace Core
} // namespace NQVideoEngine
