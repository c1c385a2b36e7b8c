#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// The stream values of a frame of the super pattern, as loaded (pixel values converted by the resolution ratio).
struct SuperPatternValues {
    int columns = 0;
    int rows = 0;
    int contentType = 0;
    ColorT<float> contentColor{1, 1, 1, 1};
    std::string contentLayer;
    int contentMode = 0;
    bool clipContent = false;
    int mirror = 0;
    int affectMode = 0;
    float affectAngle = 0.0f;
    float affectRange = 0.0f;
    float affectFeather = 0.0f;
    int affectSeed = 0;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float offsetRandom = 0.0f;
    bool randomDirection = false;
    int offsetSeed = 0;
    float rotation = 0.0f;
    float rotationRandom = 0.0f;
    int rotationSeed = 0;
    float scale = 0.0f;
    float scaleRandom = 0.0f;
    int scaleSeed = 0;
    float opacity = 0.0f;
    float opacityRandom = 0.0f;
    int opacitySeed = 0;
    int gridOffsetMode = 0;
    float gridOffset = 0.0f;
    int xOverlap = 0;
    int yOverlap = 0;
    float spaceX = 0.0f;
    float spaceY = 0.0f;
};

// Replaces the layer's image with a grid of cells, each a vector shape in a flat colour or a referenced layer's
// image, moved, rotated, scaled and faded per cell by a sweeping edge or a random dissolve.
class SuperPattern : public StreamedShaderEffect<SuperPattern, SuperPatternValues> {
public:
    static const char* const kMatchName;
    // The most cells a grid may have, besides one per output pixel.
    static constexpr long long kMaxCells = 1 << 20;

    // One cell: six vertices of position x, y (output pixels, y down), grid column and row, cell origin x, y.
    struct RectData {
        float vertices[36];
    };

    explicit SuperPattern(RenderLayer* host);
    SuperPattern(const SuperPattern& other);
    ~SuperPattern() override;

    void prepareForFrame(const TimeUnit& time) override;
    // False without input, for fewer than one column or row, a grid with more cells than the output has pixels
    // (or kMaxCells), or a content type or mode outside the listed ones.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
        std::set<std::string>& visitedLayers) override;

    // The cells of a grid of values on an output of size, in drawing order; false, leaving cells empty, for a grid
    // refused as above.
    static bool buildCells(const SuperPatternValues& values, const Vec2i& size, std::vector<RectData>& cells);
    static void CreateRectData(std::vector<RectData>& cells, const Vec2T<float>& position, const Vec2T<float>& shift,
        const Vec2T<float>& period, float width, float height, int column, int row);
    static void InitRectData(
        RectData& cell, const Vec2T<float>& position, float width, float height, int column, int row);

    // The fragment program for the values' content type, content mode, affect mode and clip flag; empty for a
    // type or mode without one.
    static std::string fragmentSource(const SuperPatternValues& values);
    static const std::string& vertexSource();
    // Clip Content when the content mode is 4, else true.
    static bool clips(const SuperPatternValues& values) { return values.contentMode != 4 || values.clipContent; }

private:
    friend class StreamedShaderEffect<SuperPattern, SuperPatternValues>;
    static const StreamTable<SuperPattern, SuperPatternValues>& streamTable();
    GLShader* buildShader();

    std::unique_ptr<GLShader> mProgram;
    bool mShaderDirty = true;
    SuperPatternValues mProgramValues;
    std::vector<RectData> mCells;
};

} // namespace Core
} // namespace NQVideoEngine
