#pragma once

#include <memory>

#include "core/Mat4T.h"
#include "core/QuaternionT.h"
#include "core/Vec3T.h"
#include "properties/NamedStreamCollector.h"

namespace NQVideoEngine {
namespace Core {

class KeyframeStream;
class RenderLayer;
class TimeUnit;

// The transform parameters of one layer ("ADBE Transform Group") and the layer's local matrix: the anchor point
// moves to the origin, then the layer is scaled, rotated and moved to its position. Render thread only.
class TransformManager : public NamedStreamCollector {
public:
    explicit TransformManager(RenderLayer* owner);
    // A copy for a copied layer: streams and settings are copied, the cached values start at their defaults.
    TransformManager(RenderLayer* owner, const TransformManager& other);
    TransformManager(const TransformManager&) = delete;
    ~TransformManager() override;

    // Samples every stream at t into the cached values.
    void prepareForTime(const TimeUnit& t);

    // The local matrix at t; flatten gives the 2-D form.
    Mat4T<float> aeTransform(const TimeUnit& t, bool flatten);
    Mat4T<float> aeTransformWithAnchorOffset(const TimeUnit& t, bool flatten);
    // The same from the values cached by the last prepareForTime or setter.
    Mat4T<float> aeTransform(bool flatten) const;
    Mat4T<float> aeTransformWithAnchorOffset(bool flatten) const;

    Vec3T<float> anchorAtTime(const TimeUnit& t) const;
    Vec3T<float> positionAtTime(const TimeUnit& t) const;
    // Percent.
    Vec3T<float> scaleAtTime(const TimeUnit& t) const;
    // Degrees.
    Vec3T<float> orientationAtTime(const TimeUnit& t) const;
    Vec3T<float> rotationAtTime(const TimeUnit& t) const;
    // Percent.
    float alphaAtTime(const TimeUnit& t) const;

    const Vec3T<float>& anchor() const { return mAnchor; }
    const Vec3T<float>& position() const { return mPosition; }
    const Vec3T<float>& scale() const { return mScale; }
    Vec3T<float> rotation() const { return Vec3T<float>(mRotationX, mRotationY, mRotationZ); }
    const Vec3T<float>& orientation() const { return mOrientation; }
    float opacity() const { return mOpacity; }
    // Orientation, rotation, auto-orientation and (for cameras) look-at combined, as XYZ Euler degrees.
    Vec3T<float> rotationAndOrientation() const;
    Vec3T<float> rotationAndOrientationAtTime(const TimeUnit& t) const;

    // The direction of travel along the motion path at t: angle (radians, in the xy plane) and rotation (+z
    // along the direction). position, when given, replaces the position at t. False when the layer does not
    // auto-orient or its position is not animated.
    bool getAutoOrientationData(
        float* angle, QuaternionT<float>* rotation, const TimeUnit& t, const Vec3T<float>* position) const;

    // Each setter writes the cached value, drops the stream's keyframes and makes the value its default.
    void setAnchor(const Vec3T<float>& v);
    void setPosition(const Vec3T<float>& v);
    void setScale(const Vec3T<float>& v);
    void setOrientation(const Vec3T<float>& v);
    void setRotation(const Vec3T<float>& v);
    void setOpacity(float percent);

    const Vec3T<float>& anchorOffset() const { return mAnchorOffset; }
    void setAnchorOffset(const Vec3T<float>& v) { mAnchorOffset = v; }

    // Position from the three 1-D streams instead of the 3-D one.
    bool separateDimensions() const { return mSeparateDimensions; }
    void setSeparateDimensions(bool on) { mSeparateDimensions = on; }
    // Anchor, position, scale and X/Y/Z rotation only (older templates).
    bool legacyTransform() const { return mLegacyTransform; }
    void setLegacyTransform(bool on) { mLegacyTransform = on; }

    // True when a geometric stream has more than one keyframe; opacity counts only with withOpacity.
    bool hasAnimation(bool withOpacity) const;
    // Drops the keyframes of every stream (defaults stay).
    void clear();

