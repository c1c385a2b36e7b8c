#include "View/CanvasEditor/CanvasAnchorEditor.h"

#include <QMouseEvent>
#include <QPainter>

#include "View/CanvasEditor/CanvasEditorWidget.h"
#include "View/CanvasEditor/CanvasSnapHandler.h"

namespace NQVideoEngine {
namespace Fennick {
namespace CanvasEditor {

namespace {
// The view distance within which a press grabs the anchor.
constexpr double kAnchorGrabDistance = 10;
} // namespace

CanvasAnchorEditor::CanvasAnchorEditor(CanvasEditorWidget* widget, CanvasEditorMode mode)
    : CanvasBaseEditor(widget, mode)
    , mPen(CanvasEditorStyle::OutlineColor())
    , mSnap(std::make_unique<CanvasAnchorSnapHander>(this))
{
}

CanvasAnchorEditor::~CanvasAnchorEditor() = default;

void CanvasAnchorEditor::setContentLayer(CanvasLayer* layer)
{
    CanvasBaseEditor::setContentLayer(layer);
    mSnap->setContentLayer(layer);
}

QPointF CanvasAnchorEditor::anchorInView() const
{
    CanvasLayer* layer = contentLayer();
    return layer->globalTransform().map(layer->anchorData());
}

void CanvasAnchorEditor::paint(QPainter* painter)
{
    CanvasLayer* layer = contentLayer();
    if (!layer)
        return;
    painter->save();
    const QMatrix m = layer->globalTransform();
    const QPointF a = m.map(layer->anchorData());
    QPen pen = mPen;
    pen.setWidth(CanvasEditorStyle::StrokeSize());
    painter->setPen(pen);
    const int r = CanvasEditorStyle::AnchorSize();
    painter->setBrush(QBrush(CanvasEditorStyle::BackgroundColor()));
    const CanvasAnchor targets[]
        = {CanvasAnchor::TopLeft, CanvasAnchor::Top, CanvasAnchor::TopRight, CanvasAnchor::Left, CanvasAnchor::Right,
            CanvasAnchor::BottomLeft, CanvasAnchor::Bottom, CanvasAnchor::BottomRight};
    for (CanvasAnchor target : targets)
        drawControlPoint(painter, m.map(layer->localPoint(target)), r);
    if (editorWidget()->snapEnabled())
        drawControlPoint(painter, m.map(layer->layerRect().center()), r);
    painter->setBrush(QBrush(CanvasEditorStyle::MainColor()));
    drawControlPoint(painter, a, r);
    painter->restore();
}

bool CanvasAnchorEditor::isMouseAffectsEditor(QPointF viewPoint)
{
    return CanvasBaseEditor::isMouseAffectsEditor(viewPoint)
        || (contentLayer() && CanvasLayer::Distance(viewPoint, anchorInView()) <= kAnchorGrabDistance);
}

void CanvasAnchorEditor::mousePressEvent(QMouseEvent* event)
{
    mDragging = false;
    CanvasLayer* layer = contentLayer();
    if (!layer)
        return;
    if (CanvasLayer::Distance(event->localPos(), anchorInView()) > kAnchorGrabDistance)
        return;
    layer->beginEdit(this);
    mDragging = true;
    if (editorWidget()->snapEnabled())
        mSnap->startSnap(event);
    redrawEditor();
}

void CanvasAnchorEditor::mouseMoveEvent(QMouseEvent* event)
{
    CanvasLayer* layer = contentLayer();
    if (!mDragging || !layer)
        return;
    if (editorWidget()->snapEnabled()) {
        mSnap->snap(event);
    } else {
        const QPointF q = editorWidget()->invertedCanvasTransform().map(event->localPos());
        const QMatrix l = layer->layerTransform();
        const QPointF a = l.inverted().map(q);
        layer->setAnchorData(a);
        layer->setPositionData(l.map(a));
    }
    redrawEditor();
    emit editorChanged();
}

void CanvasAnchorEditor::mouseReleaseEvent(QMouseEvent* event)
{
    if (mDragging && contentLayer())
        contentLayer()->endEdit(this);
    mDragging = false;
    if (editorWidget()->snapEnabled())
        mSnap->endSnap();
    redrawEditor();
}

} // namespace CanvasEditor
} // namespace Fennick
} // namespace NQVideoEngine
