#pragma once

#include <memory>

#include "gl/ColorFormat.h"
#include "media/Resource.h"

namespace NQVideoEngine {
namespace Core {

class GLTexture;

// An external GL texture, kept alive through its shared pointer.
class TextureResource : public Resource {
public:
    // Without a usable size the texture's own size and format are taken; valid with a positive size.
    TextureResource(std::shared_ptr<GLTexture> texture, int width, int height, ColorFormat format);

    Resource* copy() override;
    void toJson(ResourceJsonWriter& writer) override;
    // Replaces the texture and recomputes the size, format and validity as the constructor does.
    void setTexture(std::shared_ptr<GLTexture> texture, int width, int height, ColorFormat format);

    std::shared_ptr<GLTexture> texture;
    int width = 0;
    int height = 0;
    ColorFormat format = ColorFormatRGBA;

protected:
    TextureResource(const TextureResource& other) = default;
};

} // namespace Core
} // namespace NQVideoEngine
