/*
 * Turns pointer drags into moves, scalings, rotations and anchor changes of a content layer,
 * pulling the result onto nearby targets. startSnap records the state at the press, snap writes
 * new data to the layer for each pointer move, and endSnap clears the snap state. Moving and
 * scaling share findSnap, which looks for points and lines of other layers in view coordinates;
 * rotation snaps to multiples of 45 degrees, and the anchor to points of its own layer. Each
 * handler keeps unsnapped values beside the layer's data, so a layer that has snapped can still be
 * dragged free.
 */
#include "View/CanvasEditor/CanvasSnapHandler.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "View/CanvasEditor/CanvasAnchorEditor.h"
#include "View/CanvasEditor/CanvasEditorWidget.h"
#include "View/CanvasEditor/CanvasTransformEditor.h"

namespace NQVideoEngine {
namespace Fennick {
namespace CanvasEditor {

CanvasBaseSnapHandler::CanvasBaseSnapHandler(CanvasBaseEditor* editor)
    : mAnchorPen(CanvasEditorStyle::SnapAnchorColor(), CanvasEditorStyle::StrokeSize())
    , mEdgePen(CanvasEditorStyle::SnapEdgeColor(), CanvasEditorStyle::SnapStrokeSize())
    , mEditor(editor)
{
}

// The order matters: getSnapEdge takes the first line in range, so earlier entries win over nearer
// ones of the same layer.
void CanvasBaseSnapHandler::validEdges(std::vector<CanvasEdge>& edges)
{
    edges.insert(edges.begin(),
        {CanvasEdge::Top, CanvasEdge::Bottom, CanvasEdge::Left, CanvasEdge::Right, CanvasEdge::CenterHorizontal,
            CanvasEdge::CenterVertical});
}

// The event position is in view coordinates; the inverse transform makes drag distances
// independent of zoom and pan.
QPointF CanvasBaseSnapHandler::canvasPoint(QMouseEvent* event) const
{
    return mEditor->editorWidget()->invertedCanvasTransform().map(event->localPos());
}

// The content layer has to be set before this call, otherwise no layers are collected and the drag
// has no snap point. The candidate layers are gathered once here and reused for each move until
// endSnap.
void CanvasBaseSnapHandler::startSnap(QMouseEvent* event)
{
    mSnapAnchor = CanvasAnchor::None;
    if (!mContentLayer)
        return;
    mSnapLayers = mEditor->editorWidget()->allSnapLayers(this);
    mStartPosition = canvasPoint(event);
    // Virtual: the derived handler decides which point of the layer does the snapping. It runs
    // before the derived startSnap has stored its own starting values.
    findAnchor(event);
}

// mSnapTargetPoints keeps its old contents, which matter no more because they are read only while
// mSnapType is 1 or 2.
void CanvasBaseSnapHandler::endSnap()
{
    mSnapAnchor = CanvasAnchor::None;
    mSnapType = 0;
    mSnapTargetEdge = CanvasEdge::None;
    mSnapTargetAnchor = CanvasAnchor::None;
    mSnapLayers.clear();
}

// Sets mSnapType to 0 for no target, 1 for a point and 2 for a line. The layer isn't changed here;
// snap and paintMarks act on the result.
void CanvasBaseSnapHandler::findSnap(QMouseEvent*)
{
    if (mSnapAnchor == CanvasAnchor::None || mSnapLayers.size() < 2 || !mContentLayer)
        return;
    mSnapType = 0;
    // Built from the unsnapped values. Measuring from the layer's snapped place would give a
    // distance of about zero each time and hold the layer on its target.
    const QPointF g
        = ConvertLayerPositionToGlobalSnapPosition(mContentLayer, mSnapAnchor, unsnappedPosition(), unsnappedScale());
    std::vector<CanvasLayerPoints> loaded;
    for (CanvasLayer* layer : mSnapLayers) {
        // The layer moves with the drag and would otherwise snap to its own points.
        if (layer == mContentLayer)
            continue;
        loaded.emplace_back();
        loaded.back().load(layer);
    }
    // Both g and the loaded points are in view coordinates, so the reach on screen is the same at
    // each zoom level.
    const double maxDistance = snapDistance();

    int best = -1;
    double bestDistance = 0;
    CanvasAnchor bestAnchor = CanvasAnchor::None;
    for (size_t i = 0; i < loaded.size(); ++i) {
        double distance = 0;
        const CanvasAnchor anchor = loaded[i].getSnapPoint(g, maxDistance, distance);
        // A negative best means nothing found yet. The strict comparison lets the earlier layer
        // win a tie.
        if (anchor != CanvasAnchor::None && (best < 0 || distance < bestDistance)) {
            best = int(i);
            bestDistance = distance;
            bestAnchor = anchor;
        }
    }
    // Points take precedence: once one is in range, lines aren't searched, even if a line is
    // closer.
    if (best >= 0) {
        mSnapType = 1;
        mSnapTargetAnchor = bestAnchor;
        mSnapTargetPoints = loaded[best];
        return;
    }

    std::vector<CanvasEdge> edges;
    // An override may leave the list empty, and then no line can match.
    validEdges(edges);
    CanvasEdge bestEdge = CanvasEdge::None;
    for (size_t i = 0; i < loaded.size(); ++i) {
        double distance = 0;
        const CanvasEdge edge = loaded[i].getSnapEdge(g, maxDistance, distance, &edges);
        if (edge != CanvasEdge::None && (best < 0 || distance < bestDistance)) {
            best = int(i);
            bestDistance = distance;
            bestEdge = edge;
        }
    }
    if (best >= 0) {
        mSnapType = 2;
        mSnapTargetEdge = bestEdge;
        mSnapTargetPoints = loaded[best];
    }
}

void CanvasBaseSnapHandler::paintMarks(QPainter* painter)
{
    if (mSnapAnchor == CanvasAnchor::None || !mContentLayer)
        return;
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(mAnchorPen);
    // Uses the layer's current transform, so this mark sits where the layer really is after
    // snapping.
    mEditor->drawControlPoint(
        painter, GetGlobalAnchor(mContentLayer, mSnapAnchor), CanvasEditorStyle::SnapAnchorSize());
    if (mSnapType == 1) {
        mEditor->drawControlPoint(
            painter, mSnapTargetPoints.point(mSnapTargetAnchor), CanvasEditorStyle::SnapToAnchorSize());
    } else if (mSnapType == 2) {
        painter->setPen(mEdgePen);
        QPointF a;
        QPointF b;
        mSnapTargetPoints.edge(mSnapTargetEdge, a, b);
        const QPointF g = ConvertLayerPositionToGlobalSnapPosition(
            mContentLayer, mSnapAnchor, unsnappedPosition(), unsnappedScale());
        const QPointF q = CanvasLayer::ProjectOnLine(g, a, b);
        // The guide has to cover the target's edge and the foot q of the snap point. As a, b and q
        // lie on one line, the longest of the three segments covers them all. With a at 0, b at
        // 100 and q at 150, a to q is drawn; with q at -30, b to q; with q at 50, the edge itself.
        QLineF guide(a, b);
        double longest = CanvasLayer::DistanceSquared(a, b);
        if (CanvasLayer::DistanceSquared(a, q) > longest) {
            guide = QLineF(a, q);
            longest = CanvasLayer::DistanceSquared(a, q);
        }
        if (CanvasLayer::DistanceSquared(b, q) > longest)
            guide = QLineF(b, q);
        painter->drawLine(guide);
    }
    painter->restore();
}

QPointF CanvasBaseSnapHandler::GetLocalAnchor(CanvasLayer* layer, CanvasAnchor anchor)
{
    return layer->localPoint(anchor);
}

QPointF CanvasBaseSnapHandler::GetGlobalAnchor(CanvasLayer* layer, const QMatrix& matrix, CanvasAnchor anchor)
{
    const int k = static_cast<int>(anchor);
    // Without this test, None would map the local origin, giving a point of the layer instead of
    // (0, 0).
    if (k < 1 || k > 9)
        return QPointF();
    return matrix.map(GetLocalAnchor(layer, anchor));
}

QPointF CanvasBaseSnapHandler::GetGlobalAnchor(CanvasLayer* layer, CanvasAnchor anchor)
{
    return GetGlobalAnchor(layer, layer->globalTransform(), anchor);
}

// Has no distance limit, so one of the nine points is returned however far away p is. Ties go to
// the lower number: if the layer is scaled to nothing and all points coincide, the result is
// TopLeft. distance may be null.
CanvasAnchor CanvasBaseSnapHandler::FindClosetAnchor(
    const QPointF& p, const QMatrix& m, CanvasLayer* layer, double* distance)
{
    CanvasAnchor best = CanvasAnchor::None;
    double bestDistance = 0;
    for (int k = 1; k <= 9; ++k) {
        const CanvasAnchor anchor = static_cast<CanvasAnchor>(k);
        const double d = CanvasLayer::Distance(p, GetGlobalAnchor(layer, m, anchor));
        if (best == CanvasAnchor::None || d < bestDistance) {
            best = anchor;
            bestDistance = d;
        }
    }
    if (distance)
        *distance = bestDistance;
    return best;
}

// Answers where a layer point would appear in the view if the layer had the given position and
// scale. Anchor and rotation come from the layer, which isn't modified.
QPointF CanvasBaseSnapHandler::ConvertLayerPositionToGlobalSnapPosition(
    CanvasLayer* layer, CanvasAnchor anchor, const QPointF& position, const QPointF& scale)
{
    const QMatrix m = CanvasLayer::ComposeTransformMatrix(layer->anchorData(), position, scale, layer->rotationData())
        * layer->canvasTransform();
    return m.map(GetLocalAnchor(layer, anchor));
}

// Finds the position that puts the given point on viewPoint. Moving a layer shifts all its points
// equally, so the gap can be added to the position: with position (300, 200), the point at (250,
// 180) and the target at (260, 180), the result is (310, 200). Rotation and scale must already be
// final.
QPointF CanvasBaseSnapHandler::ConvertLayerGlobalSnapPositionToLayerPosition(
    CanvasLayer* layer, CanvasAnchor anchor, const QPointF& viewPoint)
{
    const QPointF target = layer->inverseCanvasTransform().map(viewPoint);
    return layer->positionData() + (target - layer->layerTransform().map(GetLocalAnchor(layer, anchor)));
}

CanvasTranslateSnapHandler::CanvasTranslateSnapHandler(CanvasTransformEditor* editor)
    : CanvasBaseSnapHandler(editor)
{
}

QPointF CanvasTranslateSnapHandler::unsnappedScale()
{
    return mContentLayer ? mContentLayer->scaleData() : QPointF(1, 1);
}

void CanvasTranslateSnapHandler::findAnchor(QMouseEvent* event)
{
    // The point nearest to the press does the snapping for the whole drag.
    mSnapAnchor = FindClosetAnchor(event->localPos(), mContentLayer->globalTransform(), mContentLayer);
}

void CanvasTranslateSnapHandler::startSnap(QMouseEvent* event)
{
    CanvasBaseSnapHandler::startSnap(event);
    if (mContentLayer)
        mUnsnappedPosition = mContentLayer->positionData();
}

void CanvasTranslateSnapHandler::snap(QMouseEvent* event)
{
    if (!mContentLayer)
        return;
    findSnap(event);
    const QPointF p = canvasPoint(event);
    // Adds the movement since the previous event, whether or not the layer is snapped. If the
    // layer is held at 100 while the pointer moves 4 and 4 again, this reaches 108, and the layer
    // jumps there when the snap lets go.
    mUnsnappedPosition += p - mStartPosition;
    QPointF position = mUnsnappedPosition;
    if (mSnapAnchor != CanvasAnchor::None && mSnapType == 1) {
        position = ConvertLayerGlobalSnapPositionToLayerPosition(
            mContentLayer, mSnapAnchor, mSnapTargetPoints.point(mSnapTargetAnchor));
    } else if (mSnapAnchor != CanvasAnchor::None && mSnapType == 2) {
        QPointF a;
        QPointF b;
        mSnapTargetPoints.edge(mSnapTargetEdge, a, b);
        const QPointF g = ConvertLayerPositionToGlobalSnapPosition(
            mContentLayer, mSnapAnchor, mUnsnappedPosition, unsnappedScale());
        // Projecting onto the line fixes the layer across it but lets it slide along it.
        position = ConvertLayerGlobalSnapPositionToLayerPosition(
            mContentLayer, mSnapAnchor, CanvasLayer::ProjectOnLine(g, a, b));
    }
    mContentLayer->setPositionData(position);
    // The next movement is counted from here; leaving the press point in place would add the
    // earlier distance again.
    mStartPosition = p;
}

CanvasScaleSnapHandler::CanvasScaleSnapHandler(CanvasTransformEditor* editor)
    : CanvasBaseSnapHandler(editor)
    , mTransformEditor(editor)
{
}

// The dragged handle is the point that snaps. Modes other than the eight handles give None, which
// turns snapping off.
void CanvasScaleSnapHandler::findAnchor(QMouseEvent*)
{
    switch (mTransformEditor->transformMode()) {
    case CanvasTransformMode::TopLeft:
        mSnapAnchor = CanvasAnchor::TopLeft;
        break;
    case CanvasTransformMode::TopRight:
        mSnapAnchor = CanvasAnchor::TopRight;
        break;
    case CanvasTransformMode::BottomLeft:
        mSnapAnchor = CanvasAnchor::BottomLeft;
        break;
    case CanvasTransformMode::BottomRight:
        mSnapAnchor = CanvasAnchor::BottomRight;
        break;
    case CanvasTransformMode::Left:
        mSnapAnchor = CanvasAnchor::Left;
        break;
    case CanvasTransformMode::Right:
        mSnapAnchor = CanvasAnchor::Right;
        break;
    case CanvasTransformMode::Top:
        mSnapAnchor = CanvasAnchor::Top;
        break;
    case CanvasTransformMode::Bottom:
        mSnapAnchor = CanvasAnchor::Bottom;
        break;
    default:
        mSnapAnchor = CanvasAnchor::None;
        break;
    }
}

// Corner handles may use all six lines. A side handle moves its edge along one direction, so it
// gets only the three lines parallel to that edge, and none unless the rotation is a multiple of
// 90 degrees.
void CanvasScaleSnapHandler::validEdges(std::vector<CanvasEdge>& edges)
{
    const CanvasTransformMode mode = mTransformEditor->transformMode();
    const bool horizontal = mode == CanvasTransformMode::Left || mode == CanvasTransformMode::Right;
    const bool vertical = mode == CanvasTransformMode::Top || mode == CanvasTransformMode::Bottom;
    if (!horizontal && !vertical) {
        CanvasBaseSnapHandler::validEdges(edges);
        return;
    }
    const double rotation = mContentLayer ? mContentLayer->rotationData() : 0.0;
    // Drops the fraction and the sign: -90.7 becomes 90 and 450.5 also becomes 90, while 30 leaves
    // the list empty.
    const long r = std::labs(static_cast<long>(std::trunc(rotation))) % 360;
    const bool upright = r == 0 || r == 180;
    const bool quarter = r == 90 || r == 270;
    if (!upright && !quarter)
        return;
    // Lines parallel to the dragged edge.
    if (horizontal == upright)
        edges.insert(edges.begin(), {CanvasEdge::CenterVertical, CanvasEdge::Left, CanvasEdge::Right});
    else
        edges.insert(edges.begin(), {CanvasEdge::CenterHorizontal, CanvasEdge::Top, CanvasEdge::Bottom});
}

void CanvasScaleSnapHandler::startSnap(QMouseEvent* event)
{
    CanvasBaseSnapHandler::startSnap(event);
    if (!mContentLayer)
        return;
    // mStartScale stays fixed for the whole drag, while mUnsnappedScale follows the pointer.
    mStartScale = mUnsnappedScale = mContentLayer->scaleData();
    mUnsnappedPosition = mContentLayer->positionData();
}

void CanvasScaleSnapHandler::snap(QMouseEvent* event)
{
    if (!mContentLayer)
        return;
    findSnap(event);
    const QPointF p = canvasPoint(event);
    const bool keepAspect = (event->modifiers() & Qt::ShiftModifier) || mEditor->editorWidget()->keepAspectRatio();
    const bool fromCentre = event->modifiers() & Qt::AltModifier;
    const CanvasTransformMode mode = mTransformEditor->transformMode();
    // Built before the unsnapped members are updated, so the free and the snapped calculation
    // below start from the same matrix.
    const QMatrix unsnapped = CanvasLayer::ComposeTransformMatrix(
        mContentLayer->anchorData(), mUnsnappedPosition, mUnsnappedScale, mContentLayer->rotationData());
    QPointF scale;
    QPointF position;
    // If no scale can be found, the layer and the unsnapped values stay as they were after the
    // last successful move.
    if (!CanvasTransformEditor::ScaleByHandle(
            mContentLayer, mode, p, unsnapped, mStartScale, fromCentre, keepAspect, scale, position))
        return;
    // Stored before snapping is applied, so the next move continues from the pointer and not from
    // the snapped size.
    mUnsnappedScale = scale;
    mUnsnappedPosition = position;
    if (mSnapAnchor != CanvasAnchor::None && mSnapType != 0) {
        QPointF target = mSnapTargetPoints.point(mSnapTargetAnchor);
        if (mSnapType == 2) {
            QPointF a;
            QPointF b;
            mSnapTargetPoints.edge(mSnapTargetEdge, a, b);
            const QPointF g = ConvertLayerPositionToGlobalSnapPosition(
                mContentLayer, mSnapAnchor, mUnsnappedPosition, mUnsnappedScale);
            target = CanvasLayer::ProjectOnLine(g, a, b);
        }
        // Snap targets are in view coordinates, whereas ScaleByHandle is given canvas points, as
        // with p above.
        const QPointF t = mEditor->editorWidget()->invertedCanvasTransform().map(target);
        if (CanvasTransformEditor::ScaleByHandle(
                mContentLayer, mode, t, unsnapped, mStartScale, fromCentre, keepAspect, scale, position)) {
            mContentLayer->setScaleData(scale);
            mContentLayer->setPositionData(position);
            return;
        }
    }
    // Reached without a snap, or when scaling to the target fails; the members still hold the free
    // result.
    mContentLayer->setScaleData(mUnsnappedScale);
    mContentLayer->setPositionData(mUnsnappedPosition);
}

CanvasRotateSnapHandler::CanvasRotateSnapHandler(CanvasTransformEditor* editor)
    : CanvasBaseSnapHandler(editor)
{
}

QPointF CanvasRotateSnapHandler::unsnappedPosition()
{
    return mContentLayer ? mContentLayer->positionData() : QPointF();
}

QPointF CanvasRotateSnapHandler::unsnappedScale()
{
    return mContentLayer ? mContentLayer->scaleData() : QPointF(1, 1);
}

void CanvasRotateSnapHandler::startSnap(QMouseEvent* event)
{
    CanvasBaseSnapHandler::startSnap(event);
    if (mContentLayer)
        mStartRotation = mUnsnappedRotation = mContentLayer->rotationData();
}

// Pulls r to a multiple of 45 when it is closer than snapDistance, taken here as degrees. With a
// distance of 5, 47 gives 45, 88 gives 90 and 70 stays. fmod keeps the sign of r, so the second
// half mirrors the first: -88 has remainder -43 and gives -90.
double CanvasRotateSnapHandler::snapRotation(double r) const
{
    const double m = std::fmod(r, 45.0);
    const double d = snapDistance();
    if (r > 0) {
        const double k = std::floor(r / 45);
        if (m < d)
            return 45 * k;
        if (45 - m < d)
            return 45 * (k + 1);
        return r;
    }
    const double k = std::ceil(r / 45);
    if (m > -d)
        return 45 * k;
    if (-45 - m > -d)
        return 45 * (k - 1);
    return r;
}

void CanvasRotateSnapHandler::snap(QMouseEvent* event)
{
    if (!mContentLayer)
        return;
    const QPointF p = canvasPoint(event);
    const QPointF c = mContentLayer->positionData();
    // Measured from the press point, which isn't moved during this drag, so rounding can't build
    // up. The pivot is the layer's position, because its anchor is mapped there. The change stays
    // within 180 degrees of the starting rotation.
    mUnsnappedRotation = mStartRotation + CanvasLayer::AngleBetween(mStartPosition - c, p - c);
    mContentLayer->setRotationData(snapRotation(mUnsnappedRotation));
}

CanvasAnchorSnapHander::CanvasAnchorSnapHander(CanvasAnchorEditor* editor)
    : CanvasBaseSnapHandler(editor)
{
}

// Converts 20 canvas units to layer units, cutting off the fraction: scale 2 gives 10 and scale 3
// gives 6. Above a scale of 20 the result is 0, and the strict comparison in snap then matches
// nothing.
int CanvasAnchorSnapHander::snapDistance() const
{
    const double scale = CanvasLayer::AverageScale(mPressTransform);
    // A layer scaled to nothing has no snap distance.
    return scale > 0 ? static_cast<int>(20 / scale) : 0;
}

QPointF CanvasAnchorSnapHander::unsnappedScale()
{
    return mContentLayer ? mContentLayer->scaleData() : QPointF(1, 1);
}

void CanvasAnchorSnapHander::startSnap(QMouseEvent* event)
{
    CanvasBaseSnapHandler::startSnap(event);
    if (!mContentLayer)
        return;
    mUnsnappedPosition = mContentLayer->positionData();
    mUnsnappedAnchor = mContentLayer->anchorData();
    // Frozen for the whole drag, since snap changes the anchor and position from which
    // layerTransform is built.
    mPressTransform = mContentLayer->layerTransform();
}

// Moves the pivot without moving the picture, by changing anchor and position together. At scale 2
// without rotation, with anchor (100, 50) at position (300, 200), dragging to (320, 200) gives
// anchor (110, 50) and position (320, 200); the layer's origin stays at (100, 100).
void CanvasAnchorSnapHander::snap(QMouseEvent* event)
{
    if (!mContentLayer)
        return;
    QPointF a = mPressTransform.inverted().map(canvasPoint(event));
    mUnsnappedAnchor = a;
    mUnsnappedPosition = mPressTransform.map(a);
    const double maxDistance = snapDistance();
    for (int k = 1; k <= 9; ++k) {
        const CanvasAnchor anchor = static_cast<CanvasAnchor>(k);
        // Slot 5 would be the anchor being dragged, so the centre of the rectangle takes its
        // place.
        const QPointF candidate = anchor == CanvasAnchor::Anchor ? mContentLayer->layerRect().center()
                                                                 : GetLocalAnchor(mContentLayer, anchor);
        if (CanvasLayer::Distance(candidate, a) < maxDistance) {
            a = candidate;
            // Stops at the first candidate in range, in the order 1 to 9.
            break;
        }
    }
    mContentLayer->setAnchorData(a);
    // Mapped again from a, because snapping may have changed it since mUnsnappedPosition was
    // computed.
    mContentLayer->setPositionData(mPressTransform.map(a));
}

} // namespace CanvasEditor
} // namespace Fennick
} // namespace NQVideoEngine
