/*
 * Gives a layer without a picture: both constructors mark it with the null flag, and the draw
 * calls and the content query return false.
 */
#include "tree/RenderNullLayer.h"

namespace NQVideoEngine {
namespace Core {

RenderNullLayer::RenderNullLayer(RenderComp* comp)
    : RenderLayer(comp, kKindAV)
{
    addLayerFlags(kFlagNull);
}

RenderNullLayer::RenderNullLayer(const RenderNullLayer& other)
    : RenderLayer(other)
{
    // Set again here, so the flag does not depend on the base copy.
    addLayerFlags(kFlagNull);
}

RenderNullLayer::~RenderNullLayer() = default;

bool RenderNullLayer::drawSelf(const std::shared_ptr<GLTexture>&, const TimeUnit&)
{
    return false;
}

bool RenderNullLayer::draw(const std::shared_ptr<GLTexture>&, const TimeUnit&)
{
    return false;
}

bool RenderNullLayer::hasContent() const
{
    return false;
}

} // namespace Core
} // namespace NQVideoEngine
