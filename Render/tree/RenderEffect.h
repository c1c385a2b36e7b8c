#pragma once

#include <memory>
#include <string>

#include "core/Vec2i.h"
#include "gl/RenderPass.h"

namespace NQVideoEngine {
namespace Core {

struct LayerSizeExtendData;

// Base of the image effects of a layer. An effect is a pass of its host layer (the pass parent), keeps its
// parameters in a group named by its match name and works, unless it is standalone or told to use its own size,
// at the size the layer's effect chain has reached.
class RenderEffect : public RenderPass {
public:
    RenderEffect(RenderLayer* host, const std::string& matchName);
    // Copies the flags; the parameter group starts empty (subclasses add copies of their streams).
    RenderEffect(const RenderEffect& other);
    ~RenderEffect() override;

    // The parameter group's match name.
    const std::string& matchName() const;
    // False when the effect needs a newer GL than the host layer's context offers (tested once).
    bool supported();
    // True when a direct keyframe stream of the parameter group has more than one keyframe.
    bool hasAnimation() override;

    // Grows the layer through its size-extension record for the frame at time; false when it does not.
    virtual bool willExtendLayerSize(LayerSizeExtendData& data, const TimeUnit& time);
    // True when the effect's shaders need the GL version test of supported().
    virtual bool deviceDetect();

    // Set by an owner that drives the effect itself instead of leaving it in a layer's effect list.
    bool standalone() const { return mStandalone; }
    void setStandalone(bool on) { mStandalone = on; }
    // The effect works at its own pass size even inside a layer's effect list.
    bool useOwnSize() const { return mUseOwnSize; }
    void setUseOwnSize(bool on) { mUseOwnSize = on; }
    // The size to work at: the pass size when standalone or using its own size, else the size the host layer's
    // effect chain has reached (the layer's own size when that is zero).
    Vec2i workingSize() const;

    float defineVersion() const { return mDefineVersion; }
    void setDefineVersion(float version) { mDefineVersion = version; }
    const Vec2i& originalDataRatio() const { return mOriginalDataRatio; }
    void setOriginalDataRatio(const Vec2i& size) { mOriginalDataRatio = size; }

private:
    bool mStandalone = false;
    bool mUseOwnSize = false;
    std::unique_ptr<bool> mSupportedCache;
    float mDefineVersion = 2.0f;
    Vec2i mOriginalDataRatio;
};

} // namespace Core
} // namespace NQVideoEngine
