/*
 * Renders a shape layer's root group into the current framebuffer destination during preparation,
 * hands the texture to the layer's own source, and composites it in drawSelf. prepareForFrame
 * computes the matrix, runs the group under a work budget kept per thread, and records the covered
 * area, the collected paths and the overrun for the other methods. Preparation may be done early
 * through prepareAhead, and the next prepareForFrame at the same time then returns at once.
 * drawSelf takes the picture out of the source again, so each drawing needs a preparation before
 * it.
 */
#include "tree/RenderShapeLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/Unique.h"
#include "core/corelog.h"
#include "core/Vec4T.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/passes/CompositeRenderPass.h"
#include "media/AVSource.h"
#include "media/AVSourceTable.h"
#include "properties/IndexedGroupStream.h"
#include "shapes/PLMeshConstruct.h"
#include "shapes/PLPath.h"
#include "tree/MaskGroup.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

const char* const RenderShapeLayer::kRootContentsMatchName = "ADBE Root Vectors Group";

namespace {

// The shape work of the frame open on this thread.
struct FrameState {
    // Counts the FrameWork objects open on this thread; the outermost one resets the rest of this
    // state and reports on it.
    int depth = 0;
    PLWorkBudget budget;
    // Preparations that left something out, and the layer of the first.
    size_t preparationsCut = 0;
    std::string firstLayer;
    // The flag of the frame's owner.
    bool* logged = nullptr;
};

FrameState& frameState()
{
    thread_local FrameState state;
    return state;
}

} // namespace

// Nested scopes add to the budget of the outermost one, and their flags are ignored. The outermost
// flag is kept by address, so it must outlive the scope.
RenderShapeLayer::FrameWork::FrameWork(bool& logged)
{
    FrameState& state = frameState();
    if (state.depth++ == 0) {
        state.budget = PLWorkBudget();
        state.preparationsCut = 0;
        state.firstLayer.clear();
        state.logged = &logged;
    }
}

// The flag keeps a lasting overrun from logging at each frame: the first frame over budget logs
// and sets it, later ones stay silent, and a frame within budget clears it so that a new overrun
// is logged again.
RenderShapeLayer::FrameWork::~FrameWork()
{
    FrameState& state = frameState();
    if (--state.depth > 0) {
        return;
    }
    const PLWorkBudget& b = state.budget;
    bool& logged = *state.logged;
    state.logged = nullptr;
    if (b.refused + b.refusedEffectors == 0) {
        logged = false;
        return;
    }
    if (logged) {
        return;
    }
    logged = true;
    // The frame may be ending on a failed allocation: the log line must not end the process.
    try {
        JXLogWarn("RenderShapeLayer: the shapes of this frame take more than its budget (%zu brush draws of %zu "
                  "pixels, %zu outline points, %zu edge tests, %zu effector points): %zu brushes and %zu trims or "
                  "repeaters in %zu layer drawings, the first of layer %s, are not drawn",
            PLWorkBudget::kMaxDraws, PLWorkBudget::kMaxPixels, PLWorkBudget::kMaxPoints, PLWorkBudget::kMaxChecks,
            PLWorkBudget::kMaxEffectorPoints, b.refused, b.refusedEffectors, state.preparationsCut,
            state.firstLayer.c_str());
    } catch (...) {
    }
}

// Null when no scope is open on this thread; prepareForFrame opens one before it dereferences the
// result.
PLWorkBudget* RenderShapeLayer::FrameWork::budget()
{
    FrameState& state = frameState();
    return state.depth > 0 ? &state.budget : nullptr;
}

void RenderShapeLayer::noteLeftOut() const
{
    FrameState& state = frameState();
    if (state.preparationsCut++ == 0) {
        state.firstLayer = layerID();
    }
}

RenderShapeLayer::RenderShapeLayer(RenderComp* comp)
    : RenderAVLayer(comp, kKindShape)
    , mRootGroup(std::make_shared<PLGroup>(this, kRootContentsMatchName))
{
    addLayerFlags(kFlagCollapse);
    attachOwnSource();
}

