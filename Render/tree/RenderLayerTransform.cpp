// The transforms of a RenderLayer: its own, through its parent chain, of points, and in factor units.
#include "tree/RenderLayer.h"

#include <unordered_set>

#include "core/Vec4T.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/TransformManager.h"
#include "tree/WorldTransformFrame.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// The point enters with w = 1, so translations apply, and the w of the result is dropped without a
// divide. That fits the affine layer chains used here; the conversions that go through
// projectedMatrix do their own division.
Vec3T<float> transformPoint(const Mat4T<float>& m, const Vec3T<float>& p)
{
    const Vec4T<float> r = m.mult(Vec4T<float>(p.x, p.y, p.z, 1));
    return Vec3T<float>(r.x, r.y, r.z);
}

} // namespace

// ---- transforms ----

Mat4T<float> RenderLayer::getAETransform(bool withAnchor) const
{
    return withAnchor ? mTransformManager->aeTransformWithAnchorOffset(false) : mTransformManager->aeTransform(false);
}

Mat4T<float> RenderLayer::getAETransform2d(bool withAnchor) const
{
    return withAnchor ? mTransformManager->aeTransformWithAnchorOffset(true) : mTransformManager->aeTransform(true);
}

// t is in the parent's time and is converted before any property is read, so callers must not pass
// a time that is already local.
Mat4T<float> RenderLayer::getAETransform(const TimeUnit& t, bool withAnchor)
{
    const TimeUnit local = parentTimeToLocalTime(t);
    return withAnchor ? mTransformManager->aeTransformWithAnchorOffset(local, false)
                      : mTransformManager->aeTransform(local, false);
}

Mat4T<float> RenderLayer::getAETransform2d(const TimeUnit& t, bool withAnchor)
{
    const TimeUnit local = parentTimeToLocalTime(t);
    return withAnchor ? mTransformManager->aeTransformWithAnchorOffset(local, true)
                      : mTransformManager->aeTransform(local, true);
}

// The anchor choice affects this layer's matrix alone; parents join without the anchor offset
// whichever way it is set.
Mat4T<float> RenderLayer::getCurrentWorldAETransform(bool withAnchor)
{
    Mat4T<float> kept;
    // When this reports true, kept already holds the product and the walk below is skipped. The
    // third argument tells this 3-D result from the flattened one that
    // getCurrentWorldAETransform2d asks for.
    if (WorldTransformFrame::world(*this, withAnchor, false, kept)) {
        return kept;
    }
    const std::vector<RenderLayer*> chain = parentChain(true);
    Mat4T<float> world = getAETransform(withAnchor);
    bool flat = false;
    // Entry 0 of the chain is this layer, already in world, hence the start at 1. Once set, flat
    // stays set: for a 2-D layer under two 3-D parents it turns true at i = 1, and both parents
    // give their 2-D matrices. For a 3-D layer under a 2-D parent under a 3-D grandparent, the
    // parent still gives its full matrix and flat turns true at i = 2.
    for (size_t i = 1; i < chain.size(); ++i) {
        // Parents without their anchor offset; a 2-D layer under a 3-D parent sees the chain above it flattened.
        flat = flat || (chain[i]->is3D() && !chain[i - 1]->is3D());
        // Each parent multiplies from the left, so a point passes through the child's matrix
        // first. Swapping the operands would apply the parents in the wrong order.
        world = (flat ? chain[i]->getAETransform2d(false) : chain[i]->getAETransform(false)) * world;
    }
    return world;
}

Mat4T<float> RenderLayer::getCurrentWorldAETransform2d(bool withAnchor)
{
    Mat4T<float> kept;
    if (WorldTransformFrame::world(*this, withAnchor, true, kept)) {
        return kept;
    }
    const std::vector<RenderLayer*> chain = parentChain(true);
    Mat4T<float> world = getAETransform2d(withAnchor);
    for (size_t i = 1; i < chain.size(); ++i) {
        world = chain[i]->getAETransform2d(false) * world;
    }
    return world;
}

// The same t goes to each layer of the chain, and each converts it to its own local time before
// its matrix is read. WorldTransformFrame is not consulted, so the product is worked out anew on
// each call.
Mat4T<float> RenderLayer::getWorldAETransformNoCollapse(const TimeUnit& t, bool withAnchor)
{
    // At a time no matrix of the chain is flattened, so the 3-D and 2-D chains give the same product.
    const std::vector<RenderLayer*> chain = parentChain(false);
    Mat4T<float> world = getAETransform(t, withAnchor);
    for (size_t i = 1; i < chain.size(); ++i) {
        world = chain[i]->getAETransform(t, false) * world;
    }
    return world;
}

