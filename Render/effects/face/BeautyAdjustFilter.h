#pragma once

#include <memory>
#include <vector>

#include "core/AffineT.h"
#include "core/Mat4T.h"
#include "core/Vec2i.h"
#include "gl/GLPassRunner.h"
#include "gl/GLTexture.h"
#include "media/FaceLandmarkKeyFrame.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The smoothing pass of the face beauty effect: draws the built-in face mask over each face's mesh, takes a
// 9 x 9 local mean and contrast of the input and pulls low-contrast skin pixels towards the mean.
class BeautyAdjustFilter : public RenderEffect {
public:
    static const char* const kMatchName;

    // The smoothing values of a draw.
    struct Uniforms {
        float smoothIntensity;
        int useBeautyMask;
        int useSkinMask;
        float step;
    };

    explicit BeautyAdjustFilter(RenderLayer* host);
    // Copies the intensity; no faces, no GL state.
    BeautyAdjustFilter(const BeautyAdjustFilter& other);
    ~BeautyAdjustFilter() override;

    void setAdjustIntensity(unsigned int value) { mIntensity = value; }
    unsigned int adjustIntensity() const { return mIntensity; }
    void setDepthBuffer(unsigned int id) { mDepthBuffer = id; }
    void setGanTexture(const std::shared_ptr<GLTexture>& texture) { mSkinMask = texture; }
    // Faces of fewer than 468 points are dropped: the mesh reaches point 467.
    void updateFaceData(
        const std::vector<FaceLandmarkKeyFrame>& faces, const Vec2i& viewSize, const AffineT<float>& transform);
    const std::vector<std::vector<float>>& faces() const { return mFaces; }
    Uniforms uniforms() const;
    // The mask projection for a pass size.
    static Mat4T<float> MaskProjection(const Vec2i& size);

    void prepareForFrame(const TimeUnit& time) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;

private:
    GLTexture mFaceMask;
    std::shared_ptr<GLTexture> mSkinMask;
    unsigned int mDepthBuffer = 0;
    unsigned int mIntensity = 0;
    std::vector<std::vector<float>> mFaces;
    Vec2i mPassSize{0, 0};
    Mat4T<float> mProjection;
    GLPassGeometry mMesh;
    GLPassRunner mRunner;
};

} // namespace Core
} // namespace NQVideoEngine