RenderShapeLayer::RenderShapeLayer(const RenderShapeLayer& other)
    : RenderAVLayer(static_cast<const RenderAVLayer&>(other))
    , mRootGroup(std::make_shared<PLGroup>(*other.mRootGroup))
{
    // The base copy attached a duplicate of the other's source; the copy gets a texture source of its own.
    const std::string duplicate = sourceID();
    // The id was read before this call because the table entry is removed by id after the layer
    // has let go of it.
    removeSource();
    if (AVSourceTable* table = sources()) {
        table->removeSource(duplicate, true);
    }
    // The group was copied from one that belongs to the other layer, so it is pointed at this one
    // before its contents join the stream tree.
    mRootGroup->setParent(this);
    attachOwnSource();
}

RenderShapeLayer::~RenderShapeLayer()
{
    releaseGL();
    RenderAVLayer::unprepare();
    const std::string id = sourceID();
    removeSource();
    if (AVSourceTable* table = sources()) {
        table->removeSource(id, true);
    }
}

// Needs mRootGroup in place. Without a composition the source starts at 0 by 0; prepareForFrame
// sets its size again each time it renders.
void RenderShapeLayer::attachOwnSource()
{
    rootStream()->addStream(mRootGroup->contentsGroup());
    if (AVSourceTable* table = sources()) {
        RenderComp* comp = parentComp();
        const int w = comp != nullptr ? comp->compWidth(false) : 0;
        const int h = comp != nullptr ? comp->compHeight(false) : 0;
        setSourceID(table->createTextureSource(nullptr, ColorFormatRGBA, w, h, Unique::GenerateID()), true);
    }
}

// An id of 0 means that there is no depth texture. Resetting the handle after deletion lets this
// run repeatedly, as it does when unprepare is followed by the destructor.
void RenderShapeLayer::releaseGL()
{
    if (mDepthTexture.id != 0) {
        DeleteTexture(mDepthTexture);
    }
    mDepthTexture = GLTexture();
    mRootGroup->unprepare();
}

void RenderShapeLayer::unprepare()
{
    // Otherwise the next prepareForFrame at that time would return early and rely on resources
    // released here.
    mPreparedAhead = false;
    releaseGL();
    RenderAVLayer::unprepare();
}

Mat4T<float> RenderShapeLayer::mvpMatrix()
{
    return mMVP;
}

bool RenderShapeLayer::mayPrepareAhead()
{
    return pictureMayBeSized() && !isMatteOfAnotherLayer();
}

void RenderShapeLayer::prepareAhead(const TimeUnit& time)
{
    prepareForFrame(time);
    // Set after the call, because prepareForFrame clears the flag on entry.
    mPreparedAhead = true;
    mPreparedAheadAt = time.seconds();
}

// An empty area stands for the whole composition. The width is widened before multiplying, since
// 50000 * 50000 would overflow an int.
long long RenderShapeLayer::picturePixels() const
{
    if (!mContentArea.isEmpty()) {
        return static_cast<long long>(mContentArea.width) * mContentArea.height;
    }
    const Vec2i size = compositionSize();
    return static_cast<long long>(size.x) * size.y;
}