Mat4T<float> RenderLayer::getWorldAETransformNoCollapse2d(const TimeUnit& t, bool withAnchor)
{
    return getWorldAETransformNoCollapse(t, withAnchor);
}

Mat4T<float> RenderLayer::getCurrentWorldAETransformWithLocal()
{
    // The rightmost factor acts first: the accumulated effect offset moves the content in the
    // layer's plane, then the local matrix applies, then the world chain with the anchor.
    return getCurrentWorldAETransform(true) * mLocalAETransform
        * Mat4T<float>::translation(mAccumulatedEffectOffset.x, mAccumulatedEffectOffset.y, 0);
}

// The time is ignored and the current chain is used. Y and z are negated in layer space before the
// world chain, and the centred frame of the composition comes last; without a composition that
// frame is built for a size of 0 by 0.
Mat4T<float> RenderLayer::getWorldTransform3d(const TimeUnit&)
{
    const float w = mParentComp != nullptr ? static_cast<float>(mParentComp->compWidth(false)) : 0.0f;
    const float h = mParentComp != nullptr ? static_cast<float>(mParentComp->compHeight(false)) : 0.0f;
    return TransformManager::CenteredFrame(w, h) * getCurrentWorldAETransform(true) * Mat4T<float>::scaling(1, -1, -1);
}

// The plain layer returns a default-constructed matrix; RenderShapeLayer returns the one it
// computed in prepareForFrame.
Mat4T<float> RenderLayer::mvpMatrix()
{
    return Mat4T<float>();
}

// ---- points ----

Vec3T<float> RenderLayer::localPointToCompPoint(const Vec3T<float>& p, CoordinateSystemMode mode, const TimeUnit& t)
{
    // A mode other than 0 or 1 hands the point back unchanged. Mode 0 stops at the world chain,
    // while mode 1 also applies the centred frame and so needs a composition; without one it gives
    // the result of mode 0.
    if (mode != 0 && mode != 1) {
        return p;
    }
    const Vec3T<float> q = transformPoint(getWorldAETransformNoCollapse(t, true), p);
    if (mode == 0 || mParentComp == nullptr) {
        return q;
    }
    const float w = static_cast<float>(mParentComp->compWidth(false));
    const float h = static_cast<float>(mParentComp->compHeight(false));
    return transformPoint(TransformManager::CenteredFrame(w, h), q);
}

Vec3T<float> RenderLayer::compPointToLocalPoint(const Vec3T<float>& p, CoordinateSystemMode mode, const TimeUnit& t)
{
    if (mode != 0 && mode != 1) {
        return p;
    }
    const Mat4T<float> inverse = getWorldAETransformNoCollapse(t, true).inverse();
    if (mode == 0 || mParentComp == nullptr) {
        return transformPoint(inverse, p);
    }
    const float w = static_cast<float>(mParentComp->compWidth(false));
    const float h = static_cast<float>(mParentComp->compHeight(false));
    const Mat4T<float> centred = TransformManager::CenteredFrame(w, h);
    return transformPoint(centred, transformPoint(inverse, transformPoint(centred.inverse(), p)));
}

// Gives the matrix from layer space to clip space, which the two-argument point conversions share.
// The orthographic projection serves 2-D layers and 3-D layers in a composition that has no
// camera; without a composition the world matrix is returned unprojected.
Mat4T<float> RenderLayer::projectedMatrix(const TimeUnit& t)
{
    const Mat4T<float> world = getWorldAETransformNoCollapse(t, true);
    if (mParentComp == nullptr) {
        return world;
    }
    if (!is3D()) {
        return mParentComp->compOrthoProjectionMatrix() * world;
    }
    RenderCameraLayer* camera = mParentComp->cameraLayer();
    if (camera == nullptr) {
        return mParentComp->compOrthoProjectionMatrix() * world;
    }
    // The inverse of the camera's world matrix takes world points into camera space, so the camera
    // must be sampled at the same t as the layer.
    return camera->getProjectionMatrix() * camera->getWorldAETransformNoCollapse(t, true).inverse() * world;
}

