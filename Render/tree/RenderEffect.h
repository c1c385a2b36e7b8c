#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "gl/RenderPass.h"

namespace NQVideoEngine {
namespace Core {

class RenderAVLayer;
struct LayerSizeExtendData;

// Base of the image effects of a layer. An effect is a pass of its host layer (the pass parent), keeps its
// parameters in a group named by its match name and works, unless it is standalone or told to use its own size,
// at the size the layer's effect chain has reached.
class RenderEffect : public RenderPass {
public:
    RenderEffect(RenderLayer* host, const std::string& matchName);
    // Copies the flags and settings; the parameter group starts empty (subclasses add copies of their streams) and
    // the support test is made again.
    RenderEffect(const RenderEffect& other);
    ~RenderEffect() override;

    // The parameter group's match name.
    const std::string& matchName() const;
    // False when the effect needs a newer GL than the host layer's context offers (tested once).
    bool supported();
    // Whether a GL version code (GLGlobalSettings::glVersion) is OpenGL ES 3.0 or later, or desktop 3.3 or later.
    static bool versionSupported(int versionCode);
    // True when a direct keyframe stream of the parameter group has more than one keyframe.
    bool hasAnimation() override;

    // Grows the layer through its size-extension record for the frame at time; false when it does not.
    virtual bool willExtendLayerSize(LayerSizeExtendData& data, const TimeUnit& time);
    // Adds to sourceTimes what the layers this effect draws need at time; visitedLayers holds the ids already
    // asked.
    virtual void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
        std::set<std::string>& visitedLayers);
    // True when the effect's shaders need the GL version test of supported().
    virtual bool deviceDetect();
    // Lets adjustmentHostInfo report the adjustment host of the host layer's composition.
    virtual void setFollowAdjustmentHost(bool follow);
    bool followAdjustmentHost() const { return mFollowAdjustmentHost; }

    // The AV layer with that id in the host layer's composition if it is visible at time, else null.
    RenderAVLayer* getLayerFromParam(const std::string& layerId, const TimeUnit& time) const;
    // The layer at index counted from the top of the host layer's composition (0 is the topmost) if it is
    // visible at time, else null.
    RenderLayer* getLayerFromParam(int index, const TimeUnit& time) const;
    // The adjustment host of the host layer's composition: false, writing nothing, unless the effect follows it
    // and the host is set with a positive scale and sizes.
    bool adjustmentHostInfo(Vec2T<float>& position, float& scale, Vec2T<float>& center, Vec2T<float>& scaledSize,
        Vec2T<float>& rectOrigin, Vec2T<float>& rectSize) const;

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
    bool mFollowAdjustmentHost = false;
};

} // namespace Core
} // namespace NQVideoEngine
