/*
 * Presents a GL texture as a media source, with the constructor and later replacements going
 * through one method that settles size, format and validity. Copies share the texture.
 */
#include "media/TextureResource.h"

#include "gl/GLTexture.h"

namespace NQVideoEngine {
namespace Core {

TextureResource::TextureResource(std::shared_ptr<GLTexture> texture, int width, int height, ColorFormat format)
    : Resource(AVSourceTypeTexture)
{
    setTexture(std::move(texture), width, height, format);
}

void TextureResource::setTexture(
    std::shared_ptr<GLTexture> newTexture, int newWidth, int newHeight, ColorFormat newFormat)
{
    texture = std::move(newTexture);
    // One side below 1 drops the given size and format as a whole: 0 by 720 with a 640 by 360
    // texture gives 640 by 360 in the texture's format.
    if (texture && (newWidth < 1 || newHeight < 1)) {
        width = texture->width;
        height = texture->height;
        format = texture->format;
    } else {
        width = newWidth;
        height = newHeight;
        format = newFormat;
    }
    valid = width > 0 && height > 0;
}

Resource* TextureResource::copy()
{
    return new TextureResource(*this);
}

void TextureResource::toJson(ResourceJsonWriter& writer)
{
    writer.StartObject();
    writer.Key("width");
    // The size comes from the texture itself, not from the members, and is 0 without a texture.
    writer.Int(texture ? texture->width : 0);
    writer.Key("height");
    writer.Int(texture ? texture->height : 0);
    writer.Key("flip");
    writer.Bool(texture ? texture->flipped : false);
    writer.Key("texture");
    writer.Int(texture ? static_cast<int>(texture->id) : 0);
    Resource::toJson(writer);
    writer.EndObject();
}

} // namespace Core
} // namespace NQVideoEngine