Vec3T<float> RenderLayer::localPointToCompPoint(const Vec3T<float>& p, const TimeUnit& t)
{
    const Vec4T<float> c = projectedMatrix(t).mult(Vec4T<float>(p.x, p.y, p.z, 1));
    const float w = mParentComp != nullptr ? static_cast<float>(mParentComp->compWidth(false)) : 0.0f;
    const float h = mParentComp != nullptr ? static_cast<float>(mParentComp->compHeight(false)) : 0.0f;
    // After the divide by w, -1..1 is mapped onto the composition's size: 0.5 at a width of 1920
    // gives 1920 * 1.5 / 2 = 1440. Y is not turned over, and z stays as the divided depth.
    return Vec3T<float>(w * (c.x / c.w + 1) / 2, h * (c.y / c.w + 1) / 2, c.z / c.w);
}

Vec3T<float> RenderLayer::compPointToLocalPoint(const Vec3T<float>& p, const TimeUnit& t)
{
    const float w = mParentComp != nullptr ? static_cast<float>(mParentComp->compWidth(false)) : 0.0f;
    const float h = mParentComp != nullptr ? static_cast<float>(mParentComp->compHeight(false)) : 0.0f;
    // Undoes that mapping, 1440 at a width of 1920 becoming 2 * 1440 / 1920 - 1 = 0.5, before the
    // inverse matrix. For a round trip p.z has to be the depth that the forward conversion
    // returned.
    const Vec4T<float> q = projectedMatrix(t).inverse().mult(Vec4T<float>(2 * p.x / w - 1, 2 * p.y / h - 1, p.z, 1));
    return Vec3T<float>(q.x / q.w, q.y / q.w, q.z / q.w);
}

// ---- opacity and transform in factor units ----

float RenderLayer::alpha() const
{
    return mTransformManager->opacity() / 100.0f;
}

float RenderLayer::getCurrentAlpha() const
{
    float a = alpha();
    std::unordered_set<const RenderComp*> seen;
    // The set ends the walk when a composition turns up a second time, so a cycle of owners cannot
    // loop forever.
    for (const RenderComp* comp = mParentComp; comp != nullptr && seen.insert(comp).second;) {
        const RenderLayer* owner = comp->currentOwner();
        if (owner == nullptr || !owner->isCollapse()) {
            break;
        }
        a *= owner->alpha();
        comp = owner->parentComp();
    }
    return a;
}

// The manager holds percent and this interface holds factors: 0.25 is stored as 25. Nothing is
// clamped here.
void RenderLayer::setAlpha(float alpha)
{
    mTransformManager->setOpacity(alpha * 100.0f);
}

Vec3T<float> RenderLayer::anchor() const
{
    return mTransformManager->anchor();
}

void RenderLayer::setAnchor(const Vec3T<float>& anchor)
{
    mTransformManager->setAnchor(anchor);
}

Vec3T<float> RenderLayer::position() const
{
    return mTransformManager->position();
}

void RenderLayer::setPosition(const Vec3T<float>& position)
{
    mTransformManager->setPosition(position);
}

Vec3T<float> RenderLayer::scale() const
{
    return mTransformManager->scale() / 100.0f;
}

// Scale follows the same percent convention as opacity, on each axis: a factor of 1.5 is stored as
// 150.
void RenderLayer::setScale(const Vec3T<float>& scale)
{
    mTransformManager->setScale(scale * 100.0f);
}

Vec3T<float> RenderLayer::rotation() const
{
    return mTransformManager->rotation();
}

void RenderLayer::setRotation(const Vec3T<float>& degrees)
{
    mTransformManager->setRotation(degrees);
}

Vec3T<float> RenderLayer::orientation() const
{
    return mTransformManager->orientation();
}

void RenderLayer::setOrientation(const Vec3T<float>& degrees)
{
    mTransformManager->setOrientation(degrees);
}

void RenderLayer::setTransform(
    const Vec3T<float>& anchor, const Vec3T<float>& position, const Vec3T<float>& rotation, const Vec3T<float>& scale)
{
    mTransformManager->setAnchor(anchor);
    mTransformManager->setPosition(position);
    mTransformManager->setRotation(rotation);
    // This call has no orientation parameter, so the old one is reset; otherwise it would still
    // turn the layer on top of the new rotation.
    mTransformManager->setOrientation(Vec3T<float>());
    mTransformManager->setScale(scale * 100.0f);
}

} // namespace Core
} // namespace NQVideoEngine
