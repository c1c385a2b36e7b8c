/*
 * Marks the layer as an adjustment that composites with the screen texture, and sizes it from its
 * composition both when content loads and when the parent changes.
 */
#include "tree/RenderAdjustmentLayer.h"

#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

RenderAdjustmentLayer::RenderAdjustmentLayer(RenderComp* comp)
    : RenderAVLayer(comp)
{
    addLayerFlags(kFlagAdjustment);
    setCompositeUseScreenTexture(true);
}

RenderAdjustmentLayer::RenderAdjustmentLayer(const RenderAdjustmentLayer& other)
    : RenderAVLayer(other)
{
    addLayerFlags(kFlagAdjustment);
    setCompositeUseScreenTexture(true);
}

RenderAdjustmentLayer::~RenderAdjustmentLayer() = default;

void RenderAdjustmentLayer::fitToComp()
{
    RenderComp* comp = parentComp();
    // A layer with a source id keeps its own size, and a detached one waits until it gets a
    // parent.
    if (comp == nullptr || !sourceID().empty()) {
        return;
    }
    const Vec2i size(comp->compWidth(false), comp->compHeight(false));
    setSize(size.x, size.y);
    LayerSizeExtendData& extend = layerSizeExtendData();
    extend.baseSize = size;
    extend.size = size;
    extend.originSize = size;
    extend.offset = Vec2T<float>();
    extend.effectOffset = Vec2T<float>();
}

void RenderAdjustmentLayer::contentLoaded()
{
    fitToComp();
    RenderAVLayer::contentLoaded();
}

void RenderAdjustmentLayer::setParentComp(RenderComp* comp)
{
    // The base call comes first because fitToComp reads the size through parentComp().
    RenderAVLayer::setParentComp(comp);
    fitToComp();
}

} // namespace Core
} // namespace NQVideoEngine
