#pragma once

#include <memory>
#include <vector>

#include "core/Mat4T.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "gl/GLPassRunner.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

// Draws up to 68 landmark points (view pixels, origin top-left) as black squares over the layer's image.
class FaceLandmarkDisplay : public RenderEffect {
public:
    static const char* const kMatchName;
    static constexpr size_t kPointCount = 68;

    explicit FaceLandmarkDisplay(RenderLayer* host);
    // Copies the points and the point size.
    FaceLandmarkDisplay(const FaceLandmarkDisplay& other);
    ~FaceLandmarkDisplay() override;

    void updateLandmark(const float* points, unsigned long count);
    void setPointSize(float size) { mPointSize = size; }
    float pointSize() const { return mPointSize; }
    // The whole points drawn: at most 68, never more than the list holds.
    size_t drawnPoints() const;
    // The projection of the last draw (orthographic over the view, centred).
    const Mat4T<float>& projection() const { return mProjection; }

    // Centred orthographic projection of a w x h view with near -1 and far 100.
    static Mat4T<float> Projection(const Vec2i& size);

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override { return false; }

private:
    std::vector<float> mPoints;
    float mPointSize = 5.0f;
    Vec2i mViewSize{0, 0};
    Mat4T<float> mProjection;
    GLPassGeometry mGeometry;
    GLPassRunner mRunner;
};

} // namespace Core
} // namespace NQVideoEngine
