#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class GLTexture;
class RenderAVLayer;
class RenderEffect;
class RenderLayer;
class TimeUnit;

// The image of a layer an effect names by id, at the host layer's parent time.
struct ReferencedLayer {
    // Null when no layer is usable (empty or unknown id, invisible layer, standalone effect).
    RenderAVLayer* layer = nullptr;
    // Null or without a GL name when the layer has no source; the effect's input for its own adjustment host.
    std::shared_ptr<GLTexture> texture;
    bool isHost = false;

    // Looks the layer up for effect: another layer is prepared for that time first; the host layer itself gives
    // its source, or input when it is an adjustment layer.
    static ReferencedLayer Resolve(const RenderEffect& effect, const std::string& id, const TimeUnit& localTime,
        const std::shared_ptr<GLTexture>& input);
    // The texture an effect on host reads for other, found at parentTime: input when other is host as an
    // adjustment layer, else other's pure source (another layer is prepared for parentTime first). Null without
    // other or when that texture is missing or has no GL name.
    static std::shared_ptr<GLTexture> TextureOf(
        RenderLayer* host, RenderAVLayer* other, const std::shared_ptr<GLTexture>& input, const TimeUnit& parentTime);
    // Collects the source times of the layer effect names by id at time, unless that is the host layer itself.
    static void GenerateSourceTime(const RenderEffect& effect, const std::string& id, const TimeUnit& time,
        std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers);
    // Whether texture can be sampled.
    bool hasTexture() const;
};

} // namespace Core
} // namespace NQVideoEngine
