#pragma once

#include <memory>
#include <vector>

#include "core/AffineT.h"
#include "core/Mat4T.h"
#include "core/Vec2i.h"
#include "gl/GLPassRunner.h"
#include "media/FaceLandmarkKeyFrame.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

// Draws the tessellation edges of the face mesh of every face as red lines over the layer's image.
class FaceLandmarkTessellation : public RenderEffect {
public:
    static const char* const kMatchName;

    explicit FaceLandmarkTessellation(RenderLayer* host);
    // Copies the faces and the line width.
    FaceLandmarkTessellation(const FaceLandmarkTessellation& other);
    ~FaceLandmarkTessellation() override;

    // One vertex list per frame (x, y, z in view pixels); faces of fewer than 468 points are kept but not drawn.
    void updateFaceData(
        const std::vector<FaceLandmarkKeyFrame>& frames, const Vec2i& viewSize, const AffineT<float>& affine);
    const std::vector<std::vector<float>>& faceVertices() const { return mFaces; }
    void setLineWidth(float width) { mLineWidth = width; }

    // The edges of a face (x, y, z per point in view pixels) as quads of the given width: two triangles an edge,
    // 3 floats a vertex; edges of no length are left out.
    static void WideLines(const std::vector<float>& face, float width, std::vector<float>& vertices);
    // Centred orthographic projection of a w x h view with near -10000 and far 10000.
    static Mat4T<float> Projection(const Vec2i& size);

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;

private:
    std::vector<std::vector<float>> mFaces;
    float mLineWidth = 1.0f;
    Vec2i mViewSize{0, 0};
    Mat4T<float> mProjection;
    GLPassGeometry mGeometry;
    GLPassRunner mRunner;
};

} // namespace Core
} // namespace NQVideoEngine
