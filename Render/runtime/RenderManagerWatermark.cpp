/*
 * Adds a looping image, video or image sequence to the overlay layer group and takes it off again.
 * Adding creates a source and a layer that shows it, and returns the source key; removal finds the
 * layer by that key, so the caller has to keep it.
 */
#include "runtime/RenderManager.h"

#include "core/Unique.h"
#include "media/AVSource.h"
#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Core {

std::string RenderManager::addWatermark(
    const std::vector<std::string>& paths, Vec2T<float> position, Vec2T<float> timeRange, Vec2T<float> scale)
{
    if (paths.empty()) {
        return "";
    }
    const std::string key = paths.size() == 1 ? createAVFileSource(paths.front(), Unique::GenerateID(), 0.0, "", true)
                                              : createImageSequenceSource(paths, Unique::GenerateID(), 0.0, "");
    if (key.empty()) {
        return "";
    }
    auto* layer = new RenderAVLayer(this);
    layer->setSourceID(key, true);
    if (AVSource* shown = layer->layerSource()) {
        JxReplaceableAssetInfo info = shown->sourceExtraAttribute();
        info.loop = 1;
        shown->setSourceExtraAttribute(info);
    }
    const double fps = frameRate();
    // timeRange.y is a length, not an end: {2, 5} starts at 2 and lasts 5. At 0.001 or below, x is
    // ignored too and the watermark covers the whole duration.
    if (timeRange.y <= 0.001f) {
        layer->setLayerInPoint(TimeUnit(0LL, fps));
        layer->setLayerDuration(TimeUnit(durationFrame(), fps));
    } else {
        const double start = timeRange.x < 0 ? 0.0 : static_cast<double>(timeRange.x);
        layer->setLayerInPoint(TimeUnit(start, fps));
        layer->setLayerDuration(TimeUnit(static_cast<double>(timeRange.y), fps));
    }
    layer->setScale(Vec3T<float>(scale.x, scale.y, 1.0f));
    layer->setPosition(Vec3T<float>(position.x, position.y, 0.0f));
    addLayer(layer, false, LayerGroupOverlay);
    layer->contentLoaded();
    return key;
}

std::string RenderManager::addWatermark(
    const std::string& path, const Vec2T<float>& position, const Vec2T<float>& timeRange, const Vec2T<float>& scale)
{
    return addWatermark(std::vector<std::string>{path}, position, timeRange, scale);
}

void RenderManager::removeWatermark(const std::string& key)
{
    for (RenderLayer* layer : layers()) {
        auto* av = dynamic_cast<RenderAVLayer*>(layer);
        if (av == nullptr || !av->hasContent() || av->sourceID() != key) {
            continue;
        }
        // The layer is deleted only once it has been detached, and its source goes last. Returning
        // at once keeps the loop from going on over a list that may just have changed.
        if (removeLayer(av)) {
            delete av;
            removeSource(key, true);
        }
        return;
    }
}

} // namespace Core
} // namespace NQVideoEngine
