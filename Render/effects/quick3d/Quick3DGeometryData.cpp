/*
 * Reads one model's parameters for a frame and turns them into a bounding box, a pair of matrices
 * and a list of shader uniforms. The steps build on each other through the fields: read stores the
 * parameters and the linked layer's transform, updateBounds derives the box and updateTransform
 * the matrices. After that, empty tells whether there is anything to draw, and uniforms packs the
 * results. Calling uniforms before the two update steps would send the previous frame's box and
 * matrices.
 */
#include "effects/quick3d/Quick3DGeometryData.h"

#include <algorithm>
#include <cmath>

#include "core/EulerT.h"
#include "core/QuaternionT.h"
#include "core/TimeUnit.h"
#include "effects/quick3d/Quick3DCurveSpace.h"
#include "effects/quick3d/Quick3DModelLayerData.h"
#include "effects/quick3d/Quick3DStreams.h"
#include "gl/GLTexture.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/LayerManager.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

constexpr float kRadian = static_cast<float>(M_PI / 180.0);
// Every side of a model's box is moved out by this.
constexpr float kBoxMargin = 3.0f;

using StreamReader = Quick3DStreams::Reader;

// The box of the whole bend of the box (lo, hi) about axis with curvature amount / 1024 and rotation degrees.
void bendBox(Vec3T<float>& lo, Vec3T<float>& hi, int axis, float amount, float rotation)
{
    // The box is first made symmetric about the origin by taking the farther side on each axis: -3
    // to 10 becomes a half extent of 10.
    const Vec3T<float> e(std::max(std::fabs(lo.x), std::fabs(hi.x)), std::max(std::fabs(lo.y), std::fabs(hi.y)),
        std::max(std::fabs(lo.z), std::fabs(hi.z)));
    // The extent along the axis grows to the distance of the farthest corner, and the other two to
    // the radius around the axis, which covers a turn about it. For e = (3, 4, 12) and axis 2 this
    // gives (5, 5, 13).
    const float r = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
    Vec3T<float> half;
    if (axis == 0) {
        const float across = std::hypot(e.y, e.z);
        half = Vec3T<float>(r, across, across);
    } else if (axis == 2) {
        const float across = std::hypot(e.x, e.y);
        half = Vec3T<float>(across, across, r);
    } else {
        const float across = std::hypot(e.x, e.z);
        half = Vec3T<float>(across, r, across);
    }
    lo = -half;
    hi = half;
    // The corners are moved with the curvature negated, because the shader is sent the positive
    // one; the second set undoes the move to measure its error.
    const Vec3T<float> there(-amount / 1024.0f, rotation, 0.0f);
    const Vec3T<float> back(amount / 1024.0f, rotation, 0.0f);
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3T<float> c(
            corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y, corner & 4 ? half.z : -half.z);
        const Vec3T<float> c1 = opCurveSpaceAxis(c, there, axis);
        const Vec3T<float> c2 = opCurveSpaceAxis(c1, back, axis);
        // The largest drift of the round trip pads the moved corner, so an inexact inverse widens
        // the box instead of clipping the model. The box can only grow in this loop.
        const float eps = std::max({std::fabs(c2.x - c.x), std::fabs(c2.y - c.y), std::fabs(c2.z - c.z)});
        lo = Vec3T<float>(std::min(lo.x, c1.x - eps), std::min(lo.y, c1.y - eps), std::min(lo.z, c1.z - eps));
        hi = Vec3T<float>(std::max(hi.x, c1.x + eps), std::max(hi.y, c1.y + eps), std::max(hi.z, c1.z + eps));
    }
}

} // namespace

