/*
 * Finds the layer an effect refers to by id, and the texture to sample from it. Resolve checks the
 * effect, looks the layer up and leaves the choice of texture to TextureOf, so a result can hold a
 * layer and still no texture, which hasTexture tells.
 */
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
    // The lookup and the preparation of the other layer both use the host's parent time, not the
    // effect's local time.
    const TimeUnit parentTime = host->localTimeToParentTime(localTime);
    RenderAVLayer* other = effect.getLayerFromParam(id, parentTime);
    if (other == nullptr) {
        return result;
    }
    result.layer = other;
    result.isHost = other->layerID() == host->layerID();
    result.texture = TextureOf(host, other, input, parentTime);
    return result;
}

std::shared_ptr<GLTexture> ReferencedLayer::TextureOf(
    RenderLayer* host, RenderAVLayer* other, const std::shared_ptr<GLTexture>& input, const TimeUnit& parentTime)
{
    std::shared_ptr<GLTexture> texture;
    // Layers are matched by id, not by pointer; the host is read as it stands, without being
    // prepared again.
    if (other && host && other->layerID() == host->layerID()) {
        texture = other->isAdjustmentLayer() ? input : other->getPureSourceTexture();
    } else if (other) {
        other->prepareForFrameForce(parentTime);
        texture = other->getPureSourceTexture();
    }
    return texture && texture->id != 0 ? texture : nullptr;
}

void ReferencedLayer::GenerateSourceTime(const RenderEffect& effect, const std::string& id, const TimeUnit& time,
    std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers)
{
    RenderAVLayer* other = id.empty() ? nullptr : effect.getLayerFromParam(id, time);
    // Skipping the host keeps this from calling back into the layer that owns the effect.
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
