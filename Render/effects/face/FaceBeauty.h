#pragma once

#include <memory>
#include <vector>

#include "core/AffineT.h"
#include "core/Vec2i.h"
#include "gl/GLDepthBuffer.h"
#include "media/FaceLandmarkKeyFrame.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class BeautyAdjustFilter;
class BeautyComplexionFilter;
class GLTexture;

// Chains the complexion pass and the face-mesh smoothing pass of the same layer.
class FaceBeauty : public RenderEffect {
public:
    static const char* const kMatchName;

    // Which passes a draw runs.
    enum Passes { kNone = 0, kComplexion = 1, kAdjust = 2 };

    explicit FaceBeauty(RenderLayer* host);
    // Copies the intensities; new passes of its own, no skin mask.
    FaceBeauty(const FaceBeauty& other);
    ~FaceBeauty() override;

    void setComplexionIntensity(int value) { mComplexion = value; }
    void setColdWarmIntensity(int value) { mColdWarm = value; }
    void setAdjustIntensity(int value) { mAdjust = value; }
    int complexionIntensity() const { return mComplexion; }
    int coldWarmIntensity() const { return mColdWarm; }
    int adjustIntensity() const { return mAdjust; }
    void setGanTexture(const std::shared_ptr<GLTexture>& texture) { mSkinMask = texture; }
    void updateFaceData(
        const std::vector<FaceLandmarkKeyFrame>& faces, const Vec2i& viewSize, const AffineT<float>& transform);
    // The passes the current intensities run.
    int passes() const;

    BeautyComplexionFilter* complexionPass() const { return mComplexionPass.get(); }
    BeautyAdjustFilter* adjustPass() const { return mAdjustPass.get(); }

    // While set, the skin mask is handed to both passes each frame.
    bool skinSegEnable = false;

    void setParent(RenderLayer* parent) override;
    void prepareForFrame(const TimeUnit& time) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;

private:
    void makePasses(RenderLayer* host);

    std::unique_ptr<BeautyComplexionFilter> mComplexionPass;
    std::unique_ptr<BeautyAdjustFilter> mAdjustPass;
    int mComplexion = 0;
    int mColdWarm = 0;
    int mAdjust = 0;
    std::shared_ptr<GLTexture> mSkinMask;
    // The depth of the smoothing pass's face mask, at the size of that pass.
    GLDepthBuffer mDepth;
};

} // namespace Core
} // namespace NQVideoEngine