void Quick3DGeometryData::read(
    const std::shared_ptr<NamedGroupStream>& streams, long long timeMs, int modelIndex, RenderLayer* layer)
{
    mLayer = layer;
    // Stream numbers below are relative to this model's block; the link id further down is the
    // exception and is read with a zero base.
    const StreamReader in(streams, timeMs, kModelStride * modelIndex);
    // The results are gathered with |= because it always evaluates its right side; with || a first
    // change would skip the later reads.
    bool changed = false;
    changed |= in.menu(4, &mMaterialIndex);
    changed |= in.menu(5, &mModelType);
    // Only the fields of the current type are refreshed, and the others keep earlier values.
    // updateBounds uses exactly the size fields read here for each type, so a new type needs
    // matching cases in both places.
    switch (mModelType) {
    case kLayerShape:
        in.menu(6, &mModelLayerSlot);
        in.number(8, &mDepth);
        changed |= in.flag(9, &mHole);
        in.number(10, &mHoleThickness);
        in.number(22, &mFaceHeight);
        in.number(23, &mFaceGamma);
        in.menu(18, &mFrontType);
        in.number(19, &mFrontCorner);
        in.menu(20, &mBackType);
        in.number(21, &mBackCorner);
        break;
    case kQuad:
        in.number(13, &mModelSize.x);
        in.number(14, &mModelSize.y);
        break;
    case kSphere:
        in.number(12, &mModelRadius);
        break;
    case kBox:
        in.number(13, &mModelSize.x);
        in.number(14, &mModelSize.y);
        in.number(15, &mModelSize.z);
        break;
    case kCappedCylinder:
        in.number(12, &mModelRadius);
        in.number(14, &mModelSize.y);
        break;
    case kTorus:
        in.number(12, &mModelRadius);
        in.number(16, &mModelThickness);
        break;
    case kPyramid:
    case kTriangularPrism:
        in.number(14, &mModelSize.y);
        in.number(13, &mModelSize.x);
        break;
    default:
        break;
    }
    changed |= in.flag(26, &mBend);
    changed |= in.menu(27, &mBendAxis);
    in.number(28, &mBendAmount);
    in.number(29, &mBendRotation);
    in.number(30, &mTwist);
    changed |= in.flag(33, &mEdgeDecay);
    in.menu(34, &mDecayLevel);
    // The level is used as an index from 0 and sent to the shader one higher, so the clamp keeps
    // the uniform within 1 to kDecayLevels.
    mDecayLevel = std::clamp(mDecayLevel, 0, kDecayLevels - 1);
    in.number(35, &mDecayRange);
    in.number(36, &mDecayValue);
    // Starting from 0 gives a defined seed if the stream fills nothing in. A seed of 250 becomes
    // 2.5.
    int seed = 0;
    in.integer(37, &seed);
    mDecaySeed = static_cast<float>(seed) / 100.0f;
    StreamReader(streams, timeMs, 0).text(308 + modelIndex, &mLinkLayerId);
    in.number(55, &mPosition.x);
    in.number(56, &mPosition.y);
    in.number(57, &mPosition.z);
    in.number(58, &mRotation.x);
    in.number(59, &mRotation.y);
    in.number(60, &mRotation.z);
    in.number(61, &mScale.x, true);
    in.number(62, &mScale.y, true);
    in.number(63, &mScale.z, true);
    // The flag is only raised here, never lowered, so a change isn't lost if read runs again
    // before the flag is looked at. Plain number changes don't raise it.
    if (changed) {
        mChanged = true;
    }
    // Milliseconds become seconds, 1500 giving 1.5. The linked layer is a sibling in the parent
    // composition, so its transform has to be sampled at the parent's time, not this layer's.
    const TimeUnit local(static_cast<double>(timeMs) / 1000.0, 1.0);
    readTransform(layer ? layer->localTimeToParentTime(local) : local);
}

void Quick3DGeometryData::readTransform(const TimeUnit& parentTime)
{
    // Resetting first means that an empty link, or an id that no longer finds a layer, leaves the
    // model unlinked instead of keeping the last frame's matrix.
    mLinkTransform.setIdentity();
    if (mLinkLayerId.empty() || mLayer == nullptr || mLayer->parentComp() == nullptr) {
        return;
    }
    LayerManager* manager = mLayer->parentComp();
    if (RenderLayer* linked = manager->layer(mLinkLayerId)) {
        mLinkTransform = linked->getWorldTransform3d(parentTime);
    }
}

// A hole's thickness widens both bevels. Corners of 10 and 4 with a thickness of 3 give 13 + 5 =
// 18, or 15 without the hole.
float Quick3DGeometryData::maxBevelSize() const
{
    const float e = mHole ? mHoleThickness : 0.0f;
    return std::max(mFrontCorner + e, mBackCorner + e) + 5.0f;
}

