/*
 * Holds a set of paths, a brush and a model matrix, and keeps a mesh and a painter in step with
 * them. Setters only record a change; prepareForTime does the work, in the order brush, projection
 * scale, paths, mesh, painter matrix. The mesh is costly, so it is rebuilt only when the outline,
 * the mesh-related brush attributes or the scale differ enough from those last meshed, or when the
 * last build was refused for budget. draw then hands over to the painter.
 */
#include "shapes/PLShape.h"

#include <algorithm>
#include <cmath>

#include "core/TimeUnit.h"
#include "gl/GLGlobalSettings.h"
#include "gl/passes/PassDrawing.h"
#include "shapes/PLBrush.h"
#include "shapes/PLPainter.h"
#include "shapes/PLPath.h"
#include "shapes/PLShapePathAccess.h"

namespace NQVideoEngine {
namespace Core {

namespace {

RectT<float> unite(const RectT<float>& a, const RectT<float>& b, bool first)
{
    // Without this case the empty starting box would pull the point (0, 0) into the union.
    if (first) {
        return b;
    }
    const float x0 = std::min(a.x, b.x);
    const float y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width);
    const float y1 = std::max(a.y + a.height, b.y + b.height);
    return RectT<float>(x0, y0, x1 - x0, y1 - y0);
}

bool nearlyEqual(const AffineT<double>& a, const AffineT<double>& b)
{
    return std::fabs(a.a - b.a) <= 1e-6 && std::fabs(a.b - b.b) <= 1e-6 && std::fabs(a.tx - b.tx) <= 1e-6
        && std::fabs(a.c - b.c) <= 1e-6 && std::fabs(a.d - b.d) <= 1e-6 && std::fabs(a.ty - b.ty) <= 1e-6;
}

} // namespace

PLShape::PLShape(RenderLayer* layer)
    : mLayer(layer)
    , mMesh(std::make_shared<PLMeshConstruct>(this))
    , mPainter(std::make_shared<PLPainter>(this))
{
}

// Paths and brush are shared with the other shape, but the mesh and painter are made anew because
// each is tied to the shape it was given.
PLShape::PLShape(const PLShape& other)
    : ChangeMarker(other)
    , mLayer(other.mLayer)
    , mModel(other.mModel)
    , mAntiAlias(other.mAntiAlias)
    , mPreparePathInside(other.mPreparePathInside)
    , mMesh(std::make_shared<PLMeshConstruct>(this))
    , mPainter(std::make_shared<PLPainter>(this))
    , mBrush(other.mBrush)
{
    for (const PLPathPattenData& entry : other.mPaths) {
        addPath(entry.path);
    }
}

PLShape& PLShape::operator=(const PLShape& other)
{
    if (this == &other) {
        return *this;
    }
    ChangeMarker::operator=(other);
    mLayer = other.mLayer;
    mModel = other.mModel;
    mAntiAlias = other.mAntiAlias;
    mBrush = other.mBrush;
    const std::vector<PLPathPattenData> theirs = other.mPaths;
    for (const PLPathPattenData& entry : theirs) {
        addPath(entry.path);
    }
    // New objects bound to this shape; taking over the other's would leave them pointing at that
    // shape.
    mMesh = std::make_shared<PLMeshConstruct>(this);
    mPainter = std::make_shared<PLPainter>(this);
    return *this;
}

PLShape::~PLShape() = default;

void PLShape::addPath(const std::shared_ptr<PLPath>& path)
{
    PLPathPattenData entry;
    entry.path = path;
    mPaths.push_back(entry);
    // Forces a mesh build in the next prepareForTime; markChanged alone would not.
    mOutlineChanged = true;
    markChanged();
}

void PLShape::addPaths(const std::vector<std::shared_ptr<PLPath>>& paths)
{
    for (const auto& path : paths) {
        PLPathPattenData entry;
        entry.path = path;
        mPaths.push_back(entry);
    }
    mOutlineChanged = true;
    markChanged();
}

void PLShape::clearPath()
{
    mPaths.clear();
    mOutlineChanged = true;
    markChanged();
}

std::vector<std::shared_ptr<PLPath>> PLShape::paths() const
{
    std::vector<std::shared_ptr<PLPath>> out;
    out.reserve(mPaths.size());
    for (const PLPathPattenData& entry : mPaths) {
        out.push_back(entry.path);
    }
    return out;
}

void PLShape::setPathTransform(size_t index, const AffineT<double>& transform)
{
    // An index out of range is ignored. Setting practically the same transform every frame is
    // ignored too, as it would otherwise rebuild the mesh each time.
    if (index >= mPaths.size() || nearlyEqual(mPaths[index].transform, transform)) {
        return;
    }
    mPaths[index].transform = transform;
    mOutlineChanged = true;
    markChanged();
}

// The outlines point into the paths' own caches without owning them, so the list is good only
// until a path changes its outlines.
std::vector<PLMeshOutline> PLShape::meshOutlines() const
{
    std::vector<PLMeshOutline> out;
    for (const PLPathPattenData& entry : mPaths) {
        if (!entry.path) {
            continue;
        }
        for (const PLPathCache* cache : PLShapePathCaches(*entry.path)) {
            PLMeshOutline outline;
            outline.cache = cache;
            outline.transform = entry.transform;
            // An effector may have moved the piece of another path of this shape here: it keeps that path's
            // transform.
            if (cache->path != nullptr && cache->path != entry.path.get()) {
                // If the repeater moved an outline of path A into the list of path B, A's
                // transform is used. When the owner isn't in this shape, the transform of the
                // entry holding the outline stays.
                for (const PLPathPattenData& owner : mPaths) {
                    if (owner.path.get() == cache->path) {
                        outline.transform = owner.transform;
                        break;
                    }
                }
            }
            out.push_back(outline);
        }
    }
    return out;
}

// Lets prepareForTime compare outlines without keeping a copy of them. Scale and brush attributes
// are not part of it and are checked separately there.
uint64_t PLShape::outlineFingerprint() const
{
    // FNV-1a over closed flags, transforms and point coordinates.
    uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            h = (h ^ bytes[i]) * 1099511628211ULL;
        }
    };
    for (const PLMeshOutline& outline : meshOutlines()) {
        const unsigned char closed = outline.cache->closed ? 1 : 0;
        mix(&closed, 1);
        mix(&outline.transform, sizeof(outline.transform));
        const size_t count = outline.cache->points.size();
        // Hashing the count marks where one outline ends, so the same points split differently
        // between outlines give different input.
        mix(&count, sizeof(count));
        if (count > 0) {
            mix(outline.cache->points.data(), count * sizeof(Vec2T<double>));
        }
    }
    return h;
}

