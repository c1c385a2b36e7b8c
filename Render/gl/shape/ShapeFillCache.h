#pragma once

#include "gl/shape/ShapeCache.h"

namespace NQVideoEngine {
namespace Core {

// Fill geometry: per contour a triangle fan for the stencil and, with anti-aliasing, a fringe strip one pixel
// wide along the outline; after the last contour two triangles that cover the bounds.
class ShapeFillCache : public ShapeCache {
public:
    explicit ShapeFillCache(DrawableShape* owner);

    bool cacheShape(bool force) override;

private:
    int writeContours(bool antiAlias);
};

} // namespace Core
} // namespace NQVideoEngine
