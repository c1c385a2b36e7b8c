#pragma once

#include <memory>
#include <string>

#include "core/Mat4T.h"
#include "core/Vec2T.h"
#include "core/Vec3T.h"
#include "effects/quick3d/Quick3DUniforms.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class NamedGroupStream;
class Quick3DModelLayerData;
class RenderLayer;
class TimeUnit;

// One model of the ray-marched 3-D effect: its stream values for the frame, its model-space bounding box and
// its transforms, written as the scene program's model1 or model2 uniform.
class Quick3DGeometryData {
public:
    enum ModelType {
        kNone = 0,
        kLayerShape = 1,
        kQuad = 2,
        kSphere = 3,
        kBox = 4,
        kCappedCylinder = 5,
        kTorus = 6,
        kPyramid = 7,
        kTriangularPrism = 8,
    };
    // Model 2's stream numbers are model 1's plus this.
    static constexpr int kModelStride = 63;

    // Reads the streams of model modelIndex (0 or 1) at timeMs, then the link transform.
    void read(const std::shared_ptr<NamedGroupStream>& streams, long long timeMs, int modelIndex, RenderLayer* layer);
    // The world transform of the linked layer at parentTime; identity without one.
    void readTransform(const TimeUnit& parentTime);
    // The bevel margin the model layer's height map needs.
    float maxBevelSize() const;
    void updateBounds(Quick3DModelLayerData* layerData);
    // offset: the model layer's offset, (0, 0) without one.
    void updateTransform(const Vec2T<float>& offset);
    // True for no model, a layer shape without a model layer or with an empty one, an unknown type, and a model
    // whose transform is singular (it has no size on some axis).
    bool empty(Quick3DModelLayerData* layerData) const;
    // The "model1." or "model2." uniforms (modelIndex 0 or 1) of a model that is not empty; a layer shape with
    // its model layer also gets the height map fields and the "modelMap[modelIndex]" sampler on textureUnit.
    Quick3DUniforms uniforms(int modelIndex, int textureUnit, Quick3DModelLayerData* layerData) const;
    // Only the enable flag, off.
    static Quick3DUniforms EmptyUniforms(int modelIndex);
    // The same written to the shader.
    void submit(const std::shared_ptr<GLShader>& shader, int modelIndex, int textureUnit,
        Quick3DModelLayerData* layerData) const;
    void submitEmpty(const std::shared_ptr<GLShader>& shader, int modelIndex) const;

    bool changed() const { return mChanged; }
    void clearChanged() { mChanged = false; }
    int materialIndex() const { return mMaterialIndex; }
    int modelType() const { return mModelType; }
    int modelLayerSlot() const { return mModelLayerSlot; }
    const Vec3T<float>& boxCornerA() const { return mBoxA; }
    const Vec3T<float>& boxCornerB() const { return mBoxB; }
    float depth() const { return mDepth; }
    bool hole() const { return mHole; }
    float holeThickness() const { return mHoleThickness; }
    float faceHeight() const { return mFaceHeight; }
    float faceGamma() const { return mFaceGamma; }
    int frontType() const { return mFrontType; }
    float frontCorner() const { return mFrontCorner; }
    int backType() const { return mBackType; }
    float backCorner() const { return mBackCorner; }
    float modelRadius() const { return mModelRadius; }
    const Vec3T<float>& modelSize() const { return mModelSize; }
    float modelThickness() const { return mModelThickness; }
    bool bend() const { return mBend; }
    bool edgeDecay() const { return mEdgeDecay; }
    int bendAxis() const { return mBendAxis; }
    float bendAmount() const { return mBendAmount; }
    float bendRotation() const { return mBendRotation; }
    float twist() const { return mTwist; }
    // The entries of the Decay Level menu; a stored level outside them is taken as the nearest one.
    static constexpr int kDecayLevels = 8;
    int decayLevel() const { return mDecayLevel; }
    float decayRange() const { return mDecayRange; }
    float decayValue() const { return mDecayValue; }
    float decaySeed() const { return mDecaySeed; }
    const std::string& linkLayerId() const { return mLinkLayerId; }
    RenderLayer* layer() const { return mLayer; }
    const Vec3T<float>& position() const { return mPosition; }
    const Vec3T<float>& rotation() const { return mRotation; }
    const Vec3T<float>& scale() const { return mScale; }
    const Mat4T<float>& modelToWorld() const { return mModelToWorld; }
    const Mat4T<float>& worldToModel() const { return mWorldToModel; }
    const Mat4T<float>& linkTransform() const { return mLinkTransform; }

private:
    bool mChanged = true;
    int mMaterialIndex = 0;
    int mModelType = kNone;
    int mModelLayerSlot = 0;
    Vec3T<float> mBoxA;
    Vec3T<float> mBoxB;
    float mDepth = 0.0f;
    bool mHole = false;
    float mHoleThickness = 0.0f;
    float mFaceHeight = 0.0f;
    float mFaceGamma = 1.0f;
    int mFrontType = 0;
    float mFrontCorner = 0.0f;
    int mBackType = 0;
    float mBackCorner = 0.0f;
    float mModelRadius = 0.0f;
    Vec3T<float> mModelSize;
    float mModelThickness = 0.0f;
    bool mBend = false;
    bool mEdgeDecay = false;
    int mBendAxis = 0;
    float mBendAmount = 0.0f;
    float mBendRotation = 0.0f;
    float mTwist = 0.0f;
    int mDecayLevel = 0;
    float mDecayRange = 0.0f;
    float mDecayValue = 0.0f;
    float mDecaySeed = 0.0f;
    std::string mLinkLayerId;
    RenderLayer* mLayer = nullptr;
    Vec3T<float> mPosition;
    Vec3T<float> mRotation;
    Vec3T<float> mScale{1.0f, 1.0f, 1.0f};
    Mat4T<float> mModelToWorld;
    Mat4T<float> mWorldToModel;
    Mat4T<float> mLinkTransform;
    bool mSingular = false;
};

} // namespace Core
} // namespace NQVideoEngine
