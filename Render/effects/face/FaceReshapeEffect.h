#pragma once

#include <memory>
#include <vector>

#include "core/Vec2T.h"
#include "effects/face/FaceReshapeStrengths.h"
#include "gl/GLPassRunner.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

// Warps up to three faces of 68 screen points in one pass with the eight strengths of FaceReshape.
class FaceReshapeEffect : public RenderEffect, public FaceReshapeStrengths {
public:
    static const char* const kMatchName;
    static constexpr size_t kMaxFaces = 3;
    static constexpr size_t kPointFloats = 136;

    struct FaceInfo {
        // x, y per point in view pixels, origin top-left.
        std::vector<float> points;
        Vec2T<float> leftEyeCenter;
        Vec2T<float> rightEyeCenter;
        float eyeDistance = 0.0f;
        bool valid = false;

        // Count 0 only clears valid; the eye data is computed for exactly 136 floats, else left at 0.
        void updateLandmark(const float* values, unsigned long count);
        Vec2T<float> getLandmark(size_t i) const;
        // 68 points as the shader reads them: missing ones are 0.
        std::vector<float> shaderPoints() const;
    };

    struct Uniforms {
        float faceShaveStrength;
        float eyeEnlargeStrength;
        float chinChangeStrength;
        float faceSlimStrength;
        float mouthAdjustStrength;
        float noseLengthStrength;
        float noseWidthStrength;
        float foreHeadEnlargeStrength;
        int numFaces;
    };

    explicit FaceReshapeEffect(RenderLayer* host);
    FaceReshapeEffect(const FaceReshapeEffect& other);
    ~FaceReshapeEffect() override;

    void addFace(const float* points, unsigned long count);
    void clearFaces() { mFaces.clear(); }
    const std::vector<std::unique_ptr<FaceInfo>>& faces() const { return mFaces; }
    // The strengths as set (0 stays 0) and the number of faces warped.
    Uniforms uniforms() const;

    void prepareForFrame(const TimeUnit&) override { }
    bool hasAnimation() override { return false; }
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;

private:
    std::vector<std::unique_ptr<FaceInfo>> mFaces;
    GLPassRunner mRunner;
};

} // namespace Core
} // namespace NQVideoEngine