void RenderShapeLayer::prepareForFrame(const TimeUnit& time)
{
    // An early preparation counts once and for exactly its own time; at another time the flag is
    // dropped and the full work is done.
    if (mPreparedAhead) {
        mPreparedAhead = false;
        if (time.seconds() == mPreparedAheadAt) {
            return;
        }
    }
    layerSizeExtendData().baseSize = Vec2i(width(false), height(false));
    RenderComp* comp = parentComp();
    std::shared_ptr<GLFrameBufferManager> framebuffers = frameBufferManager();
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    if (comp == nullptr || !destination) {
        RenderAVLayer::prepareForFrame(time);
        return;
    }
    RenderComp* realComp = comp->realRenderComp();
    const TimeUnit local = parentTimeToLocalTime(time);
    if (is3D()) {
        if (RenderCameraLayer* camera = realComp->cameraLayer()) {
            mMVP = camera->getProjectionMatrix() * camera->getCurrentWorldAETransformWithLocal().inverse()
                * getCurrentWorldAETransformWithLocal();
        }
    } else {
        mMVP = realComp->compOrthoProjectionMatrix() * getCurrentWorldAETransformWithLocal();
    }

    const FrameWork frameWork(mOverBudgetLogged);
    PLWorkBudget& budget = *FrameWork::budget();
    // The budget may be shared with layers prepared earlier in an outer scope, so this layer's
    // overrun is the difference from here.
    const size_t leftOutBefore = budget.refused + budget.refusedEffectors;
    destination->save();
    mRootGroup->prepareForTime(local, &budget);
    mCollect = PLGroup::ShapeCollectData();
    mCollect.budget = &budget;
    mContentArea = RectT<int>();
    std::shared_ptr<GLTexture> tex;
    if (is3D()) {
        std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
        const int version = settings && settings->glVersion() ? *settings->glVersion() : 0;
        if (version < 3) {
            destination->setDepthBufferEnable(true);
        } else if (comp->oitBlend()) {
            // Created once at the composition's size and kept for later frames until releaseGL.
            if (mDepthTexture.id == 0) {
                mDepthTexture = CreateTextureR32(comp->width(true), comp->height(true));
            }
            destination->setColorAttachment(1, std::make_shared<GLTexture>(mDepthTexture));
            // Attachment 0 is off during the next call, so that call affects attachment 1 alone;
            // the two are then switched back for the drawing.
            destination->setColorAttachmentEnable(0, false);
            destination->setColorAttachmentEnable(1, true);
            framebuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
            destination->setColorAttachmentEnable(0, true);
            destination->setColorAttachmentEnable(1, false);
        } else {
            destination->setDepthBufferEnable(true);
        }
        if (mRootGroup->draw(local, mCollect)) {
            tex = destination->texture();
        }
        if (mDepthTexture.id != 0) {
            destination->removeColorAttachment(1);
        } else {
            destination->setDepthBufferEnable(false);
        }
    } else {
        // Relies on mMVP from above, and must come before the draw, which reads the area from
        // mCollect. The 3-D branch leaves the area empty.
        mContentArea = contentArea(local);
        mCollect.area = mContentArea;
        if (mRootGroup->draw(local, mCollect)) {
            tex = destination->texture();
        }
    }
    destination->restore();
    // mCollect stays in use after this frame for layerRect, while the budget belongs to the scope,
    // so the pointer must not remain.
    mCollect.budget = nullptr;
    mOverBudget = budget.refused + budget.refusedEffectors - leftOutBefore;
    if (mOverBudget > 0) {
        noteLeftOut();
    }
    mRootGroup->handleChanged();
    if (AVSource* source = attachedSource()) {
        source->setSize(Vec2i(width(false), height(false)));
        source->setMainTexture(tex);
    }
    // Comes last, so that the base class finds the source with its new size and texture. The
    // texture is null if the group drew nothing.
    RenderAVLayer::prepareForFrame(time);
}

void RenderShapeLayer::placeMasks(RenderComp* realComp, bool)
{
    const std::shared_ptr<MaskGroup>& masks = maskGroup();
    if (is3D()) {
        RenderCameraLayer* camera = realComp->cameraLayer();
        masks->setProjection(camera->getProjectionMatrix());
        masks->setTransform(
            camera->getCurrentWorldAETransformWithLocal().inverse() * getCurrentWorldAETransformWithLocal());
        return;
    }
    // The group's own projection over the layer size: the mask painter expects x 0..W onto 0..2, not clip space.
    masks->setContentSize(width(false), height(false));
    masks->useContentProjection();
    masks->setTransform(getCurrentWorldAETransformWithLocal());
}