void Quick3DGeometryData::updateBounds(Quick3DModelLayerData* layerData)
{
    Vec3T<float> lo;
    Vec3T<float> hi;
    const Vec3T<float>& size = mModelSize;
    switch (mModelType) {
    // The front face lies at z = 0 and rises to the face height, while depth and both corners
    // extend backwards: depth 20 with corners 2 and 3 reaches z = -25 before the margin. Without
    // layer data the width and height are 0.
    case kLayerShape: {
        const float w = layerData ? layerData->bounds().width : 0.0f;
        const float h = layerData ? layerData->bounds().height : 0.0f;
        lo = Vec3T<float>(-w / 2, -h / 2, -(mDepth + mFrontCorner + mBackCorner));
        hi = Vec3T<float>(w / 2, h / 2, mFaceHeight);
        break;
    }
    // The quad lies flat at y = 0 with its second size running along z. The margin added below
    // gives the box some thickness.
    case kQuad:
        lo = Vec3T<float>(-size.x / 2, 0.0f, -size.y / 2);
        hi = Vec3T<float>(size.x / 2, 0.0f, size.y / 2);
        break;
    case kSphere:
        lo = Vec3T<float>(-mModelRadius, -mModelRadius, -mModelRadius);
        hi = -lo;
        break;
    // Sizes are half extents here, unlike the quad's: 50 spans -50 to 50. The cylinder's height is
    // treated the same way.
    case kBox:
        lo = -size;
        hi = size;
        break;
    case kCappedCylinder:
        lo = Vec3T<float>(-mModelRadius, -size.y, -mModelRadius);
        hi = -lo;
        break;
    case kTorus: {
        const float r = mModelRadius + mModelThickness;
        lo = Vec3T<float>(-r, -mModelThickness, -r);
        hi = -lo;
        break;
    }
    // The pyramid stands on y = 0 with its apex at size.y, and its square base uses size.x for
    // both sides.
    case kPyramid:
        lo = Vec3T<float>(-size.x / 2, 0.0f, -size.x / 2);
        hi = Vec3T<float>(size.x / 2, size.y, size.x / 2);
        break;
    case kTriangularPrism: {
        // The equilateral cross-section of inradius W/2 reaches sqrt(3)/2 W either side, -W/2 to W in y.
        const float w = std::fabs(size.x);
        const float x = 0.8660254f * w;
        // A width of 100 gives x from -86.6 to 86.6 and y from -50 to 100. The absolute values
        // keep lo below hi for negative sizes.
        lo = Vec3T<float>(-x, -0.5f * w, -std::fabs(size.y));
        hi = Vec3T<float>(x, w, std::fabs(size.y));
        break;
    }
    default:
        // An unknown type gets a zero box without margin; empty reports such a model as having
        // nothing to draw.
        mBoxA = mBoxB = Vec3T<float>();
        return;
    }
    const Vec3T<float> margin(kBoxMargin, kBoxMargin, kBoxMargin);
    lo -= margin;
    hi += margin;
    // The bend comes after the margin, so the bent box encloses the margin too.
    if (mBend) {
        bendBox(lo, hi, mBendAxis, mBendAmount, mBendRotation);
    }
    // The corners are mixed: A holds the low x but the high y and z, and B the opposite. They are
    // sent as minBounds and maxBounds, so those names hold for x alone.
    mBoxA = Vec3T<float>(lo.x, hi.y, hi.z);
    mBoxB = Vec3T<float>(hi.x, lo.y, lo.z);
}

void Quick3DGeometryData::updateTransform(const Vec2T<float>& offset)
{
    QuaternionT<float> q;
    q.setWithEuler(EulerT<float>(mRotation.x * kRadian, mRotation.y * kRadian, mRotation.z * kRadian, 1));
    Mat4T<float> rotation;
    rotation.setWithQuaternion(q);
    // The product applies from right to left: offset, scale, rotation, position, then the linked
    // layer. With no rotation or link, an offset of 10, a scale of 2 and a position of 5 put the
    // origin at 25.
    mModelToWorld = mLinkTransform * Mat4T<float>::translation(mPosition.x, mPosition.y, mPosition.z) * rotation
        * Mat4T<float>::scaling(mScale.x, mScale.y, mScale.z) * Mat4T<float>::translation(offset.x, offset.y, 0.0f);
    // A scale of 0 on one axis leaves no inverse. The flag makes empty return true for such a
    // model.
    mSingular = !mModelToWorld.getInverse(mWorldToModel);
}

bool Quick3DGeometryData::empty(Quick3DModelLayerData* layerData) const
{
    if (mSingular) {
        return true;
    }
    if (mModelType == kLayerShape) {
        return layerData == nullptr || layerData->empty();
    }
    // The range test relies on the solid shapes being numbered without gaps from kQuad to
    // kTriangularPrism; a shape added outside that range would count as empty.
    return mModelType < kQuad || mModelType > kTriangularPrism;
}

