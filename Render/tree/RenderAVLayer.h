#pragma once

#include <string>

#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

// An audio-visual layer (kind 0). Its background settings ask the layer's compositing pass to put a blurred
// copy of the layer, or a colour, behind it.
class RenderAVLayer : public RenderLayer {
public:
    explicit RenderAVLayer(RenderComp* comp);
    // A layer outside any composition with a fixed size (a host for passes driven on their own).
    RenderAVLayer(const std::string& matchName, int width, int height);
    ~RenderAVLayer() override;

    bool backgroundEnabled() const { return mBackgroundEnabled; }
    void setBackgroundEnabled(bool enabled) { mBackgroundEnabled = enabled; }
    int backgroundBlurAmount() const { return mBackgroundBlurAmount; }
    void setBackgroundBlurAmount(int amount) { mBackgroundBlurAmount = amount; }

private:
    bool mBackgroundEnabled = false;
    int mBackgroundBlurAmount = 10;
};

} // namespace Core
} // namespace NQVideoEngine