    // The stream of a transform match name, or null.
    std::shared_ptr<KeyframeStream> stream(const std::string& matchName) const;
    const std::shared_ptr<KeyframeStream>& anchorStream() const { return mAnchorStream; }
    const std::shared_ptr<KeyframeStream>& positionStream() const { return mPositionStream; }
    const std::shared_ptr<KeyframeStream>& positionXStream() const { return mPositionXStream; }
    const std::shared_ptr<KeyframeStream>& positionYStream() const { return mPositionYStream; }
    const std::shared_ptr<KeyframeStream>& positionZStream() const { return mPositionZStream; }
    const std::shared_ptr<KeyframeStream>& scaleStream() const { return mScaleStream; }
    const std::shared_ptr<KeyframeStream>& orientationStream() const { return mOrientationStream; }
    const std::shared_ptr<KeyframeStream>& rotationXStream() const { return mRotationXStream; }
    const std::shared_ptr<KeyframeStream>& rotationYStream() const { return mRotationYStream; }
    const std::shared_ptr<KeyframeStream>& rotationZStream() const { return mRotationZStream; }
    const std::shared_ptr<KeyframeStream>& opacityStream() const { return mOpacityStream; }

    RenderLayer* owner() const { return mOwner; }

    // C m C^-1 with C mapping (x, y, z) to (x - w/2, h/2 - y, -z): a pixel-frame matrix in the centred frame.
    static Mat4T<float> ConvertCoordinateFrom2DTo3D(const Mat4T<float>& m, float w, float h);
    // The inverse conversion: C maps (x, y, z) to (x + w/2, h/2 - y, -z).
    static Mat4T<float> ConvertCoordinateFrom3DTo2D(const Mat4T<float>& m, float w, float h);
    // The matrix C of the conversions above: (x, y, z) -> (x - w/2, h/2 - y, -z).
    static Mat4T<float> CenteredFrame(float w, float h);
    // The rotation that turns +z towards a - b (x axis from up (0, 1, 0)).
    static QuaternionT<float> LookAtRotation(const Vec3T<float>& a, const Vec3T<float>& b);

private:
    struct Values {
        Vec3T<float> anchor;
        Vec3T<float> position;
        Vec3T<float> scale;
        Vec3T<float> orientation;
        Vec3T<float> rotation;
    };

    void createStreams(const TransformManager* other);
    Values valuesAtTime(const TimeUnit& t) const;
    Values cachedValues() const;
    Mat4T<float> compose(Values v, bool withAnchorOffset, bool flatten) const;
    QuaternionT<float> combinedRotation(const Values& v, const TimeUnit& time) const;
    bool ownerIsCamera() const;
    bool ownerHasFlag(int flag) const;
    bool ownerIs3D() const;

    Vec3T<float> mAnchorOffset;
    RenderLayer* mOwner;
    bool mSeparateDimensions = false;
    bool mLegacyTransform = false;

    std::shared_ptr<KeyframeStream> mAnchorStream;
    std::shared_ptr<KeyframeStream> mPositionStream;
    std::shared_ptr<KeyframeStream> mPositionXStream;
    std::shared_ptr<KeyframeStream> mPositionYStream;
    std::shared_ptr<KeyframeStream> mPositionZStream;
    std::shared_ptr<KeyframeStream> mScaleStream;
    std::shared_ptr<KeyframeStream> mOrientationStream;
    std::shared_ptr<KeyframeStream> mRotationXStream;
    std::shared_ptr<KeyframeStream> mRotationYStream;
    std::shared_ptr<KeyframeStream> mRotationZStream;
    std::shared_ptr<KeyframeStream> mOpacityStream;

    Vec3T<float> mAnchor;
    Vec3T<float> mPosition;
    Vec3T<float> mOrientation;
    Vec3T<float> mScale = Vec3T<float>(100, 100, 100);
    float mPositionX = 0;
    float mPositionY = 0;
    float mPositionZ = 0;
    float mRotationX = 0;
    float mRotationY = 0;
    float mRotationZ = 0;
    float mOpacity = 100;
};

} // namespace Core
} // namespace NQVideoEngine