Quick3DUniforms Quick3DGeometryData::uniforms(int modelIndex, int textureUnit, Quick3DModelLayerData* layerData) const
{
    using U = Quick3DUniform;
    // Struct names count from 1 while the index uniform and the modelMap slot count from 0, so
    // index 0 fills "model1." and modelMap[0].
    const std::string at = "model" + std::to_string(modelIndex + 1) + ".";
    Quick3DUniforms u;
    u.add(U::Int(at + "enable", 1));
    u.add(U::Int(at + "index", modelIndex));
    u.add(U::Int(at + "materialIndex", mMaterialIndex));
    if (mModelType == kLayerShape && layerData) {
        const Quick3DDistanceField* field = layerData->distanceField();
        const std::shared_ptr<GLTexture> texture = field ? field->readTexture() : nullptr;
        // Texture id 0 stands in when the distance field or its texture is absent, so the sampler
        // is still assigned its unit.
        u.add(U::Sampler("modelMap[" + std::to_string(modelIndex) + "]", texture ? texture->id : 0, textureUnit));
        u.add(U::Float(at + "heightMapSrcSize", layerData->layerSize()));
        const RectT<float>& b = layerData->bounds();
        u.add(U::Float(at + "heightMapBounds", b.x, b.y, b.width, b.height));
    }
    u.add(U::Float(at + "shapeRange", Quick3DModelLayerData::kShapeRange));
    u.add(U::Float(at + "depth", mDepth));
    u.add(U::Float(at + "minBounds", mBoxA));
    u.add(U::Float(at + "maxBounds", mBoxB));
    // "transform" carries world to model and "transformInverse" model to world; swapping them to
    // suit the names would break the mapping.
    u.add(U::Matrix(at + "transform", mWorldToModel));
    u.add(U::Matrix(at + "transformInverse", mModelToWorld));
    u.add(U::Float(at + "enableHole", mHole ? 1.0f : 0.0f));
    u.add(U::Float(at + "holeThickness", mHoleThickness));
    u.add(U::Float(at + "faceHeight", mFaceHeight));
    // An unfilled or unusable Face Gamma (it reads 0) gives the exponent 1 rather than infinity.
    const bool gammaUsable = std::isfinite(mFaceGamma) && mFaceGamma > 0.0f;
    u.add(U::Float(at + "faceGamma", gammaUsable ? 1.0f / mFaceGamma : 1.0f));
    u.add(U::Float(at + "frontType", static_cast<float>(mFrontType)));
    u.add(U::Float(at + "backType", static_cast<float>(mBackType)));
    u.add(U::Float(at + "frontCorner", mFrontCorner));
    u.add(U::Float(at + "backCorner", mBackCorner));
    u.add(U::Float(at + "modelRadius", mModelRadius));
    u.add(U::Float(at + "modelSize", mModelSize));
    u.add(U::Float(at + "modelThickness", mModelThickness));
    // The curvature uses the same 1024 divisor as the bend in updateBounds, and the two must
    // change together or the box no longer fits the bent model. Rotation goes out in radians, and
    // twist as hundredths of a degree in radians: 100 gives about 0.01745.
    u.add(U::Float(at + "bendData", mBendAmount / 1024.0f, mBendRotation * kRadian, mTwist * kRadian * 0.01f));
    u.add(U::Int(at + "erosionLevel", mDecayLevel + 1));
    u.add(U::Float(at + "erosionRadius", mDecayRange));
    u.add(U::Float(at + "erosionValue", mDecayValue));
    u.add(U::Float(at + "erosionSeed", mDecaySeed));
    return u;
}

// Only the switch is sent. A GL program keeps its uniforms between draws, so the model's other
// values stay as last uploaded and mean nothing while enable is 0.
Quick3DUniforms Quick3DGeometryData::EmptyUniforms(int modelIndex)
{
    Quick3DUniforms u;
    u.add(Quick3DUniform::Int("model" + std::to_string(modelIndex + 1) + ".enable", 0));
    return u;
}

void Quick3DGeometryData::submit(const std::shared_ptr<GLShader>& shader, int modelIndex, int textureUnit,
    Quick3DModelLayerData* layerData) const
{
    uniforms(modelIndex, textureUnit, layerData).upload(shader.get());
}

void Quick3DGeometryData::submitEmpty(const std::shared_ptr<GLShader>& shader, int modelIndex) const
{
    EmptyUniforms(modelIndex).upload(shader.get());
}

} // namespace Core
} // namespace NQVideoEngine
