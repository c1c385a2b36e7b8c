#include "effects/geometry/ReferencedLayer.h"

#include "core/TimeUnit.h"
#include "gl/GLTexture.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

ReferencedLayer ReferencedLayer::Resolve(const RenderEffect& effect, const std::string& id, const TimeUnit& localTime,
    const std::shared_ptr<GLTexture>& input)
{
    ReferencedLayer result;
    RenderLayer* host = effect.parent();
    if (host == nullptr || id.empty() || effect.standalone()) {
        return result;
    }
    const TimeUnit parentTime = host->localTimeToParentTime(localTime);
    RenderAVLayer* other = effect.getLayerFromParam(id, parentTime);
    if (other == nullptr) {
        return result;
    }
    result.layer = other;
    if (other->layerID() == host->layerID()) {
        result.isHost = true;
        result.texture = other->isAdjustmentLayer() ? input : other->getPureSourceTexture();
    } else {
        other->prepareForFrameForce(parentTime);
        result.texture = other->getPureSourceTexture();
    }
    return result;
}

void ReferencedLayer::GenerateSourceTime(const RenderEffect& effect, const std::string& id, const TimeUnit& time,
    std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers)
{
    RenderAVLayer* other = id.empty() ? nullptr : effect.getLayerFromParam(id, time);
    if (other != nullptr && other != effect.parent()) {
        other->generateSourceTime(time, sourceTimes, visitedLayers);
    }
}

bool ReferencedLayer::hasTexture() const
{
    return texture && texture->id != 0;
}

} // namespace Core
} // namespace NQVideoEngine
