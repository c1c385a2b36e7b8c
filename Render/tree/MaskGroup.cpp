/*
 * Turns a layer's ordered masks into one mesh and has the painter draw it. A draw multiplies the
 * matrices, evaluates the active masks, rebuilds the mesh only if something is marked changed,
 * paints, and then clears the marks. Setters therefore call markChanged when their value affects
 * the mesh. In compatible mode a MaskRender does the drawing instead, and the setters for
 * matrices, enabling and inversion pass their values to it rather than storing them.
 */
#include "tree/MaskGroup.h"

#include <algorithm>
#include <cmath>

#include "core/AffineT.h"
#include "core/TimeUnit.h"
#include "gl/shape/DrawableShape.h"
#include "properties/IndexedGroupStream.h"
#include "shapes/PLPath.h"
#include "tree/MaskFeatherBlur.h"
#include "tree/MaskMeshConstructor.h"
#include "tree/MaskPainter.h"
#include "tree/MaskPath.h"
#include "tree/MaskRender.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const MaskGroup::kMatchName = "ADBE Mask Parade";

namespace {

// Rounds halves away from zero and so removes float noise from the scale: 0.99999994 becomes 1.
// The constant is the largest float below 0.5, which keeps a value just under a half from being
// pushed up by the addition.
float roundTo4Decimals(float s)
{
    return std::trunc(s * 10000.0f + std::copysign(0.49999997f, s)) / 10000.0f;
}

} // namespace

MaskGroup::MaskGroup(RenderLayer* layer)
    : IndexedStreamCollector(kMatchName, "Masks")
{
    setParent(layer);
    mPainter = std::make_shared<MaskPainter>(this);
    mMesh = std::make_shared<MaskMeshConstructor>();
    mMesh->setAntiAlias(true);
}

// The painter is built for one particular group, so the copy makes its own, along with its own
// mesh. The largest feather, the combined matrix and the blur are not copied; they start at their
// defaults and are produced again by preparing and drawing.
MaskGroup::MaskGroup(const MaskGroup& other)
    : IndexedStreamCollector(other)
    , mLayer(other.mLayer)
    , mEnabled(other.mEnabled)
    , mInverse(other.mInverse)
    , mContentSize(other.mContentSize)
    , mTransform(other.mTransform)
    , mLocalTransform(other.mLocalTransform)
    , mProjection(other.mProjection)
    , mFringeWidth(other.mFringeWidth)
    , mCompatible(other.mCompatible)
{
    for (const auto& mask : other.mMasks) {
        addMask(std::make_shared<MaskPath>(*mask));
    }
    if (mCompatible && other.mMaskRender) {
        mMaskRender = std::make_unique<MaskRender>(*other.mMaskRender);
    }
    mPainter = std::make_shared<MaskPainter>(this);
    mMesh = std::make_shared<MaskMeshConstructor>();
    mMesh->setAntiAlias(true);
}

MaskGroup::~MaskGroup()
{
    mFeatherBlur.reset();
    mPainter.reset();
    mMesh.reset();
    mMasks.clear();
}

bool MaskGroup::stateChanged() const
{
    if (IndexedStreamCollector::stateChanged()) {
        return true;
    }
    // Asks every mask, including those with mode none, which prepareForTime skips.
    return std::any_of(
        mMasks.begin(), mMasks.end(), [](const std::shared_ptr<MaskPath>& mask) { return mask->stateChanged(); });
}

void MaskGroup::handleChanged()
{
    IndexedStreamCollector::handleChanged();
    // Has to reach the same masks that stateChanged asks; a mark left on one of them would rebuild
    // the mesh on every draw.
    for (const auto& mask : mMasks) {
        mask->handleChanged();
    }
}

void MaskGroup::setParent(RenderLayer* layer)
{
    mLayer = layer;
    if (mCompatible && mMaskRender) {
        mMaskRender->setParent(layer);
    }
    // A null layer only detaches the group; the last content size and projection stay in force.
    if (layer != nullptr && (layer->width(false) != mContentSize.x || layer->height(false) != mContentSize.y)) {
        mContentSize = Vec2i(layer->width(false), layer->height(false));
        rebuildProjection();
        markChanged();
    }
}

void MaskGroup::setContentSize(int width, int height)
{
    if (width == mContentSize.x && height == mContentSize.y) {
        return;
    }
    mContentSize = Vec2i(width, height);
    rebuildProjection();
    markChanged();
}

// An empty size gets the default matrix, as ortho would divide by zero. For a width of 1920, x =
// 960 maps to 1 and x = 1920 to 2.
void MaskGroup::rebuildProjection()
{
    const float w = static_cast<float>(mContentSize.x);
    const float h = static_cast<float>(mContentSize.y);
    // Maps layer x 0..W and y 0..H onto 0..2; the painter shifts and flips into clip space.
    mProjection = w > 0 && h > 0 ? Mat4T<float>::ortho(-w / 2, w / 2, -h / 2, h / 2, -1, 100) : Mat4T<float>();
}

