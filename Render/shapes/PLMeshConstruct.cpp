#include "shapes/PLMeshConstruct.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/corelog.h"
#include "shapes/PLPathCache.h"
#include "shapes/PLShape.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Beyond this (in clipper units) products inside the clipper would overflow.
const double kMaxUnits = 1e15;
// Stroke widths beyond this many path units are taken as this.
const double kMaxStrokeWidth = 1e5;
// The arc tolerance is at least this share of the offset, which bounds the steps of a round join or cap.
const double kMinArcShare = 1e-4;

bool nearIdentity(const AffineT<double>& m)
{
    return std::fabs(m.a - 1) <= 1e-6 && std::fabs(m.b) <= 1e-6 && std::fabs(m.tx) <= 1e-6 && std::fabs(m.c) <= 1e-6
        && std::fabs(m.d - 1) <= 1e-6 && std::fabs(m.ty) <= 1e-6;
}

ClipperLib::EndType strokeEnd(bool closed, int cap)
{
    if (closed) {
        return ClipperLib::etClosedLine;
    }
    switch (cap) {
    case 2:
        return ClipperLib::etOpenRound;
    case 3:
        return ClipperLib::etOpenSquare;
    default:
        return ClipperLib::etOpenButt;
    }
}

double safeInverseScale(double inverseScale)
{
    return std::isfinite(inverseScale) && inverseScale > 0 ? inverseScale : 1.0;
}

} // namespace

PLMeshConstruct::PLMeshConstruct(PLShape* shape)
    : mShape(shape)
{
}

ClipperLib::Path PLMeshConstruct::toClipper(const PLMeshOutline& outline)
{
    ClipperLib::Path out;
    if (outline.cache == nullptr) {
        return out;
    }
    const bool identity = nearIdentity(outline.transform);
    const AffineT<double>& m = outline.transform;
    out.reserve(outline.cache->points.size());
    for (const Vec2T<double>& p : outline.cache->points) {
        double x = p.x;
        double y = p.y;
        if (!identity) {
            x = m.a * p.x + m.b * p.y + m.tx;
            y = m.c * p.x + m.d * p.y + m.ty;
        }
        x = std::trunc(x * kScale);
        y = std::trunc(y * kScale);
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kMaxUnits || std::fabs(y) > kMaxUnits) {
            continue;
        }
        out.emplace_back(static_cast<ClipperLib::cInt>(x), static_cast<ClipperLib::cInt>(y));
    }
    return out;
}

void PLMeshConstruct::construct()
{
    if (mShape == nullptr) {
        return;
    }
    const PLShapeBrushAttr attr = mShape->brushAttr();
    if (attr.brushType == 1) {
        clipFill(attr);
    } else {
        mFringeJoinStyle = attr.joinStyle;
        clipStroke(attr);
    }
    mMarker.markChanged();
}

void PLMeshConstruct::clipFill(const PLShapeBrushAttr& attr)
{
    clipFill(attr, mShape->meshOutlines(), mShape->antiAlias(), mShape->getInverseScale());
}

void PLMeshConstruct::clipStroke(const PLShapeBrushAttr& attr)
{
    clipStroke(attr, mShape->meshOutlines(), mShape->antiAlias(), mShape->getInverseScale());
}

void PLMeshConstruct::clipFill(
    const PLShapeBrushAttr& attr, const std::vector<PLMeshOutline>& outlines, bool antiAlias, double inverseScale)
{
    clearMesh();
    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(true);
    for (const PLMeshOutline& outline : outlines) {
        const ClipperLib::Path path = toClipper(outline);
        if (path.size() > 2) {
            clipper.AddPath(path, ClipperLib::ptSubject, true);
        }
    }
    const ClipperLib::PolyFillType rule = attr.fillRule == 1 ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd;
    ClipperLib::PolyTree tree;
    try {
        clipper.Execute(ClipperLib::ctUnion, tree, rule, rule);
    } catch (const std::exception& e) {
        JXLogError("PLMeshConstruct: fill outline refused: %s", e.what());
        tree.Clear();
    }
    recursive(&tree, antiAlias, static_cast<PLLineJoinStyle>(mFringeJoinStyle),
        static_cast<float>(mFringeWidth * safeInverseScale(inverseScale)));
    finishMesh();
    tree.Clear();
    mMarker.markChanged();
}

void PLMeshConstruct::clipStroke(
    const PLShapeBrushAttr& attr, const std::vector<PLMeshOutline>& outlines, bool antiAlias, double inverseScale)
{
    clearMesh();
    const double invScale = safeInverseScale(inverseScale);
    const double miter = std::isfinite(attr.miterLimit) && attr.miterLimit > 0 ? attr.miterLimit : 2.0;
    ClipperLib::ClipperOffset offset(miter, 250.0);
    const ClipperLib::JoinType join
        = PLTypeConverter::ConvertJoinStyleToClipper(static_cast<PLLineJoinStyle>(attr.joinStyle));
    for (const PLMeshOutline& outline : outlines) {
        const ClipperLib::Path path = toClipper(outline);
        if (path.empty()) {
            continue;
        }
        const bool closed = outline.cache != nullptr && outline.cache->closed;
        offset.AddPath(path, join, strokeEnd(closed, attr.capStyle));
    }
    const double width
        = std::isfinite(attr.strokeWidth) ? std::min(kMaxStrokeWidth, std::max(0.0, double(attr.strokeWidth))) : 0.0;
    const double delta = width * 0.5 * kScale;
    offset.ArcTolerance = std::max(0.25 * invScale * kScale, delta * kMinArcShare);
    ClipperLib::PolyTree tree;
    try {
        offset.Execute(tree, delta);
    } catch (const std::exception& e) {
        JXLogError("PLMeshConstruct: stroke outline refused: %s", e.what());
        tree.Clear();
    }
    recursive(
        &tree, antiAlias, static_cast<PLLineJoinStyle>(mFringeJoinStyle), static_cast<float>(mFringeWidth * invScale));
    finishMesh();
    tree.Clear();
    mMarker.markChanged();
}

void PLMeshConstruct::handleChanged()
{
    mMarker.removeChanged();
    dropVertexLists();
}

} // namespace Core
} // namespace NQVideoEngine
