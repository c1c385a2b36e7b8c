#pragma once

#include <memory>

namespace NQVideoEngine {
namespace Core {

class GLGlobalSettings;
class RenderLayer;

// What a composite pass reads from the layer whose picture it puts onto the picture below; the layer tree
// implements it.
class CompositeOwner {
public:
    // The layer the pass belongs to (the pass's parent).
    virtual RenderLayer* compositeLayer() = 0;
    virtual std::shared_ptr<GLGlobalSettings> compositeGLSettings() const = 0;
    // Unscaled size of the layer, and of the composition it is drawn into (the layer's own size without one).
    virtual int compositeLayerWidth() const = 0;
    virtual int compositeLayerHeight() const = 0;
    virtual int compositeCanvasWidth() const = 0;
    virtual int compositeCanvasHeight() const = 0;
    virtual bool composite3D() const = 0;
    virtual bool compositeAdjustment() const = 0;
    virtual bool compositeCollapsed() const = 0;
    // Whether a blurred, aspect-filled copy of the layer is put behind it, and the amount of that blur.
    virtual bool compositeBackgroundEnabled() const = 0;
    virtual int compositeBackgroundBlurAmount() const = 0;

protected:
    ~CompositeOwner() = default;
};

} // namespace Core
} // namespace NQVideoEngine
