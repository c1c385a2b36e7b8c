#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Vec2T.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of the slicer.
struct SlicerValues {
    int slices = 30;
    float angle = 0.0f;
    // Fractions.
    float sizeRandom = 0.0f;
    int sizeSeed = 0;
    float offsetRandom = 0.0f;
    int offsetSeed = 0;
    bool bothDirections = false;
    std::string customLayer;
    float layerOpacity = 1.0f;
    int layerSeed = 0;
    // Zero-based: 0 transparent outside, 1 tiled, 2 mirrored tiles, 3 the texture's own wrap.
    int edgeType = 0;
};

// Cuts the layer into parallel slices at an angle with random widths, shifts each along the cut by a random
// amount and shows, slice by slice at random, another layer over the own image.
class Slicer : public StreamedShaderEffect<Slicer, SlicerValues> {
public:
    static const char* const kMatchName;

    explicit Slicer(RenderLayer* host);
    Slicer(const Slicer& other);
    ~Slicer() override;

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
        std::set<std::string>& visitedLayers) override;

    // The wipe table of the line corners for angle and a float size, uploaded to shader (in use).
    static void CalculateCorner(std::shared_ptr<GLShader> shader, float angle, const Vec2T<float>& size,
        const std::string& startPointName, const std::string& cornerName, const std::string& corner2Name);

    static const std::string& fragmentSource();

private:
    friend class StreamedShaderEffect<Slicer, SlicerValues>;
    static const StreamTable<Slicer, SlicerValues>& streamTable();
};

} // namespace Core
} // namespace NQVideoEngine
