/*
 * Turns a mouse drag on the content layer into a move, a rotation or a scaling. A press picks the
 * mode from the handle hit or from rotation mode, begins an edit on the layer and stores the start
 * scale, rotation and pointer; moves run through transformLayer; the release ends the edit.
 * Outside a drag the mode is None, so hover moves change nothing. With snapping on, a step goes to
 * the snap handler of the mode, otherwise to the methods here. Edge and corner scaling share
 * ScaleByHandle, which computes the new values without writing them to the layer.
 */
#include "View/CanvasEditor/CanvasTransformEditor.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include "View/CanvasEditor/CanvasEditorWidget.h"
#include "View/CanvasEditor/CanvasSnapHandler.h"

namespace NQVideoEngine {
namespace Fennick {
namespace CanvasEditor {

// The handlers receive this while the editor is still being built, so their constructors must not
// rely on the snap members initialised after them.
CanvasTransformEditor::CanvasTransformEditor(CanvasEditorWidget* widget, CanvasEditorMode mode)
    : CanvasBaseEditor(widget, mode)
    , mHandleBrush(CanvasEditorStyle::MainColor())
    , mTranslateSnap(std::make_unique<CanvasTranslateSnapHandler>(this))
    , mScaleSnap(std::make_unique<CanvasScaleSnapHandler>(this))
    , mRotateSnap(std::make_unique<CanvasRotateSnapHandler>(this))
{
}

// Defined here because the header only forward-declares the snap handlers, and unique_ptr needs
// their full types to delete them.
CanvasTransformEditor::~CanvasTransformEditor() = default;

void CanvasTransformEditor::setRotationMode(bool rotationMode)
{
    // A change during a drag is dropped, not deferred, so the rotation flag keeps the value the
    // running drag began with.
    if (!mTransforming)
        mRotationMode = rotationMode;
}

void CanvasTransformEditor::setContentLayer(CanvasLayer* layer)
{
    // The base and the three handlers each hold their own layer pointer, so a new layer, or null,
    // has to reach all of them. The rectangle taken here is the one paint draws the handles from.
    CanvasBaseEditor::setContentLayer(layer);
    mTranslateSnap->setContentLayer(layer);
    mScaleSnap->setContentLayer(layer);
    mRotateSnap->setContentLayer(layer);
    mRect = layer ? layer->layerRect() : QRectF();
}

// The scale handler is the fallback for the eight edge and corner modes, and also for None;
// callers therefore test for None before they ask.
CanvasBaseSnapHandler* CanvasTransformEditor::snapHandlerFor(CanvasTransformMode mode) const
{
    if (mode == CanvasTransformMode::Translate)
        return mTranslateSnap.get();
    if (mode == CanvasTransformMode::Rotate)
        return mRotateSnap.get();
    return mScaleSnap.get();
}

CanvasTransformMode CanvasTransformEditor::getTransformMode(QPointF viewPoint)
{
    CanvasLayer* layer = contentLayer();
    if (!layer)
        return CanvasTransformMode::None;
    // Handles are compared after mapping into the view, so the grab radius stays 8 view units
    // however the layer is scaled or zoomed.
    const QMatrix m = layer->globalTransform();
    const QRectF r = layer->layerRect();
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const struct {
        CanvasTransformMode mode;
        QPointF point;
    } handles[] = {
        {CanvasTransformMode::TopLeft, QPointF(x, y)},
        {CanvasTransformMode::Top, QPointF(x + w / 2, y)},
        {CanvasTransformMode::TopRight, QPointF(x + w, y)},
        {CanvasTransformMode::Right, QPointF(x + w, y + h / 2)},
        {CanvasTransformMode::BottomRight, QPointF(x + w, y + h)},
        {CanvasTransformMode::Bottom, QPointF(x + w / 2, y + h)},
        {CanvasTransformMode::BottomLeft, QPointF(x, y + h)},
        {CanvasTransformMode::Left, QPointF(x, y + h / 2)},
    };
    // The first handle in range wins, not the nearest. On a layer drawn 10 units wide, a pointer
    // on the top edge 6 units from the left corner yields TopLeft, though Top is only 1 away.
    for (const auto& handle : handles)
        if (CanvasLayer::Distance(m.map(handle.point), viewPoint) < mInnerMargin)
            return handle.mode;
    // Off the handles, the pointer is mapped back into the layer and tested against its unrotated
    // rectangle, so a rotated layer is hit by its real outline and not by its bounding box.
    return r.contains(layer->inverseGlobalTransform().map(viewPoint)) ? CanvasTransformMode::Translate
                                                                      : CanvasTransformMode::None;
}

bool CanvasTransformEditor::isMouseAffectsEditor(QPointF viewPoint)
{
    // In rotation mode a press needs no handle, so the handle test does not apply and the base
    // class decides.
    if (mRotationMode)
        return CanvasBaseEditor::isMouseAffectsEditor(viewPoint);
    return getTransformMode(viewPoint) != CanvasTransformMode::None;
}

void CanvasTransformEditor::paint(QPainter* painter)
{
    CanvasLayer* layer = contentLayer();
    if (!layer)
        return;
    painter->save();
    const QMatrix m = layer->globalTransform();
    const int r = CanvasEditorStyle::AnchorSize();
    const QPointF tl = m.map(mRect.topLeft());
    const QPointF tr = m.map(mRect.topRight());
    const QPointF bl = m.map(mRect.bottomLeft());
    const QPointF br = m.map(mRect.bottomRight());
    painter->setBrush(mHandleBrush);
    painter->setPen(QPen(CanvasEditorStyle::OutlineColor(), CanvasEditorStyle::StrokeSize()));
    // The middle dots are averages of mapped corners, which equal the mapped edge middles because
    // an affine map keeps midpoints. The fifth dot is the layer's anchor; getTransformMode has no
    // handle for it.
    const QPointF dots[]
        = {tl, (tl + tr) / 2, tr, (tl + bl) / 2, m.map(layer->anchorData()), (tr + br) / 2, bl, (bl + br) / 2, br};
    for (const QPointF& dot : dots)
        drawControlPoint(painter, dot, r);
    // Restored before the snap marks are painted, so the handler does not inherit the handle brush
    // and pen.
    painter->restore();
    if (editorWidget()->snapEnabled() && mTransforming && mTransformMode != CanvasTransformMode::None)
        snapHandlerFor(mTransformMode)->paint(painter);
}

void CanvasTransformEditor::mousePressEvent(QMouseEvent* event)
{
    CanvasLayer* layer = contentLayer();
    // A second button pressed during a drag stops here; otherwise it would begin another edit and
    // overwrite the start values of the running drag.
    if (mTransforming || !layer)
        return;
    const CanvasTransformMode mode = mRotationMode ? CanvasTransformMode::Rotate : getTransformMode(event->localPos());
    if (mode == CanvasTransformMode::None)
        return;
    mTransformMode = mode;
    layer->beginEdit(this);
    mTransforming = true;
    mStartScale = layer->scaleData();
    mStartRotation = layer->rotationData();
    // Kept in canvas coordinates, the same space as the layer position and the points
    // transformLayer computes.
    mPressPosition = layer->inverseCanvasTransform().map(event->localPos());
    if (editorWidget()->snapEnabled())
        snapHandlerFor(mode)->startSnap(event);
}

void CanvasTransformEditor::mouseMoveEvent(QMouseEvent* event)
{
    if (!contentLayer() || mTransformMode == CanvasTransformMode::None)
        return;
    transformLayer(event);
    emit editorChanged();
    redrawEditor();
}

void CanvasTransformEditor::mouseReleaseEvent(QMouseEvent* event)
{
    mTransforming = false;
    if (mTransformMode != CanvasTransformMode::None) {
        // Pairs with beginEdit in the press. A release without an accepted press has mode None and
        // ends nothing.
        if (CanvasLayer* layer = contentLayer())
            layer->endEdit(this);
        if (editorWidget()->snapEnabled())
            snapHandlerFor(mTransformMode)->endSnap();
    }
    // Cleared only after endSnap, because snapHandlerFor needs the mode to find the handler that
    // was started.
    mTransformMode = CanvasTransformMode::None;
    redrawEditor();
}

// Applies one step of the running drag. Rotation and translation return from the first switch; the
// edge and corner modes fall through to the scaling part.
void CanvasTransformEditor::transformLayer(QMouseEvent* event)
{
    CanvasLayer* layer = contentLayer();
    const QPointF p = layer->inverseCanvasTransform().map(event->localPos());
    const bool snap = editorWidget()->snapEnabled();
    switch (mTransformMode) {
    case CanvasTransformMode::None:
        return;
    case CanvasTransformMode::Rotate:
        if (snap)
            mRotateSnap->snap(event);
        else
            rotateLayer(mTransformMode, p, p);
        return;
    case CanvasTransformMode::Translate:
        if (snap) {
            mTranslateSnap->snap(event);
            // translateLayer moves by the distance since mPressPosition, so the point is kept
            // current here too. If snapping is turned off in mid-drag, the next step then adds
            // only its own movement instead of the whole drag.
            mPressPosition = p;
        } else {
            translateLayer(mTransformMode, p, p);
        }
        return;
    default:
        break;
    }
    // Both flags are read anew on each move, so pressing or releasing Shift or Alt takes effect
    // during the drag.
    const bool keepAspect = (event->modifiers() & Qt::ShiftModifier) || editorWidget()->keepAspectRatio();
    const bool fromCentre = event->modifiers() & Qt::AltModifier;
    if (snap) {
        mScaleSnap->snap(event);
        return;
    }
    switch (mTransformMode) {
    case CanvasTransformMode::Left:
    case CanvasTransformMode::Right:
        horizontalScaleLayer(mTransformMode, p, p, fromCentre, keepAspect);
        break;
    case CanvasTransformMode::Top:
    case CanvasTransformMode::Bottom:
        verticalScaleLayer(mTransformMode, p, p, fromCentre, keepAspect);
        break;
    default:
        cornerScaleLayer(mTransformMode, p, p, fromCentre, keepAspect);
        break;
    }
}

void CanvasTransformEditor::translateLayer(CanvasTransformMode, const QPointF& canvasPoint, const QPointF&)
{
    CanvasLayer* layer = contentLayer();
    // Works by increments: each step adds the movement since the last one, and the reference point
    // then advances. With the reference at 10 and pointers at 13 and then 15, the steps are 3 and
    // 2.
    layer->setPositionData(layer->positionData() + (canvasPoint - mPressPosition));
    mPressPosition = canvasPoint;
}

void CanvasTransformEditor::rotateLayer(CanvasTransformMode, const QPointF& canvasPoint, const QPointF&)
{
    CanvasLayer* layer = contentLayer();
    const QPointF c = layer->positionData();
    // Unlike a translation, this measures from the press each time: the start rotation plus the
    // angle, seen from the layer position, between the press point and the pointer. mPressPosition
    // must stay fixed meanwhile, and rounding does not add up over the steps.
    layer->setRotationData(mStartRotation + CanvasLayer::AngleBetween(mPressPosition - c, canvasPoint - c));
}

void CanvasTransformEditor::scaleLayer(
    CanvasTransformMode mode, const QPointF& canvasPoint, bool fromCentre, bool keepAspect)
{
    CanvasLayer* layer = contentLayer();
    QPointF scale;
    QPointF position;
    // The transform is the layer's current one, but the scale is the one from the press. An axis
    // the handle does not drag thus returns to its start value when the aspect is no longer kept.
    if (!ScaleByHandle(
            layer, mode, canvasPoint, layer->layerTransform(), mStartScale, fromCentre, keepAspect, scale, position))
        return;
    // Scale and position belong together: the position makes up for the shift the new scale would
    // give the fixed point, so writing one without the other moves that point.
    layer->setScaleData(scale);
    layer->setPositionData(position);
}

// The three scaling entries do the same work; the mode alone tells ScaleByHandle which edge or
// corner is dragged.
void CanvasTransformEditor::horizontalScaleLayer(
    CanvasTransformMode mode, const QPointF& canvasPoint, const QPointF&, bool fromCentre, bool keepAspect)
{
    scaleLayer(mode, canvasPoint, fromCentre, keepAspect);
}

void CanvasTransformEditor::verticalScaleLayer(
    CanvasTransformMode mode, const QPointF& canvasPoint, const QPointF&, bool fromCentre, bool keepAspect)
{
    scaleLayer(mode, canvasPoint, fromCentre, keepAspect);
}

void CanvasTransformEditor::cornerScaleLayer(
    CanvasTransformMode mode, const QPointF& canvasPoint, const QPointF&, bool fromCentre, bool keepAspect)
{
    scaleLayer(mode, canvasPoint, fromCentre, keepAspect);
}

// Holds one point of the layer still, the opposite side or, with fromCentre, an inner point. The
// pointer's offset from it is turned back by the rotation and divided by the handle's distance in
// layer units, which gives the scale.
bool CanvasTransformEditor::ScaleByHandle(const CanvasLayer* layer, CanvasTransformMode mode, const QPointF& p,
    const QMatrix& m, const QPointF& startScale, bool fromCentre, bool keepAspect, QPointF& scale, QPointF& position)
{
    const QRectF r = layer->layerRect();
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const QPointF centre(x + w / 2, y + h / 2);
    const double rotation = layer->rotationData();
    // The start proportion, when there is one: a start scale of 0 or not finite has none, and the free axis
    // is then kept as it is.
    const double ratio = startScale.x() / startScale.y();
    // Start scales of (0, 1), (1, 0) and (0, 0) give a ratio of 0, infinity and NaN, and each
    // turns the proportion off.
    const bool proportional = keepAspect && std::isfinite(ratio) && ratio != 0;
    QPointF fixed;
    QPointF s;
    switch (mode) {
    case CanvasTransformMode::Left:
    case CanvasTransformMode::Right: {
        const bool right = mode == CanvasTransformMode::Right;
        const double edge = right ? x + w : x;
        fixed = fromCentre ? centre : QPointF(right ? x : x + w, y + h / 2);
        // The length is signed. With a width of 100 the right handle has length 100 and the left
        // one -100, so an outward drag to 150 units gives 150 / 100 or -150 / -100, both 1.5. Past
        // the fixed side the quotient turns negative and mirrors the layer.
        const double length = edge - fixed.x();
        if (length == 0)
            return false;
        const QPointF fc = m.map(fixed);
        const QPointF d = CanvasLayer::RotateAround(p, -rotation, fc) - fc;
        s = QPointF(d.x() / length, startScale.y());
        // With a start scale of (2, 1) the ratio is 2, so a dragged x scale of 3 sets y to 1.5.
        if (proportional)
            s.setY(s.x() / ratio);
        break;
    }
    case CanvasTransformMode::Top:
    case CanvasTransformMode::Bottom: {
        const bool bottom = mode == CanvasTransformMode::Bottom;
        const double edge = bottom ? y + h : y;
        // From the centre the length is half the height, so the same pointer movement changes the
        // scale twice as much as it does against the opposite edge.
        fixed = fromCentre ? centre : QPointF(x + w / 2, bottom ? y : y + h);
        const double length = edge - fixed.y();
        if (length == 0)
            return false;
        const QPointF fc = m.map(fixed);
        const QPointF d = CanvasLayer::RotateAround(p, -rotation, fc) - fc;
        s = QPointF(startScale.x(), d.y() / length);
        if (proportional)
            s.setX(s.y() * ratio);
        break;
    }
    default: {
        QPointF corner;
        switch (mode) {
        case CanvasTransformMode::TopLeft:
            corner = QPointF(x, y);
            fixed = QPointF(x + w, y + h);
            break;
        case CanvasTransformMode::TopRight:
            corner = QPointF(x + w, y);
            fixed = QPointF(x, y + h);
            break;
        case CanvasTransformMode::BottomRight:
            corner = QPointF(x + w, y + h);
            fixed = QPointF(x, y);
            break;
        default:
            corner = QPointF(x, y + h);
            fixed = QPointF(x + w, y);
            break;
        }
        // Corners take the layer's anchor as the fixed point, while the edge handles take the
        // centre of the rectangle.
        if (fromCentre)
            fixed = layer->anchorData();
        const QPointF span = corner - fixed;
        // An anchor level with the dragged corner on either axis leaves no span to divide by, so
        // the step is refused.
        if (span.x() == 0 || span.y() == 0)
            return false;
        const QPointF fc = m.map(fixed);
        const QPointF d = CanvasLayer::RotateAround(p, -rotation, fc) - fc;
        s = QPointF(d.x() / span.x(), d.y() / span.y());
        if (proportional) {
            // The axis that grew more, measured against the start proportion, leads. With a ratio
            // of 2, (3, 1) becomes (3, 1.5) because 3 > 2, and (3, 2) becomes (4, 2) because 3 is
            // not above 4.
            if (s.x() > s.y() * ratio)
                s.setY(s.x() / ratio);
            else
                s.setX(s.y() * ratio);
        }
        break;
    }
    }
    const QPointF fc = m.map(fixed);
    // The layer position is where its anchor lies on the canvas. Mapping the anchor through a
    // matrix that keeps the fixed point at fc under the new scale therefore gives the position to
    // store.
    const QPointF placed = CanvasLayer::ComposeTransformMatrix(fixed, fc, s, rotation).map(layer->anchorData());
    // A step that would write a scale or position without a finite value is skipped.
    if (!std::isfinite(s.x()) || !std::isfinite(s.y()) || !std::isfinite(placed.x()) || !std::isfinite(placed.y()))
        return false;
    position = placed;
    scale = s;
    return true;
}

} // namespace CanvasEditor
} // namespace Fennick
} // namespace NQVideoEngine