// Finds the part of the composition that a 2-D layer's shapes can touch, in target pixels. An
// empty result means the whole composition, which is also the answer when nothing painted is
// reported or a corner cannot be projected.
RectT<int> RenderShapeLayer::contentArea(const TimeUnit& local)
{
    // Masks, effects, mattes and styles work on the picture of the whole composition.
    if (!pictureMayBeSized()) {
        return RectT<int>();
    }
    RectT<double> box;
    if (!mRootGroup->paintedBounds(local, box)) {
        return RectT<int>();
    }
    const Vec2i size = compositionSize();
    if (size.x <= 0 || size.y <= 0) {
        return RectT<int>();
    }
    // The box's corners in the target's pixels, with room for the anti-aliased fringe.
    constexpr double kFringe = 3;
    // The minimum starts at the far edge and the maximum at 0, so a box off the left side, at x
    // from -200 to -100, ends with a maximum of 0 and becomes a strip 16 pixels wide at the left
    // edge.
    double minX = size.x;
    double minY = size.y;
    double maxX = 0;
    double maxY = 0;
    const double corners[4][2]
        = {{box.x, box.y}, {box.right(), box.y}, {box.x, box.bottom()}, {box.right(), box.bottom()}};
    for (const auto& c : corners) {
        const Vec4T<float> p = mMVP.mult(Vec4T<float>(static_cast<float>(c[0]), static_cast<float>(c[1]), 0, 1));
        // Written as a negation so that a NaN w is rejected along with zero and negative ones.
        if (!(p.w > 0) || !std::isfinite(p.x / p.w) || !std::isfinite(p.y / p.w)) {
            return RectT<int>();
        }
        const double x = (static_cast<double>(p.x / p.w) + 1) * size.x / 2;
        // The shape painter turns y over after projecting, as the composite does.
        const double y = (1 - static_cast<double>(p.y / p.w)) * size.y / 2;
        minX = std::min(minX, x - kFringe);
        minY = std::min(minY, y - kFringe);
        maxX = std::max(maxX, x + kFringe);
        maxY = std::max(maxY, y + kFringe);
    }
    // Sizes in steps, so that a moving shape keeps drawing into textures of the same few sizes.
    constexpr int kStep = 16;
    // Clamps to the target, then rounds the length up to a multiple of 16: 477 to 1003 is 526 long
    // and becomes 528. Near the far edge the origin moves back so that the length still fits, and
    // a target smaller than the step caps the length.
    auto span = [&](double low, double high, int whole, int& origin, int& length) {
        const int first = static_cast<int>(std::floor(std::max(0.0, std::min(low, static_cast<double>(whole)))));
        const int last = static_cast<int>(std::ceil(std::max(0.0, std::min(high, static_cast<double>(whole)))));
        length = std::min(whole, std::max(kStep, (last - first + kStep - 1) / kStep * kStep));
        origin = std::max(0, std::min(first, whole - length));
    };
    RectT<int> area;
    span(minX, maxX, size.x, area.x, area.width);
    span(minY, maxY, size.y, area.y, area.height);
    if (area.width >= size.x && area.height >= size.y) {
        return RectT<int>();
    }
    return area;
}

Mat4T<float> RenderShapeLayer::placedContentTransform(RenderComp* realComp) const
{
    return areaPlacement(realComp, mContentArea);
}

bool RenderShapeLayer::drawSelf(const std::shared_ptr<GLTexture>& target, const TimeUnit& time)
{
    // The picture is used up by this drawing, so a later prepareForFrame must render again even at
    // the same time.
    mPreparedAhead = false;
    drawPlacedContent(target, time, mDepthTexture.id);
    // The texture source holds the shape picture only between preparation and drawing.
    if (AVSource* source = attachedSource()) {
        source->setMainTexture(nullptr);
    }
    return true;
}

// Bounds the paths gathered by the latest preparation, each under its collected transform, without
// the layer's own matrix. No paths gives an empty rectangle.
RectT<float> RenderShapeLayer::layerRect()
{
    if (mCollect.paths.empty()) {
        return RectT<float>();
    }
    double minX = std::numeric_limits<double>::max();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (size_t i = 0; i < mCollect.paths.size(); ++i) {
        const RectT<double> box = mCollect.paths[i]->boundingBox();
        const AffineT<double> m = i < mCollect.transforms.size() ? mCollect.transforms[i] : AffineT<double>();
        // Each corner is transformed because a rotation can make any of them the extreme: a 10 by
        // 20 box at the origin with a = 0, b = -1, c = 1, d = 0 covers x from -20 to 0 and y from
        // 0 to 10.
        const double corners[4][2] = {{box.x, box.y}, {box.x, box.y + box.height}, {box.x + box.width, box.y},
            {box.x + box.width, box.y + box.height}};
        for (const auto& c : corners) {
            const double x = m.a * c[0] + m.b * c[1] + m.tx;
            const double y = m.c * c[0] + m.d * c[1] + m.ty;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    return RectT<float>(static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX),
        static_cast<float>(maxY - minY));
}

} // namespace Core
} // namespace NQVideoEngine