bool PLShape::hasOutline() const
{
    for (const PLMeshOutline& outline : meshOutlines()) {
        if (outline.cache != nullptr && !outline.cache->points.empty()) {
            return true;
        }
    }
    return false;
}

void PLShape::setBrush(const std::shared_ptr<PLBrush>& brush)
{
    mBrush = brush;
    markChanged();
}

void PLShape::setTransform(const AffineT<double>& m)
{
    // Replaces the whole model matrix, while offset, rotate and scale add to it. The matrix is
    // stored by columns, which is why c goes to index 1 and b to index 4.
    mModel = Mat4T<float>();
    mModel.m[0] = static_cast<float>(m.a);
    mModel.m[1] = static_cast<float>(m.c);
    mModel.m[4] = static_cast<float>(m.b);
    mModel.m[5] = static_cast<float>(m.d);
    mModel.m[12] = static_cast<float>(m.tx);
    mModel.m[13] = static_cast<float>(m.ty);
    markChanged();
}

void PLShape::offset(const Vec2T<double>& d)
{
    // Multiplied on the right, so the newest step acts on the points first: after offset (10, 0)
    // and then scale 2, a point at x = 1 ends at 12. rotate and scale work the same way.
    mModel = mModel * Mat4T<float>::translation(static_cast<float>(d.x), static_cast<float>(d.y), 0);
    markChanged();
}

void PLShape::rotate(double degrees)
{
    const float r = static_cast<float>(degrees) * 0.017453292f;
    Mat4T<float> rotation;
    rotation.m[0] = std::cos(r);
    rotation.m[1] = std::sin(r);
    rotation.m[4] = -std::sin(r);
    rotation.m[5] = std::cos(r);
    mModel = mModel * rotation;
    markChanged();
}

void PLShape::scale(double s)
{
    const float f = static_cast<float>(s);
    mModel = mModel * Mat4T<float>::scaling(f, f, 1);
    markChanged();
}

void PLShape::setOpacity(float opacity)
{
    if (opacity != mOpacity) {
        mOpacity = opacity;
        markChanged();
    }
}

