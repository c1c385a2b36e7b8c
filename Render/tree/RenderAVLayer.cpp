#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Core {

RenderAVLayer::RenderAVLayer(RenderComp* comp)
    : RenderLayer(comp, kKindAV)
{
}

RenderAVLayer::RenderAVLayer(const std::string& matchName, int width, int height)
    : RenderLayer(matchName, width, height, kKindAV)
{
}

RenderAVLayer::~RenderAVLayer() = default;

} // namespace Core
} // namespace NQVideoEngine
