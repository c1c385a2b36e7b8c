#pragma once

#include <rapidjson/fwd.h>

#include <memory>
#include <string>

#include "properties/NamedStreamCollector.h"

namespace NQVideoEngine {
namespace Core {

class Config;
class GLTexture;
class RenderLayer;
class TimeUnit;

// Base of everything in the render tree that draws: layers, effects, layer styles and utility passes. A pass
// collects its animatable parameters under its match name, belongs to an owning layer (its parent, not
// owned), has an optional fixed size (0 follows the layer) and is driven once per frame through draw, which
// prepares it for the frame time and then draws it. The base draws nothing.
class RenderPass : public NamedStreamCollector {
public:
    RenderPass(RenderLayer* parent, const std::string& matchName, int width = 0, int height = 0);
    // Copies the collector's names and flags (no parameters: derived classes re-create their streams), the
    // size and the parent.
    RenderPass(const RenderPass& other);
    ~RenderPass() override;

    // Draws the pass for time into the current render destination with texture as its input picture; true
    // when something was drawn.
    virtual bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time);
    virtual void setParent(RenderLayer* parent);
    // Called once the template content the pass belongs to has been loaded.
    virtual void contentLoaded();
    // Releases per-frame GPU resources; the next prepareForFrame makes them again.
    virtual void unprepare();
    // Samples parameters and readies per-frame GPU resources for time.
    virtual void prepareForFrame(const TimeUnit& time);
    virtual void loadFromJson(const rapidjson::Value& json, Config* config);
    // The stored size; 0 means the parent layer's; scaled applies the template's resolution ratio (only with
    // a parent).
    virtual int width(bool scaled) const;
    virtual int height(bool scaled) const;
    virtual void setSize(int width, int height);
    // prepareForFrame(time), then drawSelf(texture, time).
    virtual bool draw(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time);
    // True when some parameter changes over time.
    virtual bool hasAnimation();

    RenderLayer* parent() const { return mParent; }

protected:
    // The size rule: the stored value, or the layer's when it is 0; scaled by the layer's ratio when asked.
    int followLayer(int stored, bool scaled, int (RenderLayer::*layerSize)(bool) const) const;

    int mWidth;
    int mHeight;
    RenderLayer* mParent;
};

} // namespace Core
} // namespace NQVideoEngine
