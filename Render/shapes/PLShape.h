#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/AffineT.h"
#include "core/ChangeMarker.h"
#include "core/Mat4T.h"
#include "core/RectT.h"
#include "core/Vec2T.h"
#include "shapes/PLMeshConstruct.h"
#include "shapes/PLMeshTypes.h"

namespace NQVideoEngine {
namespace Core {

class PLBrush;
class PLPainter;
class PLPath;
class RenderLayer;
class TimeUnit;

// A list of paths painted with one brush under one transform and opacity. The mesh is kept across frames and
// rebuilt only when the outlines or the mesh-relevant brush attributes change, or when the on-screen scale
// moves by more than a factor of 1.25 since the last build.
class PLShape : public ChangeMarker {
public:
    // Mesh marker bit: a brush attribute that shapes the mesh changed.
    static constexpr int kMeshAttributes = 1;
    // Scale factor beyond which the mesh is rebuilt.
    static constexpr double kRebuildFactor = 1.25;
    // On-screen scales are kept within these bounds, so that flattening tolerances and fringes stay sane.
    static constexpr double kMinScale = 1e-3;
    static constexpr double kMaxScale = 1e3;

    struct PLPathPattenData {
        std::shared_ptr<PLPath> path;
        int64_t version = -1;
        // The path's transform relative to the shape.
        AffineT<double> transform;
    };

    explicit PLShape(RenderLayer* layer);
    PLShape(const PLShape& other);
    PLShape& operator=(const PLShape& other);
    ~PLShape() override;

    void addPath(const std::shared_ptr<PLPath>& path);
    void addPaths(const std::vector<std::shared_ptr<PLPath>>& paths);
    void clearPath();
    std::vector<std::shared_ptr<PLPath>> paths() const;
    size_t pathCount() const { return mPaths.size(); }
    // Sets the transform of the path at index; a different transform marks the outline changed.
    void setPathTransform(size_t index, const AffineT<double>& transform);
    // Every flattened outline of every path, in path order, with its path's transform.
    std::vector<PLMeshOutline> meshOutlines() const;
    bool hasOutline() const;

    void setBrush(const std::shared_ptr<PLBrush>& brush);
    const std::shared_ptr<PLBrush>& brush() const { return mBrush; }
    void setTransform(const AffineT<double>& transform);
    void offset(const Vec2T<double>& d);
    void rotate(double degrees);
    void scale(double s);
    void setOpacity(float opacity);
    float opacity() const { return mOpacity; }
    void setAntiAlias(bool on);
    bool antiAlias() const { return mAntiAlias; }
    void setPreparePathInside(bool on);
    bool preparePathInside() const { return mPreparePathInside; }
    void setAllowedBlend(bool on) { mAllowedBlend = on; }
    bool allowedBlend() const { return mAllowedBlend; }
    void setDrawDepth(bool on);

    RenderLayer* layer() const { return mLayer; }
    const Mat4T<float>& modelMatrix() const { return mModel; }
    double screenScale() const { return mScale; }
    double meshScale() const { return mMeshScale; }
    double getInverseScale() const { return 1.0 / mScale; }
    const PLShapeBrushAttr& brushAttr() const { return mAttr; }
    RectT<double> boundingBox() const;
    RectT<float> getRoughlyRect() const;
    // Number of mesh builds so far.
    int meshBuilds() const { return mMeshBuilds; }

    void handleChanged() override;
    // Builds the mesh when it changed, taking its work from the mesh's budget (see PLMeshConstruct::setWorkBudget).
    void prepareForTime(const TimeUnit& time);
    // False when the last preparation found too little budget left for the mesh: it is not to be drawn.
    bool withinBudget() const { return mWithinBudget; }
    // Paints the mesh into the bound destination; false without paths.
    bool draw();
    void unprepare();

    const std::shared_ptr<PLMeshConstruct>& meshConstruct() const { return mMesh; }
    const std::shared_ptr<PLPainter>& painter() const { return mPainter; }

    // The on-screen scale of rect (path units) under mvp in a view of width x height with the resolution
    // ratio; previous when the rectangle or the projection gives no finite positive scale.
    static double ScreenScale(
        const RectT<float>& rect, const Mat4T<float>& mvp, int width, int height, float ratio, double previous);

private:
    void resetAttr() { mAttr = PLShapeBrushAttr(); }
    void updateBrushAttr();
    uint64_t outlineFingerprint() const;

    ChangeMarker mMeshMarker;
    PLShapeBrushAttr mAttr;
    RenderLayer* mLayer;
    Mat4T<float> mModel;
    float mOpacity = 100;
    bool mAntiAlias = true;
    bool mAllowedBlend = false;
    bool mPreparePathInside = true;
    double mScale = 1.0;
    double mMeshScale = 1.0;
    std::vector<PLPathPattenData> mPaths;
    std::shared_ptr<PLMeshConstruct> mMesh;
    std::shared_ptr<PLPainter> mPainter;
    std::shared_ptr<PLBrush> mBrush;
    bool mOutlineChanged = true;
    uint64_t mOutlineFingerprint = 0;
    int mMeshBuilds = 0;
    bool mWithinBudget = true;
};

} // namespace Core
} // namespace NQVideoEngine
