#pragma once

#include <memory>
#include <vector>

#include "core/AffineT.h"
#include "core/Mat4T.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "core/Vec3T.h"
#include "effects/face/FaceReshapeStrengths.h"
#include "gl/GLPassRunner.h"
#include "media/FaceLandmarkKeyFrame.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

// Warps the layer around each face of the current frame with eight strengths, one full-screen pass per face.
class FaceReshape : public RenderEffect, public FaceReshapeStrengths {
public:
    static const char* const kMatchName;
    // Frames with no more floats are skipped by updateFaceData.
    static constexpr size_t kSkippedFloats = 935;
    // A face record reads points up to 400: shorter frames are skipped too.
    static constexpr size_t kRecordFloats = 401 * 3;

    // The geometry of one face in view pixels, sent to the warp as uniforms.
    struct FaceInfo {
        FaceInfo(const FaceLandmarkKeyFrame& frame, const Vec2i& viewSize, const AffineT<float>& affine);
        // 18 anchor points, x, y, z each.
        std::vector<float> landmark3d;
        // 15 offsets in the face-aligned plane, x, y each.
        std::vector<float> landmark2d;
        Mat4T<float> p_rotate;
        Mat4T<float> inv_p_rotate;
        // The frame with its landmarks in view pixels.
        FaceLandmarkKeyFrame frame;

        Vec2T<float> toLocal2D(const Vec3T<float>& p, const Vec3T<float>& c) const;
        // Converted landmark i; i must be below the point count.
        Vec3T<float> getLandmark(size_t i) const;
    };

    // What the warp program receives besides the faces.
    struct Uniforms {
        float faceShaveStrength;
        float eyeEnlargeStrength;
        float chinChangeStrength;
        float faceSlimStrength;
        float mouthAdjustStrength;
        float noseLengthStrength;
        float noseWidthStrength;
        float foreHeadEnlargeStrength;
    };

    explicit FaceReshape(RenderLayer* host);
    // Copies the strengths; no faces, no programs.
    FaceReshape(const FaceReshape& other);
    ~FaceReshape() override;

    // Replaces the faces: one record per frame of more than 935 floats that holds points up to 400.
    void updateFaceData(
        const std::vector<FaceLandmarkKeyFrame>& frames, const Vec2i& viewSize, const AffineT<float>& affine);
    const std::vector<FaceInfo>& faces() const { return mFaces; }

    // The strengths as sent: an eye strength of 0 goes as 0.01.
    Uniforms uniforms() const;

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;

private:
    std::vector<FaceInfo> mFaces;
    GLPassRunner mRunner;
};

} // namespace Core
} // namespace NQVideoEngine
