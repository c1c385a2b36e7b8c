#pragma once

#include <memory>

#include "core/Mat4T.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

class KeyframeStream;
class NamedGroupStream;

// A perspective camera of a composition: a zoom length in pixels (the distance at which one composition pixel
// is one unit), the composition frame as film, near and far planes. It draws nothing.
class RenderCameraLayer : public RenderLayer {
public:
    // A horizontal field of view of 39.6 degrees.
    explicit RenderCameraLayer(RenderComp* comp);
    // zoom = composition width * focalLength / filmSize.
    RenderCameraLayer(RenderComp* comp, float focalLength, float filmSize);
    RenderCameraLayer(const RenderCameraLayer& other);
    ~RenderCameraLayer() override;

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& t) override;
    bool draw(const std::shared_ptr<GLTexture>& input, const TimeUnit& t) override;
    bool hasContent() const override;
    // Follows the composition's size and samples the zoom at the layer's local time.
    void prepareForFrame(const TimeUnit& t) override;
    // The camera transform in the convention of the ray-marched 3-D renderer (t is not used).
    Mat4T<float> getWorldTransform3d(const TimeUnit& t) override;

    float getZoomLength() const { return mZoomLength; }
    int getFilmWidth() const { return mFilmWidth; }
    int getFilmHeight() const { return mFilmHeight; }
    float getAspect() const { return mCameraAspect; }
    float getNearPlane() const { return mNearPlane; }
    float getFarPlane() const { return mFarPlane; }
    // Horizontal field of view in degrees.
    float getFov() const;
    static float ComputeZoomFromFov(float degrees, int width);
    static float ComputeFovFromZoom(float zoom, int width);

    // Replaces the zoom (dropping the zoom keyframes) unless it is within 1e-6 of the current one.
    void setZoomLength(float zoom, bool update);
    void setFov(float degrees, bool update);
    void setFilmSize(int width, int height, bool update);
    void setAspect(float aspect, bool update);
    void setNearFar(float nearPlane, float farPlane, bool update);
    void updateProjectionMatrix();
    Mat4T<float>& getProjectionMatrix() { return mProjectionMatrix; }
    const std::shared_ptr<KeyframeStream>& zoomStream() const { return mZoomStream; }

private:
    void build(RenderComp* comp, float zoom);

    Mat4T<float> mProjectionMatrix;
    float mNearPlane = 1.0f;
    float mFarPlane = 200000.0f;
    float mCameraAspect = 16.0f / 9.0f;
    int mFilmWidth = 1920;
    int mFilmHeight = 1080;
    std::shared_ptr<NamedGroupStream> mOptionsGroup;
    std::shared_ptr<KeyframeStream> mZoomStream;
    float mZoomLength = 0;
};

} // namespace Core
} // namespace NQVideoEngine