Vec2i MaskGroup::contentSize(bool scaled) const
{
    if (!scaled || mLayer == nullptr) {
        return mContentSize;
    }
    return Vec2i(mLayer->convertByResolutionRatio(mContentSize.x), mLayer->convertByResolutionRatio(mContentSize.y));
}

// The list and the root stream must hold the same masks, so adding, removing and clearing always
// touch both. A null mask is ignored, but a duplicate is not detected and would be listed twice.
void MaskGroup::addMask(const std::shared_ptr<MaskPath>& mask)
{
    if (!mask) {
        return;
    }
    mMasks.push_back(mask);
    rootStream()->addStream(mask->rootStream());
}

void MaskGroup::removeMask(const std::shared_ptr<MaskPath>& mask)
{
    auto it = std::find(mMasks.begin(), mMasks.end(), mask);
    if (it == mMasks.end()) {
        return;
    }
    // The argument may be an element of the list itself.
    const std::shared_ptr<MaskPath> removed = *it;
    mMasks.erase(it);
    rootStream()->removeStream(removed->rootStream());
}

void MaskGroup::clearMask()
{
    // Here only the render's shapes are emptied; the group's own mask list stays as it is.
    if (mCompatible) {
        if (mMaskRender) {
            mMaskRender->setShapeData({}, true);
        }
        markChanged();
        return;
    }
    for (const auto& mask : mMasks) {
        rootStream()->removeStream(mask->rootStream());
    }
    mMasks.clear();
}

void MaskGroup::useContentProjection()
{
    rebuildProjection();
    markChanged();
}

// A projection set here lasts until the content size changes or useContentProjection is called,
// since both rebuild it. In compatible mode the matrix goes to the render's shape and the group
// keeps no copy, so it takes effect only once a render exists.
void MaskGroup::setProjection(const Mat4T<float>& m)
{
    if (mCompatible) {
        if (mMaskRender) {
            mMaskRender->getDrawableShape()->setProjection(m);
        }
    } else {
        mProjection = m;
    }
    markChanged();
}

void MaskGroup::setTransform(const Mat4T<float>& m)
{
    if (mCompatible) {
        if (mMaskRender) {
            mMaskRender->getDrawableShape()->setThirdTransform(m);
        }
    } else {
        mTransform = m;
    }
    markChanged();
}

void MaskGroup::setLocalTransform(const Mat4T<float>& m)
{
    if (mCompatible) {
        if (mMaskRender) {
            const float* v = m.m;
            // Takes the 2-D part of the column-major matrix: 0, 4 and 12 form the x row with its
            // translation, 1, 5 and 13 the y row. Depth and perspective are dropped.
            mMaskRender->getDrawableShape()->setLocalTransform(AffineT<float>(v[0], v[4], v[12], v[1], v[5], v[13]));
        }
    } else {
        mLocalTransform = m;
    }
    markChanged();
}

void MaskGroup::setEnable(bool on)
{
    if (!mCompatible) {
        mEnabled = on;
    } else if (mMaskRender) {
        mMaskRender->setEnable(on);
    }
}

void MaskGroup::setInverse(bool on)
{
    if (mCompatible) {
        if (mMaskRender) {
            mMaskRender->setShapeInverse(on);
        }
        return;
    }
    if (on == mInverse) {
        return;
    }
    mInverse = on;
    markChanged();
}

bool MaskGroup::hasMask() const
{
    if (mCompatible) {
        return mMaskRender && mMaskRender->isEnable();
    }
    return std::any_of(mMasks.begin(), mMasks.end(),
        [](const std::shared_ptr<MaskPath>& mask) { return mask->maskMode() != MaskPath::kModeNone; });
}

void MaskGroup::setFringeWidth(float width)
{
    if (width != mFringeWidth) {
        mFringeWidth = width;
        markChanged();
    }
}

void MaskGroup::setCompatible(bool on)
{
    if (on == mCompatible) {
        return;
    }
    // Together with the test in setMaskShapeData this keeps the rule that a render exists only in
    // compatible mode.
    if (!on) {
        mMaskRender.reset();
    }
    mCompatible = on;
}

void MaskGroup::removeMaskRender()
{
    mMaskRender.reset();
}

void MaskGroup::setMaskShapeData(const std::vector<Shape*>& shapes, bool takeOwnership)
{
    if (!mMaskRender) {
        if (!mCompatible || shapes.empty()) {
            return;
        }
        RenderLayer* owner = mLayer;
        if (owner != nullptr && owner->isAdjustmentLayer() && owner->parentComp() != nullptr) {
            owner = owner->parentComp();
        }
        mMaskRender = std::make_unique<MaskRender>(owner);
    }
    mMaskRender->setShapeData(shapes, takeOwnership);
    // An empty list disables an existing render but does not delete it, so the next non-empty list
    // reuses it.
    mMaskRender->setEnable(!shapes.empty());
}

