#pragma once

#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Core {

// A layer whose effects process what its composition has drawn below it, inside its masks; without a source
// of its own it takes the size of its composition.
class RenderAdjustmentLayer : public RenderAVLayer {
public:
    explicit RenderAdjustmentLayer(RenderComp* comp);
    RenderAdjustmentLayer(const RenderAdjustmentLayer& other);
    RenderAdjustmentLayer& operator=(const RenderAdjustmentLayer&) = delete;
    ~RenderAdjustmentLayer() override;

    void contentLoaded() override;
    void setParentComp(RenderComp* comp) override;

private:
    // Takes the parent composition's size when the layer has no source id.
    void fitToComp();
};

} // namespace Core
} // namespace NQVideoEngine
