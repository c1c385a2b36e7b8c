/*
 * Registers the stroke, drop shadow and colour overlay styles with the style manager during static
 * initialisation, each with a function to create it and one to clone it.
 */
#include "tree/ColorOverlayLayerStyle.h"
#include "tree/DropShadowLayerStyle.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderLayerStyleManager.h"
#include "tree/StrokeLayerStyle.h"

namespace NQVideoEngine {
namespace Core {

namespace {

template <class Style> struct LayerStyleHelper {
    static RenderLayerStyle* creatObjFunc(RenderAVLayer* layer) { return new Style(layer); }
    // The cast relies on source being a Style, which holds as long as the function is used for its
    // own key. The copy is then moved to the new layer.
    static RenderLayerStyle* cloneObjFunc(RenderLayerStyle* source, RenderAVLayer* layer)
    {
        auto* copy = new Style(*static_cast<Style*>(source));
        copy->setParent(layer);
        return copy;
    }
    static void add() { RenderLayerStyleManager::registerLayerStyle(Style::kEnableKey, &creatObjFunc, &cloneObjFunc); }
};

const bool registered = [] {
    LayerStyleHelper<StrokeLayerStyle>::add();
    LayerStyleHelper<DropShadowLayerStyle>::add();
    LayerStyleHelper<ColorOverlayLayerStyle>::add();
    return true;
}();

} // namespace

} // namespace Core
} // namespace NQVideoEngine