void PLShape::setAntiAlias(bool on)
{
    mAntiAlias = on;
    markChanged();
}

void PLShape::setPreparePathInside(bool on)
{
    mPreparePathInside = on;
    markChanged();
}

void PLShape::setDrawDepth(bool on)
{
    mPainter->setDrawDepth(on);
}

// Union of the paths' boxes before mModel is applied; a shape without paths gives a default
// rectangle.
RectT<double> PLShape::boundingBox() const
{
    RectT<float> box;
    bool first = true;
    for (const PLPathPattenData& entry : mPaths) {
        const RectT<double> b = entry.path->boundingBox();
        box = unite(box,
            RectT<float>(static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.width),
                static_cast<float>(b.height)),
            first);
        first = false;
    }
    return RectT<double>(box.x, box.y, box.width, box.height);
}

// Feeds the scale estimate in prepareForTime, so the size matters more than exact edges.
RectT<float> PLShape::getRoughlyRect() const
{
    RectT<float> box;
    bool first = true;
    for (const PLPathPattenData& entry : mPaths) {
        box = unite(box, PLShapeRoughRect(*entry.path), first);
        first = false;
    }
    return box;
}

void PLShape::handleChanged()
{
    ChangeMarker::handleChanged();
    if (mBrush) {
        mBrush->handleChanged();
    }
    // Paths are included under the same condition under which prepareForTime prepares them.
    if (mPreparePathInside) {
        for (const PLPathPattenData& entry : mPaths) {
            entry.path->handleChanged();
        }
    }
}

// Compares the brush with the attributes the mesh was last built for and marks the mesh when they
// differ. A brush change outside these attributes leaves the mesh alone. The brush must be set.
void PLShape::updateBrushAttr()
{
    if (mBrush->brushType() == PLBrushFill) {
        const auto* fill = dynamic_cast<const PLFillBrush*>(mBrush.get());
        const int rule = fill != nullptr ? fill->fillRule() : PLFillRuleEvenOdd;
        if (mAttr.brushType != PLBrushFill || mAttr.fillRule != rule) {
            mMeshMarker.markChanged(kMeshAttributes);
            resetAttr();
            mAttr.brushType = PLBrushFill;
            mAttr.fillRule = rule;
        }
        return;
    }
    const auto* stroke = dynamic_cast<const PLStrokeBrush*>(mBrush.get());
    if (stroke == nullptr) {
        return;
    }
    // mAttr is refreshed only when the mesh is marked, so small changes add up against the last
    // meshed width: from 10, a width of 10.1 keeps the mesh and 10.3 rebuilds it.
    if (mAttr.brushType != mBrush->brushType() || std::fabs(mAttr.strokeWidth - stroke->strokeWidth()) > 0.2f
        || mAttr.capStyle != stroke->capStyle() || mAttr.joinStyle != stroke->joinStyle()) {
        mMeshMarker.markChanged(kMeshAttributes);
    }
    // The miter limit shapes only miter joins, so for other joins a change in it costs no rebuild.
    if (!mMeshMarker.stateChanged(kMeshAttributes) && stroke->joinStyle() == PLLineJoinMiter
        && std::fabs(stroke->miterLimit() - mAttr.miterLimit) > 0.1f) {
        mMeshMarker.markChanged(kMeshAttributes);
    }
    if (mMeshMarker.stateChanged(kMeshAttributes)) {
        resetAttr();
        mAttr.brushType = mBrush->brushType();
        mAttr.joinStyle = stroke->joinStyle();
        mAttr.capStyle = stroke->capStyle();
        mAttr.strokeWidth = stroke->strokeWidth();
        mAttr.miterLimit = stroke->miterLimit();
    }
}

