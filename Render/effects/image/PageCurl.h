#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of PageCurl.
struct PageCurlSettings {
    // Layer pixels from the top-left corner, y down.
    Vec2T<float> point;
};

// Rolls the layer up like a page around a cylinder lying across the direction from its top-left corner to a
// point: the page before the roll stays flat, the part beyond it is wound on, its back shaded, and a soft shadow
// falls past the roll.
class PageCurl : public StreamedShaderEffect<PageCurl, PageCurlSettings> {
public:
    static const char* const kMatchName;

    using Settings = PageCurlSettings;
    struct Uniforms {
        Vec2T<float> point;
        Vec2T<float> viewport;
        // The shader's y points down: 1 for an input stored flipped.
        float flip = -1.0f;
    };

    explicit PageCurl(RenderLayer* host);
    PageCurl(const PageCurl& other);
    ~PageCurl() override;

    // False, drawing nothing, for a point at the corner itself (the roll has no direction).
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;

    // The point scaled from an authored data size (zero: none) to the output size.
    static Uniforms uniformsFor(const Settings& settings, const Vec2i& size, const Vec2i& authoredSize, bool flipped);
    static const char* fragmentSource();

private:
    friend class StreamedShaderEffect<PageCurl, PageCurlSettings>;
    static const StreamTable<PageCurl, Settings>& streamTable();
};

} // namespace Core
} // namespace NQVideoEngine
