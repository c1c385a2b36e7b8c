/*
 * Keeps the eight strengths as plain floats that the setters store unchanged, with no clamping,
 * and that derived effects read directly when they fill their uniforms.
 */
#pragma once

namespace NQVideoEngine {
namespace Core {

// The eight strengths the face reshape warps share, each 0 (off) by default.
class FaceReshapeStrengths {
public:
    void updateFaceShaveStrength(float value) { mFaceShave = value; }
    void updateEyeEnlargeStrength(float value) { mEyeEnlarge = value; }
    void updateChinChangeStrength(float value) { mChinChange = value; }
    void updateFaceSlimStrength(float value) { mFaceSlim = value; }
    void updateMouthAdjustStrength(float value) { mMouthAdjust = value; }
    // Feeds mNoseLength, which the warp shader uses to shift point 30 towards point 29; the width
    // has its own setter below.
    void updateNoseAdjustStrength(float value) { mNoseLength = value; }
    void updateNoseWidthStrength(float value) { mNoseWidth = value; }
    void updateForeHeadStrength(float value) { mForeHead = value; }

protected:
    float mFaceShave = 0.0f;
    float mEyeEnlarge = 0.0f;
    float mChinChange = 0.0f;
    float mFaceSlim = 0.0f;
    float mMouthAdjust = 0.0f;
    float mNoseLength = 0.0f;
    float mNoseWidth = 0.0f;
    float mForeHead = 0.0f;
};

} // namespace Core
} // namespace NQVideoEngine