// Estimates how many pixels one path unit covers, by projecting two opposite corners and comparing
// the diagonals. A 100 by 100 rectangle that covers 200 by 200 pixels gives sqrt(80000 / 20000) =
// 2, times ratio.
double PLShape::ScreenScale(
    const RectT<float>& rect, const Mat4T<float>& mvp, int width, int height, float ratio, double previous)
{
    const Vec4T<float> a = mvp.mult(Vec4T<float>(rect.x, rect.y, 0, 1));
    const Vec4T<float> b = mvp.mult(Vec4T<float>(rect.x + rect.width, rect.y + rect.height, 0, 1));
    // Normalised device coordinates span 2 units, hence half the width; dividing by w applies the
    // perspective.
    const float sx = (static_cast<float>(width) / 2) * (a.x / a.w - b.x / b.w);
    const float sy = (static_cast<float>(height) / 2) * (a.y / a.w - b.y / b.w);
    // This is the squared length; the root is taken of the quotient.
    const float diagonal = rect.width * rect.width + rect.height * rect.height;
    const double scale = ratio * std::sqrt((sx * sx + sy * sy) / diagonal);
    // A rectangle of one point or a degenerate projection keeps the last scale.
    if (!std::isfinite(scale) || !(scale > 0)) {
        return previous > 0 && std::isfinite(previous) ? previous : 1.0;
    }
    return std::min(kMaxScale, std::max(kMinScale, scale));
}

void PLShape::prepareForTime(const TimeUnit& time)
{
    if (!mBrush) {
        return;
    }
    // The brush comes first, as its change mark decides whether the attributes are compared at
    // all.
    mBrush->prepareForTime(time);
    if (mBrush->stateChanged() || stateChanged()) {
        markChanged();
        updateBrushAttr();
    }
    const Mat4T<float> layerMvp = PassDrawing::mvpMatrix(mLayer);
    const Mat4T<float> mvp = layerMvp * mModel;
    if (mPaths.empty()) {
        mScale = 1.0;
    } else {
        // Without a layer a 1 by 1 target stands in.
        const Vec2i size = mLayer != nullptr ? PassDrawing::layerSize(*mLayer, false) : Vec2i(1, 1);
        const int width = size.x;
        const int height = size.y;
        std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mLayer);
        const float ratio = settings ? settings->resolutionRatio() : 1.0f;
        mScale = ScreenScale(getRoughlyRect(), mvp, width, height, ratio, mScale);
    }
    bool changed = mOutlineChanged;
    // Cleared once taken over into changed, so one request leads to one rebuild.
    mOutlineChanged = false;
    for (PLPathPattenData& entry : mPaths) {
        if (mPreparePathInside) {
            // Paths get the scale just computed, so the scale has to be settled before this loop.
            entry.path->prepareForTime(time, static_cast<float>(mScale));
        }
        const int64_t version = entry.path->version();
        if (version != entry.version) {
            entry.version = version;
            changed = true;
        }
        if (entry.path->stateChanged() && mPreparePathInside) {
            entry.path->handleChanged();
        }
    }
    // Effectors rewrite their paths' outlines every frame and mark them changed even when the result is the
    // same, so a changed path counts only when its outline differs from the one last meshed.
    const uint64_t fingerprint = outlineFingerprint();
    if (fingerprint != mOutlineFingerprint) {
        mOutlineFingerprint = fingerprint;
        changed = true;
    }
    // The scale may drift either way from the one last meshed, up to kRebuildFactor, before a
    // rebuild. A mesh refused for budget is tried again every frame.
    if (changed || mScale / mMeshScale > kRebuildFactor || mMeshScale / mScale > kRebuildFactor
        || mMeshMarker.stateChanged(kMeshAttributes) || mMesh->refusedForBudget()) {
        mMeshScale = mScale;
        markChanged();
        mMeshMarker.removeChanged(kMeshAttributes);
        mMesh->construct();
        ++mMeshBuilds;
        mWithinBudget = !mMesh->refusedForBudget();
    } else {
        // A kept mesh also reports whether it fits the budget, so mWithinBudget is current in both
        // branches.
        mWithinBudget = mMesh->takeKeptWork();
    }
    if (stateChanged() || !(mPainter->transform() == mvp)) {
        // When only the matrix moved, nothing has marked the shape yet, and it still has to count
        // as changed.
        if (!stateChanged()) {
            markChanged();
        }
        mPainter->setTransform(mvp);
    }
}

// The result tells whether the shape has paths, whatever the painter made of them.
bool PLShape::draw()
{
    if (mPaths.empty()) {
        return false;
    }
    mPainter->draw();
    return true;
}

// With unchanged paths the fingerprint would still match, so only the explicit flag brings the
// mesh back.
void PLShape::unprepare()
{
    mPainter->unprepare();
    // The painter's buffers held the only copy of the mesh (its lists are dropped once uploaded): the next frame
    // builds it again.
    mOutlineChanged = true;
}

} // namespace Core
} // namespace NQVideoEngine