void MaskGroup::prepareForTime(const TimeUnit& time)
{
    Mat4T<float>::mult(mTransform, mLocalTransform, mModelViewProjection);
    const float* m = mModelViewProjection.m;
    // Averages the lengths of the x and y rows: scaling by 2 and 4 gives 3, and a pure rotation
    // gives 1. It must be measured before the projection is multiplied in, which would shrink it
    // to clip units.
    const float s
        = roundTo4Decimals((std::sqrt(m[0] * m[0] + m[4] * m[4]) + std::sqrt(m[1] * m[1] + m[5] * m[5])) / 2.0f);
    Mat4T<float>::mult(mProjection, mModelViewProjection, mModelViewProjection);
    for (const auto& mask : mMasks) {
        if (mask->maskMode() == MaskPath::kModeNone) {
            continue;
        }
        // Masks are evaluated before the test for changes because moving to another time can
        // itself change them.
        mask->prepareForTime(time, s);
        if (mask->stateChanged()) {
            markChanged();
        }
    }
    // With nothing changed, the mesh and largest feather of the last rebuild stay in use; only the
    // matrices are new.
    if (!stateChanged()) {
        return;
    }
    rebuild(time, s);
}

void MaskGroup::rebuild(const TimeUnit& time, float scale)
{
    mMesh->reset();
    mMaxFeather = 0;
    std::shared_ptr<PLPath> bigRect;
    // Builds the big rectangle on first use and shares it for the rest of this rebuild, so groups
    // without inversion never pay for it.
    auto everything = [&]() {
        if (!bigRect) {
            bigRect = PLPath::rect(RectT<double>(kBigRectOrigin, kBigRectOrigin, kBigRectSize, kBigRectSize));
            bigRect->prepareForTime(time, scale);
        }
        return bigRect;
    };

    // Stays true until the first active mask; masks with mode none are passed over and do not
    // count as first.
    bool first = true;
    for (const auto& mask : mMasks) {
        const int mode = mask->maskMode();
        if (mode == MaskPath::kModeNone) {
            continue;
        }
        // Percent to fraction, so 40 becomes 0.4; a NaN or infinite opacity counts as fully
        // opaque.
        const float opacity = std::isfinite(mask->opacity()) ? mask->opacity() / 100.0f : 1.0f;
        std::vector<std::shared_ptr<PLPath>> paths;
        if (first && mode == MaskPath::kModeSubtract && opacity < 1.0f) {
            // A first subtract mask that is less than opaque takes its share from a full coverage.
            mMesh->addClipPath({everything()}, MaskPath::kModeAdd, 0);
            // Clearing the flag makes the mask below take the ordinary branch. At 40 percent the
            // rectangle goes in as an add path, then the mask alone as a subtract path with
            // opacity 0.4.
            first = false;
        }
        if (first) {
            // A first subtract mask stands for everything outside it (its inside when inverted).
            const bool withRect = mode == MaskPath::kModeSubtract ? !mask->inverse() : mask->inverse();
            if (withRect) {
                paths.push_back(everything());
            }
        } else if (mask->inverse()) {
            paths.push_back(everything());
        }
        first = false;
        paths.push_back(mask);
        mMesh->addClipPath(paths, mode, mask->expansion(), mask->fillRule(), opacity);
        // The largest feather on either axis over the active masks: (4, 10) and (6, 2) give 10.
        mMaxFeather = std::max(mMaxFeather, std::max(mask->feather().x, mask->feather().y));
    }
    // Has to follow all the masks, because it inverts their combined result and not a single mask.
    if (mInverse) {
        mMesh->addClipPath({everything()}, MaskPath::kModeDifference, 0);
    }
    // The mesh gets a fringe of at least 1, while fringeWidth() still reports the value that was
    // set: 0.25 is used as 1.
    mMesh->setFringeWidth(std::max(1.0f, mFringeWidth));
    mMesh->construct();
}

bool MaskGroup::draw(const std::shared_ptr<GLTexture>& source, const TimeUnit& time)
{
    if (mCompatible) {
        const bool drew = mMaskRender && mMaskRender->draw(source, time);
        handleChanged();
        return drew;
    }
    prepareForTime(time);
    mPainter->draw(source);
    // Clearing comes last, because prepareForTime needs the marks to decide on a rebuild. Marks
    // set after this point wait for the next draw.
    handleChanged();
    return true;
}

void MaskGroup::unprepare()
{
    if (!mCompatible) {
        mPainter->unprepare();
    } else if (mMaskRender) {
        mMaskRender->unprepare();
    }
    // The blur object itself is kept; its programs are generated again when it is next used.
    if (mFeatherBlur) {
        mFeatherBlur->unprepare();
    }
}

// Created on first request, so groups that never ask for it have none. The group owns it, and the
// pointer stays valid as long as the group lives.
MaskFeatherBlur* MaskGroup::featherBlur()
{
    if (!mFeatherBlur) {
        mFeatherBlur.reset(new MaskFeatherBlur());
    }
    return mFeatherBlur.get();
}

} // namespace Core
} // namespace NQVideoEngine
