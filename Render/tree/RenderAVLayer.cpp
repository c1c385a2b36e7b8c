#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Core {

RenderAVLayer::RenderAVLayer(const std::string& matchName, int width, int height)
    : RenderLayer(matchName, width, height, 0)
{
}

RenderAVLayer::~RenderAVLayer() = default;

} // namespace Core
} // namespace NQVideoEngine
