#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Vec2T.h"
#include "gl/GLPassRunner.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

// Moves, rotates and scales the pixels of a layer by a map value: a pattern of soft random cells or one channel
// of another layer's source; with chromatic aberration, edge handling and a preview of the map.
class DisplacementMap : public RenderEffect {
public:
    static const char* const kMatchName;

    enum MapType { Pattern = 0, MapLayer = 1 };

    // The parameters of a frame; menus 0-based, percentages as fractions, angles in degrees.
    struct Values {
        int mapType = Pattern;
        int columns = 30;
        int rows = 30;
        Vec2T<float> patternOffset;
        float patternRotation = 0.0f;
        float blur = 0.0f;
        Vec2T<float> positionRandom;
        int positionSeed = 0;
        int colorSeed = 0;
        std::string mapLayer;
        int mapChannel = 0;
        float gamma = 1.0f;
        bool invert = false;
        bool show = false;
        bool reflect = true;
        Vec2T<float> offset;
        Vec2T<float> center;
        Vec2T<float> scale;
        float rotation = 0.0f;
        float alpha = 0.0f;
        int edgeType = 0;
        float aberration = 0.0f;
    };

    explicit DisplacementMap(RenderLayer* host);
    DisplacementMap(const DisplacementMap& other);
    ~DisplacementMap() override;

    // The program of a map type: the match name, "_" and the type.
    static std::string ProgramName(int mapType);
    // The map channel the shader reads (0 luminance, 1 red, 2 green, 3 blue, 4 alpha); values outside that
    // range read the luminance.
    static int ShaderChannel(int channel);
    // The edge type the shader gets (0 transparent outside, 1 repeat, 2 mirror, 3 unchanged); values outside
    // that range are 0.
    static int ShaderEdgeType(int edgeType);

    // Loads the values of the current mode and the displacement.
    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, without input or GL settings, or for a map type that names no program.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
        std::set<std::string>& visitedLayers) override;

    const Values& values() const { return mValues; }

private:
    static const StreamTable<DisplacementMap, Values>& streamTable();

    Values mValues;
    GLPassRunner mRunner;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
