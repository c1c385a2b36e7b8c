#pragma once

#include "core/ColorT.h"
#include "media/Resource.h"

namespace NQVideoEngine {
namespace Core {

// A solid colour of a size; valid with a positive size.
class SolidResource : public Resource {
public:
    struct MetaData {
        int width = 0;
        int height = 0;
        ColorT<float> color;
    };

    SolidResource(int width, int height, ColorT<float> color);
    explicit SolidResource(const MetaData& metadata);

    Resource* copy() override;
    void toJson(ResourceJsonWriter& writer) override;

    int width;
    int height;
    ColorT<float> color; // RGBA in 0..1

protected:
    SolidResource(const SolidResource& other) = default;
};

} // namespace Core
} // namespace NQVideoEngine
