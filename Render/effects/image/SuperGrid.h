#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Mat4T.h"
#include "core/Vec2T.h"
#include "effects/ShaderEffect.h"
#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Core {

class PLShape;
class SuperGridLayoutModel;

// The parameters of one cell of the collage grid.
struct SuperGridCellSettings {
    std::string layerId;
    int xOffset = 2;
    int yOffset = 2;
    // Percent.
    int scale = 2;
};

// The stream values of a frame of SuperGrid.
struct SuperGridSettings {
    static constexpr int kPoints = 24;
    static constexpr int kSliders = 9;
    static constexpr int kCells = 9;

    // Table position + 2.
    int layout = 2;
    int fitType = 1;
    float edgeInset = 0.0f;
    // "Round Corner" / 100.
    float cornerFactor = 0.0f;
    // Layout pixels, in the layout's corner order.
    std::array<Vec2T<float>, kPoints> points{};
    // Percent, in the layout's vector-point order.
    std::array<float, kSliders> sliders{};
    std::array<SuperGridCellSettings, kCells> cells{};
};

// A layer that is never part of its composition: it gives the cell shapes a projection of the view size in
// pixels (y downwards).
class SuperGridRenderLayer : public RenderAVLayer {
public:
    explicit SuperGridRenderLayer(RenderComp* comp);
    void setViewSize(const Vec2i& size);
    const Vec2T<float>& viewSize() const { return mViewSize; }
    Mat4T<float> mvpMatrix() override;

private:
    Mat4T<float> mProjection;
    Vec2T<float> mViewSize;
};

// Fills the cells of a built-in grid layout with the images of other layers, each fitted into its cell.
class SuperGrid : public StreamedShaderEffect<SuperGrid, SuperGridSettings> {
public:
    static const char* const kMatchName;

    using Settings = SuperGridSettings;

    explicit SuperGrid(RenderLayer* host);
    SuperGrid(const SuperGrid& other);
    ~SuperGrid() override;

    void prepareForFrame(const TimeUnit& time) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
                            std::set<std::string>& visitedLayers) override;

    // The layout model of the last frame (null before the first frame, after unprepare or for a layout value
    // outside 2..105).
    const SuperGridLayoutModel* model() const { return mModel.get(); }
    // Places the model's points and insets its cells from the loaded values for a layout of size pixels.
    void parseParams(const Vec2T<float>& size);
    // Image placement of an image of imageSize (layout pixels) in cell: the fit, then the cell's scale about the
    // image centre and its offsets.
    static AffineT<float> imagePlacement(const SuperGridLayoutModel& model, int cell, const Vec2T<float>& imageSize,
                                         int fitType, const SuperGridCellSettings& settings);

private:
    friend class StreamedShaderEffect<SuperGrid, SuperGridSettings>;
    static const StreamTable<SuperGrid, Settings>& streamTable();
    Vec2i viewSize() const;

    std::unique_ptr<SuperGridLayoutModel> mModel;
    int mModelLayout = 0;
    std::unique_ptr<SuperGridRenderLayer> mRenderLayer;
    std::map<std::string, std::shared_ptr<PLShape>> mShapes;
};

} // namespace Core
} // namespace NQVideoEngine
