/*
 * Lets the user drag the clickable area of the content layer's asset and paints it over the
 * canvas. A press picks the edge with getEdge() and remembers the point and rectangle, each move
 * works out a new rectangle from those, and the release ends the edit. Mouse positions arrive in
 * view coordinates and are turned into canvas coordinates before they meet the rectangle.
 */
#include "View/AssetEditor/AssetCanvasRectEditor.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "View/AssetEditor/AssetCanvasLayers.h"

namespace NQVideoEngine {
namespace Fennick {

using CanvasEditor::CanvasEditorMode;
using CanvasEditor::CanvasEditorStyle;
using CanvasEditor::CanvasEditorWidget;

namespace {

// Null for a null layer and for one that is not an AssetLayer, such as a decoration; reading then
// gives a null rectangle and writing does nothing.
AssetLayerEditData* EditDataOf(CanvasEditor::CanvasLayer* layer)
{
    auto* asset = qobject_cast<AssetLayer*>(layer);
    return asset ? asset->editorModel() : nullptr;
}

} // namespace

AssetCanvasRectEditor::AssetCanvasRectEditor(CanvasEditorWidget* canvas, CanvasEditorMode mode)
    : CanvasBaseEditor(canvas, mode)
    , mPen(CanvasEditorStyle::SnapEdgeColor(), CanvasEditorStyle::StrokeSize())
{
    mFillColor = CanvasEditorStyle::SnapEdgeColor();
    // 100 of 255, so the asset stays visible through the fill.
    mFillColor.setAlpha(100);
    mBrush = QBrush(mFillColor, Qt::SolidPattern);
}

QRect AssetCanvasRectEditor::getEditRect()
{
    AssetLayerEditData* data = EditDataOf(contentLayer());
    return data ? data->clickableArea() : QRect();
}

void AssetCanvasRectEditor::setEditRect(const QRect& rect)
{
    if (AssetLayerEditData* data = EditDataOf(contentLayer()))
        data->setClickableArea(rect);
}

// Needs a content layer; callers check for one first.
QPointF AssetCanvasRectEditor::toCanvas(const QPointF& viewPoint) const
{
    return contentLayer()->inverseCanvasTransform().map(viewPoint);
}

int AssetCanvasRectEditor::getEdge(QPointF viewPoint)
{
    if (contentLayer() == nullptr)
        return kEdgeNone;
    const QPointF p = toCanvas(viewPoint);
    const double x = p.x();
    const double y = p.y();
    const QRect r = getEditRect();
    const double m = mInnerMargin;
    // The sides are tested before top and bottom, so they win at the corners. With a 100 by 50
    // area at (0, 0), right is 99: the point (105, 20) is 6 away and hits the right edge, while
    // (5, 5) hits the left one.
    if (r.top() <= y && y <= r.bottom()) {
        if (std::abs(x - r.left()) <= m)
            return kEdgeLeft;
        if (std::abs(x - r.right()) <= m)
            return kEdgeRight;
        if (std::abs(y - r.top()) <= m)
            return kEdgeTop;
        if (std::abs(y - r.bottom()) <= m)
            return kEdgeBottom;
        return r.left() <= x && x <= r.right() ? kEdgeInside : kEdgeNone;
    }
    // Above or below: the margin does not reach diagonally beyond the corners.
    if (x < r.left() || x > r.right())
        return kEdgeNone;
    if (std::abs(y - r.top()) <= m)
        return kEdgeTop;
    if (std::abs(y - r.bottom()) <= m)
        return kEdgeBottom;
    if (std::abs(x - r.left()) <= m)
        return kEdgeLeft;
    if (std::abs(x - r.right()) <= m)
        return kEdgeRight;
    return kEdgeNone;
}

bool AssetCanvasRectEditor::isMouseAffectsEditor(QPointF viewPoint)
{
    return CanvasBaseEditor::isMouseAffectsEditor(viewPoint) || getEdge(viewPoint) != kEdgeNone;
}

void AssetCanvasRectEditor::mousePressEvent(QMouseEvent* event)
{
    mDragEdge = getEdge(event->localPos());
    if (mDragEdge == kEdgeNone)
        return;
    // The content layer is not null here, as getEdge() would have returned kEdgeNone.
    contentLayer()->beginEdit(this);
    mDragging = true;
    mPressPoint = toCanvas(event->localPos());
    mPressRect = getEditRect();
}

void AssetCanvasRectEditor::mouseMoveEvent(QMouseEvent* event)
{
    if (mDragEdge == kEdgeNone || contentLayer() == nullptr)
        return;
    const QPointF d = toCanvas(event->localPos()) - mPressPoint;
    // Each move starts from the rectangle at the press, so the fractions cut off below do not add
    // up over a drag.
    QRect r = mPressRect;
    switch (mDragEdge) {
    case kEdgeTop:
        r.setTop(static_cast<int>(d.y() + mPressRect.top()));
        break;
    case kEdgeBottom:
        // The inclusive QRect bottom is top + height - 1: with top 10 and height 50, a drag of 5.6
        // gives height 55 and bottom 64.
        r.setBottom(r.top() + static_cast<int>(d.y() + mPressRect.height()) - 1);
        break;
    case kEdgeLeft:
        r.setLeft(static_cast<int>(d.x() + mPressRect.left()));
        break;
    case kEdgeRight:
        r.setRight(r.left() + static_cast<int>(d.x() + mPressRect.width()) - 1);
        break;
    case kEdgeInside:
        r.translate(static_cast<int>(d.x()), static_cast<int>(d.y()));
        break;
    default:
        break;
    }
    setEditRect(r);
    redrawEditor();
}

void AssetCanvasRectEditor::mouseReleaseEvent(QMouseEvent*)
{
    // Ends only an edit that a press began; a press that hit nothing sends no layerEndEdit.
    if (mDragEdge != kEdgeNone && contentLayer())
        contentLayer()->endEdit(this);
    mDragEdge = kEdgeNone;
    mDragging = false;
}

void AssetCanvasRectEditor::paint(QPainter* painter)
{
    if (contentLayer() == nullptr)
        return;
    painter->save();
    painter->setPen(mPen);
    painter->setBrush(mBrush);
    // The rectangle is mapped instead of the painter, so the canvas transform does not scale the
    // stroke.
    painter->drawRect(contentLayer()->canvasTransform().mapRect(QRectF(getEditRect())));
    painter->restore();
}

} // namespace Fennick
} // namespace NQVideoEngine
